/*
 * Rows of DI and DIDET travel as maps keyed by upper-case column name: linhas builds them on the
 * way in and gravaLinha writes them back. A new row starts in novaDeclaracao or novaAdicao, is
 * checked by confereDeclaracao or confereAdicao, and is then stored. The write functions do not
 * call those checks, so the caller has to run them first. After a write the row is read again, and
 * that fresh map can serve as `lida` for the next one. Nothing is remembered between calls.
 */
#include "othernotes/DeclaracoesImportacao.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Database.h"
#include "platform/db/EscritaGuardada.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace outras {

namespace textos {
QString concluirDiAntes() { return QStringLiteral("Necessário concluir a DI antes de incluir nova."); }
QString numeroDiObrigatorio() { return QStringLiteral("Obrigatório informar número da DI."); }
QString localObrigatorio() { return QStringLiteral("Obrigatório informar local de desembarque."); }
QString ufObrigatoria() { return QStringLiteral("Obrigatório informar UF de desembarque."); }
QString exportadorObrigatorio() { return QStringLiteral("Obrigatório informar código de exportador."); }
QString adicaoObrigatoria() { return QStringLiteral("Obrigatório informar número da adição."); }
QString itensSemDi() { return QStringLiteral("Há itens sem DI ou sem adição da DI : "); }
QString referenciaObrigatoria()
{
    return QStringLiteral("É necessário informar a Danfe de referência. Verifique e tente novamente.");
}
} // namespace textos

namespace di_detalhe {

// The columns gravaLinha writes, in INSERT order. ID_DI and ID_DIDET are left out because the
// database returns them on insert. A column missing from its list is never stored, even when the
// map carries it.
const char *const kColunasDi[] = {"ID_CMPNF2", "NUMDI",      "DATADI",     "LOCALDESEMB", "UFDESEMB",
                                  "DATADESEMB", "CODEXPORT", "TAB_ORIGEM", "ID_ITEM_ORIGEM", "VIA_TRANSP",
                                  "INTERMEDIO", "CNPJ",      "UF_TERCEIRO", "VALOR_AFRMM"};
const char *const kColunasAdicao[] = {"ID_DI", "NSEQADIC", "CODFAB", "VDESCDI", "QTDE", "NADICAO"};

// The names EMP, DTE and NUM must match the placeholders of the queries that receive this map.
QVariantMap parametrosChave(const ChaveOutraNota &n)
{
    return {{QStringLiteral("EMP"), n.codEmp}, {QStringLiteral("DTE"), n.dteGer}, {QStringLiteral("NUM"), n.numGer}};
}

// Keys are put in upper case so that lookups with literals such as "NUMDI" succeed. A query
// without rows gives an empty list.
QList<QVariantMap> linhas(QSqlQuery q)
{
    QList<QVariantMap> r;
    while (q.next()) {
        QVariantMap m;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) {
            QVariant v = Database::cleaned(q.value(i));
            // Only text is trimmed; dates and numbers keep their type, which valorGravado tests
            // later.
            if (v.typeId() == QMetaType::QString)
                v = v.toString().trimmed();
            m.insert(rec.fieldName(i).toUpper(), v);
        }
        r << m;
    }
    return r;
}

// A missing column, a null and a text of blanks all count as empty. A numeric 0 does not, since
// its text is "0".
bool vazio(const QVariantMap &m, const char *c)
{
    const QVariant v = m.value(QLatin1String(c));
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

/// A value as the table takes it: an empty text or date is NULL.
QVariant valorGravado(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
        return QVariant();
    // In Qt 6 a QVariant holding an invalid QDate is not null, so it gets past the first test and
    // needs this one.
    if (v.typeId() == QMetaType::QDate && !v.toDate().isValid())
        return QVariant();
    return v;
}

// Inserts when `linha` has no value under `chave`, otherwise updates that row. With chave "ID_DI",
// a map without ID_DI becomes a new declaration and one with ID_DI 7 changes row 7.
QVariantMap gravaLinha(const QString &tabela, const QString &chave, const char *const *colunas, size_t n,
                       const QVariantMap &linha, const QVariantMap &lido)
{
    QVariantMap p;
    QStringList nomes, marcas;
    // Names and placeholders are built in one pass so that they stay in step: "ID_CMPNF2, NUMDI"
    // beside ":ID_CMPNF2, :NUMDI". A column absent from `linha` becomes NULL here, on updates too,
    // so an existing row must be passed with all its listed columns and not just the edited ones.
    for (size_t i = 0; i < n; ++i) {
        const QString c = QLatin1String(colunas[i]);
        nomes << c;
        marcas << QLatin1Char(':') + c;
        p.insert(c, valorGravado(linha.value(c)));
    }
    QVariant id = linha.value(chave);
    {
        // An exception from either branch leaves the block before commit() is reached.
        TransactionScope t;
        if (!id.isValid() || id.isNull()) {
            QSqlQuery q = Database::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                             .arg(tabela, nomes.join(QStringLiteral(", ")),
                                                  marcas.join(QStringLiteral(", ")), chave),
                                         p);
            // The generated key is kept because the read after the commit needs it.
            if (q.next())
                id = q.value(0);
        } else {
            // Only the columns this desk changed are written, each over the value it read: a
            // change of another desk is kept, or reported when this desk changed it too.
            const QVariantMap antes =
                lido.isEmpty() ? linhas(Database::exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(tabela, chave),
                                                       {{QStringLiteral("ID"), id}}))
                                     .value(0)
                               : lido;
            // On an empty list value(0) yields an empty map, so this means the SELECT found no
            // row. It cannot fire when the caller supplied `lido`, as that map is not empty.
            if (antes.isEmpty())
                throw UpdateConflictError(UpdateConflictError::naoEncontrado());
            EscritaGuardada e(tabela);
            e.chave(chave, id);
            for (size_t i = 0; i < n; ++i) {
                const QString c = QLatin1String(colunas[i]);
                // Both sides go through valorGravado. Otherwise a blank text read from the table
                // and a NULL about to be written would look like a change.
                e.altera(c, valorGravado(antes.value(c)), p.value(c));
            }
            e.atualiza();
        }
        t.commit();
    }
    // Read back so that the caller receives what the table holds, including the key and the
    // columns outside the list.
    const QList<QVariantMap> lida =
        linhas(Database::exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = :ID").arg(tabela, chave), {{QStringLiteral("ID"), id}}));
    return lida.value(0);
}

} // namespace di_detalhe

using namespace di_detalhe;

// The whole text must match, so a longer mode that merely begins with "Importacao" is not
// accepted.
bool DeclaracoesImportacao::modoExigeDeclaracao(const QString &modPfa)
{
    const QString m = modPfa.trimmed();
    return m.compare(QLatin1String("Importacao"), Qt::CaseInsensitive) == 0
        || m.compare(QLatin1String("Importacao direta"), Qt::CaseInsensitive) == 0;
}

bool DeclaracoesImportacao::modoExigeReferencia(const QString &modPfa)
{
    const QString m = modPfa.trimmed().toUpper();
    return m == QLatin1String("DEVOLUCOES") || m == QLatin1String("COMPLEMENTO");
}

// Unlike the modes, the status is compared with its exact case. An item of CFOP "3.102" opens
// while the note is "Nao Concluido" and no longer once it is "Faturado".
bool DeclaracoesImportacao::abreParaItem(const QString &codCfo, const QString &sitGer)
{
    return codCfo.trimmed().startsWith(QLatin1Char('3')) && sitGer.trimmed() == QLatin1String("Nao Concluido");
}

QString DeclaracoesImportacao::modoDoPadrao(const QString &codPfa, const QString &tipPfa)
{
    return Database::scalar(QStringLiteral("SELECT FIRST 1 p.MODPFA FROM EstPfa p WHERE p.CODPFA = :COD AND p.TIPPFA = :TIP"),
                            {{QStringLiteral("COD"), codPfa}, {QStringLiteral("TIP"), tipPfa}})
        .toString()
        .trimmed();
}

QStringList DeclaracoesImportacao::itensSemDeclaracao(const ChaveOutraNota &nota)
{
    // The inner join to DIDET makes a declaration without additions count as no declaration. One
    // declaration with an addition is enough for the item, even if a second one has none.
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT i.CODGRU, i.CODSUB, i.CODPRO FROM FatGe2 i"
                       " WHERE i.CODEMP = :EMP AND i.DTEGER = :DTE AND i.NUMGER = :NUM"
                       "   AND TRIM(i.CODCFO) STARTING WITH '3'"
                       "   AND NOT EXISTS (SELECT 1 FROM DI d JOIN DIDET a ON a.ID_DI = d.ID_DI"
                       "                    WHERE d.ID_CMPNF2 = i.ID_FATGE2)"
                       " ORDER BY i.NROGE2"),
        parametrosChave(nota));
    QStringList r;
    while (q.next())
        r << Database::cleaned(q.value(0)).toString().trimmed() + QLatin1Char('.')
                 + Database::cleaned(q.value(1)).toString().trimmed() + QLatin1Char('.')
                 + Database::cleaned(q.value(2)).toString().trimmed();
    return r;
}

// In this table the note's internal number is matched against ID_FATGER.
int DeclaracoesImportacao::contaReferencias(const ChaveOutraNota &nota)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(1) FROM FATGER_REF r"
                                           " WHERE r.CODEMP = :EMP AND r.DTEGER = :DTE AND r.ID_FATGER = :NUM"),
                            parametrosChave(nota))
        .toInt();
}

// `modPfa` decides only the reference check; the declaration check depends on the flag alone. The
// first refusal returns at once, so references are not counted while items still lack a
// declaration.
std::optional<Recusa> DeclaracoesImportacao::confereContinuacao(const ChaveOutraNota &nota, bool exigeDeclaracao,
                                                                const QString &modPfa)
{
    if (exigeDeclaracao) {
        const QStringList faltam = itensSemDeclaracao(nota);
        if (!faltam.isEmpty()) {
            QString texto = textos::itensSemDi() + QLatin1Char('\n');
            for (const QString &c : faltam)
                texto += c + QLatin1Char('\n');
            return Recusa{QStringLiteral("Validação de DI"), texto};
        }
    }
    if (modoExigeReferencia(modPfa) && contaReferencias(nota) <= 0)
        return Recusa{QStringLiteral("Validação de referência"), textos::referenciaObrigatoria()};
    return std::nullopt;
}

QList<QVariantMap> DeclaracoesImportacao::leDeclaracoes(int idFatGe2)
{
    return linhas(Database::exec(QStringLiteral("SELECT * FROM DI WHERE ID_CMPNF2 = :ITEM ORDER BY ID_DI"),
                                 {{QStringLiteral("ITEM"), idFatGe2}}));
}

// ID_DIDET settles ties, which are to be expected because novaAdicao gives sequence 1 to each new
// addition.
QList<QVariantMap> DeclaracoesImportacao::leAdicoes(int idDi)
{
    return linhas(Database::exec(QStringLiteral("SELECT * FROM DIDET WHERE ID_DI = :DI ORDER BY NSEQADIC, ID_DIDET"),
                                 {{QStringLiteral("DI"), idDi}}));
}

// The query selects the constant 1, so a valid result can only mean that a row was found.
bool DeclaracoesImportacao::temDeclaracao(int idFatGe2)
{
    return Database::scalar(QStringLiteral("SELECT FIRST 1 1 FROM DI WHERE ID_CMPNF2 = :ITEM"),
                            {{QStringLiteral("ITEM"), idFatGe2}})
        .isValid();
}

// Additions are not looked at here, so an item in this set can still be listed by
// itensSemDeclaracao.
QSet<int> DeclaracoesImportacao::itensComDeclaracao(const ChaveOutraNota &nota)
{
    QSqlQuery q = Database::exec(QStringLiteral("SELECT DISTINCT d.ID_CMPNF2 FROM DI d"
                                                " JOIN FatGe2 i ON i.ID_FATGE2 = d.ID_CMPNF2"
                                                " WHERE i.CODEMP = :EMP AND i.DTEGER = :DTE AND i.NUMGER = :NUM"),
                                 parametrosChave(nota));
    QSet<int> r;
    while (q.next())
        r.insert(q.value(0).toInt());
    return r;
}

// ID_DI is left out on purpose: its absence is what makes gravaDeclaracao insert the row.
QVariantMap DeclaracoesImportacao::novaDeclaracao(int idFatGe2, const QVariantMap &ultima)
{
    QVariantMap d;
    d.insert(QStringLiteral("ID_CMPNF2"), idFatGe2);
    for (const char *c : {"NUMDI", "LOCALDESEMB", "UFDESEMB", "CODEXPORT"})
        d.insert(QLatin1String(c), ultima.value(QLatin1String(c)).toString());
    for (const char *c : {"DATADI", "DATADESEMB"}) {
        const QDate dt = ultima.value(QLatin1String(c)).toDate();
        // Each date falls back to today by itself. If `ultima` has a DATADI but no DATADESEMB, the
        // first is copied and the second becomes the current date.
        d.insert(QLatin1String(c), dt.isValid() ? dt : QDate::currentDate());
    }
    d.insert(QStringLiteral("TAB_ORIGEM"), QStringLiteral("FAT"));
    return d;
}

// NADICAO is not filled in, so confereAdicao refuses the addition until a number is typed. As
// ID_DIDET is missing too, the row will be inserted.
QVariantMap DeclaracoesImportacao::novaAdicao(int idDi, const QString &codigoItem)
{
    return {{QStringLiteral("ID_DI"), idDi},
            {QStringLiteral("NSEQADIC"), 1},
            {QStringLiteral("VDESCDI"), 0.0},
            {QStringLiteral("QTDE"), 0.0},
            {QStringLiteral("CODFAB"), codigoItem}};
}

// Stops at the first blank field and names its column, so the order of the tests is the order in
// which the user meets the messages. Only presence is checked, and the dates are not covered.
std::optional<ErroCampo> DeclaracoesImportacao::confereDeclaracao(const QVariantMap &di)
{
    if (vazio(di, "NUMDI"))
        return ErroCampo{textos::numeroDiObrigatorio(), QStringLiteral("NUMDI")};
    if (vazio(di, "LOCALDESEMB"))
        return ErroCampo{textos::localObrigatorio(), QStringLiteral("LOCALDESEMB")};
    if (vazio(di, "UFDESEMB"))
        return ErroCampo{textos::ufObrigatoria(), QStringLiteral("UFDESEMB")};
    if (vazio(di, "CODEXPORT"))
        return ErroCampo{textos::exportadorObrigatorio(), QStringLiteral("CODEXPORT")};
    return std::nullopt;
}

std::optional<ErroCampo> DeclaracoesImportacao::confereAdicao(const QVariantMap &adicao)
{
    if (vazio(adicao, "NADICAO"))
        return ErroCampo{textos::adicaoObrigatoria(), QStringLiteral("NADICAO")};
    bool ok = false;
    // Only the `ok` flag matters here: "12" passes, while "12A" and "1.5" are refused.
    adicao.value(QStringLiteral("NADICAO")).toString().trimmed().toInt(&ok);
    if (!ok)
        return ErroCampo{QStringLiteral("O número da adição deve ser um número inteiro."), QStringLiteral("NADICAO")};
    return std::nullopt;
}

QVariantMap DeclaracoesImportacao::gravaDeclaracao(const QVariantMap &di, const QVariantMap &lida)
{
    return gravaLinha(QStringLiteral("DI"), QStringLiteral("ID_DI"), kColunasDi, std::size(kColunasDi), di, lida);
}

QVariantMap DeclaracoesImportacao::gravaAdicao(const QVariantMap &adicao, const QVariantMap &lida)
{
    QVariantMap a = adicao;
    // Text that is not a whole number would turn into 0 here without an error, so confereAdicao
    // must have accepted the addition before.
    a.insert(QStringLiteral("NADICAO"), adicao.value(QStringLiteral("NADICAO")).toString().trimmed().toInt());
    return gravaLinha(QStringLiteral("DIDET"), QStringLiteral("ID_DIDET"), kColunasAdicao, std::size(kColunasAdicao), a,
                      lida);
}

// The statement names only DI; removing the additions is left to the database. An ID_DI that no
// longer exists deletes nothing and raises no SQL error.
void DeclaracoesImportacao::excluiDeclaracao(int idDi)
{
    TransactionScope t;
    Database::exec(QStringLiteral("DELETE FROM DI WHERE ID_DI = :ID"), {{QStringLiteral("ID"), idDi}});
    t.commit();
}

void DeclaracoesImportacao::excluiAdicao(int idDiDet)
{
    TransactionScope t;
    Database::exec(QStringLiteral("DELETE FROM DIDET WHERE ID_DIDET = :ID"), {{QStringLiteral("ID"), idDiDet}});
    t.commit();
}

} // namespace outras
