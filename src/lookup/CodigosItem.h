#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

class QWidget;

/// The item code boxes (class, group, subgroup, code) that every note entry with catalogue
/// items shares: their checks when a box is left, and their searches. The item is a map of its
/// columns (CODCLP, CODGRU, CODSUB, CODPRO).
namespace CodigosItem {

/// A code refused: the message and the column whose box takes the focus.
struct Recusa
{
    QString mensagem;
    QString campo;
};

/// Leaving the class: required; "8" (a text line) and "9" (a free item) fill group, subgroup and
/// code with their own digit; any other class must exist.
std::optional<Recusa> confereClasse(QVariantMap &item);
/// Leaving the group: required, zero-padded to 3; "888" and "999" pass, any other must exist.
std::optional<Recusa> confereGrupo(QVariantMap &item);
/// Leaving the subgroup: required, zero-padded to 4; "8888" and "9999" pass, any other must
/// exist with the item's group (refused on the group).
std::optional<Recusa> confereSubgrupo(QVariantMap &item);

/// While one lives, each class, group and subgroup checked is read once and remembered: the
/// same code named again is answered from memory (the spreadsheet import, whose rows name the
/// same few codes, makes one around its transaction). Not for a person typing, whose codes may
/// change between two boxes.
class Lembrados
{
public:
    Lembrados();
    ~Lembrados();
    Lembrados(const Lembrados &) = delete;
    Lembrados &operator=(const Lembrados &) = delete;

private:
    bool m_dono = false; ///< made the memory (an inner one leaves it to the outer)
};

/// The boxes that have searches.
enum class Caixa { Classe, Grupo, Subgrupo, Codigo, St1, St2, Unidade };

/// What a search brought back.
struct Achado
{
    /// Class, group, subgroup and code were chosen together (code searches, F3 to F7, the
    /// stock inquiry): all four are in the item.
    bool quatroCodigos = false;
    /// The item's columns the search set (CODCLP, CODGRU, CODSUB, CODPRO, CODST1, CODST2, CODUND).
    QVariantMap colunas;
};

/// The search a key opens in a box, with the item's codes as its filters: F1 on the class the
/// class lookup; F1 "Iniciais" and F2 "Inteligente" on group ("G"), subgroup ("S") and code
/// ("I"); in any of the four code boxes F3 and F5 "Iniciais" by description ("I") and by
/// reference ("R") with class, group and subgroup, F6 and F7 "Inteligente" with the class only;
/// F1 on the tax codes and the unit their lookups. Nothing (no search) for any other key; an
/// empty Achado when the person chose nothing.
std::optional<Achado> pesquisa(QWidget *owner, Caixa caixa, int tecla, const QVariantMap &item);

/// The stock inquiry (F4) over the items of class "1", on the item's codes when it has them.
/// With `seleciona` (the focus was in a code box of an item being typed) an item chosen there
/// comes back with its four codes; otherwise nothing comes back.
Achado consultaEstoque(QWidget *owner, bool seleciona, const QVariantMap &item);

} // namespace CodigosItem
