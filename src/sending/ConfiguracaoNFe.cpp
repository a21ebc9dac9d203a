#include "sending/ConfiguracaoNFe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "nfe/ProgramaNFe.h"
#include "platform/widgets/ModalRunner.h"

bool ConfirmaConfiguracaoNFe()
{
    if (nfe::ProgramaNFe::configurado())
        return true;
    QMessageBox pergunta(QMessageBox::Question, QStringLiteral("Enviando Nfe"),
                         QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"),
                         QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    pergunta.setObjectName(QStringLiteral("msgIniNFe"));
    pergunta.button(QMessageBox::Yes)->setText(QStringLiteral("&Sim"));
    pergunta.button(QMessageBox::No)->setText(QStringLiteral("&Não"));
    if (ModalRunner::exec(&pergunta) == QMessageBox::Yes) {
        QMessageBox erro(QMessageBox::Critical, QStringLiteral("Enviando Nfe"),
                         QStringLiteral("Erro. Não foi possível localizar o arquivo de configuração da NF-e."),
                         QMessageBox::Ok, QApplication::activeWindow());
        erro.setObjectName(QStringLiteral("msgErroIniNFe"));
        ModalRunner::exec(&erro);
    }
    return false;
}
