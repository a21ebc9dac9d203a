#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the tax authority checks of an NF-e document before anything else: that it validates
// against the published schema (libxml2) and that its XML signatures verify (libxmlsec1).
// The tests run every reply of the NF-e program's stand-in through both.

namespace esquema {

/// The folder of the NF-e schemas (the published XSD package beside the source tree).
QString pasta();

/// The faults of `xml` against the schema file `arquivo` of that folder
/// ("procNFe_v4.00.xsd"); empty when it validates.
QStringList valida(const QByteArray &xml, const QString &arquivo);

/// Verifies every signature of the document with the certificate it carries, and that each
/// signs, by its Id, the element beside which it stands. The faults; empty when the document
/// has at least one signature and every one verifies.
QStringList verificaAssinaturas(const QByteArray &xml);

} // namespace esquema
