#include "notes/ConferenciaVeiculo.h"

#include <QRegularExpression>

#include "platform/db/Database.h"

namespace ConferenciaVeiculo {

std::optional<Recusa> confere(const QString &placa, const QString &ufPlaca)
{
    const QString p = placa.trimmed().toUpper().remove(QLatin1Char('-'));
    static const QRegularExpression mascara(QStringLiteral("^[A-Z]{3}[0-9][A-Z0-9][0-9]{2}$"));
    if (!p.isEmpty() && !mascara.match(p).hasMatch())
        return Recusa{QStringLiteral("Placa do veículo inválida: informe três letras e quatro caracteres (AAA9999 ou AAA9A99)."),
                      QStringLiteral("PLCTRA")};
    const QString uf = ufPlaca.trimmed().toUpper();
    if (!uf.isEmpty()
        && (uf.size() != 2
            || Database::scalar(QStringLiteral("select count(*) from FinUfe where SIGUFE = :Uf"), {{QStringLiteral("Uf"), uf}})
                       .toInt()
                   == 0))
        return Recusa{QStringLiteral("UF da placa não cadastrada."), QStringLiteral("UFEPLC")};
    return std::nullopt;
}

} // namespace ConferenciaVeiculo
