/*
 * Shows the entries linked to one packing list in a grid and lets the keyboard take one in or
 * remove it. The constructor builds the query from the packing list's key and opens it; Executa
 * then runs the dialog modally. An event filter on the grid turns Space into Vincula and Delete
 * into Exclui, and both pass the current row's keys to EntradasRomaneio. The caller must set
 * aoVincular before Executa, because that callback is how it learns that the items changed.
 */
#include "rma/TfmManRo13.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/EntradasRomaneio.h"

namespace {
/// The "R" column: a check box drawn in the cell, marked when the entry's items were taken into
/// the packing list (FLGENT "Sim"); the word itself is not shown.
class MarcaVinculo : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell in two passes: first the normal item without its text, so that background and
    // selection stay as the style draws them, then a check box on top.
    void paint(QPainter *p, const QStyleOptionViewItem &opcao, const QModelIndex &indice) const override
    {
        // The option arrives const, so a copy is filled from the model; its text is read for the
        // mark and then cleared before drawing.
        QStyleOptionViewItem fundo = opcao;
        initStyleOption(&fundo, indice);
        const bool marcado = fundo.text.trimmed() == QLatin1String("Sim");
        fundo.text.clear();
        const QWidget *w = opcao.widget;
        QStyle *estilo = w ? w->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_ItemViewItem, &fundo, p, w);
        QStyleOptionButton caixa;
        caixa.state = QStyle::State_Enabled | (marcado ? QStyle::State_On : QStyle::State_Off);
        const QRect r = estilo->subElementRect(QStyle::SE_CheckBoxIndicator, &caixa, w);
        // Centres the indicator at its natural size: a 13 by 13 box in a cell centred on (50, 10)
        // starts at (44, 4).
        caixa.rect = QRect(opcao.rect.center() - QPoint(r.width() / 2, r.height() / 2), r.size());
        estilo->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, p, w);
    }
};
} // namespace

TfmManRo13::TfmManRo13(QWidget *parent, const Romaneio::Chave &chave) : TfmShowPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManRo13"));
    setWindowTitle(QStringLiteral("Entradas Realizadas"));
    // The left joins keep an entry in the list even when its supplier or user has no matching row;
    // those columns are then empty.
    CmpNf5 = new Query(this, QStringLiteral("CmpNf5"));
    CmpNf5->setSql(QStringLiteral("Select CmpNf5.*, FinFor.ApeFor, GerUsu.LogUsu From CmpNf5"
                                  " Left Join FinFor On (CmpNf5.CodFor = FinFor.CodFor)"
                                  " Left Join GerUsu On (CmpNf5.CodUsu = GerUsu.CodUsu)"
                                  " Where CmpNf5.CodEmp = :CodEmp and CmpNf5.DteNfs = :DteNfs and CmpNf5.SeqNfs = :SeqNfs"
                                  " Order by CmpNf5.NumEnt"));
    CmpNf5->setKeyFields(QStringLiteral("CODEMP;DTENFS;SEQNFS;SEQNF5"));
    for (const char *c : {"TOTENT", "TOTIPI", "TOTGER"})
        CmpNf5->field(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    // The three parameters must be set before the open at the end of the constructor, since they
    // limit the rows to this packing list.
    CmpNf5->setParam(QStringLiteral("CodEmp"), chave.codEmp);
    CmpNf5->setParam(QStringLiteral("DteNfs"), chave.dteNfs);
    CmpNf5->setParam(QStringLiteral("SeqNfs"), chave.seqNfs);
    DsNf5 = new DataSource(this, CmpNf5, QStringLiteral("DsNf5"));
    DsNf5->setAutoEdit(false);

    auto *lay = new QVBoxLayout(this);
    auto *degrade = new CabecalhoDegrade(this);
    degrade->setFixedHeight(6);
    lay->addWidget(degrade);
    pnFornecedor = new QLabel(QStringLiteral(" Fornecedor : "), this);
    pnFornecedor->setObjectName(QStringLiteral("pnFornecedor"));
    lay->addWidget(pnFornecedor);
    grNf5 = new ThGrid(this);
    grNf5->setObjectName(QStringLiteral("grNf5"));
    grNf5->setSelectionBehavior(QAbstractItemView::SelectRows);
    grNf5->setDataSource(DsNf5);
    grNf5->setColumnsInCharacters({{QStringLiteral("NUMENT"), QStringLiteral("Nro. Oper"), 10},
                                   {QStringLiteral("NUMDOC"), QStringLiteral("Nro. Documento"), 15},
                                   {QStringLiteral("DTEENT"), QStringLiteral("Emissão"), 10},
                                   {QStringLiteral("HREENT"), QStringLiteral("Hora"), 8},
                                   {QStringLiteral("TOTENT"), QStringLiteral("Total Itens"), 10},
                                   {QStringLiteral("TOTIPI"), QStringLiteral("Total IPI"), 12},
                                   {QStringLiteral("TOTGER"), QStringLiteral("Total Geral"), 12},
                                   {QStringLiteral("LOGUSU"), QStringLiteral("Responsavel"), 16},
                                   {QStringLiteral("FLGENT"), QStringLiteral("R"), 3}});
    // Column 8 is FLGENT, the ninth in the list above, so this index must follow any change in the
    // column order. The grid does not take ownership of a column delegate; being its parent is
    // what frees it.
    grNf5->setItemDelegateForColumn(8, new MarcaVinculo(grNf5));
    // The filter sees key presses before the grid does, so Space and Delete reach this dialog
    // instead of the grid's own handling.
    grNf5->installEventFilter(this);
    lay->addWidget(grNf5, 1);
    lay->addWidget(new QLabel(QStringLiteral("Selecione com < Barra de Espaço >  a Operação de Entrada Desejada"
                                             " DEL - Excluir Nota Fiscal"),
                              this));
    lay->addWidget(new QLabel(QStringLiteral("ESC-Sair"), this));
    resize(760, 360);
    // The callback keeps the supplier label in step with the current row. The direct call after
    // the open sets the label for the first time, also when the list is empty.
    CmpNf5->afterScroll = [this](Query &) { mostraFornecedor(); };
    FormCreate();
    CmpNf5->open();
    mostraFornecedor();
}

void TfmManRo13::Executa() { ModalRunner::exec(this); }

void TfmManRo13::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    // Space and Delete are caught only on the grid, so it has to hold the focus from the start.
    grNf5->setFocus();
}

// Rebuilds the whole label each time. Code 12 with the name "ABC" gives " Fornecedor : 12 - ABC";
// a closed or empty query, or a code of zero, leaves just the caption.
void TfmManRo13::mostraFornecedor()
{
    QString t = QStringLiteral(" Fornecedor : ");
    if (CmpNf5->isActive() && !CmpNf5->isEmpty() && CmpNf5->value(QStringLiteral("CODFOR")).toInt() > 0)
        t += QString::number(CmpNf5->value(QStringLiteral("CODFOR")).toInt()) + QStringLiteral(" - ")
             + CmpNf5->value(QStringLiteral("APEFOR")).toString().trimmed();
    pnFornecedor->setText(t);
}

// Joins the packing list's key, taken from the dialog, with the link's sequence and the entry's
// own three-part key, taken from the current row. Callers first make sure that there is a current
// row.
static EntradasRomaneio::Vinculo vinculoAtual(const Query &q, const Romaneio::Chave &chave)
{
    return {chave, q.value(QStringLiteral("SEQNF5")).toInt(), q.value(QStringLiteral("EMPENT")).toInt(),
            q.value(QStringLiteral("DTEENT")).toDate(), q.value(QStringLiteral("NUMENT")).toInt()};
}

void TfmManRo13::Vincula()
{
    if (!CmpNf5->isActive() || CmpNf5->isEmpty() || CmpNf5->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    // Only an entry still marked "Nao" can be taken in, so Space on one already marked "Sim" does
    // nothing.
    if (CmpNf5->value(QStringLiteral("FLGENT")).toString().trimmed() != QLatin1String("Nao"))
        return;
    try {
        EntradasRomaneio::Vincula(vinculoAtual(*CmpNf5, m_chave));
    } catch (...) {
        // Nothing was kept: the list shows the entries as they are now.
        CmpNf5->refresh();
        // The list is read again and focused before the exception goes on, so the person returns
        // to current rows after the message.
        grNf5->setFocus();
        throw;
    }
    // The callback runs while the dialog is still open; an exception from it would skip accept and
    // leave the dialog on screen.
    if (aoVincular)
        aoVincular();
    accept();
}

void TfmManRo13::Exclui()
{
    if (!CmpNf5->isActive() || CmpNf5->isEmpty() || CmpNf5->value(QStringLiteral("CODEMP")).toInt() <= 0)
        return;
    // Any answer other than 1 leaves the entry linked.
    if (MostraMensagem(QStringLiteral("Confirma a Exclusão da Entrada do Romaneio ?"), QStringLiteral("O"), 1) != 1)
        return;
    // Read before the link is removed: after the refresh this row may be gone and another one
    // current, whose flag would say nothing about the removed entry.
    const bool trouxeItens = CmpNf5->value(QStringLiteral("FLGENT")).toString().trimmed() == QLatin1String("Sim");
    try {
        EntradasRomaneio::Desvincula(vinculoAtual(*CmpNf5, m_chave));
    } catch (...) {
        CmpNf5->refresh();
        grNf5->setFocus();
        throw;
    }
    // Unlike Vincula, the dialog stays open here, so the remaining entries are read again for the
    // next choice.
    CmpNf5->refresh();
    // An entry taken in took its items along: the editor shows the packing list without them.
    if (trouxeItens && aoVincular)
        aoVincular();
    grNf5->setFocus();
}

// Both actions return true, which ends the key press here and keeps the grid from acting on it
// too. Other events go on to the base class.
bool TfmManRo13::eventFilter(QObject *o, QEvent *e)
{
    if (o == grNf5 && e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() == Qt::Key_Space)
            return Application::guardedEvent([this] { Vincula(); return true; });
        if (k->key() == Qt::Key_Delete)
            return Application::guardedEvent([this] { Exclui(); return true; });
    }
    return TfmShowPadrao::eventFilter(o, e);
}

void TfmManRo13::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // FormKeyDown gets the key first; the base class handles it only when that returns false.
    if (!FormKeyDown(e))
        TfmShowPadrao::keyPressEvent(e);
}
