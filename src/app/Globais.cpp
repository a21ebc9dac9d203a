#include "app/Globais.h"

#include <QSqlQuery>

#include "app/Funcoes.h"
#include "platform/db/Database.h"

TfmManGDB *fmManGDB = nullptr;
TfmManPri *fmManPri = nullptr;

int gCodUsu = 0;
QString gLogUsu;
QString gSenUsu;
int gCodGUs = 0;
int gCodSup = 0;
QString gFlgGer;
QString gExiNot;
QString gEmaUsu;
QString gFoneUsu;
QString gFaxUsu;
int gCodVen = 0;
QString gApeVen;
QString gClpVen;
int gCodRep = 0;
QString gApeRep;
int gCodAtd = 0;
QString gApeAtd;
int gCodEmp = 0;

QString gInsEmp;
QString gApeEmp;
QString gNomEmp;
QString gCgcEmp;
QString gEndEmp;
QString gCidEmp;
QString gUfEmp;
QString gCidUfCepEmp;
QString gFoneEmp;
QString gFaxEmp;
QString gCepEmp;
QString gWebEmp;
QString gEmaEmp;
int gIdFinPai = 0;

QString gDireitos;
QString gModulo;
int gTmpLog = 0;
QString gUltimaTecla;
int gTelaBloqueada = 0;
int gQtdNavegadores = 0;
QString gDataSourceNav;
QString gFlgDel;
int gSeqImp = 0;
QString gFlgPedCmp;
QString gFlgResPed;

QString gSenhaBanco;
QString gServidor;
QString gSufixoTitulo;
QString gLoginTxtLido;
QString gModoEnvioNFe;
QString gPrefixoSocket;

namespace {

QString texto(const QSqlQuery &q, const char *campo)
{
    return Database::cleaned(q.value(QString::fromLatin1(campo))).toString();
}

int inteiro(const QSqlQuery &q, const char *campo)
{
    return q.value(QString::fromLatin1(campo)).toInt();
}

bool emBranco(const QString &s) { return TrimTexto(s).isEmpty(); }

/// "12345678" -> "12345-678" (characters 1-5, "-", 6-8).
QString cepFormatado(const QString &cep) { return cep.left(5) + QLatin1Char('-') + cep.mid(5, 3); }

}

void DefineUsuario(const LinhaUsuario &u)
{
    gCodUsu = u.codUsu;
    gLogUsu = u.logUsu;
    gSenUsu = u.senUsu;
    gCodGUs = u.codGUs;
    gCodSup = u.codSup;
    gFlgGer = u.flgGer;
    gExiNot = u.exiNot;
    gEmaUsu = u.emaUsu;
    gFoneUsu = emBranco(u.prtUsu) ? u.fonUsu : "( " + TrimTexto(u.prtUsu) + " ) " + u.fonUsu;
    gFaxUsu = emBranco(u.prfUsu) ? u.faxUsu : "( " + TrimTexto(u.prfUsu) + " ) " + u.faxUsu;
    gCodVen = u.codVen;
    gApeVen = u.apeVen;
    gClpVen = u.clpVen;
    gCodRep = u.codRep;
    gApeRep = u.apeRep;
    gCodAtd = u.codAtd;
    gApeAtd = u.apeAtd;
    gCodEmp = u.codEmp;
}

void LimpaUsuario() { DefineUsuario(LinhaUsuario{}); }

void DefineEmpresa(const LinhaEmpresa &e)
{
    gInsEmp = e.insEmp;
    gApeEmp = e.apeEmp;
    gNomEmp = e.nomEmp;
    gCgcEmp = FormataCNPJCPF(e.cgcEmp);

    gEndEmp = emBranco(e.tenEmp) ? TrimTexto(e.endEmp) : TrimTexto(e.tenEmp) + " " + TrimTexto(e.endEmp);
    if (!emBranco(e.numEmp))
        gEndEmp += "," + TrimTexto(e.numEmp) + " - " + TrimTexto(e.baiEmp);
    else
        gEndEmp += " - " + TrimTexto(e.baiEmp);

    gCidEmp = e.cidEmp;
    gUfEmp = e.sigUfe;
    gCidUfCepEmp = e.cidEmp + " - " + e.sigUfe + " CEP ";
    if (!e.cepEmp.isEmpty())
        gCidUfCepEmp += cepFormatado(e.cepEmp);
    gFoneEmp = emBranco(e.prtEmp) ? e.fonEmp : "(" + TrimTexto(e.prtEmp) + ") " + e.fonEmp;
    gFaxEmp = emBranco(e.prfEmp) ? e.faxEmp : "(" + TrimTexto(e.prfEmp) + ") " + e.faxEmp;
    gCepEmp = emBranco(e.cepEmp) ? QStringLiteral(" ") : cepFormatado(e.cepEmp);
    gWebEmp = e.webEmp;
    gEmaEmp = e.emaEmp;
    if (e.idFinPai > 0)
        gIdFinPai = e.idFinPai;
}

void LimpaEmpresa()
{
    gInsEmp.clear();
    gApeEmp.clear();
    gNomEmp.clear();
    gCgcEmp.clear();
    gEndEmp.clear();
    gCidEmp.clear();
    gUfEmp.clear();
    gCidUfCepEmp.clear();
    gFoneEmp.clear();
    gFaxEmp.clear();
    gCepEmp.clear();
    gWebEmp.clear();
    gEmaEmp.clear();
    gIdFinPai = 0;
}

LinhaUsuario LeUsuario(int codUsu)
{
    LinhaUsuario u;
    QSqlQuery q = Database::exec(QStringLiteral(
        "select u.CodUsu, u.LogUsu, u.SenUsu, u.CodGUs, u.CodSup, u.FlgGer, u.ExiNot, u.EmaUsu,"
        " u.PrtUsu, u.FonUsu, u.PrfUsu, u.FaxUsu, u.CodVen, u.CodRep, u.CodAtd, u.CodEmp,"
        " (select v.ApeVen from FinVen v where v.CodVen = u.CodVen) as ApeVen,"
        " (select v.CodClp from FinVen v where v.CodVen = u.CodVen) as ClpVen,"
        " (select r.ApeRep from FinRep r where r.CodVen = u.CodVen and r.CodRep = u.CodRep) as ApeRep,"
        " (select a.ApeAtd from FinAtd a where a.CodAtd = u.CodAtd) as ApeAtd"
        " from GerUsu u where u.CodUsu = :CodUsu"),
        {{QStringLiteral("CodUsu"), codUsu}});
    if (!q.next())
        return u;
    u.codUsu = inteiro(q, "CodUsu");
    u.logUsu = texto(q, "LogUsu");
    u.senUsu = texto(q, "SenUsu");
    u.codGUs = inteiro(q, "CodGUs");
    u.codSup = inteiro(q, "CodSup");
    u.flgGer = texto(q, "FlgGer");
    u.exiNot = texto(q, "ExiNot");
    u.emaUsu = texto(q, "EmaUsu");
    u.prtUsu = texto(q, "PrtUsu");
    u.fonUsu = texto(q, "FonUsu");
    u.prfUsu = texto(q, "PrfUsu");
    u.faxUsu = texto(q, "FaxUsu");
    u.codVen = inteiro(q, "CodVen");
    u.apeVen = texto(q, "ApeVen");
    u.clpVen = texto(q, "ClpVen");
    u.codRep = inteiro(q, "CodRep");
    u.apeRep = texto(q, "ApeRep");
    u.codAtd = inteiro(q, "CodAtd");
    u.apeAtd = texto(q, "ApeAtd");
    u.codEmp = inteiro(q, "CodEmp");
    return u;
}

bool LeEmpresa(int codEmp, LinhaEmpresa &e)
{
    QSqlQuery q = Database::exec(QStringLiteral(
        "select InsEmp, ApeEmp, NomEmp, CgcEmp, TenEmp, EndEmp, NumEmp, BaiEmp, CidEmp, SigUfe,"
        " CepEmp, PrtEmp, FonEmp, PrfEmp, FaxEmp, WebEmp, EmaEmp, Id_FinPai"
        " from GerEmp where CodEmp = :CodEmp"),
        {{QStringLiteral("CodEmp"), codEmp}});
    if (!q.next())
        return false;
    e.insEmp = texto(q, "InsEmp");
    e.apeEmp = texto(q, "ApeEmp");
    e.nomEmp = texto(q, "NomEmp");
    e.cgcEmp = texto(q, "CgcEmp");
    e.tenEmp = texto(q, "TenEmp");
    e.endEmp = texto(q, "EndEmp");
    e.numEmp = texto(q, "NumEmp");
    e.baiEmp = texto(q, "BaiEmp");
    e.cidEmp = texto(q, "CidEmp");
    e.sigUfe = texto(q, "SigUfe");
    e.cepEmp = q.value(QStringLiteral("CepEmp")).toString(); // a CEP of blanks keeps them
    e.prtEmp = texto(q, "PrtEmp");
    e.fonEmp = texto(q, "FonEmp");
    e.prfEmp = texto(q, "PrfEmp");
    e.faxEmp = texto(q, "FaxEmp");
    e.webEmp = texto(q, "WebEmp");
    e.emaEmp = texto(q, "EmaEmp");
    e.idFinPai = inteiro(q, "Id_FinPai");
    return true;
}

void CarregaUsuarioEmpresa(int codUsu)
{
    const LinhaUsuario u = LeUsuario(codUsu);
    LinhaEmpresa e;
    const bool temEmpresa = u.codEmp != 0 && LeEmpresa(u.codEmp, e);
    DefineUsuario(u);
    LimpaEmpresa();
    if (temEmpresa)
        DefineEmpresa(e);
}

void CarregaFlgDel()
{
    if (gFlgDel == QLatin1String("Sim"))
        return;
    QSqlQuery q = Database::exec(QStringLiteral(" Select FLGDEL,SEQIMP from GerPar"));
    if (q.next() && TrimTexto(Database::cleaned(q.value(0)).toString()) == QLatin1String("*")) {
        gFlgDel = QStringLiteral("Sim");
        const int seq = q.value(1).toInt();
        if (seq > 0)
            gSeqImp = seq;
    } else {
        gFlgDel = QStringLiteral("Nao");
        gSeqImp = 0;
    }
}

void LimpaGlobais()
{
    LimpaUsuario();
    LimpaEmpresa();
    gDireitos.clear();
    gModulo.clear();
    gTmpLog = 0;
    gUltimaTecla.clear();
    gTelaBloqueada = 0;
    gQtdNavegadores = 0;
    gDataSourceNav.clear();
    gFlgDel.clear();
    gSeqImp = 0;
    gFlgPedCmp.clear();
    gFlgResPed.clear();
    gSenhaBanco.clear();
    gServidor.clear();
    gSufixoTitulo.clear();
    gLoginTxtLido.clear();
    gModoEnvioNFe.clear();
    gPrefixoSocket.clear();
}
