#pragma once

#include <QList>

#include "notebase/TfmPassoNota.h"

class NotaEmEmissao;
class QPushButton;
class TdxDBColorEdit;

/// The remarks step of a return's entry note ("Informações Complementares"): the eight lines
/// OB1DEV to OB8DEV of the header's row. While the first line is blank they are composed by the
/// remark-line composer of the notes (ObservacoesNota) from the returned items' fiscal texts and
/// classes and the remark typed at the return's confirmation; what does not fit is told, never
/// dropped silently. F12 saves, asks "Deseja Emitir Nota Fiscal de Entrada ?" and goes on to the
/// issue; Esc returns and drops what was typed since the last save.
class TfmManDn3 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManDn3(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    QList<TdxDBColorEdit *> linhas;
    QPushButton *bcontinuar = nullptr, *bretornar = nullptr;

    void FormShow();
    void bContinuarClick();
    void bRetornarClick() { reject(); }

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bContinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
