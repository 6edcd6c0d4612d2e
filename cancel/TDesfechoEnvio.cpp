/*
 * Turns a send's result into what the message dialog shows: either a failure's message, or the
 * service's reply judged through SituacaoDaResposta with lines per product and a waiting time.
 * MensagemComAvisos then joins the message with the side notices.
 */
#include "cancel/TDesfechoEnvio.h"

#include "diario/TEnvioDiario.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "util/Texto.h"

#include <cmath>
#include <cstdio>

namespace {

// This is the common start of every outcome, and it takes the caption from the kind so that it
// always matches Tipo.
TDesfechoEnvio Desfecho(TTipoMensagem tipo, const std::string& titulo)
{
    TDesfechoEnvio d;
    d.Tipo = tipo;
    d.Legenda = LegendaMensagem(tipo);
    d.Titulo = titulo;
    return d;
}

// A quantity the service reported, cut to its whole part and written in decimal. The reply is outside input:
// a value no integer holds is still written out, never converted.
std::string ParteInteira(double valor)
{
    if (std::isnan(valor))
        return "NaN";
    if (std::isinf(valor))
        return valor > 0 ? "INF" : "-INF";
    const double inteira = std::trunc(valor);
    // Below 9e18 the truncated value fits a long long without overflow; larger ones print through
    // %.0f, and 400 characters hold the largest double's 309 digits.
    if (std::fabs(inteira) < 9.0e18)
        return std::to_string(static_cast<long long>(inteira));
    char texto[400];
    std::snprintf(texto, sizeof texto, "%.0f", inteira);
    return texto;
}

} // namespace

TDesfechoEnvio DesfechoFalhaEnvio(const std::string& erro)
{
    TDesfechoEnvio d = Desfecho(tmErro, "Falha no envio do cancelamento");
    d.Mensagem = erro;
    return d;
}

TDesfechoEnvio DesfechoRetornoEstorno(const ConfirmacaoEstornoDTO& retorno, bool aposEnvio)
{
    const std::string& situacao = retorno.inSituacaoEstorno;
    const TSituacaoDiario resultado = SituacaoDaResposta(situacao);
    std::string linhas;
    // Accepted and partial replies both count as success, and each product shows its cancelled
    // quantity truncated, so 2.9 is written as 2; null entries are skipped.
    if (resultado != TSituacaoDiario::Recusado) {
        for (const auto& medicamento : retorno.arrMedicamentoDTO)
            if (medicamento)
                linhas += "Barras: " + medicamento->coCodigoBarra
                    + " - Cancelado: " + ParteInteira(medicamento->qtEstornada) + "\r\n";
        TDesfechoEnvio d = Desfecho(tmInformacao, "Cancelamento processado com sucesso");
        d.Subtitulo = situacao + " - "
            + (resultado == TSituacaoDiario::Aceito ? "Estorno autorizado." : "Estorno parcialmente autorizado.");
        d.Mensagem = Texto::Trim(linhas);
        // The buttons wait 5 seconds after a fresh success and 3 after a refusal, with none when
        // the result is shown again.
        d.TempoEspera = aposEnvio ? 5 : 0;
        return d;
    }
    for (const auto& medicamento : retorno.arrMedicamentoDTO)
        if (medicamento && !medicamento->inAutorizacaoEstorno.empty())
            linhas += "Barras: " + medicamento->coCodigoBarra + "\r\n" + medicamento->inAutorizacaoEstorno + "\r\n\r\n";
    linhas = Texto::Trim(linhas);
    TDesfechoEnvio d = Desfecho(tmErro, "Falha no cancelamento da autorização");
    const std::string explicacao = situacao + " - " + retorno.descMensagemErro;
    // With no remarks per product, the situation and the error become the message; otherwise they
    // become the subtitle above the remarks.
    if (linhas.empty()) {
        d.Mensagem = explicacao;
    } else {
        d.Subtitulo = explicacao;
        d.Mensagem = linhas;
    }
    d.TempoEspera = aposEnvio ? 3 : 0;
    return d;
}

std::string MensagemComAvisos(const TDesfechoEnvio& desfecho)
{
    std::string texto = desfecho.Mensagem;
    // Message "A" with notices "x" and "y" gives "A\r\n\r\nx\r\ny"; with an empty message the
    // notices start at once.
    if (!texto.empty() && !desfecho.Avisos.empty())
        texto += "\r\n"; // a blank line between the two
    for (const std::string& aviso : desfecho.Avisos)
        texto += (texto.empty() ? "" : "\r\n") + aviso;
    return texto;
}
