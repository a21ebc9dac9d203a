#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Reading an NF-e request file back into its records and fields, field by field, with the
// field lists of RegistrosPedido.h: the same lists drive the writers and this reader, so a
// request the reader accepts has every field where the NF-e program looks for it.

namespace nfe {

/// A fault of a request file: record code, 1-based line, 1-based field number (0: the whole line).
struct ErroPedido
{
    QString registro;
    int linha = 0;
    int campo = 0;
    QString mensagem;
    /// "QV0202, linha 3, campo 16: ..." (no field part for a whole-line fault).
    QString texto() const;
};

struct RegistroLido
{
    QString codigo;     ///< e.g. "QV0202"
    int linha = 0;      ///< 1-based line in the file
    QStringList campos; ///< field values in declared order, as written (decoded from Windows-1252)
    /// Field n (1-based, as the record tables number them); empty when absent.
    QString campo(int n) const;
};

struct PedidoLido
{
    QVector<RegistroLido> registros;
    QVector<ErroPedido> erros;
    bool valido() const { return erros.isEmpty(); }
    /// The records of one code, in file order.
    QVector<RegistroLido> doCodigo(const QString &codigo) const;
};

/// Checks every line: Windows-1252 text, CR LF after every line (the last included), a known
/// record code, each field's width and kind (text, digits, zero-padded, amount with its
/// decimals, date, literal). A faulty line is reported and, as far as its fields could be
/// cut, still returned.
PedidoLido lePedido(const QByteArray &conteudo);
/// The same for a file; an unreadable file is one fault on line 0.
PedidoLido lePedidoArquivo(const QString &caminho);

/// The order of the records of a commercial note's request: QV0201, QV1201 (contingency
/// only), QV0202, QV0203, QV0204, QV0205 (at most once), per item QV020600, QV1206, QV3207*,
/// QV4207*, QV020701, QV2207?, QV020801, QV020901, with the items numbered 1..n; then QV0210,
/// QV0211, QV1211?, QV0212 with its QV0213*, QV0214 last. Appends a fault per violation.
void verificaOrdemComercial(PedidoLido &pedido);

} // namespace nfe
