#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

#include "platform/db/DbError.h"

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

/// Writes `conteudo` to `caminho` whole: a temporary file beside it, renamed only when complete,
/// so a failure leaves any earlier file as it was. Empty when written, else why not.
QString gravaInteiro(const QString &caminho, const QByteArray &conteudo);

/// The file `gera(r)` composes, written whole to `caminho`: a read that fails, a value the file
/// refuses (`r.ok` false, `r.erro` why) or a write that fails leaves no file and says why in the
/// result (`Resultado` has `ok` and `erro`).
template <typename Resultado, typename Gera>
Resultado gravaComposto(const QString &caminho, Gera gera)
{
    Resultado r;
    QByteArray conteudo;
    try {
        conteudo = gera(r);
    } catch (const DbError &e) {
        r = Resultado{};
        r.erro = QStringLiteral("Erro ao ler o banco de dados: %1").arg(QString::fromUtf8(e.what()));
        return r;
    }
    if (!r.ok)
        return r;
    if (const QString erro = gravaInteiro(caminho, conteudo); !erro.isEmpty()) {
        r.ok = false;
        r.erro = erro;
    }
    return r;
}

} // namespace ArquivoNaPasta
