#pragma once

#include <string>

// Names of the management system this tool works beside.
class TConstantesKymClass
{
public:
    TConstantesKymClass() = delete;
    // The product's full name, as operator texts show it.
    static std::string NomeSistema();
};
