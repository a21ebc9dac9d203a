#pragma once

#include "lookup/PopupPadrao.h"

class LookupCombo;
class Query;
class QLineEdit;
class RichTextEdit;

/// "Observações" of a packing list: its note and the user responsible, read-only. The
/// cancellation note (ObcNfs, UscNfs) here; TfmPsqFro shows the note of a list closed with a
/// balance not served (ObfNfs, UsfNfs).
///
/// Caller: create it, close CmpNfs, set CodEmp, DteNfs and SeqNfs (or AbreRomaneio), open it,
/// show it (Executa) and delete it.
class TfmPsqCro : public PopupPadrao
{
    Q_OBJECT
public:
    explicit TfmPsqCro(QWidget *parent = nullptr);

    void AbreRomaneio(int codEmp, const QDateTime &dteNfs, int seqNfs);

    Query *CmpNfs = nullptr;
    Query *GerUsu = nullptr;
    QLineEdit *EdUsuario = nullptr;  ///< the user code
    LookupCombo *cbLogUsu = nullptr; ///< that user's login
    RichTextEdit *reObs = nullptr;

protected:
    TfmPsqCro(const QString &colunaObs, const QString &colunaUsu, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    QString m_colunaObs;
    QString m_colunaUsu;
};
