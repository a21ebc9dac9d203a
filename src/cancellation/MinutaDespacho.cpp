/*
 * Finds issued and sent notes, keeps their dispatch lines in FatDes and lays out the printed
 * manifest. Three note families live in tables with different column names; familia describes them
 * as pieces of SQL, from which the list, the single-note read and the qualification check are
 * assembled. A note is identified by family, company, billing date and number, and its lines add a
 * sequence. Inserting a line checks the note again in the same transaction, while changes and
 * deletions go through EscritaGuardada with the values read before. The print reads the note, its
 * carrier and its lines afresh from the database, then fills the report bands from top to bottom.
 */
#include "cancellation/MinutaDespacho.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace MinutaDespacho {

namespace {

// Passes a database value through Database::cleaned and trims it, so that the isEmpty tests below
// treat a text of blanks as no text.
QString texto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }
/// A NUMERIC read through the driver, which may hand it over as a double: back to its scale.
Decimal dec(const QVariant &v, int escala = 4)
{
    // The scale counts for doubles alone; other types go through fromVariant as they are, and a
    // value it can't read becomes a default Decimal.
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), escala);
    return Decimal::fromVariant(v).value_or(Decimal());
}
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }

// Shared by the insert, the guarded remark and the print, which fail for the same reason: no note
// with this key is both issued and sent.
const QString kNaoQualifica = QStringLiteral("Nota Fiscal não Encontrada, não Faturada ou não Enviada.");

/// Each family's table, its alias and the columns the lists and the heading read.
struct Familia
{
    // The status column is bare because qualifica puts the table before it and gravaObservacao
    // uses it as a plain column name. The members from dteRes to apeVen are finished SQL
    // expressions, which is why a constant can stand in where a family has no such column.
    QString tip, tabela, sit;
    QString dteRes, numRes, seqLib, seqFat, ufe, frt, codCli, codVen, totFat, totDsr, nome, apeVen, juncao;
};

// Returns a reference to a static description, so callers may hold on to it. A tip that matches
// neither other types nor RMA gets the commercial one.
const Familia &familia(const QString &tip)
{
    // The values fill the struct by position and nearly everything is a QString, so two swapped
    // entries would compile and show up only as wrong columns.
    static const Familia fp{Comercial, "FatPed", "SitFat", "FatPed.DteRes", "FatPed.NumRes", "FatPed.SeqLib",
                            "FatPed.SeqFat", "FatPed.UfeFat", "FatPed.FrtFat", "FatPed.CodCli", "FatPed.CodVen",
                            "FatPed.TotFat", "FatPed.TotDsr", "FinCli.NomCli", "FinVen.ApeVen",
                            " LEFT JOIN FinCli ON (FinCli.CodCli = FatPed.CodCli)"
                            " LEFT JOIN FinVen ON (FinVen.CodVen = FatPed.CodVen)"};
    // This family's SeqIte and SeqSer travel under the names SeqLib and SeqFat, and end up in
    // those columns of its dispatch lines.
    static const Familia fg{OutrosTipos, "FatGer", "SitGer", "FatGer.DteGer", "FatGer.NumGer", "FatGer.SeqIte",
                            "FatGer.SeqSer", "FatGer.UfeGer", "FatGer.FrtGer", "FatGer.CodCli", "FatGer.CodVen",
                            "FatGer.TotIte", "FatGer.TotDsr", "FinCli.NomCli", "FinVen.ApeVen",
                            " LEFT JOIN FinCli ON (FinCli.CodCli = FatGer.CodCli)"
                            " LEFT JOIN FinVen ON (FinVen.CodVen = FatGer.CodVen)"};
    // The constants 0 and '' replace the order number, the seller and the seller's name. They work
    // in a select but not as a filter, so selecaoDaFamilia leaves out the conditions on them for
    // this family.
    static const Familia cn{Rma, "CmpNfs", "SitNfs", "CmpNfs.DteNfs", "0", "CmpNfs.SeqIte", "CmpNfs.SeqNfs",
                            "CmpNfs.UfeNfs", "CmpNfs.FrtNfs", "CmpNfs.CodFor", "0", "CmpNfs.TotIte", "CmpNfs.TotDes",
                            "FinFor.NomFor", "''", " LEFT JOIN FinFor ON (FinFor.CodFor = CmpNfs.CodFor)"};
    if (tip == OutrosTipos)
        return fg;
    if (tip == Rma)
        return cn;
    return fp;
}

/// The fixed condition of a note with a manifest: issued and sent.
QString qualifica(const Familia &f)
{
    // One text for the list, the single note and the check before an insert, so these three agree
    // on which notes may have a manifest. It names the table in full; the queries using it must
    // not give that table an alias.
    return f.tabela + "." + f.sit + " = 'Faturado' and " + f.tabela + ".EnvNfe = 'Sim'";
}

/// A whole number typed in a box, or a refusal naming it.
QVariant inteiro(const QString &typed, const QString &rotulo)
{
    // Accepts 0 to 2147483647 with surrounding blanks: " 15 " gives 15, while "1.5", "-1" and
    // "2147483648" are refused. The wide type lets the range test see the full number before the
    // cast.
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > 2147483647)
        throw RefusedValueError(QStringLiteral("Valor Inválido para o Campo %1.").arg(rotulo));
    return int(n);
}

// Builds one branch of the union from the family's expressions and adds its values to the shared
// map p. The casts give the branches equal types even where one has a column and another a
// constant.
QString selecaoDaFamilia(const Familia &f, const Filtros &flt, QVariantMap &p)
{
    const QString t = f.tabela;
    // The family's prefix keeps the branches' parameters apart in p; without it, two families
    // would write to the same name.
    const QString px = f.tip + "_";
    QString sql = "Select CAST('" + f.tip + "' AS VARCHAR(2)) as Tip, " + t + ".CodEmp as CodEmp, " + f.dteRes
                  + " as DteRes, CAST(" + f.numRes + " AS INTEGER) as NumRes, " + f.seqLib + " as SeqLib, " + f.seqFat
                  + " as SeqFat, " + t + ".DteFat as DteFat, CAST(" + t + ".HreFat AS VARCHAR(8)) as HreFat, " + t
                  + ".NroNfs as NroNfs, " + f.codCli + " as CodCli, CAST(" + f.codVen + " AS INTEGER) as CodVen, CAST(" + t
                  + ".CodPfa AS VARCHAR(15)) as CodPfa, CAST(" + f.totFat + " AS NUMERIC(15,2)) as TotFat, CAST(" + t
                  + ".TotIpi AS NUMERIC(15,2)) as TotIpi, CAST(" + t + ".TotSub AS NUMERIC(15,2)) as TotSub, CAST("
                  + f.totDsr + " AS NUMERIC(15,2)) as TotDsr, CAST(" + t + ".TotGer AS NUMERIC(15,2)) as TotGer, CAST("
                  + f.nome + " AS VARCHAR(70)) as NomCli, CAST(" + f.apeVen + " AS VARCHAR(20)) as ApeVen, CAST(" + t
                  + ".ObsDes AS VARCHAR(150)) as ObsDes From " + t + f.juncao + " Where " + qualifica(f);
    // A blank box or an empty column adds no condition, so a family without the column stays in
    // the list unnarrowed. The number is checked after that test: text in a box that concerns none
    // of the ticked families is not refused.
    auto filtro = [&](const QString &typed, const QString &coluna, const QString &nome, const QString &rotulo) {
        if (typed.trimmed().isEmpty() || coluna.isEmpty())
            return;
        sql += " and " + coluna + " = :" + px + nome;
        p.insert(px + nome, inteiro(typed, rotulo));
    };
    // An order number narrows the commercial notes; the other ticked families keep their rows.
    filtro(flt.numRes, f.tip == Comercial ? QStringLiteral("FatPed.NumRes") : QString(), "NUMRES",
           QStringLiteral("Pedido"));
    filtro(flt.codEmp, t + ".CodEmp", "CODEMP", QStringLiteral("Empresa"));
    // The RMA column holds a supplier's code, so the client box must not be compared with it; the
    // supplier box below does that.
    filtro(flt.codCli, f.tip == Rma ? QString() : f.codCli, "CODCLI", QStringLiteral("Cliente"));
    filtro(flt.codVen, f.tip == Rma ? QString() : f.codVen, "CODVEN", QStringLiteral("Vendedor"));
    filtro(flt.codFor, f.tip == Rma ? QStringLiteral("CmpNfs.CodFor") : QString(), "CODFOR",
           QStringLiteral("Fornecedor"));
    filtro(flt.nroNfs, t + ".NroNfs", "NRONFS", QStringLiteral("Nota Fiscal"));
    // The typed state is trimmed and uppercased before it is bound: " sp" searches for "SP".
    if (!flt.ufe.trimmed().isEmpty()) {
        sql += " and " + f.ufe + " = :" + px + "UFE";
        p.insert(px + "UFE", flt.ufe.trimmed().toUpper());
    }
    // Both dates are inclusive and independent, so giving just one leaves the other end open.
    if (flt.de.isValid()) {
        sql += " and " + t + ".DteFat >= :" + px + "DE";
        p.insert(px + "DE", flt.de);
    }
    if (flt.ate.isValid()) {
        sql += " and " + t + ".DteFat <= :" + px + "ATE";
        p.insert(px + "ATE", flt.ate);
    }
    return sql;
}

// The family is not in this map because in a note's own table it is given by the choice of table.
// Queries on FatDes, which holds the lines of all families, add Tip themselves.
QVariantMap parametros(const Chave &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteFat"), k.dteFat}, {QStringLiteral("NroNfs"), k.nroNfs}};
}

// Names the single FatDes row by its five key columns and writes nothing yet; altera and exclui
// chain their values onto the result and then carry it out.
EscritaGuardada escritaLinha(const Chave &k, int seqDes)
{
    EscritaGuardada e(QStringLiteral("FatDes"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("TIPDES"), k.tip)
        .chave(QStringLiteral("DTEFAT"), k.dteFat)
        .chave(QStringLiteral("NRONFS"), k.nroNfs)
        .chave(QStringLiteral("SEQDES"), seqDes);
    return e;
}

// Asks the database whether the note is still issued and sent, whatever the caller read earlier.
// The query yields 1 for a matching row, so a valid result means that the note qualifies.
bool qualificaAgora(const Chave &k)
{
    const Familia &f = familia(k.tip);
    return Database::scalar("Select 1 From " + f.tabela + " Where " + f.tabela + ".CodEmp = :CodEmp and " + f.tabela
                                + ".DteFat = :DteFat and " + f.tabela + ".NroNfs = :NroNfs and " + qualifica(f),
                            parametros(k))
        .isValid();
}

} // namespace

// ---- the browser

QString selecao(const Filtros &f, QVariantMap &p)
{
    // The ticked families become branches in a fixed order, all writing to the one map p. With
    // none ticked, the commercial branch with a false condition keeps the result's columns.
    QStringList partes;
    if (f.comercial)
        partes << selecaoDaFamilia(familia(Comercial), f, p);
    if (f.outrosTipos)
        partes << selecaoDaFamilia(familia(OutrosTipos), f, p);
    if (f.rma)
        partes << selecaoDaFamilia(familia(Rma), f, p);
    // No family ticked: the list's columns and no row.
    if (partes.isEmpty())
        partes << selecaoDaFamilia(familia(Comercial), f, p) + " and 1 = 0";
    QString ordem;
    // The criteria end with the rest of the note's key, so notes sharing a client, seller, date or
    // number still come in a definite order. An unknown value sorts by note number.
    switch (f.ordem) {
    case 0: ordem = QStringLiteral(" Order by CodCli, NroNfs, Tip, CodEmp, DteFat"); break;
    case 1: ordem = QStringLiteral(" Order by CodVen, NroNfs, Tip, CodEmp, DteFat"); break;
    case 2: ordem = QStringLiteral(" Order by DteFat, NroNfs, Tip, CodEmp"); break;
    default: ordem = QStringLiteral(" Order by NroNfs, Tip, CodEmp, DteFat"); break;
    }
    // The union as one table, so that its order (and the pages read after it) names its columns.
    return QStringLiteral("Select * From (\n") + partes.join(QStringLiteral("\nUnion All\n")) + QStringLiteral("\n) M")
           + ordem;
}

// Sets up the pair once; seleciona may then replace the list's SQL repeatedly, as long as its
// columns keep the four key names the lines are linked by.
void preparaLista(Query &lista, Query &linhas)
{
    lista.setKeyFields(QStringLiteral("TIP;CODEMP;DTEFAT;NRONFS"));
    // The left join keeps a line whose unit code is not registered; its NomUnd is then null.
    linhas.setSql(QStringLiteral(
        "Select FatDes.CodEmp, FatDes.TipDes as Tip, FatDes.DteFat, FatDes.NroNfs, FatDes.SeqDes, FatDes.NroDes,"
        " FatDes.QtdVol, FatDes.CodUnd, EstUnd.NomUnd, FatDes.NomCon, FatDes.PesDes, FatDes.PesLiqDes"
        " From FatDes LEFT JOIN EstUnd ON (EstUnd.CodUnd = FatDes.CodUnd)"
        " Where FatDes.CodEmp = :CodEmp and FatDes.TipDes = :Tip and FatDes.DteFat = :DteFat and FatDes.NroNfs = :NroNfs"
        " Order by FatDes.SeqDes"));
    linhas.setKeyFields(QStringLiteral("CODEMP;TIP;DTEFAT;NRONFS;SEQDES"));
    // The linked fields bear the same names as the detail query's parameters, CodEmp, Tip, DteFat
    // and NroNfs. Renaming a column or a parameter on one side breaks the link.
    linhas.setMaster(&lista, QStringLiteral("CODEMP;TIP;DTEFAT;NRONFS"));
}

void seleciona(Query &lista, const Filtros &f)
{
    QVariantMap p;
    // Built before the list is closed, so a refused number leaves the current rows on show.
    const QString sql = selecao(f, p);
    lista.close();
    lista.setSql(sql);
    lista.setParams(p);
    lista.open();
}

// A closed or empty query gives a default key, which nota turns away through valida.
Chave chaveDe(const Query &q)
{
    if (!q.isActive() || q.isEmpty())
        return {};
    return {q.value(QStringLiteral("CODEMP")).toInt(), texto(q.value(QStringLiteral("TIP"))),
            q.value(QStringLiteral("DTEFAT")).toDate(), q.value(QStringLiteral("NRONFS")).toInt()};
}

// An unknown family gives an empty text here, unlike familia, which falls back to the commercial
// one.
QString origem(const QString &tip)
{
    if (tip == Comercial)
        return QStringLiteral(" NF Comercial");
    if (tip == OutrosTipos)
        return QStringLiteral(" Outros Tipos de NF");
    if (tip == Rma)
        return QStringLiteral(" NF de Devolução");
    return {};
}

// ---- the entry

std::optional<Nota> nota(const Chave &k)
{
    // An incomplete key is answered without going to the database.
    if (!k.valida())
        return std::nullopt;
    const Familia &f = familia(k.tip);
    const QString t = f.tabela;
    // The columns are read back by position, 0 to 11, so a change in this select must be followed
    // in the reads below. The joins are left joins, so a missing client, seller or company row
    // leaves a blank name and the note is still found.
    QSqlQuery q = Database::exec("Select " + f.dteRes + ", " + f.numRes + ", " + f.seqLib + ", " + f.seqFat + ", " + f.ufe
                                     + ", " + f.frt + ", " + t + ".ObsDes, GerEmp.ApeEmp, " + f.nome + ", " + f.apeVen
                                     + ", " + f.codCli + ", " + f.codVen + " From " + t + f.juncao
                                     + " LEFT JOIN GerEmp ON (GerEmp.CodEmp = " + t + ".CodEmp) Where " + t
                                     + ".CodEmp = :CodEmp and " + t + ".DteFat = :DteFat and " + t
                                     + ".NroNfs = :NroNfs and " + qualifica(f),
                                 parametros(k));
    // A key that matches nothing and a note that is not issued and sent give the same empty
    // answer.
    if (!q.next())
        return std::nullopt;
    Nota n;
    n.chave = k;
    n.dteRes = q.value(0).toDate();
    n.numRes = q.value(1).toInt();
    n.seqLib = q.value(2).toInt();
    n.seqFat = q.value(3).toInt();
    n.ufeFat = texto(q.value(4));
    n.frtFat = texto(q.value(5));
    // Not trimmed, unlike the texts around it: gravaObservacao takes the remark as it was read,
    // and a trimmed copy might differ from the stored one.
    n.obsDes = Database::cleaned(q.value(6)).toString();
    n.apeEmp = texto(q.value(7));
    n.nomCli = texto(q.value(8));
    n.apeVen = texto(q.value(9));
    n.codCli = q.value(10).toInt();
    n.codVen = q.value(11).toInt();
    return n;
}

// Reads the lines straight from FatDes without checking the note's state; a note with no lines
// gives an empty list.
QList<Linha> linhas(const Chave &k)
{
    QVariantMap p = parametros(k);
    p.insert(QStringLiteral("Tip"), k.tip);
    QSqlQuery q = Database::exec(QStringLiteral("Select SeqDes, NroDes, QtdVol, CodUnd, NomCon, PesDes, PesLiqDes From FatDes"
                                                " Where CodEmp = :CodEmp and TipDes = :Tip and DteFat = :DteFat"
                                                " and NroNfs = :NroNfs Order by SeqDes"),
                                 p);
    QList<Linha> r;
    while (q.next()) {
        Linha l;
        l.seqDes = q.value(0).toInt();
        l.nroDes = q.value(1).toInt();
        l.qtdVol = q.value(2).toInt();
        l.codUnd = texto(q.value(3));
        l.nomCon = texto(q.value(4));
        // The weights use the default scale of four decimals, the same precision the print shows
        // on its lines.
        l.pesDes = dec(q.value(5));
        l.pesLiqDes = dec(q.value(6));
        r << l;
    }
    return r;
}

// Stops at the first problem and names its field, in the order unit, content, quantity, weights.
// An empty campo in the answer means that the line is acceptable, which is what insere and altera
// test.
Recusa confere(const Linha &l)
{
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio.");
    if (l.codUnd.trimmed().isEmpty())
        return {obrigatorio, QStringLiteral("CODUND")};
    if (l.nomCon.trimmed().isEmpty())
        return {obrigatorio, QStringLiteral("NOMCON")};
    if (l.qtdVol <= 0)
        return {obrigatorio, QStringLiteral("QTDVOL")};
    // A default Decimal serves as zero, so a weight of 0 passes and -0.5 is refused, whereas a
    // quantity of 0 was refused above.
    if (l.pesDes < Decimal())
        return {QStringLiteral("Peso não pode ser Negativo."), QStringLiteral("PESDES")};
    if (l.pesLiqDes < Decimal())
        return {QStringLiteral("Peso não pode ser Negativo."), QStringLiteral("PESLIQDES")};
    return {};
}

// Checks the line, then the note, and inserts. The caller gets back the line as stored, with the
// sequence and number the database gave it.
Linha insere(const Nota &n, const Linha &l)
{
    const Recusa r = confere(l);
    if (!r.campo.isEmpty())
        throw RefusedValueError(r.mensagem);
    const Chave &k = n.chave;
    // Opened before the check so that check and insert belong to one transaction; an exception on
    // the way leaves without reaching commit.
    TransactionScope t;
    if (!qualificaAgora(k))
        throw RefusedValueError(kNaoQualifica);
    QVariantMap p = parametros(k);
    p.insert(QStringLiteral("Tip"), k.tip);
    p.insert(QStringLiteral("QtdVol"), l.qtdVol);
    p.insert(QStringLiteral("CodUnd"), l.codUnd.trimmed().toUpper());
    p.insert(QStringLiteral("NomCon"), l.nomCon.trimmed().toUpper());
    p.insert(QStringLiteral("PesDes"), var(l.pesDes));
    p.insert(QStringLiteral("PesLiqDes"), var(l.pesLiqDes));
    // An invalid date is bound as null.
    p.insert(QStringLiteral("DteRes"), n.dteRes.isValid() ? QVariant(n.dteRes) : QVariant());
    p.insert(QStringLiteral("NumRes"), n.numRes);
    p.insert(QStringLiteral("SeqLib"), n.seqLib);
    p.insert(QStringLiteral("SeqFat"), n.seqFat);
    // The insert does not list SeqDes and NroDes; the database fills them in, and Returning brings
    // them back without a second query.
    QSqlQuery q = Database::exec(
        QStringLiteral("Insert Into FatDes (CODEMP, TIPDES, DTEFAT, NRONFS, QTDVOL, CODUND, NOMCON, PESDES, PESLIQDES,"
                       " DTERES, NUMRES, SEQLIB, SEQFAT) Values (:CodEmp, :Tip, :DteFat, :NroNfs, :QtdVol, :CodUnd,"
                       " :NomCon, :PesDes, :PesLiqDes, :DteRes, :NumRes, :SeqLib, :SeqFat) Returning SeqDes, NroDes"),
        p);
    // Repeats the trimming and uppercasing of the stored texts. A caller that later passes this
    // line to altera or exclui as the one read then has the same unit and content as the table.
    Linha r2 = l;
    r2.codUnd = l.codUnd.trimmed().toUpper();
    r2.nomCon = l.nomCon.trimmed().toUpper();
    if (q.next()) {
        r2.seqDes = q.value(0).toInt();
        r2.nroDes = q.value(1).toInt();
    }
    // The returned row is read first and the work is committed afterwards.
    t.commit();
    return r2;
}

// The line to change is found by the sequence in lida; the one in nova is ignored. The old values
// go along with the new ones for the guarded write, so lida must be the line as read, not as
// edited on the screen.
void altera(const Chave &k, const Linha &lida, const Linha &nova)
{
    const Recusa r = confere(nova);
    if (!r.campo.isEmpty())
        throw RefusedValueError(r.mensagem);
    escritaLinha(k, lida.seqDes)
        .altera(QStringLiteral("QTDVOL"), lida.qtdVol, nova.qtdVol)
        .altera(QStringLiteral("CODUND"), lida.codUnd, nova.codUnd.trimmed().toUpper())
        .altera(QStringLiteral("NOMCON"), lida.nomCon, nova.nomCon.trimmed().toUpper())
        .altera(QStringLiteral("PESDES"), var(lida.pesDes), var(nova.pesDes))
        .altera(QStringLiteral("PESLIQDES"), var(lida.pesLiqDes), var(nova.pesLiqDes))
        .atualiza();
}

// The deletion requires the quantity, unit and content that were read; the weights are not part of
// the condition.
void exclui(const Chave &k, const Linha &lida)
{
    escritaLinha(k, lida.seqDes)
        .exige(QStringLiteral("QTDVOL"), lida.qtdVol)
        .exige(QStringLiteral("CODUND"), lida.codUnd)
        .exige(QStringLiteral("NOMCON"), lida.nomCon)
        .exclui();
}

// Writes to the note's own table, not to FatDes. Requiring the issued and sent states within the
// write itself means that a note which has lost either one since it was read is reported with
// kNaoQualifica. An empty remark stands for null on both sides, and a longer text is cut to 150
// characters: 160 typed, the first 150 kept.
void gravaObservacao(const Chave &k, const QString &lida, const QString &nova)
{
    const Familia &f = familia(k.tip);
    EscritaGuardada e(f.tabela);
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTEFAT"), k.dteFat)
        .chave(QStringLiteral("NRONFS"), k.nroNfs)
        .exige(f.sit.toUpper(), QStringLiteral("Faturado"))
        .exige(QStringLiteral("ENVNFE"), QStringLiteral("Sim"))
        .mensagemConflito(kNaoQualifica)
        .altera(QStringLiteral("OBSDES"), lida.isEmpty() ? QVariant() : QVariant(lida),
                nova.isEmpty() ? QVariant() : QVariant(nova.left(150).toUpper()))
        .atualiza();
}

// ---- the print

bool resumida()
{
    // Accepts "Sim" or "S" in any case. No row, a null or another text gives the full print.
    const QString v = texto(Database::scalar(QStringLiteral("Select First 1 FLG_MINUTA_RESUMIDA From FatPar")));
    return v.compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0 || v.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// "0" prints as paid, "1" to "3" as payable, and everything else, such as "9", null or a word, as
// no freight. The ok flag matters because toInt returns 0 on failure, which would otherwise print
// as paid.
QString textoFrete(const QVariant &idFrete)
{
    bool ok = false;
    const int id = Database::cleaned(idFrete).toString().trimmed().toInt(&ok);
    if (ok && id == 0)
        return QStringLiteral("Pago ( X )    A Pagar (   )");
    if (ok && id >= 1 && id <= 3)
        return QStringLiteral("Pago (   )    A Pagar ( X )");
    return QStringLiteral("Sem Frete");
}

// Centres a name over a width of 40 by padding on the left: 10 characters get 15 blanks, 11 get 14
// since the half is rounded down. A name of 40 or more comes back unchanged, outer blanks
// included.
QString centralizaNome(const QString &nome)
{
    const QString t = nome.trimmed();
    if (t.size() >= 40)
        return nome;
    return QString((40 - t.size()) / 2, QLatin1Char(' ')) + t;
}

// Day and year are padded by their formats, so day 5 prints as "05"; the month's name comes from
// MesExtenso and is trimmed to leave single blanks around it.
QString localEData(const QString &cidade, const QDate &dia)
{
    return cidade + QStringLiteral(", ") + dia.toString(QStringLiteral("dd")) + QStringLiteral(" de ")
           + MesExtenso(dia).trimmed() + QStringLiteral(" de ") + dia.toString(QStringLiteral("yyyy"));
}

namespace {

/// The note's data the print shows, whatever its family.
struct DadosNota
{
    int nroNfs = 0;
    Decimal totGer;
    QString obsDes;
    // A code of 1 or more names a registered carrier; below that the carrier is the one typed on
    // the note.
    int traSda = 0;
    QString nomTra, tenTra, endTra, numTra, baiTra, cidTra, ufeTra, cgcTra, insTra;
    QString nomCli, tenCli, endCli, numCli, baiCli, cidCli, ufeCli, ptCli, foCli, cgcCli, insCli;
    // Kept as it came from the database, since a conversion to int would turn null into 0, and
    // textoFrete prints 0 as paid.
    QVariant idFrete;
};

// The three selects deliver the same 25 values in the same order, and one block of reads serves
// them. A column inserted in one select has to go into the other two and into the reads at the
// same place.
std::optional<DadosNota> dadosNota(const Chave &k)
{
    QString sql;
    if (k.tip == Comercial)
        sql = QStringLiteral(
            "Select p.NroNfs, p.TotGer, p.ObsDes, p.TraSda, p.NomTra, p.TenTra, p.EndTra, p.NumTra, p.BaiTra, p.CidTra,"
            " p.UfeTra, p.CgcTra, p.InsTra, c.NomCli,"
            // The note's delivery address, else (an NF-e keeps only that one) its billing address.
            " IIF(COALESCE(TRIM(p.EndCli), '') = '', p.TefCli, p.TenCli), IIF(COALESCE(TRIM(p.EndCli), '') = '', p.EnfCli, p.EndCli),"
            " IIF(COALESCE(TRIM(p.EndCli), '') = '', p.NrfCli, p.NumCli), IIF(COALESCE(TRIM(p.EndCli), '') = '', p.BafCli, p.BaiCli),"
            " IIF(COALESCE(TRIM(p.EndCli), '') = '', p.CifCli, p.CidCli), IIF(COALESCE(TRIM(p.EndCli), '') = '', p.UffCli, p.UfeCli),"
            " c.Pt1Cli, c.Fo1Cli, c.CgcCli, c.InsCli, p.ID_FRETE"
            " From FatPed p LEFT JOIN FinCli c ON (c.CodCli = p.CodCli)"
            " Where p.CodEmp = :CodEmp and p.DteFat = :DteFat and p.NroNfs = :NroNfs and p.SitFat = 'Faturado'"
            " and p.EnvNfe = 'Sim'");
    else if (k.tip == OutrosTipos)
        sql = QStringLiteral(
            "Select g.NroNfs, g.TotGer, g.ObsDes, g.TraSda, g.NomTra, g.TenTra, g.EndTra, g.NumTra, g.BaiTra, g.CidTra,"
            " g.UfeTra, g.CgcTra, g.InsTra, c.NomCli, g.TefCli, g.EnfCli, g.NrfCli, g.BafCli, g.CifCli, g.UffCli,"
            " c.Pt1Cli, c.Fo1Cli, c.CgcCli, c.InsCli, g.ID_FRETE"
            " From FatGer g LEFT JOIN FinCli c ON (c.CodCli = g.CodCli)"
            " Where g.CodEmp = :CodEmp and g.DteFat = :DteFat and g.NroNfs = :NroNfs and g.SitGer = 'Faturado'"
            " and g.EnvNfe = 'Sim'");
    else
        // The RMA note's freight is its NF-e freight mode (TIPFRT), else the one its CIF or FOB gives.
        sql = QStringLiteral(
            "Select n.NroNfs, n.TotGer, n.ObsDes, n.CodTra, n.NomTra, n.TenTra, n.EndTra, n.NumTra, n.BaiTra, n.CidTra,"
            " n.UfeTra, n.CgcTra, n.InsTra, f.NomFor, n.TenFor, n.EndFor, n.NumFor, n.BaiFor, n.CidFor, n.UfeFor,"
            " f.PrtFor, f.FonFor, f.CgcFor, f.InsFor,"
            " IIF(TRIM(n.TipFrt) SIMILAR TO '[0-9]', TRIM(n.TipFrt),"
            "     IIF(TRIM(n.FrtNfs) = 'CIF', '0', IIF(TRIM(n.FrtNfs) = 'FOB', '1', '9')))"
            " From CmpNfs n LEFT JOIN FinFor f ON (f.CodFor = n.CodFor)"
            " Where n.CodEmp = :CodEmp and n.DteFat = :DteFat and n.NroNfs = :NroNfs and n.SitNfs = 'Faturado'"
            " and n.EnvNfe = 'Sim'");
    QSqlQuery q = Database::exec(sql, parametros(k));
    if (!q.next())
        return std::nullopt;
    DadosNota d;
    int i = 0;
    d.nroNfs = q.value(i++).toInt();
    d.totGer = dec(q.value(i++), 2);
    d.obsDes = Database::cleaned(q.value(i++)).toString();
    d.traSda = q.value(i++).toInt();
    // The list follows the select's order exactly, from the carrier's name to the recipient's
    // registration; i is left on the last column, the freight.
    for (QString *s : {&d.nomTra, &d.tenTra, &d.endTra, &d.numTra, &d.baiTra, &d.cidTra, &d.ufeTra, &d.cgcTra, &d.insTra,
                       &d.nomCli, &d.tenCli, &d.endCli, &d.numCli, &d.baiCli, &d.cidCli, &d.ufeCli, &d.ptCli, &d.foCli,
                       &d.cgcCli, &d.insCli})
        *s = texto(q.value(i++));
    // For an RMA note the select has already chosen the code: a one-digit TipFrt is used as it is,
    // otherwise CIF gives 0 (paid), FOB gives 1 (payable) and the rest 9 (no freight).
    d.idFrete = q.value(i);
    return d;
}

/// The carrier block: typed on the note, or the registered carrier's row.
struct Transporte
{
    QString nome, endereco, telefone, cidade, estado, cnpj, ie;
};

// A prefix goes in brackets before the number, "11" becoming "( 11 ) " and then the number;
// without a prefix the number stands alone.
QString telefone(const QString &prefixo, const QString &numero)
{
    return prefixo.trimmed().isEmpty() ? numero.trimmed()
                                       : QStringLiteral("( ") + prefixo.trimmed() + QStringLiteral(" ) ") + numero.trimmed();
}

Transporte transporte(const DadosNota &d)
{
    Transporte t;
    // The note has no telephone for a typed carrier, so that field stays empty in this branch.
    if (d.traSda < 1) {
        t.nome = d.nomTra;
        t.endereco = d.tenTra + d.endTra;
        if (!d.numTra.isEmpty())
            t.endereco += QStringLiteral(", ") + d.numTra;
        if (!d.baiTra.isEmpty())
            t.endereco += QLatin1Char(' ') + d.baiTra;
        t.cidade = d.cidTra;
        t.estado = d.ufeTra;
        t.cnpj = FormataCNPJCPF(d.cgcTra);
        t.ie = d.insTra;
        return t;
    }
    QSqlQuery q = Database::exec(QStringLiteral("Select NomTra, TenTra, EndTra, NumTra, RefTra, BaiTra, CidTra, SigUfe, PrtTra,"
                                                " FonTra, CgcTra, InsTra From FinTra Where CodTra = :CodTra"),
                                 {{QStringLiteral("CodTra"), d.traSda}});
    // A code without a registered row gives an empty block, and the print goes on with blank
    // carrier fields.
    if (!q.next())
        return t;
    auto v = [&](int i) { return texto(q.value(i)); };
    t.nome = v(0);
    // Puts the address together from the parts that are filled: "RUA", "DAS FLORES", "10" and
    // "FUNDOS" give "RUA DAS FLORES, 10 FUNDOS". Without the first part the text begins at the
    // street's name.
    t.endereco = v(1).isEmpty() ? v(2) : v(1) + QLatin1Char(' ') + v(2);
    if (!v(3).isEmpty())
        t.endereco += QStringLiteral(", ") + v(3);
    if (!v(4).isEmpty())
        t.endereco += QLatin1Char(' ') + v(4);
    t.cidade = v(6);
    t.estado = v(7);
    t.telefone = telefone(v(8), v(9));
    t.cnpj = FormataCNPJCPF(v(10));
    t.ie = v(11);
    return t;
}

} // namespace

// Lays out the page header, one detail band repeated per line, the summary and the page footer.
// The summary form, resumo, shortens the company block and drops the logo, the goods' value and
// the totals; the rest is common to both.
ReportDocument impressao(const Chave &k, const ContextoLogin &login, bool resumo)
{
    const std::optional<DadosNota> nd = dadosNota(k);
    // The note's data is read with the issued and sent conditions, so a note that has stopped
    // qualifying is refused here before anything is laid out.
    if (!nd)
        throw RefusedValueError(kNaoQualifica);
    const DadosNota &d = *nd;
    const Transporte tr = transporte(d);

    Query volumes(nullptr, QStringLiteral("FatDes"));
    // Null weights are read as 0, so the lines show a figure and the sums have a number to add.
    // The unit prints as its code.
    volumes.setSql(QStringLiteral("Select FatDes.NroDes, FatDes.QtdVol, FatDes.CodUnd, FatDes.NomCon,"
                                  " Coalesce(FatDes.PesDes, 0) as PesDes, Coalesce(FatDes.PesLiqDes, 0) as PesLiqDes"
                                  " From FatDes Where FatDes.CodEmp = :CodEmp and FatDes.TipDes = :Tip"
                                  " and FatDes.DteFat = :DteFat and FatDes.NroNfs = :NroNfs Order by FatDes.NroDes"));
    volumes.setParam(QStringLiteral("CodEmp"), k.codEmp);
    volumes.setParam(QStringLiteral("Tip"), k.tip);
    volumes.setParam(QStringLiteral("DteFat"), k.dteFat);
    volumes.setParam(QStringLiteral("NroNfs"), k.nroNfs);
    volumes.open();

    Report r;
    r.title = QStringLiteral("Minuta de Despacho");
    r.page.margins = QMarginsF(8, 8, 8, 8);
    // The report keeps a pointer to this local Query, so the document must be built before the
    // function returns.
    r.dataset = &volumes;
    // The usable width: a 210 mm page less 8 mm of margin on either side leaves 194.
    const double largura = 210 - 16;
    // Returns the item by reference so that a caller can adjust it afterwards, as the title does
    // with its size and the remark with its wrapping.
    auto rotulo = [](ReportBand &b, const QRectF &rr, const QString &t, bool negrito = false) -> ReportItem & {
        ReportItem &i = b.add(ReportItem::Label, rr, t);
        i.fontSize = 8;
        i.bold = negrito;
        return i;
    };

    // The page header: the company, the note, the carrier and the recipient.
    ReportBand &topo = r.addBand(BandKind::PageHeader, resumo ? 74 : 96);
    // y is the running top of the next block; the blocks are placed relative to it, so the two
    // forms differ in where they start and share the code that follows.
    double y = 0;
    double x = 0;
    if (!resumo) {
        // The logo from the data folder (the program's resource folder, set by QUARVEL_DATA_DIR).
        const QString logo = Paths::findNoCase(Paths::dataDir(), QStringLiteral("Print.bmp"));
        if (QFileInfo::exists(logo)) {
            ReportItem &img = topo.add(ReportItem::Image, QRectF(0, 0, 30, 20));
            img.image = QImage(logo);
            // The text moves right by the logo's 30 mm and a gap of 2; without a logo file it
            // starts at the left edge.
            x = 32;
        }
        const QString fone = login.foneEmp.trimmed().isEmpty() ? QStringLiteral(" ")
                                                               : QStringLiteral("Telefone ") + login.foneEmp.trimmed();
        const QString fax = login.faxEmp.trimmed().isEmpty() ? QStringLiteral(" ")
                                                             : QStringLiteral("Fax ") + login.faxEmp.trimmed();
        rotulo(topo, QRectF(x, 0, 120, 4), login.apeEmp, true);
        rotulo(topo, QRectF(x, 4, 120, 4), login.nomEmp);
        rotulo(topo, QRectF(x, 8, 120, 4), login.endEmp);
        rotulo(topo, QRectF(x, 12, 120, 4), login.cidUfCepEmp);
        rotulo(topo, QRectF(x, 16, 60, 4), fone);
        rotulo(topo, QRectF(x + 60, 16, 60, 4), fax);
        y = 22;
    } else {
        const QString fone = login.foneEmp.trimmed().isEmpty() ? QStringLiteral(" ")
                                                               : QStringLiteral("Telefone ") + login.foneEmp.trimmed();
        rotulo(topo, QRectF(0, 0, 150, 4), login.apeEmp + QStringLiteral("  ") + login.nomEmp, true);
        rotulo(topo, QRectF(0, 4, 190, 4),
               login.endEmp + QStringLiteral("  ") + login.cidUfCepEmp + QStringLiteral("  ") + fone);
        y = 10;
    }
    // Ends at 140 + 54 = 194, the right edge of the usable width, in both forms.
    rotulo(topo, QRectF(140, 0, 54, 4),
           QStringLiteral("Emissão : ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    ReportItem &titulo = rotulo(topo, QRectF(0, y, 100, 6), r.title, true);
    titulo.fontSize = 12;
    rotulo(topo, QRectF(110, y, 84, 6), QStringLiteral("Nota Fiscal No. ") + QString::number(d.nroNfs), true);
    y += 8;
    topo.add(ReportItem::Line, QRectF(0, y, largura, 0));
    y += 1;
    rotulo(topo, QRectF(0, y, 40, 4), QStringLiteral("Transporte"), true);
    rotulo(topo, QRectF(0, y + 4, 190, 4), tr.nome);
    rotulo(topo, QRectF(0, y + 8, 120, 4), QStringLiteral("Endereço ") + tr.endereco);
    rotulo(topo, QRectF(124, y + 8, 70, 4), QStringLiteral("Telefone ") + tr.telefone);
    rotulo(topo, QRectF(0, y + 12, 80, 4), QStringLiteral("Cidade ") + tr.cidade);
    rotulo(topo, QRectF(84, y + 12, 30, 4), QStringLiteral("Estado ") + tr.estado);
    rotulo(topo, QRectF(0, y + 16, 80, 4), QStringLiteral("CNPJ  ") + tr.cnpj);
    rotulo(topo, QRectF(84, y + 16, 100, 4), QStringLiteral("Inscrição Estadual ") + tr.ie);
    y += 21;
    topo.add(ReportItem::Line, QRectF(0, y, largura, 0));
    y += 1;
    QString endCli = d.tenCli + d.endCli;
    if (!d.numCli.isEmpty())
        endCli += QStringLiteral(", ") + d.numCli;
    if (!d.baiCli.isEmpty())
        endCli += QLatin1Char(' ') + d.baiCli;
    rotulo(topo, QRectF(0, y, 40, 4), QStringLiteral("Destinatario"), true);
    rotulo(topo, QRectF(0, y + 4, 190, 4), d.nomCli);
    rotulo(topo, QRectF(0, y + 8, 120, 4), QStringLiteral("Endereço ") + endCli);
    rotulo(topo, QRectF(124, y + 8, 70, 4), QStringLiteral("Telefone ") + telefone(d.ptCli, d.foCli));
    rotulo(topo, QRectF(0, y + 12, 80, 4), QStringLiteral("Cidade ") + d.cidCli);
    rotulo(topo, QRectF(84, y + 12, 30, 4), QStringLiteral("Estado ") + d.ufeCli);
    rotulo(topo, QRectF(0, y + 16, 80, 4), QStringLiteral("CPF/CNPJ ") + FormataCNPJCPF(d.cgcCli));
    rotulo(topo, QRectF(84, y + 16, 100, 4), QStringLiteral("Inscrição Estadual ") + d.insCli);
    y += 21;
    topo.add(ReportItem::Line, QRectF(0, y, largura, 0));
    y += 1;
    // These positions and widths are repeated by the detail fields and, for the numbers, by the
    // sums. Moving a column means changing it in all three places, or headings and figures part.
    const struct { const char *t; double x, w; bool dir; } colunas[] = {
        {"Quantidade", 0, 22, true},      {"    UN    ", 26, 18, false}, {"Conteudo", 46, 80, false},
        {"Peso Bruto", 128, 30, true},    {"Peso Liquido", 162, 32, true}};
    for (const auto &c : colunas) {
        ReportItem &i = rotulo(topo, QRectF(c.x, y, c.w, 5), QString::fromUtf8(c.t), true);
        if (c.dir)
            i.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    // Replaces the height given at creation with the space used: y ends at 75 in the full form,
    // making 81, and at 63 in the summary form, making 69.
    topo.height = y + 6;

    ReportBand &linha = r.addBand(BandKind::Detail, 5);
    // A format marks the field as a number and aligns it to the right, under its right-aligned
    // heading; a text passes none and keeps the default alignment.
    auto campo = [&](const QRectF &rr, const QString &f, const QString &formato = {}) -> ReportItem & {
        ReportItem &i = linha.add(ReportItem::FieldText, rr, f);
        i.fontSize = 8;
        i.format = formato;
        if (!formato.isEmpty())
            i.align = Qt::AlignRight | Qt::AlignVCenter;
        return i;
    };
    campo(QRectF(0, 0, 22, 4), QStringLiteral("QTDVOL"), QStringLiteral("###,###,##0"));
    campo(QRectF(26, 0, 18, 4), QStringLiteral("CODUND"));
    campo(QRectF(46, 0, 80, 4), QStringLiteral("NOMCON"));
    campo(QRectF(128, 0, 30, 4), QStringLiteral("PESDES"), QStringLiteral("#,##0.0000"));
    campo(QRectF(162, 0, 32, 4), QStringLiteral("PESLIQDES"), QStringLiteral("#,##0.0000"));

    // The height is provisional and is set at the end of the band, once s shows how far the
    // content reached.
    ReportBand &fim = r.addBand(BandKind::Summary, resumo ? 82 : 92);
    fim.add(ReportItem::Line, QRectF(0, 0.5, largura, 0));
    double s = 2;
    if (!resumo) {
        // Written with the Brazilian separators: 1234.5 prints as 1.234,50.
        rotulo(fim, QRectF(0, s, 80, 4),
               QStringLiteral("Valor da Mercadoria ") + QLocale(QLocale::Portuguese, QLocale::Brazil).toString(d.totGer.toDouble(), 'f', 2));
        s += 5;
        // The totals are the report's own sums over the lines printed.
        rotulo(fim, QRectF(0, s, 20, 4), QStringLiteral("Total:"), true);
        // A sum takes the dataset's field name, as the detail fields do. The weights are totalled
        // with two decimals although the lines show four.
        auto soma = [&](const QRectF &rr, const QString &f, const QString &formato) {
            ReportItem &i = fim.add(ReportItem::Sum, rr, f);
            i.field = f;
            i.format = formato;
            i.fontSize = 8;
            i.bold = true;
            i.align = Qt::AlignRight | Qt::AlignVCenter;
        };
        soma(QRectF(0, s, 22, 4), QStringLiteral("QTDVOL"), QStringLiteral("###,###,##0"));
        soma(QRectF(128, s, 30, 4), QStringLiteral("PESDES"), QStringLiteral("#,##0.00"));
        soma(QRectF(162, s, 32, 4), QStringLiteral("PESLIQDES"), QStringLiteral("#,##0.00"));
        s += 6;
    }
    rotulo(fim, QRectF(0, s, 20, 4), QStringLiteral("Frete"), true);
    rotulo(fim, QRectF(22, s, 100, 4), textoFrete(d.idFrete));
    s += 5;
    rotulo(fim, QRectF(0, s, 30, 4), QStringLiteral("Observações"), true);
    // simplified turns line breaks and runs of blanks into single blanks, and the item then wraps
    // the text within its own 8 mm height.
    ReportItem &obs = rotulo(fim, QRectF(0, s + 4, largura, 8), d.obsDes.simplified());
    obs.multiLine = true;
    s += 14;
    const QDate hoje = QDate::currentDate();
    rotulo(fim, QRectF(0, s, 120, 4), localEData(login.cidEmp.trimmed(), hoje));
    s += 12;
    // Two signature lines of 90 mm with a gap of 10: the carrier's on the left, the issuing
    // company's on the right.
    fim.add(ReportItem::Line, QRectF(0, s, 90, 0));
    fim.add(ReportItem::Line, QRectF(100, s, 90, 0));
    rotulo(fim, QRectF(0, s + 1, 90, 4), QStringLiteral("                   Assinatura do Transportador                   "));
    // The name is centred by its leading blanks rather than by the item's alignment, so the result
    // is approximate in a proportional font.
    rotulo(fim, QRectF(100, s + 1, 90, 4), centralizaNome(login.nomEmp));
    s += 9;
    // The collection number, date, plate and name are blanks to be filled in by hand, spaced 5 mm
    // apart.
    rotulo(fim, QRectF(0, s, 190, 4), QStringLiteral("Nº DE COLETA: _________________________"));
    rotulo(fim, QRectF(0, s + 5, 190, 4), QStringLiteral("DATA DA COLETA: _____/_____/__________."));
    rotulo(fim, QRectF(0, s + 10, 190, 4), QStringLiteral("PLACA DO VEÍCULO:___________________________________________"));
    rotulo(fim, QRectF(0, s + 15, 190, 4), QStringLiteral("NOME LEGÍVEL:_______________________________________________"));
    // The full form ends at 53 + 20 = 73 and the summary form at 42 + 20 = 62.
    fim.height = s + 20;

    ReportBand &rodape = r.addBand(BandKind::PageFooter, 6);
    ReportItem &pagina = rodape.add(ReportItem::PageNumber, QRectF(150, 1, 44, 4), QStringLiteral("Pagina No. %1"));
    pagina.fontSize = 8;
    // Built here while volumes is still open; the Query is destroyed when the function returns.
    return r.build();
}

} // namespace MinutaDespacho
