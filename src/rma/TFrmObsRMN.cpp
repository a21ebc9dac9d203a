/*
 * Asks for the remark that goes with a cancellation and hands it back in upper case. Pede runs the
 * dialog modally; the button and F12 both end in bFinalizarClick, which checks the text and
 * accepts. Pede then reads the text through the same observacao that was checked, before the
 * dialog goes out of scope. A dialog closed in another way gives nullopt.
 */
#include "rma/TFrmObsRMN.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
constexpr int kLarguraObc = 150; // OBCNFS
}

TFrmObsRMN::TFrmObsRMN(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("FrmObsRMN"));
    setWindowTitle(QStringLiteral("Romaneios"));
    auto *l = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Observações"), this);
    titulo->setAlignment(Qt::AlignCenter);
    l->addWidget(titulo);
    EdObcNfs = new QPlainTextEdit(this);
    EdObcNfs->setObjectName(QStringLiteral("EdObcNfs"));
    EdObcNfs->installEventFilter(this);
    l->addWidget(EdObcNfs);
    bFinalizar = new QPushButton(QStringLiteral("F12 - Finalizar"), this);
    bFinalizar->setObjectName(QStringLiteral("bFinalizar"));
    bFinalizar->setToolTip(QStringLiteral("Finaliza a Operação"));
    bFinalizar->setAutoDefault(false);
    l->addWidget(bFinalizar);
    connectGuarded(bFinalizar, &QPushButton::clicked, this, &TFrmObsRMN::bFinalizarClick);
    resize(460, 220);
    FormCreate();
}

// Trimming and upper-casing happen here alone, so the length test counts the text as it is
// returned: "  nota errada " counts 11 characters, not 14.
QString TFrmObsRMN::observacao() const { return EdObcNfs->toPlainText().trimmed().toUpper(); }

void TFrmObsRMN::bFinalizarClick()
{
    const QString t = observacao();
    if (t.isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObcNfs);
    if (t.size() > kLarguraObc)
        ErroNoCampo(QStringLiteral("Observação com %1 caracteres: o máximo é %2.").arg(t.size()).arg(kLarguraObc), EdObcNfs);
    accept();
}

std::optional<QString> TFrmObsRMN::Pede(QWidget *dono)
{
    TFrmObsRMN dlg(dono);
    if (ModalRunner::exec(&dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.observacao();
}

void TFrmObsRMN::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { bFinalizarClick(); });
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}

// F12 typed in the memo is taken here; returning true keeps it from travelling on to
// keyPressEvent, which would run the checks a second time.
bool TFrmObsRMN::eventFilter(QObject *o, QEvent *e)
{
    if (o == EdObcNfs && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F12) {
        Application::guard([this] { bFinalizarClick(); });
        return true;
    }
    return TfmShowPadrao::eventFilter(o, e);
}
