#include "invoice/LiberacoesFaturamento.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPrintJob.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

const QString kLnoSelect = QStringLiteral(
    "Select PedLib.CodEmp, PedLib.DteRes, PedLib.NumRes, PedLib.SeqLib, PedLib.DteLib, PedLib.HreLib,\n"
    " PedLib.TotLib, PedLib.TotGer, PedLib.QtsLib, PedLib.CodCli, PedLib.PedTip, PedLib.SitLib, FinCli.NomCli\n"
    "From PedLib LEFT JOIN FinCli ON (PedLib.CodCli = FinCli.CodCli)\n"
    "Where (PedLib.SitLib = 'Concluido' or PedLib.SitLib = 'Faturando')");

QVariantMap lnoParametros(const ChaveNota &c)
{
    return {{QStringLiteral("CodEmp"), c.codEmp}, {QStringLiteral("DteRes"), c.dteRes},
            {QStringLiteral("NumRes"), c.numRes}, {QStringLiteral("SeqLib"), c.seqLib}};
}

const char *const kLnoOnde = " where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib";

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
    return QStringLiteral("\n and Coalesce((Select e.FlgNfe From GerEmp e Where e.CodEmp = PedLib.CodEmp), 'Nao') ")
        + (variante == VarianteNota::NFe ? QStringLiteral("= 'Sim'") : QStringLiteral("<> 'Sim'"));
}

QString lnoOutraEstrada(int codEmp, VarianteNota variante)
{
    return variante == VarianteNota::NFe
        ? QStringLiteral("A Empresa %1 Emite Nota Fiscal em Papel: Fature o Pedido pela Emissão de Notas Fiscais.").arg(codEmp)
        : QStringLiteral("A Empresa %1 Emite NF-e: Fature o Pedido pela Emissão da NF-e.").arg(codEmp);
}
} // namespace

QString confereEstrada(int codEmp, VarianteNota variante)
{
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
    if (!ok || n <= 0 || n > 2147483647)
        return {};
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
    FiltroLista filtros;
    filtros.adiciona(QStringLiteral("NUMRES"), QStringLiteral("PedLib.NumRes"), FiltroLista::Igual, FiltroLista::Inteiro);
    const QString n = numRes.trimmed();
    bool ok = false;
    const qint64 v = n.toLongLong(&ok);
    // Only digits reach the box; a number too long for an order matches nothing.
    if (!n.isEmpty())
        filtros.define(QStringLiteral("NUMRES"), ok && v >= 0 && v <= 2147483647 ? int(v) : -1);
    q.setSql(kLnoSelect + filtros.condicao() + CondicaoEmpresa(contexto, QStringLiteral("PedLib.CodEmp"))
             + lnoCondicaoEstrada(variante) + QStringLiteral("\nOrder by PedLib.NumRes"));
    for (const auto &[nome, valor] : filtros.parametros())
        q.setParam(nome, valor);
    VinculaEmpresa(q, contexto);
}

void preparaChave(Query &q, const ChaveNota &c)
{
    q.close();
    q.setSql(kLnoSelect
             + QStringLiteral("\n and PedLib.CodEmp = :CodEmp and PedLib.DteRes = :DteRes"
                              " and PedLib.NumRes = :NumRes and PedLib.SeqLib = :SeqLib"));
    q.setParam(QStringLiteral("CodEmp"), c.codEmp);
    q.setParam(QStringLiteral("DteRes"), c.dteRes);
    q.setParam(QStringLiteral("NumRes"), c.numRes);
    q.setParam(QStringLiteral("SeqLib"), c.seqLib);
}

QString sqlFaturamentos()
{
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

Inicio iniciaFaturamento(const ChaveNota &c)
{
    int feitas = 0;
    try {
        TransactionScope t;
        QSqlQuery q = Database::exec(
            QStringLiteral("update PedLib set PedTip = 1, SitLib = 'Faturando'") + kLnoOnde
                + QStringLiteral(" and SitLib = 'Concluido'"),
            lnoParametros(c));
        feitas = q.numRowsAffected();
        t.commit();
    } catch (const DbError &e) {
        // Another desk holds the release in its own F4 right now.
        if (lnoConflito(e))
            return Inicio::Faturando;
        throw;
    }
    if (feitas > 0)
        return Inicio::Iniciado;
    const QString s = situacao(c);
    if (s == QLatin1String("Faturando"))
        return Inicio::Faturando;
    if (s == QLatin1String("Faturado"))
        return Inicio::Faturado;
    return Inicio::Outro;
}

void retornaLiberacao(const ChaveNota &c)
{
    TransactionScope t;
    Database::exec(QStringLiteral("update PedLib set SitLib = 'Nao Concluido'") + kLnoOnde, lnoParametros(c));
    t.commit();
}

int faturamentoAberto(const ChaveNota &c)
{
    return Database::scalar(QStringLiteral("select max(SeqFat) from FatPed") + kLnoOnde
                                + QStringLiteral(" and SitFat = 'Nao Concluido'"),
                            lnoParametros(c))
        .toInt();
}

} // namespace LiberacoesFaturamento
