#include "cancel/TCancelamento.h"

#include "cancel/IConsultasCancelamento.h"
#include "cancel/IServicoEstorno.h"
#include "cancel/IVistaCancelamento.h"
#include "cancel/UCancelaFPUtil.h"
#include "diario/MomentoDiario.h"
#include "diario/TDiarioCancelamentos.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "service/ServicoSolicitacaoWS.h"
#include "ui/UConstantesKym.h"
#include "util/Excecoes.h"
#include "util/TAoSair.h"
#include "util/Texto.h"
#include "util/util.h"

#include <algorithm>
#include <climits>
#include <ctime>

namespace {

const char* const ProdutoNaoLocalizado = "PRODUTO NÃO LOCALIZADO";
const char* const TituloInformacao = "Informação...";
constexpr std::size_t TamanhoBarras = 13;

// Quantities are added up and multiplied in a wider type and kept within the range of the integer fields, so
// that no sum or product of what the operator typed wraps around.
int Limitar(long long valor)
{
    return static_cast<int>(std::clamp(valor, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

std::string DescricaoOuNaoLocalizado(const std::string& descricao)
{
    return descricao.empty() ? ProdutoNaoLocalizado : descricao;
}

} // namespace

TCancelamento::TCancelamento(IConsultasCancelamento& consultas, IServicoEstorno& servico, IVistaCancelamento& vista,
    TDiarioCancelamentos* diario)
    : FConsultas(consultas)
    , FServico(servico)
    , FVista(vista)
    , FDiario(diario)
{
    CriarTabelas();
}

TCancelamento::~TCancelamento() = default;

void TCancelamento::CriarTabelas()
{
    FAutorizacao = std::make_unique<TTabelaMemoria>("cdsAutorizacao");
    TTabelaMemoria& a = *FAutorizacao;
    a.AdicionarCampo("USUARIO_ID", TTipoCampoTabela::Inteiro);
    a.AdicionarCampo("USUARIO_NOME", TTipoCampoTabela::Texto, 60);
    a.AdicionarCampo("USUARIO_INCONSISTENCIA", TTipoCampoTabela::Texto, 255);
    a.AdicionarCampo("AUTORIZACAO", TTipoCampoTabela::Texto, 20);
    a.AdicionarCampo("AUTORIZACAO_BANCO_DADOS", TTipoCampoTabela::Texto, 20);
    a.FieldByName("USUARIO_ID").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsAutorizacaoUSUARIO_IDSetText(campo, texto);
    };
    a.FieldByName("AUTORIZACAO").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsAutorizacaoAUTORIZACAOSetText(campo, texto);
    };
    // A header change that was not taken leaves the former values, and their state, on the screen.
    a.AfterCancel = [this](TTabelaMemoria&) { AtualizarEstado(); };

    FProdutos = std::make_unique<TTabelaMemoria>("cdsProdutos");
    TTabelaMemoria& p = *FProdutos;
    p.AdicionarCampo("BARRAS", TTipoCampoTabela::Texto, TamanhoBarras);
    p.AdicionarCampo("PRODUTO", TTipoCampoTabela::Texto, 60);
    p.AdicionarCampo("QUANTIDADE", TTipoCampoTabela::Inteiro);
    p.AdicionarCampo("QUANTIDADE_APRESENTACAO", TTipoCampoTabela::Inteiro);
    p.AdicionarCampo("QUANTIDADE_DEVOLVER", TTipoCampoTabela::Inteiro);
    p.IndexarCampo("BARRAS");
    // The operator neither adds nor deletes rows with the grid's own keys; the document's own appends and
    // deletes lift these refusals while they run.
    p.RecusarInclusao = true;
    p.RecusarExclusao = true;
    p.BeforePost = [this](TTabelaMemoria&) { cdsProdutosBeforePost(); };
    p.AfterPost = [this](TTabelaMemoria&) { AtualizarEstado(); };
    p.BeforeDelete = [this](TTabelaMemoria&) { cdsProdutosBeforeDelete(); };
    p.AfterDelete = [this](TTabelaMemoria&) { AtualizarEstado(); };
    // Packs never below 1, units per pack never below 0.
    p.FieldByName("QUANTIDADE").AoDefinirTexto = [](TCampoTabela& campo, const std::string& texto) {
        campo.SetAsInteger(std::max(1, Texto::StrToIntDef(Texto::Trim(texto), 0)));
        return true;
    };
    p.FieldByName("QUANTIDADE_APRESENTACAO").AoDefinirTexto = [](TCampoTabela& campo, const std::string& texto) {
        campo.SetAsInteger(std::max(0, Texto::StrToIntDef(Texto::Trim(texto), 0)));
        return true;
    };
}

void TCancelamento::CarregarFilial(int filialId)
{
    FFilial = FConsultas.CarregarFilial(filialId);
    FFilial.Id = filialId;
}

// ---------------------------------------------------------------- state

std::string TCancelamento::Inconsistencia() const
{
    return FAutorizacao->FieldByName("USUARIO_INCONSISTENCIA").AsString();
}

bool TCancelamento::VendaLocal() const
{
    return !FAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS").AsString().empty();
}

bool TCancelamento::PodeEnviar() const
{
    return FAutorizacao->FieldByName("USUARIO_ID").AsInteger() > 0
        && !FAutorizacao->FieldByName("AUTORIZACAO").AsString().empty() && !FProdutos->IsEmpty()
        && FProdutosACancelar > 0;
}

void TCancelamento::AtualizarEstado()
{
    FVista.EstadoAlterado();
}

bool TCancelamento::BarrasInvalido(const std::string& texto)
{
    const std::string barras = Texto::Trim(texto);
    const std::size_t tamanho = Texto::ContarCaracteres(barras);
    return (tamanho >= 1 && tamanho < TamanhoBarras)
        || (tamanho == TamanhoBarras && !TCancelaFPUtil::BarrasValido(barras));
}

bool TCancelamento::PodeAdicionarBarras(const std::string& texto)
{
    return Texto::ContarCaracteres(Texto::Trim(texto)) == TamanhoBarras && !BarrasInvalido(texto);
}

// ---------------------------------------------------------------- operator

bool TCancelamento::cdsAutorizacaoUSUARIO_IDSetText(TCampoTabela& campo, const std::string& texto)
{
    TTabelaMemoria& a = *FAutorizacao;
    const std::string digitado = Texto::Trim(texto);
    if (digitado.empty()) {
        campo.Clear();
        FCpfUsuario.clear();
        a.FieldByName("USUARIO_NOME").SetAsString("");
        a.FieldByName("USUARIO_INCONSISTENCIA").SetAsString("");
        AtualizarEstado();
        return true;
    }
    const int numero = Texto::StrToIntDef(digitado, 0);
    const std::optional<TUsuarioCancelaFP> usuario = FConsultas.ConsultarUsuario(numero);
    if (!usuario) {
        FVista.Informar("Usuário inválido.", TituloInformacao);
        return false;
    }
    if (Texto::IguaisSemCaixa(usuario->Status, "N")) {
        FVista.Informar("Usuário inativo.", TituloInformacao);
        return false;
    }
    campo.SetAsInteger(numero);
    FCpfUsuario = SomenteNumeros(usuario->Cpf);
    a.FieldByName("USUARIO_NOME").SetAsString(usuario->Nome);
    a.FieldByName("USUARIO_INCONSISTENCIA").SetAsString(MontarInconsistenciaUsuario(usuario->Cpf, usuario->SenhaFp));
    AtualizarEstado();
    return true;
}

std::string TCancelamento::MontarInconsistenciaUsuario(const std::string& cpf, const std::string& senhaFp)
{
    const std::string sistema = TConstantesKymClass::NomeSistema();
    std::string texto;
    auto acrescentar = [&texto](const std::string& mensagem) {
        if (!texto.empty())
            texto += "\r\n";
        texto += mensagem;
    };
    if (Texto::Trim(cpf).empty())
        acrescentar("Campo \"CPF\" não informado no Sistema " + sistema + ".");
    else if (!CPFValido(SomenteNumeros(cpf), true))
        acrescentar("Campo \"CPF\" inválido no Sistema " + sistema + ".");
    if (Texto::Trim(senhaFp).empty())
        acrescentar("Campo \"Senha Farm. Pop.\" não informado no Sistema " + sistema + ".");
    if (!texto.empty())
        texto += "\r\n\r\nCaso necessite acesse o Sistema " + sistema
            + " -> Cadastros -> Usuários -> Usuários e faça as correções.";
    return texto;
}

// ---------------------------------------------------------------- authorisation and its products

bool TCancelamento::cdsAutorizacaoAUTORIZACAOSetText(TCampoTabela& campo, const std::string& texto)
{
    // The same number typed again keeps the list and the quantities the operator changed in it.
    const std::string digitos = SomenteNumeros(texto);
    if (digitos == campo.AsString())
        return true;
    campo.SetAsString(digitos);
    TCampoTabela& banco = FAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS");
    banco.SetAsString(FConsultas.LocalizarAutorizacao(FFilial.Id, digitos));
    AtualizarEstado();
    if (!banco.AsString().empty())
        RecuperarProdutos();
    return true;
}

void TCancelamento::RecuperarProdutos()
{
    FVista.InicioEspera("   Recuperando produtos. Aguarde...");
    const TAoSair fimEspera([this] { FVista.FimEspera(); });
    TTabelaMemoria& t = *FProdutos;
    const std::vector<TProdutoAutorizacaoCancelaFP> produtos = FConsultas.ConsultarProdutosAutorizacao(
        FFilial.Id, FAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS").AsString());
    const TTabelaMemoria::TPermitirAlteracoes permitir(t);
    // The grid follows the loading at the end, on the first row, not row by row.
    t.DisableControls();
    const TAoSair descongelar([&t] { t.EnableControls(); });
    try {
        if (!produtos.empty()) {
            t.EmptyDataSet();
            FProdutosACancelar = 0;
        }
        for (const TProdutoAutorizacaoCancelaFP& produto : produtos) {
            if (t.Locate("BARRAS", produto.Barras))
                t.Edit();
            else
                t.Append();
            t.FieldByName("BARRAS").SetAsString(produto.Barras);
            t.FieldByName("PRODUTO").SetAsString(DescricaoOuNaoLocalizado(produto.Descricao));
            t.FieldByName("QUANTIDADE").SetAsInteger(produto.QtdeAutorizada);
            t.FieldByName("QUANTIDADE_APRESENTACAO").SetAsInteger(produto.QtdeApresentacao);
            t.Post();
        }
        t.First();
    } catch (...) {
        // A row left half filled would be posted later with whatever it holds.
        t.Cancel();
        throw;
    }
}

void TCancelamento::AdicionarProdutoDigitado(const std::string& barras, const std::string& quantidade)
{
    AdicionarProduto(Texto::Trim(barras), Texto::StrToIntDef(Texto::Trim(quantidade), 1));
}

void TCancelamento::AdicionarProduto(const std::string& barras, int quantidade)
{
    TTabelaMemoria& t = *FProdutos;
    const std::optional<TProdutoCancelaFP> produto = FConsultas.ConsultarProduto(barras);
    const TTabelaMemoria::TPermitirAlteracoes permitir(t);
    try {
        const bool nova = !t.Locate("BARRAS", barras);
        if (nova)
            t.Append();
        else
            t.Edit();
        t.FieldByName("BARRAS").SetAsString(barras);
        t.FieldByName("PRODUTO").SetAsString(DescricaoOuNaoLocalizado(produto ? produto->Descricao : ""));
        // An existing row keeps a presentation the operator typed.
        TCampoTabela& apresentacao = t.FieldByName("QUANTIDADE_APRESENTACAO");
        if (nova || apresentacao.AsInteger() == 0)
            apresentacao.SetAsInteger(produto ? produto->QtdeApres : 0);
        TCampoTabela& qtde = t.FieldByName("QUANTIDADE");
        qtde.SetAsInteger(Limitar(static_cast<long long>(qtde.AsInteger()) + quantidade));
        t.Post();
    } catch (...) {
        t.Cancel();
        throw;
    }
}

void TCancelamento::ExcluirProdutoAtual()
{
    if (!FVista.Confirmar("Deseja realmente excluir o produto?", "Confirmação..."))
        return;
    {
        const TTabelaMemoria::TPermitirAlteracoes permitir(*FProdutos);
        if (!FProdutos->IsEmpty())
            FProdutos->Delete();
    }
    AtualizarEstado();
}

void TCancelamento::cdsProdutosBeforePost()
{
    TTabelaMemoria& t = *FProdutos;
    const int devolver = Limitar(static_cast<long long>(t.FieldByName("QUANTIDADE").AsInteger())
        * t.FieldByName("QUANTIDADE_APRESENTACAO").AsInteger());
    const bool contava = t.ValorOriginal("QUANTIDADE_DEVOLVER").AsInteger() > 0;
    t.FieldByName("QUANTIDADE_DEVOLVER").SetAsInteger(devolver);
    FProdutosACancelar += (devolver > 0 ? 1 : 0) - (contava ? 1 : 0);
}

void TCancelamento::cdsProdutosBeforeDelete()
{
    if (FProdutos->ValorOriginal("QUANTIDADE_DEVOLVER").AsInteger() > 0)
        --FProdutosACancelar;
}

// ---------------------------------------------------------------- sending

std::vector<std::string> TCancelamento::Retrato() const
{
    std::vector<std::string> retrato;
    for (const TTabelaMemoria* t : {FAutorizacao.get(), FProdutos.get()})
        for (int linha = 0; linha < t->RecordCount(); ++linha)
            for (int campo = 0; campo < t->QuantidadeCampos(); ++campo)
                retrato.push_back(t->ValorNaLinha(linha, campo).AsString());
    return retrato;
}

bool TCancelamento::ConfirmarPendencias(const std::function<bool()>& confirmarCabecalho)
{
    const std::vector<std::string> antes = Retrato();
    if (!confirmarCabecalho() || Retrato() != antes)
        return false;
    // The row being edited counts in the request; whether there is anything to send is judged on it posted.
    if (FProdutos->EmEdicao())
        FProdutos->Post();
    return PodeEnviar() && ConfirmarReenvio();
}

bool TCancelamento::ConfirmarReenvio()
{
    if (!FDiario)
        return true;
    std::optional<TEnvioDiario> anterior;
    // A journal that cannot be read asks nothing: the send goes out and its outcome tells why it was not
    // recorded.
    try {
        anterior = FDiario->UltimoCancelamentoEfetivo(FFilial.Cgc, FAutorizacao->FieldByName("AUTORIZACAO").AsString());
    } catch (const Exception&) {
        return true;
    }
    if (!anterior)
        return true;
    const char* como = anterior->Situacao == TSituacaoDiario::Aceito ? "aceito"
        : anterior->Situacao == TSituacaoDiario::Parcial             ? "parcialmente aceito"
                                                                     : "com resultado desconhecido";
    return FVista.Confirmar(std::string("Esta autorização já teve cancelamento ") + como + " em "
            + DataHoraBrasileira(anterior->Momento) + " por " + anterior->UsuarioNome + ". Enviar novamente?",
        "Confirmação...");
}

std::unique_ptr<EstornoDTO> TCancelamento::MontarEstorno()
{
    auto estorno = std::make_unique<EstornoDTO>();
    // The digits as the operator typed them, not the form the sales system recorded.
    estorno->nuAutorizacao = FAutorizacao->FieldByName("AUTORIZACAO").AsString();
    estorno->nuCnpj = FFilial.Cgc;
    MontarMedicamentos(*estorno);
    return estorno;
}

void TCancelamento::MontarMedicamentos(EstornoDTO& estorno)
{
    TTabelaMemoria& t = *FProdutos;
    const TTabelaMemoria::TPosicaoGuardada posicao(t);
    const TCampoTabela& barras = t.FieldByName("BARRAS");
    const TCampoTabela& devolver = t.FieldByName("QUANTIDADE_DEVOLVER");
    for (t.First(); !t.Eof(); t.Next()) {
        const int quantidade = devolver.AsInteger();
        if (quantidade <= 0)
            continue;
        auto medicamento = std::make_unique<MedicamentoDTO>();
        medicamento->coCodigoBarra = barras.AsString();
        medicamento->qtDevolvida = quantidade;
        estorno.arrMedicamentoDTO.push_back(std::move(medicamento));
    }
}

std::unique_ptr<ConfirmacaoEstornoDTO> TCancelamento::EnviarEstorno(const TExecutarChamada& executar)
{
    const std::unique_ptr<EstornoDTO> estorno = MontarEstorno();
    const std::unique_ptr<UsuarioFarmaciaDTONovo> credenciais
        = FServico.MontarUsuarioFarmacia(FAutorizacao->FieldByName("USUARIO_ID").AsInteger());
    const std::unique_ptr<ServicoSolicitacaoWS> servico = FServico.ObterServicoSolicitacao();
    if (FDiario)
        AvisarDiario([&] { RegistrarEnvio(*estorno, FServico.ObterDestino()); });
    // Everything above reads the database and stays on this thread; only the call itself (encoding, HTTPS,
    // decoding and the message log's files) may run beside it, on objects nothing else touches meanwhile.
    std::unique_ptr<ConfirmacaoEstornoDTO> retorno;
    executar([&] { retorno = servico->executarEstorno(*estorno, *credenciais); });
    return retorno;
}

std::optional<TDesfechoEnvio> TCancelamento::Enviar(const TExecutarChamada& executar)
{
    FRegistroEnvio.reset();
    FAvisosDiario.clear();
    std::unique_ptr<ConfirmacaoEstornoDTO> retorno;
    try {
        retorno = EnviarEstorno(executar);
        FUltimoErroEnvio.clear();
    } catch (const Exception& e) {
        // The reply of an earlier send stays, but the failure is what is shown from now on, even one that came
        // without a message.
        FUltimoErroEnvio = *e.what() ? e.what() : "O envio falhou sem informar o motivo.";
    }
    if (FUltimoErroEnvio.empty())
        FUltimoRetorno = std::move(retorno);
    if (FRegistroEnvio)
        AvisarDiario([this] { RegistrarDesfecho(); });
    AtualizarEstado();
    std::optional<TDesfechoEnvio> desfecho = UltimoDesfecho(true);
    if (desfecho)
        desfecho->Avisos = FAvisosDiario;
    return desfecho;
}

void TCancelamento::AvisarDiario(const std::function<void()>& operacao)
{
    try {
        operacao();
    } catch (const Exception& e) {
        FAvisosDiario.push_back(
            std::string("Este envio não foi registrado no diário de cancelamentos: ") + e.what() + ".");
    }
    if (std::string aviso = FDiario->TomarAviso(); !aviso.empty())
        FAvisosDiario.push_back(std::move(aviso));
}

void TCancelamento::RegistrarEnvio(const EstornoDTO& estorno, const TDestinoEstorno& destino)
{
    TEnvioDiario envio;
    envio.Momento = MomentoLocal(std::time(nullptr));
    envio.FilialId = FFilial.Id;
    envio.FilialCnpj = FFilial.Cgc;
    envio.Ambiente = destino.Ambiente;
    envio.Url = destino.Url;
    envio.UsuarioId = FAutorizacao->FieldByName("USUARIO_ID").AsInteger();
    envio.UsuarioNome = FAutorizacao->FieldByName("USUARIO_NOME").AsString();
    envio.UsuarioCpf = FCpfUsuario;
    envio.Autorizacao = estorno.nuAutorizacao;
    for (const auto& m : estorno.arrMedicamentoDTO)
        envio.Produtos.push_back({m->coCodigoBarra, static_cast<int>(m->qtDevolvida), std::nullopt, ""});
    FRegistroEnvio = FDiario->RegistrarEnvio(envio);
}

void TCancelamento::RegistrarDesfecho()
{
    TDesfechoDiario d;
    if (!FUltimoErroEnvio.empty()) {
        d.Mensagem = FUltimoErroEnvio;
    } else if (!FUltimoRetorno) {
        d.Mensagem = "O serviço respondeu sem conteúdo.";
    } else {
        const ConfirmacaoEstornoDTO& r = *FUltimoRetorno;
        d.Situacao = r.inSituacaoEstorno == "00E" ? TSituacaoDiario::Aceito
            : r.inSituacaoEstorno == "01E"        ? TSituacaoDiario::Parcial
                                                  : TSituacaoDiario::Recusado;
        d.Codigo = r.inSituacaoEstorno;
        d.Mensagem = r.descMensagemErro;
        d.NuEstorno = r.nuEstorno;
        for (const auto& m : r.arrMedicamentoDTO)
            if (m)
                d.Respostas.push_back({m->coCodigoBarra, std::nullopt, m->qtEstornada, m->inAutorizacaoEstorno});
    }
    FDiario->RegistrarDesfecho(*FRegistroEnvio, d);
}

void TCancelamento::VerificarEnviosInterrompidos()
{
    if (!FDiario)
        return;
    std::vector<TEnvioDiario> interrompidos;
    try {
        interrompidos = FDiario->MarcarEnviosInterrompidos();
    } catch (const Exception&) {
        // A journal that cannot be read now says so at the next send.
        return;
    }
    if (interrompidos.empty())
        return;
    std::string texto = interrompidos.size() == 1
        ? "Um cancelamento foi enviado e o programa foi encerrado antes da resposta do serviço:\r\n"
        : "Cancelamentos foram enviados e o programa foi encerrado antes da resposta do serviço:\r\n";
    for (const TEnvioDiario& e : interrompidos)
        texto += "\r\nAutorização " + e.Autorizacao + ", enviada em " + DataHoraBrasileira(e.Momento) + " por "
            + e.UsuarioNome;
    texto += "\r\n\r\nO resultado é desconhecido: confira com o serviço Farmácia Popular antes de enviar novamente.";
    FVista.Informar(texto, "Atenção...");
}

std::optional<TDesfechoEnvio> TCancelamento::UltimoDesfecho(bool aposEnvio) const
{
    if (!FUltimoErroEnvio.empty())
        return DesfechoFalhaEnvio(FUltimoErroEnvio);
    if (FUltimoRetorno)
        return DesfechoRetornoEstorno(*FUltimoRetorno, aposEnvio);
    return std::nullopt;
}
