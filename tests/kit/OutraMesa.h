#pragma once

#include <QString>
#include <QVariant>

/// Another desk: a second connection to the database dbMain has open, with transactions of its
/// own, to change rows behind the back of the desk under test.
class OutraMesa
{
public:
    explicit OutraMesa(const QString &nome = QStringLiteral("outraMesa"));
    ~OutraMesa();
    OutraMesa(const OutraMesa &) = delete;
    OutraMesa &operator=(const OutraMesa &) = delete;

    /// Runs one statement in a transaction of its own; a failure stops the test program.
    void executa(const QString &sql);

private:
    QString m_nome;
};
