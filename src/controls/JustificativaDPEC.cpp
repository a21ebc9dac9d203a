/*
 * Runs the modal dialog that collects the justification text. Every change of the memo passes
 * through textoMudou(), which strips what is not accepted, cuts to the limit and updates the
 * counter; the event filter stops single unwanted keys before they reach the memo. The buttons end
 * the dialog with 1 or 2, and JustificativaDPEC() hands that code back and copies the text into
 * the caller's string.
 */
#include "controls/JustificativaDPEC.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include "controls/Mensagens.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
QFont jdFonte(int pixels, bool negrito = true)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

const QString kTituloAviso = QStringLiteral("Contigência DPEC");

/// The font made smaller until the text fits the control's width (the fonts of this system are
/// wider than the ones the dialog was drawn with).
void jdCabe(QWidget *w, const QString &texto, int folga = 0)
{
    // Starts from the font the control already has, so setFont() and the geometry must come before
    // this call. It goes down one pixel at a time and stops at 8, even if the text is still too
    // wide.
    QFont f = w->font();
    while (f.pixelSize() > 8 && QFontMetrics(f).horizontalAdvance(texto) > w->width() - folga)
        f.setPixelSize(f.pixelSize() - 1);
    w->setFont(f);
}
}

TfmJustificativaDPEC::TfmJustificativaDPEC(const QString &dataHora, const QString &justificativa, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fmJustificativaDPEC"));
    setWindowTitle(QStringLiteral("Modulo de contigência DPEC"));
    setFixedSize(640, 246);
    setFont(jdFonte(11, false));

    lbTitulo = new QLabel(QStringLiteral("Justificativa para envio de contigência"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    lbTitulo->setGeometry(32, 8, 597, 37);
    QFont ft = jdFonte(31);
    ft.setUnderline(true);
    lbTitulo->setFont(ft);
    jdCabe(lbTitulo, lbTitulo->text());
    auto *rotulo = new QLabel(QStringLiteral("Data e hora de envio: "), this);
    rotulo->setGeometry(24, 72, 178, 20);
    rotulo->setFont(jdFonte(17));
    jdCabe(rotulo, rotulo->text());
    lbDataHora = new QLabel(dataHora, this);
    lbDataHora->setObjectName(QStringLiteral("lbDataHora"));
    lbDataHora->setGeometry(208, 72, 200, 20);
    lbDataHora->setFont(jdFonte(17));
    lbContador = new QLabel(QStringLiteral("000/255"), this);
    lbContador->setObjectName(QStringLiteral("lbContador"));
    lbContador->setGeometry(525, 186, 100, 20);
    lbContador->setFont(jdFonte(13));
    lbContador->setStyleSheet(QStringLiteral("color: red"));
    mmJustificativa = new QPlainTextEdit(this);
    mmJustificativa->setObjectName(QStringLiteral("mmJustificativa"));
    mmJustificativa->setGeometry(24, 104, 601, 81);
    mmJustificativa->setFont(jdFonte(15));
    // Tab moves on to the buttons instead of inserting a tab character, which the filter would
    // remove anyway.
    mmJustificativa->setTabChangesFocus(true);
    mmJustificativa->installEventFilter(this);
    btnProsseguir = new QPushButton(QStringLiteral("&Prosseguir"), this);
    btnProsseguir->setObjectName(QStringLiteral("btnProsseguir"));
    btnProsseguir->setGeometry(173, 200, 121, 33);
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(317, 200, 121, 33);
    for (QPushButton *b : {btnProsseguir, btnCancelar}) {
        b->setFont(jdFonte(21));
        // The ampersand only marks the shortcut and takes no width, so it is left out of the
        // measured copy. With 12 pixels of slack, a 121 pixel button leaves 109 for the text.
        jdCabe(b, b->text().remove(QLatin1Char('&')), 12);
        // QDialog can make an auto-default button the default one, which Enter would then click.
        b->setAutoDefault(false);
    }
    setTabOrder(mmJustificativa, btnProsseguir);
    setTabOrder(btnProsseguir, btnCancelar);

    connect(mmJustificativa, &QPlainTextEdit::textChanged, this, &TfmJustificativaDPEC::textoMudou);
    connectGuarded(btnProsseguir, &QPushButton::clicked, this, &TfmJustificativaDPEC::btnProsseguirClick);
    connectGuarded(btnCancelar, &QPushButton::clicked, this, &TfmJustificativaDPEC::btnCancelarClick);
    // The signal is already connected, so the initial text is filtered too. The cut comes before
    // the filter: 260 characters with 5 rejected ones among the first 255 end up as 250.
    mmJustificativa->setPlainText(justificativa.left(kMaximo));
    mmJustificativa->moveCursor(QTextCursor::End);
    // Sets the counter even when the initial text caused no textChanged, as an empty one may.
    textoMudou();
    mmJustificativa->setFocus();
}

QString TfmJustificativaDPEC::texto() const { return mmJustificativa->toPlainText(); }

bool TfmJustificativaDPEC::caracterAceito(QChar c)
{
    // Line breaks are not accepted either, so pasted lines are joined with nothing between them:
    // "ab" and "cd" become "abcd".
    return c == QLatin1Char(' ') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

void TfmJustificativaDPEC::textoMudou()
{
    // The setPlainText() below emits textChanged again; the flag stops that nested call from
    // filtering and moving the cursor.
    if (m_filtrando)
        return;
    // Whatever arrives (typed, pasted, dropped) keeps the accepted characters only, up to the
    // limit; the counter follows the memo.
    const QString t = texto();
    QString limpo;
    limpo.reserve(t.size());
    for (QChar c : t)
        if (caracterAceito(c))
            limpo.append(c);
    // Cut after filtering, so rejected characters do not use up the limit.
    limpo.truncate(kMaximo);
    // Rewritten only when something was removed, because setPlainText() resets the cursor and the
    // undo history.
    if (limpo != t) {
        m_filtrando = true;
        // Clamped because the text may have shrunk: after a paste that ends at 300, the cursor
        // goes to 255, the last valid position.
        const int pos = qMin(mmJustificativa->textCursor().position(), int(limpo.size()));
        mmJustificativa->setPlainText(limpo);
        QTextCursor cur = mmJustificativa->textCursor();
        cur.setPosition(pos);
        mmJustificativa->setTextCursor(cur);
        m_filtrando = false;
    }
    // Padded with zeros to three digits, so 7 characters show as 007/255.
    lbContador->setText(QStringLiteral("%1/255").arg(limpo.size(), 3, 10, QLatin1Char('0')));
}

bool TfmJustificativaDPEC::eventFilter(QObject *o, QEvent *e)
{
    if (o == mmJustificativa && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            return true;
        // Keys with empty or unprintable text, such as the arrows, Backspace and Ctrl+V, go
        // through; what a paste brings in is filtered by textoMudou().
        if (!t.isEmpty() && t.at(0).isPrint() && !caracterAceito(t.at(0)))
            return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfmJustificativaDPEC::keyPressEvent(QKeyEvent *e)
{
    // Esc does not close the dialog: "&Cancelar" asks first.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmJustificativaDPEC::btnProsseguirClick()
{
    // Blanks at either end do not count towards the minimum but inner ones do: 14 characters bring
    // up the notice, 15 pass.
    const int n = int(texto().trimmed().size());
    QString aviso;
    if (n < kMinimo)
        aviso = QStringLiteral("Texto de justificativa inferior a 15 catacteres. Complemente a justificativa.");
    else if (n > kMaximo)
        aviso = QStringLiteral("Texto de justificativa superior a 255 catacteres. Complemente a justificativa.");
    if (!aviso.isEmpty()) {
        MostraAviso(QMessageBox::Warning, kTituloAviso, aviso, this);
        mmJustificativa->setFocus();
        return;
    }
    done(1);
}

void TfmJustificativaDPEC::btnCancelarClick()
{
    // Any answer but Sim leaves the dialog open with its text. The code 2 differs from both
    // QDialog::Accepted (1) and QDialog::Rejected (0).
    if (PerguntaAviso(QMessageBox::Question, kTituloAviso, QStringLiteral("Deseja realmente abortar o envio de contigência?"),
                      this))
        done(2);
}

int JustificativaDPEC(const QString &dataHora, QString &justificativa)
{
    QPointer<TfmJustificativaDPEC> fm = new TfmJustificativaDPEC(dataHora, justificativa, QApplication::activeWindow());
    const int r = ModalRunner::exec(fm);
    // If the dialog was destroyed during its event loop, the caller's string stays as it was.
    // Otherwise the text must be read before the delete, and it is returned untrimmed.
    if (fm)
        justificativa = fm->texto();
    delete fm.data();
    return r;
}
