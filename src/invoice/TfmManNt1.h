#pragma once

#include <QDate>
#include <QStringList>

#include "app/FocusColor.h"
#include "app/TfmPadrao.h"
#include "platform/db/Decimal.h"

class CabecalhoDegrade;
class QPushButton;
class TfmManNot;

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

/// "Emissão de Notas Fiscais", the CFOP and transport step: the header of the note that the
/// editor holds open (its FatPed row, through its data source DsFat). Shows the two CFOPs
/// worked out from the items and takes the nature of the operation, freight, insurance and
/// other expenses, the carrier, the volumes and the delivery address. F12 saves the header and
/// goes on to the observation lines; Esc returns to the editor and drops what was typed since
/// the last save.
class TfmManNt1 : public TfmShowPadrao
{
    Q_OBJECT
public:
    TfmManNt1(TfmManNot &editor, QWidget *parent = nullptr);
    ~TfmManNt1() override;

    int Executa();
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
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void FormClose();
    void editaCabecalho();

    TfmManNot &m_editor;
    bool m_mostrado = false;
};
