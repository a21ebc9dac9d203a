#pragma once

#include <QDialog>
#include <QPointer>

class DataSource;
class LookupCombo;
class QPushButton;
class Query;

/// "Indicadores de Operação": the final-consumer and buyer-presence indicators of a note
/// header (INDIC_CF, INDIC_PRESENCA), proposed from the client's type and the order
/// parameters. Accepted (Ok) only with both set; Cancelar clears them (Abort).
///
/// Caller: create it, Liga(header data source, the two column names), show it (Executa); go on
/// only when the result is QDialog::Accepted.
class TfrmIndicadores : public QDialog
{
    Q_OBJECT
public:
    enum Resultado { Abort = 3 };

    explicit TfrmIndicadores(QWidget *parent = nullptr);

    /// The header the indicators are written to (its query in edit or insert state) and the
    /// two lists read.
    void Liga(DataSource *cabecalho, const QString &campoCF = QStringLiteral("INDIC_CF"),
              const QString &campoPresenca = QStringLiteral("INDIC_PRESENCA"));
    int Executa();

    Query *INDICADORES = nullptr; ///< the consumer and the presence lists, told apart by LISTA
    LookupCombo *edIndicCF = nullptr;
    LookupCombo *edIndicPresenca = nullptr;
    QPushButton *sbOk = nullptr;
    QPushButton *sbCancel = nullptr;

    void sbOkClick();
    void sbCancelClick();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool ambosInformados() const;
    Query *cabecalho() const;
    void gravaNoCabecalho(const QString &campo, const QVariant &valor);
    void edIndicPresencaExit();

    QPointer<DataSource> m_cabecalho;
    QString m_campoCF;
    QString m_campoPresenca;
    bool m_mostrado = false;
};
