#pragma once

#include "platform/widgets/Application.h"

#include <QDate>
#include <QString>

#include "frame/TfmPadrao.h"

class DataSource;
class Query;
class QFrame;
class QLabel;
class ThGrid;
class TdxDBColorCurrencyEdit;
class TdxDBColorDateEdit;
class TdxDBColorEdit;

/// The lots of one product of one note: batch lots (FATPED_LOTE) or medicine lots (FATPED_MED),
/// the same dialog in two configurations. A commercial invoice's lots belong to the invoicing
/// and the item they are entered for.
class TfmLote : public TfmShowPadrao
{
    Q_OBJECT
public:
    enum class Tipo { Lote, Medicamento };

    /// Whose lots: the note and the product; for "FATPED" also the invoicing and its item.
    struct Escopo
    {
        int codEmp = 0;
        QDate dteRes;
        int numRes = 0;
        int seqLib = 0;
        int seqFat = 0;
        int seqPe2 = 0;
        QString tipoTabela = QStringLiteral("FATPED");
        QString codClp, codGru, codSub, codPro;
    };

    TfmLote(Tipo tipo, QWidget *parent = nullptr);
    ~TfmLote() override;

    Tipo tipo() const { return m_tipo; }
    const Escopo &escopo() const { return m_escopo; }

    /// The product's description; with text, the caption reads "Lotes. " and the description.
    QString DescricaoItem;

    Query *fatPedLote;
    DataSource *dsLote;
    QLabel *Label1;
    ThGrid *DBGrid1;
    QFrame *Panel2;
    TdxDBColorEdit *EdNLote;
    TdxDBColorCurrencyEdit *EdQLote;
    TdxDBColorCurrencyEdit *EdVPMC;
    TdxDBColorDateEdit *EdDFab;
    TdxDBColorDateEdit *EdDVal;

    /// Reads the lots of `escopo` and sets the caption from DescricaoItem.
    void Abre(const Escopo &escopo);
    int Executa();

    /// Starts a new lot.
    void NovoLote();
    /// Writes the lot being typed; on failure the error is shown by the caller's boundary and
    /// the lot stays in entry, nothing written.
    void GravaLote();
    /// Refuses a validity before the manufacture, a negative quantity, and lots of an invoice
    /// item that add up to more than the item.
    void ConfereLote();
    /// Asks, then deletes the current lot at once.
    void ApagaLote();
    /// Drops what was typed and not written.
    void Descarta();
    /// Writes what is pending and closes.
    void Continua();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void HabilitaCampos(bool ligados);
    void AtualizaContagem();
    void focoMudou(QWidget *antes, QWidget *agora);

    Tipo m_tipo;
    Escopo m_escopo;
    ConexaoEscopo m_foco;
};
