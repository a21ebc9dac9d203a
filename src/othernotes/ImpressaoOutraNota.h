#pragma once

#include <QString>

#include "notebase/print/FonteNota.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/PreenchimentoNota.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

class QWidget;

/// An other-type note as the note print engine reads it: FatGer as the header, FatGe2 as the
/// items, FatGe3 as the instalments (by due date), FatGse as the services, FatGe5 as ICMS by rate
/// and FatGe4 as the classification lines of each sheet. The invoice's column names the engine
/// reads are given beside the note's own (UFEFAT = UFEGER, TOTGER = TOTGE1, OB1FAT = OB1GER...).
///
/// The items are numbered again 1, 2, 3... in the order of their sheet and their NROGE2, so an
/// item number missing in the note never stops the items after it from printing.
class FonteOutraNota : public FonteNotaMemoria
{
public:
    /// False when there is no such note. Throws DbError.
    bool carrega(const ChaveNota &chave);
};

/// The field rules of an other-type note where they differ from the invoice's. The NF-e road's
/// paper copy also fills the item's CFOP (209) and classification type (210).
class PreenchimentoOutraNota : public PreenchimentoNota
{
public:
    explicit PreenchimentoOutraNota(VarianteNota variante = VarianteNota::Papel) : m_variante(variante) {}

    void fixos(CamposNota &campos, FonteNota &fonte) override;
    void folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima) override;
    void item(CamposNota &campos, const RegistroNota &item) override;
    int linhasObservacaoItem() const override { return 1; }
    QString observacaoItem(const RegistroNota &item) override { return item.aparado(QStringLiteral("OBSGE2")); }

private:
    VarianteNota m_variante;
};

namespace outras {

/// Prints an issued other-type note on the note printer (Config.ini [ImpressaoNota]) through the
/// layout LINCOL.TXT of the data folder: every sheet, or the range of sheets given (the second
/// copy, which goes where second copies go). False with the reason in `erro` when nothing was
/// printed: no layout, the note gone, what the form cannot hold (more than 12 instalments, more
/// than 4 services...), a printer that does not answer. Database errors are reported the same
/// way. Writes nothing.
bool imprimeOutraNota(const ChaveNota &chave, QWidget *pai, QString *erro,
                      VarianteNota variante = VarianteNota::Papel);
bool imprimeOutraNota(const ChaveNota &chave, const FaixaFolhas &faixa, QWidget *pai, QString *erro,
                      VarianteNota variante = VarianteNota::Papel);

} // namespace outras
