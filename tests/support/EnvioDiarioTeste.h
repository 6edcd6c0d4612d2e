#pragma once

#include "diario/TEnvioDiario.h"

#include <string>
#include <vector>

// A send as the journal records it, from the same made-up branch, environment and operator in every test and
// benchmark of the journal: only the authorisation, the moment and the products sent differ.
TEnvioDiario EnvioDiarioTeste(
    const std::string& autorizacao, const std::string& momento, std::vector<TProdutoDiario> produtos);
