/*
 * Translates a key press into the reason for leaving a box; Mouse, F1, F2 and F4 never come from
 * here.
 */
#include "notebase/SaidaFoco.h"

#include <QKeyEvent>

std::optional<SaidaFoco> saidaPelaTecla(const QKeyEvent &k)
{
    switch (k.key()) {
    // Shift+Tab may arrive as Key_Backtab or as Tab with Shift; both give ShiftTab.
    case Qt::Key_Tab: return (k.modifiers() & Qt::ShiftModifier) ? SaidaFoco::ShiftTab : SaidaFoco::Tab;
    case Qt::Key_Backtab: return SaidaFoco::ShiftTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return SaidaFoco::Enter;
    case Qt::Key_Escape: return SaidaFoco::Esc;
    case Qt::Key_Left: return SaidaFoco::Esquerda;
    case Qt::Key_Up: return SaidaFoco::Acima;
    case Qt::Key_Right: return SaidaFoco::Direita;
    case Qt::Key_Down: return SaidaFoco::Abaixo;
    default: return std::nullopt;
    }
}
