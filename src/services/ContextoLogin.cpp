/*
 * Builds the login's view of who is working and for which company from rows of the database. The
 * reading functions turn one row into a plain struct, and the defining ones copy that struct into
 * a ContextoLogin, joining phones, street and CEP into printable text on the way.
 * CarregaUsuarioEmpresa runs the whole chain for one user. The restricted mode goes its own way:
 * it is read from GerPar into the session's shared context, which a form's copy then takes over.
 * The password check stands apart and changes no context.
 */
#include "services/ContextoLogin.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "services/Funcoes.h"
#include "services/Senhas.h"

namespace {

QString textoLogin(const QSqlQuery &q, const char *campo)
{
    return Database::cleaned(q.value(QString::fromLatin1(campo))).toString();
}

// A NULL column becomes 0, which is also the value for no seller or company.
int inteiroLogin(const QSqlQuery &q, const char *campo) { return q.value(QString::fromLatin1(campo)).toInt(); }

bool emBrancoLogin(const QString &s) { return TrimTexto(s).isEmpty(); }

/// "12345678" -> "12345-678" (characters 1-5, "-", 6-8).
QString cepFormatado(const QString &cep) { return cep.left(5) + QLatin1Char('-') + cep.mid(5, 3); }

}

ContextoLogin &ContextoAtual()
{
    // Built on the first call and handed out by reference, so a change made through it is seen by
    // every later caller; a copy does not follow it.
    static ContextoLogin contexto;
    return contexto;
}

void DefineUsuario(ContextoLogin &c, const LinhaUsuario &u)
{
    c.codUsu = u.codUsu;
    c.logUsu = u.logUsu;
    c.codGUs = u.codGUs;
    c.codSup = u.codSup;
    c.flgGer = u.flgGer;
    c.exiNot = u.exiNot;
    c.emaUsu = u.emaUsu;
    // With PrtUsu "11" and FonUsu "1234" this gives "( 11 ) 1234"; a prefix of blanks counts as
    // none. The company's phones are joined without the inner blanks.
    c.foneUsu = emBrancoLogin(u.prtUsu) ? u.fonUsu : "( " + TrimTexto(u.prtUsu) + " ) " + u.fonUsu;
    c.faxUsu = emBrancoLogin(u.prfUsu) ? u.faxUsu : "( " + TrimTexto(u.prfUsu) + " ) " + u.faxUsu;
    c.codVen = u.codVen;
    c.apeVen = u.apeVen;
    c.clpVen = u.clpVen;
    c.codRep = u.codRep;
    c.apeRep = u.apeRep;
    c.codAtd = u.codAtd;
    c.apeAtd = u.apeAtd;
    c.codEmp = u.codEmp;
}

void DefineEmpresa(ContextoLogin &c, const LinhaEmpresa &e)
{
    c.insEmp = e.insEmp;
    c.apeEmp = e.apeEmp;
    c.nomEmp = e.nomEmp;
    c.cgcEmp = FormataCNPJCPF(e.cgcEmp);

    // "Rua", "X", "123" and "Centro" make "Rua X,123 - Centro"; without the number, "Rua X -
    // Centro". The dash is added even when the district is empty.
    c.endEmp = emBrancoLogin(e.tenEmp) ? TrimTexto(e.endEmp) : TrimTexto(e.tenEmp) + " " + TrimTexto(e.endEmp);
    if (!emBrancoLogin(e.numEmp))
        c.endEmp += "," + TrimTexto(e.numEmp) + " - " + TrimTexto(e.baiEmp);
    else
        c.endEmp += " - " + TrimTexto(e.baiEmp);

    c.cidEmp = e.cidEmp;
    c.ufEmp = e.sigUfe;
    c.cidUfCepEmp = e.cidEmp + " - " + e.sigUfe + " CEP ";
    // Tests for empty, not blank: eight blanks still add their dash here, while cepEmp below
    // becomes a single blank.
    if (!e.cepEmp.isEmpty())
        c.cidUfCepEmp += cepFormatado(e.cepEmp);
    c.foneEmp = emBrancoLogin(e.prtEmp) ? e.fonEmp : "(" + TrimTexto(e.prtEmp) + ") " + e.fonEmp;
    c.faxEmp = emBrancoLogin(e.prfEmp) ? e.faxEmp : "(" + TrimTexto(e.prfEmp) + ") " + e.faxEmp;
    c.cepEmp = emBrancoLogin(e.cepEmp) ? QStringLiteral(" ") : cepFormatado(e.cepEmp);
    c.webEmp = e.webEmp;
    c.emaEmp = e.emaEmp;
    // A zero keeps the earlier value, so a change of company needs LimpaEmpresa first.
    if (e.idFinPai > 0)
        c.idFinPai = e.idFinPai;
}

void LimpaEmpresa(ContextoLogin &c)
{
    c.insEmp.clear();
    c.apeEmp.clear();
    c.nomEmp.clear();
    c.cgcEmp.clear();
    c.endEmp.clear();
    c.cidEmp.clear();
    c.ufEmp.clear();
    c.cidUfCepEmp.clear();
    c.foneEmp.clear();
    c.faxEmp.clear();
    c.cepEmp.clear();
    c.webEmp.clear();
    c.emaEmp.clear();
    c.idFinPai = 0;
}

LinhaUsuario LeUsuario(int codUsu)
{
    LinhaUsuario u;
    // The names come from subselects, so a user without a seller, representative or attendant
    // still yields a row, with NULL names. A representative is found by seller and code together.
    QSqlQuery q = Database::exec(QStringLiteral(
        "select u.CodUsu, u.LogUsu, u.CodGUs, u.CodSup, u.FlgGer, u.ExiNot, u.EmaUsu,"
        " u.PrtUsu, u.FonUsu, u.PrfUsu, u.FaxUsu, u.CodVen, u.CodRep, u.CodAtd, u.CodEmp,"
        " (select v.ApeVen from FinVen v where v.CodVen = u.CodVen) as ApeVen,"
        " (select v.CodClp from FinVen v where v.CodVen = u.CodVen) as ClpVen,"
        " (select r.ApeRep from FinRep r where r.CodVen = u.CodVen and r.CodRep = u.CodRep) as ApeRep,"
        " (select a.ApeAtd from FinAtd a where a.CodAtd = u.CodAtd) as ApeAtd"
        " from GerUsu u where u.CodUsu = :CodUsu"),
        {{QStringLiteral("CodUsu"), codUsu}});
    if (!q.next())
        return u;
    u.codUsu = inteiroLogin(q, "CodUsu");
    u.logUsu = textoLogin(q, "LogUsu");
    u.codGUs = inteiroLogin(q, "CodGUs");
    u.codSup = inteiroLogin(q, "CodSup");
    u.flgGer = textoLogin(q, "FlgGer");
    u.exiNot = textoLogin(q, "ExiNot");
    u.emaUsu = textoLogin(q, "EmaUsu");
    u.prtUsu = textoLogin(q, "PrtUsu");
    u.fonUsu = textoLogin(q, "FonUsu");
    u.prfUsu = textoLogin(q, "PrfUsu");
    u.faxUsu = textoLogin(q, "FaxUsu");
    u.codVen = inteiroLogin(q, "CodVen");
    u.apeVen = textoLogin(q, "ApeVen");
    u.clpVen = textoLogin(q, "ClpVen");
    u.codRep = inteiroLogin(q, "CodRep");
    u.apeRep = textoLogin(q, "ApeRep");
    u.codAtd = inteiroLogin(q, "CodAtd");
    u.apeAtd = textoLogin(q, "ApeAtd");
    u.codEmp = inteiroLogin(q, "CodEmp");
    return u;
}

bool LeEmpresa(int codEmp, LinhaEmpresa &e)
{
    QSqlQuery q = Database::exec(QStringLiteral(
        "select InsEmp, ApeEmp, NomEmp, CgcEmp, TenEmp, EndEmp, NumEmp, BaiEmp, CidEmp, SigUfe,"
        " CepEmp, PrtEmp, FonEmp, PrfEmp, FaxEmp, WebEmp, EmaEmp, Id_FinPai"
        " from GerEmp where CodEmp = :CodEmp"),
        {{QStringLiteral("CodEmp"), codEmp}});
    // The caller's row is untouched when nothing is found.
    if (!q.next())
        return false;
    e.insEmp = textoLogin(q, "InsEmp");
    e.apeEmp = textoLogin(q, "ApeEmp");
    e.nomEmp = textoLogin(q, "NomEmp");
    e.cgcEmp = textoLogin(q, "CgcEmp");
    e.tenEmp = textoLogin(q, "TenEmp");
    e.endEmp = textoLogin(q, "EndEmp");
    e.numEmp = textoLogin(q, "NumEmp");
    e.baiEmp = textoLogin(q, "BaiEmp");
    e.cidEmp = textoLogin(q, "CidEmp");
    e.sigUfe = textoLogin(q, "SigUfe");
    e.cepEmp = q.value(QStringLiteral("CepEmp")).toString(); // a CEP of blanks keeps them
    e.prtEmp = textoLogin(q, "PrtEmp");
    e.fonEmp = textoLogin(q, "FonEmp");
    e.prfEmp = textoLogin(q, "PrfEmp");
    e.faxEmp = textoLogin(q, "FaxEmp");
    e.webEmp = textoLogin(q, "WebEmp");
    e.emaEmp = textoLogin(q, "EmaEmp");
    e.idFinPai = inteiroLogin(q, "Id_FinPai");
    return true;
}

void CarregaUsuarioEmpresa(ContextoLogin &c, int codUsu)
{
    // Both reads come before the first change, so a DbError leaves the context as it was.
    const LinhaUsuario u = LeUsuario(codUsu);
    LinhaEmpresa e;
    const bool temEmpresa = u.codEmp != 0 && LeEmpresa(u.codEmp, e);
    DefineUsuario(c, u);
    // Needed even when a company follows, because DefineEmpresa would keep the previous idFinPai
    // if the new one is 0.
    LimpaEmpresa(c);
    if (temEmpresa)
        DefineEmpresa(c, e);
}

void AtualizaModoRestritoPelaSessao(ContextoLogin &copia)
{
    if (copia.modoRestrito())
        return;
    ContextoLogin &sessao = ContextoAtual();
    AtualizaModoRestrito(sessao);
    copia.flgDel = sessao.flgDel;
    copia.seqImp = sessao.seqImp;
}

void AtualizaModoRestrito(ContextoLogin &c)
{
    if (c.modoRestrito())
        return;
    QSqlQuery q = Database::exec(QStringLiteral(" Select FLGDEL,SEQIMP from GerPar"));
    // Only the first row counts, and a missing row means not restricted.
    if (q.next() && TrimTexto(Database::cleaned(q.value(0)).toString()) == QLatin1String("*")) {
        c.flgDel = QStringLiteral("Sim");
        const int seq = q.value(1).toInt();
        if (seq > 0)
            c.seqImp = seq;
    } else {
        c.flgDel = QStringLiteral("Nao");
        c.seqImp = 0;
    }
}

ConferenciaSenha ConfereSenhaUsuario(const QString &logUsu, const QString &senha)
{
    ConferenciaSenha c;
    QSqlQuery q = Database::exec(QStringLiteral("execute procedure GER_LOGIN(:LogUsu, :Senha)"),
                                 {{QStringLiteral("LogUsu"), logUsu}, {QStringLiteral("Senha"), CriptografaSenha(senha)}});
    // Results are read by position: user, group, then 1 for a match. No row gives the defaults, so
    // the password counts as wrong.
    if (!q.next())
        return c;
    c.codUsu = q.value(0).toInt();
    c.codGUs = q.value(1).toInt();
    c.confere = q.value(2).toInt() == 1;
    return c;
}
