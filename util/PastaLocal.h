#pragma once

#include <string>

// Where the program may keep files that only this machine uses. The executable's folder may be a shared folder of
// the pharmacy's server: file locks over a network file system are not to be trusted, and programs of other
// machines may open the same files. One implementation per platform.

// Whether the folder at the UTF-8 path is on a network file system. Only a folder the system reports as local is
// local: one that cannot be examined (missing, no access) counts as on the network.
bool PastaEmRede(const std::string& pasta);

// The current user's folder for this program's data on this machine, in UTF-8 with its trailing separator, created
// with its parents when missing. Fails with EFileError, its reason in Portuguese, when it cannot be created.
std::string PastaDadosLocais();

// Linux: whether a file system of this type (statfs's f_type) may hold another machine's files. The Windows file
// has no such function.
bool SistemaArquivosRemoto(unsigned long tipo);
