#pragma once

#include <QDate>
#include <QLineEdit>

/// Date typed as dd/mm/yyyy through a mask. The value is a date, null while the edit is
/// empty or does not hold a valid date.
class DateEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QDate date READ date WRITE setDate NOTIFY dateChanged USER true)
public:
    explicit DateEdit(QWidget *parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate &date);

signals:
    void dateChanged(const QDate &date);

private:
    void onTextChanged(const QString &text);
    QDate m_date;
};
