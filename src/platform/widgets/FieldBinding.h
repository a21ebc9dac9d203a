#pragma once

#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include "platform/db/DataSource.h"

class QWidget;

/// Binds any widget to a field of a data source, through the widget's Qt USER property and
/// its NOTIFY signal (a widget without one shows the field's text read-only through its
/// "text" property).
///
/// The widget shows the field of the current record: the display text while it has not the
/// focus, the edit text while it has. A change typed or picked in the widget starts an edit
/// through the data source (refused and undone when automatic editing is off while browsing)
/// and reaches the field when the widget loses the focus, when the record is posted, or at
/// once for widgets that do not hold a text (check boxes, dates, lookups).
/// Read-only goes through the widget's readOnly property when it has one, else setEnabled.
class FieldBinding : public QObject, public DataLink
{
    Q_OBJECT
public:
    FieldBinding(QWidget *widget, DataSource *source, const QString &fieldName);
    ~FieldBinding() override;

    /// The binding of the widget, or of the nearest bound widget that contains it.
    static FieldBinding *of(const QWidget *widget);

    QWidget *widget() const { return m_widget; }
    QString fieldName() const { return m_fieldName; }
    Field *field() const; ///< null when the query has no such field

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    /// Values written for a checked and an unchecked box ("S"/"N" for text fields by default).
    void setCheckValues(const QVariant &checked, const QVariant &unchecked);
    /// A check box shows a null value ticked (a status whose null counts as on).
    void setNullChecked(bool on) { m_nullChecked = on; }

    /// Writes a value typed into the widget and not yet written to the field.
    void updateRecord();
    /// Shows the field's value again (drops what was typed and not written).
    void refresh();
    bool isModified() const { return m_modified; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dataEvent(DataEvent event, int row, int column) override;

private slots:
    void widgetChanged();

private:
    bool holdsText() const;
    bool deferred() const;
    bool hasFocusWithin() const;
    bool startEdit(); ///< edit through the data source without repainting this control
    QVariant checkedValue(bool checked) const;
    void applyReadOnly();

    QPointer<QWidget> m_widget;
    QString m_fieldName;
    QMetaProperty m_property;
    bool m_displayOnly = false;
    bool m_readOnly = false;
    bool m_updating = false;
    bool m_modified = false;
    QVariant m_checked, m_unchecked;
    bool m_nullChecked = false;
};

/// Binds a widget to a field; the binding lives as the widget's child.
FieldBinding *bindField(QWidget *widget, DataSource *source, const QString &fieldName);
