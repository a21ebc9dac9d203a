/*
 * Ranks the CFOPs of a note's items in the database, then spreads up to three of them over two
 * header fields.
 */
#include "notebase/CfopsNota.h"

#include <QSqlQuery>

#include "platform/db/Database.h"

namespace CfopsNota {

QStringList maisFrequentes(const QString &tabela, const QString &condicao, const QVariantMap &parametros,
                           int quantos)
{
    // Table and condition become part of the SQL text, while the key values stay bound parameters.
    // A limit of zero or less still asks for one row.
    QSqlQuery q = Database::exec(QStringLiteral("select CODCFO, count(*) from %1 where %2"
                                                " group by CODCFO order by 2 desc, 1 rows %3")
                                     .arg(tabela, condicao)
                                     .arg(qMax(1, quantos)),
                                 parametros);
    QStringList r;
    while (q.next())
        r << Database::cleaned(q.value(0)).toString().trimmed();
    return r;
}

void paraNFe(const QStringList &ranking, QString &codCf1, QString &codCf2)
{
    if (ranking.isEmpty() || ranking.at(0).trimmed().isEmpty())
        return;
    // 5102, 6102 and 5405 give "5102" and "6102/5405"; with 5102 alone, codCf2 keeps what it held.
    // A blank entry ends the work, so nothing ranked after it is used.
    codCf1 = ranking.at(0).trimmed();
    if (ranking.size() < 2 || ranking.at(1).trimmed().isEmpty())
        return;
    const QString segundo = ranking.at(1).trimmed();
    if (segundo != codCf1)
        codCf2 = segundo;
    if (ranking.size() < 3 || ranking.at(2).trimmed().isEmpty())
        return;
    const QString terceiro = ranking.at(2).trimmed();
    if (terceiro != codCf1 && terceiro != codCf2.trimmed())
        codCf2 = codCf2.trimmed() + QLatin1Char('/') + terceiro;
}
}
