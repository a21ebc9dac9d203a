#pragma once

#include <QDate>
#include <QHash>
#include <QPair>
#include <QStringList>

#include "controls/FocusColor.h"
#include "notebase/EdDocumento.h"
#include "notebase/TfmPassoNota.h"
#include "platform/db/Decimal.h"

class CabecalhoDegrade;
class NotaEmEmissao;
class QLabel;
class QPushButton;

/// The header step after the editor, in two layouts over the header of the note being issued
/// (its FatPed row, through the data source the note gives). F12 saves the header and goes on to
/// the observation lines; Esc returns to the editor and drops what was typed since the last save.
/// - paper ("Emissão de Notas Fiscais", CFOP and transport): shows the two CFOPs worked out from
///   the items and takes the nature of the operation, freight, insurance and other expenses, the
///   carrier, the volumes and the delivery address;
/// - NF-e ("Notas fiscais (Comercial)"): the carrier by its code (F1/F2), the carrier's, the
///   billing and the delivery address each with its state and city codes of the NF-e (F1/F2 on
///   the city), checked before the save (ConfereCabecalhoNFe); three CFOPs worked out and not
///   shown; the ICMS-substitution total put in front of the observation for a destination
///   outside SP.
/// Both share the CFOP ranking, the document masks and the save.
class TfmManNt1 : public TfmPassoNota
{
    Q_OBJECT
public:
    TfmManNt1(const CadeiaNota &cadeia, QWidget *parent = nullptr);
    ~TfmManNt1() override;

    void done(int r) override;

    CabecalhoDegrade *PaintBox = nullptr;
    // Paper only (null on NF-e).
    TdxDBColorEdit *EdFlgSai = nullptr, *EdFlgEnt = nullptr, *EdCodCf1 = nullptr, *EdCodCf2 = nullptr,
                   *EdNomEnt = nullptr;
    TdxDBColorEdit *EdDesNat, *EdInsSub;
    TdxDBColorCurrencyEdit *EdTotFrt, *EdTotSeg, *EdTotDes;
    TdxDBColorEdit *EdNomTra, *EdInsTra, *EdTenTra, *EdEndTra, *EdNumTra, *EdBaiTra, *EdCidTra, *EdUfeTra,
        *EdCepTra, *EdNroFat, *EdPlcTra, *EdUfePlc, *EdTipFrt, *EdAltVol, *EdEspFat, *EdMarFat;
    EdDocumento *EdCgcTra;
    TdxDBColorCurrencyEdit *EdInfBrt, *EdInfLiq;
    TdxDBColorEdit *EdTenCli, *EdEndCli, *EdNumCli, *EdIneCli, *EdBaiCli, *EdCidCli, *EdUfeCli, *EdCepCli;
    EdDocumento *EdCgeCli;
    // NF-e only (null on paper).
    TdxDBColorEdit *EdCodTra = nullptr, *EdRefTra = nullptr, *EdId_TraUfe = nullptr, *EdId_TraCie = nullptr;
    TdxDBColorEdit *EdTefCli = nullptr, *EdEnfCli = nullptr, *EdNrfCli = nullptr, *EdRffCli = nullptr,
                   *EdBafCli = nullptr, *EdCifCli = nullptr, *EdUffCli = nullptr, *EdCefCli = nullptr,
                   *EdId_FinUff = nullptr, *EdId_FinCif = nullptr;
    TdxDBColorEdit *EdRefCli = nullptr, *EdId_FinUfe = nullptr, *EdId_FinCie = nullptr;
    QPushButton *sbTraCie = nullptr, *sbPsqCif = nullptr, *sbPsqCie = nullptr;
    QLabel *pnNomCia = nullptr, *pnNomCif = nullptr, *pnNomCie = nullptr;
    QLabel *LbText = nullptr; ///< "F1-Iniciais F2-Inteligente" while a code box has the focus
    QPushButton *bcontinuar, *bretornar;

    void FormShow();
    void bcontinuarClick();
    void bRetornarClick();
    void EdCgeCliExit();
    void EdCgcTraExit();
    // NF-e.
    void EdCodTraExit();
    /// Leaving a state box (0 carrier, 1 billing, 2 delivery).
    void EdUfeExit(int endereco);
    /// Leaving a city-code box.
    void EdId_CieExit(int endereco);
    /// F1/F2 (or the button) in a city-code box: the city picked in the search.
    void PesquisaMunicipio(int endereco, int tecla);
    /// F1/F2 in the carrier's code.
    void PesquisaTransportadora(int tecla);

    /// The most frequent item CFOPs of the invoicing, most frequent first (at most `quantos`).
    static QStringList CfopsMaisFrequentes(int codEmp, const QDate &dteRes, int numRes, int seqLib, int seqFat,
                                           int quantos = 2);
    /// The free observation with its first "##TOTICM##" replaced by the ICMS total.
    static QString ObservacaoComIcms(const QString &obsFat, const Decimal &totIcm);
    /// The NF-e observation with the substitution total in front for a destination outside SP
    /// (once: a text that already starts with it is kept).
    static QString ObservacaoComSubstituicao(const QString &obsFat, const QString &ufeFat, const Decimal &totSub);

    /// The first check of the NF-e header that fails, in order: its message and the control that
    /// takes the focus; an empty message when every check passes. `colunas` holds the header's
    /// columns by name (upper case); the freight as the step opened and as it is now.
    struct Falha
    {
        QString mensagem;
        QString controle;
    };
    static Falha ConfereCabecalhoNFe(const QVariantMap &colunas, const Decimal &freteInicial, const Decimal &freteAtual);

    struct Endereco;

protected:
    void teclaRetornar() override { bRetornarClick(); }
    void teclaContinuar() override { bcontinuarClick(); }
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void montaPapel();
    void montaNFe();
    void FormShowNFe();
    void mostraMunicipio(int endereco, const QString &nome, const QString &ibge);
    const Endereco &endereco(int i) const;

    NotaEmEmissao &m_nota;
    bool m_mostrado = false;
    bool m_nfe = false;
    Decimal m_freteInicial;
    QVariantMap m_lembrados; ///< CODTRA, UFETRA, UFFCLI, UFECLI and the city codes as last seen
    /// The cities this step read (name and NF-e state), by code: a code typed again is not looked up again.
    QHash<int, QPair<QString, QString>> m_municipios;
};
