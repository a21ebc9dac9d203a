#include "returns/TfmManCDc.h"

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
#include "returns/NotasCliente.h"
#include "returns/TfmManDCl.h"

TfmManCDc::TfmManCDc(TfmManDCl *lista) : TfmShowPadrao(lista), m_lista(lista)
{
    setObjectName(QStringLiteral("fmManCDc"));
    setWindowTitle(QStringLiteral("Cancelamento de Notas Fiscais"));
    herdaContexto(lista);
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(20);
    l->addWidget(cab);
    l->addWidget(new QLabel(QStringLiteral("Observações"), this));
    EdObcGer = new QPlainTextEdit(this);
    EdObcGer->setObjectName(QStringLiteral("EdObcGer"));
    // Typed in upper case, at most 500 characters.
    connectGuarded(EdObcGer, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EdObcGer->toPlainText();
        const QString u = t.toUpper().left(500);
        if (u != t) {
            const QSignalBlocker b(EdObcGer);
            const int pos = EdObcGer->textCursor().position();
            EdObcGer->setPlainText(u);
            QTextCursor c = EdObcGer->textCursor();
            c.setPosition(qMin(pos, int(u.size())));
            EdObcGer->setTextCursor(c);
        }
    });
    l->addWidget(EdObcGer);
    auto *b = new QHBoxLayout;
    bConfirmar = new QPushButton(QStringLiteral("F12-Confirmar "), this);
    bConfirmar->setObjectName(QStringLiteral("bConfirmar"));
    bCancelar = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    for (QPushButton *p : {bConfirmar, bCancelar}) {
        p->setAutoDefault(false);
        p->setFocusPolicy(Qt::NoFocus);
    }
    b->addStretch();
    b->addWidget(bConfirmar);
    b->addWidget(bCancelar);
    l->addLayout(b);
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManCDc::bConfirmarClick);
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfmManCDc::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObcGer->setFocus();
}

void TfmManCDc::bConfirmarClick()
{
    const QString motivo = EdObcGer->toPlainText();
    if (motivo.trimmed().isEmpty())
        ErroNoCampo(notascliente::textos::obrigatorio(), EdObcGer);
    if (MostraMensagem(QStringLiteral("Deseja Realmente Cancelar a Nota Fiscal ? "), QStringLiteral("O")) != 1)
        return;
    try {
        notascliente::cancela(m_lista->chaveAtual(), motivo, contexto().codUsu, contexto().direitos);
    } catch (...) {
        EdObcGer->setFocus();
        throw;
    }
    accept();
}

void TfmManCDc::keyPressEvent(QKeyEvent *e)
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
