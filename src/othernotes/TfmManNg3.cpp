/*
 * Gives the shared due dates step its columns and texts for an other-type note and decides when
 * its instalments must add up. The check and the hook after a write both read the shared note
 * again, so the header in memory follows what the step stored.
 */
#include "othernotes/TfmManNg3.h"

#include "notes/NotaEmEmissao.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Query.h"

namespace {
const TextosVariante kNg3Variantes[] = {
    {VarianteNota::Papel, "fmManNg3", "Outros Tipos de Notas Fiscais", "Confirmar Documento Fiscal ?"},
    {VarianteNota::NFe, "fmManNg3_NFE", "Outros tipos de notas fiscais - Emissão da NF-E", "Confirmar Documento Fiscal ?"},
};

// The note's instalments and the sums FatGer keeps for them; the terms count from the note's
// date (its key's).
const ColunasVencimento kColunasNg3{
    QStringLiteral("FatGe3"), QStringLiteral("SEQGE3"), QStringLiteral("NROGE3"), QStringLiteral("PRAGE3"),
    QStringLiteral("DTVGE3"), QStringLiteral("VLPGE3"), QStringLiteral("DTEGER"), QStringLiteral("TOTGE1"),
    QStringLiteral("LANGER"), QStringLiteral("SLDGER"), QStringLiteral("QTPGER"), QStringLiteral("TOTGE1"),
    QStringLiteral("LANGER"), QString(), QString(), QStringLiteral("Vencimentos"),
    QStringLiteral("Total da Nota Fiscal:"), PassoNota::Vencimentos, true};
} // namespace

TfmManNg3::TfmManNg3(const CadeiaNota &cadeia, QWidget *parent)
    : TfmManVencimentos(cadeia, kColunasNg3, kNg3Variantes, parent)
    , m_nota(*cadeia.nota())
{
}

QString TfmManNg3::confereTotais()
{
    m_nota.rele();
    Query &ger = m_nota.cabecalho();
    // The rule needs the variant, INTFIN and CODPFA, taken from the row just read. When no sum is
    // required, the empty text returned means there is nothing to object to; otherwise the total
    // and the launched sum are compared.
    if (!outras::emissao::exigeSomaParcelas(m_cadeia.variante() == VarianteNota::NFe,
                                            ger.field(QStringLiteral("INTFIN")).asString(),
                                            ger.field(QStringLiteral("CODPFA")).asString()))
        return {};
    return outras::emissao::confereParcelas(m_totais.totGer, m_totais.lanNot);
}

void TfmManNg3::gravou() { m_nota.rele(); }
