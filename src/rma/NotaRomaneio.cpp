/*
 * Carries a packing list from waiting for its note to having it issued and printed. It describes
 * the note kind to the shared chain of steps, supplies the waiting list's SQL, gathers the fiscal
 * texts, checks the boxes and the number, and writes the outcome. Writes are guarded by earlier
 * reads: Le returns the values that Confirma expects to find unchanged, and LeMarcasImpressao does
 * the same for MarcaImpressa, so each read must precede its write. ConfereNumero belongs between
 * Le and Confirma, while Retorna leaves this road and hands the list back to the editor.
 */
#include "rma/NotaRomaneio.h"

#include <stdexcept>

#include <QSqlQuery>

#include "notebase/EmissaoNota.h"
#include "notebase/PassoCabecalho.h"
#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManIro.h"
#include "rma/TfmManRo3.h"
#include "rma/TfmManRo4.h"

namespace NotaRomaneio {

namespace {

// These three names are shared by kOnde and by the statements that spell out the key themselves,
// so renaming one means changing all of them.
QVariantMap parametros(const Romaneio::Chave &k)
{
    return {{QStringLiteral("CodEmp"), k.codEmp}, {QStringLiteral("DteNfs"), k.dteNfs}, {QStringLiteral("SeqNfs"), k.seqNfs}};
}

// The columns carry no table name, so this suits statements where only CmpNfs is in scope. Le
// joins GerEmp, which also has CodEmp, and therefore writes its own qualified condition.
const QString kOnde = QStringLiteral(" Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs");

// Does not trim; callers that compare with "Sim" or test for blank trim the result themselves.
QString texto(const QVariant &v) { return Database::cleaned(v).toString(); }

/// The issue step (TfmManIro) of both variants: the number, "Concluido"; the NF-e is then the
/// send's, the paper note is printed from the issue step.
class EmissaoRomaneio : public EstrategiaEmissao
{
public:
    // Needs a chain that already holds a note, and throws otherwise. The answer is read from the
    // note's own state once Executa returns, so a step left without issuing gives false.
    bool emite(const CadeiaNota &cadeia, QWidget *pai) const override
    {
        if (!cadeia.nota())
            throw std::logic_error("the issue needs the packing list being issued");
        TfmManIro fm(cadeia, pai);
        fm.Executa();
        return cadeia.nota()->emitida();
    }
};

} // namespace

void DeclaraFamilia(TipoNota &t, VarianteNota variante)
{
    t.nome = QStringLiteral("Notas Fiscais (RMA)");
    t.sigla = QStringLiteral("CN");
    // The correction letter's tag, the numbering's and the fiscal files' sources'.
    t.outrasSiglas = {QStringLiteral("CM"), QStringLiteral("CF"), QStringLiteral("CP")};
    t.variante = variante;
    t.tabela = QStringLiteral("CmpNfs");
    t.tabelaItens = QStringLiteral("CmpNf2");
    // The same three parts, in the same order, that ChaveNotaDe and ChaveDe carry across.
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTENFS"), QStringLiteral("SEQNFS")};
    t.colunaId = QStringLiteral("ID_CMPNFS");
    t.colunaSituacao = QStringLiteral("SITNFS");
    // The note's date is its issue date and the date of its access key.
    t.colunaEmissao = QStringLiteral("DTENFS");
    // The issue step has an empty entry here because its work is done by the strategy set in
    // t.emissao.
    t.passos = {{PassoNota::Cabecalho, &passoCabecalho<TfmManRo3>},
                {PassoNota::Observacoes, &passoCabecalho<TfmManRo4>},
                {PassoNota::Emissao, {}}};
    // The kind stores only a pointer, so the strategy must outlive every TipoNota filled here; a
    // static does. It has no members, so both variants can share it.
    static const EmissaoRomaneio emissao;
    t.emissao = &emissao;
    t.acompanhamento = {QStringLiteral("CM"), false};
}

// The paper kind is built once, on first use, and the returned reference stays valid for the life
// of the program. Anything other than Papel gets the registered NF-e row.
const TipoNota &Tipo(VarianteNota variante)
{
    // The NF-e row is the one the family registers for the send road too.
    static const TipoNota papel = [] {
        TipoNota t;
        DeclaraFamilia(t, VarianteNota::Papel);
        return t;
    }();
    return variante == VarianteNota::Papel ? papel : tipoEnvioRma();
}

VarianteNota VarianteDaEmpresa(int codEmp)
{
    const QString flg = texto(Database::scalar(QStringLiteral("Select FlgNfe From GerEmp Where CodEmp = :CodEmp"),
                                               {{QStringLiteral("CodEmp"), codEmp}}))
                            .trimmed();
    // Anything but exactly "Sim" after trimming counts as paper, a blank flag included.
    return flg == QLatin1String("Sim") ? VarianteNota::NFe : VarianteNota::Papel;
}

// The chain's key has generic fields: the note date travels in dteRes and the sequence in numRes.
// ChaveDe is the exact inverse, and both must change together.
ChaveNota ChaveNotaDe(const Romaneio::Chave &k)
{
    ChaveNota c;
    c.codEmp = k.codEmp;
    c.dteRes = k.dteNfs;
    c.numRes = k.seqNfs;
    return c;
}

Romaneio::Chave ChaveDe(const ChaveNota &k) { return {k.codEmp, k.dteRes, k.numRes}; }

// Ends inside the Where clause, so a caller appends further " and ..." conditions first and
// OrdemLista last. The left join keeps packing lists whose supplier has no FinFor row; their
// NomFor comes back null.
QString SqlListaBase()
{
    return QStringLiteral("Select CmpNfs.CodEmp, CmpNfs.DteNfs, CmpNfs.SeqNfs, CmpNfs.DteFat, CmpNfs.TotIt1, CmpNfs.TotGe1,"
                          " CmpNfs.QtiNfs, CmpNfs.CodFor, CmpNfs.CodTip, CmpNfs.SitNfs, CmpNfs.ID_CMPNFS, FinFor.NomFor"
                          " From CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor)"
                          " Where CmpNfs.SitNfs = 'Aguardando Emissao de Nota Fiscal'");
}

QString OrdemLista() { return QStringLiteral(" Order by CmpNfs.DteNfs,CmpNfs.SeqNfs"); }

void Retorna(const Romaneio::Chave &k) { Romaneio::MudaSituacao(k, Romaneio::AguardandoNota, Romaneio::NaoConcluido); }

// Turns sorted rows into one entry per text code with its classes collected: rows A/1, A/2, B/1
// give A with classes 1 and 2, then B with 1. The grouping depends on the order by CODTXF. A code
// missing from EstTxf still gets an entry, with an empty description.
QList<ObservacoesNota::TextoFiscal> TextosFiscais(const Romaneio::Chave &k)
{
    // The distinct classes of each text, a blank class first (it leaves the text out).
    QSqlQuery q = Database::exec(QStringLiteral("select g.CODTXF, g.CLSIPI, t.DSCTXF from (select distinct CODTXF, CLSIPI from CmpNf2")
                                     + kOnde
                                     + QStringLiteral(") g left join EstTxf t on t.CODTXF = g.CODTXF"
                                                      " order by g.CODTXF nulls first, g.CLSIPI nulls first"),
                                 parametros(k));
    QList<ObservacoesNota::TextoFiscal> r;
    // Without this flag a first row with a blank code would equal the still empty anterior, no
    // entry would be opened, and r.last() would be called on an empty list.
    bool primeiro = true;
    QString anterior;
    while (q.next()) {
        const QString codigo = texto(q.value(0));
        if (primeiro || codigo != anterior) {
            r.append({codigo, {}, texto(q.value(2))});
            anterior = codigo;
            primeiro = false;
        }
        r.last().classes << texto(q.value(1));
    }
    return r;
}

QStringList CompoeObservacoes(const QList<ObservacoesNota::TextoFiscal> &textos, const QString &obsNfs, QStringList *sobras)
{
    return ObservacoesNota::compoe(textos, obsNfs, false, Decimal(), Decimal(), ObservacoesNota::kLargura, sobras);
}

// Stops at the first box missing, so the order of the tests decides which one the user is asked
// for. CFOP 1 and the nature of operation are always required; the delivery address only under the
// condition below.
Falta ConfereNFe(const QVariantMap &colunas)
{
    auto vazio = [&](const char *c) { return texto(colunas.value(QLatin1String(c))).trimmed().isEmpty(); };
    auto falta = [](const QString &rotulo, const char *coluna) {
        return Falta{QStringLiteral("Campo de Preenchimento Obrigatório para a NF-e não Informado: ") + rotulo,
                     QLatin1String(coluna)};
    };
    if (vazio("CODCF1"))
        return falta(QStringLiteral("CFOP 1"), "CODCF1");
    if (vazio("DESNAT"))
        return falta(QStringLiteral("Nat. Operação"), "DESNAT");
    // The delivery place of an NF-e is whole or absent: once a box of it is filled, the address
    // the NF-e needs is asked for.
    const char *const entrega[] = {"NOMENT", "CGCFOR", "INSFOR", "TENFOR", "ENDFOR", "NUMFOR",
                                   "BAIFOR", "CIDFOR", "UFEFOR", "CEPFOR"};
    // One filled box of the ten is enough to demand the address. With only CIDFOR filled, the
    // answer is ENDFOR; once that is given, NUMFOR.
    bool algum = false;
    for (const char *c : entrega)
        algum = algum || !vazio(c);
    if (!algum)
        return {};
    // Only these five are demanded; the other boxes, such as NOMENT or CEPFOR, can trigger the
    // demand but are never asked for. The labels are accented char strings, hence the fromUtf8
    // when they are used.
    const struct { const char *coluna, *rotulo; } exigidos[] = {{"ENDFOR", "Endereço de Entrega"},
                                                                {"NUMFOR", "Número do Endereço de Entrega"},
                                                                {"BAIFOR", "Bairro de Entrega"},
                                                                {"CIDFOR", "Cidade de Entrega"},
                                                                {"UFEFOR", "UF de Entrega"}};
    for (const auto &e : exigidos)
        if (vazio(e.coluna))
            return falta(QString::fromUtf8(e.rotulo), e.coluna);
    return {};
}

Situacao Le(const Romaneio::Chave &k)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select n.SitNfs, n.NroNfs, n.FlgNfs, n.AtuEst, n.IntFin, e.FlgNfe,"
                                                " coalesce(e.QtdNfs, 0) From CmpNfs n left join GerEmp e on e.CodEmp = n.CodEmp"
                                                " Where n.CodEmp = :CodEmp and n.DteNfs = :DteNfs and n.SeqNfs = :SeqNfs"),
                                 parametros(k));
    Situacao s;
    // For a key with no row, existe stays false and the other fields keep their defaults, so
    // callers must test existe first.
    if (!q.next())
        return s;
    s.existe = true;
    s.sitNfs = texto(q.value(0)).trimmed();
    s.nroNfs = q.value(1).toInt();
    s.atuEst = texto(q.value(3)).trimmed() == QLatin1String("Sim");
    s.intFin = texto(q.value(4)).trimmed() == QLatin1String("Sim");
    s.nfe = texto(q.value(5)).trimmed() == QLatin1String("Sim");
    // With a counter of 41 the proposal is 42. A paper note keeps it; for an NF-e the counter
    // itself, 41, is handed to proximoLivre, whose answer replaces the 42. A company without a
    // counter starts at 1.
    s.proximo = q.value(6).toInt() + 1;
    // An NF-e takes the company's next number no note of any family holds (the NF-e registry).
    if (s.nfe)
        s.proximo = EmissaoNota::proximoLivre(k.codEmp, true, s.proximo - 1);
    // Kept as read, without the trimming applied to the fields above, because Confirma compares
    // them with the columns. The keys must stay those Confirma looks up.
    s.lida = {{QStringLiteral("SITNFS"), Database::cleaned(q.value(0))},
              {QStringLiteral("NRONFS"), Database::cleaned(q.value(1))},
              {QStringLiteral("FLGNFS"), Database::cleaned(q.value(2))}};
    return s;
}

// Returns the message to show, or an empty text when the number may be used. It only reads and
// reserves nothing, so the number can still be taken before Confirma writes it.
QString ConfereNumero(const Romaneio::Chave &k, int numero, bool nfe)
{
    if (numero < 1)
        return QStringLiteral("Número da Nota Fiscal Inválido: Informe um Número Maior que Zero.");
    // The key parts serve to leave this packing list out of the CmpNfs count, so a number it
    // already holds is not refused as its own duplicate. NotaNumero rows that come from CMPNFS are
    // skipped for the same reason, as CmpNfs is counted directly.
    QVariantMap p = parametros(k);
    p.insert(QStringLiteral("Numero"), numero);
    // Selects the series in FatNum and NotaNumero; the count over CmpNfs looks at the number
    // alone, whatever the series.
    p.insert(QStringLiteral("Fam"), nfe ? QStringLiteral("NFE") : QStringLiteral("NF"));
    // Another note of the company holds it: a commercial note of the series, a note of another
    // family, or another packing list.
    const int outras = Database::scalar(
                           QStringLiteral("select (select count(*) from FatNum where CODEMP = :CodEmp and FAMNFS = :Fam and NRONFS = :Numero)"
                                          " + (select count(*) from NotaNumero where ORIGEM <> 'CMPNFS' and CODEMP = :CodEmp"
                                          "    and FAMNFS = :Fam and NRONFS = :Numero)"
                                          " + (select count(*) from CmpNfs where CODEMP = :CodEmp and NRONFS = :Numero"
                                          "    and not (DTENFS = :DteNfs and SEQNFS = :SeqNfs))"
                                          " from RDB$DATABASE"),
                           p)
                           .toInt();
    if (outras > 0)
        return QStringLiteral("Número de Nota Fiscal %1 já utilizado em outra nota fiscal da empresa. Informe outro número.")
            .arg(numero);
    return {};
}

void Confirma(const Romaneio::Chave &k, int numero, const QVariantMap &lida)
{
    // The block may run more than once, so it should hold nothing but the write. Each run uses the
    // same lida, never a fresh read, so a repeat cannot quietly accept another desk's change.
    TransactionScope::repeteEmConflito([&] {
        EscritaGuardada(QStringLiteral("CmpNfs"))
            .chave(QStringLiteral("CODEMP"), k.codEmp)
            .chave(QStringLiteral("DTENFS"), k.dteNfs)
            .chave(QStringLiteral("SEQNFS"), k.seqNfs)
            .altera(QStringLiteral("SITNFS"), lida.value(QStringLiteral("SITNFS")), Romaneio::Concluido)
            .altera(QStringLiteral("NRONFS"), lida.value(QStringLiteral("NRONFS")), numero)
            .altera(QStringLiteral("FLGNFS"), lida.value(QStringLiteral("FLGNFS")), QStringLiteral("*"))
            .atualiza();
    });
}

// Takes the map of LeMarcasImpressao, not that of Le, which lacks these two columns. The state is
// required to be concluded but is not changed, so a list that has left that state is not marked as
// printed.
void MarcaImpressa(const Romaneio::Chave &k, const QVariantMap &lida)
{
    EscritaGuardada(QStringLiteral("CmpNfs"))
        .chave(QStringLiteral("CODEMP"), k.codEmp)
        .chave(QStringLiteral("DTENFS"), k.dteNfs)
        .chave(QStringLiteral("SEQNFS"), k.seqNfs)
        .exige(QStringLiteral("SITNFS"), Romaneio::Concluido)
        .altera(QStringLiteral("FLGATU"), lida.value(QStringLiteral("FLGATU")), QStringLiteral("F"))
        .altera(QStringLiteral("FLGIMP"), lida.value(QStringLiteral("FLGIMP")), QStringLiteral("Sim"))
        .atualiza();
}

QVariantMap LeMarcasImpressao(const Romaneio::Chave &k)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select FlgAtu, FlgImp From CmpNfs") + kOnde, parametros(k));
    // No row gives an empty map, which holds neither of the values MarcaImpressa looks up.
    if (!q.next())
        return {};
    return {{QStringLiteral("FLGATU"), Database::cleaned(q.value(0))}, {QStringLiteral("FLGIMP"), Database::cleaned(q.value(1))}};
}

} // namespace NotaRomaneio
