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
#include <charconv>
#include <climits>
#include <ctime>
#include <unordered_map>

namespace {

const char* const ProdutoNaoLocalizado = "PRODUTO NÃO LOCALIZADO";
const char* const TituloInformacao = "Informação...";
constexpr std::size_t TamanhoBarras = 13;

// What the integer fields hold. A quantity beyond it, typed or reached by a sum or a product, is refused with a
// notice: clamped or wrapped, the request would carry a quantity the operator never typed.
const char* const MaiorQuantidadeTexto = "2147483647";
static_assert(INT_MAX == 2147483647);

std::optional<int> CabeNoCampo(long long valor)
{
    if (valor < INT_MIN || valor > INT_MAX)
        return std::nullopt;
    return static_cast<int>(valor);
}

std::string QuantidadeAlemDoLimite(const char* titulo)
{
    return std::string(titulo) + " inválida.\r\nO maior valor aceito é " + MaiorQuantidadeTexto + ".";
}

std::string DevolverAlemDoLimite()
{
    return std::string("Qtde Cancelar inválida.\r\nQtde x Qtde Apres. passa do maior valor aceito, ")
        + MaiorQuantidadeTexto + ".";
}

// A quantity as typed in the grid, never below `minimo`; text that is no number counts as 0. Nothing when it is a
// number above what the field holds.
std::optional<int> QuantidadeDigitada(const std::string& texto, int minimo)
{
    const std::string aparado = Texto::Trim(texto);
    std::string_view t = aparado;
    const bool negativo = !t.empty() && t.front() == '-';
    if (!t.empty() && (t.front() == '+' || negativo))
        t.remove_prefix(1);
    const bool numero = !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!numero || negativo)
        return minimo; // not a number, or below every floor
    long long valor = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), valor);
    if (erro != std::errc() || fim != t.data() + t.size())
        return std::nullopt; // more digits than any integer holds
    const std::optional<int> cabe = CabeNoCampo(valor);
    return cabe ? std::optional<int>(std::max(minimo, *cabe)) : std::nullopt;
}

std::string DescricaoOuNaoLocalizado(const std::string& descricao)
{
    return descricao.empty() ? ProdutoNaoLocalizado : descricao;
}

// A sale's products as its list shows them: one row per bar code, where the code first occurs, with the values of
// its last row.
std::vector<TProdutoAutorizacaoCancelaFP> ProdutosDaLista(const std::vector<TProdutoAutorizacaoCancelaFP>& produtos)
{
    std::vector<TProdutoAutorizacaoCancelaFP> lista;
    std::unordered_map<std::string, std::size_t> posicao;
    for (const TProdutoAutorizacaoCancelaFP& produto : produtos) {
        const auto [p, novo] = posicao.try_emplace(produto.Barras, lista.size());
        if (novo)
            lista.push_back(produto);
        else
            lista[p->second] = produto;
    }
    return lista;
}

// The notice of the sale's products left out of the list because their quantity to cancel passes the field.
std::string ProdutosDeixadosForaDaLista(const std::vector<std::string>& barras)
{
    std::string texto
        = DevolverAlemDoLimite() + (barras.size() == 1 ? "\r\nProduto não listado: " : "\r\nProdutos não listados: ");
    for (std::size_t i = 0; i < barras.size(); ++i)
        texto += (i ? ", " : "") + barras[i];
    return texto + ".";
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
    p.FieldByName("QUANTIDADE").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsProdutosQuantidadeSetText(campo, texto, "Qtde", 1, "QUANTIDADE_APRESENTACAO");
    };
    p.FieldByName("QUANTIDADE_APRESENTACAO").AoDefinirTexto = [this](TCampoTabela& campo, const std::string& texto) {
        return cdsProdutosQuantidadeSetText(campo, texto, "Qtde Apres.", 0, "QUANTIDADE");
    };
}

std::optional<int> TCancelamento::QuantidadeDevolver(int quantidade, int apresentacao)
{
    return CabeNoCampo(static_cast<long long>(quantidade) * apresentacao);
}

bool TCancelamento::cdsProdutosQuantidadeSetText(
    TCampoTabela& campo, const std::string& texto, const char* titulo, int minimo, const char* outroFator)
{
    // Refused, the field keeps its value, as a refused operator does.
    const std::optional<int> valor = QuantidadeDigitada(texto, minimo);
    if (!valor) {
        FVista.Informar(QuantidadeAlemDoLimite(titulo), TituloInformacao);
        return false;
    }
    if (!QuantidadeDevolver(*valor, FProdutos->FieldByName(outroFator).AsInteger())) {
        FVista.Informar(DevolverAlemDoLimite(), TituloInformacao);
        return false;
    }
    campo.SetAsInteger(*valor);
    return true;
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
    std::vector<std::string> deixados;
    {
        FVista.InicioEspera("   Recuperando produtos. Aguarde...");
        const TAoSair fimEspera([this] { FVista.FimEspera(); });
        TTabelaMemoria& t = *FProdutos;
        const std::vector<TProdutoAutorizacaoCancelaFP> produtos = FConsultas.ConsultarProdutosAutorizacao(
            FFilial.Id, FAutorizacao->FieldByName("AUTORIZACAO_BANCO_DADOS").AsString());
        const std::vector<TProdutoAutorizacaoCancelaFP> lista = ProdutosDaLista(produtos);
        const TTabelaMemoria::TPermitirAlteracoes permitir(t);
        // The grid follows the loading at the end, on the first row, not row by row.
        t.DisableControls();
        const TAoSair descongelar([&t] { t.EnableControls(); });
        try {
            if (!produtos.empty()) {
                t.EmptyDataSet();
                FProdutosACancelar = 0;
            }
            for (const TProdutoAutorizacaoCancelaFP& produto : lista) {
                // A quantity to cancel the field cannot hold leaves that product out, not the sale: the others are
                // listed and the operator is told which was left out.
                if (!QuantidadeDevolver(produto.QtdeAutorizada, produto.QtdeApresentacao)) {
                    deixados.push_back(produto.Barras);
                    continue;
                }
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
    // Told once the list shows what was loaded and the wait is over.
    if (!deixados.empty())
        FVista.Informar(ProdutosDeixadosForaDaLista(deixados), TituloInformacao);
}

void TCancelamento::AdicionarProdutoDigitado(const std::string& barras, const std::string& quantidade)
{
    AdicionarProduto(Texto::Trim(barras), Texto::StrToIntDef(Texto::Trim(quantidade), 1));
}

void TCancelamento::AdicionarProduto(const std::string& barras, int quantidade)
{
    TTabelaMemoria& t = *FProdutos;
    const std::optional<TProdutoCancelaFP> produto = FConsultas.ConsultarProduto(barras);
    const bool nova = !t.Locate("BARRAS", barras);
    TCampoTabela& apresentacao = t.FieldByName("QUANTIDADE_APRESENTACAO");
    TCampoTabela& qtde = t.FieldByName("QUANTIDADE");
    // An existing row keeps a presentation the operator typed.
    const int novaApresentacao
        = nova || apresentacao.AsInteger() == 0 ? (produto ? produto->QtdeApres : 0) : apresentacao.AsInteger();
    const std::optional<int> novaQtde
        = CabeNoCampo((nova ? 0LL : qtde.AsInteger()) + static_cast<long long>(quantidade));
    if (!novaQtde) {
        FVista.Informar(QuantidadeAlemDoLimite("Qtde"), TituloInformacao);
        return;
    }
    if (!QuantidadeDevolver(*novaQtde, novaApresentacao)) {
        FVista.Informar(DevolverAlemDoLimite(), TituloInformacao);
        return;
    }
    const TTabelaMemoria::TPermitirAlteracoes permitir(t);
    try {
        if (nova)
            t.Append();
        else
            t.Edit();
        t.FieldByName("BARRAS").SetAsString(barras);
        t.FieldByName("PRODUTO").SetAsString(DescricaoOuNaoLocalizado(produto ? produto->Descricao : ""));
        apresentacao.SetAsInteger(novaApresentacao);
        qtde.SetAsInteger(*novaQtde);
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
    // Typed values, added products and a sale's products are all checked before they get here; a row that still
    // slipped through is not taken, rather than posted with a quantity nobody typed.
    const std::optional<int> calculada = QuantidadeDevolver(
        t.FieldByName("QUANTIDADE").AsInteger(), t.FieldByName("QUANTIDADE_APRESENTACAO").AsInteger());
    if (!calculada)
        throw Exception(DevolverAlemDoLimite() + "\r\nProduto: " + t.FieldByName("BARRAS").AsString());
    const int devolver = *calculada;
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

std::vector<std::string> TCancelamento::Retrato(const TTabelaMemoria& t)
{
    std::vector<std::string> retrato;
    for (int linha = 0; linha < t.RecordCount(); ++linha)
        for (int campo = 0; campo < t.QuantidadeCampos(); ++campo)
            retrato.push_back(t.ValorNaLinha(linha, campo).AsString());
    return retrato;
}

std::string TCancelamento::MudancasAntesDoEnvio(
    const std::string& usuarioAntes, const std::string& autorizacaoAntes, bool produtosMudaram) const
{
    const TTabelaMemoria& a = *FAutorizacao;
    const std::string usuario = a.FieldByName("USUARIO_ID").AsString();
    const std::string autorizacao = a.FieldByName("AUTORIZACAO").AsString();
    std::string texto = "O cancelamento não foi enviado.";
    if (usuario != usuarioAntes)
        texto += usuario.empty()
            ? "\r\nUsuário retirado."
            : "\r\nUsuário alterado para: " + usuario + " - " + a.FieldByName("USUARIO_NOME").AsString() + ".";
    if (autorizacao != autorizacaoAntes)
        texto += autorizacao.empty() ? "\r\nAutorização retirada."
                                     : "\r\nAutorização alterada para: " + autorizacao + ".";
    if (produtosMudaram)
        texto += "\r\nLista de produtos atualizada.";
    return texto + "\r\n\r\nConfira a lista e envie novamente.";
}

bool TCancelamento::ConfirmarPendencias(const std::function<bool()>& confirmarCabecalho)
{
    const std::vector<std::string> cabecalho = Retrato(*FAutorizacao);
    const std::vector<std::string> produtos = Retrato(*FProdutos);
    const std::string usuario = FAutorizacao->FieldByName("USUARIO_ID").AsString();
    const std::string autorizacao = FAutorizacao->FieldByName("AUTORIZACAO").AsString();
    // A refusal has been told already.
    if (!confirmarCabecalho())
        return false;
    const bool produtosMudaram = Retrato(*FProdutos) != produtos;
    if (produtosMudaram || Retrato(*FAutorizacao) != cabecalho) {
        // Sent now, the request would carry what the operator has not seen: he is told what changed.
        FVista.Informar(MudancasAntesDoEnvio(usuario, autorizacao, produtosMudaram), TituloInformacao);
        return false;
    }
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
    const std::string quando = DataHoraBrasileira(anterior->Momento) + " por " + anterior->UsuarioNome;
    const std::string texto = anterior->Situacao == TSituacaoDiario::Enviado
        ? "Esta autorização está sendo enviada agora em outro programa desta estação (envio de " + quando
            + "), ainda sem resposta do serviço."
        : "Esta autorização já tem cancelamento registrado no diário, enviado em " + quando + ": "
            + TextoSituacao(anterior->Situacao) + ".";
    return FVista.Confirmar(texto + " Enviar novamente?", "Confirmação...");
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

std::unique_ptr<ConfirmacaoEstornoDTO> TCancelamento::EnviarEstorno(
    const TExecutarChamada& executar, std::vector<std::string>& avisos, bool& talvezProcessado)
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
    const TAoSair colherAvisos([&] { avisos = servico->Avisos(); });
    try {
        executar([&] { retorno = servico->executarEstorno(*estorno, *credenciais); });
    } catch (const ESOAPFault&) {
        throw; // the service itself answered that it did not carry it out
    } catch (...) {
        talvezProcessado = servico->RequisicaoEnviada();
        throw;
    }
    return retorno;
}

std::optional<TDesfechoEnvio> TCancelamento::Enviar(const TExecutarChamada& executar)
{
    FRegistroEnvio.reset();
    FAvisosDiario.clear();
    std::vector<std::string> avisos;
    std::unique_ptr<ConfirmacaoEstornoDTO> retorno;
    bool talvezProcessado = false;
    try {
        retorno = EnviarEstorno(executar, avisos, talvezProcessado);
        FUltimoErroEnvio.clear();
    } catch (const Exception& e) {
        // The reply of an earlier send stays, but the failure is what is shown from now on, even one that came
        // without a message.
        FUltimoErroEnvio = *e.what() ? e.what() : "O envio falhou sem informar o motivo.";
    } catch (const std::exception& e) {
        // Not one of the program's own failures: the row is completed before it goes on to be shown as an error.
        if (FRegistroEnvio)
            AvisarDiario([&] { RegistrarFalha(e.what(), talvezProcessado); });
        throw;
    }
    if (FUltimoErroEnvio.empty())
        FUltimoRetorno = std::move(retorno);
    if (FRegistroEnvio)
        AvisarDiario([&] {
            if (FUltimoErroEnvio.empty())
                RegistrarDesfecho();
            else
                RegistrarFalha(FUltimoErroEnvio, talvezProcessado);
        });
    AtualizarEstado();
    std::optional<TDesfechoEnvio> desfecho = UltimoDesfecho(true);
    if (desfecho) {
        desfecho->Avisos = std::move(avisos);
        desfecho->Avisos.insert(desfecho->Avisos.end(), FAvisosDiario.begin(), FAvisosDiario.end());
    }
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
    if (!FUltimoRetorno) {
        d.Mensagem = "O serviço respondeu sem conteúdo.";
    } else {
        const ConfirmacaoEstornoDTO& r = *FUltimoRetorno;
        d.Situacao = SituacaoDaResposta(r.inSituacaoEstorno);
        d.Codigo = r.inSituacaoEstorno;
        d.Mensagem = r.descMensagemErro;
        d.NuEstorno = r.nuEstorno;
        for (const auto& m : r.arrMedicamentoDTO)
            if (m)
                d.Respostas.push_back({m->coCodigoBarra, std::nullopt, m->qtEstornada, m->inAutorizacaoEstorno});
    }
    FDiario->RegistrarDesfecho(*FRegistroEnvio, d);
}

void TCancelamento::RegistrarFalha(const std::string& erro, bool talvezProcessado)
{
    TDesfechoDiario d;
    // Once the whole request went out, only the service knows whether it cancelled: the row is unknown, and a send
    // of the same authorisation asks first.
    d.Situacao = talvezProcessado ? TSituacaoDiario::Desconhecido : TSituacaoDiario::Falha;
    d.Mensagem = erro;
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
