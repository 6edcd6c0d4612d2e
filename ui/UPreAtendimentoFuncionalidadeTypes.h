#pragma once

#include <QPoint>
#include <memory>

class QWidget;

// Which help picture a screen gets: none, the wide "Precisa de ajuda?" label, or the small question mark.
enum TControleAjudaImagem : unsigned char
{
    caiNenhum = 0,
    caiTexto = 1,
    caiIcone = 2
};

// Where the help picture goes: into `Parent`, `Margens.x()` pixels from its right client edge and
// `Margens.y()` pixels from its top.
class TConstrutorConfigParent
{
public:
    TConstrutorConfigParent(QWidget* parent, QPoint margens)
        : FParent(parent)
        , FMargens(margens)
    {
    }

    QWidget* GetParent() const { return FParent; }
    QPoint GetMargens() const { return FMargens; }

private:
    QWidget* FParent;
    QPoint FMargens;
};
using IConstrutorConfigParent = std::shared_ptr<TConstrutorConfigParent>;

// The construction choices of the screen help.
class TConstrutorParam
{
public:
    TConstrutorParam(
        QWidget* form, TControleAjudaImagem controleImagem, IConstrutorConfigParent configParent, int usuarioId)
        : FForm(form)
        , FControleImagem(controleImagem)
        , FConfigParent(std::move(configParent))
        , FUsuarioId(usuarioId)
    {
    }

    // The window served: it owns the feature, and its show event raises the one-time notice.
    QWidget* GetForm() const { return FForm; }
    TControleAjudaImagem GetControleImagem() const { return FControleImagem; }
    // Null asks for automatic placement in the window's top-right corner.
    const IConstrutorConfigParent& GetConfigParent() const { return FConfigParent; }
    // The operator for the one-time notice; 0 or less means no notice.
    int GetUsuarioId() const { return FUsuarioId; }

private:
    QWidget* FForm;
    TControleAjudaImagem FControleImagem;
    IConstrutorConfigParent FConfigParent;
    int FUsuarioId;
};
using IConstrutorParam = std::shared_ptr<TConstrutorParam>;
