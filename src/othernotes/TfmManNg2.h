#pragma once

#include <QList>

#include "notebase/TfmPassoNota.h"

class CabecalhoDegrade;
class NotaEmEmissao;
class QPlainTextEdit;
class QPushButton;
class QWidget;

/// "Informações Complementares" of an other-type note, paper or NF-e: the eight lines OB1GER to
/// OB8GER of the note being issued. Shown while the first line is empty, they are composed from
/// the items' fiscal texts (the shared composer), the remark and, on paper, the ICMS of the own
/// operation; what does not fit is told at once. F12 saves the lines and goes on to the
/// instalments when the note posts receivables (INTFIN "Sim"), else asks "Confirmar Documento
/// Fiscal ?" and opens the issue. Esc returns and drops what was typed since the last save.
class TfmManNg2 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNg2(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    CabecalhoDegrade *PaintBox;
    QPushButton *bContinuar, *bRetornar;
    QList<QWidget *> linhas; ///< the eight line editors, in order

    void FormShow();
    void bContinuarClick();
    void bRetornarClick();

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bContinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    /// NF-e: a line's memo takes at most 80 characters while it is typed.
    static void limitaLinha(QPlainTextEdit *m);
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
