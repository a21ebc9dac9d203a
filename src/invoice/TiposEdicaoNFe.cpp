/*
 * Finds the descriptor row with which the NF-e data editor opens a note, given its family tag. A
 * registered kind that declares the editor wins; otherwise a small table maps the tag to a local
 * row or to the commercial one. The local rows and their readers refer to each other, hence the
 * forward declarations, and each row is built on first use.
 */
#include "invoice/TiposEdicaoNFe.h"

#include "invoice/TiposComerciais.h"
#include "nfe/CarregaNFe.h"

namespace {

const TipoNota &tipoOutras();
const TipoNota &tipoLoja();

// A registered "FG" row is used only if its reader is this very function, which is the case when
// preencheEdicaoOutrasNFe filled it. With another reader, or with no registration, the local row
// is passed.
std::optional<nfe::DadosNFe> dadosOutras(const ChaveNota &chave)
{
    // the registered row when there is one: its twin columns are the ones written
    const TipoNota *t = TiposNota::busca(QStringLiteral("FG"), VarianteNota::NFe);
    return nfe::carregaNFe(nfe::Origem::FatGer, chave, t && t->leDados == &dadosOutras ? t : &tipoOutras());
}

std::optional<nfe::DadosNFe> dadosLoja(const ChaveNota &chave)
{
    return nfe::carregaNFe(nfe::Origem::LojFat, chave, &tipoLoja());
}

const TipoNota &tipoOutras()
{
    static const TipoNota t = [] {
        TipoNota t;
        t.nome = QStringLiteral("Notas Fiscais (Outras Operações)");
        t.sigla = QStringLiteral("FG");
        t.variante = VarianteNota::NFe;
        t.tabela = QStringLiteral("FatGer");
        t.tabelaItens = QStringLiteral("FatGe2");
        preencheEdicaoOutrasNFe(t);
        return t;
    }();
    return t;
}

// Local to this file and distinct from the global function of the same name in invoice/TipoLoja;
// it serves "LF" when no registered row is accepted.
const TipoNota &tipoLoja()
{
    static const TipoNota t = [] {
        TipoNota t;
        t.nome = QStringLiteral("Notas Fiscais (Loja)");
        t.sigla = QStringLiteral("LF");
        t.outrasSiglas = {QStringLiteral("LJ")};
        t.variante = VarianteNota::NFe;
        t.tabela = QStringLiteral("LojFat");
        t.tabelaItens = QStringLiteral("LojFa2");
        t.leDados = &dadosLoja;
        // a store-front note's lots are looked up as an other-type note's
        t.tabelaLotes = QStringLiteral("FATGER");
        return t;
    }();
    return t;
}

} // namespace

// Leaves name, tag, variant and tables alone; the caller has to set those.
void preencheEdicaoOutrasNFe(TipoNota &t)
{
    t.leDados = &dadosOutras;
    t.limiteObservacaoNFe = 80;
    t.tabelaLotes = QStringLiteral("FATGER");
    t.referenciasNFe = true;
    // the note keeps its totals twice and its freight mode in two columns
    const auto g = [](const char *campo, const char *coluna) {
        return ColunaGemeaNFe{QString::fromLatin1(campo), QString::fromLatin1(coluna)};
    };
    t.gemeasCabecalhoNFe = {g("BCICM", "BASICM"),     g("VLRICM", "TOTICM"), g("BCICMST", "BASSUB"),
                            g("VLRICMST", "TOTSUB"),  g("VLRTOTNOT", "TOTGE1"), g("VLRIPI", "TOTIPI"),
                            g("FRTPORCONTA", "TIPFRT")};
}

// " fp " is looked up as "FP". An unknown or empty tag matches no entry below and gives null.
const TipoNota *tipoEdicaoNFe(const QString &sigla)
{
    const QString s = sigla.trimmed().toUpper();
    if (const TipoNota *t = TiposNota::daSigla(s, VarianteNota::NFe); t && t->editorDeclarado())
        return t;
    // the editor's own rows, until a family registers its NF-e kind
    static const struct
    {
        const char *sigla;
        // A function rather than a row, so a row is built only when its tag is picked.
        const TipoNota &(*tipo)();
    } proprios[] = {
        {"FP", []() -> const TipoNota & { return tipoComercial(VarianteNota::NFe); }},
        {"FG", &tipoOutras},
        {"LF", &tipoLoja},
    };
    for (const auto &p : proprios)
        if (s == QLatin1String(p.sigla))
            return &p.tipo();
    return nullptr;
}
