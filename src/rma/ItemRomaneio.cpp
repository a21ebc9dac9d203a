#include "rma/ItemRomaneio.h"

#include <QList>
#include <QSqlQuery>

#include "platform/db/Database.h"

namespace ItemRomaneio {

namespace {

QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }
Decimal decimal(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

QVariantMap codigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    return {{QStringLiteral("CodClp"), clp}, {QStringLiteral("CodGru"), gru}, {QStringLiteral("CodSub"), sub},
            {QStringLiteral("CodPro"), pro}};
}

const QString kCondicaoCodigos = QStringLiteral("   and CodClp = :CodClp   and CodGru = :CodGru"
                                                "   and CodSub = :CodSub   and CodPro = :CodPro");

struct RegraIcm
{
    Decimal perIcm;
    QString codSt1, codSt2, ufEmitente;
};

} // namespace

bool ClasseLivre(const QString &codClp)
{
    const QString c = codClp.trimmed();
    return c == QLatin1String("8") || c == QLatin1String("9");
}

bool CodigoLivre(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return false;
    return c == QString(c.size(), QLatin1Char('8')) || c == QString(c.size(), QLatin1Char('9'));
}

Decimal Total(const Decimal &quantidade, const Decimal &preco) { return quantidade.multiplied(preco, 2); }

bool ClasseExiste(const QString &codClp)
{
    return Database::scalar(QStringLiteral(" Select Count(*) as Reg From EstClp Where EstClp.CodClp = :CodClp"),
                            {{QStringLiteral("CodClp"), codClp.trimmed()}})
               .toInt()
        > 0;
}

bool GrupoExiste(const QString &codGru)
{
    return Database::scalar(QStringLiteral(" Select Count(*) as QtdReg From EstGru  Where CodGru = :CodGru"),
                            {{QStringLiteral("CodGru"), codGru}})
               .toInt()
        > 0;
}

bool SubgrupoExiste(const QString &codGru, const QString &codSub)
{
    return Database::scalar(QStringLiteral(" Select Count(*) as QtdReg From EstSub Where CodGru = :CodGru   and CodSub = :CodSub"),
                            {{QStringLiteral("CodGru"), codGru}, {QStringLiteral("CodSub"), codSub}})
               .toInt()
        > 0;
}

std::optional<Produto> LeProduto(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    QSqlQuery q = Database::exec(QStringLiteral(" Select CodPro, DscPro, CodUns From EstPro  Where 1 = 1") + kCondicaoCodigos,
                                 codigos(clp, gru, sub, pro));
    if (!q.next() || texto(q, 0).isEmpty())
        return std::nullopt;
    return Produto{texto(q, 1), texto(q, 2)};
}

PadroesFiscais PadroesPelasTabelas(const ConsultaPadroes &c)
{
    PadroesFiscais p;
    // The profile's rules: the one row of the code and type (and of the location when the rows
    // of the code and type differ); none, or several, name no rule.
    {
        QSqlQuery q = Database::exec(QStringLiteral("Select CODICM, TIPICM, CODIPI, TIPIPI, LOCPFA From ESTPFA"
                                                    " Where CODPFA = :CodPfa and TIPPFA = :TipPfa"),
                                     {{QStringLiteral("CodPfa"), c.codPfa.trimmed()}, {QStringLiteral("TipPfa"), c.tipPfa.trimmed()}});
        QList<QStringList> linhas;
        while (q.next())
            linhas << QStringList{texto(q, 0), texto(q, 1), texto(q, 2), texto(q, 3), texto(q, 4)};
        if (linhas.size() > 1) {
            QList<QStringList> doLocal;
            for (const QStringList &l : linhas)
                if (l[4] == c.locPfa.trimmed())
                    doLocal << l;
            linhas = doLocal;
        }
        if (linhas.size() == 1) {
            const QStringList &l = linhas.first();
            if (!l[0].isEmpty()) {
                p.regIcm = l[0];
                p.tipIcm = l[1];
            }
            if (!l[2].isEmpty()) {
                p.regIpi = l[2];
                p.tipIpi = l[3];
            }
        }
    }
    // ICMS: the rule of the code and type; where several rules share them, the one of the
    // company's state among the active ones; still several or none: no rate.
    if (!p.regIcm.isEmpty()) {
        QSqlQuery q = Database::exec(QStringLiteral(" Select PerIcm, CodSt1, CodSt2, UfEmitente, FlgAtivo From EstIcm"
                                                    " Where CodIcm = :CodIcm   and TipIcm = :TipIcm"),
                                     {{QStringLiteral("CodIcm"), p.regIcm}, {QStringLiteral("TipIcm"), p.tipIcm}});
        QList<RegraIcm> regras, ativas;
        while (q.next()) {
            RegraIcm r{decimal(q.value(0)), texto(q, 1), texto(q, 2), texto(q, 3)};
            regras << r;
            if (q.value(4).isNull() || q.value(4).toInt() == 1)
                ativas << r;
        }
        if (regras.size() > 1)
            regras = ativas;
        if (regras.size() > 1) {
            QList<RegraIcm> doEstado;
            for (const RegraIcm &r : regras)
                if (r.ufEmitente == c.ufEmp.trimmed())
                    doEstado << r;
            regras = doEstado;
        }
        if (regras.size() == 1) {
            p.icm = regras.first().perIcm;
            p.codSt1 = regras.first().codSt1;
            p.codSt2 = regras.first().codSt2;
        }
    }
    if (c.qtdIcmDestino == 1) {
        const QVariant v = Database::scalar(QStringLiteral(" Select PerIcm From GerIcm Where SigUfe = :SigUfe"),
                                            {{QStringLiteral("SigUfe"), c.ufeNfs.trimmed()}});
        if (v.isValid())
            p.icm = decimal(v);
    }
    if (!p.regIpi.isEmpty()) {
        const QVariant v = Database::scalar(QStringLiteral(" Select PerIpi From EstIpi Where CodIpi = :CodIpi   and TipIpi = :TipIpi"),
                                            {{QStringLiteral("CodIpi"), p.regIpi}, {QStringLiteral("TipIpi"), p.tipIpi}});
        p.ipi = v.isValid() ? decimal(v) : Decimal();
    }
    return p;
}

FontePadroes &FontePadroesAtual()
{
    static FontePadroes fonte = PadroesPelasTabelas;
    return fonte;
}

std::optional<Decimal> PrecoEstoque(int codEit, const QString &clp, const QString &gru, const QString &sub,
                                    const QString &pro)
{
    QVariantMap p = codigos(clp, gru, sub, pro);
    p.insert(QStringLiteral("CodEmp"), codEit);
    QSqlQuery q = Database::exec(QStringLiteral(" Select CodPro, VpfIte From EstIte  Where CodEmp = :CodEmp") + kCondicaoCodigos, p);
    if (!q.next() || texto(q, 0) != pro)
        return std::nullopt;
    return decimal(q.value(1));
}

bool TemGradeEstoque(int codEit, const QString &clp, const QString &gru, const QString &sub, const QString &pro,
                     const QString &codTam, const QString &codCor)
{
    QVariantMap p = codigos(clp, gru, sub, pro);
    p.insert(QStringLiteral("CodEmp"), codEit);
    p.insert(QStringLiteral("CodTam"), codTam);
    p.insert(QStringLiteral("CodCor"), codCor);
    return Database::scalar(QStringLiteral(" Select Count(*) as Reg from EstQte  Where CodEmp = :CodEmp") + kCondicaoCodigos
                                + QStringLiteral("   and CodTam = :CodTam   and CodCor = :CodCor"),
                            p)
               .toInt()
        > 0;
}

} // namespace ItemRomaneio
