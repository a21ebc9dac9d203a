#pragma once

#include <QString>
#include <QStringList>

#include "lookup/TfmPesquisaEntidade.h"

class QWidget;

/// The entity lookups: one class per entity, each a Pesquisa::Dialogo built from its own
/// description (statement, columns, searched columns, boxes, results). The descriptions live
/// in a few files by area (LookupsPessoas, LookupsEmpresa, LookupsFinanceiro, LookupsItens,
/// LookupsFiscais, LookupsDiversos); the classes add only the typed accessors of their
/// result fields, named after the columns: integers as qint64, rates as double, the rest as
/// text; 0 or an empty text means that no row was taken.

#define PSQ_INTEIRO(N) \
    qint64 N() const { return inteiro(QStringLiteral(#N)); }
#define PSQ_TEXTO(N) \
    QString N() const { return texto(QStringLiteral(#N)); }
#define PSQ_REAL(N) \
    double N() const { return real(QStringLiteral(#N)); }

/// Clients. The list reads the columns its grid shows; the client's seller, attendant and
/// billing profile (CodVen, CodAtd, CodPfa, TipPfa) are read for the row taken only, from the
/// row when a caller's statement delivers them, else by the client's code.
class TfmPsqCli : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCli(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodCli)
    PSQ_INTEIRO(CodVen)
    PSQ_INTEIRO(CodAtd)
    PSQ_TEXTO(NomCli)
    PSQ_TEXTO(UffCli)
    PSQ_TEXTO(CgcCli)
    PSQ_TEXTO(CodPfa)
    PSQ_TEXTO(TipPfa)

protected:
    void aoTomarRegistro(bool temLinha) override;
};

/// Clients of a seller's representative (parameters CodVen, CodRep; opened by the caller).
class TfmPsqPcp : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPcp(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodCli)
    PSQ_INTEIRO(CodVen)
    PSQ_INTEIRO(CodAtd)
    PSQ_INTEIRO(CodRep)
    PSQ_TEXTO(NomCli)
    PSQ_TEXTO(UffCli)
    PSQ_TEXTO(CgcCli)
    PSQ_TEXTO(CodPfa)
    PSQ_TEXTO(TipPfa)
};

/// Sellers.
class TfmPsqVen : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqVen(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeVen)
    PSQ_INTEIRO(CodVen)
};

/// Representatives of a seller (parameter CodVen; opened by the caller).
class TfmPsqRep : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqRep(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomRep)
    PSQ_INTEIRO(CodRep)
};

/// Attendants: the sellers of kind 2.
class TfmPsqAtd : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqAtd(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomAtd)
    PSQ_INTEIRO(CodAtd)
};

/// Attendants.
class TfmPsqAt2 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqAt2(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeAtd)
    PSQ_INTEIRO(CodAtd)
};

/// Users (opened by the caller).
class TfmPsqUsu : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqUsu(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(LogUsu)
    PSQ_INTEIRO(CodUsu)
};

/// Seller groups.
class TfmPsqGve : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqGve(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomGve)
    PSQ_INTEIRO(CodGve)
};

/// Active suppliers.
class TfmPsqFor : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqFor(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeFor)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodFor)
    PSQ_INTEIRO(ConPlc)
    PSQ_INTEIRO(SubPlc)
};

/// Active carriers.
class TfmPsqTra : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqTra(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodTra)
    PSQ_TEXTO(NomTra)
    PSQ_TEXTO(SigUfe)
};

/// Companies, narrowed by the restricted company mode.
class TfmPsqEmp : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqEmp(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeEmp)
    PSQ_TEXTO(NomEmp)
    PSQ_INTEIRO(CodEmp)
};

/// Banks; in restricted mode only banks with a collection account that is not internal.
class TfmPsqBan : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqBan(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodBan)
    PSQ_TEXTO(NomBan)
};

/// Bank branches; in restricted mode only branches with a collection account that is not internal.
class TfmPsqAgb : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqAgb(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodBan)
    PSQ_TEXTO(CodAgb)
    PSQ_TEXTO(NomAgb)
    PSQ_TEXTO(NomBan)
};

/// Collection accounts; in restricted mode only the internal ones.
class TfmPsqCnb : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCnb(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodBan)
    PSQ_TEXTO(CodCnb)
    PSQ_TEXTO(CodAgb)
    PSQ_TEXTO(NomBan)
    PSQ_TEXTO(NomAgb)
    PSQ_TEXTO(NomCnb)
};

/// Payment conditions (opened by the caller).
class TfmPsqCnd : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCnd(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(Id_PedCnd)
    PSQ_TEXTO(NomCnd)
};

/// Item groups that have items.
class TfmPsqGru : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqGru(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(NomGru)
};

/// Item subgroups that have items (opened by the caller).
class TfmPsqSub : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqSub(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(CodSub)
    PSQ_TEXTO(NomGru)
    PSQ_TEXTO(NomSub)
};

/// Item classes that have items.
class TfmPsqClp : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqClp(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodClp)
    PSQ_TEXTO(NomClp)
};

/// Item types (opened by the caller).
class TfmPsqTip : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqTip(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomTip)
    PSQ_INTEIRO(CodTip)
};

/// Item categories.
class TfmPsqCat : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCat(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCat)
    PSQ_INTEIRO(CodCat)
};

/// Item categories; the stored statement ends in "where 1=1" for the caller's conditions.
class TfmPsqCpr : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCpr(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCat)
    PSQ_INTEIRO(CodCat)
};

/// Brands (opened by the caller).
class TfmPsqMrc : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqMrc(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomMrc)
    PSQ_INTEIRO(CodMrc)
};

/// Units of measure.
class TfmPsqUnd : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqUnd(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodUnd)
    PSQ_TEXTO(NomUnd)
};

/// A client's own item codes (opened by the caller); returns the item key only.
class TfmPsqIteCli : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqIteCli(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodGru)
    PSQ_TEXTO(CodSub)
    PSQ_TEXTO(CodPro)
    PSQ_TEXTO(CodClp)
};

/// Billing profiles of a kind (parameter TipPfa; opened by the caller).
class TfmPsqPfa : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPfa(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodPfa)
    PSQ_TEXTO(CodCf1)
    PSQ_TEXTO(DscPfa)
    PSQ_TEXTO(AtuEst)
    PSQ_TEXTO(IntFin)
    PSQ_TEXTO(ModPfa)
    /// Set by a caller that reads further columns of the current row afterwards; never read here.
    bool FlgChamador = false;
};

/// ICMS rules of a kind (parameter TipIcm; opened by the caller).
class TfmPsqIcms : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqIcms(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodIcm)
    PSQ_TEXTO(NomIcm)
    PSQ_TEXTO(CodSt1)
    PSQ_TEXTO(CodSt2)
    PSQ_REAL(PerIcm)
    PSQ_INTEIRO(Id_EstIcm)
};

/// Active IPI rules of a kind (parameter TipIpi; opened by the caller), searched by NCM.
class TfmPsqIpi : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqIpi(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodIpi)
    PSQ_TEXTO(NomIpi)
    PSQ_REAL(PerIpi)
};

/// Product origins.
class TfmPsqSt1 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqSt1(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomSt1)
    PSQ_TEXTO(CodSt1)
};

/// Tax-situation codes.
class TfmPsqSt2 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqSt2(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodSt2)
    PSQ_TEXTO(NomSt2)
};

/// FCP rules; the id comes back as text.
class TfmPsqFcp : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqFcp(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(Id_Regra_Fcp)
};

/// States.
class TfmPsqUfe : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqUfe(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(SigUfe)
    PSQ_TEXTO(NomUfe)
};

/// Active tax-substitution rules of a kind (parameter TipStr; opened by the caller).
class TfmPsqStr : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqStr(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodStr)
    PSQ_TEXTO(NomStr)
};

/// Outside firms (opened by the caller).
class TfmPsqTer : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqTer(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeTer)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodTer)
};

/// Equipment (opened by the caller).
class TfmPsqMaq : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqMaq(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(CodMaq)
    PSQ_TEXTO(NomMaq)
};

/// Operators (opened by the caller).
class TfmPsqOpt : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqOpt(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(CodOpe)
    PSQ_TEXTO(NomOpe)
};

/// Store consumers (opened by the caller).
class TfmPsqCon : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCon(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(Id_LojCon)
    PSQ_TEXTO(NomCon)
    PSQ_TEXTO(SigUfe)
    PSQ_TEXTO(CgcCon)
};

/// Active vehicles (opened by the caller, or on show when still closed).
class TfmPsqVei : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqVei(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ModVei)
    PSQ_TEXTO(MarVei)
    PSQ_TEXTO(PlcVei)
    PSQ_TEXTO(UfeVei)
    PSQ_INTEIRO(CodVei)
};

/// Active drivers (opened by the caller).
class TfmPsqMot : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqMot(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCon)
    PSQ_TEXTO(ApeCon)
    PSQ_INTEIRO(CodCon)
};

/// Importers (opened by the caller).
class TfmPsqImp : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqImp(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeImp)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodImp)
};

/// Ports, returning the port code (opened by the caller).
class TfmPsqPor : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPor(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApePor)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodPor)
};

/// Ports, returning the port's key Id_CmpPor (opened by the caller).
class TfmPsqPo1 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPo1(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApePor)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(Id_CmpPor)
};

/// Freight agents (opened by the caller).
class TfmPsqAge : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqAge(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeAge)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodAge)
};

/// Customs dispatchers (opened by the caller).
class TfmPsqDes : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqDes(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(ApeDes)
    PSQ_TEXTO(SigUfe)
    PSQ_INTEIRO(CodDes)
};

/// Transport types (opened by the caller).
class TfmPsqTen : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqTen(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomTen)
    PSQ_INTEIRO(CodTen)
};

/// Active accounts of the plan.
class TfmPsqPlc : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPlc(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomPlc)
    PSQ_INTEIRO(ConPlc)
};

/// Active sub-accounts (opened by the caller).
class TfmPsqSpl : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqSpl(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomSub)
    PSQ_TEXTO(NomPlc)
    PSQ_INTEIRO(SubPlc)
    PSQ_INTEIRO(ConPlc)
};

/// Entry types not posted by the system (opened by the caller).
class TfmPsqTla : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqTla(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(Id_FinTla)
    PSQ_TEXTO(NomTla)
};

/// Cities of a state (parameter Id_FinUfe; opened by the caller).
class TfmPsqCie : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCie(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCie)
    PSQ_TEXTO(SigNfe)
    PSQ_INTEIRO(Id_FinCie)
};

/// Countries (opened by the caller).
class TfmPsqPai : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqPai(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_INTEIRO(Id_FinPai)
    PSQ_TEXTO(NomPai)
};

/// Accounting chart, level 1.
class TfmPsqCtb : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCtb(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_INTEIRO(Id_FinCtb)
};

/// Accounting chart, level 2.
class TfmPsqCt2 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCt2(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_TEXTO(NomCt2)
    PSQ_INTEIRO(Id_FinCtb)
    PSQ_INTEIRO(Id_FinCt2)
};

/// Accounting chart, level 3.
class TfmPsqCt3 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCt3(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_TEXTO(NomCt2)
    PSQ_TEXTO(NomCt3)
    PSQ_INTEIRO(Id_FinCtb)
    PSQ_INTEIRO(Id_FinCt2)
    PSQ_INTEIRO(Id_FinCt3)
};

/// Accounting chart, level 4.
class TfmPsqCt4 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCt4(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_TEXTO(NomCt2)
    PSQ_TEXTO(NomCt3)
    PSQ_TEXTO(NomCt4)
    PSQ_INTEIRO(Id_FinCtb)
    PSQ_INTEIRO(Id_FinCt2)
    PSQ_INTEIRO(Id_FinCt3)
    PSQ_INTEIRO(Id_FinCt4)
};

/// Accounting chart, level 5.
class TfmPsqCt5 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCt5(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_TEXTO(NomCt2)
    PSQ_TEXTO(NomCt3)
    PSQ_TEXTO(NomCt4)
    PSQ_TEXTO(NomCt5)
    PSQ_INTEIRO(Id_FinCtb)
    PSQ_INTEIRO(Id_FinCt2)
    PSQ_INTEIRO(Id_FinCt3)
    PSQ_INTEIRO(Id_FinCt4)
    PSQ_INTEIRO(Id_FinCt5)
};

/// Accounting chart, level 6.
class TfmPsqCt6 : public Pesquisa::Dialogo
{
    Q_OBJECT
public:
    explicit TfmPsqCt6(QWidget *owner = nullptr);
    static const Pesquisa::Descricao &Modelo();
    PSQ_TEXTO(NomCtb)
    PSQ_TEXTO(NomCt2)
    PSQ_TEXTO(NomCt3)
    PSQ_TEXTO(NomCt4)
    PSQ_TEXTO(NomCt5)
    PSQ_TEXTO(NomCt6)
    PSQ_INTEIRO(Id_FinCtb)
    PSQ_INTEIRO(Id_FinCt2)
    PSQ_INTEIRO(Id_FinCt3)
    PSQ_INTEIRO(Id_FinCt4)
    PSQ_INTEIRO(Id_FinCt5)
    PSQ_INTEIRO(Id_FinCt6)
};

/// The class names of every entity lookup.
QStringList ClassesPesquisa();
/// Makes the lookup of a class ("TfmPsqCli"), the item lookups included ("TfmPsqPro", see
/// ClassesPesquisaItens); null when unknown.
Pesquisa::Dialogo *CriaPesquisa(const QString &classe, QWidget *owner = nullptr);
