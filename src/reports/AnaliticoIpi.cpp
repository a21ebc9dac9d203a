/*
 * Builds, as data, a report of notes whose items carry IPI. Eight insert-select statements, one
 * per kind of note, bring their sums into the work table FatR16 in one common shape, and a final
 * query lists the rows from there. aiFonte() assembles each statement from pieces of SQL text,
 * some of them made by aiSomas() and aiOperacao(). As the sources read different tables, each
 * brings a map from filter key to its own column or constant expression. declaracao() puts it all
 * together once and hands out the same constant object; running the statements is left to its
 * user.
 */
#include "reports/AnaliticoIpi.h"

#include "platform/db/FiltroLista.h"
#include "reports/NotaEmitida.h"

namespace {

const QString kAiFormato = QStringLiteral("###,###,##0.00");

// A constant that stands where a filter expects a column, for sources whose operation is fixed by
// their kind: compared with the chosen operation it holds for all rows of the source or for none.
// With "Saida" it gives Cast('Saida' as VarChar(10)); "Entrada", the longer of the two values
// used, has seven characters and fits as well. The text goes between the quotes unescaped, so pass
// only literals without a quote.
QString aiOperacao(const char *tipo) { return QStringLiteral("Cast('%1' as VarChar(10))").arg(QLatin1String(tipo)); }

/// A filter no row of the source meets (a client for a supplier's note, a supplier for a
/// client's): given, the source reads nothing.
const QString kAiNenhum = QStringLiteral("Cast(Null as Integer)");

/// One kind of note summed from its items: `grupo` the four grouping columns (number, name,
/// kind, day), `somas` the six sums, `origem` " From ... Where <joins and state>", `item` the
/// table of items; the columns of the filters by name.
FonteTrabalho aiFonte(const QString &grupo, const QString &somas, const QString &origem, const QString &item,
                      const QHash<QString, QString> &colunas)
{
    FonteTrabalho f;
    // The select list is matched to the insert columns by position alone: the work key, the four
    // columns of `grupo`, then the six sums. A piece with another order or count would fill the
    // wrong columns or fail. `origem` must already hold its Where, since the item conditions are
    // joined to it with "and". They act before the grouping, so a note with one matching item out
    // of three is summed from that item only; a null TrbIpi counts as not 'Sim'.
    f.insercao = QStringLiteral("Insert Into FatR16 (SeqArq, NroNfs, ApeCli, ModPfa, DteFat, TotFat, TotGer, TotIcm,"
                                " TotIpi, TotPis, TotCof) Select :R_CHVTRB, ") +
                 grupo + QStringLiteral(", ") + somas + origem +
                 QStringLiteral(" and %1.CodPro Like '9%' and Coalesce(%1.TrbIpi, '') = 'Sim'").arg(item);
    f.colunas = colunas;
    // Both ends of the period test the same column, so the callers name the day once, under
    // DTEFT1.
    f.colunas.insert(QStringLiteral("DTEFT2"), colunas.value(QStringLiteral("DTEFT1")));
    f.colunaEmpresa = colunas.value(QStringLiteral("CODEMP"));
    // Kept apart from the insert text because further conditions of the Where clause have to stand
    // before the Group by. Reusing `grupo` keeps the grouping equal to the plain columns selected,
    // which SQL demands; an expression such as a Coalesce is therefore repeated word for word.
    f.fim = QStringLiteral(" Group by ") + grupo;
    return f;
}

// The six sums in the order of TotFat, TotGer, TotIcm, TotIpi, TotPis and TotCof. `itens` and
// `geral` are the columns of the item table that hold the item total and its share of the note
// total, as their names differ from table to table. For FatPe2, TotPe2 and TotGe2 the text starts
// "Sum(FatPe2.TotPe2), Sum(FatPe2.TotGe2), Sum(FatPe2.TotIcm)". Without `pisCofins` two literal
// zeros hold the last places, so the count of columns stays six.
QString aiSomas(const QString &item, const QString &itens, const QString &geral, bool pisCofins = true)
{
    // The inner text has its own %1 filled before it is passed on. The outer call replaces its
    // four markers in a single pass, so nothing inside the inserted texts is taken for a marker.
    return QStringLiteral("Sum(%1.%2), Sum(%1.%3), Sum(%1.TotIcm), Sum(%1.TotIpi), %4")
        .arg(item, itens, geral,
             pisCofins ? QStringLiteral("Sum(%1.TotPis), Sum(%1.TotCof)").arg(item) : QStringLiteral("0, 0"));
}

} // namespace

namespace AnaliticoIpi {

// Returns a reference to one object that lives until the program ends, so callers may keep it but
// cannot change it.
const RelatorioDeclarado &declaracao()
{
    // The initializer runs on the first call only, and the language guards it against two threads
    // arriving together.
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        // The first text of an entry is its key, the one the sources' maps use. A new filter needs
        // an entry in the `colunas` lambda below, and so a value from each of the eight sources.
        // The two dates use "greater or equal" and "less or equal", so notes of the first and the
        // last day are both in the period.
        rel.lista.filtros = {
            {"UFERES", "Estado de", C::Estado, "UFERES", F::Igual, F::Texto, "EdPsqUfeRes"},
            {"MODPFA", "Tipo de Nota Emitida", C::Opcao, "MODPFA", F::Igual, F::Texto, "EdPsqModPfa"},
            {"TIPOPE", "Tipo de Operação :", C::Opcao, "TIPOPE", F::Igual, F::Texto, "EdPsqTipOpe"},
            FiltroCodigoEmpresa(QStringLiteral("CODEMP")),
            FiltroCodigoCliente(QStringLiteral("CODCLI")),
            {"CODFOR", "Fornecedor", C::Numero, "CODFOR", F::Igual, F::Inteiro, "EdPsqCodFor"},
            {"DTEFT1", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MaiorIgual, F::Data, "EdPsqDteFt1"},
            {"DTEFT2", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MenorIgual, F::Data, "EdPsqDteFt2", P::Ate},
        };
        rel.listas.insert(QStringLiteral("MODPFA"),
                          {{"", "RMA", "Vendas", "Compras", "Retornos", "Servicos", "Remessas", "Anulacoes",
                            "Aquisicoes", "Devolucoes", "Transferencias", "Industrializacoes", "Outros"},
                           "",
                           "EdPsqModPfa"});
        // The choices are compared as text with the constants of aiOperacao() and with the TipPfa
        // columns, so they must keep this exact spelling, without accents.
        rel.listas.insert(QStringLiteral("TIPOPE"), {{"", "Saida", "Entrada"}, "Saida", "EdPsqTipOpe"});

        TabelaTrabalho &t = rel.trabalho;
        t.tabela = QStringLiteral("FatR16");
        // The column that receives :R_CHVTRB in each insert; it tells the rows of one filling from
        // those of another in the same table.
        t.colunaChave = QStringLiteral("FatR16.SeqArq");
        // Makes a source's map from filter key to SQL expression. The arguments are positional and
        // mostly plain text, so two swapped ones still compile and filter on the wrong column.
        // Each source gives kAiNenhum for the client or for the supplier: comparing with null is
        // never true, so choosing the party that the source lacks empties it. DTEFT2 is added
        // later by aiFonte().
        auto colunas = [](const char *emp, const char *uf, const char *modelo, const QString &operacao, const QString &cli,
                          const QString &forn, const char *dia) {
            return QHash<QString, QString>{{"CODEMP", emp},       {"UFERES", uf},    {"MODPFA", modelo},
                                           {"TIPOPE", operacao},  {"CODCLI", cli},   {"CODFOR", forn},
                                           {"DTEFT1", dia}};
        };
        // Commercial invoices.
        t.fontes << aiFonte(
            "FatPed.NroNfs, FinCli.NomCli, FatPed.ModPfa, FatPed.DteFat", aiSomas("FatPe2", "TotPe2", "TotGe2"),
            QStringLiteral(" From FatPe2 Join FatPed On FatPed.CodEmp = FatPe2.CodEmp and FatPed.DteRes = FatPe2.DteRes"
                           " and FatPed.NumRes = FatPe2.NumRes and FatPed.SeqLib = FatPe2.SeqLib and FatPed.SeqFat = FatPe2.SeqFat"
                           " Left Join FinCli On FinCli.CodCli = FatPed.CodCli"
                           " Where FatPed.SitFat in ('Faturado', 'Devolvido') and ") +
                condicaoNotaEmitida("FatPed"),
            "FatPe2", colunas("FatPed.CodEmp", "FatPed.UfeFat", "FatPed.ModPfa", aiOperacao("Saida"), "FatPed.CodCli", kAiNenhum,
                              "FatPed.DteFat"));
        // Store-front notes, with their order's kind and client.
        t.fontes << aiFonte(
            "LojFat.NroNfs, Coalesce(FinCli.NomCli, LojFat.NomCli), LojPed.ModPfa, LojFat.DteFat",
            aiSomas("LojFa2", "TotPe2", "TotGe2"),
            QStringLiteral(" From LojFa2 Join LojFat On LojFat.ID_LojFat = LojFa2.ID_LojFat"
                           " Left Join LojPed On LojPed.CodEmp = LojFat.CodEmp and LojPed.DtePed = LojFat.DtePed"
                           " and LojPed.NumPed = LojFat.NumPed Left Join FinCli On FinCli.CodCli = LojFat.CodCli"
                           " Where LojFat.SitFat = 'Faturado'"),
            "LojFa2", colunas("LojFat.CodEmp", "LojFat.UfeFat", "LojPed.ModPfa", aiOperacao("Saida"), "LojPed.CodCli", kAiNenhum,
                              "LojFat.DteFat"));
        // Other-type notes, by their profile's kind and operation.
        t.fontes << aiFonte(
            "FatGer.NroNfs, FinCli.NomCli, EstPfa.ModPfa, FatGer.DteFat", aiSomas("FatGe2", "TotIte", "TotGe2"),
            QStringLiteral(" From FatGe2 Join FatGer On FatGer.CodEmp = FatGe2.CodEmp and FatGer.DteGer = FatGe2.DteGer"
                           " and FatGer.NumGer = FatGe2.NumGer Left Join FinCli On FinCli.CodCli = FatGer.CodCli"
                           " Left Join EstPfa On EstPfa.CodPfa = FatGer.CodPfa and EstPfa.TipPfa = FatGer.TipPfa"
                           " Where FatGer.SitGer = 'Faturado' and ") +
                condicaoNotaEmitida("FatGer"),
            "FatGe2", colunas("FatGer.CodEmp", "FatGer.UfeGer", "EstPfa.ModPfa", "FatGer.TipPfa", "FatGer.CodCli", kAiNenhum,
                              "FatGer.DteFat"));
        // Notes the customer issued for its returns.
        t.fontes << aiFonte(
            "FatDCl.NroNfs, FinCli.NomCli, EstPfa.ModPfa, FatDCl.DteFat", aiSomas("FatDc2", "TotIte", "TotGe2"),
            QStringLiteral(" From FatDc2 Join FatDCl On FatDCl.CodEmp = FatDc2.CodEmp and FatDCl.DteGer = FatDc2.DteGer"
                           " and FatDCl.NumGer = FatDc2.NumGer Left Join FinCli On FinCli.CodCli = FatDCl.CodCli"
                           " Left Join EstPfa On EstPfa.CodPfa = FatDCl.CodPfa and EstPfa.TipPfa = FatDCl.TipPfa"
                           " Where FatDCl.SitGer = 'Faturado'"),
            "FatDc2", colunas("FatDCl.CodEmp", "FatDCl.UfeGer", "EstPfa.ModPfa", "FatDCl.TipPfa", "FatDCl.CodCli", kAiNenhum,
                              "FatDCl.DteFat"));
        // Returns with their own note, and returns on the customer's note (by its number). The
        // state of a return is in UfeDev and its kind in its pattern, as its forms write them;
        // UfeGer, ModDev and ModPfa only for rows that carry them from before.
        const QString devolucao =
            QStringLiteral(" From FatDv2 Join FatDev On FatDev.CodEmp = FatDv2.CodEmp and FatDev.DteRes = FatDv2.DteRes"
                           " and FatDev.NumRes = FatDv2.NumRes and FatDev.SeqLib = FatDv2.SeqLib and FatDev.SeqFat = FatDv2.SeqFat"
                           " and FatDev.SeqDev = FatDv2.SeqDev Left Join FinCli On FinCli.CodCli = FatDev.CodCli"
                           " Left Join EstPfa On EstPfa.CodPfa = FatDev.CodPfa and EstPfa.TipPfa = FatDev.TipPfa"
                           " Where FatDev.SitDev = 'Devolvido' and ");
        // The first value that is not null wins: with no pattern row and ModDev 'Retornos' the
        // kind is 'Retornos', whatever ModPfa holds. The same expression is selected, grouped by
        // and filtered on, so the kind listed is also the kind the filter tests.
        const char *const devTipo = "Coalesce(EstPfa.ModPfa, FatDev.ModDev, FatDev.ModPfa)";
        // Shared by the two sources of returns, which differ in the number they list and in their
        // conditions, not in the columns their filters test.
        const auto colunasDev = colunas("FatDev.CodEmp", "Coalesce(FatDev.UfeDev, FatDev.UfeGer)", devTipo,
                                        aiOperacao("Entrada"), "FatDev.CodCli", kAiNenhum, "FatDev.DteDev");
        // Takes the returns whose FlgFsc is 'Nao' or null, while the next source takes those with
        // 'Sim', so no return is counted in both. `devolucao` ends in "and ", so a condition has
        // to follow it directly.
        t.fontes << aiFonte(QStringLiteral("FatDev.NroNfs, FinCli.NomCli, %1, FatDev.DteDev").arg(QLatin1String(devTipo)),
                            aiSomas("FatDv2", "TotDv2", "TotGe2"),
                            devolucao + QStringLiteral("FatDev.NroNfs > 0 and Coalesce(FatDev.FlgFsc, 'Nao') = 'Nao' and ") +
                                condicaoNotaEmitida("FatDev"),
                            "FatDv2", colunasDev);
        // Lists NfsCli in place of NroNfs and asks for no issued state.
        t.fontes << aiFonte(QStringLiteral("FatDev.NfsCli, FinCli.NomCli, %1, FatDev.DteDev").arg(QLatin1String(devTipo)),
                            aiSomas("FatDv2", "TotDv2", "TotGe2"), devolucao + QStringLiteral("FatDev.FlgFsc = 'Sim'"),
                            "FatDv2", colunasDev);
        // Purchase entries of types 1 and 2 (no PIS nor COFINS).
        t.fontes << aiFonte(
            "CmpEnt.NumDoc, FinFor.NomFor, CmpEnt.ModPfa, CmpEnt.DteOpe", aiSomas("CmpEn2", "TotEn2", "TotGe2", false),
            QStringLiteral(" From CmpEn2 Join CmpEnt On CmpEnt.CodEmp = CmpEn2.CodEmp and CmpEnt.DteEnt = CmpEn2.DteEnt"
                           " and CmpEnt.NumEnt = CmpEn2.NumEnt Left Join FinFor On FinFor.CodFor = CmpEnt.CodFor"
                           " Where CmpEnt.SitEnt = 'Concluida' and CmpEnt.CodTip in (1, 2)"),
            "CmpEn2", colunas("CmpEnt.CodEmp", "CmpEnt.UfeEnt", "CmpEnt.ModPfa", aiOperacao("Entrada"), kAiNenhum,
                              "CmpEnt.CodFor", "CmpEnt.DteOpe"));
        // RMA notes (not those in state 'Faturado').
        t.fontes << aiFonte(
            "CmpNfs.NroNfs, FinFor.NomFor, CmpNfs.ModPfa, CmpNfs.DteFat", aiSomas("CmpNf2", "TotIte", "TotNf2"),
            QStringLiteral(" From CmpNf2 Join CmpNfs On CmpNfs.CodEmp = CmpNf2.CodEmp and CmpNfs.DteNfs = CmpNf2.DteNfs"
                           " and CmpNfs.SeqNfs = CmpNf2.SeqNfs Left Join FinFor On FinFor.CodFor = CmpNfs.CodFor"
                           " Where CmpNfs.SitNfs in ('Concluido', 'Recebido', 'Recebido Parcialmente', 'Saldo Nao Atendido')"
                           " and CmpNfs.NroNfs > 0 and ") +
                condicaoNotaEmitida("CmpNfs"),
            "CmpNf2", colunas("CmpNfs.CodEmp", "CmpNfs.UfeNfs", "CmpNfs.ModPfa", aiOperacao("Saida"), kAiNenhum, "CmpNfs.CodFor",
                              "CmpNfs.DteFat"));

        // The headings follow the common shape of the work table, not one kind of note. "Emitida
        // Para" shows the supplier for purchase entries and RMA notes, and "Emissão" shows DteDev
        // for returns and DteOpe for purchase entries.
        rel.lista.colunas = {
            {"NRONFS", "Nota Fiscal", 9, "FatR16.NroNfs", {}},
            {"MODPFA", "Tipo", 14, "FatR16.ModPfa", {}},
            {"DTEFAT", "Emissão", 10, "FatR16.DteFat", {}},
            {"APECLI", "Emitida Para", 30, "FatR16.ApeCli", {}},
            {"TOTFAT", "Total Itens", 13, "FatR16.TotFat", kAiFormato},
            {"TOTGER", "Total da Nota", 13, "FatR16.TotGer", kAiFormato},
            {"TOTIPI", "Total IPI", 12, "FatR16.TotIpi", kAiFormato},
        };
        // The notes of a day by their number (the key orders the rows of equal sort values).
        rel.lista.chave = QStringList{"FatR16.NroNfs"};
        // Read with each row though no column shows them.
        rel.lista.outras = QStringList{"FatR16.TotIcm", "FatR16.TotPis", "FatR16.TotCof"};
        // The limit is set here, on the finished sums, not on the single items: two items with IPI
        // 12.50 and 0 make a note of 12.50, which is listed with the totals of both. A note whose
        // sum is 0 or null stays in FatR16 but is not listed.
        rel.lista.origem = QStringLiteral(" From FatR16 Where FatR16.TotIpi > 0");
        rel.janela = QStringLiteral("Relação Analitica de Notas com Tributação de IPI");
        rel.ordem = QStringLiteral("DTEFAT");
        // Keys of the columns above; the two lists have to agree.
        rel.somas = QStringList{"TOTFAT", "TOTGER", "TOTIPI"};
        rel.pagina.orientation = QPageLayout::Landscape;
        rel.unidade = QStringLiteral("nota");
        rel.unidades = QStringLiteral("notas");
        rel.nomeConsulta = QStringLiteral("FatR16");
        rel.nomeGrade = QStringLiteral("grR16");
        rel.nomeSelecionar = QStringLiteral("bbPesquisa");
        rel.nomeImprimir = QStringLiteral("bImprimir");
        return rel;
    }();
    return r;
}

} // namespace AnaliticoIpi
