#pragma once

// Other notes ("Outros Tipos de Notas Fiscais", family "FG"), paper and NF-e: kinds, chain, forms, print.

/// Registers the other notes' kinds (TiposNota, for the chain and the send road) and forms (the
/// command table). Called at start-up beside the commercial kinds.
void registraOutrasNotas();
