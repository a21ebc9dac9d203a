#include "notes/TipoNota.h"

#include <algorithm>

#include <QVariant>

namespace {
/// ChaveNota's fields in their order.
QVariant campo(const ChaveNota &c, int i)
{
    switch (i) {
    case 0: return c.codEmp;
    case 1: return c.dteRes;
    case 2: return c.numRes;
    case 3: return c.seqLib;
    case 4: return c.seqFat;
    case 5: return c.seqDev;
    }
    return {};
}

void defineCampo(ChaveNota &c, int i, const QVariant &v)
{
    switch (i) {
    case 0: c.codEmp = v.toInt(); break;
    case 1: c.dteRes = v.toDate(); break;
    case 2: c.numRes = v.toInt(); break;
    case 3: c.seqLib = v.toInt(); break;
    case 4: c.seqFat = v.toInt(); break;
    case 5: c.seqDev = v.toInt(); break;
    }
}

std::vector<const TipoNota *> &registro()
{
    static std::vector<const TipoNota *> tipos;
    return tipos;
}
} // namespace

QVariantMap TipoNota::parametrosChave(const ChaveNota &chave) const
{
    QVariantMap m;
    for (int i = 0; i < colunasChave.size(); ++i)
        m.insert(colunasChave.at(i), campo(chave, i));
    return m;
}

QString TipoNota::condicaoChave(const QString &prefixo) const
{
    QStringList partes;
    for (const QString &c : colunasChave)
        partes << prefixo + c + QStringLiteral(" = :") + c;
    return partes.join(QStringLiteral(" and "));
}

ChaveNota TipoNota::chaveDe(const std::function<QVariant(const QString &)> &valor) const
{
    ChaveNota c;
    for (int i = 0; i < colunasChave.size(); ++i)
        defineCampo(c, i, valor(colunasChave.at(i)));
    return c;
}

QVariantList TipoNota::valoresChave(const ChaveNota &chave) const
{
    QVariantList l;
    for (int i = 0; i < colunasChave.size(); ++i)
        l << campo(chave, i);
    return l;
}

namespace TiposNota {

void registra(const TipoNota &tipo)
{
    auto &r = registro();
    auto it = std::find_if(r.begin(), r.end(), [&](const TipoNota *t) {
        return t->sigla == tipo.sigla && t->variante == tipo.variante;
    });
    if (it != r.end())
        *it = &tipo;
    else
        r.push_back(&tipo);
}

void remove(const TipoNota &tipo)
{
    auto &r = registro();
    r.erase(std::remove(r.begin(), r.end(), &tipo), r.end());
}

std::vector<const TipoNota *> todos() { return registro(); }

const TipoNota *busca(const QString &sigla, VarianteNota variante)
{
    for (const TipoNota *t : registro())
        if (t->sigla == sigla && t->variante == variante)
            return t;
    return nullptr;
}

} // namespace TiposNota
