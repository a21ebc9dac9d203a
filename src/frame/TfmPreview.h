#pragma once

#include <functional>

#include <QDialog>

#include "platform/report/ReportViewer.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

/// "Visualização de Impressão": the pages of a report with page navigation, zoom, printing
/// and cancelling a print job.
class TfmPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TfmPreview(QWidget *parent = nullptr);

    QWidget *paBarra;
    QToolButton *sbPrimeira;
    QToolButton *sbAnterior;
    QToolButton *sbProxima;
    QToolButton *sbUltima;
    QToolButton *sbImpressao;
    /// "Salvar em arquivo": the report as PDF, RichText or HTML.
    QToolButton *sbSalvar;
    /// "Enviar por e-mail": the report by mail (shown only when the caller offers it).
    QToolButton *sbEnviar;
    QPushButton *bbFim;
    QLineEdit *edPagina;
    QComboBox *cbZoom;
    ReportViewer *ppViewer;
    QStatusBar *sbPreview;

    /// The report's pages; the document must outlive the window.
    void defineRelatorio(const ReportDocument *documento);

    /// The report forms' preview: the window owned by `dono`, shown modally, then the report's
    /// after-print step when given.
    /// `comEnvio` offers "Enviar por e-mail" (TFormSendMailOptions::EnviaRelatorioEmail).
    static void Visualiza(const ReportDocument &documento, QWidget *dono, const std::function<void()> &aposImprimir = {},
                          bool comEnvio = false);

    /// Chooses the printer and prints; tests replace it (the default runs the print dialog).
    static void definePrinter(std::function<bool(ReportViewer &)> imprime);

protected:
    void showEvent(QShowEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void edPaginaEnter();
    void cbZoomChange(int indice);
    void sbImpressaoClick();
    void sbSalvarClick();
    void sbEnviarClick();
    void bbFimClick();
    void estadoImpressao(bool imprimindo);
};
