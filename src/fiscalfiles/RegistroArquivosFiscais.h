#pragma once

// Fiscal rule tables and the fiscal export files (Sintegra, Nota Fiscal Paulista, accounting).

/// Registers the fiscal rule and export forms (the command table). Called at start-up.
void registraArquivosFiscais();
