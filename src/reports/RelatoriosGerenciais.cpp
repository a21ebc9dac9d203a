/*
 * Builds the declarations of the management reports: filters, columns, row key and SQL source of
 * the list, then titles, sums, order and page of the print. declaracao picks the builder for a
 * Relatorio value, and extras gives the choices, groups and focus of the filter boxes for the same
 * value. The two refer to a filter by its name, so a name such as MODPFA must be spelled alike in
 * both. The builders run no SQL, they only compose its text; the one query run here is in
 * nomePadrao. Each origem ends inside a Where clause, so that further conditions can follow with
 * "and".
 */
#include "reports/RelatoriosGerenciais.h"

#include <QVariantMap>

#include "platform/db/Database.h"

namespace {

using namespace TabelaLista;
using RelatoriosGerenciais::Relatorio;

// Shared by the money columns shown with two decimals. Order numbers and the quantities of
// rgItensFaturados carry masks of their own, without decimals.
const QString kValor = QStringLiteral("###,###,##0.00");

/// The restricted company mode of the releases: with GerPar.FLGDEL "*", only releases of type 1
/// that are not deferred. Read at every search, as the mode is.
QString rgModoRestrito(const QString &pedTip, const QString &flgDif)
{
    // The text starts with " and", so it must follow a Where clause, and the outer brackets keep
    // its "or" from loosening the conditions before it. With no '*' in GerPar the second half is
    // true and each row passes. With it, type 1 and an unset %2 passes ('Nao' <> 'Sim'), while
    // type 2 fails. An unset %1 fails too, so a row left without a release by an outer join
    // disappears in this mode.
    return QStringLiteral(" and ((%1 = 1 and COALESCE(%2, 'Nao') <> 'Sim')"
                          " or not exists (Select 1 From GerPar Where TRIM(GerPar.FlgDel) = '*'))")
        .arg(pedTip, flgDif);
}

/// Year and month of a date as one number, so that March of two years never meet.
QString rgMes(const QString &data)
{
    // March 2023 gives 2023 * 12 + 3 = 24279 and March 2024 gives 24291; December 2023 (24288) and
    // January 2024 (24289) stay distinct as well. An unset date gives NULL, and a comparison with
    // NULL keeps no row.
    return QStringLiteral("(EXTRACT(YEAR FROM %1) * 12 + EXTRACT(MONTH FROM %1))").arg(data);
}

// One end of a period. A period is declared as two of these filters on the same column and with
// the same label, the names ending in 1 and 2; ate tells the closing end from the opening one.
FiltroDeclarado rgData(const char *nome, const char *rotulo, const QString &coluna, bool ate, const char *objeto)
{
    // Both operators include the typed day itself. Labels go through fromUtf8 because they may
    // hold accents, while names and object names are plain ASCII.
    return {QString::fromLatin1(nome), QString::fromUtf8(rotulo), C::DataDigitada, coluna,
            ate ? F::MenorIgual : F::MaiorIgual, F::Data, QString::fromLatin1(objeto), ate ? P::Ate : P::Linha};
}

// Equality with the text chosen in a list or group, whose items and object name come from extras.
// The column may be an expression: with COALESCE(FatPed.IntFin, 'Nao'), the choice "Nao" also
// finds the notes where IntFin was left unset.
FiltroDeclarado rgOpcao(const char *nome, const char *rotulo, const QString &coluna)
{
    return {QString::fromLatin1(nome), QString::fromUtf8(rotulo), C::Opcao, coluna, F::Igual, F::Texto, {}};
}

// The name is fixed as UFE, so a report should declare just one of these. The object name varies
// by report and has to agree with the foco that extras sets, such as EdPsqUfeRes or EdPsqUfeGer.
FiltroDeclarado rgEstado(const QString &coluna, const char *objeto)
{
    return {QStringLiteral("UFE"), QStringLiteral("Estado de"), C::Estado, coluna, F::Igual, F::Texto,
            QString::fromLatin1(objeto)};
}

// The name CODPFA is the one extras writes in padrao.filtro; changing it on one side alone would
// part the pattern box from its filter. The label is a parameter because the reports word it
// differently.
FiltroDeclarado rgPadrao(const QString &coluna, const char *rotulo)
{
    return {QStringLiteral("CODPFA"), QString::fromUtf8(rotulo), C::Texto, coluna, F::Igual, F::Texto,
            QStringLiteral("EdPsqCodPfa")};
}

/// Company, client and seller with the report's columns and the usual boxes.
QVector<FiltroDeclarado> rgPessoas(const QString &emp, const QString &cli, const QString &ven)
{
    // The callers join this result to their own filters with +=, so the order of those statements
    // is the order in which the filters are declared.
    return {FiltroCodigoEmpresa(emp), FiltroCodigoCliente(cli), FiltroCodigoVendedor(ven)};
}

// Changes r in place. A builder that wants a margin of its own has to set it after this call,
// since the three settings here replace what was there.
void rgPagina(RelatorioDeclarado &r, bool paisagem)
{
    r.pagina.size = QPageSize::A4;
    r.pagina.orientation = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    // QMarginsF takes left, top, right and bottom, so the right margin alone depends on the
    // orientation: 13.2 in landscape, 12.7 in portrait.
    r.pagina.margins = QMarginsF(12.7, 12.7, paisagem ? 13.2 : 12.7, 12.7);
}

// ---------------------------------------------------------------- commercial notes

RelatorioDeclarado rgResumoSaidas(bool nfe)
{
    // nfe affects one thing, the flag tested in origem: EnvNfe when true, FlgImp when false. An
    // unset flag reads as 'Nao', so such a note stays out. Returned notes are listed beside the
    // invoiced ones, which is why there is a period for the return day too; filling it leaves out
    // the notes that have no DteDev.
    RelatorioDeclarado r;
    // A reference into r: what is set through d is already part of the declaration returned. A
    // copy here would be lost.
    ListaDeclarada &d = r.lista;
    d.filtros = {rgEstado(QStringLiteral("FatPed.UfeFat"), "EdPsqUfeRes"),
                 rgOpcao("MODPFA", "Tipo de Nota Emitida", QStringLiteral("FatPed.ModPfa"))};
    d.filtros += rgPessoas(QStringLiteral("FatPed.CodEmp"), QStringLiteral("FatPed.CodCli"), QStringLiteral("FatPed.CodVen"));
    d.filtros += {rgData("DTEFAT1", "Emitidas no Periodo de", QStringLiteral("FatPed.DteFat"), false, "EdPsqDteFt1"),
                  rgData("DTEFAT2", "Emitidas no Periodo de", QStringLiteral("FatPed.DteFat"), true, "EdPsqDteFt2"),
                  rgData("DTEDEV1", "Devolvidas no Periodo de", QStringLiteral("FatPed.DteDev"), false, "EdPsqDteDev1"),
                  rgData("DTEDEV2", "Devolvidas no Periodo de", QStringLiteral("FatPed.DteDev"), true, "EdPsqDteDev2")};
    // Each column gives its name, heading, width, SQL and mask. An SQL expression carries an alias
    // equal to the column's name but for case, as in "as TotFat" for TOTFAT, and a new one should
    // do the same. COALESCE shows a missing total as zero. The carrier is read by a subselect, so
    // a note without one keeps its row with an empty name, where an inner join would drop it.
    d.colunas = {
        {"NRONFS", "No. Nota", 8, "FatPed.NroNfs", {}},
        {"DTEFAT", "Emissão", 10, "FatPed.DteFat", "dd/MM/yyyy"},
        {"HREFAT", "Horario", 8, "FatPed.HreFat", {}},
        {"APECLI", "Cliente", 20, "FinCli.ApeCli", {}},
        {"APETRA", "Transportadora", 20,
         "(Select FinTra.ApeTra From FinTra Where FinTra.CodTra = FatPed.TraSda) as ApeTra", {}},
        {"NUMRES", "No. Pedido", 8, "FatPed.NumRes", {}},
        {"CODVEN", "Vend", 5, "FatPed.CodVen", {}},
        {"TOTFAT", "Total de Produtos", 12, "COALESCE(FatPed.TotFat, 0) as TotFat", kValor},
        {"TOTGER", "Total da nota", 12, "COALESCE(FatPed.TotGer, 0) as TotGer", kValor},
        {"TOTICM", "Total ICMS", 11, "COALESCE(FatPed.TotIcm, 0) as TotIcm", kValor},
        {"TOTIPI", "Total IPI", 11, "COALESCE(FatPed.TotIpi, 0) as TotIpi", kValor},
        {"TOTPIS", "Total PIS", 11, "COALESCE(FatPed.TotPis, 0) as TotPis", kValor},
        {"TOTCOF", "Total COFINS", 11, "COALESCE(FatPed.TotCof, 0) as TotCof", kValor},
        {"TOTFRT", "Total Frete", 11, "COALESCE(FatPed.TotFrt, 0) as TotFrt", kValor},
        {"SITFAT", "Situação", 12, "FatPed.SitFat", {}},
        {"TOTSUB", "Tot. Subst.", 11, "COALESCE(FatPed.TotSub, 0) as TotSub", {}},
    };
    // The first four columns also lead to the release in PedLib, as the join of rgResumoCanceladas
    // shows; SeqFat tells apart the invoices of one release. Without it two of them would share a
    // key.
    d.chave = QStringList{"FatPed.CodEmp", "FatPed.DteRes", "FatPed.NumRes", "FatPed.SeqLib", "FatPed.SeqFat"};
    // Issued: printed on paper, sent as NF-e (by how the logged company issues its notes).
    d.origem = QStringLiteral(" From FatPed JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli)"
                              " Where FatPed.SitFat in ('Faturado', 'Devolvido') and FatPed.TipPfa = 'Saida'"
                              " and COALESCE(FatPed.%1, 'Nao') = 'Sim'")
                   .arg(nfe ? QStringLiteral("EnvNfe") : QStringLiteral("FlgImp"));
    d.colunasNome = 3;
    r.janela = QStringLiteral("Resumo de Notas de Saidas - Sintetico");
    // Keyed by the filter's name. The box keeps its label "Emitidas no Periodo de", and this text
    // stands for it in the heading.
    r.rotulosNoCabecalho.insert(QStringLiteral("DTEFAT1"), QStringLiteral("Faturados no Periodo de"));
    r.tituloLinhas = QStringLiteral("Notas Selecionadas");
    // These are names from d.colunas, not SQL; a column renamed above has to be renamed here and
    // in ordem.
    r.somas = QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF", "TOTFRT"};
    r.ordem = QStringLiteral("NRONFS");
    rgPagina(r, true);
    r.unidade = QStringLiteral("nota");
    r.unidades = QStringLiteral("notas");
    r.nomeConsulta = QStringLiteral("FatPed");
    r.nomeGrade = QStringLiteral("grFat");
    r.nomeSelecionar = QStringLiteral("bbPesquisa");
    return r;
}

// Takes any invoice in the state 'Cancelado'. Unlike rgResumoSaidas it tests neither the printed
// or sent flag nor TipPfa, so it needs no word on how the company issues its notes.
RelatorioDeclarado rgResumoCanceladas()
{
    // The cancellation date and user of whichever road cancelled the note: the cancellation's own
    // columns, else the NF-e cancellation's reply date; a denied NF-e, the user who sent it.
    const QString dataCancelamento = QStringLiteral("COALESCE(FatPed.DteCan, FatPed.DtcNfe)");
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = {rgEstado(QStringLiteral("FatPed.UfeFat"), "EdPsqUfeRes"),
                 rgOpcao("MODPFA", "Tipo de Nota Emitida", QStringLiteral("FatPed.ModPfa"))};
    d.filtros += rgPessoas(QStringLiteral("FatPed.CodEmp"), QStringLiteral("FatPed.CodCli"), QStringLiteral("FatPed.CodVen"));
    // Both ends of the cancellation period use the same expression as the column DTCFAT, so the
    // date shown is the date searched. A note with no DteCan and a DtcNfe of 5 March is found and
    // shown under 5 March. One with neither date is listed only while that period is left empty.
    d.filtros += {rgData("DTEFAT1", "Emitidas no Periodo de", QStringLiteral("FatPed.DteFat"), false, "EdPsqDteFt1"),
                  rgData("DTEFAT2", "Emitidas no Periodo de", QStringLiteral("FatPed.DteFat"), true, "EdPsqDteFt2"),
                  rgData("DTCFAT1", "Canceladas no Periodo de", dataCancelamento, false, "EdPsqDtcFt1"),
                  rgData("DTCFAT2", "Canceladas no Periodo de", dataCancelamento, true, "EdPsqDtcFt2"),
                  rgOpcao("INTFIN", "Integraram com Financeiro", QStringLiteral("COALESCE(FatPed.IntFin, 'Nao')"))};
    // TOTLIB comes from the release and reads zero when the outer join finds none. TextoOcor is
    // given seven arguments wherever it is used here, so places with nothing to say are filled
    // with ''.
    d.colunas = {
        {"NRONFS", "No. Nota", 8, "FatPed.NroNfs", {}},
        {"DTEFAT", "Emissão", 10, "FatPed.DteFat", "dd/MM/yyyy"},
        {"APECLI", "Cliente", 20, "FinCli.ApeCli", {}},
        {"NUMRES", "No. Pedido", 8, "FatPed.NumRes", {}},
        {"CODVEN", "Vend", 5, "FatPed.CodVen", {}},
        {"TOTLIB", "Total Liberado", 12, "COALESCE(PedLib.TotLib, 0) as TotLib", kValor},
        {"TOTGER", "Total da Nota", 12, "COALESCE(FatPed.TotGer, 0) as TotGer", kValor},
        {"TOTICM", "Total ICMS", 11, "COALESCE(FatPed.TotIcm, 0) as TotIcm", kValor},
        {"TOTIPI", "Total IPI", 11, "COALESCE(FatPed.TotIpi, 0) as TotIpi", kValor},
        {"DTCFAT", "Dt. Canc.", 10, dataCancelamento + QStringLiteral(" as DtcFat"), "dd/MM/yyyy"},
        {"OBSCFT", "Motivo do Cancelamento", 40,
         "TextoOcor(FatPed.Ob1Can, FatPed.Ob2Can, FatPed.Ob3Can, FatPed.Ob4Can, FatPed.Ob5Can, '', '') as ObsCft", {}},
        {"LOGUSU", "Responsavel", 15, "GerUsu.LogUsu", {}},
    };
    d.chave = QStringList{"FatPed.CodEmp", "FatPed.DteRes", "FatPed.NumRes", "FatPed.SeqLib", "FatPed.SeqFat"};
    // The release and the user are outer joins: a cancelled note stays listed without them, but
    // the inner join on FinCli does require its client. The user is UsuCan when set. Failing that,
    // UsuNfe serves only if FlgDenegada is 'S'; with UsuCan unset, 'S' and UsuNfe 12, user 12 is
    // named. In the remaining case the id is NULL, no user matches and the column is empty.
    d.origem = QStringLiteral(
        " From FatPed JOIN FinCli ON (FatPed.CodCli = FinCli.CodCli)"
        " LEFT JOIN PedLib ON (PedLib.CodEmp = FatPed.CodEmp and PedLib.DteRes = FatPed.DteRes"
        " and PedLib.NumRes = FatPed.NumRes and PedLib.SeqLib = FatPed.SeqLib)"
        " LEFT JOIN GerUsu ON (GerUsu.CodUsu = COALESCE(FatPed.UsuCan,"
        " IIF(COALESCE(FatPed.FlgDenegada, '') = 'S', FatPed.UsuNfe, NULL)))"
        " Where FatPed.SitFat = 'Cancelado'");
    d.colunasNome = 3;
    r.janela = QStringLiteral("Resumo de Notas Canceladas - Sintetico");
    r.rotulosNoCabecalho.insert(QStringLiteral("DTEFAT1"), QStringLiteral("Faturados no Periodo de"));
    r.tituloLinhas = QStringLiteral("Notas Selecionadas");
    // PIS, COFINS and freight are not summed because this list has no such columns.
    r.somas = QStringList{"TOTLIB", "TOTGER", "TOTICM", "TOTIPI"};
    r.ordem = QStringLiteral("NRONFS");
    rgPagina(r, true);
    r.nomeArquivo = QStringLiteral("FatR01");
    r.nomeComData = true;
    r.unidade = QStringLiteral("nota");
    r.unidades = QStringLiteral("notas");
    r.nomeConsulta = QStringLiteral("FatPed");
    r.nomeGrade = QStringLiteral("grFat");
    r.nomeSelecionar = QStringLiteral("bbPesquisa");
    return r;
}

// ---------------------------------------------------------------- other-type notes

QVector<FiltroDeclarado> rgFiltrosOutras(bool canceladas)
{
    // The issue period follows the date each variant shows as "Emissão": DteFat for issued notes,
    // DteGer for cancelled ones. Change this together with the column in rgOutras, or the list
    // would show one date and search another.
    const QString data = canceladas ? QStringLiteral("FatGer.DteGer") : QStringLiteral("FatGer.DteFat");
    QVector<FiltroDeclarado> f{rgEstado(QStringLiteral("FatGer.UfeGer"), "EdPsqUfeGer"),
                               rgOpcao("TIPPFA", "Tipo de Nota Emitida", QStringLiteral("FatGer.TipPfa"))};
    f += rgPessoas(QStringLiteral("FatGer.CodEmp"), QStringLiteral("FatGer.CodCli"), QStringLiteral("FatGer.CodVen"));
    f += {rgPadrao(QStringLiteral("FatGer.CodPfa"), "Padrão Faturamento"),
          rgData("DTEGER1", "Emitidas no Periodo de", data, false, "EdPsqDteGr1"),
          rgData("DTEGER2", "Emitidas no Periodo de", data, true, "EdPsqDteGr2")};
    // Added only for the cancelled notes, whose list has a cancellation date to show. DTCGER1 and
    // DTCGER2 are therefore unknown names in the issued report.
    if (canceladas) {
        // The same expression as the column DTCGER in rgOutras: the cancellation's own date first,
        // DtcGer when that is unset. The two copies have to change together.
        const QString dtc = QStringLiteral("COALESCE(FatGer.DteCan, FatGer.DtcGer)");
        f += {rgData("DTCGER1", "Canceladas no Periodo de", dtc, false, "EdPsqDtcGr1"),
              rgData("DTCGER2", "Canceladas no Periodo de", dtc, true, "EdPsqDtcGr2")};
    }
    return f;
}

// One builder for both variants. The branches set what differs (columns, source, titles, sums,
// file name), and the statements after them set what both share, so a change down there reaches
// both reports.
RelatorioDeclarado rgOutras(bool canceladas)
{
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = rgFiltrosOutras(canceladas);
    if (!canceladas) {
        // The values come from columns named otherwise, such as TotIt1 and TotGe1; the aliases
        // bring them back to the column names that somas refers to.
        d.colunas = {
            {"NRONFS", "No. Nota", 8, "FatGer.NroNfs", {}},
            {"DTEFAT", "Emissão", 10, "FatGer.DteFat", "dd/MM/yyyy"},
            {"APECLI", "Cliente", 20, "FinCli.ApeCli", {}},
            {"CODVEN", "Vend", 5, "FatGer.CodVen", {}},
            {"TOTFAT", "Tota Itens S/IPI", 12, "COALESCE(FatGer.TotIt1, 0) as TotFat", kValor},
            {"TOTGER", "Tota Itens C/IPI", 12, "COALESCE(FatGer.TotGe1, 0) as TotGer", kValor},
            {"TOTICM", "Total ICMS", 11, "COALESCE(FatGer.TotIc1, 0) as TotIcm", kValor},
            {"TOTIPI", "Total IPI", 11, "COALESCE(FatGer.TotIp1, 0) as TotIpi", kValor},
            {"TOTPIS", "Total PIS", 11, "COALESCE(FatGer.TotPis, 0) as TotPis", kValor},
            {"TOTCOF", "Total COFINS", 11, "COALESCE(FatGer.TotCof, 0) as TotCof", kValor},
        };
        // Here the printed flag is tested whatever way the company issues its notes, and an unset
        // flag leaves the note out. The inner join also leaves out a note whose client is not in
        // FinCli, which the cancelled variant keeps.
        d.origem = QStringLiteral(" From FatGer JOIN FinCli ON (FatGer.CodCli = FinCli.CodCli)"
                                  " Where FatGer.SitGer = 'Faturado' and COALESCE(FatGer.FlgImp, 'Nao') = 'Sim'");
        r.janela = QStringLiteral("Resumo de Outros Tipos de Notas Emitidas (Sintetico)");
        r.tituloLinhas = QStringLiteral("Notas Selecionadas");
        r.somas = QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF"};
        r.nomeArquivo = QStringLiteral("FatR04");
    } else {
        // In OBCGER the NULLIF matters: COALESCE passes over NULL but would stop at an empty text,
        // so '' is turned into NULL first and ObcGer gets its turn. Only the first 500 characters
        // of ObcGer are read.
        d.colunas = {
            {"NRONFS", "No. Nota", 8, "FatGer.NroNfs", {}},
            {"DTEGER", "Emissão", 10, "FatGer.DteGer", "dd/MM/yyyy"},
            {"APECLI", "Cliente", 20, "FinCli.ApeCli", {}},
            {"CODVEN", "Vend", 5, "FatGer.CodVen", {}},
            {"TOTGER", "Total da Nota", 12, "COALESCE(FatGer.TotGe1, 0) as TotGer", kValor},
            {"TOTICM", "Total ICMS", 11, "COALESCE(FatGer.TotIc1, 0) as TotIcm", kValor},
            {"TOTIPI", "Total IPI", 11, "COALESCE(FatGer.TotIp1, 0) as TotIpi", kValor},
            {"DTCGER", "Dt. Canc.", 10, "COALESCE(FatGer.DteCan, FatGer.DtcGer) as DtcGer", "dd/MM/yyyy"},
            // The reason of the cancellation road, else the one the note's own dialog took.
            {"OBCGER", "Observações", 40,
             "COALESCE(NULLIF(TextoOcor(FatGer.Ob1Can, FatGer.Ob2Can, FatGer.Ob3Can, FatGer.Ob4Can, FatGer.Ob5Can,"
             " '', ''), ''), SUBSTRING(FatGer.ObcGer FROM 1 FOR 500)) as ObcGer",
             {}},
            {"LOGUSU", "Responsavel", 15, "GerUsu.LogUsu", {}},
        };
        // The user is looked for in three steps: UsuCan, then UsCGer, where 0 means none and is
        // turned into NULL, then UsuNfe if the note was denied. With UsuCan unset, UsCGer 0,
        // FlgDenegada 'S' and UsuNfe 12, user 12 is named. Without the NULLIF the 0 would win and
        // the search would end there.
        d.origem = QStringLiteral(
            " From FatGer LEFT JOIN FinCli ON (FatGer.CodCli = FinCli.CodCli)"
            " LEFT JOIN GerUsu ON (GerUsu.CodUsu = COALESCE(FatGer.UsuCan, NULLIF(FatGer.UsCGer, 0),"
            " IIF(COALESCE(FatGer.FlgDenegada, '') = 'S', FatGer.UsuNfe, NULL)))"
            " Where FatGer.SitGer = 'Cancelado' and COALESCE(FatGer.FlgImp, 'Nao') = 'Sim'");
        r.janela = QStringLiteral("Resumo de Outros Tipos de Notas Canceladas (Sintetico)");
        r.tituloLinhas = QStringLiteral("Notas Selecionadas");
        r.somas = QStringList{"TOTGER", "TOTICM", "TOTIPI"};
        r.nomeArquivo = QStringLiteral("FatR05");
    }
    r.nomeComData = true;
    r.rotulosNoCabecalho.insert(QStringLiteral("CODPFA"), QStringLiteral("Padrão de Faturamento"));
    // DteGer is part of the key in both variants, even though the issued list shows DteFat
    // instead.
    d.chave = QStringList{"FatGer.CodEmp", "FatGer.DteGer", "FatGer.NumGer"};
    d.colunasNome = 3;
    r.ordem = QStringLiteral("NRONFS");
    rgPagina(r, true);
    r.unidade = QStringLiteral("nota");
    r.unidades = QStringLiteral("notas");
    r.nomeConsulta = QStringLiteral("FatGer");
    r.nomeGrade = QStringLiteral("grGer");
    r.nomeSelecionar = QStringLiteral("bbPesquisa");
    return r;
}

// ---------------------------------------------------------------- releases

RelatorioDeclarado rgItensFaturados()
{
    // One row per item of a release: PedLb2 gives the item and its quantity, while PedLib gives
    // the client, the seller, the date and the state. The filters therefore test the release, and
    // one that passes brings in each of its items that meets the item condition.
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = {rgOpcao("MODPFA", "Tipo de Nota Emitida", QStringLiteral("PedLib.ModPfa"))};
    d.filtros += rgPessoas(QStringLiteral("PedLib.CodEmp"), QStringLiteral("PedLib.CodCli"), QStringLiteral("PedLib.CodVen"));
    d.filtros += {rgPadrao(QStringLiteral("PedLib.CodPfa"), "Padrão de Faturamento"),
                  rgData("DTEFAT1", "Emitidas no Periodo de", QStringLiteral("PedLib.DteFat"), false, "EdPsqDteFt1"),
                  rgData("DTEFAT2", "Emitidas no Periodo de", QStringLiteral("PedLib.DteFat"), true, "EdPsqDteFt2")};
    // The item is a single text made of three code columns split by dots, a dash and the
    // description, and the client likewise is code and name in one. IntStrZeros is asked for 7
    // places here but for 5 in the lists of orders and returns.
    d.colunas = {
        {"CLIENTE", "Cliente", 40, "TextoOcor(IntStrZeros(PedLib.CodCli, 7), '-', FinCli.ApeCli, '', '', '', '') as Cliente", {}},
        {"DTEFAT", "Faturado Em ", 10, "PedLib.DteFat", "dd/MM/yyyy"},
        {"ITEM", "Item", 50,
         "TextoOcor(PedLb2.CodGru, '.', PedLb2.CodSub, '.', PedLb2.CodPro, '-', PedLb2.DesLb2) as Item", {}},
        {"ULTQTS", "Quantidade", 12, "COALESCE(PedLb2.UltQts, 0) as UltQts", "###,###,##0"},
    };
    // The four columns of the release plus SeqLb2, since the items of one release share the first
    // four.
    d.chave = QStringList{"PedLb2.CodEmp", "PedLb2.DteRes", "PedLb2.NumRes", "PedLb2.SeqLib", "PedLb2.SeqLb2"};
    // The two flags default in opposite ways. An unset AtuEst counts as 'Nao' and drops the whole
    // release; an unset FlgSep counts as 'Sim' and keeps the item, so only items marked otherwise
    // are left out. The restricted mode is added last, as a further "and" to this Where.
    d.origem = QStringLiteral(" From PedLb2 JOIN PedLib ON (PedLb2.CodEmp = PedLib.CodEmp and PedLb2.DteRes = PedLib.DteRes"
                              " and PedLb2.NumRes = PedLib.NumRes and PedLb2.SeqLib = PedLib.SeqLib)"
                              " JOIN FinCli ON (PedLib.CodCli = FinCli.CodCli)"
                              " Where PedLib.SitLib = 'Faturado' and COALESCE(PedLib.AtuEst, 'Nao') = 'Sim'"
                              " and COALESCE(PedLb2.FlgSep, 'Sim') = 'Sim'")
                   + rgModoRestrito(QStringLiteral("PedLib.PedTip"), QStringLiteral("PedLib.FlgDif"));
    d.colunasNome = 3;
    r.janela = QStringLiteral("Relação de Itens Faturados");
    r.rotulosNoCabecalho.insert(QStringLiteral("DTEFAT1"), QStringLiteral("Faturados no Periodo de"));
    r.tituloLinhas = QStringLiteral("Itens Selecionados");
    r.ordem = QStringLiteral("DTEFAT");
    rgPagina(r, false);
    r.pagina.margins.setTop(12.7);
    r.unidade = QStringLiteral("item");
    r.unidades = QStringLiteral("itens");
    r.nomeConsulta = QStringLiteral("FatPed");
    r.nomeGrade = QStringLiteral("grFat");
    r.nomeSelecionar = QStringLiteral("bbPesquisa");
    return r;
}

// Lists releases, not notes. One invoiced in March 2024 and returned in April stays, as rgMes
// gives 24291 and 24292; returned within March it goes, the month having closed without it. A
// returned or cancelled release that lacks one of the two dates compares with NULL and is not
// listed. The brackets round the three cases are needed: rgModoRestrito is joined with "and",
// which would otherwise bind to the last case alone.
RelatorioDeclarado rgPedidosFaturados()
{
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = {rgEstado(QStringLiteral("PedLib.UfeLib"), "EdPsqUfeRes"),
                 rgOpcao("MODPFA", "Tipo de Nota Emitida", QStringLiteral("PedLib.ModPfa"))};
    d.filtros += rgPessoas(QStringLiteral("PedLib.CodEmp"), QStringLiteral("PedLib.CodCli"), QStringLiteral("PedLib.CodVen"));
    // IntFin goes through COALESCE so that "Nao" in the group built by rgSimNao also finds
    // releases where it was never set.
    d.filtros += {rgPadrao(QStringLiteral("PedLib.CodPfa"), "Padrão Faturamento"),
                  rgData("DTEFAT1", "Faturados no Periodo de", QStringLiteral("PedLib.DteFat"), false, "EdPsqDteFt1"),
                  rgData("DTEFAT2", "Faturados no Periodo de", QStringLiteral("PedLib.DteFat"), true, "EdPsqDteFt2"),
                  rgOpcao("INTFIN", "Integraram com Financeiro", QStringLiteral("COALESCE(PedLib.IntFin, 'Nao')"))};
    d.colunas = {
        {"NUMRES", "Pedido", 8, "PedLib.NumRes", "####0"},
        {"DTERES", "Emitido Em", 10, "PedLib.DteRes", "dd/MM/yyyy"},
        {"DTEFAT", "Faturado Em ", 10, "PedLib.DteFat", "dd/MM/yyyy"},
        {"NRONFS", "Nota Fiscal", 8, "PedLib.NroNfs", {}},
        {"NOMVEN", "Vendedor", 25, "TextoOcor(IntStrZeros(PedLib.CodVen, 5), '-', FinVen.ApeVen, '', '', '', '') as NomVen", {}},
        {"NOMCLI", "Cliente", 30, "TextoOcor(IntStrZeros(PedLib.CodCli, 5), '-', FinCli.ApeCli, '', '', '', '') as NomCli", {}},
        {"TOTGER", "Total Faturado", 12, "COALESCE(PedLib.TotGer, 0) as TotGer", kValor},
    };
    // No SeqFat here: a release makes one row, whatever number of invoices it has.
    d.chave = QStringList{"PedLib.CodEmp", "PedLib.DteRes", "PedLib.NumRes", "PedLib.SeqLib"};
    // Not among the columns shown, where the seller's code appears just as a part of the text
    // NOMVEN.
    d.outras = QStringList{"PedLib.CodVen"};
    // Invoiced; returned or cancelled in another month than the one it was invoiced in.
    d.origem = QStringLiteral(" From PedLib LEFT JOIN FinCli ON (PedLib.CodCli = FinCli.CodCli)"
                              " LEFT JOIN FinVen ON (PedLib.CodVen = FinVen.CodVen)"
                              " Where ((PedLib.SitLib = 'Faturado')"
                              " or (PedLib.SitLib = 'Devolvido' and %1 <> %2)"
                              " or (PedLib.SitLib = 'Cancelado' and %1 <> %3))")
                   .arg(rgMes(QStringLiteral("PedLib.DteFat")), rgMes(QStringLiteral("PedLib.DteDev")),
                        rgMes(QStringLiteral("PedLib.DteDel")))
                   + rgModoRestrito(QStringLiteral("PedLib.PedTip"), QStringLiteral("PedLib.FlgDif"));
    d.colunasNome = 3;
    r.janela = QStringLiteral("Relação de Pedidos Faturados no Periodo");
    r.tituloLinhas = QStringLiteral("Pedidos Selecionados");
    r.somas = QStringList{"TOTGER"};
    r.ordem = QStringLiteral("NUMRES");
    rgPagina(r, false);
    r.nomeArquivo = QStringLiteral("FatR01");
    r.nomeComData = true;
    r.unidade = QStringLiteral("pedido");
    r.unidades = QStringLiteral("pedidos");
    r.nomeConsulta = QStringLiteral("FatPed");
    r.nomeGrade = QStringLiteral("grFat");
    r.nomeSelecionar = QStringLiteral("bbPesquisa");
    return r;
}

// ---------------------------------------------------------------- returns

/// The returns of invoices (FatDev "Devolvido", not deferred) and of releases (FatDep
/// "Concluido") as one list, each with its release (when there is one) and its people. Read by
/// one statement: nothing is written to read it.
/// A return is total (FlgTot "Sim") when it took back the whole quantity of every item of its
/// invoice (FatDv2: ULTQTD against the invoiced QTPDV2) or of its release (FatDe2: ULTQTS
/// against the released QTLDE2), as the database keeps the items; no form writes the header's
/// FLGTOT, so a stored "Sim" (rows of older data) counts and anything else is derived. A return
/// whose items carry no invoiced quantity (rows loaded without them) keeps what it holds.
const char *const RG_DEVOLUCOES = R"sql( From (
 Select CAST('NF' AS VARCHAR(2)) as Origem, dev.CodEmp, dev.DteRes as DteOrd, dev.NumRes, dev.SeqLib,
        dev.SeqFat * 10000 + dev.SeqDev as SeqDoc, lib.DteFat as DteRes, dev.NumNfs, dev.DteDev, dev.HreDev,
        lib.CodCli, cli.ApeCli, lib.CodVen, ven.ApeVen,
        CAST(COALESCE(dev.TotDev, 0) - COALESCE(dev.TotDsr, 0) AS NUMERIC(15,2)) as TotDev,
        CAST(COALESCE(dev.TotIpi, 0) AS NUMERIC(15,2)) as TotIpi,
        CAST(COALESCE(dev.BasCom, 0) AS NUMERIC(15,2)) as BasCom, CAST(COALESCE(dev.TotCom, 0) AS NUMERIC(15,2)) as TotCom,
        CAST(dev.ObsMdv AS VARCHAR(500)) as ObsDev, dev.CodUsu, usu.LogUsu,
        COALESCE(dev.NroNfs, 0) as NfsCli, COALESCE(dev.NfsCli, 0) as NfsDev,
        lib.ModPfa,
        CAST(CASE WHEN dev.FlgTot = 'Sim' THEN 'Sim'
                  WHEN EXISTS (Select 1 From FatDv2 i Where i.CodEmp = dev.CodEmp and i.DteRes = dev.DteRes
                                  and i.NumRes = dev.NumRes and i.SeqLib = dev.SeqLib and i.SeqFat = dev.SeqFat
                                  and i.SeqDev = dev.SeqDev and i.QtpDv2 > 0)
                   and NOT EXISTS (Select 1 From FatDv2 i Where i.CodEmp = dev.CodEmp and i.DteRes = dev.DteRes
                                  and i.NumRes = dev.NumRes and i.SeqLib = dev.SeqLib and i.SeqFat = dev.SeqFat
                                  and i.SeqDev = dev.SeqDev and COALESCE(i.UltQtd, 0) < COALESCE(i.QtpDv2, 0))
                  THEN 'Sim' ELSE 'Nao' END AS VARCHAR(3)) as FlgTot,
        lib.PedTip, lib.FlgDif
   From FatDev dev
   LEFT JOIN PedLib lib ON (lib.CodEmp = dev.CodEmp and lib.DteRes = dev.DteRes and lib.NumRes = dev.NumRes
                            and lib.SeqLib = dev.SeqLib)
   LEFT JOIN FinCli cli ON (lib.CodCli = cli.CodCli)
   LEFT JOIN FinVen ven ON (lib.CodVen = ven.CodVen)
   LEFT JOIN GerUsu usu ON (dev.CodUsu = usu.CodUsu)
  Where dev.SitDev = 'Devolvido' and COALESCE(dev.FlgDif, 'Nao') = 'Nao'
 UNION ALL
 Select CAST('DP' AS VARCHAR(2)), dep.CodEmp, dep.DteRes, dep.NumRes, dep.SeqLib, dep.SeqDep, lib.DteFat,
        CAST(NULL AS INTEGER), dep.DteDep, dep.HreDep, lib.CodCli, cli.ApeCli, lib.CodVen, ven.ApeVen,
        CAST(COALESCE(dep.TotDep, 0) AS NUMERIC(15,2)), CAST(0 AS NUMERIC(15,2)),
        CAST(COALESCE(dep.BasCom, 0) AS NUMERIC(15,2)), CAST(COALESCE(dep.TotCom, 0) AS NUMERIC(15,2)),
        CAST(dep.ObsDep AS VARCHAR(500)), dep.CodUsu, usu.LogUsu, 0, 0,
        lib.ModPfa,
        CAST(CASE WHEN dep.FlgTot = 'Sim' THEN 'Sim'
                  WHEN EXISTS (Select 1 From FatDe2 i Where i.CodEmp = dep.CodEmp and i.DteRes = dep.DteRes
                                  and i.NumRes = dep.NumRes and i.SeqLib = dep.SeqLib and i.SeqDep = dep.SeqDep
                                  and i.QtlDe2 > 0)
                   and NOT EXISTS (Select 1 From FatDe2 i Where i.CodEmp = dep.CodEmp and i.DteRes = dep.DteRes
                                  and i.NumRes = dep.NumRes and i.SeqLib = dep.SeqLib and i.SeqDep = dep.SeqDep
                                  and COALESCE(i.UltQts, 0) < COALESCE(i.QtlDe2, 0))
                  THEN 'Sim' ELSE 'Nao' END AS VARCHAR(3)),
        lib.PedTip, lib.FlgDif
   From FatDep dep
   LEFT JOIN PedLib lib ON (lib.CodEmp = dep.CodEmp and lib.DteRes = dep.DteRes and lib.NumRes = dep.NumRes
                            and lib.SeqLib = dep.SeqLib)
   LEFT JOIN FinCli cli ON (lib.CodCli = cli.CodCli)
   LEFT JOIN FinVen ven ON (lib.CodVen = ven.CodVen)
   LEFT JOIN GerUsu usu ON (dep.CodUsu = usu.CodUsu)
  Where dep.SitDep = 'Concluido'
) Dev Where 1 = 1)sql";

// Reads RG_DEVOLUCOES, where two kinds of return become one list. Its FlgTot asks first for an
// item with an invoiced or released quantity, then that no item came back short: 10 of 10 and 5 of
// 5 is 'Sim', 10 of 10 and 3 of 5 is 'Nao'. Without the first test, a return with no items would
// count as total, as nothing in it came back short. The second Select of the union must keep its
// columns in the order of the first, which alone names most of them.
RelatorioDeclarado rgDevolucoesPedidos()
{
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = {rgOpcao("MODPFA", "Tipo de Operação", QStringLiteral("Dev.ModPfa"))};
    d.filtros += rgPessoas(QStringLiteral("Dev.CodEmp"), QStringLiteral("Dev.CodCli"), QStringLiteral("Dev.CodVen"));
    // Inside the union DteRes holds the release's DteFat, and the order's own date is called
    // DteOrd. That is why "Faturados no Periodo de" tests Dev.DteRes and DTERES is headed
    // "Faturado Em".
    d.filtros += {rgData("DTEDEV1", "Realizadas no Periodo de", QStringLiteral("Dev.DteDev"), false, "EdPsqDteCr1"),
                  rgData("DTEDEV2", "Realizadas no Periodo de", QStringLiteral("Dev.DteDev"), true, "EdPsqDteCr2"),
                  rgData("DTEFAT1", "Faturados no Periodo de", QStringLiteral("Dev.DteRes"), false, "EdPsqDteFat1"),
                  rgData("DTEFAT2", "Faturados no Periodo de", QStringLiteral("Dev.DteRes"), true, "EdPsqDteFat2"),
                  rgOpcao("FLGTOT", "Tipo", QStringLiteral("Dev.FlgTot"))};
    // Two names cross over in the union: NFSDEV carries the table's NfsCli and NFSCLI its NroNfs,
    // so the headings here fit the data and not the names. Returns of releases hold 0 in both and
    // NULL in NUMNFS. For invoices, TOTDEV is already net of TotDsr.
    d.colunas = {
        {"NUMRES", "Pedido", 8, "Dev.NumRes", "####0"},
        {"DTERES", "Faturado Em ", 10, "Dev.DteRes", "dd/MM/yyyy"},
        {"NUMNFS", "Nota Fiscal", 8, "Dev.NumNfs", {}},
        {"NFSDEV", "NF. Cliente", 8, "Dev.NfsDev", {}},
        {"NFSCLI", "NF. Devolução", 8, "Dev.NfsCli", {}},
        {"DTEDEV", "Devolvido Em ", 10, "Dev.DteDev", "dd/MM/yyyy"},
        {"NOMCLI", "Cliente", 30, "TextoOcor(IntStrZeros(Dev.CodCli, 5), '-', Dev.ApeCli, '', '', '', '') as NomCli", {}},
        {"NOMVEN", "Vendedor", 25, "TextoOcor(IntStrZeros(Dev.CodVen, 5), '-', Dev.ApeVen, '', '', '', '') as NomVen", {}},
        {"TOTDEV", "Total Devolvido", 12, "Dev.TotDev", kValor},
        {"TOTIPI", "Total IPI", 11, "Dev.TotIpi", kValor},
        {"TOTCOM", "Total Debitos", 11, "Dev.TotCom", kValor},
        {"OBSDEV", "Observações", 40, "Dev.ObsDev", {}},
        {"LOGUSU", "Responsavel", 20, "TextoOcor(IntStrZeros(Dev.CodUsu, 3), '-', Dev.LogUsu, '', '', '', '') as LogUsu", {}},
    };
    // Origem ('NF' or 'DP') keeps the two sources apart where their other values coincide. SeqDoc
    // folds two numbers into one for invoices: SeqFat 2 and SeqDev 3 give 20003. That stays unique
    // as long as SeqDev is below 10000. DteOrd is used because DteRes is the invoicing date here
    // and may be unset.
    d.chave = QStringList{"Dev.Origem", "Dev.CodEmp", "Dev.DteOrd", "Dev.NumRes", "Dev.SeqLib", "Dev.SeqDoc"};
    d.outras = QStringList{"Dev.HreDev", "Dev.BasCom", "Dev.CodUsu"};
    // The union ends in "Where 1 = 1", which gives the " and" of rgModoRestrito something to
    // follow. PedTip and FlgDif are carried through the union for this test alone.
    d.origem = QString::fromUtf8(RG_DEVOLUCOES) + rgModoRestrito(QStringLiteral("Dev.PedTip"), QStringLiteral("Dev.FlgDif"));
    d.colunasNome = 3;
    r.janela = QStringLiteral("Devoluções de Pedidos Realizadas no Periodo");
    r.tituloLinhas = QStringLiteral("Devoluções Selecionadas");
    r.somas = QStringList{"TOTDEV", "TOTIPI", "TOTCOM"};
    // Sorted by the number of the client's note; the returns of releases all hold 0 there and so
    // stand together.
    r.ordem = QStringLiteral("NFSDEV");
    rgPagina(r, true);
    r.unidade = QStringLiteral("devolução");
    r.unidades = QStringLiteral("devoluções");
    r.f5Imprime = false;
    r.nomeConsulta = QStringLiteral("FatCre");
    r.nomeGrade = QStringLiteral("grCre");
    return r;
}

// Reads FatCre alone, with no fixed condition on its state and no restricted mode: what narrows
// the list is the filters, SITCRE among them.
RelatorioDeclarado rgDevolucoesAcertos()
{
    RelatorioDeclarado r;
    ListaDeclarada &d = r.lista;
    d.filtros = rgPessoas(QStringLiteral("FatCre.CodEmp"), QStringLiteral("FatCre.CodCli"), QStringLiteral("FatCre.CodVen"));
    d.filtros += {rgData("DTECRE1", "Realizadas no Periodo de", QStringLiteral("FatCre.DteCre"), false, "EdPsqDteCr1"),
                  rgData("DTECRE2", "Realizadas no Periodo de", QStringLiteral("FatCre.DteCre"), true, "EdPsqDteCr2"),
                  rgOpcao("SITCRE", "Situação", QStringLiteral("FatCre.SitCre"))};
    d.colunas = {
        {"NUMRES", "Pedido", 8, "FatCre.NumRes", "####0"},
        {"DTERES", "Emissão", 10, "FatCre.DteRes", "dd/MM/yyyy"},
        {"NUMNFS", "Nota Fiscal  ", 8, "FatCre.NumNfs", {}},
        {"DTECRE", "Dt. Devolução", 10, "FatCre.DteCre", "dd/MM/yyyy"},
        {"NOMCLI", "Cliente", 30, "TextoOcor(IntStrZeros(FatCre.CodCli, 5), '-', FinCli.ApeCli, '', '', '', '') as NomCli", {}},
        {"NOMVEN", "Vendedor", 20, "TextoOcor(IntStrZeros(FatCre.CodVen, 5), '-', FinVen.ApeVen, '', '', '', '') as NomVen", {}},
        {"TOTCRE", "Crédito Disp", 12, "COALESCE(FatCre.TotCre, 0) as TotCre", kValor},
        {"OBSCRE", "Observações", 40, "FatCre.ObsCre", {}},
        {"LOGUSU", "Responsavel", 15, "TextoOcor(IntStrZeros(FatCre.CodUsu, 3), '-', GerUsu.LogUsu, '', '', '', '') as LogUsu", {}},
        {"SITCRE", "Situação", 10, "FatCre.SitCre", {}},
    };
    d.chave = QStringList{"FatCre.CodEmp", "FatCre.DteRes", "FatCre.NumRes", "FatCre.SeqCre"};
    d.outras = QStringList{"FatCre.HreCre", "FatCre.MedCom", "FatCre.BasCom", "FatCre.TotCom", "FatCre.CodUsu"};
    // Outer joins keep a credit whose client, seller or user is not registered. "Where 1 = 1"
    // keeps each row and is there so that filter conditions can be added with "and".
    d.origem = QStringLiteral(" From FatCre LEFT JOIN FinCli ON (FatCre.CodCli = FinCli.CodCli)"
                              " LEFT JOIN FinVen ON (FatCre.CodVen = FinVen.CodVen)"
                              " LEFT JOIN GerUsu ON (FatCre.CodUsu = GerUsu.CodUsu)"
                              " Where 1 = 1");
    d.colunasNome = 3;
    r.janela = QStringLiteral("Relação de Devoluções por Acertos");
    r.tituloLinhas = QStringLiteral("Devoluções Selecionadas");
    r.somas = QStringList{"TOTCRE"};
    r.ordem = QStringLiteral("NUMRES");
    rgPagina(r, true);
    r.unidade = QStringLiteral("devolução");
    r.unidades = QStringLiteral("devoluções");
    r.f5Imprime = false;
    r.nomeConsulta = QStringLiteral("FatCre");
    r.nomeGrade = QStringLiteral("grCre");
    return r;
}

// filtro must be the name of a declared filter. With soNoCabecalho the choice is meant for the
// heading and not as a condition of its own, as rgOutras's TIPPFA list needs; left out, the list
// narrows the search.
RelatoriosGerenciais::ListaOpcoes rgLista(const char *filtro, const char *objeto, const char *rotulo, const QStringList &itens,
                    bool soNoCabecalho = false)
{
    return {QString::fromLatin1(filtro), QString::fromLatin1(objeto), QString::fromUtf8(rotulo), itens, soNoCabecalho};
}

RelatoriosGerenciais::GrupoOpcoes rgSimNao(const char *filtro)
{
    return {QString::fromLatin1(filtro), QStringLiteral("rgTipo"), QStringLiteral(" Integraram com Financeiro"),
            {{QStringLiteral("Sim"), QStringLiteral("Sim")}, {QStringLiteral("Nao"), QStringLiteral("Nao")},
             {QStringLiteral("Todos"), QString()}},
            2};
}

} // namespace

namespace RelatoriosGerenciais {

// These texts are compared for equality with ModPfa, so they are data as much as labels: adding
// the accents to "Servicos" or "Devolucoes" would stop them matching values stored without them.
QStringList tiposNotaEmitida()
{
    return {QStringLiteral("Vendas"),     QStringLiteral("Compras"),        QStringLiteral("Retornos"),
            QStringLiteral("Servicos"),   QStringLiteral("Remessas"),       QStringLiteral("Anulacoes"),
            QStringLiteral("Aquisicoes"), QStringLiteral("Devolucoes"),     QStringLiteral("Transferencias"),
            QStringLiteral("Industrializacoes"), QStringLiteral("Outros")};
}

// Puts "Vales" ahead of the same list, so a kind added to tiposNotaEmitida shows up here too. Used
// for the cancelled invoices.
QStringList tiposNotaComVales() { return QStringList{QStringLiteral("Vales")} + tiposNotaEmitida(); }

// A shorter list for the releases of rgPedidosFaturados. It is kept apart from tiposNotaEmitida,
// so a new kind has to be added to both where it applies.
QStringList tiposOperacaoPedido()
{
    return {QStringLiteral("Vales"), QStringLiteral("Vendas"), QStringLiteral("Remessas"),
            QStringLiteral("Transferencias"), QStringLiteral("Outros")};
}

// As for the orders, with "Consumo" besides; compared with the ModPfa that the union takes from
// the release.
QStringList tiposOperacaoDevolucao()
{
    return {QStringLiteral("Vales"),    QStringLiteral("Vendas"),         QStringLiteral("Consumo"),
            QStringLiteral("Remessas"), QStringLiteral("Transferencias"), QStringLiteral("Outros")};
}

// empresaNFe matters to ResumoSaidas alone. DevolucoesAcertos leaves the switch for the return at
// the end, which also answers for a value with no case: a new report forgotten here would quietly
// open that list.
RelatorioDeclarado declaracao(Relatorio r, bool empresaNFe)
{
    switch (r) {
    case Relatorio::ResumoSaidas:
        return rgResumoSaidas(empresaNFe);
    case Relatorio::ResumoCanceladas:
        return rgResumoCanceladas();
    case Relatorio::OutrasEmitidas:
        return rgOutras(false);
    case Relatorio::OutrasCanceladas:
        return rgOutras(true);
    case Relatorio::ItensFaturados:
        return rgItensFaturados();
    case Relatorio::PedidosFaturados:
        return rgPedidosFaturados();
    case Relatorio::DevolucoesPedidos:
        return rgDevolucoesPedidos();
    case Relatorio::DevolucoesAcertos:
        break;
    }
    return rgDevolucoesAcertos();
}

// Sets only what a report needs beyond its declaration; the other members keep the defaults of
// Extras. A value without a case gets those defaults throughout, hence no lists and no focus.
Extras extras(Relatorio r)
{
    Extras e;
    switch (r) {
    case Relatorio::ResumoSaidas:
        e.listas = {rgLista("MODPFA", "EdPsqModPfa", "Tipo de Nota Emitida", tiposNotaEmitida())};
        e.foco = QStringLiteral("EdPsqUfeRes");
        break;
    case Relatorio::ResumoCanceladas:
        e.listas = {rgLista("MODPFA", "EdPsqModPfa", "Tipo de Nota Emitida", tiposNotaComVales())};
        // Goes with the INTFIN filter that rgResumoCanceladas declares; the group has no meaning
        // in a report without that filter.
        e.grupos = {rgSimNao("INTFIN")};
        e.foco = QStringLiteral("EdPsqUfeRes");
        break;
    case Relatorio::OutrasEmitidas:
    case Relatorio::OutrasCanceladas: {
        const bool canceladas = r == Relatorio::OutrasCanceladas;
        // The kind names the pattern shown; only the cancelled notes' search narrows by it, and
        // only together with the pattern.
        e.listas = {rgLista("TIPPFA", "EdPsqTipPfa", "Tipo de Nota Emitida :",
                            {QStringLiteral("Saida"), QStringLiteral("Entrada")}, true)};
        e.temPadrao = true;
        // A pattern is identified by kind and code together, as nomePadrao shows. Here the kind is
        // the one picked in the TIPPFA list; reports without such a list give a fixed one in
        // tipoFixo.
        e.padrao.filtro = QStringLiteral("CODPFA");
        e.padrao.listaDoTipo = QStringLiteral("TIPPFA");
        e.padrao.tipoFiltraComPadrao = canceladas;
        e.foco = QStringLiteral("EdPsqUfeGer");
        break;
    }
    case Relatorio::ItensFaturados:
        e.listas = {rgLista("MODPFA", "EdPsqModPfa", "Tipo de Nota Emitida", tiposNotaEmitida())};
        e.temPadrao = true;
        e.padrao.filtro = QStringLiteral("CODPFA");
        e.padrao.tipoFixo = QStringLiteral("Saida");
        e.foco = QStringLiteral("EdPsqModPfa");
        // Both ends of the period have to be filled. The report's SQL sets no limit on dates, so
        // without them a search would go through the invoiced items of all periods.
        e.datasObrigatorias = QStringList{QStringLiteral("DTEFAT1"), QStringLiteral("DTEFAT2")};
        // A column name from rgItensFaturados: the list starts out grouped by client, while its
        // declared order is by invoicing date.
        e.grupoInicial = QStringLiteral("CLIENTE");
        break;
    case Relatorio::PedidosFaturados:
        e.listas = {rgLista("MODPFA", "EdPsqModPfa", "Tipo de Nota Emitida", tiposOperacaoPedido())};
        e.grupos = {rgSimNao("INTFIN")};
        e.temPadrao = true;
        e.padrao.filtro = QStringLiteral("CODPFA");
        e.padrao.tipoFixo = QStringLiteral("Saida");
        e.foco = QStringLiteral("EdPsqUfeRes");
        break;
    case Relatorio::DevolucoesPedidos:
        e.listas = {rgLista("MODPFA", "EdPsqModPfa", "Tipo de Operação", tiposOperacaoDevolucao())};
        e.grupos = {{QStringLiteral("FLGTOT"), QStringLiteral("rgTipo"), QStringLiteral(" Tipo "),
                     {{QStringLiteral("Devoluções Parciais"), QStringLiteral("Nao")},
                      {QStringLiteral("Devoluções Totais"), QStringLiteral("Sim")},
                      {QStringLiteral("Todos"), QString()}},
                     2}};
        e.escFecha = true;
        e.foco = QStringLiteral("EdPsqModPfa");
        break;
    case Relatorio::DevolucoesAcertos:
        e.grupos = {{QStringLiteral("SITCRE"), QStringLiteral("rgStatus"), QStringLiteral(" Situação "),
                     {{QStringLiteral("Diferido"), QStringLiteral("Diferido")},
                      {QStringLiteral("Indeferido"), QStringLiteral("Indeferido")},
                      {QStringLiteral("Todos"), QString()}},
                     2}};
        e.escFecha = true;
        e.foco = QStringLiteral("EdPsqCodEmp");
        break;
    }
    return e;
}

// Gives the description of an invoicing pattern. The code alone is not enough, since the query
// looks for the kind and the code together.
QString nomePadrao(const QString &tipo, const QString &codigo)
{
    // With either part blank there is nothing to look up, so the result is empty and the database
    // is not asked. This is the normal state while the boxes are still being filled.
    if (tipo.trimmed().isEmpty() || codigo.trimmed().isEmpty())
        return {};
    // The values are trimmed, so blanks typed around a code do not spoil the match, and go in as
    // bound parameters, so a quote in them cannot break the statement. The description is trimmed
    // as well, ready to be shown.
    return Database::cleaned(Database::scalar(QStringLiteral("Select EstPfa.DscPfa From EstPfa"
                                                             " Where EstPfa.TipPfa = :Tip and EstPfa.CodPfa = :Cod"),
                                              {{QStringLiteral("Tip"), tipo.trimmed()},
                                               {QStringLiteral("Cod"), codigo.trimmed()}}))
        .toString()
        .trimmed();
}

} // namespace RelatoriosGerenciais
