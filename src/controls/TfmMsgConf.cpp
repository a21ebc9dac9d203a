#include "controls/TfmMsgConf.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TfmMensag.h"
#include "platform/widgets/Application.h"

TfmMsgConf::TfmMsgConf(QWidget *parent)
    : TfmBaseMensagem(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint,
                      QStringLiteral("fmMsgConf"), QSize(328, 194), QRect(2, 4, 47, 41), QRect(50, 8, 276, 101))
{
    Label1 = new QLabel(QStringLiteral("\"Sim\" ou \"Nao\""), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(50, 114, 200, 16);

    EdResp = new QLineEdit(Panel1);
    EdResp->setObjectName(QStringLiteral("EdResp"));
    EdResp->setGeometry(50, 134, 120, 21);

    sbOk = botaoMensagem(QStringLiteral("&Ok"), QStringLiteral("sbOk"), QPoint(216, 156));
    sbOk->setDefault(true);
    sbOk->setAutoDefault(true);

    connectGuarded(sbOk, &QPushButton::clicked, this, &TfmMsgConf::sbOkClick);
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
        setWindowTitle(QStringLiteral("Erro"));
        m_icone.clear();
    }
    DefineIconeMensagem(imIcone, m_icone);
}

void TfmMsgConf::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    EdResp->setFocus();
}

void TfmMsgConf::sbOkClick()
{
    // Leaving the edit first lets a pending exit handler run before the answer is read.
    if (QWidget *foco = focusWidget())
        foco->clearFocus();
    const QString r = EdResp->text().toUpper();
    if (r != QLatin1String("SIM") && r != QLatin1String("NAO")) {
        EdResp->setFocus();
        return;
    }
    Resposta = r;
    accept();
}
