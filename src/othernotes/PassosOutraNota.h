#pragma once

#include <functional>

#include "notes/NotaEmEmissao.h"

class DataSource;
class Query;
class QWidget;
struct TipoNota;

namespace outras {

/// The other-type note being issued as the steps see it: the entry form's header dataset
/// (FatGer) and its data source, keyed by CODEMP, DTEGER and NUMGER.
class NotaOutraEmEmissao : public NotaEmEmissao
{
public:
    NotaOutraEmEmissao(VarianteNota variante, Query &cabecalho, DataSource *fonte, std::function<void()> totais = {});

    VarianteNota variante() const override { return m_variante; }
    Query &cabecalho() override { return m_cabecalho; }
    DataSource *fonteCabecalho() override { return m_fonte; }
    void mostraTotais() override;
    bool observacoesGeradas() const override { return m_observacoes; }
    void marcaObservacoesGeradas() override { m_observacoes = true; }
    bool emitida() const override { return m_emitida; }
    void marcaEmitida() override { m_emitida = true; }
    QString flgCot() override { return {}; }
    ChaveNota chaveNota() override;

private:
    VarianteNota m_variante;
    Query &m_cabecalho;
    DataSource *m_fonte;
    std::function<void()> m_totais;
    bool m_observacoes = false;
    bool m_emitida = false;
};

/// The kind's chain: CFOP and transport (TfmManNg1), complementary texts (TfmManNg2),
/// instalments (TfmManNg3) and the issue (TfmManIng).
void preenchePassos(TipoNota &tipo);

/// The entry form's F12: runs the chain of the variant over the note of `cabecalho` (a stored
/// note with items); true when the note was issued.
bool executaPassos(VarianteNota variante, Query &cabecalho, DataSource *fonte, QWidget *pai,
                   std::function<void()> totais);

} // namespace outras
