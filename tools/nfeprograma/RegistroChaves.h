#pragma once

#include <QString>
#include <QStringList>

#include "Assinatura.h"

class IniFile;

// What the stand-in keeps beside its settings: the registry of the keys it answered for
// (NFeQuarvel2.reg) and the test certificate it signs with.

namespace standin {

/// NFeQuarvel2.reg in the settings folder.
QString arquivoRegistro();

/// The key's registry entry: situation, note number, protocol, receipt time; empty when the
/// stand-in never answered for the key.
QStringList entradaChave(const IniFile &registro, const QString &chave);
/// Records the key in the situation ("AUTORIZADA", "DPEC", "DENEGADA", "CANCELADA").
void registraChave(IniFile &registro, const QString &chave, const QString &situacao, int numero,
                   const QString &protocolo, const QString &dh);

/// The certificate [Assinatura] `Certificado` and `Chave` of the stand-in's settings name, else
/// the ones made with the build in `pastaPrograma` (the stand-in's own folder).
Certificado certificadoConfigurado(const IniFile &ini, const QString &pastaPrograma);

} // namespace standin
