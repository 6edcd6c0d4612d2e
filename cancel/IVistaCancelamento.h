#pragma once

#include <string>

// What the cancellation document needs from whoever shows it: to be told of its changes, and to put notices
// and questions to the operator. The document itself never shows anything.
class IVistaCancelamento
{
public:
    virtual ~IVistaCancelamento() = default;

    // The header, the product list or the last result changed: enabling rules and pictures are to be read
    // again.
    virtual void EstadoAlterado() = 0;
    virtual void Informar(const std::string& texto, const std::string& titulo) = 0;
    // A yes/no question whose default is No.
    virtual bool Confirmar(const std::string& texto, const std::string& titulo) = 0;
    // A slow look-up starts (with the status text to show meanwhile) and ends, however it ends.
    virtual void InicioEspera(const std::string& status) = 0;
    virtual void FimEspera() = 0;
};
