/*
 * Lists the entry notes of confirmed returns (FatDev, "Devolvido" with a note number) with their
 * items, and stores the note data edited on a row. One declaration gives the columns, keys and
 * filters, and the statements for the filtered list and for one day both start from it.
 * preparaLista sets the keys and ties the items to the list, while seleciona supplies the list's
 * own text. Note data is checked before it is written, and recusaImpressao gives the reason why a
 * return cannot be printed.
 */
#include "invoice/ListaEntradas.h"

#include "lists/FiltroEmpresa.h"
#include "notebase/GravaLinha.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"

QString ListaEntradas::sqlDoDia()
{
    // Can add " and" directly because the declared origin already ends in a Where; :DteDev is left
    // for the caller to bind.
    return sqlBase() + QStringLiteral(" and FatDev.DteDev = :DteDev Order by FatDev.NroNfs");
}

QString ListaEntradas::sqlItens()
{
    // The six parameters have the names of the list's key fields, which preparaLista uses as the
    // link between the two queries. Items whose UltQtd is 0, null or negative are left out.
    return QStringLiteral(
        "Select FatDv2.*, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro,'-',FatDv2.DesDv2) as DscPro From FatDv2"
        " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat"
        " and SeqDev = :SeqDev and FatDv2.UltQtd > 0 Order by CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqDv2");
}

void ListaEntradas::preparaLista(Query &lista, Query &itens)
{
    // The keys come from the declaration, so a change to d.chave reaches this query by itself; the
    // field names written out below for the items must then be changed by hand.
    lista.setKeyFields(ListaEntradas::lista().camposChave());
    lista.setUpdateTable(QStringLiteral("FatDev"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV;SEQDV2"));
    // The link uses the six fields of the return, while the items' own key adds SEQDV2 to tell the
    // lines of one return apart.
    itens.setMaster(&lista, QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
}

const ListaDeclarada &ListaEntradas::lista()
{
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // A range is two filters on one column: DTEDEV1 takes dates from its value on and DTEDEV2
        // up to its value, both ends included, so either can be used alone. FLGIMP has no box
        // name, and seleciona defines it from f.impresso.
        d.filtros = {
            {"FLGIMP", "Impressão Confirmada ?", C::Opcao, "FatDev.FlgImp", F::Igual, F::Texto, {}},
            {"NUMRES", "Número do Pedido", C::Numero, "FatDev.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"UFEDEV", "Estado de :", C::Estado, "FatDev.UfeDev", F::Igual, F::Texto, "EdPsqUfeDev", P::AoLado},
            {"NUMNFS", "No. da Nota Fiscal de Venda :", C::Numero, "FatDev.NumNfs", F::Igual, F::Inteiro, "EdPsqNumNfs"},
            {"NFSCLI", "Nota Fiscal\\Cliente", C::Numero, "FatDev.NfsCli", F::Igual, F::Inteiro, "EdPsqNfsCli", P::AoLado},
            {"NRONFS", "No. da Nota Fiscal de Entrada :", C::Numero, "FatDev.NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs"},
            FiltroCodigoEmpresa("FatDev.CodEmp"),
            FiltroCodigoCliente("FatDev.CodCli"),
            FiltroCodigoVendedor("FatDev.CodVen"),
            {"DTEDEV1", "Realizada Em :", C::DataDigitada, "FatDev.DteDev", F::MaiorIgual, F::Data, "EdPsqDteDv1"},
            {"DTEDEV2", "Realizada Em :", C::DataDigitada, "FatDev.DteDev", F::MenorIgual, F::Data, "EdPsqDteDv2", P::Ate},
            {"TOTGER1", "Valor da Devolução", C::Valor, "FatDev.TotGer", F::MaiorIgual, F::Decimal, "EdPsqTotDv1"},
            {"TOTGER2", "Valor da Devolução", C::Valor, "FatDev.TotGer", F::MenorIgual, F::Decimal, "EdPsqTotDv2", P::Ate},
        };
        d.colunas = {
            {"NUMRES", "Pedido", 10, "FatDev.NumRes", {}},
            {"DTEDEV", "Emissão", 10, "FatDev.DteDev", {}},
            {"NRONFS", "Nota Fiscal", 10, "FatDev.NroNfs", {}},
            {"CLIENTE", "Cliente", 32, "TextoOcor(IntStrZeros(FatDev.CodCli,7),'-',FinCli.ApeCli,'','','','') as Cliente", {}},
            {"CODVEN", "Vendedor", 10, "FatDev.CodVen", {}},
            {"CODPFA", "Padrão Fat.", 17, "FatDev.CodPfa", {}},
            {"TOTGER", "Total Devolucao", 12, "FatDev.TotGer", QStringLiteral("###,###,##0.00")},
        };
        // These six columns identify one return, and sqlItens and the master link rely on the same
        // six.
        d.chave = QStringList{"FatDev.CodEmp", "FatDev.DteRes", "FatDev.NumRes", "FatDev.SeqLib", "FatDev.SeqFat",
                              "FatDev.SeqDev"};
        // The status line, "Imprimir" and the note-data panel.
        d.outras = QStringList{"FinVen.ApeVen", "FatDev.HreDev", "FatDev.FlgImp", "FatDev.SitDev", "FatDev.FlgSin",
                               "FatDev.UfeDev", "FatDev.CodCf1"};
        // The left joins keep a return in the list even when its client, seller or company row is
        // missing. The Where must stay last, since the filters and the day's condition are
        // appended to it.
        d.origem = QStringLiteral("\nFrom FatDev LEFT JOIN GerEmp ON (FatDev.CodEmp = GerEmp.CodEmp)\n"
                                  "LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)\n"
                                  "LEFT JOIN FinVen ON (FatDev.CodVen = FinVen.CodVen)\n"
                                  "Where FatDev.SitDev = 'Devolvido' and FatDev.NroNfs > 0");
        d.faixaComA = false;
        return d;
    }();
    return l;
}

QString ListaEntradas::sqlBase() { return lista().selecao(); }

void ListaEntradas::seleciona(Query &q, const FiltroEntradas &f)
{
    FiltroLista fl = lista().filtroLista();
    if (f.impresso != FiltroEntradas::Todos)
        fl.define("FLGIMP", f.impresso == FiltroEntradas::Sim ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    lista().define(fl, f.valores);
    // f.ordem is the index into this array, so its values must follow this order: 0 by client, 1
    // by seller, 2 by date, 3 by note number alone. The first three use the note number to order
    // rows within the same client, seller or date.
    static const char *const ordens[] = {" Order by FatDev.CodCli,FatDev.NroNfs", " Order by FatDev.CodVen,FatDev.NroNfs",
                                         " Order by FatDev.DteDev,FatDev.NroNfs", " Order by FatDev.NroNfs"};
    q.close();
    fl.aplica(q, sqlBase(), QString::fromLatin1(ordens[f.ordem]));
}

QString ListaEntradas::confereDadosNota(const DadosNotaEntrada &d)
{
    // An empty text means accepted. A QDate that was never set is invalid too, so a blank date and
    // an impossible one get the same message.
    return d.emissao.isValid() ? QString() : QStringLiteral("Data de Emissão Inválida ou não Informada.");
}

void ListaEntradas::GravaDadosNota(Query &lista, const DadosNotaEntrada &d)
{
    // The entry note always keeps a date: a refused one never reaches the row.
    if (const QString erro = confereDadosNota(d); !erro.isEmpty())
        throw RefusedValueError(erro);
    // The four fields go in a single call, with the check mark stored as "Sim" or "Nao" and the
    // state and CFO codes trimmed of blanks.
    GravaNaLinha(lista, {{QStringLiteral("FLGSIN"), d.conferido ? QStringLiteral("Sim") : QStringLiteral("Nao")},
                         {QStringLiteral("UFEDEV"), d.ufe.trimmed()},
                         {QStringLiteral("CODCF1"), d.cfo.trimmed()},
                         {QStringLiteral("DTEDEV"), d.emissao.isValid() ? QVariant(d.emissao) : QVariant()}});
}

QString ListaEntradas::recusaImpressao(const QString &sitDev, int nroNfs)
{
    // An open return is refused whatever its note number. A "Devolvido" one needs a number of at
    // least 1: 0 is refused, 1 passes. Any other state gives an empty text, which means no
    // refusal.
    if (sitDev == QLatin1String("Em Aberto"))
        return QStringLiteral("Operação não Pode ser Realizada. Devolução não Confirmada.");
    if (sitDev == QLatin1String("Devolvido") && nroNfs < 1)
        return QStringLiteral("Operação não Pode ser Realizada. Devolução sem Emissão de Nota de Entrada.");
    return {};
}
