#pragma once

#include <string>

// How the non-visual core asks the operator a yes/no question. The program plugs in a message box; tests
// plug in scripted answers.
class IPerguntaOperador
{
public:
    virtual ~IPerguntaOperador() = default;
    // True for Yes.
    virtual bool PerguntarSimNao(const std::string& titulo, const std::string& texto) = 0;
};
