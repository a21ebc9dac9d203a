#pragma once

#include <QString>

#include "frame/TfmObservacaoPadrao.h"

class QPlainTextEdit;
class QPushButton;
class TfmManEn1;

/// The confirmation of a return (F12 of the entry): the customer's reasons, then either an entry
/// note is wanted or the return closes at once ("Devolvido", after the question that lists the
/// postings). With an entry note the paper return waits for it ("Concluido"); the NF-e return has
/// the database make it as an other-type note first (DEV_FATGER) and closes at once with the
/// note's operation number (NUMGER): a note that could not be made leaves the return unconfirmed.
/// Works on the entry's header.
class TfmManEn2 : public TfmObservacaoPadrao
{
    Q_OBJECT
public:
    explicit TfmManEn2(TfmManEn1 *entrada);

    QPlainTextEdit *EdObsMdv = nullptr;
    /// "S": the tax-substitution value is taken off the customer's credit (asked by the entry).
    QString CreditoSemSubstituicao = QStringLiteral("N");
    /// The operation number of the entry note made by this confirmation (0: none).
    int NumGer = 0;

    void bConfirmarClick() override;
    /// The question asked before closing a return at once, by its posting flags.
    static QString perguntaLancamentos(bool atuEst, bool intFin);

private:
    TfmManEn1 *m_entrada;
};
