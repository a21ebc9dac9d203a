#pragma once

#include <QString>

/// The application's title, also the window title that marks a running copy.
inline QString TituloAplicacao() { return QStringLiteral("Quarvel Faturamento"); }
