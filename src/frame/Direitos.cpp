/*
 * Turns a transaction code and the user's group into rights, using the GerTra and GerAce tables.
 * DireitosAcesso answers for one code with queries and leaves the result in the shared gDireitos,
 * so each call replaces the rights of the one before. For menu items, AcessosDoGrupo reads a
 * module's rows in one query, and ItemMenuPermitido decides from that map without touching the
 * database or gDireitos. Both paths let ABE codes and the reserved users through before looking at
 * the group's rows.
 */
#include "frame/Direitos.h"

#include "platform/db/Database.h"
#include "services/Globais.h"

namespace {

const QString kTudo = QStringLiteral("SSSSS");

bool ehItemAberto(const QString &codigo)
{
    return codigo.startsWith(QLatin1String("ABE"));
}

bool ehUsuarioReservado(const ContextoLogin &c)
{
    return c.codGUs == 1 || c.codUsu == 1 || c.codUsu == 999;
}

QString modulo(const QString &codigo)
{
    return codigo.left(3).toUpper();
}

} // namespace

const QStringList &TiposAcesso()
{
    static const QStringList tipos{
        QStringLiteral("0-Negado"),
        QStringLiteral("1-Inserir"),
        QStringLiteral("2-Inserir e Alterar"),
        QStringLiteral("3-Inserir e Excluir"),
        QStringLiteral("4-Alterar"),
        QStringLiteral("5-Alterar e Excluir"),
        QStringLiteral("6-Somente Leitura"),
        QStringLiteral("7-Excluir"),
        QStringLiteral("8-Livre"),
    };
    return tipos;
}

QStringList TiposAcessoDaTransacao(const QString &codTra)
{
    static const QStringList botoes{QStringLiteral("bRetornar"), QStringLiteral("bLiberar"),
                                    QStringLiteral("bVisualizar")};
    if (botoes.contains(codTra.trimmed()))
        return {TiposAcesso().first(), TiposAcesso().last()};
    return TiposAcesso();
}

QString DireitosDoTipoAcesso(const QString &tipAce)
{
    // "0-Negado" has no entry here, so it gets the same empty default as an unknown text.
    // "3-Inserir e Excluir" gives SNSNS: insert and delete, but neither alter nor print.
    static const QHash<QString, QString> direitos{
        {QStringLiteral("1-Inserir"), QStringLiteral("SNNNS")},
        {QStringLiteral("2-Inserir e Alterar"), QStringLiteral("SSNSS")},
        {QStringLiteral("3-Inserir e Excluir"), QStringLiteral("SNSNS")},
        {QStringLiteral("4-Alterar"), QStringLiteral("NSNSS")},
        {QStringLiteral("5-Alterar e Excluir"), QStringLiteral("NSSSS")},
        {QStringLiteral("6-Somente Leitura"), QStringLiteral("NNNNS")},
        {QStringLiteral("7-Excluir"), QStringLiteral("NNSNS")},
        {QStringLiteral("8-Livre"), QStringLiteral("SSSSS")},
    };
    return direitos.value(tipAce.trimmed());
}

bool TransacaoDoModulo(const QString &codigo)
{
    if (ehItemAberto(codigo))
        return true;
    const QVariant n = Database::scalar(
        QStringLiteral("select count(1) from GerTra"
                       " where trim(CodTra) = :CodTra and trim(TipTra) = :TipTra"),
        {{QStringLiteral("CodTra"), codigo.toUpper()}, {QStringLiteral("TipTra"), modulo(codigo)}});
    return n.toInt() > 0;
}

QString DireitosAcesso(const QString &nomeItem, const ContextoLogin &contexto)
{
    // The return value here is the single letter S while gDireitos gets all five, so code that
    // needs a letter by its position must read gDireitos.
    if (ehItemAberto(nomeItem) || ehUsuarioReservado(contexto)) {
        gDireitos = kTudo;
        return QStringLiteral("S");
    }
    // Cleared before the queries, so that a refusal or a DbError thrown by them leaves no rights
    // from an earlier call.
    gDireitos.clear();
    // A user outside every group has none of a group's rights.
    if (contexto.codGUs < 1 || !TransacaoDoModulo(nomeItem.toUpper()))
        return {};

    const QVariant tipAce = Database::scalar(
        QStringLiteral("select TipAce from GerAce"
                       " where CodGUs = :CodGUs and trim(CodTra) = :CodTra and trim(TipTra) = :TipTra"),
        {{QStringLiteral("CodGUs"), contexto.codGUs},
         {QStringLiteral("CodTra"), nomeItem.toUpper()},
         {QStringLiteral("TipTra"), modulo(nomeItem)}});
    // No row for this group and code means no access; gDireitos is still empty from the clear
    // above.
    if (!tipAce.isValid())
        return {};
    gDireitos = DireitosDoTipoAcesso(tipAce.toString());
    return gDireitos;
}

QHash<QString, QString> AcessosDoGrupo(int codGUs, const QString &modulo)
{
    QHash<QString, QString> acessos;
    QSqlQuery q = Database::exec(
        QStringLiteral("select trim(CodTra), trim(TipAce) from GerAce"
                       " where CodGUs = :CodGUs and TipTra = :TipTra"),
        {{QStringLiteral("CodGUs"), codGUs}, {QStringLiteral("TipTra"), modulo}});
    // Should two rows share a trimmed code, the last one read wins.
    while (q.next())
        acessos.insert(q.value(0).toString(), q.value(1).toString());
    return acessos;
}

bool ItemMenuPermitido(const QString &codigo, const QHash<QString, QString> &acessosDoGrupo,
                       const ContextoLogin &contexto)
{
    if (ehItemAberto(codigo) || ehUsuarioReservado(contexto))
        return true;
    if (contexto.codGUs < 1)
        return false;
    // A code absent from the map yields an empty text and is refused just as "0-Negado" is.
    const QString tipAce = acessosDoGrupo.value(codigo);
    return !tipAce.isEmpty() && tipAce != QLatin1String("0-Negado");
}
