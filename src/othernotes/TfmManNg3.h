#pragma once

#include <QDate>
#include <QList>
#include <QVariant>

#include "platform/widgets/Application.h"
#include "notebase/TfmPassoNota.h"

class EscritaGuardada;
class NotaEmEmissao;
class QLabel;
class QLineEdit;
class QTableWidget;
class QPushButton;

/// "Vencimentos" of an other-type note, paper or NF-e: the instalments (FatGe3) line by line,
/// each saved in a transaction of its own when its line is left, the header's totals ("Total da
/// Nota Fiscal", "Total Lançado", "Saldo Restante", kept by the database) read back after every
/// write. Enter on the list edits an instalment, Down on the last one starts a new one, Delete
/// removes one; in the line the days give the due date and the due date the days; Esc leaves the
/// line, then the step. F12 from the list checks that the instalments add up to the note's total
/// in cents (for every billing pattern), asks "Confirmar Documento Fiscal ?" and opens the issue.
class TfmManNg3 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNg3(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    QTableWidget *grGe3;
    QLabel *pnTotGe1, *pnLanGer, *pnSldGer, *pnNomBan;
    QLineEdit *EdPraGe3, *EdDtvGe3, *EdVlpGe3, *EdCodBan;
    QPushButton *bContinuar, *bRetornar;

    bool emLinha() const { return m_emLinha; }

    void FormShow();
    void EdPraGe3Exit();
    void EdDtvGe3Exit();
    void EdCodBanExit();
    /// Leaving the line: its checks, then its save.
    void SalvaLinha();
    void bContinuarClick();
    void bRetornarClick();

protected:
    void teclaRetornar() override;
    void teclaContinuar() override { bContinuarClick(); }
    bool continuaPorTecla() const override { return !m_emLinha; }
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool enterFicaNaGrade() const override { return true; }

private:
    void recarrega();
    void novaLinha();
    void editaLinha();
    void excluiLinha();
    void fechaLinha();
    QDate dataNota() const;

    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
    /// Up in the days box is the step's own (it leaves the instalment being typed): it is seen
    /// before the base form's key preview moves the focus (and would save the line).
    QObject *m_teclaCima = nullptr;
    bool m_emLinha = false;
    ConexaoEscopo m_foco;
    int m_seqEditada = 0; ///< 0: a new line
    QList<int> m_seqs;
    QList<int> m_nros;
    /// Each line's term, due date, value and bank as read: the guards of its writes.
    QList<QVariantList> m_lidos;
    /// The write of one instalment by its key, guarded by what this desk read.
    EscritaGuardada escritaLinha(int seq) const;
};
