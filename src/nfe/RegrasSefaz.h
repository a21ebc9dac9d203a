#pragma once

#include <optional>

#include <QString>
#include <QStringList>
#include <QVector>

#include "nfe/DadosPedido.h"
#include "nfe/LeitorPedido.h"

// The tax authority's validation rules over an NF-e, beyond its schema: one table, each rule
// with its rejection code and text as the NF-e 4.00 taxpayer manual gives them. The NF-e
// program's stand-in applies it to every request before it authorises; the client applies the
// same table to the request it has just made, before the request file is written, so the clerk
// hears of a note the authority would refuse while it can still be corrected.
//
// Both sides read the values from the request's records (one reader, LeitorPedido), so a
// failure names the rule, the item and the field, and where that field lies in the request.

namespace nfe {

/// Where a value lies in the request: record code, 1-based line and field (0: the whole record).
struct LocalCampo
{
    QString registro;
    int linha = 0;
    int campo = 0;
};

/// A text of the NF-e with its place in the request.
struct TextoNFe
{
    QString valor;
    LocalCampo local;
};

/// An amount of the NF-e in units of 0.0001 (the request's finest decimals), with its place.
struct ValorNFe
{
    qint64 valor = 0;
    LocalCampo local;
};

/// One item (det) as the authority sums it: each value the way the NF-e carries it (a tax
/// value its group does not take is not in the NF-e, so it adds nothing to the item).
struct ItemRegras
{
    int numero = 0;
    TextoNFe cfop, cstIcms;
    ValorNFe quantidade, valorUnitario, valorProduto;
    ValorNFe frete, seguro, desconto, outras;
    ValorNFe basIcms, totIcms, basSub, totSub, icmsDesonerado;
    ValorNFe totIpi, impostoImportacao, totPis, totCofins;
    LocalCampo icms;          ///< the item's ICMS record (QV020701)
    bool temIcmsUfDestino = false; ///< the group ICMSUFDest (QV2207) goes with the item
    LocalCampo icmsUfDestino; ///< its record
};

/// What the rules look at: the identification, the two parties, the references, the items and
/// the totals, as the request carries them.
struct NFeRegras
{
    int numero = 0;
    TextoNFe tipo;        ///< tpNF: "0" entry, "1" exit
    TextoNFe finalidade;  ///< finNFe: "1" normal, "2" complementary, "3" adjustment, "4" return
    TextoNFe ufEmitente;
    TextoNFe cnpjEmitente;
    TextoNFe ufDestinatario; ///< "EX" abroad
    TextoNFe cnpjDestinatario, cpfDestinatario;
    TextoNFe municipioDestinatario, paisDestinatario;
    TextoNFe inscricaoDestinatario;
    TextoNFe indicadorIE; ///< indIEDest as the NF-e carries it (see indicadorIE below)
    TextoNFe destino;     ///< idDest: "1" inside the state, "2" interstate, "3" abroad
    TextoNFe consumidorFinal; ///< indFinal: "1" a final consumer, "0" not
    QVector<TextoNFe> referencias; ///< the referenced documents (their NF-e key field)
    QVector<ItemRegras> itens;
    ValorNFe basIcms, totIcms, basSub, totSub, totProdutos, frete, seguro, desconto, impostoImportacao;
    ValorNFe totIpi, totPis, totCofins, outras, totNota, icmsDesonerado;
    bool temTotais = false;
};

/// What a check knows beyond the request: the issuer's tax regime, which the verb names
/// (ENVIASN, COMPLEMENTOSN: Simples Nacional). Unknown: the rules that need it are left out.
struct ContextoRegras
{
    std::optional<bool> simplesNacional;
};

/// A rule broken: its code and official text, the item (0: the note) and the field (its NF-e
/// name and its name in Portuguese), where it lies in the request and what was found.
struct FalhaRegra
{
    int codigo = 0;
    QString texto;       ///< "Rejeição: ..."
    int item = 0;
    QString campo;       ///< the NF-e's element, e.g. "CFOP", "vNF"
    QString nomeCampo;   ///< e.g. "CFOP do item", "total da nota"
    LocalCampo local;
    QString detalhe;     ///< the values that break the rule

    /// The line of the NF-e program's error file: "Rejeição 519: CFOP de saída para NF-e de
    /// entrada [nItem:2] - campo CFOP, QV020600, linha 9, campo 9: ...".
    QString linhaLog() const;
    /// The clerk's text, the field first: "Nota 12, item 2, campo CFOP do item (CFOP): ...
    /// - Rejeição 519: ...".
    QString textoBalconista(int nota) const;
};

/// The indicator of the recipient's state registration the authority cross-checks with the
/// registration itself: "1" with a registration (digits), "2" exempt ("ISENTO", or no
/// registration and `declarado` "2", an exempt contributor), "9" without.
QString indicadorIE(const QString &inscricao, const QString &declarado = {});

/// The operation's destination (idDest) by a CFOP: "1" inside the state (1.xxx, 5.xxx), "3"
/// abroad (3.xxx, 7.xxx), "2" to another state; empty for a CFOP that does not start with a digit.
QString destinoPorCfop(const QString &cfop);

/// The destination the NF-e program gives a request that does not carry one: a return's entry
/// note (`entradaDevolucao`) by its first item's CFOP (another state when it has none that says),
/// another note by the recipient's state against the issuer's ("EX": abroad).
QString destinoSemCampo(bool entradaDevolucao, const QString &cfopPrimeiroItem, const QString &ufDestinatario,
                        const QString &ufEmitente);

/// The final consumer's indicator the NF-e program sends for a request that does not carry one
/// (the shorter families' identification): "1" for a recipient who is not a contributor
/// (indIEDest 9), whom the authority takes as a final consumer only; "0" otherwise.
QString consumidorFinalSemIndicador(const QString &indicadorIE);

/// Whether the authority asks an item of an interstate operation with a final consumer who is
/// not a contributor for the ICMS of the destination state (its rule 694): not of an issuer of
/// the Simples Nacional, of a return (finNFe 4), nor of goods shipped or coming back (a CFOP
/// x.9xx: for demonstration, repair, industrialisation, deposit, their returns), no sale to the
/// consumer. The table leaves the authority's other exceptions out.
bool pedeIcmsUfDestino(bool simplesNacional, const QString &finalidade, const QString &cfop);

/// The NF-e values of a request read with its family's field lists.
NFeRegras nfeDoPedido(const PedidoLido &pedido, FamiliaPedido familia);

/// Every rule of the table over `nota`: the failures in the table's order, item by item.
QVector<FalhaRegra> verificaRegras(const NFeRegras &nota, const ContextoRegras &contexto);

/// The codes of the table, in its order (for the tests and the documentation).
QList<int> codigosRegras();
/// The official text of a code of the table; empty for another code.
QString textoRegra(int codigo);

/// The client's check of a request it has just made, before the file is written: the
/// request's bytes read back with the family's lists and the table applied. Empty when the
/// authority has nothing to refuse in it; otherwise the clerk's lines, one per failure.
QStringList confereRegrasPedido(const QByteArray &conteudo, FamiliaPedido familia, const ContextoRegras &contexto,
                                int nota);

} // namespace nfe
