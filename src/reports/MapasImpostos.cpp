/*
 * Declares the tax maps for ICMS and IPI, which share filters, columns and summary and differ in
 * their captions and sources. Each source is an Insert ... Select that writes into FatR13 either
 * an outgoing or an incoming movement with its day; the list reads the days from FatR14. The ICMS
 * sources work on whole notes and can leave out amounts under tax substitution, while the IPI
 * sources work on single items. The statements are put together from text pieces, some ending in "
 * and " and some complete, so the order in which they are joined matters.
 */
#include "reports/MapasImpostos.h"

#include "platform/db/FiltroLista.h"
#include "reports/NotaEmitida.h"

namespace {

using MapasImpostos::Imposto;

const QString kMapFormato = QStringLiteral("###,###,##0.00");

// The Select must go on with six values in the order of the column list: the day, two outgoing
// amounts, two incoming amounts and the IPI credited. mapSaida() and mapEntrada() supply them.
const QString kMapInsercao =
    QStringLiteral("Insert Into FatR13 (SeqArq, DteMov, TotVen, TotDic, TotCmp, TotCic, TotCip) Select :R_CHVTRB, ");

/// "Descontar Substituição Tributária" as one row the sources join (its value bound once).
const QString kMapDesconto =
    QStringLiteral(" Cross Join (Select Cast(:R_DESCST as Integer) as Desconta From RDB$DATABASE) Dsc");

/// An amount that adds nothing, with the box ticked, where `substituicao` holds.
QString mapDescontado(const QString &substituicao, const QString &valor)
{
    // With the box ticked, 100.00 under substitution counts 0 and 100.00 without it counts 100.00;
    // unticked, both count in full. The text refers to Dsc, so a statement using it must also
    // contain kMapDesconto.
    return QStringLiteral("Case When Dsc.Desconta = 1 and %1 Then 0 Else Coalesce(%2, 0) End").arg(substituicao, valor);
}

// A null substitution amount counts as 0, that is, as no substitution.
QString mapTemSubstituicao(const QString &coluna) { return QStringLiteral("Coalesce(%1, 0) > 0").arg(coluna); }

/// An outgoing source: the day, the total and the tax debited.
QString mapSaida(const QString &dia, const QString &total, const QString &imposto, const QString &origem)
{
    // `origem` must end inside a Where clause, as the test on the day is added with "and";
    // movements without a day are left out. Only the pieces written here go through arg(), so a
    // percent sign in `origem`, as in Like '9%', stays as it is.
    return kMapInsercao + QStringLiteral("%1, %2, %3, 0, 0, 0").arg(dia, total, imposto) + origem +
           QStringLiteral(" and %1 is not null").arg(dia);
}

/// An incoming source: the day, the total, the tax credited and (ICMS map) the IPI credited.
QString mapEntrada(const QString &dia, const QString &total, const QString &imposto, const QString &ipi,
                   const QString &origem)
{
    // The zeros fill TotVen and TotDic, so the amounts land in TotCmp, TotCic and TotCip. As in
    // mapSaida(), `origem` needs an open Where clause.
    return kMapInsercao + QStringLiteral("%1, 0, 0, %2, %3, %4").arg(dia, total, imposto, ipi) + origem +
           QStringLiteral(" and %1 is not null").arg(dia);
}

/// A source with its company, period and kind columns; the restricted company mode narrows it
/// by its company.
FonteTrabalho mapFonte(const QString &insercao, const QString &empresa, const QString &dia, const QString &modelo)
{
    FonteTrabalho f;
    f.insercao = insercao;
    // Both ends of the period are tested on the same day column that is stored as DteMov, so a
    // movement is listed under the day it was selected by.
    f.colunas = {{"CODEMP", empresa}, {"DTEMV1", dia}, {"DTEMV2", dia}, {"MODPFA", modelo}};
    f.colunaEmpresa = empresa;
    return f;
}

// Brings in the pattern only for its ModPfa. The left join keeps a note without a pattern; its
// kind is then null, which no chosen kind equals, so it counts only when the kind is left open.
const QString kMapJoinPfaGer =
    QStringLiteral(" Left Join EstPfa On EstPfa.CodPfa = FatGer.CodPfa and EstPfa.TipPfa = FatGer.TipPfa");
const QString kMapJoinPfaDCl =
    QStringLiteral(" Left Join EstPfa On EstPfa.CodPfa = FatDCl.CodPfa and EstPfa.TipPfa = FatDCl.TipPfa");
const QString kMapJoinLojPed = QStringLiteral(" Left Join LojPed On LojPed.CodEmp = LojFat.CodEmp"
                                              " and LojPed.DtePed = LojFat.DtePed and LojPed.NumPed = LojFat.NumPed");
// Ends in " and ", so a further condition has to follow it; kMapRma and kMapDevolucaoPropria are
// written the same way.
const QString kMapFatPed = QStringLiteral("FatPed.SitFat in ('Faturado', 'Devolvido') and ");
const QString kMapRma = QStringLiteral("CmpNfs.SitNfs in ('Concluido', 'Recebido', 'Recebido Parcialmente',"
                                       " 'Saldo Nao Atendido') and CmpNfs.NroNfs > 0 and ");
// A null FlgFsc counts as 'Nao'. Together with the 'Sim' asked for in kMapDevolucaoCliente, this
// puts a return in at most one of the two groups, so none is added twice.
const QString kMapDevolucaoPropria =
    QStringLiteral("FatDev.SitDev = 'Devolvido' and FatDev.NroNfs > 0 and Coalesce(FatDev.FlgFsc, 'Nao') = 'Nao' and ");
// A complete condition without a trailing " and ", unlike the pieces above, since nothing has to
// follow it.
const QString kMapDevolucaoCliente = QStringLiteral("FatDev.SitDev = 'Devolvido' and FatDev.FlgFsc = 'Sim'");
/// A return's kind: its pattern's, as its forms write it (ModPfa only for rows that carry it from before).
const QString kMapTipoDevolucao =
    QStringLiteral("Coalesce((Select EstPfa.ModPfa From EstPfa Where EstPfa.CodPfa = FatDev.CodPfa"
                   " and EstPfa.TipPfa = FatDev.TipPfa), FatDev.ModPfa)");

QVector<FonteTrabalho> mapFontesIcms()
{
    // The sources run through the outgoing notes first and the incoming ones after them. They do
    // not read each other's rows, so their order does not affect the amounts.
    QVector<FonteTrabalho> fs;
    // Commercial invoices; with the box ticked, their items without substitution.
    const auto itens = [](const char *coluna) {
        // Tests substitution item by item. An invoice with items of 100.00 without substitution
        // and 50.00 with it gives 100.00. The outer Coalesce turns the null sum of an invoice
        // without items into 0.
        return QStringLiteral("(Select Coalesce(Sum(%1), 0) From FatPe2 i Where i.CodEmp = FatPed.CodEmp"
                              " and i.DteRes = FatPed.DteRes and i.NumRes = FatPed.NumRes and i.SeqLib = FatPed.SeqLib"
                              " and i.SeqFat = FatPed.SeqFat)")
            .arg(mapDescontado(mapTemSubstituicao(QStringLiteral("i.TotSub")), QStringLiteral("i.") + QLatin1String(coluna)));
    };
    const auto nota = [&](const char *coluna, const char *item) {
        // Unticked, the amount comes straight from the invoice header; ticked, it is rebuilt from
        // the items. `coluna` is therefore a column of FatPed and `item` its counterpart in
        // FatPe2.
        return QStringLiteral("Case When Dsc.Desconta = 1 Then %1 Else Coalesce(FatPed.%2, 0) End")
            .arg(itens(item), QLatin1String(coluna));
    };
    // The total is TotGer on the header but TotGe2 on the items, while the ICMS has the same name
    // in both tables.
    fs << mapFonte(mapSaida("FatPed.DteFat", nota("TotGer", "TotGe2"), nota("TotIcm", "TotIcm"),
                            QStringLiteral(" From FatPed") + kMapDesconto + QStringLiteral(" Where ") + kMapFatPed +
                                condicaoNotaEmitida("FatPed")),
                   "FatPed.CodEmp", "FatPed.DteFat", "FatPed.ModPfa");
    // Store-front notes, with their order's kind.
    const QString lojSub = mapTemSubstituicao(QStringLiteral("LojFat.TotSub"));
    // Here the test is on the note as a whole: with the box ticked, a note of 200.00 with any
    // substitution amount above 0 adds nothing, even if only part of it is under substitution. The
    // kind comes from the order, so a note without an order has none.
    fs << mapFonte(mapSaida("LojFat.DteFat", mapDescontado(lojSub, "LojFat.TotGer"), mapDescontado(lojSub, "LojFat.TotIcm"),
                            QStringLiteral(" From LojFat") + kMapJoinLojPed + kMapDesconto +
                                QStringLiteral(" Where LojFat.SitFat = 'Faturado'")),
                   "LojFat.CodEmp", "LojFat.DteFat", "LojPed.ModPfa");
    // Other-type and customer-issued notes of kind "Saida".
    const QString gerSub = mapTemSubstituicao(QStringLiteral("FatGer.TotSu1"));
    // TipPfa chooses the direction. The same table is read again further down with 'Entrada', so
    // one note gives either an outgoing or an incoming row.
    fs << mapFonte(mapSaida("FatGer.DteFat", mapDescontado(gerSub, "FatGer.TotGe1"), mapDescontado(gerSub, "FatGer.TotIc1"),
                            QStringLiteral(" From FatGer") + kMapJoinPfaGer + kMapDesconto +
                                QStringLiteral(" Where FatGer.SitGer = 'Faturado' and FatGer.TipPfa = 'Saida' and ") +
                                condicaoNotaEmitida("FatGer")),
                   "FatGer.CodEmp", "FatGer.DteFat", "EstPfa.ModPfa");
    const QString dclSub = mapTemSubstituicao(QStringLiteral("FatDCl.TotSu1"));
    // Built like the FatGer source, but without condicaoNotaEmitida(); the state and the direction
    // are its only fixed conditions.
    fs << mapFonte(mapSaida("FatDCl.DteFat", mapDescontado(dclSub, "FatDCl.TotGe1"), mapDescontado(dclSub, "FatDCl.TotIc1"),
                            QStringLiteral(" From FatDCl") + kMapJoinPfaDCl + kMapDesconto +
                                QStringLiteral(" Where FatDCl.SitGer = 'Faturado' and FatDCl.TipPfa = 'Saida'")),
                   "FatDCl.CodEmp", "FatDCl.DteFat", "EstPfa.ModPfa");
    // RMA notes.
    const QString rmaSub = mapTemSubstituicao(QStringLiteral("CmpNfs.TotSu1"));
    // kMapRma asks for a note number above 0, which leaves out records whose number is null or
    // zero.
    fs << mapFonte(mapSaida("CmpNfs.DteFat", mapDescontado(rmaSub, "CmpNfs.TotGer"), mapDescontado(rmaSub, "CmpNfs.TotIcm"),
                            QStringLiteral(" From CmpNfs") + kMapDesconto + QStringLiteral(" Where ") + kMapRma +
                                condicaoNotaEmitida("CmpNfs")),
                   "CmpNfs.CodEmp", "CmpNfs.DteFat", "CmpNfs.ModPfa");
    // Returns with their own note, and on the customer's note.
    const QString devSub = mapTemSubstituicao(QStringLiteral("FatDev.TotSub"));
    // Both groups of returns take the same amounts and differ only in their condition. The first
    // piece ends in " and " and is completed by condicaoNotaEmitida(), while the second stands
    // alone.
    for (const QString &condicao : {kMapDevolucaoPropria + condicaoNotaEmitida("FatDev"), kMapDevolucaoCliente})
        fs << mapFonte(mapEntrada("FatDev.DteDev", mapDescontado(devSub, "FatDev.TotGer"),
                                  mapDescontado(devSub, "FatDev.TotIcm"), mapDescontado(devSub, "FatDev.TotIpi"),
                                  QStringLiteral(" From FatDev") + kMapDesconto + QStringLiteral(" Where ") + condicao),
                       "FatDev.CodEmp", "FatDev.DteDev", kMapTipoDevolucao);
    // Other-type and customer-issued notes of kind "Entrada".
    fs << mapFonte(mapEntrada("FatGer.DteFat", mapDescontado(gerSub, "FatGer.TotGe1"), mapDescontado(gerSub, "FatGer.TotIc1"),
                              mapDescontado(gerSub, "FatGer.TotIp1"),
                              QStringLiteral(" From FatGer") + kMapJoinPfaGer + kMapDesconto +
                                  QStringLiteral(" Where FatGer.SitGer = 'Faturado' and FatGer.TipPfa = 'Entrada' and ") +
                                  condicaoNotaEmitida("FatGer")),
                   "FatGer.CodEmp", "FatGer.DteFat", "EstPfa.ModPfa");
    // Reuses the substitution test of the outgoing notes, now with the IPI of the note as the
    // third amount.
    fs << mapFonte(mapEntrada("FatDCl.DteFat", mapDescontado(dclSub, "FatDCl.TotGe1"), mapDescontado(dclSub, "FatDCl.TotIc1"),
                              mapDescontado(dclSub, "FatDCl.TotIp1"),
                              QStringLiteral(" From FatDCl") + kMapJoinPfaDCl + kMapDesconto +
                                  QStringLiteral(" Where FatDCl.SitGer = 'Faturado' and FatDCl.TipPfa = 'Entrada'")),
                   "FatDCl.CodEmp", "FatDCl.DteFat", "EstPfa.ModPfa");
    // Purchase entries of types 1 and 2; with the box ticked, their items without substitution
    // (an item under substitution adds nothing, the entry's other items still count).
    const auto entrada = [](const char *coluna, const char *item) {
        // %1 takes the item column and %2 the header column, the reverse of the parameter order.
        // With the box ticked, an entry with items of 80.00 without substitution and 20.00 with it
        // gives 80.00; unticked, it gives the amount on the entry itself.
        return QStringLiteral("Case When Dsc.Desconta = 1 Then (Select Coalesce(Sum(i.%1), 0) From CmpEn2 i"
                              " Where i.CodEmp = CmpEnt.CodEmp and i.DteEnt = CmpEnt.DteEnt and i.NumEnt = CmpEnt.NumEnt"
                              " and Coalesce(i.TotSub, 0) <= 0) Else Coalesce(CmpEnt.%2, 0) End")
            .arg(QLatin1String(item), QLatin1String(coluna));
    };
    // Entries are placed by DteOpe, both for the period and for the day shown. An entry without a
    // type fails the "in (1, 2)" test and is left out.
    fs << mapFonte(mapEntrada("CmpEnt.DteOpe", entrada("TotGec", "TotGe2"), entrada("TotIcc", "TotIcm"),
                              entrada("TotIpc", "TotIpi"),
                              QStringLiteral(" From CmpEnt") + kMapDesconto +
                                  QStringLiteral(" Where CmpEnt.SitEnt = 'Concluida' and CmpEnt.CodTip in (1, 2)")),
                   "CmpEnt.CodEmp", "CmpEnt.DteOpe", "CmpEnt.ModPfa");
    return fs;
}

QVector<FonteTrabalho> mapFontesIpi()
{
    // Only the items of products "9..." taxed by IPI; their total and their IPI.
    const QString item = QStringLiteral(" and i.CodPro Like '9%' and Coalesce(i.TrbIpi, '') = 'Sim'");
    QVector<FonteTrabalho> fs;
    // One row is written for each item, with the header joined for its company, day and kind. The
    // amounts are passed as bare names because the loop at the end of the function looks for
    // exactly ", i.TotGe2, i.TotIpi" and wraps both in Coalesce. An item column with another name
    // needs its own replacement there. No Dsc row is joined here, so mapDescontado() cannot be
    // used in these sources.
    fs << mapFonte(mapSaida("FatPed.DteFat", "i.TotGe2", "i.TotIpi",
                            QStringLiteral(" From FatPe2 i Join FatPed On FatPed.CodEmp = i.CodEmp and FatPed.DteRes = i.DteRes"
                                           " and FatPed.NumRes = i.NumRes and FatPed.SeqLib = i.SeqLib"
                                           " and FatPed.SeqFat = i.SeqFat Where ") +
                                kMapFatPed + condicaoNotaEmitida("FatPed") + item),
                   "FatPed.CodEmp", "FatPed.DteFat", "FatPed.ModPfa");
    // These items find their note by ID_LojFat alone, while the order is still joined by company,
    // day and number for its kind.
    fs << mapFonte(mapSaida("LojFat.DteFat", "i.TotGe2", "i.TotIpi",
                            QStringLiteral(" From LojFa2 i Join LojFat On LojFat.ID_LojFat = i.ID_LojFat") + kMapJoinLojPed +
                                QStringLiteral(" Where LojFat.SitFat = 'Faturado'") + item),
                   "LojFat.CodEmp", "LojFat.DteFat", "LojPed.ModPfa");
    // Shared by the outgoing and incoming sources of FatGer. It stops before the Where clause, so
    // each use writes its own, with its direction.
    const QString ger = QStringLiteral(" From FatGe2 i Join FatGer On FatGer.CodEmp = i.CodEmp and FatGer.DteGer = i.DteGer"
                                       " and FatGer.NumGer = i.NumGer") +
                        kMapJoinPfaGer;
    const QString dcl = QStringLiteral(" From FatDc2 i Join FatDCl On FatDCl.CodEmp = i.CodEmp and FatDCl.DteGer = i.DteGer"
                                       " and FatDCl.NumGer = i.NumGer") +
                        kMapJoinPfaDCl;
    fs << mapFonte(mapSaida("FatGer.DteFat", "i.TotGe2", "i.TotIpi",
                            ger + QStringLiteral(" Where FatGer.SitGer = 'Faturado' and FatGer.TipPfa = 'Saida' and ") +
                                condicaoNotaEmitida("FatGer") + item),
                   "FatGer.CodEmp", "FatGer.DteFat", "EstPfa.ModPfa");
    fs << mapFonte(mapSaida("FatDCl.DteFat", "i.TotGe2", "i.TotIpi",
                            dcl + QStringLiteral(" Where FatDCl.SitGer = 'Faturado' and FatDCl.TipPfa = 'Saida'") + item),
                   "FatDCl.CodEmp", "FatDCl.DteFat", "EstPfa.ModPfa");
    // The item total of this table is TotNf2, which is why the loop at the end has a second
    // replacement.
    fs << mapFonte(mapSaida("CmpNfs.DteFat", "i.TotNf2", "i.TotIpi",
                            QStringLiteral(" From CmpNf2 i Join CmpNfs On CmpNfs.CodEmp = i.CodEmp and CmpNfs.DteNfs = i.DteNfs"
                                           " and CmpNfs.SeqNfs = i.SeqNfs Where ") +
                                kMapRma + condicaoNotaEmitida("CmpNfs") + item),
                   "CmpNfs.CodEmp", "CmpNfs.DteFat", "CmpNfs.ModPfa");
    // Unlike `ger` and `dcl`, this text already ends in "Where ", so the condition that follows
    // must not begin with "and". The join uses all six key columns, the last of which tells apart
    // several returns of one invoice.
    const QString dev = QStringLiteral(" From FatDv2 i Join FatDev On FatDev.CodEmp = i.CodEmp and FatDev.DteRes = i.DteRes"
                                       " and FatDev.NumRes = i.NumRes and FatDev.SeqLib = i.SeqLib"
                                       " and FatDev.SeqFat = i.SeqFat and FatDev.SeqDev = i.SeqDev Where ");
    // The tax credited here is the item's IPI, and it goes into TotCic; TotCip stays 0 because it
    // holds the IPI only in the ICMS map.
    for (const QString &condicao : {kMapDevolucaoPropria + condicaoNotaEmitida("FatDev"), kMapDevolucaoCliente})
        fs << mapFonte(mapEntrada("FatDev.DteDev", "i.TotGe2", "i.TotIpi", "0", dev + condicao + item), "FatDev.CodEmp",
                       "FatDev.DteDev", kMapTipoDevolucao);
    fs << mapFonte(mapEntrada("FatGer.DteFat", "i.TotGe2", "i.TotIpi", "0",
                              ger + QStringLiteral(" Where FatGer.SitGer = 'Faturado' and FatGer.TipPfa = 'Entrada' and ") +
                                  condicaoNotaEmitida("FatGer") + item),
                   "FatGer.CodEmp", "FatGer.DteFat", "EstPfa.ModPfa");
    fs << mapFonte(mapEntrada("FatDCl.DteFat", "i.TotGe2", "i.TotIpi", "0",
                              dcl + QStringLiteral(" Where FatDCl.SitGer = 'Faturado' and FatDCl.TipPfa = 'Entrada'") + item),
                   "FatDCl.CodEmp", "FatDCl.DteFat", "EstPfa.ModPfa");
    // Coalesce lets an entry without a type through, since 0 is not 3, whereas the ICMS source
    // accepts only types 1 and 2.
    fs << mapFonte(mapEntrada("CmpEnt.DteOpe", "i.TotGe2", "i.TotIpi", "0",
                              QStringLiteral(" From CmpEn2 i Join CmpEnt On CmpEnt.CodEmp = i.CodEmp and CmpEnt.DteEnt = i.DteEnt"
                                             " and CmpEnt.NumEnt = i.NumEnt Where CmpEnt.SitEnt = 'Concluida'"
                                             " and Coalesce(CmpEnt.CodTip, 0) <> 3") +
                                  item),
                   "CmpEnt.CodEmp", "CmpEnt.DteOpe", "CmpEnt.ModPfa");
    // Item amounts of a missing column count nothing.
    for (FonteTrabalho &f : fs)
        f.insercao.replace(QStringLiteral(", i.TotGe2, i.TotIpi"), QStringLiteral(", Coalesce(i.TotGe2, 0), Coalesce(i.TotIpi, 0)"))
            .replace(QStringLiteral(", i.TotNf2, i.TotIpi"), QStringLiteral(", Coalesce(i.TotNf2, 0), Coalesce(i.TotIpi, 0)"));
    return fs;
}

// The keys are the upper-case field names listed in `somas`. A name that is not there gives a
// default Decimal instead of failing.
Decimal mapSoma(const QHash<QString, Decimal> &s, const char *campo) { return s.value(QString::fromLatin1(campo)); }

/// The balance of the period with its word: credit when above 0.
QString mapSaldo(const QHash<QString, Decimal> &s)
{
    // Credit less debit: 300.00 credited and 450.00 debited give -150.00 and the word "Débito". A
    // balance of exactly 0 is also "Débito", as in the TIPSLD column of each day.
    const Decimal saldo = mapSoma(s, "TOTCIC") - mapSoma(s, "TOTDIC");
    return formatNumber(saldo, kMapFormato) +
           (saldo > Decimal() ? QStringLiteral("  Crédito") : QStringLiteral("  Débito"));
}

RelatorioDeclarado mapDeclara(Imposto imposto)
{
    using namespace TabelaLista;
    // The name of the tax goes into the window title, the column captions and the summary; apart
    // from these, only the choice of sources depends on `imposto`.
    const QString nome = imposto == Imposto::Icms ? QStringLiteral("ICMS") : QStringLiteral("IPI");
    RelatorioDeclarado rel;
    rel.lista.filtros = {
        FiltroCodigoEmpresa(QStringLiteral("CODEMP")),
        {"DTEMV1", "Faturados no Periodo de :", C::DataDigitada, "DTEMOV", F::MaiorIgual, F::Data, "EdPsqDteres1"},
        {"DTEMV2", "Faturados no Periodo de :", C::DataDigitada, "DTEMOV", F::MenorIgual, F::Data, "EdPsqDteres2", P::Ate},
        {"MODPFA", "Tipo de Nota Emitida", C::Opcao, "MODPFA", F::Igual, F::Texto, "EdPsqModPfa"},
    };
    // The first, empty entry stands beside the kinds so that the map can be read without choosing
    // one. The kinds are compared as text with each source's own ModPfa expression.
    rel.listas.insert(QStringLiteral("MODPFA"),
                      {{"", "RMA", "Vendas", "Compras", "Retornos", "Servicos", "Remessas", "Anulacoes", "Aquisicoes",
                        "Devolucoes", "Transferencias", "Industrializacoes", "Outros"},
                       "",
                       "EdPsqModPfa"});
    rel.trabalho.tabela = QStringLiteral("FatR13");
    // The sources insert into FatR13, but the key is tested on FatR14, the relation the list
    // selects from.
    rel.trabalho.colunaChave = QStringLiteral("FatR14.SeqArq");
    rel.trabalho.fontes = imposto == Imposto::Icms ? mapFontesIcms() : mapFontesIpi();
    // In TIPSLD both words are cast to the same type and length, and the Else branch takes a
    // balance of 0 or null as well as a negative one.
    rel.lista.colunas = {
        {"DTEMOV", "Data", 10, "FatR14.DteMov", {}},
        {"TOTVEN", "    Total Saidas", 14, "FatR14.TotVen", kMapFormato},
        {"TOTDIC", "    Débito " + nome, 14, "FatR14.TotDic", kMapFormato},
        {"TOTCMP", "    Total Entradas", 14, "FatR14.TotCmp", kMapFormato},
        {"TOTCIC", "    Crédito " + nome, 14, "FatR14.TotCic", kMapFormato},
        {"TIPSLD", "", 7,
         "Case When FatR14.SldMov > 0 Then Cast('Crédito' as VarChar(7)) Else Cast('Débito' as VarChar(7)) End as TipSld",
         {}},
        {"SLDMOV", "    Saldo " + nome, 14, "FatR14.SldMov", kMapFormato},
    };
    rel.lista.chave = QStringList{"FatR14.DteMov"};
    rel.lista.outras = QStringList{"FatR14.SeqArq", "FatR14.TotDip", "FatR14.TotCip", "FatR14.TotDev",
                                   "FatR14.TdeIcm", "FatR14.TdeIpi"};
    rel.lista.origem = QStringLiteral(" From FatR14 Where 1 = 1");
    rel.janela = QStringLiteral("Mapas - ") + nome;
    rel.ordem = QStringLiteral("DTEMOV");
    // These four are the fields the summary below reads through mapSoma(), so removing one would
    // leave its summary line, and possibly the balance, at the default value.
    rel.somas = QStringList{"TOTVEN", "TOTDIC", "TOTCMP", "TOTCIC"};
    rel.digitosNoCabecalho = {{QStringLiteral("CODEMP"), 3}};
    rel.pagina.orientation = QPageLayout::Portrait;
    rel.pagina.margins = QMarginsF(6.35, 6.35, 6.35, 6.35);
    rel.unidade = QStringLiteral("dia");
    rel.unidades = QStringLiteral("dias");
    rel.nomeConsulta = QStringLiteral("FatR13");
    rel.nomeSelecionar = QStringLiteral("bSelecionar");
    rel.nomeImprimir = QStringLiteral("bImprimir");
    // Makes one formatting function per field. It keeps only the pointer to the name, which stays
    // valid because each call passes a string literal.
    auto soma = [](const char *campo) {
        return [campo](const QHash<QString, Decimal> &s) { return formatNumber(mapSoma(s, campo), kMapFormato); };
    };
    // The lines follow the order given here, with the balance last; it is computed from the
    // period's totals and not from the daily balances.
    rel.resumo = {
        {QStringLiteral("Total Saidas"), soma("TOTVEN")},
        {QStringLiteral("Débito ") + nome, soma("TOTDIC")},
        {QStringLiteral("Total Entradas"), soma("TOTCMP")},
        {QStringLiteral("Crédito ") + nome, soma("TOTCIC")},
        {QStringLiteral("Saldo ") + nome, mapSaldo},
    };
    return rel;
}

} // namespace

namespace MapasImpostos {

const RelatorioDeclarado &declaracao(Imposto imposto)
{
    // Both maps are built on the first call, whichever tax is asked for, and are kept until the
    // program ends. The returned reference is shared by every caller and is const for that reason.
    static const RelatorioDeclarado icms = mapDeclara(Imposto::Icms);
    static const RelatorioDeclarado ipi = mapDeclara(Imposto::Ipi);
    return imposto == Imposto::Icms ? icms : ipi;
}

} // namespace MapasImpostos
