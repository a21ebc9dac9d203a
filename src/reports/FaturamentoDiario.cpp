/*
 * Builds, once, the declaration of a report that lists receivables by way of a work table. Two
 * Insert ... Select statements copy the receivables into FatR10 under the search's key, one for
 * each link between FinCre and PedLib, and the list then reads FatR10 alone. The second statement
 * looks at the rows the first has copied, so the two must stay in that order. The digit rule that
 * splits the totals is written twice, in SQL and in C++, and both have to change together.
 */
#include "reports/FaturamentoDiario.h"

#include "platform/db/FiltroLista.h"

namespace {

const QString kFdFormato = QStringLiteral("###,###,##0.00");

/// Year and month as one number, so a month of another year never matches.
QString fdMes(const QString &data)
{
    // Neighbouring months get neighbouring numbers: December 2023 gives 2023 * 12 + 12 = 24288 and
    // January 2024 gives 24289. A null date gives null, which the caller has to replace before
    // comparing.
    return QStringLiteral("(Extract(Year From %1) * 12 + Extract(Month From %1))").arg(data);
}

/// 2: billed (or returned in another month than billed); 1: cancelled in another month than
/// billed; null: neither. "Considerar Notas Fiscais Canceladas" asks for 1 and up.
QString fdSituacao()
{
    // A null date becomes -1 on one side and -2 on the other, so a return or cancellation lacking
    // either date counts as another month instead of making the comparison unknown. Billed on 30
    // January and returned on 2 February gives 2; returned on 31 January gives null, which cannot
    // pass a >= test.
    return QStringLiteral("(Case When PedLib.SitLib = 'Faturado' Then 2"
                          " When PedLib.SitLib = 'Devolvido' and Coalesce(%1, -1) <> Coalesce(%2, -2) Then 2"
                          " When PedLib.SitLib = 'Cancelado' and Coalesce(%3, -1) <> Coalesce(%2, -2) Then 1 End)")
        .arg(fdMes(QStringLiteral("PedLib.DteDev")), fdMes(QStringLiteral("PedLib.DteFat")),
             fdMes(QStringLiteral("PedLib.DteDel")));
}

/// One link of a receivable to its release: the company, order date, order number and release
/// columns of FinCre.
FonteTrabalho fdFonte(const QString &emp, const QString &dte, const QString &res, const QString &lib,
                      const QString &excluiCopiadas)
{
    FonteTrabalho f;
    // The four link names fill %1 to %4 in the Select and in the join alike, so the row stores the
    // link that was followed. The join to PedLib is inner and drops a receivable whose link finds
    // no release; customer and seller are left joins and may be missing. The text ends inside the
    // Where clause, so whatever follows must begin with " and ".
    f.insercao =
        QStringLiteral(
            "Insert Into FatR10 (SeqArq, IdCre, CodEmp, DteRes, NumRes, SeqLib, NroNfs, NumCre, DteFat, CodCli, ApeCli,"
            " CodVen, ApeVen, TotGer)"
            " Select :R_CHVTRB, FinCre.ID_FinCre, FinCre.%1, FinCre.%2, FinCre.%3, FinCre.%4, FinCre.NroNfs,"
            " FinCre.NumCre, FinCre.DteCre, FinCre.CodCli, FinCli.ApeCli, FinCre.CodVen, FinVen.ApeVen, FinCre.TotCre"
            " From FinCre Join PedLib On PedLib.CodEmp = FinCre.%1 and PedLib.DteRes = FinCre.%2"
            " and PedLib.NumRes = FinCre.%3 and PedLib.SeqLib = FinCre.%4"
            " Left Join FinCli On FinCli.CodCli = FinCre.CodCli"
            " Left Join FinVen On FinVen.CodVen = FinCre.CodVen"
            " Where Coalesce(PedLib.IntFin, '') = 'Sim'")
            .arg(emp, dte, res, lib) +
        excluiCopiadas;
    f.colunas = {{"CODEMP", "PedLib.CodEmp"},   {"CODCLI", "FinCre.CodCli"}, {"CODVEN", "FinCre.CodVen"},
                 {"MODPFA", "PedLib.ModPfa"},   {"DTEFT1", "PedLib.DteFat"}, {"DTEFT2", "PedLib.DteFat"},
                 {"SITUACAO", fdSituacao()}};
    // The restriction follows the receivable's own company, while the CODEMP filter above tests
    // the release's.
    f.colunaEmpresa = QStringLiteral("FinCre.CodEmp");
    // Coalesce keeps a release with a null FlgDif, because a bare null <> 'Sim' is unknown and
    // would drop it. The value of R_FLGDIF is set in valoresModoRestrito, in declaracao().
    f.condicaoModoRestrito = QStringLiteral(" and PedLib.PedTip = 1 and Coalesce(PedLib.FlgDif, '') <> :R_FLGDIF");
    return f;
}

/// The sum of the receivables whose number starts with `prefixo` (none: the others).
QString fdParte(const char *prefixo)
{
    // Starting With compares text, hence the cast. The result is the amount or 0 on each line, so
    // it can be added up like a plain column.
    const QString numero = QStringLiteral("Cast(FatR10.NumCre as VarChar(20))");
    if (prefixo)
        return QStringLiteral("(Case When %1 Starting With '%2' Then FatR10.TotGer Else 0 End)")
            .arg(numero, QLatin1String(prefixo));
    // Takes whatever the two prefixed calls leave out, so a receivable falls under exactly one of
    // the three totals. A null number matches neither prefix and lands here too.
    return QStringLiteral("(Case When %1 Starting With '998' or %1 Starting With '999' Then 0 Else FatR10.TotGer End)")
        .arg(numero);
}

} // namespace

namespace FaturamentoDiario {

QString grupoDoNumero(qint64 numCre)
{
    // The C++ side of the split in fdParte(): 998123 gives "998", while 12998 gives "NF", because
    // only the leading digits count.
    const QString s = QString::number(numCre);
    if (s.startsWith(QLatin1String("998")))
        return QStringLiteral("998");
    if (s.startsWith(QLatin1String("999")))
        return QStringLiteral("999");
    return QStringLiteral("NF");
}

const RelatorioDeclarado &declaracao()
{
    // The lambda runs on the first call only; later calls return a reference to the same object,
    // which lives until the program ends.
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        // The filter names must match the keys of `colunas` in fdFonte(), which give the column
        // tested in each source. DTEFT1 and DTEFT2 bound one period, both days included.
        rel.lista.filtros = {
            {"MODPFA", "Tipo de Nota Emitida", C::Opcao, "MODPFA", F::Igual, F::Texto, "EdPsqModPfa"},
            {"SITUACAO", "Considerar Notas Fiscais Canceladas", C::Opcao, "SITUACAO", F::MaiorIgual, F::Inteiro,
             "ckIgnorarCanceladas"},
            FiltroCodigoEmpresa(QStringLiteral("CODEMP")),
            FiltroCodigoCliente(QStringLiteral("CODCLI")),
            FiltroCodigoVendedor(QStringLiteral("CODVEN")),
            {"DTEFT1", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MaiorIgual, F::Data, "EdPsqDteFat1"},
            {"DTEFT2", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MenorIgual, F::Data, "EdPsqDteFat2",
             P::Ate},
        };
        rel.listas.insert(QStringLiteral("MODPFA"),
                          {{"", "Vales", "Vendas", "Compras", "Retornos", "Servicos", "Remessas", "Anulacoes",
                            "Aquisicoes", "Devolucoes", "Transferencias", "Industrializacoes", "Outros"},
                           "Vendas",
                           "EdPsqModPfa"});

        TabelaTrabalho &t = rel.trabalho;
        t.tabela = QStringLiteral("FatR10");
        t.colunaChave = QStringLiteral("FatR10.SeqArq");
        // Through the billing link first, then through the budget link the receivables not
        // copied already (a receivable both links lead to is listed once).
        t.fontes << fdFonte("EmpFat", "DteFat", "ResFat", "LibFat", {});
        // The test is limited to the search's own key, so a receivable copied by another search
        // does not hide it here. One that failed the filters through its billing link was not
        // copied and may still come in through its budget link.
        t.fontes << fdFonte("EmpOrc", "DteOrc", "ResOrc", "LibOrc",
                            QStringLiteral(" and not exists (Select 1 From FatR10 w Where w.SeqArq = :R_CHVTRB"
                                           " and w.IdCre = FinCre.ID_FinCre)"));

        rel.lista.colunas = {
            {"NUMCRE", "Documento   ", 10, "FatR10.NumCre", {}},
            // The codes padded with zeros, a wider code whole (Lpad would cut it).
            {"VENDEDOR", "Vendedor   ", 22,
             "IntStrZeros(Coalesce(FatR10.CodVen, 0), 3) || '-' || Coalesce(Trim(FatR10.ApeVen), '') as Vendedor", {}},
            {"CLIENTE", "Cliente", 26,
             "IntStrZeros(Coalesce(FatR10.CodCli, 0), 5) || '-' || Coalesce(Trim(FatR10.ApeCli), '') as Cliente", {}},
            {"DTEFAT", "Faturado Em   ", 11, "FatR10.DteFat", QStringLiteral("dd/MM/yyyy")},
            {"TOTGER", "Total Faturado", 14, "FatR10.TotGer", kFdFormato},
        };
        rel.lista.chave = QStringList{"FatR10.IdCre"};
        // The aliases TotNfs, Tot999 and Tot998 are not displayed as columns, but they must be
        // selected because `somas` adds them up by name.
        rel.lista.outras = QStringList{"FatR10.CodVen",
                                       "FatR10.CodEmp",
                                       "FatR10.NumRes",
                                       "FatR10.NroNfs",
                                       fdParte(nullptr) + QStringLiteral(" as TotNfs"),
                                       fdParte("999") + QStringLiteral(" as Tot999"),
                                       fdParte("998") + QStringLiteral(" as Tot998")};
        rel.lista.origem = QStringLiteral(" From FatR10 Where 1 = 1");
        rel.janela = QStringLiteral("Faturamento Diario");
        rel.titulo = QStringLiteral("Faturamento Diario   ");
        rel.ordem = QStringLiteral("NUMCRE");
        rel.valoresModoRestrito = {{QStringLiteral("R_FLGDIF"), QStringLiteral("Sim")}};
        rel.digitosNoCabecalho = {{QStringLiteral("CODEMP"), 3}, {QStringLiteral("CODCLI"), 5},
                                  {QStringLiteral("CODVEN"), 7}};
        // Receivables 1234 of 100.00 and 998001 of 150.00 give TOTGER 250.00, TOTNFS 100.00,
        // TOT998 150.00 and TOT999 0.00; the last three add up to the first.
        rel.somas = QStringList{"TOTGER", "TOTNFS", "TOT999", "TOT998"};
        rel.titulosSomas = {{QStringLiteral("TOTNFS"), QStringLiteral("Total NF")},
                            {QStringLiteral("TOT999"), QStringLiteral("Total 999")},
                            {QStringLiteral("TOT998"), QStringLiteral("Total 998")}};
        rel.pagina.orientation = QPageLayout::Portrait;
        rel.pagina.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
        rel.unidade = QStringLiteral("documento");
        rel.unidades = QStringLiteral("documentos");
        rel.nomeSelecionar = QStringLiteral("bbPesquisa");
        rel.nomeImprimir = QStringLiteral("bImprimir");
        rel.nomeConsulta = QStringLiteral("FatR10");
        return rel;
    }();
    return r;
}

} // namespace FaturamentoDiario
