#pragma once

#include <functional>

#include <QFile>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

/// The fields of one notification of the NF-e service ("TAG||KIND||TEXT||...||").
struct CamposNFe
{
    QString tag;
    QString tipo;
    QString texto;
    QString campo4;
    QString campo5;
};

/// Splits a notification as the client always did: field 1 is what stands before the first
/// "||"; the next fields are taken the same way while the rest is not blank (a field with no
/// "||" after it comes out empty and costs the rest one character). With `tipoSempre` field 2
/// is taken even when the rest is blank, and five fields are read instead of four.
CamposNFe SeparaCamposNFe(const QString &texto, bool tipoSempre = false);

/// What the client does with a notification.
enum class AcaoNFe {
    Nenhuma,
    Mostra,          ///< shows field 3 (data module: tag "ORDAVIA")
    AbreDanfe,       ///< opens the file whose path is field 3 (tag "ORDAVIA")
    GravaDanfe,      ///< stores the streamed file in the DANFE folder and opens it (tag "ORDAVIA")
    GravaXml,        ///< stores the streamed file in the reply folder (tag "ORDAVIA")
    AtualizaEnvio,   ///< refreshes an open NF-e send form (main form, any tag)
    MostraDenegada,  ///< shows "Não programada Denegada" (main form, any tag)
    MostraPrincipal  ///< shows field 3 (main form, any tag)
};
/// The data module's action for a notification (the kinds that need the tag "ORDAVIA").
AcaoNFe AcaoModuloNFe(const CamposNFe &campos);
/// The main form's action for a notification (any tag).
AcaoNFe AcaoPrincipalNFe(const CamposNFe &campos);
/// The send form that a refresh kind names ("fmManLn7_NFE", "fmManGr1_NFE", "fmManEn3_NFE"), or empty.
QString FormEnvioNFe(const QString &tipo);

/// The main form's handling of a notification: refreshes the open send form of the kind
/// (presses its "&Localizar nota fiscal" button) or shows the message. Nothing for a blank text.
void ProcessaRetornoNFe(const QString &texto);

/// A notification kind handled by the area that made its request (a cancellation's
/// "FATPED_CANCELA"): the main form's handling hands it the fields instead of its own table.
/// A second registration of a kind replaces the first; an empty handler removes it.
void RegistraRetornoNFe(const QString &tipo, std::function<void(const CamposNFe &campos)> trata);

/// Whether a file name given by the service may be written inside a folder: no folder parts,
/// no drive, not "." or "..".
bool NomeArquivoNFeValido(const QString &nome);

/// The client end of the NF-e service: the socket, its settings, the notifications it reads
/// and the files the service streams.
class SocketNFe : public QObject
{
    Q_OBJECT
public:
    explicit SocketNFe(QObject *parent = nullptr);
    ~SocketNFe() override;

    QTcpSocket *CliSocket;
    QTimer *TimeSocket; ///< re-reads the settings every two minutes; never enabled

    QString servidor() const { return m_servidor; }
    quint16 porta() const { return m_porta; }

    /// Reads Config.ini [SERVNFE] "IP" and "PORTA" of the settings folder, then ConectaSocket.
    /// Without the file: the message, except under a debugger; the settings stay. A port that
    /// is not a whole number throws std::invalid_argument.
    void ConfiguraSocketNFe();
    /// Connects when Config.ini [SERVNFE] "CONECTAR" is "Sim" and the socket is not connected;
    /// otherwise does nothing, as the client always did.
    void ConectaSocket();
    /// The socket's read: a notification goes to the main form's handling, then to the
    /// module's own; other bytes are a streamed file, kept in "ARQ.TMP.SERVER" until a
    /// notification names it.
    void CliSocketRead();

    /// The folders the streamed files go to (NFeQuarvel2.ini PathDanfe and PathRetorno).
    QString pastaDanfe;
    QString pastaRetorno;
    /// Where "ARQ.TMP.SERVER" lives (the current folder by default).
    QString pastaTemporaria;
    /// Milliseconds without bytes that end a streamed file (200).
    int pausaFimArquivo = 200;
    QString arquivoTemporario() const;
    bool recebendoArquivo() const { return m_recebendo.isOpen(); }

    /// Opens a document with its program (tests replace it); empty restores the default.
    std::function<void(const QString &caminho)> abreArquivo;
    /// The main form's handling (default: ProcessaRetornoNFe).
    std::function<void(const QString &texto)> processaRetorno;

signals:
    /// A streamed file was stored at `caminho` (or refused when empty).
    void arquivoGravado(const QString &caminho);

private:
    void trataMensagem(const QString &texto);
    void gravaArquivo(const QString &pasta, const QString &nome, bool abre);
    void fimArquivo();

    QString m_servidor = QStringLiteral("127.0.0.1");
    quint16 m_porta = 62706;
    QFile m_recebendo;
    QTimer *m_pausa;
};

/// The program's NF-e socket: the data module's (configured when the module is made, with its
/// DANFE and reply folders); without a data module, one socket of the process. The senders
/// write on its CliSocket and call ConectaSocket when it is not connected.
SocketNFe &SocketNFePrincipal();
