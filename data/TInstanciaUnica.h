#pragma once

#include <memory>

// The one instance of T in the process, made on first use and kept until Destruir (process end, tests).
// T makes its constructor private and befriends this template, so that the instance is made nowhere else.
template <class T> class TInstanciaUnica
{
public:
    // The first call registers a new instance and then runs `carregar` on it: a failed load reaches that
    // caller, but the instance stays registered with what was read and is not loaded again.
    static T& Obter(void (T::*carregar)())
    {
        std::unique_ptr<T>& instancia = Instancia();
        if (!instancia) {
            instancia.reset(new T());
            (instancia.get()->*carregar)();
        }
        return *instancia;
    }

    static void Destruir() { Instancia().reset(); }

private:
    static std::unique_ptr<T>& Instancia()
    {
        static std::unique_ptr<T> instancia;
        return instancia;
    }
};
