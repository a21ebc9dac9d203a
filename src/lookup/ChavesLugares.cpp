// Keys of the searches that find cities, transport data, machines, units, product origins,
// tax rules, CFOP codes and the classes of items.

#include "lookup/ChavesComum.h"

namespace Chaves {

namespace {
/// The common shape: a base, the text condition with its two connectors, the order.
std::function<Instrucao(const Contexto &)> chvLugSimples(const QString &base, const QString &c1, const QString &c2,
                                                         bool pulaVazio, const QString &ordemIni,
                                                         const QString &ordemPsq = {})
{
    // The lambda captures by value because the returned function is stored in the key and runs
    // long after this call. The QString parameters are references, mostly to temporaries built in
    // ChavesLugares, so capturing them by reference would leave them dangling.
    return [=](const Contexto &x) {
        // A new Montador is made on each run, so one key can serve many searches without text left
        // over from the previous one.
        Montador m(x.forma, x.texto);
        m << base;
        // c1 has to open the Where, since the base passed by each of these keys ends at the table
        // name, while c2 joins a further condition to it with "and". A base that already had a
        // Where would need "and" in both, as chvLugAtivo does.
        m.condicaoTexto(c1, c2, pulaVazio);
        // With no ordemPsq both forms sort alike. The order goes last because SQL takes no
        // condition after Order by.
        m << PorForma(x, ordemIni, ordemPsq.isEmpty() ? ordemIni : ordemPsq);
        return m.instrucao();
    };
}

// Cities, narrowed to one state when the caller gives one. The left join keeps a city whose state
// is missing, with SigUfe and NomUfe null.
Instrucao chvLugMunicipios(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select FinCie.*,        FinUfe.SigUfe,        FinUfe.NomUfe  From FinCie LEFT JOIN FinUfe ON"
                        " (FinCie.Id_FinUfe = FinUfe.Id_FinUfe)");
    // Zero or a negative id means no state was chosen, and the cities of all states are searched.
    if (x.campos.Id_FinUfe > 0) {
        m << QStringLiteral(" Where FinCie.Id_FinUfe = ");
        m.inteiro(x.campos.Id_FinUfe);
    }
    // Whether the text condition must open the Where depends on the state filter above. With
    // Id_FinUfe = 35 the statement already holds " Where FinCie.Id_FinUfe = 35", so the name
    // follows with "and". With Id_FinUfe = 0 the other branch writes the Where itself.
    if (m.temWhere()) {
        bool dividido = false;
        // The flag only decides the spacing of the first connector, one blank or three before
        // "and". The SQL means the same either way.
        PartesDoTexto(x.texto, &dividido);
        const QString e = QStringLiteral(" and FinCie.NomCie LIKE ");
        m.condicaoTexto(dividido ? e : QStringLiteral("   and FinCie.NomCie LIKE "), e, false);
    } else {
        m.condicaoTexto(QStringLiteral(" Where FinCie.NomCie LIKE "), QStringLiteral("   and FinCie.NomCie LIKE "), false);
    }
    m << QStringLiteral(" Order by FinCie.NomCie");
    return m.instrucao();
}

// Searches limited to active rows. The base must end in an open comparison such as "FlgAti = ",
// because the value "Sim" is written straight after it. Rows whose flag is null or anything other
// than "Sim" are left out.
Instrucao chvLugAtivo(const Contexto &x, const QString &base, const QString &c, const QString &ordemIni,
                      const QString &ordemPsq)
{
    Montador m(x.forma, x.texto);
    m << base;
    m.texto(QStringLiteral("Sim"));
    // The base already holds the Where, so the same "and" connector serves the first condition and
    // the later ones.
    m.condicaoTexto(c, c, true);
    m << PorForma(x, ordemIni, ordemPsq);
    return m.instrucao();
}

// ICMS rules of one type. The columns are listed one by one, so a field added to the copies of the
// ICMS key must be added here too. Both joins are left joins: a rule without an issuing state or
// tax regime still appears, with nomufe or nomregtrib null.
Instrucao chvLugIcms(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select EstIcm.NomIcm, EstIcm.CodIcm, EstIcm.TipIcm, EstIcm.PerIcm, EstIcm.CodSt1,"
                        " EstIcm.CodSt2,  EstIcm.ID_ESTICM,  reg.nomregtrib,  ufe.nomufe  From EstIcm    left join"
                        " finufe ufe on ufe.sigufe = esticm.ufemitente    left join finregtrib reg on reg.numregtrib ="
                        " esticm.codregtrib");
    // A null flgativo counts as active through the coalesce, so only rows explicitly marked with
    // another value drop out. The text ends in an open "=", which the type on the next line
    // completes, so nothing may be put between the two.
    m << QStringLiteral(" Where coalesce(EstIcm.flgativo,1) = 1 and EstIcm.TipIcm = ");
    m.texto(x.campos.TipIcm);
    const QString c = QStringLiteral(" and EstIcm.NomIcm LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by EstIcm.NomIcm");
    return m.instrucao();
}

// Built like the ICMS search, with the same treatment of a null flgativo, but from a single table
// and sorted by ClsIpi instead of by name.
Instrucao chvLugIpi(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select EstIpi.NomIpi,        EstIpi.CodIpi,        EstIpi.TipIpi,        EstIpi.PerIpi,"
                        "        EstIpi.ClsIpi From EstIpi");
    m << QStringLiteral(" Where coalesce(EstIpi.flgativo,1) = 1 and EstIpi.TipIpi = ");
    m.texto(x.campos.TipIpi);
    const QString c = QStringLiteral(" and EstIpi.NomIpi LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by EstIpi.ClsIpi");
    return m.instrucao();
}

// The two forms differ in which rows they return, not just in how the text is matched.
Instrucao chvLugStr(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select * From EstStr");
    // "Iniciais" hides the inactive rows, while "Inteligente" lists them as well. Both variants
    // end in "TipStr = ", so the one value written next completes either of them.
    m << PorForma(x, QStringLiteral(" Where coalesce(EstStr.flgativo,1) = 1 and EstStr.TipStr = "),
                  QStringLiteral(" Where EstStr.TipStr = "));
    m.texto(x.campos.TipStr);
    const QString c = QStringLiteral(" and EstStr.NomStr LIKE ");
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by EstStr.NomStr");
    return m.instrucao();
}

// This search writes its own text condition instead of calling condicaoTexto, and it matches the
// code of the rule, not a name.
Instrucao chvLugFcp(const Contexto &x)
{
    Montador m(x.forma, x.texto);
    // The "1 = 1" filters nothing. The type comparison is always present, so a text condition can
    // follow with "and".
    m << QStringLiteral(" Select * From REGRA_FCP where 1 = 1 and REGRA_FCP.TIP_FCP = ");
    m.texto(x.campos.TipStr);
    // Text made only of blanks adds no condition, and every rule of the type is listed. The trim
    // is for this test alone: the pattern gets the text as typed.
    if (!x.texto.trimmed().isEmpty()) {
        // Contains, also in "Iniciais", and the text is searched whole, "#" included.
        m << QStringLiteral(" and COD_REGRA_FCP like ");
        m.texto(Padrao(Forma::Inteligente, x.texto));
    }
    m << QStringLiteral(" Order by REGRA_FCP.ID_REGRA_FCP");
    return m.instrucao();
}

/// TIPO, MARCA and CLS: the rows that have items, of the category, type, brand and class given.
Instrucao chvLugComItens(const Contexto &x, const QString &tabela, const QString &codigo, const QString &nome,
                         const QStringList &filtros)
{
    const CamposAuxPesquisa &f = x.campos;
    Montador m(x.forma, x.texto);
    m << QStringLiteral(" Select * From ") + tabela;
    // With codigo "CodTip" and tabela "EstTip" this gives "EstPro.CodTip = EstTip.CodTip", tying
    // the subquery to the outer row. Exists returns a row once however many items use it, where a
    // join would repeat it per item. The parenthesis stays open for the filters below.
    m << QStringLiteral(" Where Exists(Select * From EstPro Where EstPro.%1 = %2.%1").arg(codigo, tabela);
    // The list names the filters a key accepts, and each one applies only if its field is filled
    // in. MARCA with CodCat = 3 and CodTip = 0 adds just " and EstPro.CodCat = 3". A name not
    // handled here is ignored silently, so a new filter needs its own branch.
    for (const QString &filtro : filtros) {
        if (filtro == QLatin1String("CodCat") && f.CodCat > 0) {
            m << QStringLiteral(" and EstPro.CodCat = ");
            m.inteiro(f.CodCat);
        } else if (filtro == QLatin1String("CodTip") && f.CodTip > 0) {
            m << QStringLiteral(" and EstPro.CodTip = ");
            m.inteiro(f.CodTip);
        } else if (filtro == QLatin1String("CodMrc") && f.CodMrc > 0) {
            m << QStringLiteral(" and EstPro.CodMrc = ");
            m.inteiro(f.CodMrc);
        } else if (filtro == QLatin1String("CodClp") && !x.campos.CodClp.trimmed().isEmpty()) {
            // CodClp is text, unlike the three integer codes, so it counts as absent when blank
            // and is written with texto.
            m << QStringLiteral(" and EstPro.CodClp = ");
            m.texto(f.CodClp);
        }
    }
    // Closing here keeps all the filters inside the subquery, so a single item must meet them
    // together. The name condition that follows applies to the outer table.
    m << QStringLiteral(")");
    const QString c = QStringLiteral(" and %1 LIKE ").arg(nome);
    m.condicaoTexto(c, c, true);
    m << QStringLiteral(" Order by ") + nome;
    return m.instrucao();
}

// Fills in what all the keys here share. The column in escolha serves as both campoEscolha and
// campoFecha, so the statement must return it, along with the columns in resultados.
// dialogoInteligente is left untouched, and a key that needs it sets it afterwards.
Chave chvLugChave(const QString &nome, int ini, int psq, const QString &dialogo,
                  std::function<Instrucao(const Contexto &)> instrucao, const QString &escolha,
                  const QStringList &resultados)
{
    Chave c;
    c.nome = nome;
    c.posicaoIniciais = ini;
    c.posicaoInteligente = psq;
    c.dialogoIniciais = dialogo;
    c.instrucao = std::move(instrucao);
    c.campoEscolha = Campo(escolha);
    c.copias = Mesmos(resultados);
    c.campoFecha = escolha;
    return c;
}
} // namespace

QList<Chave> ChavesLugares()
{
    // The "Iniciais" positions run from 1 to 20 in the order of this list, while the "Inteligente"
    // ones follow an order of their own, and several keys have 0 there.
    QList<Chave> l;
    // The CFOP codes by their name, shown in the unit dialog, whose columns they take.
    l << chvLugChave(QStringLiteral("CFOP"), 1, 0, QStringLiteral("TfmPsqUnd"),
                     chvLugSimples(QStringLiteral(" Select CFOP.CodCfo as CodUnd, CFOP.NomCfo as NomUnd From CFOP"),
                                   QStringLiteral(" Where CFOP.NomCfo LIKE "), QStringLiteral("   and CFOP.NomCfo LIKE "),
                                   true, QStringLiteral(" Order by NomUnd")),
                     QStringLiteral("CodUnd"), {QStringLiteral("CodUnd"), QStringLiteral("NomUnd")});
    // SigNfe reaches the result through FinCie.*, since only SigUfe and NomUfe are taken from the
    // state table.
    l << chvLugChave(QStringLiteral("MUNICIPIOS"), 2, 1, QStringLiteral("TfmPsqCie"), chvLugMunicipios,
                     QStringLiteral("Id_FinCie"),
                     {QStringLiteral("Id_FinCie"), QStringLiteral("NomCie"), QStringLiteral("SigNfe")});
    // The one key built with chvLugSimples that passes false for pulaVazio. It also copies back
    // only the code, although the name is selected too.
    l << chvLugChave(QStringLiteral("EQUIPAMENTOS"), 3, 4, QStringLiteral("TfmPsqMaq"),
                     chvLugSimples(QStringLiteral(" Select CodMaq,NomMaq From PcpMaq"), QStringLiteral(" Where NomMaq LIKE "),
                                   QStringLiteral("   and NomMaq LIKE "), false, QStringLiteral(" Order by NomMaq ")),
                     QStringLiteral("CodMaq"), {QStringLiteral("CodMaq")});
    l << chvLugChave(QStringLiteral("ORIGEM"), 5, 51, QStringLiteral("TfmPsqSt1"),
                     chvLugSimples(QStringLiteral(" Select * From EstSt1"), QStringLiteral(" Where NomSt1 LIKE "),
                                   QStringLiteral("   and NomSt1 LIKE "), true, QStringLiteral(" Order by CodSt1")),
                     QStringLiteral("CodSt1"), {QStringLiteral("CodSt1"), QStringLiteral("NomSt1")});
    // The two orders differ only by a trailing blank, so the rows come out in the same sequence in
    // both forms.
    Chave cat = chvLugChave(QStringLiteral("CATEGORIA"), 6, 6, QStringLiteral("TfmPsqCpr"),
                            chvLugSimples(QStringLiteral(" Select * From EstCat"), QStringLiteral(" Where NomCat LIKE "),
                                          QStringLiteral("   and NomCat LIKE "), true, QStringLiteral(" Order by NomCat"),
                                          QStringLiteral(" Order by NomCat ")),
                            QStringLiteral("CodCat"), {QStringLiteral("CodCat"), QStringLiteral("NomCat")});
    // Set on the copy before it joins the list, because this key opens a different dialog in each
    // form: TfmPsqCpr for "Iniciais" and TfmPsqCat for "Inteligente".
    cat.dialogoInteligente = QStringLiteral("TfmPsqCat");
    l << cat;
    l << chvLugChave(QStringLiteral("UNIDADE"), 7, 0, QStringLiteral("TfmPsqUnd"),
                     chvLugSimples(QStringLiteral(" Select * From EstUnd"), QStringLiteral(" Where EstUnd.NomUnd LIKE "),
                                   QStringLiteral("   and EstUnd.NomUnd LIKE "), true,
                                   QStringLiteral(" Order by EstUnd.NomUnd")),
                     QStringLiteral("CodUnd"), {QStringLiteral("CodUnd"), QStringLiteral("NomUnd")});
    // Vehicles are searched and sorted by ModVei, and the brand, plate and state columns are
    // copied along with the code.
    l << chvLugChave(QStringLiteral("VEICULOS"), 8, 2, QStringLiteral("TfmPsqVei"),
                     [](const Contexto &x) {
                         return chvLugAtivo(x, QStringLiteral(" Select * From ExpVei Where ExpVei.FlgAti = "),
                                            QStringLiteral(" and ExpVei.ModVei LIKE "),
                                            QStringLiteral(" Order by ExpVei.ModVei"),
                                            QStringLiteral(" Order by ExpVei.ModVei "));
                     },
                     QStringLiteral("CodVei"),
                     {QStringLiteral("CodVei"), QStringLiteral("ModVei"), QStringLiteral("MarVei"),
                      QStringLiteral("PlcVei"), QStringLiteral("UfeVei")});
    l << chvLugChave(QStringLiteral("CONDUTOR"), 9, 3, QStringLiteral("TfmPsqMot"),
                     [](const Contexto &x) {
                         return chvLugAtivo(x, QStringLiteral(" Select * From ExpCon Where ExpCon.FlgAti = "),
                                            QStringLiteral(" and ExpCon.ApeCon LIKE "),
                                            QStringLiteral(" Order by ExpCon.ApeCon"),
                                            QStringLiteral(" Order by ExpCon.ApeCon "));
                     },
                     QStringLiteral("CodCon"), {QStringLiteral("CodCon"), QStringLiteral("ApeCon"), QStringLiteral("NomCon")});
    l << chvLugChave(QStringLiteral("ICMS"), 10, 0, QStringLiteral("TfmPsqIcms"), chvLugIcms, QStringLiteral("CodIcm"),
                     {QStringLiteral("CodIcm"), QStringLiteral("NomIcm"), QStringLiteral("PerIcm"),
                      QStringLiteral("CodSt2"), QStringLiteral("Id_EstIcm")});
    l << chvLugChave(QStringLiteral("IPI"), 11, 0, QStringLiteral("TfmPsqIpi"), chvLugIpi, QStringLiteral("CodIpi"),
                     {QStringLiteral("CodIpi"), QStringLiteral("NomIpi"), QStringLiteral("PerIpi")});
    l << chvLugChave(QStringLiteral("STR"), 12, 7, QStringLiteral("TfmPsqStr"), chvLugStr, QStringLiteral("CodStr"),
                     {QStringLiteral("CodStr"), QStringLiteral("NomStr")});
    l << chvLugChave(QStringLiteral("FCP"), 13, 0, QStringLiteral("TfmPsqFcp"), chvLugFcp,
                     QStringLiteral("Id_Regra_Fcp"), {QStringLiteral("Id_Regra_Fcp")});
    // Types that have at least one item, narrowed by category. TIPO2 below lists the types without
    // that requirement.
    l << chvLugChave(QStringLiteral("TIPO"), 14, 8, QStringLiteral("TfmPsqTip"),
                     [](const Contexto &x) {
                         QStringList filtros{QStringLiteral("CodCat")};
                         // The class narrows the types only in "Inteligente". In "Iniciais" a
                         // filled CodClp has no effect on the list.
                         if (x.forma == Forma::Inteligente)
                             filtros << QStringLiteral("CodClp");
                         return chvLugComItens(x, QStringLiteral("EstTip"), QStringLiteral("CodTip"),
                                               QStringLiteral("NomTip"), filtros);
                     },
                     QStringLiteral("CodTip"), {QStringLiteral("CodTip"), QStringLiteral("NomTip")});
    l << chvLugChave(QStringLiteral("TRANSPORTES"), 15, 24, QStringLiteral("TfmPsqTen"),
                     chvLugSimples(QStringLiteral(" Select * From CmpTen"), QStringLiteral(" Where NomTen LIKE "),
                                   QStringLiteral("   and NomTen LIKE "), true, QStringLiteral(" Order by NomTen")),
                     QStringLiteral("CodTen"), {QStringLiteral("CodTen"), QStringLiteral("NomTen")});
    // Same dialog and copied columns as TIPO, but it reads the whole table: types without items
    // appear, and the category and class fields are not looked at.
    l << chvLugChave(QStringLiteral("TIPO2"), 16, 0, QStringLiteral("TfmPsqTip"),
                     chvLugSimples(QStringLiteral(" Select * From EstTip"), QStringLiteral(" Where EstTip.NomTip LIKE "),
                                   QStringLiteral("   and EstTip.NomTip LIKE "), true,
                                   QStringLiteral(" Order by EstTip.NomTip")),
                     QStringLiteral("CodTip"), {QStringLiteral("CodTip"), QStringLiteral("NomTip")});
    // Brands follow the rule of TIPO with the item type as a further filter, and here too the
    // class counts only in "Inteligente".
    l << chvLugChave(QStringLiteral("MARCA"), 17, 9, QStringLiteral("TfmPsqMrc"),
                     [](const Contexto &x) {
                         QStringList filtros{QStringLiteral("CodCat"), QStringLiteral("CodTip")};
                         if (x.forma == Forma::Inteligente)
                             filtros << QStringLiteral("CodClp");
                         return chvLugComItens(x, QStringLiteral("EstMrc"), QStringLiteral("CodMrc"),
                                               QStringLiteral("NomMrc"), filtros);
                     },
                     QStringLiteral("CodMrc"), {QStringLiteral("CodMrc"), QStringLiteral("NomMrc")});
    // The counterpart of MARCA without the item test, so a brand that no item uses yet can still
    // be found.
    l << chvLugChave(QStringLiteral("MARCA2"), 18, 0, QStringLiteral("TfmPsqMrc"),
                     chvLugSimples(QStringLiteral(" Select * From EstMrc"), QStringLiteral(" Where NomMrc LIKE "),
                                   QStringLiteral("   and NomMrc LIKE "), true, QStringLiteral(" Order by NomMrc")),
                     QStringLiteral("CodMrc"), {QStringLiteral("CodMrc"), QStringLiteral("NomMrc")});
    // Classes in use by items, filtered by category, type and brand in either form. CodClp is not
    // among the filters, as it is the code being searched for.
    l << chvLugChave(QStringLiteral("CLS"), 19, 0, QStringLiteral("TfmPsqClp"),
                     [](const Contexto &x) {
                         return chvLugComItens(x, QStringLiteral("EstClp"), QStringLiteral("CodClp"),
                                               QStringLiteral("NomClp"),
                                               {QStringLiteral("CodCat"), QStringLiteral("CodTip"), QStringLiteral("CodMrc")});
                     },
                     QStringLiteral("CodClp"), {QStringLiteral("CodClp"), QStringLiteral("NomClp")});
    // All the classes, including those without items, in the same dialog as CLS and with the same
    // columns copied.
    l << chvLugChave(QStringLiteral("CLASSIFICACAO"), 20, 0, QStringLiteral("TfmPsqClp"),
                     chvLugSimples(QStringLiteral(" Select * From EstClp"), QStringLiteral(" Where EstClp.NomClp LIKE "),
                                   QStringLiteral("   and EstClp.NomClp LIKE "), true, QStringLiteral(" Order by NomClp")),
                     QStringLiteral("CodClp"), {QStringLiteral("CodClp"), QStringLiteral("NomClp")});
    return l;
}

} // namespace Chaves
