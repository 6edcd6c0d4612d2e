#include "util/TravaArquivo.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

std::unique_ptr<TTravaArquivo> TTravaArquivo::EsperarAte(const std::string& caminho, int limiteMs)
{
    if (auto trava = Tentar(caminho))
        return trava;
    // The system waits without a time limit, so the wait runs on a thread of its own. One given up on keeps
    // waiting there, and lets the lock go the moment it gets it.
    struct TEspera
    {
        std::mutex Mutex;
        std::condition_variable Pronta;
        std::unique_ptr<TTravaArquivo> Trava;
        std::exception_ptr Erro;
        bool Terminada = false;
        bool Desistiu = false;
    };
    const auto espera = std::make_shared<TEspera>();
    std::thread([espera, caminho] {
        std::unique_ptr<TTravaArquivo> trava;
        std::exception_ptr erro;
        try {
            trava = Esperar(caminho);
        } catch (...) {
            erro = std::current_exception();
        }
        const std::lock_guard bloqueio(espera->Mutex);
        if (espera->Desistiu)
            return; // the lock goes with `trava`
        espera->Trava = std::move(trava);
        espera->Erro = erro;
        espera->Terminada = true;
        espera->Pronta.notify_one();
    }).detach();
    std::unique_lock bloqueio(espera->Mutex);
    if (!espera->Pronta.wait_for(bloqueio, std::chrono::milliseconds(limiteMs), [&] { return espera->Terminada; })) {
        espera->Desistiu = true;
        return nullptr;
    }
    if (espera->Erro)
        std::rethrow_exception(espera->Erro);
    return std::move(espera->Trava);
}
