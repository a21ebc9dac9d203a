#include "platform/report/GridReport.h"

#include <QDate>
#include <QTableView>

#include "platform/db/Query.h"
#include "platform/report/GridExport.h"
#include "platform/widgets/QueryModel.h"

Report GridReport(const QTableView &view, const QString &title, const PageSetup &page, const QStringList &headerLines)
{
    Report r;
    r.title = title;
    r.page = page;
    const auto *model = qobject_cast<const QueryModel *>(view.model());
    r.dataset = model ? model->query() : nullptr;

    const double largura = page.sizeMm().width() - page.margins.left() - page.margins.right();
    const QList<int> colunas = GridExport::visibleColumns(view);
    double total = 0;
    for (int c : colunas)
        total += qMax(20, view.columnWidth(c));

    // The header lines under the title, one a line of 8 points.
    const double linhas = headerLines.isEmpty() ? 0 : headerLines.size() * 3.6;
    ReportBand &cabecalho = r.addBand(BandKind::PageHeader, 12 + (linhas > 0 ? linhas + 1 : 0));
    ReportItem &t = cabecalho.add(ReportItem::Label, {0, 0, largura * 0.75, 7}, title);
    t.fontSize = 12;
    t.bold = true;
    ReportItem &d = cabecalho.add(ReportItem::Label, {largura * 0.75, 0, largura * 0.25, 7},
                                  QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    d.align = Qt::AlignRight | Qt::AlignVCenter;
    if (linhas > 0) {
        ReportItem &f = cabecalho.add(ReportItem::Label, {0, 8, largura, linhas}, headerLines.join(QLatin1Char('\n')));
        f.fontSize = 8;
        f.multiLine = true;
        f.align = Qt::AlignLeft | Qt::AlignTop;
    }
    cabecalho.add(ReportItem::Line, {0, 10 + (linhas > 0 ? linhas + 1 : 0), largura, 0});

    ReportBand &titulos = r.addBand(BandKind::ColumnHeader, 6);
    ReportBand &detalhe = r.addBand(BandKind::Detail, 5);
    double x = 0;
    for (int c : colunas) {
        const double w = total > 0 ? largura * qMax(20, view.columnWidth(c)) / total : 0;
        const Field *f = model ? model->fieldAt(c) : nullptr;
        const bool direita = f && f->isNumeric();
        const Qt::Alignment a = (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        ReportItem &h = titulos.add(ReportItem::Label, {x, 0, w - 1, 6},
                                    view.model()->headerData(c, Qt::Horizontal).toString());
        h.bold = true;
        h.fontSize = 8;
        h.align = a;
        if (f) {
            ReportItem &v = detalhe.add(ReportItem::FieldText, {x, 0, w - 1, 5}, f->name());
            v.fontSize = 8;
            v.align = a;
        }
        x += w;
    }
    titulos.add(ReportItem::Line, {0, 6, largura, 0}).penWidth = 0.1;

    ReportBand &resumo = r.addBand(BandKind::Summary, 8);
    resumo.add(ReportItem::Line, {0, 1, largura, 0}).penWidth = 0.1;
    resumo.add(ReportItem::Label, {0, 2, 30, 6}, QStringLiteral("Registros:")).fontSize = 8;
    resumo.add(ReportItem::Count, {30, 2, 30, 6}).fontSize = 8;

    ReportBand &rodape = r.addBand(BandKind::PageFooter, 7);
    ReportItem &p = rodape.add(ReportItem::PageNumber, {0, 1, largura, 6});
    p.align = Qt::AlignRight | Qt::AlignVCenter;
    p.fontSize = 8;
    return r;
}
