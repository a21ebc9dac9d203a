#include "TestDatabase.h"

#include "app/TraducaoErros.h"

void TestKit::initApplication() { InstalaTratamentoErros(); }
