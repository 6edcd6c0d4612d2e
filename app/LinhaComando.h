#pragma once

#include <optional>
#include <ostream>

// The command line, read before any window or database connection exists. `--historico [--desde AAAA-MM-DD]
// [--ate AAAA-MM-DD]` writes the journal of the cancellations sent as CSV to `saida` and gives the exit status:
// 0 done, 1 the journal could not be read, 2 a bad argument (its message on `erro`). Without `--historico` there
// is nothing to do here: no value, and the program starts as usual.
std::optional<int> ExecutarLinhaComando(int argc, char** argv, std::ostream& saida, std::ostream& erro);
