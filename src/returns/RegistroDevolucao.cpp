/*
 * Keeps the life cycle of sales returns in FatDev and its items in FatDv2. A table of action and
 * state rows decides what may be done; the methods that edit a header or item, move its state or
 * delete it turn the state word into an enum value and pass it through that table before writing.
 * Those writes go out through EscritaGuardada, keyed by the six key columns. A return starts from
 * an invoice found by number or key, is inserted under a unique tag and read back by it. Later
 * steps have a database procedure make the entry note and read that note's state.
 */
#include "returns/RegistroDevolucao.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"

namespace {
using S = SituacaoDevolucao;
using A = AcaoDevolucao;

// These texts reach the user through aplica, which throws the refusal of the matching table row.
// kOutroUsuario is the exception: it is no table refusal but the conflict message given to the
// guarded writes.
const QString kComLancamentos = QStringLiteral("Operação não pode ser realizada. Devolução com lançamentos já realizados.");
const QString kFaturando = QStringLiteral("Operação não pode ser realizada. Devolução em processo de faturamento.");
const QString kCancelada = QStringLiteral("Operação não Pode ser Realizada. Devolução já Cancelada.");
const QString kConcluida = QStringLiteral("Operação não pode ser realizada. Devolução já concluida.");
const QString kNaoConfirmada = QStringLiteral("Operação não pode ser realizada. Devolução não confirmada.");
const QString kEmAlteracao =
    QStringLiteral("Operação não Pode ser Realizada. Entrada em Processo de Alteração dos Itens Devolvidos.");
const QString kAguardandoItens =
    QStringLiteral("Operação não Pode ser Realizada. Entrada Aguardando Conclusão dos Itens a serem Devolvidos.");
const QString kFinal = QStringLiteral("Operação não pode ser realizada. Devolução já encerrada.");
const QString kOutroUsuario = QStringLiteral("Devolução alterada por outro usuário. Consulte-a novamente.");

// An allowed step. It may lead to the same state (de equal to para), which means the action is
// permitted but moves nothing.
TransicaoDevolucao vai(A a, S de, S para) { return {a, de, true, para, {}}; }
// A refusal with a message. The target repeats the starting state, so a caller reading para
// without checking permitida sees no move.
TransicaoDevolucao recusa(A a, S de, const QString &m) { return {a, de, false, de, m}; }
// A refusal without text, marked by the last flag. Through aplica it still throws, with an empty
// message, so the action does not go ahead.
TransicaoDevolucao silencio(A a, S de) { return {a, de, false, de, {}, true}; }

// Builds one row for each action in each of the six known states, plus the single row for Criar.
// decide takes the first row that matches, so a second row for the same action and state would
// have no effect. A new action needs an answer for every state here, since a missing pair ends as
// a silent refusal.
QVector<TransicaoDevolucao> montaTabela()
{
    QVector<TransicaoDevolucao> t;
    // Outra is left out on purpose of this loop: it stands for a word that matches no state, and
    // apart from Criar it gets the fallback answer of decide.
    const S todos[] = {S::NaoConcluido, S::ProcessoAlteracao, S::Concluido, S::Faturando, S::Devolvido, S::Cancelado};
    for (S s : todos) {
        // The entry edits only the two open states.
        if (s == S::NaoConcluido || s == S::ProcessoAlteracao)
            t << vai(A::Editar, s, s);
        else if (s == S::Devolvido)
            t << recusa(A::Editar, s, kComLancamentos);
        else if (s == S::Faturando)
            t << recusa(A::Editar, s, kFaturando);
        else
            t << silencio(A::Editar, s);
        // List F3: a "Concluido" return is reopened for change first.
        if (s == S::Concluido)
            t << vai(A::EditarDaLista, s, S::ProcessoAlteracao);
        else if (s == S::Devolvido)
            t << recusa(A::EditarDaLista, s, kComLancamentos);
        else if (s == S::Faturando)
            t << recusa(A::EditarDaLista, s, kFaturando);
        else if (s == S::Cancelado)
            t << silencio(A::EditarDaLista, s);
        else
            t << vai(A::EditarDaLista, s, s);
        // The confirmation closes an open return either way.
        const bool aberta = s == S::NaoConcluido || s == S::ProcessoAlteracao;
        // Confirming with a note stops at Concluido, because the entry note is still to be issued:
        // EmitirEntrada then leads to Faturando and NumerarEntrada to Devolvido.
        t << (aberta ? vai(A::ConfirmarComNota, s, S::Concluido)
                     : recusa(A::ConfirmarComNota, s, s == S::Faturando ? kFaturando : s == S::Concluido ? kConcluida : kFinal));
        // Confirming without a note skips that chain and ends the return at once in Devolvido.
        t << (aberta ? vai(A::ConfirmarSemNota, s, S::Devolvido)
                     : recusa(A::ConfirmarSemNota, s, s == S::Faturando ? kFaturando : s == S::Concluido ? kConcluida : kFinal));
        // Here too the return goes straight from an open state to Devolvido, with no stop in
        // Concluido or Faturando.
        t << (aberta ? vai(A::ConfirmarNotaGerada, s, S::Devolvido)
                     : recusa(A::ConfirmarNotaGerada, s, s == S::Faturando ? kFaturando : s == S::Concluido ? kConcluida : kFinal));
        // The entry-note chain.
        if (s == S::Concluido)
            t << vai(A::EmitirEntrada, s, S::Faturando);
        else if (s == S::Faturando)
            t << vai(A::EmitirEntrada, s, S::Faturando);
        else if (s == S::ProcessoAlteracao)
            t << recusa(A::EmitirEntrada, s, kEmAlteracao);
        else if (s == S::Devolvido)
            t << recusa(A::EmitirEntrada, s, kConcluida);
        else if (s == S::Cancelado)
            t << recusa(A::EmitirEntrada, s, kCancelada);
        else
            t << recusa(A::EmitirEntrada, s, kAguardandoItens);
        // Giving up the entry note takes the return back to Concluido, from where EmitirEntrada
        // can start again. EmitirEntrada is also allowed in Faturando itself, so an interrupted
        // issue can be resumed without abandoning it first.
        t << (s == S::Faturando ? vai(A::AbandonarEntrada, s, S::Concluido) : recusa(A::AbandonarEntrada, s, kFinal));
        // Only a return in Faturando can receive its number. A repeated call finds Devolvido and
        // is refused as already concluded, so the step cannot be applied twice.
        t << (s == S::Faturando ? vai(A::NumerarEntrada, s, S::Devolvido)
                                : recusa(A::NumerarEntrada, s, s == S::Devolvido ? kConcluida : kFinal));
        // Cancellation of a closed return.
        t << (s == S::Devolvido ? vai(A::Cancelar, s, S::Cancelado)
                                : recusa(A::Cancelar, s, s == S::Cancelado ? kCancelada : kNaoConfirmada));
        // List F6: the open states are deleted; one being invoiced (possibly on another desk)
        // and the final ones are not.
        if (s == S::Cancelado)
            t << recusa(A::ExcluirDaLista, s, kCancelada);
        else if (s == S::Devolvido)
            t << recusa(A::ExcluirDaLista, s, kComLancamentos);
        else if (s == S::Faturando)
            t << recusa(A::ExcluirDaLista, s, kFaturando);
        else
            t << vai(A::ExcluirDaLista, s, s);
        // The list's panels correct nothing of a final return.
        t << (EstadosDevolucao::final(s) ? recusa(A::CorrigirNaLista, s, s == S::Cancelado ? kCancelada : kComLancamentos)
              : s == S::Faturando       ? recusa(A::CorrigirNaLista, s, kFaturando)
                                        : vai(A::CorrigirNaLista, s, s));
        // The note-data panel also checks a confirmed return and corrects its CFOP and date (the
        // columns the database lets change on an issued return); a cancelled one stays as it is.
        t << (s == S::Cancelado    ? recusa(A::ConferirNaLista, s, kCancelada)
              : s == S::Faturando ? recusa(A::ConferirNaLista, s, kFaturando)
                                  : vai(A::ConferirNaLista, s, s));
        // A new header is made in no state: "Criar" is asked of Outra (no return yet).
    }
    // Outra as the starting state means that no header exists. Asking Criar of a known state finds
    // no row and is silently refused.
    t << vai(A::Criar, S::Outra, S::NaoConcluido);
    return t;
}

// The six key columns of a return. The same words serve as column names, as bind names in
// condicaoChave and as keys of the map from parametros, so a change here has to be made in
// parametros too; otherwise the lookup by name yields an empty value for that column.
const char *const kChave[] = {"CODEMP", "DTERES", "NUMRES", "SEQLIB", "SEQFAT", "SEQDEV"};
} // namespace

// Gives the exact word stored in SITDEV, without accents. deTexto compares against these same
// strings, so both directions stay in step when a word changes, but rows already stored keep the
// old word. Outra has no word and gives a null string, which must not be written as a state.
QString EstadosDevolucao::texto(SituacaoDevolucao s)
{
    switch (s) {
    case S::NaoConcluido: return QStringLiteral("Nao Concluido");
    case S::ProcessoAlteracao: return QStringLiteral("Processo de Alteracao");
    case S::Concluido: return QStringLiteral("Concluido");
    case S::Faturando: return QStringLiteral("Faturando");
    case S::Devolvido: return QStringLiteral("Devolvido");
    case S::Cancelado: return QStringLiteral("Cancelado");
    case S::Outra: break;
    }
    return {};
}

// Trailing blanks, as a fixed-width column returns them, are trimmed before the comparison; case
// still counts. "Concluido  " gives Concluido, while "concluido", an empty string or a null gives
// Outra, for which the table allows nothing but Criar.
SituacaoDevolucao EstadosDevolucao::deTexto(const QString &sitDev)
{
    const QString t = sitDev.trimmed();
    for (S s : {S::NaoConcluido, S::ProcessoAlteracao, S::Concluido, S::Faturando, S::Devolvido, S::Cancelado})
        if (t == texto(s))
            return s;
    return S::Outra;
}

const QVector<TransicaoDevolucao> &EstadosDevolucao::tabela()
{
    // Built on the first call and kept for the life of the program, so the references handed out
    // stay valid.
    static const QVector<TransicaoDevolucao> t = montaTabela();
    return t;
}

// Answers without throwing, which suits a caller that only wants to know whether an action is
// open. The returned row is a copy.
TransicaoDevolucao EstadosDevolucao::decide(AcaoDevolucao acao, SituacaoDevolucao de)
{
    for (const TransicaoDevolucao &t : tabela())
        if (t.acao == acao && t.de == de)
            return t;
    // A state word none of the forms knows: nothing is done to it, without a message.
    return silencio(acao, de);
}

// The enforcing form of decide: it returns the state to store, or throws before the caller has
// written anything. Callers that only need the check ignore the returned state, as the edits and
// the deletion do.
SituacaoDevolucao EstadosDevolucao::aplica(AcaoDevolucao acao, SituacaoDevolucao de)
{
    const TransicaoDevolucao t = decide(acao, de);
    if (!t.permitida)
        throw RefusedValueError(t.recusa);
    return t.para;
}

QStringList EstadosDevolucao::filtroSituacao()
{
    return {QStringLiteral("Todos"), QStringLiteral("Cancelado"), QStringLiteral("Concluido"), QStringLiteral("Devolvido"),
            QStringLiteral("Nao Concluido")};
}

// Final means that no entry note is pending and the list corrects nothing more. Devolvido still
// has one way out, its cancellation; Cancelado has none.
bool EstadosDevolucao::final(SituacaoDevolucao s) { return s == S::Devolvido || s == S::Cancelado; }

// --- the record

QString RegistroDevolucao::seqReg(const QDateTime &quando, int codUsu, int aleatorio)
{
    // The tag has a fixed length of 22 characters: 14 for the moment, 3 for the user, 5 for the
    // random part. The remainder keeps the user within its 3 digits: user 7 gives "007" and user
    // 1042 gives "042". Users whose numbers share the last three digits therefore differ only by
    // moment and random part.
    const int usu = qAbs(codUsu) % 1000;
    return quando.toString(QStringLiteral("ddMMyyyyhhmmss")) + QStringLiteral("%1").arg(usu, 3, 10, QLatin1Char('0'))
           + QStringLiteral("%1").arg(qBound(0, aleatorio, 49999), 5, 10, QLatin1Char('0'));
}

namespace {
// Holder of the replaceable tag generator. As a static inside a function it exists from its first
// use, whatever the order in which other static objects are built.
std::function<QString(int)> &geradorSeqReg()
{
    static std::function<QString(int)> g;
    return g;
}
} // namespace

// Replaces the source of tags for the whole process, for instance to get predictable ones. An
// empty function brings back the default of moment, user and random number. A generator that
// repeats a tag makes insere use up its attempts if the database refuses the duplicate.
void RegistroDevolucao::defineGeradorSeqReg(std::function<QString(int)> gerador) { geradorSeqReg() = std::move(gerador); }

QString RegistroDevolucao::novoSeqReg(int codUsu)
{
    if (geradorSeqReg())
        return geradorSeqReg()(codUsu);
    // bounded(50000) yields 0 to 49999, the same range to which seqReg clamps, so no drawn value
    // is altered.
    return seqReg(QDateTime::currentDateTime(), codUsu, int(QRandomGenerator::global()->bounded(50000)));
}

namespace {
// Reads by position, so the indexes 0 to 12 must follow the column order of kSelNota; a column
// added in the middle there shifts everything after it. Values missing from the joined tables
// become 0 or an empty string, and seqDev is not set, since an invoice has no return number.
NotaVenda notaDaLinha(const QSqlQuery &q)
{
    NotaVenda n;
    n.chave.codEmp = q.value(0).toInt();
    n.chave.dteRes = q.value(1).toDate();
    n.chave.numRes = q.value(2).toInt();
    n.chave.seqLib = q.value(3).toInt();
    n.chave.seqFat = q.value(4).toInt();
    n.sitFat = q.value(5).toString().trimmed();
    n.ufeFat = q.value(6).toString().trimmed();
    n.nroNfs = q.value(7).toInt();
    n.apeEmp = q.value(8).toString().trimmed();
    n.nomCli = q.value(9).toString().trimmed();
    n.codCli = q.value(10).toInt();
    n.codVen = q.value(11).toInt();
    n.apeVen = q.value(12).toString().trimmed();
    return n;
}

// The joins are outer ones so that an invoice still appears when its company, client, order or
// seller row is missing. The client comes from the invoice, but the seller is reached through the
// order (PedRes), which is why that join must come before FinVen.
const QString kSelNota = QStringLiteral(
    "Select FatPed.CodEmp, FatPed.DteRes, FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat, FatPed.SitFat, FatPed.UfeFat,"
    " FatPed.NroNfs, GerEmp.ApeEmp, FinCli.NomCli, FatPed.CodCli, PedRes.CodVen, FinVen.ApeVen From FatPed"
    " Left Join GerEmp On GerEmp.CodEmp = FatPed.CodEmp Left Join FinCli On FinCli.CodCli = FatPed.CodCli"
    " Left Join PedRes On PedRes.CodEmp = FatPed.CodEmp and PedRes.DteRes = FatPed.DteRes and PedRes.NumRes = FatPed.NumRes"
    " Left Join FinVen On FinVen.CodVen = PedRes.CodVen");
} // namespace

// Returns a list because one invoice number may belong to several invoices, for example of
// different companies; the person then has to choose. Zero or a negative number gives an empty
// list without asking the database. No state is filtered here: recusaNota judges the invoice
// chosen.
QList<NotaVenda> RegistroDevolucao::notasDoNumero(int nroNfs)
{
    QList<NotaVenda> r;
    if (nroNfs <= 0)
        return r;
    QSqlQuery q = Database::exec(kSelNota + QStringLiteral(" Where FatPed.NroNfs = :N Order by FatPed.CodEmp, FatPed.DteRes,"
                                                           " FatPed.NumRes, FatPed.SeqLib, FatPed.SeqFat"),
                                 {{QStringLiteral("N"), nroNfs}});
    while (q.next())
        r << notaDaLinha(q);
    return r;
}

// Finds the invoice by five key parts; k.seqDev plays no role. An empty result means that no such
// invoice exists.
std::optional<NotaVenda> RegistroDevolucao::notaDaChave(const ChaveNota &k)
{
    QSqlQuery q = Database::exec(kSelNota + QStringLiteral(" Where FatPed.CodEmp = :CODEMP and FatPed.DteRes = :DTERES and"
                                                           " FatPed.NumRes = :NUMRES and FatPed.SeqLib = :SEQLIB and"
                                                           " FatPed.SeqFat = :SEQFAT"),
                                 {{QStringLiteral("CODEMP"), k.codEmp},
                                  {QStringLiteral("DTERES"), k.dteRes},
                                  {QStringLiteral("NUMRES"), k.numRes},
                                  {QStringLiteral("SEQLIB"), k.seqLib},
                                  {QStringLiteral("SEQFAT"), k.seqFat}});
    if (!q.next())
        return std::nullopt;
    return notaDaLinha(q);
}

// Returns the reason why an invoice cannot be returned, or an empty string when it can. The state
// is judged first, so the items are counted only for a "Faturado" invoice. An unknown state word
// counts as not confirmed.
QString RegistroDevolucao::recusaNota(const NotaVenda &n)
{
    // A NotaVenda that was never filled from a row is caught here, before its state is looked at.
    if (n.chave.numRes <= 0)
        return QStringLiteral("Nota fiscal informada não localizada.");
    if (n.sitFat == QLatin1String("Em Aberto") || n.sitFat == QLatin1String("Nao Concluido"))
        return QStringLiteral("Nota fiscal informada não confirmada.");
    if (n.sitFat == QLatin1String("Cancelado"))
        return QStringLiteral("Nota fiscal informada cancelada.");
    if (n.sitFat == QLatin1String("Devolvido"))
        return QStringLiteral("Nota fiscal informada já devolvida.");
    if (n.sitFat != QLatin1String("Faturado"))
        return QStringLiteral("Nota fiscal informada não confirmada.");
    // Counts the items whose QtdPe2 does not yet equal QtpPe2, with a null QtdPe2 taken as 0. An
    // item with 10 in QtpPe2 counts while QtdPe2 is null or 4 and stops counting at 10. One such
    // item is enough to keep the invoice returnable.
    const int abertos = Database::scalar(
                            QStringLiteral("Select Count(*) From FatPe2 Where FatPe2.CodEmp = :CODEMP and FatPe2.DteRes = :DTERES"
                                           " and FatPe2.NumRes = :NUMRES and FatPe2.SeqLib = :SEQLIB and FatPe2.SeqFat = :SEQFAT"
                                           " and Coalesce(FatPe2.QtdPe2, 0) <> FatPe2.QtpPe2"),
                            {{QStringLiteral("CODEMP"), n.chave.codEmp},
                             {QStringLiteral("DTERES"), n.chave.dteRes},
                             {QStringLiteral("NUMRES"), n.chave.numRes},
                             {QStringLiteral("SEQLIB"), n.chave.seqLib},
                             {QStringLiteral("SEQFAT"), n.chave.seqFat}})
                            .toInt();
    if (abertos <= 0)
        return QStringLiteral("Nota fiscal informada com devolução já realizada.");
    return {};
}

// Chooses the LocPfa word that descricaoPerfil searches for. "EX" is tested first, so it wins even
// when the company's state is also "EX". Case and outer blanks do not matter: " sp" against "SP"
// gives "Mesmo Estado". An empty state gives "Outros Estados", even when the company's is empty as
// well.
QString RegistroDevolucao::localPerfil(const QString &ufeDev, const QString &ufEmpresa)
{
    const QString uf = ufeDev.trimmed().toUpper();
    if (uf == QLatin1String("EX"))
        return QStringLiteral("Importacao ou Exportacao");
    if (!uf.isEmpty() && uf == ufEmpresa.trimmed().toUpper())
        return QStringLiteral("Mesmo Estado");
    return QStringLiteral("Outros Estados");
}

// Only incoming patterns of the returns model for the given location qualify. An empty text means
// either that no code was given or that no such pattern exists, so it can serve to check a typed
// code.
QString RegistroDevolucao::descricaoPerfil(const QString &codPfa, const QString &local)
{
    if (codPfa.trimmed().isEmpty())
        return {};
    return Database::scalar(QStringLiteral("Select EstPfa.DscPfa From EstPfa Where EstPfa.TipPfa = 'Entrada'"
                                           " and EstPfa.CodPfa = :CodPfa and EstPfa.LocPfa = :LocPfa"
                                           " and EstPfa.ModPfa = 'Devolucoes'"),
                            {{QStringLiteral("CodPfa"), codPfa.trimmed()}, {QStringLiteral("LocPfa"), local}})
        .toString()
        .trimmed();
}

// Creates the header in "Nao Concluido" and returns its full key. All checks run before the first
// write, on the invoice as just read and not on the caller's copy, and each refusal is thrown as
// RefusedValueError.
ChaveNota RegistroDevolucao::insere(const NovaDevolucao &d)
{
    // The invoice as it stands now: the one the person chose, still returnable.
    const std::optional<NotaVenda> nota = notaDaChave(d.nota.chave);
    // The number is compared as well as the key: if the invoice under this key no longer has the
    // number the person saw, it is treated as not found.
    if (!nota || nota->nroNfs != d.nota.nroNfs)
        throw RefusedValueError(QStringLiteral("Nota fiscal informada não localizada."));
    if (const QString r = recusaNota(*nota); !r.isEmpty())
        throw RefusedValueError(r);
    if (!d.dteDev.isValid())
        throw RefusedValueError(QStringLiteral("Campo de preenchimento obrigatório não informado."));
    // Client and seller come from the order. Without an order row the map stays empty and both
    // columns are bound as null.
    const QVariantMap pedido = [&] {
        QSqlQuery q = Database::exec(QStringLiteral("Select PedRes.CodCli, PedRes.CodVen From PedRes Where PedRes.CodEmp = :E"
                                                    " and PedRes.DteRes = :D and PedRes.NumRes = :N"),
                                     {{QStringLiteral("E"), nota->chave.codEmp},
                                      {QStringLiteral("D"), nota->chave.dteRes},
                                      {QStringLiteral("N"), nota->chave.numRes}});
        QVariantMap m;
        if (q.next()) {
            m.insert(QStringLiteral("CODCLI"), q.value(0));
            m.insert(QStringLiteral("CODVEN"), q.value(1));
        }
        return m;
    }();
    const QString codCf1 =
        Database::scalar(QStringLiteral("Select CodCf1 From EstPfa Where CodPfa = :P and TipPfa = 'Entrada'"),
                         {{QStringLiteral("P"), d.codPfa.trimmed()}})
            .toString()
            .trimmed();
    // The texts and zeros written directly in the statement are the starting values of a header
    // without items. FLGDEV starts as a blank, which alternaSeparaTudo treats as not marked.
    static const QString sql = QStringLiteral(
        "Insert Into FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NUMNFS, DTEDEV, HREDEV, UFEDEV, CODCLI, CODVEN,"
        " CODPFA, TIPPFA, NFSCLI, SERNOT, FLGFSC, FLGSIN, CODCF1, SITDEV, SEQREG, CODUSU, FLGDEV, FLGENT, FLGSAI,"
        " SEQITE, QTIDEV, LINDEV, QTDVOL, QTDNFS, SEQDSE, QTDDEV, QTDDSE, INFLIQ, INFBRT, BASICM, TOTICM, BASSUB,"
        " TOTSUB, TOTDEV, TOTFRT, TOTSEG, TOTDES, TOTIPI, TOTGER, TOTDSR)"
        " Values (:CODEMP, :DTERES, :NUMRES, :SEQLIB, :SEQFAT, 1, :NUMNFS, :DTEDEV, :HREDEV, :UFEDEV, :CODCLI, :CODVEN,"
        " :CODPFA, 'Entrada', :NFSCLI, :SERNOT, :FLGFSC, 'Sim', :CODCF1, 'Nao Concluido', :SEQREG, :CODUSU, ' ', 'X', ' ',"
        " 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    // Declared outside the loop because the tag of the successful attempt is needed afterwards to
    // find the row.
    QString tag;
    for (int tentativa = 0;; ++tentativa) {
        tag = novoSeqReg(d.codUsu);
        // Built anew for each attempt, since the tag and the time change. A customer note number
        // of 0 or less and an empty CFOP are bound as typed nulls, so the columns hold no value
        // instead of 0 or an empty text.
        QVariantMap p{{QStringLiteral("CODEMP"), nota->chave.codEmp},
                      {QStringLiteral("DTERES"), nota->chave.dteRes},
                      {QStringLiteral("NUMRES"), nota->chave.numRes},
                      {QStringLiteral("SEQLIB"), nota->chave.seqLib},
                      {QStringLiteral("SEQFAT"), nota->chave.seqFat},
                      {QStringLiteral("NUMNFS"), nota->nroNfs},
                      {QStringLiteral("DTEDEV"), d.dteDev},
                      {QStringLiteral("HREDEV"), QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))},
                      {QStringLiteral("UFEDEV"), nota->ufeFat},
                      {QStringLiteral("CODCLI"), pedido.value(QStringLiteral("CODCLI"))},
                      {QStringLiteral("CODVEN"), pedido.value(QStringLiteral("CODVEN"))},
                      {QStringLiteral("CODPFA"), d.codPfa.trimmed()},
                      {QStringLiteral("NFSCLI"), d.nfsCli > 0 ? QVariant(d.nfsCli) : QVariant(QMetaType(QMetaType::Int))},
                      {QStringLiteral("SERNOT"), d.serNot.trimmed()},
                      {QStringLiteral("FLGFSC"), d.flgFsc},
                      {QStringLiteral("CODCF1"), codCf1.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(codCf1)},
                      {QStringLiteral("SEQREG"), tag},
                      {QStringLiteral("CODUSU"), d.codUsu}};
        // Each attempt has its own transaction, left without a commit when the insert fails. Only
        // -803, the Firebird code for a duplicate key, leads to another try; other errors go
        // straight to the caller. The counter runs from 0 to 4, so the fifth duplicate is thrown.
        try {
            TransactionScope t;
            Database::exec(sql, p);
            t.commit();
            break;
        } catch (const DbError &e) {
            // Another header took the tag (or the return number) at the same moment: a new tag.
            if (e.sqlCode() != -803 || tentativa >= 4)
                throw;
        }
    }
    // The key is read back through the tag and not assembled from the values sent, so the caller
    // gets the SEQDEV that the row really holds.
    QSqlQuery q = Database::exec(QStringLiteral(" Select FatDev.CodEmp, FatDev.DteRes, FatDev.NumRes, FatDev.SeqLib,"
                                                " FatDev.SeqFat, FatDev.SeqDev From FatDev Where FatDev.SeqReg = :SeqReg"),
                                 {{QStringLiteral("SeqReg"), tag}});
    if (!q.next())
        throw DbError(UpdateConflictError::naoEncontrado());
    ChaveNota k;
    k.codEmp = q.value(0).toInt();
    k.dteRes = q.value(1).toDate();
    k.numRes = q.value(2).toInt();
    k.seqLib = q.value(3).toInt();
    k.seqFat = q.value(4).toInt();
    k.seqDev = q.value(5).toInt();
    return k;
}

namespace {
// Common start of every guarded write to a header: the table, the six key columns and the message
// for a conflict. The caller still has to add the state it read and the changes, and then run it.
EscritaGuardada escritaCabecalho(const ChaveNota &k)
{
    EscritaGuardada e(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(k);
    for (const char *c : kChave)
        e.chave(QString::fromLatin1(c), p.value(QString::fromLatin1(c)));
    e.mensagemConflito(kOutroUsuario);
    return e;
}
} // namespace

// Changes header columns without moving the state. antigos should hold the value read for each
// column in novos: a column missing there is passed with an empty old value. The state is used
// twice, first to decide whether editing is allowed and then as a condition of the write, in case
// it changed since it was read.
void RegistroDevolucao::alteraCabecalho(const ChaveNota &k, const QString &sitLida, const QVariantMap &antigos,
                                        const QVariantMap &novos)
{
    EstadosDevolucao::aplica(A::Editar, EstadosDevolucao::deTexto(sitLida));
    EscritaGuardada e = escritaCabecalho(k);
    e.exige(QStringLiteral("SITDEV"), sitLida);
    for (auto it = novos.cbegin(); it != novos.cend(); ++it)
        e.altera(it.key(), antigos.value(it.key()), it.value());
    e.atualiza();
}

// Returns a message, or an empty string when the quantities are acceptable. Zero is accepted for
// both; a negative value is refused before any rounding.
QString RegistroDevolucao::confereQuantidades(const Decimal &ultQtd, const Decimal &qtdRma, const ItemDevolucao &lido)
{
    if (ultQtd < Decimal() || qtdRma < Decimal())
        return QStringLiteral("Quantidade informada inválida.");
    // The limit is the open balance plus the quantity this line already holds, because the new
    // quantity replaces the old one. With a balance of 3 and 2 already on the line, 5 passes and
    // 5.0001 is refused. Both sides are rounded to 4 decimals, so digits beyond the fourth cannot
    // cause a refusal alone.
    const Decimal limite = (lido.sldDv2 + lido.qtdDv2).rounded(4);
    if (ultQtd.rounded(4) > limite)
        return QStringLiteral("Quantidade informada maior que o saldo a devolver.");
    if (qtdRma.rounded(4) > ultQtd.rounded(4))
        return QStringLiteral("Quantidade para RMA maior que a quantidade devolvida.");
    return {};
}

// Handing over the CFOP that was read as the new one makes gravaItem find no difference for a code
// of up to ten characters, so just the quantities are compared and written.
void RegistroDevolucao::gravaQuantidades(const ChaveNota &k, const ItemDevolucao &lido, const Decimal &ultQtd,
                                         const Decimal &qtdRma)
{
    gravaItem(k, lido, ultQtd, qtdRma, lido.codCfo);
}

// Stores one item in two stages: the quantities are checked against the row as read, then the
// write runs in a transaction that also confirms the state of the header. lido must be the item as
// last read, since its values are the old side of each change.
void RegistroDevolucao::gravaItem(const ChaveNota &k, const ItemDevolucao &lido, const Decimal &ultQtd,
                                  const Decimal &qtdRma, const QString &codCfo)
{
    if (const QString r = confereQuantidades(ultQtd, qtdRma, lido); !r.isEmpty())
        throw RefusedValueError(r);
    EscritaGuardada e(QStringLiteral("FatDv2"));
    const QVariantMap p = parametros(k);
    for (const char *c : kChave)
        e.chave(QString::fromLatin1(c), p.value(QString::fromLatin1(c)));
    e.chave(QStringLiteral("SEQDV2"), lido.seqDv2);
    e.mensagemConflito(kOutroUsuario);
    // Old and new values go through the same rounding and conversion, so a quantity that did not
    // change gives two equal numbers and not a false difference in the last digits.
    e.altera(QStringLiteral("ULTQTD"), lido.ultQtd.rounded(4).toDouble(), ultQtd.rounded(4).toDouble());
    e.altera(QStringLiteral("QTDRMA"), lido.qtdRma.rounded(4).toDouble(), qtdRma.rounded(4).toDouble());
    // The code is cut to ten characters and compared without outer blanks. An empty code means
    // null on either side, so clearing the field stores a null and not an empty text.
    const QString cfo = codCfo.trimmed().left(10);
    if (cfo != lido.codCfo.trimmed())
        e.altera(QStringLiteral("CODCFO"), lido.codCfo.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(lido.codCfo),
                 cfo.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cfo));
    // Opened before the state is read, so that the check and the write belong to the same
    // transaction. An exception from either leaves the scope without the commit.
    TransactionScope t;
    // The return must still be open for change (another desk may have confirmed it).
    const QString sit = situacaoAtual(k);
    // If the header has been deleted meanwhile, situacaoAtual gives an empty text, which becomes
    // Outra and is refused with an empty message.
    EstadosDevolucao::aplica(A::Editar, EstadosDevolucao::deTexto(sit));
    e.atualiza();
    t.commit();
}

// Without a positive balance the result is 0, whatever ultQtd holds. With one, a positive ultQtd
// is added to it: 2 and a balance of 3 give 5, 0 and 3 give 3, 4 and 0 give 0.
Decimal RegistroDevolucao::quantidadeEspaco(const Decimal &ultQtd, const Decimal &sldDv2)
{
    if (sldDv2 > Decimal())
        return ultQtd > Decimal() ? (ultQtd + sldDv2).rounded(4) : sldDv2;
    return Decimal();
}

void RegistroDevolucao::alternaSeparaTudo(const ChaveNota &k, const QString &sitLida, const QString &flgDevLido)
{
    EstadosDevolucao::aplica(A::Editar, EstadosDevolucao::deTexto(sitLida));
    // Anything but "*" counts as not marked, including null and blank, so the first call marks the
    // return and the next one clears it with a blank, not with a null.
    const QString novo = flgDevLido.trimmed() == QLatin1String("*") ? QStringLiteral(" ") : QStringLiteral("*");
    EscritaGuardada e = escritaCabecalho(k);
    e.exige(QStringLiteral("SITDEV"), sitLida);
    // A null that was read is passed on as a null and not as an empty text, so that the old value
    // matches what the database holds.
    e.altera(QStringLiteral("FLGDEV"), flgDevLido.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(flgDevLido),
             novo);
    e.atualiza();
}

// Moves a return along the table and writes the given columns in the same statement, so state and
// accompanying data cannot be stored one without the other. The new state is not the caller's
// choice: it follows from the action and the state read. For example, ConfirmarComNota on "Nao
// Concluido" writes "Concluido".
void RegistroDevolucao::mudaSituacao(const ChaveNota &k, AcaoDevolucao acao, const QString &sitLida,
                                     const QVariantMap &antigos, const QVariantMap &colunas)
{
    const SituacaoDevolucao para = EstadosDevolucao::aplica(acao, EstadosDevolucao::deTexto(sitLida));
    EscritaGuardada e = escritaCabecalho(k);
    e.altera(QStringLiteral("SITDEV"), sitLida, EstadosDevolucao::texto(para));
    for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
        e.altera(it.key(), antigos.value(it.key()), it.value());
    // Some actions keep the state, such as EmitirEntrada on "Faturando". If no other column
    // differs either, there is no change to carry the state read, so it is demanded explicitly.
    if (!e.alteraAlgo())
        e.exige(QStringLiteral("SITDEV"), sitLida);
    e.atualiza();
}

// Allowed for the two open states and for "Concluido". The state read is also a condition of the
// deletion, so a return that another desk has since begun to invoice is not removed on the
// strength of an old list.
void RegistroDevolucao::exclui(const ChaveNota &k, const QString &sitLida)
{
    EstadosDevolucao::aplica(A::ExcluirDaLista, EstadosDevolucao::deTexto(sitLida));
    EscritaGuardada e = escritaCabecalho(k);
    e.exige(QStringLiteral("SITDEV"), sitLida);
    e.exclui();
}

// Reads the state afresh instead of relying on what a form still shows. An empty text means that
// the return no longer exists or has no state.
QString RegistroDevolucao::situacaoAtual(const ChaveNota &k)
{
    return Database::scalar(QStringLiteral("Select SitDev From FatDev Where ") + condicaoChave(QStringLiteral("FatDev")),
                            parametros(k))
        .toString()
        .trimmed();
}

// Takes a function that gives a value by column name, so the key can come from a query, a map or a
// grid row alike. Missing values become 0 or an invalid date; no check is made here.
ChaveNota RegistroDevolucao::chaveDe(const std::function<QVariant(const QString &)> &valor)
{
    ChaveNota k;
    k.codEmp = valor(QStringLiteral("CODEMP")).toInt();
    k.dteRes = valor(QStringLiteral("DTERES")).toDate();
    k.numRes = valor(QStringLiteral("NUMRES")).toInt();
    k.seqLib = valor(QStringLiteral("SEQLIB")).toInt();
    k.seqFat = valor(QStringLiteral("SEQFAT")).toInt();
    k.seqDev = valor(QStringLiteral("SEQDEV")).toInt();
    return k;
}

// Binds for the condition made by condicaoChave. The names must match its placeholders one for
// one.
QVariantMap RegistroDevolucao::parametros(const ChaveNota &k)
{
    return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("DTERES"), k.dteRes},
            {QStringLiteral("NUMRES"), k.numRes}, {QStringLiteral("SEQLIB"), k.seqLib},
            {QStringLiteral("SEQFAT"), k.seqFat}, {QStringLiteral("SEQDEV"), k.seqDev}};
}

// Builds the key condition from kChave, each column with a placeholder of the same name:
// "FatDev.CODEMP = :CODEMP and FatDev.DTERES = :DTERES" and so on. The table prefix keeps the
// columns unambiguous in joins, as in notaEntrada, where FatGer also has a CodEmp.
QString RegistroDevolucao::condicaoChave(const QString &tabela)
{
    QStringList c;
    for (const char *n : kChave)
        c << QStringLiteral("%1.%2 = :%2").arg(tabela, QString::fromLatin1(n));
    return c.join(QStringLiteral(" and "));
}

// Has the database make the entry note for a return and gives back the number from the first
// output column. The commit comes only after a positive number has been seen; each failure throws
// before it, so no note is reported that was not made.
int RegistroDevolucao::geraNotaEntrada(int idFatDev, const QString &seqGer)
{
    TransactionScope t;
    // Run, not selected: an error of the procedure is raised by the statement itself (a selected
    // procedure that fails while its row is fetched would read as no row, a note never made).
    QSqlQuery q = Database::exec(QStringLiteral("Execute Procedure DEV_FATGER(:ID, :SEQGER)"),
                                 {{QStringLiteral("ID"), idFatDev}, {QStringLiteral("SEQGER"), seqGer}});
    if (!q.next()) {
        // A missing row has two meanings: with an error on the query it is a database failure and
        // is thrown as such, without one the procedure simply returned nothing and the user is
        // told that no note was made.
        if (q.lastError().isValid())
            throw DbError(q.lastError());
        throw RefusedValueError(QStringLiteral("Nota Fiscal de Entrada não gerada."));
    }
    const int n = q.value(0).toInt();
    if (n <= 0)
        throw RefusedValueError(QStringLiteral("Nota Fiscal de Entrada não gerada."));
    t.commit();
    return n;
}

// Looks up the entry note tied to a return. A default object comes back when the return itself is
// not found.
NotaEntradaDevolucao RegistroDevolucao::notaEntrada(const ChaveNota &k)
{
    NotaEntradaDevolucao n;
    QSqlQuery q = Database::exec(QStringLiteral("Select FatDev.NumGer, FatGer.SitGer, FatGer.NroNfs, FatGer.NumGer From FatDev"
                                                " Left Join FatGer On FatGer.CodEmp = FatDev.CodEmp and FatGer.NumGer = FatDev.NumGer"
                                                " Where ")
                                     + condicaoChave(QStringLiteral("FatDev")),
                                 parametros(k));
    if (!q.next())
        return n;
    n.numGer = q.value(0).toInt();
    // Tests the number from the joined FatGer row, not the one kept in FatDev. The outer join
    // keeps the return even if its note is gone, so numGer may be filled while existe is false.
    n.existe = !q.value(3).isNull();
    n.sitGer = q.value(1).toString().trimmed();
    n.nroNfs = q.value(2).toInt();
    return n;
}
