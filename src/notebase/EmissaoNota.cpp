/*
 * Takes an open invoicing row of FatPed to "Faturado" with a note number, and reads what a desk
 * needs beforehand: its state, a number to propose and the confirmation text. The overloads
 * without lida read the row in their own transaction and hand it to the overload that takes it,
 * where the values read become the guards of the write. Paper and NF-e issue differ only in their
 * marks and meet in emnFatura, which writes number and status as two guarded updates in one
 * transaction and repeats it on a conflict. After the issue only marcaImpressa writes here, and it
 * requires "Faturado"; the other writes require "Nao Concluido".
 */
#include "notebase/EmissaoNota.h"

#include <functional>
#include <iterator>
#include <optional>

#include <QDateTime>
#include <QSqlRecord>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace {
// Starts with a space, so it can be appended straight to a table name. Its placeholders are the
// ones emnChave fills.
const QString EMN_ONDE = QStringLiteral(" where CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                                        " and SEQLIB = :SeqLib and SEQFAT = :SeqFat");

QVariantMap emnChave(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}

EscritaGuardada emnEscrita(const ChaveNota &chave) { return EmissaoNota::escrita(QStringLiteral("FatPed"), chave); }

// The comparison is case-sensitive: the "Sim" that marcaImpressa puts in FLGIMP counts as yes, the
// "SIM" of marcaParaEnvio does not.
bool emnSim(const QVariant &v) { return Database::cleaned(v).toString().trimmed() == QLatin1String("Sim"); }

/// Two desks issuing notes of one company at once both move its counter: the later one meets
/// the other's change although its own number is free, and the issue runs again by itself.
void emnRepete(const std::function<void()> &emite) { TransactionScope::repeteEmConflito(emite); }
}

namespace EmissaoNota {

EscritaGuardada escrita(const QString &tabela, const ChaveNota &chave)
{
    EscritaGuardada e(tabela);
    // Only the key is set here; the caller adds conditions and changes and ends with atualiza(). A
    // table with one more key column needs that one added too.
    e.chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTERES"), chave.dteRes)
        .chave(QStringLiteral("NUMRES"), chave.numRes)
        .chave(QStringLiteral("SEQLIB"), chave.seqLib)
        .chave(QStringLiteral("SEQFAT"), chave.seqFat);
    return e;
}

namespace {
// le() reads these eleven columns by position, 0 to 10, and its colunas array repeats their order,
// so a column added or moved here must be moved there as well.
const QString EMN_SITUACAO = QStringLiteral(
    "select f.SITFAT, f.NRONFS, f.ATUEST, f.INTFIN, f.FLGIMP,"
    " (select coalesce(g.QTDNFS, 0) from GerEmp g where g.CODEMP = f.CODEMP),"
    " (select c.NOMCLI from PedRes r join FinCli c on c.CODCLI = r.CODCLI"
    " where r.CODEMP = f.CODEMP and r.DTERES = f.DTERES and r.NUMRES = f.NUMRES), f.FLGNFS,"
    " f.FLGNFE, f.ENVNFE, f.FLGVERBOL");
// Kept apart from the select list so that le() can put the proposed number between the two, as
// column 11.
const QString EMN_SITUACAO_ONDE = QStringLiteral(
    " from FatPed f where f.CODEMP = :CodEmp and f.DTERES = :DteRes and f.NUMRES = :NumRes"
    " and f.SEQLIB = :SeqLib and f.SEQFAT = :SeqFat");

// The iif in the query of le() spells the same two names; both must agree with FAMNFS in FatNum.
QString emnFamilia(bool nfe) { return nfe ? QStringLiteral("NFE") : QStringLiteral("NF"); }

/// The first number after the counter that no note of the family holds.
int emnPrimeiroLivre(int codEmp, bool nfe, int contador)
{
    // The candidates are the counter plus one and the successor of each registered number above
    // the counter; the smallest unregistered one wins. With counter 10 and 11, 12 and 14
    // registered, the candidates are 11, 12, 13 and 15, and the result is 13, so gaps are filled
    // first.
    const QVariant n = Database::scalar(
        QStringLiteral("select min(c.N) from (select cast(:Contador as integer) + 1 N from RDB$DATABASE"
                       " union all select NRONFS + 1 from FatNum where CODEMP = :CodEmp and FAMNFS = :Fam"
                       " and NRONFS > :Contador) c"
                       " where not exists (select 1 from FatNum m where m.CODEMP = :CodEmp and m.FAMNFS = :Fam"
                       " and m.NRONFS = c.N)"),
        {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("Fam"), emnFamilia(nfe)}, {QStringLiteral("Contador"), contador}});
    return n.isNull() ? contador + 1 : n.toInt();
}
} // namespace

Situacao le(const ChaveNota &chave)
{
    // The number the database offers this desk comes in the same reading (FAT_PROPOE_NUMERO of
    // the note's company and family); a database without the procedure reads the state alone and
    // gets its number as proximoLivre finds it.
    std::optional<QSqlQuery> lida;
    // Tells later which of the two queries ran, since column 11 exists only in the first.
    bool comProposta = true;
    try {
        lida = Database::exec(EMN_SITUACAO
                                  + QStringLiteral(", (select p.NUMERO from FAT_PROPOE_NUMERO(f.CODEMP,"
                                                   " trim(iif(trim(f.FLGNFE) = 'Sim', 'NFE', 'NF'))) p)")
                                  + EMN_SITUACAO_ONDE,
                              emnChave(chave));
    } catch (const DbError &) {
        // Any DbError arrives here, not just a missing procedure. If the surrounding transaction
        // can now only be rolled back, a second read in it is no use and the error goes up.
        if (TransactionScope::rollbackOnly())
            throw;
        comProposta = false;
        lida = Database::exec(EMN_SITUACAO + EMN_SITUACAO_ONDE, emnChave(chave));
    }
    QSqlQuery &q = *lida;
    Situacao s;
    // Without a row the caller gets the defaults, existe false and proximo 0, so existe has to be
    // tested before the rest is used.
    if (!q.next())
        return s;
    s.existe = true;
    s.sitFat = Database::cleaned(q.value(0)).toString().trimmed();
    s.nroNfs = q.value(1).toInt();
    s.atuEst = emnSim(q.value(2));
    s.intFin = emnSim(q.value(3));
    s.impressa = emnSim(q.value(4));
    const bool nfe = emnSim(q.value(8));
    const int contador = q.value(5).toInt();
    const QVariant proposto = comProposta ? Database::cleaned(q.value(11)) : QVariant();
    // A null, zero or negative proposal counts as none. If the procedure already answered, the
    // search in FatNum follows directly; if the first query failed, proximoLivre asks the
    // procedure once more by itself and then searches.
    if (!proposto.isNull() && proposto.toInt() > 0)
        s.proximo = proposto.toInt();
    else
        s.proximo = comProposta ? emnPrimeiroLivre(chave.codEmp, nfe, contador) : proximoLivre(chave.codEmp, nfe, contador);
    s.nomeCliente = Database::cleaned(q.value(6)).toString().trimmed();
    // Stays a QVariant, because geraFolhas hands it on as the old value of FLGNFS.
    s.flgNfs = Database::cleaned(q.value(7));
    // The position is the column's index in EMN_SITUACAO; nullptr skips the values that the issue
    // does not guard (ATUEST, INTFIN, the counter and the client's name). The seven names left are
    // those of EMN_ENVIO, so this map can serve as lida for fatura and marcaParaEnvio.
    const char *const colunas[] = {"SITFAT", "NRONFS", nullptr, nullptr, "FLGIMP", nullptr, nullptr, "FLGNFS",
                                   "FLGNFE", "ENVNFE", "FLGVERBOL"};
    for (int i = 0; i < int(std::size(colunas)); ++i)
        if (colunas[i])
            s.lida.insert(QLatin1String(colunas[i]), Database::cleaned(q.value(i)));
    return s;
}

int proximoNumero(int codEmp)
{
    // Looks at the counter alone and not at FatNum, so unlike proximoLivre it can return a number
    // that a note already holds. An empty counter counts as 0 and gives 1.
    return Database::scalar(QStringLiteral("select coalesce(QTDNFS, 0) from GerEmp where CODEMP = :CodEmp"),
                            {{QStringLiteral("CodEmp"), codEmp}})
               .toInt()
           + 1;
}

int proximoLivre(int codEmp, bool nfe, int contador)
{
    // The database offers each desk a number of its own (see FAT_PROPOE_NUMERO); a database
    // without the procedure gets the first number no note holds.
    try {
        const QVariant proposto = Database::scalar(QStringLiteral("select NUMERO from FAT_PROPOE_NUMERO(:CodEmp, :Fam)"),
                                                   {{QStringLiteral("CodEmp"), codEmp},
                                                    {QStringLiteral("Fam"), emnFamilia(nfe)}});
        // The counter passed in matters only when no positive proposal comes back.
        if (!proposto.isNull() && proposto.toInt() > 0)
            return proposto.toInt();
    } catch (const DbError &) {
        if (TransactionScope::rollbackOnly())
            throw;
    }
    return emnPrimeiroLivre(codEmp, nfe, contador);
}

QString nomeCliente(const ChaveNota &chave)
{
    // SEQLIB and SEQFAT are left out because the client belongs to the order, so the invoicings of
    // one order share the name.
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
    // The 14 spaces centre the question of 21 characters in a line of 50.
    l << QString(14, QLatin1Char(' ')) + QStringLiteral("Confirma Nota Fiscal?") << QString()
      << QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :") << QString();
    if (atuEst)
        l << QStringLiteral(" . Baixas nos Estoques dos Itens Faturados;");
    if (intFin)
        l << QStringLiteral(" . Lançamentos dos Titulos no Contas a Receber.");
    l << QString();
    // Shorter lines, the blank ones included, are padded to 50 and longer ones are cut. The
    // heading about the postings has exactly 50 characters, so a longer wording would lose its
    // end.
    for (QString &s : l)
        s = s.leftJustified(50, QLatin1Char(' '), true);
    return l.join(QLatin1Char('\n'));
}

void geraFolhas(const ChaveNota &chave)
{
    TransactionScope t;
    Situacao lida;
    // Only flgNfs is filled, the one field the overload below uses. Reading it in the same
    // transaction keeps the guard close to the write.
    lida.flgNfs = Database::cleaned(Database::scalar(QStringLiteral("select FLGNFS from FatPed") + EMN_ONDE, emnChave(chave)));
    geraFolhas(chave, lida);
    t.commit();
}

void geraFolhas(const ChaveNota &chave, const Situacao &lida)
{
    // Cleared first, so that a note split before (and changed since) is split again.
    TransactionScope t;
    // This write carries the guard against another desk: FLGNFS must still hold what was read.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("FLGNFS"), lida.flgNfs, QVariant())
        .atualiza();
    // The old value is null because the write above has just left it so: a note read with "*" goes
    // from "*" to null and back to "*". Merged into one write, the value would not change at all.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("FLGNFS"), QVariant(), QStringLiteral("*"))
        .atualiza();
    t.commit();
}

namespace {
/// The columns of the note's FatPed row, as read now, by name.
QVariantMap emnLida(const ChaveNota &chave, const QString &colunas)
{
    // The column list becomes part of the SQL text, so callers pass fixed names and never typed
    // input.
    QSqlQuery q = Database::exec(QStringLiteral("select ") + colunas + QStringLiteral(" from FatPed") + EMN_ONDE,
                                 emnChave(chave));
    if (!q.next())
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    QVariantMap m;
    const QSqlRecord r = q.record();
    // Keys are upper-cased because the guards look them up as "NRONFS" or "SITFAT", whatever case
    // the driver reports.
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), Database::cleaned(q.value(i)));
    return m;
}
}

void fatura(const ChaveNota &chave, int numero)
{
    // The row is read inside the repeated step, so each new attempt guards against fresh values;
    // read outside, a repeat would compare with the old ones.
    emnRepete([&] {
        TransactionScope t;
        fatura(chave, numero, emnLida(chave, QStringLiteral("NRONFS, FLGNFS, SITFAT, FLGIMP")));
        t.commit();
    });
}

namespace {
/// A column written by the issue besides the number and the status.
struct Marca
{
    // Also the key under which the old value is looked up in lida, hence in upper case.
    const char *coluna;
    QVariant valor;
};

/// The number and FlgNfs "*" (the sheets are made on it) with the first marks, then the status
/// that posts stock and receivables with the last ones: one transaction, guarded by `lida`.
void emnFaturaUmaVez(const ChaveNota &chave, int numero, const QVariantMap &lida, std::initializer_list<Marca> comNumero,
                     std::initializer_list<Marca> comSituacao);

void emnFatura(const ChaveNota &chave, int numero, const QVariantMap &lida, std::initializer_list<Marca> comNumero,
               std::initializer_list<Marca> comSituacao)
{
    // Each attempt uses the same lida. A repeat can therefore succeed when the conflict lay
    // elsewhere, as on the company's counter, but not when a guarded column of the note itself has
    // changed.
    emnRepete([&] { emnFaturaUmaVez(chave, numero, lida, comNumero, comSituacao); });
}

void emnFaturaUmaVez(const ChaveNota &chave, int numero, const QVariantMap &lida, std::initializer_list<Marca> comNumero,
                     std::initializer_list<Marca> comSituacao)
{
    TransactionScope t;
    // Another desk that issued it meanwhile may have taken this very number: nothing would
    // change in the first write, so the state is looked at first.
    const bool aberta = Database::cleaned(lida.value(QStringLiteral("SITFAT"))).toString().trimmed()
                        == QLatin1String("Nao Concluido");
    // A lida without SITFAT reads as empty and is refused here too, so the caller must include
    // that column.
    if (!aberta)
        throw UpdateConflictError(EmissaoNota::mensagemJaEmitida());
    // The old value comes from lida under the column's own name. A column missing there is guarded
    // as null, so lida has to hold every column that is marked.
    auto marca = [&](EscritaGuardada &e, const Marca &m) {
        const QString c = QLatin1String(m.coluna);
        e.altera(c, Database::cleaned(lida.value(c)), m.valor);
    };
    EscritaGuardada numerada = emnEscrita(chave);
    numerada.exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(EmissaoNota::mensagemJaEmitida())
        .altera(QStringLiteral("NRONFS"), lida.value(QStringLiteral("NRONFS")), numero);
    marca(numerada, {"FLGNFS", QStringLiteral("*")});
    for (const Marca &m : comNumero)
        marca(numerada, m);
    numerada.atualiza();
    // Has to come second: the numbering above requires "Nao Concluido" and would be refused once
    // the status has changed, and the postings made on "Faturado" need the number in place.
    EscritaGuardada faturada = emnEscrita(chave);
    faturada.exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(EmissaoNota::mensagemJaEmitida())
        .altera(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"), QStringLiteral("Faturado"));
    for (const Marca &m : comSituacao)
        marca(faturada, m);
    faturada.atualiza();
    t.commit();
}

// Must name each column that marcaParaEnvio writes, since each is guarded by its value in this
// reading.
const QString EMN_ENVIO = QStringLiteral("NRONFS, FLGNFS, SITFAT, FLGIMP, FLGNFE, ENVNFE, FLGVERBOL");
}

void fatura(const ChaveNota &chave, int numero, const QVariantMap &lida)
{
    emnFatura(chave, numero, lida, {}, {{"FLGIMP", QStringLiteral("Nao")}});
}

QVariantMap leParaEnvio(const ChaveNota &chave) { return emnLida(chave, EMN_ENVIO); }

void marcaParaEnvio(const ChaveNota &chave, int numero, bool boletosRecusados)
{
    // Reads again on each attempt, for the same reason as fatura().
    emnRepete([&] {
        TransactionScope t;
        marcaParaEnvio(chave, numero, leParaEnvio(chave), boletosRecusados);
        t.commit();
    });
}

void marcaParaEnvio(const ChaveNota &chave, int numero, const QVariantMap &lida, bool boletosRecusados)
{
    // The family (FlgNfe) goes with the number, so the number is registered as an NF-e's.
    const QVariant verBol = boletosRecusados ? QVariant(1) : Database::cleaned(lida.value(QStringLiteral("FLGVERBOL")));
    // Without a refusal verBol is the value just read, so FLGVERBOL keeps what it had; with one it
    // becomes 1. The marks for FLGNFE and ENVNFE, together with "Faturado", are what
    // condicaoEnvio() selects.
    emnFatura(chave, numero, lida,
              {{"FLGNFE", QStringLiteral("Sim")}, {"ENVNFE", QStringLiteral("Nao")}, {"FLGVERBOL", verBol}},
              {{"FLGIMP", QStringLiteral("SIM")}});
}

QString condicaoEnvio()
{
    // Bare column names without "where", for use inside a larger condition. The values must stay
    // equal to those marcaParaEnvio writes, or issued notes drop out of the send list.
    return QStringLiteral("SITFAT = 'Faturado' and FLGNFE = 'Sim' and ENVNFE = 'Nao'");
}

QString mensagemJaEmitida() { return QStringLiteral("Nota já emitida por outro usuário"); }

void marcaImpressa(const ChaveNota &chave)
{
    // There is no repeat here, unlike the issue: a conflict goes straight to the caller.
    TransactionScope t;
    marcaImpressa(chave, emnLida(chave, QStringLiteral("FLGATU, FLGIMP, DATA_IMPRESSAO")));
    t.commit();
}

void marcaImpressa(const ChaveNota &chave, const QVariantMap &lida)
{
    // The print time is taken from this machine's clock, not from the database.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Faturado"))
        .altera(QStringLiteral("FLGATU"), Database::cleaned(lida.value(QStringLiteral("FLGATU"))), QStringLiteral("F"))
        .altera(QStringLiteral("FLGIMP"), Database::cleaned(lida.value(QStringLiteral("FLGIMP"))), QStringLiteral("Sim"))
        .altera(QStringLiteral("DATA_IMPRESSAO"), lida.value(QStringLiteral("DATA_IMPRESSAO")), QDateTime::currentDateTime())
        .atualiza();
}

void retiraNumero(const ChaveNota &chave, int nroLido)
{
    if (nroLido == 0)
        return;
    // The number read is the guard: with 57 read, the row goes from 57 to 0 only while it still
    // holds 57. The column gets 0, not null, matching the test above.
    emnEscrita(chave)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(mensagemJaEmitida())
        .altera(QStringLiteral("NRONFS"), nroLido, 0)
        .atualiza();
}
}
