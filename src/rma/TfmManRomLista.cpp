/*
 * Holds the SQL and the rules behind the packing-list screen, without touching its widgets. One
 * static declaration, lista(), supplies the select, the filters and the key; the opening functions
 * append the company condition and their own to it. The rest works on the current row: some
 * functions decide from the status word and the invoice number what is allowed, others write the
 * row, and some of these throw RefusedValueError first. The status words in SitNfs link the two
 * halves and are compared trimmed and without accents.
 */
#include "rma/TfmManRomLista.h"

#include <QSqlQuery>

#include "notebase/GravaLinha.h"
#include "lists/FiltroEmpresa.h"
#include "platform/db/Database.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

namespace ListaRomaneios {

namespace {

const QString kEmpresa = QStringLiteral("CmpNfs.CodEmp");

QString sqlBase() { return lista().selecao(); }

// The three parameters carry the names of the master fields given in preparaLista, which ties
// these items to the list's current row.
QString sqlItens()
{
    return QStringLiteral(
        "Select CmpNf2.CodEmp, CmpNf2.DteNfs, CmpNf2.SeqNfs, CmpNf2.SeqNf2, CmpNf2.CodClp, CmpNf2.CodGru, CmpNf2.CodSub,"
        " CmpNf2.CodPro, CmpNf2.DesNf2, CmpNf2.ObsNf2, CmpNf2.QtpNf2, CmpNf2.QtdNf2, CmpNf2.QtnNf2, CmpNf2.VluNf2,"
        " CmpNf2.IpiNf2, CmpNf2.IcmNf2, CmpNf2.TotIte, CmpNf2.NroNf2, CmpNf2.CodUnd From CmpNf2"
        " Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs Order by CmpNf2.NroNf2");
}

// Just a null or invalid value counts as no invoice; a stored 0 is a number here.
bool semNumero(const QVariant &nroNfs) { return nroNfs.isNull() || !nroNfs.isValid(); }

} // namespace

const ListaDeclarada &lista()
{
    // Built once, on the first call, and then shared by reference, so nothing that depends on the
    // user or the company may go in it.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // Names ending in 1 and 2 are the two ends of one range, both inclusive. SITNFS has no
        // edit name; seleciona fills it from the status index.
        d.filtros = {
            {"SITNFS", " Status ", C::Opcao, "CmpNfs.SitNfs", F::Igual, F::Texto, {}},
            {"SEQNFS", "No. Operação", C::Numero, "CmpNfs.SeqNfs", F::Igual, F::Inteiro, "EdPsqSeqNfs"},
            {"NRONFS", "No. Nota Fiscal :", C::Numero, "CmpNfs.NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs", P::AoLado},
            FiltroCodigoEmpresa(kEmpresa),
            {"CODFOR", "Fornecedor", C::Numero, "CmpNfs.CodFor", F::Igual, F::Inteiro, "EdPsqCodFor"},
            {"CODPFA", "Padrão Faturamento", C::Texto, "CmpNfs.CodPfa", F::Igual, F::Texto, "EdPsqCodPfa"},
            {"DTENFS1", "Emitida Em", C::DataDigitada, "CmpNfs.DteNfs", F::MaiorIgual, F::Data, "EdPsqDteNf1"},
            {"DTENFS2", "Emitida Em", C::DataDigitada, "CmpNfs.DteNfs", F::MenorIgual, F::Data, "EdPsqDteNf2", P::Ate},
            {"TOTGER1", "Total da Operação", C::Valor, "CmpNfs.TotGer", F::MaiorIgual, F::Decimal, "EdPsqTotNf1"},
            {"TOTGER2", "Total da Operação", C::Valor, "CmpNfs.TotGer", F::MenorIgual, F::Decimal, "EdPsqTotNf2", P::Ate},
        };
        d.colunas = {
            {"DTEFAT", "Emissão", 10, "CmpNfs.DteFat", {}},
            {"SEQNFS", "No. Operação", 10, "CmpNfs.SeqNfs", {}},
            {"NRONFS", "Nota Fiscal", 10, "CmpNfs.NroNfs", {}},
            {"CODPFA", "Padrão Fat.", 20, "CmpNfs.CodPfa", {}},
            // The code (up to 10 digits), a dash and the 20 characters of the short name.
            {"APEFOR", "Fornecedor", 39,
             ColunaComposta("TextoOcor(IntStrZeros(CmpNfs.CodFor,5),'-',FinFor.ApeFor,'','','','')", 31, "ApeFor"), {}},
            {"TOTGE1", "   Total da Operação", 12, "CmpNfs.TotGe1", QStringLiteral("###,###,##0.00")},
            // The NF-e marks and access key, in the words the NF-e control list uses.
            {"FLGNFE", "NF-e", 6, "CmpNfs.FlgNfe", {}},
            {"ENVNFE", "Enviada", 7, "CmpNfs.EnvNfe", {}},
            {"IMPNFE", "Impressa", 8, "CmpNfs.ImpNfe", {}},
            {"SEQNFE", "Chave da NF-e", 44, "CmpNfs.SeqNfe", {}},
        };
        d.chave = QStringList{"CmpNfs.CodEmp", "CmpNfs.DteNfs", "CmpNfs.SeqNfs"};
        // What the form reads from the row: the status labels and F6/F10 (state, hour), the
        // header panel (checked mark, state, CFOP), the cancellation's remark it writes (F6) and
        // the supplier's code. The print, the export and the balance not met (F7) read their
        // packing list by its key: its totals, the supplier's name, the remark of the balance and
        // who made it are not read with every row.
        d.outras = QStringList{"CmpNfs.SitNfs", "CmpNfs.HreFat", "CmpNfs.FlgSin", "CmpNfs.UfeNfs", "CmpNfs.CodCf1",
                               "CmpNfs.ObcNfs", "CmpNfs.CodFor"};
        // The text must end inside a Where clause, because the opening functions add their
        // conditions with " and ". The LEFT JOIN keeps packing lists whose supplier is missing.
        d.origem = QStringLiteral("\nFrom CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor)\n"
                                  "Where CmpNfs.SeqNfs >= 0");
        d.colunasNome = 3;
        return d;
    }();
    return l;
}

const QStringList &CaptionsStatus()
{
    static const QStringList c{QStringLiteral("Nao Concluido"),
                               QStringLiteral("Processo de Alteração"),
                               QStringLiteral("Aguardando Emissão de Nota Fiscal"),
                               QStringLiteral("Concluido"),
                               QStringLiteral("Cancelado"),
                               QStringLiteral("Recebido"),
                               QStringLiteral("Recebido Parcialmente"),
                               QStringLiteral("Saldo Nao Atendido"),
                               QStringLiteral("Todos")};
    return c;
}

QString StatusDoFiltro(int indice)
{
    // The stored words carry no accents, though the captions do.
    static const char *const palavras[] = {"Nao Concluido", "Processo de Alteracao", "Aguardando Emissao de Nota Fiscal",
                                           "Concluido",     "Cancelado",             "Recebido",
                                           "Recebido Parcialmente", "Saldo Nao Atendido"};
    // The 8 is the number of words above and must grow with them. Index 4 gives Cancelado; 8 or -1
    // gives an empty text, which seleciona takes as no status condition.
    return indice >= 0 && indice < 8 ? QString::fromLatin1(palavras[indice]) : QString();
}

// Gives each query its key and the table its writes go to, and makes itens the detail of l. SEQNF2
// completes the item's key, since the three master fields are shared by the whole packing list.
void preparaLista(Query &l, Query &itens)
{
    l.setKeyFields(lista().camposChave());
    l.setUpdateTable(QStringLiteral("CmpNfs"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF2"));
    itens.setUpdateTable(QStringLiteral("CmpNf2"));
    itens.setMaster(&l, QStringLiteral("CODEMP;DTENFS;SEQNFS"));
    // Read a page at a time, as the list is: the statement stays prepared from one packing list
    // to the next (a search, a move in the grid) instead of being prepared for each.
    itens.setPageSize(kItensPorPagina);
}

void abreDoDia(Query &l, const QDate &dia, const ContextoLogin &contexto)
{
    AbreComEmpresa(l,
                   sqlBase() + CondicaoEmpresa(contexto, kEmpresa)
                       + QStringLiteral(" and CmpNfs.DteNfs = :DteNfs Order by CmpNfs.SeqNfs"),
                   {{QStringLiteral("DteNfs"), dia}}, contexto);
}

void seleciona(Query &l, const FiltroRomaneios &f, const ContextoLogin &contexto)
{
    // The values go into a local filter, so a search leaves nothing behind for the next. The
    // status is defined apart, as an index has to become a stored word first.
    FiltroLista fl = lista().filtroLista();
    const QString status = StatusDoFiltro(f.status);
    if (!status.isEmpty())
        fl.define(QStringLiteral("SITNFS"), status);
    lista().define(fl, f.valores);
    AbreComEmpresa(l,
                   sqlBase() + CondicaoEmpresa(contexto, kEmpresa) + fl.condicao()
                       + QStringLiteral(" Order by CmpNfs.DteNfs,CmpNfs.SeqNfs"),
                   fl.parametros(), contexto);
}

// The company condition stays beside the full key, so naming a key does not lift that condition.
// The list is left with one row, or none when the packing list is gone.
void abreUm(Query &l, const ChaveRomaneio &k, const ContextoLogin &contexto)
{
    AbreComEmpresa(l,
                   sqlBase() + CondicaoEmpresa(contexto, kEmpresa)
                       + QStringLiteral(" and CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs"
                                        " and CmpNfs.SeqNfs = :SeqNfs"),
                   {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteNfs"), k.dteNfs},
                    {QStringLiteral("SeqNfs"), k.seqNfs}},
                   contexto);
}

// A closed or empty query gives a default-built key, which callers must be ready for. The date is
// passed on as the query returned it, without conversion.
ChaveRomaneio chaveAtual(const Query &l)
{
    ChaveRomaneio k;
    if (!l.isActive() || l.isEmpty())
        return k;
    k.codEmp = l.value(QStringLiteral("CODEMP")).toInt();
    k.dteNfs = l.value(QStringLiteral("DTENFS"));
    k.seqNfs = l.value(QStringLiteral("SEQNFS")).toInt();
    return k;
}

// Decides from the status and the invoice number alone and changes nothing; exclui and cancela do
// the work. Concluido splits on the number: null offers the cancellation, 1234 is refused. A word
// outside the list falls through to a default-built AcaoF6.
AcaoF6 decideF6(const QString &sitNfs, const QVariant &nroNfs)
{
    const QString s = sitNfs.trimmed();
    if (s == QLatin1String("Nao Concluido") || s == QLatin1String("Processo de Alteracao")
        || s == QLatin1String("Aguardando Emissao de Nota Fiscal"))
        return {AcaoF6::Excluir, QStringLiteral("Confirma a Exclusão da Operação ?")};
    if (s == QLatin1String("Concluido"))
        return semNumero(nroNfs) ? AcaoF6{AcaoF6::Cancelar, QStringLiteral("Confirma o Cancelamento da Operação ?")}
                                 : AcaoF6{AcaoF6::Recusa, QStringLiteral("Operação não Pode ser Realizada. Operação já Concluida.")};
    if (s == QLatin1String("Recebido") || s == QLatin1String("Recebido Parcialmente"))
        return {AcaoF6::Recusa, QStringLiteral("Operação não Pode ser Realizada. Operação com Recebimentos já Realizados.")};
    if (s == QLatin1String("Saldo Nao Atendido"))
        return {AcaoF6::Recusa, QStringLiteral("Operação não Pode ser Realizada. Operação com Saldo não Atendido.")};
    if (s == QLatin1String("Cancelado"))
        return {AcaoF6::Recusa, QStringLiteral("Operação não Pode ser Realizada. Operação Cancelada.")};
    return {};
}

// Written as a list of refusals, so everything else passes: Concluido, Recebido Parcialmente, and
// also an empty or unknown word.
bool aceitaSaldoNaoAtendido(const QString &sitNfs)
{
    const QString s = sitNfs.trimmed();
    return s != QLatin1String("Recebido") && s != QLatin1String("Cancelado") && s != QLatin1String("Nao Concluido")
        && s != QLatin1String("Saldo Nao Atendido");
}

// An empty result means the rates may change; otherwise it is the message to show. The number is
// tested first, so a cancelled packing list with an invoice number gets the invoice message.
QString recusaAliquotas(const QString &sitNfs, const QVariant &nroNfs)
{
    const QString s = sitNfs.trimmed();
    if (!semNumero(nroNfs) || s == QLatin1String("Faturado"))
        return QStringLiteral("Operação não Pode ser Realizada. Romaneio com Nota Fiscal Emitida.");
    if (s == QLatin1String("Cancelado"))
        return QStringLiteral("Operação não Pode ser Realizada. Operação Cancelada.");
    return {};
}

// Acts on one state alone and leaves the others as they are. decideF6 still offers deletion in the
// new state.
void marcaAlteracao(Query &l)
{
    if (l.value(QStringLiteral("SITNFS")).toString().trimmed() == QLatin1String("Aguardando Emissao de Nota Fiscal"))
        GravaNaLinha(l, {{QStringLiteral("SITNFS"), QStringLiteral("Processo de Alteracao")}});
}

// False means no row was deleted. l is not read again here, so after a deletion it still holds the
// old row until the caller reopens it.
bool exclui(Query &l)
{
    const ChaveRomaneio k = chaveAtual(l);
    int apagadas = 0;
    {
        TransactionScope t;
        // The status read with the row is part of the condition: if another session has changed it
        // since, no row matches and nothing is deleted. trim() lets a padded column equal the
        // trimmed parameter.
        QSqlQuery q = Database::exec(
            QStringLiteral("Delete From CmpNfs Where CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs"
                           " and CmpNfs.SeqNfs = :SeqNfs and trim(CmpNfs.SitNfs) = :SitNfs"),
            {{QStringLiteral("CodEmp"), k.codEmp},
             {QStringLiteral("DteNfs"), k.dteNfs},
             {QStringLiteral("SeqNfs"), k.seqNfs},
             {QStringLiteral("SitNfs"), l.value(QStringLiteral("SITNFS")).toString().trimmed()}});
        apagadas = q.numRowsAffected();
        t.commit();
    }
    return apagadas > 0;
}

// The remark is demanded before the write, so a refusal leaves the row untouched. The status is
// not tested here: decideF6 has to have answered Cancelar first.
void cancela(Query &l, const QString &observacao)
{
    if (observacao.trimmed().isEmpty())
        throw RefusedValueError(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."));
    GravaNaLinha(l, {{QStringLiteral("OBCNFS"), observacao.trimmed()}, {QStringLiteral("SITNFS"), QStringLiteral("Cancelado")}});
}

// Unlike cancela, accepts an empty remark, and stores it in a column of its own. The status is not
// tested here; aceitaSaldoNaoAtendido is the check to make before.
void saldoNaoAtendido(Query &l, const QString &observacao)
{
    GravaNaLinha(l, {{QStringLiteral("OBFNFS"), observacao.trimmed()},
                     {QStringLiteral("SITNFS"), QStringLiteral("Saldo Nao Atendido")}});
}

// Status and invoice number are passed in because the items query does not select them; they must
// come from the packing list itens belongs to.
void gravaAliquotas(Query &itens, const QString &sitNfs, const QVariant &nroNfs, const QVariant &icms, const QVariant &ipi)
{
    if (const QString r = recusaAliquotas(sitNfs, nroNfs); !r.isEmpty())
        throw RefusedValueError(r);
    GravaNaLinha(itens, {{QStringLiteral("ICMNF2"), icms}, {QStringLiteral("IPINF2"), ipi}});
}

// The checked mark and the UF can be saved in any state while the CFOP is unchanged; a typed "
// 5102" equals a stored 5102. Typing 5405 when there is an invoice number throws before the write,
// so the mark and the UF are not saved either.
void gravaCabecalho(Query &l, bool conferido, const QString &uf, const QString &cfop)
{
    // The CFOP of a note already issued stays the note's.
    if (cfop.trimmed().toUpper() != l.value(QStringLiteral("CODCF1")).toString().trimmed())
        if (const QString r = recusaAliquotas(l.value(QStringLiteral("SITNFS")).toString(), l.value(QStringLiteral("NRONFS")));
            !r.isEmpty())
            throw RefusedValueError(r);
    GravaNaLinha(l, {{QStringLiteral("FLGSIN"), conferido ? QStringLiteral("Sim") : QStringLiteral("Nao")},
                     {QStringLiteral("UFENFS"), uf.trimmed().toUpper()},
                     {QStringLiteral("CODCF1"), cfop.trimmed().toUpper()}});
}

// An empty code answers without a query. The code is bound as a number: "00012" finds supplier 12,
// and text that is not a number is looked up as 0.
QString nomeFornecedor(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return {};
    return Database::cleaned(Database::scalar(QStringLiteral("Select NomFor From FinFor Where FinFor.CodFor = :Cod"),
                                              {{QStringLiteral("Cod"), c.toLongLong()}}))
        .toString()
        .trimmed();
}

// The code stays text here, unlike the supplier's. A code that exists only under a type other than
// Saida gives an empty description.
QString descricaoPerfil(const QString &codigo)
{
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return {};
    return Database::cleaned(Database::scalar(QStringLiteral("Select DscPfa From EstPfa Where EstPfa.TipPfa = 'Saida'"
                                                             " and EstPfa.CodPfa = :Cod"),
                                              {{QStringLiteral("Cod"), c}}))
        .toString()
        .trimmed();
}

} // namespace ListaRomaneios
