#include "invoice/ListaEntradas.h"

#include "lists/FiltroEmpresa.h"
#include "invoice/GravaLinha.h"
#include "platform/db/Decimal.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"

QString ListaEntradas::sqlDoDia()
{
    return sqlBase() + QStringLiteral(" and FatDev.DteDev = :DteDev Order by FatDev.NroNfs");
}

QString ListaEntradas::sqlItens()
{
    return QStringLiteral(
        "Select FatDv2.*, TextoOcor(FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro,'-',FatDv2.DesDv2) as DscPro From FatDv2"
        " Where CodEmp = :CodEmp and DteRes = :DteRes and NumRes = :NumRes and SeqLib = :SeqLib and SeqFat = :SeqFat"
        " and SeqDev = :SeqDev and FatDv2.UltQtd > 0 Order by CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqDv2");
}

void ListaEntradas::preparaLista(Query &lista, Query &itens)
{
    lista.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
    lista.setUpdateTable(QStringLiteral("FatDev"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV;SEQDV2"));
    itens.setMaster(&lista, QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV"));
}

QString ListaEntradas::sqlBase()
{
    return QStringLiteral(
        "Select FatDev.*, GerEmp.ApeEmp, TextoOcor(IntStrZeros(FatDev.CodCli,7),'-',FinCli.ApeCli,'','','','') as Cliente,"
        " FinCli.NomCli, FinCli.TefCli, FinCli.EnfCli, FinCli.NrfCli, FinCli.BafCli, FinCli.CifCli, FinCli.UffCli,"
        " FinCli.CefCli, FinVen.ApeVen, FinVen.NomVen\n"
        "From FatDev LEFT JOIN GerEmp ON (FatDev.CodEmp = GerEmp.CodEmp)\n"
        "LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)\n"
        "LEFT JOIN FinVen ON (FatDev.CodVen = FinVen.CodVen)\n"
        "Where FatDev.SitDev = 'Devolvido' and FatDev.NroNfs > 0");
}

void ListaEntradas::seleciona(Query &q, const FiltroEntradas &f)
{
    FiltroLista fl;
    fl.adiciona("FLGIMP", "FatDev.FlgImp", FiltroLista::Igual);
    fl.adiciona("NUMRES", "FatDev.NumRes", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NUMRES", "Número do Pedido");
    fl.adiciona("NUMNFS", "FatDev.NumNfs", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NUMNFS", "No. da Nota Fiscal de Venda");
    fl.adiciona("NFSCLI", "FatDev.NfsCli", FiltroLista::Igual, FiltroLista::Inteiro).rotula("NFSCLI", "Nota Fiscal\\Cliente");
    fl.adiciona("CODEMP", "FatDev.CodEmp", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODEMP", "Empresa");
    fl.adiciona("CODCLI", "FatDev.CodCli", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODCLI", "Cliente");
    fl.adiciona("CODVEN", "FatDev.CodVen", FiltroLista::Igual, FiltroLista::Inteiro).rotula("CODVEN", "Vendedor");
    fl.adiciona("UFEDEV", "FatDev.UfeDev", FiltroLista::Igual);
    fl.adiciona("NRONFS", "FatDev.NroNfs", FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula("NRONFS", "No. da Nota Fiscal de Entrada");
    fl.adiciona("DTEDEV1", "FatDev.DteDev", FiltroLista::MaiorIgual, FiltroLista::Data).rotula("DTEDEV1", "Realizada Em");
    fl.adiciona("DTEDEV2", "FatDev.DteDev", FiltroLista::MenorIgual, FiltroLista::Data).rotula("DTEDEV2", "Realizada Em");
    fl.adiciona("TOTGER1", "FatDev.TotGer", FiltroLista::MaiorIgual, FiltroLista::Decimal).rotula("TOTGER1", "Valor da Devolução");
    fl.adiciona("TOTGER2", "FatDev.TotGer", FiltroLista::MenorIgual, FiltroLista::Decimal).rotula("TOTGER2", "Valor da Devolução");

    if (f.impresso != FiltroEntradas::Todos)
        fl.define("FLGIMP", f.impresso == FiltroEntradas::Sim ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    fl.define("NUMRES", f.numRes);
    fl.define("NUMNFS", f.numNfs);
    fl.define("NFSCLI", f.nfsCli);
    fl.define("CODEMP", f.codEmp);
    fl.define("CODCLI", f.codCli);
    fl.define("CODVEN", f.codVen);
    fl.define("UFEDEV", f.ufeDev);
    fl.define("NRONFS", f.nroNfs);
    DefineDataDigitada(fl, QStringLiteral("DTEDEV1"), f.dteDev1);
    DefineDataDigitada(fl, QStringLiteral("DTEDEV2"), f.dteDev2);
    DefineValorAcimaDeZero(fl, QStringLiteral("TOTGER1"), f.totDev1);
    DefineValorAcimaDeZero(fl, QStringLiteral("TOTGER2"), f.totDev2);
    static const char *const ordens[] = {" Order by FatDev.CodCli,FatDev.NroNfs", " Order by FatDev.CodVen,FatDev.NroNfs",
                                         " Order by FatDev.DteDev,FatDev.NroNfs", " Order by FatDev.NroNfs"};
    q.close();
    fl.aplica(q, sqlBase(), QString::fromLatin1(ordens[f.ordem]));
}

QString ListaEntradas::confereDadosNota(const DadosNotaEntrada &d)
{
    return d.emissao.isValid() ? QString() : QStringLiteral("Data de Emissão Inválida ou não Informada.");
}

void ListaEntradas::GravaDadosNota(Query &lista, const DadosNotaEntrada &d)
{
    // The entry note always keeps a date: a refused one never reaches the row.
    if (const QString erro = confereDadosNota(d); !erro.isEmpty())
        throw RefusedValueError(erro);
    GravaNaLinha(lista, {{QStringLiteral("FLGSIN"), d.conferido ? QStringLiteral("Sim") : QStringLiteral("Nao")},
                         {QStringLiteral("UFEDEV"), d.ufe.trimmed()},
                         {QStringLiteral("CODCF1"), d.cfo.trimmed()},
                         {QStringLiteral("DTEDEV"), d.emissao.isValid() ? QVariant(d.emissao) : QVariant()}});
}

QString ListaEntradas::recusaImpressao(const QString &sitDev, int nroNfs)
{
    if (sitDev == QLatin1String("Em Aberto"))
        return QStringLiteral("Operação não Pode ser Realizada. Devolução não Confirmada.");
    if (sitDev == QLatin1String("Devolvido") && nroNfs < 1)
        return QStringLiteral("Operação não Pode ser Realizada. Devolução sem Emissão de Nota de Entrada.");
    return {};
}
