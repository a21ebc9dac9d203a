#pragma once

#include <QComboBox>

/// Text with a drop-down list of fixed choices that may also be typed; value: its text.
class PickEdit : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit PickEdit(QWidget *parent = nullptr);

    QString text() const { return currentText(); }
    void setText(const QString &text) { setCurrentText(text); }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    void showPopup() override;

    /// Only the values of the list are taken (an empty box too); off by default.
    bool isListOnly() const { return m_listOnly; }
    void setListOnly(bool listOnly) { m_listOnly = listOnly; }
    /// The list's value the text names (letter case aside); the text itself when the box is
    /// free, empty or names none.
    QString listValue() const;
    /// The text is taken: the box is free, empty, or names a value of the list.
    bool holdsListValue() const;

signals:
    void textChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_readOnly = false;
    bool m_listOnly = false;
};
