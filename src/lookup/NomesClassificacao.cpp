/*
 * Keeps six name queries and the codes last shown, and on each item runs only the queries whose
 * code changed, handing the texts to the caller's `escreve`. The codes are remembered before the
 * query runs, and primeiroValor opens and closes the statement around each read, so it is ready
 * for the next code. Forgetting the codes makes the next item differ from them.
 */
#include "lookup/NomesClassificacao.h"

#include <utility>

#include "lookup/ConsultaEstoqueSql.h"
#include "platform/db/Query.h"

namespace {
Query *consulta(QObject *dono, const char *nome, const QString &sql)
{
    auto *q = new Query(dono, QString::fromLatin1(nome));
    q->setSql(sql);
    return q;
}
} // namespace

NomesClassificacao::NomesClassificacao(QObject *dono)
    : m_quClp(consulta(dono, "quClp", ConsultaEstoqueSql::NomeClasse())),
      m_quGru(consulta(dono, "quGru", ConsultaEstoqueSql::NomeGrupo())),
      m_quSub(consulta(dono, "quSub", ConsultaEstoqueSql::NomeSubGrupo())),
      m_quCat(consulta(dono, "quCat", ConsultaEstoqueSql::NomeCategoria())),
      m_quTip(consulta(dono, "quTip", ConsultaEstoqueSql::NomeTipo())),
      m_quMrc(consulta(dono, "quMrc", ConsultaEstoqueSql::NomeMarca()))
{
}

QString NomesClassificacao::primeiroValor(Query *q, const QVariantList &valores)
{
    q->close();
    const QStringList params = q->paramNames();
    for (int i = 0; i < params.size() && i < valores.size(); ++i)
        q->setParam(params.at(i), valores.at(i));
    q->open();
    const QString r = q->isEmpty() ? QString() : std::as_const(*q).field(0).asString();
    q->close();
    return r;
}

void NomesClassificacao::esquece()
{
    m_clp.clear();
    m_gru.clear();
    m_subGru.clear();
    m_sub.clear();
    // -1 differs from any code from 0 up, so the next item writes these three boxes whatever such
    // code it has.
    m_cat = m_tip = m_mrc = -1;
}

void NomesClassificacao::mostra(const Valor &valor, const Escreve &escreve)
{
    const QString b = QStringLiteral(" ");
    const QString clp = valor(QStringLiteral("CodClp")).toString();
    const QString gru = valor(QStringLiteral("CodGru")).toString();
    const QString sub = valor(QStringLiteral("CodSub")).toString();
    if (clp != m_clp) {
        m_clp = clp;
        m_nomClp = primeiroValor(m_quClp, {clp});
        escreve(QStringLiteral("EdNomClp"), b + m_nomClp);
    }
    if (gru != m_gru) {
        m_gru = gru;
        m_nomGru = primeiroValor(m_quGru, {gru});
        escreve(QStringLiteral("EdNomGru"), b + m_nomGru);
    }
    // A sub-group is looked up by group and number, so going from group 10, sub-group 3 to group
    // 20, sub-group 3 reads again. The group needs its own copy in m_subGru because m_gru already
    // holds the new one here.
    if (gru != m_subGru || sub != m_sub) {
        m_subGru = gru;
        m_sub = sub;
        m_nomSub = primeiroValor(m_quSub, {gru, sub});
        escreve(QStringLiteral("EdNomSub"), b + m_nomSub);
    }
    struct Nome
    {
        const char *coluna;
        qint64 *lembrado;
        Query *sql;
        const char *caixa;
    };
    for (const Nome &n : {Nome{"CodCat", &m_cat, m_quCat, "EdNomCat"}, Nome{"CodTip", &m_tip, m_quTip, "EdNomTip"},
                          Nome{"CodMrc", &m_mrc, m_quMrc, "EdNomMrc"}}) {
        const qint64 codigo = valor(QLatin1String(n.coluna)).toLongLong();
        const QString caixa = QLatin1String(n.caixa);
        if (codigo != *n.lembrado) {
            *n.lembrado = codigo;
            escreve(caixa, codigo < 1 ? b : b + primeiroValor(n.sql, {codigo}));
        } else if (codigo == 0) {
            // The remembered codes start at 0, so a first item with code 0 looks unchanged;
            // without this branch its box would not be written.
            escreve(caixa, b);
        }
    }
}
