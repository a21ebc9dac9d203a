#pragma once

/// Registers the forms of the NF-e send road with the command table: the send list and the
/// follow-up of the sent notes, each with its family.
void RegistraFormulariosEnvio();
