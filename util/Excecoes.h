#pragma once

#include <stdexcept>
#include <string>

// Failures carry the operator's message. Every error of the program derives from Exception, so that
// a handler can tell the program's own failures (and the library errors wrapped into them) apart.
class Exception : public std::runtime_error
{
public:
    explicit Exception(const std::string& mensagem)
        : std::runtime_error(mensagem)
    {
    }
};

// A text that should have been a number, and was not.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

// The MySQL server or client library refused a connection or a statement; the message is the driver's.
class EDatabaseError : public Exception
{
public:
    EDatabaseError(const std::string& mensagem, unsigned codigo = 0)
        : Exception(mensagem)
        , FCodigo(codigo)
    {
    }
    unsigned Codigo() const { return FCodigo; }

private:
    unsigned FCodigo;
};

// Programming errors of the program's own classes ("Classe.Metodo - texto").
class EInvalidOperation : public Exception
{
public:
    using Exception::Exception;
};

class EInvalidCast : public Exception
{
public:
    using Exception::Exception;
};

// Files that could not be written (the message log).
class EFileError : public Exception
{
public:
    using Exception::Exception;
};
