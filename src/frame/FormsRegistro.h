#pragma once

#include <functional>

#include <QString>
#include <QWidget>

#include "frame/Comandos.h"

/// The forms that the command table opens, by command name ("FAT0301").
///
/// Each subsystem library registers the factories of its own forms from a registration function
/// that `main` calls before the main form exists (RegistraFormulariosApp for this library, in
/// RegistroApp.h). A
/// command without a factory opens the placeholder TfmNaoDisponivel. The main form keeps the
/// open instances (TfmManPri::formularioAberto).

using FabricaFormulario = std::function<QWidget *(QWidget *parent)>;

/// Replaces the factory of a command's form (an empty function restores the placeholder).
void RegistraFormulario(Comando comando, FabricaFormulario fabrica);
/// True when a real form (not the placeholder) is registered for the command.
bool FormularioDisponivel(Comando comando);
/// The same by the command's name (a menu entry's); false for a name that is no command.
bool FormularioDisponivel(const QString &comando);
/// Makes the form of a command: the registered factory, or the placeholder naming the command.
QWidget *CriaFormulario(const QString &comando, const QString &titulo, QWidget *parent);
