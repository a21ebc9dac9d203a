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

signals:
    void textChanged(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_readOnly = false;
};
