/*
 * Shows one packing list's note and the login of the user responsible, in a popup filled each time
 * it is shown. CmpNfs brings the note's row and must be open before the show, through AbreRomaneio
 * or by hand; showEvent then takes the user code from that row, runs GerUsu with it and fills the
 * controls. The two column names given to the constructor decide which note and which user are
 * read, so a derived class can show another note by passing others.
 */
#include "lookup/TfmPsqCro.h"

#include <QLabel>
#include <QAbstractItemView>
#include <QLineEdit>

#include "lookup/PopupsPedidoSql.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/RichTextEdit.h"

TfmPsqCro::TfmPsqCro(QWidget *parent) : TfmPsqCro(QStringLiteral("ObcNfs"), QStringLiteral("UscNfs"), parent)
{
    setObjectName(QStringLiteral("fmPsqCro"));
}

// The column names go into the statement and the control names as given, while the upper-case
// copies serve to read the row in showEvent: UscNfs names the box EdUscNfs and is read as USCNFS.
TfmPsqCro::TfmPsqCro(const QString &colunaObs, const QString &colunaUsu, QWidget *parent)
    : PopupPadrao(QStringLiteral("Romaneios"), QStringLiteral("Observações"), QString(), QStringLiteral("ESC-Sair"),
                  560, 340, parent),
      m_colunaObs(colunaObs.toUpper()), m_colunaUsu(colunaUsu.toUpper())
{
    CmpNfs = new Query(this, QStringLiteral("CmpNfs"));
    CmpNfs->setSql(PopupsPedidoSql::ObservacaoDoRomaneio(colunaObs, colunaUsu));
    GerUsu = new Query(this, QStringLiteral("GerUsu"));
    GerUsu->setSql(PopupsPedidoSql::Usuario());

    const QRect area = areaUtil();
    auto *rotulo = new QLabel(QStringLiteral("Usuario Responsavel"), this);
    rotulo->setObjectName(QStringLiteral("lbUsuario"));
    rotulo->setStyleSheet(QStringLiteral("color: white"));
    rotulo->setGeometry(area.left(), area.top() + 2, 120, 20);
    auto *doisPontos = new QLabel(QStringLiteral(":"), this);
    doisPontos->setStyleSheet(QStringLiteral("color: white"));
    doisPontos->setGeometry(area.left() + 122, area.top() + 2, 8, 20);
    EdUsuario = new QLineEdit(this);
    EdUsuario->setObjectName(QStringLiteral("Ed") + colunaUsu);
    EdUsuario->setEnabled(false);
    EdUsuario->setGeometry(area.left() + 134, area.top(), 60, 24);
    cbLogUsu = new LookupCombo(this);
    cbLogUsu->setObjectName(QStringLiteral("cbLogUsu"));
    cbLogUsu->setEnabled(false);
    cbLogUsu->setGeometry(area.left() + 200, area.top(), 200, 24);
    cbLogUsu->view()->setMinimumWidth(400);
    reObs = new RichTextEdit(this);
    reObs->setObjectName(QStringLiteral("re") + colunaObs);
    reObs->setReadOnly(true);
    reObs->setAcceptRichText(false);
    reObs->setGeometry(area.adjusted(0, 30, 0, 0));
    FormCreate();
}

void TfmPsqCro::AbreRomaneio(int codEmp, const QDateTime &dteNfs, int seqNfs)
{
    CmpNfs->close();
    CmpNfs->setParam(QStringLiteral("CodEmp"), codEmp);
    CmpNfs->setParam(QStringLiteral("DteNfs"), dteNfs);
    CmpNfs->setParam(QStringLiteral("SeqNfs"), seqNfs);
    CmpNfs->open();
}

void TfmPsqCro::showEvent(QShowEvent *e)
{
    PopupPadrao::showEvent(e);
    const bool temLinha = CmpNfs->isActive() && !CmpNfs->isEmpty();
    const QVariant usuario = temLinha ? CmpNfs->value(m_colunaUsu) : QVariant();
    GerUsu->close();
    // A list without a user binds null and not 0, because toInt on a null value would give 0 and
    // look like a real user code.
    GerUsu->setParam(QStringLiteral("CodUsu"), usuario.isNull() ? QVariant() : QVariant(usuario.toInt()));
    // The user's name is read here: an error shows and the note is still shown.
    Application::guard([this] {
        GerUsu->open();
        cbLogUsu->fillFrom(*GerUsu, QStringLiteral("CODUSU"), QStringLiteral("LOGUSU"));
    });
    // Stands outside the guard so that the combo and the code box follow this row even when the
    // user could not be read.
    cbLogUsu->setValue(usuario.isNull() ? QVariant() : QVariant(usuario.toInt()));
    EdUsuario->setText(usuario.isNull() ? QString() : QString::number(usuario.toInt()));
    reObs->setPlainText(temLinha ? CmpNfs->value(m_colunaObs).toString() : QString());
    reObs->setFocus();
}
