// Cost of the service messages: writing the cancellation request and reading its reply, per product, at
// 1, 100 and 10,000 products; and the peak memory of reading a reply against the reply's size.
//
// Memory is counted at the allocator: every C++ allocation (global operator new) and every libxml2
// allocation (xmlMemSetup hooks, installed before libxml2 is used at all).
#include "service/ServicoSolicitacaoDTOs.h"
#include "service/TEscritorSoap.h"
#include "service/TLeitorSoap.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlmemory.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <string>

namespace {

// Bytes currently held, counted as malloc_usable_size of each live block, meaning what the
// allocator reserved rather than what was asked. GPico is the high-water mark since it was last
// set.
std::size_t GAtual = 0;
std::size_t GPico = 0;

// A null block adds nothing, so a failed allocation leaves the counters unchanged. The peak only
// ever rises here.
void Somar(void* p)
{
    if (p) {
        GAtual += malloc_usable_size(p);
        if (GAtual > GPico) {
            GPico = GAtual;
        }
    }
}

// Reads the usable size from the still-live block, so callers must call it before the block is
// freed. The subtraction then matches the earlier Somar exactly.
void Subtrair(void* p)
{
    if (p) {
        GAtual -= malloc_usable_size(p);
    }
}

void* Alocar(std::size_t n)
{
    // A zero-byte request is turned into a 1-byte one, so operator new(0) still gets a distinct
    // non-null block.
    void* p = std::malloc(n ? n : 1);
    Somar(p);
    return p;
}

void Liberar(void* p)
{
    // Subtracts before freeing because the usable size can no longer be read once the block is
    // gone.
    Subtrair(p);
    std::free(p);
}

void* XmlRealocar(void* p, std::size_t n)
{
    // The old block leaves the count first. The surviving block is then counted again: the new
    // block, or on failure the original one, which realloc leaves in place.
    Subtrair(p);
    void* q = std::realloc(p, n);
    Somar(q ? q : p);
    return q;
}

char* XmlDuplicar(const char* s)
{
    // The size includes the terminator, so the copy is a complete C string. The copy is counted
    // through Alocar like any other libxml2 block.
    const std::size_t n = std::strlen(s) + 1;
    auto* copia = static_cast<char*>(Alocar(n));
    if (copia) {
        std::memcpy(copia, s, n);
    }
    return copia;
}

// The request's products carry bar codes 7891234500000+i and quantities cycling from 1 to 30. i=0
// gives 1, i=29 gives 30 and i=30 gives 1 again.
std::unique_ptr<EstornoDTO> EstornoCom(int produtos)
{
    auto e = std::make_unique<EstornoDTO>();
    e->nuAutorizacao = "123456789012";
    e->nuCnpj = "12345678000195";
    for (int i = 0; i < produtos; ++i) {
        auto& m = e->arrMedicamentoDTO.emplace_back(std::make_unique<MedicamentoDTO>());
        m->coCodigoBarra = std::to_string(7891234500000LL + i);
        m->qtDevolvida = 1 + i % 30;
    }
    return e;
}

std::unique_ptr<UsuarioFarmaciaDTONovo> Credencial()
{
    auto c = std::make_unique<UsuarioFarmaciaDTONovo>();
    c->senhaFarmacia = "senhaFarmacia";
    c->senhaVendedor = "senhaVendedor";
    c->usuarioFarmacia = "12345678000195";
    c->usuarioVendedor = "11144477735";
    return c;
}

// A reply in the multi-reference form the service sends: the return object and one element per product,
// every field present and typed.
std::string RespostaCom(int produtos)
{
    // The same namespace is bound to both ns1 on the response element and ns2 on the return
    // object.
    const std::string ns = "http://servicos.farmaciapopular.gov.br/";
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
                    "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
                    "<ns1:executarEstornoResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                    "xmlns:ns1=\""
        + ns
        + "\"><executarEstornoReturn href=\"#id0\"/></ns1:executarEstornoResponse><multiRef id=\"id0\" "
          "soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
          "xsi:type=\"ns2:ConfirmacaoEstornoDTO\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\" "
          "xmlns:ns2=\""
        + ns + "\"><arrMedicamentoDTO xsi:type=\"soapenc:Array\" soapenc:arrayType=\"ns2:MedicamentoDTO["
        + std::to_string(produtos) + "]\">";
    // The items point to #id1 to #idN, the product multiRefs that follow the return object id0.
    for (int i = 1; i <= produtos; ++i) {
        s += "<item href=\"#id" + std::to_string(i) + "\"/>";
    }
    s += "</arrMedicamentoDTO><descMensagemErro xsi:type=\"xsd:string\">ESTORNO REALIZADO COM SUCESSO"
         "</descMensagemErro><inSituacaoEstorno xsi:type=\"xsd:string\">00E</inSituacaoEstorno>"
         "<nuEstorno xsi:type=\"xsd:string\">20240305000123</nuEstorno></multiRef>";
    for (int i = 1; i <= produtos; ++i) {
        // Each quantity is written as a double with ".0". i=1 gives "2.0", i=29 gives "30.0" and
        // i=30 gives "1.0".
        const std::string q = std::to_string(1 + i % 30) + ".0";
        s += "<multiRef id=\"id" + std::to_string(i)
            + "\" soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
              "xsi:type=\"ns3:MedicamentoDTO\" xmlns:ns3=\""
            + ns
            + "\" xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\">"
              "<coCodigoBarra xsi:type=\"xsd:string\">"
            + std::to_string(7891234500000LL + i)
            + "</coCodigoBarra><dsUnidApresentacao xsi:type=\"xsd:string\">COMPRIMIDO</dsUnidApresentacao>"
              "<inAutorizacaoEstorno xsi:type=\"xsd:string\">ESTORNO AUTORIZADO</inAutorizacaoEstorno>"
              "<inAutorizacaoMedicamento xsi:type=\"xsd:string\">S</inAutorizacaoMedicamento>"
              "<qtAutorizada xsi:type=\"xsd:double\">"
            + q + "</qtAutorizada><qtDevolvida xsi:type=\"xsd:double\">" + q
            + "</qtDevolvida><qtEstornada xsi:type=\"xsd:double\">" + q
            + "</qtEstornada><qtPrescrita xsi:type=\"xsd:double\">60.0</qtPrescrita>"
              "<qtSolicitada xsi:type=\"xsd:double\">"
            + q
            + "</qtSolicitada><statusTransacao xsi:type=\"xsd:string\">E</statusTransacao>"
              "<vlPrecoSubsidiadoMS xsi:type=\"xsd:double\">12.34</vlPrecoSubsidiadoMS>"
              "<vlPrecoSubsidiadoPaciente xsi:type=\"xsd:double\">0.0</vlPrecoSubsidiadoPaciente>"
              "<vlPrecoSubsidiadoPacientePosEstorno xsi:type=\"xsd:double\">0.0</vlPrecoSubsidiadoPacientePosEstorno>"
              "<vlPrecoVenda xsi:type=\"xsd:double\">15.9</vlPrecoVenda>"
              "<vlrSubsidiadoMSPosEstorno xsi:type=\"xsd:double\">0.0</vlrSubsidiadoMSPosEstorno>"
              "<vlrTotalVendaPosEstorno xsi:type=\"xsd:double\">0.0</vlrTotalVendaPosEstorno></multiRef>";
    }
    s += "</soapenv:Body></soapenv:Envelope>";
    return s;
}

// The same reply written inline and indented, as other servers and hand-made replies look.
std::string RespostaIndentadaCom(int produtos)
{
    // This form has no multiRefs, hrefs or xsi:type: the products are nested inside the array, and
    // the quantities are plain integers.
    std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
                    "  <S:Body>\n"
                    "    <r:executarEstornoResponse xmlns:r=\"http://servicos.farmaciapopular.gov.br/\">\n"
                    "      <return>\n"
                    "        <arrMedicamentoDTO>\n";
    for (int i = 1; i <= produtos; ++i) {
        const std::string q = std::to_string(1 + i % 30);
        s += "          <item>\n            <coCodigoBarra>" + std::to_string(7891234500000LL + i)
            + "</coCodigoBarra>\n            <inAutorizacaoEstorno>ESTORNO AUTORIZADO</inAutorizacaoEstorno>\n"
              "            <qtDevolvida>"
            + q + "</qtDevolvida>\n            <qtEstornada>" + q + "</qtEstornada>\n          </item>\n";
    }
    s += "        </arrMedicamentoDTO>\n        <inSituacaoEstorno>00E</inSituacaoEstorno>\n"
         "      </return>\n    </r:executarEstornoResponse>\n  </S:Body>\n</S:Envelope>\n";
    return s;
}

void BM_CodificarEstorno(benchmark::State& state)
{
    // Builds the request data outside the timed loop, so only EscreverRequisicao is measured.
    const int produtos = static_cast<int>(state.range(0));
    const auto estorno = EstornoCom(produtos);
    const auto credencial = Credencial();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string xml = TEscritorSoap::EscreverRequisicao("executarEstorno", *estorno, *credencial);
        // Keeps the size of the last request written; every iteration writes the same request.
        bytes = xml.size();
        benchmark::DoNotOptimize(xml.data());
    }
    // The rate flag divides produtos times iterations by the elapsed time, and kInvert turns the
    // result into seconds per product.
    state.counters["tempo_por_produto"]
        = benchmark::Counter(produtos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_requisicao"] = static_cast<double>(bytes);
}

void Decodificar(benchmark::State& state, const std::string& resposta, int produtos)
{
    // One read outside the timed loop for the memory figure: peak above what was held before it.
    {
        // The reply string is already allocated and is counted in antes. Resetting the peak to the
        // current level makes GPico minus antes the growth caused by this one read alone.
        const std::size_t antes = GAtual;
        GPico = GAtual;
        auto r = TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
        // A failed read, or a product count that differs from the one requested, stops the
        // benchmark before any memory figure is reported.
        if (!r || static_cast<int>(r->arrMedicamentoDTO.size()) != produtos) {
            state.SkipWithError("reply not decoded");
            return;
        }
        state.counters["pico_memoria_bytes"] = static_cast<double>(GPico - antes);
        // Peak bytes per reply byte. A 500,000-byte peak for a 100,000-byte reply gives 5.
        state.counters["pico_por_tamanho"] = static_cast<double>(GPico - antes) / resposta.size();
    }
    for (auto _ : state) {
        // The result is destroyed at the end of each iteration, so its memory is freed again every
        // time.
        auto r = TLeitorSoap::Ler<ConfirmacaoEstornoDTO>(resposta);
        benchmark::DoNotOptimize(r.get());
    }
    state.counters["tempo_por_produto"]
        = benchmark::Counter(produtos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes_resposta"] = static_cast<double>(resposta.size());
}

void BM_DecodificarConfirmacao(benchmark::State& state)
{
    const int produtos = static_cast<int>(state.range(0));
    Decodificar(state, RespostaCom(produtos), produtos);
}

void BM_DecodificarConfirmacaoIndentada(benchmark::State& state)
{
    const int produtos = static_cast<int>(state.range(0));
    Decodificar(state, RespostaIndentadaCom(produtos), produtos);
}

BENCHMARK(BM_CodificarEstorno)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodificarConfirmacao)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodificarConfirmacaoIndentada)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// Replacing the global operator new routes every C++ allocation through Alocar. A null result must
// throw rather than return null.
void* operator new(std::size_t n)
{
    if (void* p = Alocar(n)) {
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    Liberar(p);
}

// The size argument is ignored. The counters use the block's usable size instead, as Alocar did.
void operator delete(void* p, std::size_t) noexcept
{
    Liberar(p);
}

int main(int argc, char** argv)
{
    // Before libxml2 is touched in any way, so that all of its memory goes through the counters.
    xmlMemSetup(Liberar, Alocar, XmlRealocar, XmlDuplicar);
    // This follows xmlMemSetup, so no libxml2 allocation happens before the hooks are in place.
    benchmark::Initialize(&argc, argv);
    // Exits with status 1 when an argument is not recognised, instead of running anything.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
