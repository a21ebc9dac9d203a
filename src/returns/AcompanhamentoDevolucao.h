#pragma once

struct TipoNota;

/// The follow-up of the sent return NF-e ("Devoluções - Notas fiscais (Comercial)  - Reimpressão
/// do DANFE"): its grids, its list's condition (a note issued as NF-e and sent) and its family
/// (the event line as the status request; no question before the DANFE reprint; the print
/// confirmed only from "Nao"; the recovery mails the XML alone).
void preencheAcompanhamentoDevolucao(TipoNota &t);
