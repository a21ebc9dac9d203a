#pragma once

#include "notebase/TfmPassoNota.h"

class EdDocumento;
class NotaEmEmissao;
class QPushButton;
class TdxDBColorCurrencyEdit;
class TdxDBColorEdit;

/// The second step of a packing list's note ("Emissão de Nota Fiscal (Romaneio)"): CFOPs, nature
/// of the operation, tax-substitution registration, freight, insurance and other expenses, the
/// carrier, the volumes and the delivery place, over the header of the note being issued. The
/// document boxes take the CPF or CNPJ mask by their length (the commercial note's box). F12
/// saves and goes on to the remark lines; for a company that issues NF-e the boxes the NF-e needs
/// are checked first and the first empty one is named. Esc drops what was typed since the last
/// save and returns.
class TfmManRo3 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManRo3(const CadeiaNota &cadeia, QWidget *parent = nullptr);
    ~TfmManRo3() override;

    void done(int r) override;

    TdxDBColorEdit *EdFlgSai, *EdFlgEnt, *EdCodCf1, *EdCodCf2, *EdDesNat, *EdInsSub, *EdTipFrt;
    TdxDBColorCurrencyEdit *EdTotFrt, *EdTotSeg, *EdTotDes, *EdInfBrt, *EdInfLiq;
    TdxDBColorEdit *EdNomTra, *EdInsTra, *EdTenTra, *EdEndTra, *EdNumTra, *EdBaiTra, *EdCidTra, *EdUfeTra, *EdCepTra,
        *EdPlcTra, *EdUfePlc, *EdAltVol, *EdEspNfs, *EdMarNfs, *EdNumNfs;
    EdDocumento *EdCgcTra, *EdCgcFor;
    TdxDBColorEdit *EdNomEnt, *EdInsFor, *EdTenFor, *EdEndFor, *EdNumFor, *EdBaiFor, *EdCidFor, *EdUfeFor, *EdCepFor;
    QPushButton *bcontinuar, *bretornar;

    void FormShow();
    void bcontinuarClick();
    void bretornarClick() { reject(); }
    void EdCgcForExit();
    void EdCgcTraExit();

protected:
    void teclaRetornar() override { bretornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
