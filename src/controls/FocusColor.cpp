/*
 * Colours the edit that has the focus in two cooperating ways. CorDeFocoControle filters the
 * events of one control, while TFocusColor listens to focus changes across the application. Qt
 * delivers the focus events before focusChanged, so on a control that has both, the filter acts
 * first and TFocusColor then paints over it. The comparison with infoBackground() leaves the
 * giving back to the filter in that case.
 */
#include "controls/FocusColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "platform/widgets/EditKinds.h"

QColor CorFundoEditor() { return QColor(237, 244, 252); }
QColor CorFocoPadrao() { return QColor(255, 255, 225); }

// The control is the QObject parent, so this filter is destroyed with it and m_controle needs no
// null check.
CorDeFocoControle::CorDeFocoControle(QWidget *controle) : QObject(controle), m_controle(controle), m_cor(infoBackground())
{
    setObjectName(QStringLiteral("CorDeFoco"));
    controle->installEventFilter(this);
}

bool CorDeFocoControle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_controle)
        return false;
    switch (event->type()) {
    case QEvent::Show:
        // Only the first show sets the colours; one given through setCor() later survives hiding
        // and showing again.
        if (!m_criado) {
            m_criado = true;
            setEditBackground(m_controle, CorFundoEditor());
            m_cor = infoBackground();
        }
        break;
    case QEvent::FocusIn:
        // Without this flag, a second FocusIn, as when focus returns from a child, would save the
        // focus colour as the original and leave the control stuck with it.
        if (!m_comFoco) {
            m_comFoco = true;
            m_salva = editBackground(m_controle);
            setEditBackground(m_controle, m_cor);
        }
        break;
    case QEvent::FocusOut: {
        // Qt has already updated focusWidget() when FocusOut arrives, so this is the control being
        // entered, or null when nothing in the application has the focus.
        QWidget *novo = QApplication::focusWidget();
        if (m_comFoco && !(novo && m_controle->isAncestorOf(novo))) {
            m_comFoco = false;
            setEditBackground(m_controle, m_salva);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

namespace {
bool ehBotao(const QWidget *w) { return qobject_cast<const QAbstractButton *>(w); }
/// Plain containers: frames and bare widgets that hold other controls.
bool ehPainel(const QWidget *w) { return !hasEditBackground(w) && !ehBotao(w); }
}

TFocusColor::TFocusColor(QObject *owner) : QObject(owner), m_cor(CorFocoPadrao())
{
    connect(qApp, &QApplication::focusChanged, this, &TFocusColor::ScreenActiveControlChange);
}

// Disconnects while m_ultimo still exists; the QObject base would do so only after the members are
// gone.
TFocusColor::~TFocusColor() { disconnect(qApp, nullptr, this, nullptr); }

void TFocusColor::ScreenActiveControlChange(QWidget *, QWidget *atual)
{
    QWidget *anterior = m_ultimo;
    const bool restaurar = !anterior || (!ehBotao(anterior) && !anterior->isWindow());
    // With no control focused (the application lost the activation) the last control gets its
    // colour back now; it is coloured again when the focus returns.
    const bool colorir = atual && !ehBotao(atual) && !atual->isWindow();
    // Null when the focus leaves the application, so the next change finds nothing to restore and
    // no control is restored twice.
    m_ultimo = atual;
    if (restaurar && anterior && !anterior->isWindow() && !ehPainel(anterior) && m_salva != infoBackground())
        setEditBackground(anterior, m_salva);
    if (colorir && !ehPainel(atual)) {
        // Read before painting, or the focus colour itself would be given back later.
        m_salva = editBackground(atual);
        setEditBackground(atual, m_cor);
    }
}

// The helper is a child of the edit, so m_foco is never deleted by hand; the classes below follow
// the same pattern.
TdxDBColorEdit::TdxDBColorEdit(QWidget *parent) : QLineEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxColorEdit::TdxColorEdit(QWidget *parent) : QLineEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorCurrencyEdit::TdxDBColorCurrencyEdit(QWidget *parent) : CurrencyEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxColorCurrencyEdit::TdxColorCurrencyEdit(QWidget *parent) : CurrencyEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxColorDateEdit::TdxColorDateEdit(QWidget *parent) : DateEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorDateEdit::TdxDBColorDateEdit(QWidget *parent) : DateEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxColorPickEdit::TdxColorPickEdit(QWidget *parent) : PickEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorPickEdit::TdxDBColorPickEdit(QWidget *parent) : PickEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorLookupEdit::TdxDBColorLookupEdit(QWidget *parent) : LookupCombo(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorMemo::TdxDBColorMemo(QWidget *parent) : MemoEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TDBColorRichEdit::TDBColorRichEdit(QWidget *parent) : RichTextEdit(parent), m_foco(new CorDeFocoControle(this)) {}

TdxDBColorMaskEdit::TdxDBColorMaskEdit(QWidget *parent) : MaskEdit(parent), m_foco(new CorDeFocoControle(this)) {}
