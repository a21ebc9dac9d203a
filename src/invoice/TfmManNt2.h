#pragma once

#include "app/FocusColor.h"
#include "app/TfmPadrao.h"

class CabecalhoDegrade;
class QPushButton;
class TfmManNot;

/// "Emissão de Notas Fiscais", the observation lines step ("Informações Complementares"):
/// the eight lines OB1FAT to OB8FAT of the header that the editor holds open. The first
/// showing for an invoicing opened in the editor composes them when the first line is empty
/// (fiscal texts of the items with their IPI classes, the free observation, the ICMS of the
/// own operation); the person may correct them. F12 saves them and goes on to the instalments;
/// Esc returns to the previous step.
class TfmManNt2 : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManNt2(TfmManNot &editor, QWidget *parent = nullptr);

    int Executa();
    void done(int r) override;

    CabecalhoDegrade *PaintBox;
    QPushButton *bcontinuar, *bretornar;
    TdxDBColorMemo *EdOB1FAT, *EdOB2Fat, *EdOB3Fat, *EdOB4Fat, *EdOB5Fat, *EdOB6Fat, *EdOB7Fat, *EdOB8Fat;
    QList<TdxDBColorMemo *> linhas() const;

    void FormShow();
    void bContinuarClick();
    void bRetornarClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void FormClose();
    void editaCabecalho();

    TfmManNot &m_editor;
    bool m_mostrado = false;
};
