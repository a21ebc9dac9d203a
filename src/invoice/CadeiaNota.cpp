/*
 * Decides which window follows which after the note editor and runs each one modally. The table
 * kCnCadeias gives each variant its steps and its issue strategy, and CadeiaNota looks its row up
 * through cadeiaDe. Each form receives the chain itself, and the result of a step says whether the
 * note was issued.
 */
#include "invoice/CadeiaNota.h"

#include <algorithm>
#include <stdexcept>

#include "invoice/NotaEmEmissao.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/TfmManVencimentos.h"

namespace {
class EmissaoPorFormulario : public EstrategiaEmissao
{
public:
    bool emite(const CadeiaNota &cadeia, QWidget *pai) const override
    {
        TfmManImp fm(cadeia, pai);
        fm.Executa();
        return fm.EmissaoConcluida;
    }
};

/// The issue form of the chain's variant: paper prints and confirms the print, NF-e checks the
/// note and marks it for sending (TfmManImp's strategies).
const EmissaoPorFormulario kCnEmissao;

const PassoNota kCnPassos[] = {PassoNota::Cabecalho, PassoNota::Observacoes, PassoNota::Vencimentos,
                               PassoNota::Boletos, PassoNota::Emissao};

// Both variants share the same steps and strategy object; the rows hold only a span and a
// reference, so these must live as long as the table.
const CadeiaVariante kCnCadeias[] = {
    {VarianteNota::Papel, kCnPassos, kCnEmissao},
    {VarianteNota::NFe, kCnPassos, kCnEmissao},
};
}

const CadeiaVariante &cadeiaDe(VarianteNota variante)
{
    for (const CadeiaVariante &c : kCnCadeias)
        if (c.variante == variante)
            return c;
    throw std::logic_error("note variant without a chain");
}

CadeiaNota::CadeiaNota(NotaEmEmissao &nota) : m_variante(nota.variante()), m_chave(nota.chaveNota()), m_nota(&nota) {}

CadeiaNota::CadeiaNota(VarianteNota variante, const ChaveFaturamento &chave) : m_variante(variante), m_chave(chave) {}

PassoNota CadeiaNota::seguinte(PassoNota passo, bool comBoletos) const
{
    const std::span<const PassoNota> passos = cadeiaDe(m_variante).passos;
    auto it = std::find(passos.begin(), passos.end(), passo);
    if (it != passos.end())
        ++it;
    // Without an amount for bank slips, Vencimentos first advances to Boletos and then to Emissao.
    // After the last step, or for a step the chain lacks, the answer is also Emissao.
    if (it != passos.end() && *it == PassoNota::Boletos && !comBoletos)
        ++it;
    return it == passos.end() ? PassoNota::Emissao : *it;
}

bool CadeiaNota::executa(PassoNota passo, QWidget *pai) const
{
    switch (passo) {
    case PassoNota::Cabecalho:
    case PassoNota::Observacoes: {
        // A chain built by key has no note, so it can start at Vencimentos or later but not here.
        if (!m_nota)
            throw std::logic_error("the header steps need the note being issued");
        if (passo == PassoNota::Cabecalho) {
            TfmManNt1 fm(*this, pai);
            fm.Executa();
        } else {
            TfmManNt2 fm(*this, pai);
            fm.Executa();
        }
        // The header forms keep no result of their own that is read here; the shared note tells
        // whether it was issued.
        return m_nota->emitida();
    }
    case PassoNota::Vencimentos: {
        TfmManNt3 fm(*this, pai);
        fm.Executa();
        return fm.EmissaoConcluida;
    }
    case PassoNota::Boletos: {
        TfmManNt4 fm(*this, pai);
        fm.Executa();
        return fm.EmissaoConcluida;
    }
    case PassoNota::Emissao:
        return cadeiaDe(m_variante).emissao.emite(*this, pai);
    }
    return false;
}

bool CadeiaNota::executa(QWidget *pai) const { return executa(cadeiaDe(m_variante).passos.front(), pai); }
