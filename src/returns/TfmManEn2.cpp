#include "returns/TfmManEn2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "returns/DiferencasDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/TfmManEn1.h"

TfmManEn2::TfmManEn2(TfmManEn1 *entrada) : TfmShowPadrao(entrada), m_entrada(entrada)
{
    setObjectName(QStringLiteral("fmManEn2"));
    setWindowTitle(QString::fromUtf8(diferencasDevolucao(entrada->variante()).tituloEntrada));
    herdaContexto(entrada);
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setFixedHeight(20);
    l->addWidget(cab);
    l->addWidget(new QLabel(QStringLiteral("Observações"), this));
    EdObsMdv = new QPlainTextEdit(this);
    EdObsMdv->setObjectName(QStringLiteral("EdObsMdv"));
    EdObsMdv->setPlainText(entrada->FatDev->value(QStringLiteral("OBSMDV")).toString());
    // Typed in upper case, at most 500 characters.
    connectGuarded(EdObsMdv, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EdObsMdv->toPlainText();
        const QString u = t.toUpper().left(500);
        if (u != t) {
            const QSignalBlocker b(EdObsMdv);
            const int pos = EdObsMdv->textCursor().position();
            EdObsMdv->setPlainText(u);
            QTextCursor c = EdObsMdv->textCursor();
            c.setPosition(qMin(pos, int(u.size())));
            EdObsMdv->setTextCursor(c);
        }
    });
    l->addWidget(EdObsMdv);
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
    l->addLayout(b);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManEn2::bConfirmarClick);
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfmManEn2::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObsMdv->setFocus();
}

QString TfmManEn2::perguntaLancamentos(bool atuEst, bool intFin)
{
    QStringList l{QStringLiteral("          Confirma Devolução da Nota Fiscal ?      "), QString(51, QLatin1Char(' ')),
                  QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos : "), QString(51, QLatin1Char(' '))};
    if (atuEst)
        l << QStringLiteral(" . Devolução ao Estoque dos Itens da Nota Fiscal;");
    if (intFin)
        l << QStringLiteral(" . Cancelamento dos Titulos a Receber Decorrentes da Emissão da Nota Fiscal.");
    l << QString(50, QLatin1Char(' '));
    return l.join(QLatin1Char('\n'));
}

void TfmManEn2::bConfirmarClick()
{
    const QString obs = EdObsMdv->toPlainText();
    if (obs.trimmed().isEmpty())
        ErroNoCampo(QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."), EdObsMdv);
    if (MostraMensagem(QStringLiteral("Confirma a Devolução dos Itens Informados ? "), QStringLiteral("O")) == 0)
        return;
    Query *cab = m_entrada->FatDev;
    const QString sit = cab->value(QStringLiteral("SITDEV")).toString().trimmed();
    const QVariantMap antigos{{QStringLiteral("OBSMDV"), cab->value(QStringLiteral("OBSMDV"))}};
    const QVariantMap novos{{QStringLiteral("OBSMDV"), obs}};
    AcaoDevolucao acao = AcaoDevolucao::ConfirmarComNota;
    if (MostraMensagem(QStringLiteral("Deseja Emitir Nota Fiscal de Entrada da Mercadoria ? "), QStringLiteral("O")) == 0) {
        const bool atuEst = cab->value(QStringLiteral("ATUEST")).toString().trimmed() == QLatin1String("Sim");
        const bool intFin = cab->value(QStringLiteral("INTFIN")).toString().trimmed() == QLatin1String("Sim");
        if (MostraMensagem(perguntaLancamentos(atuEst, intFin), QStringLiteral("O")) == 0)
            return;
        acao = AcaoDevolucao::ConfirmarSemNota;
    }
    try {
        RegistroDevolucao::mudaSituacao(m_entrada->chave(), acao, sit, antigos, novos);
    } catch (...) {
        // The return keeps its state; the remark stays typed for another try.
        m_entrada->DevolucaoConfirmada = QStringLiteral("N");
        EdObsMdv->setFocus();
        throw;
    }
    m_entrada->DevolucaoConfirmada = QStringLiteral("S");
    m_entrada->Rele();
    accept();
}

void TfmManEn2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        Application::guard([this] { bConfirmarClick(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}
