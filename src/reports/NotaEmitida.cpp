/*
 * Builds one parenthesised SQL test over three flags, prefixed with the caller's table name.
 */
#include "reports/NotaEmitida.h"

QString condicaoNotaEmitida(const QString &tabela)
{
    return QStringLiteral("(Coalesce(%1.EnvNfe, '') = 'Sim' or (Coalesce(%1.FlgNfe, 'Nao') = 'Nao' and "
                          "Coalesce(%1.FlgImp, '') = 'Sim'))")
        .arg(tabela);
}
