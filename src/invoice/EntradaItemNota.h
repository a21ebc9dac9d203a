#pragma once

#include <array>

#include <optional>

#include <QList>

#include <QString>

#include "invoice/LiberacoesFaturamento.h"
#include "notebase/print/FonteNotaBanco.h"
#include "platform/db/Decimal.h"

class Query;

/// The item entry of the invoice editor without its widgets: the defaults of a new item, the
/// checks of group, subgroup and item against the product tables, the item's tax proposal and
/// stock, and the line total. Every value typed reaches SQL as a bound parameter.
///
/// One controller serves both chains; the variant picks what differs between them.
class EntradaItemNota
{
public:
    explicit EntradaItemNota(VarianteNota variante = VarianteNota::Papel) : m_variante(variante) {}

    VarianteNota variante() const { return m_variante; }

    /// The class of the items the entry adds and searches.
    static QString classeItens() { return QStringLiteral("1"); }

    /// The product data an item takes when it is entered.
    struct Produto
    {
        QString dscPro;
        Decimal saiIcm;
        Decimal saiIpi;
        QString codUns;
        QString codSt1;
        QString codSt2;
        QString refPro;
    };

    /// The stock of an item in one company (EstQte).
    struct Estoque
    {
        int codEmp = 0;
        Decimal qtdQte; ///< current
        Decimal qtrQte; ///< reserved
        Decimal qtaQte; ///< acquired
        Decimal qtdRma;
        /// Current less reserved, to four decimals.
        Decimal disponivel() const { return (qtdQte - qtrQte).rounded(4); }
    };

    /// The items of the note may be deleted from the editor's grid (not on the NF-e road).
    bool excluiItens() const;
    /// A new item's quantity offers the item's price tables (the NF-e road).
    bool ofereceTabelas() const;
    /// Down on the last item of the grid starts a new item (not on the NF-e road, where a new
    /// item follows only the posting of a new item or of a change to the last one).
    bool novoPelaSeta() const;
    /// The editor writes the item's CFOP and tax substitution columns (CODCFO, TRBSUB, ICMSUB,
    /// MRGSUB, BASESB); on the NF-e road it neither inserts nor updates them.
    bool gravaFiscais() const;
    /// Columns of FatPe2 that gravaFiscais() names.
    static constexpr const char *ColunasFiscais[] = {"CODCFO", "TRBSUB", "ICMSUB", "MRGSUB", "BASESB"};
    /// The items of the note may be opened for change (D and Enter on the grid): on the NF-e
    /// road not when the billing parameter N_ALT_FAT is "*" (read at each call).
    bool alteracaoPermitida() const;
    /// The description a new item takes: the product's name, or on the NF-e road its name in
    /// 40 characters, a blank and its reference, the reference cut to fit the column.
    QString descricaoItem(const Produto &p) const;
    /// The prices of tables 1 to 5 of the item in the stock company (zero when not set).
    std::array<Decimal, 5> precosTabela(int codEmp, const QString &codClp, const QString &codGru,
                                        const QString &codSub, const QString &codPro) const;
    /// Characters the item description (FatPe2.DESPE2) holds.
    static constexpr int TamanhoDescricao = 70;

    /// The defaults of a new item (the record in insert state) from the header's current row.
    void novoItem(Query &fatPe2, const Query &fatPed) const;

    /// A group typed "7" is "007"; a subgroup "12" is "0012"; an all-digit item code is
    /// zero-padded to 5, any other code stays as typed.
    static QString formataGrupo(const QString &codGru);
    static QString formataSubGrupo(const QString &codSub);
    static QString formataItem(const QString &codPro);

    bool grupoExiste(const QString &codGru) const;
    bool subGrupoExiste(const QString &codGru, const QString &codSub) const;
    /// This invoicing already holds an item with these codes, size and colour.
    bool itemDuplicado(const ChaveNota &chave, const QString &codClp, const QString &codGru,
                       const QString &codSub, const QString &codPro, const QString &codTam,
                       const QString &codCor) const;
    /// The active item (FlbPro one blank); nothing when there is none.
    std::optional<Produto> leProduto(const QString &codClp, const QString &codGru, const QString &codSub,
                                     const QString &codPro) const;
    /// The stock of the item in the company; nothing when the company has no row for it.
    std::optional<Estoque> leEstoque(int codEmp, const QString &codClp, const QString &codGru,
                                     const QString &codSub, const QString &codPro) const;

    /// ICMS rates of the destination state when it differs from the company's state, else 0.
    int qtdAliquotasIcm(const QString &ufeFat, const QString &ufEmp) const;
    /// The rate of a state that has exactly one (the first one read).
    Decimal aliquotaDoEstado(const QString &ufeFat) const;
    /// The statement of the rate choice for a state (its parameter :SigUfe).
    static QString sqlAliquotas();

    /// The class of an item of the order (its release's items or the note's) with these codes;
    /// empty when the order holds none.
    QString classeNoPedido(const ChaveNota &chave, const QString &codGru, const QString &codSub,
                           const QString &codPro) const;

    /// The ICMS rates the rule tables allow an item: to a state with rates of its own
    /// (GerIcm), those rates; else the item's own rate and the outgoing ICMS rules of the
    /// company's state (EstIcm). Zero (exempt) always.
    QList<Decimal> aliquotasIcmPermitidas(const QString &ufeFat, const QString &ufEmp, const QString &codClp,
                                          const QString &codGru, const QString &codSub, const QString &codPro) const;
    /// The IPI rates allowed: zero, the item's own rate and the active outgoing IPI rules of its
    /// classification (EstIpi).
    QList<Decimal> aliquotasIpiPermitidas(const QString &codClp, const QString &codGru, const QString &codSub,
                                          const QString &codPro) const;
    /// Empty when the rate is one of those allowed; else why not ("ICMS", "IPI" name the tax).
    static QString confereAliquota(const QVariant &taxa, const QList<Decimal> &permitidas, const QString &imposto);

    /// Quantity times net price, rounded half away from zero to cents.
    static Decimal totalLinha(const Decimal &quantidade, const Decimal &precoLiquido);

    /// Digits before the comma of a quantity and of a unit price ("9.999.999,9999"), and of a
    /// line total ("99.999.999.999,99"): what the editor's boxes and grid show whole.
    static constexpr int DigitosQuantidade = 7;
    static constexpr int DigitosPreco = 7;
    static constexpr int DigitosTotal = 11;
    /// Empty when the line total of a quantity and a net price can be posted; else why not
    /// (a total rounded to nothing, or wider than its column shows).
    static QString confereTotal(const Decimal &quantidade, const Decimal &precoLiquido);
    /// Empty when a discount of the whole note (percent) is taken; else why not.
    static QString confereDesconto(const Decimal &percentual);
    /// The item counter: "0002/0003"; a new item counts one more item on the note.
    static QString contador(int nroPe2, int qtiFat, bool novo);
    /// A stock quantity as the stock panel shows it ("###,###,##0.0000" and one blank).
    static QString textoEstoque(const Decimal &quantidade);

private:
    VarianteNota m_variante;
};
