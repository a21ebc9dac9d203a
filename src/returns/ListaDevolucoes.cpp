/*
 * Builds the SQL for the list of returns and their items, and writes the corrections made from
 * that list back to FatDev and FatDv2. One declaration of filters, columns, key and joins supplies
 * the base select, and the queries by day, by key and by filter append their own conditions to it.
 * preparaLista ties the items query to the list query, and seleciona then gives the list its
 * filtered SQL. The two Grava methods work on the current row: they check its state, write against
 * the values the list had read, and refresh the row afterwards.
 */
#include "returns/ListaDevolucoes.h"

#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "returns/RegistroDevolucao.h"

namespace {
// The header's six key fields plus SEQDV2, which tells apart the items of one return. The names
// must match the columns that sqlItens selects.
const QString kItens = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV;SEQDV2");
const QString kCabecalho = QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQDEV");
const QString kSoConferencia = QStringLiteral(
    "Devolução já confirmada: somente Documento Conferido, C.F.O.P e data de emissão podem ser alterados.");

// Reads the key by column name from the row the query stands on, so the query must be open and
// positioned on the return to be changed.
ChaveNota chaveDaLinha(const Query &q)
{
    return RegistroDevolucao::chaveDe([&q](const QString &c) { return q.value(c); });
}

/// The panels correct a return the table lets them, as it stands in the database now.
void confereSituacao(const Query &lista)
{
    // The state comes from the row as the list last read it. GravaAliquota therefore compares it
    // with the table again inside its transaction.
    const QString sit = lista.value(QStringLiteral("SITDEV")).toString().trimmed();
    EstadosDevolucao::aplica(AcaoDevolucao::CorrigirNaLista, EstadosDevolucao::deTexto(sit));
}
} // namespace

const ListaDeclarada &ListaDevolucoes::lista(VarianteNota variante)
{
    // Built once, on the first call, and shared from then on, since lista hands out a reference to
    // it.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // DTEDEV1 and DTEDEV2 test the same column with >= and <=, so together they form a period
        // that includes both end dates; filling in one alone leaves the other end open.
        d.filtros = {
            {"SITDEV", "Situação", C::Opcao, "FatDev.SitDev", F::Igual, F::Texto, {}},
            {"NUMNFS", "No. Nota Fiscal Venda", C::Numero, "FatDev.NumNfs", F::Igual, F::Inteiro, "EdPsqNumNfs"},
            {"NFSCLI", "No. da Nota Fiscal Cliente :", C::Numero, "FatDev.NfsCli", F::Igual, F::Inteiro, "EdPsqNfsCli", P::AoLado},
            {"NUMRES", "Número do Pedido", C::Numero, "FatDev.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"NRONFS", "No. da Nota Fiscal Emitida :", C::Numero, "FatDev.NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs", P::AoLado},
            FiltroCodigoEmpresa("FatDev.CodEmp"),
            FiltroCodigoCliente("FatDev.CodCli"),
            FiltroCodigoVendedor("FatDev.CodVen"),
            {"DTEDEV1", "Realizada Em", C::DataDigitada, "FatDev.DteDev", F::MaiorIgual, F::Data, "EdPsqDteEn1"},
            {"DTEDEV2", "Realizada Em", C::DataDigitada, "FatDev.DteDev", F::MenorIgual, F::Data, "EdPsqDteEn2", P::Ate},
        };
        // These fields are more than display: GravaDadosNota takes the old NFSCLI and DTEDEV from
        // the row, so dropping a column here would also affect that write.
        d.colunas = {
            {"NUMNFS", "No. Nota Fiscal  ", 10, "FatDev.NumNfs", {}},
            {"NUMRES", "Pedido", 8, "FatDev.NumRes", {}},
            {"NFSCLI", "  No. Nota Fiscal Cliente", 10, "FatDev.NfsCli", {}},
            {"DTEDEV", "Emissão", 10, "FatDev.DteDev", {}},
            {"HREDEV", "Hora", 8, "FatDev.HreDev", {}},
            {"CODCLI", "Cliente", 7, "FatDev.CodCli", {}},
            {"CODVEN", "Vend", 5, "FatDev.CodVen", {}},
            {"NRONFS", "NF Emitida", 8, "FatDev.NroNfs", {}},
            {"TOTDEV", "          Total Devolvido", 14, "FatDev.TotDev", QStringLiteral("###,###,##0.00")},
            {"TOTGER", "Total Geral", 12, "FatDev.TotGer", QStringLiteral("###,###,##0.00")},
            {"NUMGER", "Nro.Oper.", 8, "FatDev.NumGer", {}},
        };
        // The same six fields as kCabecalho, here qualified by table. The two must stay in step,
        // because the items are linked to the list through them.
        d.chave = QStringList{"FatDev.CodEmp", "FatDev.DteRes", "FatDev.NumRes", "FatDev.SeqLib", "FatDev.SeqFat",
                              "FatDev.SeqDev"};
        // The status line, the note-data panel and the cancellation.
        d.outras = QStringList{"FinCli.ApeCli", "GerUsu.LogUsu", "FinCli.NomCli", "FinVen.ApeVen", "FatDev.SitDev", "FatDev.FlgDif", "FatDev.FlgSin",
                               "FatDev.CodCf1", "FatDev.FlgFsc", "FatDev.SerNot", "FatDev.AtuEst", "FatDev.IntFin",
                               // the cancellation's stamps
                               "FatDev.ObsCft", "FatDev.DtcDev", "FatDev.HrcDev", "FatDev.UsuCft"};
        // The left joins keep a return in the list even when its customer, salesman or user has no
        // row. "Where 1 = 1" lets each later condition be appended simply as " and ...".
        d.origem = QStringLiteral("\nFrom FatDev LEFT JOIN FinCli ON (FatDev.CodCli = FinCli.CodCli)\n"
                                  "LEFT JOIN FinVen ON (FatDev.CodVen = FinVen.CodVen)\n"
                                  "LEFT JOIN GerUsu ON (FatDev.CodUsu = GerUsu.CodUsu)\n"
                                  "Where 1 = 1");
        return d;
    }();
    // The NF-e variant is a copy of the first list with other wording. Filter names, fields and
    // origin stay the same, so both variants share the SQL and the write methods, and a change to
    // the first list reaches this one too.
    static const ListaDeclarada nfe = [] {
        ListaDeclarada d = l;
        const QHash<QString, QString> rotulos{{"SITDEV", "Status da Devolução"},
                                              {"NUMNFS", "No. da nota fiscal de venda:"},
                                              {"NFSCLI", "No. da nota fiscal cliente:"},
                                              {"NUMRES", "Número do pedido:"},
                                              {"NRONFS", "No. da nota fiscal emitida de entrada:"},
                                              {"CODEMP", "Empresa:"},
                                              {"CODCLI", "Cliente:"},
                                              {"CODVEN", "Vendedor:"},
                                              {"DTEDEV1", "Realizadas no periodo de:"},
                                              {"DTEDEV2", "Realizadas no periodo de:"}};
        // A filter missing from the table keeps the label it was copied with, so a newly added
        // filter still shows a caption.
        for (FiltroDeclarado &f : d.filtros)
            f.rotulo = rotulos.value(f.nome, f.rotulo);
        const QHash<QString, QString> titulos{
            {"NUMNFS", "No. NF"}, {"NFSCLI", "No. NF Cliente"}, {"TOTDEV", "Total devolvido"}};
        for (ColunaDeclarada &c : d.colunas)
            c.titulo = titulos.value(c.campo, c.titulo);
        return d;
    }();
    return variante == VarianteNota::NFe ? nfe : l;
}

QString ListaDevolucoes::sqlBase() { return lista().selecao(); }

// Being a "not exists", this also keeps returns whose company has no GerEmp row or has FlgNfe
// null; just the companies marked 'Sim' drop out. It starts with " and", so it must follow an
// existing Where.
QString ListaDevolucoes::condicaoSoPapel()
{
    return QStringLiteral(" and not exists (select 1 from GerEmp EmpNfe where EmpNfe.CodEmp = FatDev.CodEmp"
                          " and EmpNfe.FlgNfe = 'Sim')");
}

// The caller must bind :DteDev. The paper condition goes in before the date and the Order by, as
// SQL requires.
QString ListaDevolucoes::sqlDoDia(bool soPapel)
{
    return sqlBase() + (soPapel ? condicaoSoPapel() : QString()) + QStringLiteral(" and FatDev.DteDev = :DteDev Order by FatDev.DteDev, FatDev.CodEmp, FatDev.DteRes,"
                                      " FatDev.NumRes, FatDev.SeqLib, FatDev.SeqFat, FatDev.SeqDev");
}

QString ListaDevolucoes::sqlDaChave()
{
    return sqlBase() + QStringLiteral(" and ") + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
}

QString ListaDevolucoes::sqlItens()
{
    // The six parameters bear the names of the header key, which preparaLista uses as the link to
    // the list. Items with UltQtd zero or null are left out.
    return QStringLiteral(
        "Select FatDv2.CodEmp, FatDv2.DteRes, FatDv2.NumRes, FatDv2.SeqLib, FatDv2.SeqFat, FatDv2.SeqDev, FatDv2.SeqDv2,"
        " TextoOcor(FatDv2.CodClp,'-',FatDv2.CodGru,'.',FatDv2.CodSub,'.',FatDv2.CodPro) as CodIte, FatDv2.DesDv2,"
        " FatDv2.IcmDv2, FatDv2.IpiDv2, FatDv2.UltQtd, FatDv2.QtdRma, FatDv2.VlqDv2, FatDv2.TotGe2 From FatDv2"
        " Where FatDv2.CodEmp = :CodEmp and FatDv2.DteRes = :DteRes and FatDv2.NumRes = :NumRes and FatDv2.SeqLib = :SeqLib"
        " and FatDv2.SeqFat = :SeqFat and FatDv2.SeqDev = :SeqDev and FatDv2.UltQtd > 0"
        " Order by FatDv2.CodEmp, FatDv2.DteRes, FatDv2.NumRes, FatDv2.SeqLib, FatDv2.SeqFat, FatDv2.SeqDev, FatDv2.SeqDv2");
}

// Sets keys, page size and the master link, but gives the list no SQL of its own; seleciona does
// that.
void ListaDevolucoes::preparaLista(Query &lista, Query &itens)
{
    lista.setKeyFields(kCabecalho);
    lista.setPageSize(100);
    itens.setSql(sqlItens());
    itens.setKeyFields(kItens);
    itens.setMaster(&lista, kCabecalho);
}

void ListaDevolucoes::seleciona(Query &q, const FiltroDevolucoes &f)
{
    FiltroLista fl = lista().filtroLista();
    if (f.situacao != QLatin1String("Todos") && !f.situacao.isEmpty())
        fl.define("SITDEV", f.situacao);
    lista().define(fl, f.valores);
    // f.ordem is the index into this table and must be from 0 to 4: 0 sorts by customer, 4 by
    // sales invoice. Changing the sequence changes what the callers' numbers mean.
    static const char *const ordens[] = {" Order by FatDev.CodCli,FatDev.NumRes", " Order by FatDev.CodVen,FatDev.NumRes",
                                         " Order by FatDev.DteDev,FatDev.NumRes", " Order by FatDev.NumRes",
                                         " Order by FatDev.NumNfs"};
    q.close();
    // The order is passed apart from the base select so that the filter conditions can be placed
    // between the two.
    fl.aplica(q, sqlBase() + (f.soPapel ? condicaoSoPapel() : QString()), QString::fromLatin1(ordens[f.ordem]));
}

// Returns the message of the first check that fails, or an empty string when the data can be
// written. The series is measured after trimming, as it is stored: " 123 " passes and "1234" is
// refused.
QString ListaDevolucoes::confereDadosNota(const DadosNota &d)
{
    if (!d.emissao.isValid())
        return QStringLiteral("Data de Emissão Inválida ou não Informada.");
    if (d.serie.trimmed().size() > 3)
        return QStringLiteral("Série do Documento Fiscal com mais de 3 caracteres.");
    return {};
}

// Writes the note data of the current row. Whether the return is confirmed decides how much may
// change: CFOP, issue date and the checked mark always go into the write, the other three fields
// only before confirmation.
void ListaDevolucoes::GravaDadosNota(Query &lista, const DadosNota &d)
{
    if (const QString erro = confereDadosNota(d); !erro.isEmpty())
        throw RefusedValueError(erro);
    const SituacaoDevolucao sit = EstadosDevolucao::deTexto(lista.value(QStringLiteral("SITDEV")).toString());
    EstadosDevolucao::aplica(AcaoDevolucao::ConferirNaLista, sit);
    const bool confirmada = sit == SituacaoDevolucao::Devolvido;
    if (confirmada) {
        // A confirmed return keeps its fiscal document, series and customer's number.
        const QVariant nfs = lista.value(QStringLiteral("NFSCLI"));
        const QString fsc = lista.value(QStringLiteral("FLGFSC")).toString().trimmed();
        // Both sides are normalised before comparing, so an untouched panel is not taken for a
        // change. A stored flag other than "Nao", null included, counts as "Sim", and a null
        // customer number counts as 0: null against a panel value of 0 is equal, while 120 against
        // 0 is refused.
        if ((fsc == QLatin1String("Nao") ? QStringLiteral("Nao") : QStringLiteral("Sim")) != d.documentoFiscal
            || lista.value(QStringLiteral("SERNOT")).toString().trimmed() != d.serie.trimmed()
            || (nfs.isNull() ? 0 : nfs.toInt()) != qMax(d.nfsCli, 0))
            throw RefusedValueError(kSoConferencia);
    }
    const ChaveNota k = chaveDaLinha(lista);
    EscritaGuardada e(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(k);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        e.chave(it.key(), it.value());
    e.mensagemConflito(QStringLiteral("Devolução alterada por outro usuário. Consulte-a novamente."));
    // Makes the state read by the list a condition of the update, so that the decision taken above
    // on "confirmada" still holds when the row is written.
    e.exige(QStringLiteral("SITDEV"), lista.value(QStringLiteral("SITDEV")).toString());
    // Gives the old value of a text column, trimmed, and keeps null as a typed null instead of
    // turning it into an empty string.
    auto texto = [&lista](const char *c) {
        const QVariant v = lista.value(QString::fromLatin1(c));
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(v.toString().trimmed());
    };
    // Blank input is stored as null: "  " becomes null and " 1 " becomes "1".
    auto nuloSeVazio = [](const QString &s) {
        return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed());
    };
    e.altera(QStringLiteral("FLGSIN"), texto("FLGSIN"), d.conferido ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    e.altera(QStringLiteral("CODCF1"), texto("CODCF1"), nuloSeVazio(d.cfop));
    e.altera(QStringLiteral("DTEDEV"), lista.value(QStringLiteral("DTEDEV")), d.emissao);
    // For a confirmed return these columns stay out of the write altogether. Otherwise a null
    // FLGFSC, accepted above as equal to "Sim", would be rewritten as "Sim".
    if (!confirmada) {
        e.altera(QStringLiteral("FLGFSC"), texto("FLGFSC"), d.documentoFiscal);
        e.altera(QStringLiteral("SERNOT"), texto("SERNOT"), nuloSeVazio(d.serie));
        const QVariant nfsAntigo = lista.value(QStringLiteral("NFSCLI"));
        // A customer number of zero or less is written as null.
        e.altera(QStringLiteral("NFSCLI"),
                 nfsAntigo.isNull() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(nfsAntigo.toInt()),
                 d.nfsCli > 0 ? QVariant(d.nfsCli) : QVariant(QMetaType(QMetaType::Int)));
    }
    e.atualiza();
    // Rereads the row so that the next edit starts from the stored values as its old ones.
    lista.refreshRecord();
}

// Changes the ICMS rate of the current item. Both queries must be positioned, the list on the
// return and the items query on the item.
void ListaDevolucoes::GravaAliquota(Query &lista, Query &itens, const QVariant &icmDv2)
{
    confereSituacao(lista);
    bool ok = false;
    // Accepts a decimal comma: "17,5" becomes 17.5. Empty text, or "1.234,5", which turns into
    // "1.234.5", fails the conversion and is refused.
    const double nova = icmDv2.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    // Zero is a valid rate, and 1000 is already too large.
    if (!ok || nova < 0 || nova >= 1000)
        throw RefusedValueError(QStringLiteral("Aliquota de ICMS inválida."));
    const ChaveNota k = chaveDaLinha(lista);
    EscritaGuardada e(QStringLiteral("FatDv2"));
    const QVariantMap p = RegistroDevolucao::parametros(k);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        e.chave(it.key(), it.value());
    // Completes the key. With the header's fields alone the write would address every item of the
    // return.
    e.chave(QStringLiteral("SEQDV2"), itens.value(QStringLiteral("SEQDV2")).toInt());
    e.mensagemConflito(QStringLiteral("Devolução alterada por outro usuário. Consulte-a novamente."));
    e.altera(QStringLiteral("ICMDV2"), itens.value(QStringLiteral("ICMDV2")).toDouble(), nova);
    // The state lives in FatDev while the write goes to FatDv2, so it is checked by a separate
    // read. Check and update share one transaction, and commit is reached only if neither throws.
    TransactionScope t;
    // The state the list read must still hold (another desk may have confirmed the return).
    if (RegistroDevolucao::situacaoAtual(k) != lista.value(QStringLiteral("SITDEV")).toString().trimmed())
        throw UpdateConflictError(QStringLiteral("Devolução alterada por outro usuário. Consulte-a novamente."));
    e.atualiza();
    t.commit();
    // Both rows are reread after the commit, so a further edit compares against the new rate and
    // the current state.
    itens.refreshRecord();
    lista.refreshRecord();
}
