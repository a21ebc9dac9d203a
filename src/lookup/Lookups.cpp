/*
 * Turns the name of a lookup class into a new dialog of that class. A single table pairs each name
 * with a function that constructs the dialog; ClassesPesquisa reads the names from it and
 * CriaPesquisa searches it, handing names it does not find to CriaPesquisaItens. A new entity
 * lookup therefore needs its line in the table besides its class, or it is neither listed nor made
 * here.
 */
#include "lookup/Lookups.h"
#include "lookup/TfmPsqPro.h"

#include <functional>
#include <utility>
#include <vector>

namespace {
using Fabrica = std::function<Pesquisa::Dialogo *(QWidget *)>;

// The table sits inside a function so that it is built on the first call, whatever the order in
// which the program's static objects are initialised. Callers get a reference to the one constant
// list, which lives until the program ends.
const std::vector<std::pair<QString, Fabrica>> &fabricas()
{
    // Each entry holds a function, not a dialog, so building or walking the list creates no
    // window. The text and the class after "new" must be kept equal by hand: the compiler does not
    // compare them, and a mismatch would return a dialog of another class than the one asked for.
    // A vector keeps the entries in the order written here.
    static const std::vector<std::pair<QString, Fabrica>> lista{
        {QStringLiteral("TfmPsqCli"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCli(o); }},
        {QStringLiteral("TfmPsqPcp"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPcp(o); }},
        {QStringLiteral("TfmPsqVen"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqVen(o); }},
        {QStringLiteral("TfmPsqRep"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqRep(o); }},
        {QStringLiteral("TfmPsqAtd"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqAtd(o); }},
        {QStringLiteral("TfmPsqAt2"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqAt2(o); }},
        {QStringLiteral("TfmPsqUsu"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqUsu(o); }},
        {QStringLiteral("TfmPsqGve"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqGve(o); }},
        {QStringLiteral("TfmPsqFor"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqFor(o); }},
        {QStringLiteral("TfmPsqTra"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqTra(o); }},
        {QStringLiteral("TfmPsqEmp"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqEmp(o); }},
        {QStringLiteral("TfmPsqBan"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqBan(o); }},
        {QStringLiteral("TfmPsqAgb"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqAgb(o); }},
        {QStringLiteral("TfmPsqCnb"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCnb(o); }},
        {QStringLiteral("TfmPsqCnd"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCnd(o); }},
        {QStringLiteral("TfmPsqGru"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqGru(o); }},
        {QStringLiteral("TfmPsqSub"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqSub(o); }},
        {QStringLiteral("TfmPsqClp"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqClp(o); }},
        {QStringLiteral("TfmPsqTip"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqTip(o); }},
        {QStringLiteral("TfmPsqCat"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCat(o); }},
        {QStringLiteral("TfmPsqCpr"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCpr(o); }},
        {QStringLiteral("TfmPsqMrc"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqMrc(o); }},
        {QStringLiteral("TfmPsqUnd"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqUnd(o); }},
        {QStringLiteral("TfmPsqIteCli"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqIteCli(o); }},
        {QStringLiteral("TfmPsqPfa"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPfa(o); }},
        {QStringLiteral("TfmPsqIcms"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqIcms(o); }},
        {QStringLiteral("TfmPsqIpi"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqIpi(o); }},
        {QStringLiteral("TfmPsqSt1"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqSt1(o); }},
        {QStringLiteral("TfmPsqSt2"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqSt2(o); }},
        {QStringLiteral("TfmPsqFcp"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqFcp(o); }},
        {QStringLiteral("TfmPsqUfe"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqUfe(o); }},
        {QStringLiteral("TfmPsqStr"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqStr(o); }},
        {QStringLiteral("TfmPsqTer"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqTer(o); }},
        {QStringLiteral("TfmPsqMaq"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqMaq(o); }},
        {QStringLiteral("TfmPsqOpt"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqOpt(o); }},
        {QStringLiteral("TfmPsqCon"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCon(o); }},
        {QStringLiteral("TfmPsqVei"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqVei(o); }},
        {QStringLiteral("TfmPsqMot"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqMot(o); }},
        {QStringLiteral("TfmPsqImp"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqImp(o); }},
        {QStringLiteral("TfmPsqPor"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPor(o); }},
        {QStringLiteral("TfmPsqPo1"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPo1(o); }},
        {QStringLiteral("TfmPsqAge"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqAge(o); }},
        {QStringLiteral("TfmPsqDes"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqDes(o); }},
        {QStringLiteral("TfmPsqTen"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqTen(o); }},
        {QStringLiteral("TfmPsqPlc"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPlc(o); }},
        {QStringLiteral("TfmPsqSpl"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqSpl(o); }},
        {QStringLiteral("TfmPsqTla"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqTla(o); }},
        {QStringLiteral("TfmPsqCie"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCie(o); }},
        {QStringLiteral("TfmPsqPai"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqPai(o); }},
        {QStringLiteral("TfmPsqCtb"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCtb(o); }},
        {QStringLiteral("TfmPsqCt2"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCt2(o); }},
        {QStringLiteral("TfmPsqCt3"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCt3(o); }},
        {QStringLiteral("TfmPsqCt4"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCt4(o); }},
        {QStringLiteral("TfmPsqCt5"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCt5(o); }},
        {QStringLiteral("TfmPsqCt6"), [](QWidget *o) -> Pesquisa::Dialogo * { return new TfmPsqCt6(o); }},
    };
    return lista;
}
} // namespace

// Gives the names in table order and constructs no dialog. The names served by CriaPesquisaItens
// are not included, so a name absent from this list may still be accepted by CriaPesquisa.
QStringList ClassesPesquisa()
{
    QStringList nomes;
    for (const auto &f : fabricas())
        nomes << f.first;
    return nomes;
}

// Makes a new dialog on each call; none is kept or reused here. The owner is passed on unchanged
// to the constructor, and the result is a plain pointer to the base class, so a caller that needs
// the typed accessors, such as CodCli(), must cast it to the class it named.
Pesquisa::Dialogo *CriaPesquisa(const QString &classe, QWidget *owner)
{
    // The comparison is exact and case-sensitive, and the first match ends the search: "TfmPsqVen"
    // passes over TfmPsqCli and TfmPsqPcp and calls the third entry, while "tfmpsqven" matches
    // none. If a name stood twice, the later entry would never be used, though ClassesPesquisa
    // would list both.
    for (const auto &f : fabricas())
        if (f.first == classe)
            return f.second(owner);
    // Reached only when the table has no such name, so an entry in the table takes precedence over
    // an item lookup of the same name. The null for an unknown class comes from this call, and
    // callers must test for it.
    return CriaPesquisaItens(classe, owner);
}
