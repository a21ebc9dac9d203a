/*
 * Keeps the registry of note kinds and turns their declared columns into keys, SQL conditions and
 * parameters. A kind enters through registra(), which refuses it when faltas() reports a gap; the
 * lookups then scan the registry in registration order. Registering a second kind of the same tag
 * and variant takes the place of the first, which waits aside until remove() brings it back. The
 * registry holds pointers only, so a kind must outlive its registration.
 */
#include "notes/TipoNota.h"

#include <algorithm>
#include <stdexcept>

#include <QVariant>

#include "services/NFeUtil.h"

namespace {
/// ChaveNota's fields in their order.
QVariant campo(const ChaveNota &c, int i)
{
    // The index is the position of a column in colunasChave; a position past 5 yields an invalid
    // QVariant.
    switch (i) {
    case 0: return c.codEmp;
    case 1: return c.dteRes;
    case 2: return c.numRes;
    case 3: return c.seqLib;
    case 4: return c.seqFat;
    case 5: return c.seqDev;
    }
    return {};
}

void defineCampo(ChaveNota &c, int i, const QVariant &v)
{
    // This order must stay the same as in campo(), or a key read from a row would not find that
    // row again.
    switch (i) {
    case 0: c.codEmp = v.toInt(); break;
    case 1: c.dteRes = v.toDate(); break;
    case 2: c.numRes = v.toInt(); break;
    case 3: c.seqLib = v.toInt(); break;
    case 4: c.seqFat = v.toInt(); break;
    case 5: c.seqDev = v.toInt(); break;
    }
}

std::vector<const TipoNota *> &registro()
{
    // A static inside the function is built on first use, so kinds can register during static
    // initialisation whatever the order of the source files.
    static std::vector<const TipoNota *> tipos;
    return tipos;
}

/// The kinds a later registration of the same tag and variant replaced, oldest first.
std::vector<const TipoNota *> &substituidos()
{
    static std::vector<const TipoNota *> tipos;
    return tipos;
}

bool mesmaFamilia(const TipoNota *a, const TipoNota *b) { return a->sigla == b->sigla && a->variante == b->variante; }
} // namespace

QString condicaoVariante(const QString &colunaFlagNFe, VarianteNota variante)
{
    // A null flag counts as "Nao" and so falls under paper. Without the COALESCE, a null compared
    // with <> would be unknown in SQL and the note would appear in neither variant.
    return QStringLiteral("COALESCE(%1, :VARIANTE_PAPEL) ").arg(colunaFlagNFe)
        + (variante == VarianteNota::NFe ? QStringLiteral("= :VARIANTE_NFE") : QStringLiteral("<> :VARIANTE_NFE"));
}

QList<QPair<QString, QVariant>> parametrosVariante()
{
    // These names must match the placeholders written by condicaoVariante().
    return {{QStringLiteral("VARIANTE_PAPEL"), QStringLiteral("Nao")}, {QStringLiteral("VARIANTE_NFE"), QStringLiteral("Sim")}};
}

bool TipoNota::temSigla(const QString &s) const
{
    // Only the text received is trimmed; the declared tags are compared as they stand, ignoring
    // case.
    const QString t = s.trimmed();
    if (t.compare(sigla, Qt::CaseInsensitive) == 0)
        return true;
    for (const QString &outra : outrasSiglas)
        if (t.compare(outra, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList TipoNota::faltas() const
{
    // Gaps are collected rather than stopping at the first, so one error names them all. Apart
    // from the identity, a group is checked only when the kind declares that face.
    QStringList f;
    const auto exige = [&f](const char *face, bool presente, const char *campo) {
        if (!presente)
            f << QStringLiteral("%1: %2").arg(QLatin1String(face), QLatin1String(campo));
    };
    exige("identidade", !sigla.trimmed().isEmpty(), "sigla");
    exige("identidade", !tabela.isEmpty(), "tabela");
    exige("identidade", !colunasChave.isEmpty(), "colunasChave");
    exige("identidade", !colunaSituacao.isEmpty(), "colunaSituacao");
    if (envioDeclarado()) {
        exige("envio", variante == VarianteNota::NFe, "variante NFe");
        exige("envio", lePedido != nullptr, "lePedido");
        // An empty condition would list every note of the table as waiting to be sent.
        exige("envio", !condicaoEnvio.trimmed().isEmpty(), "condicaoEnvio");
        exige("envio", !tituloEnvio.isEmpty(), "tituloEnvio");
        exige("envio", !colunaNumero.isEmpty(), "colunaNumero");
        exige("envio", !gradeEnvio.colunas.isEmpty(), "gradeEnvio.colunas");
        exige("envio", !gradeEnvio.origem.trimmed().isEmpty(), "gradeEnvio.origem");
        // The item grid is optional, but once it has columns it needs a source.
        exige("envio", gradeItens.colunas.isEmpty() || !gradeItens.origem.trimmed().isEmpty(), "gradeItens.origem");
        exige("envio", !correcaoItens.ativa() || (!correcaoItens.colunaNro.isEmpty()
                                                 && !correcaoItens.colunaQuantidade.isEmpty()
                                                 && correcaoItens.colunasPaineis.size() == 6),
              "correcaoItens");
    }
    if (acompanhamentoDeclarado()) {
        exige("acompanhamento", variante == VarianteNota::NFe, "variante NFe");
        exige("acompanhamento", !acompanhamento.sigla.trimmed().isEmpty(), "acompanhamento.sigla");
        exige("acompanhamento", !tituloAcompanhamento.isEmpty(), "tituloAcompanhamento");
        exige("acompanhamento", !gradeAcompanhamento.colunas.isEmpty(), "gradeAcompanhamento.colunas");
        exige("acompanhamento", !gradeAcompanhamento.origem.trimmed().isEmpty(), "gradeAcompanhamento.origem");
        exige("acompanhamento", gradeItensAcompanhamento.colunas.isEmpty()
                                    || !gradeItensAcompanhamento.origem.trimmed().isEmpty(),
              "gradeItensAcompanhamento.origem");
    }
    if (editorDeclarado())
        exige("editor NF-e", !tabelaLotes.isEmpty(), "tabelaLotes");
    if (!comandoEditor.isEmpty()) {
        exige("editor NF-e", editorDeclarado(), "leDados");
        exige("editor NF-e", variante == VarianteNota::NFe, "variante NFe");
        exige("editor NF-e", !tituloEditor.isEmpty(), "tituloEditor");
        exige("editor NF-e", !gradeEditor.colunas.isEmpty(), "gradeEditor.colunas");
        // Without the company's condition the list would show every company's notes.
        exige("editor NF-e", gradeEditor.origem.contains(QLatin1String(":CODEMP"), Qt::CaseInsensitive),
              "gradeEditor.origem (:CODEMP)");
    }
    if (cancelamentoDeclarado()) {
        exige("cancelamento", !colunasMotivo.isEmpty(), "colunasMotivo");
        exige("cancelamento", tamanhoMotivo > 0, "tamanhoMotivo");
        exige("cancelamento", !colunaChaveAcesso.isEmpty(), "colunaChaveAcesso");
        exige("cancelamento", !colunaProtocolo.isEmpty(), "colunaProtocolo");
        exige("cancelamento", !colunaEnviada.isEmpty(), "colunaEnviada");
        exige("cancelamento", !colunaFlagNFe.isEmpty(), "colunaFlagNFe");
    }
    if (controleDeclarado()) {
        exige("controle", tipoControle.size() <= 12, "tipoControle (12 caracteres)");
        exige("controle", !numeroControle.isEmpty(), "numeroControle");
        exige("controle", !cnpjControle.isEmpty(), "cnpjControle");
        exige("controle", !totalControle.isEmpty(), "totalControle");
        exige("controle", !situacaoControle.isEmpty(), "situacaoControle");
        exige("controle", !nomeControle.isEmpty(), "nomeControle");
    }
    return f;
}

QVariantMap TipoNota::parametrosChave(const ChaveNota &chave) const
{
    QVariantMap m;
    // With three key columns, the map takes codEmp, dteRes and numRes under those column names,
    // the same names condicaoChave() uses as placeholders.
    for (int i = 0; i < colunasChave.size(); ++i)
        m.insert(colunasChave.at(i), campo(chave, i));
    return m;
}

QString TipoNota::condicaoChave(const QString &prefixo) const
{
    QStringList partes;
    // The prefix goes on the column only: "F." with columns A and B gives "F.A = :A and F.B = :B".
    for (const QString &c : colunasChave)
        partes << prefixo + c + QStringLiteral(" = :") + c;
    return partes.join(QStringLiteral(" and "));
}

ChaveNota TipoNota::chaveDe(const std::function<QVariant(const QString &)> &valor) const
{
    // Fields beyond the kind's columns keep their defaults, so two keys of the same note compare
    // equal.
    ChaveNota c;
    for (int i = 0; i < colunasChave.size(); ++i)
        defineCampo(c, i, valor(colunasChave.at(i)));
    return c;
}

QVariantList TipoNota::valoresChave(const ChaveNota &chave) const
{
    QVariantList l;
    // The values follow the order of colunasChave, for use by position.
    for (int i = 0; i < colunasChave.size(); ++i)
        l << campo(chave, i);
    return l;
}

namespace TiposNota {

void registra(const TipoNota &tipo)
{
    // The check comes before the registry is touched, so a refused kind leaves it unchanged.
    if (const QStringList f = tipo.faltas(); !f.isEmpty())
        throw std::invalid_argument(QStringLiteral("Tipo de nota \"%1\" (%2) incompleto: %3")
                                        .arg(tipo.nome, tipo.sigla, f.join(QStringLiteral("; ")))
                                        .toStdString());
    auto &r = registro();
    auto it = std::find_if(r.begin(), r.end(), [&](const TipoNota *t) {
        return t->sigla == tipo.sigla && t->variante == tipo.variante;
    });
    if (it != r.end()) {
        // Registering the same object twice must not set it aside as its own predecessor.
        if (*it != &tipo)
            substituidos().push_back(*it);
        *it = &tipo;
    } else
        r.push_back(&tipo);
}

void remove(const TipoNota &tipo)
{
    auto &r = registro();
    auto &s = substituidos();
    // The kind also leaves the replaced ones, so a later removal cannot bring it back. One that
    // had already been replaced ends here, with the active kind untouched.
    s.erase(std::remove(s.begin(), s.end(), &tipo), s.end());
    auto it = std::find(r.begin(), r.end(), &tipo);
    if (it == r.end())
        return;
    // the kind it replaced comes back in its place
    auto anterior = std::find_if(s.rbegin(), s.rend(), [&](const TipoNota *t) { return mesmaFamilia(t, &tipo); });
    // The search runs from the newest: after A, B and C of one family, removing C restores B, and
    // removing B then restores A.
    if (anterior != s.rend()) {
        *it = *anterior;
        // erase() needs a forward iterator; the base of the next reverse position points at this
        // same element.
        s.erase(std::next(anterior).base());
    } else
        r.erase(it);
}

// The caller gets a copy of the list, which later registrations do not change.
std::vector<const TipoNota *> todos() { return registro(); }

const TipoNota *busca(const QString &sigla, VarianteNota variante)
{
    for (const TipoNota *t : registro())
        if (t->sigla == sigla && t->variante == variante)
            return t;
    return nullptr;
}

const TipoNota *daSigla(const QString &sigla, VarianteNota variante)
{
    // Alternative tags count here, unlike in busca(), and the first registered match wins.
    for (const TipoNota *t : registro())
        if (t->variante == variante && t->temSigla(sigla))
            return t;
    return nullptr;
}

const TipoNota *daEdicaoNFe(const QString &sigla)
{
    // A kind that answers to the tag but declares no editor is passed over, and the search goes
    // on.
    for (const TipoNota *t : registro())
        if (t->variante == VarianteNota::NFe && t->editorDeclarado() && t->temSigla(sigla))
            return t;
    return nullptr;
}

QList<TabelaNumeroNFe> tabelasNumeroNFe()
{
    QList<TabelaNumeroNFe> r;
    QStringList vistas;
    for (const TipoNota *t : registro()) {
        const QString tabela = t->tabela.toUpper();
        // A kind without a label does not mark its table as seen, so a later labelled kind of the
        // same table can still supply the entry. Upper case makes "FatPed" and "FATPED" one table.
        if (t->rotuloNumeroNFe.isEmpty() || vistas.contains(tabela))
            continue;
        vistas << tabela;
        // The number's own tag and date column take precedence; when empty, the kind's tag and
        // issue date column serve.
        r.append({t->siglaNumeroNFe.isEmpty() ? t->sigla : t->siglaNumeroNFe, tabela,
                  t->colunaDataNumeroNFe.isEmpty() ? t->colunaEmissao : t->colunaDataNumeroNFe, t->rotuloNumeroNFe});
    }
    return r;
}

} // namespace TiposNota
