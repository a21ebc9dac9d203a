/*
 * Cancels an issued invoice in the database and, for an electronic one, at the tax authority
 * first. verifica reads the note and applies the refusals, and caminho picks the road: change the
 * state alone, void an unsent number, or cancel a sent note. cancela runs the NF-e program and
 * then grava writes the result; for families served by the NF-e service, solicitaServico stores
 * the reason and sends a request, and confirmaServico finishes the job when the reply arrives. The
 * outside step cannot be rolled back, so checks come before it and the final update is guarded by
 * the state that was read.
 */
#include "cancellation/CancelamentoNota.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "notes/TipoNota.h"
#include "services/ContextoLogin.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "services/Funcoes.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace CancelamentoNota {

namespace {

// Written by grava and compared by recusa: the two must use the same spelling, or a cancelled note
// would no longer be recognised as such.
const QString kCancelado = QStringLiteral("Cancelado");

// Holds the replacement executor for the whole process; it stays empty until defineExecutor is
// called.
nfe::Executor &executorGuardado()
{
    static nfe::Executor e;
    return e;
}

// A new program object is made for each use, and it keeps its own way of running when no executor
// has been set.
nfe::ProgramaNFe programa()
{
    nfe::ProgramaNFe p;
    if (executorGuardado())
        p.defineExecutor(executorGuardado());
    return p;
}

// Reads by position, so the callers' Select lists and these indexes have to stay in step.
QString texto(const QSqlQuery &q, int i) { return Database::cleaned(q.value(i)).toString().trimmed(); }

// An empty text is stored as null, so an unused reason column or hour does not hold a blank
// string.
QVariant ouNulo(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

QString cnpjEmpresa(int codEmp)
{
    // Punctuation is removed because the result is compared with the 14 bare digits inside the
    // access key.
    return SoNumeros(Database::cleaned(Database::scalar(QStringLiteral("Select CgcEmp From GerEmp Where CodEmp = :C"),
                                                        {{QStringLiteral("C"), codEmp}}))
                         .toString());
}

/// The series of the note's number: its key's when it has one, else the numbering's, else 1.
int serieDe(const Nota &n)
{
    // The series is the three digits at offset 22 of the access key, so "001" gives 1. A note not
    // yet sent may have no key, hence the numbering table next; a missing row or a null series
    // gives 1.
    if (nfe::chaveValida(n.chaveAcesso))
        return n.chaveAcesso.mid(22, 3).toInt();
    const QVariant s = Database::scalar(QStringLiteral("Select First 1 SERIE From NFeNumero Where CODEMP = :E and "
                                                       "MODELO = '55' and NRONFS = :N"),
                                        {{QStringLiteral("E"), n.chave.codEmp}, {QStringLiteral("N"), n.numero}});
    return s.isNull() ? 1 : s.toInt();
}

/// The event reply names the note's key and an accepted cancellation (135, or 155 out of time).
bool respostaDaNota(const QByteArray &xml, const QString &chave)
{
    // Plain text searches over the whole reply, so a status of the batch standing before that of
    // the event does not hide it. The tags must appear exactly as written here: a prefix, an
    // attribute or a space inside them would make an accepted reply look foreign.
    const QString t = QString::fromUtf8(xml);
    return t.contains(QStringLiteral("<chNFe>%1</chNFe>").arg(chave))
           && (t.contains(QLatin1String("<cStat>135</cStat>")) || t.contains(QLatin1String("<cStat>155</cStat>")));
}

} // namespace

// Setting an empty executor brings back the program's own way of running, because programa() skips
// an empty one.
void defineExecutor(nfe::Executor e) { executorGuardado() = std::move(e); }

std::optional<Nota> le(const TipoNota &tipo, const ChaveNota &chave)
{
    // Table and column names come from the note's family and go into the statement as text, while
    // the key's values are bound. The seven columns are read below by position, so a new one
    // belongs at the end or the indexes move.
    const FaceCancelamento &f = tipo.cancelamento();
    QSqlQuery q = Database::exec(QStringLiteral("Select %1, %2, %3, %4, %5, %6, %7 From %8 Where %9")
                                     .arg(tipo.colunaSituacao, tipo.colunaNumero, f.colunaFlagNFe, f.colunaEnviada,
                                          f.colunaChaveAcesso, f.colunaProtocolo, tipo.colunaEmissao, tipo.tabela,
                                          tipo.condicaoChave()),
                                 tipo.parametrosChave(chave));
    // No row is an ordinary answer here, turned into a message by verifica; database errors are
    // left to travel up to the caller.
    if (!q.next())
        return std::nullopt;
    Nota n;
    n.chave = chave;
    n.situacao = texto(q, 0);
    n.numero = q.value(1).toInt();
    n.flgNfe = texto(q, 2);
    n.envNfe = texto(q, 3);
    n.chaveAcesso = texto(q, 4);
    n.protocolo = texto(q, 5);
    n.emissao = q.value(6).toDate();
    // One flag per reversal column, in the order of colunasEstorno, because pergunta pairs them
    // with linhasEstorno by index: "Sim" and "Nao" give true and false. If the row has gone by the
    // second read, the flags are false.
    if (!f.colunasEstorno.isEmpty()) {
        QSqlQuery e = Database::exec(QStringLiteral("Select %1 From %2 Where %3")
                                         .arg(f.colunasEstorno.join(QStringLiteral(", ")), tipo.tabela,
                                              tipo.condicaoChave()),
                                     tipo.parametrosChave(chave));
        const bool achou = e.next();
        for (int i = 0; i < f.colunasEstorno.size(); ++i)
            n.estornos << (achou && texto(e, i) == QLatin1String("Sim"));
    }
    return n;
}

Caminho caminho(const Nota &n)
{
    // A note that is not electronic, or has no number yet, has nothing to settle with the tax
    // authority, so just its state changes.
    if (!n.nfe() || n.numero <= 0)
        return Caminho::SoSituacao;
    return n.enviada() ? Caminho::CancelaNFe : Caminho::InutilizaNFe;
}

QString recusa(const TipoNota &tipo, const Nota &n)
{
    // Tested before the general state check so that a note already cancelled gets its own message
    // and not "não Emitida". An empty answer from this function means the note may be cancelled.
    if (n.situacao == kCancelado)
        return QStringLiteral("Nota Fiscal já Cancelada.");
    // A family may name its own cancellable state; when it names none, its ordinary issued state
    // is used.
    const QString emitida = tipo.cancelamento().situacaoCancelavel.isEmpty() ? tipo.situacaoEmitida
                                                                               : tipo.cancelamento().situacaoCancelavel;
    if (n.situacao != emitida)
        return QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal não Emitida.");
    // Asked before the NF-e program runs: what the tax authority cancelled the database would
    // then refuse.
    if (const FaceCancelamento &f = tipo.cancelamento(); !f.consultaImpedimento.isEmpty()
        && Database::scalar(f.consultaImpedimento, tipo.parametrosChave(n.chave)).isValid())
        return f.recusaImpedimento;
    // These checks concern the key and protocol that the cancellation sends; voiding a number
    // works from the number, series and year, so it skips them.
    if (caminho(n) == Caminho::CancelaNFe) {
        if (!nfe::chaveValida(n.chaveAcesso))
            return QStringLiteral("A chave de acesso da nota fiscal %1 não é válida (\"%2\"): o cancelamento não pode ser "
                                  "solicitado.")
                .arg(n.numero)
                .arg(n.chaveAcesso);
        // Offset 25 holds the nine-digit note number: "000001234" reads as 1234 and must equal the
        // number in the row. Nine digits fit an int.
        if (n.chaveAcesso.mid(25, 9).toInt() != n.numero)
            return QStringLiteral("A chave de acesso não é da nota fiscal %1.").arg(n.numero);
        // Offset 6 holds the issuer's 14-digit CNPJ. The comparison stops a key belonging to
        // another company from being cancelled through this note.
        if (n.chaveAcesso.mid(6, 14) != cnpjEmpresa(n.chave.codEmp))
            return QStringLiteral("A chave de acesso da nota fiscal %1 não é da empresa da nota.").arg(n.numero);
        if (n.protocolo.isEmpty())
            return QStringLiteral("Nota Fiscal %1 sem protocolo de autorização: consulte a situação dela antes de "
                                  "cancelá-la.")
                .arg(n.numero);
    }
    return {};
}

QString recusaMotivo(const QString &motivo)
{
    // The reason is measured without outer blanks. "Erro de valor" has 13 characters and is
    // refused; the lines "Erro de" and "digitação", joined by motivoDe before they get here, make
    // 17 and pass.
    const QString t = motivo.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Obrigatório informar motivo do cancelamento. Informe e tente novamente.");
    if (t.size() < 15)
        return QStringLiteral("Necessário observação com no mínimo 15 caracteres. Verifique e tente novamente.");
    return {};
}

bool permitido(const ContextoLogin &contexto)
{
    // This login is refused whatever its rights say, in upper or lower case.
    if (contexto.logUsu.trimmed().compare(QLatin1String("TECNICA"), Qt::CaseInsensitive) == 0)
        return false;
    // The right is the third character: "NNS" allows it, "SSN" does not, and a text shorter than
    // three counts as no right.
    return contexto.direitos.size() >= 3 && contexto.direitos.at(2) == QLatin1Char('S');
}

QString pergunta(const TipoNota &tipo, const Nota &n)
{
    QString t = QStringLiteral("Deseja realmente cancelar a nota fiscal ?");
    const QStringList &estorno = tipo.cancelamento().linhasEstorno;
    // Two kinds of family: those with reversal columns show what applies to this very note, the
    // others list their fixed lines.
    if (!tipo.cancelamento().colunasEstorno.isEmpty()) {
        // Each line where it applies, blank where it does not; the heading when any applies.
        QStringList linhas;
        // value(i) answers false past the end, so a text without a matching flag shows as blank
        // instead of reading out of range.
        for (int i = 0; i < estorno.size(); ++i)
            linhas << (n.estornos.value(i) ? QStringLiteral(" . ") + estorno.at(i) : QString());
        if (n.estornos.contains(true))
            t += QStringLiteral("\n \n Ao confirmar ocorrerão os seguintes lançamentos:");
        for (const QString &l : linhas)
            t += QStringLiteral("\n \n") + l;
    } else if (!estorno.isEmpty()) {
        t += QStringLiteral("\n \n Ao confirmar ocorrerão os seguintes lançamentos:");
        for (const QString &l : estorno)
            t += QStringLiteral("\n \n . ") + l;
    }
    // Voiding a number is a lasting step at the tax authority, so the user is told before
    // confirming.
    if (caminho(n) == Caminho::InutilizaNFe)
        t += QStringLiteral("\n \n O número %1 da NF-e será inutilizado no SEFAZ.").arg(n.numero);
    return t;
}

QString motivoDe(const QStringList &linhas)
{
    // An empty line still adds its separator, so "a", "", "b" gives two spaces between a and b,
    // and empty lines at either end leave outer blanks. Callers trim the result where that
    // matters.
    QStringList t;
    for (const QString &l : linhas)
        t << l.trimmed();
    return t.join(QLatin1Char(' '));
}

QStringList linhasMotivo(const TipoNota &tipo, const QStringList &linhas)
{
    const QStringList &colunas = tipo.cancelamento().colunasMotivo;
    // Guards against a family that declares no width: with zero, the cuts below would give empty
    // pieces and the reason would be lost.
    const int tamanho = qMax(1, tipo.cancelamento().tamanhoMotivo);
    QStringList r;
    // The result has one entry per reason column in both branches, blank ones included, so callers
    // can index it by column. On this branch a line longer than the column is cut and does not run
    // on into the next.
    if (linhas.size() <= colunas.size()) {
        // Line by line, as typed.
        for (int i = 0; i < colunas.size(); ++i)
            r << linhas.value(i).trimmed().left(tamanho);
        return r;
    }
    // More lines than columns, so the text is joined and cut at the width, in mid-word if need be.
    // With two columns of 10, "Erro de", "valor na" and "nota" become "Erro de va" and "lor na
    // not"; the final "a" does not fit and is dropped.
    QString resto = motivoDe(linhas).trimmed();
    for (int i = 0; i < colunas.size(); ++i) {
        r << resto.left(tamanho);
        resto = resto.mid(tamanho);
    }
    return r;
}

namespace {

/// What the tax authority gave back for a cancellation event.
struct Evento
{
    // Filled when a sent note is cancelled; the other two roads leave these empty, and grava does
    // not write their columns there.
    QString protocolo, hora;
    QVariant data;
    QByteArray xml;
};

/// Whether the family's authorised notes go to the NF-e service.
bool familiaPorServico(const TipoNota &tipo)
{
    // The family is asked first, so a family without a service name costs no query.
    return !tipo.cancelamento().servicoCancelamento.isEmpty() && porServico();
}

/// The checks every road makes before anything runs: the login's right, the reason, the note
/// readable and cancellable. A refusal when it may not go on; else `lida` holds the note.
std::optional<Resultado> verifica(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                                  const ContextoLogin &contexto, std::optional<Nota> &lida)
{
    // The order goes from cheap to costly: right and reason need no database, and the note is read
    // after both pass. `lida` is filled as a side effect of the read, so callers may use it when
    // the answer is nullopt and not otherwise.
    Resultado r;
    if (!permitido(contexto))
        r.mensagem = QStringLiteral("Usuario Não Possui Acesso a Opcão.");
    else if (const QString m = recusaMotivo(motivoDe(linhasDoMotivo)); !m.isEmpty())
        r.mensagem = m;
    else if (lida = le(tipo, chave); !lida)
        return notaNaoEncontrada(tipo);
    else
        r.mensagem = recusa(tipo, *lida);
    if (r.mensagem.isEmpty())
        return std::nullopt;
    return r;
}

void avisa(const Etapa &etapa, const QString &texto)
{
    // The progress callback is optional; calling an empty std::function would throw.
    if (etapa)
        etapa(texto);
}

/// The note "Cancelado" in one bound update, guarded by the state read: a note another desk
/// changed meanwhile is not written over. `linhas` null: the reason and the cancelling user
/// stay as the request stored them.
Resultado grava(const TipoNota &tipo, const Nota &n, Caminho c, const QStringList *linhasDoMotivo, int codUsu,
                const Evento &ev)
{
    Resultado r;
    const FaceCancelamento &f = tipo.cancelamento();
    // Starts from the key's parameters, which the Where clause needs; the names added below must
    // not clash with them.
    QVariantMap params = tipo.parametrosChave(n.chave);
    QStringList sets{QStringLiteral("%1 = :NOVASIT").arg(tipo.colunaSituacao), QStringLiteral("DTECAN = :DTECAN"),
                     QStringLiteral("HRECAN = :HRECAN")};
    params.insert(QStringLiteral("NOVASIT"), kCancelado);
    params.insert(QStringLiteral("ANTIGASIT"), n.situacao);
    // Date and hour of the cancellation come from this workstation's clock; those of the
    // authority's reply go to DTCNFE and HRCNFE.
    params.insert(QStringLiteral("DTECAN"), QDate::currentDate());
    params.insert(QStringLiteral("HRECAN"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss")));
    // codUsu counts just inside this branch, which is why confirmaServico can pass 0 without
    // overwriting the user stored by the request.
    if (linhasDoMotivo) {
        sets << QStringLiteral("USUCAN = :USUCAN");
        params.insert(QStringLiteral("USUCAN"), codUsu);
        const QStringList linhas = linhasMotivo(tipo, *linhasDoMotivo);
        // Columns and parameters are numbered together, MOTIVO0 for the first. Each reason column
        // is set, so text left from an earlier attempt is replaced or becomes null.
        for (int i = 0; i < f.colunasMotivo.size(); ++i) {
            sets << QStringLiteral("%1 = :MOTIVO%2").arg(f.colunasMotivo.at(i)).arg(i);
            params.insert(QStringLiteral("MOTIVO%1").arg(i), ouNulo(linhas.value(i)));
        }
    }
    if (c != Caminho::SoSituacao)
        sets << QStringLiteral("NFETHCANC = 1");
    if (c == Caminho::InutilizaNFe)
        sets << QStringLiteral("RETNFE = 'Inutilizado o numero da NF-e'");
    if (c == Caminho::CancelaNFe) {
        // Keeps the authority's protocol, date, hour and the whole reply on the note, as the
        // record of the accepted event.
        sets << QStringLiteral("PRCNFE = :PRCNFE") << QStringLiteral("DTCNFE = :DTCNFE") << QStringLiteral("HRCNFE = :HRCNFE")
             << QStringLiteral("ARQNFECANC = :ARQNFECANC");
        params.insert(QStringLiteral("PRCNFE"), ev.protocolo);
        params.insert(QStringLiteral("DTCNFE"), ev.data);
        params.insert(QStringLiteral("HRCNFE"), ouNulo(ev.hora));
        params.insert(QStringLiteral("ARQNFECANC"), ev.xml);
    }
    QString onde = tipo.condicaoChave() + QStringLiteral(" and %1 = :ANTIGASIT").arg(tipo.colunaSituacao);
    // An unset sent flag may be null or blank, and coalesce matches both; a plain "= ''" would not
    // match null and the update would find no row.
    if (n.envNfe.isEmpty())
        onde += QStringLiteral(" and coalesce(%1, '') = ''").arg(f.colunaEnviada);
    else {
        onde += QStringLiteral(" and %1 = :ENVIADA").arg(f.colunaEnviada);
        params.insert(QStringLiteral("ENVIADA"), n.envNfe);
    }
    // Added to both failures below: on these roads the tax authority was dealt with before the
    // update, so the user must learn that the two sides now differ.
    const QString apos = c == Caminho::SoSituacao
                             ? QString()
                             : QStringLiteral("\nO SEFAZ já registrou o cancelamento da Nota Fiscal %1 (protocolo %2), mas ela não foi gravada como cancelada: avise o suporte.").arg(n.numero).arg(ev.protocolo);
    try {
        QSqlQuery q = Database::exec(QStringLiteral("Update %1 Set %2 Where %3").arg(tipo.tabela, sets.join(QStringLiteral(", ")), onde),
                                     params);
        // Zero rows means that the state or the sent flag changed since the note was read, or that
        // the row is gone; nothing was written in that case.
        if (q.numRowsAffected() != 1) {
            r.mensagem = QStringLiteral("A Nota Fiscal %1 foi alterada em outra estação. Nada foi gravado.").arg(n.numero) + apos;
            return r;
        }
    } catch (const DbError &e) {
        // The error is turned into a result here so that the notice about the authority reaches
        // the user with it.
        r.mensagem = QString::fromUtf8(e.what()) + apos;
        return r;
    }
    r.feito = true;
    return r;
}

// The sender of service messages, kept for the whole process; solicitaServico refuses to go on
// while it is empty.
std::function<void(const QString &)> &servicoGuardado()
{
    static std::function<void(const QString &)> s;
    return s;
}

/// The text between <tag> and </tag>, first of the document; empty when none.
QString valorTag(const QString &t, const QString &tag)
{
    // Matches a bare opening tag, without attributes. For "<a>xy</a>" and tag "a", the start is 0,
    // the opening 3 long and the closing tag at 5, so the piece is 5 - 0 - 3 = 2 characters: "xy".
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = t.indexOf(abre);
    if (i < 0)
        return {};
    const qsizetype fim = t.indexOf(QStringLiteral("</") + tag + QLatin1Char('>'), i);
    return fim < 0 ? QString() : t.mid(i + abre.size(), fim - i - abre.size());
}

} // namespace

void defineServico(std::function<void(const QString &mensagem)> envia) { servicoGuardado() = std::move(envia); }

Resultado notaNaoEncontrada(const TipoNota &tipo)
{
    Resultado r;
    // The wording, and a window title, differ for families that go through the service.
    if (familiaPorServico(tipo)) {
        r.mensagem = QStringLiteral("Não foram encontradas NFe para cancelar.");
        r.titulo = QStringLiteral("Cancelamento de NFe");
    } else {
        r.mensagem = QStringLiteral("Nota Fiscal não encontrada.");
    }
    return r;
}

bool porServico()
{
    // Read from the database on each call, so a changed setting takes effect without a restart. A
    // null or missing value counts as no.
    return Database::cleaned(Database::scalar(QStringLiteral("select first 1 ENVIO_SERVICO from FatPar")))
               .toString()
               .trimmed()
           == QLatin1String("S");
}

QString mensagemServico(const TipoNota &tipo, const QString &id)
{
    // The fields are separated and closed by "||": service name X and id 42 give
    // "FATURA||X||42||3||".
    return QStringLiteral("FATURA||%1||%2||3||").arg(tipo.cancelamento().servicoCancelamento, id);
}

Resultado cancela(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                  const ContextoLogin &contexto, const Etapa &etapa)
{
    Resultado r;
    std::optional<Nota> lida;
    // Nothing has been sent or written when this returns a refusal.
    if (std::optional<Resultado> recusada = verifica(tipo, chave, linhasDoMotivo, contexto, lida))
        return *recusada;
    const Nota &n = *lida;
    const Caminho c = caminho(n);
    // Electronic notes of a service family leave here, before the program is touched.
    // solicitaServico repeats the checks and reads the note again, as it can also be called
    // directly. A change of state alone stays on this road.
    if (c != Caminho::SoSituacao && familiaPorServico(tipo))
        return solicitaServico(tipo, chave, linhasDoMotivo, contexto);
    const QString motivo = motivoDe(linhasDoMotivo);
    Evento ev;
    if (c != Caminho::SoSituacao) {
        // Tested inside this branch, so a note without NF-e can be cancelled on a station where
        // the program is not set up.
        if (!nfe::ProgramaNFe::configurado()) {
            r.mensagem = QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e.");
            return r;
        }
        avisa(etapa, QStringLiteral("Aguarde. Verificando status do serviço."));
        const QString cnpj = cnpjEmpresa(n.chave.codEmp);
        nfe::ProgramaNFe p = programa();
        nfe::ResultadoNFe x;
        if (c == Caminho::InutilizaNFe) {
            // The number is voided in the year of the note's issue, or the current year when the
            // note has no date.
            const int ano = (n.emissao.isValid() ? n.emissao : QDate::currentDate()).year();
            avisa(etapa, QStringLiteral("Aguarde. Preparando arquivo de envio"));
            const QStringList pedido =
                nfe::pedidoInutilizacao(cnpj, motivo.trimmed().left(255), ano, serieDe(n), n.numero);
            avisa(etapa, QStringLiteral("Aguarde. Enviando ao SeFaz Inutilização."));
            x = p.executa(nfe::Verbo::Inutil, n.numero, n.chaveAcesso, pedido);
            avisa(etapa, QStringLiteral("Aguarde. Transmissão concluida."));
        } else {
            const nfe::LocaisNFe l = nfe::leLocais();
            // The request points at the file of the note's earlier authorisation in the reply
            // folder, named from its number and key.
            const QString caminhoXml =
                QDir::toNativeSeparators(QDir(l.retorno).filePath(nfe::nomeXmlRetorno(n.numero, n.chaveAcesso)));
            // The request carries the reason as one text of up to 255 characters, not cut to the
            // widths of the reason columns as grava stores it.
            x = p.executa(nfe::Verbo::Cancela, n.numero, n.chaveAcesso, nfe::pedidoCancelamento(caminhoXml, motivo.trimmed().left(255)));
            avisa(etapa, QStringLiteral("Aguarde. Transmitindo arquivo de cancelamento."));
        }
        // Without an answer the function stops before the update, so the note keeps its state and
        // the request can be repeated.
        if (x.situacao != nfe::Situacao::Respondida) {
            r.linhasErro = x.linhasErro;
            r.mensagem = (x.mensagem.isEmpty() ? QStringLiteral("O programa da NF-e não respondeu.") : x.mensagem)
                         + QStringLiteral("\nA Nota Fiscal %1 continua como estava.").arg(n.numero);
            return r;
        }
        if (c == Caminho::CancelaNFe) {
            // An answer alone is not enough: it must name this note's key, carry an accepted
            // status and bring a protocol, or a reply meant for another note could mark this one
            // as cancelled.
            if (!respostaDaNota(x.conteudoResposta, n.chaveAcesso) || x.retorno.protocolo.trimmed().isEmpty()) {
                r.mensagem = QStringLiteral("A resposta do programa da NF-e não é o cancelamento da Nota Fiscal %1.\n"
                                            "A Nota Fiscal continua como estava.")
                                 .arg(n.numero);
                return r;
            }
            ev.protocolo = x.retorno.protocolo.trimmed();
            ev.data = x.retorno.data;
            ev.hora = x.retorno.hora;
            ev.xml = x.conteudoResposta;
        }
    }
    avisa(etapa, QStringLiteral("Aguarde. Atualizando dados da NF."));
    // The last step on each road that gets this far; `ev` is still empty unless a sent note was
    // cancelled.
    return grava(tipo, n, c, &linhasDoMotivo, contexto.codUsu, ev);
}

Resultado solicitaServico(const TipoNota &tipo, const ChaveNota &chave, const QStringList &linhasDoMotivo,
                          const ContextoLogin &contexto)
{
    Resultado r;
    std::optional<Nota> lida;
    if (std::optional<Resultado> recusada = verifica(tipo, chave, linhasDoMotivo, contexto, lida))
        return *recusada;
    const Nota &n = *lida;
    const FaceCancelamento &f = tipo.cancelamento();
    if (f.servicoCancelamento.isEmpty()) {
        r.mensagem = QStringLiteral("Notas desta família não são canceladas pelo serviço da NF-e.");
        return r;
    }
    // The service road serves sent notes alone; one that still needs its number voided, or has no
    // NF-e, is turned away before anything is stored.
    if (caminho(n) != Caminho::CancelaNFe) {
        r.mensagem = QStringLiteral("A NF-e %1 não foi enviada ao SEFAZ: pelo serviço da NF-e só uma nota autorizada é "
                                    "cancelada. A Nota Fiscal continua como estava.")
                         .arg(n.numero);
        return r;
    }
    // Sender, configuration and file are tested before the update, so a reason is not stored for a
    // request that could not be sent.
    if (!servicoGuardado()) {
        r.mensagem = QStringLiteral("O serviço da NF-e não está disponível nesta estação. A Nota Fiscal continua como estava.");
        return r;
    }
    if (!nfe::ProgramaNFe::configurado()) {
        r.mensagem = QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e.");
        return r;
    }
    // The service cancels from the authorised XML kept in the reply folder.
    const QString autorizado = QDir(nfe::leLocais().retorno).filePath(nfe::nomeXmlRetorno(n.numero, n.chaveAcesso));
    if (!QFileInfo::exists(autorizado)) {
        r.mensagem = QStringLiteral("Arquivo %1 da NFe não encontrado. Verifique e tente novamente.")
                         .arg(QDir::toNativeSeparators(autorizado));
        r.titulo = QStringLiteral("Cancelamento NFe");
        return r;
    }
    // The service is told the row's id, not the composite key used elsewhere here.
    const QString id = Database::cleaned(Database::scalar(QStringLiteral("Select %1 From %2 Where %3")
                                                              .arg(tipo.colunaId, tipo.tabela, tipo.condicaoChave()),
                                                          tipo.parametrosChave(chave)))
                           .toString()
                           .trimmed();
    // The reason and who asked, on the note still issued and sent.
    QVariantMap params = tipo.parametrosChave(chave);
    // The state is left as it is: the note becomes "Cancelado" when confirmaServico handles the
    // reply, and by then the reason and user are already on it.
    QStringList sets{QStringLiteral("USUCAN = :USUCAN")};
    params.insert(QStringLiteral("USUCAN"), contexto.codUsu);
    const QStringList linhas = linhasMotivo(tipo, linhasDoMotivo);
    for (int i = 0; i < f.colunasMotivo.size(); ++i) {
        sets << QStringLiteral("%1 = :MOTIVO%2").arg(f.colunasMotivo.at(i)).arg(i);
        params.insert(QStringLiteral("MOTIVO%1").arg(i), ouNulo(linhas.value(i)));
    }
    // The same guard as in grava: if the state or the sent flag has changed since the read, the
    // update matches no row and no message leaves.
    params.insert(QStringLiteral("ANTIGASIT"), n.situacao);
    params.insert(QStringLiteral("ENVIADA"), n.envNfe);
    QSqlQuery q = Database::exec(QStringLiteral("Update %1 Set %2 Where %3 and %4 = :ANTIGASIT and %5 = :ENVIADA")
                                     .arg(tipo.tabela, sets.join(QStringLiteral(", ")), tipo.condicaoChave(),
                                          tipo.colunaSituacao, f.colunaEnviada),
                                 params);
    if (q.numRowsAffected() != 1) {
        r.mensagem = QStringLiteral("A Nota Fiscal %1 foi alterada em outra estação. Nada foi gravado.").arg(n.numero);
        return r;
    }
    // Sent after the update has gone through, so the service is not asked to cancel a note whose
    // reason was not stored. `enviado` tells the caller that the request is pending, while `feito`
    // stays untouched.
    servicoGuardado()(mensagemServico(tipo, id));
    r.enviado = true;
    r.mensagem = QStringLiteral("Pedido enviado ao serviço da NF-e: a Nota Fiscal %1 será cancelada quando o serviço "
                                "confirmar o cancelamento no SEFAZ.")
                     .arg(n.numero);
    return r;
}

Resultado confirmaServico(const TipoNota &tipo, const QString &texto)
{
    Resultado r;
    // The service answers with either the name of a reply file or a sentence of its own; the steps
    // below find out which.
    const QString nome = texto.trimmed();
    const QString pasta = nfe::ProgramaNFe::configurado() ? nfe::leLocais().retorno : QString();
    // The name is checked before it is joined to the folder, so a sentence, or a text that is not
    // a valid NF-e file name, is not opened as a path.
    const QString arquivo = pasta.isEmpty() || !NomeArquivoNFeValido(nome) ? QString() : QDir(pasta).filePath(nome);
    QFile f(arquivo);
    if (arquivo.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        // Not a reply of the folder: the service's own words (its refusal).
        r.mensagem = nome.isEmpty() ? QStringLiteral("O serviço da NF-e não confirmou o cancelamento.") : nome;
        return r;
    }
    const QByteArray xml = f.readAll();
    // The reply is the sole source of the note's identity here: the caller passes no key, so the
    // first chNFe in the file decides which note is meant.
    const QString chaveAcesso = valorTag(QString::fromUtf8(xml), QStringLiteral("chNFe")).trimmed();
    const QString recusada = QStringLiteral("A resposta do serviço da NF-e (%1) não é o cancelamento de uma nota "
                                            "autorizada desta família. Nada foi gravado.")
                                 .arg(nome);
    if (!nfe::chaveValida(chaveAcesso)) {
        r.mensagem = recusada;
        return r;
    }
    const FaceCancelamento &face = tipo.cancelamento();
    // Searches this family's table alone, so a reply for a note of another family finds no row and
    // is refused.
    QSqlQuery q = Database::exec(QStringLiteral("Select %1 From %2 Where %3 = :CHAVE")
                                     .arg(tipo.colunasChave.join(QStringLiteral(", ")), tipo.tabela, face.colunaChaveAcesso),
                                 {{QStringLiteral("CHAVE"), chaveAcesso}});
    if (!q.next()) {
        r.mensagem = recusada;
        return r;
    }
    const QSqlRecord rec = q.record();
    // The key is rebuilt column by column, looked up by name, so the order of colunasChave in the
    // Select has no influence.
    const ChaveNota chave = tipo.chaveDe([&q, &rec](const QString &c) { return q.value(rec.indexOf(c)); });
    // The note is read afresh because time has passed since the request, and the state read now is
    // the one grava uses as its guard.
    const std::optional<Nota> n = le(tipo, chave);
    const nfe::LeituraRetorno lido = nfe::leRetornoXml(xml);
    // The note must still be cancellable and the reply must be an accepted event for its key,
    // readable and with a protocol. `!n` comes first, since the tests after it dereference the
    // note.
    if (!n || caminho(*n) != Caminho::CancelaNFe || !recusa(tipo, *n).isEmpty() || !respostaDaNota(xml, chaveAcesso)
        || !lido.ok() || lido.retorno.protocolo.trimmed().isEmpty()) {
        // The note's own refusal is preferred when there is one: a reply delivered twice answers
        // "já Cancelada" the second time and writes nothing.
        r.mensagem = n && !recusa(tipo, *n).isEmpty() ? recusa(tipo, *n) : recusada;
        return r;
    }
    Evento ev;
    ev.protocolo = lido.retorno.protocolo.trimmed();
    ev.data = lido.retorno.data;
    ev.hora = lido.retorno.hora;
    ev.xml = xml;
    // The null reason keeps the text and user stored by solicitaServico.
    r = grava(tipo, *n, Caminho::CancelaNFe, nullptr, 0, ev);
    // On failure the message set by grava stays, including its notice that the authority has
    // already registered the cancellation.
    if (r.feito)
        r.mensagem = QStringLiteral("Nota Fiscal %1 cancelada (protocolo %2).").arg(n->numero).arg(ev.protocolo);
    return r;
}

} // namespace CancelamentoNota
