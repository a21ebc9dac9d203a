#pragma once

#include <QScrollArea>

#include "platform/report/Report.h"

class QLabel;

/// Shows the pages of a report document one at a time, at a zoom, and prints them.
class ReportViewer : public QScrollArea
{
    Q_OBJECT
public:
    enum ZoomMode { Percent, PageWidth, WholePage };

    explicit ReportViewer(QWidget *parent = nullptr);

    /// The document must outlive the viewer (or be replaced first).
    void setDocument(const ReportDocument *document);
    const ReportDocument *document() const { return m_doc; }

    int pageCount() const { return m_doc ? m_doc->pageCount() : 0; }
    int page() const { return m_page; } ///< 1-based; 0 without pages
    void gotoPage(int page);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(m_page - 1); }
    void nextPage() { gotoPage(m_page + 1); }
    void lastPage() { gotoPage(pageCount()); }

    void setZoom(int percent);
    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_mode; }
    int zoom() const { return m_zoom; } ///< percent actually shown

    QString status() const { return m_status; }
    bool printing() const { return m_printing; }
    /// Prints every page on `device`; while it runs, cancelPrint() stops it after the page
    /// being drawn. False when cancelled or failed.
    bool print(QPagedPaintDevice &device);
    void cancelPrint() { m_cancel = true; }

signals:
    void pageChanged(int page);
    void statusChanged(const QString &status);
    void printStateChanged(bool printing);

protected:
    void resizeEvent(QResizeEvent *ev) override;

private:
    void render();
    void setStatus(const QString &s);

    const ReportDocument *m_doc = nullptr;
    QLabel *m_label;
    int m_page = 0;
    int m_zoom = 100;
    int m_percent = 100;
    ZoomMode m_mode = Percent;
    QString m_status;
    bool m_printing = false;
    bool m_cancel = false;
};
