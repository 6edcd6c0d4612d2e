// One cancellation call as the program makes it (credentials, proxy, encoding, HTTPS POST on a new
// connection, decoding; message log off) against a bare libcurl POST of the same request bytes, with the
// same headers and a new connection, to the same loopback server in the same run.
#include "data/UDmGerente.h"
#include "service/ServicoSolicitacaoWS1.h"
#include "support/BancoTeste.h"
#include "support/Fixtures.h"
#include "support/ServidorHttpsTeste.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

namespace {

// The tests' environment (fresh database, settings folder, connected module) with a branch whose URL table
// points at a service on loopback.
struct Ambiente : teste::TesteComBanco
{
    Ambiente()
    {
        SetUp();
        Servidor.DefinirRespostaPadrao(
            teste::TRespostaTeste::Xml(teste::LerFixtureSoap("resposta_estorno_00E_multiref.xml")));
        Banco->Executar("INSERT INTO filial (filial_id, nome, cgc, usuario_fp, senha_fp, modo_fp) VALUES (1, "
                        "'Farmácia Central', '12345678000195', 'farmacia01', 'senha01', 'X'); "
                        "INSERT INTO usuario (usuario_id, nome, cpf, senha_fp, usuario_fp) VALUES (7, 'Operador', "
                        "'529.982.247-25', 'senha07', 'op07'); "
                        "INSERT INTO filial_config_fp_url (filial_id, producao) VALUES (1, '"
            + Servidor.Url("/farmaciapopular/services/ServicoSolicitacaoWS") + "')");
    }
    ~Ambiente() override { TearDown(); }
    void TestBody() override { }

    teste::TServidorHttpsTeste Servidor;
};

std::unique_ptr<EstornoDTO> Estorno()
{
    auto estorno = std::make_unique<EstornoDTO>();
    estorno->nuAutorizacao = "123456789012";
    estorno->nuCnpj = "12345678000195";
    for (const char* barras : {"7891234567895", "7896004700014"}) {
        estorno->arrMedicamentoDTO.push_back(std::make_unique<MedicamentoDTO>());
        estorno->arrMedicamentoDTO.back()->coCodigoBarra = barras;
        estorno->arrMedicamentoDTO.back()->qtDevolvida = 2;
    }
    return estorno;
}

// What the cancellation send does for one call.
std::string ChamadaDoCliente()
{
    const auto estorno = Estorno();
    const auto credenciais = MontarUsuarioFarmacia(7);
    const auto porta = ObterServicoSolicitacao();
    const auto resposta = porta->executarEstorno(*estorno, *credenciais);
    return resposta->inSituacaoEstorno;
}

void BM_ChamadaDoCliente(benchmark::State& state)
{
    Ambiente ambiente;
    for (auto _ : state)
        benchmark::DoNotOptimize(ChamadaDoCliente());
    if (ambiente.Servidor.QuantidadeRequisicoes() != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("not every call reached the server");
}
BENCHMARK(BM_ChamadaDoCliente)->UseRealTime()->Unit(benchmark::kMicrosecond);

std::size_t Acumular(char* dados, std::size_t tamanho, std::size_t quantidade, void* destino)
{
    static_cast<std::string*>(destino)->append(dados, tamanho * quantidade);
    return tamanho * quantidade;
}

void BM_PostCurlBruto(benchmark::State& state)
{
    Ambiente ambiente;
    // The very bytes the client sends, taken from one call of its own.
    ChamadaDoCliente();
    const std::string corpo = ambiente.Servidor.UltimaRequisicao().Corpo;
    const std::string url = ambiente.Servidor.Url("/farmaciapopular/services/ServicoSolicitacaoWS");
    curl_global_init(CURL_GLOBAL_DEFAULT);
    curl_slist* cabecalhos = nullptr;
    cabecalhos = curl_slist_append(cabecalhos, "SOAPAction: \"\"");
    cabecalhos = curl_slist_append(cabecalhos, "Content-Type: text/xml; charset=\"utf-8\"");
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");
    for (auto _ : state) {
        std::string resposta;
        CURL* c = curl_easy_init();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 0L);
        curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Acumular);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &resposta);
        if (curl_easy_perform(c) != CURLE_OK)
            state.SkipWithError("bare POST failed");
        curl_easy_cleanup(c);
        benchmark::DoNotOptimize(resposta);
    }
    curl_slist_free_all(cabecalhos);
}
BENCHMARK(BM_PostCurlBruto)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
