#pragma once

#include <QString>

/// The condition the reports share for a note that counts as issued, on the note table (or its
/// alias) `tabela`: an NF-e once sent, a paper note once printed. A null flag is no flag, but a
/// null NF-e mark is a paper note: the RMA notes of a paper company keep it null, and the fiscal
/// export reads it the same way.
QString condicaoNotaEmitida(const QString &tabela);
