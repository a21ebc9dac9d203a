/*
 * Keeps a list's filters within the companies a login may see, and fills the name boxes beside
 * typed codes. The restricted mode lives in the globals gFlgDel and gSeqImp; doLogin copies them
 * into a value whose condicao text and vincula binding must go to the same statement. The name
 * lookups read one text from the database by a numeric code, and the company lookup alone adds the
 * mode's limits. The last two functions decide whether typed text becomes a filter at all.
 */
#include "invoice/FiltroEmpresa.h"

#include <QLineEdit>
#include <QVariantMap>

#include "app/Globais.h"
#include "app/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"

RestricaoEmpresa RestricaoEmpresa::doLogin()
{
    // Any value but "Sim" calls CarregaFlgDel again, so the mode being switched on is noticed at
    // the next call, while a "Sim" already read is kept.
    if (gFlgDel != QLatin1String("Sim"))
        CarregaFlgDel();
    return {gFlgDel == QLatin1String("Sim"), gSeqImp};
}

QString RestricaoEmpresa::condicao(const QString &coluna) const
{
    if (!restrito)
        return {};
    // The leading " and" needs a statement that already has a Where. With seqImp 3 and
    // PedLib.CodEmp this gives " and PedLib.CodEmp = :R_SEQIMP"; with 0 the subselect below is
    // used, which has no parameter.
    if (seqImp > 0)
        return QStringLiteral(" and %1 = :R_SEQIMP").arg(coluna);
    return QStringLiteral(" and %1 in (Select GerEmp.CodEmp From GerEmp Where GerEmp.CodFil > 0)").arg(coluna);
}

void RestricaoEmpresa::vincula(Query &q) const
{
    // The name is absent outside the mode and in the branch-companies form, so vincula can be
    // called whichever text condicao gave.
    if (q.hasParam(QStringLiteral("R_SEQIMP")))
        q.setParam(QStringLiteral("R_SEQIMP"), seqImp);
}

void ConfereEmpresaDoFiltro(QLineEdit *codigo, QLineEdit *nome, const QString &coluna)
{
    const QString cod = codigo->text().trimmed();
    if (cod.isEmpty()) {
        nome->clear();
        return;
    }
    if (gFlgDel != QLatin1String("Sim"))
        CarregaFlgDel();
    // The column is one of the program's own names, never typed text.
    QString sql = QStringLiteral("Select %1 From GerEmp Where GerEmp.CodEmp = :Cod").arg(coluna);
    QVariantMap p{{QStringLiteral("Cod"), cod.toLongLong()}};
    if (gFlgDel == QLatin1String("Sim")) {
        if (gSeqImp <= 0) {
            sql += QStringLiteral(" and GerEmp.CodFil > 0");
        } else {
            // Both conditions must hold: code 5 typed while gSeqImp is 3 asks for a company that
            // is 5 and 3 at once, finds no row and is reported as not found.
            sql += QStringLiteral(" and GerEmp.CodEmp = :SeqImp");
            p.insert(QStringLiteral("SeqImp"), gSeqImp);
        }
    }
    const QString texto = Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
    if (texto.isEmpty()) {
        nome->clear();
        ErroNoCampo(QStringLiteral("Empresa Informada não Encontrada."), codigo);
    }
    nome->setText(texto);
}

void MostraNomeDoCodigo(QLineEdit *codigo, QLineEdit *nome, const QString &sql)
{
    const QString cod = codigo->text().trimmed();
    nome->setText(cod.isEmpty() ? QString()
                                : Database::cleaned(Database::scalar(sql, {{QStringLiteral("Cod"), cod.toLongLong()}}))
                                      .toString()
                                      .trimmed());
}

void MostraNomeDaEntidade(EntidadeFiltro entidade, QLineEdit *codigo, QLineEdit *nome, const QString &colunaEmpresa)
{
    switch (entidade) {
    case EntidadeFiltro::Empresa:
        ConfereEmpresaDoFiltro(codigo, nome, colunaEmpresa);
        return;
    case EntidadeFiltro::Cliente:
        MostraNomeDoCodigo(codigo, nome, QStringLiteral("Select NomCli From FinCli Where CodCli = :Cod"));
        return;
    case EntidadeFiltro::Vendedor:
        MostraNomeDoCodigo(codigo, nome, QStringLiteral("Select NomVen From FinVen Where CodVen = :Cod"));
        return;
    case EntidadeFiltro::Banco:
        MostraNomeDoCodigo(codigo, nome, QStringLiteral(" Select NomBan From FinBan Where FinBan.CodBan = :Cod"));
        return;
    }
}

void DefineDataDigitada(FiltroLista &filtros, const QString &nome, const QString &texto)
{
    // One digit is enough, so a box holding only its slashes counts as blank, while a half-typed
    // date still reaches define.
    for (QChar c : texto)
        if (c.isDigit()) {
            filtros.define(nome, texto);
            return;
        }
}

void DefineValorAcimaDeZero(FiltroLista &filtros, const QString &nome, const QString &texto)
{
    const std::optional<Decimal> v = Decimal::parse(texto.trimmed());
    // "0" and negative amounts are left out; text that does not parse has no value in v and is
    // passed on, so that define can refuse it.
    if (!texto.trimmed().isEmpty() && (!v || *v > Decimal(0)))
        filtros.define(nome, texto);
}
