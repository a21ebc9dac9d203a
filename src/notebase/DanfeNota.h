#pragma once

#include <QString>

/// What the clerk is told of an authorised note, in front of the DANFE question: the note's
/// number, "Autorizada" and the protocol SEFAZ gave.
QString AvisoAutorizada(int numero, const QString &protocolo);

/// The DANFE question with the authorisation line above it (none when `aviso` is empty).
QString PerguntaDanfe(const QString &aviso);

/// Shows the DANFE the NF-e program made: the PDF goes to the desktop's program for PDF files,
/// which shows it and prints it. When it cannot be opened the clerk is told where it is, and
/// false comes back (nothing was shown, so there is no print to confirm).
bool MostraDanfe(const QString &pdf);
