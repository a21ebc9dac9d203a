#pragma once

#include <functional>

#include "cancellation/ListaCancelamento.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;

/// "Notas fiscais (Comercial)  - Cancelamento": the commercial notes, the issued other-type notes
/// and the returns' issued entry notes in one list under the filters, the items of the current
/// one below it; "&Cancelar" opens the cancellation (TfmManCno) of the current note, which cancels
/// an authorised NF-e, voids a number never sent or cancels a paper note by its state. The list is
/// then read again on that note alone, its new state shown, until the next selection.
class TfmManLn3 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn3(QWidget *parent = nullptr);
    ~TfmManLn3() override;

    QLineEdit *EdPsqId_PedRes = nullptr, *EdPsqNroNfs = nullptr, *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr,
              *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr, *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr,
              *EdPsqDteFat1 = nullptr, *EdPsqDteFat2 = nullptr;
    QPushButton *bSelecionar = nullptr, *bCancelar = nullptr;
    Query *FatPed = nullptr, *FatPe4 = nullptr;
    DataSource *DsFat = nullptr, *DsPe4 = nullptr;
    DbGrid *grFat = nullptr, *grPe4 = nullptr;
    QLabel *pnNomCli = nullptr, *pnHreFat = nullptr, *pnSitFat = nullptr;

    ListaCancelamento::Filtros filtros() const;
    void bSelecionarClick();
    void bCancelarClick();
    /// The list as the last selection left it.
    void ReabreLista();
    /// The list read again as it stands (the selection, or the note alone after a cancel).
    void Releia();
    /// The NF-e service's answer of a cancellation kind ("FATPED_CANCELA"): the cancellation
    /// confirmed (or the service's refusal shown) and every open cancellation list read again.
    static void RetornoServico(const QString &servico, const QString &texto);
    /// The support attach of an XML file to the current note (Ctrl+Shift with the keypad "+"
    /// or "-" on the list, the support login only): `autorizado` the note's authorised XML,
    /// else its cancellation's.
    void AnexaXml(bool autorizado);
    /// The file chosen for the attach, starting in `pasta` (tests put their own; none: the
    /// open-file dialog "XML Apenas NFe"); empty when none was chosen.
    std::function<QString(const QString &pasta)> escolheArquivo;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void linhaMudou();
    ListaCancelamento::Filtros m_ultima;
    /// The note the list shows alone since its cancel; empty tab: the selection.
    ListaCancelamento::Linha m_sozinha;
    bool m_mostrado = false;
};
