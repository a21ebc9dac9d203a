/*
 * Edits the server, database and users file of the connection profile in a modal dialog. The
 * fields can be typed or filled from a chosen ini file, which LeArquivoConfiguracaoAcesso turns
 * into values plus flags for what was found. Reading a file changes the fields alone; the profile
 * is written when bCriarClick runs. The caller reads Resultado after the dialog ends, and it is S
 * just after a successful save.
 */
#include "frame/TfmManBDE.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "controls/FocusColor.h"
#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"

// The tem flags tell a missing entry from an empty one: "USU=" gives an empty text with
// temUsuarios true, so the dialog clears that field, while a file without the entry leaves it as
// typed. When an entry occurs twice, the later line wins.
ArquivoConfiguracaoAcesso LeArquivoConfiguracaoAcesso(const QStringList &linhas)
{
    ArquivoConfiguracaoAcesso r;
    for (const QString &linha : linhas) {
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Takes what follows the first equals sign, at most 100 characters: in "BCO=dados.fdb" the
        // sign is at 3 and the value is "dados.fdb". A line without the sign counts whole.
        const QString valor = (igual < 0 ? linha : linha.mid(igual + 1)).left(100);
        // The tests are independent, case-sensitive and look at the whole line.
        if (linha.contains(QLatin1String("SO"))) {
            r.sistemaOperacional = valor;
            r.temSistema = true;
        }
        if (linha.contains(QLatin1String("IP"))) {
            r.servidor = valor;
            r.temServidor = true;
        }
        if (linha.contains(QLatin1String("BCO"))) {
            r.banco = valor;
            r.temBanco = true;
        }
        if (linha.contains(QLatin1String("USU"))) {
            r.usuarios = valor;
            r.temUsuarios = true;
        }
    }
    return r;
}

namespace {

QLabel *rotulo(const QString &texto, QWidget *parent)
{
    auto *l = new QLabel(texto, parent);
    // White text, because these labels stand on the painted PaintBox instead of a plain dialog
    // background.
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    return l;
}

}

TfmManBDE::TfmManBDE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmManBDE"));
    setWindowTitle(QStringLiteral("Quarvel - Configuração de Acesso"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Set before anything can close the dialog, so a caller reading it early finds a refusal.
    Resultado = QStringLiteral("N");

    PaintBox = new CabecalhoDegrade(this);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));

    // The controls are children of PaintBox, whose layout is filled below, so the gradient shows
    // behind them.
    EdNomOpe = new TdxColorPickEdit(PaintBox);
    // In a box that is not editable, setCurrentText selects an existing item, so the items have to
    // be added before it.
    EdNomOpe->setEditable(false);
    EdNomOpe->setObjectName(QStringLiteral("EdNomOpe"));
    EdNomOpe->addItems({QStringLiteral("Linux"), QStringLiteral("Windows")});
    EdNomOpe->setCurrentText(QStringLiteral("Windows"));

    EdNumTcp = new TdxColorEdit(PaintBox);
    EdNumTcp->setObjectName(QStringLiteral("EdNumTcp"));
    EdNomArq = new TdxColorEdit(PaintBox);
    EdNomArq->setObjectName(QStringLiteral("EdNomArq"));
    EdNomUsu = new TdxColorEdit(PaintBox);
    EdNomUsu->setObjectName(QStringLiteral("EdNomUsu"));
    for (QLineEdit *e : {EdNumTcp, EdNomArq, EdNomUsu})
        e->setMaxLength(255);

    BbPesq = new QPushButton(PaintBox);
    BbPesq->setObjectName(QStringLiteral("BbPesq"));
    BbPesq->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    BbPesq->setToolTip(QStringLiteral("Ler as configurações de um arquivo"));
    BbPesq->setAutoDefault(false);

    bCriar = new QPushButton(QStringLiteral("&Ok"), PaintBox);
    bCriar->setObjectName(QStringLiteral("bCriar"));
    bCriar->setAutoDefault(false);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), PaintBox);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    bCancelar->setAutoDefault(false);

    // Created once and reused by each BbPesqClick; as a child of this dialog it is freed with it.
    OpenDialog1 = new QFileDialog(this, QStringLiteral("Abrir"));
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setNameFilter(QStringLiteral("*.ini"));
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setOption(QFileDialog::DontUseNativeDialog);

    auto *grade = new QGridLayout;
    grade->addWidget(rotulo(QStringLiteral("Sistema Operacional"), PaintBox), 0, 0);
    auto *linhaSo = new QHBoxLayout;
    linhaSo->addWidget(EdNomOpe, 1);
    linhaSo->addWidget(BbPesq);
    grade->addLayout(linhaSo, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Protocolo TCP/IP"), PaintBox), 1, 0);
    grade->addWidget(EdNumTcp, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Arquivo"), PaintBox), 2, 0);
    grade->addWidget(EdNomArq, 2, 1);
    grade->addWidget(rotulo(QStringLiteral("Usuários"), PaintBox), 3, 0);
    grade->addWidget(EdNomUsu, 3, 1);
    grade->setColumnMinimumWidth(1, 320);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(bCriar);
    botoes->addWidget(bCancelar);

    auto *interno = new QVBoxLayout(PaintBox);
    interno->addLayout(grade);
    interno->addLayout(botoes);

    auto *externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(PaintBox);
    // The size hint depends on the two layouts, so the size is fixed after they are filled.
    setFixedSize(sizeHint());

    // Each call places the second widget right after the first, so the pairs have to be given in
    // chain order.
    setTabOrder(EdNomOpe, EdNumTcp);
    setTabOrder(EdNumTcp, EdNomArq);
    setTabOrder(EdNomArq, EdNomUsu);
    setTabOrder(EdNomUsu, bCriar);
    setTabOrder(bCriar, bCancelar);

    connectGuarded(bCriar, &QPushButton::clicked, this, &TfmManBDE::bCriarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManBDE::bCancelarClick);
    connectGuarded(BbPesq, &QPushButton::clicked, this, &TfmManBDE::BbPesqClick);
}

void TfmManBDE::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    EdNomOpe->setFocus();
}

void TfmManBDE::bCriarClick()
{
    // The database file is the one required field; the server and the users file may be left
    // blank.
    if (EdNomArq->text().isEmpty())
        ErroNoCampo(QStringLiteral("Campo com Conteudo Invalido"), EdNomArq);

    // Loading the stored profile first preserves the settings this dialog does not show, as save
    // writes from this object.
    ConnectionProfile perfil = ConnectionProfile::load();
    // Both texts are built with the same server field, so the database and the users file are
    // addressed on one host.
    perfil.servidor = ConnectionProfile::serverText(EdNumTcp->text(), EdNomArq->text());
    perfil.servidorUsuarios = ConnectionProfile::serverText(EdNumTcp->text(), EdNomUsu->text());
    // On a server each person connects under an account of its own; SYSDBA is never kept here.
    if (ConnectionProfile::namesHost(perfil.servidor)
        && perfil.usuario.trimmed().compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0) {
        perfil.usuario = ConnectionProfile::serverFirstAccount();
        perfil.contaPessoal = true;
        // The passwords kept so far were SYSDBA's (the embedded engine's, "masterkey" by
        // default): they are not the first-connection account's, and no profile keeps them.
        perfil.senhaPadrao.clear();
        perfil.senhaAlternativa.clear();
    }
    // On failure the dialog stays open with the typed values, and Resultado is not moved to S.
    if (!perfil.save()) {
        MostraMensagem(QStringLiteral("Não foi possível gravar a configuração de acesso em %1.")
                           .arg(ConnectionProfile::fileName()),
                       QStringLiteral("E"));
        return;
    }
    // Set before accept ends the modal run, since the caller reads it right afterwards.
    Resultado = QStringLiteral("S");
    accept();
}

void TfmManBDE::bCancelarClick()
{
    Resultado = QStringLiteral("N");
    // The call is qualified because this class overrides reject to come back here; a plain
    // reject() would recurse without end.
    QDialog::reject();
}

// QDialog sends Esc and the close box through reject, so these ways out also set Resultado to N.
void TfmManBDE::reject() { bCancelarClick(); }

void TfmManBDE::BbPesqClick()
{
    // A cancelled choice, an empty selection and an unreadable file each leave the fields as they
    // were.
    if (ModalRunner::exec(OpenDialog1) != QDialog::Accepted)
        return;
    const QStringList escolhidos = OpenDialog1->selectedFiles();
    const QString arquivo = escolhidos.isEmpty() ? QString() : escolhidos.first();
    if (TrimTexto(arquivo).isEmpty())
        return;
    QString texto;
    if (!Win1252::readFile(arquivo, texto)) {
        MostraMensagem(QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivo), QStringLiteral("E"));
        return;
    }
    const ArquivoConfiguracaoAcesso c = LeArquivoConfiguracaoAcesso(Win1252::splitLines(texto));
    if (c.temSistema)
        EdNomOpe->setCurrentIndex(EdNomOpe->findText(c.sistemaOperacional));
    if (c.temServidor)
        EdNumTcp->setText(c.servidor);
    if (c.temBanco)
        EdNomArq->setText(c.banco);
    if (c.temUsuarios)
        EdNomUsu->setText(c.usuarios);
}
