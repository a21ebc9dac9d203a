/*
 * Narrows list queries to the companies of the restricted mode and turns filter boxes into names
 * and query values. CondicaoEmpresa writes the condition and VinculaEmpresa supplies its
 * parameter, so both need the same context. The name functions read the code box, run a scalar
 * query and write the name box, while the two Define functions decide whether a typed text becomes
 * a filter at all.
 */
#include "lists/FiltroEmpresa.h"

#include <QLineEdit>
#include <QVariantMap>

#include "controls/Mensagens.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

QString CondicaoEmpresa(const ContextoLogin &contexto, const QString &coluna)
{
    if (!contexto.modoRestrito())
        return {};
    // With seqImp 7 and column FatPed.CodEmp this gives " and FatPed.CodEmp = :R_SEQIMP". The
    // leading " and " needs a statement that already has a Where.
    if (contexto.seqImp > 0)
        return QStringLiteral(" and %1 = :R_SEQIMP").arg(coluna);
    return QStringLiteral(" and %1 in (Select GerEmp.CodEmp From GerEmp Where GerEmp.CodFil > 0)").arg(coluna);
}

void VinculaEmpresa(Query &q, const ContextoLogin &contexto)
{
    // The parameter is absent outside the restricted mode and in the branch condition, so it is
    // asked for first.
    if (q.hasParam(QStringLiteral("R_SEQIMP")))
        q.setParam(QStringLiteral("R_SEQIMP"), contexto.seqImp);
}

void AbreComEmpresa(Query &q, const QString &sql, const QList<QPair<QString, QVariant>> &parametros,
                    const ContextoLogin &contexto)
{
    q.close();
    // The text comes before the parameters because hasParam, used in VinculaEmpresa, asks about
    // the current statement.
    q.setSql(sql);
    for (const auto &p : parametros)
        q.setParam(p.first, p.second);
    VinculaEmpresa(q, contexto);
    q.open();
}

void ConfereEmpresaDoFiltro(const ContextoLogin &contexto, QLineEdit *codigo, QLineEdit *nome, const QString &coluna,
                            const QString &recusa)
{
    const QString cod = codigo->text().trimmed();
    if (cod.isEmpty()) {
        nome->clear();
        return;
    }
    // The column is one of the program's own names, never typed text.
    QString sql = QStringLiteral("Select %1 From GerEmp Where GerEmp.CodEmp = :Cod").arg(coluna);
    // toLongLong gives 0 for text that is not a number, so such a code is looked up as 0.
    QVariantMap p{{QStringLiteral("Cod"), cod.toLongLong()}};
    if (contexto.modoRestrito()) {
        if (contexto.seqImp <= 0) {
            sql += QStringLiteral(" and GerEmp.CodFil > 0");
        } else {
            // Joined with the typed code by "and": any code other than seqImp finds no row and is
            // refused like an unknown one.
            sql += QStringLiteral(" and GerEmp.CodEmp = :SeqImp");
            p.insert(QStringLiteral("SeqImp"), contexto.seqImp);
        }
    }
    const QString texto = Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
    if (texto.isEmpty()) {
        nome->clear();
        ErroNoCampo(recusa.isEmpty() ? QStringLiteral("Empresa Informada não Encontrada.") : recusa, codigo);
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

void MostraNomeDaEntidade(const ContextoLogin &contexto, EntidadeFiltro entidade, QLineEdit *codigo, QLineEdit *nome,
                          const QString &colunaEmpresa, const QString &recusaEmpresa)
{
    switch (entidade) {
    case EntidadeFiltro::Empresa:
        ConfereEmpresaDoFiltro(contexto, codigo, nome, colunaEmpresa, recusaEmpresa);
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
    case EntidadeFiltro::Fornecedor:
        MostraNomeDoCodigo(codigo, nome, QStringLiteral("Select ApeFor From FinFor Where CodFor = :Cod"));
        return;
    }
}

void DefineDataDigitada(FiltroLista &filtros, const QString &nome, const QString &texto)
{
    // A mask left as "  /  /    " has no digit and sets nothing; a single digit sends the whole
    // text on.
    for (QChar c : texto)
        if (c.isDigit()) {
            filtros.define(nome, texto);
            return;
        }
}

void DefineValorAcimaDeZero(FiltroLista &filtros, const QString &nome, const QString &texto)
{
    const std::optional<Decimal> v = Decimal::parse(texto.trimmed());
    // Text that does not parse still goes to define, to be refused there; "0" and "-5" parse but
    // are not above zero, so they set no filter.
    if (!texto.trimmed().isEmpty() && (!v || *v > Decimal(0)))
        filtros.define(nome, texto);
}
