/*
 * Declares a report purely as data: filters, grid columns, row key, the From and Where text, and
 * the names of its window and widgets. Nothing here runs a query. The parts are tied together by
 * field names, so the sort field and the summed field must each match the first entry of a column,
 * as must the field the window groups by. The SQL alias of a computed column carries that same
 * name, in other letter case.
 */
#include "reports/RomaneiosPendentes.h"

#include "platform/db/FiltroLista.h"
#include "reports/TfmRelatorioItens.h"

namespace {

const QString kRpFormato = QStringLiteral("###,###,##0.00");

RelatorioDeclarado rpDeclara()
{
    using namespace TabelaLista;
    RelatorioDeclarado rel;
    rel.lista.filtros << FiltroCodigoEmpresa(QStringLiteral("CmpNf2.CodEmp"));
    // The filter is taken by copy so that its column can be qualified. EstPro, joined below, also
    // has CodClp, CodGru, CodSub and CodPro, and a bare name would be ambiguous in the statement.
    // The test is case-sensitive: "CODGRU" would become "CmpNf2.CODGRU", while a column that
    // starts otherwise passes unchanged.
    for (FiltroDeclarado d : TfmRelatorioItens::filtrosDeItens()) {
        if (d.coluna.startsWith(QLatin1String("COD")))
            d.coluna = QStringLiteral("CmpNf2.") + d.coluna;
        rel.lista.filtros << d;
    }
    // Both period bounds are inclusive and test DteFat, the date shown in the DTEPED column, not
    // the DteNfs of the row key.
    rel.lista.filtros << FiltroCodigoFornecedor(QStringLiteral("CmpNfs.CodFor"), QStringLiteral("EdCodFor"),
                                                QStringLiteral("EdNomFor"))
                      << FiltroDeclarado{"DTEPD1", "Emitidos no Periodo de", C::DataDigitada, "CmpNfs.DteFat",
                                         F::MaiorIgual, F::Data, "EdPsqDtePed1"}
                      << FiltroDeclarado{"DTEPD2", "Emitidos no Periodo de", C::DataDigitada, "CmpNfs.DteFat",
                                         F::MenorIgual, F::Data, "EdPsqDtePed2", P::Ate};
    rel.colunaEmpresa = QStringLiteral("CmpNf2.CodEmp");
    // Nullable parts are wrapped in Coalesce because joining text with a null gives null in SQL.
    // TOTNAT is rounded to 4 decimals but shown with 2: a balance of 3 at 1.23456 gives 3.7037 and
    // appears as 3.70.
    rel.lista.colunas = {
        {"APEFOR", "Fornecedor", 24,
         "NullIf(IntStrZeros(CmpNfs.CodFor, 5), '') || '-' || Coalesce(Trim(FinFor.ApeFor), '') as ApeFor", {}},
        {"NUMPED", "No. Romaneio", 8, "CmpNf2.SeqNfs as NumPed", {}},
        {"DTEPED", "Emissão", 10, "CmpNfs.DteFat as DtePed", {}},
        {"NRONFS", "No. Doc. Fiscal", 8, "CmpNfs.NroNfs", {}},
        {"CODITE", "Código do Item", 14,
         "Coalesce(CmpNf2.CodClp, '') || '-' || Coalesce(CmpNf2.CodGru, '') || '.' || Coalesce(CmpNf2.CodSub, '')"
         " || '.' || Coalesce(CmpNf2.CodPro, '') as CodIte",
         {}},
        {"DSCPRO", "Descrição", 30, "EstPro.DscPro", {}},
        {"QTPPE2", "Enviado", 9, "CmpNf2.QtpNf2 as QtpPe2", {}},
        {"QTRPE2", "Recebido", 9, "CmpNf2.QtdNf2 as QtrPe2", {}},
        {"SLDPE2", "A Receber", 9, "CmpNf2.SldNf2 as SldPe2", {}},
        {"VLUPE2", "Unitário", 11, "CmpNf2.VluNf2 as VluPe2", QStringLiteral("###,###,##0.0000")},
        {"CODUND", "UN", 4, "CmpNf2.CodUnd", {}},
        {"IPIPE2", "% IPI", 6, "CmpNf2.IpiNf2 as IpiPe2", kRpFormato},
        {"ICMPE2", "% ICMS", 6, "CmpNf2.IcmNf2 as IcmPe2", kRpFormato},
        {"TOTNAT", "Total", 12, "Round(CmpNf2.SldNf2 * CmpNf2.VluNf2, 4) as TotNat", kRpFormato},
        {"LOGUSU", "Responsavel", 10, "GerUsu.LogUsu", {}},
    };
    // The first three columns identify the romaneio, as in the join to CmpNfs; SeqNf2 tells its
    // items apart.
    rel.lista.chave = QStringList{"CmpNf2.CodEmp", "CmpNf2.DteNfs", "CmpNf2.SeqNfs", "CmpNf2.SeqNf2"};
    // The left joins keep an item whose product, supplier or user has no row. A null SitNfs or
    // SldNf2 fails its condition, so such rows are left out.
    rel.lista.origem = QStringLiteral(
        " From CmpNf2 Join CmpNfs On CmpNfs.CodEmp = CmpNf2.CodEmp and CmpNfs.DteNfs = CmpNf2.DteNfs"
        " and CmpNfs.SeqNfs = CmpNf2.SeqNfs"
        " Left Join EstPro On EstPro.CodClp = CmpNf2.CodClp and EstPro.CodGru = CmpNf2.CodGru"
        " and EstPro.CodSub = CmpNf2.CodSub and EstPro.CodPro = CmpNf2.CodPro"
        " Left Join FinFor On FinFor.CodFor = CmpNfs.CodFor"
        " Left Join GerUsu On GerUsu.CodUsu = CmpNfs.CodUsu"
        " Where CmpNfs.SitNfs not in ('Recebido', 'Cancelado', 'Saldo Nao Atendido', 'Nao Concluido')"
        " and CmpNf2.SldNf2 > 0");
    rel.janela = QStringLiteral("Relação de Romaneios Pendentes");
    rel.tituloLinhas = QStringLiteral("Romaneios Selecionados");
    rel.ordem = QStringLiteral("CODITE");
    rel.somas = QStringList{"TOTNAT"};
    rel.nomeArquivo = QStringLiteral("Relação de Itens Comprados no Periodo");
    rel.f5Imprime = false;
    rel.unidade = QStringLiteral("item");
    rel.unidades = QStringLiteral("itens");
    rel.nomeConsulta = QStringLiteral("CmpNf2");
    rel.nomeGrade = QStringLiteral("grPe2");
    rel.nomeSelecionar = QStringLiteral("bPesquisa");
    rel.nomeImprimir = QStringLiteral("bImprime");
    rel.pagina.orientation = QPageLayout::Landscape;
    return rel;
}

} // namespace

namespace RomaneiosPendentes {

const RelatorioDeclarado &declaracao()
{
    // Being a local static, the object outlives every window that holds the reference.
    static const RelatorioDeclarado r = rpDeclara();
    return r;
}

} // namespace RomaneiosPendentes
