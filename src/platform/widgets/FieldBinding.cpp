#include "platform/widgets/FieldBinding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QTimer>
#include <QStringList>
#include <QWidget>

#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/PickEdit.h"

namespace {
/// A key that changes the text of an editor.
bool isEditingKey(const QKeyEvent *e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo)
        || e->matches(QKeySequence::Redo) || e->matches(QKeySequence::DeleteEndOfWord)
        || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

/// Digits typed into a date box that make no date yet (or never will).
bool datePending(const QWidget *w)
{
    const auto *d = qobject_cast<const DateEdit *>(w);
    return d && !d->date().isValid() && !d->isBlank();
}

/// What the widget holds as the field's value: a box refuses what it cannot show or is no
/// value of its kind (a date that does not exist, a text out of a closed list, a number
/// wider than the box), with a message for the person.
QVariant valueOfWidget(const QWidget *w, const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate && !v.toDate().isValid()) {
        if (datePending(w))
            throw RefusedValueError(QStringLiteral("Data Inválida."));
        return {};
    }
    if (const auto *p = qobject_cast<const PickEdit *>(w)) {
        if (!p->holdsListValue())
            throw RefusedValueError(QStringLiteral("Informe um dos Valores da Lista: %1.").arg([p] {
                QStringList itens;
                for (int i = 0; i < p->count(); ++i)
                    itens << p->itemText(i);
                return itens.join(QStringLiteral(", "));
            }()));
        return p->isListOnly() ? QVariant(p->listValue()) : v;
    }
    if (const auto *c = qobject_cast<const CurrencyEdit *>(w); c && !c->fits(v))
        throw RefusedValueError::beyondLimit(c->integerDigits() + c->decimals(), c->decimals());
    if (const auto *c = qobject_cast<const CurrencyEdit *>(w); c && !c->allowsNegative()) {
        const std::optional<Decimal> d = Decimal::fromVariant(v);
        if (d && d->isNegative())
            throw RefusedValueError(QStringLiteral("Valor não Pode ser Negativo."));
    }
    return v;
}
}

FieldBinding::FieldBinding(QWidget *widget, DataSource *source, const QString &fieldName)
    : QObject(widget), m_widget(widget), m_fieldName(fieldName.toUpper())
{
    const QMetaObject *mo = widget->metaObject();
    m_property = mo->userProperty();
    if (!m_property.isValid()) {
        m_property = mo->property(mo->indexOfProperty("text"));
        m_displayOnly = true;
    }
    if (m_property.isValid() && m_property.hasNotifySignal() && !m_displayOnly) {
        const QMetaMethod slot = metaObject()->method(metaObject()->indexOfSlot("widgetChanged()"));
        connect(widget, m_property.notifySignal(), this, slot);
    }
    // A date box also tells of digits that make no date yet (its date stays null meanwhile):
    // they are checked when the box is left.
    if (auto *data = qobject_cast<DateEdit *>(widget))
        connect(data, &QLineEdit::textEdited, this, &FieldBinding::widgetChanged);
    widget->installEventFilter(this);
    for (QWidget *child : widget->findChildren<QWidget *>())
        child->installEventFilter(this);
    setDataSource(source);
}

FieldBinding::~FieldBinding() = default;

FieldBinding *bindField(QWidget *widget, DataSource *source, const QString &fieldName)
{
    if (FieldBinding *old = widget->findChild<FieldBinding *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    return new FieldBinding(widget, source, fieldName);
}

FieldBinding *FieldBinding::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *b = w->findChild<FieldBinding *>(QString(), Qt::FindDirectChildrenOnly))
            return b;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

Field *FieldBinding::field() const
{
    Query *q = query();
    return q ? q->findField(m_fieldName) : nullptr;
}

bool FieldBinding::holdsText() const { return m_property.metaType().id() == QMetaType::QString; }

bool FieldBinding::hasFocusWithin() const
{
    const QWidget *f = QApplication::focusWidget();
    return m_widget && f && (f == m_widget || m_widget->isAncestorOf(f));
}

/// Texts reach the field when the person leaves the control, not at every key.
bool FieldBinding::deferred() const
{
    // So do numbers typed into an amount box: checked and rounded once, when it is left.
    if (qobject_cast<CurrencyEdit *>(m_widget))
        return hasFocusWithin();
    if (!holdsText() || qobject_cast<QAbstractButton *>(m_widget))
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(m_widget); combo && !combo->isEditable())
        return false;
    return hasFocusWithin();
}

void FieldBinding::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void FieldBinding::applyReadOnly()
{
    if (!m_widget)
        return;
    const Field *f = field();
    const bool ro = m_readOnly || m_displayOnly || (f && f->isReadOnly());
    if (m_widget->metaObject()->indexOfProperty("readOnly") >= 0)
        m_widget->setProperty("readOnly", ro);
    else if (!m_displayOnly)
        m_widget->setEnabled(!ro);
}

void FieldBinding::setCheckValues(const QVariant &checked, const QVariant &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
}

QVariant FieldBinding::checkedValue(bool checked) const
{
    if (m_checked.isValid())
        return checked ? m_checked : m_unchecked;
    const Field *f = field();
    if (f && f->isText())
        return checked ? QStringLiteral("S") : QStringLiteral("N");
    if (f && f->isNumeric())
        return checked ? 1 : 0;
    return checked;
}

void FieldBinding::refresh()
{
    if (!m_widget || !m_property.isValid())
        return;
    const Field *f = field();
    const QVariant v = f ? f->value() : QVariant();
    QVariant shown;
    switch (m_property.metaType().id()) {
    case QMetaType::QString:
        shown = !f ? QString() : hasFocusWithin() ? f->editText() : f->displayText();
        break;
    case QMetaType::Bool:
        shown = v.isValid() && !v.isNull() ? v == checkedValue(true) : f && m_nullChecked;
        break;
    case QMetaType::QVariant:
        shown = v;
        break;
    case QMetaType::QDate:
        shown = f ? f->asDate() : QDate();
        break;
    default:
        shown = v;
        if (!shown.isNull() && !shown.convert(m_property.metaType()))
            shown = QVariant(m_property.metaType());
        if (shown.isNull())
            shown = QVariant(m_property.metaType());
        break;
    }
    // Writing the same value again would lose the selection and cursor of the editor.
    if (m_property.read(m_widget) != shown) {
        m_updating = true;
        m_property.write(m_widget, shown);
        m_updating = false;
    }
    m_modified = false;
    applyReadOnly();
}

void FieldBinding::updateRecord()
{
    if (!m_modified || !m_widget)
        return;
    Field *f = field();
    if (!f)
        return;
    m_modified = false;
    // The control keeps what is being typed: a value written at each key (a number) is not
    // shown back rounded while the person types on, or the next digit would follow the
    // rounded text and the value be rounded twice. Leaving the control shows the field's value.
    const bool was = m_updating;
    m_updating = hasFocusWithin();
    try {
        const QVariant v = valueOfWidget(m_widget, m_property.read(m_widget));
        f->setValue(v.typeId() == QMetaType::Bool ? checkedValue(v.toBool()) : v);
        m_updating = was;
    } catch (...) {
        m_updating = was;
        m_modified = true;
        throw;
    }
}

bool FieldBinding::startEdit()
{
    DataSource *ds = dataSource();
    // The control keeps what it shows (text, selection, cursor) while the edit starts: the key
    // or change that started it acts on it as the person sees it.
    const bool was = m_updating;
    m_updating = true;
    try {
        const bool ok = ds && ds->edit();
        m_updating = was;
        return ok;
    } catch (...) {
        m_updating = was;
        throw;
    }
}

void FieldBinding::widgetChanged()
{
    if (m_updating)
        return;
    DataSource *ds = dataSource();
    if (!ds || !ds->query() || !ds->query()->isActive())
        return;
    try {
        if (!ds->isEditing() && !startEdit()) {
            QApplication::beep();
            refresh();
            return;
        }
        m_modified = true;
        // A date being typed is written once it is one, or checked when the box is left.
        if (!deferred() && !datePending(m_widget))
            updateRecord();
    } catch (...) {
        refresh();
        Application::handleCurrentException();
    }
}

bool FieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        DataSource *ds = dataSource();
        auto *ke = static_cast<QKeyEvent *>(event);
        if (!ds || !ds->query() || !ds->query()->isActive() || ds->isEditing() || m_readOnly || m_displayOnly
            || !isEditingKey(ke))
            return false;
        // A refusal (rights, a dataset event) loses the key. It is handled here, not left to
        // unwind through Qt's key delivery, which would leave its guards of the widget behind.
        try {
            if (!startEdit()) {
                QApplication::beep();
                return true;
            }
        } catch (...) {
            Application::handleCurrentException();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (!m_modified)
            refresh();
        return false;
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (hasFocusWithin() || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
        // A handler of this leave (the form's own check) refused and gave the focus back while
        // its message had the window: the box is not left, and its value is not refused twice.
        if (const QWidget *janela = m_widget ? m_widget->window() : nullptr;
            janela && janela->focusWidget()
            && (janela->focusWidget() == m_widget || m_widget->isAncestorOf(janela->focusWidget())))
            return false;
        if (m_modified) {
            try {
                updateRecord();
            } catch (...) {
                // The value is refused: the focus goes back to the control and the error is
                // shown here (a focus change is Qt's own code, not to be unwound through).
                if (m_widget)
                    m_widget->setFocus();
                Application::handleCurrentException();
                // What was refused is selected, so what is typed next replaces it: once the
                // editor has handled this focus-out, which drops its selection (a full date
                // mask would otherwise drop every digit typed after its end).
                if (auto *edit = qobject_cast<QLineEdit *>(m_widget.data()))
                    QTimer::singleShot(0, edit, [edit] {
                        if (edit->window()->focusWidget() == edit && !edit->text().isEmpty())
                            edit->selectAll();
                    });
                return false;
            }
        }
        if (!m_modified)
            refresh();
        return false;
    }
    default:
        return false;
    }
}

void FieldBinding::dataEvent(DataEvent event, int row, int column)
{
    switch (event) {
    case DataEvent::UpdateRecord:
        updateRecord();
        break;
    case DataEvent::FieldChanged: {
        const Field *f = field();
        if (f && f->index() == column && !m_updating)
            refresh();
        break;
    }
    case DataEvent::RowChanged: {
        const Query *q = query();
        if (q && row == q->recNo() && !m_updating)
            refresh();
        break;
    }
    case DataEvent::Reset:
    case DataEvent::Scrolled:
    case DataEvent::StateChanged:
        if (!m_updating)
            refresh();
        break;
    default:
        break;
    }
}
