/*
 * Lays a declared report out as printed bands, with positions and sizes in millimetres.
 * filtrosDoCabecalho turns the search's filters into two parallel lists of lines, which relatorio
 * prints side by side in the page header. somas is a separate step: the caller runs it first and
 * hands its result to relatorio, where the summary lines are worked out from it. The detail band
 * only names fields, whose values come from the dataset given to the report.
 */
#include "lists/RelatorioBandas.h"

#include <QDate>

#include "platform/db/Query.h"

namespace {

QString rbRotulo(const FiltroDeclarado &d)
{
    // Cuts the label as ListaDeclarada::filtroLista does, so header and messages name a filter
    // alike: "Cliente :" gives "Cliente".
    QString t = d.rotulo.trimmed();
    while (t.endsWith(u':'))
        t = t.chopped(1).trimmed();
    return t;
}

bool rbTemDigito(const QString &t)
{
    for (QChar c : t)
        if (c.isDigit())
            return true;
    return false;
}

/// A date filter's text as the header shows it: a date box's date, or what was typed with a digit.
QString rbData(const QVariant &v)
{
    // The type is checked first because toString on a variant holding a date would give the ISO
    // form, not dd/MM/yyyy. An invalid date counts as not filled.
    if (v.userType() == QMetaType::QDate)
        return v.toDate().isValid() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString();
    const QString t = v.toString().trimmed();
    return rbTemDigito(t) ? t : QString();
}

} // namespace

namespace RelatorioBandas {

Cabecalho filtrosDoCabecalho(const RelatorioDeclarado &r, const FiltroRelatorio &f)
{
    Cabecalho c;
    // Every step adds one entry to both lists. They are printed as two separate texts, so an entry
    // added to only one would shift the values against their captions.
    c.rotulos << QStringLiteral(" ");
    c.valores << QStringLiteral(" ");
    const QVector<FiltroDeclarado> &fs = r.lista.filtros;
    for (int i = 0; i < fs.size(); ++i) {
        const FiltroDeclarado &d = fs.at(i);
        // An upper bound was already printed with the filter before it.
        if (d.posicao == PosicaoFiltro::Ate)
            continue;
        // A range is recognised by looking one filter ahead, so the Ate filter must directly
        // follow its lower bound.
        const bool faixa = i + 1 < fs.size() && fs.at(i + 1).posicao == PosicaoFiltro::Ate;
        if (faixa || d.caixa == CaixaFiltro::Data || d.caixa == CaixaFiltro::DataDigitada) {
            const QString de = rbData(f.valores.value(d.nome));
            const QString ate = faixa ? rbData(f.valores.value(fs.at(i + 1).nome)) : QString();
            if (de.isEmpty() && ate.isEmpty())
                continue;
            c.rotulos << rbRotulo(d);
            // With only the first date filled the range reads "01/03/2024 a ", its end left blank.
            c.valores << (faixa ? QStringLiteral("%1 a %2").arg(de, ate) : de);
            continue;
        }
        if (d.caixa == CaixaFiltro::Opcao) {
            // An option's value is in opcoes, not in valores; the text for the reader comes from
            // textos when there is one, otherwise the raw value is printed.
            const QString v = f.opcoes.value(d.nome).toString().trimmed();
            if (v.isEmpty())
                continue;
            c.rotulos << rbRotulo(d);
            c.valores << (f.textos.contains(d.nome) ? f.textos.value(d.nome) : v);
            continue;
        }
        const QString v = f.valores.value(d.nome).toString().trimmed();
        if (v.isEmpty())
            continue;
        c.rotulos << rbRotulo(d);
        if (d.caixa == CaixaFiltro::Codigo || f.nomes.contains(d.nome)) {
            const int digitos = r.digitosNoCabecalho.value(d.nome, 0);
            // Code "12" with 5 digits prints as "00012 - " and the name. With no entry the width
            // is 0 and nothing is padded, and a longer code is never cut. Both values go into one
            // arg call, so a "%1" inside a name is not replaced.
            c.valores << QStringLiteral("%1 - %2").arg(v.rightJustified(digitos, u'0'), f.nomes.value(d.nome));
        } else {
            c.valores << v;
        }
    }
    c.rotulos << QStringLiteral(" ");
    c.valores << QStringLiteral(" ");
    return c;
}

QHash<QString, Decimal> somas(const RelatorioDeclarado &r, const FiltroRelatorio &f, const ContextoLogin &contexto)
{
    const GrupoRelatorio g = RelatorioGrade::totais(r, f, contexto);
    QHash<QString, Decimal> out;
    out.insert(QStringLiteral("LINHAS"), Decimal(g.linhas));
    // Totals are matched to fields by position, so g.somas has to follow the order of r.somas; a
    // field without a total gets a default Decimal. The upper-case keys are what the summary
    // functions must look up.
    for (int i = 0; i < r.somas.size(); ++i)
        out.insert(r.somas.at(i).toUpper(), i < g.somas.size() ? g.somas.at(i) : Decimal());
    return out;
}

Report relatorio(const RelatorioDeclarado &r, Query *dados, const FiltroRelatorio &f, const QHash<QString, Decimal> &somas,
                 const QString &empresa, const QDateTime &emissao)
{
    Report rep;
    rep.title = r.tituloImpresso();
    rep.page = r.pagina;
    // A query that is not open gives a report without a dataset. The report keeps the pointer, so
    // the query must outlive its use.
    rep.dataset = dados && dados->isActive() ? dados : nullptr;
    // The width between the side margins; the items below take their shares of it.
    const double largura = r.pagina.sizeMm().width() - r.pagina.margins.left() - r.pagina.margins.right();
    const double linha = 3.6;

    // Page header: title, time of printing and page; the memos of the filters under them.
    const Cabecalho cab = filtrosDoCabecalho(r, f);
    // The header grows with the number of lines: two filters and the two blank lines give 4 * 3.6
    // = 14.4 mm, so the band is 30.4 mm high and its closing line lies at 26.4 mm.
    const double memos = cab.rotulos.size() * linha;
    ReportBand &topo = rep.addBand(BandKind::PageHeader, 16 + memos);
    ReportItem &t = topo.add(ReportItem::Label, {0, 0, largura * 0.6, 8}, r.tituloImpresso().trimmed());
    t.bold = true;
    t.fontSize = 12;
    ReportItem &em = topo.add(ReportItem::Label, {largura * 0.6, 0, largura * 0.4, 4},
                              QStringLiteral("Emitido Em    :   ") +
                                  emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    em.fontSize = 8;
    em.align = Qt::AlignRight | Qt::AlignVCenter;
    ReportItem &pg = topo.add(ReportItem::PageNumber, {largura * 0.6, 4, largura * 0.4, 4}, QStringLiteral("Página No.   %1"));
    pg.fontSize = 8;
    pg.align = Qt::AlignRight | Qt::AlignVCenter;
    // Each memo set up before the next is added (adding may move the band's items).
    const QList<QPair<QRectF, QString>> lados{{{0, 10, largura * 0.3, memos}, cab.rotulos.join(u'\n')},
                                              {{largura * 0.3, 10, largura * 0.7, memos}, cab.valores.join(u'\n')}};
    for (const auto &[onde, texto] : lados) {
        ReportItem &m = topo.add(ReportItem::Label, onde, texto);
        m.bold = true;
        m.fontSize = 8;
        m.multiLine = true;
        m.align = Qt::AlignLeft | Qt::AlignTop;
    }
    topo.add(ReportItem::Line, {0, 12 + memos, largura, 0});

    // The column captions over the rows of every page, and the detail line.
    int total = 0;
    // The same minimum of 1 is used here and in the share below, so the shares add up to the full
    // width and a column declared with 0 still gets some room.
    for (const ColunaDeclarada &c : r.lista.colunas)
        total += qMax(1, c.largura);
    ReportBand &titulos = rep.addBand(BandKind::ColumnHeader, 6);
    ReportBand &detalhe = rep.addBand(BandKind::Detail, 4.5);
    double x = 0;
    for (const ColunaDeclarada &c : r.lista.colunas) {
        // On 190 mm, columns of 10 and 30 get 47.5 and 142.5 mm.
        const double w = total > 0 ? largura * qMax(1, c.largura) / total : 0;
        // Summed fields and those with a format go to the right as numbers, except when the format
        // has a "/", as dates do. Caption and value share the alignment.
        const bool numero = r.somas.contains(c.campo, Qt::CaseInsensitive) ||
                            (!c.formato.isEmpty() && !c.formato.contains(u'/'));
        const Qt::Alignment a = (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        // The item is 1 mm narrower than its column, which leaves a gap before the next one.
        ReportItem &h = titulos.add(ReportItem::Label, {x, 0, w - 1, 6}, c.titulo);
        h.bold = true;
        h.fontSize = 8;
        h.align = a;
        ReportItem &v = detalhe.add(ReportItem::FieldText, {x, 0, w - 1, 4.5}, c.campo);
        v.fontSize = 8;
        v.format = c.formato;
        v.align = a;
        x += w;
    }
    titulos.add(ReportItem::Line, {0, 6, largura, 0}).penWidth = 0.1;

    // The totals: caption and value a line each, the values computed once from the sums.
    ReportBand &resumo = rep.addBand(BandKind::Summary, 3 + r.resumo.size() * 5);
    resumo.add(ReportItem::Line, {0, 1, largura, 0}).penWidth = 0.1;
    double y = 2;
    for (const LinhaResumo &l : r.resumo) {
        ReportItem &rot = resumo.add(ReportItem::Label, {largura * 0.5, y, largura * 0.3, 5}, l.titulo);
        rot.bold = true;
        rot.fontSize = 9;
        // A line without a function prints its caption with an empty value. The functions run now,
        // while the report is built, not during page layout.
        ReportItem &val = resumo.add(ReportItem::Label, {largura * 0.8, y, largura * 0.2, 5}, l.valor ? l.valor(somas) : QString());
        val.bold = true;
        val.fontSize = 9;
        val.align = Qt::AlignRight | Qt::AlignVCenter;
        y += 5;
    }

    ReportBand &rodape = rep.addBand(BandKind::PageFooter, 7);
    ReportItem &e = rodape.add(ReportItem::Label, {0, 1, largura * 0.5, 6}, empresa);
    e.bold = true;
    e.fontSize = 8;
    return rep;
}

} // namespace RelatorioBandas
