#pragma once

#include <stdexcept>

#include "notes/CadeiaNota.h"
#include "notes/NotaEmEmissao.h"

class QWidget;

/// The chain's run of a step form that edits the note being issued (header, remarks, the other
/// kinds' instalments): the form shown modally over the chain; true when the note was issued
/// further on. A chain that carries no note being issued is a fault of the program (logic_error).
template <class Form> bool passoCabecalho(const CadeiaNota &cadeia, QWidget *pai)
{
    if (!cadeia.nota())
        throw std::logic_error("a header step needs the note being issued");
    Form fm(cadeia, pai);
    fm.Executa();
    return cadeia.nota()->emitida();
}
