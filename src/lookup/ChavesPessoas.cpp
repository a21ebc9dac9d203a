// Keys of the searches that find sellers, suppliers, carriers, trade parties, billing profiles
// and finance codes.

#include "lookup/ChavesComum.h"

namespace Chaves {

namespace {
// Shared shape of the keys whose only fixed condition is the active flag. The base must end in the
// flag column and "= ", because "Sim" is bound right behind it. A Where is then in place, so c1
// and c2 both start with "and".
Instrucao chvPesAtivo(const Contexto &x, const QString &base, const QString &c1, const QString &c2, bool pulaVazio,
                      const QString &ordemIni, const QString &ordemPsq)
{
    Montador m(x.forma, x.texto);
    m << base;
    m.texto(QStringLiteral("Sim"));
    m.condicaoTexto(c1, c2, pulaVazio);
    m << PorForma(x, ordemIni, ordemPsq);
    return m.instrucao();
}

// The filters are optional, so the first that applies must write Where and the later ones "and";
// temWhere reads this from the statement built so far. TipPfa comes first and can write Where
// without a test, so nothing that adds a condition may move ahead of it.
Instrucao chvPesPerfil(const Contexto &x)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select EstPfa.CodPfa,        EstPfa.TipPfa,        EstPfa.DscPfa,        EstPfa.DsrPfa,"
                        "        EstPfa.CodCf1,        EstPfa.CodCf2,        EstPfa.IntFin,        EstPfa.AtuEst,"
                        "        EstPfa.ConSum,        EstPfa.ModPfa ")
      << PorForma(x, QStringLiteral(" From EstPfa"), QStringLiteral("From EstPfa"));
    if (!f.TipPfa.trimmed().isEmpty()) {
        m << QStringLiteral(" Where EstPfa.TipPfa = ");
        m.texto(f.TipPfa);
    }
    // A blank value adds nothing; any other is bound untrimmed. With no TipPfa, a LocPfa of "A"
    // opens the clause with " Where EstPfa.LocPfa = " as :P1, and a ModPfa of "B" follows with "
    // and EstPfa.ModPfa = " as :P2. The column name enters the SQL as plain text, so it must be a
    // literal of the program and not a caller's value.
    auto filtro = [&m](const QString &coluna, const QString &valor) {
        if (valor.trimmed().isEmpty())
            return;
        m << (m.temWhere() ? QStringLiteral("   and EstPfa.%1 = ") : QStringLiteral(" Where EstPfa.%1 = ")).arg(coluna);
        m.texto(valor);
    };
    filtro(QStringLiteral("LocPfa"), f.LocPfa);
    filtro(QStringLiteral("ModPfa"), f.ModPfa);
    // IntFin and AtuEst filter in "Inteligente" only; "Iniciais" ignores them even when the caller
    // has set them.
    if (x.forma == Forma::Inteligente) {
        filtro(QStringLiteral("IntFin"), f.IntFin);
        filtro(QStringLiteral("AtuEst"), f.AtuEst);
    }
    // As pulaVazio is false, a blank text in "Iniciais" still adds a condition: an empty start,
    // for instance, holds for each row whose DscPfa is not null. Only the first connector has to
    // choose between Where and "and", since the second part follows a condition in both branches.
    if (m.temWhere())
        m.condicaoTexto(QStringLiteral(" and EstPfa.DscPfa LIKE "), QStringLiteral(" and EstPfa.DscPfa LIKE "), false);
    else
        m.condicaoTexto(QStringLiteral(" Where EstPfa.DscPfa LIKE "), QStringLiteral("   and EstPfa.DscPfa LIKE "), false);
    // Keeps the profiles that at least one PedPve row uses. Code and type are compared together,
    // so a row with the same CodPfa under another TipPfa does not count. Unlike a join, Exists
    // does not repeat a profile that several rows use.
    if (f.FiltraPedPve > 0) {
        const QString existe =
            PorForma(x, QStringLiteral("Exists (Select * From PedPve Where PedPve.CodPfa = EstPfa.CodPfa and"
                                       " PedPve.TipPfa = EstPfa.TipPfa)"),
                     QStringLiteral("Exists(Select * From PedPve Where PedPve.CodPfa = EstPfa.CodPfa and"
                                    " PedPve.TipPfa = EstPfa.TipPfa)"));
        m << (m.temWhere() ? QStringLiteral("   and ") : QStringLiteral(" Where ")) + existe;
    }
    m << QStringLiteral(" Order by EstPfa.DscPfa ");
    return m.instrucao();
}

// The flag is fixed, while the text and CodCve are optional. "AN" with CodCve 7 in "Inteligente"
// binds "Sim", "%AN%" and 7 as :P1 to :P3; a blank text in "Iniciais" moves the 7 up to :P2.
Instrucao chvPesVendedor(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select NomVen,ApeVen,CodVen From FinVen Where FinVen.FlgAti = ");
    m.texto(QStringLiteral("Sim"));
    // The connector must end in a column and LIKE, because Montador takes the column out of it to
    // write STARTING WITH. One connector serves both parts of the text, as the flag condition
    // stands before them.
    const QString c = PorForma(x, QStringLiteral(" and FinVen.NomVen LIKE "), QStringLiteral(" and NomVen LIKE "));
    m.condicaoTexto(c, c, true);
    if (x.campos.CodCve > 0) {
        m << QStringLiteral(" and FinVen.CodCve = ");
        m.inteiro(x.campos.CodCve);
    }
    m << PorForma(x, QStringLiteral(" Order by FinVen.NomVen"), QStringLiteral(" Order by NomVen "));
    return m.instrucao();
}

Instrucao chvPesSubConta(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select FinSub.SubPlc,        FinSub.NomSub,        FinSub.ConPlc,        FinPlc.NomPlc  From"
                        " FinSub LEFT JOIN FinPlc ON (FinSub.ConPlc = FinPlc.ConPlc) Where FinSub.FlgAti = ");
    m.texto(QStringLiteral("Sim"));
    // This test also drops sub-accounts without a FinPlc row: the left join gives them a null
    // flag, and null does not equal "Sim".
    m << QStringLiteral("   and FinPlc.FlgAti = ");
    m.texto(QStringLiteral("Sim"));
    // ConPlc narrows the list to one account, and 0 leaves it open. The SC key writes this same
    // field, so another search with the same fields stays within the account chosen before.
    if (x.campos.ConPlc > 0) {
        m << QStringLiteral(" and FinSub.ConPlc = ");
        m.inteiro(x.campos.ConPlc);
    }
    const QString c = QStringLiteral(" and FinSub.NomSub LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by FinSub.NomSub");
    return m.instrucao();
}

Instrucao chvPesLancamento(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select * From FinTla Where FinTla.FlgInt = ");
    m.texto(QStringLiteral("Nao"));
    // A blank TipTla leaves the type open; a set one is bound between the flag and the text, as
    // :P2.
    if (!x.campos.TipTla.trimmed().isEmpty()) {
        m << QStringLiteral(" and FinTla.TipTla = ");
        m.texto(x.campos.TipTla);
    }
    const QString c = QStringLiteral(" and FinTla.NomTla LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by FinTla.NomTla ");
    return m.instrucao();
}

Instrucao chvPesPreposto(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select NomRep,ApeRep,CodRep From FinRep Where FinRep.CodVen = ");
    // CodVen is bound without a test, so the caller must set it first: with 0 the list holds only
    // rows whose CodVen is 0, not those of all sellers.
    m.inteiro(x.campos.CodVen);
    m << QStringLiteral(" and FinRep.FlgAti = ");
    m.texto(QStringLiteral("Sim"));
    const QString c = PorForma(x, QStringLiteral(" and FinRep.NomRep LIKE "), QStringLiteral("   and NomRep LIKE "));
    // A blank text is not skipped here: in "Iniciais" it still binds :P3, behind CodVen and "Sim",
    // and rows with a null NomRep fall out.
    m.condicaoTexto(c, c, false);
    m << PorForma(x, QStringLiteral(" Order by FinRep.NomRep"), QStringLiteral(" Order by NomRep "));
    return m.instrucao();
}

Instrucao chvPesAtendentes(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select NomAtd,CodAtd,ApeAtd From FinAtd");
    // The base has no Where, so the first part of the text brings it. The condition is written in
    // both forms, even for a blank text, and no flag is tested.
    m.condicaoTexto(QStringLiteral(" Where FinAtd.NomAtd LIKE "), QStringLiteral("   and FinAtd.NomAtd LIKE "), false);
    m << PorForma(x, QStringLiteral(" Order by FinAtd.NomAtd"), QStringLiteral(" Order by FinAtd.NomAtd "));
    return m.instrucao();
}

/// F, IMPORTADOR, PORTOS, PORTOS1, TERCEIROS: the nickname condition, then the active filter.
Instrucao chvPesParte(const Contexto &x, const QString &tabela, const QString &sufixo, const QString &codigo,
                      const QString &cgc)
{
    Montador m(x.forma, x.texto);
    // FinFor gets two more columns, ConPlc and SubPlc, which the F key copies to the form. They
    // travel inside %4, whose table prefix is already in the template, so the first of them is
    // given without one. The single arg call replaces all the markers at once, so inserted text is
    // not scanned for markers again.
    const bool fornecedor = tabela == QLatin1String("FinFor");
    m << QStringLiteral(" Select %1.Nom%2,        %1.Ape%2,        %1.%3,        %1.SigUfe,        %1.%4,"
                        "        FormatCgcCpf(%5) as CgcCpf From %1")
             .arg(tabela, sufixo, codigo,
                  fornecedor ? QStringLiteral("ConPlc,        FinFor.SubPlc,        FinFor.") + cgc : cgc,
                  fornecedor ? cgc : tabela + '.' + cgc);
    m.condicaoTexto(QStringLiteral(" Where %1.Ape%2 LIKE ").arg(tabela, sufixo),
                    QStringLiteral("   and %1.Ape%2 LIKE ").arg(tabela, sufixo), true);
    // The text condition writes Where only when it applies. A blank text in "Iniciais" leaves the
    // flag to open the clause with " Where FinFor.FlgAti = "; after "AB" it follows as " and
    // FinFor.FlgAti = ", and "Sim" becomes :P2.
    m << (m.temWhere() ? QStringLiteral(" and %1.FlgAti = ") : QStringLiteral(" Where %1.FlgAti = ")).arg(tabela);
    m.texto(QStringLiteral("Sim"));
    m << QStringLiteral(" Order by %1.Ape%2 ").arg(tabela, sufixo);
    return m.instrucao();
}

Instrucao chvPesAgentes(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select CmpAge.NomAge,        CmpAge.ApeAge,        CmpAge.CodAge,        CmpAge.SigUfe,"
                        "        CmpAge.CgcAge,        FormatCgcCpf(CmpAge.CgcAge) as CgcCpf From CmpAge");
    m << QStringLiteral(" Where CmpAge.TipAge = ");
    // TipAge is bound even when blank, and then a row with a filled TipAge does not match, so the
    // caller has to set it. Its Where stands before the text, which is why both connectors start
    // with "and".
    m.texto(x.campos.TipAge);
    const QString c = QStringLiteral(" and CmpAge.ApeAge LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" and CmpAge.FlgAti = ");
    m.texto(QStringLiteral("Sim"));
    m << QStringLiteral(" Order by CmpAge.ApeAge ");
    return m.instrucao();
}

// The copies come ready made, so a form field can take a dialog result of another name. The
// closing field falls back to escolha when fecha is empty.
Chave chvPesChave(const QString &nome, int ini, int psq, const QString &dialogo,
                  std::function<Instrucao(const Contexto &)> instrucao, const QString &escolha, const QList<Copia> &copias,
                  const QString &fecha = {})
{
    Chave c;
    c.nome = nome;
    c.posicaoIniciais = ini;
    c.posicaoInteligente = psq;
    c.dialogoIniciais = dialogo;
    c.instrucao = std::move(instrucao);
    c.campoEscolha = Campo(escolha);
    c.copias = copias;
    c.campoFecha = fecha.isEmpty() ? escolha : fecha;
    // Both flags are on for each key built here; one that must leave the colour alone has to
    // switch them off afterwards, as USUARIOS does.
    c.mudaCor = c.restauraCor = true;
    return c;
}
} // namespace

// The two numbers after a key's name are its positions in "Iniciais" and "Inteligente". Registro
// sorts by them, so the order of the blocks here does not decide the order of the keys. A position
// must be above 0 for its form to answer the key.
QList<Chave> ChavesPessoas()
{
    QList<Chave> l;
    // The carrier's state is read from the dialog's SigUfe but stored in SigUfeTra, so it does not
    // overwrite the SigUfe that F, IMPORTADOR and other keys fill.
    l << chvPesChave(QStringLiteral("T"), 27, 14, QStringLiteral("TfmPsqTra"),
                     [](const Contexto &x) {
                         const QString c = QStringLiteral(" and FinTra.NomTra LIKE ");
                         return chvPesAtivo(x, QStringLiteral(" Select * From FinTra Where FinTra.FlgAti = "), c, c, true,
                                            QStringLiteral(" Order by FinTra.NomTra"),
                                            QStringLiteral(" Order by FinTra.NomTra "));
                     },
                     QStringLiteral("CodTra"),
                     {{QStringLiteral("CodTra"), QStringLiteral("CodTra")},
                      {QStringLiteral("NomTra"), QStringLiteral("NomTra")},
                      {QStringLiteral("SigUfeTra"), QStringLiteral("SigUfe")}});
    l << chvPesChave(QStringLiteral("P"), 28, 15, QStringLiteral("TfmPsqPfa"), chvPesPerfil, QStringLiteral("CodPfa"),
                     Mesmos({QStringLiteral("CodPfa"), QStringLiteral("CodCf1"), QStringLiteral("DscPfa")}));
    // The typed text is compared with NomVen, yet the form receives ApeVen.
    l << chvPesChave(QStringLiteral("V"), 29, 16, QStringLiteral("TfmPsqVen"), chvPesVendedor, QStringLiteral("CodVen"),
                     Mesmos({QStringLiteral("CodVen"), QStringLiteral("ApeVen")}));
    l << chvPesChave(QStringLiteral("PC"), 30, 17, QStringLiteral("TfmPsqPlc"),
                     [](const Contexto &x) {
                         const QString c = QStringLiteral(" and FinPlc.NomPlc LIKE ");
                         return chvPesAtivo(x, QStringLiteral(" Select * From FinPlc Where FinPlc.FlgAti = "), c, c, true,
                                            QStringLiteral(" Order by FinPlc.NomPlc "),
                                            QStringLiteral(" Order by FinPlc.NomPlc "));
                     },
                     QStringLiteral("ConPlc"), Mesmos({QStringLiteral("ConPlc"), QStringLiteral("NomPlc")}));
    // Choosing a sub-account also sets ConPlc and NomPlc, so the form holds a matching pair of
    // account and sub-account.
    l << chvPesChave(QStringLiteral("SC"), 31, 18, QStringLiteral("TfmPsqSpl"), chvPesSubConta, QStringLiteral("SubPlc"),
                     Mesmos({QStringLiteral("ConPlc"), QStringLiteral("SubPlc"), QStringLiteral("NomPlc"),
                             QStringLiteral("NomSub")}));
    l << chvPesChave(QStringLiteral("LB"), 32, 19, QStringLiteral("TfmPsqTla"), chvPesLancamento,
                     QStringLiteral("Id_FinTla"), Mesmos({QStringLiteral("Id_FinTla"), QStringLiteral("NomTla")}));
    l << chvPesChave(QStringLiteral("PREPOSTO"), 33, 20, QStringLiteral("TfmPsqRep"), chvPesPreposto,
                     QStringLiteral("CodRep"), Mesmos({QStringLiteral("CodRep"), QStringLiteral("NomRep")}));
    l << chvPesChave(QStringLiteral("L"), 34, 21, QStringLiteral("TfmPsqAtd"),
                     [](const Contexto &x) {
                         const QString c = QStringLiteral(" and NomVen LIKE ");
                         return chvPesAtivo(x, QStringLiteral(" Select NomVen,CodVen From FinVen Where FinVen.FlgAti = "),
                                            c, c, true, QStringLiteral(" Order by NomVen"),
                                            QStringLiteral(" Order by NomVen "));
                     },
                     QStringLiteral("CodAtd"), Mesmos({QStringLiteral("CodAtd"), QStringLiteral("NomAtd")}));
    // The form's NomAtd takes the dialog's ApeAtd, not the NomAtd that the text was compared with.
    l << chvPesChave(QStringLiteral("ATENDENTES"), 35, 22, QStringLiteral("TfmPsqAt2"), chvPesAtendentes,
                     QStringLiteral("CodAtd"),
                     {{QStringLiteral("CodAtd"), QStringLiteral("CodAtd")}, {QStringLiteral("NomAtd"), QStringLiteral("ApeAtd")}});
    l << chvPesChave(QStringLiteral("F"), 36, 23, QStringLiteral("TfmPsqFor"),
                     [](const Contexto &x) {
                         return chvPesParte(x, QStringLiteral("FinFor"), QStringLiteral("For"), QStringLiteral("CodFor"),
                                            QStringLiteral("CgcFor"));
                     },
                     QStringLiteral("CodFor"),
                     Mesmos({QStringLiteral("CodFor"), QStringLiteral("ApeFor"), QStringLiteral("SigUfe"),
                             QStringLiteral("ConPlc"), QStringLiteral("SubPlc")}));
    l << chvPesChave(QStringLiteral("IMPORTADOR"), 37, 25, QStringLiteral("TfmPsqImp"),
                     [](const Contexto &x) {
                         return chvPesParte(x, QStringLiteral("CmpImp"), QStringLiteral("Imp"), QStringLiteral("CodImp"),
                                            QStringLiteral("CgcImp"));
                     },
                     QStringLiteral("CodImp"),
                     Mesmos({QStringLiteral("CodImp"), QStringLiteral("ApeImp"), QStringLiteral("SigUfe")}));
    l << chvPesChave(QStringLiteral("PORTOS"), 38, 26, QStringLiteral("TfmPsqPor"),
                     [](const Contexto &x) {
                         return chvPesParte(x, QStringLiteral("CmpPor"), QStringLiteral("Por"), QStringLiteral("CodPor"),
                                            QStringLiteral("CgcPor"));
                     },
                     QStringLiteral("CodPor"),
                     Mesmos({QStringLiteral("CodPor"), QStringLiteral("ApePor"), QStringLiteral("SigUfe")}));
    // Same table and text condition as PORTOS, but the row is identified by Id_CmpPor, and the
    // form's CodPor stays untouched.
    l << chvPesChave(QStringLiteral("PORTOS1"), 39, 27, QStringLiteral("TfmPsqPo1"),
                     [](const Contexto &x) {
                         return chvPesParte(x, QStringLiteral("CmpPor"), QStringLiteral("Por"),
                                            QStringLiteral("Id_CmpPor"), QStringLiteral("CgcPor"));
                     },
                     QStringLiteral("Id_CmpPor"),
                     Mesmos({QStringLiteral("Id_CmpPor"), QStringLiteral("ApePor"), QStringLiteral("SigUfe")}));
    l << chvPesChave(QStringLiteral("AGENTES"), 40, 28, QStringLiteral("TfmPsqAge"), chvPesAgentes,
                     QStringLiteral("CodAge"),
                     Mesmos({QStringLiteral("CodAge"), QStringLiteral("ApeAge"), QStringLiteral("SigUfe")}));
    // The flag is tested before the nickname here, the reverse of chvPesParte, so neither
    // connector has to bring a Where.
    l << chvPesChave(QStringLiteral("DESPACHANTES"), 41, 29, QStringLiteral("TfmPsqDes"),
                     [](const Contexto &x) {
                         const QString c = QStringLiteral(" and CmpDes.ApeDes LIKE ");
                         return chvPesAtivo(x,
                                            QStringLiteral(" Select CmpDes.NomDes,        CmpDes.ApeDes,        CmpDes.CodDes,"
                                                           "        CmpDes.SigUfe,        CmpDes.CgcDes,"
                                                           "        FormatCgcCpf(CmpDes.CgcDes) as CgcCpf From CmpDes Where"
                                                           " CmpDes.FlgAti = "),
                                            c, c, true, QStringLiteral(" Order by CmpDes.ApeDes"),
                                            QStringLiteral(" Order by CmpDes.ApeDes"));
                     },
                     QStringLiteral("CodDes"),
                     Mesmos({QStringLiteral("CodDes"), QStringLiteral("ApeDes"), QStringLiteral("SigUfe")}));
    l << chvPesChave(QStringLiteral("TERCEIROS"), 42, 31, QStringLiteral("TfmPsqTer"),
                     [](const Contexto &x) {
                         return chvPesParte(x, QStringLiteral("CmpTer"), QStringLiteral("Ter"), QStringLiteral("CodTer"),
                                            QStringLiteral("CgcTer"));
                     },
                     QStringLiteral("CodTer"),
                     Mesmos({QStringLiteral("CodTer"), QStringLiteral("ApeTer"), QStringLiteral("SigUfe")}));
    // No flag is tested. A blank text in "Iniciais" lists the whole table, while "Inteligente"
    // then compares with "%%" and leaves out rows with a null NomOpe.
    l << chvPesChave(QStringLiteral("OPERADOR"), 43, 30, QStringLiteral("TfmPsqOpt"),
                     [](const Contexto &x) {
                         Montador m(x.forma, x.texto);
                         m << QStringLiteral(" Select * From CmpOpe");
                         m.condicaoTexto(QStringLiteral(" Where CmpOpe.NomOpe LIKE "),
                                         QStringLiteral("   and CmpOpe.NomOpe LIKE "), true);
                         m << PorForma(x, QStringLiteral(" Order by CmpOpe.NomOpe"),
                                       QStringLiteral(" Order by CmpOpe.NomOpe "));
                         return m.instrucao();
                     },
                     QStringLiteral("CodOpe"), Mesmos({QStringLiteral("CodOpe"), QStringLiteral("NomOpe")}));
    // Appended last, yet its "Iniciais" position of 4 puts this key ahead of the others of this
    // family once Registro has sorted them.
    Chave usu = chvPesChave(QStringLiteral("USUARIOS"), 4, 5, QStringLiteral("TfmPsqUsu"),
                            [](const Contexto &x) {
                                Montador m(x.forma, x.texto);
                                m << QStringLiteral(" Select LogUsu,CodUsu From GerUsu");
                                m.condicaoTexto(QStringLiteral(" Where GerUsu.LogUsu LIKE "),
                                                QStringLiteral("   and GerUsu.LogUsu LIKE "), true);
                                m << PorForma(x, QStringLiteral(" Order by GerUsu.LogUsu"),
                                              QStringLiteral(" Order by GerUsu.LogUsu "));
                                return m.instrucao();
                            },
                            QStringLiteral("CodUsu"), Mesmos({QStringLiteral("CodUsu"), QStringLiteral("LogUsu")}));
    usu.mudaCor = usu.restauraCor = false;
    l << usu;
    return l;
}

} // namespace Chaves
