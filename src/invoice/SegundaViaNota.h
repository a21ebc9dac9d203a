#pragma once

#include <memory>

#include "notebase/print/FonteNotaBanco.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/PreenchimentoNota.h"

class QWidget;

/// The second copy of an issued invoice reads the invoicing as the first print does, but takes
/// the client and the seller from the invoicing itself (FatPed.CodCli, FatPed.CodVen) and the
/// client's texts as stored. Instalments come in their number order, as in the first print.
class FonteSegundaVia : public FonteNotaBanco
{
public:
    /// Reads the invoicing; throws DbError. False when FatPed has no such row.
    bool carrega(const ChaveNota &chave);
};

/// The fields that the second copy fills differently from the first print: the client block
/// untrimmed (8, 12, 15, 17, 18), no document for a foreign client (9), no field 19, the
/// collection postal code without its hyphen (38), the delivery line joining the reference
/// with ", " (55), and client and seller from the invoicing (117, 118).
class PreenchimentoSegundaVia : public PreenchimentoNota
{
public:
    void fixos(CamposNota &campos, FonteNota &fonte) override;
};

/// Prints the sheets inicial..final of the invoicing again through the note print engine,
/// to the second copy's destination (ConfiguracaoImpressaoNota::saidaSegundaVia()).
/// Throws ErroLayoutNota, TextPrintError or DbError; nothing is written.
void ImprimeSegundaVia(const ChaveNota &chave, int inicial, int final, QWidget *parent = nullptr);
/// The same, into a job (the pages the printer would get), for a given layout.
void ComponhaSegundaVia(const ChaveNota &chave, int inicial, int final, const LayoutNota &layout,
                        TextPrintJob &job);
