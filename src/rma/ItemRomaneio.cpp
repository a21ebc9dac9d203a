/*
 * Answers what an item line of a packing list needs to know while it is filled in: whether its
 * class, group and subgroup exist, which product a four-part code names, which tax rules and rates
 * apply, and what the stock holds for it. The queries written here only read, and their values are
 * bound by name. Tax defaults are settled in a fixed order (profile, ICMS rule, destination
 * state's rate, IPI rule), because later steps use or replace what earlier ones left. The one
 * piece of shared state is the replaceable source of defaults behind FontePadroesAtual.
 */
#include "rma/ItemRomaneio.h"

#include <stdexcept>

#include <QList>
#include <QSqlQuery>

#include "notebase/RegrasFiscaisBanco.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace ItemRomaneio {

namespace {

// Trimming makes an all-blank column count as empty and drops padding, which the code comparisons
// in LeProduto and PrecoEstoque rely on.
QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }
Decimal decimal(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }

// The keys must match the placeholders of kCondicaoCodigos. Codes are bound as given, without
// trimming.
QVariantMap codigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    return {{QStringLiteral("CodClp"), clp}, {QStringLiteral("CodGru"), gru}, {QStringLiteral("CodSub"), sub},
            {QStringLiteral("CodPro"), pro}};
}

// Starts with "and", so it must follow a condition; LeProduto supplies "1 = 1" for that.
const QString kCondicaoCodigos = QStringLiteral("   and CodClp = :CodClp   and CodGru = :CodGru"
                                                "   and CodSub = :CodSub   and CodPro = :CodPro");

} // namespace

bool ClasseLivre(const QString &codClp)
{
    const QString c = codClp.trimmed();
    return c == QLatin1String("8") || c == QLatin1String("9");
}

bool CodigoLivre(const QString &codigo)
{
    const QString c = codigo.trimmed();
    // Needed because an empty code would equal a run of zero 8s and pass as free. "888" is
    // compared with three 8s and passes; "889" matches neither run.
    if (c.isEmpty())
        return false;
    return c == QString(c.size(), QLatin1Char('8')) || c == QString(c.size(), QLatin1Char('9'));
}

Decimal Total(const Decimal &quantidade, const Decimal &preco)
{
    // A total no column keeps is refused with the item total's limit (TOTITE, NUMERIC(15,2)).
    try {
        const Decimal t = quantidade.multiplied(preco, 2);
        if (t.fits(2, 15))
            return t;
    } catch (const std::overflow_error &) {
    }
    // Reached both by a product too wide for the column and by an overflow in the multiplication,
    // so callers see one kind of refusal. Fifteen digits with two decimals leave thirteen before
    // the point.
    throw RefusedValueError::beyondLimit(15, 2);
}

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

// A subgroup belongs to its group: the same codSub under another group does not count.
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
    // A row whose product code is blank is treated like no row at all.
    if (!q.next() || texto(q, 0).isEmpty())
        return std::nullopt;
    return Produto{texto(q, 1), texto(q, 2)};
}

PadroesFiscais PadroesPelasTabelas(const ConsultaPadroes &c)
{
    // The rule tables are read through the one engine of the notes' tax defaults; what is the
    // packing list's own is which row it takes where several fit.
    const fiscal::RegrasFiscaisBanco regras;
    PadroesFiscais p;
    // The profile's rules: the one row of the code and type (and of the location when the rows
    // of the code and type differ); none, or several, name no rule.
    QList<fiscal::RegrasFiscaisBanco::PadraoLocal> linhas = regras.padroesPorLocal(c.codPfa, c.tipPfa);
    // Location matters only when several rows share the code and type; a single row is taken
    // whatever its location. With rows for "1" and "2", locPfa "2" leaves one row, while "3"
    // leaves none and so no rules.
    if (linhas.size() > 1) {
        QList<fiscal::RegrasFiscaisBanco::PadraoLocal> doLocal;
        for (const auto &l : linhas)
            if (l.locPfa == c.locPfa.trimmed())
                doLocal << l;
        linhas = doLocal;
    }
    if (linhas.size() == 1) {
        const fiscal::PadraoFiscal &l = linhas.first().padrao;
        // The two taxes are taken independently: a profile may name an ICMS rule and no IPI rule,
        // or the reverse.
        if (!l.codIcm.isEmpty()) {
            p.regIcm = l.codIcm;
            p.tipIcm = l.tipIcm;
        }
        if (!l.codIpi.isEmpty()) {
            p.regIpi = l.codIpi;
            p.tipIpi = l.tipIpi;
        }
    }
    // ICMS: the rule of the code and type; where several rules share them, the one of the
    // company's state among the active ones; still several or none: no rate.
    if (!p.regIcm.isEmpty()) {
        QList<fiscal::RegrasFiscaisBanco::RegraIcmsEmitente> todas = regras.regrasIcms(p.regIcm, p.tipIcm), ativas;
        for (const auto &r : todas)
            if (r.ativa)
                ativas << r;
        // A lone rule is kept even when inactive; the active filter works only between two or
        // more. It may empty the list, and then no rate or situation code is set.
        if (todas.size() > 1)
            todas = ativas;
        if (todas.size() > 1) {
            QList<fiscal::RegrasFiscaisBanco::RegraIcmsEmitente> doEstado;
            for (const auto &r : todas)
                if (r.ufEmitente == c.ufEmp.trimmed())
                    doEstado << r;
            todas = doEstado;
        }
        if (todas.size() == 1) {
            p.icm = todas.first().regra.perIcm;
            p.codSt1 = todas.first().regra.codSt1;
            p.codSt2 = todas.first().regra.codSt2;
        }
    }
    // Runs after the ICMS rule so that the destination's rate replaces the rule's. The situation
    // codes stay as the rule set them, and the rate applies even when the profile named no rule.
    if (c.qtdIcmDestino == 1)
        if (const std::optional<Decimal> unica = regras.aliquotaUnicaUf(c.ufeNfs))
            p.icm = *unica;
    if (!p.regIpi.isEmpty())
        p.ipi = regras.regraIpi(p.regIpi, p.tipIpi).perIpi;
    return p;
}

// Returns a reference to one function object for the whole process, created on the first call.
// Assigning to it changes the source for every later caller, and calling it after assigning an
// empty function throws.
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
    // The column is trimmed but pro is not, so pro must arrive without surrounding blanks to
    // match. An empty result means no stock row, which differs from a cost of zero.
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
