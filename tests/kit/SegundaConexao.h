#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

/// Another desk: a second connection to the database dbMain has open, with transactions of its
/// own, to change rows behind the back of the desk under test.
class SegundaConexao
{
public:
    explicit SegundaConexao(const QString &nome = QStringLiteral("outraMesa"));
    ~SegundaConexao();
    SegundaConexao(const SegundaConexao &) = delete;
    SegundaConexao &operator=(const SegundaConexao &) = delete;

    /// Runs one statement in a transaction of its own; a failure stops the test program.
    void executa(const QString &sql);
    /// The same with its values bound to the statement's :names.
    void executa(const QString &sql, const QVariantMap &parametros);

private:
    QString m_nome;
};
