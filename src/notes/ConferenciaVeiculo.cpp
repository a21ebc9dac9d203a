/*
 * Checks the plate, its state and the freight mode of a note, the last two against database
 * tables. The checks return the refusal to show, and confere() stops at the first one, so a bad
 * plate hides a bad state. A freight refusal lists the modes read from the table at that moment.
 */
#include "notes/ConferenciaVeiculo.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Database.h"

namespace ConferenciaVeiculo {

std::optional<Recusa> confere(const QString &placa, const QString &ufPlaca)
{
    // "abc-1d23" becomes "ABC1D23" before the match; a text of dashes alone ends up empty and
    // passes.
    const QString p = placa.trimmed().toUpper().remove(QLatin1Char('-'));
    static const QRegularExpression mascara(QStringLiteral("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"));
    if (!p.isEmpty() && !mascara.match(p).hasMatch())
        return Recusa{QStringLiteral("Placa do veículo inválida: informe três letras e quatro caracteres (AAA9999 ou AAA9A99)."),
                      QStringLiteral("PLCTRA")};
    const QString uf = ufPlaca.trimmed().toUpper();
    // The length is tested first, so "S" is refused without a query.
    if (!uf.isEmpty()
        && (uf.size() != 2
            || Database::scalar(QStringLiteral("select count(*) from FinUfe where SIGUFE = :Uf"), {{QStringLiteral("Uf"), uf}})
                       .toInt()
                   == 0))
        return Recusa{QStringLiteral("UF da placa não cadastrada."), QStringLiteral("UFEPLC")};
    return std::nullopt;
}

QString confereFrete(const QString &tipFrt)
{
    const QString t = tipFrt.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Campo de preenchimento obrigatório não informado.");
    bool numero = false;
    const int id = t.toInt(&numero);
    // The size test refuses "01", which toInt() alone would read as 1.
    if (!numero || t.size() != 1
        || Database::scalar(QStringLiteral("select count(*) from TIPFRT where ID = :Id"), {{QStringLiteral("Id"), id}}).toInt()
               == 0)
        return QStringLiteral("Modalidade do frete inválida. Informe %1.").arg(modosDeFrete());
    return {};
}

QString modosDeFrete()
{
    QStringList modos;
    QSqlQuery q = Database::exec(QStringLiteral("select ID from TIPFRT order by ID"));
    while (q.next())
        modos << q.value(0).toString();
    if (modos.isEmpty())
        return {};
    // The last mode is taken off for its own joint: 0 and 1 give "0 ou 1".
    const QString ultimo = modos.takeLast();
    return modos.isEmpty() ? ultimo : modos.join(QStringLiteral(", ")) + QStringLiteral(" ou ") + ultimo;
}

} // namespace ConferenciaVeiculo
