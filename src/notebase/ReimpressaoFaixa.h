#pragma once

#include <functional>

class QLineEdit;

/// The reprint of a range of a note's sheets as its dialogs run it ("Reimpressão de Nota
/// Fiscal" of the invoices, the returns' entry notes and the other-type notes).
namespace ReimpressaoFaixa {

/// How the dialog goes on.
enum class Fim {
    Fica,       ///< stays open (the copy not asked for, or the print not confirmed)
    Impressa,   ///< printed; its print had been confirmed before
    Confirmada, ///< printed, and its print confirmed now
};

/// The range typed in `inicial` and `final` checked against the note's `qtdNfs` sheets (refused
/// on its box), "Confirma Emissão da 2ª Via da Nota Fiscal Informada ?", the note layout (refused
/// on `inicial` when there is none), then `imprime` of the range. A note whose print was confirmed
/// before (`confirmada`, asked after the print) is done; else "Nota Impressa Corretamente": Sim
/// runs `confirma`, Nao leaves the focus on `inicial`, as does a failed confirmation, whose error
/// passes on.
Fim executa(QLineEdit *inicial, QLineEdit *final, int qtdNfs, const std::function<void(int, int)> &imprime,
            const std::function<bool()> &confirmada, const std::function<void()> &confirma);

} // namespace ReimpressaoFaixa
