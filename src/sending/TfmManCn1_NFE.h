#pragma once

#include <QString>

#include <QVariantMap>

#include "frame/TfmPadrao.h"
#include "notes/ChaveNota.h"
#include "notes/TipoNota.h"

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

/// The completion of a note before its send ("Notas fiscais (Comercial) - Emissão de nota fiscal
/// eletrônica" of the commercial notes; the return and RMA notes' one is the same dialog in the
/// return model of their kind, CompletudeTipo): the note of a kind, read by its key (the kind's
/// completion columns), where the person checks and completes the carrier with
/// its address and its NF-e state and city, the plate, volumes and weights, the billing and the
/// delivery address with their NF-e state and city, and the embarkation of an export. F12 trims,
/// checks and writes the changed columns in one guarded write (Confirmado "S"); Esc drops what
/// was typed (Confirmado "N"). The send list reads the note again after.
class TfmManCn1_NFE : public TfmShowPadrao
{
    Q_OBJECT
public:
    /// The list's current note.
    explicit TfmManCn1_NFE(TfmManLn7_NFE *lista);
    TfmManCn1_NFE(const TipoNota &tipo, const ChaveNota &chave, QWidget *pai);

    /// Shows the dialog modally; Confirmado tells what happened.
    int Executa();

    QString Confirmado = QStringLiteral("N");
    /// The note being completed (its key and the kind's completion columns).
    Query *Nota = nullptr;

    CabecalhoDegrade *PaintBox = nullptr;
    /// The direction and CFOPs, shown only (the return model; null in the commercial one).
    TdxDBColorEdit *EdFlgSai = nullptr, *EdFlgEnt = nullptr, *EdCodCf1 = nullptr, *EdCodCf2 = nullptr;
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
    /// The embarkation of an export (the commercial model; null in the return one).
    PickEdit *EdUfEMB = nullptr;
    TdxDBColorEdit *edLocEmb = nullptr;
    QLabel *pnId_TraUfe, *pnNomCia, *pnId_FinUff, *pnNomCif, *pnId_FinUfe, *pnNomCie;
    QPushButton *sbTraCie, *sbPsqCif, *sbPsqCie;
    QPushButton *bretornar, *bcontinuar;
    QLabel *LbText;

    virtual void FormShow();
    void bcontinuarClick();
    void bRetornarClick();
    void EdCodTraExit();
    /// F1 or F2 in the carrier code.
    void EdCodTraKeyDown(int tecla);
    void EdCgeCliExit();
    void EdCgcTraExit();

    void done(int r) override;

protected:
    /// What a member of the family does beyond what they all share; the constructor sets the
    /// commercial or the return model's, and a member dialog may change it before it is shown.
    struct Variante
    {
        /// On show, a missing city id is looked up by the city's name (else only state ids are).
        bool cidadesPeloNome = true;
        /// F12 copies a carrier code above 0 into TRASDA (the carrier of the exit).
        bool transportadoraDaSaida = true;
        /// A carrier code chosen brings the carrier's own NF-e state and city with it.
        bool idsDaTransportadora = false;
        /// A carrier code cleared also empties the carrier's state and city panels (the ids stay).
        bool limpaPaineisSemTransportadora = false;
        /// The search button beside the carrier's city searches as F1 there.
        bool buscaCidadeTransportadora = false;
    };
    Variante m_variante;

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

    /// The changed columns written, each guarded by the value read.
    void grava();

    const TipoNota &m_tipo;
    ChaveNota m_chave;
    Query &m_fat;
    QVariantMap m_lidos; ///< the completion columns as read
    Grupo m_grupos[3];
    int m_codTraLembrado = 0;
    bool m_mostrado = false;
    bool m_devolucao = false; ///< the return model
};
