/*
 * Fills the inquiry's item list, building a filter from the codes that are not blank and falling
 * back to the inquiry's own class list when all are.
 */
#include "lookup/ConsultaEstoqueItem.h"

#include "lookup/TfmPsqEst.h"
#include "platform/db/Query.h"

void ListaItensDaConsulta(TfmPsqEst &consulta, const QString &codClp, const QString &codGru, const QString &codSub,
                          const QString &codPro)
{
    const struct
    {
        const char *coluna;
        QString valor;
    } partes[] = {{"CodGru", codGru.trimmed()}, {"CodSub", codSub.trimmed()}, {"CodPro", codPro.trimmed()}};
    QString sql = TfmPsqEst::ColunasItem() + QStringLiteral(" Where EstPro.CodClp = :CodClp and EstPro.FlbPro = ' '");
    bool algum = false;
    for (const auto &p : partes)
        if (!p.valor.isEmpty()) {
            // The one name serves as column and parameter: a given group adds " and EstPro.CodGru
            // = :CodGru". The value itself is never put in the text.
            sql += QStringLiteral(" and EstPro.%1 = :%1").arg(QLatin1String(p.coluna));
            algum = true;
        }
    if (!algum) {
        consulta.AbreItens(codClp);
        return;
    }
    consulta.EstPro->close();
    consulta.EstPro->setSql(sql + QStringLiteral(" Order by EstPro.DscPro"));
    consulta.EstPro->setParam(QStringLiteral("CodClp"), codClp);
    // Repeats the test used to build the text, so that only parameters present in it are bound.
    for (const auto &p : partes)
        if (!p.valor.isEmpty())
            consulta.EstPro->setParam(QLatin1String(p.coluna), p.valor);
    consulta.EstPro->open();
}
