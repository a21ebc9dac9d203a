// Keys of the searches that find states, payment conditions, banks, branches and accounts,
// countries, the accounting plan and the fiscal code lists.

#include "lookup/ChavesComum.h"

#include "lookup/TfmPesquisaEntidade.h"

namespace Chaves {

namespace {
// Builds the statement of a key with one table and one text condition. The base must hold no
// Where: c1 brings it, and c2 joins the second part of a text split at "#". A blank text in
// "Iniciais" adds no condition, so base and order alone list the whole table.
std::function<Instrucao(const Contexto &)> chvOutLista(const QString &base, const QString &c1, const QString &c2,
                                                       const QString &ordem, bool prefixo = false)
{
    // The captures must be copies: the lambda stays in the registry long after the arguments of
    // this call are gone.
    return [=](const Contexto &x) {
        Montador m(x.forma, x.texto);
        m << base;
        m.condicaoTexto(c1, c2, true, prefixo);
        m << ordem;
        return m.instrucao();
    };
}

/// A and N name every column with its table: both joined tables carry the bank and branch codes.
Instrucao chvOutAgencia(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select FinAgb.CodBan,        FinAgb.CodAgb,        FinAgb.NomAgb,        FinBan.NomBan  From"
                        " FinAgb LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)");
    if (x.campos.CodBan > 0) {
        m << (m.temWhere() ? QStringLiteral("   and FinAgb.CodBan = ") : QStringLiteral(" Where FinAgb.CodBan = "));
        m.inteiro(x.campos.CodBan);
    }
    // The first connector depends on whether the bank filter already wrote "Where"; the second
    // follows a condition in either case. CodBan 1 and "SUL" in "Inteligente" give " Where
    // FinAgb.CodBan = :P1 and FinAgb.NomAgb LIKE cast(:P2 as varchar(255))", with 1 and "%SUL%" as
    // values.
    const QString e = QStringLiteral(" and FinAgb.NomAgb LIKE ");
    m.condicaoTexto(m.temWhere() ? e : QStringLiteral(" Where FinAgb.NomAgb LIKE "), e, true);
    m << PorForma(x, QStringLiteral(" Order by NomAgb "), QStringLiteral(" Order by FinAgb.NomAgb"));
    return m.instrucao();
}

Instrucao chvOutConta(const Contexto &x)
{
    // FinAgb is joined on bank and branch code together. FinBan is joined through FinAgb, not
    // through FinCnb, so an account without a matching branch row stays in the list but has
    // neither NomAgb nor NomBan.
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select FinCnb.CodBan,        FinCnb.CodAgb,        FinCnb.CodCnb,        FinCnb.NomCnb,"
                        "        FinBan.NomBan,        FinAgb.NomAgb  From FinCnb LEFT JOIN FinAgb ON (FinCnb.CodBan ="
                        " FinAgb.CodBan                               AND FinCnb.CodAgb = FinAgb.CodAgb)"
                        "             LEFT JOIN FinBan ON (FinAgb.CodBan = FinBan.CodBan)");
    if (x.campos.CodBan > 0) {
        m << (m.temWhere() ? QStringLiteral("   and FinCnb.CodBan = ") : QStringLiteral(" Where FinCnb.CodBan = "));
        m.inteiro(x.campos.CodBan);
    }
    // CodAgb is a text, so blank, not 0, stands for no filter. The trim serves this test only: the
    // value is bound as the caller set it.
    if (!x.campos.CodAgb.trimmed().isEmpty()) {
        m << (m.temWhere() ? QStringLiteral("   and FinCnb.CodAgb = ") : QStringLiteral(" Where FinCnb.CodAgb = "));
        m.texto(x.campos.CodAgb);
    }
    const QString e = QStringLiteral(" and FinCnb.NomCnb LIKE ");
    m.condicaoTexto(m.temWhere() ? e : QStringLiteral(" Where FinCnb.NomCnb LIKE "), e, true);
    m << PorForma(x, QStringLiteral(" Order by NomCnb"), QStringLiteral(" Order by FinCnb.NomCnb"));
    return m.instrucao();
}

// Level 1 has names of its own, while the higher levels carry their number: n = 1 gives FinCtb, n
// = 3 gives FinCt3. The two functions below follow the same pattern, so the level alone yields a
// table, its id and its name column.
QString chvOutTabela(int n) { return n == 1 ? QStringLiteral("FinCtb") : QStringLiteral("FinCt%1").arg(n); }
QString chvOutId(int n) { return n == 1 ? QStringLiteral("Id_FinCtb") : QStringLiteral("Id_FinCt%1").arg(n); }
QString chvOutNome(int n) { return n == 1 ? QStringLiteral("NomCtb") : QStringLiteral("NomCt%1").arg(n); }

int chvOutIdCampo(const CamposAuxPesquisa &f, int n)
{
    switch (n) {
    case 1:
        return f.Id_FinCtb;
    case 2:
        return f.Id_FinCt2;
    case 3:
        return f.Id_FinCt3;
    case 4:
        return f.Id_FinCt4;
    case 5:
        return f.Id_FinCt5;
    default:
        return f.Id_FinCt6;
    }
}

/// Level n of the accounting plan: its own id and its ancestors' ids, the names from level 1
/// down, every level joined to its parent and active.
Instrucao chvOutNivel(const Contexto &x, int n)
{
    Montador m(x.forma, x.texto);
    // For n = 3 the columns are FinCt3.Id_FinCt3, FinCt3.Id_FinCt2 and FinCt2.Id_FinCtb, then the
    // names of levels 1 to 3. An ancestor's id is read from its child's row.
    QStringList selecao{chvOutTabela(n) + '.' + chvOutId(n)};
    for (int k = n; k >= 2; --k)
        selecao << chvOutTabela(k) + '.' + chvOutId(k - 1);
    for (int k = 1; k <= n; ++k)
        selecao << chvOutTabela(k) + '.' + chvOutNome(k);
    QStringList tabelas;
    for (int k = n; k >= 1; --k)
        tabelas << chvOutTabela(k);
    m << QStringLiteral(" Select ") + selecao.join(QStringLiteral(",        "))
             + (n >= 4 ? QStringLiteral("  From ") : QStringLiteral(" From ")) + tabelas.join(QLatin1Char(','))
             + QStringLiteral(" Where ");
    // The tables are listed with commas, so each level needs its equality to the parent here;
    // without it the engine would pair every row of one table with every row of the other. Level 3
    // gives FinCt3.Id_FinCt2 = FinCt2.Id_FinCt2 and FinCt2.Id_FinCtb = FinCtb.Id_FinCtb.
    QStringList juncoes;
    for (int k = n; k >= 2; --k)
        juncoes << QStringLiteral("%1.%2 = %3.%2").arg(chvOutTabela(k), chvOutId(k - 1), chvOutTabela(k - 1));
    // This entry must stay last: it ends in "= ", and the "Sim" bound after the join completes it.
    // At level 1 it is the only entry.
    juncoes << chvOutTabela(n) + QStringLiteral(".FlgAti = ");
    m << juncoes.join(QStringLiteral("   and "));
    m.texto(QStringLiteral("Sim"));
    for (int k = n - 1; k >= 1; --k) {
        m << QStringLiteral("   and %1.FlgAti = ").arg(chvOutTabela(k));
        m.texto(QStringLiteral("Sim"));
    }
    // Ancestors already chosen narrow the list through the parent id in the next level's table: at
    // level 3 an Id_FinCt2 of 8 adds a test of FinCt3.Id_FinCt2 against 8. The loop stops before
    // n, so an earlier choice at the searched level does not limit it.
    for (int k = 1; k < n; ++k) {
        const int id = chvOutIdCampo(x.campos, k);
        if (id > 0) {
            m << QStringLiteral(" and %1.%2 = ").arg(chvOutTabela(k + 1), chvOutId(k));
            m.inteiro(id);
        }
    }
    const QString c = QStringLiteral(" and %1.%2 LIKE ").arg(chvOutTabela(n), chvOutNome(n));
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by %1.%2").arg(chvOutTabela(n), chvOutNome(n));
    return m.instrucao();
}

// The field escolha names the dialog result that tells a choice; it also closes the form unless
// fecha gives another. The colour flags keep their false defaults, and the plan levels set them
// afterwards.
Chave chvOutChave(const QString &nome, int ini, int psq, const QString &dialogo,
                  std::function<Instrucao(const Contexto &)> instrucao, const QString &escolha,
                  const QStringList &resultados, const QString &fecha = {})
{
    Chave c;
    c.nome = nome;
    c.posicaoIniciais = ini;
    c.posicaoInteligente = psq;
    c.dialogoIniciais = dialogo;
    c.instrucao = std::move(instrucao);
    c.campoEscolha = Campo(escolha);
    c.copias = Mesmos(resultados);
    c.campoFecha = fecha.isEmpty() ? escolha : fecha;
    return c;
}

// A code list key gets no instrucao, so MontaInstrucao throws for it, and no "Inteligente"
// position, so Procura finds it in "Iniciais" only. Its single copy may rename the column: CODTXF
// of the dialog goes to the form's CodTxf.
Chave chvOutPadrao(const QString &nome, int ini, const ListaPadrao &lista, const QString &resultado)
{
    Chave c;
    c.nome = nome;
    c.posicaoIniciais = ini;
    c.padrao = lista;
    c.campoFecha = resultado;
    c.copias = {Copia{resultado, lista.campoCodigo}};
    return c;
}
} // namespace

QList<Chave> ChavesOutras()
{
    QList<Chave> l;
    l << chvOutChave(QStringLiteral("UF"), 50, 0, QStringLiteral("TfmPsqUfe"),
                     chvOutLista(QStringLiteral(" Select * From GerUfe"), QStringLiteral(" Where GerUfe.NomUfe LIKE "),
                                 QStringLiteral(" and GerUfe.NomUfe LIKE "), QStringLiteral(" Order by GerUfe.NomUfe ")),
                     QStringLiteral("SigUfe"), {QStringLiteral("SigUfe"), QStringLiteral("NomUfe")});
    l << chvOutChave(QStringLiteral("CPGTO"), 51, 0, QStringLiteral("TfmPsqCnd"),
                     chvOutLista(QStringLiteral(" Select * From PedCnd"), QStringLiteral(" Where NOMCND LIKE "),
                                 QStringLiteral(" and NOMCND LIKE "), QStringLiteral(" Order by NOMCND ")),
                     QStringLiteral("NomCnd"), {QStringLiteral("Id_PedCnd"), QStringLiteral("NomCnd")});
    l << chvOutChave(QStringLiteral("B"), 55, 41, QStringLiteral("TfmPsqBan"),
                     chvOutLista(QStringLiteral(" Select * From FinBan"), QStringLiteral(" Where NomBan LIKE "),
                                 QStringLiteral("   and NomBan LIKE "), QStringLiteral(" Order by NomBan")),
                     QStringLiteral("CodBan"), {QStringLiteral("CodBan"), QStringLiteral("NomBan")});
    // The final true forces "starts with" in both forms: "BR" in "Inteligente" finds names that
    // begin with BR, not those that merely contain it.
    l << chvOutChave(QStringLiteral("PAISES"), 56, 42, QStringLiteral("TfmPsqPai"),
                     chvOutLista(QStringLiteral(" Select * From FinPai"), QStringLiteral(" Where FinPai.NomPai LIKE "),
                                 QStringLiteral("   and FinPai.NomPai LIKE "), QStringLiteral(" Order by FinPai.NomPai"),
                                 true),
                     QStringLiteral("Id_FinPai"), {QStringLiteral("Id_FinPai"), QStringLiteral("NomPai")});
    l << chvOutChave(QStringLiteral("A"), 57, 43, QStringLiteral("TfmPsqAgb"), chvOutAgencia, QStringLiteral("CodAgb"),
                     {QStringLiteral("CodBan"), QStringLiteral("NomBan"), QStringLiteral("CodAgb"),
                      QStringLiteral("NomAgb")});
    Chave n = chvOutChave(QStringLiteral("N"), 58, 44, QStringLiteral("TfmPsqCnb"), chvOutConta, QStringLiteral("CodCnb"),
                          {});
    // "Inteligente" takes only the codes of the account, the branch and the bank.
    n.copia = [](const Pesquisa::Dialogo &d, CamposAuxPesquisa &f, Forma forma) {
        QStringList nomes{QStringLiteral("CodBan"), QStringLiteral("CodAgb"), QStringLiteral("CodCnb")};
        // In "Inteligente" the three names are not written, so the form keeps the values it had
        // there.
        if (forma == Forma::Iniciais)
            nomes << QStringLiteral("NomBan") << QStringLiteral("NomAgb") << QStringLiteral("NomCnb");
        for (const QString &nome : nomes)
            f.defineCampo(nome, d.resultado(nome));
    };
    l << n;
    // Level 3 becomes N3 at positions 61 and 47 with the dialog TfmPsqCt3. It copies id and name
    // of levels 1 to 3, so picking a low level also fills in its ancestors.
    for (int nivel = 1; nivel <= 6; ++nivel) {
        QStringList resultados;
        for (int k = 1; k <= nivel; ++k)
            resultados << chvOutId(k) << chvOutNome(k);
        Chave c = chvOutChave(QStringLiteral("N%1").arg(nivel), 58 + nivel, 44 + nivel,
                              nivel == 1 ? QStringLiteral("TfmPsqCtb") : QStringLiteral("TfmPsqCt%1").arg(nivel),
                              [nivel](const Contexto &x) { return chvOutNivel(x, nivel); }, chvOutId(nivel), resultados);
        c.mudaCor = c.restauraCor = true;
        l << c;
    }
    // The test 1 = 1 holds for every row; it lets further conditions follow with "and" without a
    // check for a Where.
    l << chvOutPadrao(QStringLiteral("TEXTOFISCAL"), 66,
                      {QStringLiteral(" Select CODTXF,TIPTXF,DSRTXF From EstTxf Where 1 = 1 and EstTxf.TipTxf = 'Icms'"),
                       QStringLiteral(" order by DSRTXF"), QStringLiteral("CODTXF"), QStringLiteral("DSRTXF"),
                       QStringLiteral("TEXTOS FISCAIS"), QStringLiteral("Cod. do Texto"), QStringLiteral("Texto Fiscal")},
                      QStringLiteral("CodTxf"));
    l << chvOutPadrao(QStringLiteral("TME"), 67,
                      {QStringLiteral(" Select * From EstTme where 1 = 1"), QStringLiteral(" order by NOMTME"),
                       QStringLiteral("CODTME"), QStringLiteral("NOMTME"), QStringLiteral("TIPOS DE MERCADORIAS"),
                       QStringLiteral("Cod. do Tipo"), QStringLiteral("Tipo de Mercadoria")},
                      QStringLiteral("CodTme"));
    l << chvOutPadrao(QStringLiteral("TCL"), 68,
                      {QStringLiteral(" Select *  From FinTCl where 1 = 1"), QStringLiteral(" Order by NomTCl"),
                       QStringLiteral("CODTCL"), QStringLiteral("NOMTCL"), QStringLiteral("TIPOS DE CLIENTES"),
                       QStringLiteral("Cod. do Tipo"), QStringLiteral("Tipo do Cliente")},
                      QStringLiteral("CodTCl"));
    return l;
}

} // namespace Chaves
