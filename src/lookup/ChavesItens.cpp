// Keys of the searches that find items, their groups and subgroups, and a client's own item
// codes.

#include "lookup/ChavesComum.h"

#include "lookup/TfmPesquisaEntidade.h"

namespace Chaves {

namespace {
// A code made of blanks alone counts as not given.
bool chvIteTem(const QString &s) { return !s.trimmed().isEmpty(); }

// The prefix goes before all three columns, so it is either empty or ends in a dot, as "EstPro."
// does. Group 01, subgroup 02 and product 003 give 01.02.003; the class is left out. _UNICODE_FSS
// states the character set of the dot literal.
QString chvIteCodigoPontuado(const QString &prefixo)
{
    return QStringLiteral("%1CodGru || _UNICODE_FSS '.' || %1CodSub || _UNICODE_FSS '.' || %1CodPro as CodIte").arg(prefixo);
}

enum class ChvIteTipo { I, CodAntigo, IC, R, U };

/// The filters of the item keys, in order, with the literals of the key.
void chvIteFiltros(Montador &m, const CamposAuxPesquisa &f, ChvIteTipo tipo)
{
    // Each condition here starts with "and", so the caller must have opened its Where. The joined
    // statements need the EstPro prefix because columns such as CodGru and CodSub exist in more
    // than one of their tables.
    const bool simples = tipo == ChvIteTipo::I || tipo == ChvIteTipo::CodAntigo;
    const QString p = simples ? QString() : QStringLiteral("EstPro.");
    // In "Iniciais" every type honours ComSimPro; in "Inteligente" only U does.
    const bool simPro = m.iniciais() || tipo == ChvIteTipo::U;
    if (simPro && f.ComSimPro == QLatin1String("S"))
        m << QStringLiteral(" and %1SimPro is not Null").arg(p);
    if (tipo == ChvIteTipo::I && m.iniciais() && !f.CodSt1.isEmpty()) {
        m << QStringLiteral(" and CodSt1 = ");
        m.texto(f.CodSt1);
    }
    // Zero or less means no filter. For type R, CodCat 3, CodTip 0 and CodMrc 8 add "and
    // EstPro.CodCat = 3 and EstPro.CodMrc = 8".
    const std::pair<const char *, int> inteiros[] = {{"CodCat", f.CodCat}, {"CodTip", f.CodTip}, {"CodMrc", f.CodMrc}};
    for (const auto &[nome, valor] : inteiros)
        if (valor > 0) {
            m << QStringLiteral(" and %1%2 = ").arg(p, QLatin1String(nome));
            m.inteiro(valor);
        }
    // These codes are text, so they go through texto and not inteiro, and blank ones are skipped.
    const std::pair<const char *, QString> textos[] = {{"CodClp", f.CodClp}, {"CodGru", f.CodGru}, {"CodSub", f.CodSub}};
    for (const auto &[nome, valor] : textos)
        if (chvIteTem(valor)) {
            m << QStringLiteral(" and %1%2 = ").arg(p, QLatin1String(nome));
            m.texto(valor);
        }
}

// LEFT JOINs keep items whose class or subgroup has no row. EstGru is reached through EstSub, so
// an item without a subgroup row shows no group name either. The Where at the end lets everything
// that follows start with "and".
const QString kChvIteJuncaoRU = QStringLiteral(
    " From EstPro LEFT JOIN EstClp ON (EstPro.CodClp = EstClp.CodClp)"
    "             LEFT JOIN EstSub ON (EstPro.CodGru = EstSub.CodGru)"
    "                             AND (EstPro.CodSub = EstSub.CodSub)"
    "             LEFT JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru)"
    " Where EstPro.FlbPro = ' '");

// The stock statements name the item row by its alias throughout (the engine refuses the
// table's own name once an alias stands for it).
const QString kChvIteSelecaoICIni = QStringLiteral(
    " Select EstPro.CodClp, ite.CodEmp, GerEmp.ApeEmp, ite.CodClp, ite.CodGru, ite.CodSub, ite.CodPro, ite.Ds1Ite,"
    " ite.Ds2Ite, ite.Ds3Ite, ite.Ds4Ite, ite.Ds5Ite, ite.Dp1Ite, ite.Dp2Ite, ite.Dp3Ite, ite.Dp4Ite, ite.Dp5Ite,"
    " ite.Vb1Ite, ite.Vb2Ite, ite.Vb3Ite, ite.Vb4Ite, ite.Vb5Ite, ite.Vp1Ite, ite.Vp2Ite, ite.Vp3Ite, ite.Vp4Ite,"
    " ite.Vp5Ite, ite.VpfIte, ite.DulCmp, ite.QtdCmp, ite.VmeIte, Round(ite.QtdIte - ite.QtrIte,4) as SldIte,"
    " qte.QtdQte QtdIte, qte.QtmQte QtmIte, (SELECT QTD_RESERVADA FROM"
    " RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO)) QtrIte, qte.qtdrma QtdRma, qte.QtaQte QtaIte,"
    " Round(qte.QtdQte - ((SELECT QTD_RESERVADA FROM RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO))"
    " + qte.QtdRma),4) as SldIte, EstPro.CodGru, EstPro.CodSub, EstPro.CodPro, EstPro.DscPro, EstPro.RefPro,"
    " EstPro.SimPro, EstPro.CbaPro, EstPro.NumPro, EstPro.CodUns, EstPro.ClfSai, EstPro.SaiIpi, EstPro.SaiIcm,"
    " EstPro.QtdEmb, EstPro.CodTip, EstPro.CodCat, EstPro.FlgPro, EstPro.CodAnt, EstPro.CodMrc, (Select NomClp From"
    " EstClp Where CodClp = EstPro.CodClp) as NomClp, (Select NomGru From EstGru Where CodGru = EstPro.CodGru) as"
    " NomGru, (Select NomSub From EstSub Where CodGru = EstPro.CodGru and EstSub.CodSub = EstPro.CodSub) as NomSub,"
    " (Select NomCat From EstCat Where CodCat = EstPro.CodCat) as NomCat, (Select NomTip From EstTip Where CodTip ="
    " EstPro.CodTip) as NomTip, (Select NomMrc From EstMrc Where CodMrc = EstPro.CodMrc) as NomMrc, ");

// Ends at "ite.CODEMP = ", so the company number has to be the very next thing written. The inner
// joins leave out items that lack a row in estite, estqte or GerEmp for that company.
const QString kChvIteJuncaoICIni = QStringLiteral(
    " From EstPro inner join estite ite on ite.codclp = EstPro.codclp and ite.codgru = EstPro.codgru"
    " and ite.codsub = EstPro.codsub and ite.codpro = EstPro.codpro inner join estqte qte on qte.codemp = ite.codemp"
    " and qte.codclp = ite.codclp and qte.codgru = ite.codgru and qte.codsub = ite.codsub and qte.codpro = ite.codpro"
    " INNER JOIN GerEmp ON (ite.CodEmp = GerEmp.CodEmp) Where EstPro.FlbPro = ' ' and ite.CODEMP = ");

// The IC statement of "Inteligente". It takes the class, group and other names from joined tables,
// where the "Iniciais" one uses sub-selects. Like that one, it stops right before the company
// number.
QString chvIteICInteligente()
{
    // CODITE here is the class, group, subgroup and product run together without dots, unlike the
    // dotted CodIte of chvIteCodigoPontuado.
    const QStringList itens{
        QStringLiteral("ite.CodEmp"), QStringLiteral("GerEmp.ApeEmp"), QStringLiteral("ite.CodClp"),
        QStringLiteral("ite.CodGru"), QStringLiteral("ite.CodSub"), QStringLiteral("ite.CodPro"),
        QStringLiteral("ite.CodClp||ite.CodGru||ite.CodSub||ite.CodPro CODITE"), QStringLiteral("EstPro.DscPro"),
        QStringLiteral("EstPro.RefPro"), QStringLiteral("EstPro.SimPro"), QStringLiteral("EstPro.CbaPro"),
        QStringLiteral("EstPro.NumPro"), QStringLiteral("EstPro.CodUns"), QStringLiteral("EstPro.ClfSai"),
        QStringLiteral("EstPro.SaiIpi"), QStringLiteral("EstPro.SaiIcm"), QStringLiteral("EstPro.QtdEmb"),
        QStringLiteral("EstPro.CodTip"), QStringLiteral("EstPro.CodCat"), QStringLiteral("EstPro.FlgPro"),
        QStringLiteral("EstPro.CodAnt"), QStringLiteral("EstPro.CodMrc"), QStringLiteral("qte.QtdQte QtdIte"),
        QStringLiteral("qte.QtmQte QtmIte"),
        QStringLiteral("(SELECT QTD_RESERVADA FROM RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO)) QtrIte"),
        QStringLiteral("qte.qtdrma QtdRma"), QStringLiteral("qte.QtaQte QtaIte"),
        QStringLiteral("Round(qte.QtdQte - ((SELECT QTD_RESERVADA FROM"
                       " RESERVAS(QTE.CODEMP,QTE.CODCLP,QTE.CODGRU,QTE.CODSUB,QTE.CODPRO)) +  qte.QtdRma),4) as SldIte"),
        QStringLiteral("clp.NomClp"), QStringLiteral("gru.NomGru"), QStringLiteral("sub.NomSub"),
        QStringLiteral("cat.NomCat"), QStringLiteral("tip.NomTip"), QStringLiteral("mrc.NomMrc"),
        QStringLiteral("ite.Ds1Ite"), QStringLiteral("ite.Ds2Ite"), QStringLiteral("ite.Ds3Ite"),
        QStringLiteral("ite.Ds4Ite"), QStringLiteral("ite.Ds5Ite"), QStringLiteral("ite.Dp1Ite"),
        QStringLiteral("ite.Dp2Ite"), QStringLiteral("ite.Dp3Ite"), QStringLiteral("ite.Dp4Ite"),
        QStringLiteral("ite.Dp5Ite"), QStringLiteral("ite.Vb1Ite"), QStringLiteral("ite.Vb2Ite"),
        QStringLiteral("ite.Vb3Ite"), QStringLiteral("ite.Vb4Ite"), QStringLiteral("ite.Vb5Ite"),
        QStringLiteral("ite.Vp1Ite"), QStringLiteral("ite.Vp2Ite"), QStringLiteral("ite.Vp3Ite"),
        QStringLiteral("ite.Vp4Ite"), QStringLiteral("ite.Vp5Ite"), QStringLiteral("ite.VpfIte"),
        QStringLiteral("ite.DulCmp"), QStringLiteral("ite.QtdCmp"), QStringLiteral("ite.VmeIte"),
        QStringLiteral("Round(ite.QtdIte - ite.QtrIte,4) as SldIte")};
    // The order matters: the lines that start with "and" continue the join just above them. The
    // left joins only add names and drop no item, while the plain joins to EstIte and estqte
    // require a row in each.
    const QStringList juncao{
        QStringLiteral(" From Estpro "),
        QStringLiteral(" left join EstClp clp on clp.codclp = estpro.codclp "),
        QStringLiteral(" left join EstGru gru on gru.codgru = estpro.codgru "),
        QStringLiteral(" left join EstSub Sub on Sub.codgru = estpro.codgru and Sub.CodSub = EstPro.CodSub "),
        QStringLiteral(" left join EstCat Cat on Cat.codCat = estpro.codCat "),
        QStringLiteral(" left join EstTip Tip on Tip.codTip = estpro.codTip "),
        QStringLiteral(" left join EstMrc Mrc on Mrc.codMrc = estpro.codMrc "),
        QStringLiteral(" join EstIte ite on ite.codclp = Estpro.codclp "),
        QStringLiteral(" and ite.codgru = Estpro.codgru "),
        QStringLiteral(" and ite.codsub = Estpro.codsub "),
        QStringLiteral(" and ite.codpro = Estpro.codpro "),
        QStringLiteral(" join estqte qte on qte.codemp = ite.codemp "),
        QStringLiteral(" and qte.codclp = ite.codclp "),
        QStringLiteral(" and qte.codgru = ite.codgru "),
        QStringLiteral(" and qte.codsub = ite.codsub "),
        QStringLiteral(" and qte.codpro = ite.codpro "),
        QStringLiteral(" INNER JOIN GerEmp ON (ite.CodEmp = GerEmp.CodEmp) "),
        QStringLiteral(" Where EstPro.FlbPro = ' '")};
    const QString crlf = QStringLiteral("\r\n");
    QStringList linhas;
    linhas << QStringLiteral(" Select ");
    // Each column but the last gets a comma: a, b and c become "a,", "b," and "c". A comma after
    // the last one would stand right before From and break the statement.
    for (int i = 0; i < itens.size(); ++i)
        linhas << itens.at(i) + (i + 1 < itens.size() ? QStringLiteral(",") : QString());
    linhas << juncao;
    // join puts a line break between the lines only, so one more is added before the company
    // condition.
    return linhas.join(crlf) + crlf + QStringLiteral(" and ite.codemp = ");
}

// Builds every item statement in the same order: a select that already has its Where, the filters,
// the text condition, the Order by. The switch also sets which column the text searches and the
// rows are sorted by.
Instrucao chvIteItem(const Contexto &x, ChvIteTipo tipo)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    QString texto, ordem;
    switch (tipo) {
    case ChvIteTipo::I:
    case ChvIteTipo::CodAntigo:
        // The three select lists differ in CodSt1: left out for CodAntigo, before CodSub in
        // "Iniciais", after CodPro in "Inteligente".
        if (tipo == ChvIteTipo::CodAntigo)
            m << QStringLiteral(" Select CodClp, CodGru, CodSub, CodPro, DscPro, ");
        else if (x.forma == Forma::Iniciais)
            m << QStringLiteral(" Select CodClp, CodGru, CodSt1, CodSub, CodPro, DscPro, ");
        else
            m << QStringLiteral(" Select CodClp, CodGru, CodSub, CodPro, CodSt1, DscPro, ");
        m << QStringLiteral("RefPro, SimPro, CbaPro, NumPro, CodUns, ClfSai, SaiIpi, SaiIcm, QtdEmb, CodTip, CodCat,"
                            " FlgPro, LocPro, CodAnt, CodMrc, ")
          << chvIteCodigoPontuado(QString()) << QStringLiteral(" From EstPro Where FlbPro = ' '");
        // CodAntigo is searched and sorted by description too, the same as I.
        texto = QStringLiteral(" and DscPro LIKE ");
        ordem = QStringLiteral(" Order by DscPro");
        break;
    case ChvIteTipo::R:
    case ChvIteTipo::U:
        // U returns NumPro under the name RefPro, so R and U give the same column names. Items
        // whose searched column is null are left out.
        m << QStringLiteral(" Select EstPro.CodClp,        EstPro.CodGru,        EstPro.CodSub,        EstPro.CodPro,"
                            "        EstPro.DscPro,        ")
          << (tipo == ChvIteTipo::R ? QStringLiteral("EstPro.RefPro") : QStringLiteral("EstPro.NumPro as RefPro"))
          << QStringLiteral(",        EstClp.NomClp,        EstGru.NomGru,        EstSub.NomSub,        EstPro.SimPro,"
                            "        EstPro.CbaPro,        ")
          << chvIteCodigoPontuado(QStringLiteral("EstPro.")) << kChvIteJuncaoRU
          << (tipo == ChvIteTipo::R ? QStringLiteral(" and EstPro.RefPro is not null")
                                    : QStringLiteral(" and EstPro.NumPro is not null"));
        // The conditions name the real column, since an alias of the select list cannot be used in
        // a Where.
        texto = tipo == ChvIteTipo::R ? QStringLiteral(" and EstPro.RefPro LIKE ") : QStringLiteral(" and EstPro.NumPro LIKE ");
        ordem = tipo == ChvIteTipo::R ? QStringLiteral(" Order by EstPro.RefPro") : QStringLiteral(" Order by EstPro.NumPro");
        break;
    case ChvIteTipo::IC:
        // The "Iniciais" select list ends in a comma and needs the dotted code as its last column
        // before the joins.
        if (x.forma == Forma::Iniciais)
            m << kChvIteSelecaoICIni << chvIteCodigoPontuado(QStringLiteral("EstPro.")) << kChvIteJuncaoICIni;
        else
            m << chvIteICInteligente();
        // Both forms stop at "codemp = ", so this number has to be written before any filter.
        m.inteiro(x.codEmp);
        texto = QStringLiteral(" and EstPro.DscPro LIKE ");
        ordem = QStringLiteral(" Order by EstPro.DscPro");
        break;
    }
    chvIteFiltros(m, f, tipo);
    // The same literal is passed twice because every type has opened its Where by now, so no
    // variant has to begin with one.
    m.condicaoTexto(texto, texto, true);
    m << ordem;
    return m.instrucao();
}

/// The conditions inside the sub-select of G and S.
void chvIteSubSelecao(Montador &m, const CamposAuxPesquisa &f)
{
    // Expects the parenthesis of an Exists on EstPro to be open and closes it at the end, so it
    // runs exactly once per statement, even when no filter applies. "Iniciais" adds SimPro and the
    // class here. "Inteligente" does not: chvIteExisteInteligente has already written the class,
    // and ComSimPro is not looked at in that form.
    if (m.iniciais()) {
        if (f.ComSimPro == QLatin1String("S"))
            m << QStringLiteral(" and EstPro.SimPro is Not Null");
        const std::pair<const char *, int> inteiros[] = {{"CodCat", f.CodCat}, {"CodTip", f.CodTip}, {"CodMrc", f.CodMrc}};
        for (const auto &[nome, valor] : inteiros)
            if (valor > 0) {
                m << QStringLiteral(" and EstPro.%1 = ").arg(QLatin1String(nome));
                m.inteiro(valor);
            }
        if (chvIteTem(f.CodClp)) {
            m << QStringLiteral(" and EstPro.CodClp = ");
            m.texto(f.CodClp);
        }
    } else {
        // Bare column names are enough, because inside the sub-select they resolve to EstPro
        // first.
        const std::pair<const char *, int> inteiros[] = {{"CodCat", f.CodCat}, {"CodTip", f.CodTip}, {"CodMrc", f.CodMrc}};
        for (const auto &[nome, valor] : inteiros)
            if (valor > 0) {
                m << QStringLiteral(" and %1 = ").arg(QLatin1String(nome));
                m.inteiro(valor);
            }
    }
    // Conditions written after this apply to the outer group or subgroup row, no longer to the
    // items.
    m << QStringLiteral(")");
}

/// The Exists that opens G and S in "Inteligente", with the class first when given.
void chvIteExisteInteligente(Montador &m, const CamposAuxPesquisa &f, const QString &ligacao)
{
    // ligacao comes without a leading "and". With class 10 and the link of G this gives "Where
    // Exists(Select * From EstPro Where CodClp = 10 and CodGru = EstGru.CodGru". The parenthesis
    // stays open for chvIteSubSelecao.
    if (chvIteTem(f.CodClp)) {
        m << QStringLiteral(" Where Exists(Select * From EstPro Where CodClp = ");
        m.texto(f.CodClp);
        m << QStringLiteral(" and ") + ligacao;
    } else {
        m << QStringLiteral(" Where Exists(Select * From EstPro Where ") + ligacao;
    }
}

// Lists the groups that have at least one item passing the filters. A group with fifty such items
// still comes out once, because Exists tests the items and does not join them.
Instrucao chvIteGrupoComItens(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select * From EstGru");
    if (m.iniciais())
        m << QStringLiteral(" Where Exists(Select * From EstPro Where EstPro.CodGru = EstGru.CodGru");
    else
        chvIteExisteInteligente(m, x.campos, QStringLiteral("CodGru = EstGru.CodGru"));
    chvIteSubSelecao(m, x.campos);
    // The Exists has opened the Where in both forms, so the name condition starts with "and"
    // whatever the filters were.
    const QString c = QStringLiteral(" and NomGru LIKE ");
    m.condicaoTexto(c, c, true);
    m << PorForma(x, QStringLiteral(" Order by NomGru "), QStringLiteral(" Order by NomGru"));
    return m.instrucao();
}

// The join names both tables' CodGru: the select list says whose it takes.
const QString kChvIteBaseSub = QStringLiteral(
    " Select EstSub.CodGru,NomSub,CodSub,NomGru From EstSub LEFT JOIN EstGru ON (EstSub.CodGru = EstGru.CodGru)");

// Works as chvIteGrupoComItens does, but links the items by group and subgroup together, since a
// subgroup code belongs to its group.
Instrucao chvIteSubgrupoComItens(const Contexto &x)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    m << kChvIteBaseSub;
    if (m.iniciais())
        m << QStringLiteral(" Where Exists(Select * From EstPro Where EstPro.CodGru = EstSub.CodGru and EstPro.CodSub ="
                            " EstSub.CodSub");
    else
        chvIteExisteInteligente(m, f, QStringLiteral("CodGru = EstSub.CodGru and CodSub = EstSub.CodSub"));
    chvIteSubSelecao(m, f);
    // Stands outside the Exists, so it limits the subgroups listed and not the items looked for.
    if (chvIteTem(f.CodGru)) {
        m << QStringLiteral(" and EstSub.CodGru = ");
        m.texto(f.CodGru);
    }
    const QString c = QStringLiteral(" and EstSub.NomSub LIKE ");
    m.condicaoTexto(c, c, true);
    // Apart from surrounding blanks the value has to be exactly "Sim"; "S" or "sim" adds nothing.
    // When it matches, subgroups that have a row in PcpTm2 are left out.
    if (f.ExcluiPcpTm2.trimmed() == QLatin1String("Sim"))
        m << QStringLiteral(" and not Exists(Select * From PcpTm2 Where CodGru = EstSub.CodGru and CodSub = EstSub.CodSub)");
    m << QStringLiteral(" Order by EstSub.NomSub ");
    return m.instrucao();
}

// Unlike chvIteSubgrupoComItens it does not look at items, so subgroups without any are listed
// too. The group is its one filter.
Instrucao chvIteSubgrupo(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << kChvIteBaseSub;
    if (chvIteTem(x.campos.CodGru)) {
        m << QStringLiteral(" Where EstSub.CodGru = ");
        m.texto(x.campos.CodGru);
    }
    // Without a group nothing has opened the Where yet, so the first text literal has to do it.
    if (m.temWhere())
        m.condicaoTexto(QStringLiteral(" and EstSub.NomSub LIKE "), QStringLiteral(" and EstSub.NomSub LIKE "), true);
    else
        m.condicaoTexto(QStringLiteral(" Where EstSub.NomSub LIKE "), QStringLiteral("   and EstSub.NomSub LIKE "), true);
    m << QStringLiteral(" Order by EstSub.NomSub");
    return m.instrucao();
}

// The client condition is written whatever CodCli holds, so a CodCli of 0 asks for the codes of
// client 0 and not for those of every client.
Instrucao chvIteCodigoCliente(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" select pedicl.codicl, pedicl.codclp,  pedicl.codgru, pedicl.codsub, pedicl.codpro  from pedicl"
                        "  where pedicl.codcli = ");
    m.inteiro(x.campos.CodCli);
    const QString c = QStringLiteral(" and pedicl.codicl LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by pedicl.codicl ");
    return m.instrucao();
}

/// "Inteligente" copies the group of S and SUBGRUPO when the row has one, then the subgroup.
void chvIteCopiaSubInteligente(const Pesquisa::Dialogo &d, CamposAuxPesquisa &f, bool nomes)
{
    // A row without a group changes nothing in f. A row with a group but no subgroup sets the
    // group and leaves CodSub and NomSub as they were.
    if (!chvIteTem(d.texto(QStringLiteral("CodGru"))))
        return;
    f.CodGru = d.texto(QStringLiteral("CodGru"));
    if (nomes)
        f.NomGru = d.texto(QStringLiteral("NomGru"));
    if (!chvIteTem(d.texto(QStringLiteral("CodSub"))))
        return;
    f.CodSub = d.texto(QStringLiteral("CodSub"));
    if (nomes)
        f.NomSub = d.texto(QStringLiteral("NomSub"));
}

// The fields that I, IC, R and U copy back; CODANTIGO replaces this list with CodAnt alone.
const QStringList kChvIteResultados{QStringLiteral("CodClp"), QStringLiteral("NomClp"), QStringLiteral("CodGru"),
                                    QStringLiteral("NomGru"), QStringLiteral("CodSub"), QStringLiteral("NomSub"),
                                    QStringLiteral("CodPro"), QStringLiteral("DscPro"), QStringLiteral("CbaPro"),
                                    QStringLiteral("SimPro")};
} // namespace

// Builds the item keys from one factory lambda, then the group, subgroup and client code keys.
// Several start as a copy of an earlier key, so a change to that key before the copy reaches them
// as well.
QList<Chave> ChavesItens()
{
    QList<Chave> l;
    auto item = [](const QString &nome, int ini, int psq, const QString &dialogo, ChvIteTipo tipo) {
        Chave c;
        c.nome = nome;
        c.posicaoIniciais = ini;
        c.posicaoInteligente = psq;
        c.dialogoIniciais = dialogo;
        // The type is captured by value, because the function is called long after this lambda has
        // returned.
        c.instrucao = [tipo](const Contexto &x) { return chvIteItem(x, tipo); };
        // U chooses by CodPro in both forms. The others choose by CodPro in "Iniciais" and by
        // CodClp in "Inteligente", while campoFecha stays CodPro for either form.
        c.campoEscolha = tipo == ChvIteTipo::U ? Campo(QStringLiteral("CodPro"))
                                               : CampoPorForma(QStringLiteral("CodPro"), QStringLiteral("CodClp"));
        c.copias = Mesmos(kChvIteResultados);
        c.campoFecha = QStringLiteral("CodPro");
        c.codigoDeBarras = true;
        c.mudaCor = tipo == ChvIteTipo::I || tipo == ChvIteTipo::IC;
        c.entradasDePreco = tipo == ChvIteTipo::I;
        return c;
    };
    l << item(QStringLiteral("I"), 44, 32, QStringLiteral("TfmPsqPro"), ChvIteTipo::I);
    // Takes dialog and statement from the factory, then turns choice, copies and closing field to
    // CodAnt. mudaCor and entradasDePreco have to be set again, because the factory grants them by
    // type and CodAntigo gets neither.
    Chave antigo = item(QStringLiteral("CODANTIGO"), 45, 33, QStringLiteral("TfmPsqCAn"), ChvIteTipo::CodAntigo);
    antigo.campoEscolha = Campo(QStringLiteral("CodAnt"));
    antigo.copias = Mesmos({QStringLiteral("CodAnt")});
    antigo.campoFecha = QStringLiteral("CodAnt");
    antigo.codigoDeBarras = false;
    antigo.mudaCor = true;
    antigo.entradasDePreco = true;
    l << antigo;
    l << item(QStringLiteral("IC"), 46, 34, QStringLiteral("TfmPsqPrc"), ChvIteTipo::IC);
    l << item(QStringLiteral("R"), 47, 35, QStringLiteral("TfmPsqRef"), ChvIteTipo::R);
    l << item(QStringLiteral("U"), 48, 36, QStringLiteral("TfmPsqPar"), ChvIteTipo::U);

    Chave g;
    g.nome = QStringLiteral("G");
    g.posicaoIniciais = 49;
    g.posicaoInteligente = 37;
    g.dialogoIniciais = QStringLiteral("TfmPsqGru");
    g.instrucao = chvIteGrupoComItens;
    g.campoEscolha = Campo(QStringLiteral("CodGru"));
    g.copias = Mesmos({QStringLiteral("CodGru"), QStringLiteral("NomGru")});
    g.campoFecha = QStringLiteral("CodGru");
    l << g;

    // Copied from G, so it keeps that key's dialog, choice field and closing field.
    Chave grupo = g;
    grupo.nome = QStringLiteral("GRUPO");
    grupo.posicaoIniciais = 52;
    grupo.posicaoInteligente = 38;
    // Lists every group, with or without items, and takes no filter but the text. There is no
    // earlier Where, so the first literal opens it.
    grupo.instrucao = [](const Contexto &x) {
        Montador m(x.forma, x.texto);
        m << QStringLiteral(" Select * From EstGru");
        m.condicaoTexto(QStringLiteral(" Where EstGru.NomGru LIKE "), QStringLiteral("   and EstGru.NomGru LIKE "), true);
        m << QStringLiteral(" Order by EstGru.NomGru");
        return m.instrucao();
    };
    // The list inherited from G would also bring the group name in "Inteligente"; the function
    // below copies NomGru in "Iniciais" alone.
    grupo.copias.clear();
    grupo.copia = [](const Pesquisa::Dialogo &d, CamposAuxPesquisa &f, Forma forma) {
        f.CodGru = d.texto(QStringLiteral("CodGru"));
        if (forma == Forma::Iniciais)
            f.NomGru = d.texto(QStringLiteral("NomGru"));
    };
    l << grupo;

    Chave s;
    s.nome = QStringLiteral("S");
    s.posicaoIniciais = 53;
    s.posicaoInteligente = 39;
    s.dialogoIniciais = QStringLiteral("TfmPsqSub");
    s.instrucao = chvIteSubgrupoComItens;
    s.campoEscolha = CampoPorForma(QStringLiteral("CodSub"), QStringLiteral("CodGru"));
    // "Inteligente" copies step by step and skips blank codes. "Iniciais" copies all four fields
    // as they are, so an empty one in the row replaces what f held.
    s.copia = [](const Pesquisa::Dialogo &d, CamposAuxPesquisa &f, Forma forma) {
        if (forma == Forma::Inteligente)
            return chvIteCopiaSubInteligente(d, f, true);
        for (const QString &n : {QStringLiteral("CodGru"), QStringLiteral("NomGru"), QStringLiteral("CodSub"),
                                 QStringLiteral("NomSub")})
            f.defineCampo(n, d.texto(n));
    };
    s.campoFecha = QStringLiteral("CodSub");
    l << s;

    // Keeps the dialog, the choice by form and the closing field of S; the statement and the
    // copying change.
    Chave sub = s;
    sub.nome = QStringLiteral("SUBGRUPO");
    sub.posicaoIniciais = 54;
    sub.posicaoInteligente = 40;
    sub.instrucao = chvIteSubgrupo;
    sub.copia = [](const Pesquisa::Dialogo &d, CamposAuxPesquisa &f, Forma forma) {
        // The false leaves NomGru and NomSub untouched in "Inteligente", the one difference from
        // how S copies.
        if (forma == Forma::Inteligente)
            return chvIteCopiaSubInteligente(d, f, false);
        for (const QString &n : {QStringLiteral("CodGru"), QStringLiteral("NomGru"), QStringLiteral("CodSub"),
                                 QStringLiteral("NomSub")})
            f.defineCampo(n, d.texto(n));
    };
    l << sub;

    // Sets no posicaoInteligente, unlike the other keys here. The client's own code, codicl, is
    // what the user searches by, but the four parts of the item code are what gets copied back.
    Chave cli;
    cli.nome = QStringLiteral("CODITECLI");
    cli.posicaoIniciais = 65;
    cli.dialogoIniciais = QStringLiteral("TfmPsqIteCli");
    cli.instrucao = chvIteCodigoCliente;
    cli.campoEscolha = Campo(QStringLiteral("CodSub"));
    cli.copias = Mesmos({QStringLiteral("CodGru"), QStringLiteral("CodSub"), QStringLiteral("CodPro"),
                         QStringLiteral("CodClp")});
    cli.campoFecha = QStringLiteral("CodSub");
    l << cli;
    return l;
}

} // namespace Chaves
