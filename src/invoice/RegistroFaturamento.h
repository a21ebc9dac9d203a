#pragma once

/// Registers the forms of the invoicing library with the command table (the paper invoice
/// road: released orders, reprints, entry notes, duplicatas).
void RegistraFormulariosFaturamento();
