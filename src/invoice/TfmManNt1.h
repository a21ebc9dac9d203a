#pragma once

#include <QDate>
#include <QStringList>

#include "controls/FocusColor.h"
#include "invoice/TfmPassoNota.h"
#include "platform/db/Decimal.h"

class CabecalhoDegrade;
class NotaEmEmissao;
class QPushButton;

/// The edit of a CNPJ or CPF column: under a mask ("000.000.000-00" for a CPF, "00.000.000/0000-00"
/// for a CNPJ) the column receives the digits only; without one, the text as typed.
class EdDocumento : public TdxDBColorEdit
{
    Q_OBJECT
    Q_PROPERTY(QString documento READ documento WRITE setDocumento NOTIFY documentoEditado USER true)
public:
    explicit EdDocumento(QWidget *parent = nullptr);

    static QString mascaraCpf();
    static QString mascaraCnpj();

    QString documento() const;
    void setDocumento(const QString &valor);
    /// Changes the mask keeping the value; an empty mask removes it.
    void setMascara(const QString &mascara);
    QString mascara() const { return inputMask(); }

signals:
    void documentoEditado();
};

/// "Emissão de Notas Fiscais", the CFOP and transport step: the header of the note being issued
/// (its FatPed row, through the data source the note gives). Shows the two CFOPs
/// worked out from the items and takes the nature of the operation, freight, insurance and
/// other expenses, the carrier, the volumes and the delivery address. F12 saves the header and
/// goes on to the observation lines; Esc returns to the editor and drops what was typed since
/// the last save.
class TfmManNt1 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNt1(const CadeiaNota &cadeia, QWidget *parent = nullptr);
    ~TfmManNt1() override;

    void done(int r) override;

    CabecalhoDegrade *PaintBox;
    TdxDBColorEdit *EdFlgSai, *EdFlgEnt, *EdCodCf1, *EdCodCf2, *EdDesNat, *EdInsSub;
    TdxDBColorCurrencyEdit *EdTotFrt, *EdTotSeg, *EdTotDes;
    TdxDBColorEdit *EdNomTra, *EdInsTra, *EdTenTra, *EdEndTra, *EdNumTra, *EdBaiTra, *EdCidTra, *EdUfeTra,
        *EdCepTra, *EdNroFat, *EdPlcTra, *EdUfePlc, *EdTipFrt, *EdAltVol, *EdEspFat, *EdMarFat;
    EdDocumento *EdCgcTra;
    TdxDBColorCurrencyEdit *EdInfBrt, *EdInfLiq;
    TdxDBColorEdit *EdNomEnt, *EdTenCli, *EdEndCli, *EdNumCli, *EdIneCli, *EdBaiCli, *EdCidCli, *EdUfeCli, *EdCepCli;
    EdDocumento *EdCgeCli;
    QPushButton *bcontinuar, *bretornar;

    void FormShow();
    void bcontinuarClick();
    void bRetornarClick();
    void EdCgeCliExit();
    void EdCgcTraExit();

    /// The two most frequent item CFOPs of the invoicing (a second one only when there is one).
    static QStringList CfopsMaisFrequentes(int codEmp, const QDate &dteRes, int numRes, int seqLib, int seqFat);
    /// The free observation with its first "##TOTICM##" replaced by the ICMS total.
    static QString ObservacaoComIcms(const QString &obsFat, const Decimal &totIcm);

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
};
