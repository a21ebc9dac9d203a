/*
 * Runs one step of a note chain as a modal form. A key press is tried as Esc or F12 first, then by
 * the step's own hook, then by the form's moves, and last by the base class. A step that goes on
 * calls segue, which starts the following step and hands back whether the note was issued.
 */
#include "notebase/TfmPassoNota.h"

#include <QKeyEvent>

#include "notes/NotaEmEmissao.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

TfmPassoNota::TfmPassoNota(const CadeiaNota &cadeia, std::span<const TextosVariante> variantes, QWidget *parent)
    : TfmShowPadrao(parent)
    , m_cadeia(cadeia)
    , m_textos(textosDe(variantes, cadeia.variante()))
{
    setObjectName(QLatin1String(m_textos.nome));
    setWindowTitle(QString::fromUtf8(m_textos.titulo));
}

int TfmPassoNota::Executa() { return ModalRunner::exec(this); }

void TfmPassoNota::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { teclaRetornar(); });
        return;
    }
    if (e->key() == Qt::Key_F12) {
        if (continuaPorTecla())
            Application::guard([this] { teclaContinuar(); });
        return;
    }
    bool usado = false;
    Application::guard([&] { usado = teclaDoPasso(e); });
    if (usado || FormKeyDown(e))
        return;
    TfmShowPadrao::keyPressEvent(e);
}

bool TfmPassoNota::segue(PassoNota atual, bool comBoletos)
{
    const bool emitida = m_cadeia.executa(m_cadeia.seguinte(atual, comBoletos), this);
    // The chain may have no note, hence the null test before marking it.
    if (emitida && m_cadeia.nota())
        m_cadeia.nota()->marcaEmitida();
    return emitida;
}
