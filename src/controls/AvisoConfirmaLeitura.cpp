/*
 * Runs a modal warning that has to be waited out and ticked before it closes. Each activation
 * locks the check box and OK button and starts a single-shot timer, whose timeout enables both. OK
 * then closes the dialog if the box is ticked; otherwise it shows a notice and locks again. The
 * wait length is one value for the whole process.
 */
#include "controls/AvisoConfirmaLeitura.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "controls/AppInfo.h"
#include "controls/Mensagens.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
// In milliseconds, read each time a lock starts, so a new value does not alter a wait already
// running.
int g_espera = 8000;

QFont fonte(int pixels)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pixels);
    f.setBold(true);
    return f;
}
}

int EsperaAvisoLeitura() { return g_espera; }
void DefineEsperaAvisoLeitura(int ms) { g_espera = ms; }

TfmAvisoLeitura::TfmAvisoLeitura(const QString &mensagem, const QString &titulo, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_espera(new QTimer(this))
{
    setWindowTitle(titulo);
    setFixedSize(466, 197);

    lbMsg = new QLabel(mensagem, this);
    lbMsg->setObjectName(QStringLiteral("lbMsg"));
    lbMsg->setGeometry(8, 7, 450, 136);
    lbMsg->setWordWrap(true);
    lbMsg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbMsg->setFont(fonte(16));

    ckbli = new QCheckBox(QStringLiteral("Li e desejo continuar."), this);
    ckbli->setObjectName(QStringLiteral("ckbli"));
    ckbli->setGeometry(20, 162, 200, 24);
    ckbli->setFont(fonte(13));
    ckbli->setEnabled(false);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(345, 152, 97, 35);
    btnOk->setFont(fonte(19));
    btnOk->setEnabled(false);

    m_espera->setSingleShot(true);
    connect(m_espera, &QTimer::timeout, this, [this] {
        ckbli->setEnabled(true);
        btnOk->setEnabled(true);
    });
    connectGuarded(btnOk, &QPushButton::clicked, this, &TfmAvisoLeitura::btnOkClick);
}

void TfmAvisoLeitura::trava()
{
    // Only the enabled state changes, so a tick already given survives the lock. Starting a
    // running QTimer restarts it, so the wait counts from the latest activation.
    ckbli->setEnabled(false);
    btnOk->setEnabled(false);
    m_espera->start(EsperaAvisoLeitura());
}

bool TfmAvisoLeitura::event(QEvent *e)
{
    // Show locks a dialog that appears without being activated; the isActive() test keeps it from
    // restarting a wait that activation has begun.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Show && !m_espera->isActive()))
        trava();
    return QDialog::event(e);
}

void TfmAvisoLeitura::keyPressEvent(QKeyEvent *e)
{
    // QDialog would reject on Esc, closing the warning without the tick.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TfmAvisoLeitura::btnOkClick()
{
    if (ckbli->isChecked()) {
        accept();
        return;
    }
    MostraAviso(QMessageBox::NoIcon, TituloAplicacao(), QStringLiteral("Obrigatório confirmar leitura da mensagem."), this);
    trava();
}

int AvisoConfirmaLeitura(const QString &mensagem, const QString &titulo)
{
    // The QPointer turns null if the dialog is destroyed during its event loop, for instance with
    // its parent, and the delete below then does nothing.
    QPointer<TfmAvisoLeitura> fm = new TfmAvisoLeitura(mensagem, titulo, QApplication::activeWindow());
    QApplication::processEvents();
    ModalRunner::exec(fm);
    delete fm.data();
    return 0;
}
