#include "othernotes/RegistroOutrasNotas.h"

#include "frame/FormsRegistro.h"
#include "invoice/TiposEdicaoNFe.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/TfmManGer.h"

namespace {

/// The other-type notes (FatGer, items FatGe2, instalments FatGe3) of one road, with their step
/// chain and issue.
TipoNota outrasNotas(VarianteNota variante)
{
    TipoNota t;
    t.nome = QStringLiteral("Outros Tipos de Notas Fiscais");
    t.sigla = QStringLiteral("FG");
    t.variante = variante;
    t.tabela = QStringLiteral("FatGer");
    t.tabelaItens = QStringLiteral("FatGe2");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTEGER"), QStringLiteral("NUMGER")};
    t.colunaSituacao = QStringLiteral("SITGER");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    outras::preenchePassos(t);
    if (variante == VarianteNota::NFe) {
        // The NF-e data editor reads and writes these notes as its own row of "FG" did.
        preencheEdicaoOutrasNFe(t);
        t.condicaoEnvio = QStringLiteral("FatGer.SitGer = 'Faturado' and FatGer.FlgNFE = 'Sim' and FatGer.EnvNFE = 'Nao'");
        t.acompanhamento = {QStringLiteral("FG"), false};
        t.colunaTotal = QStringLiteral("TOTGER");
    }
    return t;
}

} // namespace

const TipoNota &tipoOutrasNotas(VarianteNota variante)
{
    static const TipoNota papel = outrasNotas(VarianteNota::Papel);
    static const TipoNota nfe = outrasNotas(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}

void registraOutrasNotas()
{
    TiposNota::registra(tipoOutrasNotas(VarianteNota::Papel));
    TiposNota::registra(tipoOutrasNotas(VarianteNota::NFe));
    RegistraFormulario(Comando::FAT020201, [](QWidget *p) { return new TfmManGer(p, VarianteNota::Papel); });
    RegistraFormulario(Comando::FATOCRIACAO_NFE, [](QWidget *p) { return new TfmManGer(p, VarianteNota::NFe); });
}
