#pragma once

// The tax defaults of a note item: what the product, the note's billing pattern and the rule
// tables give an item when its code is accepted (description, unit, NCM, origin and tax
// situation, the ICMS, IPI and substitution rule codes, the ICMS and IPI rates, PIS and COFINS,
// the pattern's freight/insurance/expense flags, the CFOP of transfers and returns, the cost that
// prices the item). The rules are pure: every table is read through a FonteRegrasFiscais (the
// database's in RegrasFiscaisBanco, a table of cases in the tests). Other-type notes, customer
// notes of the returns and the RMA items call the same rules.

#include <optional>

#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/Decimal.h"

namespace fiscal {

/// Which of the product's rule columns apply: outgoing (IpiSai, IcmSai, CodSts ...) or incoming
/// (IpiEnt, IcmEnt, CodSte ...).
enum class Direcao { Saida, Entrada };

/// The four parts of an item code.
struct CodigoItem
{
    QString codClp, codGru, codSub, codPro;
};

/// A product's rule codes in one direction.
struct RegrasProduto
{
    QString regIpi, tipIpi;  ///< IPI rule (EstIpi) and its type
    QString regIcm, tipIcm;  ///< ICMS rule (EstIcm) and its type
    QString codStr, tipStr;  ///< substitution rule (EstUfe) and its type
    QVariant idEsticm;       ///< EstIcm row of the product's ICMS rule (null when none)
};

struct ProdutoFiscal
{
    bool achado = false;
    QString dscPro, codUns, codSt1, codSt2;
    QString codNcm;  ///< the NCM the NF-e takes (EstPro.CODNCM)
    QString clfSai;  ///< the classification the paper note takes (EstPro.CLFSAI)
    RegrasProduto saida, entrada;
};

/// A billing pattern's tax columns (EstPfa, with the joined EstIpi rule of its IPI code).
struct PadraoFiscal
{
    bool achado = false;
    QString codIcm, tipIcm, codIpi, tipIpi;
    QVariant idEsticm;
    QString frtIcm, segIcm, desIcm, frtIpi, segIpi, desIpi;
    QString cstPis, cstIpi, cstCof, trbPis, trbCof;
    Decimal aliqPis, aliqCof;
    /// The joined IPI rule's situations (a free item takes these).
    QString cstIpiRegra, cstPisRegra;
};

struct RegraIcms
{
    bool achado = false;
    QString codSt1, codSt2;
    Decimal perIcm;
};

struct RegraSubstituicao
{
    bool achado = false;
    QString codCfo, codSt2;
};

/// An IPI rule by NCM (EstIpi) with its PIS/COFINS and import rates.
struct RegraIpi
{
    bool achado = false;
    Decimal perIpi, aliqPis, aliqCof, perImp;
    QString cstIpi, cstPis, cstCof;
};

/// The cost columns of a product's row for a company (EstIte).
struct CustosItem
{
    Decimal vmeIte, vpfIte, vprIte, vreIte, vcrIte, vcpIte, vpfOut, vchIte, cstIte;
};

/// Where the rules read the tables. Every text handed in is a value (bound, never joined into
/// a statement); a missing row comes back with `achado` false.
class FonteRegrasFiscais
{
public:
    virtual ~FonteRegrasFiscais() = default;
    virtual ProdutoFiscal produto(const CodigoItem &item) const = 0;
    /// The pattern of a code and a type ("Saida"/"Entrada"): a code may exist for both types.
    virtual PadraoFiscal padrao(const QString &codPfa, const QString &tipPfa) const = 0;
    /// The ICMS rule of a code and type; with an issuer state and regime (NF-e) only the rule of
    /// that state and regime.
    virtual RegraIcms regraIcms(const QString &codIcm, const QString &tipIcm, const std::optional<QString> &ufEmitente,
                                std::optional<int> regTrib) const = 0;
    virtual RegraSubstituicao regraSubstituicao(const QString &codStr, const QString &tipStr, const QString &sigUfe,
                                                const QString &ufEmitente, int regTrib) const = 0;
    virtual RegraIpi regraIpi(const QString &codIpi, const QString &tipIpi) const = 0;
    virtual std::optional<CustosItem> itemEmpresa(int codEmp, const CodigoItem &item) const = 0;
    virtual int linhasEstoque(int codEmp, const CodigoItem &item, const QString &codTam, const QString &codCor) const = 0;
    /// The state of a company (GerEmp.SIGUFE), empty when unknown.
    virtual QString ufEmpresa(int codEmp) const = 0;
    /// EstPar.FLGTAB: the cost column that prices an item.
    virtual QString flgTab() const = 0;
    /// The ICMS rate of a state (GerIcm) when it has exactly one; none otherwise.
    virtual std::optional<Decimal> aliquotaUnicaUf(const QString &sigUfe) const = 0;
};

/// What the rules read of the note's header.
struct NotaFiscalItens
{
    int codEmp = 0;
    QDate dteGer;
    int numGer = 0;
    QString codPfa;
    QString tipPfa;                ///< "Saida" or "Entrada"
    QString ufeGer;                ///< the note's state
    QString modPfa;                ///< "Transferencias", "Devolucoes", "Complemento", ...
    std::optional<int> regTrbEmp;  ///< the issuing company's tax regime (none: not set on the note)
    /// Paper: the number of GerIcm rates of the note's state when it differs from the company's
    /// (0 otherwise); exactly 1 replaces the rule's ICMS rate.
    int qtdAliqUf = 0;
};

/// The item columns the rules fill (the names of FatGe2's columns).
struct ItemFiscal
{
    CodigoItem codigo;
    QString codTam = QStringLiteral("UN"), codCor = QStringLiteral("UN");
    QString desGe2, codSt1, codSt2, codUnd, clsIpi, codCfo;
    QString regIpi, tipIpi, regIcm, tipIcm, codStr, tipStr;
    QVariant idEsticm;
    QString cstIpi, cstPis, cstCof, trbPis, trbCof;
    Decimal aliqPis, aliqCof, perImpII;
    QString frtIcm, segIcm, desIcm, frtIpi, segIpi, desIpi;
    Decimal icmGe2, ipiGe2;
    Decimal qtpGe2, vluGe2, cstGe2, totGe2;
};

/// A refused item: the message and the item field it concerns ("CODPRO").
struct ErroItemFiscal
{
    QString mensagem;
    QString campo = QStringLiteral("CODPRO");
};

/// The outcome of a set of rules: the item as filled (also the part filled before a refusal)
/// and the refusal, if any.
struct ResultadoFiscal
{
    ItemFiscal item;
    std::optional<ErroItemFiscal> erro;
    bool ok() const { return !erro; }
};

/// Messages of the rules.
namespace mensagens {
QString itemNaoEncontrado();        ///< "Item Informado não Encontrado."
QString itemNaoNaEmpresa();         ///< "Item Informado não Encontrado na Empresa."
QString itemNaoNoEstoque();         ///< "Item Informado não Encontrado no Estoque da Empresa."
QString regimeNaoInformado();       ///< the note has no tax regime of its company
}

/// The rules. Each set fills a copy of the item and stops at the first refusal.
class PadroesFiscaisItem
{
public:
    explicit PadroesFiscaisItem(const FonteRegrasFiscais &fonte) : m_fonte(fonte) {}

    /// NF-e note, a product's code accepted: product, direction, pattern, ICMS, transfer CFOP,
    /// substitution, NCM rule, company item and price, stock row.
    ResultadoFiscal produtoNfe(const NotaFiscalItens &nota, ItemFiscal item) const;
    /// NF-e note, the CFOP of a free item (class "9") left: the pattern's part only.
    ResultadoFiscal itemLivreNfe(const NotaFiscalItens &nota, ItemFiscal item) const;
    /// Paper note (also a customer-issued note): the product's rule codes of `direcao` (outgoing
    /// unless told), ICMS by code and type, one rate of the note's state, IPI, company item
    /// (VpfIte), stock row.
    ResultadoFiscal produtoPapel(const NotaFiscalItens &nota, ItemFiscal item, Direcao direcao = Direcao::Saida) const;

    // The rules one by one (the RMA items and the customer notes compose their own sets).

    /// The product's columns of an NF-e or paper item: description, origin, tax situation,
    /// unit, NCM; refused when the product does not exist.
    static std::optional<ErroItemFiscal> aplicaProduto(const ProdutoFiscal &p, ItemFiscal &item, bool nfe);
    /// Which of the product's rule columns a note takes, by its mode and type.
    static Direcao direcao(const QString &modPfa, const QString &tipPfa);
    /// The product's rule codes of a direction, every column written (NF-e).
    static void aplicaRegrasProduto(const RegrasProduto &r, ItemFiscal &item);
    /// The pattern's own rules, PIS/COFINS and flags (NF-e, steps in order). A product's item
    /// takes the pattern's IPI situation (its IPI rule's when the pattern has none); a free item
    /// takes the IPI and PIS situations of the pattern's IPI rule.
    static void aplicaPadrao(const PadraoFiscal &p, ItemFiscal &item, bool itemLivre = false);
    /// The ICMS rate and tax situation by the item's rule; none: rate 0. With the issuer state
    /// (NF-e) the note's regime is required: refused without one when a rule code is set.
    std::optional<ErroItemFiscal> aplicaIcms(const NotaFiscalItens &nota, ItemFiscal &item, bool nfe) const;
    /// The transfer CFOP: a CFOP beginning with 5 becomes 5.152, with 6 6.152 (mode "Transferencias").
    static QString cfopTransferencia(const QString &modPfa, const QString &cfop);
    /// The CFOP after a substitution rule was found (the table of modes, types and first digits).
    static QString cfopSubstituicao(const QString &modPfa, const QString &tipPfa, const QString &cfop);
    /// The cost column that FLGTAB names; 0 for any other text.
    static Decimal custoPorFlgTab(const QString &flgTab, const CustosItem &c);

private:
    const FonteRegrasFiscais &m_fonte;
};

} // namespace fiscal
