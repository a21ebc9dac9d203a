/*
 * Shows a report in a modal window with paging, zoom, printing, saving and e-mail. Visualiza is
 * the way in: it builds the window, hands it the report, blocks until it closes and then deletes
 * it. The toolbar drives the viewer, and the viewer's signals bring the page number, status text
 * and printing state back to the page box, status bar and closing button. While a print runs, the
 * print, save and e-mail handlers do nothing and the closing button cancels instead. The print
 * routine is one setting shared by all the windows; when none is set, the usual print dialog is
 * used.
 */
#include "frame/TfmPreview.h"

#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/TFormSendMailOptions.h"

namespace {
// Being a local static, the function exists from the first call on, so definePrinter can be called
// before any preview is made. Empty means the standard print dialog.
std::function<bool(ReportViewer &)> &prvImpressao()
{
    static std::function<bool(ReportViewer &)> f;
    return f;
}

// The dialog writes the person's choices into the same printer that the viewer then prints on.
// Gives false when the dialog is cancelled, before anything is sent.
bool prvImprimePadrao(ReportViewer &viewer)
{
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the corner of the paper instead of the printable area, so positions count
    // from the sheet's edge.
    printer.setFullPage(true);
    QPrintDialog dialogo(&printer, &viewer);
    if (ModalRunner::exec(&dialogo) != QDialog::Accepted)
        return false;
    return viewer.print(printer);
}

QToolButton *prvBotao(QWidget *pai, const QString &nome, const QString &texto, const QString &dica)
{
    auto *b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(texto);
    b->setToolTip(dica);
    b->setAutoRaise(true);
    // A click leaves the focus where it was, on the page box for instance, so typing a page number
    // can go on after it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
}

TfmPreview::TfmPreview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmPreview"));
    setWindowTitle(QStringLiteral("Visualização de Impressão"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    paBarra = new QWidget(this);
    paBarra->setObjectName(QStringLiteral("paBarra"));
    auto *barra = new QHBoxLayout(paBarra);
    barra->setContentsMargins(2, 2, 2, 2);
    sbPrimeira = prvBotao(paBarra, QStringLiteral("sbPrimeira"), QStringLiteral("|<"), QStringLiteral("Primeira página"));
    sbAnterior = prvBotao(paBarra, QStringLiteral("sbAnterior"), QStringLiteral("<"), QStringLiteral("Página anterior"));
    edPagina = new QLineEdit(paBarra);
    edPagina->setObjectName(QStringLiteral("edPagina"));
    edPagina->setMaxLength(5);
    // An empty box is not acceptable to the validator, so Enter there emits no returnPressed and
    // edPaginaEnter does not run.
    edPagina->setValidator(new QIntValidator(0, 99999, edPagina));
    edPagina->setFixedWidth(50);
    sbProxima = prvBotao(paBarra, QStringLiteral("sbProxima"), QStringLiteral(">"), QStringLiteral("Próxima página"));
    sbUltima = prvBotao(paBarra, QStringLiteral("sbUltima"), QStringLiteral(">|"), QStringLiteral("Última página"));
    cbZoom = new QComboBox(paBarra);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    cbZoom->addItems({QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("85%"), QStringLiteral("100%"),
                      QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("Largura da Página"),
                      QStringLiteral("Página Inteira")});
    sbImpressao = prvBotao(paBarra, QStringLiteral("sbImpressao"), QStringLiteral("Imprimir"), QStringLiteral("Impressão"));
    sbSalvar = prvBotao(paBarra, QStringLiteral("sbSalvar"), QStringLiteral("Salvar"), QStringLiteral("Salvar em arquivo"));
    sbEnviar = prvBotao(paBarra, QStringLiteral("sbEnviar"), QStringLiteral("E-mail"), QStringLiteral("Enviar por e-mail"));
    // Hidden unless Visualiza is called with comEnvio.
    sbEnviar->setVisible(false);
    bbFim = new QPushButton(QStringLiteral("&Fechar"), paBarra);
    bbFim->setObjectName(QStringLiteral("bbFim"));
    bbFim->setToolTip(QStringLiteral("Fim"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in the page box
    // would then press it and close the window.
    bbFim->setAutoDefault(false);
    bbFim->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : {static_cast<QWidget *>(sbPrimeira), static_cast<QWidget *>(sbAnterior),
                       static_cast<QWidget *>(edPagina), static_cast<QWidget *>(sbProxima),
                       static_cast<QWidget *>(sbUltima), static_cast<QWidget *>(cbZoom),
                       static_cast<QWidget *>(sbImpressao), static_cast<QWidget *>(sbSalvar),
                       static_cast<QWidget *>(sbEnviar),
                       static_cast<QWidget *>(bbFim)})
        barra->addWidget(w);
    barra->addStretch();

    ppViewer = new ReportViewer(this);
    sbPreview = new QStatusBar(this);
    sbPreview->setObjectName(QStringLiteral("sbPreview"));
    sbPreview->setSizeGripEnabled(false);

    auto *corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->setSpacing(0);
    corpo->addWidget(paBarra);
    corpo->addWidget(ppViewer, 1);
    corpo->addWidget(sbPreview);

    connectGuarded(sbPrimeira, &QToolButton::clicked, ppViewer, &ReportViewer::firstPage);
    connectGuarded(sbAnterior, &QToolButton::clicked, ppViewer, &ReportViewer::priorPage);
    connectGuarded(sbProxima, &QToolButton::clicked, ppViewer, &ReportViewer::nextPage);
    connectGuarded(sbUltima, &QToolButton::clicked, ppViewer, &ReportViewer::lastPage);
    connectGuarded(sbImpressao, &QToolButton::clicked, this, &TfmPreview::sbImpressaoClick);
    connectGuarded(sbSalvar, &QToolButton::clicked, this, &TfmPreview::sbSalvarClick);
    connectGuarded(sbEnviar, &QToolButton::clicked, this, &TfmPreview::sbEnviarClick);
    connectGuarded(bbFim, &QPushButton::clicked, this, &TfmPreview::bbFimClick);
    connectGuarded(edPagina, &QLineEdit::returnPressed, this, &TfmPreview::edPaginaEnter);
    // The activated signal comes only from a choice by the person, so setting the index in code,
    // as showEvent does, must be paired with its own call to the viewer.
    connectGuarded(cbZoom, &QComboBox::activated, this, &TfmPreview::cbZoomChange);
    // Keeps the box on the current page however it was reached: button, key or typed number.
    connect(ppViewer, &ReportViewer::pageChanged, edPagina, [this](int p) { edPagina->setText(QString::number(p)); });
    connect(ppViewer, &ReportViewer::statusChanged, sbPreview, [this](const QString &s) { sbPreview->showMessage(s); });
    connect(ppViewer, &ReportViewer::printStateChanged, this, [this](bool on) { estadoImpressao(on); });

    // Key preview: the window sees the navigation keys before the page box and the viewer.
    for (QWidget *w : {static_cast<QWidget *>(edPagina), static_cast<QWidget *>(cbZoom), static_cast<QWidget *>(ppViewer)})
        w->installEventFilter(this);
    // The window filters itself too, for keys that arrive at the dialog and not at one of the
    // three widgets above.
    installEventFilter(this);
    resize(800, 600);
}

void TfmPreview::defineRelatorio(const ReportDocument *documento)
{
    ppViewer->setDocument(documento);
    edPagina->setText(QString::number(ppViewer->page()));
}

// Blocks until the window closes, so the caller's report outlives the viewer's use of it.
// aposImprimir runs after the closing, whether or not anything was printed, and while the window
// object still exists.
void TfmPreview::Visualiza(const ReportDocument &documento, QWidget *dono, const std::function<void()> &aposImprimir,
                           bool comEnvio)
{
    auto *f = new TfmPreview(dono);
    f->defineRelatorio(&documento);
    f->sbEnviar->setVisible(comEnvio);
    f->setWindowState(f->windowState() | Qt::WindowMaximized);
    ModalRunner::exec(f);
    if (aposImprimir)
        aposImprimir();
    delete f;
}

// Applies to every preview, including those already open, since the routine is looked up at each
// click. An empty function brings the standard dialog back.
void TfmPreview::definePrinter(std::function<bool(ReportViewer &)> imprime)
{
    prvImpressao() = std::move(imprime);
}

void TfmPreview::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    // Index 3 is "100%" in the list filled by the constructor; it must stay in step with the zoom
    // given to the viewer on the next line.
    cbZoom->setCurrentIndex(3);
    ppViewer->setZoom(100);
    edPagina->setFocus();
}

// Returning true consumes the key, so arrows, Home and End turn pages instead of moving the cursor
// in the page box or changing the zoom list. Modifiers are not looked at: Shift+Right turns the
// page as Right does. Each move is guarded so that an exception does not unwind through Qt's event
// delivery.
bool TfmPreview::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(ev)->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
        case Qt::Key_PageDown:
            Application::guard([this] { ppViewer->nextPage(); });
            return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_PageUp:
            Application::guard([this] { ppViewer->priorPage(); });
            return true;
        case Qt::Key_End:
            Application::guard([this] { ppViewer->lastPage(); });
            return true;
        case Qt::Key_Home:
            Application::guard([this] { ppViewer->firstPage(); });
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TfmPreview::edPaginaEnter()
{
    bool ok = false;
    const int p = edPagina->text().toInt(&ok);
    if (ok)
        ppViewer->gotoPage(p);
    // Read back from the viewer, so the box shows the page really on display even when the typed
    // number was not taken.
    edPagina->setText(QString::number(ppViewer->page()));
}

void TfmPreview::cbZoomChange(int indice)
{
    // Same order as the first six entries of cbZoom: index 4, "150%", gives 150. Entries 6 and 7
    // are the fitting modes, and any other index, such as -1 for no selection, changes nothing.
    // Adding an entry to the list means changing this function and the index in showEvent.
    static const int percentuais[] = {50, 75, 85, 100, 150, 200};
    if (indice >= 0 && indice < 6)
        ppViewer->setZoom(percentuais[indice]);
    else if (indice == 6)
        ppViewer->setZoomMode(ReportViewer::PageWidth);
    else if (indice == 7)
        ppViewer->setZoomMode(ReportViewer::WholePage);
}

void TfmPreview::sbImpressaoClick()
{
    // The button stays enabled during a print, so this is what stops a second one from starting on
    // the same viewer.
    if (ppViewer->printing())
        return;
    const auto &imprime = prvImpressao();
    if (imprime)
        imprime(*ppViewer);
    else
        prvImprimePadrao(*ppViewer);
}

void TfmPreview::sbSalvarClick()
{
    const ReportDocument *documento = ppViewer->document();
    if (!documento || ppViewer->printing())
        return;
    // The position ties each filter to its extension: both lookups below find the filter's index
    // in filtros and use it here. The first entry is also the fallback, as a filter not found
    // gives -1, which qMax turns into 0, PDF.
    static const struct
    {
        const char *filtro;
        const char *extensao;
    } formatos[] = {{"Documento PDF (*.pdf)", "pdf"},
                    {"Formato RichText (*.rtf)", "rtf"},
                    {"Página Web (*.htm *.html)", "htm"}};
    QFileDialog dialogo(this, QStringLiteral("Salvar relatório"));
    dialogo.setObjectName(QStringLiteral("SaveDialog1"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // Replacing a file is asked below, in the program's own words.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    QStringList filtros;
    // The filters hold accented text and are read as UTF-8; the extensions are plain ASCII, so
    // Latin-1 is enough for them.
    for (const auto &f : formatos)
        filtros << QString::fromUtf8(f.filtro);
    dialogo.setNameFilters(filtros);
    dialogo.setDefaultSuffix(QStringLiteral("pdf"));
    // Follows the chosen filter, so a name typed without an ending gets the extension of that
    // format.
    connect(&dialogo, &QFileDialog::filterSelected, &dialogo, [&dialogo, filtros](const QString &filtro) {
        dialogo.setDefaultSuffix(QString::fromLatin1(formatos[qMax(0, int(filtros.indexOf(filtro)))].extensao));
    });
    dialogo.selectFile(NomeArquivoDoAssunto(documento->title) + QStringLiteral(".pdf"));
    if (ModalRunner::exec(&dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    QString caminho = dialogo.selectedFiles().constFirst();
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    // A known ending typed by the person wins over the filter. The dialog adds its default suffix
    // only to names without one, so a name with another dot is completed here: "resumo.v2" with
    // the RTF filter becomes "resumo.v2.rtf".
    if (sufixo != QLatin1String("pdf") && sufixo != QLatin1String("rtf") && sufixo != QLatin1String("htm") &&
        sufixo != QLatin1String("html"))
        caminho += QLatin1Char('.') +
                   QString::fromLatin1(formatos[qMax(0, int(filtros.indexOf(dialogo.selectedNameFilter())))].extensao);
    // Asked after the ending is completed, so the question is about the file that will really be
    // written. Any answer but 1 leaves without writing.
    if (QFileInfo::exists(caminho) &&
        MostraMensagem(QStringLiteral("O arquivo %1 já existe. Substituir?").arg(caminho), QStringLiteral("O"), 1) != 1)
        return;
    if (GravaRelatorio(*documento, caminho))
        sbPreview->showMessage(QStringLiteral("Relatório gravado em %1").arg(caminho));
    else
        MostraMensagem(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho), QStringLiteral("E"));
}

void TfmPreview::sbEnviarClick()
{
    if (ppViewer->document() && !ppViewer->printing())
        TFormSendMailOptions::EnviaRelatorioEmail(*ppViewer->document());
}

// During a print the first press only asks for the cancel and the window stays open; closing takes
// another press once the print has ended.
void TfmPreview::bbFimClick()
{
    if (ppViewer->printing())
        ppViewer->cancelPrint();
    else
        close();
}

// Called on the viewer's printStateChanged, at both ends of a print. Only the page box is
// disabled; the print, save and e-mail handlers check printing() themselves.
void TfmPreview::estadoImpressao(bool imprimindo)
{
    edPagina->setEnabled(!imprimindo);
    const QCursor espera(imprimindo ? Qt::WaitCursor : Qt::ArrowCursor);
    for (QWidget *w : {paBarra, static_cast<QWidget *>(ppViewer), static_cast<QWidget *>(sbPreview)})
        w->setCursor(espera);
    // The button sits on the bar and would take its wait cursor; an arrow of its own shows that it
    // can still be pressed.
    bbFim->setCursor(Qt::ArrowCursor);
    // The marked letter changes with the caption: Alt+C cancels during a print, Alt+F closes
    // otherwise.
    bbFim->setText(imprimindo ? QStringLiteral("&Cancela") : QStringLiteral("&Fim"));
    QCursor::setPos(QCursor::pos()); // the new shape shows at once
}
