#include "service/TWebServiceEvents.h"

#include "data/PastaExecutavel.h"
#include "service/TTransporteHttps.h"
#include "util/Arquivo.h"
#include "util/Excecoes.h"
#include "util/HoraLocal.h"
#include "util/MotivoErroArquivo.h"

#include <any>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>

namespace {

// Code points U+0080..U+00FF that the 0x80..0x9F block of Windows-1252 replaces, by their byte there.
struct TMapa1252
{
    char32_t Codigo;
    unsigned char Byte;
};
constexpr TMapa1252 Bloco80[] = {
    {0x20AC, 0x80},
    {0x201A, 0x82},
    {0x0192, 0x83},
    {0x201E, 0x84},
    {0x2026, 0x85},
    {0x2020, 0x86},
    {0x2021, 0x87},
    {0x02C6, 0x88},
    {0x2030, 0x89},
    {0x0160, 0x8A},
    {0x2039, 0x8B},
    {0x0152, 0x8C},
    {0x017D, 0x8E},
    {0x2018, 0x91},
    {0x2019, 0x92},
    {0x201C, 0x93},
    {0x201D, 0x94},
    {0x2022, 0x95},
    {0x2013, 0x96},
    {0x2014, 0x97},
    {0x02DC, 0x98},
    {0x2122, 0x99},
    {0x0161, 0x9A},
    {0x203A, 0x9B},
    {0x0153, 0x9C},
    {0x017E, 0x9E},
    {0x0178, 0x9F},
    // The five bytes the page leaves undefined map to the C1 controls of the same value.
    {0x0081, 0x81},
    {0x008D, 0x8D},
    {0x008F, 0x8F},
    {0x0090, 0x90},
    {0x009D, 0x9D},
};

char Para1252(char32_t codigo)
{
    if (codigo < 0x80 || (codigo >= 0xA0 && codigo <= 0xFF))
        return static_cast<char>(codigo);
    for (const auto& m : Bloco80)
        if (m.Codigo == codigo)
            return static_cast<char>(m.Byte);
    return '?';
}

// Next code point of `s` from `i`; a byte that does not start a well-formed sequence counts as one unknown
// character.
char32_t ProximoCodigo(const std::string& s, std::size_t& i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extras = 0;
    char32_t codigo = 0;
    char32_t minimo = 0;
    if ((b0 & 0xE0) == 0xC0) {
        extras = 1;
        codigo = b0 & 0x1F;
        minimo = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extras = 2;
        codigo = b0 & 0x0F;
        minimo = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extras = 3;
        codigo = b0 & 0x07;
        minimo = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + extras >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extras; ++k) {
        const unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        codigo = (codigo << 6) | (b & 0x3F);
    }
    if (codigo < minimo || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extras) + 1;
    return codigo;
}

std::string NomeArquivo(bool resposta, const std::string& carimbo, int numero)
{
    return std::string(resposta ? "farma_pop_resp_" : "farma_pop_env_") + carimbo
        + (numero > 1 ? "_" + std::to_string(numero) : "") + ".xml";
}

EFileError FalhaGravacao(const std::string& caminho, int erro)
{
    return EFileError(
        "Não foi possível gravar o log de mensagens \"" + caminho + "\": " + MotivoErroArquivo(erro) + ".");
}

std::string Caminho(bool resposta, const std::string& carimbo, int numero)
{
    return PastaExecutavel() + NomeArquivo(resposta, carimbo, numero);
}

// Creates the file exclusively, for writing; nullptr when the name is taken, EFileError for any other failure.
std::FILE* Criar(const std::string& caminho)
{
    std::FILE* arquivo = CriarArquivoExclusivo(caminho);
    if (!arquivo && errno != EEXIST)
        throw FalhaGravacao(caminho, errno);
    return arquivo;
}

// Writes `conteudo` into the file Criar made, and closes it.
void Gravar(std::FILE* arquivo, const std::string& caminho, const std::string& conteudo)
{
    const bool escrito = std::fwrite(conteudo.data(), 1, conteudo.size(), arquivo) == conteudo.size();
    const int erroEscrita = errno;
    const bool fechado = std::fclose(arquivo) == 0;
    if (!escrito || !fechado)
        throw FalhaGravacao(caminho, escrito ? errno : erroEscrita);
}

void IniciarChamada(TWebServiceEvents::TChamada& chamada)
{
    if (chamada.Carimbo.empty())
        chamada.Carimbo = TWebServiceEvents::CarimboHorario();
}

// The message log's part of the transport's call in progress, or `avulsa` outside a call.
TWebServiceEvents::TChamada& ChamadaEmCurso(TWebServiceEvents::TChamada& avulsa)
{
    std::any* dados = TTransporteHttps::DadosChamada();
    if (!dados)
        return avulsa;
    if (!std::any_cast<TWebServiceEvents::TChamada>(dados))
        dados->emplace<TWebServiceEvents::TChamada>();
    return *std::any_cast<TWebServiceEvents::TChamada>(dados);
}

} // namespace

std::string TWebServiceEvents::CarimboHorario()
{
    const std::tm local = HoraLocal(Relogio());
    char texto[32];
    std::snprintf(texto, sizeof texto, "%02d%02d%04d_%02d%02d%02d", local.tm_mday, local.tm_mon + 1,
        local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_min);
    return texto;
}

std::string TWebServiceEvents::ParaWindows1252(const std::string& utf8)
{
    std::string resultado;
    resultado.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        resultado += Para1252(ProximoCodigo(utf8, i));
    return resultado;
}

std::string TWebServiceEvents::LinhasCrLf(const std::string& texto)
{
    std::string resultado;
    resultado.reserve(texto.size() + texto.size() / 32 + 2);
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const std::size_t fim = texto.find_first_of("\r\n", inicio);
        if (fim == std::string::npos) {
            resultado.append(texto, inicio);
            resultado += "\r\n";
            break;
        }
        resultado.append(texto, inicio, fim - inicio);
        resultado += "\r\n";
        inicio = fim + (texto[fim] == '\r' && fim + 1 < texto.size() && texto[fim + 1] == '\n' ? 2 : 1);
    }
    return resultado;
}

std::string TWebServiceEvents::OcultarSenhas(const std::string& requisicao)
{
    constexpr std::string_view Mascara = "********";
    std::string resultado;
    resultado.reserve(requisicao.size());
    std::size_t copiado = 0; // requisicao[0, copiado) is in the result
    for (std::size_t abre = requisicao.find('<'); abre != std::string::npos; abre = requisicao.find('<', abre + 1)) {
        // The start tag's name, its prefix included, and where the tag ends (quoted values may hold '>').
        const std::size_t fimNome = requisicao.find_first_of(" \t\r\n/>", abre + 1);
        if (fimNome == std::string::npos)
            break;
        const std::string_view nome(requisicao.data() + abre + 1, fimNome - abre - 1);
        const std::size_t doisPontos = nome.find(':');
        const std::string_view local = doisPontos == std::string_view::npos ? nome : nome.substr(doisPontos + 1);
        if (local != "senhaFarmacia" && local != "senhaVendedor")
            continue;
        std::size_t fimTag = fimNome;
        for (char aspas = 0; fimTag < requisicao.size(); ++fimTag) {
            const char c = requisicao[fimTag];
            if (aspas)
                aspas = c == aspas ? 0 : aspas;
            else if (c == '"' || c == '\'')
                aspas = c;
            else if (c == '>')
                break;
        }
        if (fimTag >= requisicao.size())
            break;
        if (requisicao[fimTag - 1] == '/') // empty element: nothing to hide
            continue;
        // The end tag of the same name (not of a longer name that starts alike).
        const std::string fim = "</" + std::string(nome);
        std::size_t fecha = requisicao.find(fim, fimTag + 1);
        while (fecha != std::string::npos && fecha + fim.size() < requisicao.size()
            && std::string_view(" \t\r\n>").find(requisicao[fecha + fim.size()]) == std::string_view::npos)
            fecha = requisicao.find(fim, fecha + 1);
        if (fecha == std::string::npos)
            break;
        resultado.append(requisicao, copiado, fimTag + 1 - copiado);
        if (fecha > fimTag + 1)
            resultado += Mascara;
        copiado = fecha;
        abre = fecha;
    }
    resultado.append(requisicao, copiado);
    return resultado;
}

void TWebServiceEvents::GravarEnvio(TChamada& chamada, const std::string& requisicao)
{
    IniciarChamada(chamada);
    chamada.Numero = 0;
    const std::string conteudo = LinhasCrLf(ParaWindows1252(OcultarSenhas(requisicao)));
    for (int numero = 1;; ++numero) {
        // A number whose reply exists is another call's, even when that call's request has no file.
        if (ArquivoExiste(Caminho(true, chamada.Carimbo, numero)))
            continue;
        const std::string caminho = Caminho(false, chamada.Carimbo, numero);
        if (std::FILE* arquivo = Criar(caminho)) {
            chamada.Numero = numero; // the name is this call's, even if the writing fails
            Gravar(arquivo, caminho, conteudo);
            return;
        }
    }
}

void TWebServiceEvents::GravarResposta(TChamada& chamada, const std::string& resposta)
{
    IniciarChamada(chamada);
    const std::string conteudo = LinhasCrLf(resposta);
    if (chamada.Numero > 0) {
        const std::string caminho = Caminho(true, chamada.Carimbo, chamada.Numero);
        if (std::FILE* arquivo = Criar(caminho)) {
            Gravar(arquivo, caminho, conteudo);
            return;
        }
    }
    // No request of this call to pair with: a number no request holds, whose reply is free.
    for (int numero = 1;; ++numero) {
        if (ArquivoExiste(Caminho(false, chamada.Carimbo, numero)))
            continue;
        const std::string caminho = Caminho(true, chamada.Carimbo, numero);
        if (std::FILE* arquivo = Criar(caminho)) {
            Gravar(arquivo, caminho, conteudo);
            return;
        }
    }
}

void TWebServiceEvents::SalvarEnvio(const std::string& /*operacao*/, std::string& requisicao)
{
    TChamada avulsa;
    GravarEnvio(ChamadaEmCurso(avulsa), requisicao);
}

void TWebServiceEvents::SalvarResposta(const std::string& /*operacao*/, const std::string& resposta)
{
    TChamada avulsa;
    GravarResposta(ChamadaEmCurso(avulsa), resposta);
}
