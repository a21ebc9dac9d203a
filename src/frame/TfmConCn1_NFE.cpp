/*
 * Asks for a note number to be typed and compares it with the one the caller gave.
 * ConfirmaNumeroNota builds the dialog, runs it modally and reads Confirmado afterwards. The
 * buttons and the Esc and F12 keys lead to the same two click methods, and bConfirmarClick sets
 * Confirmado to S once mesmoNumero agrees. The event filter limits the keystrokes beforehand, but
 * the decision rests on mesmoNumero.
 */
#include "frame/TfmConCn1_NFE.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

TfmConCn1_NFE::TfmConCn1_NFE(qint64 numeroNota, QWidget *parent, const QString &titulo)
    : TfmShowPadrao(parent), m_numero(numeroNota)
{
    setObjectName(QStringLiteral("fmConCn1_NFE"));
    setWindowTitle(titulo.isEmpty() ? QStringLiteral("Cancelamento de nota fiscal") : titulo);
    auto *raiz = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(8);
    raiz->addWidget(cab);
    auto *linha = new QHBoxLayout;
    auto *rotulo = new QLabel(QStringLiteral("Confirme o no. da nota fiscal:"), this);
    EdNroNfs = new QLineEdit(this);
    EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
    EdNroNfs->setAlignment(Qt::AlignRight);
    EdNroNfs->setStyleSheet(QStringLiteral("color: red;"));
    EdNroNfs->installEventFilter(this);
    rotulo->setBuddy(EdNroNfs);
    linha->addWidget(rotulo);
    linha->addWidget(EdNroNfs, 1);
    raiz->addLayout(linha);
    auto *botoes = new QHBoxLayout;
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    bCancelar->setAutoDefault(false);
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bConfirmar->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(bCancelar);
    botoes->addWidget(bConfirmar);
    raiz->addLayout(botoes);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmConCn1_NFE::bCancelarClick);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmConCn1_NFE::bConfirmarClick);
    FormCreate();
    EdNroNfs->setFocus();
}

void TfmConCn1_NFE::showEvent(QShowEvent *e)
{
    // The caller's caption (a long one, as the cancellation's) is read whole.
    alargaParaTitulo();
    TfmShowPadrao::showEvent(e);
}

int TfmConCn1_NFE::Executa() { return ModalRunner::exec(this); }

// Compares digit text instead of converting it to an integer, so a very long entry cannot overflow
// into a match.
bool TfmConCn1_NFE::mesmoNumero(const QString &digitado, qint64 numeroNota)
{
    QString d = digitado.trimmed();
    // isDigit also accepts the digits of other scripts; the bound at '9' keeps just the ASCII
    // ones.
    for (const QChar c : d)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    // The last character stays, so 000 becomes 0 and 0045 becomes 45, the form QString::number
    // gives.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    return !d.isEmpty() && numeroNota >= 0 && d == QString::number(numeroNota);
}

void TfmConCn1_NFE::bCancelarClick() { reject(); }

void TfmConCn1_NFE::bConfirmarClick()
{
    // Neither check returns by itself: the S below is kept from a refused number by ErroNoCampo
    // not coming back to this method.
    if (EdNroNfs->text().trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), EdNroNfs);
    if (!mesmoNumero(EdNroNfs->text(), m_numero))
        ErroNoCampo(QStringLiteral("No. de nota fiscal informado incorreto."), EdNroNfs);
    Confirmado = QStringLiteral("S");
    accept();
}

void TfmConCn1_NFE::keyPressEvent(QKeyEvent *e)
{
    // Both keys are taken before FormKeyDown and go no further; guard handles an error of the
    // click method here, outside Qt's key delivery.
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { bCancelarClick(); });
        return;
    }
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { bConfirmarClick(); });
        return;
    }
    if (!FormKeyDown(e))
        TfmShowPadrao::keyPressEvent(e);
}

bool TfmConCn1_NFE::eventFilter(QObject *o, QEvent *e)
{
    // Only the digits reach the number; every other character, Backspace too, is dropped.
    if (o == EdNroNfs && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const QString t = k->text();
        // Backspace carries a control character as its text, so the second branch catches it; Tab,
        // Delete and the arrows pass.
        if (!t.isEmpty() && t.at(0).isPrint() ? !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9'))
                                              : k->key() == Qt::Key_Backspace)
            return true;
    }
    return TfmShowPadrao::eventFilter(o, e);
}

bool ConfirmaNumeroNota(qint64 numeroNota, QWidget *pai, const QString &titulo)
{
    TfmConCn1_NFE d(numeroNota, pai, titulo);
    // The return value is not needed, because Confirmado starts as N and changes on a match alone.
    d.Executa();
    return d.Confirmado == QLatin1String("S");
}
