#pragma once

#include "cancel/TDesfechoEnvio.h"
#include "cancel/TFilial.h"
#include "data/TTabelaMemoria.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ConfirmacaoEstornoDTO;
class EstornoDTO;
class IConsultasCancelamento;
class IServicoEstorno;
class IVistaCancelamento;
class TDiarioCancelamentos;
struct TDestinoEstorno;

// One cancellation as the operator builds it: the header (operator and authorisation) in the one-row table
// cdsAutorizacao, the products in cdsProdutos, and the outcome of the last send. It holds every rule of the
// cancellation (operator checks, the sale's products, quantities, enabling, the request and the send) and
// shows nothing: the view it is given is told of every change and puts the notices and questions. With a
// journal, every call is recorded in it, before and after; the journal failing never stops a send.
class TCancelamento
{
public:
    // Runs the service call; the screen runs it on a worker thread while it goes on painting.
    using TExecutarChamada = std::function<void(const std::function<void()>&)>;

    TCancelamento(IConsultasCancelamento& consultas, IServicoEstorno& servico, IVistaCancelamento& vista,
        TDiarioCancelamentos* diario = nullptr);
    ~TCancelamento();
    TCancelamento(const TCancelamento&) = delete;
    TCancelamento& operator=(const TCancelamento&) = delete;

    // The branch of this installation; its name and CNPJ go to the caption and the request.
    void CarregarFilial(int filialId);
    const TFilial& Filial() const { return FFilial; }

    // The tables, for the data-aware controls. Typing goes through the fields' set-text rules.
    TTabelaMemoria& cdsAutorizacao() { return *FAutorizacao; }
    TTabelaMemoria& cdsProdutos() { return *FProdutos; }

    // --- state
    std::string Inconsistencia() const;
    bool VendaLocal() const; // the authorisation is a sale recorded locally
    bool PodeEnviar() const;
    bool HaUltimoRetorno() const { return !FUltimoErroEnvio.empty() || FUltimoRetorno != nullptr; }

    // Problems of an operator's registration, one line each, and the hint to correct them; "" for none.
    static std::string MontarInconsistenciaUsuario(const std::string& cpf, const std::string& senhaFp);
    // A bar code as typed in the search strip: invalid while it cannot be a 13-digit code with a valid check
    // digit (1 to 12 characters, or 13 failing the check); it can be added when it is one.
    static bool BarrasInvalido(const std::string& texto);
    static bool PodeAdicionarBarras(const std::string& texto);
    // Packs times units per pack, the quantity sent; nothing when the integer field cannot hold it.
    static std::optional<int> QuantidadeDevolver(int quantidade, int apresentacao);

    // --- products
    // The search strip's add: `quantidade` as typed, 1 when empty or not a number.
    void AdicionarProdutoDigitado(const std::string& barras, const std::string& quantidade);
    void AdicionarProduto(const std::string& barras, int quantidade);
    // Loads the products of the sale recorded locally over the list (a sale without products leaves it). A product
    // whose quantity to cancel the field cannot hold is left out, and the view is told which and why.
    void RecuperarProdutos();
    // Asks, then deletes the current product.
    void ExcluirProdutoAtual();

    // --- sending
    // What is sent is what is shown: `confirmarCabecalho` takes the operator's pending header edits as
    // leaving them would. False (nothing to send) when it was refused, when taking it changed the header or
    // the products (the operator is told what changed, to see it first), when, the row being edited posted,
    // there is no product to cancel, or when the journal knows the authorisation as cancelled already and the
    // operator does not want to send it again.
    bool ConfirmarPendencias(const std::function<bool()>& confirmarCabecalho);
    std::unique_ptr<EstornoDTO> MontarEstorno();
    // Sends the cancellation: the credentials and the service on this thread, the call through `executar`.
    // The reply, or the failure's message, becomes the last result; the header and the products stay as they
    // are. Nothing when the call returned no reply. The call's notices (ServicoSolicitacaoWS::Avisos) are added
    // to the outcome shown now, not to the last result shown again.
    std::optional<TDesfechoEnvio> Enviar(const TExecutarChamada& executar);
    // The last result as the dialog shows it: the failure, else the reply; nothing before any.
    std::optional<TDesfechoEnvio> UltimoDesfecho(bool aposEnvio) const;
    // Once, at start: calls that earlier programs left without an answer are marked unknown in the journal,
    // and the operator is told which authorisations to check with the service before sending them again.
    void VerificarEnviosInterrompidos();

private:
    void CriarTabelas();
    bool cdsAutorizacaoUSUARIO_IDSetText(TCampoTabela& campo, const std::string& texto);
    bool cdsAutorizacaoAUTORIZACAOSetText(TCampoTabela& campo, const std::string& texto);
    // "Qtde" and "Qtde Apres." as typed: `titulo` names the column in the notices, `minimo` is its floor and
    // `outroFator` the other factor of the quantity to cancel.
    bool cdsProdutosQuantidadeSetText(
        TCampoTabela& campo, const std::string& texto, const char* titulo, int minimo, const char* outroFator);
    void cdsProdutosBeforePost();
    void cdsProdutosBeforeDelete();
    void AtualizarEstado();
    void MontarMedicamentos(EstornoDTO& estorno);
    // `avisos` receives the call's notices, whether it returned or failed; `talvezProcessado` whether, failing, it
    // may still have been carried out (its request went out in full and the service did not refuse it).
    std::unique_ptr<ConfirmacaoEstornoDTO> EnviarEstorno(
        const TExecutarChamada& executar, std::vector<std::string>& avisos, bool& talvezProcessado);
    bool ConfirmarReenvio();
    // The journal's side of a send; a failure becomes a notice of the outcome, never the send's.
    void RegistrarEnvio(const EstornoDTO& estorno, const TDestinoEstorno& destino);
    void RegistrarDesfecho();
    void RegistrarFalha(const std::string& erro, bool talvezProcessado);
    void AvisarDiario(const std::function<void()>& operacao);
    // Every value of the header or of the products, to tell whether taking the pending edits changed them.
    static std::vector<std::string> Retrato(const TTabelaMemoria& t);
    // The notice of a send stopped because taking the pending edits changed what the screen shows.
    std::string MudancasAntesDoEnvio(
        const std::string& usuarioAntes, const std::string& autorizacaoAntes, bool produtosMudaram) const;

    IConsultasCancelamento& FConsultas;
    IServicoEstorno& FServico;
    IVistaCancelamento& FVista;
    TDiarioCancelamentos* FDiario;
    std::unique_ptr<TTabelaMemoria> FAutorizacao;
    std::unique_ptr<TTabelaMemoria> FProdutos;
    TFilial FFilial;
    // Rows whose QUANTIDADE_DEVOLVER is above 0, kept by the post and delete hooks so that the enabling rule
    // never walks the list.
    int FProdutosACancelar = 0;
    // Reply of the last call that returned, and the message of the error that ended the last send (empty
    // after a call that returned).
    std::unique_ptr<ConfirmacaoEstornoDTO> FUltimoRetorno;
    std::string FUltimoErroEnvio;
    std::string FCpfUsuario; // the operator's CPF as registered, for the journal
    std::optional<long long> FRegistroEnvio; // the journal's row of the call under way
    std::vector<std::string> FAvisosDiario; // what the journal could not do during the last send
};
