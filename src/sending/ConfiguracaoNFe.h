#pragma once

/// Before a request to the NF-e program: without its settings file (NFeQuarvel2.ini) asks
/// "Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?" and, on "Sim",
/// says it cannot go on. True only when the file is there (the request is abandoned otherwise).
bool ConfirmaConfiguracaoNFe();
