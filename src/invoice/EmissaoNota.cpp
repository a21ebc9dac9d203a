#include "invoice/EmissaoNota.h"

#include <QDateTime>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"

namespace {
const QString EMN_ONDE = QStringLiteral(" where CODEMP = :CodEmp and DTERES = :DteRes and NUMRES = :NumRes"
                                        " and SEQLIB = :SeqLib and SEQFAT = :SeqFat");

QVariantMap emnChave(const ChaveFaturamento &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}

bool emnSim(const QVariant &v) { return Database::cleaned(v).toString().trimmed() == QLatin1String("Sim"); }
}

namespace EmissaoNota {

Situacao le(const ChaveFaturamento &chave)
{
    QSqlQuery q = Database::exec(
        QStringLiteral("select f.SITFAT, f.NRONFS, f.ATUEST, f.INTFIN, f.FLGIMP,"
                       " (select coalesce(g.QTDNFS, 0) from GerEmp g where g.CODEMP = f.CODEMP),"
                       " (select c.NOMCLI from PedRes r join FinCli c on c.CODCLI = r.CODCLI"
                       " where r.CODEMP = f.CODEMP and r.DTERES = f.DTERES and r.NUMRES = f.NUMRES)"
                       " from FatPed f where f.CODEMP = :CodEmp and f.DTERES = :DteRes and f.NUMRES = :NumRes"
                       " and f.SEQLIB = :SeqLib and f.SEQFAT = :SeqFat"),
        emnChave(chave));
    Situacao s;
    if (!q.next())
        return s;
    s.existe = true;
    s.sitFat = Database::cleaned(q.value(0)).toString().trimmed();
    s.nroNfs = q.value(1).toInt();
    s.atuEst = emnSim(q.value(2));
    s.intFin = emnSim(q.value(3));
    s.impressa = emnSim(q.value(4));
    s.proximo = q.value(5).toInt() + 1;
    s.nomeCliente = Database::cleaned(q.value(6)).toString().trimmed();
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
    for (QString &s : l)
        s = s.leftJustified(50, QLatin1Char(' '), true);
    return l.join(QLatin1Char('\n'));
}

void geraFolhas(const ChaveFaturamento &chave)
{
    // Cleared first, so that a note split before (and changed since) is split again.
    TransactionScope t;
    Database::exec(QStringLiteral("update FatPed set FLGNFS = NULL") + EMN_ONDE + QStringLiteral(" and SITFAT = 'Nao Concluido'"),
                   emnChave(chave));
    Database::exec(QStringLiteral("update FatPed set FLGNFS = '*'") + EMN_ONDE + QStringLiteral(" and SITFAT = 'Nao Concluido'"),
                   emnChave(chave));
    t.commit();
}

void fatura(const ChaveFaturamento &chave, int numero)
{
    QVariantMap p = emnChave(chave);
    TransactionScope t;
    p.insert(QStringLiteral("NroNfs"), numero);
    // Each step must find the invoicing still open: another desk that issued it meanwhile
    // leaves no row to change, and nothing of this issue is kept.
    const auto umaLinha = [&](const QString &sql) {
        if (Database::exec(sql + EMN_ONDE + QStringLiteral(" and SITFAT = 'Nao Concluido'"), p).numRowsAffected() != 1)
            throw DbError(mensagemJaEmitida());
    };
    umaLinha(QStringLiteral("update FatPed set NRONFS = :NroNfs, FLGNFS = '*'"));
    p.remove(QStringLiteral("NroNfs"));
    umaLinha(QStringLiteral("update FatPed set SITFAT = 'Faturado', FLGIMP = 'Nao'"));
    t.commit();
}

QString mensagemJaEmitida() { return QStringLiteral("Nota já emitida por outro usuário"); }

void marcaImpressa(const ChaveFaturamento &chave)
{
    QVariantMap p = emnChave(chave);
    p.insert(QStringLiteral("Agora"), QDateTime::currentDateTime());
    TransactionScope t;
    Database::exec(QStringLiteral("update FatPed set FLGATU = 'F', FLGIMP = 'Sim', DATA_IMPRESSAO = :Agora") + EMN_ONDE, p);
    t.commit();
}

void retiraNumero(const ChaveFaturamento &chave)
{
    TransactionScope t;
    Database::exec(QStringLiteral("update FatPed set NRONFS = 0") + EMN_ONDE
                       + QStringLiteral(" and SITFAT = 'Nao Concluido' and coalesce(NRONFS, 0) <> 0"),
                   emnChave(chave));
    t.commit();
}
}
