#pragma once

#include "support/ServidorHttpsTeste.h"

#include <map>
#include <string>

namespace teste {

// A stand-in for the Farmácia Popular service: answers cancellations the way the real service does, for a
// fixed set of authorised sales. Used by the demo and by tests that want realistic replies.
class TServicoSimulado
{
public:
    struct TVenda
    {
        std::map<std::string, double> Autorizado; // bar code -> units authorised
    };

    // The pharmacy login the service accepts; any other gets a SOAP fault.
    TServicoSimulado(std::string usuarioFarmacia, std::string senhaFarmacia);
    void AdicionarVenda(const std::string& autorizacao, TVenda venda);

    // Computes the reply to one request: "00E" when every product can be cancelled, "01E" when some can,
    // a refusal with a remark per product when none can, a refusal without remarks for an unknown sale,
    // and a fault for wrong credentials or a request that cannot be read.
    TRespostaTeste Responder(const TRequisicaoRecebida& requisicao) const;

private:
    std::string FUsuarioFarmacia;
    std::string FSenhaFarmacia;
    std::map<std::string, TVenda> FVendas;
};

} // namespace teste
