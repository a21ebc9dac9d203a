#pragma once

// Returns and their entry notes (family "FD"), paper and NF-e: kinds, chain, forms, print.

/// Registers the returns' kinds (TiposNota, for the chain and the send road) and forms (the command
/// table). Called at start-up beside the commercial kinds.
void registraDevolucoes();
