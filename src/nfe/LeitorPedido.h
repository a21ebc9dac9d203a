#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include "nfe/DadosPedido.h"
#include "platform/files/RegistrosFixos.h"

// Reading an NF-e request file back into its records and fields, field by field, with the
// field lists of RegistrosPedido.h (the record engine's checking reader): the same lists drive
// the writers and this reader, so a request the reader accepts has every field where the NF-e
// program looks for it.

namespace nfe {

/// A fault of a request file: record code, 1-based line, 1-based field number (0: the whole line).
using ErroPedido = fixos::ErroFixo;
using RegistroLido = fixos::RegistroLido;
using PedidoLido = fixos::ArquivoLido;

/// Checks every line (fixos::le with the request's layout): Windows-1252 text, CR LF after
/// every line (the last included), a known record code, each field's width and kind (text,
/// digits, zero-padded, amount with its decimals, date, literal). A faulty line is reported
/// and, as far as its fields could be cut, still returned.
PedidoLido lePedido(const QByteArray &conteudo);
/// The same with the field lists of a family (an other-type note's: layoutPedidoOutras).
PedidoLido lePedido(const QByteArray &conteudo, FamiliaPedido familia);
/// The family whose records a request holds: an RMA note's when its identification record has
/// the RMA note's length (20 fields); an other-type note's when it carries a record only that
/// family writes (QV1202, QV1207, QV1208) or its issuer record has the other-type note's length
/// (20 fields); a commercial note's otherwise.
FamiliaPedido familiaPedido(const QByteArray &conteudo);
/// The NF-e program's refusals of a request as the clerk reads them: where a line names a record
/// and a field ("QV020901, linha 5, campo 3: ...") it names what the field holds first, the
/// codes kept in parentheses ("Situação tributária do PIS (QV020901, linha 5, campo 3): ..."),
/// by the field lists of the request's family; the rest stays as it is.
QStringList nomeiaCampos(const QStringList &linhas, const QByteArray &pedido);
/// The same for a file; an unreadable file is one fault on line 0.
PedidoLido lePedidoArquivo(const QString &caminho);

/// The order of the records of a commercial note's request: QV0201, QV1201 (contingency
/// only), QV0202, QV0203, QV0204, QV0205 (at most once), per item QV020600, QV1206, QV3207*,
/// QV4207*, QV020701, QV2207?, QV020801, QV020901, with the items numbered 1..n; then QV0210,
/// QV0211, QV1211?, QV0212 with its QV0213*, QV0214 last. Appends a fault per violation.
void verificaOrdemComercial(PedidoLido &pedido);
/// The order of the family's records: an other-type note's and a return's entry note's have
/// their QV1202 after QV0202; an other-type note's has, within
/// each item its QV1207 each followed by its QV1208, and no lots; an RMA note's has no
/// contingency, lots, ICMS sharing, export or instalment records.
void verificaOrdem(PedidoLido &pedido, FamiliaPedido familia);

} // namespace nfe
