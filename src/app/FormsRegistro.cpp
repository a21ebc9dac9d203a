/*
 * Ties the class name of a form to two separate things: the variable that points to its open
 * instance, and the factory that builds it. The instance variables are listed in a fixed table,
 * while the factories sit in a map filled at run time by registration. Creating a form looks only
 * in the map and falls back to a placeholder widget when the name has no factory. The two are not
 * checked against each other, so a name must be spelled the same in both.
 */
#include "app/FormsRegistro.h"

#include <map>

#include "app/TfmNaoDisponivel.h"

// A QPointer becomes null by itself when its widget is destroyed, so closing code that deletes the
// form has no variable to reset. It does not own the widget.
QPointer<QWidget> fmManLno;
QPointer<QWidget> fmManLn2;
QPointer<QWidget> fmManLn5;
QPointer<QWidget> fmManEne;
QPointer<QWidget> fmManLno_NFE;
QPointer<QWidget> fmManLn7_NFE;
QPointer<QWidget> fmManLn8_NFE;
QPointer<QWidget> fmManGr1_NFE;
QPointer<QWidget> fmManGr2_NFE;
QPointer<QWidget> fmManEn3_NFE;
QPointer<QWidget> fmManEn4_NFE;
QPointer<QWidget> fmControle_NFE;
QPointer<QWidget> fmManLnRMA_NFE;
QPointer<QWidget> fmManGer;
QPointer<QWidget> fmManGer_NFE;
QPointer<QWidget> fmManEno;
QPointer<QWidget> fmManDno;
QPointer<QWidget> fmManDCl;
QPointer<QWidget> fmManEno_NFE;
QPointer<QWidget> fmManDno_NFE;
QPointer<QWidget> fmManCre;
QPointer<QWidget> fmManObs;
QPointer<QWidget> frmPerfilDevolucao;
QPointer<QWidget> fmManDep;
QPointer<QWidget> fmManRom;
QPointer<QWidget> fmManLro;
QPointer<QWidget> fmManLr2;
QPointer<QWidget> fmManLr3;
QPointer<QWidget> fmManLn3;
QPointer<QWidget> fmManLn6;
QPointer<QWidget> fmManRes;
QPointer<QWidget> fmManLn7;
QPointer<QWidget> fmManTxf;
QPointer<QWidget> fmManIpi;
QPointer<QWidget> fmManIcm;
QPointer<QWidget> fmManPfa_GERAL;
QPointer<QWidget> fmManStr2;
QPointer<QWidget> fmManSda;
QPointer<QWidget> fmManEnt;
QPointer<QWidget> fmManSin;
QPointer<QWidget> fmManNfp;
QPointer<QWidget> fmFatR02;
QPointer<QWidget> fmFatR03;
QPointer<QWidget> fmFatR09;
QPointer<QWidget> fmFatR04;
QPointer<QWidget> fmFatR05;
QPointer<QWidget> fmFatR06;
QPointer<QWidget> fmFatR10;
QPointer<QWidget> fmFatR11;
QPointer<QWidget> fmFatR01;
QPointer<QWidget> fmFatR12;
QPointer<QWidget> fmFatR16;
QPointer<QWidget> fmFatR13;
QPointer<QWidget> fmFatR14;
QPointer<QWidget> fmFatR17;
QPointer<QWidget> fmFatR15;
QPointer<QWidget> fmCmpR15;
QPointer<QWidget> fmCmpR16;
QPointer<QWidget> fmCmpR12;
QPointer<QWidget> fmCmpR18;
QPointer<QWidget> fmManAce;
QPointer<QWidget> fmManPar;

namespace {

// The map is a local static, built on the first call. A registration can therefore come at any
// moment, even from another unit's static initialisation, and still find it constructed.
std::map<QString, FabricaFormulario> &fabricas()
{
    static std::map<QString, FabricaFormulario> f;
    return f;
}

}

// The table stores the addresses of the variables, not their values, so it is built once and still
// shows each form as it opens and closes. A new form needs its variable above, the extern
// declaration in the header and a row here; without the row, FormularioDaClasse does not find it.
const std::vector<FormularioRegistrado> &FormulariosRegistrados()
{
    static const std::vector<FormularioRegistrado> lista = {
        {"TfmManLno", &fmManLno},
        {"TfmManLn2", &fmManLn2},
        {"TfmManLn5", &fmManLn5},
        {"TfmManEne", &fmManEne},
        {"TfmManLno_NFE", &fmManLno_NFE},
        {"TfmManLn7_NFE", &fmManLn7_NFE},
        {"TfmManLn8_NFE", &fmManLn8_NFE},
        {"TfmManGr1_NFE", &fmManGr1_NFE},
        {"TfmManGr2_NFE", &fmManGr2_NFE},
        {"TfmManEn3_NFE", &fmManEn3_NFE},
        {"TfmManEn4_NFE", &fmManEn4_NFE},
        {"TfmControle_NFE", &fmControle_NFE},
        {"TfmManLnRMA_NFE", &fmManLnRMA_NFE},
        {"TfmManGer", &fmManGer},
        {"TfmManGer_NFE", &fmManGer_NFE},
        {"TfmManEno", &fmManEno},
        {"TfmManDno", &fmManDno},
        {"TfmManDCl", &fmManDCl},
        {"TfmManEno_NFE", &fmManEno_NFE},
        {"TfmManDno_NFE", &fmManDno_NFE},
        {"TfmManCre", &fmManCre},
        {"TfmManObs", &fmManObs},
        {"TfrmPerfilDevolucao", &frmPerfilDevolucao},
        {"TfmManDep", &fmManDep},
        {"TfmManRom", &fmManRom},
        {"TfmManLro", &fmManLro},
        {"TfmManLr2", &fmManLr2},
        {"TfmManLr3", &fmManLr3},
        {"TfmManLn3", &fmManLn3},
        {"TfmManLn6", &fmManLn6},
        {"TfmManRes", &fmManRes},
        {"TfmManLn7", &fmManLn7},
        {"TfmManTxf", &fmManTxf},
        {"TfmManIpi", &fmManIpi},
        {"TfmManIcm", &fmManIcm},
        {"TfmManPfa_GERAL", &fmManPfa_GERAL},
        {"TfmManStr2", &fmManStr2},
        {"TfmManSda", &fmManSda},
        {"TfmManEnt", &fmManEnt},
        {"TfmManSin", &fmManSin},
        {"TfmManNfp", &fmManNfp},
        {"TfmFatR02", &fmFatR02},
        {"TfmFatR03", &fmFatR03},
        {"TfmFatR09", &fmFatR09},
        {"TfmFatR04", &fmFatR04},
        {"TfmFatR05", &fmFatR05},
        {"TfmFatR06", &fmFatR06},
        {"TfmFatR10", &fmFatR10},
        {"TfmFatR11", &fmFatR11},
        {"TfmFatR01", &fmFatR01},
        {"TfmFatR12", &fmFatR12},
        {"TfmFatR16", &fmFatR16},
        {"TfmFatR13", &fmFatR13},
        {"TfmFatR14", &fmFatR14},
        {"TfmFatR17", &fmFatR17},
        {"TfmFatR15", &fmFatR15},
        {"TfmCmpR15", &fmCmpR15},
        {"TfmCmpR16", &fmCmpR16},
        {"TfmCmpR12", &fmCmpR12},
        {"TfmCmpR18", &fmCmpR18},
        {"TfmManAce", &fmManAce},
        {"TfmManPar", &fmManPar},
    };
    return lista;
}

// Walks the table from the start and compares whole names. The returned pointer stays valid for
// the rest of the program, since the table is constant and never reallocates.
const FormularioRegistrado *FormularioDaClasse(const QString &classe)
{
    for (const FormularioRegistrado &f : FormulariosRegistrados())
        if (classe == QLatin1String(f.classe))
            return &f;
    return nullptr;
}

// A second registration of the same class replaces the first. An empty function removes the entry
// instead of being stored, which keeps the rule that a name in the map has a callable factory.
// Erasing a name that is absent does nothing.
void RegistraFormulario(const QString &classe, FabricaFormulario fabrica)
{
    if (fabrica)
        fabricas()[classe] = std::move(fabrica);
    else
        fabricas().erase(classe);
}

// Relies on empty factories never being stored: the presence of the key is enough.
bool FormularioDisponivel(const QString &classe) { return fabricas().count(classe) > 0; }

// Does not touch the instance variable of the class, nor look for a form already open: each call
// makes another widget.
QWidget *CriaFormulario(const QString &classe, const QString &comando, const QString &titulo, QWidget *parent)
{
    // Uses find because operator[] would insert an empty factory for an unknown name, and
    // FormularioDisponivel would then answer true for it.
    const auto it = fabricas().find(classe);
    // The factory receives only the parent; the command and title serve the placeholder alone.
    if (it != fabricas().end())
        return it->second(parent);
    return new TfmNaoDisponivel(classe, comando, titulo, parent);
}
