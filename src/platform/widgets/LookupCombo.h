#pragma once

#include <QComboBox>
#include <QVariant>

/// A key chosen by its description: each item shows a text and carries its key as item
/// data; value: the key of the current item (null when none).
class LookupCombo : public QComboBox
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit LookupCombo(QWidget *parent = nullptr);

    QVariant value() const;
    void setValue(const QVariant &value);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    void showPopup() override;

signals:
    void valueChanged(const QVariant &value);

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_readOnly = false;
};
