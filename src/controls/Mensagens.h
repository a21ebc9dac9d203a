#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

/// Shows a modal message whose caption, icon and buttons follow the kind ("E" error,
/// "I"/"J" information, "O" Sim/Não, "S" Ok/Cancela). 1 for Ok or Sim, 0 otherwise.
int MostraMensagem(const QString &texto, const QString &tipo, int focoCancela = 0);

/// Shows `texto` under the caption `titulo`, with `icone` and an OK button, modal over `pai` (the
/// active window when none): the boxes a window names in its own words.
void MostraAviso(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QWidget *pai = nullptr);

/// Asks `texto` under the caption `titulo` with the buttons "&Sim" and "&Não", modal over `pai`
/// (the active window when none); true for Sim. `naoPadrao` makes Não the default button, so
/// that an Enter pressed by habit does not confirm.
bool PerguntaAviso(QMessageBox::Icon icone, const QString &titulo, const QString &texto, QWidget *pai = nullptr,
                   bool naoPadrao = false);

/// Asks for the typed word SIM or NAO: "SIM", "NAO", or empty when closed without an answer.
QString ConfirmaSimNao(const QString &texto, const QString &tipo);

/// Shows the error, brings the control's tab page forward, focuses the control when it is an
/// editable kind, and ends the current handler with the silent abort.
[[noreturn]] void ErroNoCampo(const QString &texto, QWidget *campo = nullptr);

/// Makes the tab page that holds the control the current page of its tab widget (the
/// nearest one up the parent chain).
void TrazPaginaParaFrente(QWidget *campo);
