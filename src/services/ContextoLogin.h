#pragma once

#include <QString>

/// Who is logged in and for which company, made by the login and handed to the forms, which
/// give it to the repositories and statement builders they call. Before the first login every
/// text is empty and every integer 0.
struct ContextoLogin
{
    // The logged user (GerUsu and the rows it points to).
    int codUsu = 0;      ///< GerUsu.CodUsu; 1 and 999 have every right
    QString logUsu;      ///< GerUsu.LogUsu, the login name
    int codGUs = 0;      ///< the user's group; group 1 has every right
    int codSup = 0;
    QString flgGer;      ///< "Sim" marks a manager
    QString exiNot;
    QString emaUsu;
    QString foneUsu;     ///< "( " + PrtUsu + " ) " + FonUsu, or FonUsu alone
    QString faxUsu;      ///< the same with PrfUsu and FaxUsu
    int codVen = 0;      ///< the seller the user acts as (0 = none)
    QString apeVen;
    QString clpVen;
    int codRep = 0;
    QString apeRep;
    int codAtd = 0;
    QString apeAtd;
    int codEmp = 0;      ///< GerUsu.CodEmp, the user's company

    // The user's company (GerEmp), formatted for printing.
    QString insEmp;
    QString apeEmp;
    QString nomEmp;
    QString cgcEmp;      ///< CgcEmp through FormataCNPJCPF
    QString endEmp;      ///< "Rua X,123 - Bairro"
    QString cidEmp;
    QString ufEmp;
    QString cidUfCepEmp; ///< "Cidade - UF CEP 12345-678"
    QString foneEmp;     ///< "(" + PrtEmp + ") " + FonEmp, or FonEmp alone
    QString faxEmp;
    QString cepEmp;      ///< "12345-678", or one blank
    QString webEmp;
    QString emaEmp;
    int idFinPai = 0;

    // Restricted company mode (GerPar.FLGDEL "*"): only the company seqImp, or only the
    // branch companies when seqImp is 0.
    QString flgDel;      ///< "Sim", "Nao", empty = not read yet
    int seqImp = 0;

    // The frame's settings of the session.
    QString modulo;      ///< "FAT"
    int tmpLog = 0;      ///< GerPar.TmpLog, idle minutes before the lock screen

    /// A form's own: the five letters S/N of the menu option that opened it (insert, alter,
    /// delete, print, always "S"); empty in the session's.
    QString direitos;

    bool modoRestrito() const { return flgDel == QLatin1String("Sim"); }
};

/// One GerUsu row with the names of the seller, representative and attendant it points to.
struct LinhaUsuario
{
    int codUsu = 0;
    QString logUsu;
    int codGUs = 0;
    int codSup = 0;
    QString flgGer;
    QString exiNot;
    QString emaUsu;
    QString prtUsu;
    QString fonUsu;
    QString prfUsu;
    QString faxUsu;
    int codVen = 0;
    QString apeVen;
    QString clpVen;
    int codRep = 0;
    QString apeRep;
    int codAtd = 0;
    QString apeAtd;
    int codEmp = 0;
};

/// One GerEmp row, values as stored.
struct LinhaEmpresa
{
    QString insEmp;
    QString apeEmp;
    QString nomEmp;
    QString cgcEmp;
    QString tenEmp;
    QString endEmp;
    QString numEmp;
    QString baiEmp;
    QString cidEmp;
    QString sigUfe;
    QString cepEmp;
    QString prtEmp;
    QString fonEmp;
    QString prfEmp;
    QString faxEmp;
    QString webEmp;
    QString emaEmp;
    int idFinPai = 0;
};

/// The session's context: the one the login fills and the forms copy when they open. Only the
/// GUI thread touches it.
ContextoLogin &ContextoAtual();

/// Replaces the user block of `c` (codUsu .. codEmp). Does not touch the company block.
void DefineUsuario(ContextoLogin &c, const LinhaUsuario &u);
/// Fills the company block of `c` with its print formats. idFinPai changes only when above 0.
void DefineEmpresa(ContextoLogin &c, const LinhaEmpresa &e);
/// Empties the company block of `c`.
void LimpaEmpresa(ContextoLogin &c);

/// Reads GerUsu (and FinVen, FinRep, FinAtd) for the user; empty optional fields when the
/// user does not exist. Throws DbError.
LinhaUsuario LeUsuario(int codUsu);
/// The database's answer on a password (GER_LOGIN): the hash stays in the database.
struct ConferenciaSenha
{
    int codUsu = 0;       ///< 0: no such user
    int codGUs = 0;       ///< the user's group, when the password is right
    bool confere = false; ///< the password is the user's
};
/// Asks the database whether `senha` (as typed) is the password of the login `logUsu` (upper
/// case). The database answers only about the connection's own login (its owner about any).
/// Throws DbError (-551 for a login without the program's role).
ConferenciaSenha ConfereSenhaUsuario(const QString &logUsu, const QString &senha);

/// Reads GerEmp for the company; false when there is no such company. Throws DbError.
bool LeEmpresa(int codEmp, LinhaEmpresa &e);

/// Sets the user block of `c` from GerUsu and then its company block from GerEmp; a user
/// without a company (or whose company does not exist) leaves the company block empty, so no
/// value of a previous user survives. Throws DbError.
void CarregaUsuarioEmpresa(ContextoLogin &c, int codUsu);

/// Refreshes the restricted company mode of `c` from GerPar (FLGDEL "*" = restricted). Once
/// "Sim", never read again: the mode can be switched on during a run, not off. Throws DbError.
void AtualizaModoRestrito(ContextoLogin &c);
/// The same for a form's copy: the session's context reads the mode (so that, once on, it
/// stays on for the whole run) and the copy takes it, unless the copy's is on already.
void AtualizaModoRestritoPelaSessao(ContextoLogin &copia);
