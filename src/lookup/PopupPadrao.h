#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class CabecalhoDegrade;
class QLabel;
class QAbstractItemView;

/// The frame of the small pop-ups that the invoice, return and packing-list forms open for
/// one answer: the painted background, the title strip and the hint labels at the foot.
/// Enter in a grid is left to the pop-up (it takes the row), not moved to the next control.
class PopupPadrao : public TfmShowPadrao
{
    Q_OBJECT
public:
    PopupPadrao(const QString &legenda, const QString &titulo, const QString &dicaEnter, const QString &dicaSair,
                int largura, int altura, QWidget *parent = nullptr);

    /// Shows the dialog modally through the modal runner.
    int Executa();

    CabecalhoDegrade *PaintBox = nullptr;
    QLabel *lbTitulo = nullptr;
    QLabel *lbEnter = nullptr; ///< null when the pop-up has no Enter hint
    QLabel *lbSair = nullptr;

protected:
    /// The area between the title strip and the hints.
    QRect areaUtil() const;
    /// Enter on the grid (or a double-click on it) runs the pop-up's choice.
    void escolhaPelaGrade(QAbstractItemView *grade);
    virtual void Escolhe() {}
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool enterFicaNaGrade() const override { return true; }
};

namespace PopupUtil {
/// The title strip and hints of a pop-up that does not derive from the base form.
void montaMoldura(QWidget *form, const QString &legenda, const QString &titulo, const QString &dicaEnter,
                  const QString &dicaSair, int largura, int altura, CabecalhoDegrade **pintura, QLabel **titulo_,
                  QLabel **enter, QLabel **sair);
}
