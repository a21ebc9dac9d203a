#include "platform/textprint/TextPreview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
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
    resize(1000, 700);

    connect(m_anterior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_proxima, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
}


void TextPreview::showPage(int page)
{
    const int n = pageCount();
    m_page = qBound(0, page, qMax(0, n - 1));
    m_texto->setPlainText(n == 0 ? QString() : m_pages.at(m_page).join(QLatin1Char('\n')));
    m_pagina->setText(n == 0 ? QStringLiteral("Nenhuma página")
                             : QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(n));
    m_anterior->setEnabled(m_page > 0);
    m_proxima->setEnabled(m_page + 1 < n);
}

QString TextPreview::pageText() const { return m_texto->toPlainText(); }
