#pragma once

#include <QDate>
#include <QLineEdit>

/// Date typed as dd/mm/yyyy through a mask. The value is a date, null while the edit is
/// empty or does not hold a valid date. Enter does not leave a box whose digits make no date.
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
    /// Digits typed that make no date (half typed, or a day the calendar lacks).
    bool isPending() const { return !m_date.isValid() && !isBlank(); }
    /// The refusal of Enter on such digits.
    static QString pendingMessage();

signals:
    void dateChanged(const QDate &date);

protected:
    void focusInEvent(QFocusEvent *e) override;
    /// Enter on digits that make no date is refused with pendingMessage() (through the
    /// application's error handler) and the box keeps the focus: leaving it would pass on a
    /// date nobody finished as no date at all.
    void keyPressEvent(QKeyEvent *e) override;

private:
    void onTextChanged(const QString &text);
    QDate m_date;
};
