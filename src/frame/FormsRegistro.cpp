/*
 * Keeps one map from command name to form factory; registration fills it, and CriaFormulario looks
 * the name up there or falls back to the placeholder form.
 */
#include "frame/FormsRegistro.h"

#include <map>

#include "frame/TfmNaoDisponivel.h"

namespace {

std::map<QString, FabricaFormulario> &fabricas()
{
    // Built on first use, so registration does not depend on static initialisation order.
    static std::map<QString, FabricaFormulario> f;
    return f;
}

}

void RegistraFormulario(Comando comando, FabricaFormulario fabrica)
{
    if (fabrica)
        fabricas()[comando.texto()] = std::move(fabrica);
    else
        fabricas().erase(comando.texto());
}

bool FormularioDisponivel(Comando comando) { return FormularioDisponivel(comando.texto()); }

bool FormularioDisponivel(const QString &comando) { return fabricas().count(comando) > 0; }

QWidget *CriaFormulario(const QString &comando, const QString &titulo, QWidget *parent)
{
    const auto it = fabricas().find(comando);
    if (it != fabricas().end())
        return it->second(parent);
    return new TfmNaoDisponivel(comando, titulo, parent);
}
