#pragma once

#include <functional>

#include <QPointer>
#include <QString>
#include <QWidget>

/// The forms that the command table opens: one instance variable per form class (null while
/// the form is closed) and the factory that makes the form.
///
/// A class whose form is not built yet opens the placeholder TfmNaoDisponivel. A subsystem
/// that builds a form registers its factory (RegistraFormulario) before the main form exists.

using FabricaFormulario = std::function<QWidget *(QWidget *parent)>;

struct FormularioRegistrado
{
    const char *classe;            ///< "TfmManLno"
    QPointer<QWidget> *instancia;  ///< &fmManLno
};

extern QPointer<QWidget> fmManLno;
extern QPointer<QWidget> fmManLn2;
extern QPointer<QWidget> fmManLn5;
extern QPointer<QWidget> fmManEne;
extern QPointer<QWidget> fmManLno_NFE;
extern QPointer<QWidget> fmManLn7_NFE;
extern QPointer<QWidget> fmManLn8_NFE;
extern QPointer<QWidget> fmManGr1_NFE;
extern QPointer<QWidget> fmManGr2_NFE;
extern QPointer<QWidget> fmManEn3_NFE;
extern QPointer<QWidget> fmManEn4_NFE;
extern QPointer<QWidget> fmControle_NFE;
extern QPointer<QWidget> fmManLnRMA_NFE;
extern QPointer<QWidget> fmManGer;
extern QPointer<QWidget> fmManGer_NFE;
extern QPointer<QWidget> fmManEno;
extern QPointer<QWidget> fmManDno;
extern QPointer<QWidget> fmManDCl;
extern QPointer<QWidget> fmManEno_NFE;
extern QPointer<QWidget> fmManDno_NFE;
extern QPointer<QWidget> fmManCre;
extern QPointer<QWidget> fmManObs;
extern QPointer<QWidget> frmPerfilDevolucao;
extern QPointer<QWidget> fmManDep;
extern QPointer<QWidget> fmManRom;
extern QPointer<QWidget> fmManLro;
extern QPointer<QWidget> fmManLr2;
extern QPointer<QWidget> fmManLr3;
extern QPointer<QWidget> fmManLn3;
extern QPointer<QWidget> fmManLn6;
extern QPointer<QWidget> fmManRes;
extern QPointer<QWidget> fmManLn7;
extern QPointer<QWidget> fmManTxf;
extern QPointer<QWidget> fmManIpi;
extern QPointer<QWidget> fmManIcm;
extern QPointer<QWidget> fmManPfa_GERAL;
extern QPointer<QWidget> fmManStr2;
extern QPointer<QWidget> fmManSda;
extern QPointer<QWidget> fmManEnt;
extern QPointer<QWidget> fmManSin;
extern QPointer<QWidget> fmManNfp;
extern QPointer<QWidget> fmFatR02;
extern QPointer<QWidget> fmFatR03;
extern QPointer<QWidget> fmFatR09;
extern QPointer<QWidget> fmFatR04;
extern QPointer<QWidget> fmFatR05;
extern QPointer<QWidget> fmFatR06;
extern QPointer<QWidget> fmFatR10;
extern QPointer<QWidget> fmFatR11;
extern QPointer<QWidget> fmFatR01;
extern QPointer<QWidget> fmFatR12;
extern QPointer<QWidget> fmFatR16;
extern QPointer<QWidget> fmFatR13;
extern QPointer<QWidget> fmFatR14;
extern QPointer<QWidget> fmFatR17;
extern QPointer<QWidget> fmFatR15;
extern QPointer<QWidget> fmCmpR15;
extern QPointer<QWidget> fmCmpR16;
extern QPointer<QWidget> fmCmpR12;
extern QPointer<QWidget> fmCmpR18;
extern QPointer<QWidget> fmManAce;
extern QPointer<QWidget> fmManPar;

/// Every registered form class with its instance variable, in the order of the menu.
const std::vector<FormularioRegistrado> &FormulariosRegistrados();
/// The registry entry of a class (exact, case-sensitive name); null when unknown.
const FormularioRegistrado *FormularioDaClasse(const QString &classe);

/// Replaces the factory of a class (an empty function restores the placeholder).
void RegistraFormulario(const QString &classe, FabricaFormulario fabrica);
/// True when a real form (not the placeholder) is registered for the class.
bool FormularioDisponivel(const QString &classe);
/// Makes the form of a class: the registered factory, or the placeholder naming the command.
QWidget *CriaFormulario(const QString &classe, const QString &comando, const QString &titulo, QWidget *parent);
