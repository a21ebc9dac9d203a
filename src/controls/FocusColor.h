#pragma once

#include <QColor>
#include <QObject>
#include <QLineEdit>
#include <QPointer>

#include "platform/widgets/CurrencyEdit.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MaskEdit.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/PickEdit.h"
#include "platform/widgets/RichTextEdit.h"

/// Background of the editors while they do not have the focus (red 237, green 244, blue 252).
QColor CorFundoEditor();
/// Focus colour that TFocusColor gives the focused control (red 255, green 255, blue 225).
QColor CorFocoPadrao();

/// The focus colour of one control: when the control is first shown its background becomes
/// CorFundoEditor and CorDeFoco the tooltip colour (so a value set before that does not last);
/// on entering it saves its background and takes CorDeFoco, on leaving it restores the saved
/// one. Focus moving into a child of the control (a grid's cell editor) is not leaving it.
class CorDeFocoControle : public QObject
{
    Q_OBJECT
public:
    explicit CorDeFocoControle(QWidget *controle);

    QColor cor() const { return m_cor; }
    void setCor(const QColor &cor) { m_cor = cor; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_controle;
    QColor m_cor;
    QColor m_salva;
    bool m_criado = false;
    bool m_comFoco = false;
};

/// Gives the focused control the focus colour and gives the previous one its colour back.
/// Buttons, panels and windows are left alone; a colour saved as the tooltip colour (the one a
/// focus-colour editor takes by itself) is never given back. One lives with the main form.
class TFocusColor : public QObject
{
    Q_OBJECT
public:
    explicit TFocusColor(QObject *owner = nullptr);
    ~TFocusColor() override;

    QColor corFoco() const { return m_cor; }
    void setCorFoco(const QColor &cor) { m_cor = cor; }

    void ScreenActiveControlChange(QWidget *anterior, QWidget *atual);

private:
    QColor m_cor;
    QColor m_salva;
    QPointer<QWidget> m_ultimo;
};

class TdxDBColorEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxColorEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxColorEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorCurrencyEdit : public CurrencyEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorCurrencyEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxColorCurrencyEdit : public CurrencyEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxColorCurrencyEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxColorDateEdit : public DateEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxColorDateEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorDateEdit : public DateEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorDateEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxColorPickEdit : public PickEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxColorPickEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorPickEdit : public PickEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorPickEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorLookupEdit : public LookupCombo
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorLookupEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorMemo : public MemoEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorMemo(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TDBColorRichEdit : public RichTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TDBColorRichEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};

class TdxDBColorMaskEdit : public MaskEdit
{
    Q_OBJECT
    Q_PROPERTY(QColor CorDeFoco READ CorDeFoco WRITE setCorDeFoco)
public:
    explicit TdxDBColorMaskEdit(QWidget *parent = nullptr);
    QColor CorDeFoco() const { return m_foco->cor(); }
    void setCorDeFoco(const QColor &cor) { m_foco->setCor(cor); }

private:
    CorDeFocoControle *m_foco;
};
