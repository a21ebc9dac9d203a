#pragma once

#include <stdexcept>

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "nfe/DadosNFe.h"

// Saving a note's NF-e data back into the note's own tables ("FP": FatPed/FatPe2, "FG":
// FatGer/FatGe2, "LF": LojFat/LojFa2), in one transaction: the release mark, every item, then the
// header, or nothing.
//
// Each field goes back to the column it was loaded from, and only when its value changed; each
// written column is guarded by the value it was read with, so a change another desk made
// meanwhile is reported, never overwritten. The key of every statement is the note's key as
// loaded (for "FP" with the invoicing, SEQFAT). Values are bound parameters: texts as typed
// (observation lines and the carrier's address in upper case), amounts rounded to their
// column's decimals, a value that does not fit its column or box is refused.

namespace nfe {

/// A save refused before anything was written: the Portuguese message, the item it is about
/// (-1: the header) and the field (the editor's name; empty when the whole item is meant).
class ErroGravacaoNFe : public std::runtime_error
{
public:
    ErroGravacaoNFe(const QString &mensagem, int item, const QString &campo)
        : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem), m_item(item), m_campo(campo)
    {
    }
    QString mensagem() const { return m_mensagem; }
    int item() const { return m_item; }
    QString campo() const { return m_campo; }

private:
    QString m_mensagem;
    int m_item;
    QString m_campo;
};

/// One column of a write: what it held when read and what is written.
struct ColunaGravada
{
    QString coluna;
    QVariant antigo;
    QVariant novo;
};

/// One UPDATE of one row, found by its key.
struct EscritaNFe
{
    QString tabela;
    QList<QPair<QString, QVariant>> chave;
    QList<ColunaGravada> colunas;
};

/// What a save writes, in order: the release mark, the items that changed, the header (when it
/// changed). Checks the items ("FP" and "FG") and every value against its box and column first;
/// throws ErroGravacaoNFe at the first refusal. `agora` is the release mark's time. Reads the
/// target columns' types from the catalogue (DbError).
QList<EscritaNFe> planoGravacao(const DadosNFe &dados, int codUsu, const QDateTime &agora);

/// Saves the note's NF-e data in one transaction on dbMain: the release mark with the approving
/// user `codUsu` and the server's time, the items, the header. The database's recalculation of
/// an invoicing is held back while the editor's own values are written; its integrity rules are
/// not (an issued invoicing keeps its fiscal totals, quantities and prices unless it is an NF-e
/// not sent yet: DbError). With `ajustaUltimaParcela`, an invoicing whose instalments do not add
/// up to the new total has its last instalment take the difference in the same transaction (a
/// last instalment that would not stay above zero is refused: ErroGravacaoNFe). Throws
/// ErroGravacaoNFe (nothing written), UpdateConflictError (a row changed or gone: nothing
/// written) or DbError (nothing written). The editor does not call it in view mode.
void gravaNFe(const DadosNFe &dados, int codUsu, bool ajustaUltimaParcela = false);

/// The instalments (FatPe3) of an invoicing ("FP") against the note total the editor holds:
/// read before a save, so a difference is shown to the person first.
struct ConferenciaParcelas
{
    int quantidade = 0;   ///< instalments
    Decimal soma;         ///< their sum
    Decimal total;        ///< the note total to be written (VLRTOTNOT, in cents)
    int ultimaNumero = 0; ///< NROPE3 of the last instalment
    Decimal ultimoValor;  ///< its value
    Decimal diferenca() const { return total - soma; }
    /// No instalments (other families, a note paid otherwise) or their sum is the total.
    bool confere() const { return quantidade == 0 || diferenca().isZero(); }
    /// The last instalment after taking the whole difference.
    Decimal ultimoAjustado() const { return ultimoValor + diferenca(); }
};
ConferenciaParcelas confereParcelas(const DadosNFe &dados);

} // namespace nfe
