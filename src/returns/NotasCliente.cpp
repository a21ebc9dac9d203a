/*
 * Reads, checks, writes and lists the notes a client issues, a header in FatDCl with its items in
 * FatDc2. A new note starts in novo, is stored by gravaCabecalho, receives items through Itens and
 * typed totals through gravaTotais, may be compared by diferencasTotais, and is closed by
 * confirma; from then on cancela replaces deletion. The state column SITGER steers this path, and
 * most writes are guarded by it and by the values read earlier. Check functions hand back a
 * refusal for the screen, while the writing functions throw. The row key of company, date and
 * number ties header, items and list together.
 */
#include "returns/NotasCliente.h"

#include <QRandomGenerator>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include "notebase/ItemFiscalLinha.h"
#include "notebase/RegrasFiscaisBanco.h"
#include "lists/FiltroEmpresa.h"
#include "lookup/CodigosItem.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/FiltroLista.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace notascliente {

namespace textos {
QString titulo() { return QStringLiteral("Notas Emitidas pelo Cliente"); }
// Shared by many fields, so the text alone does not tell which one is missing; the field name
// travels beside it in Recusa.
QString obrigatorio() { return QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."); }
QString semUf() { return QStringLiteral("Endereço de Faturamento do Cliente Esta Incompleto."); }
QString notaEmitida() { return QStringLiteral("Operação não Pode ser Realizada. Nota já Emitida."); }
QString notaCancelada() { return QStringLiteral("Operação não Pode ser Realizada. Nota Cancelada."); }
QString jaCancelada() { return QStringLiteral("Operação não Pode ser Realizada. Nota já Cancelada"); }
QString semDireitoInclusao() { return QStringLiteral("Usuario não Possui Direito de Inclusão."); }
QString semDireitoAlteracao() { return QStringLiteral("Usuario não Possui Direito de Alteração."); }
QString semDireitoExclusao() { return QStringLiteral("Usuario não Possui Direito de Exclusão."); }
// recusaCorrecao picks this text for a note that is no longer open; an open note gets
// semDireitoAlteracao instead.
QString semDireitoCorrecao()
{
    return QStringLiteral("Usuario não Possui Direito de Alteração: a Nota já Confirmada ou Cancelada não Pode ser Corrigida.");
}
QString itensNotaFechada()
{
    return QStringLiteral("A Nota do Cliente já foi Confirmada ou Cancelada: seus itens não podem mais ser alterados.");
}
} // namespace textos

namespace {

// The three states as stored in SITGER. confirma moves a note from the first to the second,
// cancela from the second to the third. They are compared letter by letter with stored rows, so
// changing a spelling here would cut existing notes off from every state check.
const QString kNaoConcluido = QStringLiteral("Nao Concluido");
const QString kFaturado = QStringLiteral("Faturado");
const QString kCancelado = QStringLiteral("Cancelado");
const QString kValor = QStringLiteral("###,###,##0.00");

// The rights string holds one letter per position: 0 for inclusion, 1 for alteration, 2 for
// exclusion. A string too short for the position counts as no right, so an empty string grants
// nothing.
bool ncDireito(const QString &direitos, int letra) { return direitos.size() > letra && direitos.at(letra) == QLatin1Char('S'); }

// State and code columns go through here before being compared, because a trailing blank would
// make a test such as sit == kFaturado fail.
QString ncTexto(const QVariant &v) { return Database::cleaned(v).toString().trimmed(); }
QString ncTxt(const QVariantMap &m, const char *c) { return m.value(QLatin1String(c)).toString().trimmed(); }
// A key that is absent, a null and a value that cannot be converted all become zero. The item
// checks rely on this to treat a missing quantity or price like a typed zero.
Decimal ncDec(const QVariantMap &m, const char *c)
{
    const QVariant v = m.value(QLatin1String(c));
    if (!v.isValid() || v.isNull())
        return Decimal();
    return Decimal::fromVariant(v).value_or(Decimal());
}
QVariant ncDv(const Decimal &d) { return QVariant::fromValue(d); }
// Null becomes zero here, so the header cannot tell an empty total from a zero one; doubles are
// converted at two decimals by default.
Decimal ncDecLido(const QVariant &v, int escala = 2)
{
    return v.isNull() ? Decimal() : Decimal::fromDouble(v.toDouble(), escala);
}

// Prepares one column for the item maps. Null stays null, unlike in ncDecLido, because these maps
// come back to Itens::grava as the old values of a guarded write. Doubles become Decimal with four
// decimals and text loses its outer blanks.
QVariant ncValorLido(const QVariant &v)
{
    if (v.isNull())
        return v;
    if (v.typeId() == QMetaType::Double)
        return QVariant::fromValue(Decimal::fromDouble(v.toDouble(), 4));
    const QVariant c = Database::cleaned(v);
    return c.typeId() == QMetaType::QString ? QVariant(c.toString().trimmed()) : c;
}

// The names EMP, DTE and NUM must match the placeholders of kNcOnde; change both together. The
// condition serves FatDCl and FatDc2 alike, since both carry the same three key columns.
QVariantMap ncParametros(const Chave &k)
{
    return {{QStringLiteral("EMP"), k.codEmp}, {QStringLiteral("DTE"), k.dteGer}, {QStringLiteral("NUM"), k.numGer}};
}

const QString kNcOnde = QStringLiteral("CODEMP = :EMP AND DTEGER = :DTE AND NUMGER = :NUM");

// Starts a guarded write on exactly one header row. The caller adds the columns and conditions and
// then ends with atualiza or exclui; nothing is written before that.
EscritaGuardada escritaCabecalho(const Chave &k)
{
    EscritaGuardada e(QStringLiteral("FatDCl"));
    e.chave(QStringLiteral("CODEMP"), k.codEmp).chave(QStringLiteral("DTEGER"), k.dteGer).chave(QStringLiteral("NUMGER"), k.numGer);
    return e;
}

// Items of class 8 or 9 may have zero quantity and zero price, but confereGravacao then demands a
// description.
bool ncClasseLivre(const QString &clp) { return clp == QLatin1String("8") || clp == QLatin1String("9"); }

/// Columns the database keeps: never written by the item entry.
const QSet<QString> &ncColunasDoBanco()
{
    // The note's key columns are in the set because Itens::grava names them itself: without this,
    // an insert would list CODEMP, DTEGER and NUMGER twice. TOTITE is absent, so the product
    // computed by saiQuantidade or saiValor can be written.
    static const QSet<QString> c{QStringLiteral("SEQGE2"), QStringLiteral("NROGE2"), QStringLiteral("CODEMP"),
                                 QStringLiteral("DTEGER"), QStringLiteral("NUMGER"), QStringLiteral("TOTGE2"),
                                 QStringLiteral("BASICM"), QStringLiteral("TOTICM"), QStringLiteral("BASIPI"),
                                 QStringLiteral("TOTIPI")};
    return c;
}

/// The header's columns the entry writes, by name, from what it holds.
QList<QPair<QString, QVariant>> colunasCabecalho(const Cabecalho &c)
{
    // gravaCabecalho builds this list once for the new header and once for the one read, then
    // pairs them by index, so order and length must not depend on the values. Columns set only at
    // insertion, such as SEQGER and CODUSU, belong in gravaCabecalho, not here.
    QList<QPair<QString, QVariant>> r{
        {QStringLiteral("TIPPFA"), c.tipPfa},   {QStringLiteral("NRONFS"), c.nroNfs},
        {QStringLiteral("SERNOT"), c.serNot},   {QStringLiteral("DTEFAT"), c.dteFat},
        {QStringLiteral("CODCLI"), c.codCli},   {QStringLiteral("CODVEN"), c.codVen},
        {QStringLiteral("UFEGER"), c.ufeGer},   {QStringLiteral("CODPFA"), c.codPfa},
        {QStringLiteral("FRTGER"), c.frtGer},   {QStringLiteral("CODCF1"), c.codCf1},
        {QStringLiteral("FLGSIN"), c.flgSin},
    };
    for (const TotalDigitado &t : totaisDigitados())
        r.append({QString::fromLatin1(t.coluna), ncDv(c.*(t.membro))});
    return r;
}

} // namespace

// One row ties a column of FatDCl to its label and its member of Cabecalho. le, colunasCabecalho
// and gravaTotais loop over it, so a new row is at once read, inserted and updated, and its column
// must exist in the table. TOTITE and TOTGER, the sums diferencasTotais compares against, are left
// out so that these writes do not touch them.
const QList<TotalDigitado> &totaisDigitados()
{
    static const QList<TotalDigitado> t{
        {"BASIC1", "Base de Calculo do ICMS", &Cabecalho::basIc1},
        {"TOTIC1", "Valor do ICMS", &Cabecalho::totIc1},
        {"BASSU1", "Base de Cálculo do ICMS Substituição", &Cabecalho::basSu1},
        {"TOTSU1", "Valor do ICMS Substituição", &Cabecalho::totSu1},
        {"TOTIT1", "Valor Total dos Produtos", &Cabecalho::totIt1},
        {"TOTFRT", "Valor do Frete", &Cabecalho::totFrt},
        {"TOTSEG", "Valor do Seguro", &Cabecalho::totSeg},
        {"TOTDES", "Outras Despesas Acessórias", &Cabecalho::totDes},
        {"TOTIP1", "Valor Total do IPI", &Cabecalho::totIp1},
        {"TOTGE1", "Valor Total da Nota", &Cabecalho::totGe1},
    };
    return t;
}

// Day first, then time to the second: 5 March 2024 at 14:07:09 begins the tag with 05032024140709.
// The user code and the random number follow, passed to PreencheZeros with widths 3 and 5. Taking
// all three as arguments makes the result repeatable for given inputs.
QString tagInsercao(const QDateTime &momento, int codUsu, int aleatorio)
{
    return momento.toString(QStringLiteral("ddMMyyyyHHmmss")) + PreencheZeros(QString::number(codUsu), 3)
           + PreencheZeros(QString::number(aleatorio), 5);
}

// bounded(50000) yields 0 to 49999, which fits the five digits of the tag. The random part
// separates two insertions by the same user within one second.
QString novaTag(int codUsu)
{
    return tagInsercao(QDateTime::currentDateTime(), codUsu, int(QRandomGenerator::global()->bounded(50000)));
}

// Gives the place text that descricaoPadrao matches against LocPfa, so the three strings must
// equal the stored ones. EX is tested first and wins even when the company's own state is EX.
QString localPadrao(const QString &ufeGer, const QString &ufEmpresa)
{
    if (ufeGer.trimmed() == QLatin1String("EX"))
        return QStringLiteral("Importacao ou Exportacao");
    if (ufeGer.trimmed() == ufEmpresa.trimmed())
        return QStringLiteral("Mesmo Estado");
    return QStringLiteral("Outros Estados");
}

// More than 11 characters selects the company layout, otherwise the personal one: 12345678901234
// becomes 12.345.678/9012-34 and 12345678901 becomes 123.456.789-01. The input must hold bare
// digits, because the cuts go by position and nothing is stripped or validated.
QString formataCgc(const QString &cgc)
{
    const QString c = cgc.trimmed();
    if (c.isEmpty())
        return {};
    if (c.size() > 11)
        return c.mid(0, 2) + QLatin1Char('.') + c.mid(2, 3) + QLatin1Char('.') + c.mid(5, 3) + QLatin1Char('/') + c.mid(8, 4)
               + QLatin1Char('-') + c.mid(12, 2);
    return c.mid(0, 3) + QLatin1Char('.') + c.mid(3, 3) + QLatin1Char('.') + c.mid(6, 3) + QLatin1Char('-') + c.mid(9, 2);
}

// --- header

bool empresaPermitida(const ContextoLogin &contexto, int codEmp)
{
    if (codEmp <= 0)
        return false;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM GerEmp WHERE GerEmp.CodEmp = :COD");
    sql += CondicaoEmpresa(contexto, QStringLiteral("GerEmp.CodEmp"));
    QVariantMap p{{QStringLiteral("COD"), codEmp}};
    // The restriction text varies with the login, so the value is bound only when its placeholder
    // really occurs in the statement.
    if (sql.contains(QLatin1String(":R_SEQIMP")))
        p.insert(QStringLiteral("R_SEQIMP"), contexto.seqImp);
    return Database::scalar(sql, p).toInt() > 0;
}

// Builds the header in memory without storing it, so the note has no number yet. When neither the
// login nor the restricted mode supplies a company the code is 0, which confereCabecalho refuses
// for a new note.
Cabecalho novo(const ContextoLogin &contexto)
{
    Cabecalho c;
    // The login's company, or the company of the restricted mode when the login's is outside it.
    c.chave.codEmp = contexto.codEmp > 0 ? contexto.codEmp : 0;
    if (contexto.modoRestrito() && !empresaPermitida(contexto, c.chave.codEmp))
        c.chave.codEmp = contexto.seqImp > 0 ? contexto.seqImp : 0;
    c.chave.dteGer = QDate::currentDate();
    c.dteFat = QDate::currentDate();
    c.hreFat = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    return c;
}

// Returns false and leaves c untouched when the key has no row. When a row exists, c is reset
// first, so nothing of a previously loaded note survives in it.
bool le(const Chave &chave, Cabecalho &c)
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatDCl WHERE ") + kNcOnde, ncParametros(chave));
    if (!q.next())
        return false;
    const QSqlRecord r = q.record();
    // Columns are found by name because the statement selects them all, which keeps the reading
    // independent of their order in the table.
    auto v = [&](const char *n) { return q.value(r.indexOf(QLatin1String(n))); };
    c = Cabecalho();
    c.chave = {v("CODEMP").toInt(), v("DTEGER").toDate(), v("NUMGER").toInt()};
    c.seqGer = ncTexto(v("SEQGER"));
    c.sitGer = ncTexto(v("SITGER"));
    c.tipPfa = ncTexto(v("TIPPFA"));
    c.nroNfs = v("NRONFS").toInt();
    c.serNot = ncTexto(v("SERNOT"));
    c.dteFat = v("DTEFAT").toDate();
    c.hreFat = ncTexto(v("HREFAT"));
    c.flgSin = ncTexto(v("FLGSIN"));
    c.codCli = v("CODCLI").toInt();
    c.codVen = v("CODVEN").toInt();
    c.ufeGer = ncTexto(v("UFEGER"));
    c.codPfa = ncTexto(v("CODPFA"));
    c.codCf1 = ncTexto(v("CODCF1"));
    c.frtGer = ncTexto(v("FRTGER"));
    c.obcGer = ncTexto(v("OBCGER"));
    c.qtiGer = v("QTIGER").toInt();
    c.seqIte = v("SEQITE").toInt();
    for (const TotalDigitado &t : totaisDigitados())
        c.*(t.membro) = ncDecLido(v(t.coluna));
    c.totIte = ncDecLido(v("TOTITE"));
    c.totGer = ncDecLido(v("TOTGER"));
    return true;
}

// Rights come first, then the fields, and the first failure ends the check. The second member of
// Recusa names the field at fault and stays empty for a missing right. Date and note number are
// demanded of every header; the fields after them only of a new one.
std::optional<Recusa> confereCabecalho(const Cabecalho &c, bool novo, const QString &direitos)
{
    if (novo && !ncDireito(direitos, 0))
        return Recusa{textos::semDireitoInclusao(), {}};
    if (!novo && !ncDireito(direitos, 1))
        return Recusa{textos::semDireitoAlteracao(), {}};
    if (!c.dteFat.isValid())
        return Recusa{textos::obrigatorio(), QStringLiteral("DTEFAT")};
    if (c.nroNfs <= 0)
        return Recusa{textos::obrigatorio(), QStringLiteral("NRONFS")};
    if (!novo)
        return std::nullopt;
    if (c.chave.codEmp <= 0)
        return Recusa{textos::obrigatorio(), QStringLiteral("CODEMP")};
    if (c.codCli <= 0)
        return Recusa{textos::obrigatorio(), QStringLiteral("CODCLI")};
    if (c.codVen <= 0)
        return Recusa{textos::obrigatorio(), QStringLiteral("CODVEN")};
    if (c.codPfa.trimmed().isEmpty())
        return Recusa{textos::obrigatorio(), QStringLiteral("CODPFA")};
    // The state is not typed as such: nomeCliente supplies it from the client's record. The
    // refusal therefore points to CODCLI and speaks of the client's address.
    if (c.ufeGer.trimmed().isEmpty())
        return Recusa{textos::semUf(), QStringLiteral("CODCLI")};
    return std::nullopt;
}

// A null lido means insertion, otherwise lido is the header as last read and serves as the guard
// of the update. Either way the row is read again at the end, so the caller receives what the
// database holds rather than what was sent. A failed check is thrown as RefusedValueError, which
// carries the message but not the field name.
Cabecalho gravaCabecalho(const Cabecalho &c, const Cabecalho *lido, const QString &direitos, int codUsu)
{
    if (const std::optional<Recusa> r = confereCabecalho(c, lido == nullptr, direitos))
        throw RefusedValueError(r->mensagem);
    Chave chave = c.chave;
    if (!lido) {
        // The tag goes into SEQGER and is the only handle on the new row until its number is
        // known. abandona later asks for the same tag before it removes an unfinished note.
        const QString tag = novaTag(codUsu);
        QStringList nomes{QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER"),
                          QStringLiteral("SEQGER"), QStringLiteral("SITGER"), QStringLiteral("HREFAT"),
                          QStringLiteral("OBSGER"), QStringLiteral("CODUSU")};
        // The date is taken at the moment of writing, not from c.chave, so a form left open past
        // midnight is stored under the new day. NUMGER goes in as 0 because the final number is
        // given by the database.
        QVariantMap p{{QStringLiteral("CODEMP"), c.chave.codEmp}, {QStringLiteral("DTEGER"), QDate::currentDate()},
                      {QStringLiteral("NUMGER"), 0},           {QStringLiteral("SEQGER"), tag},
                      {QStringLiteral("SITGER"), kNaoConcluido}, {QStringLiteral("HREFAT"), c.hreFat},
                      {QStringLiteral("OBSGER"), QString()},    {QStringLiteral("CODUSU"), codUsu}};
        for (const auto &[coluna, valor] : colunasCabecalho(c)) {
            nomes << coluna;
            p.insert(coluna, valor);
        }
        // Placeholders are made from the same list as the column names, so the two halves of the
        // INSERT stay in step and each name finds its value in p.
        QStringList marcas;
        for (const QString &n : nomes)
            marcas << QLatin1Char(':') + n;
        {
            TransactionScope t;
            Database::exec(QStringLiteral("INSERT INTO FatDCl (%1) VALUES (%2)")
                               .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                           p);
            t.commit();
        }
        // Found again by its tag: the database gave the number.
        QSqlQuery q = Database::exec(QStringLiteral("SELECT CODEMP, DTEGER, NUMGER FROM FatDCl WHERE SEQGER = :TAG"),
                                     {{QStringLiteral("TAG"), tag}});
        if (!q.next())
            throw DbError(QStringLiteral("Nota do Cliente gravada não foi encontrada pela sua etiqueta."));
        // All three key parts are taken from the stored row, since number and date may differ from
        // those in c.
        chave = {q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()};
    } else {
        EscritaGuardada e = escritaCabecalho(lido->chave);
        // The state is demanded as part of the write itself, so a note confirmed or cancelled by
        // someone else since it was read is not overwritten.
        e.exige(QStringLiteral("SITGER"), kNaoConcluido).mensagemConflito(
            lido->sitGer == kFaturado ? textos::notaEmitida() : textos::notaCancelada());
        const QList<QPair<QString, QVariant>> novos = colunasCabecalho(c);
        const QList<QPair<QString, QVariant>> antigos = colunasCabecalho(*lido);
        // Each column goes in with its old and its new value, old first. Index i names the same
        // column in both lists because colunasCabecalho built both.
        for (int i = 0; i < novos.size(); ++i)
            e.altera(novos.at(i).first, antigos.at(i).second, novos.at(i).second);
        e.atualiza();
        chave = lido->chave;
    }
    Cabecalho r;
    le(chave, r);
    return r;
}

// Writes the ten typed totals and leaves the other header columns alone. The values in lido act as
// the guard, so it must be the header as last read; the header returned here is the one to pass
// next time.
Cabecalho gravaTotais(const Cabecalho &c, const Cabecalho &lido)
{
    EscritaGuardada e = escritaCabecalho(lido.chave);
    e.exige(QStringLiteral("SITGER"), kNaoConcluido);
    for (const TotalDigitado &t : totaisDigitados())
        e.altera(QString::fromLatin1(t.coluna), ncDv(lido.*(t.membro)), ncDv(c.*(t.membro)));
    e.atualiza();
    Cabecalho r;
    le(lido.chave, r);
    return r;
}

// A note within the company's own state needs no interstate rule, so the answer is 0 without a
// query. Otherwise the result is the number of GerIcm rows for the note's state.
int qtdRegraUf(const QString &ufeGer, const QString &ufEmpresa)
{
    if (ufeGer.trimmed() == ufEmpresa.trimmed())
        return 0;
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM GerIcm WHERE SigUfe = :UF"), {{QStringLiteral("UF"), ufeGer.trimmed()}})
        .toInt();
}

// Compares the typed product and note totals with the sums of the items; an empty list means both
// agree. It only reports and blocks nothing, so the caller decides what to do before confirma.
QStringList diferencasTotais(const Cabecalho &c)
{
    QStringList r;
    const auto linha = [&](const QString &rotulo, const Decimal &digitado, const Decimal &itens) {
        // Both sides are rounded to cents first, so 10.004 against 10.00 is no difference. The
        // difference shown is typed minus items: 100.00 typed against 98.50 gives 1.50, and a
        // negative figure means too little was typed.
        if (digitado.rounded(2) != itens.rounded(2))
            r << QStringLiteral("%1: digitado %2, pelos itens %3 (diferença %4)")
                     .arg(rotulo, formatNumber(digitado, kValor), formatNumber(itens, kValor),
                          formatNumber(digitado - itens, kValor));
    };
    linha(QStringLiteral("Valor Total dos Produtos"), c.totIt1, c.totIte);
    linha(QStringLiteral("Valor Total da Nota"), c.totGe1, c.totGer);
    return r;
}

// The change of state is its own guard: it expects the open state as the old value, so confirming
// twice ends in a conflict with the message of an issued note. Totals are not compared here.
void confirma(const Chave &chave)
{
    escritaCabecalho(chave)
        .altera(QStringLiteral("SITGER"), kNaoConcluido, kFaturado)
        .mensagemConflito(textos::notaEmitida())
        .atualiza();
}

// Removes a note whose entry was given up. Key, tag and open state must all match, so a confirmed
// note or another note under the same key stays. A mismatch is reported as false, not thrown, and
// an incomplete key or blank tag ends the call before the database is touched.
bool abandona(const Chave &chave, const QString &seqGer)
{
    if (!chave.valida() || seqGer.trimmed().isEmpty())
        return false;
    TransactionScope t;
    QSqlQuery q = Database::exec(QStringLiteral("DELETE FROM FatDCl WHERE ") + kNcOnde
                                     + QStringLiteral(" AND SEQGER = :TAG AND SITGER = :SIT"),
                                 {{QStringLiteral("EMP"), chave.codEmp},
                                  {QStringLiteral("DTE"), chave.dteGer},
                                  {QStringLiteral("NUM"), chave.numGer},
                                  {QStringLiteral("TAG"), seqGer.trimmed()},
                                  {QStringLiteral("SIT"), kNaoConcluido}});
    const bool removida = q.numRowsAffected() > 0;
    t.commit();
    return removida;
}

// --- the list's actions

QString recusaExclusao(const QString &sitLida, const QString &direitos)
{
    if (sitLida == kCancelado)
        return textos::jaCancelada();
    if (!ncDireito(direitos, 2))
        return textos::semDireitoExclusao();
    return {};
}

// Deletes open notes only. sitLida decides the early messages, but it may be out of date, so the
// delete itself demands the open state again.
void exclui(const Chave &chave, const QString &sitLida, const QString &direitos)
{
    if (const QString r = recusaExclusao(sitLida, direitos); !r.isEmpty())
        throw RefusedValueError(r);
    if (sitLida != kNaoConcluido)
        throw RefusedValueError(textos::notaEmitida());
    escritaCabecalho(chave).exige(QStringLiteral("SITGER"), kNaoConcluido).mensagemConflito(textos::notaEmitida()).exclui();
}

// Marks an issued note as cancelled and records reason, date, time and user. The row stays in the
// table, unlike with exclui.
void cancela(const Chave &chave, const QString &motivo, int codUsu, const QString &direitos)
{
    // The constant kFaturado stands for the state at this point, so this call tests only the
    // right; the real state is read below, inside the transaction.
    if (const QString r = recusaExclusao(kFaturado, direitos); !r.isEmpty())
        throw RefusedValueError(r);
    // Trimming comes before the length cut, so leading blanks do not use up the 500 characters,
    // and a reason made of blanks ends up empty and is refused.
    const QString m = motivo.trimmed().toUpper().left(500);
    if (m.isEmpty())
        throw RefusedValueError(textos::obrigatorio());
    TransactionScope t;
    // The cancellation columns are read along with the state because the guarded write needs their
    // present values as old values. Reading and writing share one transaction.
    QSqlQuery q = Database::exec(QStringLiteral("SELECT SITGER, OBCGER, DTCGER, HRCGER, USCGER FROM FatDCl WHERE ") + kNcOnde,
                                 ncParametros(chave));
    if (!q.next())
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    const QString sit = ncTexto(q.value(0));
    if (sit == kCancelado)
        throw RefusedValueError(textos::jaCancelada());
    if (sit != kFaturado)
        throw RefusedValueError(QStringLiteral("Somente Nota Faturada Pode ser Cancelada."));
    escritaCabecalho(chave)
        .altera(QStringLiteral("SITGER"), kFaturado, kCancelado)
        .altera(QStringLiteral("OBCGER"), q.value(1), m)
        .altera(QStringLiteral("DTCGER"), q.value(2), QDate::currentDate())
        .altera(QStringLiteral("HRCGER"), q.value(3), QTime::currentTime().toString(QStringLiteral("HH:mm:ss")))
        .altera(QStringLiteral("USCGER"), q.value(4), codUsu)
        .mensagemConflito(textos::jaCancelada())
        .atualiza();
    t.commit();
}

// The alteration right allows a correction in every state, open or not; without it, the state
// merely chooses which message is given. An empty text means allowed.
QString recusaCorrecao(const QString &sitLida, const QString &direitos)
{
    if (ncDireito(direitos, 1))
        return {};
    return sitLida == kNaoConcluido ? textos::semDireitoAlteracao() : textos::semDireitoCorrecao();
}

// Corrects four header columns even after the note was confirmed or cancelled. The write demands
// that the state is still sitLida, since the check above was made for that state; lidos supplies
// the old values for the guard.
void corrigeDados(const Chave &chave, const DadosNota &novos, const DadosNota &lidos, const QString &sitLida,
                  const QString &direitos)
{
    if (const QString r = recusaCorrecao(sitLida, direitos); !r.isEmpty())
        throw RefusedValueError(r);
    if (!novos.dteFat.isValid())
        throw RefusedValueError(textos::obrigatorio());
    escritaCabecalho(chave)
        .altera(QStringLiteral("FLGSIN"), lidos.flgSin, novos.flgSin)
        .altera(QStringLiteral("CODCF1"), lidos.codCf1, novos.codCf1)
        .altera(QStringLiteral("DTEFAT"), lidos.dteFat, novos.dteFat)
        .altera(QStringLiteral("SERNOT"), lidos.serNot, novos.serNot.left(3))
        .exige(QStringLiteral("SITGER"), sitLida)
        .atualiza();
}

// Corrects the ICMS rate of one item, chosen by seqGe2 within the note. The rate is rounded to a
// whole number before it is written, so 17.6 is stored as 18; zero is accepted and a negative rate
// refused.
void corrigeIcms(const Chave &chave, int seqGe2, const Decimal &novo, const Decimal &lido, const QString &sitLida,
                 const QString &direitos)
{
    if (const QString r = recusaCorrecao(sitLida, direitos); !r.isEmpty())
        throw RefusedValueError(r);
    if (novo.isNegative())
        throw RefusedValueError(QStringLiteral("Aliquota de ICMS não Pode ser Negativa."));
    TransactionScope t;
    // The state lives in the header while the write goes to the item table, so the guard on FatDc2
    // cannot cover it. It is compared here instead, in the same transaction.
    if (ncTexto(Database::scalar(QStringLiteral("SELECT SITGER FROM FatDCl WHERE ") + kNcOnde, ncParametros(chave))) != sitLida)
        throw UpdateConflictError(UpdateConflictError::alterado());
    EscritaGuardada(QStringLiteral("FatDc2"))
        .chave(QStringLiteral("CODEMP"), chave.codEmp)
        .chave(QStringLiteral("DTEGER"), chave.dteGer)
        .chave(QStringLiteral("NUMGER"), chave.numGer)
        .chave(QStringLiteral("SEQGE2"), seqGe2)
        .altera(QStringLiteral("ICMGE2"), ncDv(lido), ncDv(novo.rounded(0)))
        .atualiza();
    t.commit();
}

// --- the list

const ListaDeclarada &lista()
{
    static const ListaDeclarada d = [] {
        using namespace TabelaLista;
        ListaDeclarada d;
        d.filtros = {
            {"SIT", "Status", C::Opcao, "FatDCl.SitGer", F::Igual, F::Texto, {}},
            {"TIP", "Tipo", C::Opcao, "FatDCl.TipPfa", F::Igual, F::Texto, {}},
            {"NUMGER", "No. Operação", C::Numero, "FatDCl.NumGer", F::Igual, F::Inteiro, "EdPsqNumGer"},
            {"UFEGER", "Estado de :", C::Estado, "FatDCl.UfeGer", F::Igual, F::Texto, "EdPsqUfeGer", P::AoLado},
            {"NRONFS", "No. Nota Fiscal :", C::Numero, "FatDCl.NroNfs", F::Igual, F::Inteiro, "EdPsqNroNfs", P::AoLado},
            FiltroCodigoEmpresa(QStringLiteral("FatDCl.CodEmp")),
            FiltroCodigoCliente(QStringLiteral("FatDCl.CodCli")),
            FiltroCodigoVendedor(QStringLiteral("FatDCl.CodVen")),
            {"CODPFA", "Padrão Faturamento", C::Texto, "FatDCl.CodPfa", F::Igual, F::Texto, "EdPsqCodPfa"},
            {"DTE1", "Emitida Em", C::DataDigitada, "FatDCl.DteFat", F::MaiorIgual, F::Data, "EdPsqDteFa1"},
            {"DTE2", "Emitida Em", C::DataDigitada, "FatDCl.DteFat", F::MenorIgual, F::Data, "EdPsqDteFa2", P::Ate},
            {"TOT1", "Total da Nota", C::Valor, "FatDCl.TotGer", F::MaiorIgual, F::Decimal, "EdPsqTotGe1"},
            {"TOT2", "Total da Nota", C::Valor, "FatDCl.TotGer", F::MenorIgual, F::Decimal, "EdPsqTotGe2", P::Ate},
            {"KEMP", "Empresa", C::Opcao, "FatDCl.CodEmp", F::Igual, F::Inteiro, {}},
            {"KDTE", "Data", C::Opcao, "FatDCl.DteGer", F::Igual, F::Data, {}},
            {"KNUM", "Sequencial", C::Opcao, "FatDCl.NumGer", F::Igual, F::Inteiro, {}},
        };
        d.colunas = {
            {"NUMGER", "Sequencial", 8, "FatDCl.NumGer", {}},
            {"NRONFS", "Nota Fiscal", 8, "FatDCl.NroNfs", {}},
            {"DTEFAT", "Emissão", 10, "FatDCl.DteFat", QStringLiteral("dd/MM/yyyy")},
            {"CODVEN", "Vend", 5, "FatDCl.CodVen", {}},
            {"CODPFA", "Padrão Fat.", 10, "FatDCl.CodPfa", {}},
            {"NOMCLI", "Cliente", 30, "FinCli.NomCli", {}},
            {"TOTGER", "Total Nota", 12, "FatDCl.TotGer", QStringLiteral("###,###,##0.00")},
        };
        d.chave = QStringList{QStringLiteral("FatDCl.CodEmp"), QStringLiteral("FatDCl.DteGer"), QStringLiteral("FatDCl.NumGer")};
        // Selected without being grid columns, so the current row also offers the state, the
        // series and the other values that the actions and corrections work with.
        d.outras = QStringList{QStringLiteral("FatDCl.CodCli"), QStringLiteral("FatDCl.SitGer"), QStringLiteral("FatDCl.TipPfa"),
                               QStringLiteral("FatDCl.HreFat"), QStringLiteral("FatDCl.FlgSin"), QStringLiteral("FatDCl.CodCf1"),
                               QStringLiteral("FatDCl.SerNot"), QStringLiteral("FatDCl.QtiGer")};
        // The left join keeps notes whose client record is missing. The condition 1 = 1 lets every
        // later condition be appended in the same form, whether or not it is the first.
        d.origem = QStringLiteral("\nFrom FatDCl LEFT JOIN FinCli ON (FatDCl.CodCli = FinCli.CodCli)\nWhere 1 = 1");
        return d;
    }();
    return d;
}

// The note number is the last sort key throughout, so rows with the same client, seller, date or
// pattern keep a steady order.
QString ordem(Filtro::Ordem o)
{
    switch (o) {
    case Filtro::PorCliente:
        return QStringLiteral(" Order by FatDCl.CodCli,FatDCl.NroNfs");
    case Filtro::PorVendedor:
        return QStringLiteral(" Order by FatDCl.CodVen,FatDCl.NroNfs");
    case Filtro::PorEmissao:
        return QStringLiteral(" Order by FatDCl.DteFat,FatDCl.NroNfs");
    case Filtro::PorNota:
        return QStringLiteral(" Order by FatDCl.NroNfs");
    case Filtro::PorPadrao:
        // Leaves the switch for the final return, which also gives values outside the enum a
        // usable order.
        break;
    }
    return QStringLiteral(" Order by FatDCl.CodPfa,FatDCl.TipPfa,FatDCl.NroNfs");
}

// Three modes, the first that applies winning: a given key shows that one note and ignores the
// other filters; doDia shows today's notes; otherwise the typed values apply. State and type
// narrow the last two modes alike.
void seleciona(Query &q, const Filtro &f, const ContextoLogin &contexto)
{
    const ListaDeclarada &d = lista();
    FiltroLista fl = d.filtroLista();
    QString extra;
    QList<QPair<QString, QVariant>> mais;
    if (f.chave) {
        fl.define(QStringLiteral("KEMP"), f.chave->codEmp);
        // A key without a valid date is taken to be of today.
        fl.define(QStringLiteral("KDTE"), f.chave->dteGer.isValid() ? f.chave->dteGer : QDate::currentDate());
        fl.define(QStringLiteral("KNUM"), f.chave->numGer);
    } else {
        if (!f.situacao.isEmpty())
            fl.define(QStringLiteral("SIT"), f.situacao);
        if (!f.tipo.isEmpty())
            fl.define(QStringLiteral("TIP"), f.tipo);
        if (f.doDia)
            fl.define(QStringLiteral("KDTE"), QDate::currentDate());
        else
            d.define(fl, f.valores);
    }
    // The company restriction is added in every mode, so even a search by key cannot show a note
    // of a company outside the login. The login is handed over too, because the restriction may
    // bring a parameter that fl does not hold. A search by key needs no order.
    AbreComEmpresa(q,
                   d.selecao() + CondicaoEmpresa(contexto, QStringLiteral("FatDCl.CodEmp")) + fl.condicao()
                       + (f.chave ? QString() : f.doDia ? QStringLiteral(" Order by FatDCl.NroNfs") : ordem(f.ordem)),
                   fl.parametros(), contexto);
}

// The placeholders here are CodEmp, DteGer and NumGer, not the short names of kNcOnde, so
// ncParametros does not fit this statement.
QString sqlItens()
{
    return QStringLiteral("Select FatDc2.CodEmp, FatDc2.DteGer, FatDc2.NumGer, FatDc2.SeqGe2, FatDc2.CodGru, FatDc2.CodSub,"
                          " FatDc2.CodPro, FatDc2.DesGe2, FatDc2.QtpGe2, FatDc2.VluGe2, FatDc2.IpiGe2, FatDc2.IcmGe2,"
                          " FatDc2.TotIte, FatDc2.NroGe2 From FatDc2 Where FatDc2.CodEmp = :CodEmp"
                          " and FatDc2.DteGer = :DteGer and FatDc2.NumGer = :NumGer Order by FatDc2.NroGe2");
}

// --- names

QString nomeCliente(int codCli, QString *uf, int *codVen, QString *cgc)
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT FinCli.NomCli, FinCli.UffCli, FinCli.CodVen, FinCli.CgcCli FROM FinCli"
                                                " WHERE FinCli.CodCli = :COD"),
                                 {{QStringLiteral("COD"), codCli}});
    if (!q.next())
        return {};
    if (uf)
        *uf = ncTexto(q.value(1));
    if (codVen)
        *codVen = q.value(2).toInt();
    if (cgc)
        *cgc = ncTexto(q.value(3));
    return ncTexto(q.value(0));
}

QString nomeVendedor(int codVen)
{
    return ncTexto(Database::scalar(QStringLiteral("SELECT FinVen.NomVen FROM FinVen WHERE FinVen.CodVen = :COD"),
                                  {{QStringLiteral("COD"), codVen}}));
}

// The same pattern code can stand under several types and places, so all three are matched; local
// is one of the texts that localPadrao gives.
QString descricaoPadrao(const QString &codPfa, const QString &tipPfa, const QString &local)
{
    return ncTexto(Database::scalar(QStringLiteral("SELECT EstPfa.DscPfa FROM EstPfa WHERE EstPfa.TipPfa = :TIP"
                                                 " AND EstPfa.CodPfa = :COD AND EstPfa.LocPfa = :LOC"),
                                  {{QStringLiteral("TIP"), tipPfa}, {QStringLiteral("COD"), codPfa.trimmed()},
                                   {QStringLiteral("LOC"), local}}));
}

QString ufEmpresa(int codEmp)
{
    return ncTexto(Database::scalar(QStringLiteral("SELECT GerEmp.SigUfe FROM GerEmp WHERE GerEmp.CodEmp = :COD"),
                                  {{QStringLiteral("COD"), codEmp}}));
}

QString cfopPadrao(const QString &codPfa, const QString &tipPfa)
{
    return ncTexto(Database::scalar(QStringLiteral("SELECT EstPfa.CodCf1 FROM EstPfa WHERE EstPfa.TipPfa = :TIP AND EstPfa.CodPfa = :COD"),
                                    {{QStringLiteral("TIP"), tipPfa}, {QStringLiteral("COD"), codPfa.trimmed()}}));
}

// --- items

Itens::Itens(const Chave &chave, std::shared_ptr<const fiscal::FonteRegrasFiscais> fonte)
    : m_chave(chave), m_fonte(fonte ? std::move(fonte) : std::make_shared<fiscal::RegrasFiscaisBanco>())
{
    releCabecalho();
}

// A note that no longer exists leaves an empty header instead of throwing. grava and exclui call
// this after their commit so that the copy picks up whatever the item write changed in the header.
void Itens::releCabecalho()
{
    Cabecalho c;
    if (!le(m_chave, c))
        c.sitGer.clear();
    m_cabecalho = c;
}

// Only the exact text Entrada means incoming; any other type, including the empty one of a missing
// note, counts as outgoing.
fiscal::Direcao Itens::direcao() const
{
    return m_cabecalho.tipPfa == QLatin1String("Entrada") ? fiscal::Direcao::Entrada : fiscal::Direcao::Saida;
}

// Gives one map per item with upper-case column names, whatever case the driver reports, since the
// checks look up keys such as QTPGE2. A map from here can be passed back to grava or exclui as
// lido.
QList<QVariantMap> Itens::leItens() const
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatDc2 WHERE ") + kNcOnde + QStringLiteral(" ORDER BY NROGE2, SEQGE2"),
                                 ncParametros(m_chave));
    QList<QVariantMap> itens;
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantMap m;
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i).toUpper(), ncValorLido(q.value(i)));
        itens.append(m);
    }
    return itens;
}

// Builds the item in memory only. Both the header's SEQITE and the number of rows actually stored
// go to novaLinha, so the latter is counted afresh on each call. NRONFS is added from the header
// copy.
QVariantMap Itens::novoItem() const
{
    static const QStringList vazias{QStringLiteral("CODGRU"), QStringLiteral("CODSUB"), QStringLiteral("CODPRO"),
                                    QStringLiteral("CODST1"), QStringLiteral("CODST2"), QStringLiteral("CODUND")};
    const int armazenados =
        Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatDc2 WHERE ") + kNcOnde, ncParametros(m_chave)).toInt();
    QVariantMap m = fiscal::linha::novaLinha(m_chave.codEmp, m_chave.dteGer, m_chave.numGer, m_cabecalho.seqIte, armazenados,
                                             {}, vazias);
    m.insert(QStringLiteral("NRONFS"), m_cabecalho.nroNfs);
    return m;
}

namespace {
// The shared code checks have a refusal type of their own; this carries message and field over,
// and no refusal stays no refusal.
std::optional<Recusa> ncRecusa(const std::optional<CodigosItem::Recusa> &r)
{
    if (!r)
        return std::nullopt;
    return Recusa{r->mensagem, r->campo};
}
} // namespace

// This and the next two hand the check of one code to CodigosItem and translate its refusal. The
// item is passed by reference, so it must be the map being edited, not a copy.
std::optional<Recusa> Itens::saiClasse(QVariantMap &item) const { return ncRecusa(CodigosItem::confereClasse(item)); }

std::optional<Recusa> Itens::saiGrupo(QVariantMap &item) const { return ncRecusa(CodigosItem::confereGrupo(item)); }

std::optional<Recusa> Itens::saiSubgrupo(QVariantMap &item) const { return ncRecusa(CodigosItem::confereSubgrupo(item)); }

std::optional<Recusa> Itens::saiProduto(QVariantMap &item) const
{
    // The columns of FatDc2 that the defaults fill.
    static const QStringList colunas{QStringLiteral("CODPRO"), QStringLiteral("DESGE2"), QStringLiteral("CODST1"),
                                     QStringLiteral("CODST2"), QStringLiteral("CODUND"), QStringLiteral("REGIPI"),
                                     QStringLiteral("TIPIPI"), QStringLiteral("REGICM"), QStringLiteral("TIPICM"),
                                     QStringLiteral("ICMGE2"), QStringLiteral("IPIGE2"), QStringLiteral("VLUGE2"),
                                     QStringLiteral("CSTGE2"), QStringLiteral("TOTGE2")};
    // The rules need to know the note as well as the item: its key, pattern, type and state. They
    // come from the header copy, so a header changed elsewhere must be read again with
    // releCabecalho first.
    fiscal::NotaFiscalItens n;
    n.codEmp = m_chave.codEmp;
    n.dteGer = m_chave.dteGer;
    n.numGer = m_chave.numGer;
    n.codPfa = m_cabecalho.codPfa;
    n.tipPfa = m_cabecalho.tipPfa;
    n.ufeGer = m_cabecalho.ufeGer;
    n.qtdAliqUf = m_qtdRegraUf;
    const fiscal::PadroesFiscaisItem regras(*m_fonte);
    // Every check of the product runs before its defaults are applied: a refused product
    // leaves the item as it was. The rule codes are those of the note's direction.
    const std::optional<fiscal::ErroItemFiscal> e = fiscal::linha::saiProduto(
        item, [&](const fiscal::ItemFiscal &f) { return regras.produtoPapel(n, f, direcao()); },
        fiscal::linha::NaRecusa::DeixaComoEstava, colunas);
    if (e)
        return Recusa{e->mensagem, e->campo};
    return std::nullopt;
}

// A positive quantity recomputes the item total at two decimals: 3 at 12.50 gives 37.50. Zero
// passes only for class 8 or 9 and leaves TOTITE as it was; a negative quantity is refused for
// every class.
std::optional<Recusa> Itens::saiQuantidade(QVariantMap &item) const
{
    const Decimal qtp = ncDec(item, "QTPGE2");
    if (qtp > Decimal()) {
        item.insert(QStringLiteral("TOTITE"), ncDv(qtp.multiplied(ncDec(item, "VLUGE2"), 2)));
        return std::nullopt;
    }
    if (qtp.isNegative() || !ncClasseLivre(ncTxt(item, "CODCLP")))
        return Recusa{QStringLiteral("Campo de Preenchimento Obrigatorio."), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

// Follows the rules of saiQuantidade for the price, but recomputes only when the price differs
// from ultimoPreco, which the caller keeps between calls. With quantity 2, going from 10.00 to
// 12.00 sets TOTITE to 24.00, while leaving the field again at 12.00 changes nothing.
std::optional<Recusa> Itens::saiValor(QVariantMap &item, Decimal &ultimoPreco) const
{
    const Decimal vlu = ncDec(item, "VLUGE2");
    if (vlu > Decimal()) {
        if (vlu != ultimoPreco) {
            ultimoPreco = vlu;
            item.insert(QStringLiteral("TOTITE"), ncDv(ncDec(item, "QTPGE2").multiplied(vlu, 2)));
        }
        return std::nullopt;
    }
    if (vlu.isNegative() || !ncClasseLivre(ncTxt(item, "CODCLP")))
        return Recusa{QStringLiteral("Campo de Preenchimento Obrigatorio."), QStringLiteral("VLUGE2")};
    return std::nullopt;
}

// Last check before writing. Class 8 or 9 needs a description and nothing else; every other class
// needs price and quantity, and a missing value counts as zero through ncDec.
std::optional<Recusa> Itens::confereGravacao(const QVariantMap &item) const
{
    if (ncClasseLivre(ncTxt(item, "CODCLP"))) {
        if (ncTxt(item, "DESGE2").isEmpty())
            return Recusa{textos::obrigatorio(), QStringLiteral("DESGE2")};
        return std::nullopt;
    }
    if (ncDec(item, "VLUGE2").isZero())
        return Recusa{textos::obrigatorio(), QStringLiteral("VLUGE2")};
    if (ncDec(item, "QTPGE2").isZero())
        return Recusa{textos::obrigatorio(), QStringLiteral("QTPGE2")};
    return std::nullopt;
}

// An empty lido means insertion, otherwise it must be the row as last read, with upper-case keys.
// Returns the stored row read again, which includes the columns the database computes, and can
// serve as lido for the next write.
QVariantMap Itens::grava(const QVariantMap &item, const QVariantMap &lido)
{
    if (const std::optional<Recusa> r = confereGravacao(item))
        throw RefusedValueError(r->mensagem);
    const QSet<QString> colunas = Database::tableColumns(QStringLiteral("FATDC2"));
    int seq = 0;
    {
        TransactionScope t;
        // The state is read inside the transaction of the write, not taken from m_cabecalho, which
        // may be older than a confirmation made elsewhere.
        const QString sit = ncTexto(Database::scalar(QStringLiteral("SELECT SITGER FROM FatDCl WHERE ") + kNcOnde, ncParametros(m_chave)));
        if (sit != kNaoConcluido)
            throw RefusedValueError(textos::itensNotaFechada());
        if (lido.isEmpty()) {
            QStringList nomes{QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER")};
            QVariantMap p{{QStringLiteral("CODEMP"), m_chave.codEmp}, {QStringLiteral("DTEGER"), m_chave.dteGer},
                          {QStringLiteral("NUMGER"), m_chave.numGer}};
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                // The map may hold keys that are no columns of the table, such as values kept for
                // the entry alone. Without this test they would end up in the INSERT and make it
                // fail.
                if (!colunas.contains(c) || ncColunasDoBanco().contains(c))
                    continue;
                nomes << c;
                p.insert(c, it.value());
            }
            QStringList marcas;
            for (const QString &n : nomes)
                marcas << QLatin1Char(':') + n;
            // SEQGE2 is given by the database, and RETURNING brings it back so that the new row
            // can be read below.
            QSqlQuery q = Database::exec(QStringLiteral("INSERT INTO FatDc2 (%1) VALUES (%2) RETURNING SEQGE2")
                                             .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                                         p);
            seq = q.next() ? q.value(0).toInt() : 0;
        } else {
            seq = lido.value(QStringLiteral("SEQGE2")).toInt();
            EscritaGuardada e(QStringLiteral("FatDc2"));
            e.chave(QStringLiteral("CODEMP"), m_chave.codEmp)
                .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
                .chave(QStringLiteral("NUMGER"), m_chave.numGer)
                .chave(QStringLiteral("SEQGE2"), seq);
            for (auto it = item.cbegin(); it != item.cend(); ++it) {
                const QString c = it.key().toUpper();
                if (!colunas.contains(c) || ncColunasDoBanco().contains(c))
                    continue;
                // The old value comes from lido, so a column changed by someone else since then is
                // noticed instead of overwritten.
                e.altera(c, lido.value(c), it.value());
            }
            e.atualiza();
        }
        t.commit();
    }
    // Read after the commit, and by SEQGE2 in addition to the note's key, which alone would match
    // every item of the note.
    QVariantMap p = ncParametros(m_chave);
    p.insert(QStringLiteral("SEQ"), seq);
    QSqlQuery q = Database::exec(QStringLiteral("SELECT * FROM FatDc2 WHERE ") + kNcOnde + QStringLiteral(" AND SEQGE2 = :SEQ"), p);
    QVariantMap r;
    if (q.next()) {
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            r.insert(rec.fieldName(i).toUpper(), ncValorLido(q.value(i)));
    }
    releCabecalho();
    return r;
}

// Needs only SEQGE2 from lido, the rest of the key being the note's own. As in grava, the state is
// read inside the transaction, and the header copy is refreshed once the delete is committed.
void Itens::exclui(const QVariantMap &lido)
{
    {
        TransactionScope t;
        const QString sit = ncTexto(Database::scalar(QStringLiteral("SELECT SITGER FROM FatDCl WHERE ") + kNcOnde, ncParametros(m_chave)));
        if (sit != kNaoConcluido)
            throw RefusedValueError(textos::itensNotaFechada());
        EscritaGuardada(QStringLiteral("FatDc2"))
            .chave(QStringLiteral("CODEMP"), m_chave.codEmp)
            .chave(QStringLiteral("DTEGER"), m_chave.dteGer)
            .chave(QStringLiteral("NUMGER"), m_chave.numGer)
            .chave(QStringLiteral("SEQGE2"), lido.value(QStringLiteral("SEQGE2")))
            .exclui();
        t.commit();
    }
    releCabecalho();
}

} // namespace notascliente
