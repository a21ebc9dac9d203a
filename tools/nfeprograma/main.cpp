// NFeQuarvel2: the NF-e program's stand-in. It keeps the contract of the real program (request
// files in PathLeitura, answers in PathRetorno and Config.ini), validates every request record
// file with the project's reader and answers as the tax authority would, offline:
//
//   NFeQuarvel2 VERB n        (ENVIA, ENVIASN, DPEC, COMPLEMENTO, COMPLEMENTOSN, DPECSEFAZ,
//                              DANFE, CONSULTA, CANCELA, INUTIL)
//   NFeQuarvel2 DISPONIBILIDADE
//
// Its settings: NFeQuarvel2.ini and Config.ini of the settings folder (QUARVEL_CONFIG_DIR,
// which the client passes on). Test controls: [StandIn] Resultado / resultado.{n} or the
// environment variable QUARVEL_NFE_RESULTADO: autoriza (default), denega, rejeita, silencio,
// dataInvalida, outraChave, demora:<ms>, falha. It keeps a registry of the keys it authorised,
// cancelled, voided or registered in contingency (NFeQuarvel2.reg beside its settings).

#include <cstdio>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QXmlStreamWriter>
#include <QRegularExpression>
#include <QThread>
#include <QTimeZone>

#include "Assinatura.h"
#include "Autorizacao.h"
#include "Danfe.h"
#include "NotaNFe.h"
#include "RegistroChaves.h"
#include "nfe/ContratoNFe.h"
#include "nfe/LeitorPedido.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "services/NFeUtil.h"

namespace {

using nfe::Verbo;

// What one run works with: main fills it once from the settings and the command line, then hands
// it to the verb's function. The verbs share no other state; what must outlast the run goes into
// the registry, Config.ini or the log.
struct Ambiente
{
    QString leitura, retorno, danfe, xml, spool;
    // The three INI files are built with an empty path because their real paths come from the
    // settings folder; main assigns them before it reads the first setting.
    IniFile ini{QString()};
    IniFile config{QString()};
    IniFile registro{QString()};
    QString log;
    int numero = 0;
    // One of the test results. main itself acts on falha, demora and silencio; the other values
    // are looked at in envia alone, so they don't change what the remaining verbs answer.
    QString resultado;
    standin::Certificado certificado;
};

// Appends one line with the local time, in Windows-1252. The file is opened without text mode, so
// the "\r\n" is written as it stands on every platform. A log that can't be opened loses the line
// and doesn't stop the verb.
void registraLog(const Ambiente &a, const QString &linha)
{
    QFile f(a.log);
    if (f.open(QIODevice::Append))
        f.write(Win1252::encode(QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char(' ') + linha
                                + QStringLiteral("\r\n")));
}

// Used by lePedido alone, for the request files. The reply files are named through QDir::filePath,
// with the name exactly as the contract functions give it.
QString caminho(const QString &pasta, const QString &nome) { return Paths::findNoCase(pasta, nome); }

bool escreveTexto(const QString &arquivo, const QStringList &linhas) { return Win1252::writeLines(arquivo, linhas); }

// Replaces an earlier file of the same name. True only when the file opened and took as many bytes
// as were given; envia relies on this before it registers a key.
bool escreveBytes(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

/// The request of the verb, read and then deleted; empty (and `existe` false) when missing.
QByteArray lePedido(const Ambiente &a, Verbo verbo, bool *existe)
{
    const QString arquivo = caminho(a.leitura, nfe::nomePedido(verbo, a.numero));
    QFile f(arquivo);
    *existe = f.open(QIODevice::ReadOnly);
    // The flag is what tells a missing request from an empty one, since the bytes are empty in
    // both cases.
    if (!*existe)
        return {};
    const QByteArray bytes = f.readAll();
    // Closed before the removal because Windows doesn't delete a file that is still open. Once it
    // is removed, the request can't be processed a second time, whatever the verb then answers.
    f.close();
    QFile::remove(arquivo);
    return bytes;
}

/// A new error file (an earlier one of the same name was archived by the client).
void escreveErro(const Ambiente &a, Verbo verbo, const QStringList &linhas)
{
    escreveTexto(QDir(a.retorno).filePath(nfe::nomeErro(verbo, a.numero)), linhas);
    // The joined error lines go in with the last arg call, so a percent sign and digit inside an
    // error text isn't taken for a placeholder of this format.
    registraLog(a, QStringLiteral("%1 %2: erro: %3").arg(nfe::descricao(verbo).nome).arg(a.numero).arg(linhas.join(QStringLiteral(" | "))));
}

// The receipt time as the NF-e writes it. With `invalida` it has the right shape but an impossible
// value (30 February, hour 25, minute 61), for testing how the client takes a date it can't parse.
QString agora(bool invalida)
{
    if (invalida)
        return QStringLiteral("2025-02-30T25:61:00-03:00");
    // The clock is taken in UTC and moved three hours back, so the result doesn't depend on the
    // machine's time zone: 02:10 UTC becomes 23:10 of the day before. The format holds no offset,
    // hence the fixed suffix below.
    const QDateTime t = QDateTime::currentDateTimeUtc().toOffsetFromUtc(-3 * 3600);
    return t.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QStringLiteral("-03:00");
}

/// The next protocol number: "1", the state code, the year and a ten-digit sequence.
QString novoProtocolo(Ambiente &a, const QString &uf)
{
    // One sequence serves all verbs and states. With the last number 6, a key starting with 35 and
    // the year 2025, the result is "1" + "35" + "25" + "0000000007", 15 digits. The counter is
    // stored at once, so a number taken for a note that is refused afterwards isn't given out
    // again.
    const int seq = a.registro.readInteger(QStringLiteral("Protocolo"), QStringLiteral("Ultimo"), 0) + 1;
    a.registro.writeInteger(QStringLiteral("Protocolo"), QStringLiteral("Ultimo"), seq);
    return QStringLiteral("1") + uf.left(2).rightJustified(2, QLatin1Char('0'))
           + QDate::currentDate().toString(QStringLiteral("yy")) + QStringLiteral("%1").arg(seq, 10, 10, QLatin1Char('0'));
}

/// Registry entries: situation|number|protocol|receipt time.
QStringList entrada(const Ambiente &a, const QString &chave) { return standin::entradaChave(a.registro, chave); }

// Writing an existing key again replaces its entry, which is how a note moves from DPEC to
// AUTORIZADA in dpecSefaz and from there to CANCELADA in cancela. The protocol and time of the
// earlier situation are replaced with it.
void registra(Ambiente &a, const QString &chave, const QString &situacao, const QString &protocolo, const QString &dh)
{
    standin::registraChave(a.registro, chave, situacao, a.numero, protocolo, dh);
}

// Sets the key and the denied flag together. envia calls it on each of its ways out, so a flag
// left by an earlier note never stands for the present one.
void gravaConfig(Ambiente &a, const QString &chave, const QString &denegada)
{
    a.config.writeString(nfe::kSecaoPassNFe, nfe::kChave, chave);
    a.config.writeString(nfe::kSecaoPassNFe, nfe::kDenegada, denegada);
}

/// ENVIA, ENVIASN, DPEC, COMPLEMENTO, COMPLEMENTOSN.
int envia(Ambiente &a, Verbo verbo)
{
    bool existe = false;
    const QByteArray bytes = lePedido(a, verbo, &existe);
    // Read before gravaConfig can change it. This is the client's provisional key: the refusals
    // below write it back, while an accepted or duplicate note puts the definitive key in its
    // place.
    const QString chavePedida = a.config.readString(nfe::kSecaoPassNFe, nfe::kChave).trimmed();
    if (!existe) {
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, {QStringLiteral("Arquivo de requisição %1 não encontrado em %2.")
                                   .arg(nfe::nomePedido(verbo, a.numero), a.leitura)});
        // Refusals also end with exit code 0: the client learns of them from the error file and
        // Config.ini, not from the process result.
        return 0;
    }
    // The request's family by its records: the field lists it is read and checked with.
    const nfe::FamiliaPedido familia = nfe::familiaPedido(bytes);
    const nfe::PedidoLido pedido = nfe::lePedido(bytes, familia);
    standin::ContextoPedido contexto;
    contexto.familia = familia;
    contexto.numero = a.numero;
    contexto.chaveConfig = chavePedida;
    contexto.contingencia = verbo == Verbo::Dpec;
    const QStringList erros = standin::validaPedido(pedido, contexto);
    if (!erros.isEmpty()) {
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, QStringList{QStringLiteral("Rejeição: requisição inválida (%1).")
                                              .arg(nfe::nomePedido(verbo, a.numero))}
                                  + erros);
        return 0;
    }
    // Comes after the validation on purpose of order: an unsound request is answered with its own
    // faults even when the test asks for a rejection.
    if (a.resultado == QLatin1String("rejeita")) {
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, {QStringLiteral("Rejeição 539: Duplicidade de NF-e com diferença na Chave de Acesso "
                                              "(teste do programa da NF-e).")});
        return 0;
    }
    // The emission type goes into both the key and the NF-e, so they must be given the same value.
    // Because it is a digit of the key, the same provisional key leads to one registry entry for
    // DPEC and a different one for the normal verbs.
    const int tipoEmissao = verbo == Verbo::Dpec ? 4 : 1;
    const QString chave = standin::chaveDefinitiva(chavePedida, tipoEmissao, a.resultado == QLatin1String("outraChave"));
    const QStringList antes = entrada(a, chave);
    // A denied key may be sent again and then gets a new protocol and entry. A key in another
    // situation is a duplicate, answered with the protocol (item 2) and the receipt time (item 3)
    // of its entry.
    if (!antes.isEmpty() && antes.first() != QLatin1String("DENEGADA")) {
        // Here the definitive key is written, not the provisional one, so that the client can find
        // the note that already exists.
        gravaConfig(a, chave, QStringLiteral("N"));
        a.config.writeString(nfe::kSecaoPassNFe, nfe::kDuplicidade, QStringLiteral("S"));
        escreveErro(a, verbo, {QStringLiteral("Rejeição 204: Duplicidade de NF-e [nProt:%1][dhAut:%2]")
                                   .arg(antes.value(2), antes.value(3))});
        return 0;
    }
    standin::Protocolo p;
    // The protocol has to exist before the NF-e is built, because autoriza receives it with the
    // records. novoProtocolo takes the state from the first two digits of the key.
    p.numero = novoProtocolo(a, chave);
    p.dhRecbto = agora(a.resultado == QLatin1String("dataInvalida"));
    const bool denega = a.resultado == QLatin1String("denega");
    // A denial isn't a refusal in this flow: the XML is still made, written and registered, only
    // with status 302 and its own reason.
    if (denega) {
        p.cStat = 302;
        p.xMotivo = QStringLiteral("Uso Denegado: Irregularidade fiscal do destinatário");
    }
    // The tax regime follows from the verb alone. DPEC has no SN form, so a contingency note is
    // made under the normal regime.
    const bool simples = verbo == Verbo::EnviaSN || verbo == Verbo::ComplementoSN;
    const standin::NFeAutorizada autorizada = standin::autoriza(pedido, familia, chave, tipoEmissao, p, simples, a.certificado);
    // Both kinds of fault are checked before a file is written or the key registered, so a refused
    // note can be corrected and sent again under the same key without being taken for a duplicate.
    if (!autorizada.falhasSchema.isEmpty()) {
        // As the tax authority rejects it: no NF-e the schema accepts can be made of it.
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, QStringList{QStringLiteral("Rejeição 225: Falha no Schema XML da NF-e (%1).")
                                              .arg(nfe::nomePedido(verbo, a.numero))}
                                  + autorizada.falhasSchema);
        return 0;
    }
    // The NF-e made, the authority's validation rules over it, as it applies them before it
    // authorises: the rules broken refuse the note with their codes and texts, naming item and
    // field (the regime is the one the verb names, as the NF-e's CRT).
    if (!autorizada.falhasRegras.isEmpty()) {
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, autorizada.falhasRegras);
        return 0;
    }
    const QByteArray &xml = autorizada.xml;
    const QString arquivo = QDir(a.retorno).filePath(nfe::nomeXmlRetorno(a.numero, chave));
    // The reply file decides: if it can't be written the note counts as not authorised, the
    // provisional key goes back and the registry stays as it was.
    if (!escreveBytes(arquivo, xml)) {
        gravaConfig(a, chavePedida, QStringLiteral("N"));
        escreveErro(a, verbo, {QStringLiteral("Não foi possível gravar %1.").arg(arquivo)});
        return 0;
    }
    // PathXML is optional; when set, it receives the same bytes under the same file name.
    if (!a.xml.isEmpty())
        escreveBytes(QDir(a.xml).filePath(QFileInfo(arquivo).fileName()), xml);
    gravaConfig(a, chave, denega ? QStringLiteral("S") : QStringLiteral("N"));
    // The contingency number is the protocol with its first digit exchanged: 135250000000007
    // becomes 935250000000007. The registry below keeps the one starting with 1.
    if (verbo == Verbo::Dpec)
        a.config.writeString(nfe::kSecaoDpec, nfe::kProtocolo, QStringLiteral("9") + p.numero.mid(1));
    // The denial is tested first, so a denied contingency note is stored as DENEGADA. dpecSefaz
    // will then not confirm it, as it accepts only the DPEC situation.
    registra(a, chave, denega ? QStringLiteral("DENEGADA") : verbo == Verbo::Dpec ? QStringLiteral("DPEC")
                                                                                   : QStringLiteral("AUTORIZADA"),
             p.numero, p.dhRecbto);
    registraLog(a, QStringLiteral("%1 %2: %3 %4").arg(nfe::descricao(verbo).nome).arg(a.numero).arg(chave, p.xMotivo));
    return 0;
}

/// The XML path of a one-line request ("QVC" + path padded to 401, or the path alone).
QString caminhoDoPedido(const QString &linha)
{
    // In the padded form the path takes the 401 characters after "QVC", so it ends before position
    // 404; what follows belongs to the verb, and cancela reads its reason from there. Trimming
    // removes the padding.
    QString t = linha;
    if (t.startsWith(QLatin1String("QVC")))
        t = t.mid(3, 401);
    return QDir::fromNativeSeparators(t.trimmed());
}

// A missing request gives no usable lines, which is why the verbs read them with value(), where an
// absent line is an empty string instead of an access out of range.
QStringList linhasDoPedido(const QByteArray &bytes) { return Win1252::splitLines(Win1252::decode(bytes)); }

// Confirms a note issued in contingency: it must be registered as DPEC and its XML must still be
// readable. The XML gets a normal protocol number and receipt time, and the registry entry becomes
// AUTORIZADA, after which cancela accepts the note.
int dpecSefaz(Ambiente &a)
{
    bool existe = false;
    const QStringList linhas = linhasDoPedido(lePedido(a, Verbo::DpecSefaz, &existe));
    const QString arquivo = caminhoDoPedido(linhas.value(0));
    const QString chave = nfe::chaveDoNomeXml(arquivo);
    const QStringList reg = entrada(a, chave);
    QFile f(arquivo);
    // The file is opened last, once the request, the key and the registered situation have passed.
    // CONFIRMA is answered either way, "N" here and "S" at the end, so an old answer doesn't
    // remain.
    if (!existe || chave.isEmpty() || reg.value(0) != QLatin1String("DPEC") || !f.open(QIODevice::ReadOnly)) {
        a.config.writeString(nfe::kSecaoDpec, nfe::kConfirmaEnv, QStringLiteral("N"));
        // The key names the note when the file name yields one; otherwise the message shows the
        // path received.
        escreveErro(a, Verbo::DpecSefaz, {QStringLiteral("Rejeição: NF-e %1 não registrada em contingência DPEC.")
                                              .arg(chave.isEmpty() ? arquivo : chave)});
        return 0;
    }
    QString xml = QString::fromUtf8(f.readAll());
    f.close();
    const QString protocolo = novoProtocolo(a, chave);
    const QString dh = agora(false);
    // The old values are matched by their tags, up to the next "<", so their length and content
    // don't matter, not even a broken date from a test. The rest of the document is kept as it was
    // read.
    xml.replace(QRegularExpression(QStringLiteral("<nProt>[^<]*</nProt>")), QStringLiteral("<nProt>%1</nProt>").arg(protocolo));
    xml.replace(QRegularExpression(QStringLiteral("<dhRecbto>[^<]*</dhRecbto>")), QStringLiteral("<dhRecbto>%1</dhRecbto>").arg(dh));
    escreveBytes(arquivo, xml.toUtf8());
    registra(a, chave, QStringLiteral("AUTORIZADA"), protocolo, dh);
    a.config.writeString(nfe::kSecaoDpec, nfe::kConfirmaEnv, QStringLiteral("S"));
    a.config.writeString(nfe::kSecaoPassNFe, nfe::kChave, chave);
    registraLog(a, QStringLiteral("DPECSEFAZ %1: %2 confirmada").arg(a.numero).arg(chave));
    return 0;
}

// Renders the DANFE of the XML named in the request's first line, passing the second line on to
// montaDanfe. Failures go to the log only: unlike the other request verbs, this one writes no
// error file, so the client sees just that no PDF appeared.
int danfe(Ambiente &a)
{
    bool existe = false;
    const QStringList linhas = linhasDoPedido(lePedido(a, Verbo::Danfe, &existe));
    const QString arquivo = caminhoDoPedido(linhas.value(0));
    QFile f(arquivo);
    if (!existe || !f.open(QIODevice::ReadOnly)) {
        registraLog(a, QStringLiteral("DANFE %1: XML %2 não encontrado").arg(a.numero).arg(arquivo));
        return 0;
    }
    QString erro;
    const ReportDocument doc = standin::montaDanfe(f.readAll(), linhas.value(1).trimmed(), &erro);
    // No pages is the sign that montaDanfe failed; `erro` then holds the reason.
    if (doc.pageCount() == 0) {
        registraLog(a, QStringLiteral("DANFE %1: %2").arg(a.numero).arg(erro));
        return 0;
    }
    // The key is read back from the report's title, as all that follows its first space. The PDF
    // name therefore depends on the form montaDanfe gives the title.
    const QString chave = doc.title.section(QLatin1Char(' '), 1);
    const QString pdf = QDir(a.danfe).filePath(nfe::nomeDanfe(chave));
    if (!doc.writePdf(pdf)) {
        registraLog(a, QStringLiteral("DANFE %1: não foi possível gravar %2").arg(a.numero).arg(pdf));
        return 0;
    }
    // In place of printing, a copy in the spool folder.
    QDir().mkpath(a.spool);
    const QString copia = QDir(a.spool).filePath(QFileInfo(pdf).fileName());
    // QFile::copy doesn't overwrite, so without this removal a second printing of the same note
    // would leave the old copy in the spool.
    QFile::remove(copia);
    QFile::copy(pdf, copia);
    registraLog(a, QStringLiteral("DANFE %1: %2").arg(a.numero).arg(pdf));
    return 0;
}

// Answers from the registry alone. The XML named in the request isn't opened; only its file name
// counts, as the source of the key.
int consulta(Ambiente &a)
{
    bool existe = false;
    const QStringList linhas = linhasDoPedido(lePedido(a, Verbo::Consulta, &existe));
    const QString arquivo = caminhoDoPedido(linhas.value(0));
    const QString chave = nfe::chaveDoNomeXml(arquivo);
    const QStringList reg = entrada(a, chave);
    if (!existe || reg.isEmpty()) {
        escreveErro(a, Verbo::Consulta, {QStringLiteral("Rejeição 217: NF-e não consta na base de dados da SEFAZ (%1).")
                                             .arg(chave.isEmpty() ? arquivo : chave)});
        return 0;
    }
    // The situations registra can have written, each with the status and text shown to the client.
    // A situation added to the registry needs a line here too, or the reply would show an empty
    // text.
    static const QHash<QString, QString> situacoes = {
        {QStringLiteral("AUTORIZADA"), QStringLiteral("100 - Autorizado o uso da NF-e")},
        {QStringLiteral("DPEC"), QStringLiteral("124 - DPEC recebido pelo Sistema de Contingência Eletrônica")},
        {QStringLiteral("DENEGADA"), QStringLiteral("302 - Uso Denegado")},
        {QStringLiteral("CANCELADA"), QStringLiteral("101 - Cancelamento de NF-e homologado")}};
    escreveTexto(QDir(a.retorno).filePath(nfe::nomeConsulta(a.numero)),
                 {QStringLiteral("Chave de acesso: ") + chave, QStringLiteral("Situação: ") + situacoes.value(reg.value(0)),
                  QStringLiteral("Protocolo: ") + reg.value(2), QStringLiteral("Data/hora: ") + reg.value(3)});
    registraLog(a, QStringLiteral("CONSULTA %1: %2 %3").arg(a.numero).arg(chave, reg.value(0)));
    return 0;
}

/// Signs a reply and writes it to the reply folder; a signature that fails is the verb's error.
bool escreveAssinado(const Ambiente &a, Verbo verbo, const QByteArray &bytes, const QString &id, const QString &nome)
{
    QString erroAssinatura;
    const QByteArray assinado = standin::assina(bytes, id, a.certificado, &erroAssinatura);
    // An empty result means the signature failed. The callers stop on false before they touch the
    // registry, so no event is recorded without its signed reply.
    if (assinado.isEmpty()) {
        escreveErro(a, verbo, {QStringLiteral("Assinatura: ") + erroAssinatura});
        return false;
    }
    escreveBytes(QDir(a.retorno).filePath(nome), assinado);
    return true;
}

// Cancels an authorised note: checks the registry and the reason, writes the signed event with the
// authority's reply in one document, and only then marks the key CANCELADA.
int cancela(Ambiente &a)
{
    bool existe = false;
    const QStringList linhas = linhasDoPedido(lePedido(a, Verbo::Cancela, &existe));
    const QString primeira = linhas.value(0);
    const QString arquivo = caminhoDoPedido(primeira);
    // The reason starts after "QVC" and the 401 characters of the path, at 3 + 401 = 404, and may
    // run on over further lines. On a shorter first line this part is simply empty.
    QStringList motivoLinhas{primeira.mid(404)};
    motivoLinhas << linhas.mid(1);
    while (motivoLinhas.size() > 1 && motivoLinhas.last().isEmpty())
        motivoLinhas.removeLast();
    // The lines become one text with single spaces: "Erro de" and " digitação " give "Erro de
    // digitação", 17 characters. The limits below are measured on this form, which is also the one
    // written to xJust.
    const QString motivo = motivoLinhas.join(QLatin1Char(' ')).simplified();
    const QString chave = nfe::chaveDoNomeXml(arquivo);
    const QStringList reg = entrada(a, chave);
    QStringList erros;
    // At most one fault comes from this chain, as each test presumes the ones before it passed.
    // Only AUTORIZADA reaches the end of it, so a DPEC note has to be confirmed before it can be
    // cancelled.
    if (!existe || chave.isEmpty())
        erros << QStringLiteral("Rejeição: pedido de cancelamento sem o XML da NF-e (%1).").arg(arquivo);
    else if (reg.isEmpty())
        erros << QStringLiteral("Rejeição 217: NF-e não consta na base de dados da SEFAZ (%1).").arg(chave);
    else if (reg.value(0) == QLatin1String("CANCELADA"))
        erros << QStringLiteral("Rejeição 218: NF-e já está cancelada na base de dados da SEFAZ (%1).").arg(chave);
    else if (reg.value(0) != QLatin1String("AUTORIZADA"))
        erros << QStringLiteral("Rejeição 220: NF-e não autorizada não pode ser cancelada (%1).").arg(chave);
    // Kept out of the chain above so that a bad reason is reported along with a bad note. Both 15
    // and 255 characters are accepted.
    if (motivo.size() < 15 || motivo.size() > 255)
        erros << QStringLiteral("Rejeição 252: justificativa do cancelamento deve ter de 15 a 255 caracteres.");
    if (!erros.isEmpty()) {
        escreveErro(a, Verbo::Cancela, erros);
        return 0;
    }
    const QString protocolo = novoProtocolo(a, chave);
    const QString dh = agora(false);
    // Event type 110111, the key and the sequence number in two digits, matching tpEvento, chNFe
    // and nSeqEvento below. The same string is the Id of infEvento and the one given to
    // escreveAssinado, and they have to agree.
    const QString id = QStringLiteral("ID110111") + chave + QStringLiteral("01");
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    // The line breaks are put in here, without indentation, before the document goes to be signed.
    x.setAutoFormattingIndent(0);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("procEventoNFe"));
    x.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    x.writeStartElement(QStringLiteral("evento"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    x.writeStartElement(QStringLiteral("infEvento"));
    x.writeAttribute(QStringLiteral("Id"), id);
    x.writeTextElement(QStringLiteral("cOrgao"), chave.left(2));
    x.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
    // Positions 6 to 19 of the key hold the issuer's CNPJ, after two digits of state and four of
    // year and month.
    x.writeTextElement(QStringLiteral("CNPJ"), chave.mid(6, 14));
    x.writeTextElement(QStringLiteral("chNFe"), chave);
    x.writeTextElement(QStringLiteral("dhEvento"), dh);
    x.writeTextElement(QStringLiteral("tpEvento"), QStringLiteral("110111"));
    x.writeTextElement(QStringLiteral("nSeqEvento"), QStringLiteral("1"));
    x.writeTextElement(QStringLiteral("verEvento"), QStringLiteral("1.00"));
    x.writeStartElement(QStringLiteral("detEvento"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    x.writeTextElement(QStringLiteral("descEvento"), QStringLiteral("Cancelamento"));
    // The protocol that authorised the note, from its registry entry. The cancellation's own
    // number is the nProt of retEvento.
    x.writeTextElement(QStringLiteral("nProt"), reg.value(2));
    x.writeTextElement(QStringLiteral("xJust"), motivo);
    x.writeEndElement();
    x.writeEndElement(); // infEvento
    x.writeEndElement(); // evento
    // The authority's half of the document. Its infEvento carries no Id, so `id` names a single
    // element.
    x.writeStartElement(QStringLiteral("retEvento"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("1.00"));
    x.writeStartElement(QStringLiteral("infEvento"));
    x.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
    x.writeTextElement(QStringLiteral("verAplic"), QStringLiteral("QUARVEL-STANDIN"));
    x.writeTextElement(QStringLiteral("cOrgao"), chave.left(2));
    x.writeTextElement(QStringLiteral("cStat"), QStringLiteral("135"));
    x.writeTextElement(QStringLiteral("xMotivo"), QStringLiteral("Evento registrado e vinculado a NF-e"));
    x.writeTextElement(QStringLiteral("chNFe"), chave);
    x.writeTextElement(QStringLiteral("tpEvento"), QStringLiteral("110111"));
    x.writeTextElement(QStringLiteral("xEvento"), QStringLiteral("Cancelamento registrado"));
    x.writeTextElement(QStringLiteral("nSeqEvento"), QStringLiteral("1"));
    x.writeTextElement(QStringLiteral("dhRegEvento"), dh);
    x.writeTextElement(QStringLiteral("nProt"), protocolo);
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    // On a failed signature the note stays AUTORIZADA and can be cancelled by a new request.
    if (!escreveAssinado(a, Verbo::Cancela, bytes, id, nfe::nomeCancelamento(a.numero, chave)))
        return 0;
    registra(a, chave, QStringLiteral("CANCELADA"), protocolo, dh);
    registraLog(a, QStringLiteral("CANCELA %1: %2 cancelada").arg(a.numero).arg(chave));
    return 0;
}

// Voids one unused number. The six lines of the request are checked first, then the number against
// the registry; after that come the signed XML, the text reply and the entry that prevents a
// second voiding.
int inutiliza(Ambiente &a)
{
    bool existe = false;
    const QStringList l = linhasDoPedido(lePedido(a, Verbo::Inutil, &existe));
    QStringList erros;
    const QString cnpj = l.value(0).trimmed();
    const QString motivo = l.value(1).trimmed();
    const QString ano = l.value(2).trimmed();
    if (!existe)
        erros << QStringLiteral("Arquivo de requisição %1 não encontrado.").arg(nfe::nomePedido(Verbo::Inutil, a.numero));
    else {
        // The lines are tested independently, so the client gets all their faults at once. A line
        // that is absent reads as empty and fails its own test.
        if (!QRegularExpression(QStringLiteral("^[0-9]{14}$")).match(cnpj).hasMatch())
            erros << QStringLiteral("Linha 1: CNPJ do emitente inválido (\"%1\").").arg(cnpj);
        if (motivo.size() < 15 || motivo.size() > 255)
            erros << QStringLiteral("Linha 2: justificativa da inutilização deve ter de 15 a 255 caracteres.");
        // Two or four digits are accepted; the id and the XML use the last two, so "2025" and "25"
        // give the same result.
        if (!QRegularExpression(QStringLiteral("^[0-9]{2}([0-9]{2})?$")).match(ano).hasMatch())
            erros << QStringLiteral("Linha 3: ano inválido (\"%1\").").arg(ano);
        if (l.value(3).trimmed() != QLatin1String("55"))
            erros << QStringLiteral("Linha 4: modelo deve ser 55.");
        if (l.value(4).trimmed().isEmpty())
            erros << QStringLiteral("Linha 5: série não informada.");
        // Text that is no number converts to 0, which can't match, since main refuses a note
        // number below 1.
        if (l.value(5).trimmed().toLongLong() != a.numero)
            erros << QStringLiteral("Linha 6: número %1 difere do número do pedido (%2).").arg(l.value(5).trimmed()).arg(a.numero);
    }
    if (erros.isEmpty()) {
        // A number already used by an authorised note cannot be voided.
        const QString chaves = QStringLiteral("Chaves");
        // In the key the CNPJ starts at position 6 and the nine-digit note number at 25 (2 + 4 +
        // 14 + 2 + 3), so "000000042" is compared as 42. The situation isn't looked at: the number
        // of a cancelled or denied note also counts as used.
        for (const QString &k : a.registro.readSection(chaves))
            if (k.mid(6, 14) == cnpj && k.mid(25, 9).toLongLong() == a.numero)
                erros << QStringLiteral("Rejeição 256: número %1 já utilizado pela NF-e %2.").arg(a.numero).arg(k);
        if (!a.registro.readString(QStringLiteral("Inutilizadas"), cnpj + QLatin1Char('.') + QString::number(a.numero)).isEmpty())
            erros << QStringLiteral("Rejeição 563: número %1 já inutilizado.").arg(a.numero);
    }
    if (!erros.isEmpty()) {
        escreveErro(a, Verbo::Inutil, erros);
        return 0;
    }
    // The state of the issuer: that of a key of the same CNPJ the registry knows, else 35.
    QString uf = QStringLiteral("35");
    // The loop doesn't stop at the first match, so with several keys of this CNPJ the last one
    // listed gives the state.
    for (const QString &k : a.registro.readSection(QStringLiteral("Chaves")))
        if (k.mid(6, 14) == cnpj)
            uf = k.left(2);
    const QString protocolo = novoProtocolo(a, uf);
    const QString dh = agora(false);
    // Leading zeros are dropped for the XML and padded back to three places in the id: "001" is
    // written as "1" in `serie` and as "001" in the id.
    const QString serie = QString::number(l.value(4).trimmed().toInt());
    const QString numero9 = QStringLiteral("%1").arg(a.numero, 9, 10, QLatin1Char('0'));
    // "ID", then state, year, CNPJ, model, series and the number twice, as first and last of a
    // range that holds one number: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 9 = 43 characters.
    const QString id = QStringLiteral("ID") + uf + ano.right(2) + cnpj + QStringLiteral("55")
                       + QStringLiteral("%1").arg(serie.toInt(), 3, 10, QLatin1Char('0')) + numero9 + numero9;
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.setAutoFormatting(true);
    x.setAutoFormattingIndent(0);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("ProcInutNFe")); // as the published schema names it
    x.writeDefaultNamespace(QStringLiteral("http://www.portalfiscal.inf.br/nfe"));
    x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
    // Writes the request and then its reply, which share the middle fields. The first round has
    // the Id, xServ and xJust; the second has the status and, at the end, the time and protocol.
    // The branches are placed to keep the order of the elements, so fields shouldn't be moved
    // between them.
    for (const bool resposta : {false, true}) {
        x.writeStartElement(resposta ? QStringLiteral("retInutNFe") : QStringLiteral("inutNFe"));
        x.writeAttribute(QStringLiteral("versao"), QStringLiteral("4.00"));
        x.writeStartElement(QStringLiteral("infInut"));
        if (!resposta)
            x.writeAttribute(QStringLiteral("Id"), id);
        x.writeTextElement(QStringLiteral("tpAmb"), QStringLiteral("2"));
        if (resposta) {
            x.writeTextElement(QStringLiteral("verAplic"), QStringLiteral("QUARVEL-STANDIN"));
            x.writeTextElement(QStringLiteral("cStat"), QStringLiteral("102"));
            x.writeTextElement(QStringLiteral("xMotivo"), QStringLiteral("Inutilização de número homologado"));
        } else {
            x.writeTextElement(QStringLiteral("xServ"), QStringLiteral("INUTILIZAR"));
        }
        x.writeTextElement(QStringLiteral("cUF"), uf);
        x.writeTextElement(QStringLiteral("ano"), ano.right(2));
        x.writeTextElement(QStringLiteral("CNPJ"), cnpj);
        x.writeTextElement(QStringLiteral("mod"), QStringLiteral("55"));
        x.writeTextElement(QStringLiteral("serie"), serie);
        x.writeTextElement(QStringLiteral("nNFIni"), QString::number(a.numero));
        x.writeTextElement(QStringLiteral("nNFFin"), QString::number(a.numero));
        if (resposta) {
            x.writeTextElement(QStringLiteral("dhRecbto"), dh);
            x.writeTextElement(QStringLiteral("nProt"), protocolo);
        } else {
            x.writeTextElement(QStringLiteral("xJust"), motivo);
        }
        x.writeEndElement();
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    if (!escreveAssinado(a, Verbo::Inutil, bytes, id, nfe::nomeInutilizacaoXml(a.numero)))
        return 0;
    escreveTexto(QDir(a.retorno).filePath(nfe::nomeInutilizacaoTxt(a.numero)),
                 {QStringLiteral("Inutilização de número homologado"), QStringLiteral("Número: %1").arg(a.numero),
                  QStringLiteral("Protocolo: ") + protocolo, QStringLiteral("Data/hora: ") + dh});
    // The name must be built exactly as in the check above, CNPJ, point and number, or the same
    // number could be voided again.
    a.registro.writeString(QStringLiteral("Inutilizadas"), cnpj + QLatin1Char('.') + QString::number(a.numero), protocolo);
    registraLog(a, QStringLiteral("INUTIL %1: homologada %2").arg(a.numero).arg(protocolo));
    return 0;
}

} // namespace

// Checks the arguments, loads the settings, applies the test results that concern the whole run
// and then calls the verb. Exit code 2 means wrong arguments or missing folders, 3 the simulated
// failure, and 0 an answer given, refusals included.
int main(int argc, char **argv)
{
    // The PDF writer needs a GUI application; the stand-in never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this object is built, so the variable has to be set before it.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const std::optional<Verbo> verbo = nfe::verboDoNome(args.value(0));
    if (!verbo) {
        std::fprintf(stderr, "Uso: NFeQuarvel2 VERBO n (ENVIA, ENVIASN, DPEC, COMPLEMENTO, COMPLEMENTOSN, DPECSEFAZ, "
                             "DANFE, CONSULTA, CANCELA, INUTIL) ou NFeQuarvel2 DISPONIBILIDADE\n");
        return 2;
    }
    Ambiente a;
    const nfe::DescricaoVerbo &d = nfe::descricao(*verbo);
    // A verb without a number passes as it is and leaves `numero` at 0; for the others toInt
    // clears the flag when the argument isn't a number.
    bool numeroOk = !d.comNumero;
    if (d.comNumero)
        a.numero = args.value(1).toInt(&numeroOk);
    if (!numeroOk || (d.comNumero && a.numero <= 0)) {
        std::fprintf(stderr, "Número da nota inválido: %s\n", qPrintable(args.value(1)));
        return 2;
    }
    a.ini = IniFile(Paths::settingsFile(nfe::kIniPrograma));
    a.config = IniFile(Paths::settingsFile(nfe::kConfigIni));
    a.registro = IniFile(standin::arquivoRegistro());
    a.log = QDir(Paths::settingsDir()).filePath(nfe::kProgramaNFe + QStringLiteral(".log"));
    a.leitura = a.ini.readString(nfe::kSecaoGeral, nfe::kPathLeitura).trimmed();
    a.retorno = a.ini.readString(nfe::kSecaoGeral, nfe::kPathRetorno).trimmed();
    a.danfe = a.ini.readString(nfe::kSecaoGeral, nfe::kPathDANFE).trimmed();
    a.xml = a.ini.readString(nfe::kSecaoGeral, nfe::kPathXML).trimmed();
    a.spool = a.ini.readString(nfe::kSecaoStandIn, nfe::kSpool).trimmed();
    a.certificado = standin::certificadoConfigurado(a.ini, QCoreApplication::applicationDirPath());
    // The order of these defaults matters: the DANFE folder falls back to the reply folder, and
    // the spool folder is then placed inside whichever of them was settled on.
    if (a.danfe.isEmpty())
        a.danfe = a.retorno;
    if (a.spool.isEmpty())
        a.spool = QDir(a.danfe).filePath(QStringLiteral("spool"));

    // The result asked for: per note number, the environment, the ini's default.
    a.resultado = a.ini.readString(nfe::kSecaoStandIn, QStringLiteral("resultado.%1").arg(a.numero)).trimmed();
    if (a.resultado.isEmpty())
        a.resultado = qEnvironmentVariable(nfe::kVariavelResultado).trimmed();
    if (a.resultado.isEmpty())
        a.resultado = a.ini.readString(nfe::kSecaoStandIn, nfe::kResultado).trimmed();
    if (a.resultado.isEmpty())
        a.resultado = QStringLiteral("autoriza");
    registraLog(a, QStringLiteral("%1 %2 (%3)").arg(d.nome, args.value(1), a.resultado));

    // Ends before the request is read, so its file stays where the client put it and only the exit
    // code and the log tell of the run.
    if (a.resultado == QLatin1String("falha"))
        return 3;
    if (a.resultado.startsWith(QLatin1String("demora:"))) {
        // The milliseconds follow the seven characters of "demora:", so "demora:1500" waits a
        // second and a half. Then the result becomes autoriza and the run goes on as a normal one.
        QThread::msleep(a.resultado.mid(7).toULong());
        a.resultado = QStringLiteral("autoriza");
    }
    // Success for the process, yet no answer: no reply, no error file, and the request left in its
    // folder. It stands before DISPONIBILIDADE, so that verb is silenced as well.
    if (a.resultado == QLatin1String("silencio"))
        return 0;

    // The one verb answered on standard output. It is handled before the folder check because it
    // needs neither PathLeitura nor PathRetorno.
    if (*verbo == Verbo::Disponibilidade) {
        const QString linha = QStringLiteral("107 - Serviço em Operação (ambiente %1)")
                                  .arg(a.ini.readInteger(nfe::kSecaoWebService, nfe::kAmbiente, 2));
        // In the program's code page, as its files (Windows-1252).
        const QByteArray bytes = Win1252::encode(linha + QStringLiteral("\r\n"));
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        registraLog(a, linha);
        return 0;
    }
    if (a.leitura.isEmpty() || a.retorno.isEmpty()) {
        std::fprintf(stderr, "PathLeitura e PathRetorno devem estar definidos em %s\n", qPrintable(a.ini.path()));
        return 2;
    }
    QDir().mkpath(a.retorno);
    QDir().mkpath(a.danfe);
    // The five issuing verbs share envia, which takes the verb to settle the emission type, the
    // tax regime and the file names.
    switch (*verbo) {
    case Verbo::Envia:
    case Verbo::EnviaSN:
    case Verbo::Dpec:
    case Verbo::Complemento:
    case Verbo::ComplementoSN: return envia(a, *verbo);
    case Verbo::DpecSefaz: return dpecSefaz(a);
    case Verbo::Danfe: return danfe(a);
    case Verbo::Consulta: return consulta(a);
    case Verbo::Cancela: return cancela(a);
    case Verbo::Inutil: return inutiliza(a);
    // Already answered above; listed so that the switch names this verb too.
    case Verbo::Disponibilidade: break;
    }
    return 0;
}
