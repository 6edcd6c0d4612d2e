#pragma once

#include "diario/TEnvioDiario.h"

#include <ostream>
#include <vector>

// The journal as a CSV file for a Brazilian spreadsheet: UTF-8 with a byte-order mark, ";" between fields,
// CR LF after each row, dates "dd/mm/aaaa hh:mm:ss", decimal comma. The header row and the column order are
// fixed (the README lists them); the rows carry their products.
void EscreverCsvDiario(std::ostream& saida, const std::vector<TEnvioDiario>& envios);
