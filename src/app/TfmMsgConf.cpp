/*
 * Asks for a confirmation that must be typed as a word, so a stray Enter or click is not enough.
 * The caller sets the type and text first; showEvent then puts the cursor in the answer field, and
 * sbOkClick checks the word and stores it in Resposta. Line splitting and icons come from the
 * functions shared with TfmMensag, so both dialogs treat the same text and icon names alike.
 */
#include "app/TfmMsgConf.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/TfmMensag.h"
#include "platform/widgets/EditKinds.h"

TfmMsgConf::TfmMsgConf(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fmMsgConf"));
    setWindowTitle(QStringLiteral("Erro"));
    setFixedSize(328, 194);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, 0, 328, 194);
    Panel1->setAutoFillBackground(true);
    QPalette pp = Panel1->palette();
    pp.setColor(QPalette::Window, infoBackground());
    Panel1->setPalette(pp);

    imIcone = new QLabel(Panel1);
    imIcone->setObjectName(QStringLiteral("imIcone"));
    imIcone->setGeometry(2, 4, 47, 41);
    imIcone->setAlignment(Qt::AlignCenter);

    meTexto = new QPlainTextEdit(Panel1);
    meTexto->setObjectName(QStringLiteral("meTexto"));
    meTexto->setGeometry(50, 8, 276, 101);
    meTexto->setReadOnly(true);
    meTexto->setEnabled(false);
    meTexto->setFrameShape(QFrame::NoFrame);
    meTexto->setFocusPolicy(Qt::NoFocus);
    meTexto->setFont(QFont(QStringLiteral("Tahoma"), 8));
    QPalette mp = meTexto->palette();
    // The text edit is disabled, so its colours must be set for the Disabled group as well to stay
    // black on the info background.
    for (auto g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        mp.setColor(g, QPalette::Base, infoBackground());
        mp.setColor(g, QPalette::Text, QColor(Qt::black));
    }
    meTexto->setPalette(mp);

    Label1 = new QLabel(QStringLiteral("\"Sim\" ou \"Nao\""), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(50, 114, 200, 16);

    EdResp = new QLineEdit(Panel1);
    EdResp->setObjectName(QStringLiteral("EdResp"));
    EdResp->setGeometry(50, 134, 120, 21);

    sbOk = new QPushButton(QStringLiteral("&Ok"), Panel1);
    sbOk->setObjectName(QStringLiteral("sbOk"));
    sbOk->setGeometry(216, 156, 102, 31);
    QFont f(QStringLiteral("Tahoma"), 10);
    f.setBold(true);
    sbOk->setFont(f);
    QPalette bp = sbOk->palette();
    bp.setColor(QPalette::ButtonText, QColor(128, 0, 0));
    sbOk->setPalette(bp);
    // As the default button, Ok is also triggered by Enter in the answer field, so the keyboard
    // goes through the same check as the mouse.
    sbOk->setDefault(true);
    sbOk->setAutoDefault(true);

    connect(sbOk, &QPushButton::clicked, this, &TfmMsgConf::sbOkClick);
}

void TfmMsgConf::configuraTipo(const QString &tipo)
{
    if (tipo == QLatin1String("E")) {
        setWindowTitle(QStringLiteral("Erro"));
        m_icone = QStringLiteral("ERRO");
    } else if (tipo == QLatin1String("I") || tipo == QLatin1String("J")) {
        setWindowTitle(QStringLiteral("Atenção"));
        m_icone = QStringLiteral("ATENCAO");
    } else if (tipo == QLatin1String("O") || tipo == QLatin1String("S")) {
        setWindowTitle(QStringLiteral("Seleção"));
        m_icone = QStringLiteral("SELECAO");
    } else {
        // An unknown type falls back to the title "Erro" and an empty icon name, which makes
        // DefineIconeMensagem clear the picture. TfmMensag differs here: it keeps its previous
        // state.
        setWindowTitle(QStringLiteral("Erro"));
        m_icone.clear();
    }
    DefineIconeMensagem(imIcone, m_icone);
}

void TfmMsgConf::defineTexto(const QString &texto)
{
    m_linhas = LinhasDaMensagem(texto);
    meTexto->clear();
    meTexto->setPlainText(m_linhas.join(QLatin1Char('\n')));
}

void TfmMsgConf::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The answer field takes the focus each time the dialog is shown, so typing can start at once.
    EdResp->setFocus();
}

void TfmMsgConf::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // Swallowed so that QDialog does not reject, which would close the dialog with no valid
        // word in Resposta.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmMsgConf::sbOkClick()
{
    // Leaving the edit first lets a pending exit handler run before the answer is read.
    if (QWidget *foco = focusWidget())
        foco->clearFocus();
    // Only the letter case is evened out: "sim" becomes "SIM" and passes, while "Não" becomes
    // "NÃO" and is refused, as is a word with a blank after it.
    const QString r = EdResp->text().toUpper();
    if (r != QLatin1String("SIM") && r != QLatin1String("NAO")) {
        // Gives back the focus that was cleared above. The dialog stays open and the typed text is
        // kept for correction.
        EdResp->setFocus();
        return;
    }
    // Callers get the upper-case form, so they compare with "SIM" or "NAO" whatever was typed.
    Resposta = r;
    accept();
}
