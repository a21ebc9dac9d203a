#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "nfe/DadosPedido.h"
#include "notes/ChaveNota.h"

// The database reader of the NF-e request of a commercial note: the invoicing (FatPed) with
// its company, client, places, items (FatPe2 and their EstPro rows), the lots and medicine lots
// of that invoicing, and its instalments.

namespace nfe {

/// Columns a caller reads in the statement of the request's header: expressions over its
/// aliases ("f" the note, "e" its company, "c" its client or supplier, "t" its carrier); their
/// values, in order, in `valores` once the note is read.
struct ColunasDoCabecalho
{
    QStringList expressoes;
    mutable QVariantList valores;
};

// The readers of the families' notes. Each takes, besides the key, the caller's columns of the
// header (or none): with them, what the caller needs of the note comes from the same statement
// and the same moment as the request.

/// The note, or none when the invoicing does not exist. Every item is read, also one whose
/// product has no EstPro row (then temProduto is false, and the writer refuses the note).
/// Throws DbError.
std::optional<NotaPedido> leNotaPedido(const ChaveNota &chave, const ColunasDoCabecalho *colunas = nullptr);

/// The request's note of an other-type note (FatGer, by CODEMP, DTEGER and NUMGER in the key's
/// first three fields): the note, its company, client and places, its purpose (the billing
/// pattern's ModPfa), the documents it refers to (FATGER_REF), every item (FatGe2 with its
/// EstPro row) with its import declarations and their additions (DI, DIDET), and its
/// instalments (FatGe3). None when the note does not exist. Throws DbError.
std::optional<NotaPedido> leNotaPedidoOutras(const ChaveNota &chave, const ColunasDoCabecalho *colunas = nullptr);

/// The request's note of a return's entry note (FatDev, by its whole key): the note, its
/// company, client and places, the IPI situation its items carry (the note's EstSip, else by
/// its direction and IPI), every item (FatDv2, in its order, with its product's codes and
/// printed text when the product exists). None when the return does not exist. Throws DbError.
std::optional<NotaPedido> leNotaPedidoDevolucao(const ChaveNota &chave, const ColunasDoCabecalho *colunas = nullptr);

/// The request's note of an RMA note (CmpNfs, by CODEMP, DTENFS and SEQNFS in the key's first
/// three fields): the note, its company, supplier (FinFor) and places, its IPI situation (EstSip
/// by ID_ESTSIP, else by direction and IPI), its PIS and COFINS codes, rates and taxation codes,
/// which every item carries, and its items (CmpNf2 with their EstPro barcodes and printed text).
/// The note's freight, insurance and other expenses are spread over the items by their totals
/// when the items' own do not add up to them. None when the note does not exist. Throws DbError.
std::optional<NotaPedido> leNotaPedidoRma(const ChaveNota &chave, const ColunasDoCabecalho *colunas = nullptr);

/// A family's reader, as a kind of note declares it: the note by its key and, when `colunas`
/// is given, their values in `colunas->valores` from the header's statement. A reader that
/// does not read them leaves `valores` empty, and the caller reads them itself.
using LeitorPedido = std::optional<NotaPedido> (*)(const ChaveNota &chave, const ColunasDoCabecalho *colunas);

/// The purpose code of a billing pattern's ModPfa: "2" complementary, "3" adjustment, "4"
/// return, "1" any other.
QString finalidadeDoPadrao(const QString &modPfa);

/// FatPar's ImpRef, SUPRIMIR_ZEROS and FLGDIFAL, and the environment of the NF-e program.
ConfiguracaoPedido leConfiguracaoPedido();
/// The same from FatPar's ImpRef, SUPRIMIR_ZEROS and FLGDIFAL as a caller's statement read them.
ConfiguracaoPedido configuracaoPedido(const QVariant &impRef, const QVariant &suprimirZeros, const QVariant &flgDifal);

/// [WebService] Ambiente of the NF-e program's settings (NFeQuarvel2.ini in the settings
/// folder), trimmed: "1" production, "2" homologation; "2" when the file or key is missing.
QString ambienteNFe();

} // namespace nfe
