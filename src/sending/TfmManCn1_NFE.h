#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class CabecalhoDegrade;
class DataSource;
class EdDocumento;
class PickEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class Query;
class TdxDBColorCurrencyEdit;
class TdxDBColorEdit;
class TfmManLn7_NFE;

/// "Notas fiscais (Comercial) - Emissão de nota fiscal eletrônica": before a note is sent, the
/// person checks and completes, in place, the current note of the send list: the carrier with
/// its address and its NF-e state and city, the plate, volumes and weights, the billing and the
/// delivery address with their NF-e state and city, and the embarkation of an export. F12 trims,
/// checks and writes the note in one transaction (Confirmado "S"); Esc drops what was typed
/// (Confirmado "N").
class TfmManCn1_NFE : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TfmManCn1_NFE(TfmManLn7_NFE *lista);

    /// Shows the dialog modally; Confirmado tells what happened.
    int Executa();

    QString Confirmado = QStringLiteral("N");

    CabecalhoDegrade *PaintBox = nullptr;
    TdxDBColorEdit *EdDesNat, *EdInsSub;
    TdxDBColorEdit *EdCodTra, *EdNomTra, *EdTenTra, *EdEndTra, *EdNumTra, *EdRefTra, *EdInsTra, *EdBaiTra, *EdCidTra,
        *EdUfeTra, *EdId_TraUfe, *EdId_TraCie, *EdPlcTra, *EdUfePlc, *EdTipFrt, *EdAltVol, *EdNroFat, *EdEspFat, *EdMarFat;
    EdDocumento *EdCgcTra, *EdCepTra;
    TdxDBColorCurrencyEdit *EdInfBrt, *EdInfLiq;
    TdxDBColorEdit *EdTefCli, *EdEnfCli, *EdNrfCli, *EdRffCli, *EdBafCli, *EdCifCli, *EdUffCli, *EdId_FinUff, *EdId_FinCif;
    EdDocumento *EdCefCli;
    TdxDBColorEdit *EdTenCli, *EdEndCli, *EdNumCli, *EdRefCli, *EdIneCli, *EdBaiCli, *EdCidCli, *EdUfeCli, *EdId_FinUfe,
        *EdId_FinCie;
    EdDocumento *EdCgeCli, *EdCepCli;
    PickEdit *EdUfEMB;
    TdxDBColorEdit *edLocEmb;
    QLabel *pnId_TraUfe, *pnNomCia, *pnId_FinUff, *pnNomCif, *pnId_FinUfe, *pnNomCie;
    QPushButton *sbTraCie, *sbPsqCif, *sbPsqCie;
    QPushButton *bretornar, *bcontinuar;
    QLabel *LbText;

    void FormShow();
    void bcontinuarClick();
    void bRetornarClick();
    void EdCodTraExit();
    /// F1 or F2 in the carrier code.
    void EdCodTraKeyDown(int tecla);
    void EdCgeCliExit();
    void EdCgcTraExit();

    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    /// The carrier, billing and delivery NF-e state and city: one mechanism over three sets of
    /// columns and controls.
    struct Grupo
    {
        const char *uf, *idUf, *cidade, *idCie;
        QLineEdit *edUf, *edIdCie;
        QLabel *pnUf, *pnCie;
        QString ufLembrada;
        int cieLembrada = 0;
    };
    Grupo *grupoDe(QObject *o);
    void saiuDe(QWidget *w);
    void EstadoExit(Grupo &g);
    void CidadeExit(Grupo &g);
    /// F1 (and the search buttons) or F2 in a city id.
    void PesquisaCidade(Grupo &g, int tecla);
    /// The state id from the abbreviation (when asked), then the city id from the name when the
    /// state is known and the city id is not.
    void derivaIds(Grupo &g, bool comEstado);
    void aplicaMascaras();
    QString texto(const char *coluna) const;
    int inteiro(const char *coluna) const;
    void defineTexto(const char *coluna, const QString &valor);

    TfmManLn7_NFE *m_lista;
    Query &m_fat;
    Grupo m_grupos[3];
    int m_codTraLembrado = 0;
    bool m_mostrado = false;
};
