#pragma once

#include "diario/TEnvioDiario.h"
#include "util/Excecoes.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The journal could not be read or written; the message says why, for the operator.
class EDiarioError : public Exception
{
public:
    using Exception::Exception;
};

// The journal of every cancellation sent: an SQLite file next to the executable, never the pharmacy's
// database. A row is written before each call ("sent, no answer yet") and completed with the outcome after
// it; WAL with full syncs, so that a row reported written survives a power cut. Several instances of the
// program may write to the same file: each write is one transaction, waiting a few seconds for a lock.
//
// A damaged file is renamed with the time and a new journal started, which records that it did so. A row
// whose program ended during the call (its session no longer alive) is marked "resultado desconhecido" by the
// next program that looks.
class TDiarioCancelamentos
{
public:
    explicit TDiarioCancelamentos(std::string caminho);
    ~TDiarioCancelamentos();
    TDiarioCancelamentos(const TDiarioCancelamentos&) = delete;
    TDiarioCancelamentos& operator=(const TDiarioCancelamentos&) = delete;

    // The journal of this installation, next to the executable.
    static std::string CaminhoPadrao();
    const std::string& Caminho() const { return FCaminho; }

    // The schema this program writes; an older file is brought up to it in one transaction, a newer one is
    // left alone.
    static constexpr int VersaoEsquema = 1;
    // How long a write waits for another program's lock before it gives up.
    static constexpr int EsperaBloqueioMs = 3000;

    // --- writing; each fails with EDiarioError
    // The row of a call about to go out; its id.
    long long RegistrarEnvio(const TEnvioDiario& envio);
    void RegistrarDesfecho(long long id, const TDesfechoDiario& desfecho);
    // Rows left "sent, no answer yet" by programs that have ended: marked unknown and returned, once.
    std::vector<TEnvioDiario> MarcarEnviosInterrompidos();
    // The latest cancellation of the authorisation that was accepted, partly accepted or has an unknown result.
    std::optional<TEnvioDiario> UltimoCancelamentoEfetivo(const std::string& cnpj, const std::string& autorizacao);

    // --- reading; a journal that does not exist lists nothing and is not created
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
    bool Abrir(bool criar);
    void Fechar();
    void PrepararEsquema();
    void SepararDanificado();
    template <class F> auto Operar(bool criar, F operacao) -> decltype(operacao());
    void AbrirSessao();
    bool SessaoViva(const std::string& sessao) const;
    std::string CaminhoSessao(const std::string& sessao) const;

    std::string FCaminho;
    std::string FSessao; // this program's session: its rows are never taken for interrupted ones
    sqlite3* FBanco = nullptr;
    sqlite3* FSessaoBanco = nullptr; // holds the session's lock while the program lives
    std::string FAviso;
};
