#pragma once

#include "BuildSettings.h"
#include "service/ServicoSolicitacaoDTOs.h"
#include "support/Fixtures.h"
#include "util/Texto.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace teste {

// The namespace the fixtures were written with; replaced by the configured one when it differs.
inline constexpr const char* NsDasFixtures = "http://servicos.farmaciapopular.gov.br/";

// A request fixture is written one element per line for the reader's sake; the bytes on the wire have no
// line breaks or indentation between elements, so those are dropped here (and only those).
inline std::string RequisicaoEsperada(const std::string& nome)
{
    const std::string texto = LerFixtureSoap(nome);
    std::string bytes;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        if (texto[i] == '\n' || texto[i] == '\r') {
            while (i + 1 < texto.size() && texto[i + 1] == ' ') {
                ++i;
            }
            continue;
        }
        bytes += texto[i];
    }
    return Texto::Substituir(bytes, NsDasFixtures, BuildSettings::ServiceNamespace);
}

inline std::unique_ptr<EstornoDTO> Estorno(const std::string& autorizacao, const std::string& cnpj,
    std::initializer_list<std::pair<const char*, double>> produtos)
{
    auto estorno = std::make_unique<EstornoDTO>();
    estorno->nuAutorizacao = autorizacao;
    estorno->nuCnpj = cnpj;
    for (const auto& [barras, quantidade] : produtos) {
        auto& m = estorno->arrMedicamentoDTO.emplace_back(std::make_unique<MedicamentoDTO>());
        m->coCodigoBarra = barras;
        m->qtDevolvida = quantidade;
    }
    return estorno;
}

inline std::unique_ptr<UsuarioFarmaciaDTONovo> Credencial(const std::string& senhaFarmacia,
    const std::string& senhaVendedor, const std::string& usuarioFarmacia, const std::string& usuarioVendedor)
{
    auto c = std::make_unique<UsuarioFarmaciaDTONovo>();
    c->senhaFarmacia = senhaFarmacia;
    c->senhaVendedor = senhaVendedor;
    c->usuarioFarmacia = usuarioFarmacia;
    c->usuarioVendedor = usuarioVendedor;
    return c;
}

// A reply envelope around `corpo` (the Body's content), declaring the prefixes replies usually use.
inline std::string Envelope(const std::string& corpo)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
        + corpo + "</soapenv:Body></soapenv:Envelope>";
}

} // namespace teste
