#pragma once

#include <optional>

class QKeyEvent;

/// Why the focus left a box of a note's entry form: the navigation key pressed in it, a click
/// elsewhere, or the search key (F1, F2, F4) that filled it and moved on. The entry forms steer
/// their exit checks by it.
enum class SaidaFoco { Nenhuma, Enter, Tab, ShiftTab, Esc, Esquerda, Acima, Direita, Abaixo, Mouse, F1, F2, F4 };

/// The reason a key pressed in a box gives for leaving it; none for a key that does not move
/// the focus.
std::optional<SaidaFoco> saidaPelaTecla(const QKeyEvent &k);
