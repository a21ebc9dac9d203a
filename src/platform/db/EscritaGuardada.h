#pragma once

#include <QList>
#include <QString>
#include <QVariant>

/// A hand-written write of one row found by its key, with the rules of the dataset layer's save:
/// only the columns whose value changed are written, each guarded by the value read before
/// (`is not distinct from`, so nulls compare too), the row count is checked, and a row changed
/// by another desk or gone is reported (UpdateConflictError, in Portuguese), never overwritten or
/// taken as written. Values are bound parameters; table and column names come from the program
/// and must be plain identifiers.
///
///     EscritaGuardada("FatPed").chave("CODEMP", 1).chave(...)
///         .exige("SITFAT", "Nao Concluido")
///         .altera("NRONFS", 0, 125)
///         .atualiza();
///
/// The write runs in a TransactionScope on dbMain: on its own it is one short transaction; inside
/// another scope it joins it, so a conflict rolls the whole piece of work back.
class EscritaGuardada
{
public:
    explicit EscritaGuardada(const QString &tabela);

    /// A column of the row's key.
    EscritaGuardada &chave(const QString &coluna, const QVariant &valor);
    /// A column to write: `antigo` is what it held when this desk read it. Left out when `novo`
    /// equals `antigo` (nothing to write, nothing to guard).
    EscritaGuardada &altera(const QString &coluna, const QVariant &antigo, const QVariant &novo);
    /// A column not written that must still hold `valor` (a state the write depends on).
    EscritaGuardada &exige(const QString &coluna, const QVariant &valor);
    /// The message when the row is there but a demanded value (exige) is not;
    /// UpdateConflictError::alterado() unless told, and for a changed column being written.
    EscritaGuardada &mensagemConflito(const QString &mensagem);

    /// Whether a column changes (altera with a new value).
    bool alteraAlgo() const;

    /// Updates the row: writes the changed columns where the key, the old values and the
    /// demanded values still match. Returns false when nothing changed: no statement is sent, so
    /// the demanded values are not looked at either.
    /// Throws UpdateConflictError when no row matched (UpdateConflictError::naoEncontrado() when
    /// the key finds none, the conflict message when a demanded value changed,
    /// UpdateConflictError::alterado() otherwise), DbError for the rest.
    bool atualiza() const;
    /// Deletes the row where the key and the guards (the old values of `altera`, the `exige`
    /// values) still match; reports as atualiza() does.
    void exclui() const;

private:
    struct Coluna
    {
        QString nome;
        QVariant antigo;
        QVariant novo;
    };
    QString onde(QVariantMap &params, bool comGuardas) const;
    void confereLinha(int afetadas) const;

    QString m_tabela;
    QList<Coluna> m_chave;
    QList<Coluna> m_altera;
    QList<Coluna> m_exige;
    QString m_conflito;
};
