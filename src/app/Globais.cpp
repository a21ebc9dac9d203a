/*
 * Gives the login context a second set of names: most globals here are references to fields of the
 * object that ContextoAtual() returns, so writing through either name changes the same value. The
 * others are plain variables of this unit, with no counterpart in the context here. The functions
 * without a context argument pass the current one to the overloads that take it.
 */
#include "app/Globais.h"

TfmManGDB *fmManGDB = nullptr;
TfmManPri *fmManPri = nullptr;

// These references are bound once, at static initialisation, and cannot be pointed elsewhere.
// ContextoAtual() must therefore keep returning the same object, or the names would go on showing
// the old one.
int &gCodUsu = ContextoAtual().codUsu;
QString &gLogUsu = ContextoAtual().logUsu;
QString &gSenUsu = ContextoAtual().senUsu;
int &gCodGUs = ContextoAtual().codGUs;
int &gCodSup = ContextoAtual().codSup;
QString &gFlgGer = ContextoAtual().flgGer;
QString &gExiNot = ContextoAtual().exiNot;
QString &gEmaUsu = ContextoAtual().emaUsu;
QString &gFoneUsu = ContextoAtual().foneUsu;
QString &gFaxUsu = ContextoAtual().faxUsu;
int &gCodVen = ContextoAtual().codVen;
QString &gApeVen = ContextoAtual().apeVen;
QString &gClpVen = ContextoAtual().clpVen;
int &gCodRep = ContextoAtual().codRep;
QString &gApeRep = ContextoAtual().apeRep;
int &gCodAtd = ContextoAtual().codAtd;
QString &gApeAtd = ContextoAtual().apeAtd;
int &gCodEmp = ContextoAtual().codEmp;

QString &gInsEmp = ContextoAtual().insEmp;
QString &gApeEmp = ContextoAtual().apeEmp;
QString &gNomEmp = ContextoAtual().nomEmp;
QString &gCgcEmp = ContextoAtual().cgcEmp;
QString &gEndEmp = ContextoAtual().endEmp;
QString &gCidEmp = ContextoAtual().cidEmp;
QString &gUfEmp = ContextoAtual().ufEmp;
QString &gCidUfCepEmp = ContextoAtual().cidUfCepEmp;
QString &gFoneEmp = ContextoAtual().foneEmp;
QString &gFaxEmp = ContextoAtual().faxEmp;
QString &gCepEmp = ContextoAtual().cepEmp;
QString &gWebEmp = ContextoAtual().webEmp;
QString &gEmaEmp = ContextoAtual().emaEmp;
int &gIdFinPai = ContextoAtual().idFinPai;

QString gDireitos;
QString &gModulo = ContextoAtual().modulo;
int &gTmpLog = ContextoAtual().tmpLog;
QString gUltimaTecla;
int gTelaBloqueada = 0;
int gQtdNavegadores = 0;
QString gDataSourceNav;
QString &gFlgDel = ContextoAtual().flgDel;
int &gSeqImp = ContextoAtual().seqImp;
QString gFlgPedCmp;
QString gFlgResPed;

QString gSenhaBanco;
QString gServidor;
QString gSufixoTitulo;
QString gLoginTxtLido;
QString gModoEnvioNFe;
QString gPrefixoSocket;

void DefineUsuario(const LinhaUsuario &u) { DefineUsuario(ContextoAtual(), u); }

// Clears by assigning a default-constructed row through the same path as a real user.
void LimpaUsuario() { DefineUsuario(LinhaUsuario{}); }

void DefineEmpresa(const LinhaEmpresa &e) { DefineEmpresa(ContextoAtual(), e); }

void LimpaEmpresa() { LimpaEmpresa(ContextoAtual()); }

void CarregaUsuarioEmpresa(int codUsu) { CarregaUsuarioEmpresa(ContextoAtual(), codUsu); }

void CarregaFlgDel() { AtualizaModoRestrito(ContextoAtual()); }

// Returns the session values to their defaults; the two form pointers are left as they are.
void LimpaGlobais()
{
    // Assigns over the existing object, so the references stay bound and read the default values
    // at once. The plain variables are not reached by this and are reset one by one below; a new
    // one needs its own line.
    ContextoAtual() = ContextoLogin{};
    gDireitos.clear();
    gUltimaTecla.clear();
    gTelaBloqueada = 0;
    gQtdNavegadores = 0;
    gDataSourceNav.clear();
    gFlgPedCmp.clear();
    gFlgResPed.clear();
    gSenhaBanco.clear();
    gServidor.clear();
    gSufixoTitulo.clear();
    gLoginTxtLido.clear();
    gModoEnvioNFe.clear();
    gPrefixoSocket.clear();
}
