#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

/// The CFOPs a note's header takes from its items, the same in every family.
namespace CfopsNota {

/// The most frequent item CFOPs of one note, most frequent first (at most `quantos`); CFOPs of
/// equal counts come in the order of their codes. `tabela` is the family's items table and
/// `condicao` its key condition over the named parameters in `parametros`.
QStringList maisFrequentes(const QString &tabela, const QString &condicao, const QVariantMap &parametros,
                           int quantos);

/// The NF-e's CODCF1 and CODCF2 from the ranked CFOPs: a blank first one changes nothing; the
/// second goes to CODCF2; a third (different from both) joins CODCF2 after "/". Never cleared.
void paraNFe(const QStringList &ranking, QString &codCf1, QString &codCf2);
}
