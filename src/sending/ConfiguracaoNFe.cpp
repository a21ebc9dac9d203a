/*
 * Guards a request to the NF-e program: with the settings present it returns true silently,
 * otherwise false whatever the user answers, a yes only adding the error message.
 */
#include "sending/ConfiguracaoNFe.h"

#include "controls/Mensagens.h"
#include "nfe/ProgramaNFe.h"

bool ConfirmaConfiguracaoNFe()
{
    if (nfe::ProgramaNFe::configurado())
        return true;
    if (PerguntaAviso(QMessageBox::Question, QStringLiteral("Enviando Nfe"),
                      QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?")))
        MostraAviso(QMessageBox::Critical, QStringLiteral("Enviando Nfe"),
                    QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e."));
    return false;
}
