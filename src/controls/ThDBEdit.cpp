/*
 * Ties an edit box to a field and filters its keys by that field's properties. Either setter
 * rebuilds the binding, so source and field name may come in any order. The field is looked up
 * anew on each use and never stored, so a query attached or replaced later is picked up at the
 * next focus or key.
 */
#include "controls/ThDBEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/FieldBinding.h"

bool CabeNoFormatoDecimal(const QString &texto, const QString &formatoEdicao)
{
    const int p = texto.indexOf(QLatin1Char(','));
    if (p >= 0 && texto.indexOf(QLatin1Char(','), p + 1) >= 0)
        return false;
    const int inteiros = p < 0 ? int(texto.size()) : p;
    // The text uses a comma and the format a point. "1234,56" counts 4 and 2 against the 7 and 2
    // of "###,##0.00" and fits; "1234,567" has 3 decimals and does not.
    const int decimais = p < 0 ? 0 : int(texto.size()) - p - 1;
    const int q = formatoEdicao.indexOf(QLatin1Char('.'));
    const int larguraInteira = q < 0 ? int(formatoEdicao.size()) : q;
    const int larguraDecimal = q < 0 ? 0 : int(formatoEdicao.size()) - q - 1;
    if (p >= 0 && q < 0)
        return false;
    return inteiros <= larguraInteira && decimais <= larguraDecimal;
}

ThDBEdit::ThDBEdit(QWidget *parent) : ThEditAlfa(parent) {}

void ThDBEdit::setDataSource(DataSource *source)
{
    m_source = source;
    vincula();
}

void ThDBEdit::setDataField(const QString &field)
{
    m_field = field;
    vincula();
}

void ThDBEdit::vincula()
{
    // The old binding goes first, so the box is never bound twice. The QPointer turns null on the
    // delete, and stays so when source or field name is missing.
    delete m_binding.data();
    if (m_source && !m_field.isEmpty())
        m_binding = bindField(this, m_source, m_field);
    aplicaCampo();
}

void ThDBEdit::focusInEvent(QFocusEvent *e)
{
    // The query may have gained its fields since the binding was made, so the limit is taken again
    // before typing starts.
    aplicaCampo();
    ThEditAlfa::focusInEvent(e);
}

Field *ThDBEdit::field() const
{
    Query *q = m_source ? m_source->query() : nullptr;
    return q && !m_field.isEmpty() ? q->findField(m_field) : nullptr;
}

void ThDBEdit::aplicaCampo()
{
    Field *f = field();
    if (!f)
        return;
    // A control bound again to a field without a width loses the limit of the previous one.
    constexpr int semLimite = 32767; // QLineEdit's own default
    setMaxLength(f->isText() && f->displayWidth() > 0 ? f->displayWidth() : semLimite);
}

bool ThDBEdit::hDBEditKeyPress(QKeyEvent *e)
{
    const QChar c = CaractereDaTecla(e);
    // Keys that carry no character are let through unchecked.
    if (c.isNull())
        return true;
    bool aceito = CaractereAceito(c, true);
    Field *f = field();
    // Control characters such as Backspace add no text, so they skip the format check.
    if (aceito && c.unicode() >= 32 && f && (f->type() == QMetaType::Double || f->isDecimal()) && !f->editFormat().isEmpty()) {
        int ini = cursorPosition(), tam = 0;
        if (hasSelectedText()) {
            ini = selectionStart();
            tam = int(selectedText().size());
        }
        // The check runs on the text as it would become, with the selection replaced: "12,34" with
        // "34" selected and a 5 typed is judged as "12,5".
        const QString futuro = text().left(ini) + c + text().mid(ini + tam);
        aceito = CabeNoFormatoDecimal(futuro, f->editFormat());
    }
    if (!aceito)
        QApplication::beep();
    return aceito;
}
