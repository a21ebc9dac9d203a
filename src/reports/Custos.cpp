/*
 * Describes a costs report as data: one query straight over the releases, without a work table,
 * plus the closing lines of totals. The helpers at the top either write pieces of SQL for that
 * query or compute on the sums of its rows. Control runs in two stages: declaracao() builds the
 * declaration once, and the functions kept in its `resumo` are called later with the sums by name.
 * Those names tie the selected columns, the list of sums and the closing lines together, so a
 * rename has to be made in all three.
 */
#include "reports/Custos.h"

#include "platform/db/FiltroLista.h"

namespace {

const QString kFormato = QStringLiteral("###,###,##0.00");

/// The release's invoices' sum of a column (IPI, discount): null when it has none.
QString ctSomaDasNotas(const QString &coluna)
{
    // A subquery tied to the outer row by the four key columns of the release, not a join: a
    // release with two invoices stays one row, and its own totals are not counted twice. Invoices
    // of 10.00 and 5.50 give 15.50. Users that calculate with the result must turn the null into
    // zero themselves.
    return QStringLiteral("(Select Round(Sum(FatPed.%1), 2) From FatPed Where FatPed.CodEmp = PedLib.CodEmp"
                          " and FatPed.DteRes = PedLib.DteRes and FatPed.NumRes = PedLib.NumRes"
                          " and FatPed.SeqLib = PedLib.SeqLib)")
        .arg(coluna);
}

/// Year and month as one number, so a month of another year never matches.
QString ctMes(const QString &data)
{
    // March 2023 gives 2023 * 12 + 3 = 24279 and March 2024 gives 24291; December 2023 and January
    // 2024 give 24288 and 24289, so no two months share a number. A null date gives null. The
    // statement replaces that by -1 on one side and -2 on the other, so a null date never counts
    // as the same month.
    return QStringLiteral("(Extract(Year From %1) * 12 + Extract(Month From %1))").arg(data);
}

// A name that is not among the sums reads as a default Decimal instead of failing, so a misspelt
// name shows up only as a wrong total.
Decimal ctSoma(const QHash<QString, Decimal> &s, const char *campo) { return s.value(QString::fromLatin1(campo)); }

/// The net result: items less the IPI in their prices less the cost (no discount taken off).
Decimal ctLiquido(const QHash<QString, Decimal> &s)
{
    // Left unrounded, so that the margin is worked out from the full value and each user rounds
    // once, at the end.
    return ctSoma(s, "TOTLIB") - ctSoma(s, "TOTIPC") - ctSoma(s, "TOTCST");
}

} // namespace

namespace Custos {

Decimal totalItens(const Decimal &totLib, const Decimal &totIpc, const Decimal &totDsr)
{
    // With 110 for the items, 10 of IPI and a discount of 5 the result is 95; with a discount of 0
    // or -5 it is 100. The TOTITE column does the same in SQL through MaxValue, so a change to the
    // rule belongs in both places.
    return totDsr > Decimal() ? totLib - (totIpc + totDsr) : totLib - totIpc;
}

const RelatorioDeclarado &declaracao()
{
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        // The filters name real table columns, as the query reads the tables directly. CodGve
        // comes from the left-joined seller row: once a group is chosen, a release without that
        // row no longer matches, since null equals nothing.
        rel.lista.filtros = {
            {"MODPFA", QStringLiteral("Tipo de Operação"), C::Opcao, "PedLib.ModPfa", F::Igual, F::Texto, "EdPsqModPfa"},
            FiltroCodigoEmpresa(QStringLiteral("PedLib.CodEmp")),
            FiltroCodigoCliente(QStringLiteral("PedLib.CodCli")),
            {"CODGVE", "Grupo de Vendedores", C::Numero, "FinVen.CodGve", F::Igual, F::Inteiro, "EdPsqCodGve"},
            FiltroCodigoVendedor(QStringLiteral("PedLib.CodVen")),
            {"DTEFT1", "Emitido no Periodo de", C::DataDigitada, "PedLib.DteFat", F::MaiorIgual, F::Data, "EdPsqDteFt1"},
            {"DTEFT2", "Emitido no Periodo de", C::DataDigitada, "PedLib.DteFat", F::MenorIgual, F::Data, "EdPsqDteFt2",
             P::Ate},
        };
        rel.listas.insert(QStringLiteral("MODPFA"),
                          {{"Vales", "Vendas", "Consumo", "Remessas", "Transferencias", "Outros"}, "Vendas", "EdPsqModPfa"});
        // Used twice, inside the TOTITE expression and as the column TotDsr that is summed for the
        // closing lines.
        const QString dsr = ctSomaDasNotas(QStringLiteral("TotDsr"));
        // Client and seller codes are padded to seven digits, so that their text sorts as the
        // numbers do: 123 becomes '0000123-' and the name. The Coalesce around the name matters
        // because joining a null would make the whole text null.
        rel.lista.colunas = {
            {"NRONFS", "Nota", 8, "PedLib.NroNfs", {}},
            {"CLIENTE", "Cliente", 24,
             "Lpad(Cast(PedLib.CodCli as VarChar(7)), 7, '0') || '-' || Coalesce(Trim(FinCli.ApeCli), '') as Cliente", {}},
            {"VENDEDOR", "Vendedor  ", 20,
             "Lpad(Cast(PedLib.CodVen as VarChar(7)), 7, '0') || '-' || Coalesce(Trim(FinVen.ApeVen), '') as Vendedor", {}},
            {"NUMRES", "Pedido   ", 8, "PedLib.NumRes", {}},
            {"TOTITE", "Total Itens", 13,
             QStringLiteral("Coalesce(PedLib.TotLib, 0) - Coalesce(PedLib.TotIpc, 0) - MaxValue(Coalesce(%1, 0), 0) as TotIte")
                 .arg(dsr),
             kFormato},
            {"TOTGER", "Total Faturado", 15, "PedLib.TotGer", kFormato},
            {"TOTCST", "  Custo", 12, "PedLib.TotCst", kFormato},
            {"TOTREN", " % Lb", 9, "PedLib.TotRen", kFormato},
        };
        rel.lista.chave = QStringList{"PedLib.CodEmp", "PedLib.DteRes", "PedLib.NumRes", "PedLib.SeqLib"};
        // TotLib, TotIpc, TotIpi and TotDsr have no column of their own but must be selected,
        // because they are summed below.
        rel.lista.outras = QStringList{"'1' as SeqRel",
                                       "PedLib.TotLib",
                                       "PedLib.TotIpc",
                                       "PedLib.DteFat",
                                       ctSomaDasNotas(QStringLiteral("TotIpi")) + QStringLiteral(" as TotIpi"),
                                       dsr + QStringLiteral(" as TotDsr")};
        // Left joins: a release whose client or seller row is missing is listed all the same.
        rel.lista.origem =
            QStringLiteral(" From PedLib Left Join FinCli On FinCli.CodCli = PedLib.CodCli"
                           " Left Join FinVen On FinVen.CodVen = PedLib.CodVen"
                           " Where Coalesce(PedLib.IntFin, '') = 'Sim'"
                           " and ( PedLib.SitLib = 'Faturado'"
                           " or ( PedLib.SitLib = 'Devolvido' and Coalesce(%1, -1) <> Coalesce(%2, -2) )"
                           " or ( PedLib.SitLib = 'Cancelado' and Coalesce(%3, -1) <> Coalesce(%2, -2) ) )")
                .arg(ctMes(QStringLiteral("PedLib.DteDev")), ctMes(QStringLiteral("PedLib.DteFat")),
                     ctMes(QStringLiteral("PedLib.DteDel")));
        rel.janela = QStringLiteral("Custos");
        rel.titulo = QStringLiteral("Custos  ");
        rel.ordem = QStringLiteral("NRONFS");
        // A null FlgDif is read as empty text and so passes the test; compared directly, null
        // would drop the row. The parameter name has to match the one given a value in the next
        // statement.
        rel.condicaoModoRestrito = QStringLiteral(" and PedLib.PedTip = 1 and Coalesce(PedLib.FlgDif, '') <> :R_FLGDIF");
        rel.valoresModoRestrito = {{QStringLiteral("R_FLGDIF"), QStringLiteral("Sim")}};
        rel.digitosNoCabecalho = {{QStringLiteral("CODEMP"), 3}, {QStringLiteral("CODCLI"), 5},
                                  {QStringLiteral("CODGVE"), 3}, {QStringLiteral("CODVEN"), 7}};
        // Holds each name that the closing lines ask for through ctSoma(); one left out here would
        // count as zero there.
        rel.somas = QStringList{"TOTLIB", "TOTIPC", "TOTDSR", "TOTGER", "TOTIPI", "TOTCST"};
        rel.pagina.orientation = QPageLayout::Portrait;
        rel.pagina.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        rel.unidade = QStringLiteral("nota");
        rel.unidades = QStringLiteral("notas");
        rel.nomeSelecionar = QStringLiteral("bSelecionar");
        rel.nomeImprimir = QStringLiteral("bImprimir");
        rel.nomeConsulta = QStringLiteral("FatPed");
        // Captured by value in the functions below: they outlive this initializer, and a reference
        // to the local would dangle.
        auto formata = [](const Decimal &d) { return formatNumber(d, kFormato); };
        rel.resumo = {
            {QStringLiteral("Total Itens              "),
             [formata](const QHash<QString, Decimal> &s) {
                 return formata(ctSoma(s, "TOTLIB") - (ctSoma(s, "TOTIPC") + ctSoma(s, "TOTDSR")));
             }},
            {QStringLiteral("Total Faturado             "),
             [formata](const QHash<QString, Decimal> &s) { return formata(ctSoma(s, "TOTGER")); }},
            {QStringLiteral("Total IPI          "),
             [formata](const QHash<QString, Decimal> &s) { return formata(ctSoma(s, "TOTIPI")); }},
            {QStringLiteral("Custos              "),
             [formata](const QHash<QString, Decimal> &s) { return formata(ctSoma(s, "TOTCST")); }},
            {QStringLiteral("Total Liquido               "),
             [formata](const QHash<QString, Decimal> &s) { return formata(ctLiquido(s).rounded(2)); }},
            {QStringLiteral("Margem                "),
             [formata](const QHash<QString, Decimal> &s) {
                 const Decimal custo = ctSoma(s, "TOTCST");
                 // Keeps a cost of zero, or a negative one, out of the division and shows a fixed
                 // zero instead.
                 if (custo <= Decimal())
                     return QStringLiteral("0,00");
                 // Multiplied by 100 before dividing, so that the two decimals belong to the
                 // percentage: a net result of 320 on a cost of 600 gives 32000 / 600 = 53.33,
                 // where dividing first would leave 0.53 and so 53.00.
                 return formata((ctLiquido(s) * Decimal(100)).divided(custo, 2));
             }},
        };
        return rel;
    }();
    return r;
}

} // namespace Custos
