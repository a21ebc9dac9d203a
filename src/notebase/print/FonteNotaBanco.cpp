#include "notebase/print/FonteNotaBanco.h"

#include "platform/db/Query.h"

namespace {
const QString FNB_CHAVE = QStringLiteral(" Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes"
                                         " and SeqLib = :SeqLib and SeqFat = :SeqFat");
}

QList<RegistroNota> LinhasDoBanco(const QString &sql, const QVariantMap &params, bool aparaTextos)
{
    Query q;
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        if (q.hasParam(it.key()))
            q.setParam(it.key(), it.value());
    q.open();
    QList<RegistroNota> out;
    for (q.first(); !q.eof(); q.next()) {
        RegistroNota r;
        for (int c = 0; c < q.fieldCount(); ++c) {
            const Field &f = q.field(c);
            QVariant v = q.value(f.name());
            if (aparaTextos && v.metaType().id() == QMetaType::QString)
                v = v.toString().trimmed();
            r.set(f.name(), v);
        }
        out.append(r);
    }
    return out;
}

namespace {
QVariantMap fnbParametros(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteRes"), k.dteRes},
            {QStringLiteral("NumRes"), k.numRes}, {QStringLiteral("SeqLib"), k.seqLib},
            {QStringLiteral("SeqFat"), k.seqFat}};
}
}

bool FonteNotaBanco::leCabecalho(const QVariantMap &chave)
{
    const QList<RegistroNota> cabs = LinhasDoBanco(QStringLiteral("Select * From FatPed") + FNB_CHAVE, chave);
    if (cabs.isEmpty())
        return false;
    cab = cabs.first();
    return true;
}

void FonteNotaBanco::leFolhas(const QVariantMap &chave)
{
    itens = LinhasDoBanco(QStringLiteral("Select * From FatPe2") + FNB_CHAVE + QStringLiteral(" Order by NroPe2"), chave);
    ser = LinhasDoBanco(QStringLiteral("Select * From FatSer") + FNB_CHAVE, chave);
    icm = LinhasDoBanco(QStringLiteral("Select PerIcm, BasIcm, TotIcm From FatIcm") + FNB_CHAVE, chave);
    clf = LinhasDoBanco(QStringLiteral("Select SeqNfs, SeqClf, ClsIpi From FatClf") + FNB_CHAVE + QStringLiteral(" Order by SeqNfs, SeqClf"),
                    chave);
}

bool FonteNotaBanco::releNumerada(const ChaveNota &k)
{
    const QVariantMap chave = fnbParametros(k);
    if (!leCabecalho(chave))
        return false;
    leFolhas(chave);
    return true;
}

bool FonteNotaBanco::carrega(const ChaveNota &k)
{
    const QVariantMap chave = fnbParametros(k);
    if (!leCabecalho(chave))
        return false;

    // The order's client and seller, that client's row and the print parameters in one reading:
    // each part keeps its own columns (the prefixed ones), and a part whose row is missing
    // stays empty, as it would read alone.
    Query q;
    q.setSql(QStringLiteral(
        "Select iif(p.NumRes is null, 0, 1) as P$ACHOU, p.CodCli as P$CODCLI, p.CodVen as P$CODVEN,"
        " r.ACHOU as R$ACHOU, r.ImpRef as R$IMPREF, r.QtdLin as R$QTDLIN, r.QtdNot as R$QTDNOT,"
        " iif(c.CodCli is null, 0, 1) as C$ACHOU, c.*"
        " From RDB$DATABASE"
        " Left Join PedRes p On p.CodEmp = :CodEmp and p.DteRes = :DteRes and p.NumRes = :NumRes"
        " Left Join FinCli c On c.CodCli = p.CodCli"
        " Left Join (Select First 1 1 as ACHOU, ImpRef, QtdLin, QtdNot From FatPar) r On 1 = 1"));
    for (const QString &n : {QStringLiteral("CodEmp"), QStringLiteral("DteRes"), QStringLiteral("NumRes")})
        q.setParam(n, chave.value(n));
    q.open();
    ped = RegistroNota();
    cli = RegistroNota();
    par = RegistroNota();
    const bool temPed = q.value(QStringLiteral("P$ACHOU")).toInt() == 1;
    const bool temCli = q.value(QStringLiteral("C$ACHOU")).toInt() == 1;
    const bool temPar = q.value(QStringLiteral("R$ACHOU")).toInt() == 1;
    for (int c = 0; c < q.fieldCount(); ++c) {
        const QString nome = q.field(c).name().toUpper();
        const QVariant v = q.value(nome);
        if (nome.startsWith(QLatin1String("P$"))) {
            if (temPed && nome != QLatin1String("P$ACHOU"))
                ped.set(nome.mid(2), v);
        } else if (nome.startsWith(QLatin1String("R$"))) {
            if (temPar && nome != QLatin1String("R$ACHOU"))
                par.set(nome.mid(2), v);
        } else if (temCli && nome != QLatin1String("C$ACHOU")) {
            cli.set(nome, v.metaType().id() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v);
        }
    }

    pe3 = LinhasDoBanco(QStringLiteral("Select NroPe3, DtvPe3, VlpPe3 From FatPe3") + FNB_CHAVE + QStringLiteral(" Order by NroPe3"),
                    chave);
    leFolhas(chave);
    return true;
}
