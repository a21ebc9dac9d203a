#include "invoice/TiposComerciais.h"

#include <stdexcept>

#include "invoice/EmissaoComercial.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/TfmManVencimentos.h"
#include "nfe/CarregaNFe.h"
#include "nfe/PedidoBanco.h"
#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"

namespace {

/// A header step: it edits the note being issued, so the chain must carry it.
template <class Form> bool passoCabecalho(const CadeiaNota &cadeia, QWidget *pai)
{
    if (!cadeia.nota())
        throw std::logic_error("the header steps need the note being issued");
    Form fm(cadeia, pai);
    fm.Executa();
    return cadeia.nota()->emitida();
}

template <class Form> bool passoPorChave(const CadeiaNota &cadeia, QWidget *pai)
{
    Form fm(cadeia, pai);
    fm.Executa();
    return fm.EmissaoConcluida;
}

std::optional<nfe::DadosNFe> dadosComerciais(const ChaveNota &chave)
{
    return nfe::carregaNFe(nfe::Origem::FatPed, chave, &tipoComercial(VarianteNota::NFe));
}

TipoNota comercial(VarianteNota variante)
{
    TipoNota t;
    t.nome = QStringLiteral("Notas Fiscais (Comercial)");
    t.sigla = QStringLiteral("FP");
    t.variante = variante;
    t.tabela = QStringLiteral("FatPed");
    t.tabelaItens = QStringLiteral("FatPe2");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTERES"), QStringLiteral("NUMRES"),
                      QStringLiteral("SEQLIB"), QStringLiteral("SEQFAT")};
    t.colunaId = QStringLiteral("ID_FATPED");
    t.colunaSituacao = QStringLiteral("SITFAT");
    t.colunaEmissao = QStringLiteral("DTEFAT");
    t.passos = {{PassoNota::Cabecalho, &passoCabecalho<TfmManNt1>},
                {PassoNota::Observacoes, &passoCabecalho<TfmManNt2>},
                {PassoNota::Vencimentos, &passoPorChave<TfmManNt3>},
                {PassoNota::Boletos, &passoPorChave<TfmManNt4>},
                {PassoNota::Emissao, {}}};
    if (variante == VarianteNota::Papel) {
        static const EmissaoImpressa impressa;
        t.emissao = &impressa;
    } else {
        static const EmissaoParaEnvio paraEnvio;
        t.emissao = &paraEnvio;
        t.lePedido = &nfe::leNotaPedido;
        t.leDados = &dadosComerciais;
        t.tabelaLotes = QStringLiteral("FATPED");
        t.lotesPorFaturamento = true;
        // the unit price goes into the list price as well as the net price
        t.gemeasItemNFe = {{QStringLiteral("VALUNITARIO"), QStringLiteral("VLUPE2")}};
        t.condicaoEnvio = QStringLiteral("FatPed.SitFat = 'Faturado' and FatPed.FlgNFE = 'Sim' and FatPed.EnvNFE = 'Nao'");
        t.acompanhamento = {QStringLiteral("FP"), false};
    }
    return t;
}

} // namespace

const TipoNota &tipoComercial(VarianteNota variante)
{
    static const TipoNota papel = comercial(VarianteNota::Papel);
    static const TipoNota nfe = comercial(VarianteNota::NFe);
    return variante == VarianteNota::Papel ? papel : nfe;
}

void registraTiposComerciais()
{
    TiposNota::registra(tipoComercial(VarianteNota::Papel));
    TiposNota::registra(tipoComercial(VarianteNota::NFe));
}
