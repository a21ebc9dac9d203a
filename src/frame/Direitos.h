#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include "services/ContextoLogin.h"

/// Rights of the logged-in user per transaction code (a menu item's name or a guarded
/// button's code). Leaves the five-letter rights string ("S"/"N": insert, alter, delete,
/// print, always "S") in gDireitos and returns it; returns "S" (gDireitos "SSSSS") for the
/// reserved cases (an "ABE" code, group 1, users 1 and 999) and the empty text when the user
/// has no access. A user without a group (code 0) has no access beyond the reserved cases.
/// The user and group are those of `contexto` (the session's by default). Throws DbError.
QString DireitosAcesso(const QString &nomeItem, const ContextoLogin &contexto = ContextoAtual());

/// True when the code begins with "ABE" or GerTra holds it (in upper case) for the module
/// named by its first three letters. Throws DbError.
bool TransacaoDoModulo(const QString &codigo);

/// The five-letter rights string of a GerAce.TipAce kind ("8-Livre" -> "SSSSS");
/// empty for "0-Negado" and for any text that is not one of the nine kinds.
QString DireitosDoTipoAcesso(const QString &tipAce);

/// The nine kinds of right, in order ("0-Negado" ... "8-Livre").
const QStringList &TiposAcesso();
/// The kinds offered for a guarded button ("bRetornar", "bLiberar", "bVisualizar"):
/// "0-Negado" and "8-Livre"; the nine kinds for every other transaction.
QStringList TiposAcessoDaTransacao(const QString &codTra);

/// The group's kind of right per transaction of the module: trimmed CodTra -> trimmed TipAce.
/// Throws DbError.
QHash<QString, QString> AcessosDoGrupo(int codGUs, const QString &modulo);

/// Whether the access definition enables the menu item `codigo` for the logged user
/// (the session's codUsu and codGUs): "ABE" items and the reserved user and group codes always; otherwise
/// when the group's row of that exact code holds a kind other than empty or "0-Negado".
bool ItemMenuPermitido(const QString &codigo, const QHash<QString, QString> &acessosDoGrupo,
                       const ContextoLogin &contexto = ContextoAtual());
