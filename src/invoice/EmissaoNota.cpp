/*
 * Reads the issue state of a note's FatPed row and moves it through its stages: sheets split,
 * numbered and invoiced, then marked as printed. Each change is a guarded write that names the
 * status the row must still have and the values read earlier, so two desks cannot both issue one
 * note. fatura takes the row from "Nao Concluido" to "Faturado", and marcaImpressa works only on
 * that second status. The overloads without read values fetch them first and pass them on; the
 * others let a caller supply what it has already read.
 */
#include "invoice/EmissaoNota.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace {
// The parameter names must match the keys of emnChave, which is bound wherever this clause is
// appended.
const QString EMN_ONDE = QStringLiteral(" where CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                                        " and SEQLIB = :SeqLib and SEQFAT = :SeqFat");

QVariantMap emnChave(const ChaveFaturamento &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}

EscritaGuardada emnEscrita(const ChaveFaturamento &chave) { return EmissaoNota::escrita(QStringLiteral("FatPed"), chave); }

// The comparison is exact after trimming: "Sim" is true, while "SIM", "Nao" and a null are false.
bool emnSim(const QVariant &v) { return Database::cleaned(v).toString().trimmed() == QLatin1String("Sim"); }
}

namespace EmissaoNota {

EscritaGuardada escrita(const QString &tabela, const ChaveFaturamento &chave)
{
    // All five key columns are needed to address one row; the table is a parameter so that the
    // same key can guard writes elsewhere.
    EscritaGuardada e(tabela);
    e.chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTERES"), chave.dteRes)
        .chave(QStringLiteral("NUMRES"), chave.numRes)
        .chave(QStringLiteral("SEQLIB"), chave.seqLib)
        .chave(QStringLiteral("SEQFAT"), chave.seqFat);
    return e;
}

Situacao le(const ChaveFaturamento &chave)
{
    // The values are read below by position, so a new column belongs at the end of the list. The
    // counter and the customer name come from subselects, so a missing company or customer leaves
    // them null and still returns the note.
    QSqlQuery q = Database::exec(
        QStringLiteral("select f.SITFAT, f.NRONFS, f.ATUEST, f.INTFIN, f.FLGIMP,"
                       " (select coalesce(g.QTDNFS, 0) from GerEmp g where g.CODEMP = f.CODEMP),"
                       " (select c.NOMCLI from PedRes r join FinCli c on c.CODCLI = r.CODCLI"
                       " where r.CODEMP = f.CODEMP and r.DTERES = f.DTERES and r.NUMRES = f.NUMRES), f.FLGNFS"
                       " from FatPed f where f.CODEMP = :CodEmp and f.DTERES = :DteRes and f.NUMRES = :NumRes"
                       " and f.SEQLIB = :SeqLib and f.SEQFAT = :SeqFat"),
        emnChave(chave));
    Situacao s;
    // With no row for the key, the caller gets a default Situacao whose existe was not set to true
    // here.
    if (!q.next())
        return s;
    s.existe = true;
    s.sitFat = Database::cleaned(q.value(0)).toString().trimmed();
    s.nroNfs = q.value(1).toInt();
    s.atuEst = emnSim(q.value(2));
    s.intFin = emnSim(q.value(3));
    s.impressa = emnSim(q.value(4));
    // The counter holds the last number, so 120 proposes 121, and a null or missing counter
    // proposes 1. This only reads; the number is not reserved for the desk.
    s.proximo = q.value(5).toInt() + 1;
    s.nomeCliente = Database::cleaned(q.value(6)).toString().trimmed();
    s.flgNfs = Database::cleaned(q.value(7));
    return s;
}

int proximoNumero(int codEmp)
{
    return Database::scalar(QStringLiteral("select coalesce(QTDNFS, 0) from GerEmp where CODEMP = :CodEmp"),
                            {{QStringLiteral("CodEmp"), codEmp}})
               .toInt()
           + 1;
}

QString nomeCliente(const ChaveFaturamento &chave)
{
    return Database::cleaned(
               Database::scalar(QStringLiteral("select c.NOMCLI from PedRes r join FinCli c on c.CODCLI = r.CODCLI"
                                               " where r.CODEMP = :CodEmp and r.DTERES = :DteRes and r.NUMRES = :NumRes"),
                                {{QStringLiteral("CodEmp"), chave.codEmp},
                                 {QStringLiteral("DteRes"), chave.dteRes},
                                 {QStringLiteral("NumRes"), chave.numRes}}))
        .toString()
        .trimmed();
}

QString textoConfirmacao(bool atuEst, bool intFin)
{
    QStringList l;
    l << QString(14, QLatin1Char(' ')) + QStringLiteral("Confirma Nota Fiscal?") << QString()
      << QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :") << QString();
    if (atuEst)
        l << QStringLiteral(" . Baixas nos Estoques dos Itens Faturados;");
    if (intFin)
        l << QStringLiteral(" . Lançamentos dos Titulos no Contas a Receber.");
    l << QString();
    // Every line is brought to exactly 50 characters, padded or cut, so the message keeps its
    // layout. The title has 14 blanks and 21 letters and spaces, so it gains 15 blanks; the
    // longest fixed line already has 50. Text added beyond that width would be lost.
    for (QString &s : l)
        s = s.leftJustified(50, QLatin1Char(' '), true);
    return l.join(QLatin1Char('\n'));
}

void geraFolhas(const ChaveFaturamento &chave)
{
    TransactionScope t;
    // Only flgNfs is filled, as it is the one field the overload below reads.
    Situacao lida;
    lida.flgNfs = Database::cleaned(Database::scalar(QStringLiteral("select FLGNFS from FatPed") + EMN_ONDE, emnChave(chave)));
    geraFolhas(chave, lida);
    t.commit();
}

void geraFolhas(const ChaveFaturamento &chave, const Situacao &lida)
{
    // Cleared first, so that a note split before (and changed since) is split again.
    TransactionScope t;
    // The mark goes from its read value to null and then to "*". Writing "*" over an existing "*"
    // would change nothing, so the sheets would not be made again.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("FLGNFS"), lida.flgNfs, QVariant())
        .atualiza();
    // The value expected here is the null that the previous write left, not the one in lida.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("FLGNFS"), QVariant(), QStringLiteral("*"))
        .atualiza();
    t.commit();
}

namespace {
/// The columns of the note's FatPed row, as read now, by name.
QVariantMap emnLida(const ChaveFaturamento &chave, const QString &colunas)
{
    QSqlQuery q = Database::exec(QStringLiteral("select ") + colunas + QStringLiteral(" from FatPed") + EMN_ONDE,
                                 emnChave(chave));
    // A row deleted since the caller got its key is reported as a conflict, not as an empty map.
    if (!q.next())
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    QVariantMap m;
    const QSqlRecord r = q.record();
    // Names are stored in upper case, so lookups must use "NRONFS" whatever case the column list
    // was written in.
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), Database::cleaned(q.value(i)));
    return m;
}
}

void fatura(const ChaveFaturamento &chave, int numero)
{
    TransactionScope t;
    // These four columns are what the overload reads from the map; the read and both writes lie
    // within one transaction.
    fatura(chave, numero, emnLida(chave, QStringLiteral("NRONFS, FLGNFS, SITFAT, FLGIMP")));
    t.commit();
}

void fatura(const ChaveFaturamento &chave, int numero, const QVariantMap &lida)
{
    TransactionScope t;
    const QVariant nroLido = lida.value(QStringLiteral("NRONFS"));
    const QVariant flgNfsLido = Database::cleaned(lida.value(QStringLiteral("FLGNFS")));
    // Another desk that issued it meanwhile may have taken this very number: nothing would
    // change in the first write, so the state is looked at first.
    const bool aberta = Database::cleaned(lida.value(QStringLiteral("SITFAT"))).toString().trimmed()
                        == QLatin1String("Nao Concluido");
    const QVariant flgImpLido = Database::cleaned(lida.value(QStringLiteral("FLGIMP")));
    // A map without SITFAT ends here too, because a missing entry reads as an empty text and not
    // as "Nao Concluido".
    if (!aberta)
        throw UpdateConflictError(mensagemJaEmitida());
    // The number first (the sheets are made on FlgNfs "*"), then the status that posts them.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("NRONFS"), nroLido, numero)
        .altera(QStringLiteral("FLGNFS"), flgNfsLido, QStringLiteral("*"))
        .atualiza();
    // The status is still "Nao Concluido" at this point, since the first write left it alone, so
    // the same guard holds for both. FLGIMP starts at "Nao" and becomes "Sim" in marcaImpressa.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"), QStringLiteral("Faturado"))
        .altera(QStringLiteral("FLGIMP"), flgImpLido, QStringLiteral("Nao"))
        .atualiza();
    t.commit();
}

QString mensagemJaEmitida() { return QStringLiteral("Nota já emitida por outro usuário"); }

void marcaImpressa(const ChaveFaturamento &chave)
{
    TransactionScope t;
    marcaImpressa(chave, emnLida(chave, QStringLiteral("FLGATU, FLGIMP, DATA_IMPRESSAO")));
    t.commit();
}

void marcaImpressa(const ChaveFaturamento &chave, const QVariantMap &lida)
{
    // The guard on "Faturado" means fatura must have run first; a note still open cannot be marked
    // as printed. The print time is taken from the desk's own clock, not from the database.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Faturado"))
        .altera(QStringLiteral("FLGATU"), Database::cleaned(lida.value(QStringLiteral("FLGATU"))), QStringLiteral("F"))
        .altera(QStringLiteral("FLGIMP"), Database::cleaned(lida.value(QStringLiteral("FLGIMP"))), QStringLiteral("Sim"))
        .altera(QStringLiteral("DATA_IMPRESSAO"), lida.value(QStringLiteral("DATA_IMPRESSAO")), QDateTime::currentDateTime())
        .atualiza();
}

void retiraNumero(const ChaveFaturamento &chave, int nroLido)
{
    // Zero stands for a note without a number, so there is nothing to take back.
    if (nroLido == 0)
        return;
    // Only an open note loses its number: 121 goes back to 0 while the status is "Nao Concluido".
    // An invoiced note is refused with the message, and the company's counter is not touched here.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("NRONFS"), nroLido, 0)
        .atualiza();
}
}
