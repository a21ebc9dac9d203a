#include "sending/EnvioServicoNFe.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTimer>

#include "controls/JustificativaDPEC.h"
#include "controls/Mensagens.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManCn2_NFE.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/Application.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace EnvioServicoNFe {

QString mensagemEnvio(const QString &tipo, const QString &id, int modo)
{
    return QStringLiteral("FATURA||") + tipo + QStringLiteral("||") + id + QStringLiteral("||") + QString::number(modo)
           + QStringLiteral("||");
}

QString mensagemImpressao(const QString &tipo, const QString &id)
{
    return QStringLiteral("ORDAVIA||") + tipo + QStringLiteral("||") + id + QStringLiteral("||");
}

int esperaMs()
{
    const QString caminho = Paths::findNoCase(Paths::settingsDir(), QStringLiteral("Config.ini"));
    const int ms = QFileInfo::exists(caminho) ? IniFile(caminho).readInteger(QStringLiteral("SERVNFE"),
                                                                                QStringLiteral("ESPERA"), 5000)
                                              : 5000;
    return ms > 0 ? ms : 5000;
}

namespace {
const QString kNomeFila = QStringLiteral("FilaServicoNFe");

QString pedidos(int n)
{
    return n > 1 ? QStringLiteral("Os %1 pedidos não foram enviados").arg(n) : QStringLiteral("O pedido não foi enviado");
}

/// The requests of one service socket that have not left yet: those waiting for the connection,
/// in the order they were made, and the bytes the socket still holds. Nothing here waits: the
/// connection, the writes and the clock of Config.ini [SERVNFE] ESPERA come back as events, and
/// a request that cannot leave in that time, or whose connection is refused or dropped, is
/// reported to the person instead of being lost in silence.
class FilaServico : public QObject
{
public:
    explicit FilaServico(SocketNFe &socket) : QObject(&socket), m_socket(socket), m_espera(new QTimer(this))
    {
        setObjectName(kNomeFila);
        m_espera->setSingleShot(true);
        QTcpSocket *sk = m_socket.CliSocket;
        connectGuarded(sk, &QTcpSocket::connected, this, &FilaServico::conectado);
        connectGuarded(sk, &QTcpSocket::bytesWritten, this, &FilaServico::escrito);
        // After the socket's own handling: the person is told from the event loop, not from
        // inside the socket's signal.
        connectGuarded(sk, &QTcpSocket::errorOccurred, this, &FilaServico::falhou, Qt::QueuedConnection);
        connectGuarded(m_espera, &QTimer::timeout, this, &FilaServico::esgotou);
    }

    static FilaServico &de(SocketNFe &socket)
    {
        if (auto *f = static_cast<FilaServico *>(socket.findChild<QObject *>(kNomeFila, Qt::FindDirectChildrenOnly)))
            return *f;
        return *new FilaServico(socket);
    }

    void envia(const QByteArray &bytes)
    {
        QTcpSocket *sk = m_socket.CliSocket;
        if (sk->state() == QAbstractSocket::ConnectedState && m_fila.isEmpty()) {
            escreve(bytes);
            return;
        }
        m_fila << bytes;
        if (!m_espera->isActive())
            m_espera->start(esperaMs());
        if (sk->state() == QAbstractSocket::UnconnectedState) {
            m_socket.ConectaSocket();
            if (sk->state() == QAbstractSocket::UnconnectedState)
                sk->connectToHost(m_socket.servidor(), m_socket.porta());
        }
    }

    int pendentes() const { return int(m_fila.size()) + m_escrevendo; }

private:
    /// False when the socket refused the bytes (then everything pending was given up).
    bool escreve(const QByteArray &bytes)
    {
        QTcpSocket *sk = m_socket.CliSocket;
        ++m_escrevendo;
        if (sk->write(bytes) != bytes.size()) {
            desiste(naoRecebeu(sk->errorString()));
            return false;
        }
        if (sk->bytesToWrite() == 0)
            m_escrevendo = 0;
        else if (!m_espera->isActive())
            m_espera->start(esperaMs());
        return true;
    }

    void conectado()
    {
        m_espera->stop();
        while (!m_fila.isEmpty())
            if (!escreve(m_fila.takeFirst()))
                return;
    }

    void escrito()
    {
        if (m_socket.CliSocket->bytesToWrite() > 0)
            return;
        m_escrevendo = 0;
        if (m_fila.isEmpty())
            m_espera->stop();
    }

    void falhou()
    {
        QTcpSocket *sk = m_socket.CliSocket;
        // An idle connection that ended loses nothing; an error of an earlier attempt is not
        // the one under way.
        if (pendentes() == 0 || sk->state() != QAbstractSocket::UnconnectedState)
            return;
        desiste(m_fila.isEmpty() ? naoRecebeu(sk->errorString()) : semConexao(sk->errorString()));
    }

    void esgotou()
    {
        if (pendentes() == 0)
            return;
        const QString motivo = QStringLiteral("o serviço não respondeu em %1 ms").arg(esperaMs());
        desiste(m_fila.isEmpty() ? naoRecebeu(motivo) : semConexao(motivo));
    }

    QString semConexao(const QString &motivo) const
    {
        return QStringLiteral("Não foi possível conectar ao serviço da NF-e (%1:%2): %3\n"
                              "%4; repita o comando quando o serviço estiver no ar.")
            .arg(m_socket.servidor())
            .arg(m_socket.porta())
            .arg(motivo, pedidos(pendentes()));
    }

    QString naoRecebeu(const QString &motivo) const
    {
        return QStringLiteral("O serviço da NF-e não recebeu o pedido: %1\n%2; repita o comando quando o serviço estiver no ar.")
            .arg(motivo, pedidos(pendentes()));
    }

    /// Drops what has not left, closes the connection and tells the person.
    void desiste(const QString &texto)
    {
        m_espera->stop();
        m_fila.clear();
        m_escrevendo = 0;
        m_socket.CliSocket->abort();
        MostraMensagem(texto, QStringLiteral("E"));
    }

    SocketNFe &m_socket;
    QTimer *m_espera;
    QList<QByteArray> m_fila;
    int m_escrevendo = 0; ///< requests handed to the socket whose bytes have not all left
};
} // namespace

void envia(const QString &mensagem)
{
    FilaServico::de(SocketNFePrincipal()).envia(Win1252::encode(mensagem));
}

int pendentes()
{
    return FilaServico::de(SocketNFePrincipal()).pendentes();
}

namespace {
/// The note's id, read by its key (empty when the note is not there).
QVariant idDaNota(const TipoNota &tipo, const ChaveNota &chave)
{
    if (tipo.colunaId.isEmpty())
        return {};
    QSqlQuery r = Database::exec(QStringLiteral("Select %1 From %2 Where ").arg(tipo.colunaId, tipo.tabela)
                                     + tipo.condicaoChave(),
                                 tipo.parametrosChave(chave));
    return r.next() ? Database::cleaned(r.value(0)) : QVariant();
}

QString textoId(const QVariant &id) { return id.isNull() ? QString() : QString::number(id.toLongLong()); }

QString idNota(const TipoNota &tipo, const ChaveNota &chave) { return textoId(idDaNota(tipo, chave)); }

QString etiqueta(const TipoNota &tipo, const char *acao) { return tipo.servicoEnvio + QLatin1String(acao); }
} // namespace

QString mensagemImpressao(const TipoNota &tipo, const ChaveNota &chave)
{
    return mensagemImpressao(etiqueta(tipo, "_IMPRIME"), idNota(tipo, chave));
}

void EnviarNFeVendaServico(const TipoNota &tipo, const ChaveNota &chave, int modo, TelaEnvio &tela)
{
    switch (modo) {
    case 3:
        envia(mensagemEnvio(etiqueta(tipo, "_ENVIO"), idNota(tipo, chave), 3));
        return;
    case 4: {
        const std::optional<EnvioVenda::NotaVenda> nota = EnvioVenda::leNota(tipo, chave);
        if (!nota)
            throw DbError(QStringLiteral("A nota fiscal não foi encontrada para gravar a justificativa do DPEC."));
        QString texto = nota->justDpec.trimmed();
        if (JustificativaDPEC(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), texto) == 2)
            return;
        // The justification and FLGATU "F" in one bound write, guarded by the note still
        // waiting; a failed write is shown and nothing is sent.
        EnvioVenda::gravaJustificativa(*nota, LimpaTextoXML(texto).trimmed().left(255).leftJustified(255, QLatin1Char(' ')));
        // The other-type note is completed in its transport and embarkation dialog before the
        // request (Esc there: nothing goes); its list reads the note again itself.
        const bool completaAntes = TfmManCn2_NFE::serve(tipo);
        if (completaAntes && !tela.completa())
            return;
        envia(mensagemEnvio(etiqueta(tipo, "_ENVIO"), idNota(tipo, chave), 4));
        if (!completaAntes)
            tela.atualiza();
        return;
    }
    case 43:
        envia(mensagemEnvio(etiqueta(tipo, "_DPECSEFAZ"), idNota(tipo, chave), 43));
        return;
    default:
        MostraMensagem(QStringLiteral("Tipo de envio não processado. Verifique se está apto a utilizá-lo."),
                       QStringLiteral("I"));
    }
}

void ImprimirDPECServico(const TipoNota &tipo, const ChaveNota &chave)
{
    envia(mensagemEnvio(etiqueta(tipo, "_IMPRIME_DPEC"), idNota(tipo, chave), 4));
}

} // namespace EnvioServicoNFe
