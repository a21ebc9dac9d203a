/*
 * Builds the statements and dataset writes behind the browser and entry form of these notes, paper
 * and NF-e. Each list statement is one declared selection that already ends in its variant
 * condition, so further conditions and an ordering can simply be appended. Company, date and
 * number form the key shared by list, items and header. The header stays on one cached dataset,
 * prepared once by preparaCabecalho, filled by novoCabecalho and aplicaPadrao, and written by
 * gravaCabecalho. That last step finds the row again by its tag, as a new note has no number
 * before it is stored.
 */
#include "othernotes/OutrasNotas.h"

#include <QDateTime>

#include "notebase/GravaLinha.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"

// The fields are given by position, in the order the struct declares them, so a field added there
// needs its value at the same place in both tables.
const DiferencasOutrasNotas &diferencasOutrasNotas(VarianteNota variante)
{
    static const DiferencasOutrasNotas papel{
        "fmManGer", "Outros Tipos de Notas Fiscais", "fmManNge", "Outros Tipos de Notas Fiscais", "F6 - Cancelar",
        false, true, true, false, "Campo de Preenchimento Obrigatorio não Informado.",
        "Campo de Preenchimento Obrigatorio não Informado", "Endereço de Faturamento do Cliente Esta Incompleto."};
    static const DiferencasOutrasNotas nfe{
        "fmManGer_NFE", "Outros Tipos de Notas Fiscais - Emissão da NF-e", "fmManNge_NFE2",
        "Quarvel - Outros Tipos de Notas Fiscais - Emissão de NF-e", "F6 - Excluir", true, false, false, true,
        "Campo de preenchimento obrigatorio não informado.", "Campo de preenchimento obrigatorio não informado.",
        "Endereço de faturamento do cliente esta incompleto."};
    return variante == VarianteNota::Papel ? papel : nfe;
}

namespace {
// Starts with " and " because it is appended to a selection whose Where already holds the variant
// condition.
const QString ON_CHAVE = QStringLiteral(" and FatGer.CodEmp = :CodEmp and FatGer.DteGer = :DteGer and FatGer.NumGer = :NumGer");

// The names match the markers of both ON_CHAVE and sqlCabecalho, so one map serves the list and
// the header.
QVariantMap onParametros(const ChaveNota &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteGer"), k.dteRes}, {QStringLiteral("NumGer"), k.numRes}};
}

QString onTexto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }
} // namespace

namespace OutrasNotas {

// Each table is built once, on the first call, and lives as long as the program, so the returned
// references stay valid.
const ListaDeclarada &lista(VarianteNota variante)
{
    static const auto monta = [](VarianteNota v) {
        using namespace TabelaLista;
        ListaDeclarada d;
        // DTEFAT1/DTEFAT2 and TOTGER1/TOTGER2 are pairs on one column, greater-or-equal and
        // less-or-equal, so both ends belong to the range: 100 to 200 keeps a total of exactly
        // 200.
        d.filtros = {
            {"SITGER", " Status ", C::Opcao, "FatGer.SitGer", F::Igual, F::Texto, {}},
            {"FLGIMP", " Impressão Confirmada ? ", C::Opcao, "FatGer.FlgImp", F::Igual, F::Texto, {}},
            {"TIPPFA", " Tipo ", C::Opcao, "FatGer.TipPfa", F::Igual, F::Texto, {}},
            {"NUMGER", "No. Operação", C::Numero, "FatGer.NumGer", F::Igual, F::Inteiro, "EdPsqNumGer"},
            {"UFEGER", "Estado de :", C::Estado, "FatGer.UfeGer", F::Igual, F::Texto, "EdPsqUfeGer", P::AoLado},
            {"NRONFS", "No. Nota Fiscal :", C::Numero, "FatGer.NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs",
             P::AoLado},
            FiltroCodigoEmpresa("FatGer.CodEmp", "EdPsqNomEmp", "NomEmp"),
            FiltroCodigoCliente("FatGer.CodCli"),
            FiltroCodigoVendedor("FatGer.CodVen"),
            {"CODPFA", "Padrão Faturamento", C::Texto, "FatGer.CodPfa", F::Igual, F::Texto, "EdPsqCodPfa"},
            {"DTEFAT1", "Emitida Em", C::Data, "FatGer.DteFat", F::MaiorIgual, F::Data, "EdPsqDteGr1"},
            {"DTEFAT2", "Emitida Em", C::Data, "FatGer.DteFat", F::MenorIgual, F::Data, "EdPsqDteGr2", P::Ate},
            {"TOTGER1", "Total da Nota", C::Valor, "FatGer.TotGer", F::MaiorIgual, F::Decimal, "EdPsqTotGr1"},
            {"TOTGER2", "Total da Nota", C::Valor, "FatGer.TotGer", F::MenorIgual, F::Decimal, "EdPsqTotGr2", P::Ate},
        };
        d.colunas = {
            {"NUMGER", "Sequencial", 8, "FatGer.NumGer", {}},
            {"NRONFS", "Nota Fiscal", 8, "FatGer.NroNfs", {}},
            {"DTEFAT", "Emissão", 10, "FatGer.DteFat", "dd/MM/yyyy"},
            {"CODVEN", "Vend", 5, "FatGer.CodVen", {}},
            {"CODPFA", "Padrão Fat.", 10, "FatGer.CodPfa", {}},
            {"NOMCLI", "Cliente", 36, "FinCli.NomCli", {}},
            {"TOTGE1", "Total Nota", 13, "FatGer.TotGe1", "###,###,##0.00"},
        };
        // Appended last, so the shared columns keep the same positions in both grids.
        if (v == VarianteNota::NFe)
            d.colunas.append({"ID_FATDEV", "Nro. Dev.", 8, "FatGer.ID_FATDEV", {}});
        d.chave = QStringList{"FatGer.CodEmp", "FatGer.DteGer", "FatGer.NumGer"};
        // The status line (print mark, state, hour, client's code, type), the correction panel
        // (checked mark, CFOP) and the state the actions check. The entry form, the second copy
        // and the cancellation read their note by its key.
        d.outras = QStringList{"FatGer.HreFat", "FatGer.CodCli", "FatGer.TipPfa", "FatGer.SitGer", "FatGer.FlgImp",
                               "FatGer.FlgSin", "FatGer.CodCf1"};
        // Each road lists its own notes only: the NF-e browser never offers a paper note to its
        // entry form (nor the paper one an NF-e), whatever company the filter names.
        d.origem = QStringLiteral(" From FatGer left join FinCli on FinCli.CodCli = FatGer.CodCli Where ")
                 + condicaoVariante(QStringLiteral("FatGer.FlgNfe"), v);
        d.colunasNome = 4;
        return d;
    };
    static const ListaDeclarada papel = monta(VarianteNota::Papel);
    static const ListaDeclarada nfe = monta(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}

// Ties on client, seller or date are common, and without the key at the end a page boundary could
// repeat or skip a note. Choice 2 has no case of its own: it falls to the default, as does any
// unknown value.
QString ordem(int exibidoPor)
{
    switch (exibidoPor) {
    case 0: return QStringLiteral(" Order by FatGer.CodCli, FatGer.NroNfs, FatGer.CodEmp, FatGer.DteGer, FatGer.NumGer");
    case 1: return QStringLiteral(" Order by FatGer.CodVen, FatGer.NroNfs, FatGer.CodEmp, FatGer.DteGer, FatGer.NumGer");
    case 3:
        return QStringLiteral(" Order by FatGer.NroNfs desc, FatGer.CodEmp desc, FatGer.DteGer desc, FatGer.NumGer desc");
    case 4:
        return QStringLiteral(" Order by FatGer.CodPfa, FatGer.TipPfa, FatGer.NroNfs, FatGer.CodEmp, FatGer.DteGer,"
                              " FatGer.NumGer");
    default:
        // The newest first: a search without filters shows the last notes, a page at a time.
        return QStringLiteral(" Order by FatGer.DteFat desc, FatGer.NroNfs desc, FatGer.CodEmp desc,"
                              " FatGer.DteGer desc, FatGer.NumGer desc");
    }
}

// The markers carry the names of the list's key columns, which is what lets preparaLista fill them
// through the master link.
QString sqlItens()
{
    return QStringLiteral("Select FatGe2.CodEmp, FatGe2.DteGer, FatGe2.NumGer, FatGe2.SeqGe2, FatGe2.CodGru, "
                          "FatGe2.CodSub, FatGe2.CodPro, FatGe2.DesGe2, FatGe2.QtpGe2, FatGe2.VluGe2, FatGe2.IpiGe2, "
                          "FatGe2.IcmGe2, FatGe2.TotIte, FatGe2.NroGe2 From FatGe2 Where FatGe2.CodEmp = :CodEmp and "
                          "FatGe2.DteGer = :DteGer and FatGe2.NumGer = :NumGer Order by FatGe2.NroGe2");
}

// Must run before the list is opened. The key fields and update table set here are what
// gravaDadosNota and gravaAliquotaIcms rely on to write a single row.
void preparaLista(Query &l, Query &itens, VarianteNota variante)
{
    l.setKeyFields(lista(variante).camposChave());
    l.setUpdateTable(QStringLiteral("FatGer"));
    itens.setSql(sqlItens());
    itens.setKeyFields(QStringLiteral("CODEMP;DTEGER;NUMGER;SEQGE2"));
    itens.setUpdateTable(QStringLiteral("FatGe2"));
    itens.setMaster(&l, QStringLiteral("CodEmp;DteGer;NumGer"));
    // Read a page at a time, as the list is: the statement stays prepared from one note to the
    // next (a search, a move in the grid) instead of being prepared for each.
    itens.setPageSize(kItensPorPagina);
}

void abreLista(Query &q, const FiltroLista &f, int exibidoPor, VarianteNota variante)
{
    q.close();
    q.setSql(lista(variante).selecao() + f.condicao() + ordem(exibidoPor));
    // The variant condition inside the selection needs its own values besides those of the filter,
    // so both sets are bound.
    for (const auto &p : f.parametros() + parametrosVariante())
        q.setParam(p.first, p.second);
    q.open();
}

// Filters on DteGer, the date in the key, and not on the issue date DteFat that the filter boxes
// use.
void abreListaDoDia(Query &q, const QDate &dia, VarianteNota variante)
{
    q.close();
    q.setSql(lista(variante).selecao() + QStringLiteral(" and FatGer.DteGer = :DteGer") + ordem(3));
    q.setParam(QStringLiteral("DteGer"), dia);
    for (const auto &p : parametrosVariante())
        q.setParam(p.first, p.second);
    q.open();
}

// Needs no ordering, as the key matches one note at most. The variant condition still applies, so
// the key of a paper note opened as NF-e gives an empty list.
void abreNota(Query &q, const ChaveNota &chave, VarianteNota variante)
{
    q.close();
    q.setSql(lista(variante).selecao() + ON_CHAVE);
    const QVariantMap p = onParametros(chave);
    q.setParams(p);
    for (const auto &v : parametrosVariante())
        q.setParam(v.first, v.second);
    q.open();
}

ChaveNota chaveAtual(const Query &q)
{
    // A list never opened counts like an empty one, so callers may ask before the first search.
    if (!q.isActive() || q.isEmpty())
        return {};
    return {q.value(QStringLiteral("CODEMP")).toInt(), q.value(QStringLiteral("DTEGER")).toDate(),
            q.value(QStringLiteral("NUMGER")).toInt()};
}

QString situacao(const Query &q)
{
    return q.isActive() && !q.isEmpty() ? onTexto(q.value(QStringLiteral("SITGER"))) : QString();
}

// The state is part of the guard instead of being read beforehand: between a separate check and
// the delete, another desk could issue the note. The word demanded is the one novoCabecalho
// writes, so the two must change together.
void excluiNota(const ChaveNota &k)
{
    EscritaGuardada e(QStringLiteral("FatGer"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTEGER"), k.dteRes)
        .chave(QStringLiteral("NUMGER"), k.numRes)
        .exige(QStringLiteral("SITGER"), QStringLiteral("Nao Concluido"))
        .mensagemConflito(QStringLiteral("Nota Fiscal Emitida ou Cancelada por Outro Usuário: a Nota não foi Excluída."));
    e.exclui();
}

// The CFOP is stored trimmed and in capitals, so " 5.102a " goes in as "5.102A".
void gravaDadosNota(Query &l, const QString &flgSin, const QString &codCf1)
{
    GravaNaLinha(l, {{QStringLiteral("FLGSIN"), flgSin}, {QStringLiteral("CODCF1"), codCf1.trimmed().toUpper()}});
}

void gravaAliquotaIcms(Query &itens, int icmGe2)
{
    GravaNaLinha(itens, {{QStringLiteral("ICMGE2"), icmGe2}});
}

// ---------------------------------------------------------------- the header

QString sqlCabecalho()
{
    return QStringLiteral("Select * From FatGer Where FatGer.CodEmp = :CodEmp and FatGer.DteGer = :DteGer and "
                          "FatGer.NumGer = :NumGer");
}

// With cached updates a post keeps the row in memory; nothing reaches FatGer until gravaCabecalho
// applies it.
void preparaCabecalho(Query &c)
{
    c.setSql(sqlCabecalho());
    c.setKeyFields(QStringLiteral("CODEMP;DTEGER;NUMGER"));
    c.setCachedUpdates(true);
    c.setUpdateTable(QStringLiteral("FatGer"));
}

void abreCabecalho(Query &c, const ChaveNota &k)
{
    c.close();
    const QVariantMap p = onParametros(k);
    c.setParams(p);
    c.open();
}

// Only fills columns: the caller must have begun the row, and gravaCabecalho stores it later.
// Dates and hour come from the one agora value, so a note begun around midnight cannot mix two
// days.
void novoCabecalho(Query &c, VarianteNota variante, int codEmp, const QDateTime &agora)
{
    // NUMGER stays 0 until the row is stored, when the database gives the number.
    for (const char *n : {"NUMGER", "QTIGER", "QTDVOL", "ALTVOL", "SEQITE", "QTDNFS", "QTPGER"})
        c.setValue(QLatin1String(n), 0);
    for (const char *n : {"TOTITE", "TOTGER", "BASICM", "TOTICM", "BASIPI", "TOTIPI", "TOTBRT"})
        c.setValue(QLatin1String(n), 0);
    c.setValue(QStringLiteral("OBSGER"), QString());
    c.setValue(QStringLiteral("DTEGER"), agora.date());
    c.setValue(QStringLiteral("DTEFAT"), agora.date());
    c.setValue(QStringLiteral("FRTGER"), QStringLiteral("FOB"));
    c.setValue(QStringLiteral("TIPPFA"), QStringLiteral("Saida"));
    c.setValue(QStringLiteral("CODEMP"), codEmp);
    c.setValue(QStringLiteral("SITGER"), QStringLiteral("Nao Concluido"));
    c.setValue(QStringLiteral("HREFAT"), agora.time().toString(QStringLiteral("hh:mm:ss")));
    // FLGNFE is the column the variant condition of the lists tests, so this value decides which
    // browser shows the note.
    c.setValue(QStringLiteral("FLGNFE"), variante == VarianteNota::NFe ? QStringLiteral("Sim") : QStringLiteral("Nao"));
    if (variante == VarianteNota::NFe)
        c.setValue(QStringLiteral("ID_FRETE"), 9);
}

// "EX" is tested first and wins over the comparison. Both sides are trimmed and capitalised, so "
// sp" against "SP" gives "Mesmo Estado", and so do two blank states. lePadrao searches LocPfa by
// the word passed as local, so the words must match the stored ones.
QString localPadrao(const QString &ufeGer, const QString &ufEmp)
{
    const QString uf = ufeGer.trimmed().toUpper();
    if (uf == QLatin1String("EX"))
        return QStringLiteral("Importacao ou Exportacao");
    if (uf == ufEmp.trimmed().toUpper())
        return QStringLiteral("Mesmo Estado");
    return QStringLiteral("Outros Estados");
}

// A missing pattern shows in the empty dscPfa and not in codPfa, which keeps the code asked for
// even when no row is found.
Padrao lePadrao(const QString &codPfa, const QString &tipPfa, const QString &local)
{
    Padrao p;
    p.codPfa = codPfa.trimmed();
    if (p.codPfa.isEmpty())
        return p;
    QSqlQuery q = Database::exec(QStringLiteral("Select DscPfa, ModPfa, AtuEst, IntFin From EstPfa Where "
                                                "EstPfa.TipPfa = :T and EstPfa.CodPfa = :C and EstPfa.LocPfa = :L"),
                                 {{QStringLiteral("T"), tipPfa.trimmed()}, {QStringLiteral("C"), p.codPfa},
                                  {QStringLiteral("L"), local}});
    if (q.next()) {
        p.dscPfa = onTexto(q.value(0));
        p.modPfa = onTexto(q.value(1));
        p.atuEst = onTexto(q.value(2));
        p.intFin = onTexto(q.value(3));
    }
    return p;
}

// The flags are written even when empty, so a change of pattern leaves none of the former one's
// behind. DESNAT alone keeps its text when the pattern has no description.
void aplicaPadrao(Query &c, const Padrao &p)
{
    c.setValue(QStringLiteral("CODPFA"), p.codPfa);
    c.setValue(QStringLiteral("MODPFA"), p.modPfa);
    c.setValue(QStringLiteral("ATUEST"), p.atuEst);
    c.setValue(QStringLiteral("LANEST"), p.atuEst);
    c.setValue(QStringLiteral("INTFIN"), p.intFin);
    // The nature of the operation starts as the pattern's description, as the commercial
    // invoicing's does; the clerk may change it in the first step.
    if (!p.dscPfa.isEmpty())
        c.setValue(QStringLiteral("DESNAT"), p.dscPfa);
}

Cliente leCliente(int codCli)
{
    Cliente c;
    if (codCli <= 0)
        return c;
    QSqlQuery q = Database::exec(
        QStringLiteral("Select CodCli, NomCli, UffCli, CodVen, CgcCli From FinCli Where CodCli = :C"),
        {{QStringLiteral("C"), codCli}});
    if (q.next() && q.value(0).toInt() == codCli) {
        c.codCli = codCli;
        c.nomCli = onTexto(q.value(1));
        c.uffCli = onTexto(q.value(2));
        c.codVen = q.value(3).toInt();
        c.cgcCli = onTexto(q.value(4));
    }
    return c;
}

QString nomeVendedor(int codVen)
{
    if (codVen <= 0)
        return {};
    return onTexto(Database::scalar(QStringLiteral("Select NomVen From FinVen Where CodVen = :C"), {{QStringLiteral("C"), codVen}}));
}

// The company restriction is part of the search itself, so a company outside it gives the same
// empty name as one that does not exist.
QString nomeEmpresa(int codEmp, const ContextoLogin &contexto)
{
    if (codEmp <= 0)
        return {};
    Query q;
    AbreComEmpresa(q,
                   QStringLiteral("Select ApeEmp From GerEmp Where GerEmp.CodEmp = :C")
                       + CondicaoEmpresa(contexto, QStringLiteral("GerEmp.CodEmp")),
                   {{QStringLiteral("C"), codEmp}}, contexto);
    return q.isEmpty() ? QString() : onTexto(q.value(QStringLiteral("APEEMP")));
}

QString estadoEmpresa(int codEmp)
{
    return onTexto(Database::scalar(QStringLiteral("Select SigUfe From GerEmp Where CodEmp = :C"), {{QStringLiteral("C"), codEmp}}));
}

// A result of 0 has two sources: the states are equal, or GerIcm has no row for the note's state.
// "RJ" against a company in "SP" counts the rows of "RJ".
int qtdAliquotasUF(const QString &ufeGer, const QString &ufEmp)
{
    if (ufeGer.trimmed().toUpper() == ufEmp.trimmed().toUpper())
        return 0;
    return Database::scalar(QStringLiteral("Select Count(*) From GerIcm Where GerIcm.SigUfe = :U"),
                            {{QStringLiteral("U"), ufeGer.trimmed()}})
        .toInt();
}

// Expects bare digits, as the pieces are cut by position: "12345678000195" becomes
// "12.345.678/0001-95" and "12345678901" becomes "123.456.789-01".
QString formataCgc(const QString &cgc)
{
    const QString c = cgc.trimmed();
    if (c.isEmpty())
        return {};
    if (c.size() > 11)
        return c.mid(0, 2) + u'.' + c.mid(2, 3) + u'.' + c.mid(5, 3) + u'/' + c.mid(8, 4) + u'-' + c.mid(12, 2);
    return c.mid(0, 3) + u'.' + c.mid(3, 3) + u'.' + c.mid(6, 3) + u'-' + c.mid(9, 2);
}

// Takes a row being inserted or edited, or a browsed one, which it puts in edit itself.
// novaEtiqueta must be unique in FatGer, since the key is read back through the tag alone. On
// return the dataset has been reopened on the stored row.
ChaveNota gravaCabecalho(Query &c, const QString &novaEtiqueta)
{
    if (c.state() == Query::Inactive || c.isEmpty())
        return {};
    if (c.state() == Query::Browse)
        c.edit();
    // A stored note without a tag gets one, so it is found by it as a new one is.
    QString etiqueta = onTexto(c.value(QStringLiteral("SEQGER")));
    if (etiqueta.isEmpty()) {
        etiqueta = novaEtiqueta;
        c.setValue(QStringLiteral("SEQGER"), etiqueta);
    }
    c.post();
    {
        // The transaction covers just the write. The commit is reached only if applyUpdates does
        // not throw, and then the reading below is not reached either.
        TransactionScope escrita;
        c.applyUpdates();
        escrita.commit();
    }
    // A new row went in with NUMGER 0, so its real key can be found here only by the tag.
    QSqlQuery q = Database::exec(QStringLiteral(" Select CodEmp,DteGer,NumGer From FatGer Where SeqGer = :SeqGer"),
                                 {{QStringLiteral("SeqGer"), etiqueta}});
    ChaveNota k;
    if (q.next())
        k = {q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()};
    q.finish();
    abreCabecalho(c, k);
    return k;
}

} // namespace OutrasNotas
