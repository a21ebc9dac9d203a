#pragma once

#include <QDate>
#include <QString>

class QLineEdit;
class QWidget;

/// What the export windows of this folder share: a typed date of the period and the choice of
/// where a file goes.
namespace ArquivoNaPasta {

/// The date typed dd/mm/yyyy in `caixa`: a text without a digit fails with `obrigatorio`, a date
/// that does not exist with "Data Inválida.", each on the box (ErroNoCampo).
QDate data(QLineEdit *caixa, const QString &obrigatorio);

/// The save dialog ("SaveDialog", asks before replacing a file) in `pasta` proposing `nome`;
/// the chosen path, or empty when cancelled.
QString salvaComo(QWidget *pai, const QString &titulo, const QString &pasta, const QString &nome);

} // namespace ArquivoNaPasta
