#pragma once

#include <QPointer>
#include <QVariant>

#include "frame/TfmPadrao.h"
#include "notes/NotaEmEmissao.h"
#include "rma/Romaneio.h"

class DataSource;
class DbGrid;
class QLabel;
class QPushButton;
class Query;
class TdxDBColorCurrencyEdit;
class TdxDBColorDateEdit;
class TdxDBColorPickEdit;
class TfmManLro;

/// "Emissão de Nota Fiscal (Romaneio)", the first step of a packing list's note: its header and
/// items, the issue date and the freight type, F5 the ten totals corrected by hand; F12 saves
/// the header and runs the note chain of the company's variant (TfmManRo3, TfmManRo4, then the
/// issue TfmManIro). It is the note being issued that the later steps see (NotaEmEmissao).
/// A packing list that no longer waits for its note is refused when the step opens.
class TfmManRo2 : public TfmPadrao, public NotaEmEmissao
{
    Q_OBJECT
public:
    TfmManRo2(const Romaneio::Chave &chave, TfmManLro *lista);
    ~TfmManRo2() override;

    Query *CmpNfs, *CmpNf2;
    DataSource *DsNfs, *DsNf2;
    TdxDBColorDateEdit *EdDteFat;
    TdxDBColorPickEdit *EdFrtNfs;
    QLabel *pnApeEmp, *pnNomFor, *pnDscPfa, *pnUfeNfs, *pnSeqNfs, *pnItem, *LbText;
    /// BASIC1, TOTIC1, BASSU1, TOTSU1, TOTIT1, TOTFRT, TOTSEG, TOTDES, TOTIP1, TOTGE1.
    QList<TdxDBColorCurrencyEdit *> EdTotais;
    DbGrid *grNf2;

    /// F5: the totals open for correction.
    void AlteraTotais();
    /// Esc in one of the totals opened by F5: they go back to what they were before F5 and
    /// the step stays, on the items. (Esc once the totals were left asks to abandon, as before.)
    void DesfazTotais();
    /// F12: saves the header and runs the chain; the step closes once the note was issued.
    void Continua();

    // NotaEmEmissao
    VarianteNota variante() const override { return m_variante; }
    Query &cabecalho() override { return *CmpNfs; }
    DataSource *fonteCabecalho() override { return DsNfs; }
    void mostraTotais() override;
    bool observacoesGeradas() const override { return m_observacoes; }
    void marcaObservacoesGeradas() override { m_observacoes = true; }
    bool emitida() const override { return m_emitida; }
    void marcaEmitida() override { m_emitida = true; }
    ChaveNota chaveNota() override;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormShow();
    bool emTotal(const QWidget *w) const;
    Romaneio::Chave m_chave;
    QPointer<TfmManLro> m_lista;
    VarianteNota m_variante = VarianteNota::Papel;
    bool m_mostrado = false;
    bool m_observacoes = false;
    bool m_emitida = false;
    /// The ten totals as F5 found them.
    QVariantList m_totaisAntes;
};
