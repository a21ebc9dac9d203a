/*
 * Lets only accepted characters into an edit and turns them into upper case. A key press is first
 * reduced to its character, tested against the accepted set, and only then passed on as an
 * upper-case copy. The validator upper-cases the whole text again, which covers pasted text, where
 * no character is tested.
 */
#include "controls/ThEditAlfa.h"

#include <QApplication>
#include <QKeyEvent>
#include <QValidator>

namespace {
/// Upper-cases whatever reaches the text, typed or pasted.
class Maiusculas : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
}

QValidator *ValidadorMaiusculas(QObject *parent) { return new Maiusculas(parent); }

bool CaractereAceito(QChar c, bool aceitaPercentual)
{
    const ushort u = c.unicode();
    switch (u) {
    case 3: case 8: case 13: case 22: case 27: case ' ': case '"': case '$': case '@':
        return true;
    case '%':
        return aceitaPercentual;
    default:
        // "(" to "9" is one run of codes, 40 to 57, so it also takes in ")", "*", "+", ",", "-",
        // "." and "/".
        return (u >= '(' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    }
}

QChar CaractereDaTecla(const QKeyEvent *e)
{
    // These keys can carry a control character as text (9 for Tab, 127 for Delete) that is not in
    // the accepted set; without this case they would beep.
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    const QString t = e->text();
    return t.isEmpty() ? QChar() : t.at(0);
}

QKeyEvent TeclaMaiuscula(const QKeyEvent *e)
{
    QString t = e->text();
    for (QChar &c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = c.toUpper();
    return QKeyEvent(e->type(), e->key(), e->modifiers(), t, e->isAutoRepeat(), ushort(e->count()));
}

ThEditAlfa::ThEditAlfa(QWidget *parent) : QLineEdit(parent)
{
    QFont f(QStringLiteral("MS Sans Serif"), 8);
    setFont(f);
    setFixedHeight(21);
    setValidator(new Maiusculas(this));
}

bool ThEditAlfa::hEditAlfaKeyPress(QKeyEvent *e)
{
    const QChar c = CaractereDaTecla(e);
    if (c.isNull() || CaractereAceito(c))
        return true;
    QApplication::beep();
    return false;
}

void ThEditAlfa::keyPressEvent(QKeyEvent *e)
{
    if (!hEditAlfaKeyPress(e)) {
        // Accepting the refused key keeps it from travelling on to the parent widget.
        e->accept();
        return;
    }
    QKeyEvent maiuscula = TeclaMaiuscula(e);
    QLineEdit::keyPressEvent(&maiuscula);
    e->setAccepted(maiuscula.isAccepted());
}
