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
    /// No digit typed: the box means no date. Digits that make no date are an invalid one.
    bool isBlank() const;
    /// What was typed, for a filter: the date, null when blank, else the text as typed (which
    /// no date reader takes, so the filter refuses it instead of leaving it out).
    QVariant entered() const;

signals:
    void dateChanged(const QDate &date);

protected:
    void focusInEvent(QFocusEvent *e) override;

private:
    void onTextChanged(const QString &text);
    QDate m_date;
};
