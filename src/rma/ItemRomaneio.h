#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QString>

#include "platform/db/Decimal.h"

/// The item side of a packing list (CmpNf2): the four-part code and its checks, the free
/// classes and codes, and the defaults an item takes from the catalogue, the billing profile,
/// the rule tables and the stock. Every code and value reaches SQL as a bound parameter.
namespace ItemRomaneio {

/// Classes "8" and "9": lines without quantity or price checks.
bool ClasseLivre(const QString &codClp);
/// Codes made only of 8s or only of 9s ("888", "8888", "88888"): no catalogue check.
bool CodigoLivre(const QString &codigo);

/// Item total: quantity times unit price rounded to 2 decimals.
/// Quantity times price in cents; RefusedValueError (with the limit) beyond what the item's
/// total keeps.
Decimal Total(const Decimal &quantidade, const Decimal &preco);

// Catalogue checks.
bool ClasseExiste(const QString &codClp);
bool GrupoExiste(const QString &codGru);
bool SubgrupoExiste(const QString &codGru, const QString &codSub);

struct Produto
{
    QString dscPro;
    QString codUns;
};
std::optional<Produto> LeProduto(const QString &clp, const QString &gru, const QString &sub, const QString &pro);

/// What the tax defaults of an item depend on.
struct ConsultaPadroes
{
    QString codPfa;  ///< the packing list's profile, as saved
    QString tipPfa;  ///< its type ("Saida")
    QString locPfa;  ///< its location, for profiles whose rows differ by location
    QString ufeNfs;  ///< destination state
    QString ufEmp;   ///< the company's state (the issuer of the ICMS rules)
    int qtdIcmDestino = 0;
    QString codClp, codGru, codSub, codPro;
};

/// The tax defaults of an item: its ICMS and IPI rules (empty: the profile names none), rates,
/// and situation codes (empty: keep the item's).
struct PadroesFiscais
{
    QString regIcm, tipIcm;
    QString regIpi, tipIpi;
    Decimal icm;
    Decimal ipi;
    QString codSt1, codSt2;
};

/// The source of an item's tax defaults. The editor asks it once per item looked up.
using FontePadroes = std::function<PadroesFiscais(const ConsultaPadroes &)>;

/// The defaults read from the rule tables through the notes' engine (fiscal::RegrasFiscaisBanco):
/// the profile's rules (by code and type, and location
/// where the rows differ; no single row, no rules), the ICMS rule's rate and situation codes
/// (one rule of the company's state where several share the code: never the first of many),
/// the destination state's rate when it has exactly one, and the IPI rule's rate.
PadroesFiscais PadroesPelasTabelas(const ConsultaPadroes &c);

/// The source the editors use; PadroesPelasTabelas unless replaced.
FontePadroes &FontePadroesAtual();

/// The stock row of the item in a company: its last purchase cost (the unit price proposed).
std::optional<Decimal> PrecoEstoque(int codEit, const QString &clp, const QString &gru, const QString &sub,
                                    const QString &pro);
/// The stock grid row of size and colour exists.
bool TemGradeEstoque(int codEit, const QString &clp, const QString &gru, const QString &sub, const QString &pro,
                     const QString &codTam, const QString &codCor);

} // namespace ItemRomaneio
