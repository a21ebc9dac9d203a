/*
 * Copies the instalments chosen by a filter into the work table FatDup and supplies the statements
 * that list them and save their print mark. An opening begins with abre, whose key ArqDup
 * separates its rows from those of other openings. The same key then goes to seleciona, which
 * refills the rows, and to encerra, which removes them. The declared list serves both sides: its
 * filters build the selection over FinCrp and FinCre, while its columns and joins read the copied
 * rows back.
 */
#include "invoice/DuplicatasTrabalho.h"

#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

// The select list fills the insert columns by position, so both must change together; note that
// FinCrp.SeqCrp lands in FatDup.NumCrp. GerEmp is joined for the CodFil condition of the
// restricted mode. The statement ends inside its Where clause, so further conditions can be
// appended with "and".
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
    // The registration stores the current database connection and database user beside the key,
    // which ties the opening to the connection it was made on.
    Database::exec(QStringLiteral("Insert Into FatDupAbe (ArqDup, CodUsu, Conexao, UsuBco)"
                                  " Values (:ArqDup, :CodUsu, CURRENT_CONNECTION, CURRENT_USER)"),
                   {{QStringLiteral("ArqDup"), chave}, {QStringLiteral("CodUsu"), codUsu}});
    tr.commit();
    return chave;
}

void DuplicatasTrabalho::encerra(const QString &chave)
{
    TransactionScope tr;
    // This opening's own rows go by key first, so their removal does not depend on what the
    // cleanup procedure counts as ended.
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral(" Delete From FatDupAbe Where ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    Database::exec(QStringLiteral("Execute Procedure FATDUP_LIMPA"));
    tr.commit();
}

int DuplicatasTrabalho::seleciona(const QString &chave, const ContextoLogin &contexto, const FiltroDuplicatas &f)
{
    FiltroLista fl = lista().filtroLista();
    // The typed values go into a local filter, and the shared declaration stays as it was.
    lista().define(fl, f.valores);

    QString extra;
    if (contexto.modoRestrito()) {
        // In restricted mode, a seqImp below 1 admits every company with CodFil above 0. A value
        // such as 3 instead limits the selection to FinCre.CodEmp = 3, through the SEQIMP filter
        // that has no box on the form.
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
    // Collected after SEQIMP may have been defined, so its value is bound along with the typed
    // ones.
    for (const auto &[nome, valor] : fl.parametros())
        params.insert(nome, valor);
    TransactionScope tr;
    // The old rows are deleted in the same transaction that inserts the new ones, so a second
    // selection under the same key replaces the first and does not add to it.
    Database::exec(QStringLiteral(" Delete From FatDup Where FatDup.ArqDup = :ArqDup"), {{QStringLiteral("ArqDup"), chave}});
    QSqlQuery q = Database::exec(ln5Insert() + fl.condicao() + extra, params);
    // Qt answers -1 when the number of affected rows cannot be determined.
    const int n = q.numRowsAffected();
    tr.commit();
    return n;
}

const ListaDeclarada &DuplicatasTrabalho::lista()
{
    // Built once, on the first call, and shared afterwards, so the returned reference stays valid
    // for later callers.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // Names ending in 1 and 2 are the two inclusive ends of a range: RESFAT1 = 100 with
        // RESFAT2 = 200 takes orders 100 to 200, both included.
        d.filtros = {
            {"RESFAT1", "Número do Pedido", C::Numero, "FinCre.ResFat", F::MaiorIgual, F::Inteiro, "EdPsqNumRes1"},
            {"RESFAT2", "Número do Pedido", C::Numero, "FinCre.ResFat", F::MenorIgual, F::Inteiro, "EdPsqNumRes2", P::Ate},
            {"NRONFS1", "Nota Fiscal :", C::Numero, "FinCre.NroNfs", F::MaiorIgual, F::Inteiro, "EdPsqNroNfs1"},
            {"NRONFS2", "Nota Fiscal :", C::Numero, "FinCre.NroNfs", F::MenorIgual, F::Inteiro, "EdPsqNroNfs2", P::Ate},
            FiltroCodigoEmpresa("FinCrp.CodEmp"),
            FiltroCodigoCliente("FinCrp.CodCli"),
            FiltroCodigoVendedor("FinCrp.CodVen"),
            {"CODBAN", "Local de Cobrança", C::Codigo, "FinCrp.CodBan", F::Igual, F::Inteiro, "EdPsqCodBan", P::Linha,
             EntidadeFiltro::Banco, "EdPsqNomBan", "bPsqBan"},
            {"DTECRE1", "Faturado Em", C::DataDigitada, "FinCre.DteCre", F::MaiorIgual, F::Data, "EdPsqDteFat1"},
            {"DTECRE2", "Faturado Em", C::DataDigitada, "FinCre.DteCre", F::MenorIgual, F::Data, "EdPsqDteFat2", P::Ate},
            {"TOTCRE1", "Valor da Nota", C::Valor, "FinCre.TotCre", F::MaiorIgual, F::Decimal, "EdPsqTotFat1"},
            {"TOTCRE2", "Valor da Nota", C::Valor, "FinCre.TotCre", F::MenorIgual, F::Decimal, "EdPsqTotFat2", P::Ate},
            {"SEQIMP", {}, C::Opcao, "FinCre.CodEmp", F::Igual, F::Inteiro, {}},
        };
        const QString valor = QStringLiteral("###,###,##0.00");
        d.colunas = {
            {"NUMCRE", "No. Documento", 10, "FatDup.NumCre", {}},
            {"NROCRP", "Nº", 3, "FatDup.NroCrp", {}},
            {"PRACRP", "Prazo", 5, "FatDup.PraCrp", {}},
            {"DTVCRP", "Vencto", 10, "FatDup.DtvCrp", {}},
            {"VLPCRP", "Valor da Parcela", 12, "FatDup.VlpCrp", valor},
            {"VPPCRP", "Valor Pago", 12, "FatDup.VppCrp", valor},
            {"DULCRP", "Data Pgto", 10, "FatDup.DulCrp", {}},
            {"VJPCRP", "Juros", 10, "FatDup.VjpCrp", valor},
            {"VDSCRP", "Descontos", 10, "FatDup.VdsCrp", valor},
            {"FLGIMP", "E", 2, "FatDup.FlgImp", {}},
            {"NUMCRP", "Parcela", 7, "FatDup.NumCrp", {}},
        };
        // These five columns identify one work row; the update in preparaLista matches on the same
        // five, so a change here has to be made there too.
        d.chave = QStringList{"FatDup.ArqDup", "FatDup.CodEmp", "FatDup.DteCre", "FatDup.NumCre", "FatDup.NumCrp"};
        // What the duplicata print fills its fields with.
        d.outras = QStringList{"FatDup.NroNfs", "FatDup.NumRes", "FinCre.TotCre", "FinCrp.VlsCrp", "FinCli.CodCli",
                               "FinCli.NomCli", "FinCli.TecCli", "FinCli.EncCli", "FinCli.NrcCli", "FinCli.RfcCli",
                               "FinCli.BacCli", "FinCli.CicCli", "FinCli.UfcCli", "FinCli.CecCli", "FinCli.CgcCli",
                               "FinCli.InsCli"};
        // The joins walk from the work row to its instalment, then to the note and its customer.
        // NumCrp is matched with SeqCrp because the insert stored it that way. Left joins keep a
        // work row in the list even when its instalment no longer exists. The customer comes from
        // FinCre here, whereas the selection filters on FinCrp.CodCli.
        d.origem = QStringLiteral(
            "\nFrom FatDup LEFT JOIN FinCrp ON (FatDup.CodEmp = FinCrp.CodEmp) and (FatDup.DteCre = FinCrp.DteCre)"
            " and (FatDup.NumCre = FinCrp.NumCre) and (FatDup.NumCrp = FinCrp.SeqCrp)\n"
            "LEFT JOIN FinCre ON (FinCrp.ID_FINCRE = FinCre.ID_FINCRE)\n"
            "LEFT JOIN FinCli ON (FinCre.CodCli = FinCli.CodCli)\n"
            "Where FatDup.ArqDup = :ArqDup\n");
        d.colunasNome = 2;
        return d;
    }();
    return l;
}

void DuplicatasTrabalho::preparaLista(Query &lista)
{
    lista.setSql(sqlLista());
    lista.setTag(99); // opened by the selection
    lista.setCachedUpdates(true);
    // Qualified because the parameter lista hides the function of that name.
    lista.setKeyFields(DuplicatasTrabalho::lista().camposChave());
    // The OLD_ parameters stand for the key as it was read, and FLGIMP is the single column
    // written, so other edits to a row do not reach the table.
    lista.setModifySql(QStringLiteral("update FatDup set FLGIMP = :FLGIMP where ARQDUP = :OLD_ARQDUP and CODEMP = :OLD_CODEMP"
                                      " and DTECRE = :OLD_DTECRE and NUMCRE = :OLD_NUMCRE and NUMCRP = :OLD_NUMCRP"));
}

QString DuplicatasTrabalho::sqlLista()
{
    // The order follows the key after ArqDup, which keeps the instalments of a note together and
    // in sequence.
    return lista().selecao() + QStringLiteral("Order by FatDup.CodEmp,FatDup.DteCre,FatDup.NumCre,FatDup.NumCrp");
}
