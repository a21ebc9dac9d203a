#pragma once

#include <functional>

#include <QString>
#include <QStringList>

/// How a finished document (the DANFE PDF of a note) reaches the person: handed to the desktop's
/// own program for its kind, which shows it and prints it.
namespace Documento {

using Abridor = std::function<bool(const QString &arquivo)>;

/// Opens the file; false when it does not exist or nothing on the desktop took it.
bool abre(const QString &arquivo);

/// Puts another way of opening in place (tests record the files instead of opening a viewer);
/// an empty one brings back the desktop's.
void defineAbridor(Abridor abridor);

}
