#pragma once

#include <utility>

// Runs `f` when the scope is left, however it is left.
template <class F> class TAoSair
{
public:
    explicit TAoSair(F f)
        : FAcao(std::move(f))
    {
    }
    ~TAoSair() { FAcao(); }
    TAoSair(const TAoSair&) = delete;
    TAoSair& operator=(const TAoSair&) = delete;

private:
    F FAcao;
};
