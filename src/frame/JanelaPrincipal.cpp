/*
 * Holds the current main window in one non-owning pointer, which MostraFormulario consults to
 * decide where a form appears.
 */
#include "frame/JanelaPrincipal.h"

#include <QWidget>

namespace {
JanelaPrincipal *g_janela = nullptr;
}

JanelaPrincipal *JanelaPrincipal::atual() { return g_janela; }

void JanelaPrincipal::defineAtual(JanelaPrincipal *janela) { g_janela = janela; }

void MostraFormulario(QWidget *form)
{
    if (JanelaPrincipal *j = JanelaPrincipal::atual())
        j->MostraNaArea(form);
    else
        form->show();
}
