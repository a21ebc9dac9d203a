#include "platform/report/GridReport.h"

#include <algorithm>

#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QSet>
#include <QTableView>

#include "platform/db/Query.h"
#include "platform/report/GridExport.h"
#include "platform/widgets/QueryModel.h"

namespace {

constexpr double kGrFonteColunas = 8;   ///< points: the column headers and the values
constexpr double kGrFonteMinima = 4.5;  ///< the least the columns shrink to
constexpr double kGrFolgaColuna = 1.6;  ///< mm: the gap between columns and the drawing's slack

/// The width in millimetres of `texto` drawn as the report draws it (ReportDocument::paintPage),
/// measured at a printer's resolution, a little over so hinting on a screen never cuts it.
double grLarguraMm(const QString &texto, double pontos, bool negrito)
{
    // The font sized in pixels of 1200 to the inch, whatever screen the program runs on.
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(qMax(1, qRound(pontos * 1200 / 72)));
    f.setBold(negrito);
    return QFontMetricsF(f).horizontalAdvance(texto) * 25.4 / 1200 * 1.04;
}

/// The widest header (bold) and value of each column at `pontos`, with the gap between columns.
QVector<double> grLarguras(const QStringList &titulos, const QVector<QStringList> &valores, double pontos)
{
    QVector<double> r;
    for (int i = 0; i < titulos.size(); ++i) {
        double w = grLarguraMm(titulos.at(i), pontos, true);
        for (const QString &v : valores.at(i))
            w = qMax(w, grLarguraMm(v, pontos, false));
        r << w + kGrFolgaColuna;
    }
    return r;
}

double grSoma(const QVector<double> &v)
{
    double t = 0;
    for (double x : v)
        t += x;
    return t;
}

} // namespace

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

    // Each column as wide as its widest header and value: the grid's proportions while they
    // all fit, the room the texts need when one would be cut, and a smaller font when the page
    // is too narrow for them at the usual one.
    // The widest values of each column at the usual font stand for the column at a smaller
    // one (a few of them, as widths do not shrink in exact proportion).
    QStringList cabecalhos;
    QVector<QStringList> valores;
    const int linhasModelo = view.model()->rowCount();
    for (int c : colunas) {
        cabecalhos << view.model()->headerData(c, Qt::Horizontal).toString();
        QSet<QString> vistos;
        QList<QPair<double, QString>> maiores;
        for (int row = 0; row < linhasModelo; ++row) {
            const QString v = view.model()->index(row, c).data(Qt::DisplayRole).toString();
            if (vistos.contains(v))
                continue;
            vistos.insert(v);
            maiores.append({grLarguraMm(v, kGrFonteColunas, false), v});
            std::sort(maiores.begin(), maiores.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
            if (maiores.size() > 3)
                maiores.removeLast();
        }
        QStringList vs;
        for (const auto &m : std::as_const(maiores))
            vs << m.second;
        valores << vs;
    }
    QVector<double> proporcionais;
    for (int c : colunas)
        proporcionais << (total > 0 ? largura * qMax(20, view.columnWidth(c)) / total : 0);
    double fonte = kGrFonteColunas;
    QVector<double> precisa = grLarguras(cabecalhos, valores, fonte);
    while (grSoma(precisa) > largura && fonte > kGrFonteMinima) {
        fonte = qMax(kGrFonteMinima, fonte - 0.1);
        precisa = grLarguras(cabecalhos, valores, fonte);
    }
    QVector<double> medidas = proporcionais;
    bool cabe = true;
    for (int i = 0; i < medidas.size(); ++i)
        cabe = cabe && precisa.at(i) <= medidas.at(i);
    if (!cabe) {
        // What the texts need, the rest of the line shared as the grid shares it.
        const double sobra = qMax(0.0, largura - grSoma(precisa));
        const double base = grSoma(proporcionais);
        for (int i = 0; i < medidas.size(); ++i)
            medidas[i] = grSoma(precisa) > largura
                             ? largura * precisa.at(i) / grSoma(precisa)
                             : precisa.at(i) + (base > 0 ? sobra * proporcionais.at(i) / base : 0);
    }

    ReportBand &titulos = r.addBand(BandKind::ColumnHeader, 6);
    ReportBand &detalhe = r.addBand(BandKind::Detail, 5);
    double x = 0;
    for (int i = 0; i < colunas.size(); ++i) {
        const int c = colunas.at(i);
        const double w = medidas.at(i);
        const Field *f = model ? model->fieldAt(c) : nullptr;
        const bool direita = f && f->isNumeric();
        const Qt::Alignment a = (direita ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        ReportItem &h = titulos.add(ReportItem::Label, {x, 0, w - 1, 6}, cabecalhos.at(i));
        h.bold = true;
        h.fontSize = fonte;
        h.align = a;
        if (f) {
            ReportItem &v = detalhe.add(ReportItem::FieldText, {x, 0, w - 1, 5}, f->name());
            v.fontSize = fonte;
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
