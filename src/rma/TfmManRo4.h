#pragma once

#include <QList>

#include "notebase/TfmPassoNota.h"

class NotaEmEmissao;
class QPushButton;
class TdxDBColorEdit;

/// The third step of a packing list's note: the eight lines of "Informações Complementares"
/// (80 characters each). While the first line is blank they are composed afresh from the items'
/// fiscal texts and the packing list's remark (the remark-line composer of the commercial note);
/// once typed they are kept. F12 saves and goes on to the issue; Esc drops what was typed since
/// the last save and returns.
class TfmManRo4 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManRo4(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    QList<TdxDBColorEdit *> EdObs; ///< OB1NFS .. OB8NFS
    QPushButton *bcontinuar, *bretornar;

    void FormShow();
    void bcontinuarClick();
    void bretornarClick() { reject(); }

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
