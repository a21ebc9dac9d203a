/*
 * Carries out the follow-up actions on a sent note: printing its DANFE, consulting its situation,
 * recovering and mailing its XML, and asking for a correction letter. Printing through the NF-e
 * program, consulting and recovering start in inicio, which checks the configuration and rereads
 * the note, and they stop when it returns an invalid one. Recovery leaves the recipient, subject,
 * attachments and body in members and then clicks the hidden Button1, which sends them. Program
 * answers go to the pn_erro panel, and its Ok button gives the form back to the user.
 */
#include "sending/TfmAcompanhaNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PainelAguarde.h"
#include "notebase/DanfeNota.h"
#include "sending/ConfiguracaoNFe.h"
#include "sending/EmailNFe.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/EnvioServicoNFe.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/Query.h"
#include "platform/widgets/DbGrid.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Email.h"
#include "services/NFeUtil.h"

using AcompanhamentoNFe::Nota;

namespace {
// One hook shared by every form of the program, made on first use. While it is empty,
// bRecuperarClick asks for the destination with its own file dialog.
TfmAcompanhaNFe::Salvar &salvarAtual()
{
    static TfmAcompanhaNFe::Salvar s;
    return s;
}
// Shared in the same way. While it is empty, ProgramaNFe keeps its own way of running programs and
// the correction letter uses ExecutaPrograma.
nfe::Executor &executorAtual()
{
    static nfe::Executor e;
    return e;
}

QLabel *acPainel(QWidget *pai, const char *nome)
{
    auto *l = new QLabel(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QPushButton *acBotao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    // Without this, a button inside a dialog could become the default one and be pressed by Enter.
    b->setAutoDefault(false);
    return b;
}

// Only the answer 1 counts as yes; any other result is taken as a refusal.
bool pergunta(const QString &texto) { return MostraMensagem(texto, QStringLiteral("O")) == 1; }
} // namespace

// Creates the widgets without laying them out: the visible buttons and state labels wait for
// barraAcoes and barraEstado to move them into a bar, while pn_erro stays outside any layout and
// is placed by posicionaResposta.
TfmAcompanhaNFe::TfmAcompanhaNFe(const TipoNota &tipo, QWidget *parent)
    : TfmListaFiltrada(parent), m_tipo(tipo)
{
    pn_erro = new QFrame(this);
    pn_erro->setObjectName(QStringLiteral("pn_erro"));
    pn_erro->setFrameShape(QFrame::Panel);
    pn_erro->setFrameShadow(QFrame::Raised);
    // The panel lies over the list, which would show through a frame that does not fill its
    // background.
    pn_erro->setAutoFillBackground(true);
    auto *le = new QVBoxLayout(pn_erro);
    memo_erro = new QPlainTextEdit(pn_erro);
    memo_erro->setObjectName(QStringLiteral("memo_erro"));
    memo_erro->setReadOnly(true);
    le->addWidget(memo_erro);
    bt_erro = acBotao(pn_erro, "bt_erro", QStringLiteral("&Ok"));
    le->addWidget(bt_erro, 0, Qt::AlignRight);
    pn_erro->hide();
    pnMensag = new PainelAguarde(this, QStringLiteral("pnMensag"), PainelAguarde::Bloqueia);

    BitBtn1 = acBotao(this, "BitBtn1", QStringLiteral("&Imprimir DANFE"));
    bconsultar = acBotao(this, "bconsultar", QStringLiteral("&Consultar situação"));
    bRecuperar = acBotao(this, "bRecuperar", QStringLiteral("&Recuperar arquivo enviado"));
    BitBtn2 = acBotao(this, "BitBtn2", QStringLiteral("Carta de Correção"));
    // Never shown: it serves as the trigger of the mail, clicked by bRecuperarClick once the
    // mail's members are filled.
    Button1 = acBotao(this, "Button1", QString());
    Button1->hide();
    // Memo1 keeps the untouched template and CorpoMail is the copy filled in for each mail, so the
    // template can be put back afterwards.
    Memo1 = new QPlainTextEdit(EmailNFe::modeloCorpo(), this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->hide();
    CorpoMail = new QPlainTextEdit(Memo1->toPlainText(), this);
    CorpoMail->setObjectName(QStringLiteral("CorpoMail"));
    CorpoMail->hide();
    pnProNfe = acPainel(this, "pnProNfe");
    pnRecNfe = acPainel(this, "pnRecNfe");
    pnDteNfe = acPainel(this, "pnDteNfe");
    pnHreNfe = acPainel(this, "pnHreNfe");
    pnSitFat = acPainel(this, "pnSitFat");
    pnSitImp = acPainel(this, "pnSitImp");
    pnRetNfe = new QLabel(this);
    pnRetNfe->setObjectName(QStringLiteral("pnRetNfe"));
    pnRetNfe->setStyleSheet(QStringLiteral("color: #008080; font-weight: bold;"));

    connectGuarded(BitBtn1, &QPushButton::clicked, this, &TfmAcompanhaNFe::BitBtn1Click);
    connectGuarded(bconsultar, &QPushButton::clicked, this, &TfmAcompanhaNFe::bconsultarClick);
    connectGuarded(bRecuperar, &QPushButton::clicked, this, &TfmAcompanhaNFe::bRecuperarClick);
    connectGuarded(BitBtn2, &QPushButton::clicked, this, &TfmAcompanhaNFe::BitBtn2Click);
    connectGuarded(bt_erro, &QPushButton::clicked, this, &TfmAcompanhaNFe::bt_erroClick);
    connectGuarded(Button1, &QPushButton::clicked, this, &TfmAcompanhaNFe::Button1Click);
}

TfmAcompanhaNFe::~TfmAcompanhaNFe() = default;

void TfmAcompanhaNFe::DefineSalvar(Salvar s) { salvarAtual() = std::move(s); }
void TfmAcompanhaNFe::DefineExecutor(nfe::Executor e) { executorAtual() = std::move(e); }

QString TfmAcompanhaNFe::perguntaEmail() const
{
    if (!m_tipo.acompanhamento.perguntaEmail.isEmpty())
        return m_tipo.acompanhamento.perguntaEmail;
    return QStringLiteral("Deseja enviar arquivo XML da DANFE por e-mail para o cliente ?");
}

QWidget *TfmAcompanhaNFe::barraAcoes()
{
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    // The stretch gives the spare width to the answer text; the buttons keep their own size.
    l->addWidget(pnRetNfe, 1);
    for (QPushButton *b : {BitBtn1, bconsultar, bRecuperar, BitBtn2}) {
        b->setParent(w);
        l->addWidget(b);
    }
    return w;
}

QWidget *TfmAcompanhaNFe::barraEstado()
{
    auto *w = new QWidget(this);
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QLabel *p : {pnProNfe, pnRecNfe, pnDteNfe, pnHreNfe, pnSitFat, pnSitImp}) {
        p->setParent(w);
        // The protocol and receipt panels get twice the share of width of the other four.
        l->addWidget(p, p == pnProNfe || p == pnRecNfe ? 2 : 1);
    }
    return w;
}

// Gives a null value when there is no query, when it is closed or empty, or when it lacks the
// column, so callers can convert the result without checking first; as text it becomes an empty
// string.
QVariant TfmAcompanhaNFe::valorLinha(const QString &coluna) const
{
    const Query *q = lista();
    const Field *f = q && q->isActive() && !q->isEmpty() ? q->findField(coluna) : nullptr;
    return f ? f->value() : QVariant();
}

void TfmAcompanhaNFe::mostraEstado()
{
    auto texto = [&](const char *c) { return valorLinha(QLatin1String(c)).toString().trimmed(); };
    auto data = [&](const char *c) {
        const QDate d = valorLinha(QLatin1String(c)).toDate();
        // 30/12/1899 is day zero of Delphi dates, so a stored zero is shown as blank, as an
        // invalid date is; 31/12/1899 would already be shown.
        return d.isValid() && d > QDate(1899, 12, 30) ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };
    pnRetNfe->setText(texto("RETNFE"));
    pnSitFat->setText(valorLinha(m_tipo.colunaSituacao).toString().trimmed());
    // A filled PRCNFE switches protocol, date and time together to the cancellation columns, so
    // the panels never mix the two events.
    const bool cancelada = !texto("PRCNFE").isEmpty();
    pnProNfe->setText(QStringLiteral(" No. do protocolo: ") + texto(cancelada ? "PRCNFE" : "PRONFE"));
    pnDteNfe->setText(QStringLiteral(" Processado em: ") + data(cancelada ? "DTCNFE" : "DTEPNF"));
    pnHreNfe->setText(QStringLiteral(" Horário: ") + texto(cancelada ? "HRCNFE" : "HREPNF"));
    pnRecNfe->setText(QStringLiteral(" No. do recibo: ") + texto("RECNFE"));
    // Only the exact text "Sim" counts as printed; a blank or null value shows as not confirmed.
    const bool impressa = texto("IMPNFE") == QLatin1String("Sim");
    pnSitImp->setText(impressa ? QStringLiteral("Impressão confirmada") : QStringLiteral("Impressão não confirmada"));
    pnSitImp->setStyleSheet(impressa ? QStringLiteral("background-color: rgb(255, 0, 0);")
                                     : QStringLiteral("background-color: rgb(0, 255, 0);"));
}

// Common start of the actions. An invalid note means stop, and the user has already been told
// where a message was due. `locais` is filled only after the configuration file check, so callers
// must test the note before using it.
Nota TfmAcompanhaNFe::inicio(bool exigeConfiguracao, nfe::LocaisNFe &locais)
{
    if (!QFileInfo::exists(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma))) {
        // An action that needs the configuration ends here when the file is missing; for the
        // others the user may choose to go on without it.
        if (exigeConfiguracao) {
            ConfirmaConfiguracaoNFe();
            return {};
        }
        if (!pergunta(QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?")))
            return {};
    }
    locais = nfe::leLocais();
    // When the configuration is optional, an error in the folders is passed over, so the caller
    // has to cope with blank ones, as bRecuperarClick does for the reply folder.
    if (exigeConfiguracao && !locais.erro.isEmpty()) {
        MostraMensagem(locais.erro, QStringLiteral("E"));
        return {};
    }
    const Nota n = notaAtual();
    if (!n.valida())
        return {};
    // The first reading only tells which note to reload. Reading the row again after the reload
    // picks up what was written since the list was opened, and callers check that second result
    // for validity too.
    reabreNota(n);
    return notaAtual();
}

void TfmAcompanhaNFe::BitBtn1Click()
{
    // A family that prints through the NF-e program alone never asks the service.
    const QString servico = m_tipo.acompanhamento.imprimePeloServico ? mensagemImpressaoServico() : QString();
    // Both conditions are needed: a blank message or sending by service turned off leads to
    // printing through the NF-e program.
    if (!servico.isEmpty() && EnvioNotasNFe::envioPorServico()) {
        EnvioServicoNFe::envia(servico);
        return;
    }
    ImprimirDANFE();
}

void TfmAcompanhaNFe::ImprimirDANFE()
{
    nfe::LocaisNFe locais;
    const Nota n = inicio(true, locais);
    if (!n.valida())
        return;
    if (m_tipo.acompanhamento.perguntaImpressao && !pergunta(QStringLiteral("Confirma impressão da DANFE ?")))
        return;
    nfe::ProgramaNFe programa;
    // Set only when there is one, so that an empty hook does not replace the program's own
    // executor.
    if (executorAtual())
        programa.defineExecutor(executorAtual());
    const nfe::ResultadoNFe r = programa.solicitaDanfe(n.numero, n.chaveAcesso, n.protocoloDpec);
    if (r.situacao != nfe::Situacao::Respondida) {
        // Nothing was printed: there is no print to confirm.
        MostraMensagem(r.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não gerou a DANFE.") : r.mensagem,
                       QStringLiteral("E"));
        return;
    }
    // The confirmation below makes sense only for a DANFE that was really shown, so a failure here
    // ends the action with nothing recorded.
    if (!MostraDanfe(r.arquivoResposta))
        return;
    const QString impressa = valorLinha(QStringLiteral("IMPNFE")).toString().trimmed();
    // The two rules differ on values other than "Sim" and "Nao". With confirmaSoSeNao only "Nao"
    // leads to the question, so a blank value ends here; without it only "Sim" ends here, so a
    // blank value is asked about.
    if (m_tipo.acompanhamento.confirmaSoSeNao ? impressa != QLatin1String("Nao") : impressa == QLatin1String("Sim"))
        return;
    if (!pergunta(QStringLiteral("DANFE impressa corretamente ?")))
        return;
    AcompanhamentoNFe::confirmaImpressao(m_tipo, n);
    // Reloads the row so that the list shows the confirmation just written.
    reabreNota(n);
}

void TfmAcompanhaNFe::bconsultarClick()
{
    nfe::LocaisNFe locais;
    const Nota n = inicio(true, locais);
    if (!n.valida() || !pergunta(QStringLiteral("Confirma consulta ?")))
        return;
    // Declared outside the block so that the answer is shown after the waiting panel is gone;
    // inside it the form would still be blocked.
    nfe::ResultadoNFe r;
    {
        // Whatever way the query ends, the panel goes and the form and the main window take
        // input again.
        const auto aguarde = pnMensag->aguarde(QStringLiteral("Aguarde. Verificando status do serviço."));
        nfe::ProgramaNFe programa;
        if (executorAtual())
            programa.defineExecutor(executorAtual());
        pnMensag->mostra(QStringLiteral("Aguarde. Consultando informações da nota."));
        r = AcompanhamentoNFe::consulta(m_tipo, n, programa);
    }
    // A rejection shows its error lines and an answer shows the whole reply, decoded from
    // Windows-1252 bytes. Any other outcome shows its message, or nothing when it has none.
    if (r.situacao == nfe::Situacao::Rejeitada)
        MostraResposta(r.linhasErro.join(QLatin1Char('\n')));
    else if (r.situacao == nfe::Situacao::Respondida)
        MostraResposta(Win1252::decode(r.conteudoResposta));
    else if (!r.mensagem.isEmpty())
        MostraMensagem(r.mensagem, QStringLiteral("E"));
}

// Makes two independent offers, saving the XML and mailing it: refusing the first, or failing to
// write the file, still leads to the second.
void TfmAcompanhaNFe::bRecuperarClick()
{
    nfe::LocaisNFe locais;
    const Nota n = inicio(false, locais);
    if (!n.valida())
        return;
    // With no reply folder configured the path stays empty instead of being built on a blank
    // folder.
    const QString xmlRetorno = locais.retorno.isEmpty() ? QString()
                                                        : AcompanhamentoNFe::caminhoXml(locais, n.numero, n.chaveAcesso);
    // Read before the questions because it serves twice: as the content of the saved file and as
    // the attachment of last resort.
    const QByteArray guardado = AcompanhamentoNFe::xmlGuardado(m_tipo, n);
    QString salvo;
    if (pergunta(QStringLiteral("Recupera o arquivo enviado para o cliente ?"))) {
        const QString proposto = nfe::nomeXmlRetorno(n.numero, n.chaveAcesso);
        QString destino;
        // The hook takes the place of the dialog, with the same folder and proposed name; an empty
        // path from either means that nothing is saved.
        if (salvarAtual()) {
            destino = salvarAtual()(locais.retorno, proposto);
        } else {
            QFileDialog d(this, QStringLiteral("Recuperar arquivo enviado"), locais.retorno);
            d.setObjectName(QStringLiteral("SaveDialog"));
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setOption(QFileDialog::DontUseNativeDialog);
            d.selectFile(proposto);
            if (ModalRunner::exec(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
                destino = d.selectedFiles().constFirst();
        }
        if (!destino.isEmpty()) {
            QFile f(destino);
            // QFile buffers its writes, so a full disk may show only at the flush; the file counts
            // as saved after all three steps succeed. Otherwise `salvo` stays empty and the mail
            // does not rely on the file.
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(guardado) == guardado.size() && f.flush())
                salvo = destino;
            else
                MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(destino), QStringLiteral("E"));
        }
    }
    if (!pergunta(perguntaEmail()))
        return;

    // The DANFE folder is passed only for a kind that attaches the DANFE; an empty one stands for
    // no DANFE.
    QStringList anexos = AcompanhamentoNFe::anexosEmail(
        salvo, xmlRetorno, m_tipo.acompanhamento.anexaDanfe ? locais.danfe : QString(), n.chaveAcesso);
    // Only the first attachment is tested, so the XML has to lead the list. A list that starts
    // with "nota.pdf" counts as having no XML, while "NOTA.XML" passes because case is ignored.
    const bool temXml = !anexos.isEmpty() && anexos.constFirst().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive);
    if (!temXml) {
        // Neither the file saved nor the reply folder's: the stored copy goes, never a missing file.
        if (guardado.isEmpty()) {
            MostraMensagem(QStringLiteral("A nota fiscal %1 não tem o XML autorizado guardado. O e-mail não foi enviado.")
                               .arg(n.numero),
                           QStringLiteral("E"));
            return;
        }
        QDir().mkpath(Paths::dataDir());
        // Uses the same file name as the one proposed for saving, and a copy left by an earlier
        // mail of the note is overwritten.
        const QString copia = QDir(Paths::dataDir()).filePath(nfe::nomeXmlRetorno(n.numero, n.chaveAcesso));
        QFile f(copia);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(guardado) != guardado.size() || !f.flush()) {
            MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1. O e-mail não foi enviado.").arg(copia),
                           QStringLiteral("E"));
            return;
        }
        // Goes to the front to keep the XML first, ahead of any DANFE already in the list.
        anexos.prepend(copia);
    }

    const IniFile ini(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma));
    const int ambiente = nfe::ambienteDoTexto(ini.readString(nfe::kSecaoWebService, nfe::kAmbiente));
    const QString teste = ini.readString(nfe::kSecaoEmail, nfe::kEnderecoTeste).trimmed();
    // The client's address is proposed only in the production environment; elsewhere the
    // configured test address is, so that trial notes are not aimed at clients by default.
    const QString proposta = ambiente == nfe::kAmbienteProducao ? valorLinha(QStringLiteral("EM1CLI")).toString().trimmed()
                                                                : teste;
    QInputDialog caixa(this);
    caixa.setObjectName(QStringLiteral("EmailXml"));
    caixa.setWindowTitle(QStringLiteral("E-mail do XML"));
    caixa.setLabelText(QStringLiteral("Digite o endereço de e-mail do destinatário"));
    caixa.setTextValue(proposta);
    const QString destinatario = ModalRunner::exec(&caixa) == QDialog::Accepted ? caixa.textValue().trimmed() : proposta;
    if (destinatario.isEmpty()) {
        MostraMensagem(QStringLiteral("Nenhum endereço de e-mail informado. O e-mail não foi enviado."), QStringLiteral("E"));
        return;
    }
    // One bad address among several refuses the whole mail, and the message lists the invalid
    // ones.
    if (const QStringList invalidos = EmailNFe::enderecosInvalidos(destinatario); !invalidos.isEmpty()) {
        MostraMensagem(EmailNFe::textoEnderecosInvalidos(invalidos) + QStringLiteral(" O e-mail não foi enviado."),
                       QStringLiteral("E"));
        return;
    }
    // Button1Click takes no arguments and reads these members and CorpoMail, so all of them must
    // be set before the click at the end.
    DestinatarioEmail = destinatario;
    // The subject names the issuer, as the mail of the send does; the client is its reader.
    const QString emitente = AcompanhamentoNFe::nomeEmpresa(n.chave.codEmp);
    // Only the subject gets the cleaned issuer name; the body below receives it as stored.
    AssuntoEmail = AcompanhamentoNFe::assuntoEmail(n.numero, LimpaTextoXML(emitente));
    AnexosEmail = anexos;
    EmailNFe::preencheCorpo(CorpoMail, valorLinha(QStringLiteral("PRONFE")).toString(), n.numero, emitente);
    Button1->click();
}

void TfmAcompanhaNFe::Button1Click()
{
    // The template is back for the next mail, also when this one failed.
    const auto restaura = qScopeGuard([this] { CorpoMail->setPlainText(Memo1->toPlainText()); });
    // The success message depends on the result of EnviaEmail; a false result adds no message
    // here.
    if (EnviaEmail(1, AssuntoEmail, CorpoMail->toPlainText(), DestinatarioEmail, AnexosEmail))
        MostraMensagem(QStringLiteral("Email enviado com sucesso!"), QStringLiteral("I"));
}

// Does not pass through inicio: the row is used as the list shows it, without a reload or a
// configuration check.
void TfmAcompanhaNFe::BitBtn2Click()
{
    const Nota n = notaAtual();
    if (!n.valida()) {
        MostraMensagem(QStringLiteral("Selecione a nota fiscal da carta de correção."), QStringLiteral("I"));
        return;
    }
    const QString programa = AcompanhamentoNFe::programaCartaCorrecao();
    // Hands on this program's own first command line argument; value(1) gives an empty string when
    // there is none, where indexing the list would be out of range.
    const QStringList argumentos = AcompanhamentoNFe::argumentosCartaCorrecao(
        QCoreApplication::arguments().value(1), n.chaveAcesso, m_tipo.acompanhamento.sigla, contexto().codUsu);
    // An empty argument list is how a refused access key is told, so the program is not started
    // with it.
    if (argumentos.isEmpty()) {
        MostraMensagem(QStringLiteral("A chave de acesso da nota fiscal %1 não é válida (\"%2\"): a carta de correção não "
                                      "foi solicitada.")
                           .arg(n.numero)
                           .arg(n.chaveAcesso),
                       QStringLiteral("E"));
        return;
    }
    // Starts from the current environment so the program keeps its usual variables, and adds the
    // two folders so that it gets this program's settings and data locations.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QUARVEL_CONFIG_DIR"), Paths::settingsDir());
    ambiente.insert(QStringLiteral("QUARVEL_DATA_DIR"), Paths::dataDir());
    const nfe::Executor executor = executorAtual() ? executorAtual() : nfe::Executor(ExecutaPrograma);
    // The wait is configured in seconds and passed in milliseconds: 60 becomes 60000.
    const nfe::Execucao e = executor(programa, argumentos, Paths::dataDir(), ambiente,
                                     nfe::ProgramaNFe::esperaSegundos() * 1000);
    // The order matters. Output and exit code are looked at only once the program is known to have
    // started and ended in time. Text then wins over the code: code 3 with text shows the text,
    // code 3 without text shows the code, and code 0 without text shows nothing.
    if (e.estado == nfe::Execucao::NaoIniciou)
        MostraMensagem(QStringLiteral("Não foi possível executar o programa da carta de correção (%1): %2")
                           .arg(programa, e.erro),
                       QStringLiteral("E"));
    else if (e.estado == nfe::Execucao::TempoEsgotado)
        MostraMensagem(QStringLiteral("O programa da carta de correção não terminou a tempo e foi interrompido."),
                       QStringLiteral("E"));
    else if (!e.saida.trimmed().isEmpty())
        MostraResposta(e.saida.trimmed()); // what the program answered, in the answer panel
    else if (e.codigoSaida != 0)
        MostraMensagem(QStringLiteral("O programa da carta de correção terminou com o código %1.").arg(e.codigoSaida),
                       QStringLiteral("E"));
}

void TfmAcompanhaNFe::MostraResposta(const QString &texto)
{
    memo_erro->setStyleSheet(QStringLiteral("background-color: #008080; color: black;"));
    memo_erro->setPlainText(texto);
    // Placed before it is shown, since the list may have moved, and then raised so that the list
    // does not cover it.
    posicionaResposta();
    pn_erro->raise();
    pn_erro->show();
    // Lets the keyboard close the panel at once.
    bt_erro->setFocus();
}

void TfmAcompanhaNFe::bt_erroClick()
{
    memo_erro->setStyleSheet(QStringLiteral("background-color: #008080; color: white;"));
    pn_erro->hide();
    // Done whether or not a wait was in progress, so that closing the answer always leaves the
    // form usable. Enabling comes before the focus, because a disabled widget cannot take it.
    pnMensag->esconde();
    setEnabled(true);
    if (gradeLista())
        gradeLista()->setFocus();
}

void TfmAcompanhaNFe::resizeEvent(QResizeEvent *e)
{
    TfmListaFiltrada::resizeEvent(e);
    // No layout manages pn_erro, so its width and height have to follow the form here.
    posicionaResposta();
}

void TfmAcompanhaNFe::posicionaResposta()
{
    const int topo = gradeLista() ? gradeLista()->y() : 0;
    // Starts at the top of the list and spans the form's width. The height is the room below that
    // point, held between 120 and 260: with the list at 100, a form 600 high gives 260, one 300
    // high gives 200 and one 180 high gives 120.
    pn_erro->setGeometry(0, topo, width(), qMax(120, qMin(260, height() - topo)));
}
