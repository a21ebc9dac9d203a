#include "invoice/DuplicatasTrabalho.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

QString ln5Insert()
{
    return QStringLiteral(
        " Insert Into FatDup(ArqDup,CodEmp,DteCre,NumCre,NumCrp,NroCrp,PraCrp,DtvCrp,VlpCrp,VppCrp,VjpCrp,VdsCrp,DulCrp,"
        "CodBan,NroNfs,ResFat,ResOrc,CodUsu,Flgimp)  Select :ArqDup, FinCrp.CodEmp, FinCrp.DteCre, FinCrp.NumCre,"
        " FinCrp.SeqCrp, FinCrp.NroCrp, FinCrp.PraCrp, FinCrp.DtvCrp, FinCrp.VlpCrp, FinCrp.VppCrp, FinCrp.VjpCrp,"
        " FinCrp.VdsCrp, FinCrp.DulCrp, FinCrp.CodBan, FinCre.NroNfs, FinCre.ResFat, FinCre.ResOrc, :CodUsu, '*'"
        " From FinCrp LEFT JOIN FinCre ON (FinCrp.ID_FINCRE = FinCre.ID_FINCRE)"
        " LEFT JOIN FinCli ON (FinCrp.CodCli = FinCli.CodCli)"
        " LEFT JOIN GerEmp ON (FinCrp.CodEmp = GerEmp.CodEmp)"
        " Where FinCrp.CodEmp is not null and FinCrp.DteCre is not null and FinCrp.NumCre is not null");
}

} // namespace

QString DuplicatasTrabalho::abre(int codUsu)
{
    const QString chave = GeraSeqArq();
    TransactionScope tr;
    Database::exec(QStringLiteral("Execute Procedure FATDUP_LIMPA"));
    Database::exec(QStringLiteral("Insert Into FatDupAbe (ArqDup, CodUsu, Conexao, UsuBco)"
                                  " Values (:ArqDup, :CodUsu, CURRENT_CONNECTION, CURRENT_USER)"),
                   {{QStringLiteral("ArqDup"), chave}, {QStringLiteral("CodUsu"), codUsu}});
    tr.commit();
    return chave;
}

void DuplicatasTrabalho::encerra(const QString &chave)
{
    TransactionScope tr;
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral(" Delete From FatDupAbe Where ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral("Execute Procedure FATDUP_LIMPA"));
    tr.commit();
}

int DuplicatasTrabalho::seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroDuplicatas &f)
{
    FiltroLista fl;
    fl.adiciona(QStringLiteral("CODEMP"), QStringLiteral("FinCrp.CodEmp"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODEMP"), QStringLiteral("Empresa"));
    fl.adiciona(QStringLiteral("CODCLI"), QStringLiteral("FinCrp.CodCli"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODCLI"), QStringLiteral("Cliente"));
    fl.adiciona(QStringLiteral("CODVEN"), QStringLiteral("FinCrp.CodVen"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODVEN"), QStringLiteral("Vendedor"));
    fl.adiciona(QStringLiteral("CODBAN"), QStringLiteral("FinCrp.CodBan"), FiltroLista::Igual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("CODBAN"), QStringLiteral("Local de Cobrança"));
    fl.adiciona(QStringLiteral("RESFAT1"), QStringLiteral("FinCre.ResFat"), FiltroLista::MaiorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("RESFAT1"), QStringLiteral("Número do Pedido"));
    fl.adiciona(QStringLiteral("RESFAT2"), QStringLiteral("FinCre.ResFat"), FiltroLista::MenorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("RESFAT2"), QStringLiteral("Número do Pedido"));
    fl.adiciona(QStringLiteral("NRONFS1"), QStringLiteral("FinCre.NroNfs"), FiltroLista::MaiorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("NRONFS1"), QStringLiteral("Nota Fiscal"));
    fl.adiciona(QStringLiteral("NRONFS2"), QStringLiteral("FinCre.NroNfs"), FiltroLista::MenorIgual, FiltroLista::Inteiro)
        .rotula(QStringLiteral("NRONFS2"), QStringLiteral("Nota Fiscal"));
    fl.adiciona(QStringLiteral("DTECRE1"), QStringLiteral("FinCre.DteCre"), FiltroLista::MaiorIgual, FiltroLista::Data)
        .rotula(QStringLiteral("DTECRE1"), QStringLiteral("Faturado Em"));
    fl.adiciona(QStringLiteral("DTECRE2"), QStringLiteral("FinCre.DteCre"), FiltroLista::MenorIgual, FiltroLista::Data)
        .rotula(QStringLiteral("DTECRE2"), QStringLiteral("Faturado Em"));
    fl.adiciona(QStringLiteral("TOTCRE1"), QStringLiteral("FinCre.TotCre"), FiltroLista::MaiorIgual, FiltroLista::Decimal)
        .rotula(QStringLiteral("TOTCRE1"), QStringLiteral("Valor da Nota"));
    fl.adiciona(QStringLiteral("TOTCRE2"), QStringLiteral("FinCre.TotCre"), FiltroLista::MenorIgual, FiltroLista::Decimal)
        .rotula(QStringLiteral("TOTCRE2"), QStringLiteral("Valor da Nota"));
    fl.adiciona(QStringLiteral("SEQIMP"), QStringLiteral("FinCre.CodEmp"), FiltroLista::Igual, FiltroLista::Inteiro);

    fl.define(QStringLiteral("CODEMP"), f.codEmp);
    fl.define(QStringLiteral("CODCLI"), f.codCli);
    fl.define(QStringLiteral("CODVEN"), f.codVen);
    fl.define(QStringLiteral("CODBAN"), f.codBan);
    fl.define(QStringLiteral("RESFAT1"), f.numRes1);
    fl.define(QStringLiteral("RESFAT2"), f.numRes2);
    fl.define(QStringLiteral("NRONFS1"), f.nroNfs1);
    fl.define(QStringLiteral("NRONFS2"), f.nroNfs2);
    DefineDataDigitada(fl, QStringLiteral("DTECRE1"), f.dteFat1);
    DefineDataDigitada(fl, QStringLiteral("DTECRE2"), f.dteFat2);
    DefineValorAcimaDeZero(fl, QStringLiteral("TOTCRE1"), f.totFat1);
    DefineValorAcimaDeZero(fl, QStringLiteral("TOTCRE2"), f.totFat2);

    QString extra;
    if (contexto.modoRestrito()) {
        if (contexto.seqImp < 1)
            extra += QStringLiteral(" and GerEmp.CodFil > 0");
        else
            fl.define(QStringLiteral("SEQIMP"), contexto.seqImp);
    }
    switch (f.status) {
    case FiltroDuplicatas::NaoCanceladas:
        // Cancelled or returned instalments are never offered for printing here.
        extra += QStringLiteral(" and ( COALESCE(FinCrp.FlgDev, ' ') <> '*' and COALESCE(FinCrp.FlgDel, ' ') <> '*' )");
        break;
    case FiltroDuplicatas::Canceladas:
        extra += QStringLiteral(" and ( FinCrp.FlgDev = '*' or FinCrp.FlgDel = '*' )");
        break;
    case FiltroDuplicatas::StatusTodos:
        break;
    }
    switch (f.tipo) {
    case FiltroDuplicatas::Recebidas:
        extra += QStringLiteral(" and FinCrp.FlpCrp = '*'");
        break;
    case FiltroDuplicatas::NaoRecebidas:
        extra += QStringLiteral(" and COALESCE(FinCrp.FlpCrp, ' ') <> '*'");
        break;
    case FiltroDuplicatas::TipoTodos:
        break;
    }

    QVariantMap params{{QStringLiteral("ArqDup"), chave}, {QStringLiteral("CodUsu"), contexto.codUsu}};
    for (const auto &[nome, valor] : fl.parametros())
        params.insert(nome, valor);
    TransactionScope tr;
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    QSqlQuery q = Database::exec(ln5Insert() + fl.condicao() + extra, params);
    const int n = q.numRowsAffected();
    tr.commit();
    return n;
}

QString DuplicatasTrabalho::sqlLista()
{
    return QStringLiteral(
        "Select FatDup.*,\nFinCre.TotCre,\nFinCrp.VlsCrp,\nFinCli.TecCli, FinCli.EncCli, FinCli.BacCli, FinCli.CicCli,"
        " FinCli.CecCli, FinCli.UfcCli, FinCli.NrcCli, FinCli.CodCli, FinCli.NomCli, FinCli.CgcCli, FinCli.InsCli,"
        " FinCli.RfcCli\n"
        "From FatDup LEFT JOIN FinCrp ON (FatDup.CodEmp = FinCrp.CodEmp) and (FatDup.DteCre = FinCrp.DteCre)"
        " and (FatDup.NumCre = FinCrp.NumCre) and (FatDup.NumCrp = FinCrp.SeqCrp)\n"
        "LEFT JOIN FinCre ON (FinCrp.ID_FINCRE = FinCre.ID_FINCRE)\n"
        "LEFT JOIN FinCli ON (FinCre.CodCli = FinCli.CodCli)\n"
        "Where FatDup.ArqDup = :ArqDup\n"
        "Order by FatDup.CodEmp,FatDup.DteCre,FatDup.NumCre,FatDup.NumCrp");
}
