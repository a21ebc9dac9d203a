/*
 * Turns typed filters, or the family and key of one note, into SQL over four kinds of notes, and
 * runs it on the list's Query. Four base selects share one column layout; selecao adds conditions
 * to them and joins them, while selecaoDaNota takes the single select its family needs. The row
 * opened this way is read back by linhaAtual as a family tag plus a key, and abreItens uses that
 * tag to choose the items table. Typed values travel in a parameter map filled alongside the text,
 * so the SQL and its map belong together and are handed over as a pair.
 */
#include "cancellation/ListaCancelamento.h"

#include "notes/TipoNota.h"
#include "platform/db/Query.h"

namespace ListaCancelamento {

namespace {

// One select per family, the same columns in the same types.
const QString kComercial = QStringLiteral(
    "Select Cast('FP' as VarChar(2)) as Tab, p.CodEmp, p.DteRes, p.NumRes, p.SeqLib, p.SeqFat, 0 as SeqDev,"
    " p.NroNfs, p.DteFat, Cast(p.HreFat as VarChar(8)) as HreFat, p.CodCli, Cast(p.CodCf1 as VarChar(15)) as CodCf1,"
    " Cast(p.TotFat as Numeric(15,2)) as TotFat, Cast(p.TotIpi as Numeric(15,2)) as TotIpi,"
    " Cast(p.TotGer as Numeric(15,2)) as TotGer, Cast(p.SitFat as VarChar(45)) as SitFat,"
    " Cast(p.FlgNfe as VarChar(3)) as FlgNfe, Cast(p.EnvNfe as VarChar(3)) as EnvNfe,"
    " Cast(p.SeqNfe as VarChar(44)) as SeqNfe, c.NomCli, v.ApeVen"
    " From FatPed p LEFT JOIN FinCli c ON (c.CodCli = p.CodCli) LEFT JOIN FinVen v ON (v.CodVen = p.CodVen)"
    " Where 1 = 1");
// The zeros for SeqLib, SeqFat and SeqDev fill the key parts this family lacks, and DteGer and
// NumGer go out under the names DteRes and NumRes. A column added to one select must be added at
// the same position and in the same type to the other three, or the union no longer fits.
const QString kOutras = QStringLiteral(
    "Select Cast('FG' as VarChar(2)) as Tab, g.CodEmp, g.DteGer as DteRes, g.NumGer as NumRes, 0 as SeqLib,"
    " 0 as SeqFat, 0 as SeqDev, g.NroNfs, g.DteFat, Cast(g.HreFat as VarChar(8)) as HreFat, g.CodCli,"
    " Cast(g.CodCf1 as VarChar(15)) as CodCf1, Cast(g.TotGe1 as Numeric(15,2)) as TotFat,"
    " Cast(g.TotIpi as Numeric(15,2)) as TotIpi, Cast(g.TotGer as Numeric(15,2)) as TotGer,"
    " Cast(g.SitGer as VarChar(45)) as SitFat, Cast(g.FlgNfe as VarChar(3)) as FlgNfe,"
    " Cast(g.EnvNfe as VarChar(3)) as EnvNfe, Cast(g.SeqNfe as VarChar(44)) as SeqNfe, c.NomCli, v.ApeVen"
    " From FatGer g LEFT JOIN FinCli c ON (c.CodCli = g.CodCli) LEFT JOIN FinVen v ON (v.CodVen = g.CodVen)"
    " Where 1 = 1");
// The return's own date, hour and total take the places of the invoice's, so DteFat in the list is
// DteDev here. This select fills SeqDev from its table, where the other three put a zero.
const QString kDevolucoes = QStringLiteral(
    "Select Cast('FD' as VarChar(2)) as Tab, d.CodEmp, d.DteRes, d.NumRes, d.SeqLib, d.SeqFat, d.SeqDev,"
    " d.NroNfs, d.DteDev as DteFat, Cast(d.HreDev as VarChar(8)) as HreFat, d.CodCli,"
    " Cast(d.CodCf1 as VarChar(15)) as CodCf1, Cast(d.TotDev as Numeric(15,2)) as TotFat,"
    " Cast(d.TotIpi as Numeric(15,2)) as TotIpi, Cast(d.TotGer as Numeric(15,2)) as TotGer,"
    " Cast(d.SitDev as VarChar(45)) as SitFat, Cast(d.FlgNfe as VarChar(3)) as FlgNfe,"
    " Cast(d.EnvNfe as VarChar(3)) as EnvNfe, Cast(d.SeqNfe as VarChar(44)) as SeqNfe, c.NomCli, v.ApeVen"
    " From FatDev d LEFT JOIN FinCli c ON (c.CodCli = d.CodCli) LEFT JOIN FinVen v ON (v.CodVen = d.CodVen)"
    " Where 1 = 1");

// The packing lists' notes sent to their supplier (CmpNfs): the supplier in the client's
// columns, no order and no seller of their own.
const QString kRma = QStringLiteral(
    "Select Cast('CN' as VarChar(2)) as Tab, n.CodEmp, n.DteNfs as DteRes, n.SeqNfs as NumRes, 0 as SeqLib,"
    " 0 as SeqFat, 0 as SeqDev, n.NroNfs, n.DteFat, Cast(n.HreFat as VarChar(8)) as HreFat, n.CodFor as CodCli,"
    " Cast(n.CodCf1 as VarChar(15)) as CodCf1, Cast(n.TotGe1 as Numeric(15,2)) as TotFat,"
    " Cast(n.TotIpi as Numeric(15,2)) as TotIpi, Cast(n.TotGer as Numeric(15,2)) as TotGer,"
    " Cast(n.SitNfs as VarChar(45)) as SitFat, Cast(n.FlgNfe as VarChar(3)) as FlgNfe,"
    " Cast(n.EnvNfe as VarChar(3)) as EnvNfe, Cast(n.SeqNfe as VarChar(44)) as SeqNfe, f.NomFor as NomCli,"
    " Cast(null as VarChar(40)) as ApeVen"
    " From CmpNfs n LEFT JOIN FinFor f ON (f.CodFor = n.CodFor)"
    " Where 1 = 1");

// Reads a whole number from 0 to 2147483647, blanks around it allowed: " 42 " gives 42, while
// "12a", "-1" and "2147483648" are refused with the box's label in the message. A blank text is
// refused too, so callers test for it first.
QVariant inteiro(const QString &typed, const QString &rotulo)
{
    bool ok = false;
    const qint64 n = typed.trimmed().toLongLong(&ok);
    // The number is parsed in 64 bits so that a value just past the int range is caught here
    // instead of being cut by the cast below.
    if (!ok || n < 0 || n > 2147483647)
        throw RefusedValueError(QStringLiteral("Valor Inválido para o Campo %1.").arg(rotulo));
    return int(n);
}

} // namespace

// Grows four separate texts and joins them at the end, because a condition must land inside the
// select whose table alias it names. Throws from inteiro before anything is returned, though p may
// already hold the values of earlier filters.
QString selecao(const Filtros &f, QVariantMap &p)
{
    // The other-type notes issued, the returns' entry notes issued; the one note read after its
    // cancellation (selecaoDaNota) is shown whatever its state.
    QString fp = kComercial, fg = kOutras + QStringLiteral(" and g.SitGer = 'Faturado'"),
            fd = kDevolucoes + QStringLiteral(" and d.SitDev = 'Devolvido'"),
            cn = kRma + QStringLiteral(" and n.SitNfs = 'Faturado' and n.EnvNfe = 'Sim'");
    // A filter's condition on each family that has the column (an empty column: the family is
    // not narrowed; "-": the family is left out).
    auto filtro = [&](const QVariant &valor, const QString &nome, const QString &cp, const QString &cg,
                      const QString &cd, const QString &cc, const QString &op = QStringLiteral("=")) {
        // The position in this table, counted from 1, becomes the parameter's suffix: 1
        // commercial, 2 other types, 3 returns, 4 packing lists.
        const std::pair<QString *, QString> familias[] = {{&fp, cp}, {&fg, cg}, {&fd, cd}, {&cn, cc}};
        int i = 0;
        for (const auto &[sql, coluna] : familias) {
            ++i;
            if (coluna.isEmpty())
                continue;
            // The false condition empties the family but keeps its select in place, so the union
            // has the same four branches whatever was typed.
            if (coluna == QLatin1String("-")) {
                *sql += QStringLiteral(" and 1 <> 1");
                continue;
            }
            // A filter is bound once per family under its own name: company 3 gives F_CODEMP_1 to
            // F_CODEMP_4, four entries holding 3.
            const QString param = QStringLiteral("F_%1_%2").arg(nome).arg(i);
            *sql += QStringLiteral(" and %1 %2 :%3").arg(coluna, op, param);
            p.insert(param, valor);
        }
    };
    // An order number leaves commercial notes and returns; the other two families come back empty.
    if (!f.numRes.trimmed().isEmpty())
        filtro(inteiro(f.numRes, QStringLiteral("Pedido")), QStringLiteral("NUMRES"), QStringLiteral("p.NumRes"),
               QStringLiteral("-"), QStringLiteral("d.NumRes"), QStringLiteral("-"));
    if (!f.codEmp.trimmed().isEmpty())
        filtro(inteiro(f.codEmp, QStringLiteral("Empresa")), QStringLiteral("CODEMP"), QStringLiteral("p.CodEmp"),
               QStringLiteral("g.CodEmp"), QStringLiteral("d.CodEmp"), QStringLiteral("n.CodEmp"));
    // The packing lists drop out because the CodCli they show is a supplier's code, which could
    // coincide with a client's.
    if (!f.codCli.trimmed().isEmpty())
        filtro(inteiro(f.codCli, QStringLiteral("Cliente")), QStringLiteral("CODCLI"), QStringLiteral("p.CodCli"),
               QStringLiteral("g.CodCli"), QStringLiteral("d.CodCli"), QStringLiteral("-"));
    if (!f.codVen.trimmed().isEmpty())
        filtro(inteiro(f.codVen, QStringLiteral("Vendedor")), QStringLiteral("CODVEN"), QStringLiteral("p.CodVen"),
               QString(), QStringLiteral("d.CodVen"), QStringLiteral("-"));
    if (!f.nroNfs.trimmed().isEmpty())
        filtro(inteiro(f.nroNfs, QStringLiteral("Nota Fiscal")), QStringLiteral("NRONFS"), QStringLiteral("p.NroNfs"),
               QStringLiteral("g.NroNfs"), QStringLiteral("d.NroNfs"), QStringLiteral("n.NroNfs"));
    // Both ends are inclusive, and either may be given alone. Returns are compared by their return
    // date.
    if (f.dteFat1.isValid())
        filtro(f.dteFat1, QStringLiteral("DTEFAT1"), QStringLiteral("p.DteFat"), QStringLiteral("g.DteFat"),
               QStringLiteral("d.DteDev"), QStringLiteral("n.DteFat"), QStringLiteral(">="));
    if (f.dteFat2.isValid())
        filtro(f.dteFat2, QStringLiteral("DTEFAT2"), QStringLiteral("p.DteFat"), QStringLiteral("g.DteFat"),
               QStringLiteral("d.DteDev"), QStringLiteral("n.DteFat"), QStringLiteral("<="));
    // The order goes by position, 2 being CodEmp and 8 NroNfs, so moving a column in the base
    // selects changes the sorting without an error.
    return fp + QStringLiteral(" Union All ") + fg + QStringLiteral(" Union All ") + fd + QStringLiteral(" Union All ") + cn
           + QStringLiteral(" Order by 2, 8");
}

// Picks one base select and pins it to the key. Parameters are added as the branches need them, so
// p ends up holding just the names its SQL uses. A tab other than "FG", "CN" or "FD" is read as
// commercial.
QString selecaoDaNota(const QString &tab, const ChaveNota &k, QVariantMap &p)
{
    p.insert(QStringLiteral("K_CODEMP"), k.codEmp);
    p.insert(QStringLiteral("K_DTERES"), k.dteRes);
    p.insert(QStringLiteral("K_NUMRES"), k.numRes);
    if (tab == QLatin1String("FG"))
        return kOutras + QStringLiteral(" and g.CodEmp = :K_CODEMP and g.DteGer = :K_DTERES and g.NumGer = :K_NUMRES");
    if (tab == QLatin1String("CN"))
        return kRma + QStringLiteral(" and n.CodEmp = :K_CODEMP and n.DteNfs = :K_DTERES and n.SeqNfs = :K_NUMRES");
    // Reached after the two families keyed by company, date and number have returned; their SQL
    // does not name these parameters.
    p.insert(QStringLiteral("K_SEQLIB"), k.seqLib);
    p.insert(QStringLiteral("K_SEQFAT"), k.seqFat);
    if (tab == QLatin1String("FD")) {
        p.insert(QStringLiteral("K_SEQDEV"), k.seqDev);
        return kDevolucoes + QStringLiteral(" and d.CodEmp = :K_CODEMP and d.DteRes = :K_DTERES and d.NumRes = :K_NUMRES"
                                            " and d.SeqLib = :K_SEQLIB and d.SeqFat = :K_SEQFAT and d.SeqDev = :K_SEQDEV");
    }
    return kComercial + QStringLiteral(" and p.CodEmp = :K_CODEMP and p.DteRes = :K_DTERES and p.NumRes = :K_NUMRES"
                                       " and p.SeqLib = :K_SEQLIB and p.SeqFat = :K_SEQFAT");
}

// TAB belongs to the key because two families can hold the same company, date and number, with
// zeros in the remaining parts.
void preparaLista(Query &lista) { lista.setKeyFields(QStringLiteral("TAB;CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV")); }

namespace {
// Closes the list before its text and parameters are replaced, then opens it with the new pair.
void abre(Query &lista, const QString &sql, const QVariantMap &p)
{
    lista.close();
    lista.setSql(sql);
    lista.setParams(p);
    lista.open();
}
} // namespace

void seleciona(Query &lista, const Filtros &f)
{
    QVariantMap p;
    // Built before abre touches the list, so a refused number throws while the rows shown so far
    // are still open.
    const QString sql = selecao(f, p);
    abre(lista, sql, p);
}

void abreNota(Query &lista, const QString &tab, const ChaveNota &k)
{
    QVariantMap p;
    const QString sql = selecaoDaNota(tab, k, p);
    abre(lista, sql, p);
}

// A closed or empty list gives a default Linha, whose empty tab tells abreItens that there is
// nothing to open.
Linha linhaAtual(const Query &lista)
{
    Linha l;
    if (!lista.isActive() || lista.isEmpty())
        return l;
    l.tab = lista.value(QStringLiteral("TAB")).toString().trimmed();
    // The braces fill the key by position, so the order of these reads matters: company, date,
    // number, then the three sequences.
    l.chave = {lista.value(QStringLiteral("CODEMP")).toInt(), lista.value(QStringLiteral("DTERES")).toDate(),
               lista.value(QStringLiteral("NUMRES")).toInt(), lista.value(QStringLiteral("SEQLIB")).toInt(),
               lista.value(QStringLiteral("SEQFAT")).toInt(), lista.value(QStringLiteral("SEQDEV")).toInt()};
    l.numero = lista.value(QStringLiteral("NRONFS")).toInt();
    return l;
}

const TipoNota *tipoDe(const QString &tab, bool nfe)
{
    return TiposNota::busca(tab, nfe ? VarianteNota::NFe : VarianteNota::Papel);
}

// The four queries rename their columns to the same seven names, which lets one grid and one set
// of display formats serve them. Closing comes first, so a row without a family leaves the grid
// empty rather than showing the previous note's items.
void abreItens(Query &itens, const Linha &l)
{
    itens.close();
    QVariantMap p{{QStringLiteral("CodEmp"), l.chave.codEmp}, {QStringLiteral("DteRes"), l.chave.dteRes},
                  {QStringLiteral("NumRes"), l.chave.numRes}};
    QString sql;
    if (l.tab == QLatin1String("FG")) {
        sql = QStringLiteral(
            "Select TextoOcor(CodClp,'-',CodGru,'.',CodSub,'.',CodPro) as CodIte, DesGe2 as DesPe4, QtpGe2 as QtpPe4,"
            " VluGe2 as VluPe4, IcmGe2 as IcmPe4, IpiGe2 as IpiPe4, TotGe2 as TotPe4 From FatGe2"
            " Where CodEmp = :CodEmp and DteGer = :DteRes and NumGer = :NumRes Order by NroGe2");
    } else if (l.tab == QLatin1String("CN")) {
        sql = QStringLiteral(
            "Select TextoOcor(CodClp,'-',CodGru,'.',CodSub,'.',CodPro) as CodIte, DesNf2 as DesPe4, QtpNf2 as QtpPe4,"
            " VluNf2 as VluPe4, IcmNf2 as IcmPe4, IpiNf2 as IpiPe4, TotNf2 as TotPe4 From CmpNf2"
            " Where CodEmp = :CodEmp and DteNfs = :DteRes and SeqNfs = :NumRes Order by NroNf2");
    } else if (l.tab == QLatin1String("FD")) {
        // The entry note's items: what came back (the quantity returned at the invoice's net
        // unit price), as its print and its NF-e have them.
        sql = QStringLiteral(
            "Select TextoOcor(CodClp,'-',CodGru,'.',CodSub,'.',CodPro) as CodIte, DesDv2 as DesPe4, UltQtd as QtpPe4,"
            " VlqDv2 as VluPe4, IcmDv2 as IcmPe4, IpiDv2 as IpiPe4, TotDv2 as TotPe4 From FatDv2"
            " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat"
            " and SeqDev = :SeqDev and UltQtd > 0 Order by NroDv2");
        // Added here because this is the one items query that names the three sequences.
        p.insert(QStringLiteral("SeqLib"), l.chave.seqLib);
        p.insert(QStringLiteral("SeqFat"), l.chave.seqFat);
        p.insert(QStringLiteral("SeqDev"), l.chave.seqDev);
    } else {
        // Commercial items are read by company, date and order number; the release and invoicing
        // sequences of the row take no part.
        sql = QStringLiteral(
            "Select TextoOcor(CodClp,'-',CodGru,'.',CodSub,'.',CodPro) as CodIte, DesPe2 as DesPe4, QtpPe2 as QtpPe4,"
            " VluPe2 as VluPe4, IcmPe2 as IcmPe4, IpiPe2 as IpiPe4, TotPe2 as TotPe4 From FatPe2"
            " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes Order by NroPe2");
    }
    // With an empty tab the chain above has fallen into its last branch and built a text, which is
    // dropped here unopened.
    if (l.tab.isEmpty())
        return;
    itens.setSql(sql);
    itens.setParams(p);
    itens.open();
    // Quantity and price with four decimals, the rates whole, the total in cents.
    for (const char *c : {"QTPPE4", "VLUPE4"})
        itens.field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    for (const char *c : {"IPIPE4", "ICMPE4"})
        itens.field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("##0"));
    itens.field(QStringLiteral("TOTPE4")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
}

} // namespace ListaCancelamento
