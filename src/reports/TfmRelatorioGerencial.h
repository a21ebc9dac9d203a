#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "lists/TfmRelatorioGrade.h"
#include "reports/RelatoriosGerenciais.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPushButton;

/// A management report of notes, invoiced releases or returns: its declaration on the report base
/// (RelatoriosGerenciais) and what the report adds, from its table of extras: the pick lists and
/// the option group that narrow the search, the billing-pattern box with its name and lookup,
/// the dates it requires, the group it opens with, and Esc closing it. One class for the eight
/// reports; their differences are data.
class TfmRelatorioGerencial : public TfmRelatorioGrade
{
    Q_OBJECT
public:
    using Relatorio = RelatoriosGerenciais::Relatorio;
    explicit TfmRelatorioGerencial(Relatorio relatorio, QWidget *parent = nullptr);
    ~TfmRelatorioGerencial() override;

    Relatorio relatorio() const { return m_relatorio; }
    /// The pick lists by their boxes' names ("EdPsqModPfa", "EdPsqTipPfa").
    QComboBox *lista(const QString &objeto) const { return m_listas.value(objeto); }
    /// The option group ("rgTipo", "rgStatus"); null when the report has none.
    QButtonGroup *rgOpcoes = nullptr;
    /// The billing pattern's code, name and lookup button (null when the report has none).
    QLineEdit *EdPsqCodPfa = nullptr, *EdPsqNomPfa = nullptr;
    QPushButton *BbPsqPfa = nullptr;

    void EdPsqCodPfaExit();
    void BbPsqPfaClick();
    /// The first filter of the report takes the focus.
    void FormShow();

protected:
    void antesDaPesquisa() override;
    void completaFiltro(FiltroRelatorio &f) const override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString tipoDoPadrao() const;

    Relatorio m_relatorio;
    RelatoriosGerenciais::Extras m_extras;
    QHash<QString, QComboBox *> m_listas;
    bool m_mostrado = false;
};
