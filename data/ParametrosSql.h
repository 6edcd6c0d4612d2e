#pragma once

#include <string>
#include <vector>

// SQL text with its parameters written ":name" turned into the "?" placeholders of a prepared statement.
// A ":" inside a quoted string, a quoted name or a comment is left alone, and so is "::" or ":=".
struct TSqlPosicional
{
    std::string Texto;
    std::vector<std::string> Nomes; // in the order in which they occur: the first takes the first value
};

TSqlPosicional ConverterParametros(const std::string& sql);
