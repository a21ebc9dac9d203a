/*
 * Builds a note editor from an optional gradient header, a label, a memo and two buttons. The memo
 * corrects its own text at each change. F12 and bConfirmar both lead to bConfirmarClick, Esc and
 * bCancelar to reject.
 */
#include "frame/TfmObservacaoPadrao.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/PintaDegrade.h"
#include "platform/widgets/Application.h"

TfmObservacaoPadrao::TfmObservacaoPadrao(QWidget *dono, const QString &rotulo, const char *nomeMemo, int limite,
                                         bool cabecalho)
    : TfmShowPadrao(dono)
{
    herdaContexto(dono);
    m_layout = new QVBoxLayout(this);
    if (cabecalho) {
        auto *cab = new CabecalhoDegrade(this);
        cab->setFixedHeight(20);
        m_layout->addWidget(cab);
    }
    m_layout->addWidget(new QLabel(rotulo, this));
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QString::fromLatin1(nomeMemo));
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Typed in upper case, at most `limite` characters.
    connectGuarded(m_memo, &QPlainTextEdit::textChanged, this, [this, limite] {
        const QString t = m_memo->toPlainText();
        // With limite 5, "abcdefg" becomes "ABCDE". The cut comes after toUpper, which can
        // lengthen the text (ß becomes SS).
        const QString u = t.toUpper().left(limite);
        if (u != t) {
            // Without the blocker, setPlainText would emit textChanged and enter this handler
            // again.
            const QSignalBlocker b(m_memo);
            // setPlainText sends the cursor back to the start, so its position is saved first;
            // position 7 in a text cut to 5 is restored as 5.
            const int pos = m_memo->textCursor().position();
            m_memo->setPlainText(u);
            QTextCursor c = m_memo->textCursor();
            c.setPosition(qMin(pos, int(u.size())));
            m_memo->setTextCursor(c);
        }
    });
    m_layout->addWidget(m_memo);
    auto *b = new QHBoxLayout;
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    for (QPushButton *p : {bConfirmar, bCancelar})
        p->setAutoDefault(false);
    b->addStretch();
    b->addWidget(bConfirmar);
    b->addWidget(bCancelar);
    m_layout->addLayout(b);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, [this] { bConfirmarClick(); });
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The button row must stay the last item: with label, memo and buttons the count is 3, so the
// widget enters at index 2. Repeated calls keep their order.
void TfmObservacaoPadrao::adicionaAntesDosBotoes(QWidget *w) { m_layout->insertWidget(m_layout->count() - 1, w); }

void TfmObservacaoPadrao::showEvent(QShowEvent *e)
{
    alargaParaTitulo();
    TfmShowPadrao::showEvent(e);
    m_memo->setFocus();
}

void TfmObservacaoPadrao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        // Guarded like the button's connection, so an error in confirming is handled the same way
        // from the keyboard.
        Application::guard([this] { bConfirmarClick(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}
