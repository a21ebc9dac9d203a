#pragma once

#include <QDate>

#include "notebase/print/FonteNota.h"
#include "notes/ChaveNota.h"

/// The rows of a statement (bound parameters: those of `params` that the text names), as
/// note rows; texts trimmed when asked. Every note source reads the database through it.
QList<RegistroNota> LinhasDoBanco(const QString &sql, const QVariantMap &params, bool aparaTextos = false);

/// The invoice as the database holds it: FatPed and its order and client, FatPar, the items
/// (FatPe2), instalments (FatPe3), services (FatSer), ICMS summary (FatIcm) and classification
/// lines (FatClf). Everything is read once by carrega(), so the print runs on one consistent
/// picture of the invoice and no statement runs while the job is built. Whole rows are read:
/// the fields name the columns they print (FinCli: NomCli, CgcCli, InsCli, TefCli, EnfCli,
/// NrfCli, BafCli, CefCli, CifCli, Pt1Cli, Fo1Cli, UffCli and the collection address TecCli,
/// EncCli, NrcCli, RfcCli, BacCli, CicCli, UfcCli, CecCli; FatPe2: the item columns), and a
/// column the row lacks prints as empty.
class FonteNotaBanco : public FonteNotaMemoria
{
public:
    /// Reads the invoicing; throws DbError. False when FatPed has no such row.
    bool carrega(const ChaveNota &chave);
    /// After the note took its number (carrega() having read it just before): reads again what
    /// the number, the sheets and the postings write (FatPed, the items, services, ICMS summary
    /// and classification lines, made again on the number); the order, client, parameters and
    /// instalments, which the issue does not write, stay as read. False when FatPed has no row.
    bool releNumerada(const ChaveNota &chave);

private:
    bool leCabecalho(const QVariantMap &chave);
    /// The items, services, ICMS summary, classification lines (and the instalments when asked)
    /// in one statement.
    void leFolhas(const QVariantMap &chave, bool comParcelas);
};
