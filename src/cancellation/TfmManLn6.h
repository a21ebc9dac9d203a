#pragma once

#include <functional>

#include "cancellation/MinutaDespacho.h"
#include "lists/TfmListaFiltrada.h"

class DataSource;
class DbGrid;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class TfmManDes;

/// "Minuta de Despacho": the sent notes of the three families (commercial, other-type, RMA)
/// with the volume lines of the current one. F4 the manifest's entry (TfmManDes, one at a time),
/// F5 the printed manifest in the preview.
class TfmManLn6 : public TfmListaFiltrada
{
    Q_OBJECT
public:
    explicit TfmManLn6(QWidget *parent = nullptr);
    ~TfmManLn6() override;

    QLineEdit *EdPsqNumRes = nullptr, *EdPsqNroNfs = nullptr, *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr,
              *EdPsqCodCli = nullptr, *EdPsqNomCli = nullptr, *EdPsqCodVen = nullptr, *EdPsqNomVen = nullptr,
              *EdPsqCodFor = nullptr, *EdPsqNomFor = nullptr, *EdPsqDtfRes1 = nullptr, *EdPsqDtfRes2 = nullptr;
    QComboBox *EdPsqUfeFat = nullptr;
    QCheckBox *cbComercial = nullptr, *cbOutros = nullptr, *cbRma = nullptr;
    QButtonGroup *rgOrdem = nullptr;
    QPushButton *bSelecionar = nullptr, *bDespacho = nullptr, *bImprimir = nullptr;
    Query *FatPed = nullptr, *FatDes = nullptr;
    DataSource *DsPed = nullptr, *DsDes = nullptr;
    DbGrid *grPed = nullptr, *grDes = nullptr;
    QLabel *pnNomCli = nullptr, *pnApeVen = nullptr, *pnHreFat = nullptr, *pnOrigem = nullptr;

    /// What the boxes hold.
    MinutaDespacho::Filtros filtros() const;
    void bSelecionarClick();
    void bDespachoClick();
    void bImprimirClick();

    /// The entry open; null when none.
    static TfmManDes *entradaAberta();
    /// Where the entry is shown (the main window's work area by default).
    static void defineMostra(std::function<void(QWidget *)> mostra);
    /// The manifest of a note in the preview (mailed from it); a note that no longer qualifies
    /// is refused with a message and nothing is printed.
    static void imprime(QWidget *dono, const MinutaDespacho::Chave &k, const ContextoLogin &login);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void mostraLinha();
    void releEm(const MinutaDespacho::Chave &k);
    bool trazEntrada();
};
