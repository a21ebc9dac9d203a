/*
 * Turns a typed item row into a stored FatGe2 row, refusing on the way whatever the note, the
 * product or the columns cannot accept. The header is cached in m_cabecalho by releCabecalho(),
 * and the new-item defaults, the tax rules and the storing checks all work from that copy, so it
 * has to be read before they are called. Field exits change the row in place and return a refusal
 * as a message plus the column to focus. grava() repeats the decisive checks inside its
 * transaction, leaves numbering and most taxes to the database, and then reads row and header
 * back, except for new rows in batch mode.
 */
#include "othernotes/ItensOutraNota.h"

#include <stdexcept>

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "notebase/ItemFiscalLinha.h"
#include "notebase/RegrasFiscaisBanco.h"
#include "lookup/CodigosItem.h"
#include "othernotes/OutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "services/Funcoes.h"

namespace outras {

namespace textos {
QString classeNaoEncontrada() { return QStringLiteral("Classificação Informada não Encontrada."); }
QString grupoNaoEncontrado() { return QStringLiteral("Grupo Informado não Encontrado."); }
QString subgrupoNaoEncontrado() { return QStringLiteral("Sub-Grupo Informado não Encontrado."); }
QString grupoSubgrupoNaoEncontrado() { return QStringLiteral("Grupo e Sub-Grupo não Encontrado."); }
QString quantidadeNegativa() { return QStringLiteral("Quantidade deve ser maior iggual a zero."); }
QString obrigatorio() { return QStringLiteral("Campo de Preenchimento Obrigatorio."); }
// `digitos` is the column's precision less its scale: a NUMERIC(15,4) box passes 11, a
// NUMERIC(15,2) total passes 13.
QString acimaDoLimite(const QString &campo, int digitos)
{
    return QStringLiteral("\"%1\" acima do limite permitido: até %2 dígitos antes da vírgula.").arg(campo).arg(digitos);
}
QString obrigatorioNaoInformado() { return QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."); }
QString notaEmitida()
{
    return QStringLiteral("A nota já foi emitida ou cancelada: seus itens não podem mais ser alterados.");
}
QString notaNaoEncontrada() { return QStringLiteral("Nota não encontrada: ela foi excluída por outro usuário."); }
} // namespace textos

namespace {

// The placeholders EMP, DTE and NUM must keep the key names parametrosNota() builds. The columns
// carry no alias, so the condition suits statements on a single table; the joins below spell out
// their own.
const QString kOndeNota = QStringLiteral("CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM");

// A missing key, a null and a blank text all come out as an empty string, so the checks need a
// single isEmpty() or comparison.
QString txt(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toString().trimmed(); }

// An absent, null or unconvertible value counts as zero here, which is why the storing checks can
// treat "not filled in" and "0" alike.
Decimal dec(const QVariantMap &m, const char *c)
{
    const QVariant v = m.value(QLatin1String(c));
    if (!v.isValid() || v.isNull())
        return Decimal();
    return Decimal::fromVariant(v).value_or(Decimal());
}

QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }

/// A value read from the database as the row keeps it: texts trimmed, decimals exact.
QVariant valorLido(const QVariant &v)
{
    // Null is kept apart from zero and empty text, because the row read here may come back as
    // `lido`, the old value each column is compared with in grava().
    if (v.isNull())
        return v;
    // Doubles are fixed at four decimals, the scale of quantity and unit value, so binary noise
    // from the driver does not look like a change made by the person.
    if (v.typeId() == QMetaType::Double)
        return QVariant::fromValue(Decimal::fromDouble(v.toDouble(), 4));
    const QVariant c = Database::cleaned(v);
    return c.typeId() == QMetaType::QString ? QVariant(c.toString().trimmed()) : c;
}

// These two classes carry no catalogue product: grava() skips the product, company and stock
// checks for them, and confereGravacao() asks for a description instead of amounts.
bool classeLivre(const QString &clp) { return clp == QLatin1String("8") || clp == QLatin1String("9"); }

/// Columns the database computes or keeps: never written by the item entry.
const QSet<QString> &colunasDoBanco()
{
    // SEQGE2 and NROGE2 are here because the database numbers the row, and the three key columns
    // because grava() adds them itself from m_chave. TOTICM and TOTGE2 are not in the set, so they
    // are written like any other column of the row.
    static const QSet<QString> c{QStringLiteral("ID_FATGE2"), QStringLiteral("SEQGE2"), QStringLiteral("NROGE2"),
                                 QStringLiteral("CODEMP"),    QStringLiteral("DTEGER"), QStringLiteral("NUMGER"),
                                 QStringLiteral("LIQGE2"),    QStringLiteral("TOTITE"), QStringLiteral("BASIPI"),
                                 QStringLiteral("TOTIPI"),    QStringLiteral("BASICM"), QStringLiteral("BASSUB"),
                                 QStringLiteral("TOTSUB"),    QStringLiteral("BASPIS"), QStringLiteral("BASCOF"),
                                 QStringLiteral("TOTPIS"),    QStringLiteral("TOTCOF")};
    return c;
}

} // namespace

// The rule tables are filled in when none are given because the later methods dereference m_fonte
// without a test. The header is not read here: until releCabecalho() runs, cabecalho().achado is
// false and the defaults are blank.
ItensOutraNota::ItensOutraNota(const ChaveOutraNota &chave, VarianteItens variante,
                               std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte)
    : m_chave(chave), m_variante(variante),
      m_fonte(fonte ? std::move(fonte) : std::make_shared<fiscal::RegrasFiscaisBanco>())
{
}

static QVariantMap parametrosNota(const ChaveOutraNota &k)
{
    return {{QStringLiteral("EMP"), k.codEmp}, {QStringLiteral("DTE"), k.dteGer}, {QStringLiteral("NUM"), k.numGer}};
}

// Columns are picked up by position, so a change in the SELECT list must be matched in the indexes
// below. When the note is gone the cached header is replaced by an empty one with achado false,
// not left as it was.
void ItensOutraNota::releCabecalho()
{
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT g.SEQITE, g.QTIGER, g.CODCF1, g.CODPFA, g.TIPPFA, g.UFEGER, g.MODPFA, g.SITGER,"
                       " g.REGTRBEMP, g.BASIC1, g.TOTIC1, g.BASSU1, g.TOTSU1, g.TOTIT1, g.TOTFRT, g.TOTSEG, g.TOTDES,"
                       " g.TOTIP1, g.TOTGE1, g.TOTOUTDESP, g.TOTIPI, g.TOTSUB, g.TOTDESCINC FROM FatGer g"
                       " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
        parametrosNota(m_chave));
    // The header is built in a local and assigned only after both queries, so a database error
    // thrown midway leaves the previous m_cabecalho whole.
    CabecalhoItens c;
    if (q.next()) {
        const auto t = [&](int i) { return Database::cleaned(q.value(i)).toString().trimmed(); };
        const auto d = [&](int i) {
            return q.value(i).isNull() ? Decimal() : Decimal::fromDouble(q.value(i).toDouble(), 2);
        };
        c.achado = true;
        c.seqIte = q.value(0).toInt();
        c.qtiGer = q.value(1).toInt();
        c.codCf1 = t(2);
        c.codPfa = t(3);
        c.tipPfa = t(4);
        c.ufeGer = t(5);
        c.modPfa = t(6);
        c.sitGer = t(7);
        // A null regime stays unset, so the rules can tell it from a stored 0.
        if (!q.value(8).isNull())
            c.regTrbEmp = q.value(8).toInt();
        c.basIc1 = d(9);
        c.totIc1 = d(10);
        c.basSu1 = d(11);
        c.totSu1 = d(12);
        c.totIt1 = d(13);
        c.totFrt = d(14);
        c.totSeg = d(15);
        c.totDes = d(16);
        c.totIp1 = d(17);
        c.totGe1 = d(18);
        c.totOutDesp = d(19);
        c.totIpi = d(20);
        c.totSub = d(21);
        c.totDescInc = d(22);
        // The pattern is matched by code and type; a note outside the company's state takes
        // the pattern's second CFOP (a standard that has none, as the rules window keeps one CFOP
        // for the destination it names, its first); abroad, the first one's operation in the
        // foreign group of its direction (an import 3, an export 7).
        QSqlQuery p = Database::exec(
            QStringLiteral("SELECT pfa.CODCF1, pfa.CODCF2, emp.SIGUFE FROM FatGer g"
                           " JOIN EstPfa pfa ON pfa.CODPFA = g.CODPFA AND pfa.TIPPFA = g.TIPPFA"
                           " LEFT JOIN GerEmp emp ON emp.CODEMP = g.CODEMP"
                           " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
            parametrosNota(m_chave));
        // No row comes back when the note's code and type match no pattern; cfopPadrao then stays
        // empty and a new item starts without a CFOP unless the header has one.
        if (p.next()) {
            const auto tp = [&](int i) { return Database::cleaned(p.value(i)).toString().trimmed(); };
            const QString uf = c.ufeGer.toUpper();
            // The company is a left join: if its row or state is missing, this is empty and a note
            // within the country falls to the pattern's first CFOP.
            const QString ufEmp = tp(2).toUpper();
            // Only the first digit changes: "1.604" gives "3.604" and "5.102" gives "7.102". The
            // emptiness test also protects the at(0) on the next line.
            if (uf == QLatin1String("EX") && !tp(0).isEmpty())
                c.cfopPadrao = QLatin1Char(tp(0).at(0) < QLatin1Char('5') ? '3' : '7') + tp(0).mid(1);
            else if (!uf.isEmpty() && !ufEmp.isEmpty() && uf != ufEmp)
                c.cfopPadrao = tp(1).isEmpty() ? tp(0) : tp(1);
            else
                c.cfopPadrao = tp(0);
        }
    }
    m_cabecalho = c;
    // Paper: a note to another state with exactly one ICMS rate registered takes that rate for
    // its products; the count follows the header as read, whichever form stored it.
    m_qtdAliqUf = 0;
    // The count stays 0 for the NF-e variant, for a note not found and when either state is blank;
    // notaFiscal() hands it to the rules as it is.
    if (m_variante == VarianteItens::Papel && c.achado) {
        const QString ufEmp = OutrasNotas::estadoEmpresa(m_chave.codEmp);
        if (!ufEmp.isEmpty() && !c.ufeGer.isEmpty())
            m_qtdAliqUf = OutrasNotas::qtdAliquotasUF(c.ufeGer, ufEmp);
    }
}

// Keys are upper-cased because the rest of the class looks columns up by upper-case name. SEQGE2
// settles the order when two rows share a line number.
QList<QVariantMap> ItensOutraNota::leItens() const
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota
                                     + QStringLiteral(" ORDER BY NROGE2, SEQGE2"),
                                 parametrosNota(m_chave));
    QList<QVariantMap> itens;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
        itens.append(m);
    }
    return itens;
}

// If several rows share the line number, the one with the lowest SEQGE2 is returned. An empty
// result must not be passed on to grava() as `lido`, since there an empty map means a new item.
QVariantMap ItensOutraNota::leItem(int nroGe2) const
{
    QVariantMap p = parametrosNota(m_chave);
    p.insert(QStringLiteral("NRO"), nroGe2);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota
                                     + QStringLiteral(" AND NROGE2 = :NRO ORDER BY SEQGE2"),
                                 p);
    QVariantMap m;
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
    }
    return m;
}

// The count is taken from the database at each call, while the sequence comes from the cached
// header.
QVariantMap ItensOutraNota::novoItem() const
{
    return novoItem(
        Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE ") + kOndeNota, parametrosNota(m_chave)).toInt());
}

// With SEQITE 7 and 5 items stored, the row shows SEQGE2 8 and NROGE2 6. Both are provisional:
// grava() leaves them out of the insert and the database assigns the final ones.
QVariantMap ItensOutraNota::novoItem(int armazenados) const
{
    static const QStringList zeros{QStringLiteral("BASIPI"), QStringLiteral("TOTIPI"), QStringLiteral("BASICM"),
                                   QStringLiteral("TOTICM"), QStringLiteral("TOTGE2")};
    QVariantMap m = fiscal::linha::novaLinha(m_chave.codEmp, m_chave.dteGer, m_chave.numGer, m_cabecalho.seqIte, armazenados,
                                             zeros);
    // The header's own CFOP wins over the pattern's, so cfopPadrao matters only while CODCF1 is
    // blank.
    m.insert(QStringLiteral("CODCFO"), m_cabecalho.codCf1.isEmpty() ? m_cabecalho.cfopPadrao : m_cabecalho.codCf1);
    return m;
}

// The code checks are the shared ones of every entry with catalogue items (CodigosItem).
namespace {
std::optional<ErroCampo> ioErro(const std::optional<CodigosItem::Recusa> &r)
{
    if (!r)
        return std::nullopt;
    return ErroCampo{r->mensagem, r->campo};
}
} // namespace

std::optional<ErroCampo> ItensOutraNota::saiClasse(QVariantMap &item) const { return ioErro(CodigosItem::confereClasse(item)); }

std::optional<ErroCampo> ItensOutraNota::saiGrupo(QVariantMap &item) const { return ioErro(CodigosItem::confereGrupo(item)); }

std::optional<ErroCampo> ItensOutraNota::saiSubgrupo(QVariantMap &item) const { return ioErro(CodigosItem::confereSubgrupo(item)); }

// Built from the cached header without a query, so the tax rules see the pattern, state and mode
// as of the last releCabecalho().
fiscal::NotaFiscalItens ItensOutraNota::notaFiscal() const
{
    fiscal::NotaFiscalItens n;
    n.codEmp = m_chave.codEmp;
    n.dteGer = m_chave.dteGer;
    n.numGer = m_chave.numGer;
    n.codPfa = m_cabecalho.codPfa;
    n.tipPfa = m_cabecalho.tipPfa;
    n.ufeGer = m_cabecalho.ufeGer;
    n.modPfa = m_cabecalho.modPfa;
    n.regTrbEmp = m_cabecalho.regTrbEmp;
    n.qtdAliqUf = m_qtdAliqUf;
    return n;
}

std::optional<ErroCampo> ItensOutraNota::saiProduto(QVariantMap &item) const
{
    // The paper form takes the product's outgoing rule codes whatever the note's type; the
    // NF-e rules choose the direction by the note's mode and type.
    const fiscal::PadroesFiscaisItem regras(*m_fonte);
    const fiscal::NotaFiscalItens nota = notaFiscal();
    const bool nfe = m_variante == VarianteItens::NFe;
    // The shared routine does the work on the row and calls back for the rule, so the variants
    // differ only in the lambda. The last argument keeps what was already filled in when the code
    // is refused.
    const std::optional<fiscal::ErroItemFiscal> e = fiscal::linha::saiProduto(
        item,
        [&](const fiscal::ItemFiscal &f) { return nfe ? regras.produtoNfe(nota, f) : regras.produtoPapel(nota, f); },
        fiscal::linha::NaRecusa::MantemOPreenchido);
    if (e)
        return ErroCampo{e->mensagem, e->campo};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::saiCfoItemLivre(QVariantMap &item) const
{
    // On paper and for other classes the row is left untouched and nothing is refused.
    if (m_variante != VarianteItens::NFe || txt(item, "CODCLP") != QLatin1String("9"))
        return std::nullopt;
    const fiscal::PadroesFiscaisItem regras(*m_fonte);
    const fiscal::ResultadoFiscal r = regras.itemLivreNfe(notaFiscal(), paraFiscal(item));
    // Copied back before the error is looked at, so defaults found ahead of a refusal still reach
    // the row. The refusal then points at CODCFO, whatever field the rule itself names.
    deFiscal(r.item, item);
    if (r.erro)
        return ErroCampo{r.erro->mensagem, QStringLiteral("CODCFO")};
    return std::nullopt;
}

// Size limits come first, for both variants, and only then the rule on zero and negative
// quantities. TOTGE2 is written on accepted paths alone, so a refusal leaves the earlier total in
// the row.
std::optional<ErroCampo> ItensOutraNota::saiQuantidade(QVariantMap &item) const
{
    const Decimal qtp = dec(item, "QTPGE2");
    // A number the item's columns cannot keep is refused once, naming its box and its limit
    // (quantity and unit value NUMERIC(15,4), the total NUMERIC(15,2)).
    if (!qtp.fits(4))
        return ErroCampo{textos::acimaDoLimite(QStringLiteral("Quantidade"), 11), QStringLiteral("QTPGE2")};
    if (!dec(item, "VLUGE2").fits(4))
        return ErroCampo{textos::acimaDoLimite(QStringLiteral("Valor Unit"), 11), QStringLiteral("VLUGE2")};
    // Two factors that fit can still give a total that does not: 99999999999 × 1000 has 14 digits
    // before the comma, and the column keeps 13. A product too large for Decimal itself throws,
    // and is turned into the same refusal.
    Decimal totalItem;
    bool cabe = true;
    try {
        totalItem = qtp.multiplied(dec(item, "VLUGE2"), 2);
        cabe = totalItem.fits(2);
    } catch (const std::overflow_error &) {
        cabe = false;
    }
    if (!cabe)
        return ErroCampo{textos::acimaDoLimite(QStringLiteral("Total Item"), 13), QStringLiteral("QTPGE2")};
    const auto total = [&] { item.insert(QStringLiteral("TOTGE2"), dv(totalItem)); };
    if (m_variante == VarianteItens::Papel) {
        // Paper has no exception for zero: neither the CFOP nor the pattern's mode is consulted.
        if (qtp <= Decimal())
            return ErroCampo{textos::obrigatorio(), QStringLiteral("QTPGE2")};
        total();
        return std::nullopt;
    }
    if (qtp > Decimal()) {
        total();
        return std::nullopt;
    }
    if (qtp < Decimal())
        return ErroCampo{textos::quantidadeNegativa(), QStringLiteral("QTPGE2")};
    // With this CFOP a zero quantity is accepted and the total is forced to 0, clearing one left
    // from an earlier quantity. The comparison includes the dot, so "1604" would not match.
    if (txt(item, "CODCFO") == QLatin1String("1.604")) {
        item.insert(QStringLiteral("TOTGE2"), dv(Decimal()));
        return std::nullopt;
    }
    // The mode is read afresh from the pattern, though the code and type used to find it come from
    // the cached header. A pattern not found gives an empty text and so a refusal.
    const QString modo = Database::scalar(QStringLiteral("SELECT pfa.MODPFA FROM EstPfa pfa"
                                                         " WHERE pfa.CODPFA = :COD AND pfa.TIPPFA = :TIP"),
                                          {{QStringLiteral("COD"), m_cabecalho.codPfa},
                                           {QStringLiteral("TIP"), m_cabecalho.tipPfa}})
                             .toString()
                             .trimmed();
    // A complement accepts zero quantity without touching TOTGE2, so a total already in the row
    // stays.
    if (modo != QLatin1String("Complemento"))
        return ErroCampo{textos::obrigatorio(), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::confereGravacao(const QVariantMap &item, bool descricaoHabilitada) const
{
    const QString clp = txt(item, "CODCLP");
    const bool complemento = m_cabecalho.modPfa == QLatin1String("Complemento");
    const bool nfe = m_variante == VarianteItens::NFe;
    // Free items leave here, before the amount checks, so zero quantity and unit value are
    // accepted for them. grava() leaves `descricaoHabilitada` at its default, so at storing time
    // the description is required in both variants.
    if (classeLivre(clp)) {
        if ((!nfe || descricaoHabilitada) && txt(item, "DESGE2").isEmpty())
            return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("DESGE2")};
        return std::nullopt;
    }
    // A zero unit value passes only on an NF-e complement.
    if (dec(item, "VLUGE2").isZero() && (!nfe || !complemento))
        return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("VLUGE2")};
    // Same exceptions as saiQuantidade(): zero passes on an NF-e with CFOP 1.604 or on a
    // complement. Changing one without the other would let a field exit accept what storing
    // refuses.
    if (dec(item, "QTPGE2").isZero() && (!nfe || (txt(item, "CODCFO") != QLatin1String("1.604") && !complemento)))
        return ErroCampo{textos::obrigatorioNaoInformado(), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

std::optional<ErroCampo> ItensOutraNota::confereNota() const
{
    // COALESCE separates two cases: a note whose situation is null returns an empty text and
    // passes, while a missing note returns no value at all and is refused below.
    const QVariant sit =
        Database::scalar(QStringLiteral("SELECT COALESCE(g.SITGER, '') FROM FatGer g"
                                        " WHERE g.CODEMP = :EMP AND g.DTEGER = :DTE AND g.NUMGER = :NUM"),
                         parametrosNota(m_chave));
    if (!sit.isValid())
        return ErroCampo{textos::notaNaoEncontrada(), QStringLiteral("CODCLP")};
    const QString s = sit.toString().trimmed();
    if (s == QLatin1String("Faturado") || s == QLatin1String("Cancelado"))
        return ErroCampo{textos::notaEmitida(), QStringLiteral("CODCLP")};
    return std::nullopt;
}

bool ItensOutraNota::impostosDigitaveis() const
{
    if (m_variante != VarianteItens::NFe)
        return false;
    const QString m = m_cabecalho.modPfa.trimmed();
    // Letter case is ignored here, and the list is closed: any other mode leaves the tax values to
    // the database.
    for (const char *modo : {"Importacao", "Importacao direta", "Complemento"})
        if (m.compare(QLatin1String(modo), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const QStringList &ItensOutraNota::colunasImpostoItem()
{
    // All of these but TOTICM are also in colunasDoBanco(), so grava() has to let the typed ones
    // through explicitly.
    static const QStringList c{QStringLiteral("BASICM"), QStringLiteral("TOTICM"), QStringLiteral("BASIPI"),
                               QStringLiteral("TOTIPI"), QStringLiteral("BASPIS"), QStringLiteral("BASCOF"),
                               QStringLiteral("BASSUB"), QStringLiteral("TOTSUB")};
    return c;
}

bool ItensOutraNota::permiteDesoneracao(const QString &codSt2)
{
    bool ok = false;
    // Read as a number, so "020" and "20" are both 20 and allow relief, while "010" does not. A
    // blank or non-numeric code leaves ok false and allows none.
    const int n = codSt2.trimmed().toInt(&ok);
    return ok && (n == 20 || n == 30 || n == 40 || n == 41 || n == 50 || n == 70 || n == 90);
}

void ItensOutraNota::saiSituacao(QVariantMap &item) const
{
    if (m_variante == VarianteItens::NFe && !permiteDesoneracao(txt(item, "CODST2")))
        item.insert(QStringLiteral("CODDESONERACAO"), 0);
}

// Every refusal is returned before the first write. The order is the row's own checks, the note's
// state, the product, the write, the commit, and then the reading back.
ItensOutraNota::Gravacao ItensOutraNota::grava(const QVariantMap &itemDigitado, const QVariantMap &lido,
                                               const QSet<QString> &digitados)
{
    Gravacao g;
    // Worked on as a copy, so clearing the relief reason does not alter the caller's row; the
    // caller sees it in the returned item.
    QVariantMap item = itemDigitado;
    // A relief reason is never stored with a tax situation that allows none.
    saiSituacao(item);
    if ((g.erro = confereGravacao(item)))
        return g;
    // The tax values typed over, when the note's pattern opens them.
    QStringList impostos;
    // A column counts only if it was typed over and is present in the row. In other modes the list
    // stays empty and values typed for database-kept columns are ignored.
    if (impostosDigitaveis())
        for (const QString &c : colunasImpostoItem())
            if (digitados.contains(c) && item.contains(c))
                impostos << c;
    // Used as a filter below: keys of the row that are not columns of the table are left out of
    // the statement.
    const QSet<QString> colunas = Database::tableColumns(QStringLiteral("FATGE2"));
    const bool novo = lido.isEmpty();
    int seq = 0;
    // In a batch inside the caller's transaction the state is read once (see defineGravacaoEmLote).
    const bool lote = m_emLote && novo && TransactionScope::active();
    {
        // `lote` is worked out before this scope opens, so that it speaks of the caller's
        // transaction and not of this one.
        TransactionScope t;
        if (!(lote && m_notaConferidaNoLote)) {
            if ((g.erro = confereNota()))
                return g;
            // The flag is not tied to the transaction's life: defineGravacaoEmLote() or a write
            // outside a batch clears it. Each new batch transaction must therefore start with that
            // call, or the note's state would not be read again.
            m_notaConferidaNoLote = lote;
        }
        // A product is checked again where the write is made: a product, a company's row or a
        // stock row gone since the code was typed stops the write.
        const QString clp = txt(item, "CODCLP");
        if (!classeLivre(clp)) {
            const fiscal::ItemFiscal f = paraFiscal(item);
            // The tests run from general to specific and stop at the first failure, so the message
            // names the outermost missing row. The stock test also depends on size and colour, so
            // a known product can fail on its variation.
            std::optional<QString> recusa;
            if (!m_fonte->produto(f.codigo).achado)
                recusa = fiscal::mensagens::itemNaoEncontrado();
            else if (!m_fonte->itemEmpresa(m_chave.codEmp, f.codigo))
                recusa = fiscal::mensagens::itemNaoNaEmpresa();
            else if (m_fonte->linhasEstoque(m_chave.codEmp, f.codigo, f.codTam, f.codCor) == 0)
                recusa = fiscal::mensagens::itemNaoNoEstoque();
            if (recusa) {
                g.erro = ErroCampo{*recusa, QStringLiteral("CODPRO")};
                return g;
            }
        }
        if (novo) {
            QStringList nomes;
            QStringList marcas;
            QVariantMap p;
            // Each accepted key serves as column name and as placeholder, so the two lists and the
            // parameter map stay in step.
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                if (!colunas.contains(c) || colunasDoBanco().contains(c))
                    continue;
                nomes << c;
                marcas << QLatin1Char(':') + c;
                p.insert(c, it.value());
            }
            // The loop above skipped these three, so they appear once, with the values of m_chave
            // whatever the row carried.
            for (const char *c : {"CODEMP", "DTEGER", "NUMGER"}) {
                nomes << QLatin1String(c);
                marcas << QLatin1Char(':') + QLatin1String(c);
            }
            p.insert(QStringLiteral("CODEMP"), m_chave.codEmp);
            p.insert(QStringLiteral("DTEGER"), m_chave.dteGer);
            p.insert(QStringLiteral("NUMGER"), m_chave.numGer);
            // The sequence is taken from the database's answer, not from the row, because the
            // number proposed by novoItem() may differ. The tax update and the reading back both
            // find the row by it.
            QSqlQuery q = Database::exec(QStringLiteral("INSERT INTO FatGe2 (%1) VALUES (%2) RETURNING SEQGE2, ID_FATGE2")
                                             .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                                         p);
            if (q.next()) {
                seq = q.value(0).toInt();
                if (m_emLote) {
                    g.item.insert(QStringLiteral("SEQGE2"), seq);
                    g.item.insert(QStringLiteral("ID_FATGE2"), q.value(1));
                }
            }
            // The database computed the taxes of the new row; the values typed over are
            // written by a statement of their own, which it keeps as written.
            if (!impostos.isEmpty()) {
                QStringList sets;
                QVariantMap pi = parametrosNota(m_chave);
                pi.insert(QStringLiteral("SEQ"), seq);
                for (const QString &c : std::as_const(impostos)) {
                    sets << c + QStringLiteral(" = :") + c;
                    pi.insert(c, item.value(c));
                }
                Database::exec(QStringLiteral("UPDATE FatGe2 SET ") + sets.join(QStringLiteral(", "))
                                   + QStringLiteral(" WHERE ") + kOndeNota + QStringLiteral(" AND SEQGE2 = :SEQ"),
                               pi);
            }
        } else {
            // The row is found by SEQGE2 and not by NROGE2, since line numbers shift when an
            // earlier item is deleted.
            seq = lido.value(QStringLiteral("SEQGE2")).toInt();
            EscritaGuardada e(QStringLiteral("FatGe2"));
            e.chave(QStringLiteral("CODEMP"), m_chave.codEmp)
                .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
                .chave(QStringLiteral("NUMGER"), m_chave.numGer)
                .chave(QStringLiteral("SEQGE2"), seq);
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                // BASICM, for example, passes only if it is in `impostos`; otherwise the
                // database's figure is left alone. Columns absent from the row are not visited, so
                // they keep their stored value.
                if (!colunas.contains(c) || (colunasDoBanco().contains(c) && !impostos.contains(c)))
                    continue;
                e.altera(c, lido.value(c), it.value());
            }
            e.atualiza();
        }
        t.commit();
    }
    // The cached header is now behind the database: cabecalho() and novoItem() still use the old
    // SEQITE until the caller runs releCabecalho(). Edits of stored items in batch mode do not
    // stop here.
    if (novo && m_emLote)
        return g;
    QVariantMap p = parametrosNota(m_chave);
    p.insert(QStringLiteral("SEQ"), seq);
    // Read after the write so that the caller gets the numbers, taxes and totals the database
    // worked out. If the row has vanished since the commit, the item comes back empty with no
    // refusal set.
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatGe2 WHERE ") + kOndeNota + QStringLiteral(" AND SEQGE2 = :SEQ"), p);
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            g.item.insert(r.fieldName(i).toUpper(), valorLido(q.value(i)));
    }
    releCabecalho();
    return g;
}

void ItensOutraNota::exclui(const QVariantMap &lido)
{
    {
        TransactionScope t;
        // Unlike grava(), a refusal here is thrown as a DbError, so callers need a single catch
        // for an issued note and for a database failure.
        if (const std::optional<ErroCampo> e = confereNota())
            throw DbError(e->mensagem);
        EscritaGuardada(QStringLiteral("FatGe2"))
            .chave(QStringLiteral("CODEMP"), m_chave.codEmp)
            .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
            .chave(QStringLiteral("NUMGER"), m_chave.numGer)
            .chave(QStringLiteral("SEQGE2"), lido.value(QStringLiteral("SEQGE2")))
            .exclui();
        t.commit();
    }
    // Runs after the commit, so the counters and totals cached for the next item already reflect
    // the deletion.
    releCabecalho();
}

fiscal::ItemFiscal ItensOutraNota::paraFiscal(const QVariantMap &m) { return fiscal::linha::paraFiscal(m); }

void ItensOutraNota::deFiscal(const fiscal::ItemFiscal &f, QVariantMap &m) { fiscal::linha::deFiscal(f, m); }

} // namespace outras
