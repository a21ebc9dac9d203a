/*
 * Shows one page of a laid-out report as a picture in a scroll area and drives its printing.
 * Changes of document, page or zoom end in render(), which draws the current page as an image at
 * the resolution the zoom asks for and hands it to the label. The document is only pointed to, and
 * page numbers are 1-based, with 0 standing for nothing to show.
 */
#include "platform/report/ReportViewer.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>

ReportViewer::ReportViewer(QWidget *parent) : QScrollArea(parent), m_label(new QLabel)
{
    setObjectName(QStringLiteral("ppViewer"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setBackgroundRole(QPalette::Dark);
    setBackgroundRole(QPalette::Dark);
    setAlignment(Qt::AlignCenter);
    setWidget(m_label);
    setWidgetResizable(false);
}

void ReportViewer::setDocument(const ReportDocument *document)
{
    m_doc = document;
    m_page = pageCount() > 0 ? 1 : 0;
    render();
    emit pageChanged(m_page);
}

void ReportViewer::gotoPage(int page)
{
    if (pageCount() == 0)
        return;
    // The bounds turn priorPage() on page 1 and nextPage() on the last page into the current page,
    // so the test below returns without a redraw or a signal.
    page = qBound(1, page, pageCount());
    if (page == m_page)
        return;
    m_page = page;
    render();
    emit pageChanged(m_page);
}

void ReportViewer::setZoom(int percent)
{
    m_mode = Percent;
    m_percent = qBound(10, percent, 800);
    render();
}

void ReportViewer::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    render();
}

void ReportViewer::resizeEvent(QResizeEvent *ev)
{
    QScrollArea::resizeEvent(ev);
    if (m_mode != Percent)
        render();
}

void ReportViewer::render()
{
    if (!m_doc || m_page == 0) {
        m_label->clear();
        m_label->resize(viewport()->size());
        setStatus(QString());
        return;
    }
    const QSizeF mm = m_doc->page.sizeMm();
    const double screenDpi = logicalDpiX();
    double dpi = screenDpi * m_percent / 100.0;
    // A viewport 856 pixels wide leaves 840: an A4 portrait page (210 mm) fitted by width gets 840
    // * 25.4 / 210 = 101.6 dpi, reported as 106 % on a 96 dpi screen.
    const QSize room = viewport()->size() - QSize(16, 16);
    if (m_mode == PageWidth)
        dpi = room.width() * 25.4 / mm.width();
    else if (m_mode == WholePage)
        dpi = qMin(room.width() * 25.4 / mm.width(), room.height() * 25.4 / mm.height());
    dpi = qMax(dpi, 10.0);
    m_zoom = qRound(dpi * 100.0 / screenDpi);
    const QImage img = m_doc->pageImage(m_page - 1, dpi);
    m_label->setPixmap(QPixmap::fromImage(img));
    m_label->resize(img.size());
    setStatus(QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount()));
}

void ReportViewer::setStatus(const QString &s)
{
    if (s == m_status)
        return;
    m_status = s;
    emit statusChanged(s);
}

bool ReportViewer::print(QPagedPaintDevice &device)
{
    if (!m_doc || m_printing)
        return false;
    m_printing = true;
    m_cancel = false;
    emit printStateChanged(true);
    const bool ok = m_doc->print(device, 0, 0, [this](int page) {
        setStatus(QStringLiteral("Imprimindo página %1 de %2").arg(page).arg(pageCount()));
        // Lets the status repaint and a cancelPrint() click arrive between pages; m_printing turns
        // away a second print() started from here.
        QApplication::processEvents();
        return !m_cancel;
    });
    m_printing = false;
    setStatus(ok ? QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount())
                 : QStringLiteral("Impressão cancelada"));
    emit printStateChanged(false);
    return ok;
}
