/*
 * Carries a return's entry note through the FatDev row, from taking the return to marking its
 * print. le reads the row into a Lida, and the writes (toma, retoma, abandona, numera, confirma,
 * marcaImpressa) compare the row with that snapshot through EscritaGuardada, so a change made by
 * another desk stops them. A write does not refresh the Lida it was given: read again with le
 * before the next step, or the guards compare with old values. The states and guards lead from
 * posse and toma through the number checks to numera and confirma, then imprime and marcaImpressa.
 * The check and text functions write nothing.
 */
#include "returns/EntradaDevolucao.h"

#include <QSqlQuery>

#include "notebase/EmissaoNota.h"
#include "notebase/ObservacoesNota.h"
#include "notebase/print/FonteNotaDevolucao.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/Query.h"
#include "returns/RegistroDevolucao.h"
#include "services/Funcoes.h"

namespace {
// Same order as the first nine columns of the select in le, whose loop pairs name i with value i.
// A column added or moved here needs the same change there, or values land under the wrong names
// and the guards compare the wrong things.
const char *const kGuardadas[] = {"SITDEV", "NRONFS", "CONEMI", "FLGNFS", "FLGNFE",
                                  "ENVNFE", "FLGIMP", "FLGATU", "FLGNOT"};

// Blanks around the word and its case do not count; a null becomes an empty text and so reads as
// false.
bool dveSim(const QVariant &v) { return Database::cleaned(v).toString().trimmed().compare(QLatin1String("Sim"), Qt::CaseInsensitive) == 0; }

// Starts a guarded write on the one FatDev row of the return, found by its six key columns. The
// writes below build on it and add their own changes and conditions; nothing reaches the database
// before atualiza.
EscritaGuardada escrita(const EntradaDevolucao::Lida &l)
{
    EscritaGuardada e(QStringLiteral("FatDev"));
    const QVariantMap p = EntradaDevolucao::parametros(l.chave);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        e.chave(it.key(), it.value());
    return e;
}

// The old value for a guard, as le stored it. Only names listed in kGuardadas are found; another
// name gives an invalid QVariant, and the guard would then compare with that instead of what the
// row held.
QVariant lido(const EntradaDevolucao::Lida &l, const char *coluna) { return l.lida.value(QLatin1String(coluna)); }
} // namespace

QString PreenchimentoEntrada::numeroNota()
{
    // The number comes from the loaded header record, so it is the one numera has written to the
    // row.
    return PreencheZeros(QString::number(m_cab.inteiro(QStringLiteral("NRONFS"))), 6);
}

void PreenchimentoEntrada::folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima)
{
    // The base fills the sheet first, so the blank put in field 127 below is the last word on a
    // sheet that is not the final one.
    PreenchimentoDevolucao::folha(campos, fonte, folha, ultima);
    if (!ultima)
        campos.set(127, QStringLiteral(" "), QStringLiteral("Comp20"));
}

namespace EntradaDevolucao {

QVariantMap parametros(const ChaveNota &k)
{
    // The names serve twice: as the bind names of the selects in this namespace and as the column
    // names of the guarded write's key in escrita. Renaming one breaks both uses.
    return {{QStringLiteral("CODEMP"), k.codEmp}, {QStringLiteral("DTERES"), k.dteRes},
            {QStringLiteral("NUMRES"), k.numRes}, {QStringLiteral("SEQLIB"), k.seqLib},
            {QStringLiteral("SEQFAT"), k.seqFat}, {QStringLiteral("SEQDEV"), k.seqDev}};
}

Lida le(const ChaveNota &chave)
{
    // Left joins, so a return whose client or issuing user has no row is still read, with those
    // names empty. The columns after the first nine are taken by position below.
    QSqlQuery q = Database::exec(
        QStringLiteral("select d.SITDEV, d.NRONFS, d.CONEMI, d.FLGNFS, d.FLGNFE, d.ENVNFE, d.FLGIMP, d.FLGATU, d.FLGNOT,"
                       " d.USUEMI, d.DTHEMI, d.ATUEST, d.INTFIN, d.TOTDEV, c.NOMCLI, u.LOGUSU"
                       " from FatDev d left join FinCli c on c.CODCLI = d.CODCLI"
                       " left join GerUsu u on u.CODUSU = d.USUEMI"
                       " where d.CODEMP = :CODEMP and d.DTERES = :DTERES and d.NUMRES = :NUMRES"
                       " and d.SEQLIB = :SEQLIB and d.SEQFAT = :SEQFAT and d.SEQDEV = :SEQDEV"),
        parametros(chave));
    Lida l;
    // Set before the row is looked for: a Lida with existe false still says which return was asked
    // for.
    l.chave = chave;
    if (!q.next())
        return l;
    l.existe = true;
    // Values are kept as read, apart from Database::cleaned, because they go back to the database
    // as the old values of the guards.
    for (int i = 0; i < int(std::size(kGuardadas)); ++i)
        l.lida.insert(QLatin1String(kGuardadas[i]), Database::cleaned(q.value(i)));
    l.sitDev = l.lida.value(QStringLiteral("SITDEV")).toString().trimmed();
    l.nroNfs = q.value(1).toInt();
    // Kept as a QVariant, unlike the user code, so that posse can tell "no connection recorded"
    // from a number.
    l.conEmi = Database::cleaned(q.value(2));
    l.nfe = dveSim(q.value(4));
    // A null user becomes 0 here; toma and retoma turn the 0 back into a null for their guards.
    l.usuEmi = q.value(9).toInt();
    l.dthEmi = q.value(10).toDateTime();
    l.atuEst = dveSim(q.value(11));
    l.intFin = dveSim(q.value(12));
    l.totDev = Decimal::fromDouble(q.value(13).toDouble(), 2);
    l.nomCli = Database::cleaned(q.value(14)).toString().trimmed();
    l.logUsuEmi = Database::cleaned(q.value(15)).toString().trimmed();
    return l;
}

qint64 conexaoAtual()
{
    // RDB$DATABASE is Firebird's one-row table, so the select gives one value. The id belongs to
    // the connection, not to the desk: after a reconnection the desk has another id, and posse
    // reports its own earlier hold as Alheia.
    return Database::scalar(QStringLiteral("select CURRENT_CONNECTION from RDB$DATABASE")).toLongLong();
}

Posse posse(const Lida &l)
{
    // The database is asked for the connection id only in the "Faturando" state with a holder
    // recorded. With 57 in CONEMI, connection 57 gets Minha and connection 58 gets Alheia; a null
    // CONEMI falls through to Alheia.
    const SituacaoDevolucao s = EstadosDevolucao::deTexto(l.sitDev);
    if (s == SituacaoDevolucao::Concluido)
        return Posse::Livre;
    if (s != SituacaoDevolucao::Faturando)
        return Posse::Recusada;
    if (!l.conEmi.isNull() && l.conEmi.toLongLong() == conexaoAtual())
        return Posse::Minha;
    return Posse::Alheia;
}

void toma(const Lida &l, int codUsu)
{
    // A return that is gone is reported as a conflict, the same kind of error as a row changed by
    // another desk, before its empty state is looked up in the state table.
    if (!l.existe)
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    const SituacaoDevolucao de = EstadosDevolucao::deTexto(l.sitDev);
    // Called for its refusal, the result is not used. It must come before the early return below,
    // which would otherwise let every state but "Concluido" pass in silence.
    EstadosDevolucao::aplica(AcaoDevolucao::EmitirEntrada, de);
    if (de != SituacaoDevolucao::Concluido)
        return; // held already ("Faturando"): the caller decided who may go on
    EscritaGuardada e = escrita(l);
    // The old USUEMI and DTHEMI are rebuilt from the typed fields, since kGuardadas lacks them: 0
    // and an invalid date stand for the null that was read. State, connection, user and time
    // change in one write, so a return is not left "Faturando" without its holder.
    e.altera(QStringLiteral("SITDEV"), lido(l, "SITDEV"), EstadosDevolucao::texto(SituacaoDevolucao::Faturando))
        .altera(QStringLiteral("CONEMI"), lido(l, "CONEMI"), conexaoAtual())
        .altera(QStringLiteral("USUEMI"), l.usuEmi == 0 ? QVariant() : QVariant(l.usuEmi), codUsu)
        .altera(QStringLiteral("DTHEMI"), l.dthEmi.isValid() ? QVariant(l.dthEmi) : QVariant(),
                QDateTime::currentDateTime());
    e.exige(QStringLiteral("SITDEV"), lido(l, "SITDEV"));
    e.mensagemConflito(QStringLiteral("Devolução tomada para emissão da nota fiscal de entrada em outra estação."));
    e.atualiza();
}

QString perguntaRetomada(const Lida &l)
{
    // Names the holder by the best thing known: the login, else the user code, else "outra
    // estação". User 12 without a login gives "por 12"; without a valid date the "em ..." part is
    // left out.
    QString quem = l.logUsuEmi.isEmpty() ? (l.usuEmi > 0 ? QString::number(l.usuEmi) : QStringLiteral("outra estação"))
                                         : l.logUsuEmi;
    QString quando = l.dthEmi.isValid() ? QStringLiteral(" em ") + l.dthEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm"))
                                        : QString();
    return QStringLiteral("Devolução em emissão da nota fiscal de entrada por ") + quem + quando
        + QStringLiteral(". Assumir a emissão nesta estação ?");
}

QString semDireitoRetomada()
{
    return QStringLiteral("Devolução em emissão da nota fiscal de entrada em outra estação. Usuário sem permissão para "
                          "assumir a emissão.");
}

void retoma(const Lida &l, int codUsu, bool comDireito)
{
    // The right is tested before the state, and both before the write is built, so a refusal
    // leaves the row untouched.
    if (!comDireito)
        throw RefusedValueError(semDireitoRetomada());
    // Only "Faturando" can be taken over. The refusal's wording is borrowed from the table's
    // AbandonarEntrada, an action that also starts from "Faturando"; decide hands the text back
    // and the throw is made here.
    if (EstadosDevolucao::deTexto(l.sitDev) != SituacaoDevolucao::Faturando)
        throw RefusedValueError(EstadosDevolucao::decide(AcaoDevolucao::AbandonarEntrada, EstadosDevolucao::deTexto(l.sitDev)).recusa);
    EscritaGuardada e = escrita(l);
    // Changes the holder and leaves SITDEV and DTHEMI out of the write. As the state is not
    // altered, it has to be demanded by exige: a return concluded or confirmed meanwhile must not
    // get a new holder.
    e.altera(QStringLiteral("CONEMI"), lido(l, "CONEMI"), conexaoAtual())
        .altera(QStringLiteral("USUEMI"), l.usuEmi == 0 ? QVariant() : QVariant(l.usuEmi), codUsu)
        .exige(QStringLiteral("SITDEV"), lido(l, "SITDEV"))
        .exige(QStringLiteral("CONEMI"), lido(l, "CONEMI"))
        .mensagemConflito(QStringLiteral("Devolução tomada para emissão da nota fiscal de entrada em outra estação."));
    e.atualiza();
}

void abandona(const Lida &l)
{
    // A missing return or another state ends quietly. The test looks at the snapshot, not the row:
    // a second call with the same Lida still tries the write and meets the guards.
    if (!l.existe || EstadosDevolucao::deTexto(l.sitDev) != SituacaoDevolucao::Faturando)
        return;
    EscritaGuardada e = escrita(l);
    // Only the state is written. The holder read is demanded so that a desk whose return was taken
    // over by retoma cannot release it under the new holder.
    e.altera(QStringLiteral("SITDEV"), lido(l, "SITDEV"), EstadosDevolucao::texto(SituacaoDevolucao::Concluido))
        .exige(QStringLiteral("CONEMI"), lido(l, "CONEMI"))
        .mensagemConflito(QStringLiteral("Devolução tomada para emissão da nota fiscal de entrada em outra estação."));
    e.atualiza();
}

ConferenciaNumero confereNumero(int digitado, int proximo, bool emUso, bool comDireito, bool nfe)
{
    // Opening of both out-of-sequence messages, the refusal and the question; the expected number
    // is appended to it.
    const QString foraDeSequencia = nfe ? QStringLiteral("Nota fiscal informada fora de sequência. Próxima ")
                                        : QStringLiteral("Nota Fiscal Informada Fora de Sequencia. Proxima ");
    // The order of the tests decides the answer. With 121 as next number: 0 gives FaltaNumero, a
    // free 121 gives Segue, a used 121 or 130 gives EmUso, and a free 130 gives SemDireito or,
    // with the right, ForaDeSequencia. Use is tested before the right, so the right to leave the
    // sequence does not open a number already taken.
    if (digitado < 1)
        return {DecisaoNumero::FaltaNumero,
                QStringLiteral("Número da Nota Fiscal não Informado. Próximo No. ") + QString::number(proximo)};
    if (digitado == proximo && !emUso)
        return {DecisaoNumero::Segue, {}};
    if (emUso)
        return {DecisaoNumero::EmUso, QStringLiteral("Número de Nota Fiscal ") + QString::number(digitado)
                                          + QStringLiteral(" já utilizado em outra nota fiscal da empresa. Informe outro número.")};
    if (!comDireito)
        return {DecisaoNumero::SemDireito, foraDeSequencia + QString::number(proximo)
                                               + QStringLiteral(". Usuário sem permissão para emitir fora de sequência.")};
    return {DecisaoNumero::ForaDeSequencia, foraDeSequencia + QString::number(proximo) + QStringLiteral(". Confirma ?")};
}

int proximoNumero(int codEmp, bool nfe)
{
    // The company's counter is the starting point handed to proximoLivre, which gives the number
    // back; a null counter starts as 0. Nothing is reserved here, so the number can be taken
    // before numera writes it.
    const int contador = Database::scalar(QStringLiteral("select coalesce(QTDNFS, 0) from GerEmp where CODEMP = :C"),
                                          {{QStringLiteral("C"), codEmp}})
                             .toInt();
    return EmissaoNota::proximoLivre(codEmp, nfe, contador);
}

bool numeroEmUso(const ChaveNota &k, bool nfe, int numero)
{
    // Its own registration (the number this return holds already) does not count.
    QVariantMap p = parametros(k);
    // Paper and NF-e numbers are two separate series: 121 registered as "NF" does not block 121 as
    // "NFE". The subquery compares the series too, so a return that holds paper 121 is not excused
    // for an NF-e 121 registered by another note.
    p.insert(QStringLiteral("FAM"), nfe ? QStringLiteral("NFE") : QStringLiteral("NF"));
    p.insert(QStringLiteral("NUM"), numero);
    return Database::scalar(
               QStringLiteral("select count(*) from FatNum n where n.CODEMP = :CODEMP and n.FAMNFS = :FAM and n.NRONFS = :NUM"
                              " and not exists (select 1 from FatDev d where d.CODEMP = :CODEMP and d.DTERES = :DTERES"
                              " and d.NUMRES = :NUMRES and d.SEQLIB = :SEQLIB and d.SEQFAT = :SEQFAT and d.SEQDEV = :SEQDEV"
                              " and d.NRONFS = n.NRONFS and iif(d.FLGNFE = 'Sim', 'NFE', 'NF') = n.FAMNFS"
                              " and n.DTERES = d.DTERES and n.NUMRES = d.NUMRES and n.SEQLIB = d.SEQLIB"
                              " and n.SEQFAT = d.SEQFAT)"),
               p)
               .toInt()
        > 0;
}

QString confereCabe(const ChaveNota &k, bool nfe)
{
    // The width limit belongs to the printed form, so the NF-e passes without a query.
    if (nfe)
        return {};
    QSqlQuery q = Database::exec(QStringLiteral("select OB1DEV, OB2DEV, OB3DEV, OB4DEV, OB5DEV, OB6DEV, OB7DEV, OB8DEV"
                                                " from FatDev where ")
                                     + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                 RegistroDevolucao::parametros(k));
    QStringList longas;
    if (q.next())
        for (int i = 0; i < 8; ++i)
            if (Database::cleaned(q.value(i)).toString().size() > ObservacoesNota::kLargura)
                longas << QString::number(i + 1);
    if (!longas.isEmpty())
        return QStringLiteral("Linhas de Informações Complementares com mais de %1 caracteres: %2. Corrija antes de emitir.")
            .arg(ObservacoesNota::kLargura)
            .arg(longas.join(QStringLiteral(", ")));
    return {};
}

QString confereEnderecosNFe(const QVariantMap &c)
{
    // A column absent from the map counts as blank here and as 0 in the next test, so a caller
    // that forgets a column gets a failure, not a pass.
    auto branco = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toString().trimmed().isEmpty(); };
    auto zero = [&](const char *coluna) { return c.value(QLatin1String(coluna)).toInt() == 0; };
    // One filled column is enough to make the carrier's address count. With all seven blank, the
    // three carrier checks pass and ID_FINUFF is the first that can fail.
    bool transporte = false;
    for (const char *col : {"TENTRA", "ENDTRA", "REFTRA", "BAITRA", "CIDTRA", "UFETRA", "CEPTRA"})
        transporte = transporte || !branco(col);
    // The row order is the order of reporting: with CIDTRA filled, UFETRA blank and every id 0,
    // the answer is "UFETRA".
    const struct
    {
        bool falha;
        const char *coluna;
    } checagens[] = {
        {transporte && branco("UFETRA"), "UFETRA"}, {transporte && zero("ID_TRAUFE"), "ID_TRAUFE"},
        {transporte && zero("ID_TRACIE"), "ID_TRACIE"}, {zero("ID_FINUFF"), "ID_FINUFF"},
        {zero("ID_FINCIF"), "ID_FINCIF"}, {zero("ID_FINUFE"), "ID_FINUFE"},
        {zero("ID_FINCIE"), "ID_FINCIE"},
    };
    for (const auto &ch : checagens)
        if (ch.falha)
            return QLatin1String(ch.coluna);
    return {};
}

void numera(const Lida &l, int numero, bool nfe)
{
    // The number and the layout test share one transaction, so a note that does not fit the form
    // leaves no number behind.
    TransactionScope t;
    EscritaGuardada e = escrita(l);
    // State and holder are demanded although they do not change: a desk that lost the return to
    // another must not number it.
    e.altera(QStringLiteral("NRONFS"), lido(l, "NRONFS"), numero)
        .altera(QStringLiteral("FLGNFS"), lido(l, "FLGNFS"), QStringLiteral("*"))
        .exige(QStringLiteral("SITDEV"), lido(l, "SITDEV"))
        .exige(QStringLiteral("CONEMI"), lido(l, "CONEMI"));
    if (nfe) {
        e.altera(QStringLiteral("FLGNFE"), lido(l, "FLGNFE"), QStringLiteral("Sim"))
            .altera(QStringLiteral("ENVNFE"), lido(l, "ENVNFE"), QStringLiteral("Nao"));
    }
    e.atualiza();
    if (!nfe) {
        // The form must hold the whole note: laid out on the layout before the number stays.
        FonteNotaDevolucao fonte;
        // Laid out with the same PreenchimentoEntrada that imprime uses, so the test sees the
        // fields as they will be printed. A note that cannot be loaded counts as a refusal too.
        const QString naoCabe = fonte.carrega(l.chave) ? VerificaNota(fonte, std::make_unique<PreenchimentoEntrada>())
                                                       : MensagemNotaNaoEncontrada();
        if (!naoCabe.isEmpty()) {
            // Undoes the number before the refusal leaves the function.
            t.rollback();
            throw RefusedValueError(naoCabe);
        }
    }
    t.commit();
}

QString textoConfirmacao(bool atuEst, bool intFin)
{
    QStringList l;
    l << QString(14, QLatin1Char(' ')) + QStringLiteral("Confirma Nota Fiscal?") << QString()
      << QStringLiteral(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :") << QString();
    // Each posting is announced only if its flag is on; with both off, the heading is followed by
    // a blank line alone.
    if (atuEst)
        l << QStringLiteral(" . Devolução ao Estoque dos Itens Devolvidos;");
    if (intFin)
        l << QStringLiteral(" . Valor Devolvido Abatido dos Titulos a Receber.");
    l << QString();
    // Pads to 50 and also cuts at 50 (the last argument). The heading above is exactly 50 long, so
    // a longer wording would lose its end.
    for (QString &s : l)
        s = s.leftJustified(50, QLatin1Char(' '), true);
    return l.join(QLatin1Char('\n'));
}

namespace {
/// One try of the write that makes the return "Devolvido" (the database posts it).
void confirmaUmaVez(const Lida &l, bool nfe)
{
    EscritaGuardada e = escrita(l);
    e.altera(QStringLiteral("SITDEV"), lido(l, "SITDEV"), EstadosDevolucao::texto(SituacaoDevolucao::Devolvido))
        .exige(QStringLiteral("NRONFS"), lido(l, "NRONFS"))
        .exige(QStringLiteral("CONEMI"), lido(l, "CONEMI"));
    // Comes before atualiza: a state from which the note cannot be confirmed throws with nothing
    // written.
    EstadosDevolucao::aplica(AcaoDevolucao::NumerarEntrada, EstadosDevolucao::deTexto(l.sitDev));
    if (nfe) {
        // The NF-e is marked as printed (FLGIMP) here already; the paper note gets that mark from
        // marcaImpressa, after its print.
        e.altera(QStringLiteral("FLGNOT"), lido(l, "FLGNOT"), QStringLiteral("Sim"))
            .altera(QStringLiteral("FLGNFE"), lido(l, "FLGNFE"), QStringLiteral("Sim"))
            .altera(QStringLiteral("ENVNFE"), lido(l, "ENVNFE"), QStringLiteral("Nao"))
            .altera(QStringLiteral("FLGIMP"), lido(l, "FLGIMP"), QStringLiteral("Sim"));
    }
    e.atualiza();
}
}

void confirma(const Lida &l, bool nfe)
{
    // Each try builds its write anew from the same snapshot, so a repetition does not accept what
    // another desk changed in the meantime: the guards still compare with the values first read.
    TransactionScope::repeteEmConflito([&] { confirmaUmaVez(l, nfe); });
}

void marcaImpressa(const Lida &l)
{
    EscritaGuardada e = escrita(l);
    // The state demanded is the fixed "Devolvido", not the one in the snapshot: the print mark is
    // refused on a return that was not confirmed or has left that state.
    e.altera(QStringLiteral("FLGATU"), lido(l, "FLGATU"), QStringLiteral("*"))
        .altera(QStringLiteral("FLGIMP"), lido(l, "FLGIMP"), QStringLiteral("Sim"))
        .exige(QStringLiteral("SITDEV"), EstadosDevolucao::texto(SituacaoDevolucao::Devolvido));
    e.atualiza();
}

void imprime(const ChaveNota &chave, const TextOutputSettings &saida)
{
    FonteNotaDevolucao fonte;
    // Tested before ImprimeNota, so a missing note sends nothing to the output.
    if (!fonte.carrega(chave))
        throw RefusedValueError(MensagemNotaNaoEncontrada());
    ImprimeNota(fonte, saida, {}, std::make_unique<PreenchimentoEntrada>());
}

QStringList compoeObservacoes(const ChaveNota &chave, QStringList *sobras)
{
    // The same key values serve both queries, on the items (FatDv2) and on the header (FatDev).
    const QVariantMap p = RegistroDevolucao::parametros(chave);
    const QString onde = QStringLiteral(" where ") + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"));
    // Items returned with quantity 0 are left out, so their fiscal texts do not take up room on
    // the note.
    const QList<ObservacoesNota::TextoFiscal> textos =
        ObservacoesNota::textosFiscais(QStringLiteral("FatDv2"), onde + QStringLiteral(" and FatDv2.ULTQTD > 0"), p);
    // The return's remark; the customer's complaint (OBSMDV) is the authorisation's, not the note's.
    const QString obs = Database::cleaned(Database::scalar(QStringLiteral("select OBSDEV from FatDev where ")
                                                               + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                                           p))
                            .toString();
    return ObservacoesNota::compoe(textos, obs.trimmed(), false, Decimal(), Decimal(), ObservacoesNota::kLargura, sobras);
}

} // namespace EntradaDevolucao
