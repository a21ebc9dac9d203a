/*
 * Rebuilds, from rows already in the database, the signed reply XML and registry entry of NF-e
 * notes that have a key and protocol but no reply file. Each note table is listed once, and each
 * listed note goes through building the request, reading it back, validation, authorisation,
 * saving and registration. A note that fails a step is added to the refusals with its reasons, and
 * the loop moves on to the next. The reply file doubles as the done mark, so a later run takes up
 * only notes still without one.
 */
#include "XmlAutorizadas.h"

#include <optional>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlQuery>

#include "Autorizacao.h"
#include "NotaNFe.h"
#include "RegistroChaves.h"
#include "nfe/ContratoNFe.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/PedidoBanco.h"
#include "nfe/ProgramaNFe.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"

namespace standin {
namespace {

// QSaveFile writes to a temporary file and puts it under the final name only at commit, so a
// failed write leaves no partial reply that a later run would take for a finished one.
bool grava(const QString &arquivo, const QByteArray &bytes)
{
    QSaveFile f(arquivo);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// One row of a note table; the query lets through only rows whose access key and protocol are not
// blank.
struct NotaAutorizada
{
    ChaveNota chave;
    int numero = 0;
    QString chaveAcesso, protocolo;
    QDate emissao;
    bool cancelada = false;
};

QList<NotaAutorizada> autorizadas(const TipoNota &t)
{
    const FaceCancelamento &c = t.cancelamento();
    QStringList colunas = t.colunasChave;
    // The order matters: these five follow the key columns, and the loop below reads them by
    // position.
    colunas << t.colunaNumero << c.colunaChaveAcesso << c.colunaProtocolo << t.colunaEmissao << t.colunaSituacao;
    QSqlQuery q = Database::exec(QStringLiteral("select %1 from %2 where %3 = 'Sim' and coalesce(trim(%4), '') <> '' "
                                                "and coalesce(trim(%5), '') <> '' order by %6")
                                     .arg(colunas.join(QStringLiteral(", ")), t.tabela, c.colunaEnviada,
                                          c.colunaChaveAcesso, c.colunaProtocolo, t.colunaNumero));
    QList<NotaAutorizada> r;
    while (q.next()) {
        NotaAutorizada n;
        // Key values are found by column name, so the note type may ask for them in any order.
        n.chave = t.chaveDe([&](const QString &coluna) { return q.value(int(colunas.indexOf(coluna))); });
        // With two key columns base is 2: number at 2, access key at 3, protocol at 4, issue date
        // at 5 and status at 6.
        const int base = int(t.colunasChave.size());
        n.numero = q.value(base).toInt();
        n.chaveAcesso = q.value(base + 1).toString().trimmed();
        n.protocolo = q.value(base + 2).toString().trimmed();
        n.emissao = q.value(base + 3).toDate();
        n.cancelada = q.value(base + 4).toString().trimmed() == QLatin1String("Cancelado");
        r << n;
    }
    return r;
}

/// Columns the send writes that not every family keeps (the authorisation's date and time, the
/// DPEC justification), read together: nulls when the note's table lacks one of them.
QVariantList colunasDoEnvio(const TipoNota &t, const ChaveNota &chave, const QStringList &colunas)
{
    // One absent column fails the whole select, so callers get an empty list and read it with
    // value(i), which yields a null QVariant past the end.
    try {
        QSqlQuery q = Database::exec(QStringLiteral("select %1 from %2 where %3")
                                         .arg(colunas.join(QStringLiteral(", ")), t.tabela, t.condicaoChave()),
                                     t.parametrosChave(chave));
        QVariantList r;
        if (q.next())
            for (int i = 0; i < colunas.size(); ++i)
                r << q.value(i);
        return r;
    } catch (const DbError &) {
        return {};
    }
}

/// When the authority received the note, as the send kept it (the issue date at ten o'clock for
/// a note that kept none).
QString recebimento(const TipoNota &t, const NotaAutorizada &n)
{
    const QVariantList v = colunasDoEnvio(t, n.chave, {QStringLiteral("DTEPNF"), QStringLiteral("HREPNF")});
    const QDate data = v.value(0).toDate();
    const QTime hora = v.value(1).toTime();
    // A stored time counts only beside a valid stored date; a date without a time becomes that
    // date at 10:00:00.
    const QDateTime dh(data.isValid() ? data : n.emissao, data.isValid() && hora.isValid() ? hora : QTime(10, 0));
    // The offset is appended as text, with no time zone conversion.
    return dh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00");
}

} // namespace

ResultadoAutorizadas geraXmlAutorizadas(const Certificado &certificado)
{
    ResultadoAutorizadas r;
    const nfe::LocaisNFe locais = nfe::leLocais();
    if (!locais.erro.isEmpty()) {
        r.recusas << locais.erro;
        return r;
    }
    QDir().mkpath(locais.retorno);
    IniFile registro(arquivoRegistro());
    const nfe::ConfiguracaoPedido configuracao = nfe::leConfiguracaoPedido();
    std::set<QString> tabelas;
    for (const TipoNota *t : TiposNota::todos()) {
        // The insert comes last so that only a type passing the first two tests claims its table.
        // Types sharing a table, whatever the letter case, are then handled once and their notes
        // are not listed twice.
        if (t->variante != VarianteNota::NFe || !t->lePedido || !tabelas.insert(t->tabela.toUpper()).second)
            continue;
        QList<NotaAutorizada> notas;
        try {
            notas = autorizadas(*t);
        } catch (const DbError &e) {
            r.recusas << QStringLiteral("%1: %2").arg(t->nome, e.engineText());
            // A table that cannot be listed costs one refusal; the other tables still get their
            // turn.
            continue;
        }
        for (const NotaAutorizada &n : notas) {
            const QString nome = nfe::nomeXmlRetorno(n.numero, n.chaveAcesso);
            const QString arquivo = QDir(locais.retorno).filePath(nome);
            if (QFileInfo::exists(arquivo))
                continue;
            const QString rotulo = QStringLiteral("%1 nº %2").arg(t->nome).arg(n.numero);
            // Only records the refusal; the caller must still continue to the next note.
            auto recusa = [&](const QStringList &motivos) {
                r.recusas << rotulo + QStringLiteral(": ") + motivos.join(QStringLiteral("; "));
            };
            std::optional<nfe::NotaPedido> nota = t->lePedido(n.chave, nullptr);
            if (!nota) {
                recusa({QStringLiteral("nota não encontrada")});
                continue;
            }
            // Must be set before montaPedido, so that the request is built from a note carrying
            // the key it was authorised under.
            nota->chave = n.chaveAcesso;
            // The 35th digit of the 44-digit access key is the emission type; a key too short to
            // have it gives 0, which is not treated as contingency.
            const int tipoEmissao = n.chaveAcesso.mid(34, 1).toInt();
            std::optional<nfe::ContingenciaPedido> contingencia;
            // Contingency needs a start and a justification: the start is taken as the issue date
            // at ten, and the justification is empty when the table has no such column.
            if (tipoEmissao == 4)
                contingencia = nfe::ContingenciaPedido{
                    QDateTime(n.emissao, QTime(10, 0)),
                    colunasDoEnvio(*t, n.chave, {QStringLiteral("JUSTDPEC")}).value(0).toString().trimmed()};
            const nfe::ResultadoPedido pedido = nfe::montaPedido(*nota, configuracao, contingencia);
            if (!pedido.ok()) {
                recusa(pedido.erros);
                continue;
            }
            const nfe::FamiliaPedido familia = nfe::familiaPedido(pedido.conteudo);
            // The checks and the authorisation work on the request as parsed back from its text,
            // not on the note in memory.
            const nfe::PedidoLido lido = nfe::lePedido(pedido.conteudo, familia);
            ContextoPedido contexto;
            contexto.familia = familia;
            contexto.numero = n.numero;
            contexto.chaveConfig = n.chaveAcesso;
            contexto.contingencia = tipoEmissao == 4;
            const QStringList erros = validaPedido(lido, contexto);
            if (!erros.isEmpty()) {
                recusa(erros);
                continue;
            }
            Protocolo p;
            p.numero = n.protocolo;
            p.dhRecbto = recebimento(*t, n);
            const NFeAutorizada autorizada =
                autoriza(lido, familia, n.chaveAcesso, tipoEmissao, p, nota->emitente.simplesNacional, certificado);
            if (!autorizada.ok()) {
                recusa(autorizada.falhasSchema + autorizada.falhasRegras);
                continue;
            }
            const QByteArray &xml = autorizada.xml;
            // The reply is saved before the key is registered, so a note whose file could not be
            // written stays unregistered and is tried again on the next run.
            if (!grava(arquivo, xml)) {
                recusa({QStringLiteral("não foi possível gravar %1").arg(arquivo)});
                continue;
            }
            if (!locais.xml.isEmpty() && QDir().mkpath(locais.xml))
                grava(QDir(locais.xml).filePath(nome), xml);
            // Cancellation shows only in this registry state; the XML is built the same way for
            // both. The protocol and receipt time are those given to autoriza, so registry and
            // reply agree.
            registraChave(registro, n.chaveAcesso,
                          n.cancelada ? QStringLiteral("CANCELADA") : QStringLiteral("AUTORIZADA"), n.numero, p.numero,
                          p.dhRecbto);
            r.escritos << arquivo;
        }
    }
    return r;
}

} // namespace standin
