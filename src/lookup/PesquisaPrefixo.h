#pragma once

#include <QString>

/// The statement that reads the first rows whose column begins with a text: the base select
/// (with or without a WHERE clause), " ... col STARTING WITH :PREFIXO", ordered by that column
/// and limited to `linhas` rows. The text reaches the engine as the bound parameter PREFIXO;
/// an index on the column answers it.
QString SqlPorPrefixo(const QString &selecao, const QString &coluna, int linhas);

/// The plan the engine chose for a statement, read from the prepared statement without
/// running it ("PLAN (FINCLI ORDER IX_FINCLI_NOMCLI)"). Throws DbError when it does not prepare.
QString PlanoDaConsulta(const QString &sql);
