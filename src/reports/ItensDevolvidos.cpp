/*
 * Declares two reports over the same data, differing in whether the customer is kept. Two sources,
 * one for each return flow, insert item rows into CmpR15, and the list reads CmpR16 joined to the
 * product, brand and, where needed, customer names. The variant is decided in idFonte(), which
 * stores the customer or Null, and again in idDeclara(), which picks matching columns, joins and
 * totals. A change to one of these places usually needs the other to follow.
 */
#include "reports/ItensDevolvidos.h"

#include "platform/db/FiltroLista.h"
#include "reports/TfmRelatorioItens.h"

namespace {

using ItensDevolvidos::Variante;

const QString kIdFormato = QStringLiteral("###,###,##0.00");
const QString kIdQuantidade = QStringLiteral("###,###,##0.0000");

/// A return flow's items: the header's table and its join, the item table, the quantity column,
/// and the header's fixed conditions, customer, seller and day.
FonteTrabalho idFonte(Variante v, const QString &itens, const QString &juncao, const QString &quantidade,
                      const QString &condicao, const QString &cabecalho, const QString &dia)
{
    FonteTrabalho f;
    // Null takes the customer out of the row, so the returns of one item can add up across
    // customers. Customers 10 and 20 returning 2 and 3 of an item give one line of 5 per item, but
    // two lines, 2 and 3, per customer.
    const QString cliente = v == Variante::PorCliente ? cabecalho + QStringLiteral(".CodCli") : QStringLiteral("Null");
    // The table, join and column names are filled in by a single arg() call, so %2 stands for the
    // item table wherever it appears. The test on the quantity also drops rows where it is null,
    // while a null QtdRma or TotGe2 is stored as 0. `condicao` opens the Where clause and must
    // therefore not begin with "and".
    f.insercao = QStringLiteral("Insert Into CmpR15 (SeqArq, CodCli, CodClp, CodGru, CodSub, CodPro, QtdDev, QtdRma, TotDev)"
                                " Select :R_CHVTRB, %1, %2.CodClp, %2.CodGru, %2.CodSub, %2.CodPro,"
                                " Coalesce(%2.%3, 0), Coalesce(%2.QtdRma, 0), Coalesce(%2.TotGe2, 0)"
                                " From %2 Join %4"
                                " Left Join EstPro On EstPro.CodClp = %2.CodClp and EstPro.CodGru = %2.CodGru"
                                " and EstPro.CodSub = %2.CodSub and EstPro.CodPro = %2.CodPro"
                                " Where %5 and %2.%3 > 0")
                     .arg(cliente, itens, quantidade, juncao, condicao);
    // Company and product codes are tested on the item row, customer, seller and day on the
    // header. The customer filter thus works in the per-item variant too, although that variant
    // stores no customer.
    f.colunas = {{"CODEMP", itens + QStringLiteral(".CodEmp")},  {"CODCLP", itens + QStringLiteral(".CodClp")},
                 {"CODGRU", itens + QStringLiteral(".CodGru")},  {"CODSUB", itens + QStringLiteral(".CodSub")},
                 {"CODPRO", itens + QStringLiteral(".CodPro")},  {"CODCLI", cabecalho + QStringLiteral(".CodCli")},
                 {"CODVEN", cabecalho + QStringLiteral(".CodVen")}, {"DTEDV1", dia},
                 {"DTEDV2", dia}};
    f.colunaEmpresa = itens + QStringLiteral(".CodEmp");
    return f;
}

RelatorioDeclarado idDeclara(Variante v)
{
    using namespace TabelaLista;
    RelatorioDeclarado rel;
    // The order of these lines is the order of the filters in the list. Each name added here needs
    // an entry in the `colunas` of idFonte(), where both flows map it to their own tables.
    rel.lista.filtros << FiltroCodigoEmpresa(QStringLiteral("CODEMP"));
    rel.lista.filtros << TfmRelatorioItens::filtrosDeItens();
    rel.lista.filtros << FiltroCodigoCliente(QStringLiteral("CODCLI")) << FiltroCodigoVendedor(QStringLiteral("CODVEN"));
    rel.lista.filtros << FiltroDeclarado{"DTEDV1", "Devoluções Realizadas no Periodo de", C::DataDigitada, "DTEDEV",
                                         F::MaiorIgual, F::Data, "EdPsqDteres1"}
                      << FiltroDeclarado{"DTEDV2", "Devoluções Realizadas no Periodo de", C::DataDigitada, "DTEDEV",
                                         F::MenorIgual, F::Data, "EdPsqDteres2", P::Ate};

    TabelaTrabalho &t = rel.trabalho;
    t.tabela = QStringLiteral("CmpR15");
    // The key is tested on CmpR16 although the sources insert into CmpR15, because the list
    // selects from CmpR16.
    t.colunaChave = QStringLiteral("CmpR16.SeqArq");
    // Invoice returns: "Devolvido", stock posted, their release not kept apart (FLGDIF, the
    // release's mark the database copies; a null mark is none).
    t.fontes << idFonte(v, QStringLiteral("FatDv2"),
                        QStringLiteral("FatDev On FatDev.CodEmp = FatDv2.CodEmp and FatDev.DteRes = FatDv2.DteRes"
                                       " and FatDev.NumRes = FatDv2.NumRes and FatDev.SeqLib = FatDv2.SeqLib"
                                       " and FatDev.SeqFat = FatDv2.SeqFat and FatDev.SeqDev = FatDv2.SeqDev"),
                        QStringLiteral("UltQtd"),
                        QStringLiteral("FatDev.SitDev = 'Devolvido' and FatDev.AtuEst = 'Sim'"
                                       " and Coalesce(FatDev.FlgDif, 'Nao') = 'Nao'"),
                        QStringLiteral("FatDev"), QStringLiteral("FatDev.DteDev"));
    // Release returns: "Concluido", stock posted.
    t.fontes << idFonte(v, QStringLiteral("FatDe2"),
                        QStringLiteral("FatDep On FatDep.CodEmp = FatDe2.CodEmp and FatDep.DteRes = FatDe2.DteRes"
                                       " and FatDep.NumRes = FatDe2.NumRes and FatDep.SeqLib = FatDe2.SeqLib"
                                       " and FatDep.SeqDep = FatDe2.SeqDep"),
                        QStringLiteral("UltQts"),
                        QStringLiteral("FatDep.SitDep = 'Concluido' and FatDep.AtuEst = 'Sim'"), QStringLiteral("FatDep"),
                        QStringLiteral("FatDep.DteDep"));

    // Puts the four code parts together as in "A-01.02.0003". Each part has its own Coalesce,
    // since one null part would otherwise make the whole code null.
    const QString item = QStringLiteral("Coalesce(CmpR16.CodClp, '') || '-' || Coalesce(CmpR16.CodGru, '') || '.' ||"
                                        " Coalesce(CmpR16.CodSub, '') || '.' || Coalesce(CmpR16.CodPro, '')");
    // Brand 7 shows as "007-" followed by its name. A product without a brand, or an item whose
    // product is not found, shows an empty text instead of a lone dash.
    const ColunaDeclarada marca{"MARCA", "Marca", 24,
                                "Case When EstPro.CodMrc is null Then Cast('' as VarChar(100)) Else"
                                " IntStrZeros(EstPro.CodMrc, 3) || '-' || Coalesce(Trim(EstMrc.NomMrc), '')"
                                " End as Marca",
                                {}};
    // Only the per-customer variant formats quantities with four decimals; the per-item one passes
    // an empty format. Both variants round the value itself to four places in the Select.
    const QString formatoQtd = v == Variante::PorCliente ? kIdQuantidade : QString();
    if (v == Variante::PorItem) {
        rel.lista.colunas << ColunaDeclarada{"CODITE", "Código do Item", 16, item + QStringLiteral(" as CodIte"), {}};
    } else {
        // Customer 42 shows as "00042-" and the name. NullIf turns an empty code text into null,
        // and joining with null makes the whole column null, so no bare "-" appears.
        rel.lista.colunas << ColunaDeclarada{"CLIENTE", "Cliente", 30,
                                             "NullIf(IntStrZeros(CmpR16.CodCli, 5), '') || '-' ||"
                                             " Coalesce(Trim(FinCli.NomCli), '') as Cliente",
                                             {}}
                          << ColunaDeclarada{"CODPRO", "Código do Item", 8, "CmpR16.CodPro", {}};
    }
    rel.lista.colunas << ColunaDeclarada{"DSCPRO", "Descrição", 40, "EstPro.DscPro", {}} << marca
                      << ColunaDeclarada{"QTDDEV", "Qtde Devolvida", 12, "Round(CmpR16.QtdDev, 4) as QtdDev", formatoQtd}
                      << ColunaDeclarada{"QTDRMA", "Qtde RMA", 12, "Round(CmpR16.QtdRma, 4) as QtdRma", formatoQtd}
                      << ColunaDeclarada{"TOTDEV", "Total Devolvido", 14, "Round(CmpR16.TotDev, 2) as TotDev", kIdFormato};
    // The customer is part of the key because in the per-customer variant the same item can appear
    // once for each customer. In the per-item variant the sources store Null there, and the four
    // product codes tell the lines apart.
    rel.lista.chave = QStringList{"CmpR16.SeqArq", "CmpR16.CodCli", "CmpR16.CodClp", "CmpR16.CodGru", "CmpR16.CodSub",
                                  "CmpR16.CodPro"};
    // Left joins keep a returned item in the list, with its quantities and total, even when its
    // product or brand record is not found.
    rel.lista.origem = QStringLiteral(" From CmpR16 Left Join EstPro On EstPro.CodClp = CmpR16.CodClp"
                                      " and EstPro.CodGru = CmpR16.CodGru and EstPro.CodSub = CmpR16.CodSub"
                                      " and EstPro.CodPro = CmpR16.CodPro"
                                      " Left Join EstMrc On EstMrc.CodMrc = EstPro.CodMrc");
    // Only the CLIENTE column reads FinCli, and that column exists only in this variant. The join
    // has to be added before the Where clause that closes the statement below.
    if (v == Variante::PorCliente)
        rel.lista.origem += QStringLiteral(" Left Join FinCli On FinCli.CodCli = CmpR16.CodCli");
    rel.lista.origem += QStringLiteral(" Where 1 = 1");
    rel.janela = v == Variante::PorItem ? QStringLiteral("Curva ABC de Itens Devolvidos")
                                        : QStringLiteral("Relação de Itens Devolvidos por Cliente");
    rel.nomeArquivo = QStringLiteral("Curva ABC de Itens");
    rel.tituloLinhas = QStringLiteral("Itens Selecionados");
    // The per-item variant totals only the value, while the per-customer one totals the quantities
    // as well. The names are the aliases given in the columns above.
    rel.somas = v == Variante::PorItem ? QStringList{"TOTDEV"} : QStringList{"QTDDEV", "QTDRMA", "TOTDEV"};
    rel.digitosNoCabecalho = {{QStringLiteral("CODEMP"), 3}, {QStringLiteral("CODCLI"), 5}};
    rel.colunasNoMenu = false;
    rel.f5Imprime = false;
    rel.unidade = QStringLiteral("item");
    rel.unidades = QStringLiteral("itens");
    rel.nomeConsulta = QStringLiteral("CmpR05");
    rel.nomeGrade = QStringLiteral("grR05");
    rel.nomeSelecionar = QStringLiteral("bPesquisa");
    rel.nomeImprimir = QStringLiteral("bImprimir");
    rel.pagina.orientation = QPageLayout::Portrait;
    return rel;
}

} // namespace

namespace ItensDevolvidos {

const RelatorioDeclarado &declaracao(Variante variante)
{
    // Both declarations are built on the first call, whichever variant is asked for, and live
    // until the program ends, so callers may keep the reference.
    static const RelatorioDeclarado item = idDeclara(Variante::PorItem);
    static const RelatorioDeclarado cliente = idDeclara(Variante::PorCliente);
    return variante == Variante::PorItem ? item : cliente;
}

} // namespace ItensDevolvidos
