/*
 * Walks the ordered step list of a note kind and runs a step through the function stored with it.
 * That function receives the chain itself, so a step can ask seguinte() what follows and call
 * executa() again. The issue is handled apart from the list, as the end the chain falls through
 * to.
 */
#include "notes/CadeiaNota.h"

#include <algorithm>
#include <stdexcept>

#include "notes/NotaEmEmissao.h"

CadeiaNota::CadeiaNota(const TipoNota &tipo, NotaEmEmissao &nota)
    : m_tipo(&tipo), m_chave(nota.chaveNota()), m_nota(&nota)
{
}

CadeiaNota::CadeiaNota(const TipoNota &tipo, const ChaveNota &chave) : m_tipo(&tipo), m_chave(chave) {}

PassoNota CadeiaNota::seguinte(PassoNota passo, bool comBoletos) const
{
    const std::vector<PassoCadeia> &passos = m_tipo->passos;
    auto it = std::find_if(passos.begin(), passos.end(), [&](const PassoCadeia &p) { return p.passo == passo; });
    if (it != passos.end())
        ++it;
    // An unknown step and the last one both leave the iterator at the end, which gives Emissao.
    if (it != passos.end() && it->passo == PassoNota::Boletos && !comBoletos)
        ++it;
    return it == passos.end() ? PassoNota::Emissao : it->passo;
}

bool CadeiaNota::executa(PassoNota passo, QWidget *pai) const
{
    if (passo == PassoNota::Emissao) {
        if (!m_tipo->emissao)
            throw std::logic_error("note kind without an issue strategy");
        return m_tipo->emissao->emite(*this, pai);
    }
    for (const PassoCadeia &p : m_tipo->passos)
        if (p.passo == passo && p.executa)
            return p.executa(*this, pai);
    throw std::logic_error("step the note kind does not have");
}

bool CadeiaNota::executa(QWidget *pai) const
{
    return executa(m_tipo->passos.empty() ? PassoNota::Emissao : m_tipo->passos.front().passo, pai);
}
