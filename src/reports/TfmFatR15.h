#pragma once

#include "lists/TfmRelatorioGrade.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

/// "Relação de Notas Fiscais Emitidas (Global)" (FAT020310): every note of a period across the
/// kinds of notes (NotasEmitidasGlobal::declaracao), read through the work table FatR16. Its own
/// part: the supplier's name and lookup beside its code, "Canceladas" with "Filtrar por data de
/// Cancelamento", and the printed header of the last search.
class TfmFatR15 : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    explicit TfmFatR15(QWidget *parent = nullptr);
    ~TfmFatR15() override;

    QLineEdit *EdPsqCodFor = nullptr, *EdPsqNomFor = nullptr;
    QPushButton *bPsqFor = nullptr;
    QCheckBox *ckCanceladas = nullptr, *ckDataCan = nullptr;
    QLabel *lbPeriodo = nullptr;

    void ckCanceladasClick();
    void ckDataCanClick();
    void EdPsqCodForExit();
    /// The button beside the supplier's code: as F1 in the code.
    void bPsqForClick();
    ReportDocument documento() const override;
    /// The printed header's lines of the last search.
    QStringList cabecalho() const;

protected:
    /// A report on the same filters (its supplier with its lookup and name); the cancelled-notes
    /// boxes only when the declaration has the filter "SITUACAO".
    TfmFatR15(const RelatorioDeclarado &declaracao, QWidget *parent);
    void completaFiltro(FiltroRelatorio &f) const override;
    void showEvent(QShowEvent *e) override;
    /// F1 and F2 in the supplier's code: its keyed searches.
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    bool m_mostrado = false;
    mutable bool m_porCancelamento = false; ///< of the last search
};
