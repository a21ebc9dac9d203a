#pragma once

// RMA packing lists ("romaneios", family "CN"): kinds, note wizard, print, reprint, cancel.

struct TipoNota;

/// The RMA notes on the NF-e send road (tag "CN", NF-e): send list, items, request reader.
const TipoNota &tipoEnvioRma();

/// Registers the RMA notes' kinds (TiposNota, for the chain and the send road) and forms (the
/// command table). Called at start-up beside the commercial kinds.
void registraRma();
