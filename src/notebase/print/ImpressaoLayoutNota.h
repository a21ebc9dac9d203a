#pragma once

#include <memory>

#include "notebase/print/CamposNota.h"
#include "notebase/print/FonteNota.h"
#include "notebase/print/LayoutNota.h"
#include "notebase/print/PreenchimentoNota.h"
#include "platform/textprint/TextPrintJob.h"

/// Which sheets of the invoicing a print lays out. The first issue prints them all; the
/// second copy prints a range, each sheet keeping its true number (so "last sheet" still
/// means the sheet numbered QtdNfs).
struct FaixaFolhas
{
    int inicial = 1;
    int final = 0; ///< 0: up to the invoicing's QtdNfs
};

/// The note print engine: fills the note fields from a source and walks the layout once per
/// sheet, placing the fields on the rows and columns of a text job.
///
/// The rows run on from one sheet to the next (continuous forms); an "Inicio" salto line moves
/// one row more on every sheet after the first. On the sheets before the last, totals read
/// "***,***,***.**" and instalments, carrier and observations are replaced by continuation
/// marks. Any error abandons the job (nothing is left to print) and goes on to the caller,
/// among them what the form cannot hold: items of a sheet that need more rows than the form
/// reserves (FatPar.QtdLin), an item code or number wider than its column, more instalments,
/// services or classification lines than the form has places for, an amount in words longer
/// than its three lines.
class ImpressaoLayoutNota
{
public:
    /// preenchimento: null for the invoice's own field rules.
    ImpressaoLayoutNota(FonteNota &fonte, const LayoutNota &layout,
                        std::unique_ptr<PreenchimentoNota> preenchimento = nullptr);

    void setFaixa(const FaixaFolhas &faixa) { m_faixa = faixa; }

    /// Sets the job up (136 columns, 8 rows per inch, 17 cpi, page length FatPar.QtdNot),
    /// opens it, prints every sheet and closes it. Throws ErroLayoutNota or the source's error.
    void imprime(TextPrintJob &job);

    const CamposNota &campos() const { return m_campos; }

private:
    enum class Estado { Fora, AposQuebra };

    void imprimeFolha(TextPrintJob &job, int folha, bool ultima);
    /// Runs the item block that opens at layout line i; returns the last line of the block.
    int blocoItens(TextPrintJob &job, int i, int folha, Estado &estado);
    void imprimeCampo(TextPrintJob &job, int campo, int coluna, const QString &texto);
    QString textoCampo(int campo, int folha, bool ultima, Estado estado) const;
    /// The text of an item column of `largura` characters; a code or number that does not fit
    /// is refused (ErroLayoutNota), a description is cut to the column.
    QString textoColuna(int campo, int largura) const;

    FonteNota &m_fonte;
    const LayoutNota &m_layout;
    std::unique_ptr<PreenchimentoNota> m_preenchimento;
    FaixaFolhas m_faixa;
    CamposNota m_campos;

    int m_qtdNfs = 0;
    int m_qtdLin = 0;
    int m_linha = 0;      ///< current row of the job
    int m_item = 0;       ///< item counter across the invoicing
    int m_itensFolha = 0; ///< items of the current sheet
    int m_impressos = 0;  ///< items counted on the current sheet
    int m_inicioBloco = -1;
};
