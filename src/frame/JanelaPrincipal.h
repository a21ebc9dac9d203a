#pragma once

class QMdiSubWindow;
class QWidget;

/// What the forms ask of the program's main window, so that they do not depend on it: its
/// size, the pop-up menu's automatic pop-up, and a place for the forms that forms open.
class JanelaPrincipal
{
public:
    virtual ~JanelaPrincipal() = default;

    virtual QWidget *widgetPrincipal() = 0;
    /// The pop-up menu's automatic pop-up; the base forms switch it off while they are active.
    virtual bool popupAutomatico() const = 0;
    virtual void definePopupAutomatico(bool ligado) = 0;
    /// Shows a form as a child window of the work area (an editor opened from its list).
    virtual QMdiSubWindow *MostraNaArea(QWidget *form) = 0;
    /// Closes the forms of the work area, each asking about the work it holds (as the main
    /// window's close does); false when the person kept one open.
    virtual bool fechaJanelas() { return true; }

    /// The main window while it lives; null before it is made and after it is gone.
    static JanelaPrincipal *atual();

protected:
    static void defineAtual(JanelaPrincipal *janela);
};

/// Shows a form opened by another form: in the main window's work area when there is one, else
/// as a window of its own.
void MostraFormulario(QWidget *form);
