#pragma once

/// Registers the forms of the NF-e send road with the command table: the send list and the
/// follow-up of the sent notes under the commands each registered family names (so the
/// families register first), and the control list.
void RegistraFormulariosEnvio();
