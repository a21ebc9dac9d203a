/*
 * Receives what the NF-e service sends over a TCP socket and sorts each read into a notification
 * or a piece of a streamed file. Notifications are split into fields and looked up in one table
 * that holds an action for the main form and one for the data module; the main form's handling
 * runs first. File bytes gather in a temporary file, which a pause timer closes and which a later
 * notification names and places in its folder. Server and port are loaded from Config.ini before
 * the connection is tried.
 */
#include "services/SocketNFe.h"

#include <stdexcept>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TfmManGDB.h"

namespace {

const QString kSktSeparador = QStringLiteral("||");
const QString kSktTag = QStringLiteral("ORDAVIA");

// Cuts one field off the front of resto, which the caller passes again for the next field. From
// "A||B||" it returns "A" and leaves "B||". A field counts only when a separator closes it.
QString sktTomaCampo(QString &resto)
{
    const int fim = int(resto.indexOf(kSktSeparador));
    if (fim < 0) {
        resto.remove(0, 1);
        return {};
    }
    const QString campo = resto.left(fim);
    resto.remove(0, fim + kSktSeparador.size());
    return campo;
}

bool sktBranco(const QString &s)
{
    return s.trimmed().isEmpty();
}

void sktMostra(const QString &texto, const QString &titulo = QApplication::applicationName(),
               QMessageBox::Icon icone = QMessageBox::NoIcon)
{
    QMessageBox box(icone, titulo, texto, QMessageBox::Ok);
    ModalRunner::exec(&box);
}

/// The notifications the client knows: kind, whether it needs the tag "ORDAVIA", and what the
/// data module and the main form do with it.
struct SktTipo
{
    const char *tipo;
    AcaoNFe modulo;
    AcaoNFe principal;
    const char *formEnvio;
};
// The kinds are distinct, so row order does not matter. A row with Nenhuma twice behaves like an
// unknown kind. Each AtualizaEnvio row must name its form, since the refresh finds the window by
// that name.
const SktTipo kSktTipos[] = {
    {"AQUI", AcaoNFe::Mostra, AcaoNFe::Nenhuma, nullptr},
    {"DANFE", AcaoNFe::AbreDanfe, AcaoNFe::Nenhuma, nullptr},
    {"DANFE_STREAM", AcaoNFe::GravaDanfe, AcaoNFe::Nenhuma, nullptr},
    {"XML_STREAM", AcaoNFe::GravaXml, AcaoNFe::Nenhuma, nullptr},
    {"FATPED_ENVIO", AcaoNFe::Nenhuma, AcaoNFe::AtualizaEnvio, "fmManLn7_NFE"},
    {"FATGER_ENVIO", AcaoNFe::Nenhuma, AcaoNFe::AtualizaEnvio, "fmManGr1_NFE"},
    {"FATDEV_ENVIO", AcaoNFe::Nenhuma, AcaoNFe::AtualizaEnvio, "fmManEn3_NFE"},
    {"FATPED_DENEGADA", AcaoNFe::Nenhuma, AcaoNFe::MostraDenegada, nullptr},
    {"ERRO", AcaoNFe::Nenhuma, AcaoNFe::MostraPrincipal, nullptr},
    {"AVISO", AcaoNFe::Nenhuma, AcaoNFe::MostraPrincipal, nullptr},
    {"AVISOB", AcaoNFe::Nenhuma, AcaoNFe::Nenhuma, nullptr},
    {"CONEXAO", AcaoNFe::Nenhuma, AcaoNFe::Nenhuma, nullptr},
};

// The match is exact, case included. The pointer refers to the static table, so nobody frees it;
// an unknown kind gives null, which callers must test.
const SktTipo *sktTipo(const QString &tipo)
{
    for (const SktTipo &t : kSktTipos)
        if (tipo == QLatin1String(t.tipo))
            return &t;
    return nullptr;
}

/// A read is a notification when it is text with the field separator; anything else is part
/// of a streamed file.
bool sktEhMensagem(const QByteArray &dados)
{
    // A single NUL marks the read as file data, even when "||" also occurs in its bytes.
    return !dados.contains('\0') && dados.contains("||");
}

} // namespace

CamposNFe SeparaCamposNFe(const QString &texto, bool tipoSempre)
{
    CamposNFe c;
    if (sktBranco(texto))
        return c;
    QString resto = texto;
    c.tag = sktTomaCampo(resto);
    QString *seguintes[] = {&c.tipo, &c.texto, &c.campo4, &c.campo5};
    const int quantos = tipoSempre ? 4 : 3;
    // "ORDAVIA||AQUI||Oi||" gives tipo "AQUI" and texto "Oi", and the loop then stops on the blank
    // rest. Without the last "||", texto comes out empty, because "Oi" is never closed.
    for (int i = 0; i < quantos; ++i) {
        if (sktBranco(resto) && !(tipoSempre && i == 0))
            break;
        *seguintes[i] = sktTomaCampo(resto);
    }
    return c;
}

AcaoNFe AcaoModuloNFe(const CamposNFe &campos)
{
    const SktTipo *t = sktTipo(campos.tipo);
    return t && campos.tag == kSktTag ? t->modulo : AcaoNFe::Nenhuma;
}

AcaoNFe AcaoPrincipalNFe(const CamposNFe &campos)
{
    const SktTipo *t = sktTipo(campos.tipo);
    return t ? t->principal : AcaoNFe::Nenhuma;
}

QString FormEnvioNFe(const QString &tipo)
{
    const SktTipo *t = sktTipo(tipo);
    return t && t->formEnvio ? QString::fromLatin1(t->formEnvio) : QString();
}

namespace {
// Built on first use, so a registration made during static initialisation already finds it. No
// lock guards it: registration and dispatch belong on the same thread.
QHash<QString, std::function<void(const CamposNFe &)>> &retornosRegistrados()
{
    static QHash<QString, std::function<void(const CamposNFe &)>> r;
    return r;
}
} // namespace

void RegistraRetornoNFe(const QString &tipo, std::function<void(const CamposNFe &campos)> trata)
{
    if (trata)
        retornosRegistrados().insert(tipo, std::move(trata));
    else
        retornosRegistrados().remove(tipo);
}

void ProcessaRetornoNFe(const QString &texto)
{
    if (sktBranco(texto))
        return;
    const CamposNFe c = SeparaCamposNFe(texto, true);
    if (const auto it = retornosRegistrados().constFind(c.tipo); it != retornosRegistrados().constEnd()) {
        // The handler is copied before it runs because it may register or remove its own kind,
        // which would destroy the stored function and invalidate the iterator during the call.
        const std::function<void(const CamposNFe &)> trata = it.value();
        trata(c);
        return;
    }
    switch (AcaoPrincipalNFe(c)) {
    case AcaoNFe::AtualizaEnvio: {
        const QString nome = FormEnvioNFe(c.tipo);
        // Only the first widget with the form's name is used, and the search ends there whether or
        // not it has the button. If the form does not exist, nothing happens. click() has no
        // effect on a disabled button.
        for (QWidget *w : QApplication::allWidgets()) {
            if (w->objectName() != nome)
                continue;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->text() == QLatin1String("&Localizar nota fiscal")) {
                    b->click();
                    break;
                }
            break;
        }
        break;
    }
    case AcaoNFe::MostraDenegada:
        sktMostra(QStringLiteral("Não programada Denegada"));
        break;
    case AcaoNFe::MostraPrincipal:
        sktMostra(c.texto);
        break;
    default:
        break;
    }
}

bool NomeArquivoNFeValido(const QString &nome)
{
    if (sktBranco(nome) || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    // Both slash styles are refused on every platform, along with the drive colon and control
    // characters: "nota.xml" passes, "sub\nota.xml" does not.
    for (const QChar ch : nome)
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\') || ch == QLatin1Char(':') || ch.unicode() < 32)
            return false;
    return true;
}

SocketNFe::SocketNFe(QObject *parent)
    : QObject(parent), CliSocket(new QTcpSocket(this)), TimeSocket(new QTimer(this)), m_pausa(new QTimer(this))
{
    setObjectName(QStringLiteral("SocketNFe"));
    CliSocket->setObjectName(QStringLiteral("CliSocket"));
    TimeSocket->setObjectName(QStringLiteral("TimeSocket"));
    // 120000 ms is two minutes. The interval is only set here; the timer is not started.
    TimeSocket->setInterval(120000);
    // The folder is fixed at construction, so a later change of the current directory does not
    // move the temporary file.
    pastaTemporaria = QDir::currentPath();
    // Single shot, because each arriving piece restarts it and it should fire once, after the last
    // one.
    m_pausa->setSingleShot(true);
    connect(m_pausa, &QTimer::timeout, this, [this] { Application::guard([this] { fimArquivo(); }); });
    connectGuarded(TimeSocket, &QTimer::timeout, this, &SocketNFe::ConfiguraSocketNFe);
    connectGuarded(CliSocket, &QTcpSocket::readyRead, this, &SocketNFe::CliSocketRead);
}

SocketNFe::~SocketNFe()
{
    // Closing flushes what was received; the temporary file itself stays on disk.
    if (m_recebendo.isOpen())
        m_recebendo.close();
}

QString SocketNFe::arquivoTemporario() const
{
    return QDir(pastaTemporaria).filePath(QStringLiteral("ARQ.TMP.SERVER"));
}

void SocketNFe::ConfiguraSocketNFe()
{
    const QString caminho = Paths::findNoCase(Paths::settingsDir(), QStringLiteral("Config.ini"));
    if (caminho.isEmpty() || !QFileInfo::exists(caminho)) {
        if (!ExecutandoSobDepurador())
            sktMostra(QStringLiteral("Não foi encontrado arquivo CONFIG.INI. Favor verifique e tente novamente."),
                      QStringLiteral("Quarvel"), QMessageBox::Information);
        return;
    }
    // Drops any current connection at once. ConectaSocket connects only from the unconnected
    // state, so without this the new server and port would not take effect.
    CliSocket->abort();
    const IniFile ini(caminho);
    m_servidor = ini.readString(QStringLiteral("SERVNFE"), QStringLiteral("IP"), QStringLiteral("127.0.01"));
    const QString porta =
        ini.readString(QStringLiteral("SERVNFE"), QStringLiteral("PORTA"), QStringLiteral("62706")).trimmed();
    // An empty "PORTA" keeps the port already held. "70000" is numeric but above 65535, so it
    // throws like text does; by then the socket is already aborted and the new server name stored.
    if (!porta.isEmpty()) {
        bool ok = false;
        const uint valor = porta.toUInt(&ok);
        if (!ok || valor > 65535)
            throw std::invalid_argument(
                QStringLiteral("'%1' não é um valor inteiro válido").arg(porta).toStdString());
        m_porta = quint16(valor);
    }
    ConectaSocket();
}

void SocketNFe::ConectaSocket()
{
    const QString caminho = Paths::findNoCase(Paths::settingsDir(), QStringLiteral("Config.ini"));
    if (!QFileInfo::exists(caminho))
        return;
    const IniFile ini(caminho);
    if (ini.readString(QStringLiteral("SERVNFE"), QStringLiteral("CONECTAR")).trimmed().compare(
            QLatin1String("Sim"), Qt::CaseInsensitive) != 0)
        return;
    // A connection still being established also counts as not unconnected, so repeated calls do
    // not start a second attempt.
    if (CliSocket->state() != QAbstractSocket::UnconnectedState)
        return;
    // Uses the server and port last loaded by ConfiguraSocketNFe, or the member defaults. The call
    // returns before the connection is made, so callers cannot assume the socket is ready for use.
    CliSocket->connectToHost(m_servidor, m_porta);
}

void SocketNFe::CliSocketRead()
{
    const QByteArray dados = CliSocket->readAll();
    if (dados.isEmpty())
        return;
    // While a file is open every read belongs to it, even text holding "||". A notification is
    // therefore recognised only once the pause has closed the file.
    if (!m_recebendo.isOpen() && sktEhMensagem(dados)) {
        trataMensagem(Win1252::decode(dados));
        return;
    }
    if (!m_recebendo.isOpen()) {
        // Clears a leftover from an earlier stream that no notification claimed.
        QFile::remove(arquivoTemporario());
        m_recebendo.setFileName(arquivoTemporario());
        if (!m_recebendo.open(QIODevice::WriteOnly))
            return;
    }
    m_recebendo.write(dados);
    // Each piece pushes the end back: with a pause of 200 ms, pieces at 0, 150 and 300 ms close
    // the file at 500 ms.
    m_pausa->start(pausaFimArquivo);
}

void SocketNFe::fimArquivo()
{
    if (m_recebendo.isOpen())
        m_recebendo.close();
}

void SocketNFe::trataMensagem(const QString &texto)
{
    if (processaRetorno)
        processaRetorno(texto);
    else
        ProcessaRetornoNFe(texto);
    if (sktBranco(texto))
        return;
    // The main form's handling has finished by now, message boxes included. No table row has an
    // action for both sides, so the built-in handling acts at most once per notification.
    const CamposNFe c = SeparaCamposNFe(texto);
    switch (AcaoModuloNFe(c)) {
    case AcaoNFe::Mostra:
        sktMostra(c.texto);
        break;
    case AcaoNFe::AbreDanfe:
        if (abreArquivo)
            abreArquivo(c.texto);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(c.texto));
        break;
    case AcaoNFe::GravaDanfe:
        gravaArquivo(pastaDanfe, c.texto, true);
        break;
    case AcaoNFe::GravaXml:
        gravaArquivo(pastaRetorno, c.texto, false);
        break;
    default:
        break;
    }
}

/// Moves "ARQ.TMP.SERVER" to the folder under the name the service gave; an existing file is
/// kept (and, for the DANFE, opened). A name with folder parts, or no folder, writes nothing.
void SocketNFe::gravaArquivo(const QString &pasta, const QString &nome, bool abre)
{
    const QString temporario = arquivoTemporario();
    // With nothing streamed there is nothing to store, and arquivoGravado is not emitted.
    if (!QFileInfo::exists(temporario))
        return;
    // Flushes buffered bytes so that the copy sees the whole file; does nothing when the pause has
    // already closed it.
    fimArquivo();
    QString destino;
    if (!sktBranco(pasta) && NomeArquivoNFeValido(nome)) {
        destino = QDir(pasta).filePath(nome);
        if (!QFileInfo::exists(destino))
            QFile::copy(temporario, destino);
    }
    // Removed even when the name was refused, so that a later notification cannot store these
    // bytes under its own name. An empty destino tells listeners of the refusal.
    QFile::remove(temporario);
    emit arquivoGravado(destino);
    if (abre && !destino.isEmpty()) {
        if (abreArquivo)
            abreArquivo(destino);
        else
            QDesktopServices::openUrl(QUrl::fromLocalFile(destino));
    }
}

SocketNFe &SocketNFePrincipal()
{
    if (fmManGDB)
        return *fmManGDB->socketNFe();
    // Without the data module (tools, tests): one socket of the process, without folders.
    static QPointer<SocketNFe> s;
    // The application owns the socket and deletes it at its end. QPointer then turns null, so a
    // call under a new application object creates a fresh socket and does not return a dangling
    // one.
    if (!s)
        s = new SocketNFe(QCoreApplication::instance());
    return *s;
}
