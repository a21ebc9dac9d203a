/*
 * Reprints a range of sheets of the invoice on the current row of the caller's list, and confirms
 * its print if that is still pending. The key and the sheet count are taken at construction, but
 * the marks are read from the list at the click, so the list must outlive the dialog and stay on
 * the same row. ReimpressaoFaixa::executa drives the click through three callbacks: print, test
 * and confirm.
 */
#include "invoice/TfmManSeg.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Mensagens.h"
#include "notebase/ReimpressaoFaixa.h"
#include "notebase/ReimpressaoNota.h"
#include "invoice/SegundaViaNota.h"
#include "notebase/print/LayoutNota.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"

TfmManSeg::TfmManSeg(Query *lista, QWidget *parent) : TfmShowPadrao(parent), m_lista(lista)
{
    setObjectName(QStringLiteral("fmManSeg"));
    setWindowTitle(QStringLiteral("Reimpressão de Nota Fiscal"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("Digite o Número da Nota a Iniciar a Reimpressão, "), this), 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Obedecendo a Sequência Informada abaixo com"), this), 1, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Os Números das Notas Emitidas para o Pedido Informado."), this), 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Quantidade de Notas Emitidas :"), this), 3, 0);
    EdQtdNfs = new QLabel(this);
    EdQtdNfs->setObjectName(QStringLiteral("EdQtdNfs"));
    g->addWidget(EdQtdNfs, 3, 1);
    EdSeqIni = new QLineEdit(this);
    EdSeqIni->setObjectName(QStringLiteral("EdSeqIni"));
    // Keeps letters out and the number within an int. Zero and negative numbers still pass, so
    // this does not check the range against the count of sheets.
    EdSeqIni->setValidator(new QIntValidator(-99999999, 99999999, EdSeqIni));
    EdSeqFin = new QLineEdit(this);
    EdSeqFin->setObjectName(QStringLiteral("EdSeqFin"));
    EdSeqFin->setValidator(new QIntValidator(-99999999, 99999999, EdSeqFin));
    g->addWidget(new QLabel(QStringLiteral("Sequencia Inicial"), this), 4, 0);
    g->addWidget(EdSeqIni, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Sequencia Final"), this), 5, 0);
    g->addWidget(EdSeqFin, 5, 1);
    bcontinuar = new QPushButton(QStringLiteral("&Confirmar"), this);
    bcontinuar->setObjectName(QStringLiteral("bcontinuar"));
    bretornar = new QPushButton(QStringLiteral("&Retornar"), this);
    bretornar->setObjectName(QStringLiteral("bretornar"));
    g->addWidget(bcontinuar, 6, 0);
    g->addWidget(bretornar, 6, 1);
    setTabOrder(EdSeqIni, EdSeqFin);
    setTabOrder(EdSeqFin, bcontinuar);
    setTabOrder(bcontinuar, bretornar);
    connectGuarded(bcontinuar, &QPushButton::clicked, this, &TfmManSeg::bcontinuarClick);
    connect(bretornar, &QPushButton::clicked, this, &QDialog::reject);

    m_chave = ReimpressaoNota::chaveAtual(*m_lista);
    // The empty list is tested first, as there is no row to read QTDNFS from; the count is then 0.
    m_qtdNfs = m_lista->isEmpty() ? 0 : m_lista->value(QStringLiteral("QTDNFS")).toInt();
    EdQtdNfs->setText(QString::number(m_qtdNfs));
    EdSeqIni->setText(QStringLiteral("1"));
    EdSeqFin->setText(QString::number(m_qtdNfs));
    FormCreate();
}

void TfmManSeg::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    EdSeqIni->setFocus();
}

void TfmManSeg::bcontinuarClick()
{
    // Only a layout error becomes a message at the first field; other exceptions pass through to
    // executa.
    const auto imprime = [this](int ini, int fin) {
        try {
            ImprimeSegundaVia(m_chave, ini, fin, this);
        } catch (const ErroLayoutNota &e) {
            ErroNoCampo(e.mensagem(), EdSeqIni);
        }
    };
    // A note issued before the mark was written at issue has none: it was not confirmed.
    const auto confirmada = [this] {
        const QString flgImp = m_lista->value(QStringLiteral("FLGIMP")).toString().trimmed();
        // An empty mark and "Nao" both give false, "Sim" gives true. Blanks were trimmed off
        // before, so a mark of spaces counts as empty.
        return !flgImp.isEmpty() && flgImp != QLatin1String("Nao");
    };
    // The expected marks come from the row as the list holds it, so they must be read before the
    // refresh.
    const auto confirma = [this] {
        try {
            ReimpressaoNota::confirmaImpressao(m_chave, ReimpressaoNota::impressaoLida(*m_lista));
        } catch (...) {
            // The row is refreshed on failure too, so that the list shows what is stored now; the
            // exception is then thrown on, or executa would take the confirmation as done.
            m_lista->refreshRecord();
            throw;
        }
        m_lista->refreshRecord();
    };
    // Any ending other than Fica closes the dialog, whether or not a confirmation was written.
    if (ReimpressaoFaixa::executa(EdSeqIni, EdSeqFin, m_qtdNfs, imprime, confirmada, confirma)
        != ReimpressaoFaixa::Fim::Fica)
        accept();
}
