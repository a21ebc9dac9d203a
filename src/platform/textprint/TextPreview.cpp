/*
 * Shows a text print job page by page in a read-only, fixed-pitch editor. The constructor takes
 * the rows of each page from the job, sizes the window to the widest row and connects the buttons;
 * from then on showPage() alone changes the text, the caption and the state of the buttons, so
 * these three agree.
 */
#include "platform/textprint/TextPreview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>



TextPreview::TextPreview(const TextPrintJob &job, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(job.settings().title.isEmpty() ? QStringLiteral("Visualização de Impressão")
                                                  : job.settings().title);
    for (int p = 0; p < job.pages().size(); ++p)
        m_pages.append(job.pageRows(p));

    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(QStringLiteral("texto"));
    m_texto->setReadOnly(true);
    // Wrapping would break one printed row into two lines and spoil the alignment of the columns.
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_texto->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_pagina = new QLabel(this);
    m_pagina->setObjectName(QStringLiteral("pagina"));
    m_anterior = new QPushButton(QStringLiteral("&Anterior"), this);
    m_anterior->setObjectName(QStringLiteral("anterior"));
    m_proxima = new QPushButton(QStringLiteral("&Próxima"), this);
    m_proxima->setObjectName(QStringLiteral("proxima"));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("fechar"));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_anterior);
    botoes->addWidget(m_proxima);
    botoes->addWidget(m_pagina, 1);
    botoes->addWidget(fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(botoes);
    layout->addWidget(m_texto, 1);
    // As wide as the widest line of the job, so a row of the page is read whole, and never
    // beyond the screen's free area.
    qsizetype colunas = 0;
    for (const QStringList &pagina : std::as_const(m_pages))
        for (const QString &linha : pagina)
            colunas = qMax(colunas, linha.size());
    // In a fixed-pitch font each column is as wide as an M, so the column count gives the text's
    // width. The other terms are what surrounds it: scroll bar, frame, document margin and layout
    // margins.
    const int texto = m_texto->fontMetrics().horizontalAdvance(QString(colunas, QLatin1Char('M')))
        + m_texto->verticalScrollBar()->sizeHint().width() + 2 * m_texto->frameWidth()
        + 2 * int(m_texto->document()->documentMargin()) + layout->contentsMargins().left()
        + layout->contentsMargins().right() + 4;
    QSize tamanho(qMax(1000, texto), 700);
    // The window's frame is not known before it shows: room is left for a usual one.
    if (const QScreen *tela = screen())
        tamanho = tamanho.boundedTo(tela->availableGeometry().size() - QSize(16, 40));
    resize(tamanho);

    connect(m_anterior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_proxima, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
}


void TextPreview::showPage(int page)
{
    const int n = pageCount();
    // Without pages n - 1 is -1; the inner qMax keeps the upper bound at 0, and the tests of n
    // below then avoid reading m_pages.
    m_page = qBound(0, page, qMax(0, n - 1));
    m_texto->setPlainText(n == 0 ? QString() : m_pages.at(m_page).join(QLatin1Char('\n')));
    m_pagina->setText(n == 0 ? QStringLiteral("Nenhuma página")
                             : QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(n));
    // Of three pages, the first enables only the next button and the last only the previous one;
    // with one page or none both are off.
    m_anterior->setEnabled(m_page > 0);
    m_proxima->setEnabled(m_page + 1 < n);
}

QString TextPreview::pageText() const { return m_texto->toPlainText(); }
