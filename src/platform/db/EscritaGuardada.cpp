/*
 * Builds and runs one guarded update or delete of a single row. The chained calls only gather
 * columns in three lists (key, changes, demands); the row is written by atualiza or exclui. Both
 * take their where clause from onde, run inside a TransactionScope and hand the number of affected
 * rows to confereLinha, which throws unless it is exactly one, so the commit comes only after that
 * check. A parameter is named by a letter and its place in its list: K for a key, A for an old
 * value, E for a demanded value, N for a new one.
 */
#include "platform/db/EscritaGuardada.h"

#include <stdexcept>

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/StatementCache.h"

namespace {
/// Table and column names are written into the statement: only plain identifiers are taken.
QString egIdentificador(const QString &nome)
{
    static const QRegularExpression simples(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!simples.match(nome).hasMatch())
        throw std::invalid_argument("EscritaGuardada: not a plain identifier: " + nome.toStdString());
    // Upper case gives one statement text however the caller spells the name, so the caches in
    // atualiza, which are keyed by text, hold it once.
    return nome.toUpper();
}

bool egIguais(const QVariant &a, const QVariant &b)
{
    // Null equals only null here, the same rule as the `is not distinct from` guard in the
    // statement.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return Database::cleaned(a) == Database::cleaned(b);
}
}

EscritaGuardada::EscritaGuardada(const QString &tabela) : m_tabela(egIdentificador(tabela)) {}

EscritaGuardada &EscritaGuardada::chave(const QString &coluna, const QVariant &valor)
{
    // The value goes into the `antigo` slot, which is the one onde reads for keys and demands;
    // `novo` stays empty.
    m_chave.append({egIdentificador(coluna), valor, {}});
    return *this;
}

EscritaGuardada &EscritaGuardada::altera(const QString &coluna, const QVariant &antigo, const QVariant &novo)
{
    // The name is checked before the values are compared, so a bad name throws even when nothing
    // changed.
    const QString nome = egIdentificador(coluna);
    if (!egIguais(antigo, novo))
        m_altera.append({nome, antigo, novo});
    return *this;
}

EscritaGuardada &EscritaGuardada::exige(const QString &coluna, const QVariant &valor)
{
    m_exige.append({egIdentificador(coluna), valor, {}});
    return *this;
}

EscritaGuardada &EscritaGuardada::mensagemConflito(const QString &mensagem)
{
    m_conflito = mensagem;
    return *this;
}

bool EscritaGuardada::alteraAlgo() const { return !m_altera.isEmpty(); }

QString EscritaGuardada::onde(QVariantMap &params, bool comGuardas) const
{
    // Without a key the statement could reach rows all over the table, so it is refused before any
    // text is built.
    if (m_chave.isEmpty())
        throw std::logic_error("EscritaGuardada: a write without a key");
    QStringList w;
    for (int i = 0; i < m_chave.size(); ++i) {
        // Keys are compared with a plain `=`, so a null key value matches no row.
        w << m_chave.at(i).nome + QStringLiteral(" = :K%1").arg(i);
        params.insert(QStringLiteral("K%1").arg(i), m_chave.at(i).antigo);
    }
    // With key CODEMP and NRONFS going from 0 to 125, the result is " where CODEMP = :K0 and
    // NRONFS is not distinct from :A0", with 0 bound to A0.
    if (comGuardas) {
        for (int i = 0; i < m_altera.size(); ++i) {
            w << m_altera.at(i).nome + QStringLiteral(" is not distinct from :A%1").arg(i);
            params.insert(QStringLiteral("A%1").arg(i), m_altera.at(i).antigo);
        }
        for (int i = 0; i < m_exige.size(); ++i) {
            w << m_exige.at(i).nome + QStringLiteral(" is not distinct from :E%1").arg(i);
            params.insert(QStringLiteral("E%1").arg(i), m_exige.at(i).antigo);
        }
    }
    return QStringLiteral(" where ") + w.join(QStringLiteral(" and "));
}

void EscritaGuardada::confereLinha(int afetadas) const
{
    if (afetadas == 1)
        return;
    if (afetadas > 1) // a key that is not one: nothing of it may stay
        throw DbError(QStringLiteral("Mais de um registro de %1 com a mesma chave").arg(m_tabela));
    // Why no row matched: gone, a demanded state that changed, or a column being written.
    QVariantMap p;
    // The search uses the key alone: with the guards in it, a changed row would look the same as a
    // deleted one.
    const QString w = onde(p, false);
    QStringList exigidas;
    for (int i = 0; i < m_exige.size(); ++i) {
        exigidas << m_exige.at(i).nome + QStringLiteral(" is not distinct from :E%1").arg(i);
        p.insert(QStringLiteral("E%1").arg(i), m_exige.at(i).antigo);
    }
    // One demand on SITFAT selects iif(SITFAT is not distinct from :E0, 1, 0); with no demands the
    // constant 1 only tells that the row exists.
    const QString estado = exigidas.isEmpty() ? QStringLiteral("1")
                                              : QStringLiteral("iif(") + exigidas.join(QStringLiteral(" and "))
                                                    + QStringLiteral(", 1, 0)");
    const QVariant r = Database::scalar(QStringLiteral("select ") + estado + QStringLiteral(" from ") + m_tabela + w, p);
    if (!r.isValid())
        throw UpdateConflictError(UpdateConflictError::naoEncontrado());
    // Zero means a demanded value changed, the one case that uses the caller's message.
    throw UpdateConflictError(r.toInt() == 0 && !m_conflito.isEmpty() ? m_conflito : UpdateConflictError::alterado());
}

bool EscritaGuardada::atualiza() const
{
    // Leaves before onde is called, so a missing key is not noticed either when there is nothing
    // to write.
    if (m_altera.isEmpty())
        return false;
    QVariantMap p;
    QStringList sets;
    for (int i = 0; i < m_altera.size(); ++i) {
        sets << m_altera.at(i).nome + QStringLiteral(" = :N%1").arg(i);
        p.insert(QStringLiteral("N%1").arg(i), m_altera.at(i).novo);
    }
    const QString sql = QStringLiteral("update ") + m_tabela + QStringLiteral(" set ") + sets.join(QStringLiteral(", "))
                        + onde(p, true);
    TransactionScope t;
    // Many rows written with the same columns in one transaction (the items of a note) run one
    // prepared statement: the names become positions, bound in the order they appear.
    static StatementCache preparadas;
    struct Posicional
    {
        QString sql;
        QStringList nomes;
    };
    static QHash<QString, Posicional> posicionais;
    auto pos = posicionais.find(sql);
    if (pos == posicionais.end()) {
        // Plain identifiers hold no colon, so only parameters match. "set NRONFS = :N0 where
        // CODEMP = :K0" gives the names N0, K0 and the text "set NRONFS = ? where CODEMP = ?".
        static const QRegularExpression nomeParametro(QStringLiteral(":([A-Z][0-9]+)"));
        Posicional novo{sql, {}};
        for (auto it = nomeParametro.globalMatch(sql); it.hasNext();)
            novo.nomes << it.next().captured(1);
        novo.sql.replace(nomeParametro, QStringLiteral("?"));
        if (posicionais.size() > 500) // texts of column sets seldom written again
            posicionais.clear();
        pos = posicionais.insert(sql, novo);
    }
    QSqlQuery &q = preparadas.prepared(pos->sql, sql);
    for (int i = 0; i < pos->nomes.size(); ++i)
        q.bindValue(i, p.value(pos->nomes.at(i)));
    Database::countStatement(sql);
    if (!q.exec())
        throw DbError(q.lastError(), sql);
    // The count is read before finish(): an inactive query reports -1, which confereLinha would
    // take for a row not found.
    const int afetadas = q.numRowsAffected();
    q.finish();
    confereLinha(afetadas);
    t.commit();
    return true;
}

// Columns given to altera serve only as guards here, and one whose old and new values are equal
// was never kept, so it guards nothing.
void EscritaGuardada::exclui() const
{
    QVariantMap p;
    const QString sql = QStringLiteral("delete from ") + m_tabela + onde(p, true);
    TransactionScope t;
    QSqlQuery q = Database::exec(sql, p);
    const int afetadas = q.numRowsAffected();
    q.finish();
    confereLinha(afetadas);
    t.commit();
}
