#pragma once

#include <string>

// The folder of the journal of a program installed in `pastaExecutavel` (UTF-8, with its trailing separator):
// that folder itself, or, when it is on the network, this user's data folder for the program on this machine.
// WAL's shared memory and file locks hold only among programs of one machine, and a shared folder of the
// pharmacy's server is used by every counter. When that data folder cannot be made either, the program's own
// folder, where the journal then keeps no WAL.
std::string PastaDiario(const std::string& pastaExecutavel);
