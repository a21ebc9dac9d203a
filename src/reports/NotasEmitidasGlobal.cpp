/*
 * Declares a report that gathers notes from eight sources over seven tables into the work table
 * FatR16 and lists them from there. A source pairs an Insert ... Select, which puts its own
 * columns into the common order of FatR16, with a map that says which of its expressions answers
 * which filter. The differences between the kinds of note stay inside the sources, so the grid,
 * its order and its sums deal with one table. The declaration is built once and shared by all
 * callers.
 */
#include "reports/NotasEmitidasGlobal.h"

#include "platform/db/FiltroLista.h"
#include "reports/NotaEmitida.h"

namespace {

// Used by the six total columns; the number, kind, day and name columns have no format.
const QString kNegFormato = QStringLiteral("###,###,##0.00");

/// A note's state as the "Canceladas" box picks it: 'Emitida', 'Cancelada' or null (neither).
QString negSituacao(const QString &emitida, const QString &cancelada)
{
    // The Case tests `emitida` first, so a row that met both conditions would count as 'Emitida'.
    // Both results are cast to VarChar(9), the length of 'Cancelada', which gives the expression
    // one type wide enough for either. There is no Else: a note in neither state gets null, and
    // null equals nothing, so a filter on either state leaves it out.
    QString s = QStringLiteral("(Case When %1 Then Cast('Emitida' as VarChar(9))").arg(emitida);
    // With an empty `cancelada` the second branch is not written, and the source can give only
    // 'Emitida' or null. The returns on the customer's note use this.
    if (!cancelada.isEmpty())
        s += QStringLiteral(" When %1 Then Cast('Cancelada' as VarChar(9))").arg(cancelada);
    return s + QStringLiteral(" End)");
}

/// The operation a kind of note always is.
QString negOperacao(const char *tipo) { return QStringLiteral("Cast('%1' as VarChar(10))").arg(QLatin1String(tipo)); }

// Common head of the sources' statements. The work key is bound as :R_CHVTRB and goes into SeqArq;
// a source must then append exactly eleven expressions, from NroNfs to DteNfe. They are matched by
// position, not by name: swapping TotIcm and TotIpi in a source would raise no error and would put
// the amounts under the wrong headings. A source that lacks a value still has to fill its place,
// as the purchase entries do with 0 for PIS and COFINS and Null for the transmission day.
const QString kNegColunas = QStringLiteral(
    "Insert Into FatR16 (SeqArq, NroNfs, ApeCli, TotFat, TotGer, TotIcm, TotIpi, TotPis, TotCof, ModPfa, DteFat, DteNfe)"
    " Select :R_CHVTRB, ");

/// A source's columns by filter: state, kind, client-not-registered mark, operation, company,
/// client, supplier, issue day, cancellation day, transmission day, and the note's state.
FonteTrabalho negFonte(const QString &insercao, const QString &empresa, const QString &uf, const QString &modelo,
                       const QString &marca, const QString &operacao, const QString &cliente, const QString &fornecedor,
                       const QString &emissao, const QString &cancelamento, const QString &transmissao,
                       const QString &situacao)
{
    FonteTrabalho f;
    f.insercao = insercao;
    // The keys repeat those of the filters in declaracao(), so a filter added there needs an entry
    // here. Both ends of a period take the same expression, because the filter itself carries the
    // >= or <= comparison. An empty expression says that the kind has no such column: a sale has
    // no supplier, and a purchase entry or RMA note has no client.
    f.colunas = {{"CODEMP", empresa},        {"UFERES", uf},           {"MODPFA", modelo},
                 {"NAOCAD", marca},          {"TIPOPE", operacao},     {"CODCLI", cliente},
                 {"CODFOR", fornecedor},     {"DTEFT1", emissao},      {"DTEFT2", emissao},
                 {"DTECN1", cancelamento},   {"DTECN2", cancelamento}, {"DTENF1", transmissao},
                 {"DTENF2", transmissao},    {"SITUACAO", situacao}};
    // The restricted company mode narrows each kind by its company.
    f.colunaEmpresa = empresa;
    return f;
}

} // namespace

namespace NotasEmitidasGlobal {

const RelatorioDeclarado &declaracao()
{
    // Built on the first call and kept until the program ends; later calls return the same object.
    // The lambda reads this file's string constants, so declaracao() must not be called while
    // another file's global objects are still being initialised, when those constants may not
    // exist yet.
    static const RelatorioDeclarado r = [] {
        using namespace TabelaLista;
        RelatorioDeclarado rel;
        FiltroDeclarado fornecedor{"CODFOR", "Fornecedor", C::Numero, "CODFOR", F::Igual, F::Inteiro, "EdPsqCodFor"};
        // The insert into FatR16 fills no company, state, operation, client code, supplier code,
        // cancellation day or note state. Those filters can therefore only work on the sources,
        // through the expressions given to negFonte, before the rows are copied. Both ends of a
        // period are inclusive: the same day typed twice asks for that one day.
        rel.lista.filtros = {
            {"UFERES", "Estado de", C::Estado, "UFERES", F::Igual, F::Texto, "EdPsqUfeRes"},
            {"MODPFA", "Tipo de Nota Emitida", C::Opcao, "MODPFA", F::Igual, F::Texto, "EdPsqModPfa"},
            {"NAOCAD", "Nao Cadastrados", C::Opcao, "NAOCAD", F::Igual, F::Texto, "NaoCadastrados"},
            {"TIPOPE", "Tipo de Operação :", C::Opcao, "TIPOPE", F::Igual, F::Texto, "EdPsqTipOpe"},
            FiltroCodigoEmpresa(QStringLiteral("CODEMP")),
            FiltroCodigoCliente(QStringLiteral("CODCLI")),
            fornecedor,
            {"DTEFT1", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MaiorIgual, F::Data, "EdPsqDteFt1"},
            {"DTEFT2", "Emitidas no Periodo de", C::DataDigitada, "DTEFAT", F::MenorIgual, F::Data, "EdPsqDteFt2", P::Ate},
            {"DTENF1", "Transmitidas em", C::DataDigitada, "DTENFE", F::MaiorIgual, F::Data, "EdPsqDteNf1"},
            {"DTENF2", "Transmitidas em", C::DataDigitada, "DTENFE", F::MenorIgual, F::Data, "EdPsqDteNf2", P::Ate},
            {"DTECN1", "Canceladas no Periodo de", C::Opcao, "DTECAN", F::MaiorIgual, F::Data, "DteCan1"},
            {"DTECN2", "Canceladas no Periodo de", C::Opcao, "DTECAN", F::MenorIgual, F::Data, "DteCan2"},
            {"SITUACAO", "Canceladas", C::Opcao, "SITUACAO", F::Igual, F::Texto, "ckCanceladas"},
        };
        // The filter compares with =, so a choice finds a note only when its text equals the kind
        // the source gives. A note whose kind is null, such as an other-type note without a
        // profile row, matches none of the choices.
        rel.listas.insert(QStringLiteral("MODPFA"),
                          {{"", "RMA", "Vendas", "Compras", "Retornos", "Servicos", "Remessas", "Anulacoes",
                            "Aquisicoes", "Devolucoes", "Transferencias", "Industrializacoes", "Nao Cadastrados",
                            "Outros"},
                           "",
                           "EdPsqModPfa"});
        // 'Saida' leaves out the returns and the purchase entries, whose operation is the constant
        // 'Entrada'; 'Entrada' leaves out the commercial invoices, store-front notes and RMA
        // notes. The other-type and customer-issued notes answer with their own TipPfa, so they
        // can appear under either.
        rel.listas.insert(QStringLiteral("TIPOPE"), {{"", "Saida", "Entrada"}, "Saida", "EdPsqTipOpe"});

        // Stands in for the transmission day of the sources that have none. The cast gives the
        // null a date type to compare with the bound day, and since no comparison with null is
        // true, a transmission period drops those notes.
        const QString semData = QStringLiteral("Cast(Null as Date)");
        // Valid only in a source that joins FinCli. The store-front source has no such join and
        // fetches the same mark with a subselect, limited to one row so that it stays a single
        // value.
        const QString cliMarca = QStringLiteral("FinCli.CodMcr");
        TabelaTrabalho &t = rel.trabalho;
        t.tabela = QStringLiteral("FatR16");
        // Must be the column that kNegColunas fills with :R_CHVTRB, or the rows written under a
        // key could not be found again by it.
        t.colunaChave = QStringLiteral("FatR16.SeqArq");
        // Commercial invoices; a note whose client row is missing is listed all the same.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("FatPed.NroNfs, FinCli.NomCli, FatPed.TotFat, FatPed.TotGer, FatPed.TotIcm,"
                                      " FatPed.TotIpi, FatPed.TotPis, FatPed.TotCof, FatPed.ModPfa, FatPed.DteFat,"
                                      " FatPed.DteNfe From FatPed Left Join FinCli On FinCli.CodCli = FatPed.CodCli"
                                      " Where 1 = 1"),
            "FatPed.CodEmp", "FatPed.UfeFat", "FatPed.ModPfa", cliMarca, negOperacao("Saida"), "FatPed.CodCli", {},
            "FatPed.DteFat", "FatPed.DteCan", "FatPed.DteNfe",
            negSituacao(QStringLiteral("FatPed.SitFat in ('Faturado', 'Devolvido') and ") + condicaoNotaEmitida("FatPed"),
                        QStringLiteral("FatPed.SitFat = 'Cancelado'")));
        // Store-front notes, with their order's kind and client.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("LojFat.NroNfs, LojFat.NomCli, LojFat.TotFat, LojFat.TotGer, LojFat.TotIcm,"
                                      " LojFat.TotIpi, LojFat.TotPis, LojFat.TotCof, LojPed.ModPfa, LojFat.DteFat,"
                                      " LojFat.DteNfe From LojFat Left Join LojPed On LojPed.CodEmp = LojFat.CodEmp"
                                      " and LojPed.DtePed = LojFat.DtePed and LojPed.NumPed = LojFat.NumPed"
                                      " Where 1 = 1"),
            "LojFat.CodEmp", "LojFat.UfeFat", "LojPed.ModPfa",
            "(Select First 1 FinCli.CodMcr From FinCli Where FinCli.CodCli = LojFat.CodCli)", negOperacao("Saida"),
            "LojPed.CodCli", {}, "LojFat.DteFat", "LojFat.DteCan", "LojFat.DteNfe",
            negSituacao(QStringLiteral("LojFat.SitFat = 'Faturado'"), QStringLiteral("LojFat.SitFat = 'Cancelado'")));
        // Other-type notes, by their profile's kind and operation.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("FatGer.NroNfs, FinCli.NomCli, FatGer.TotIt1, FatGer.TotGe1, FatGer.TotIc1,"
                                      " FatGer.TotIp1, FatGer.TotPis, FatGer.TotCof, EstPfa.ModPfa, FatGer.DteFat,"
                                      " FatGer.DteNfe From FatGer Left Join FinCli On FinCli.CodCli = FatGer.CodCli"
                                      " Left Join EstPfa On EstPfa.CodPfa = FatGer.CodPfa and EstPfa.TipPfa = FatGer.TipPfa"
                                      " Where 1 = 1"),
            "FatGer.CodEmp", "FatGer.UfeGer", "EstPfa.ModPfa", cliMarca, "FatGer.TipPfa", "FatGer.CodCli", {},
            "FatGer.DteFat", "FatGer.DteCan", "FatGer.DteNfe",
            negSituacao(QStringLiteral("FatGer.SitGer = 'Faturado' and ") + condicaoNotaEmitida("FatGer"),
                        QStringLiteral("FatGer.SitGer = 'Cancelado'")));
        // Notes the customer issued for its returns: no transmission day (a transmission period
        // leaves them out); cancelled ones by their issue day.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("FatDCl.NroNfs, FinCli.NomCli, FatDCl.TotIt1, FatDCl.TotGe1, FatDCl.TotIc1,"
                                      " FatDCl.TotIp1, FatDCl.TotPis, FatDCl.TotCof, EstPfa.ModPfa, FatDCl.DteFat,"
                                      " Null From FatDCl Left Join FinCli On FinCli.CodCli = FatDCl.CodCli"
                                      " Left Join EstPfa On EstPfa.CodPfa = FatDCl.CodPfa and EstPfa.TipPfa = FatDCl.TipPfa"
                                      " Where 1 = 1"),
            "FatDCl.CodEmp", "FatDCl.UfeGer", "EstPfa.ModPfa", cliMarca, "FatDCl.TipPfa", "FatDCl.CodCli", {},
            "FatDCl.DteFat", "FatDCl.DteFat", semData,
            negSituacao(QStringLiteral("FatDCl.SitGer = 'Faturado'"), QStringLiteral("FatDCl.SitGer = 'Cancelado'")));
        // Returns with their own note (a null fiscal mark is not the customer's note) and, issued
        // only, returns on the customer's note. A return's forms keep the customer's number in
        // NfsCli (NroNfs stays empty until an entry note of the company's own is issued), the
        // state in UfeDev, the kind in the return's pattern, and the cancellation day in DteCan
        // (the cancellation of notes) or DtcDev (the returns list's own cancel). UfeGer, ModDev
        // and ModPfa are only read for rows that carry them from before.
        const QString devNumero = QStringLiteral("Coalesce(NullIf(FatDev.NroNfs, 0), FatDev.NfsCli)");
        // Coalesce stops at the first value that is not null, and an empty text is not null:
        // UfeGer is read only when UfeDev is null, not when it is blank.
        const QString devEstado = QStringLiteral("Coalesce(FatDev.UfeDev, FatDev.UfeGer)");
        // Serves both as the selected kind and as the MODPFA filter's expression, so the kind
        // shown is the kind searched. It needs the EstPfa join in `devolucao`; when no pattern row
        // matches, the first non-null of the return's own two columns is used.
        const QString devTipo = QStringLiteral("Coalesce(EstPfa.ModPfa, FatDev.ModDev, FatDev.ModPfa)");
        // When both days are filled, DteCan wins, and the cancellation period tests that day
        // alone.
        const QString devCancelamento = QStringLiteral("Coalesce(FatDev.DteCan, FatDev.DtcDev)");
        // Shared by the two return sources, which differ only in their state expression. The
        // number falls back when NroNfs is null or zero: NroNfs 0 with NfsCli 4512 lists 4512,
        // while NroNfs 87 lists 87 whatever NfsCli holds.
        const QString devolucao =
            kNegColunas + devNumero + QStringLiteral(", FinCli.NomCli, FatDev.TotDev, FatDev.TotGer, FatDev.TotIcm,"
                                                     " FatDev.TotIpi, FatDev.TotPis, FatDev.TotCof, ")
            + devTipo + QStringLiteral(", FatDev.DteDev, FatDev.DteNfe From FatDev"
                                       " Left Join FinCli On FinCli.CodCli = FatDev.CodCli"
                                       " Left Join EstPfa On EstPfa.CodPfa = FatDev.CodPfa and EstPfa.TipPfa = FatDev.TipPfa"
                                       " Where 1 = 1");
        // The issued state asks for an own number, a fiscal mark that is null or 'Nao', and a note
        // sent or printed. The cancelled state asks for none of these, so this source takes the
        // cancelled returns of both kinds, including those on the customer's note.
        t.fontes << negFonte(devolucao, "FatDev.CodEmp", devEstado, devTipo, cliMarca, negOperacao("Entrada"),
                             "FatDev.CodCli", {}, "FatDev.DteDev", devCancelamento, "FatDev.DteNfe",
                             negSituacao(QStringLiteral("FatDev.SitDev = 'Devolvido' and FatDev.NroNfs > 0 and "
                                                        "Coalesce(FatDev.FlgFsc, 'Nao') = 'Nao' and ") +
                                             condicaoNotaEmitida("FatDev"),
                                         QStringLiteral("FatDev.SitDev = 'Cancelado'")));
        // Has no cancelled state because the source above already covers all cancelled returns;
        // adding one here would list them twice and double their totals. Issued returns cannot
        // repeat either, since FlgFsc = 'Sim' here excludes the null or 'Nao' required there. The
        // sent or printed test is left out, as the note is the customer's and not the company's.
        t.fontes << negFonte(devolucao, "FatDev.CodEmp", devEstado, devTipo, cliMarca, negOperacao("Entrada"),
                             "FatDev.CodCli", {}, "FatDev.DteDev", devCancelamento, "FatDev.DteNfe",
                             negSituacao(QStringLiteral("FatDev.SitDev = 'Devolvido' and FatDev.FlgFsc = 'Sim'"), {}));
        // Purchase entries of types 1 and 2: no PIS, COFINS nor transmission day; cancelled ones
        // by their operation day.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("CmpEnt.NumDoc, FinFor.NomFor, CmpEnt.TotEnc, CmpEnt.TotGec, CmpEnt.TotIcc,"
                                      " CmpEnt.TotIpc, 0, 0, CmpEnt.ModPfa, CmpEnt.DteOpe, Null"
                                      " From CmpEnt Left Join FinFor On FinFor.CodFor = CmpEnt.CodFor"
                                      " Where CmpEnt.CodTip in (1, 2)"),
            "CmpEnt.CodEmp", "CmpEnt.UfeEnt", "CmpEnt.ModPfa", {}, negOperacao("Entrada"), {}, "CmpEnt.CodFor",
            "CmpEnt.DteOpe", "CmpEnt.DteOpe", semData,
            negSituacao(QStringLiteral("CmpEnt.SitEnt = 'Concluida'"), QStringLiteral("CmpEnt.SitEnt = 'Cancelada'")));
        // RMA notes.
        t.fontes << negFonte(
            kNegColunas + QStringLiteral("CmpNfs.NroNfs, FinFor.NomFor, CmpNfs.TotIt1, CmpNfs.TotGe1, CmpNfs.TotIc1,"
                                      " CmpNfs.TotIp1, CmpNfs.TotPis, CmpNfs.TotCof, CmpNfs.ModPfa, CmpNfs.DteFat,"
                                      " CmpNfs.DteNfe From CmpNfs Left Join FinFor On FinFor.CodFor = CmpNfs.CodFor"
                                      " Where 1 = 1"),
            "CmpNfs.CodEmp", "CmpNfs.UfeNfs", "CmpNfs.ModPfa", {}, negOperacao("Saida"), {}, "CmpNfs.CodFor",
            "CmpNfs.DteFat", "CmpNfs.DteCan", "CmpNfs.DteNfe",
            negSituacao(QStringLiteral("CmpNfs.SitNfs in ('Concluido', 'Recebido', 'Faturado', 'Recebido Parcialmente',"
                                       " 'Saldo Nao Atendido') and CmpNfs.NroNfs > 0 and ") +
                            condicaoNotaEmitida("CmpNfs"),
                        QStringLiteral("CmpNfs.SitNfs = 'Cancelado'")));

        // Every expression reads FatR16, so the names and kinds need no join here. A new column
        // that the work table does not yet fill takes three changes together: its name in
        // kNegColunas, a value at the same position in all the sources' Select lists, and an entry
        // here.
        rel.lista.colunas = {
            {"NRONFS", "Nota Fiscal", 9, "FatR16.NroNfs", {}},
            {"MODPFA", "Tipo", 14, "FatR16.ModPfa", {}},
            {"DTEFAT", "Emissão", 10, "FatR16.DteFat", {}},
            {"DTENFE", "Dte. Transmissao", 10, "FatR16.DteNfe", {}},
            {"APECLI", "Emitida Para", 30, "FatR16.ApeCli", {}},
            {"TOTFAT", "Total Itens", 13, "FatR16.TotFat", kNegFormato},
            {"TOTGER", "Total da Nota", 13, "FatR16.TotGer", kNegFormato},
            {"TOTICM", "Total ICMS", 12, "FatR16.TotIcm", kNegFormato},
            {"TOTIPI", "Total IPI", 12, "FatR16.TotIpi", kNegFormato},
            {"TOTPIS", "Total PIS", 12, "FatR16.TotPis", kNegFormato},
            {"TOTCOF", "Total COFINS", 12, "FatR16.TotCof", kNegFormato},
        };
        // The notes of a day by their number (the key orders the rows of equal sort values).
        rel.lista.chave = QStringList{"FatR16.NroNfs"};
        // The condition that always holds lets further ones follow with "and" without checking
        // whether a Where is already there.
        rel.lista.origem = QStringLiteral(" From FatR16 Where 1 = 1");
        rel.janela = QStringLiteral("Relação de Notas Fiscais Emitidas (Global)");
        // A key from the column list above, not a column name of FatR16; renaming the key there
        // means renaming it here.
        rel.ordem = QStringLiteral("DTEFAT");
        // Also keys of the column list: the same six that carry kNegFormato. A new money column is
        // not summed until its key is added here.
        rel.somas = QStringList{"TOTFAT", "TOTGER", "TOTICM", "TOTIPI", "TOTPIS", "TOTCOF"};
        // Eleven columns share a row, six of them amounts and one a name, so the page is laid on
        // its side to give them width.
        rel.pagina.orientation = QPageLayout::Landscape;
        rel.unidade = QStringLiteral("nota");
        rel.unidades = QStringLiteral("notas");
        rel.nomeConsulta = QStringLiteral("FatR16");
        rel.nomeGrade = QStringLiteral("grR16");
        rel.nomeSelecionar = QStringLiteral("bbPesquisa");
        rel.nomeImprimir = QStringLiteral("bImprimir");
        return rel;
    }();
    return r;
}

} // namespace NotasEmitidasGlobal
