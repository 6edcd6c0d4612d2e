#pragma once

#include <string>

// The branch this installation works for, as the cancellation screen holds it.
struct TFilial
{
    int Id = 0;
    std::string Nome;
    std::string Cgc; // the branch's CNPJ, digits only
};
