#pragma once

#include <optional>
#include <variant>

#include <QByteArray>
#include <QHash>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include "nfe/DadosPedido.h"
#include "nfe/RegistrosPedido.h"
#include "platform/db/Decimal.h"

// Writing the NF-e request file: a family-neutral record builder over the declared field
// lists (the fixed-width record engine's writer), and the commercial note's records built on it.

namespace nfe {

/// A field's value before its encoding: nothing (a literal field), a text, an integer, an
/// amount, a date or a moment.
using ValorCampo = std::variant<std::monostate, QString, qint64, Decimal, QDate, QDateTime>;

/// The field's text, by its encoding; an empty `erro` when the value fits. `largura` chooses
/// the width of a field of variable width (the declared width otherwise). A refused value
/// gives an empty text and the reason in `erro`.
QString formataCampo(const CampoPedido &campo, const ValorCampo &valor, QString *erro, int largura = -1);

/// One line of text: every CR LF becomes one blank, and so does every other control
/// character (a lone CR or LF, a tab).
using fixos::linhaUnica;

/// Assembles the lines of one request: each record from its declared list and a value per
/// field (field 1 included: the code is a literal). A refused value is kept as a message that
/// names the note, the item when there is one, the record and the field; the line is not added.
class MontadorPedido
{
public:
    explicit MontadorPedido(int numeroNota, const fixos::LayoutFixo &layout = layoutPedido())
        : m_nota(numeroNota), m_layout(layout), m_escritor(layout)
    {
    }

    /// The item the next records belong to (0: none), for the messages.
    void setItem(int item) { m_item = item; }
    /// Width of the variable field of the next record (e.g. the ICMS situation, 2 or 3).
    void registro(const char *codigo, const QVector<ValorCampo> &valores, int larguraVariavel = -1);
    /// A refusal that no single field value shows (an item without its product row).
    void recusa(const QString &mensagem);

    const QStringList &erros() const { return m_erros; }
    /// Optional fields sent empty because their value does not fit, one line each.
    const QStringList &avisos() const;
    /// The lines made so far: Windows-1252, CR LF after every line.
    QByteArray conteudo() const;

private:
    QString prefixo() const;
    int m_nota = 0;
    int m_item = 0;
    const fixos::LayoutFixo &m_layout;
    fixos::EscritorFixo m_escritor;
    QHash<const char *, const RegistroPedido *> m_porEndereco; ///< the codes are the constants of RegistrosPedido.h
    QStringList m_erros;
};

struct ResultadoPedido
{
    QByteArray conteudo;
    QStringList erros; ///< why the request was refused; empty when it was written
    QStringList avisos; ///< optional fields sent empty (their value does not fit): to be told, not refused
    bool ok() const { return erros.isEmpty(); }
};

/// The request of a commercial note (FatPed): every record, in order.
ResultadoPedido montaPedidoComercial(const NotaPedido &nota, const ConfiguracaoPedido &config,
                                     const std::optional<ContingenciaPedido> &contingencia = std::nullopt);

/// The request of an other-type note (FatGer): its records in its order, with its own field
/// lists (layoutPedidoOutras): the referenced documents after the identification, the import
/// declarations and their additions within each item, no lots.
ResultadoPedido montaPedidoOutras(const NotaPedido &nota, const ConfiguracaoPedido &config,
                                  const std::optional<ContingenciaPedido> &contingencia = std::nullopt);

/// The request of a return's entry note (FatDev): its records in its order, with its own field
/// lists (layoutPedidoDevolucao).
ResultadoPedido montaPedidoDevolucao(const NotaPedido &nota, const ConfiguracaoPedido &config);

/// The request of an RMA note (CmpNfs): the commercial records with the RMA note's shorter field
/// lists (layoutPedidoRma), its items' situations and rates taken from the note, no contingency,
/// lots, export or instalments; the delivery place whenever it differs from the billing address.
ResultadoPedido montaPedidoRma(const NotaPedido &nota, const ConfiguracaoPedido &config);

/// The request of a note by its family.
ResultadoPedido montaPedido(const NotaPedido &nota, const ConfiguracaoPedido &config,
                            const std::optional<ContingenciaPedido> &contingencia = std::nullopt);

/// The names and addresses the NF-e requires with a least length (the issuer's, the
/// recipient's billing address, the delivery place's when the request carries one: name,
/// street, number, district, city), checked as the request writes them (folded, trimmed, cut
/// to their fields): the first one missing or shorter than the NF-e takes, in Portuguese,
/// naming the company or the client and the field; none when every one fits. The check before
/// a send, so the NF-e program never gets what it has to refuse.
std::optional<QString> confereCadastros(const NotaPedido &nota);

/// Writes a finished request to its file through a temporary file renamed over it, so a
/// failed write leaves neither a partial file nor (for a refused request) an old one. Returns
/// the error messages; empty on success.
QStringList gravaPedido(const QString &caminho, const ResultadoPedido &pedido);

} // namespace nfe
