/*
 * Builds the SQL of the invoice reprint list from one declared table, opens it whole, by day or by
 * key, and writes corrections back to FatPed and FatPe2. The three openers extend the same base
 * statement with the login's company condition and their own conditions, and add
 * parametrosVariante() to the bound values. preparaLista must set key fields and update tables
 * before the corrections go through GravaNaLinha. The print confirmation works apart from the
 * list: it takes a ChaveNota and the marks saved by impressaoLida, and runs its own guarded
 * update.
 */
#include "notebase/ReimpressaoNota.h"

#include "notebase/GravaLinha.h"
#include "lists/FiltroEmpresa.h"
#include "notes/TipoNota.h"
#include "services/ContextoLogin.h"

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace {
// Starts with a blank because it is appended straight to a select, and callers may append further
// " and" conditions after it. Its five short parameter names must stay the same as the keys
// rnChave returns.
const QString RN_CHAVE = QStringLiteral(" Where CodEmp = :e and DteRes = :d and NumRes = :n and SeqLib = :l and SeqFat = :f");

/// A print mark that says confirmed (unset or "Nao" does not).
bool rnConfirmada(const QVariant &flgImp)
{
    // Blanks and letter case do not matter: "Sim" gives true, " nao " and an empty mark give
    // false. Any other text counts as confirmed.
    const QString f = Database::cleaned(flgImp).toString().trimmed();
    return !f.isEmpty() && f.compare(QLatin1String("Nao"), Qt::CaseInsensitive) != 0;
}

// Binds the five key parts under the names RN_CHAVE uses; a part missing here would leave its
// parameter without a value.
QVariantMap rnChave(const ChaveNota &k)
{
    return {{QStringLiteral("e"), k.codEmp}, {QStringLiteral("d"), k.dteRes}, {QStringLiteral("n"), k.numRes},
            {QStringLiteral("l"), k.seqLib}, {QStringLiteral("f"), k.seqFat}};
}
}

namespace ReimpressaoNota {

const ListaDeclarada &lista()
{
    // Built once, on the first call, and kept for the life of the program, so callers may hold the
    // reference.
    static const ListaDeclarada l = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        // The database keeps the mark "Sim" or "Nao", never unset (trigger FATPED_FLGIMP).
        d.filtros = {
            {"FLGIMP", "Impressão Confirmada ?", C::Opcao, "FatPed.FlgImp", F::Igual, F::Texto, {}},
            {"NUMRES", "Número do Pedido", C::Numero, "FatPed.NumRes", F::Igual, F::Inteiro, "EdPsqNumRes"},
            {"UFEFAT", "Estado de :", C::Estado, "FatPed.UfeFat", F::Igual, F::Texto, "EdPsqUfeFat",
             P::AoLado},
            {"NRONFS", "No. da Nota Fiscal :", C::Numero, "FatPed.NroNfs", F::Igual, F::Inteiro,
             "EdPsqNroNfs", P::AoLado},
            FiltroCodigoEmpresa("FatPed.CodEmp", "EdPsqNomEmp", "NomEmp"),
            FiltroCodigoCliente("FatPed.CodCli"),
            FiltroCodigoVendedor("FatPed.CodVen"),
            {"DTERES1", "Emitido Em", C::Data, "FatPed.DteRes", F::MaiorIgual, F::Data, "EdPsqDteres1"},
            {"DTERES2", "Emitido Em", C::Data, "FatPed.DteRes", F::MenorIgual, F::Data, "EdPsqDteres2",
             P::Ate},
            {"DTEFAT1", "Faturado Em", C::Data, "FatPed.DteFat", F::MaiorIgual, F::Data, "EdPsqDtfRes1"},
            {"DTEFAT2", "Faturado Em", C::Data, "FatPed.DteFat", F::MenorIgual, F::Data, "EdPsqDtfRes2",
             P::Ate},
        };
        // One mask for the three money columns, so totals, IPI and order total line up alike in
        // the grid.
        const QString valor = QStringLiteral("###,###,##0.00");
        d.colunas = {
            {"NUMRES", "Pedido", 8, "FatPed.NumRes", {}},
            {"DTEFAT", "Emissão", 10, "FatPed.DteFat", "dd/MM/yyyy"},
            {"NRONFS", "Nota Fiscal", 8, "FatPed.NroNfs", {}},
            {"CODCLI", "Cliente", 7, "FatPed.CodCli", {}},
            {"CODVEN", "Vendedor", 7, "FatPed.CodVen", {}},
            {"CODCF1", "Padrão Fat.", 10, "FatPed.CodCf1", {}},
            {"TOTFAT", "Total Itens", 12, "FatPed.TotFat", valor},
            {"TOTIPI", "Total IPI", 12, "FatPed.TotIpi", valor},
            {"TOTGER", "Total Pedido", 12, "FatPed.TotGer", valor},
        };
        // The five columns together identify an invoicing. chaveAtual reads them from the current
        // row and RN_CHAVE compares all five, so they have to stay in the statement.
        d.chave = QStringList{"FatPed.CodEmp", "FatPed.DteRes", "FatPed.NumRes", "FatPed.SeqLib", "FatPed.SeqFat"};
        // The status line, the correction panel and the second copy (QTDNFS; FLGIMP and FLGATU,
        // which its print confirmation expects still). The invoicing's remark (420 characters) is
        // not read with every row: nothing shows it from the list.
        d.outras = QStringList{"FinCli.NomCli", "FinVen.ApeVen", "FatPed.HreFat", "FatPed.SitFat", "FatPed.FlgImp",
                               "FatPed.FlgSin", "FatPed.UfeFat", "FatPed.QtdNfs", "FatPed.FlgAtu"};
        // Paper notes only: an NF-e company's notes are reprinted by their DANFE, never on the
        // paper form.
        d.origem = QStringLiteral(" From FatPed,FinCli,FinVen"
                                  " Where FatPed.CodCli = FinCli.CodCli   and FatPed.CodVen = FinVen.CodVen and ")
                 + condicaoVariante(QStringLiteral("FatPed.FlgNfe"), VarianteNota::Papel);
        d.colunasNome = 4;
        return d;
    }();
    return l;
}

// The declared source already has its Where, so whatever an opener adds must begin with " and",
// and an ordering can only come last.
QString selectBase() { return lista().selecao(); }

FiltroLista filtros() { return lista().filtroLista(); }

QString ordem(int exibidoPor)
{
    // Choices 0 to 2 sort by their column and then by note number. Every other value, not just 3,
    // takes the default.
    switch (exibidoPor) {
    case 0:
        return QStringLiteral(" Order by FatPed.CodCli,FatPed.NroNfs");
    case 1:
        return QStringLiteral(" Order by FatPed.CodVen,FatPed.NroNfs");
    case 2:
        return QStringLiteral(" Order by FatPed.DteFat,FatPed.NroNfs");
    // The five key columns follow the note number to settle ties, so two rows with the same number
    // keep a fixed order from one page to the next.
    default:
        // The newest first: the first page of a list without filters is the last notes issued.
        return QStringLiteral(" Order by FatPed.NroNfs desc, FatPed.CodEmp desc, FatPed.DteRes desc,"
                              " FatPed.NumRes desc, FatPed.SeqLib desc, FatPed.SeqFat desc");
    }
}

QString sqlItens()
{
    // The five parameters carry the names preparaLista gives to setMaster, which ties the items to
    // the list's current row. A renamed parameter has to change in both places.
    return QStringLiteral(
        "Select FatPe2.CodEmp, FatPe2.DteRes, FatPe2.NumRes, FatPe2.SeqLib, FatPe2.SeqFat, FatPe2.SeqPe2, "
        "FatPe2.CodGru, FatPe2.CodSub, FatPe2.CodPro, FatPe2.DesPe2, FatPe2.QtpPe2, FatPe2.VlqPe2, FatPe2.IcmPe2, "
        "FatPe2.TotPe2, FatPe2.NroPe2 From FatPe2 Where FatPe2.CodEmp = :CodEmp and FatPe2.DteRes = :DteRes and "
        "FatPe2.NumRes = :NumRes and FatPe2.SeqLib = :SeqLib and FatPe2.SeqFat = :SeqFat Order by FatPe2.NroPe2");
}

void preparaLista(Query &lista, Query &itens)
{
    // The parameter `lista` hides the function of that name here, hence the qualified call. Taking
    // the key from the declaration keeps the grid and the writes on the same columns.
    lista.setKeyFields(ReimpressaoNota::lista().camposChave());
    lista.setUpdateTable(QStringLiteral("FatPed"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQFAT;SEQPE2"));
    itens.setUpdateTable(QStringLiteral("FatPe2"));
    itens.setMaster(&lista, QStringLiteral("CodEmp;DteRes;NumRes;SeqLib;SeqFat"));
    // Read a page at a time, as the list is: the statement stays prepared from one invoice to
    // the next (a search, a move in the grid) instead of being prepared for each.
    itens.setPageSize(kItensPorPagina);
}

void abreLista(Query &q, const FiltroLista &f, int exibidoPor, const ContextoLogin &contexto)
{
    // The order of the pieces matters: base, company condition, filter conditions and, at the end,
    // the ordering. The filters' parameters come from the same FiltroLista as their conditions, so
    // the two always match.
    AbreComEmpresa(
        q, selectBase() + CondicaoEmpresa(contexto, QStringLiteral("FatPed.CodEmp")) + f.condicao() + ordem(exibidoPor),
        f.parametros() + parametrosVariante(), contexto);
}

void abreListaDoDia(Query &q, const QDate &dia, const ContextoLogin &contexto)
{
    // All rows share the one date, so in effect the note number sorts them.
    AbreComEmpresa(q,
                   selectBase() + CondicaoEmpresa(contexto, QStringLiteral("FatPed.CodEmp"))
                       + QStringLiteral(" and FatPed.DteFat = :DteFat and FatPed.SitFat = 'Faturado'"
                                        " Order by FatPed.DteFat,FatPed.NroNfs"),
                   QList<QPair<QString, QVariant>>{{QStringLiteral("DteFat"), dia}} + parametrosVariante(), contexto);
}

void abreFaturamento(Query &q, const ChaveNota &k, const ContextoLogin &contexto)
{
    // The company and paper-note conditions still apply, so a key outside them gives an empty list
    // rather than a row. With the whole key fixed there is nothing to order.
    AbreComEmpresa(
        q,
        selectBase() + CondicaoEmpresa(contexto, QStringLiteral("FatPed.CodEmp"))
            + QStringLiteral(" and FatPed.CodEmp = :CodEmp and FatPed.DteRes = :DteRes and FatPed.NumRes = :NumRes"
                             " and FatPed.SeqLib = :SeqLib and FatPed.SeqFat = :SeqFat"),
        QList<QPair<QString, QVariant>>{{QStringLiteral("CodEmp"), k.codEmp},
         {QStringLiteral("DteRes"), k.dteRes},
         {QStringLiteral("NumRes"), k.numRes},
         {QStringLiteral("SeqLib"), k.seqLib},
         {QStringLiteral("SeqFat"), k.seqFat}} + parametrosVariante(),
        contexto);
}

ChaveNota chaveAtual(const Query &q)
{
    ChaveNota k;
    // Without an open query or a row the caller gets a default ChaveNota, not an error, and has to
    // recognise it as no note.
    if (!q.isActive() || q.isEmpty())
        return k;
    k.codEmp = q.value(QStringLiteral("CODEMP")).toInt();
    k.dteRes = q.value(QStringLiteral("DTERES")).toDate();
    k.numRes = q.value(QStringLiteral("NUMRES")).toInt();
    k.seqLib = q.value(QStringLiteral("SEQLIB")).toInt();
    k.seqFat = q.value(QStringLiteral("SEQFAT")).toInt();
    return k;
}

QString confereDadosNota(const QString &ufeFat, const QString &codCf1)
{
    // Compared without blanks and in capitals, so " sp " is checked as "SP". "EX" passes without a
    // lookup, and a text that is not two characters long is refused before the database is asked.
    const QString uf = ufeFat.trimmed().toUpper();
    if (uf != QLatin1String("EX")
        && (uf.size() != 2 || Database::scalar(QStringLiteral("select count(*) from FinUfe where SIGUFE = :Uf"), {{QStringLiteral("Uf"), uf}}).toInt() == 0))
        return QStringLiteral("Estado (UF) \"%1\" não Cadastrado.").arg(uf);
    // The code is looked up as typed and without its dots: "5.102" is searched as "5.102" and as
    // "5102", so either way of storing it in the table matches. The length is measured without
    // dots, so a six-digit code is refused with no query.
    const QString cfop = codCf1.trimmed().toUpper();
    const QString digitos = QString(cfop).remove(QLatin1Char('.'));
    // A text wider than a CFOP is none (and the engine would not compare it with the column).
    if (digitos.size() > 5
        || Database::scalar(QStringLiteral("select count(*) from CFOP where CODCFO = :C or CODCFO = :S"),
                         {{QStringLiteral("C"), cfop.left(5)}, {QStringLiteral("S"), digitos}})
            .toInt()
        == 0)
        return QStringLiteral("CFOP \"%1\" não Cadastrada.").arg(cfop);
    return {};
}

void gravaDadosNota(Query &lista, const QString &flgSin, const QString &ufeFat, const QString &codCf1)
{
    // Only a state and a CFOP of their tables reach an issued note (and its second copy).
    if (const QString erro = confereDadosNota(ufeFat, codCf1); !erro.isEmpty())
        throw RefusedValueError(erro);
    // State and CFOP are written trimmed and in capitals, the same form confereDadosNota checked,
    // so the row never receives a spelling that was not looked up. `flgSin` is written as given.
    GravaNaLinha(lista, {{QStringLiteral("FLGSIN"), flgSin},
                    {QStringLiteral("UFEFAT"), ufeFat.trimmed().toUpper()},
                    {QStringLiteral("CODCF1"), codCf1.trimmed().toUpper()}});
}

void gravaAliquotaIcms(Query &itens, const Decimal &icmPe2)
{
    // Works on the row where `itens` stands, so the caller must have the item selected. Decimal
    // travels inside a QVariant to keep its own type instead of passing through a double.
    GravaNaLinha(itens, {{QStringLiteral("ICMPE2"), QVariant::fromValue(icmPe2)}});
}

QVariantMap impressaoLida(const Query &lista)
{
    // The map is a copy, so moving or reopening the list later does not alter it.
    // confirmaImpressao fetches FLGIMP and FLGATU by these capital names; the state it requires is
    // the fixed "Faturado".
    QVariantMap lida;
    for (const char *c : {"FLGIMP", "FLGATU", "SITFAT"})
        lida.insert(QLatin1String(c), Database::cleaned(lista.value(QLatin1String(c))));
    return lida;
}

QString mensagemNotaAlterada()
{
    return QStringLiteral("Nota Fiscal Cancelada por Outro Usuário: a Impressão não foi Confirmada.");
}

bool confirmaImpressao(const ChaveNota &chave, const QVariantMap &lida)
{
    // Only describes the update: the key finds the row, `exige` demands the state, and each
    // `altera` pairs the value read with the new one. Nothing is written before atualiza().
    EscritaGuardada e(QStringLiteral("FatPed"));
    e.chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTERES"), chave.dteRes)
        .chave(QStringLiteral("NUMRES"), chave.numRes)
        .chave(QStringLiteral("SEQLIB"), chave.seqLib)
        .chave(QStringLiteral("SEQFAT"), chave.seqFat)
        .exige(QStringLiteral("SITFAT"), QStringLiteral("Faturado"))
        .mensagemConflito(mensagemNotaAlterada())
        .altera(QStringLiteral("FLGATU"), lida.value(QStringLiteral("FLGATU")), QStringLiteral("F"))
        .altera(QStringLiteral("FLGIMP"), lida.value(QStringLiteral("FLGIMP")), QStringLiteral("Sim"));
    // Already confirmed when the list was read: leaves before any write, and false tells the
    // caller that this call changed nothing.
    if (rnConfirmada(lida.value(QStringLiteral("FLGIMP"))))
        return false;
    try {
        return e.atualiza();
    } catch (const UpdateConflictError &) {
        // Confirmed meanwhile at another desk, the note still issued: what this desk meant to
        // write is there.
        const QVariant agora = Database::scalar(QStringLiteral("select FLGIMP from FatPed") + RN_CHAVE
                                                    + QStringLiteral(" and SITFAT = 'Faturado'"),
                                                rnChave(chave));
        // Two desks read "Nao" and the first writes "Sim": the second fails its guard, reads "Sim"
        // here and returns false. Had the note been cancelled instead, the select would find no
        // "Faturado" row, the mark would come back empty and the conflict would go on to the
        // caller with its message.
        if (rnConfirmada(agora))
            return false;
        throw;
    }
}

QString motivoRecusa(const QString &sitFat)
{
    // Blanks around the state are ignored but capitals count. Any state other than the two named,
    // an empty one included, gets the last message with its text in it.
    const QString s = sitFat.trimmed();
    if (s == QLatin1String("Faturado"))
        return {};
    if (s == QLatin1String("Cancelado"))
        return QStringLiteral("Nota Fiscal Cancelada não pode ser Reimpressa.");
    return QStringLiteral("Nota Fiscal ainda não Faturada (Situação: %1) não pode ser Reimpressa.").arg(s);
}

QString validaFaixa(int inicial, int final, int qtdNfs, int &campo)
{
    // The rules run in a fixed order and the first one broken decides message and box. With 3
    // sheets: 0 to 2 fails on the initial box, 1 to 0 on the final one, 1 to 4 on the count with
    // `campo` still 0, 3 to 2 on the final box, and 2 to 3 passes.
    campo = 0;
    if (inicial <= 0)
        return QStringLiteral("Número de Sequencia Inicial de Nota Fiscal Informado Fora da Sequencia de Notas "
                              "Impressas para o Pedido.");
    if (final <= 0) {
        campo = 1;
        return QStringLiteral("Número de Sequencia Final de Nota Fiscal Informado Fora da Sequencia de Notas "
                              "Impressas para o Pedido.");
    }
    if (inicial < 1 || final > qtdNfs)
        return QStringLiteral("Sequencias Informadas estão Incorretas para as Notas Emitidas para o Pedido.");
    // Tested after the sheet count, so 5 to 4 of a 3-sheet note gets the message about the count,
    // not this one.
    if (inicial > final) {
        campo = 1;
        return QStringLiteral("Sequencia Final Informado é Menor que a Sequencia Inicial.");
    }
    return {};
}

} // namespace ReimpressaoNota
