#pragma once

#include <QByteArray>
#include <QString>

#include "notes/ChaveNota.h"

struct ContextoLogin;
struct TipoNota;

/// The support function of the cancellation list: an NF-e XML file attached to a note by hand
/// (Ctrl+Shift with the keypad "+": the authorised XML, the note marked sent; with "-": the
/// cancellation's XML). Only the support login may, and only a file of the NF-e program's reply
/// folder that names the note's own key; the database's guards keep an authorised note's XML.
namespace AnexoXmlNota {

enum class Arquivo {
    Autorizado,  ///< ARQNFE, ENVNFE "Sim"
    Cancelamento ///< ARQNFECANC
};

/// The built-in support login ("TECNICA"), and no other.
bool permitido(const ContextoLogin &contexto);

/// Why `arquivo` cannot be attached to the note; empty when it can, with its bytes in
/// `conteudo`: an existing file ending ".xml" whose real path lies inside the reply folder
/// (PathRetorno), read whole, naming the note's 44-digit key.
QString recusa(const TipoNota &tipo, const ChaveNota &chave, const QString &arquivo, QByteArray &conteudo);

/// Writes the XML on the note in one bound update by its key; throws DbError when the
/// database refuses it.
void anexa(const TipoNota &tipo, const ChaveNota &chave, Arquivo qual, const QByteArray &xml);

} // namespace AnexoXmlNota
