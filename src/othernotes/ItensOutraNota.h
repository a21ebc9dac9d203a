#pragma once

// The items of an other-type note (FatGe2) without a window: a new item's defaults, the checks of
// the code fields and of the quantity, the item's tax defaults (fiscal::PadroesFiscaisItem),
// storing and deleting an item, each in one transaction, and the header re-read after every
// write (the database keeps SEQITE, QTIGER and the totals). The entry form (TfmManNge, paper and
// NF-e) holds the item being typed as a row of columns (QVariantMap, upper-case column names,
// decimals as Decimal) and calls these in its field exits and its panel exit.

#include <memory>
#include <optional>

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "notebase/PadroesFiscaisItem.h"
#include "platform/db/Decimal.h"

namespace outras {

enum class VarianteItens { Papel, NFe };

struct ChaveOutraNota
{
    int codEmp = 0;
    QDate dteGer;
    int numGer = 0;
};

/// What the item entry reads of the note's header (FatGer).
struct CabecalhoItens
{
    bool achado = false;
    int seqIte = 0;   ///< last item sequence used
    int qtiGer = 0;   ///< number of items
    QString codCf1, codPfa, tipPfa, ufeGer, modPfa, sitGer;
    /// The pattern's CFOP for the note's state (CODCF1 inside the company's state, CODCF2
    /// outside it): a new item's CFOP while the header has none yet.
    QString cfopPadrao;
    std::optional<int> regTrbEmp;
    /// The totals shown on the form (the ones the person may fix).
    Decimal basIc1, totIc1, basSu1, totSu1, totIt1, totFrt, totSeg, totDes, totIp1, totGe1;
    /// NF-e, the box "Totais" of the items: other expenses, the IPI and substitution the
    /// database summed, the discount.
    Decimal totOutDesp, totIpi, totSub, totDescInc;
};

/// A refused field: the message and the column of the field to focus.
struct ErroCampo
{
    QString mensagem;
    QString campo;
};

/// Texts of the item entry.
namespace textos {
QString classeNaoEncontrada();      ///< "Classificação Informada não Encontrada."
QString grupoNaoEncontrado();       ///< "Grupo Informado não Encontrado."
QString subgrupoNaoEncontrado();    ///< "Sub-Grupo Informado não Encontrado."
QString grupoSubgrupoNaoEncontrado(); ///< "Grupo e Sub-Grupo não Encontrado."
QString quantidadeNegativa();       ///< "Quantidade deve ser maior iggual a zero."
/// A number wider than its column: the box's caption and the digits it keeps before the comma.
QString acimaDoLimite(const QString &campo, int digitos);
QString obrigatorio();              ///< "Campo de Preenchimento Obrigatorio."
QString obrigatorioNaoInformado();  ///< "Campo de Preenchimento Obrigatorio não Informado."
QString notaEmitida();              ///< the note was issued or cancelled meanwhile
QString notaNaoEncontrada();        ///< the note's header is gone
}

class ItensOutraNota
{
public:
    /// `fonte`: the rule tables (the database's when none is given).
    ItensOutraNota(const ChaveOutraNota &chave, VarianteItens variante,
                   std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte = {});

    const ChaveOutraNota &chave() const { return m_chave; }
    VarianteItens variante() const { return m_variante; }

    /// The header as last read; releCabecalho() reads it again.
    const CabecalhoItens &cabecalho() const { return m_cabecalho; }
    void releCabecalho();

    /// The note's items, every column, in NROGE2 order.
    QList<QVariantMap> leItens() const;
    /// One item by its line number (NROGE2); empty when none.
    QVariantMap leItem(int nroGe2) const;

    /// A new item's row (counting the stored items): key, class "1", size and colour "UN", the
    /// header's CFOP (the pattern's for the note's state while the header has none),
    /// SEQGE2 = SEQITE + 1, NROGE2 = count + 1, amounts 0.
    QVariantMap novoItem() const;
    /// The same, the number of stored items given (work that keeps its own count).
    QVariantMap novoItem(int armazenados) const;

    // Field exits of an item being inserted or edited; the row is changed in place (also the
    // part filled before a refusal).
    std::optional<ErroCampo> saiClasse(QVariantMap &item) const;
    std::optional<ErroCampo> saiGrupo(QVariantMap &item) const;
    std::optional<ErroCampo> saiSubgrupo(QVariantMap &item) const;
    /// The item code: padded (FormataCodigo); a product's tax defaults.
    std::optional<ErroCampo> saiProduto(QVariantMap &item) const;
    /// NF-e, the CFOP of a free item (class "9"): the pattern's defaults.
    std::optional<ErroCampo> saiCfoItemLivre(QVariantMap &item) const;
    /// The quantity: its rule and the line total.
    std::optional<ErroCampo> saiQuantidade(QVariantMap &item) const;
    /// The checks of storing an item. `descricaoHabilitada`: the NF-e form asks for a
    /// description only while its edit is enabled.
    std::optional<ErroCampo> confereGravacao(const QVariantMap &item, bool descricaoHabilitada = true) const;

    /// Stores an item in one transaction: a new one (`lido` empty) is inserted, a stored one
    /// writes the columns changed since `lido` (a column another desk changed meanwhile is
    /// reported). A product is checked again against the product, the company's row and the
    /// stock row; any refusal writes nothing. Returns the stored row as the database keeps it,
    /// or the refusal; the header is read again after a write. Database errors are thrown.
    struct Gravacao
    {
        QVariantMap item;
        std::optional<ErroCampo> erro;
    };
    /// `digitados`: NF-e, the item's tax values (colunasImpostoItem) the person typed over;
    /// they are written as typed (the database keeps a value its statement writes) only while
    /// impostosDigitaveis().
    Gravacao grava(const QVariantMap &item, const QVariantMap &lido = {}, const QSet<QString> &digitados = {});
    /// Rows written one after another in one transaction (the workbook import), the header read
    /// again by the caller once they are all written: a new item's write gives back its keys
    /// alone (SEQGE2, ID_FATGE2) and reads neither the row nor the header again. Inside the
    /// caller's transaction the note's state is checked at the first write only: the transaction
    /// reads one snapshot, so a second look gives the same answer, and the first item written
    /// holds the header (its counters) against another desk's issue or deletion until the end.
    void defineGravacaoEmLote(bool emLote)
    {
        m_emLote = emLote;
        m_notaConferidaNoLote = false;
    }
    /// Deletes an item in one transaction (the items after it move up one line); the header
    /// is read again. Database errors are thrown.
    void exclui(const QVariantMap &lido);

    /// The rule tables the tax defaults and the product checks read; defineFonte() puts another
    /// in their place (the import's, which reads each product once).
    std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte() const { return m_fonte; }
    void defineFonte(std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte) { m_fonte = std::move(fonte); }

    /// NF-e: true on a note whose pattern's mode is "Importacao", "Importacao direta" or
    /// "Complemento": the item's tax values may be typed over.
    bool impostosDigitaveis() const;
    /// The item's tax values that impostosDigitaveis() opens: BASICM, TOTICM, BASIPI, TOTIPI,
    /// BASPIS, BASCOF, BASSUB, TOTSUB.
    static const QStringList &colunasImpostoItem();
    /// NF-e: a tax situation that allows an ICMS relief reason (CODST2 read as a number is
    /// 20, 30, 40, 41, 50, 70 or 90).
    static bool permiteDesoneracao(const QString &codSt2);
    /// NF-e, the tax situation's exit: a situation without relief empties the reason (0).
    void saiSituacao(QVariantMap &item) const;

    /// The row's fiscal columns as the rules take them, and back.
    static fiscal::ItemFiscal paraFiscal(const QVariantMap &item);
    static void deFiscal(const fiscal::ItemFiscal &f, QVariantMap &item);

    /// The note still takes items: refused (textos::notaEmitida()) once it was issued or
    /// cancelled, wherever that was done.
    std::optional<ErroCampo> confereNota() const;

private:
    fiscal::NotaFiscalItens notaFiscal() const;

    ChaveOutraNota m_chave;
    VarianteItens m_variante;
    std::shared_ptr<const fiscal::FonteRegrasFiscais> m_fonte;
    CabecalhoItens m_cabecalho;
    /// Paper: the number of GerIcm rates of the note's state when it differs from the
    /// company's, counted when the header is read.
    int m_qtdAliqUf = 0;
    bool m_emLote = false;
    /// The note's state was checked inside the caller's transaction of the batch.
    bool m_notaConferidaNoLote = false;
};

} // namespace outras
