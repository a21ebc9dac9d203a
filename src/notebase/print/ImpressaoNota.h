#pragma once

#include "notebase/print/ImpressaoLayoutNota.h"
#include "platform/textprint/TextPrintOutput.h"

class QWidget;

/// Where paper notes are printed: Config.ini of the settings folder, section [ImpressaoNota]:
/// Destino ("Impressora", "Visualizar" or "Arquivo"), Impressora (the raw queue; empty: the
/// system's default), Servidor (the print server; empty: the system's), Arquivo (the file of the
/// "Arquivo" destination), and SegundaViaNaTela ("Sim": second copies go to the preview).
namespace ConfiguracaoImpressaoNota {
QString secao();
TextOutputSettings saida();
bool segundaViaNaTela();
/// saida(), sent to the preview when SegundaViaNaTela is "Sim".
TextOutputSettings saidaSegundaVia();
}

/// Message of a missing layout file.
QString MensagemLayoutNaoEncontrado();
/// Message of a note whose rows could not be read for its print.
QString MensagemNotaNaoEncontrada();

/// Lays the whole invoicing out on LINCOL.TXT of the data folder without printing it: what the
/// form cannot hold (see ImpressaoLayoutNota) comes back as its message; empty when the note
/// fits; `preenchimento` gives the kind's field rules (the invoice's when none). Throws the
/// source's DbError.
QString VerificaNota(FonteNota &fonte, std::unique_ptr<PreenchimentoNota> preenchimento = nullptr);

/// Prints an invoicing: reads LINCOL.TXT of the data folder, lays the sheets of the range out
/// and delivers the job. Throws ErroLayoutNota (missing or unreadable layout, bad line),
/// TextPrintError (delivery) or the source's DbError; nothing is printed on an error.
void ImprimeNota(FonteNota &fonte, const TextOutputSettings &saida, const FaixaFolhas &faixa = {},
                 std::unique_ptr<PreenchimentoNota> preenchimento = nullptr, QWidget *parent = nullptr);
