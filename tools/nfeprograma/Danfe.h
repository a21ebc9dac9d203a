#pragma once

#include <QByteArray>
#include <QString>

#include "platform/report/Report.h"

// The DANFE of an authorised note, drawn from its nfeProc with the project's report layer:
// emitter, recipient, invoice, taxes, carrier, items and additional information, the access
// key as text and as a Code 128 barcode, the authorisation protocol.

namespace standin {

/// The laid-out pages; an empty document (erro set) when the XML is not an nfeProc.
ReportDocument montaDanfe(const QByteArray &nfeProc, const QString &protocoloDpec, QString *erro);

} // namespace standin
