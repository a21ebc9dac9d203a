#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the tax authority checks of an NF-e document before anything else: that it validates
// against the published schema (libxml2) and that its XML signatures verify (libxmlsec1).
// The tests run every reply of the NF-e program's stand-in through both.

namespace esquema {

/// The folder of the NF-e schemas: the environment variable QUARVEL_NFE_SCHEMA_DIR, else the
/// published XSD package beside the source tree (../shared/nfe-schema).
QString pasta();

/// Whether the folder holds the schemas. Where it does not, outside CI the schema step of a
/// test is skipped (with a message saying where the official package comes from); under CI
/// (CI=true) a missing folder is a fault of every validation.
bool disponivel();

/// The faults of `xml` against the schema file `arquivo` of that folder
/// ("procNFe_v4.00.xsd"); empty when it validates, or when the folder is missing outside CI
/// (the step skipped, told once on the test's output).
QStringList valida(const QByteArray &xml, const QString &arquivo);

/// Verifies every signature of the document with the certificate it carries, and that each
/// signs, by its Id, the element beside which it stands. The faults; empty when the document
/// has at least one signature and every one verifies.
QStringList verificaAssinaturas(const QByteArray &xml);

} // namespace esquema
