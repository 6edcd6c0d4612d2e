#pragma once

#include <memory>
#include <string>

// An exclusive lock on a whole file, held while this object lives. It is taken on a handle of its own, so that
// no other open or close of the same file in this process releases it (on Linux an open-file-description lock,
// not a process-wide one), and the system releases it however the program ends. Two objects conflict even in
// one process. The file itself is never read or written. One implementation per platform.
class TTravaArquivo
{
public:
    ~TTravaArquivo();
    TTravaArquivo(const TTravaArquivo&) = delete;
    TTravaArquivo& operator=(const TTravaArquivo&) = delete;

    // Takes the lock on the UTF-8 path `caminho`, creating the file when it is missing; nullptr when another
    // holder has it. A file that cannot be opened or created fails with EFileError, its reason in Portuguese.
    static std::unique_ptr<TTravaArquivo> Tentar(const std::string& caminho);
    // The same, waiting for as long as another holder keeps it.
    static std::unique_ptr<TTravaArquivo> Esperar(const std::string& caminho);
    // The same, giving up after `limiteMs` (nullptr then). The wait is the system's own, not a polling loop:
    // woken when the holder lets go, a waiter is never passed over by one that takes the lock again and again.
    static std::unique_ptr<TTravaArquivo> EsperarAte(const std::string& caminho, int limiteMs);
    // Whether a holder has the lock on the file now; false for a file that does not exist. Creates nothing.
    static bool Travado(const std::string& caminho);

private:
    explicit TTravaArquivo(long long manipulador)
        : FManipulador(manipulador)
    {
    }
    long long FManipulador; // the descriptor, or the HANDLE's value
};
