#pragma once

#include "diario/BancoDiario.h"
#include "diario/TEnvioDiario.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TTravaArquivo;

// The journal of every cancellation sent: an SQLite file next to the executable (or, when that folder is on the
// network, in the user's local data folder), never the pharmacy's database. A row is written before each call
// ("sent, no answer yet") and completed with the outcome after it; WAL with full syncs, so that a row reported
// written survives a power cut.
//
// Several programs may use the same file at once. Nothing stays open between operations: each opens the file at
// the path, works, and closes it, so that no other code of the process can drop its locks and a file set aside
// meanwhile is never written. Writers take turns on a lock file of their own, waiting in the system's queue
// rather than polling, so that none is starved by another that writes again and again.
//
// A damaged file is renamed with the time and a new journal started, which records that it did so. A row whose
// program has ended (its session's lock is gone) is marked "resultado desconhecido" by whoever reads it next.
class TDiarioCancelamentos
{
public:
    explicit TDiarioCancelamentos(std::string caminho);
    ~TDiarioCancelamentos();
    TDiarioCancelamentos(const TDiarioCancelamentos&) = delete;
    TDiarioCancelamentos& operator=(const TDiarioCancelamentos&) = delete;

    // The journal of this installation: next to the executable, or in the user's local data folder when the
    // executable's folder is on the network.
    static std::string CaminhoPadrao();
    const std::string& Caminho() const { return FCaminho; }

    // The schema this program writes; an older file is brought up to it in one transaction, a newer one is
    // left alone.
    static constexpr int VersaoEsquema = 1;
    // How long a write waits for its turn behind other programs' writes before it gives up: many times the
    // longest write measured on a loaded disk, and far below the service's own time limit. Tests shorten it.
    static inline int EsperaVezMs = EsperaBloqueioSqliteMs;

    // --- writing; each fails with EDiarioError
    // The row of a call about to go out; its id.
    long long RegistrarEnvio(const TEnvioDiario& envio);
    void RegistrarDesfecho(long long id, const TDesfechoDiario& desfecho);
    // Rows left "sent, no answer yet" by programs that have ended: marked unknown and returned, once.
    std::vector<TEnvioDiario> MarcarEnviosInterrompidos();

    // --- reading; a journal that does not exist lists nothing and is not created. Rows of programs that have
    // ended are marked unknown first (and read as unknown when the mark cannot be written).
    // The latest cancellation of the authorisation that may have gone through: accepted, partly accepted, of
    // unknown result, or being sent now by another program that is still running (Enviado).
    std::optional<TEnvioDiario> UltimoCancelamentoEfetivo(const std::string& cnpj, const std::string& autorizacao);
    // Newest first; with `comProdutos` each row carries its products.
    std::vector<TEnvioDiario> Consultar(const TFiltroDiario& filtro, bool comProdutos);
    // The same rows with only the columns the history lists, so that a long journal is read at once.
    std::vector<TLinhaDiario> Listar(const TFiltroDiario& filtro);
    std::vector<TProdutoDiario> Produtos(long long id);
    // What happened to the journal itself (a damaged file set aside), oldest first, with its moment.
    std::vector<std::string> Ocorrencias();

    // The notice of a damaged file set aside during the last operation, for the operator; taken once.
    std::string TomarAviso();

private:
    // Runs `operacao` on a connection to the file at the path now; a write with the writers' turn held.
    template <class F> auto Operar(bool criar, bool escrita, F operacao) -> decltype(operacao(nullptr));
    std::unique_ptr<TTravaArquivo> TomarVez() const;
    void PrepararEsquema(sqlite3* banco);
    void SepararDanificado();
    void AbrirSessao();
    bool SessaoViva(const std::string& sessao) const;
    std::string CaminhoSessao(const std::string& sessao) const;
    // Sessions with rows still "sent" whose program has ended.
    std::set<std::string> SessoesEncerradas(sqlite3* banco) const;
    // Marks the rows of those sessions unknown, with the writers' turn held; the rows marked.
    std::vector<TEnvioDiario> MarcarDesconhecidos(sqlite3* banco);
    // For a read: marks them when it can; the sessions whose rows are still to be read as unknown.
    std::set<std::string> MarcarAntesDeLer(sqlite3* banco);

    std::string FCaminho;
    std::string FSessao; // this program's session: its rows are never taken for interrupted ones
    bool FWal; // never on a network folder, where programs of other machines may share the file
    std::unique_ptr<TTravaArquivo> FTravaSessao; // held while the program lives
    std::string FAviso;
};
