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
#include "nfe/ContratoNFe.h"
#include "platform/files/Paths.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {

/// "Cancelamento de nota fiscal": the number typed again (digits only); F12 compares it, Esc
/// leaves without a match.
class ConfereNumeroDialogo : public QDialog
{
public:
    ConfereNumeroDialogo(QWidget *dono, int numero) : QDialog(dono), m_numero(numero)
    {
        setObjectName(QStringLiteral("fmConCn1"));
        setWindowTitle(QStringLiteral("Cancelamento de nota fiscal"));
        auto *l = new QVBoxLayout(this);
        l->addWidget(new QLabel(QStringLiteral("Confirme o no. da nota fiscal:"), this));
        EdNroNfs = new QLineEdit(this);
        EdNroNfs->setObjectName(QStringLiteral("EdNroNfs"));
        EdNroNfs->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), EdNroNfs));
        l->addWidget(EdNroNfs);
        auto *b = new QHBoxLayout;
        auto *ok = new QPushButton(QStringLiteral("F12-Confirmar "), this);
        ok->setObjectName(QStringLiteral("bConfirmar"));
        auto *sai = new QPushButton(QStringLiteral("ESC-Cancelar"), this);
        sai->setObjectName(QStringLiteral("bCancelar"));
        for (QPushButton *p : {ok, sai})
            p->setAutoDefault(false);
        b->addStretch();
        b->addWidget(ok);
        b->addWidget(sai);
        l->addLayout(b);
        connectGuarded(ok, &QPushButton::clicked, this, [this] { confirma(); });
        connect(sai, &QPushButton::clicked, this, &QDialog::reject);
    }
    QLineEdit *EdNroNfs;

    void confirma()
    {
        const QString t = EdNroNfs->text().trimmed();
        if (t.isEmpty())
            ErroNoCampo(QStringLiteral("Campo de preenchimento obrigatório não informado."), EdNroNfs);
        if (t.toLongLong() != m_numero)
            ErroNoCampo(QStringLiteral("No. de nota fiscal informado incorreto."), EdNroNfs);
        accept();
    }

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_F12 || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            Application::guard([this] { confirma(); });
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    qint64 m_numero;
};

bool conferePadrao(QWidget *dono, int numero)
{
    ConfereNumeroDialogo d(dono, numero);
    return ModalRunner::exec(&d) == QDialog::Accepted;
}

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
