/*
 * Lays out a grid with its own header hidden and draws the captions as labels on the form, giving
 * each label the width of its column so that the two line up. The grid's font and object name must
 * be set beforehand, as widths and label names derive from them.
 */
#include "lookup/GradeRotulada.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>

#include "controls/ThGrid.h"

void MontaGradeRotulada(QWidget *form, ThGrid *grade, const QRect &area, std::initializer_list<ColunaRotulada> colunas)
{
    grade->setGeometry(area.adjusted(0, 18, 0, 0));
    grade->setReadOnlyRows();
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->hide();
    const int c = QFontMetrics(grade->font()).averageCharWidth();
    QList<QueryModel::Column> lista;
    int x = area.left() + 2;
    for (const ColunaRotulada &col : colunas) {
        // With an average character of 7 pixels, a width of 10 gives 80, and the next label starts
        // 80 further right.
        const int largura = c * col.largura + 10;
        lista << QueryModel::Column{QString::fromLatin1(col.campo), QString::fromUtf8(col.titulo), largura};
        auto *rotulo = new QLabel(QString::fromUtf8(col.titulo), form);
        rotulo->setObjectName(QStringLiteral("lb") + QString::fromLatin1(col.campo) + grade->objectName());
        rotulo->setStyleSheet(QStringLiteral("color: white"));
        rotulo->setGeometry(x, area.top(), largura, 16);
        x += largura;
    }
    grade->setColumns(lista);
}
