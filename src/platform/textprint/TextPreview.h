#pragma once

#include <QDialog>

#include "platform/textprint/TextPrintJob.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

/// On-screen preview of a text job: one page at a time, as the printer lays it out in rows
/// and columns. The dialog copies the pages, so it never outlives what it shows.
class TextPreview : public QDialog
{
    Q_OBJECT
public:
    explicit TextPreview(const TextPrintJob &job, QWidget *parent = nullptr);

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_page; } ///< 0-based
    void showPage(int page);
    QString pageText() const;                  ///< the text shown

private:
    QList<QStringList> m_pages;
    int m_page = 0;
    QPlainTextEdit *m_texto;
    QLabel *m_pagina;
    QPushButton *m_anterior;
    QPushButton *m_proxima;
};
