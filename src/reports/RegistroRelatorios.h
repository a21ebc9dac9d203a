#pragma once

// Management reports: filter-grid lists and banded reports, printed and exported.

/// Registers the report forms (the command table). Called at start-up.
void registraRelatorios();
