#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class QPlainTextEdit;
class QPushButton;
class TfmManEn1;

/// The confirmation of a return (F12 of the entry): the customer's reasons, then either an entry
/// note is wanted (the return waits for it, "Concluido") or the return closes at once
/// ("Devolvido", after the question that lists the postings). Works on the entry's header.
class TfmManEn2 : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManEn2(TfmManEn1 *entrada);

    QPlainTextEdit *EdObsMdv = nullptr;
    QPushButton *bConfirmar = nullptr;
    QPushButton *bCancelar = nullptr;

    void bConfirmarClick();
    /// The question asked before closing a return at once, by its posting flags.
    static QString perguntaLancamentos(bool atuEst, bool intFin);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    TfmManEn1 *m_entrada;
};
