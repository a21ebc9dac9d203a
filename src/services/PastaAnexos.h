#pragma once

#include <QString>

/// The folder where attachments handed to the desktop mail program wait for it.
///
/// The hand-off returns as soon as the mail program has the message (xdg-email returns at
/// once), and the program reads the files later, while the person writes: so an attachment
/// stays until this program ends. Each run keeps its own folder under the data folder
/// ("anexos/<run>"), held by a lock file while the run lives; a run clears the folders that
/// earlier runs left (their lock no longer held) when it starts, and its own when it ends.
namespace PastaAnexos {
/// This run's folder, made (owner-only) on first use.
QString Pasta();
/// A path for an attachment called `nome` (a plain file name, no folders) in a subfolder of
/// its own of this run's folder, so that two attachments of one name do not meet. Empty when
/// the folder cannot be made or the name is not a plain file name.
QString NovoArquivo(const QString &nome);
/// Removes an attachment made by NovoArquivo with its subfolder (a hand-off that failed).
/// Paths outside this run's folder are left alone.
void Descarta(const QString &arquivo);
/// Removes the folders of earlier runs that are no longer running.
void LimpaAnteriores();
/// Removes this run's folder and releases its lock (the program's end).
void LimpaAoTerminar();
}
