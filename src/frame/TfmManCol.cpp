/*
 * Shows a grid's columns as a list of rows with a check box each, and turns edits of that list
 * into header changes on the grid. CarregaColunas builds the rows; from then on a check reaches
 * TLCustomizeItemChanged, while a drop travels from dropEvent through linhaMovida to MoveLinha,
 * which moves both the row and the header section. The code relies on row order matching the
 * header's visual order, and m_carregando mutes the check handler while the list is being rebuilt
 * or reordered.
 */
#include "frame/TfmManCol.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"

namespace {
// Logical indexes survive reordering, so a row still finds its column after either of them has
// moved.
constexpr int kManColColuna = Qt::UserRole + 1; ///< the grid column (logical index) of a row
}

ListaColunas::ListaColunas(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Colunas"), QStringLiteral("Exibir")});
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListaColunas::dropEvent(QDropEvent *e)
{
    // Only rows of this list, and only onto another row: the dragged row goes before it.
    QTreeWidgetItem *alvo = itemAt(e->position().toPoint());
    QTreeWidgetItem *arrastado = currentItem();
    // Qt's item view removes the dragged row itself when a drag ends as a move. Reporting the
    // action as ignored prevents that, so MoveLinha alone relocates the row.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    if (e->source() != this || !alvo || !arrastado || alvo == arrastado)
        return;
    const int de = indexOfTopLevelItem(arrastado);
    const int para = indexOfTopLevelItem(alvo);
    Application::guard([&] { emit linhaMovida(de, para); });
}

TfmManCol::TfmManCol(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmManCol"));
    setWindowTitle(QStringLiteral("Colunas"));
    resize(300, 380);
    TLCustomize = new ListaColunas(this);
    TLCustomize->setObjectName(QStringLiteral("TLCustomize"));
    TLCustomize->setColumnWidth(0, 200);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(TLCustomize);
    connectGuarded(TLCustomize, &QTreeWidget::itemChanged, this,
                   [this](QTreeWidgetItem *item, int coluna) { TLCustomizeItemChanged(item, coluna); });
    connectGuarded(TLCustomize, &ListaColunas::linhaMovida, this, [this](int de, int para) { MoveLinha(de, para); });
    if (parent) {
        const QRect r = parent->window()->geometry();
        move(r.center() - rect().center());
    }
    FormCreate();
}

int TfmManCol::Executa() { return ModalRunner::exec(this); }

void TfmManCol::CarregaColunas(QTableView *grade)
{
    m_grade = grade;
    // Setting flags and check states below emits itemChanged, which would otherwise write back to
    // the grid.
    m_carregando = true;
    TLCustomize->clear();
    if (grade && grade->model()) {
        QHeaderView *h = grade->horizontalHeader();
        // The header's count includes hidden sections, so hidden columns get a row too and row n
        // stands for visual position n.
        for (int visual = 0; visual < h->count(); ++visual) {
            const int logica = h->logicalIndex(visual);
            auto *item = new QTreeWidgetItem(TLCustomize);
            item->setText(0, grade->model()->headerData(logica, Qt::Horizontal).toString());
            item->setData(0, kManColColuna, logica);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled
                           | Qt::ItemIsDropEnabled);
            item->setCheckState(1, grade->isColumnHidden(logica) ? Qt::Unchecked : Qt::Checked);
        }
    }
    m_carregando = false;
}

void TfmManCol::TLCustomizeItemChanged(QTreeWidgetItem *item, int coluna)
{
    if (m_carregando || coluna != 1 || !m_grade)
        return;
    m_grade->setColumnHidden(item->data(0, kManColColuna).toInt(), item->checkState(1) != Qt::Checked);
}

void TfmManCol::MoveLinha(int de, int antesDe)
{
    const int n = TLCustomize->topLevelItemCount();
    if (de < 0 || de >= n || antesDe < 0 || antesDe >= n || de == antesDe)
        return;
    m_carregando = true;
    QTreeWidgetItem *item = TLCustomize->takeTopLevelItem(de);
    // Taking the row out shifts later rows up by one. Moving row 1 before row 3 therefore inserts
    // at 2, while moving row 3 before row 1 inserts at 1.
    const int destino = antesDe > de ? antesDe - 1 : antesDe;
    TLCustomize->insertTopLevelItem(destino, item);
    TLCustomize->setCurrentItem(item);
    m_carregando = false;
    // The header has not moved yet, so the column's current visual position is looked up from its
    // logical index; destino serves unchanged as the target position.
    if (m_grade)
        m_grade->horizontalHeader()->moveSection(m_grade->horizontalHeader()->visualIndex(
                                                     item->data(0, kManColColuna).toInt()),
                                                 destino);
}

void TfmManCol::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}

// A null report, or one without the grid, gives CarregaColunas a null pointer and leaves the list
// empty.
TfmColR02::TfmColR02(QWidget *relatorio) : TfmManCol(relatorio)
{
    setObjectName(QStringLiteral("fmColR02"));
    CarregaColunas(relatorio ? relatorio->findChild<QTableView *>(QStringLiteral("grFat")) : nullptr);
}
