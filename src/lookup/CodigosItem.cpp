/*
 * Checks the item code boxes as they are left and runs the searches opened from them, working on a
 * map of the item's columns. The checks correct the map in place and return a refusal or nothing;
 * the group has to be checked before the subgroup, which is looked up with the group then in the
 * map. Searches leave the map alone and hand back the columns to set. The counts behind the checks
 * go through one file-wide memory while a Lembrados lives, and straight to the database otherwise.
 */
#include "lookup/CodigosItem.h"

#include <memory>

#include <QHash>
#include <QWidget>

#include "lookup/Lookups.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmPsqEst.h"
#include "platform/db/Database.h"
#include "services/Funcoes.h"

namespace {
QString ciTexto(const QVariantMap &item, const char *coluna)
{
    return item.value(QLatin1String(coluna)).toString().trimmed();
}

/// The answers remembered while a CodigosItem::Lembrados lives, by statement and values.
QHash<QString, int> *g_lembrados = nullptr;

// A result that is not a number becomes 0, which the checks read as "not found".
int ciConta(const QString &sql, const QVariantMap &parametros)
{
    if (!g_lembrados)
        return Database::scalar(sql, parametros).toInt();
    // The key is the statement followed by each name and value, for example the subgroup
    // statement, then GRU=001, then SUB=0002. QVariantMap iterates in key order, so the same
    // parameters give the same key however they were inserted.
    QString chave = sql;
    for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
        chave += QChar(0x1f) + it.key() + QLatin1Char('=') + it.value().toString();
    const auto achado = g_lembrados->constFind(chave);
    if (achado != g_lembrados->cend())
        return *achado;
    const int n = Database::scalar(sql, parametros).toInt();
    // A count of 0 is remembered too, so a code refused once stays refused until the memory is
    // deleted, even if its row is added meanwhile.
    g_lembrados->insert(chave, n);
    return n;
}

// Blank codes are put in as well, so the flag goes with four columns that are present, not with
// four that are filled.
CodigosItem::Achado ciQuatro(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    CodigosItem::Achado a;
    a.quatroCodigos = true;
    a.colunas = {{QStringLiteral("CODCLP"), clp}, {QStringLiteral("CODGRU"), gru}, {QStringLiteral("CODSUB"), sub},
                 {QStringLiteral("CODPRO"), pro}};
    return a;
}
} // namespace

CodigosItem::Lembrados::Lembrados()
{
    if (g_lembrados)
        return;
    g_lembrados = new QHash<QString, int>;
    m_dono = true;
}

CodigosItem::Lembrados::~Lembrados()
{
    // Only the instance that made the memory deletes it; a nested one would otherwise take it from
    // the outer one still in use.
    if (!m_dono)
        return;
    delete g_lembrados;
    // Back to null so that ciConta reads the database again and a later Lembrados can make a new
    // memory.
    g_lembrados = nullptr;
}

std::optional<CodigosItem::Recusa> CodigosItem::confereClasse(QVariantMap &item)
{
    const QString clp = ciTexto(item, "CODCLP");
    const Recusa nao{QStringLiteral("Classificação Informada não Encontrada."), QStringLiteral("CODCLP")};
    if (clp.isEmpty())
        return nao;
    // These two classes are answered without reading EstClp. Class "8" gives 888, 8888 and 88888,
    // replacing whatever codes the item had; the first two are the values confereGrupo and
    // confereSubgrupo let through.
    if (clp == QLatin1String("8") || clp == QLatin1String("9")) {
        const QChar d = clp.front();
        item.insert(QStringLiteral("CODGRU"), QString(3, d));
        item.insert(QStringLiteral("CODSUB"), QString(4, d));
        item.insert(QStringLiteral("CODPRO"), QString(5, d));
        return std::nullopt;
    }
    if (ciConta(QStringLiteral("SELECT COUNT(*) FROM EstClp WHERE CodClp = :CLP"), {{QStringLiteral("CLP"), clp}}) == 0)
        return nao;
    return std::nullopt;
}

std::optional<CodigosItem::Recusa> CodigosItem::confereGrupo(QVariantMap &item)
{
    const Recusa nao{QStringLiteral("Grupo Informado não Encontrado."), QStringLiteral("CODGRU")};
    QString gru = ciTexto(item, "CODGRU");
    if (gru.isEmpty())
        return nao;
    // Padding comes before the comparison and the query, so a typed "8" becomes "008" and is
    // looked up; only a full "888" skips the table.
    gru = PreencheZeros(gru, 3);
    // Stored before the lookup, so the item keeps the padded code even when the group is refused.
    item.insert(QStringLiteral("CODGRU"), gru);
    if (gru == QLatin1String("888") || gru == QLatin1String("999"))
        return std::nullopt;
    if (ciConta(QStringLiteral("SELECT COUNT(*) FROM EstGru WHERE CodGru = :GRU"), {{QStringLiteral("GRU"), gru}}) == 0)
        return nao;
    return std::nullopt;
}

std::optional<CodigosItem::Recusa> CodigosItem::confereSubgrupo(QVariantMap &item)
{
    QString sub = ciTexto(item, "CODSUB");
    if (sub.isEmpty())
        return Recusa{QStringLiteral("Sub-Grupo Informado não Encontrado."), QStringLiteral("CODSUB")};
    sub = PreencheZeros(sub, 4);
    item.insert(QStringLiteral("CODSUB"), sub);
    if (sub == QLatin1String("8888") || sub == QLatin1String("9999"))
        return std::nullopt;
    // A subgroup exists only within a group, so the pair is counted together, using the group as
    // it stands in the item, already padded if confereGrupo ran first.
    if (ciConta(QStringLiteral("SELECT COUNT(*) FROM EstSub WHERE CodGru = :GRU AND CodSub = :SUB"),
                {{QStringLiteral("GRU"), ciTexto(item, "CODGRU")}, {QStringLiteral("SUB"), sub}})
        == 0)
        return Recusa{QStringLiteral("Grupo e Sub-Grupo não Encontrado."), QStringLiteral("CODGRU")};
    return std::nullopt;
}

// No value means the key has no search in this box; an empty Achado means a search ran and nothing
// was chosen. Callers need to keep the two apart.
std::optional<CodigosItem::Achado> CodigosItem::pesquisa(QWidget *owner, Caixa caixa, int tecla, const QVariantMap &item)
{
    const bool codigo = caixa == Caixa::Classe || caixa == Caixa::Grupo || caixa == Caixa::Subgrupo || caixa == Caixa::Codigo;
    const QString clp = ciTexto(item, "CODCLP"), gru = ciTexto(item, "CODGRU"), sub = ciTexto(item, "CODSUB");
    if (codigo && (tecla == Qt::Key_F3 || tecla == Qt::Key_F5 || tecla == Qt::Key_F6 || tecla == Qt::Key_F7)) {
        // By description (F3, F6) or by reference (F5, F7): starts with, or contains.
        const bool iniciais = tecla == Qt::Key_F3 || tecla == Qt::Key_F5;
        std::unique_ptr<TfmAuxPesquisa> f;
        if (iniciais)
            f = std::make_unique<TfmAuxIni>(owner);
        else
            f = std::make_unique<TfmAuxPsq>(owner);
        f->TipoPesquisa = tecla == Qt::Key_F5 || tecla == Qt::Key_F7 ? QStringLiteral("R") : QStringLiteral("I");
        f->CodClp = clp;
        // Only the "starts with" form is narrowed by group and subgroup; the other gets the class
        // alone.
        if (iniciais) {
            f->CodGru = gru;
            f->CodSub = sub;
        }
        f->Executa();
        // A blank group after Executa is taken as nothing chosen.
        if (f->CodGru.trimmed().isEmpty())
            return Achado{};
        // When the form leaves the class blank, the item's own class completes the four codes.
        return ciQuatro(f->CodClp.trimmed().isEmpty() ? clp : f->CodClp.trimmed(), f->CodGru.trimmed(),
                        f->CodSub.trimmed(), f->CodPro.trimmed());
    }
    if (tecla != Qt::Key_F1 && tecla != Qt::Key_F2)
        return std::nullopt;
    switch (caixa) {
    case Caixa::Classe: {
        if (tecla != Qt::Key_F1)
            return std::nullopt;
        TfmPsqClp d(owner);
        d.Executa();
        Achado a;
        if (!d.CodClp().trimmed().isEmpty())
            a.colunas.insert(QStringLiteral("CODCLP"), d.CodClp().trimmed());
        return a;
    }
    case Caixa::Grupo:
    case Caixa::Subgrupo:
    case Caixa::Codigo: {
        const QString chave = caixa == Caixa::Grupo ? QStringLiteral("G") : caixa == Caixa::Subgrupo ? QStringLiteral("S") : QStringLiteral("I");
        // Stays blank unless the second callback runs, and then no branch below fills the result.
        CamposAuxPesquisa r;
        PesquisaPorTecla(
            tecla, owner, chave,
            [&](CamposAuxPesquisa &f) {
                f.CodClp = clp;
                // A box is filtered by the codes before it and not by its own: the subgroup search
                // gets the group, the code search gets group and subgroup.
                if (caixa != Caixa::Grupo && !gru.isEmpty())
                    f.CodGru = gru;
                if (caixa == Caixa::Codigo && !sub.isEmpty())
                    f.CodSub = sub;
            },
            [&](const CamposAuxPesquisa &achado) { r = achado; });
        Achado a;
        if (caixa == Caixa::Grupo && !r.CodGru.trimmed().isEmpty()) {
            a.colunas.insert(QStringLiteral("CODGRU"), r.CodGru.trimmed());
        } else if (caixa == Caixa::Subgrupo && !r.CodSub.trimmed().isEmpty()) {
            // The group goes back along with the subgroup, since the same subgroup code can belong
            // to several groups.
            a.colunas.insert(QStringLiteral("CODGRU"), r.CodGru.trimmed());
            a.colunas.insert(QStringLiteral("CODSUB"), r.CodSub.trimmed());
        } else if (caixa == Caixa::Codigo && !r.CodGru.trimmed().isEmpty()) {
            a = ciQuatro(r.CodClp.trimmed().isEmpty() ? clp : r.CodClp.trimmed(), r.CodGru.trimmed(), r.CodSub.trimmed(),
                         r.CodPro.trimmed());
        }
        return a;
    }
    case Caixa::St1:
    case Caixa::St2:
    case Caixa::Unidade:
        break;
    }
    if (tecla != Qt::Key_F1)
        return std::nullopt;
    Achado a;
    if (caixa == Caixa::St1) {
        TfmPsqSt1 d(owner);
        d.Executa();
        if (!d.CodSt1().trimmed().isEmpty())
            a.colunas.insert(QStringLiteral("CODST1"), d.CodSt1().trimmed());
    } else if (caixa == Caixa::St2) {
        TfmPsqSt2 d(owner);
        d.Executa();
        if (!d.CodSt2().trimmed().isEmpty())
            a.colunas.insert(QStringLiteral("CODST2"), d.CodSt2().trimmed());
    } else {
        TfmPsqUnd d(owner);
        d.Executa();
        if (!d.CodUnd().trimmed().isEmpty())
            a.colunas.insert(QStringLiteral("CODUND"), d.CodUnd().trimmed());
    }
    return a;
}

// The class is fixed at "1" for both the list and the position, whatever class the item holds.
CodigosItem::Achado CodigosItem::consultaEstoque(QWidget *owner, bool seleciona, const QVariantMap &item)
{
    TfmPsqEst est(owner);
    est.ModoSelecao = seleciona ? QStringLiteral("S") : QStringLiteral("N");
    est.CodClpFiltro = QStringLiteral("1");
    est.AbreItens(QStringLiteral("1"));
    // Positioning comes after AbreItens, which opens the list to be positioned in; without a group
    // the list stays where it opened.
    if (!ciTexto(item, "CODGRU").isEmpty())
        est.Posiciona({QStringLiteral("1"), ciTexto(item, "CODGRU"), ciTexto(item, "CODSUB"), ciTexto(item, "CODPRO")});
    est.Executa();
    // Outside selection mode the inquiry is only for viewing, so whatever it holds on closing is
    // ignored.
    if (!seleciona || est.CodGru.trimmed().isEmpty())
        return Achado{};
    return ciQuatro(est.CodClp.trimmed(), est.CodGru.trimmed(), est.CodSub.trimmed(), est.CodPro.trimmed());
}
