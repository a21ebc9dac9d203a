// Keys of the searches that find a client or a store-front consumer.

#include "lookup/ChavesComum.h"

namespace Chaves {

namespace {
// Base of C, C_LIB_VEN and C_VENDAS_OUTROS. It has no Where, so the first condition after it has
// to open one, and no trailing blank, so the next literal has to start with one.
const QString kChvCliBase = QStringLiteral(" Select NomCli,ApeCli,CodCli,CodVen,CodAtd,UffCli,CgcCli,CodPfa,TipPfa From FinCli");
// Fits only once a Where is open, because it starts with "and".
const QString kChvCliNome = QStringLiteral(" and FinCli.NomCli LIKE ");

// Has to run after the other conditions and before the Order by, since it picks "and" or "Where"
// from what m holds so far. The Exists keeps a client that has at least one VwaFab row without
// repeating it, as a join could. The bare CodCli inside belongs to VwaFab, the innermost table.
void chvCliVwaFab(Montador &m, const CamposAuxPesquisa &f)
{
    if (f.FiltraVwaFab != 1)
        return;
    m << (m.temWhereQualquer() ? QStringLiteral(" and Exists(Select * From VwaFab Where CodCli = FinCli.CodCli)")
                               : QStringLiteral(" Where Exists(Select * From VwaFab Where CodCli = FinCli.CodCli)"));
}

/// "C" and "C_LIB_VEN": the logged user's attendant or seller, or the caller's seller, restrict
/// the list; "C_LIB_VEN" lifts the restriction but keeps its shape.
Instrucao chvCliente(const Contexto &x, bool libera)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    m << kChvCliBase;
    // With libera the literal and its value are dropped, but "where 1 = 1" still opens a Where, so
    // the name condition below can start with "and" in both cases.
    auto restringe = [&](const QString &literal, int valor) {
        if (libera) {
            m << QStringLiteral(" where 1 = 1 ");
        } else {
            m << literal;
            m.inteiro(valor);
        }
    };
    // The first match wins: with CodAtdUsu 5 and CodVenUsu 7 the statement gets CodAtd = 5 and the
    // seller is ignored. The user's own seller counts only when CodGUsUsu is above 1 and
    // LiberaVendedor is blank; otherwise the caller's CodVen is tried. The last branch clears the
    // flag because it wrote no Where.
    bool restrito = true;
    if (f.CodAtdUsu >= 1)
        restringe(QStringLiteral(" Where FinCli.CodAtd = "), f.CodAtdUsu);
    else if (f.CodVenUsu > 0 && f.CodGUsUsu > 1 && f.LiberaVendedor.trimmed().isEmpty())
        restringe(QStringLiteral(" Where FinCli.CodVen = "), f.CodVenUsu);
    else if (f.CodVen >= 1)
        restringe(QStringLiteral(" Where FinCli.CodVen = "), f.CodVen);
    else
        restrito = false;
    if (restrito)
        m.condicaoTexto(kChvCliNome, kChvCliNome, true);
    else
        m.condicaoTexto(QStringLiteral(" Where NomCli LIKE "), QStringLiteral("   and NomCli LIKE "), true);
    chvCliVwaFab(m, f);
    m << QStringLiteral(" Order by NomCli ");
    return m.instrucao();
}

// Applies no seller, attendant or VwaFab filter. The Where is written only when aplicaTexto
// accepts the text, so otherwise the statement goes straight from the base to the Order by.
Instrucao chvCliVendasOutros(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << kChvCliBase;
    if (m.aplicaTexto(true)) {
        bool dividido = false;
        // Called just for the flag; the parts it returns are not used here. The flag changes the
        // blanks before the column, not the condition.
        PartesDoTexto(x.texto, &dividido);
        m << QStringLiteral(" Where ");
        m.condicaoTexto(dividido ? QStringLiteral("  FinCli.NomCli LIKE ") : QStringLiteral(" FinCli.NomCli LIKE "),
                        kChvCliNome, true);
    }
    m << QStringLiteral(" Order by NomCli ");
    return m.instrucao();
}

// Reads nothing from x.campos. The base must come without a Where, because the first literal opens
// it.
Instrucao chvConsumidor(const Contexto &x, const QString &base)
{
    Montador m(x.forma, x.texto);
    m << base;
    m.condicaoTexto(QStringLiteral(" Where LojCon.NomCon LIKE "), QStringLiteral("   and LojCon.NomCon LIKE "), true);
    m << QStringLiteral(" Order by LojCon.NomCon");
    return m.instrucao();
}

// One row per PedCli link, so a client linked to two representatives comes out twice. The LEFT
// JOIN keeps links without a FinCli row, until a condition on CodAtd or NomCli drops them.
Instrucao chvClientesPrepostos(const Contexto &x)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select PedCli.CodVen,        PedCli.CodRep,        PedCli.CodCli,        FinCli.NomCli,"
                        "        FinCli.ApeCli,        FinCli.CodAtd,        FinCli.UffCli,        FinCli.CgcCli,"
                        "        FinCli.CodPfa,        FinCli.TipPfa From PedCli LEFT JOIN FinCli ON"
                        " (PedCli.CodCli = FinCli.CodCli)");
    if (f.CodVen > 0) {
        m << QStringLiteral(" Where PedCli.CodVen = ");
        m.inteiro(f.CodVen);
    }
    // Each filter looks at what was written before it: CodVen 0, CodRep 4 and CodAtdUsu 2 give
    // "Where PedCli.CodRep = 4 and FinCli.CodAtd = 2".
    if (f.CodRep > 0) {
        m << (m.temWhere() ? QStringLiteral(" and PedCli.CodRep = ") : QStringLiteral(" Where PedCli.CodRep = "));
        m.inteiro(f.CodRep);
    }
    if (f.CodAtdUsu > 0) {
        m << (m.temWhere() ? QStringLiteral(" and FinCli.CodAtd = ") : QStringLiteral(" Where FinCli.CodAtd = "));
        m.inteiro(f.CodAtdUsu);
    }
    if (m.temWhere())
        m.condicaoTexto(kChvCliNome, kChvCliNome, false);
    else
        m.condicaoTexto(QStringLiteral(" Where FinCli.NomCli LIKE "), QStringLiteral("   and FinCli.NomCli LIKE "), false);
    chvCliVwaFab(m, f);
    m << PorForma(x, QStringLiteral(" Order by FinCli.NomCli"), QStringLiteral(" Order by FinCli.NomCli "));
    return m.instrucao();
}

// These names are copied from the dialog's row, so the select lists of the client statements have
// to keep them.
const QStringList kChvCliResultados{QStringLiteral("CodCli"), QStringLiteral("CodVen"), QStringLiteral("CodAtd"),
                                    QStringLiteral("NomCli"), QStringLiteral("UffCli"), QStringLiteral("CgcCli"),
                                    QStringLiteral("CodPfa"), QStringLiteral("TipPfa")};
const QStringList kChvConResultados{QStringLiteral("Id_LojCon"), QStringLiteral("NomCon"), QStringLiteral("CgcCon")};
} // namespace

QList<Chave> ChavesClientes()
{
    QList<Chave> l;
    auto cliente = [](const QString &nome, int ini, int psq, std::function<Instrucao(const Contexto &)> instrucao) {
        Chave c;
        c.nome = nome;
        c.posicaoIniciais = ini;
        c.posicaoInteligente = psq;
        c.dialogoIniciais = QStringLiteral("TfmPsqCli");
        c.instrucao = std::move(instrucao);
        c.campoEscolha = Campo(QStringLiteral("CodCli"));
        c.copias = Mesmos(kChvCliResultados);
        c.campoFecha = QStringLiteral("CodCli");
        c.mudaCor = c.restauraCor = true;
        return c;
    };
    l << cliente(QStringLiteral("C"), 21, 10, [](const Contexto &x) { return chvCliente(x, false); });
    l << cliente(QStringLiteral("C_LIB_VEN"), 22, 11, [](const Contexto &x) { return chvCliente(x, true); });
    l << cliente(QStringLiteral("C_VENDAS_OUTROS"), 23, 0, chvCliVendasOutros);

    // Starts as a client key, then changes the dialog and copies CodRep as well, which this
    // statement alone selects.
    Chave pcp = cliente(QStringLiteral("CLIENTES_PREPOSTOS"), 26, 13, chvClientesPrepostos);
    pcp.dialogoIniciais = QStringLiteral("TfmPsqPcp");
    pcp.copias = Mesmos(kChvCliResultados) << Copia{QStringLiteral("CodRep"), QStringLiteral("CodRep")};
    l << pcp;

    auto consumidor = [](const QString &nome, int ini, int psq, const QString &base) {
        Chave c;
        c.nome = nome;
        c.posicaoIniciais = ini;
        c.posicaoInteligente = psq;
        c.dialogoIniciais = QStringLiteral("TfmPsqCon");
        // The base is captured by value because the function outlives this call.
        c.instrucao = [base](const Contexto &x) { return chvConsumidor(x, base); };
        c.campoEscolha = Campo(QStringLiteral("Id_LojCon"));
        c.copias = Mesmos(kChvConResultados);
        c.campoFecha = QStringLiteral("Id_LojCon");
        c.mudaCor = c.restauraCor = true;
        return c;
    };
    l << consumidor(QStringLiteral("CONSUMIDOR"), 24, 12,
                    QStringLiteral(" Select LojCon.Id_LojCon,        LojCon.NomCon,        LojCon.CgcCon,        LojCon.SigUfe"
                                   "  From LojCon"));
    // The aliases give CodCon and cgccpf the names that kChvConResultados and the choice field
    // use, so both consumer keys share the same copies.
    l << consumidor(QStringLiteral("CONSUMIDOR2"), 25, 0,
                    QStringLiteral(" Select (LojCon.CodCon) as id_lojcon,        LojCon.NomCon,        LojCon.cgccpf as"
                                   "  CgcCon,        LojCon.SigUfe  From LojCon"));
    return l;
}

} // namespace Chaves
