/*
 * Lists, prints, enters, confirms, cancels and deletes returns held in FatDep with their items in
 * FatDe2. A row picked in the list becomes a Chave through chaveDe, and the reads, prints and
 * writes of an existing return start from that five-part key. Entry runs in steps:
 * confereCabecalho accepts the header, insere stores it and hands back its key, gravaItem fills
 * the quantities and confirma closes it. The state moves from NaoConcluido to Concluido to
 * Cancelado, and exclui is open only to the first. Changes to stored rows go through guarded
 * writes that carry the expected old values, so a concurrent change becomes a conflict instead of
 * being overwritten.
 */
#include "rma/DevolucaoRomaneio.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>
#include <QTime>

#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace DevolucaoRomaneio {

namespace {

// One name serves both the company filter of the list and the login's company condition, so the
// two act on the same column.
const QString kEmpresa = QStringLiteral("FatDep.CodEmp");

// The names must match the placeholders of kOndeChave and of the item statement in impressao; both
// are bound from this one map.
QVariantMap parametros(const Chave &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp},
            {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes},
            {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqDep"), k.seqDep}};
}

// Starts with a space because le appends it directly after "Where". The columns carry no table
// name, so it suits a statement over a single table only; impressao, which joins several, spells
// out its own condition.
const QString kOndeChave = QStringLiteral(" CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                          " and SeqLib = :SeqLib and SeqDep = :SeqDep");

// Starts a write with the return's key already set; the caller adds the guards and the new values.
// The five columns identify one FatDep row, but in FatDe2 they cover every item of the return, so
// a write there must also add SEQDE2, as gravaItem does.
EscritaGuardada escrita(const QString &tabela, const Chave &k)
{
    EscritaGuardada e(tabela);
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTERES"), k.dteRes)
        .chave(QStringLiteral("NUMRES"), k.numRes)
        .chave(QStringLiteral("SEQLIB"), k.seqLib)
        .chave(QStringLiteral("SEQDEP"), k.seqDep);
    return e;
}

// A null or unreadable number becomes the default Decimal, which the comparisons here use as zero:
// a return without a total therefore fails the totGer test of podeConfirmar.
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }
// For values that are compared or shown: the trim lets a blank-padded "Sim" or state still equal
// its constant. Texts that must go back as old values of a guarded write are read without it.
QString texto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }

const QString kNaoExiste = QStringLiteral("Devolução não localizada.");

} // namespace

// ---- the list

const ListaDeclarada &lista()
{
    // Built on the first call and then shared, so the returned reference stays valid for the rest
    // of the run and the declaration must not depend on the user or the login.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // The two DTEDEP filters share a column and form a range closed at both ends: 1 March and
        // 31 March select both of those days too. Either one may be left out to leave that side
        // open.
        d.filtros = {
            {"NUMRES", "Número do Pedido", C::Numero, "FatDep.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"UFERES", "Estado de :", C::Estado, "PedRes.UfeRes", F::Igual, F::Texto, "EdPsqUfeRes"},
            FiltroCodigoEmpresa(kEmpresa),
            FiltroCodigoCliente(QStringLiteral("FatDep.CodCli")),
            FiltroCodigoVendedor(QStringLiteral("FatDep.CodVen")),
            {"DTEDEP1", "Realizada Em", C::DataDigitada, "FatDep.DteDep", F::MaiorIgual, F::Data, "EdPsqDteDe1"},
            {"DTEDEP2", "Realizada Em", C::DataDigitada, "FatDep.DteDep", F::MenorIgual, F::Data, "EdPsqDteDe2", P::Ate},
        };
        d.colunas = {
            {"NUMRES", "Pedido", 8, "FatDep.NumRes", {}},
            {"SEQLIB", "Liberação", 6, "FatDep.SeqLib", {}},
            {"DTEDEP", "Emissão", 10, "FatDep.DteDep", {}},
            {"HREDEP", "Hora", 8, "FatDep.HreDep", {}},
            {"CODCLI", "Cliente", 7, "FatDep.CodCli", {}},
            {"CODVEN", "Vend", 5, "FatDep.CodVen", {}},
            {"TOTGER", "Total Devolvido", 12, "FatDep.TotGer", QStringLiteral("###,###,##0.00")},
            {"LOGUSU", "Responsavel", 12, "GerUsu.LogUsu", {}},
        };
        // These five columns feed camposChave, by which preparaLista keys the list, and chaveDe
        // reads them back by name. Dropping one would leave that part of the key without its
        // value.
        d.chave = QStringList{"FatDep.CodEmp", "FatDep.DteRes", "FatDep.NumRes", "FatDep.SeqLib", "FatDep.SeqDep"};
        d.outras = QStringList{"FatDep.SitDep", "FinCli.ApeCli as NomCli", "FinVen.ApeVen", "FatDep.AtuEst",
                               "FatDep.IntFin", "FatDep.QtiDep"};
        // The left joins keep a return in the list when its order, customer, seller or user row is
        // missing. PedRes is joined for the state filter. The text ends inside a Where, so callers
        // can append conditions that begin with "and" without checking whether one is already
        // there.
        d.origem = QStringLiteral("\nFrom FatDep LEFT JOIN PedRes ON (PedRes.CodEmp = FatDep.CodEmp and PedRes.DteRes = "
                                  "FatDep.DteRes and PedRes.NumRes = FatDep.NumRes)\n"
                                  "LEFT JOIN FinCli ON (FatDep.CodCli = FinCli.CodCli)\n"
                                  "LEFT JOIN FinVen ON (FatDep.CodVen = FinVen.CodVen)\n"
                                  "LEFT JOIN GerUsu ON (FatDep.CodUsu = GerUsu.CodUsu)\n"
                                  "Where FatDep.SeqDep >= 0");
        return d;
    }();
    return l;
}

QString ordem(int indice)
{
    // Each order ends with number, release and sequence, so rows that tie on customer, seller or
    // date still come in a steady order. An index outside 0 to 2 falls back to the order number.
    switch (indice) {
    case 0: return QStringLiteral(" Order by FatDep.CodCli,FatDep.NumRes,FatDep.SeqLib,FatDep.SeqDep");
    case 1: return QStringLiteral(" Order by FatDep.CodVen,FatDep.NumRes,FatDep.SeqLib,FatDep.SeqDep");
    case 2: return QStringLiteral(" Order by FatDep.DteDep,FatDep.NumRes,FatDep.SeqLib,FatDep.SeqDep");
    default: return QStringLiteral(" Order by FatDep.NumRes,FatDep.SeqLib,FatDep.SeqDep");
    }
}

void preparaLista(Query &l, Query &itens)
{
    l.setKeyFields(lista().camposChave());
    // The placeholders carry the names of the list's key fields, from which setMaster links the
    // two queries. The condition on UltQts hides the items of the release of which nothing is
    // returned.
    itens.setSql(QStringLiteral(
        "Select FatDe2.CodEmp, FatDe2.DteRes, FatDe2.NumRes, FatDe2.SeqLib, FatDe2.SeqDep, FatDe2.SeqDe2,"
        " FatDe2.CodGru || '.' || FatDe2.CodSub || '.' || FatDe2.CodPro as DscPro, FatDe2.DesDe2, FatDe2.UltQts,"
        " FatDe2.QtdRma, FatDe2.VlqDe2, FatDe2.TotGe2 From FatDe2"
        " Where FatDe2.CodEmp = :CodEmp and FatDe2.DteRes = :DteRes and FatDe2.NumRes = :NumRes"
        " and FatDe2.SeqLib = :SeqLib and FatDe2.SeqDep = :SeqDep and FatDe2.UltQts > 0 Order by FatDe2.SeqDe2"));
    // SEQDE2 completes the key, since the five fields of the master repeat on each item of the
    // same return.
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQDEP;SEQDE2"));
    itens.setMaster(&l, QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQDEP"));
}

void abreDoDia(Query &l, const QDate &dia, const ContextoLogin &contexto)
{
    // The pieces must stay in this order: selection, company condition, day, sorting. The first
    // ends in an open Where and the last closes the statement.
    AbreComEmpresa(l,
                   lista().selecao() + CondicaoEmpresa(contexto, kEmpresa)
                       + QStringLiteral(" and FatDep.DteDep = :DteDep Order by FatDep.DteDep,FatDep.NumRes"),
                   {{QStringLiteral("DteDep"), dia}}, contexto);
}

void seleciona(Query &l, const ValoresFiltro &valores, int indice, const ContextoLogin &contexto)
{
    // The condition and its parameters are taken from the same filter object after define has
    // filled it, so the placeholders in the text and the bound values agree. A value that cannot
    // be read throws before the list is opened.
    FiltroLista fl = lista().filtroLista();
    lista().define(fl, valores);
    AbreComEmpresa(l, lista().selecao() + CondicaoEmpresa(contexto, kEmpresa) + fl.condicao() + ordem(indice),
                   fl.parametros(), contexto);
}

Chave chaveDe(const Query &q)
{
    // With no open query or no row the result is a default key, whose valida() is false because
    // its company is 0. Callers can test that instead of the query.
    if (!q.isActive() || q.isEmpty())
        return {};
    return {q.value(QStringLiteral("CODEMP")).toInt(), q.value(QStringLiteral("DTERES")).toDate(),
            q.value(QStringLiteral("NUMRES")).toInt(), q.value(QStringLiteral("SEQLIB")).toInt(),
            q.value(QStringLiteral("SEQDEP")).toInt()};
}

std::optional<Cabecalho> le(const Chave &k)
{
    // The columns are read by position below, 0 for SitDep to 11 for CodVen, so a column added or
    // moved here must be moved there as well.
    QSqlQuery q = Database::exec(QStringLiteral("Select SitDep, FlgDep, ObsDep, ObsCft, AtuEst, IntFin, QtiDep, TotGer,"
                                                " TotDep, QtsDep, CodCli, CodVen From FatDep Where")
                                     + kOndeChave,
                                 parametros(k));
    if (!q.next())
        return std::nullopt;
    Cabecalho c;
    c.chave = k;
    c.sitDep = texto(q.value(0));
    // The mark and both remarks stay untrimmed. confirma and cancela send the remarks back as the
    // expected old values, and a trimmed text would no longer match a stored one with outer
    // blanks.
    c.flgDep = Database::cleaned(q.value(1)).toString();
    c.obsDep = Database::cleaned(q.value(2)).toString();
    c.obsCft = Database::cleaned(q.value(3)).toString();
    // Only "Sim" turns a switch on; null, blank or another text reads as false.
    c.atuEst = texto(q.value(4)) == QLatin1String("Sim");
    c.intFin = texto(q.value(5)) == QLatin1String("Sim");
    c.qtiDep = q.value(6).toInt();
    c.totGer = dec(q.value(7));
    c.totDep = dec(q.value(8));
    c.qtsDep = dec(q.value(9));
    c.codCli = q.value(10).toInt();
    c.codVen = q.value(11).toInt();
    return c;
}

void exclui(const Chave &k)
{
    // The read serves to choose the message for a return that is gone, cancelled or otherwise not
    // open. The delete itself again requires NaoConcluido, which covers a change of state between
    // the read and the delete.
    const std::optional<Cabecalho> c = le(k);
    if (!c)
        throw UpdateConflictError(kNaoExiste);
    if (c->sitDep == Cancelado)
        throw RefusedValueError(QStringLiteral("Operação não Pode ser Realizada. Devolução já Cancelada."));
    if (c->sitDep != NaoConcluido)
        throw RefusedValueError(QStringLiteral("Operação não Pode ser Realizada. Devolução já Concluida."));
    // The items go with the header (the database's own key).
    escrita(QStringLiteral("FatDep"), k).exige(QStringLiteral("SITDEP"), NaoConcluido).exclui();
}

QString perguntaCancelamento(bool atuEst, bool intFin)
{
    // Each switch contributes its own line and the introduction appears if at least one is on.
    // With stock on and credit off, the text holds the question, the introduction and the stock
    // line; the separators are added in any case.
    const QString estoque = atuEst ? QStringLiteral(" . Saida do Estoque dos Itens Devolvidos;") : QString();
    const QString receber = intFin ? QStringLiteral(" . Cancelamento de Creditos Gerados ao Cliente.") : QString();
    QString t = QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? ");
    if (atuEst || intFin)
        t += QStringLiteral("\n \n Ao Confirmar Ocorrerão os Seguintes Lançamentos :");
    return t + QStringLiteral("\n \n") + estoque + QStringLiteral("\n \n") + receber;
}

void cancela(const Chave &k, const QString &obs, int codUsu)
{
    // The trim only tests for a blank reason. The text is stored as typed, cut to 500 characters.
    if (obs.trimmed().isEmpty())
        throw RefusedValueError(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."));
    const std::optional<Cabecalho> c = le(k);
    if (!c)
        throw UpdateConflictError(kNaoExiste);
    // The expected state is the fixed Concluido, not the one just read, so an open or already
    // cancelled return ends in the conflict message. The date, time and user of cancellation are
    // expected to be null, which holds only before a first cancellation. The read supplies the old
    // remark; le turns null into empty text, so empty goes back as null.
    escrita(QStringLiteral("FatDep"), k)
        .mensagemConflito(QStringLiteral("Operação não Pode ser Realizada. A Devolução foi Alterada em Outra Estação."))
        .altera(QStringLiteral("SITDEP"), Concluido, Cancelado)
        .altera(QStringLiteral("OBSCFT"), c->obsCft.isEmpty() ? QVariant() : QVariant(c->obsCft), obs.left(500))
        .altera(QStringLiteral("DTCDEP"), QVariant(), QDate::currentDate())
        .altera(QStringLiteral("HRCDEP"), QVariant(), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")))
        .altera(QStringLiteral("USUCFT"), QVariant(), codUsu)
        .atualiza();
}

ReportDocument impressao(const Chave &k)
{
    // One statement feeds the whole print: each item row repeats the company, order, customer,
    // seller, total and remark, so the heading and the closing band can take them from the same
    // dataset as the detail.
    Query itens(nullptr, QStringLiteral("FatDe2"));
    itens.setSql(QStringLiteral(
        "Select FatDe2.NumRes, FatDe2.CodGru || '.' || FatDe2.CodSub || '.' || FatDe2.CodPro as DscPro, FatDe2.DesDe2,"
        " FatDe2.UltQts, FatDe2.QtdRma, FatDe2.VlqDe2, FatDe2.TotGe2, FatDep.TotGer, FatDep.ObsDep, PedRes.DteRes,"
        " TextoOcor(IntStrZeros(PedRes.CodCli,7),'-',FinCli.ApeCli,'','','','') as ApeCli,"
        " TextoOcor(IntStrZeros(PedRes.CodEmp,5),'-',GerEmp.ApeEmp,'','','','') as NomEmp,"
        " TextoOcor(IntStrZeros(PedRes.CodVen,5),'-',FinVen.ApeVen,'','','','') as ApeVen"
        " From FatDe2 LEFT JOIN FatDep ON (FatDep.CodEmp = FatDe2.CodEmp and FatDep.DteRes = FatDe2.DteRes and"
        " FatDep.NumRes = FatDe2.NumRes and FatDep.SeqLib = FatDe2.SeqLib and FatDep.SeqDep = FatDe2.SeqDep)"
        " LEFT JOIN PedRes ON (PedRes.CodEmp = FatDe2.CodEmp and PedRes.DteRes = FatDe2.DteRes and"
        " PedRes.NumRes = FatDe2.NumRes)"
        " LEFT JOIN FinCli ON (FinCli.CodCli = PedRes.CodCli) LEFT JOIN FinVen ON (FinVen.CodVen = PedRes.CodVen)"
        " LEFT JOIN GerEmp ON (GerEmp.CodEmp = PedRes.CodEmp)"
        " Where FatDe2.CodEmp = :CodEmp and FatDe2.DteRes = :DteRes and FatDe2.NumRes = :NumRes"
        " and FatDe2.SeqLib = :SeqLib and FatDe2.SeqDep = :SeqDep and FatDe2.UltQts > 0 Order by FatDe2.SeqDe2"));
    const QVariantMap p = parametros(k);
    itens.setParams(p);
    itens.open();

    Report r;
    r.title = QStringLiteral("Devolução de Romaneios");
    r.page.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    // The report keeps a pointer to this local query, so build() has to run before the function
    // returns.
    r.dataset = &itens;
    // The key fixes a single order number, so there is one group and its heading, which also
    // carries the column titles, is printed once for the return.
    r.groups.push_back({QStringLiteral("NUMRES")});
    // The usable width in millimetres: 210 less two margins of 6.35 gives 197.3. The columns below
    // end at 164 + 33 = 197 and so fit.
    const double largura = 210 - 2 * 6.35;
    auto rotulo = [](ReportBand &b, const QRectF &rr, const QString &t, bool negrito = false) -> ReportItem & {
        ReportItem &i = b.add(ReportItem::Label, rr, t);
        i.fontSize = 8;
        i.bold = negrito;
        return i;
    };
    // A format marks a numeric column and brings right alignment with it. The item is returned by
    // reference so that a caller can still change it, as the total and the remark do.
    auto campo = [](ReportBand &b, const QRectF &rr, const QString &f, const QString &formato = {}) -> ReportItem & {
        ReportItem &i = b.add(ReportItem::FieldText, rr, f);
        i.fontSize = 8;
        i.format = formato;
        if (!formato.isEmpty())
            i.align = Qt::AlignRight | Qt::AlignVCenter;
        return i;
    };
    ReportBand &topo = r.addBand(BandKind::PageHeader, 14);
    ReportItem &titulo = rotulo(topo, QRectF(0, 0, 120, 6), r.title, true);
    titulo.fontSize = 12;
    rotulo(topo, QRectF(130, 0, 67, 4),
           QStringLiteral("Emitido Em ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    ReportItem &pagina = topo.add(ReportItem::PageNumber, QRectF(130, 5, 67, 4), QStringLiteral("Página No. %1"));
    pagina.fontSize = 8;
    topo.add(ReportItem::Line, QRectF(0, 11, largura, 0));

    ReportBand &grupo = r.addBand(BandKind::GroupHeader, 24, 0);
    rotulo(grupo, QRectF(0, 0, 24, 4), QStringLiteral("Empresa"));
    campo(grupo, QRectF(26, 0, 100, 4), QStringLiteral("NOMEMP"));
    rotulo(grupo, QRectF(0, 4, 24, 4), QStringLiteral("Nro. do Pedido"));
    campo(grupo, QRectF(26, 4, 30, 4), QStringLiteral("NUMRES"));
    rotulo(grupo, QRectF(66, 4, 20, 4), QStringLiteral("Emitido Em"));
    campo(grupo, QRectF(86, 4, 30, 4), QStringLiteral("DTERES"));
    rotulo(grupo, QRectF(0, 8, 24, 4), QStringLiteral("Cliente"));
    campo(grupo, QRectF(26, 8, 100, 4), QStringLiteral("APECLI"));
    rotulo(grupo, QRectF(0, 12, 24, 4), QStringLiteral("Vendedor"));
    campo(grupo, QRectF(26, 12, 100, 4), QStringLiteral("APEVEN"));
    // The positions and widths must equal those of the detail fields below, or the titles drift
    // away from their columns. For example "Quantidade" at 100 with width 20 sits over ULTQTS at
    // 100 with width 20.
    const struct { const char *t; double x, w; bool dir; } colunas[] = {
        {"Item", 0, 25, false},        {"Descrição", 25, 75, false}, {"Quantidade", 100, 20, true},
        {"RMA", 120, 17, true},        {"Unitario", 137, 27, true},  {"Total Item", 164, 33, true}};
    for (const auto &c : colunas) {
        ReportItem &i = rotulo(grupo, QRectF(c.x, 18, c.w, 5), QString::fromUtf8(c.t), true);
        if (c.dir)
            i.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    ReportBand &item = r.addBand(BandKind::Detail, 5);
    campo(item, QRectF(0, 0, 25, 4), QStringLiteral("DSCPRO"));
    campo(item, QRectF(25, 0, 75, 4), QStringLiteral("DESDE2"));
    campo(item, QRectF(100, 0, 20, 4), QStringLiteral("ULTQTS"), QStringLiteral("###,###,##0"));
    campo(item, QRectF(120, 0, 17, 4), QStringLiteral("QTDRMA"), QStringLiteral("###,###,##0"));
    campo(item, QRectF(137, 0, 27, 4), QStringLiteral("VLQDE2"), QStringLiteral("###,###,##0.0000"));
    campo(item, QRectF(164, 0, 33, 4), QStringLiteral("TOTGE2"), QStringLiteral("###,###,##0.00"));

    ReportBand &fim = r.addBand(BandKind::Summary, 22);
    fim.add(ReportItem::Line, QRectF(0, 0.5, largura, 0));
    rotulo(fim, QRectF(110, 2, 50, 5), QStringLiteral("Crédito Disponibilizado"), true);
    // This is the total stored in the return's header and repeated on the rows, not a sum made by
    // the report, so it can be printed as a plain field.
    ReportItem &total = campo(fim, QRectF(160, 2, 37, 5), QStringLiteral("TOTGER"), QStringLiteral("###,###,##0.00"));
    total.bold = true;
    rotulo(fim, QRectF(0, 8, 25, 4), QStringLiteral("Observações"));
    ReportItem &obs = campo(fim, QRectF(25, 8, 172, 12), QStringLiteral("OBSDEP"));
    obs.multiLine = true;
    // Set after campo so that a long remark starts at the top left and wraps within its 12 mm.
    obs.align = Qt::AlignLeft | Qt::AlignTop;

    ReportDocument doc = r.build();
    doc.title = r.title;
    return doc;
}

// ---- the entry

Pedido pedidoPorNumero(int codEmp, int numRes)
{
    // Finds only the date, the newest one holding the number, and leaves the rest to pedido, so
    // both lookups share one rule for what counts as an order. Without a match, existe stays
    // false.
    Pedido p;
    QSqlQuery q = Database::exec(QStringLiteral("Select First 1 DteRes From PedRes Where CodEmp = :CodEmp and NumRes = :NumRes"
                                                " Order by DteRes Desc"),
                                 {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("NumRes"), numRes}});
    if (!q.next())
        return p;
    return pedido(codEmp, q.value(0).toDate(), numRes);
}

Pedido pedido(int codEmp, const QDate &dteRes, int numRes)
{
    Pedido p;
    QSqlQuery q = Database::exec(
        QStringLiteral("Select PedRes.DteRes, PedRes.UfeRes, PedRes.CodCli, PedRes.CodVen, FinCli.NomCli, FinVen.NomVen"
                       " From PedRes LEFT JOIN FinCli ON (FinCli.CodCli = PedRes.CodCli)"
                       " LEFT JOIN FinVen ON (FinVen.CodVen = PedRes.CodVen)"
                       " Where PedRes.CodEmp = :CodEmp and PedRes.DteRes = :DteRes and PedRes.NumRes = :NumRes"),
        {{QStringLiteral("CodEmp"), codEmp}, {QStringLiteral("DteRes"), dteRes}, {QStringLiteral("NumRes"), numRes}});
    // An order whose customer code is null or not positive counts as not found, so
    // confereCabecalho refuses it. A missing customer or seller record, by contrast, only leaves
    // the name empty, because of the left joins.
    if (!q.next() || q.value(2).toInt() <= 0)
        return p;
    p.existe = true;
    p.dteRes = q.value(0).toDate();
    p.ufeRes = texto(q.value(1));
    p.codCli = q.value(2).toInt();
    p.codVen = q.value(3).toInt();
    p.nomCli = texto(q.value(4));
    p.nomVen = texto(q.value(5));
    return p;
}

bool temSaldo(int codEmp, const QDate &dteRes, int numRes)
{
    // A null QtfRe2 counts as 0: an item with 10 ordered and null there differs and gives true,
    // while 10 against 10 does not. One differing item is enough for the whole order.
    return Database::scalar(QStringLiteral("Select Count(*) From PedRe2 Where CodEmp = :CodEmp and DteRes = :DteRes"
                                           " and NumRes = :NumRes and PedRe2.QtdRe2 <> Coalesce(PedRe2.QtfRe2, 0)"),
                            {{QStringLiteral("CodEmp"), codEmp},
                             {QStringLiteral("DteRes"), dteRes},
                             {QStringLiteral("NumRes"), numRes}})
               .toInt()
           > 0;
}

QString situacaoLiberacao(int codEmp, const QDate &dteRes, int numRes, int seqLib)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select SitLib From PedLib Where CodEmp = :CodEmp and DteRes = :DteRes"
                                                " and NumRes = :NumRes and SeqLib = :SeqLib"),
                                 {{QStringLiteral("CodEmp"), codEmp},
                                  {QStringLiteral("DteRes"), dteRes},
                                  {QStringLiteral("NumRes"), numRes},
                                  {QStringLiteral("SeqLib"), seqLib}});
    if (!q.next())
        return {};
    const QString s = texto(q.value(0));
    // A release that exists with a blank state gives a single space, so that empty text can mean
    // only that there is no such release. confereCabecalho depends on this difference.
    return s.isEmpty() ? QStringLiteral(" ") : s;
}

QString apelidoEmpresa(int codEmp)
{
    // Gives empty text both for an unknown company and for one whose short name is blank;
    // confereCabecalho reads empty as company not found.
    return texto(Database::scalar(QStringLiteral("Select ApeEmp From GerEmp Where CodEmp = :CodEmp"),
                                  {{QStringLiteral("CodEmp"), codEmp}}));
}

Recusa confereCabecalho(int codEmp, int numRes, const QDate &dteRes, int seqLib, const QDate &dteDep)
{
    // The checks stop at the first refusal and follow the dependencies: company, number and date
    // must be usable before the order is looked up, and the order must exist before its balance
    // and release are asked for. Company 1 with number 0 is refused on NUMRES without touching
    // PedRes.
    const QString obrigatorio = QStringLiteral("Campo de Preenchimento Obrigatorio não Informado.");
    if (codEmp <= 0)
        return {obrigatorio, QStringLiteral("CODEMP")};
    if (apelidoEmpresa(codEmp).isEmpty())
        return {QStringLiteral("Empresa Informada não Encontrada."), QStringLiteral("CODEMP")};
    if (numRes <= 0)
        return {obrigatorio, QStringLiteral("NUMRES")};
    if (!dteRes.isValid())
        return {obrigatorio, QStringLiteral("DTERES")};
    // The release is found by company, number and date: another order of the same number on
    // another date is another order.
    if (!pedido(codEmp, dteRes, numRes).existe)
        return {QStringLiteral("Pedido Informado não Encontrado."), QStringLiteral("NUMRES")};
    if (!temSaldo(codEmp, dteRes, numRes))
        return {QStringLiteral("Pedido sem Saldos para novas Devoluções."), QStringLiteral("NUMRES")};
    if (seqLib <= 0)
        return {obrigatorio, QStringLiteral("SEQLIB")};
    if (situacaoLiberacao(codEmp, dteRes, numRes, seqLib).isEmpty())
        return {QStringLiteral("Liberação não Encontrada para o Pedido."), QStringLiteral("SEQLIB")};
    if (!dteDep.isValid())
        return {QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"), QStringLiteral("DTEDEP")};
    return {};
}

Chave insere(int codEmp, const QDate &dteRes, int numRes, int seqLib, const QDate &dteDep, int codUsu)
{
    // SeqDep goes in as 0 and is numbered by the database, so the final key is not known here. The
    // tag stored in SeqReg is what identifies the new row, whatever sequence it received.
    const QString tag = GeraSeqArq();
    {
        TransactionScope t;
        // The state is written as a literal and must stay equal to the constant NaoConcluido,
        // which the later writes demand.
        Database::exec(QStringLiteral("Insert Into FatDep (CodEmp, DteRes, NumRes, SeqLib, SeqDep, DteDep, HreDep, QtiDep,"
                                      " SeqIte, CodUsu, FlgDep, SeqReg, SitDep)"
                                      " Values (:CodEmp, :DteRes, :NumRes, :SeqLib, 0, :DteDep, :HreDep, 0, 0, :CodUsu,"
                                      " ' ', :SeqReg, 'Nao Concluido')"),
                       {{QStringLiteral("CodEmp"), codEmp},
                        {QStringLiteral("DteRes"), dteRes},
                        {QStringLiteral("NumRes"), numRes},
                        {QStringLiteral("SeqLib"), seqLib},
                        {QStringLiteral("DteDep"), dteDep},
                        {QStringLiteral("HreDep"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))},
                        {QStringLiteral("CodUsu"), codUsu},
                        {QStringLiteral("SeqReg"), tag}});
        t.commit();
    }
    // Runs after the commit, so an exception from here on leaves the return stored.
    QSqlQuery q = Database::exec(QStringLiteral("Select CodEmp, DteRes, NumRes, SeqLib, SeqDep From FatDep Where SeqReg = :SeqReg"),
                                 {{QStringLiteral("SeqReg"), tag}});
    if (!q.next())
        throw UpdateConflictError(kNaoExiste);
    return {q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
}

void gravaData(const Chave &k, const QDate &antiga, const QDate &nova)
{
    // An invalid old date stands for a null column and is sent as null, so that the guard can
    // match a return without a date. Once the return is no longer NaoConcluido the write is
    // refused.
    escrita(QStringLiteral("FatDep"), k)
        .exige(QStringLiteral("SITDEP"), NaoConcluido)
        .altera(QStringLiteral("DTEDEP"), antiga.isValid() ? QVariant(antiga) : QVariant(), nova)
        .atualiza();
}

// Tests run from sign to balance to RMA, and the first failure gives the message. With a balance
// of 3 and 2 already held by this return, 5 passes and 5.0001 is refused. Zero for both is
// accepted, which is how an item is taken out of the return.
QString recusaQuantidades(const Item &lido, const Decimal &ultQts, const Decimal &qtdRma)
{
    if (ultQts.isNegative() || qtdRma.isNegative())
        return QStringLiteral("Quantidade Informada não Pode ser Negativa.");
    // What the release still has for the item: its balance and what this return holds now.
    if (ultQts > (lido.sldDe2 + lido.ultQts).rounded(4))
        return QStringLiteral("Quantidade Informada Maior que o Saldo a Devolver.");
    // Compared with the new returned quantity, not the one read: lowering it to 2 while 3 remain
    // in RMA is refused until the RMA quantity is lowered too.
    if (qtdRma > ultQts)
        return QStringLiteral("Quantidade em RMA Maior que a Quantidade Devolvida.");
    return {};
}

void gravaItem(const Chave &k, const Item &lido, const Decimal &ultQts, const Decimal &qtdRma)
{
    // The limits are checked against the values read, then the same values serve as the guard
    // below. If another station changed the quantities meanwhile, the write conflicts.
    if (const QString r = recusaQuantidades(lido, ultQts, qtdRma); !r.isEmpty())
        throw RefusedValueError(r);
    // SEQDE2 narrows the key to the one item. New quantities are rounded to 4 decimals, the
    // precision used for the limit in recusaQuantidades.
    escrita(QStringLiteral("FatDe2"), k)
        .chave(QStringLiteral("SEQDE2"), lido.seqDe2)
        .altera(QStringLiteral("ULTQTS"), var(lido.ultQts), var(ultQts.rounded(4)))
        .altera(QStringLiteral("QTDRMA"), var(lido.qtdRma), var(qtdRma.rounded(4)))
        .atualiza();
}

Decimal quantidadeEspaco(const Item &lido)
{
    // Acts as a switch between everything and nothing. Holding 2 with a balance of 3 gives 5; once
    // those 5 are written and the balance is 0, the next call gives 0. The sum equals the limit of
    // recusaQuantidades, so that check accepts it.
    if (lido.sldDe2 > Decimal())
        return lido.ultQts > Decimal() ? (lido.ultQts + lido.sldDe2).rounded(4) : lido.sldDe2;
    return Decimal();
}

void alternaMarca(const Chave &k, const QString &lida)
{
    // The new mark is derived from the one the caller read, which is also the expected old value,
    // so two stations toggling at once cannot both succeed from the same reading. A cleared mark
    // is stored as a space, the value insere starts with.
    escrita(QStringLiteral("FatDep"), k)
        .exige(QStringLiteral("SITDEP"), NaoConcluido)
        .altera(QStringLiteral("FLGDEP"), lida.isEmpty() ? QVariant() : QVariant(lida),
                lida == QLatin1String("*") ? QStringLiteral(" ") : QStringLiteral("*"))
        .atualiza();
}

// Both conditions are needed, and confirma does not call this itself: the caller has to ask first,
// with a header read after the last change of quantities.
bool podeConfirmar(const Cabecalho &c) { return c.qtiDep > 0 && c.totGer > Decimal(); }

void confirma(const Chave &k, const QString &obs)
{
    // Unlike the reason in cancela, the remark is stored trimmed, and the cut to 240 characters
    // comes after the trim so that outer blanks do not use up the space.
    if (obs.trimmed().isEmpty())
        throw RefusedValueError(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."));
    const std::optional<Cabecalho> c = le(k);
    if (!c)
        throw UpdateConflictError(kNaoExiste);
    // Expecting NaoConcluido makes a repeated confirmation end in the conflict message rather than
    // being applied twice. The old remark is guarded as well, with empty text sent as null.
    escrita(QStringLiteral("FatDep"), k)
        .mensagemConflito(QStringLiteral("Operação não Pode ser Realizada. A Devolução foi Alterada em Outra Estação."))
        .altera(QStringLiteral("SITDEP"), NaoConcluido, Concluido)
        .altera(QStringLiteral("OBSDEP"), c->obsDep.isEmpty() ? QVariant() : QVariant(c->obsDep), obs.trimmed().left(240))
        .atualiza();
}

} // namespace DevolucaoRomaneio
