#pragma once

#include "diario/TEnvioDiario.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class TDiarioCancelamentos;
class TModeloHistorico;

// The history of the cancellations sent, newest first: filtered by period and authorisation, the products of
// the selected row below, and what it lists exported as CSV. Usable from the keyboard alone: Enter in a filter
// filters, the accelerators reach every control, Esc closes.
class TFHistoricoCancelamentos : public QDialog
{
    Q_OBJECT
public:
    explicit TFHistoricoCancelamentos(TDiarioCancelamentos& diario, QWidget* parent = nullptr);
    ~TFHistoricoCancelamentos() override;

    // Chooses the file of an export ("" cancels); tests put their own in place of the save dialog.
    static inline std::function<QString(QWidget*, const QString& sugestao)> EscolherArquivo;
    // Where the next export is offered: the user's documents folder at first, then the folder last exported to,
    // for as long as the program runs.
    static inline QString PastaExportacao;

    // Lists the journal with the filter typed; false, with the operator told why, when a date is not one.
    bool Filtrar();
    bool Exportar();

private:
    void CriarComponentes();
    void MostrarProdutos();
    // The filter as typed; none when a date is not one or the period is reversed (the operator has been told and
    // the edit focused).
    std::optional<TFiltroDiario> FiltroDigitado();
    // Runs a reading of the journal; its failure names the journal's file.
    template <class F> auto LerDiario(F leitura) -> decltype(leitura());

    TDiarioCancelamentos& FDiario;
    TFiltroDiario FFiltro;
    std::unique_ptr<TModeloHistorico> FModelo;
    QLabel* FOcorrencias = nullptr;
    QLabel* FArquivo = nullptr;
    QLabel* FQuantidade = nullptr;
    QLineEdit* FDesde = nullptr;
    QLineEdit* FAte = nullptr;
    QLineEdit* FAutorizacao = nullptr;
    QTableView* FGrade = nullptr;
    QTableWidget* FProdutos = nullptr;
};
