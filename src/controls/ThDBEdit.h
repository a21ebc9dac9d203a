#pragma once

#include <QPointer>

#include "controls/ThEditAlfa.h"
#include "platform/db/DataSource.h"

class Field;
class FieldBinding;

/// True when the text fits a decimal edit format: at most one ",", none when the format has
/// no ".", and no more integer or decimal characters than the format has before and after
/// its "." ("###,##0.00": 7 and 2; thousands separators count).
bool CabeNoFormatoDecimal(const QString &texto, const QString &formatoEdicao);

/// ThEditAlfa bound to a field of a data source (FieldBinding): "%" is accepted too, a text field limits the
/// length to its width, and a decimal field with an edit format refuses keys that would not
/// fit it.
class ThDBEdit : public ThEditAlfa
{
    Q_OBJECT
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit ThDBEdit(QWidget *parent = nullptr);

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    QString dataField() const { return m_field; }
    void setDataField(const QString &field);
    /// The bound field, or null while the data source has no query or the query lacks it.
    Field *field() const;

    /// The filter with the decimal check: false (after a beep) when the key is refused.
    virtual bool hDBEditKeyPress(QKeyEvent *e);
    bool hEditAlfaKeyPress(QKeyEvent *e) override { return hDBEditKeyPress(e); }

    /// Takes the maximum length from the field (text fields: their width).
    void aplicaCampo();

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    void vincula();

    QPointer<DataSource> m_source;
    QPointer<FieldBinding> m_binding;
    QString m_field;
};
