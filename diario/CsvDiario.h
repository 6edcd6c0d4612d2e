#pragma once

#include "diario/TEnvioDiario.h"

#include <ostream>
#include <vector>

// The journal as a CSV file for a Brazilian spreadsheet: UTF-8 with a byte-order mark, ";" between fields,
// CR LF after each row, dates "dd/mm/aaaa hh:mm:ss", decimal comma. An identifier made of digits (authorisation,
// refund number, CPF, CNPJ) is written ="0123" so that a spreadsheet keeps it as text, leading zeros and all. The
// header row and the column order are fixed (the README lists them); the rows carry their products.
void EscreverCsvDiario(std::ostream& saida, const std::vector<TEnvioDiario>& envios);
