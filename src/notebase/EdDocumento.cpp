/*
 * Keeps a CNPJ or CPF the same while the box gains, changes or loses its input mask.
 */
#include "notebase/EdDocumento.h"

#include <QEvent>
#include <QKeyEvent>

#include "services/Funcoes.h"

EdDocumento::EdDocumento(QWidget *parent) : TdxDBColorEdit(parent)
{
    // textEdited fires for the user's typing only, so setDocumento does not emit documentoEditado.
    connect(this, &QLineEdit::textEdited, this, &EdDocumento::documentoEditado);
}

QString EdDocumento::mascaraCpf() { return QStringLiteral("000.000.000-00; "); }
QString EdDocumento::mascaraCnpj() { return QStringLiteral("00.000.000/0000-00; "); }

QString EdDocumento::documento() const
{
    // The literals of a mask are not stored.
    return inputMask().isEmpty() ? text() : SoNumeros(text());
}

void EdDocumento::setDocumento(const QString &valor) { setText(inputMask().isEmpty() ? valor : SoNumeros(valor)); }

void EdDocumento::setMascara(const QString &mascara)
{
    if (mascara == inputMask())
        return;
    // The value must be read under the old mask, since documento() strips the literals only while
    // a mask is set.
    const QString valor = documento();
    setInputMask(mascara);
    setDocumento(valor);
}

void EdDocumento::mascaraPeloTamanho()
{
    const QString v = documento().trimmed();
    // 11 characters take the CPF mask, 12 or more the CNPJ one. A blank box gets no mask, so no
    // bare punctuation shows in it.
    setMascara(v.isEmpty() ? QString() : v.size() < 12 ? mascaraCpf() : mascaraCnpj());
}

void EdDocumento::mascaraDeCnpj() { setMascara(documento().trimmed().isEmpty() ? QString() : mascaraCnpj()); }

void EdDocumento::liberaMascara(const QEvent *e)
{
    // Arrows carry no text and Backspace carries an unprintable one, so neither removes the mask.
    // The event is only looked at, never consumed.
    if (!mascara().isEmpty()
        && (e->type() == QEvent::MouseButtonPress
            || (e->type() == QEvent::KeyPress && !static_cast<const QKeyEvent *>(e)->text().isEmpty()
                && static_cast<const QKeyEvent *>(e)->text().at(0).isPrint())))
        setMascara(QString());
}
