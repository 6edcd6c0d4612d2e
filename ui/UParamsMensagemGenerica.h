#pragma once

#include "ui/TTipoMensagem.h"

#include <QFont>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// What an article line opens: a document or page to view, or a program to start. It only decides which
// failure message is shown.
enum TTipoArtigo : unsigned char
{
    taArtigo,
    taAplicativo
};

// One help-article line of the dialog.
struct TArtigo
{
    std::string Descricao;
    std::string Endereco; // a URL, a document path or a program path
    unsigned char TipoArtigo = taArtigo;
    bool ComImagem = false; // the "Abrir artigo" picture instead of the "Clique aqui " link
    // Font of the description of a picture line, or null. Shared, so that copies of the list never free it
    // twice; it goes with the last parameter object (or copy of the list) that holds it.
    std::shared_ptr<const QFont> Fonte;
};
using TArtigos = std::vector<TArtigo>;

// What the generic message dialog shows. Held through IParamMsg.
class TParamMsg
{
public:
    const std::string& GetTitulo() const { return FTitulo; }
    void SetTitulo(const std::string& titulo) { FTitulo = titulo; }
    const std::string& GetSubtitulo() const { return FSubtitulo; }
    void SetSubtitulo(const std::string& subtitulo) { FSubtitulo = subtitulo; }
    const std::string& GetMensagem() const { return FMensagem; }
    void SetMensagem(const std::string& mensagem) { FMensagem = mensagem; }
    // Client width of the dialog; 0 or less keeps the design width.
    int GetLargura() const { return FLargura; }
    void SetLargura(int largura) { FLargura = largura; }
    QWidget* GetOwner() const { return FOwner; }
    void SetOwner(QWidget* owner) { FOwner = owner; }
    const TArtigos& GetArtigos() const { return FArtigos; }
    void SetArtigos(TArtigos artigos) { FArtigos = std::move(artigos); }
    TTipoMensagem GetTipo() const { return FTipo; }
    void SetTipo(TTipoMensagem tipo) { FTipo = tipo; }
    bool GetExibirDuvida() const { return FExibirDuvida; }
    void SetExibirDuvida(bool exibir) { FExibirDuvida = exibir; }
    // Help context; when not empty the dialog carries the screen help with it.
    const std::string& GetContexto() const { return FContexto; }
    void SetContexto(const std::string& contexto) { FContexto = contexto; }
    // Seconds during which the buttons stay disabled, reading "Aguarde...".
    int GetTempoEspera() const { return FTempoEspera; }
    void SetTempoEspera(int segundos) { FTempoEspera = segundos; }

    // A "Clique aqui " link line.
    void AdicionarArtigo(const std::string& descricao, const std::string& endereco, unsigned char tipoArtigo);
    // An "Abrir artigo" picture line for a document or page; the description is written in `fonte` if given.
    void AdicionarArtigoImagem(const std::string& descricao, const std::string& endereco, std::unique_ptr<QFont> fonte);

private:
    std::string FTitulo;
    std::string FSubtitulo;
    std::string FMensagem;
    TTipoMensagem FTipo = tmNenhum;
    int FLargura = 0;
    QWidget* FOwner = nullptr;
    TArtigos FArtigos;
    bool FExibirDuvida = true;
    std::string FContexto;
    int FTempoEspera = 0;
};

// The parameter object is shared: it lives as long as its last holder.
using IParamMsg = std::shared_ptr<TParamMsg>;
