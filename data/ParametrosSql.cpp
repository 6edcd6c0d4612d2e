/*
 * Scans SQL once, copying quoted runs and comments untouched and turning each :name into ? while
 * recording the name, so values bind by position.
 */
#include "data/ParametrosSql.h"

namespace {
bool InicioNome(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool ParteNome(char c)
{
    return InicioNome(c) || (c >= '0' && c <= '9');
}
} // namespace

TSqlPosicional ConverterParametros(const std::string& sql)
{
    TSqlPosicional r;
    r.Texto.reserve(sql.size());
    const std::size_t n = sql.size();
    for (std::size_t i = 0; i < n;) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            // Copy the quoted run whole; a doubled quote or a backslash escape stays inside it.
            std::size_t j = i + 1;
            // An unclosed quote copies everything to the end of the text.
            while (j < n) {
                if (sql[j] == '\\' && c != '`' && j + 1 < n) {
                    j += 2;
                } else if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                    } else {
                        ++j;
                        break;
                    }
                } else {
                    ++j;
                }
            }
            r.Texto.append(sql, i, j - i);
            i = j;
        } else if ((c == '-' && i + 2 < n && sql[i + 1] == '-' && (sql[i + 2] == ' ' || sql[i + 2] == '\t'))
            || c == '#') {
            const std::size_t fim = sql.find('\n', i);
            const std::size_t j = fim == std::string::npos ? n : fim;
            r.Texto.append(sql, i, j - i);
            i = j;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t fim = sql.find("*/", i + 2);
            const std::size_t j = fim == std::string::npos ? n : fim + 2;
            r.Texto.append(sql, i, j - i);
            i = j;
        } else if (c == ':' && i + 1 < n && InicioNome(sql[i + 1]) && (i == 0 || sql[i - 1] != ':')) {
            std::size_t j = i + 1;
            while (j < n && ParteNome(sql[j]))
                ++j;
            r.Nomes.push_back(sql.substr(i + 1, j - i - 1));
            r.Texto += '?';
            i = j;
        } else {
            r.Texto += c;
            ++i;
        }
    }
    return r;
}
