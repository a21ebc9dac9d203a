#pragma once

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "TestDatabase.h"
#include "platform/db/Database.h"

/// Fixtures over tables that other areas of the program own (orders, invoices, packing
/// lists...): a test makes the minimal table it needs only when the database lacks it, and
/// inserts rows that also fit the fuller table of the real schema.
namespace TabelasDeOutrasAreas {

inline bool tabelaExiste(const QString &tabela)
{
    return Database::scalar("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = :N",
                            {{"N", tabela.toUpper()}})
               .toInt()
           > 0;
}

inline bool colunaExiste(const QString &tabela, const QString &coluna)
{
    return Database::scalar("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :T "
                            "and RDB$FIELD_NAME = :C",
                            {{"T", tabela.toUpper()}, {"C", coluna.toUpper()}})
               .toInt()
           > 0;
}

/// Runs the CREATE TABLE when the table is absent.
inline void criaSeAusente(const QString &tabela, const QString &ddl)
{
    if (!tabelaExiste(tabela))
        TestDatabase::run(ddl);
}

/// Adds the column when the table lacks it.
inline void adicionaSeAusente(const QString &tabela, const QString &coluna, const QString &tipo)
{
    if (!colunaExiste(tabela, coluna))
        TestDatabase::run(QString("ALTER TABLE %1 ADD %2 %3;").arg(tabela, coluna, tipo));
}

/// Inserts a row with the given columns; columns the table requires besides them (NOT NULL
/// without a default) get a value of their type, a number unique to the call. False when the
/// table refused the row (a foreign key, a check), so a test can tell a fixture that no longer
/// fits from a fault.
inline bool insere(const QString &tabela, const QStringList &colunasDadas, const QVariantList &valoresDados)
{
    static int serial = 1000;
    ++serial;
    QStringList colunas = colunasDadas;
    QVariantList valores = valoresDados;
    QSqlQuery q = Database::exec(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = :T and rf.RDB$NULL_FLAG = 1 and rf.RDB$DEFAULT_SOURCE is null "
        "and f.RDB$DEFAULT_SOURCE is null and f.RDB$COMPUTED_BLR is null",
        {{"T", tabela.toUpper()}});
    while (q.next()) {
        const QString c = q.value(0).toString().trimmed();
        if (colunas.contains(c, Qt::CaseInsensitive))
            continue;
        const int tipo = q.value(1).toInt();
        colunas << c;
        if (tipo == 14 || tipo == 37) // CHAR, VARCHAR
            valores << QString::number(serial).right(qMax(1, q.value(2).toInt()));
        else if (tipo == 12 || tipo == 35) // DATE, TIMESTAMP
            valores << QDate(2024, 1, 1);
        else
            valores << serial;
    }
    QStringList marcas;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        marcas << "?";
    QSqlQuery ins = Database::query();
    if (!ins.prepare(QString("insert into %1 (%2) values (%3)").arg(tabela, colunas.join(','), marcas.join(','))))
        return false;
    for (const QVariant &v : valores)
        ins.addBindValue(v);
    if (!ins.exec())
        return false;
    Database::dbMain().commit();
    return true;
}

} // namespace TabelasDeOutrasAreas
