/*
 * The database module's two connections. Opening BancodeDados runs an after-connect hook that
 * copies its settings into DBLocal and opens it too. ConectarBanco drives that pair and asks the
 * operator again on failure. ExecutarSql and ConsultarValorZeos run short-lived queries on
 * BancodeDados. ConsultarValor, AbrirConsulta and AbrirClientDataSet query DBLocal. ConsultarValor
 * reuses the single member query oQryScalar.
 */
#include "data/UDmGerente.h"

#include "data/IPerguntaOperador.h"
#include "data/UConfigSistemaKYM.h"
#include "data/UConfiguraConexao.h"
#include "data/UConnectionInfoClass.h"

#include <exception>

// Empty until the program assigns it; code that uses it needs that done first.
std::unique_ptr<TdmGerente> dmGerente;

// oQryScalar is declared after DBLocal, so it is bound to a connection that is already built.
TdmGerente::TdmGerente(IPerguntaOperador* pergunta)
    : FPergunta(pergunta)
    , oQryScalar(&DBLocal)
{
    // Design-time settings; the server, database and password come from connection.conf on connecting.
    BancodeDados.Database = "desenvolvimento";
    BancodeDados.Username = "root";
    DBLocal.Database = "desenvolvimento";
    DBLocal.Username = "root";
    // Set once here, so every Open of BancodeDados, retries included, reopens DBLocal with the
    // same settings.
    BancodeDados.AfterConnect = [this] { BancodeDadosAfterConnect(); };
}

TdmGerente::~TdmGerente()
{
    // DBLocal, which depends on BancodeDados, is closed first.
    DBLocal.Close();
    BancodeDados.Close();
}

void TdmGerente::BancodeDadosAfterConnect()
{
    DBLocal.LoginPrompt = false;
    DBLocal.Server = BancodeDados.Server;
    DBLocal.Port = BancodeDados.Port;
    DBLocal.Database = BancodeDados.Database;
    DBLocal.Username = BancodeDados.Username;
    DBLocal.Password = BancodeDados.Password;
    DBLocal.Open();
}

bool TdmGerente::ConectarBanco(bool perguntarNovamente)
{
    try {
        // Both connections or neither: a local connection that failed in the after-connect step closed the
        // first one again, so that the retry connects the pair.
        if (!BancodeDados.Connected() || !DBLocal.Connected()) {
            TConnectionInfo& info = TConnectionInfo::GetInstance();
            // The user name stays the module's own, "root" from the constructor; only server,
            // database and password come from connection.conf.
            TConfiguraConexao::ConfigurarZeos(
                BancodeDados, info.GetDatabaseIP(), info.GetDatabasename(), BancodeDados.Username, info.GetSenha());
            // Closing first makes a pair where only DBLocal was down go through Open and the
            // after-connect hook again.
            BancodeDados.Close();
            BancodeDados.Open();
        }
        // Resolved here so that a failing branch identification meets the same retry question.
        TConfigSistemaKYM::FilialIdInteiro();
        // True only when both connections are open.
        return BancodeDados.Connected() && DBLocal.Connected();
    } catch (const std::exception& e) {
        // Without asking, the error is rethrown unchanged.
        if (!perguntarNovamente)
            throw;
        const std::string texto = std::string("Não foi possível conectar no banco de dados local. Erro: ") + e.what()
            + "\r\nDeseja tentar novamente?";
        // Without FPergunta the answer is No. Each Yes starts one more nested attempt that asks
        // again, and the first No gives false.
        if (FPergunta && FPergunta->PerguntarSimNao("Erro", texto))
            return ConectarBanco(true);
        return false;
    }
}

std::unique_ptr<TMyQuery> TdmGerente::NovaConsultaZeos()
{
    return std::make_unique<TMyQuery>(&BancodeDados);
}

std::unique_ptr<TMyQuery> TdmGerente::NovaConsulta()
{
    // DBLocal queries made here use cached updates; AbrirClientDataSet uses the same connection
    // but does not set CachedUpdates.
    auto consulta = std::make_unique<TMyQuery>(&DBLocal);
    consulta->CachedUpdates = true;
    return consulta;
}

int TdmGerente::ExecutarSql(const std::string& sql)
{
    return ExecutarSql(sql, {});
}

int TdmGerente::ExecutarSql(const std::string& sql, const std::vector<TVariant>& parametros)
{
    const auto consulta = NovaConsultaZeos();
    consulta->SQL = sql;
    consulta->Params = parametros;
    consulta->ExecSQL();
    // The affected row count is narrowed to int.
    return static_cast<int>(consulta->RowsAffected());
}

TVariant TdmGerente::ConsultarValorZeos(const std::string& sql)
{
    const auto consulta = NovaConsultaZeos();
    consulta->SQL = sql;
    consulta->Open();
    // No row or no field gives null, so the padrao overload cannot tell a missing row from a null
    // value.
    return consulta->IsEmpty() || consulta->FieldCount() == 0 ? TVariant() : consulta->Fields(0).Valor;
}

TVariant TdmGerente::ConsultarValorZeos(const std::string& sql, const TVariant& padrao)
{
    const TVariant v = ConsultarValorZeos(sql);
    return v.IsNull() ? padrao : v;
}

TVariant TdmGerente::ConsultarValor(
    const std::string& sql, const TVariant& padrao, const std::vector<TVariant>& parametros)
{
    // Closing first clears a query left open when an earlier call threw before reaching its own
    // Close.
    oQryScalar.Close();
    oQryScalar.SQL = sql;
    oQryScalar.Params = parametros;
    oQryScalar.Open();
    // The value is copied out before Close, so it survives the query being closed.
    TVariant v = oQryScalar.IsEmpty() || oQryScalar.FieldCount() == 0 ? TVariant() : oQryScalar.Fields(0).Valor;
    oQryScalar.Close();
    return v.IsNull() ? padrao : v;
}

std::unique_ptr<TMyQuery> TdmGerente::AbrirConsulta(std::string sql, std::vector<TVariant> parametros)
{
    auto consulta = NovaConsulta();
    consulta->SQL = std::move(sql);
    consulta->Params = std::move(parametros);
    consulta->Open();
    return consulta;
}

std::unique_ptr<TMyQuery> TdmGerente::AbrirClientDataSet(const std::string& sql)
{
    auto consulta = std::make_unique<TMyQuery>(&DBLocal);
    consulta->SQL = sql;
    consulta->Open();
    return consulta;
}
