/*
 * Fills a work table in two phases and lists only the second. Six sources write phase 1 rows,
 * already grouped by state: four for releases, billed or cancelled and with or without invoices,
 * and two for returns. A seventh source adds those rows up into one phase 2 row per state. It
 * reads what the others wrote under the same search key, so it has to come last.
 */
#include "reports/MapaEstados.h"

#include "platform/db/FiltroLista.h"

namespace {

const QString kMeFormato = QStringLiteral("###,###,##0.00");

// Leaves the four amounts TotFat, TotIcm, TotDev and TotDic to be appended in that order. A
// statement that uses it must bring PedRes and GerUfe into its From.
const QString kMeInsercao = QStringLiteral(
    "Insert Into FatR15 (SeqArq, Fase, UfeRes, NomUfe, TotFat, TotIcm, TotDev, TotDic)"
    " Select :R_CHVTRB, 1, PedRes.UfeRes, GerUfe.NomUfe, ");

// Names exactly the two plain columns kMeInsercao selects; a further column there that is neither
// a sum nor a constant has to be added here as well.
const QString kMeGrupo = QStringLiteral(" Group by PedRes.UfeRes, GerUfe.NomUfe");

/// The sum of a column over the release's invoices (0 without invoices).
QString meDasNotas(const char *coluna)
{
    // A subquery rather than a join, because a join would repeat the release for each of its
    // invoices. A release of 100.00 with two invoices of ICMS 10.00 and 8.00 gives 100.00 and
    // 18.00; joined, its total would come out as 200.00.
    return QStringLiteral("Coalesce((Select Sum(FatPed.%1) From FatPed Where FatPed.CodEmp = PedLib.CodEmp"
                          " and FatPed.DteRes = PedLib.DteRes and FatPed.NumRes = PedLib.NumRes"
                          " and FatPed.SeqLib = PedLib.SeqLib), 0)")
        .arg(QLatin1String(coluna));
}

QString meTemNota(const char *tabela)
{
    return QStringLiteral("exists (Select 1 From %1 Where %1.CodEmp = PedLib.CodEmp and %1.DteRes = PedLib.DteRes"
                          " and %1.NumRes = PedLib.NumRes and %1.SeqLib = PedLib.SeqLib)")
        .arg(QLatin1String(tabela));
}

/// A release of a sale (billed, or cancelled): by invoice, or through a budget without invoices.
FonteTrabalho meLiberacao(bool porNota, bool cancelada)
{
    // A release of 1000.00 with a discount of 50.00 counts as 950.00. Each null is replaced before
    // the subtraction, or the whole release would vanish from the sum.
    const QString liquido = QStringLiteral("Round(Sum(Coalesce(PedLib.TotLib, 0) - Coalesce(PedLib.TotDsr, 0)), 2)");
    const QString icms = porNota ? QStringLiteral("Round(Sum(%1), 2)").arg(meDasNotas("TotIcm")) : QStringLiteral("0");
    FonteTrabalho f;
    // The same two amounts go to the billed pair or to the cancelled pair, with zeros in the
    // other. 'Cancelado' is not among the states the billed source leaves out, so a cancelled
    // release can count as billed on its billing day and as cancelled on its cancellation day. The
    // test on ModPfa drops releases without an order despite the left join. The last condition
    // keeps the two kinds apart: a release with both a budget and an invoice counts by invoice
    // only.
    f.insercao = kMeInsercao +
                 (cancelada ? QStringLiteral("0, 0, %1, %2").arg(liquido, icms)
                            : QStringLiteral("%1, %2, 0, 0").arg(liquido, icms)) +
                 QStringLiteral(" From PedLib Left Join PedRes On PedRes.CodEmp = PedLib.CodEmp"
                                " and PedRes.DteRes = PedLib.DteRes and PedRes.NumRes = PedLib.NumRes"
                                " Left Join GerUfe On GerUfe.SigUfe = PedRes.UfeRes"
                                " Where Coalesce(PedRes.ModPfa, '') = 'Vendas' and Coalesce(PedLib.IntFin, '') = 'Sim'") +
                 (cancelada ? QStringLiteral(" and PedLib.SitLib = 'Cancelado'")
                            : QStringLiteral(" and PedLib.SitLib not in ('Nao Concluido', 'Concluido', 'Faturando')")) +
                 QStringLiteral(" and ") +
                 (porNota ? meTemNota("FatPed")
                          : meTemNota("FatOrc") + QStringLiteral(" and not ") + meTemNota("FatPed"));
    const QString dia = cancelada ? QStringLiteral("PedLib.DteDel") : QStringLiteral("PedLib.DteFat");
    f.colunas = {{"CODEMP", "PedLib.CodEmp"}, {"DTERES1", dia}, {"DTERES2", dia}};
    f.colunaEmpresa = QStringLiteral("PedLib.CodEmp");
    // The Group by is kept out of the insert text because the filter conditions belong to the
    // Where clause, which SQL places before it.
    f.fim = kMeGrupo;
    return f;
}

/// Returns or customer returns, by the state of their order (none when it is unknown).
FonteTrabalho meDevolucao(const QString &tabela, const QString &icms, const QString &condicao, const QString &dia)
{
    FonteTrabalho f;
    // Fills only the cancelled/returned pair and leaves the billed one at 0. With left joins all
    // the way to the state, a return whose release or order is not found keeps its amount and is
    // grouped under a null state.
    f.insercao = kMeInsercao +
                 QStringLiteral("0, 0, Round(Sum(%1.TotGer), 2), %2 From %1 Left Join PedLib On PedLib.CodEmp = %1.CodEmp"
                                " and PedLib.DteRes = %1.DteRes and PedLib.NumRes = %1.NumRes and PedLib.SeqLib = %1.SeqLib"
                                " Left Join PedRes On PedRes.CodEmp = PedLib.CodEmp and PedRes.DteRes = PedLib.DteRes"
                                " and PedRes.NumRes = PedLib.NumRes"
                                " Left Join GerUfe On GerUfe.SigUfe = PedRes.UfeRes Where ")
                     .arg(tabela, icms) +
                 condicao;
    f.colunas = {{"CODEMP", tabela + QStringLiteral(".CodEmp")}, {"DTERES1", dia}, {"DTERES2", dia}};
    f.colunaEmpresa = tabela + QStringLiteral(".CodEmp");
    f.fim = kMeGrupo;
    return f;
}

} // namespace

namespace MapaEstados {

const RelatorioDeclarado &declaracao()
{
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        rel.lista.filtros = {
            FiltroCodigoEmpresa(QStringLiteral("CODEMP")),
            {"DTERES1", "Faturados no Periodo de ", C::DataDigitada, "DTEFAT", F::MaiorIgual, F::Data, "EdPsqDteres1"},
            {"DTERES2", "Faturados no Periodo de ", C::DataDigitada, "DTEFAT", F::MenorIgual, F::Data, "EdPsqDteres2",
             P::Ate},
        };
        TabelaTrabalho &t = rel.trabalho;
        t.tabela = QStringLiteral("FatR15");
        t.colunaChave = QStringLiteral("FatR15.SeqArq");
        // Invoice and budget releases for billing, then the same two for cancellation; the first
        // argument chooses the invoice, the second the cancellation.
        t.fontes << meLiberacao(true, false) << meLiberacao(false, false) << meLiberacao(true, true)
                 << meLiberacao(false, true);
        t.fontes << meDevolucao(QStringLiteral("FatDev"), QStringLiteral("Round(Sum(FatDev.TotIcm), 2)"),
                                QStringLiteral("FatDev.SitDev = 'Devolvido' and Coalesce(FatDev.FlgDif, 'Nao') = 'Nao'"),
                                QStringLiteral("FatDev.DteDev"));
        t.fontes << meDevolucao(QStringLiteral("FatDep"), QStringLiteral("0"), QStringLiteral("FatDep.SitDep = 'Concluido'"),
                                QStringLiteral("FatDep.DteDep"));
        // The lines of the states: the sources' rows added up per state.
        FonteTrabalho estados;
        // For one state, a phase 1 row with 950.00 billed and another with 200.00 cancelled become
        // one row holding both amounts. The test on phase 1 keeps the statement from adding up the
        // rows it writes itself, and the key keeps out the rows of other searches.
        estados.insercao = QStringLiteral(
            "Insert Into FatR15 (SeqArq, Fase, UfeRes, NomUfe, TotFat, TotIcm, TotDev, TotDic)"
            " Select :R_CHVTRB, 2, w.UfeRes, w.NomUfe, Round(Sum(w.TotFat), 2), Round(Sum(w.TotIcm), 2),"
            " Round(Sum(w.TotDev), 2), Round(Sum(w.TotDic), 2) From FatR15 w Where w.SeqArq = :R_CHVTRB and w.Fase = 1");
        // The filters get empty columns because the phase 1 rows were already narrowed by company
        // and period, and they hold neither.
        estados.colunas = {{"CODEMP", {}}, {"DTERES1", {}}, {"DTERES2", {}}};
        estados.fim = QStringLiteral(" Group by w.UfeRes, w.NomUfe");
        t.fontes << estados;

        rel.lista.colunas = {
            {"NOMUFE", "Unidade da Federação", 30, "FatR15.NomUfe", {}},
            {"TOTFAT", "Total Faturado", 15, "FatR15.TotFat", kMeFormato},
            {"TOTICM", "Débito ICMS", 15, "FatR15.TotIcm", kMeFormato},
            {"TOTDEV", "Total Canc/Dev", 15, "FatR15.TotDev", kMeFormato},
            {"TOTDIC", "Crédito ICMS", 15, "FatR15.TotDic", kMeFormato},
        };
        rel.lista.chave = QStringList{"FatR15.UfeRes"};
        // Without the phase test the partial rows would be listed beside the state lines, and the
        // totals would count each amount twice.
        rel.lista.origem = QStringLiteral(" From FatR15 Where FatR15.Fase = 2");
        rel.janela = QStringLiteral("Mapas - Unidades da Federação");
        rel.ordem = QStringLiteral("UFERES");
        rel.somas = QStringList{"TOTFAT", "TOTICM", "TOTDEV", "TOTDIC"};
        rel.pagina.orientation = QPageLayout::Portrait;
        rel.unidade = QStringLiteral("estado");
        rel.unidades = QStringLiteral("estados");
        rel.nomeConsulta = QStringLiteral("PedRes");
        rel.nomeGrade = QStringLiteral("grRes");
        rel.nomeSelecionar = QStringLiteral("bbPesquisa");
        rel.nomeImprimir = QStringLiteral("bImprimir");
        return rel;
    }();
    return r;
}

} // namespace MapaEstados
