/*
 * Builds the printed packing list straight from the database. One query reads the header with its
 * supplier and user, a second reads the items, and monta lays both out in bands: the header row
 * becomes fixed labels, while the items feed the detail band as the report's dataset. Nothing is
 * kept between calls, so a print shows what the tables hold at that moment.
 */
#include "rma/TfmManRomImpressao.h"

#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "services/ContextoLogin.h"

namespace ImpressaoRomaneio {

namespace {

/// A supplier column the database may not keep (its address and phones): the column, or an
/// empty text in its place. The names are the program's own.
QString colunaFornecedor(const QSet<QString> &tem, const char *coluna)
{
    const QString c = QString::fromLatin1(coluna);
    // The set is searched in upper case, while the SQL keeps the spelling given. With EndFor
    // missing the query selects '' in its place, so the column positions read later by t stay the
    // same.
    return tem.contains(c.toUpper()) ? QStringLiteral("FinFor.") + c : QStringLiteral("''");
}

// Joins prefix and number: "11" and "1234" give "(11) 1234". Without a prefix the number stands
// alone, and without a number the result is empty even when a prefix is stored.
QString fone(const QString &prefixo, const QString &numero)
{
    const QString n = numero.trimmed();
    if (n.isEmpty())
        return {};
    return prefixo.trimmed().isEmpty() ? n : QStringLiteral("(") + prefixo.trimmed() + QStringLiteral(") ") + n;
}

// Returns the item added so that the caller can go on to set its alignment.
ReportItem &rotulo(ReportBand &b, const QRectF &r, const QString &texto, double fonte = 8, bool negrito = false)
{
    ReportItem &i = b.add(ReportItem::Label, r, texto);
    i.fontSize = fonte;
    i.bold = negrito;
    return i;
}

ReportItem &campo(ReportBand &b, const QRectF &r, const QString &nome, const QString &formato = {},
                  Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportItem &i = b.add(ReportItem::FieldText, r, nome);
    i.format = formato;
    i.align = a;
    i.fontSize = 8;
    return i;
}

} // namespace

ReportDocument monta(const ChaveRomaneio &k, const ContextoLogin &ctx, const QDateTime &agora)
{
    const QSet<QString> tem = Database::tableColumns(QStringLiteral("FinFor"));
    const QVariantMap chave{{QStringLiteral("CodEmp"), k.codEmp},
                            {QStringLiteral("DteNfs"), k.dteNfs},
                            {QStringLiteral("SeqNfs"), k.seqNfs}};
    // The LEFT JOINs keep a packing list printable when its supplier or user row is missing. The
    // fields are read by position: 0 to 3 are number, date, supplier code and name, 4 to 11 the
    // optional supplier columns, 12 the user, 13 and 14 the totals. A column added in the middle
    // shifts those positions for t and valor.
    QSqlQuery h = Database::exec(
        QStringLiteral("Select CmpNfs.SeqNfs, CmpNfs.DteNfs, CmpNfs.CodFor, FinFor.NomFor, %1, %2, %3, %4, %5, %6, %7, %8,"
                       " GerUsu.LogUsu, CmpNfs.TotIte, CmpNfs.TotGer"
                       " From CmpNfs LEFT JOIN FinFor ON (CmpNfs.CodFor = FinFor.CodFor)"
                       " LEFT JOIN GerUsu ON (CmpNfs.CodUsu = GerUsu.CodUsu)"
                       " Where CmpNfs.CodEmp = :CodEmp and CmpNfs.DteNfs = :DteNfs and CmpNfs.SeqNfs = :SeqNfs")
            .arg(colunaFornecedor(tem, "EndFor"), colunaFornecedor(tem, "BaiFor"), colunaFornecedor(tem, "CidFor"),
                 colunaFornecedor(tem, "SigUfe"), colunaFornecedor(tem, "PrtFor"), colunaFornecedor(tem, "FonFor"),
                 colunaFornecedor(tem, "PrfFor"), colunaFornecedor(tem, "FaxFor")),
        chave);
    if (!h.next())
        return {};
    auto t = [&h](int i) { return Database::cleaned(h.value(i)).toString().trimmed(); };
    auto valor = [&h](int i) {
        return formatNumber(Decimal::fromVariant(h.value(i)).value_or(Decimal()).rounded(2), QStringLiteral("###,###,##0.00"));
    };

    Report r;
    r.title = QStringLiteral("Romaneio de Saida");
    r.page.margins = QMarginsF(11.35, 10.35, 6.35, 18.35);
    // Width between the margins in millimetres: on A4 portrait 210 - 11.35 - 6.35 = 192.3. The
    // right-hand positions below are computed back from it.
    const double largura = r.page.sizeMm().width() - r.page.margins.left() - r.page.margins.right();

    Query itens;
    itens.setSql(QStringLiteral(
        "Select CmpNf2.CodEmp, CmpNf2.NroNf2, CmpNf2.CodClp, CmpNf2.CodGru, CmpNf2.CodSub, CmpNf2.CodPro, CmpNf2.DesNf2,"
        " CmpNf2.ObsNf2, CmpNf2.QtpNf2, CmpNf2.CodUnd, CmpNf2.VluNf2, CmpNf2.IcmNf2, CmpNf2.IpiNf2, CmpNf2.TotIte"
        " From CmpNf2 Where CmpNf2.CodEmp = :CodEmp and CmpNf2.DteNfs = :DteNfs and CmpNf2.SeqNfs = :SeqNfs"
        " Order by CmpNf2.NroNf2"));
    for (auto it = chave.cbegin(); it != chave.cend(); ++it)
        itens.setParam(it.key(), it.value());
    itens.open();
    r.dataset = &itens;
    // The Where clause fixes one company, so grouping by CODEMP puts the items in a single group,
    // and its footer with the totals comes once, after the last item.
    r.groups.push_back({QStringLiteral("CODEMP")});

    // Page header: letterhead, title, supplier block and the column titles.
    ReportBand &cab = r.addBand(BandKind::PageHeader, 62);
    const QString logo = Paths::findNoCase(Paths::dataDir(), QStringLiteral("Print.bmp"));
    // The letterhead starts at the left margin, or at 32 mm when the logo, 30 mm wide, is found.
    double x0 = 0;
    if (!logo.isEmpty() && QFile::exists(logo)) {
        ReportItem &img = cab.add(ReportItem::Image, {0, 0, 30, 22});
        img.image = QImage(logo);
        x0 = 32;
    }
    rotulo(cab, {x0, 0, 120, 6}, ctx.apeEmp, 12, true);
    rotulo(cab, {x0, 6, 120, 4}, ctx.nomEmp);
    rotulo(cab, {x0, 10, 120, 4}, ctx.endEmp);
    rotulo(cab, {x0, 14, 120, 4}, ctx.cidUfCepEmp);
    rotulo(cab, {x0, 18, 70, 4}, QStringLiteral("CGC : ") + ctx.cgcEmp);
    rotulo(cab, {x0 + 70, 18, 70, 4}, QStringLiteral("Inscrição Estadual : ") + ctx.insEmp);
    rotulo(cab, {largura - 50, 0, 50, 4}, QStringLiteral("Emissão : ") + agora.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")))
        .align = Qt::AlignRight | Qt::AlignVCenter;
    ReportItem &pag = cab.add(ReportItem::PageNumber, {largura - 50, 4, 50, 4}, QStringLiteral("Pagina No. %1"));
    pag.fontSize = 8;
    pag.align = Qt::AlignRight | Qt::AlignVCenter;
    // The number is padded to seven digits: 123 prints as 0000123.
    const QString titulo = QStringLiteral("Romaneio de Saida No. ") + QStringLiteral("%1").arg(h.value(0).toInt(), 7, 10, QLatin1Char('0'))
        + QStringLiteral(" - ") + h.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    rotulo(cab, {0, 24, largura, 6}, titulo, 11, true).align = Qt::AlignHCenter | Qt::AlignVCenter;
    cab.add(ReportItem::Line, {0, 31, largura, 0});
    rotulo(cab, {0, 32, 120, 4}, QStringLiteral("Fornecedor : ") + t(2) + QStringLiteral(" - ") + t(3));
    rotulo(cab, {0, 36, 120, 4}, QStringLiteral("Endereço : ") + t(4));
    rotulo(cab, {0, 40, 70, 4}, QStringLiteral("Bairro : ") + t(5));
    rotulo(cab, {70, 40, 70, 4}, QStringLiteral("Cidade : ") + t(6));
    rotulo(cab, {140, 40, 30, 4}, QStringLiteral("UF : ") + t(7));
    rotulo(cab, {0, 44, 70, 4}, QStringLiteral("Telefone : ") + fone(t(8), t(9)));
    rotulo(cab, {70, 44, 70, 4}, QStringLiteral("Fax : ") + fone(t(10), t(11)));
    rotulo(cab, {0, 48, 120, 4}, QStringLiteral("Responsavel : ") + t(12));
    cab.add(ReportItem::Line, {0, 54, largura, 0});
    // Left edges shared by the column titles and the item fields, so a column moves in both when
    // its constant changes.
    const double cQtd = 92, cUn = 120, cPre = 130, cIcm = 155, cIpi = 168, cTot = largura - 25;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    rotulo(cab, {0, 56, 90, 5}, QStringLiteral("Item"), 8, true);
    rotulo(cab, {cQtd, 56, 26, 5}, QStringLiteral("Quantidade"), 8, true).align = dir;
    rotulo(cab, {cUn, 56, 9, 5}, QStringLiteral("UN"), 8, true);
    rotulo(cab, {cPre, 56, 24, 5}, QStringLiteral("Preço Unit"), 8, true).align = dir;
    rotulo(cab, {cIcm, 56, 12, 5}, QStringLiteral("% ICMS"), 8, true).align = dir;
    rotulo(cab, {cIpi, 56, 10, 5}, QStringLiteral("% IPI"), 8, true).align = dir;
    rotulo(cab, {cTot, 56, 25, 5}, QStringLiteral("Preço Total"), 8, true).align = dir;

    // One band per item: the description, the code line and the remark grow the band.
    ReportBand &det = r.addBand(BandKind::Detail, 5);
    ReportItem &texto = det.add(ReportItem::Computed, {0, 0.5, 90, 4});
    texto.fontSize = 8;
    texto.multiLine = true;
    Query *ds = &itens;
    // Reads the row ds stands on when the band is printed. Codes 1, 02, 003 and 0004 give the line
    // "1-02.003.0004" under the description; an empty remark adds no blank line.
    texto.compute = [ds](const ReportTotals &) {
        auto v = [ds](const char *c) { return ds->value(QString::fromLatin1(c)).toString().trimmed(); };
        QString s = v("DESNF2") + u'\n' + v("CODCLP") + u'-' + v("CODGRU") + u'.' + v("CODSUB") + u'.' + v("CODPRO");
        if (!v("OBSNF2").isEmpty())
            s += u'\n' + v("OBSNF2");
        return s;
    };
    campo(det, {cQtd, 0.5, 26, 4}, QStringLiteral("QTPNF2"), QStringLiteral("###,###,##0.0000"), dir);
    campo(det, {cUn, 0.5, 9, 4}, QStringLiteral("CODUND"));
    campo(det, {cPre, 0.5, 24, 4}, QStringLiteral("VLUNF2"), QStringLiteral("###,###,##0.0000"), dir);
    campo(det, {cIcm, 0.5, 12, 4}, QStringLiteral("ICMNF2"), QStringLiteral("###,###,##0.00"), dir);
    campo(det, {cIpi, 0.5, 10, 4}, QStringLiteral("IPINF2"), QStringLiteral("###,###,##0.00"), dir);
    campo(det, {cTot, 0.5, 25, 4}, QStringLiteral("TOTITE"), QStringLiteral("###,###,##0.00"), dir);

    // Group footer: the header's totals.
    ReportBand &rod = r.addBand(BandKind::GroupFooter, 12, 0);
    rod.add(ReportItem::Line, {0, 1, largura, 0}).penWidth = 0.1;
    rotulo(rod, {cPre - 20, 2, 50, 4}, QStringLiteral("Total Produtos"), 8, true);
    // Ends at cTot - 10 + 35 = cTot + 25, the right edge of the item totals above. The amount is
    // the one stored in the header, not a sum of the printed rows.
    rotulo(rod, {cTot - 10, 2, 35, 4}, valor(13)).align = dir;
    rotulo(rod, {cPre - 20, 7, 50, 4}, QStringLiteral("Total da Operação"), 8, true);
    rotulo(rod, {cTot - 10, 7, 35, 4}, valor(14)).align = dir;

    ReportBand &res = r.addBand(BandKind::Summary, 25);
    res.add(ReportItem::Line, {largura / 2 - 40, 18, 80, 0});
    rotulo(res, {largura / 2 - 40, 19, 80, 4}, QStringLiteral("Responsavel")).align = Qt::AlignHCenter | Qt::AlignVCenter;

    // The pages must be built before returning: r.dataset and the compute lambda point at the
    // local itens, which is destroyed on leaving the function.
    return r.build();
}

} // namespace ImpressaoRomaneio
