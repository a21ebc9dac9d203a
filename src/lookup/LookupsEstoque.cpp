// Item lookups: by description (with stock and prices), by old code, with stock, prices and
// costs, by reference and by part number. The keyed searches replace the stored statements;
// the stored ones list every item that the searches may list.

#include "lookup/DescricoesComuns.h"
#include "lookup/TfmPsqPro.h"

#include <functional>
#include <utility>
#include <vector>

using namespace Pesquisa;

namespace {
/// A result that the dialog fills itself (the names of the name memory).
Resultado PsqEstProprio(const char *nome) { return {QLatin1String(nome), QString(), Tipo::Texto}; }

// An item is identified by these four columns together; TfmPsqPrc joins its stock and price rows
// on the same four. A statement used with this key has to select each of them, as those of
// TfmPsqPro, TfmPsqCAn and TfmPsqRef do.
const QString kPsqEstChave = QStringLiteral("CodClp;CodGru;CodSub;CodPro");

// Names the columns that the item statements share, including some that the grids show, such as
// DscPro. The list has to agree with each Select: TfmPsqPro takes it with CodSt1, TfmPsqCAn
// without, and TfmPsqPrc adjusts it further.
QStringList PsqEstColunasItem(bool comOrigem)
{
    // CodIte is no table column but an alias that the statements build from three codes: CodGru
    // 01, CodSub 02 and CodPro 0003 give 01.02.0003. CodClp is not part of that text, so CodIte
    // alone does not stand for the full key.
    QStringList c{QStringLiteral("CodClp"), QStringLiteral("CodGru"), QStringLiteral("CodSub"), QStringLiteral("CodPro"),
                  QStringLiteral("DscPro"), QStringLiteral("RefPro"), QStringLiteral("SimPro"), QStringLiteral("CbaPro"),
                  QStringLiteral("NumPro"), QStringLiteral("CodUns"), QStringLiteral("ClfSai"), QStringLiteral("SaiIpi"),
                  QStringLiteral("SaiIcm"), QStringLiteral("QtdEmb"), QStringLiteral("CodTip"), QStringLiteral("CodCat"),
                  QStringLiteral("FlgPro"), QStringLiteral("LocPro"), QStringLiteral("CodAnt"), QStringLiteral("CodMrc"),
                  QStringLiteral("CodIte")};
    if (comOrigem)
        c << QStringLiteral("CodSt1");
    return c;
}
} // namespace

// Modelo() runs before the base class is constructed, so it must not use any state of the object.
// It returns a reference to a function-local static, which is built on the first call and then
// shared by later dialogs of the class.
TfmPsqPro::TfmPsqPro(QWidget *owner) : TfmPsqProBase(Modelo(), false, owner) {}

// The statement selects codes but not NomClp, NomGru or NomSub, so these three results have no
// column behind them and go through PsqEstProprio. A column added to this Select alone must not
// simply go into PsqEstColunasItem, because TfmPsqCAn and TfmPsqPrc use that list too.
const Descricao &TfmPsqPro::Modelo()
{
    static const Descricao d{
        .classe = QStringLiteral("TfmPsqPro"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstPro"),
        .titulo = QStringLiteral("Itens - Descrição"), .dicaEnter = QStringLiteral("ENTER - Confirmar Item"),
        .tamanho = {772, 479},
        .sql = QStringLiteral("Select CodClp, CodGru, CodSt1, CodSub, CodPro, DscPro, RefPro, SimPro, CbaPro, NumPro,\n"
                              "CodUns, ClfSai, SaiIpi, SaiIcm, QtdEmb, CodTip, CodCat, FlgPro, LocPro, CodAnt, CodMrc,\n"
                              "CodGru || '.' || CodSub || '.' || CodPro as CodIte\n"
                              "From EstPro\n"
                              "Where FlbPro = ' '\n"
                              "Order by DscPro"),
        .chave = kPsqEstChave,
        .busca = Uma(QStringLiteral("DscPro")),
        .colunas = {{QStringLiteral("DscPro"), 40, QStringLiteral("Descrição do Item")},
                    {QStringLiteral("RefPro"), 17, QStringLiteral("Referência Interna")},
                    {QStringLiteral("CodIte"), 14, QStringLiteral("Código")},
                    {QStringLiteral("NumPro"), 17, QStringLiteral("Part Number")},
                    {QStringLiteral("CodAnt"), 18, QStringLiteral("Cód. Antigo")}},
        .ocultas = PsqEstColunasItem(true),
        .resultados = {Txt("SimPro"), Txt("CodClp"), Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("DscPro"),
                       Txt("CbaPro"), PsqEstProprio("NomClp"), PsqEstProprio("NomGru"), PsqEstProprio("NomSub")},
    };
    return d;
}

TfmPsqCAn::TfmPsqCAn(QWidget *owner) : TfmPsqProBase(Modelo(), true, owner) {}

// The search column is DscPro here as well; the difference lies in the old code. CodAnt stands
// ahead of CodIte in the grid and is also returned as a result. CodSt1 is absent from this Select,
// so the hidden list is asked for without it.
const Descricao &TfmPsqCAn::Modelo()
{
    static const Descricao d{
        .classe = QStringLiteral("TfmPsqCAn"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstPro"),
        .titulo = QStringLiteral("Itens - Descrição"), .dicaEnter = QStringLiteral("ENTER - Confirmar Item"),
        .tamanho = {772, 479},
        .sql = QStringLiteral("Select CodClp, CodGru, CodSub, CodPro, DscPro, RefPro, SimPro, CbaPro, NumPro,\n"
                              "CodUns, ClfSai, SaiIpi, SaiIcm, QtdEmb, CodTip, CodCat, FlgPro, LocPro, CodAnt, CodMrc,\n"
                              "CodGru || '.' || CodSub || '.' || CodPro as CodIte\n"
                              "From EstPro\n"
                              "Where FlbPro = ' '\n"
                              "Order by DscPro"),
        .chave = kPsqEstChave,
        .busca = Uma(QStringLiteral("DscPro")),
        .colunas = {{QStringLiteral("DscPro"), 39, QStringLiteral("Descrição do Item")},
                    {QStringLiteral("RefPro"), 17, QStringLiteral("Referência Interna")},
                    {QStringLiteral("CodAnt"), 15, QStringLiteral("Código Ant")},
                    {QStringLiteral("NumPro"), 20, QStringLiteral("Part Number")},
                    {QStringLiteral("CodIte"), 15, QStringLiteral("Cód. Atual")}},
        .ocultas = PsqEstColunasItem(false),
        .resultados = {Txt("SimPro"), Txt("CodClp"), Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("CodAnt"),
                       Txt("DscPro"), Txt("CbaPro"), PsqEstProprio("NomClp"), PsqEstProprio("NomGru"),
                       PsqEstProprio("NomSub")},
    };
    return d;
}

// The name tables are left joined, so an item without an EstMrc row stays listed with a null
// NomMrc; EstIte, EstQte and GerEmp are inner joined and do remove items. SldIte is QtdQte less
// reservations and QtdRma, rounded to four places: 100 - (30 + 5) gives 65, and a null in one of
// them makes it null. RESERVAS is queried twice because a Select column cannot refer to the alias
// QtrIte of another.
const Descricao &TfmPsqPrc::Modelo()
{
    // The stored list: the items that have a row and a stock row in the company :CodEmp
    // (the user's company unless the caller says otherwise).
    static const Descricao d{
        .classe = QStringLiteral("TfmPsqPrc"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstPro"),
        .titulo = QStringLiteral("Itens - Descrição"), .dicaEnter = QStringLiteral("ENTER - Confirmar Item"),
        .tamanho = {772, 479},
        .sql = QStringLiteral(
            "Select EstPro.CodClp, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro, EstPro.RefPro,\n"
            "EstPro.SimPro, EstPro.CbaPro, EstPro.NumPro, EstPro.CodUns, EstPro.ClfSai, EstPro.SaiIpi, EstPro.SaiIcm,\n"
            "EstPro.QtdEmb, EstPro.CodTip, EstPro.CodCat, EstPro.FlgPro, EstPro.CodAnt, EstPro.CodMrc,\n"
            "EstPro.CodGru || '.' || EstPro.CodSub || '.' || EstPro.CodPro as CodIte,\n"
            "clp.NomClp, gru.NomGru, sub.NomSub, cat.NomCat, tip.NomTip, mrc.NomMrc,\n"
            "ite.CodEmp, GerEmp.ApeEmp,\n"
            "qte.QtdQte QtdIte, qte.QtmQte QtmIte,\n"
            "(SELECT QTD_RESERVADA FROM RESERVAS(qte.CODEMP,qte.CODCLP,qte.CODGRU,qte.CODSUB,qte.CODPRO)) QtrIte,\n"
            "qte.QtdRma, qte.QtaQte QtaIte,\n"
            "Round(qte.QtdQte - ((SELECT QTD_RESERVADA FROM RESERVAS(qte.CODEMP,qte.CODCLP,qte.CODGRU,qte.CODSUB,qte.CODPRO))"
            " + qte.QtdRma),4) as SldIte,\n"
            "ite.Ds1Ite, ite.Ds2Ite, ite.Ds3Ite, ite.Ds4Ite, ite.Ds5Ite,\n"
            "ite.Dp1Ite, ite.Dp2Ite, ite.Dp3Ite, ite.Dp4Ite, ite.Dp5Ite,\n"
            "ite.Vb1Ite, ite.Vb2Ite, ite.Vb3Ite, ite.Vb4Ite, ite.Vb5Ite,\n"
            "ite.Vp1Ite, ite.Vp2Ite, ite.Vp3Ite, ite.Vp4Ite, ite.Vp5Ite,\n"
            "ite.VpfIte, ite.DulCmp, ite.QtdCmp, ite.VmeIte\n"
            "From EstPro\n"
            "left join EstClp clp on clp.CodClp = EstPro.CodClp\n"
            "left join EstGru gru on gru.CodGru = EstPro.CodGru\n"
            "left join EstSub sub on sub.CodGru = EstPro.CodGru and sub.CodSub = EstPro.CodSub\n"
            "left join EstCat cat on cat.CodCat = EstPro.CodCat\n"
            "left join EstTip tip on tip.CodTip = EstPro.CodTip\n"
            "left join EstMrc mrc on mrc.CodMrc = EstPro.CodMrc\n"
            "join EstIte ite on ite.CodClp = EstPro.CodClp and ite.CodGru = EstPro.CodGru\n"
            "  and ite.CodSub = EstPro.CodSub and ite.CodPro = EstPro.CodPro\n"
            "join EstQte qte on qte.CodEmp = ite.CodEmp and qte.CodClp = ite.CodClp and qte.CodGru = ite.CodGru\n"
            "  and qte.CodSub = ite.CodSub and qte.CodPro = ite.CodPro\n"
            "join GerEmp on GerEmp.CodEmp = ite.CodEmp\n"
            "Where EstPro.FlbPro = ' '\n"
            "  and ite.CodEmp = :CodEmp\n"
            "Order by EstPro.DscPro"),
        .busca = Uma(QStringLiteral("DscPro")),
        .colunas = {{QStringLiteral("DscPro"), 40, QStringLiteral("Descrição do Item")},
                    {QStringLiteral("RefPro"), 20, QStringLiteral("Referência Interna")},
                    {QStringLiteral("CodIte"), 14, QStringLiteral("Código")},
                    {QStringLiteral("NumPro"), 20, QStringLiteral("Part Number")},
                    {QStringLiteral("CodAnt"), 12, QStringLiteral("Cód. Antigo")}},
        .ocultas = [] {
            QStringList c = PsqEstColunasItem(false);
            // This Select has no LocPro, unlike those of TfmPsqPro and TfmPsqCAn, so the shared
            // name has to go.
            c.removeAll(QStringLiteral("LocPro"));
            // The aliases count here, not the table columns: QtdQte reaches the result as QtdIte
            // and QtaQte as QtaIte, while QtdRma keeps its own name. NomClp, NomGru and NomSub are
            // selected in this statement, so the results read them with Txt().
            c << QStringLiteral("NomClp") << QStringLiteral("NomGru") << QStringLiteral("NomSub") << QStringLiteral("NomCat")
              << QStringLiteral("NomTip") << QStringLiteral("NomMrc") << QStringLiteral("CodEmp") << QStringLiteral("ApeEmp")
              << QStringLiteral("QtdIte") << QStringLiteral("QtmIte") << QStringLiteral("QtrIte") << QStringLiteral("QtdRma")
              << QStringLiteral("QtaIte") << QStringLiteral("SldIte") << QStringLiteral("VpfIte") << QStringLiteral("DulCmp")
              << QStringLiteral("QtdCmp") << QStringLiteral("VmeIte");
            // Four prefixes by five numbers give twenty names, Ds1Ite to Vp5Ite. Each arg() call
            // fills the lowest marker left: "Ds" turns %1%2Ite into Ds%2Ite, then 1 turns that
            // into Ds1Ite. A sixth number would need a change both here and in the Select.
            for (const char *p : {"Ds", "Dp", "Vb", "Vp"})
                for (int i = 1; i <= 5; ++i)
                    c << QStringLiteral("%1%2Ite").arg(QLatin1String(p)).arg(i);
            // The total is 58 names, one for each column of the Select: 20 from the shared list
            // without LocPro, 18 named one by one and 20 from the loop. Comparing the two counts
            // is a quick check after a change.
            return c;
        }(),
        .resultados = {Txt("SimPro"), Txt("CodClp"), Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("DscPro"),
                       Txt("CbaPro"), Txt("NomClp"), Txt("NomGru"), Txt("NomSub")},
    };
    return d;
}

namespace {
// Two arguments are needed because an "as" alias cannot stand in a Where clause: TfmPsqPar selects
// "EstPro.NumPro as RefPro" but filters and sorts by EstPro.NumPro, while TfmPsqRef passes
// EstPro.RefPro for both. Either way the result has a RefPro column, so both lookups use the same
// grid and search columns.
QString PsqEstSqlReferencia(const QString &colunaReferencia, const QString &naoNula)
{
    // Only a null in the searched column excludes an item; a value made of blanks passes the test.
    // EstGru is joined through EstSub and not through the item, so an item whose EstSub row is
    // missing stays listed but has neither NomSub nor NomGru.
    return QStringLiteral("Select EstPro.CodClp, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro,\n"
                          "       %1, EstClp.NomClp, EstGru.NomGru, EstSub.NomSub,\n"
                          "       EstPro.SimPro, EstPro.CbaPro,\n"
                          "       EstPro.CodGru || '.' || EstPro.CodSub || '.' || EstPro.CodPro as CodIte\n"
                          "From EstPro LEFT JOIN EstClp ON (EstPro.CodClp = EstClp.CodClp)\n"
                          "            LEFT JOIN EstSub ON (EstPro.CodGru = EstSub.CodGru)\n"
                          "                            AND (EstPro.CodSub = EstSub.CodSub)\n"
                          "            LEFT JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru)\n"
                          "Where EstPro.FlbPro = ' '\n"
                          "  and %2 is not null\n"
                          "Order by %2")
        .arg(colunaReferencia, naoNula);
}

// Both boxes depend on NomGru and NomSub, which PsqEstSqlReferencia selects. The lambdas capture
// nothing and read the query handed to them, so the same boxes serve TfmPsqRef and TfmPsqPar.
QList<Caixa> PsqEstCaixasGrupo()
{
    return {{QStringLiteral("EdNomGru"), QStringLiteral("Grupo :"), [](Query &q) { return Valor(q, QStringLiteral("NomGru")); }},
            {QStringLiteral("EdNomSub"), QStringLiteral("Sub-Grupo :"),
             [](Query &q) { return Valor(q, QStringLiteral("NomSub")); }}};
}
} // namespace

// The list is sorted by the column that it searches and shows, RefPro under its own name, and it
// declares the item key; TfmPsqPar sorts by a column shown under another name and leaves the key
// out. RefPro is also returned here, as the last result.
PSQ_DEFINE(TfmPsqRef, {
    .classe = QStringLiteral("TfmPsqRef"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstPro"),
    .titulo = QStringLiteral("Itens - Referência"), .dicaEnter = QStringLiteral("Enter - Confirmar Item"),
    .layout = Layout::Compacto, .tamanho = {768, 305},
    .sql = PsqEstSqlReferencia(QStringLiteral("EstPro.RefPro"), QStringLiteral("EstPro.RefPro")),
    .chave = kPsqEstChave,
    .busca = Uma(QStringLiteral("RefPro")),
    .colunas = {{QStringLiteral("RefPro"), 20}, {QStringLiteral("DscPro"), 50}, {QStringLiteral("CodIte"), 14},
                {QStringLiteral("CbaPro"), 20}},
    .resultados = {Txt("SimPro"), Txt("CodClp"), Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("DscPro"),
                   Txt("CbaPro"), Txt("NomClp"), Txt("NomGru"), Txt("NomSub"), Txt("RefPro")},
    .caixas = PsqEstCaixasGrupo(),
    .caixasPorLinha = 2,
})

PSQ_DEFINE(TfmPsqPar, {
    .classe = QStringLiteral("TfmPsqPar"), .entidade = QStringLiteral("Pro"), .tabela = QStringLiteral("EstPro"),
    .titulo = QStringLiteral("Itens - Referência"), .dicaEnter = QStringLiteral("Enter - Confirmar Item"),
    .layout = Layout::Compacto, .tamanho = {768, 302},
    // Ordered by a column the list names otherwise (RefPro): read whole, not in pages.
    .sql = PsqEstSqlReferencia(QStringLiteral("EstPro.NumPro as RefPro"), QStringLiteral("EstPro.NumPro")),
    .busca = Uma(QStringLiteral("RefPro")),
    .colunas = {{QStringLiteral("RefPro"), 20}, {QStringLiteral("DscPro"), 50}, {QStringLiteral("CodIte"), 14},
                {QStringLiteral("CbaPro"), 20}},
    .resultados = {Txt("SimPro"), Txt("CodClp"), Txt("CodGru"), Txt("CodSub"), Txt("CodPro"), Txt("DscPro"),
                   Txt("CbaPro"), Txt("NomClp"), Txt("NomGru"), Txt("NomSub")},
    .caixas = PsqEstCaixasGrupo(),
    .caixasPorLinha = 2,
})

namespace {
using PsqEstFabrica = std::function<Pesquisa::Dialogo *(QWidget *)>;

// This one table feeds both public functions below, so a name that ClassesPesquisaItens() reports
// is also one that CriaPesquisaItens() can build. A new item lookup needs an entry here to be
// reachable through them.
const std::vector<std::pair<QString, PsqEstFabrica>> &PsqEstFabricas()
{
    static const std::vector<std::pair<QString, PsqEstFabrica>> lista{
        {QStringLiteral("TfmPsqPro"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPro(o); }},
        {QStringLiteral("TfmPsqCAn"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCAn(o); }},
        {QStringLiteral("TfmPsqPrc"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPrc(o); }},
        {QStringLiteral("TfmPsqRef"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqRef(o); }},
        {QStringLiteral("TfmPsqPar"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPar(o); }},
    };
    return lista;
}
} // namespace

QStringList ClassesPesquisaItens()
{
    QStringList nomes;
    for (const auto &f : PsqEstFabricas())
        nomes << f.first;
    return nomes;
}

// The name must match exactly, including case: "TfmPsqRef" finds its entry, "tfmpsqref" does not.
// Each successful call builds a new dialog and hands `owner` to its constructor; nothing is cached
// or reused here.
Pesquisa::Dialogo *CriaPesquisaItens(const QString &classe, QWidget *owner)
{
    for (const auto &f : PsqEstFabricas())
        if (f.first == classe)
            return f.second(owner);
    // An unknown class raises no error, so the caller must test for null before using the result.
    return nullptr;
}
