#pragma once

#include "controls/FocusColor.h"
#include "notebase/TfmPassoNota.h"

class CabecalhoDegrade;
class NotaEmEmissao;
class QPushButton;

/// "Emissão de Notas Fiscais", the observation lines step ("Informações Complementares"):
/// the eight lines OB1FAT to OB8FAT of the header of the note being issued. The first
/// showing for a note opened in the editor composes them when the first line is empty
/// (fiscal texts of the items with their IPI classes, the free observation, the ICMS of the
/// own operation); the person may correct them. F12 saves them and goes on to the instalments;
/// Esc returns to the previous step.
/// The NF-e's lines hold up to 2000 characters and may carry markers of the note's totals
/// (SubstituiMarcadores); at every showing the base and value lines follow the header's ICMS
/// and the markers are replaced; with FatPar.FLGCOT "Sim" the first showing of an opening
/// composes the lines afresh; the own operation also covers 5.403.
class TfmManNt2 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNt2(const CadeiaNota &cadeia, QWidget *parent = nullptr);

    void done(int r) override;

    CabecalhoDegrade *PaintBox;
    QPushButton *bcontinuar, *bretornar;
    TdxDBColorMemo *EdOB1FAT, *EdOB2Fat, *EdOB3Fat, *EdOB4Fat, *EdOB5Fat, *EdOB6Fat, *EdOB7Fat, *EdOB8Fat;
    QList<TdxDBColorMemo *> linhas() const;

    void FormShow();
    void FormShowNFe();
    void bContinuarClick();
    void bRetornarClick();

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bContinuarClick(); }
    void showEvent(QShowEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
