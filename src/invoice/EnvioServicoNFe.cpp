/*
 * Asks the NF-e service over a shared TCP socket to send or print an invoice. The public functions
 * find the note's id through the list's current row, build a text request with fields separated by
 * "||", and pass it to envia, which connects if needed and shows the user a message on failure. No
 * reply is read here, so success means only that the request left this program.
 */
#include "invoice/EnvioServicoNFe.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTcpSocket>

#include "controls/JustificativaDPEC.h"
#include "controls/Mensagens.h"
#include "invoice/TfmManLn7_NFE.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace EnvioServicoNFe {

QString mensagemEnvio(const QString &tipo, const QString &id, int modo)
{
    // Mode 3 for note 123 gives "FATURA||FATPED_ENVIO||123||3||". An empty id leaves its field
    // empty but keeps the separators, so the field positions hold.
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
    // Zero and negative settings fall back to 5000, because Qt's wait functions take -1 as no time
    // limit and would block the editor.
    return ms > 0 ? ms : 5000;
}

bool envia(const QString &mensagem)
{
    SocketNFe &s = SocketNFePrincipal();
    QTcpSocket *sk = s.CliSocket;
    if (sk->state() != QAbstractSocket::ConnectedState) {
        s.ConectaSocket();
        // ConectaSocket may leave the socket unconnected; only then is a direct attempt started,
        // since connecting again during a pending attempt would be an error.
        if (sk->state() == QAbstractSocket::UnconnectedState)
            sk->connectToHost(s.servidor(), s.porta());
        if (!sk->waitForConnected(esperaMs())) {
            // The reason is read before abort, while the socket still reports the failed attempt.
            const QString motivo = sk->errorString();
            sk->abort();
            MostraMensagem(QStringLiteral("Não foi possível conectar ao serviço da NF-e (%1:%2): %3\n"
                                          "O pedido não foi enviado; repita o comando quando o serviço estiver no ar.")
                               .arg(s.servidor())
                               .arg(s.porta())
                               .arg(motivo),
                           QStringLiteral("E"));
            return false;
        }
    }
    const QByteArray bytes = Win1252::encode(mensagem);
    const qint64 escritos = sk->write(bytes);
    bool ok = escritos == bytes.size();
    // write only queues the bytes, so the loop runs until the buffer is empty. The time limit
    // applies to each round, not to the whole request.
    while (ok && sk->bytesToWrite() > 0)
        ok = sk->waitForBytesWritten(esperaMs());
    if (!ok) {
        const QString motivo = sk->errorString();
        // Dropping the connection discards unsent bytes, so the rest of a broken request cannot
        // run into the next one; the next call connects again.
        sk->abort();
        MostraMensagem(QStringLiteral("O serviço da NF-e não recebeu o pedido: %1\n"
                                      "Repita o comando quando o serviço estiver no ar.")
                           .arg(motivo),
                       QStringLiteral("E"));
    }
    return ok;
}

namespace {
/// The id of the list's current note, read by its key (empty without a note).
QVariant idFatPed(const TfmManLn7_NFE &lista)
{
    if (!lista.temNota())
        return {};
    const Query &q = *lista.FatPed;
    QSqlQuery r = Database::exec(
        QStringLiteral("Select ID_FATPED From FatPed Where CodEmp = :e and DteRes = :d and NumRes = :n"
                       " and SeqLib = :l and SeqFat = :f"),
        {{QStringLiteral("e"), q.value(QStringLiteral("CODEMP"))},
         {QStringLiteral("d"), q.value(QStringLiteral("DTERES"))},
         {QStringLiteral("n"), q.value(QStringLiteral("NUMRES"))},
         {QStringLiteral("l"), q.value(QStringLiteral("SEQLIB"))},
         {QStringLiteral("f"), q.value(QStringLiteral("SEQFAT"))}});
    // A note no longer in the table gives a null id, like a list without a note.
    return r.next() ? Database::cleaned(r.value(0)) : QVariant();
}

QString idNota(const TfmManLn7_NFE &lista)
{
    const QVariant v = idFatPed(lista);
    // Tests for null first, since converting a null directly would yield the id "0".
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}
} // namespace

void EnviarNFeVendaServico(TfmManLn7_NFE &lista, int modo)
{
    switch (modo) {
    case 3:
        envia(mensagemEnvio(QStringLiteral("FATPED_ENVIO"), idNota(lista), 3));
        return;
    case 4: {
        QString texto = lista.FatPed->value(QStringLiteral("JUSTDPEC")).toString().trimmed();
        // A result of 2 leaves before anything is stored or sent.
        if (JustificativaDPEC(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), texto) == 2)
            return;
        texto = LimpaTextoXML(texto).trimmed();
        const QVariant id = idFatPed(lista);
        QSqlQuery q;
        {
            TransactionScope t;
            // leftJustified pads to 255 characters but does not shorten a longer text.
            q = Database::exec(QStringLiteral("UPDATE FATPED SET JustDPEC = :J where id_fatped = :I"),
                               {{QStringLiteral("J"), texto.leftJustified(255, QLatin1Char(' '))},
                                {QStringLiteral("I"), id}});
            // A null id matches no row, so a missing note ends here; the exception skips both the
            // commit and the request.
            if (q.numRowsAffected() != 1)
                throw DbError(QStringLiteral("A nota fiscal não foi encontrada para gravar a justificativa do DPEC."));
            t.commit();
        }
        // Sent only after the commit, so the justification is already stored when the request goes
        // out.
        envia(mensagemEnvio(QStringLiteral("FATPED_ENVIO"), id.isNull() ? QString() : QString::number(id.toLongLong()), 4));
        // Refreshes even if sending failed, because the stored justification has changed either
        // way.
        lista.batualizarClick();
        return;
    }
    case 43:
        envia(mensagemEnvio(QStringLiteral("FATPED_DPECSEFAZ"), idNota(lista), 43));
        return;
    default:
        MostraMensagem(QStringLiteral("Tipo de envio não processado. Verifique se está apto a utilizá-lo."),
                       QStringLiteral("I"));
    }
}

void ImprimirDPECServico(TfmManLn7_NFE &lista)
{
    // Goes out as a FATURA request with mode 4, not in the format of mensagemImpressao.
    envia(mensagemEnvio(QStringLiteral("FATPED_IMPRIME_DPEC"), idNota(lista), 4));
}

} // namespace EnvioServicoNFe
