#pragma once

#include <QWidget>

// The program's only main window: the cancellation screen.
class TFMainCancelarFP : public QWidget
{
    Q_OBJECT
public:
    explicit TFMainCancelarFP(QWidget* parent = nullptr);

    static constexpr int LarguraCliente = 580;
    static constexpr int AlturaCliente = 508;

private:
    void FormCreate();
};
