/*
 * Runs the step chain of an other-type note over the entry form's header dataset. executaPassos
 * wraps that dataset in a NotaOutraEmEmissao, turns back when it holds no note number, and hands
 * the object to CadeiaNota with the kind whose steps preenchePassos filled in. The object's
 * emitida flag is the result.
 */
#include "othernotes/PassosOutraNota.h"

#include <stdexcept>

#include "notebase/PassoCabecalho.h"
#include "notes/CadeiaNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManIng.h"
#include "othernotes/TfmManNg1.h"
#include "othernotes/TfmManNg2.h"
#include "othernotes/TfmManNg3.h"
#include "platform/db/Query.h"

namespace outras {

NotaOutraEmEmissao::NotaOutraEmEmissao(VarianteNota variante, Query &cabecalho, DataSource *fonte,
                                       std::function<void()> totais)
    : m_variante(variante), m_cabecalho(cabecalho), m_fonte(fonte), m_totais(std::move(totais))
{
}

void NotaOutraEmEmissao::mostraTotais()
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_totais)
        m_totais();
}

ChaveNota NotaOutraEmEmissao::chaveNota()
{
    ChaveNota c;
    // A closed or empty dataset leaves the key untouched; executaPassos reads numRes 0 as no note
    // to issue.
    if (!m_cabecalho.isActive() || m_cabecalho.isEmpty())
        return c;
    c.codEmp = m_cabecalho.value(QStringLiteral("CODEMP")).toInt();
    c.dteRes = m_cabecalho.value(QStringLiteral("DTEGER")).toDate();
    c.numRes = m_cabecalho.value(QStringLiteral("NUMGER")).toInt();
    return c;
}

namespace {
const EmissaoOutraNota kEmissao;
} // namespace

void preenchePassos(TipoNota &tipo)
{
    tipo.passos = {
        {PassoNota::Cabecalho, &passoCabecalho<TfmManNg1>},
        {PassoNota::Observacoes, &passoCabecalho<TfmManNg2>},
        {PassoNota::Vencimentos, &passoCabecalho<TfmManNg3>},
    };
    // The kind keeps only this address, so kEmissao has to live at namespace scope.
    tipo.emissao = &kEmissao;
}

bool executaPassos(VarianteNota variante, Query &cabecalho, DataSource *fonte, QWidget *pai, std::function<void()> totais)
{
    NotaOutraEmEmissao nota(variante, cabecalho, fonte, std::move(totais));
    if (nota.chaveNota().numRes == 0)
        return false;
    CadeiaNota(tipoOutrasNotas(variante), nota).executa(pai);
    return nota.emitida();
}

} // namespace outras
