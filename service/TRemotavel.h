#pragma once

#include "service/TDataHora.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class TRemotavel;
class TInfoTipo;

// How a field travels: the XML type of its element.
enum class TTipoCampo
{
    Texto, // std::string (UTF-8), xsd:string
    Double, // double, xsd:double
    Inteiro, // int32_t, xsd:int
    DataHora, // std::unique_ptr<TDataHora>, absent by default, xsd:dateTime
    Array, // std::vector<std::unique_ptr<X>>, SOAP-ENC:Array of X
};

// The operations the writer and the reader need on an array field, whatever its element class.
struct TInfoArray
{
    const TInfoTipo& (*TipoElemento)();
    std::size_t (*Tamanho)(const void* membro);
    // Null for an empty slot.
    const TRemotavel* (*Elemento)(const void* membro, std::size_t indice);
    // Appends a new element with its defaults and returns it.
    TRemotavel& (*Acrescentar)(void* membro);
    void (*Limpar)(void* membro);
    void (*Reservar)(void* membro, std::size_t quantidade);
};

// One row of a class's field table: the XML element name (always the member's own name), its type, and
// where the member lives in an object of the class.
struct TCampoDTO
{
    const char* Nome;
    TTipoCampo Tipo;
    void* (*Membro)(TRemotavel& objeto);
    const TInfoArray* Array = nullptr;
    // For a date/time field: the zone designator that replaces the value's own (the prescription date
    // always goes out at Brasília's offset, whatever the machine's zone).
    const char* FusoFixo = nullptr;

    void* Endereco(TRemotavel& objeto) const { return Membro(objeto); }
    const void* Endereco(const TRemotavel& objeto) const
    {
        // The table holds one accessor for both uses; reading through it changes nothing.
        return Membro(const_cast<TRemotavel&>(objeto));
    }
    template <class T> T& De(TRemotavel& objeto) const { return *static_cast<T*>(Endereco(objeto)); }
    template <class T> const T& De(const TRemotavel& objeto) const { return *static_cast<const T*>(Endereco(objeto)); }
};

// The registered description of one DTO class: its XML type name (in the service namespace), its base,
// and all its fields in the order in which they are written (the base's first).
class TInfoTipo
{
public:
    TInfoTipo(const char* nomeXml, const TInfoTipo* base, std::unique_ptr<TRemotavel> (*criar)(),
        std::initializer_list<TCampoDTO> proprios);

    const char* NomeXml() const { return FNomeXml; }
    const TInfoTipo* Base() const { return FBase; }
    const std::vector<TCampoDTO>& Campos() const { return FCampos; }
    std::unique_ptr<TRemotavel> Criar() const { return FCriar(); }
    // Index of the field with this element name, or -1.
    int IndiceCampo(const char* nome, std::size_t tamanho) const;
    // Whether objects of the class can hold other objects (an array field).
    bool TemArrays() const { return FTemArrays; }

private:
    const char* FNomeXml;
    const TInfoTipo* FBase;
    std::unique_ptr<TRemotavel> (*FCriar)();
    std::vector<TCampoDTO> FCampos;
    bool FTemArrays = false;
};

// The one base of every object that travels to and from the service. Objects own what they hold (array
// elements and date/time objects); they are moved, never copied.
class TRemotavel
{
public:
    TRemotavel() = default;
    TRemotavel(const TRemotavel&) = delete;
    TRemotavel& operator=(const TRemotavel&) = delete;
    TRemotavel(TRemotavel&&) = default;
    TRemotavel& operator=(TRemotavel&&) = default;
    virtual ~TRemotavel() = default;

    // The description of the object's own class, under which it is written.
    virtual const TInfoTipo& Tipo() const = 0;
};

namespace CamposDTO {

template <class> struct TMembro;
template <class C, class T> struct TMembro<T C::*>
{
    using Classe = C;
    using Tipo = T;
};

template <class> struct TArrayDe : std::false_type
{
};
template <class X> struct TArrayDe<std::vector<std::unique_ptr<X>>> : std::true_type
{
    using Elemento = X;
};

template <class X> const TInfoArray& InfoArray()
{
    using Vetor = std::vector<std::unique_ptr<X>>;
    static const TInfoArray info {
        &X::InfoTipo,
        [](const void* m) { return static_cast<const Vetor*>(m)->size(); },
        [](const void* m, std::size_t i) -> const TRemotavel* { return (*static_cast<const Vetor*>(m))[i].get(); },
        [](void* m) -> TRemotavel& { return *static_cast<Vetor*>(m)->emplace_back(std::make_unique<X>()); },
        [](void* m) { static_cast<Vetor*>(m)->clear(); },
        [](void* m, std::size_t n) { static_cast<Vetor*>(m)->reserve(n); },
    };
    return info;
}

// The table row of the member `M`; the XML type follows from the member's C++ type.
template <auto M> TCampoDTO Campo(const char* nome, const char* fusoFixo = nullptr)
{
    using Classe = typename TMembro<decltype(M)>::Classe;
    using Tipo = typename TMembro<decltype(M)>::Tipo;
    static_assert(std::is_base_of_v<TRemotavel, Classe>);
    TCampoDTO campo {nome, TTipoCampo::Texto, [](TRemotavel& o) -> void* { return &(static_cast<Classe&>(o).*M); }};
    if constexpr (std::is_same_v<Tipo, std::string>) {
        campo.Tipo = TTipoCampo::Texto;
    } else if constexpr (std::is_same_v<Tipo, double>) {
        campo.Tipo = TTipoCampo::Double;
    } else if constexpr (std::is_same_v<Tipo, std::int32_t>) {
        campo.Tipo = TTipoCampo::Inteiro;
    } else if constexpr (std::is_same_v<Tipo, std::unique_ptr<TDataHora>>) {
        campo.Tipo = TTipoCampo::DataHora;
        campo.FusoFixo = fusoFixo;
    } else {
        static_assert(TArrayDe<Tipo>::value, "tipo de campo sem representação no serviço");
        campo.Tipo = TTipoCampo::Array;
        campo.Array = &InfoArray<typename TArrayDe<Tipo>::Elemento>();
    }
    return campo;
}

template <class C> std::unique_ptr<TRemotavel> Criar()
{
    return std::make_unique<C>();
}

} // namespace CamposDTO

// The element name is the member's own name, so it cannot drift from the declaration.
#define KYM_CAMPO(Classe, membro) CamposDTO::Campo<&Classe::membro>(#membro)
#define KYM_CAMPO_FUSO(Classe, membro, fuso) CamposDTO::Campo<&Classe::membro>(#membro, fuso)
