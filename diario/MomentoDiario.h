#pragma once

#include <ctime>
#include <string>

// The moments of the journal: local time with its offset from UTC, ISO 8601 ("2026-05-04T14:03:27-03:00"), so
// that a row read months later, on another machine, still says when it happened; and the forms the operator
// and a Brazilian spreadsheet read.

std::string MomentoLocal(std::time_t instante);
// "dd/mm/aaaa hh:mm:ss" of a stored moment, its own wall-clock time; "" for a text that is not one.
std::string DataHoraBrasileira(const std::string& momento);
// "AAAA-MM-DD" naming a day of the calendar.
bool DataIsoValida(const std::string& data);
// "dd/mm/aaaa" as typed, as "AAAA-MM-DD"; "" when it names no day of the calendar.
std::string DataBrasileiraParaIso(const std::string& data);
