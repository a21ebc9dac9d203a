#pragma once

struct TipoNota;

/// The follow-up of the sent other-type NF-e ("Outros tipos de notas fiscais - Reimpressão da
/// DANFE"): its grids, its list's condition (sent, whatever the note's state) and its family
/// (the event line as the status request, the DANFE through the NF-e program alone).
void preencheAcompanhamentoOutras(TipoNota &t);
