#pragma once

#include <QString>
#include <QVector>

#include "nfe/DadosPedido.h"
#include "platform/files/RegistrosFixos.h"

// The records of the NF-e request file as declared lists of fields: code, width, encoding and
// source, a layout of the fixed-width record engine (platform/files/RegistrosFixos.h). The
// writers of every note family format their values through these lists and the reader
// (LeitorPedido.h) cuts and checks a file with them.

namespace nfe {

using Codificacao = fixos::Codificacao;
using CampoPedido = fixos::CampoFixo;
using RegistroPedido = fixos::RegistroFixo;

/// The request file's layout: its records, Windows-1252, texts cleaned by LimpaTextoXML.
const fixos::LayoutFixo &layoutPedido();
/// Every record a request file may hold, in the order of the commercial note.
const QVector<RegistroPedido> &registrosPedido();
/// The record of a code; null for an unknown one.
const RegistroPedido *registroPedido(const QString &codigo);

/// The request's layout of an other-type note: the records of the commercial note with their
/// own field lists (identification with the note's purpose and direction, a 20-field issuer,
/// a 26-field product with the import taxes, a 15-field ICMS, the import tax in the totals)
/// and the records no other family writes: the referenced documents (QV1202), the import
/// declarations (QV1207) and their additions (QV1208).
const fixos::LayoutFixo &layoutPedidoOutras();
/// The record of a code in the other-type layout; null for an unknown one.
const RegistroPedido *registroPedidoOutras(const QString &codigo);

/// The request's layout of a return's entry note: the commercial records with their own
/// shorter field lists (a 20-field identification of operation type "2", a 17-field recipient
/// with a 9-digit SUFRAMA, a 21-field product, a 13-field ICMS, 15-field totals and transport,
/// 2000 characters of additional information) and none of the contingency, lots, destination
/// ICMS, export or instalment records.
const fixos::LayoutFixo &layoutPedidoDevolucao();
/// The record of a code in the return layout; null for an unknown one.
const RegistroPedido *registroPedidoDevolucao(const QString &codigo);

/// The request's layout of an RMA note: the commercial records, each cut where the RMA note's
/// writer stops (identification 20 fields, recipient 17 with a nine-blank SUFRAMA field, product
/// 21, ICMS 13, totals 15, transport 15, additional information of 2000 characters), without
/// contingency, lots, ICMS sharing, export and instalment records.
const fixos::LayoutFixo &layoutPedidoRma();
/// The record of a code in the RMA layout; null for an unknown one or one the family never writes.
const RegistroPedido *registroPedidoRma(const QString &codigo);
/// The layout of a family.
const fixos::LayoutFixo &layoutPedidoFamilia(FamiliaPedido familia);

/// The record codes.
namespace reg {
inline constexpr char Cabecalho[] = "QV0201";
inline constexpr char Contingencia[] = "QV1201";
inline constexpr char Identificacao[] = "QV0202";
inline constexpr char Emitente[] = "QV0203";
inline constexpr char Destinatario[] = "QV0204";
inline constexpr char Entrega[] = "QV0205";
inline constexpr char Produto[] = "QV020600";
inline constexpr char InfAdicProduto[] = "QV1206";
inline constexpr char Lote[] = "QV3207";
inline constexpr char Medicamento[] = "QV4207";
inline constexpr char ICMS[] = "QV020701";
inline constexpr char ICMSUFDestino[] = "QV2207";
inline constexpr char IPI[] = "QV020801";
inline constexpr char PISCOFINS[] = "QV020901";
inline constexpr char Totais[] = "QV0210";
inline constexpr char Transporte[] = "QV0211";
inline constexpr char Exportacao[] = "QV1211";
inline constexpr char Fatura[] = "QV0212";
inline constexpr char Duplicata[] = "QV0213";
inline constexpr char InfAdicionais[] = "QV0214";
inline constexpr char DocReferenciado[] = "QV1202";
inline constexpr char DI[] = "QV1207";
inline constexpr char AdicaoDI[] = "QV1208";
} // namespace reg

/// The literal "           0.00" of the amount fields the client never fills.
inline constexpr char ZeroFixo[] = "           0.00";

} // namespace nfe
