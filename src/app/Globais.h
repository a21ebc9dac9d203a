#pragma once

#include <QString>

#include "app/ContextoLogin.h"

class TfmManGDB;
class TfmManPri;

/// Program-wide login, company and framework state. Only the GUI thread touches it.
/// Before the first login every text is empty and every integer 0.

extern TfmManGDB *fmManGDB; ///< the data module, created at start-up
extern TfmManPri *fmManPri; ///< the main form; null again when it is destroyed

// The logged user (set by the login at every successful login).
extern int &gCodUsu;      ///< GerUsu.CodUsu; 1 and 999 have every right
extern QString &gLogUsu;  ///< GerUsu.LogUsu, the login name
extern QString &gSenUsu;  ///< GerUsu.SenUsu, the stored password hash
extern int &gCodGUs;      ///< GerUsu.CodGUs, the user's group; group 1 has every right
extern int &gCodSup;
extern QString &gFlgGer;  ///< "Sim" marks a manager
extern QString &gExiNot;
extern QString &gEmaUsu;
extern QString &gFoneUsu; ///< "( " + PrtUsu + " ) " + FonUsu, or FonUsu alone
extern QString &gFaxUsu;  ///< the same with PrfUsu and FaxUsu
extern int &gCodVen;      ///< the seller the user acts as (0 = none)
extern QString &gApeVen;
extern QString &gClpVen;
extern int &gCodRep;
extern QString &gApeRep;
extern int &gCodAtd;
extern QString &gApeAtd;
extern int &gCodEmp;      ///< GerUsu.CodEmp, the user's company

// The user's company (GerEmp where CodEmp = gCodEmp), formatted for printing.
extern QString &gInsEmp;
extern QString &gApeEmp;
extern QString &gNomEmp;
extern QString &gCgcEmp;       ///< CgcEmp through FormataCNPJCPF
extern QString &gEndEmp;       ///< "Rua X,123 - Bairro" (see DefineEmpresa)
extern QString &gCidEmp;
extern QString &gUfEmp;
extern QString &gCidUfCepEmp;  ///< "Cidade - UF CEP 12345-678"
extern QString &gFoneEmp;      ///< "(" + PrtEmp + ") " + FonEmp, or FonEmp alone
extern QString &gFaxEmp;
extern QString &gCepEmp;       ///< "12345-678", or one blank
extern QString &gWebEmp;
extern QString &gEmaEmp;
extern int &gIdFinPai;

// Framework state.
extern QString gDireitos;       ///< five letters S/N of the menu option being opened
extern QString &gModulo;         ///< "FAT"
extern int &gTmpLog;             ///< GerPar.TmpLog, idle minutes before the lock screen
extern QString gUltimaTecla;    ///< "TAB", "ENTER", "ESC", "LEFT", "UP", "RIGHT", "DOWN", "MOUSE"
extern int gTelaBloqueada;      ///< 1 while the lock screen is shown
extern int gQtdNavegadores;
extern QString gDataSourceNav;
extern QString &gFlgDel;         ///< restricted company mode: "Sim", "Nao", empty = not read yet
extern int &gSeqImp;             ///< the only company in restricted mode (0 = branches / off)
extern QString gFlgPedCmp;      ///< purchase-order pop-up flag; never set, compared with "Nao"
extern QString gFlgResPed;      ///< reservation pop-up flag; never set, compared with "Nao"

// Connection and NF-e transport.
extern QString gSenhaBanco;     ///< the database password the login places in the connection
extern QString gServidor;       ///< server text from login.txt (empty when not used)
extern QString gSufixoTitulo;   ///< " [ " + caption + " ] " from login.txt, or empty
extern QString gLoginTxtLido;   ///< "S" once the first connection has processed login.txt
extern QString gModoEnvioNFe;   ///< always empty
extern QString gPrefixoSocket;  ///< always empty

/// Replaces the user block (gCodUsu .. gCodEmp). Does not touch the company block.
void DefineUsuario(const LinhaUsuario &u);
/// Empties the user block.
void LimpaUsuario();

/// Fills the company block with its print formats. gIdFinPai changes only when above 0.
void DefineEmpresa(const LinhaEmpresa &e);
/// Empties every company global (gInsEmp .. gEmaEmp, gIdFinPai).
void LimpaEmpresa();

/// Sets the user block from GerUsu and then the company block from GerEmp; a user without
/// a company (or whose company does not exist) leaves every company global empty, so no value
/// of a previous user survives. Throws DbError.
void CarregaUsuarioEmpresa(int codUsu);

/// Refreshes gFlgDel/gSeqImp from GerPar (FLGDEL "*" = restricted mode). Once "Sim", never
/// read again during the run. Throws DbError.
void CarregaFlgDel();

/// Resets every global to its state before the first login (tests, end of run).
void LimpaGlobais();
