#pragma once

/// Registers the forms of the NF-e send road with the command table: the send list, the
/// follow-up of the sent notes and the list of notes of the NF-e data editor under the commands
/// each registered family names (so the families register first), and the control list.
void RegistraFormulariosEnvio();
