#pragma once

#include "lookup/ChavesPesquisa.h"

/// Shorthands of the key files (ChavesClientes, ChavesLugares, ChavesPessoas, ChavesItens,
/// ChavesOutras).
namespace Chaves {

/// The dialog's choice field, the same in both forms.
inline std::function<QString(Forma)> Campo(const QString &nome)
{
    return [nome](Forma) { return nome; };
}

/// The dialog's choice field by form.
inline std::function<QString(Forma)> CampoPorForma(const QString &iniciais, const QString &inteligente)
{
    return [iniciais, inteligente](Forma f) { return f == Forma::Iniciais ? iniciais : inteligente; };
}

/// Copies taken from the dialog's result fields of the same names.
inline QList<Copia> Mesmos(const QStringList &nomes)
{
    QList<Copia> l;
    for (const QString &n : nomes)
        l << Copia{n, n};
    return l;
}

/// A literal that depends on the form.
inline QString PorForma(const Contexto &x, const QString &iniciais, const QString &inteligente)
{
    return x.forma == Forma::Iniciais ? iniciais : inteligente;
}

} // namespace Chaves
