/*
 * Reads the released orders of PedLib and moves a release between its states. The list's statement
 * is built from one declaration, to which preparaLista adds filters and preparaChave a single key.
 * iniciaFaturamento takes a release from "Concluido" to "Faturando", and retornaLiberacao takes
 * either state back to "Nao Concluido". Both write through the same guarded update, which demands
 * the expected old state, so desks working at the same time cannot overwrite each other. The
 * company's FlgNfe decides which road, paper or NF-e, may invoice an order.
 */
#include "invoice/LiberacoesFaturamento.h"

#include <optional>

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPrintJob.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

// These names must match the placeholders of kLnoOnde, since the two are used together in each
// keyed read.
QVariantMap lnoParametros(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp}, {QStringLiteral("DteRes"), c.dteRes},
            {QStringLiteral("NumRes"), c.numRes}, {QStringLiteral("SeqLib"), c.seqLib}};
}

// The columns carry no table name, so the same text serves both PedLib and FatPed, which share
// these four key columns.
const char *const kLnoOnde = " where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib";

// Only names the table and the row; the caller adds the required state and the changes, and
// nothing is written until atualiza().
EscritaGuardada lnoEscrita(const ChaveNota &c)
{
    EscritaGuardada e(QStringLiteral("PedLib"));
    e.chave(QStringLiteral("CODEMP"), c.codEmp)
        .chave(QStringLiteral("DTERES"), c.dteRes)
        .chave(QStringLiteral("NUMRES"), c.numRes)
        .chave(QStringLiteral("SEQLIB"), c.seqLib);
    return e;
}

// Tells a row held by another transaction from other database errors by the engine's text,
// lower-cased first so that the case of the message does not matter.
bool lnoConflito(const DbError &e)
{
    const QString t = e.engineText().toLower();
    return t.contains(QLatin1String("lock conflict")) || t.contains(QLatin1String("deadlock"))
        || t.contains(QLatin1String("update conflicts"));
}
} // namespace

namespace LiberacoesFaturamento {

namespace {
/// The company of a paper order issues paper notes; that of an NF-e order, NF-e.
QString lnoCondicaoEstrada(VarianteNota variante)
{
    // The subselect refers to PedLib.CodEmp, so the outer statement must read PedLib. Coalesce
    // stands around the whole subselect: a null FlgNfe and a company that is not in GerEmp both
    // count as "Nao", that is, as paper.
    return QStringLiteral("\n and Coalesce((Select e.FlgNfe From GerEmp e Where e.CodEmp = PedLib.CodEmp), 'Nao') ")
        + (variante == VarianteNota::NFe ? QStringLiteral("= 'Sim'") : QStringLiteral("<> 'Sim'"));
}

// The message names the opposite of `variante`: asked from the NF-e road, it says that the company
// issues on paper.
QString lnoOutraEstrada(int codEmp, VarianteNota variante)
{
    return variante == VarianteNota::NFe
        ? QStringLiteral("A Empresa %1 Emite Nota Fiscal em Papel: Fature o Pedido pela Emissão de Notas Fiscais.").arg(codEmp)
        : QStringLiteral("A Empresa %1 Emite NF-e: Fature o Pedido pela Emissão da NF-e.").arg(codEmp);
}
} // namespace

const ListaDeclarada &lista()
{
    // Built at the first call and shared from then on, so the reference returned stays valid while
    // the program runs.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        d.filtros = {{"NUMRES", " No. Pedido :", C::Numero, "PedLib.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"}};
        const QString valor = QStringLiteral("###,###,##0.00");
        d.colunas = {
            {"NUMRES", "No. Pedido", 12, "PedLib.NumRes", {}},
            {"DTELIB", "Emissão", 10, "PedLib.DteLib", {}},
            {"HRELIB", "Hora", 8, "PedLib.HreLib", {}},
            {"NOMCLI", "Cliente", 60, "FinCli.NomCli", {}}, // the whole name
            {"TOTLIB", "Total Itens", 12, "PedLib.TotLib", valor},
            {"TOTGER", "Total Liberado", 12, "PedLib.TotGer", valor},
            {"QTSLIB", "Qtd. Itens", 10, "PedLib.QtsLib", {}},
        };
        d.chave = QStringList{"PedLib.CodEmp", "PedLib.DteRes", "PedLib.NumRes", "PedLib.SeqLib"};
        // The client's code panel, the release's type and state (the actions and their guards).
        d.outras = QStringList{"PedLib.CodCli", "PedLib.PedTip", "PedLib.SitLib"};
        // The parentheses matter: more " and" conditions are appended to this text, and without
        // them they would bind to the "Faturando" half only, letting every "Concluido" release
        // through.
        d.origem = QStringLiteral("\nFrom PedLib LEFT JOIN FinCli ON (PedLib.CodCli = FinCli.CodCli)\n"
                                  "Where (PedLib.SitLib = 'Concluido' or PedLib.SitLib = 'Faturando')");
        return d;
    }();
    return l;
}

QString confereEstrada(int codEmp, VarianteNota variante)
{
    // A company that is not found gives an empty text, which is not "Sim", so it is treated as a
    // paper company, as in lnoCondicaoEstrada.
    const bool nfe = Database::scalar(QStringLiteral("Select Coalesce(FlgNfe, 'Nao') From GerEmp Where CodEmp = :CodEmp"),
                                      {{QStringLiteral("CodEmp"), codEmp}})
                         .toString()
                         .trimmed()
        == QLatin1String("Sim");
    return nfe == (variante == VarianteNota::NFe) ? QString() : lnoOutraEstrada(codEmp, variante);
}

QString confereEstradaDoNumero(const QString &numRes, VarianteNota variante)
{
    bool ok = false;
    const qint64 n = numRes.trimmed().toLongLong(&ok);
    // 2147483647 is the largest 32-bit integer, and n is narrowed to int below. Blank text,
    // letters, 0 and larger numbers give no message and run no query.
    if (!ok || n <= 0 || n > 2147483647)
        return {};
    // The search uses the opposite road on purpose: a row found means that a company of the other
    // road has this order released, and its code goes into the message. One row is enough for
    // that.
    const QVariant codEmp = Database::scalar(
        QStringLiteral("Select First 1 PedLib.CodEmp From PedLib Where PedLib.NumRes = :NumRes"
                       " and (PedLib.SitLib = 'Concluido' or PedLib.SitLib = 'Faturando')")
            + lnoCondicaoEstrada(variante == VarianteNota::NFe ? VarianteNota::Papel : VarianteNota::NFe),
        {{QStringLiteral("NumRes"), int(n)}});
    return codEmp.isNull() ? QString() : lnoOutraEstrada(codEmp.toInt(), variante);
}

void preparaLista(Query &q, const QString &numRes, const ContextoLogin &contexto, VarianteNota variante)
{
    q.close();
    FiltroLista filtros = lista().filtroLista();
    const QString n = numRes.trimmed();
    bool ok = false;
    const qint64 v = n.toLongLong(&ok);
    // Only digits reach the box; a number too long for an order matches nothing.
    if (!n.isEmpty())
        filtros.define(QStringLiteral("NUMRES"), ok && v >= 0 && v <= 2147483647 ? int(v) : -1);
    // The conditions stand between the list's Where and the Order by. An order number such as
    // 99999999999 was turned into -1 above, while a blank box defines no filter and lists every
    // release of the road.
    q.setSql(lista().selecao() + filtros.condicao() + CondicaoEmpresa(contexto, QStringLiteral("PedLib.CodEmp"))
             + lnoCondicaoEstrada(variante) + QStringLiteral("\nOrder by PedLib.NumRes"));
    for (const auto &[nome, valor] : filtros.parametros())
        q.setParam(nome, valor);
    // Goes with the CondicaoEmpresa text above; the two must be given the same contexto.
    VinculaEmpresa(q, contexto);
}

void preparaChave(Query &q, const ChaveNota &c)
{
    q.close();
    // The state condition of selecao() still applies, so a release that has meanwhile become
    // "Faturado" gives no row here even though its key exists.
    q.setSql(lista().selecao()
             + QStringLiteral("\n and PedLib.CodEmp = :CodEmp and PedLib.DteRes = :DteRes"
                              " and PedLib.NumRes = :NumRes and PedLib.SeqLib = :SeqLib"));
    q.setParam(QStringLiteral("CodEmp"), c.codEmp);
    q.setParam(QStringLiteral("DteRes"), c.dteRes);
    q.setParam(QStringLiteral("NumRes"), c.numRes);
    q.setParam(QStringLiteral("SeqLib"), c.seqLib);
}

QString sqlFaturamentos()
{
    // The four parameters are the key of the release that the list stands on; SeqFat tells apart
    // the invoicings of one release.
    return QStringLiteral(
        "Select FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat, FatPed.DteFat,\n"
        " FatPed.TotGer, FatPed.SitFat, GerUsu.LogUsu\n"
        "From FatPed LEFT JOIN GerUsu ON (FatPed.CodUsu = GerUsu.CodUsu)\n"
        "Where FatPed.CodEmp = :CodEmp and FatPed.DteRes = :DteRes and FatPed.NumRes = :NumRes\n"
        " and FatPed.SeqLib = :SeqLib and FatPed.SitFat = 'Nao Concluido'\n"
        "Order by FatPed.SeqFat");
}

QString situacao(const ChaveNota &c)
{
    return Database::cleaned(Database::scalar(QStringLiteral("select SitLib from PedLib") + kLnoOnde, lnoParametros(c)))
        .toString()
        .trimmed();
}

namespace {
// Shared by both forms of iniciaFaturamento. It tries the guarded write first and reads the state
// only after that write was refused, so the answer does not depend on a check made before the
// write.
Inicio lnoInicia(const ChaveNota &c, std::optional<VarianteNota> estrada)
{
    try {
        TransactionScope t;
        // The type is read in the transaction that writes it: only the state is the person's.
        // The company's road comes in the same reading, for the F4 of a road's list.
        QSqlQuery q = Database::exec(
            QStringLiteral("select PedTip, (Select Coalesce(e.FlgNfe, 'Nao') From GerEmp e Where e.CodEmp = PedLib.CodEmp)"
                           " from PedLib")
                + kLnoOnde,
            lnoParametros(c));
        const bool achou = q.next();
        const QVariant pedTip = achou ? Database::cleaned(q.value(0)) : QVariant();
        if (achou && estrada) {
            const bool nfe = Database::cleaned(q.value(1)).toString().trimmed() == QLatin1String("Sim");
            // Leaves before the write, so the release keeps its type and state.
            if (nfe != (*estrada == VarianteNota::NFe))
                return Inicio::OutraEstrada;
        }
        // Two desks on the same release: the first changes "Concluido" to "Faturando" and commits;
        // the second no longer meets the required "Concluido", ends in the conflict branch and
        // gets Faturando from the reading below. PEDTIP passes its old value as just read, so only
        // SITLIB depends on what the person saw.
        lnoEscrita(c)
            .exige(QStringLiteral("SITLIB"), QStringLiteral("Concluido"))
            .altera(QStringLiteral("SITLIB"), QStringLiteral("Concluido"), QStringLiteral("Faturando"))
            .altera(QStringLiteral("PEDTIP"), pedTip, 1)
            .atualiza();
        t.commit();
        return Inicio::Iniciado;
    } catch (const UpdateConflictError &) {
        // No longer "Concluido" (or gone): what it is now says why.
    } catch (const DbError &e) {
        // Another desk holds the release in its own F4 right now.
        if (lnoConflito(e))
            return Inicio::Faturando;
        throw;
    }
    // Reached only after a conflict, when the transaction's block has been left. A release that is
    // gone gives an empty text and ends as Outro, as does one that is back in "Concluido" by now.
    const QString s = situacao(c);
    if (s == QLatin1String("Faturando"))
        return Inicio::Faturando;
    if (s == QLatin1String("Faturado"))
        return Inicio::Faturado;
    return Inicio::Outro;
}
} // namespace

// Without a road the company's FlgNfe is not compared, so OutraEstrada cannot come from this form.
Inicio iniciaFaturamento(const ChaveNota &c) { return lnoInicia(c, std::nullopt); }

Inicio iniciaFaturamento(const ChaveNota &c, VarianteNota estrada) { return lnoInicia(c, estrada); }

QString mensagemOutraEstrada(int codEmp, VarianteNota variante) { return lnoOutraEstrada(codEmp, variante); }

QString mensagemLiberacaoAlterada()
{
    return QStringLiteral("Liberação do Pedido Alterada por Outro Usuário: o Pedido não Retornou para a Liberação.");
}

void retornaLiberacao(const ChaveNota &c, const QString &sitLida)
{
    const QString lida = sitLida.trimmed();
    // Refuses before touching the database: a release seen as "Faturado", for example, stops here
    // with that state in the message.
    if (lida != QLatin1String("Concluido") && lida != QLatin1String("Faturando"))
        throw RefusedValueError(
            QStringLiteral("Operação não Pode ser Realizada. Liberação do Pedido na Situação \"%1\".").arg(lida));
    // The guard is the state the person saw, not just an allowed one. If the list showed
    // "Concluido" and another desk has since started the invoicing, the row holds "Faturando" and
    // the write is refused. Unlike in lnoInicia, the conflict is not caught here and reaches the
    // caller with this message.
    lnoEscrita(c)
        .exige(QStringLiteral("SITLIB"), lida)
        .mensagemConflito(mensagemLiberacaoAlterada())
        .altera(QStringLiteral("SITLIB"), lida, QStringLiteral("Nao Concluido"))
        .atualiza();
}

int faturamentoAberto(const ChaveNota &c)
{
    // max() over no rows is null, which toInt() turns into the 0 that means none; with several
    // open invoicings the highest SeqFat wins.
    return Database::scalar(QStringLiteral("select max(SeqFat) from FatPed") + kLnoOnde
                                + QStringLiteral(" and SitFat = 'Nao Concluido'"),
                            lnoParametros(c))
        .toInt();
}

} // namespace LiberacoesFaturamento
