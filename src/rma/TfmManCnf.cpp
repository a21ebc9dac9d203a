#include "rma/TfmManCnf.h"

#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "frame/TfmConCn1_NFE.h"
#include "nfe/ContratoNFe.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {

/// The note's number typed again in the NF-e control list's confirmation.
bool conferePadrao(QWidget *dono, int numero) { return ConfirmaNumeroNota(numero, dono); }

TfmManCnf::ConfereNumero &confereNumero()
{
    static TfmManCnf::ConfereNumero f = conferePadrao;
    return f;
}

} // namespace

void TfmManCnf::defineConfereNumero(ConfereNumero f) { confereNumero() = f ? std::move(f) : conferePadrao; }

TfmManCnf::TfmManCnf(QWidget *lista, const NotasEmitidas::Nota &nota) : TfmShowPadrao(lista), m_nota(nota)
{
    setObjectName(QStringLiteral("fmManCnf"));
    setWindowTitle(QStringLiteral("Emissão de Notas Fiscais de Saida"));
    herdaContexto(lista);
    auto *l = new QVBoxLayout(this);
    auto *cab = new CabecalhoDegrade(this);
    cab->setFixedHeight(20);
    l->addWidget(cab);
    l->addWidget(new QLabel(m_nota.nroNfs > 0 ? QStringLiteral("Nota Fiscal %1 - Observações").arg(m_nota.nroNfs)
                                              : QStringLiteral("Observações"),
                            this));
    EdObcNfs = new QPlainTextEdit(this);
    EdObcNfs->setObjectName(QStringLiteral("EdObcNfs"));
    EdObcNfs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Typed in upper case, at most 150 characters.
    connectGuarded(EdObcNfs, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = EdObcNfs->toPlainText();
        const QString u = t.toUpper().left(150);
        if (u != t) {
            const QSignalBlocker b(EdObcNfs);
            const int pos = EdObcNfs->textCursor().position();
            EdObcNfs->setPlainText(u);
            QTextCursor c = EdObcNfs->textCursor();
            c.setPosition(qMin(pos, int(u.size())));
            EdObcNfs->setTextCursor(c);
        }
    });
    l->addWidget(EdObcNfs);
    pnMensag = new QLabel(this);
    pnMensag->setObjectName(QStringLiteral("pnMensag"));
    pnMensag->hide();
    l->addWidget(pnMensag);
    pn_erro = new QFrame(this);
    pn_erro->setObjectName(QStringLiteral("pn_erro"));
    auto *le = new QVBoxLayout(pn_erro);
    memo_erro = new QPlainTextEdit(pn_erro);
    memo_erro->setObjectName(QStringLiteral("memo_erro"));
    memo_erro->setReadOnly(true);
    le->addWidget(memo_erro);
    bt_erro = new QPushButton(QStringLiteral("&Ok"), pn_erro);
    bt_erro->setObjectName(QStringLiteral("bt_erro"));
    le->addWidget(bt_erro);
    pn_erro->hide();
    l->addWidget(pn_erro);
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
    connectGuarded(bConfirmar, &QPushButton::clicked, this, &TfmManCnf::bConfirmarClick);
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bt_erro, &QPushButton::clicked, this, [this] {
        pn_erro->hide();
        EdObcNfs->setFocus();
    });
    resize(560, 300);
    FormCreate();
}

void TfmManCnf::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdObcNfs->setFocus();
}

void TfmManCnf::bConfirmarClick()
{
    const NotasEmitidas::Caminho c = NotasEmitidas::caminho(m_nota);
    if (c != NotasEmitidas::Caminho::SoCancela
        && !QFileInfo::exists(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma))
        && MostraMensagem(QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"),
                          QStringLiteral("O"))
               != 1)
        return;
    const QString motivo = EdObcNfs->toPlainText();
    if (const QString recusa = NotasEmitidas::recusaMotivo(motivo); !recusa.isEmpty())
        ErroNoCampo(recusa, EdObcNfs);
    if (ConfirmaSimNao(QStringLiteral("Deseja realmente cancelar a nota fiscal ?\n \n"), QStringLiteral("E"))
            != QLatin1String("SIM")
        || ConfirmaSimNao(QStringLiteral("Tem certeza que esta realmente cancelando a nota fiscal correta ?"),
                          QStringLiteral("E"))
               != QLatin1String("SIM")
        || (m_nota.nroNfs > 0 && !confereNumero()(this, m_nota.nroNfs))) {
        EdObcNfs->setFocus();
        return;
    }
    pnMensag->setText(c == NotasEmitidas::Caminho::Inutiliza ? QStringLiteral("Aguarde. Enviando ao SeFaz Inutilização.")
                                                             : QStringLiteral("Aguarde. Atualizando dados da NF."));
    pnMensag->show();
    const auto esconde = qScopeGuard([this] { pnMensag->hide(); });
    const NotasEmitidas::Resultado r = NotasEmitidas::cancelaNaoEnviada(m_nota, motivo, contexto().codUsu);
    if (r.feito) {
        m_cancelada = true;
        accept();
        return;
    }
    if (!r.linhasErro.isEmpty()) {
        memo_erro->setPlainText(r.linhasErro.join(QLatin1Char('\n')));
        pn_erro->show();
        bt_erro->setFocus();
        return;
    }
    MostraMensagem(r.mensagem, QStringLiteral("E"));
    EdObcNfs->setFocus();
}

void TfmManCnf::keyPressEvent(QKeyEvent *e)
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
