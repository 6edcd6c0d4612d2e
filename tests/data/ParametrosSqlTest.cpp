/*
 * Tests ConverterParametros. It turns each :name into "?" and lists the names in order. Colons
 * inside quotes, backticks and comments, in "::" casts and in ":=" assignments are left as they
 * are.
 */
#include "data/ParametrosSql.h"

#include <gtest/gtest.h>

TEST(ConverterParametros, NamesBecomePositionalPlaceholders)
{
    struct Caso
    {
        const char* sql;
        const char* texto;
        std::vector<std::string> nomes;
    };
    // The cases include a doubled quote and a backslash-escaped quote, both of which stay inside
    // the string. A quote that never closes hides the rest of the text.
    const Caso casos[] = {
        {"select 1", "select 1", {}},
        {"where a = :paut and b = :fid", "where a = ? and b = ?", {"paut", "fid"}},
        {"where a = ':naoe' and b = \":nem\" and `c:d` = :x", "where a = ':naoe' and b = \":nem\" and `c:d` = ?",
            {"x"}},
        {"where a = 'it''s :no' and b = 'x\\' :no' and c=:sim", "where a = 'it''s :no' and b = 'x\\' :no' and c=?",
            {"sim"}},
        {"select a::int, @v:=1, :p1", "select a::int, @v:=1, ?", {"p1"}},
        {"select 1 -- :no\n, :sim /* :no */ # :no", "select 1 -- :no\n, ? /* :no */ # :no", {"sim"}},
        {"where x = 'aberta :no", "where x = 'aberta :no", {}},
    };
    for (const Caso& c : casos) {
        const TSqlPosicional r = ConverterParametros(c.sql);
        EXPECT_EQ(r.Texto, c.texto) << c.sql;
        EXPECT_EQ(r.Nomes, c.nomes) << c.sql;
    }
}
