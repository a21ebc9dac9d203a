#pragma once

#include "notebase/print/FonteNota.h"
#include "notebase/print/PreenchimentoNota.h"
#include "rma/Romaneio.h"

/// The paper note of a packing list, read for the note print engine: CmpNfs as the header,
/// CmpNf2 as the items (NRONF2, each on its physical note SEQNFG), CmpNf3 as the IPI classes of a
/// physical note, CmpNf4 as ICMS by rate, and the supplier (FinFor) as the recipient. The
/// columns the engine names are given beside the packing list's own (TOTGER = TOTGE1,
/// NOMCLI = NOMFOR, DESPE2 = DESNF2...).
class FonteNotaRomaneio : public FonteNotaMemoria
{
public:
    /// False when there is no such packing list. Throws DbError.
    bool carrega(const Romaneio::Chave &chave);
};

/// The slots of a packing list's note where they differ from the invoice's: the supplier's
/// address line (38), its code (117), no seller, order, instalments or services, the region's
/// remark (126) on the last physical note, the eight remark lines or the packing list's remark
/// in six pieces of 70, and no item CFOP.
class PreenchimentoRomaneio : public PreenchimentoNota
{
public:
    void fixos(CamposNota &campos, FonteNota &fonte) override;
    void folha(CamposNota &campos, FonteNota &fonte, int folha, bool ultima) override;
    void item(CamposNota &campos, const RegistroNota &item) override;
    QString observacaoItem(const RegistroNota &item) override { return item.aparado(QStringLiteral("OBSNF2")); }
    bool temDescontoRodape() override { return false; }
};
