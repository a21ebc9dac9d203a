/*
 * Supplies the application's start step by installing its error handling.
 */
#include "TestDatabase.h"

#include "services/TraducaoErros.h"

void TestKit::initApplication() { InstalaTratamentoErros(); }
