#pragma once

#include <QList>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

/// Takes the input away from windows while something long runs (the NF-e program, a batch of
/// records under a wait panel) and gives it back when it goes: it enables again only what it
/// disabled, and hands the keys back to the box that had them, bringing its window of the work
/// area forward. A disabled window loses its keys, and the work area, enabled again, would hand
/// them to the first box of another of its windows.
///
/// Suspensions nest (a wait panel around the program's run): the outermost one owns the keys'
/// return, so the box the clerk left is the one that gets them back, once, at the very end.
class EntradaSuspensa
{
public:
    /// Disables `alvos`, but none disabled on purpose before. The box to give the keys back
    /// to is the one that has them inside `formulario` (the form's own last box when nothing
    /// has them yet, just after a dialog); without a form, the one that has them anywhere, or
    /// else the last box of the work area's current window.
    explicit EntradaSuspensa(const QList<QWidget *> &alvos, QWidget *formulario = nullptr);
    ~EntradaSuspensa();
    EntradaSuspensa(const EntradaSuspensa &) = delete;
    EntradaSuspensa &operator=(const EntradaSuspensa &) = delete;

    /// Every visible top-level window that takes input now.
    static QList<QWidget *> janelasVisiveis();

    /// Lets go of `indo` (a form being destroyed): it is neither enabled again nor given the
    /// keys.
    void larga(QWidget *indo);

private:
    QList<QPointer<QWidget>> m_desabilitados;
    QPointer<QWidget> m_foco;
    QPointer<QMdiSubWindow> m_subjanela;
    bool m_externa = false; ///< the outermost suspension: the keys go back when it ends
};
