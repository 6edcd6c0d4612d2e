#pragma once

// The cancellation document in its tests, without a window or a database: the look-ups answer from fixed
// tables, the service as scripted, and the view records what it was told.
#include "cancel/IConsultasCancelamento.h"
#include "cancel/IServicoEstorno.h"
#include "cancel/IVistaCancelamento.h"
#include "cancel/TCancelamento.h"
#include "service/ServicoSolicitacaoDTOs.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace teste {

// The pharmacy's database as the look-ups answer it.
class TConsultasFixas : public IConsultasCancelamento
{
public:
    std::map<int, TUsuarioCancelaFP> Usuarios;
    std::map<std::string, TProdutoCancelaFP> Produtos;
    std::map<std::string, std::vector<TProdutoAutorizacaoCancelaFP>> Vendas; // stored form -> products
    int ConsultasAutorizacao = 0;

    TFilial CarregarFilial(int filialId) override;
    std::optional<TUsuarioCancelaFP> ConsultarUsuario(int id) override;
    std::optional<TProdutoCancelaFP> ConsultarProduto(const std::string& barras) override;
    std::string LocalizarAutorizacao(int, const std::string& autorizacao) override;
    std::vector<TProdutoAutorizacaoCancelaFP> ConsultarProdutosAutorizacao(int, const std::string& guardada) override;
};

// The service: records what it was sent and answers as scripted.
class TServicoRoteirizado : public IServicoEstorno
{
public:
    std::function<std::unique_ptr<ConfirmacaoEstornoDTO>()> Responder;
    std::vector<std::string> Avisos; // what the port reports after each call
    bool RequisicaoEnviada = false; // what the port reports of the request's progress after each call
    std::vector<std::tuple<std::string, std::string, std::vector<std::pair<std::string, double>>, int>> Enviados;
    int UsuarioCredenciais = 0;

    std::unique_ptr<UsuarioFarmaciaDTONovo> MontarUsuarioFarmacia(int usuarioId) override;
    std::unique_ptr<ServicoSolicitacaoWS> ObterServicoSolicitacao() override;
    TDestinoEstorno ObterDestino() override;

    // What the port hands over: recorded, then answered.
    std::unique_ptr<ConfirmacaoEstornoDTO> Estornar(const EstornoDTO& e);
};

// The screen, as far as the document sees it: what it was told.
class TVistaGravada : public IVistaCancelamento
{
public:
    int Alteracoes = 0;
    std::vector<std::string> Avisos;
    std::vector<std::string> Perguntas;
    bool Resposta = true;
    std::vector<std::string> Esperas;
    bool Esperando = false;

    void EstadoAlterado() override { ++Alteracoes; }
    void Informar(const std::string& texto, const std::string& titulo) override
    {
        Avisos.push_back(titulo + " " + texto);
    }
    bool Confirmar(const std::string& texto, const std::string& titulo) override
    {
        Perguntas.push_back(titulo + " " + texto);
        return Resposta;
    }
    void InicioEspera(const std::string& status) override
    {
        Esperas.push_back(status);
        Esperando = true;
    }
    void FimEspera() override { Esperando = false; }
};

// A reply of the service: its outcome code, its explanation and, per product, the bar code, the quantity
// cancelled and the service's remark.
std::unique_ptr<ConfirmacaoEstornoDTO> Retorno(const std::string& situacao, const std::string& descricao,
    const std::vector<std::tuple<std::string, double, std::string>>& itens);

// A document of branch 1 over a small pharmacy: four operators (one inactive, two with registration problems),
// three products and two sales recorded locally (one of them without products).
class Cancelamento : public ::testing::Test
{
protected:
    static constexpr const char* Losartana = "7891000100103";
    static constexpr const char* Metformina = "7891000100110";
    static constexpr const char* Sinvastatina = "7891000100127";
    static constexpr const char* Desconhecido = "7891000100134"; // valid check digit, in no table

    void SetUp() override;

    // What the operator's typing does to a header field: as a data-aware edit hands it over on leaving.
    bool Digitar(const char* campo, const std::string& texto);
    // What typing in a grid cell does to the current row: edit, set the text, post.
    void EditarCelula(int linha, const char* campo, const std::string& texto, bool postar = true);
    std::string Campo(const char* nome);
    // Every product row as the grid shows it.
    std::vector<std::string> Linhas();
    static void Direto(const std::function<void()>& chamada) { chamada(); }

    TConsultasFixas Consultas;
    TServicoRoteirizado Servico;
    TVistaGravada Vista;
    TCancelamento Documento {Consultas, Servico, Vista};
};

} // namespace teste
