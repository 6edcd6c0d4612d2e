/*
 * Turns an errno value into a short Portuguese reason for a file that could not be written, for
 * use in messages to the operator. Codes with the same meaning share a text, and a code with no
 * case gives its number.
 */
#include "util/MotivoErroArquivo.h"

#include <cerrno>

std::string MotivoErroArquivo(int erro)
{
    switch (erro) {
    case EACCES:
    case EPERM:
        // On Windows a file another program holds open also ends here.
        return "sem permissão de gravação, ou o arquivo está em uso por outro programa";
    case EROFS:
        return "a pasta está somente para leitura";
    case ENOSPC:
        return "disco cheio";
    case ENOENT:
    case ENOTDIR:
        return "a pasta não existe";
    case EISDIR:
        return "existe uma pasta com o nome do arquivo";
    case EBUSY:
        return "o arquivo está em uso por outro programa";
    case ENAMETOOLONG:
        return "o caminho do arquivo é longo demais";
    case EMFILE:
    case ENFILE:
        return "arquivos abertos demais no sistema";
    case EIO:
        return "erro de leitura ou gravação no disco";
    case EFBIG:
        return "o arquivo excede o tamanho permitido";
    default:
        // The code is kept in the text, so the reason can still be looked up.
        return "erro " + std::to_string(erro) + " do sistema";
    }
}
