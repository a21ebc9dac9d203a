#pragma once

#include <optional>

#include <QString>

/// The carrier's vehicle of a note, as every road checks it before the note goes out (printed
/// or sent): the plate by its mask (AAA9999, or AAA9A99 of the Mercosul plates; a dash may be
/// typed) and its state one of the states' table. Empty values pass.
namespace ConferenciaVeiculo {

struct Recusa
{
    QString mensagem;
    QString coluna; ///< "PLCTRA" or "UFEPLC"
};

/// The refusal of a plate and its state, or none. Throws DbError (the states' table).
std::optional<Recusa> confere(const QString &placa, const QString &ufPlaca);

/// The NF-e freight mode (TIPFRT of the note) before the note is issued or sent: one of the
/// freight modes' table (TIPFRT.ID). The refusal (empty: it passes). Throws DbError.
QString confereFrete(const QString &tipFrt);
/// The modes the table holds, as a box's hint and a refusal say them ("0, 1, 2 ou 9").
QString modosDeFrete();

} // namespace ConferenciaVeiculo
