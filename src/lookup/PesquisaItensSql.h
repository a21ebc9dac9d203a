#pragma once

#include <QString>

/// The statements of the item lookups' own panels (TfmPsqPro and its twins).
namespace PesquisaItensSql {
/// The head company of a company (parameter CodEmp).
QString FilialDaEmpresa();
/// Whether a branch posts stock to its head company (parameter CodEmp).
QString LancaEstoqueDaEmpresa();
/// The item's stock and prices in a company (parameters CodEmp and the item's key); the
/// old-code lookup reads them from the item rows.
QString EstoqueDoItemNaEmpresa(bool codigoAntigo);
}
