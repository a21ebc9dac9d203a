#pragma once

// The road of a 30-item invoice from F4 on the released order to the issued note, driven by
// keys for the paper and the NF-e variants of the invoicing forms, counting the statements sent
// to the engine (in total and by stretch: F4 and the editor, the steps, the issue).

#include <QByteArray>

#include "invoice/LiberacoesFaturamento.h"

namespace benchmark {
class State;
}

namespace CaminhoDriver {

/// One road: the variant of the forms, the company, and its released orders (kPedidos of them
/// from `primeiroPedido`, each a copy of the items of one demo order).
struct Estrada
{
    VarianteNota variante;
    int codEmp;
    int primeiroPedido;
    int codCli;
    const char *dteRes, *dteLib;
    int pedidoModelo;
    int itensModelo; ///< the model order's items, repeated over the 30
    int proximoPedido = primeiroPedido; ///< the next order not invoiced yet: each repetition takes orders of its own
};

/// Orders per road: ten repetitions of ten roads.
constexpr int kPedidos = 100;

/// The fixture: the road's orders released, each with 30 items.
QByteArray pedidos(const Estrada &e);

/// Runs the road once per iteration and reports the statements counted.
void percorre(benchmark::State &state, Estrada &e);

/// The benchmark program for the road: the logged-in company, the database with the demo data
/// and the road's orders.
int main(int argc, char **argv, const Estrada &e);

} // namespace CaminhoDriver
