#pragma once

#include "lists/TfmListaFiltrada.h"

class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;

/// The filter area the packing-list lists share (the list "Emissão de Romaneio", the DANFE
/// reprint and the cancellation): "No. Operação" and "No. Nota Fiscal :" (either one, left with a
/// value, clears the other filters: it finds one packing list), the company with its check, the
/// supplier (F1 the "Iniciais" search, F2 the contains search, key "F") and the outgoing profile
/// (F1 the profiles of type "Saida") with their names beside them, the issue dates (today) and
/// the totals.
class TfmListaRomaneios : public TfmListaFiltrada
{
    Q_OBJECT
public:
    using TfmListaFiltrada::TfmListaFiltrada;

    QLineEdit *EdPsqSeqNfs = nullptr, *EdPsqNroNfs = nullptr;
    QLineEdit *EdPsqCodEmp = nullptr, *EdPsqApeEmp = nullptr;
    QPushButton *BbPsqEmp = nullptr;
    QLineEdit *EdPsqCodFor = nullptr, *EdPsqNomFor = nullptr;
    QLineEdit *EdPsqCodPfa = nullptr, *EdPsqDscPfa = nullptr;
    QLineEdit *EdPsqDteNf1 = nullptr, *EdPsqDteNf2 = nullptr;
    QLineEdit *EdPsqTotNf1 = nullptr, *EdPsqTotNf2 = nullptr;

    void NumeroExit(QLineEdit *ed);
    void EdPsqCodEmpExit();
    void EdPsqCodForExit();
    void EdPsqCodPfaExit();
    /// F1 or F2 in the supplier filter: the suppliers' search; a choice fills code and name.
    void PesquisaFornecedor(int tecla);
    /// F1 in the profile filter: the outgoing profiles' lookup (TfmPsqPfa).
    void PesquisaPerfil();

protected:
    /// The filter area of `declarada` (TfmListaFiltrada::montaFiltros) with the boxes above put
    /// in place, their names beside the supplier and profile codes, their keys and exits.
    QGroupBox *montaFiltrosRomaneio(const ListaDeclarada &declarada, QGridLayout **grade);
    bool eventFilter(QObject *o, QEvent *e) override;
};
