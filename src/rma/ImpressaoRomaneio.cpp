/*
 * Builds the printable document of one packing list. The header totals, the supplier and the
 * responsible user are read once and printed as fixed labels, while the items come from a Query
 * that the report walks row by row. The bands are laid out from the top of the page down to the
 * signature line, and build() turns them into the returned document. That query is a local object
 * the report only points to, so it has to stay alive until build() has run.
 */
#include "rma/ImpressaoRomaneio.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace ImpressaoRomaneio {

namespace {

// The field is dereferenced without a test, so the name must be a column of the query; "Select *"
// in Monta brings the table's own columns.
QString texto(const Query &q, int row, const char *campo)
{
    return q.valueAt(row, q.findField(QString::fromLatin1(campo))->index()).toString().trimmed();
}

// Returns the item so that the caller can change its alignment. The callers here finish with the
// reference before they add the next item to the band.
ReportItem &rotulo(ReportBand &b, const QRectF &r, const QString &t, double tamanho = 8, bool negrito = false)
{
    ReportItem &i = b.add(ReportItem::Label, r, t);
    i.fontSize = tamanho;
    i.bold = negrito;
    return i;
}

// A format marks a figure, so it also aligns the item to the right; without one the item keeps its
// default alignment.
ReportItem &campo(ReportBand &b, const QRectF &r, const QString &f, const QString &formato = {})
{
    ReportItem &i = b.add(ReportItem::FieldText, r, f);
    i.fontSize = 8;
    i.format = formato;
    if (!formato.isEmpty())
        i.align = Qt::AlignRight | Qt::AlignVCenter;
    return i;
}

} // namespace

// A packing list that is not found raises no error here: codFor and codUsu stay 0, the totals stay
// at their default, and a document is still built.
ReportDocument Monta(const Romaneio::Chave &chave, const ContextoLogin &login)
{
    const QVariantMap k{{QStringLiteral("CodEmp"), chave.codEmp},
                        {QStringLiteral("DteNfs"), chave.dteNfs},
                        {QStringLiteral("SeqNfs"), chave.seqNfs}};
    QSqlQuery cab = Database::exec(QStringLiteral("Select CodFor, CodUsu, TotIte, TotGer From CmpNfs"
                                                  " Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"),
                                   k);
    int codFor = 0, codUsu = 0;
    Decimal totIte, totGer;
    if (cab.next()) {
        codFor = cab.value(0).toInt();
        codUsu = cab.value(1).toInt();
        totIte = Decimal::fromVariant(cab.value(2)).value_or(Decimal());
        totGer = Decimal::fromVariant(cab.value(3)).value_or(Decimal());
    }
    // An unknown supplier becomes an empty one, so its lines print with the labels alone.
    const Romaneio::Fornecedor f = Romaneio::LeFornecedor(codFor).value_or(Romaneio::Fornecedor{});
    const QString responsavel = Romaneio::LoginUsuario(codUsu);

    Query itens(nullptr, QStringLiteral("CmpNf2"));
    itens.setSql(QStringLiteral("Select * From CmpNf2 Where CodEmp = :CodEmp and DteNfs = :DteNfs and SeqNfs = :SeqNfs"
                                " Order by NroNf2"));
    itens.setParams(k);
    // Puts the whole item text in one field: the description, then a code line such as
    // "1-01.02.0003", then the remark on a third line. Without a remark there is no third line,
    // rather than an empty one. The field is added before the query is opened.
    itens.addCalculatedField(QStringLiteral("TEXTOITEM"), QMetaType::QString, [](const Query &q, int row) -> QVariant {
        QString t = texto(q, row, "DESNF2") + QLatin1Char('\n') + texto(q, row, "CODCLP") + QLatin1Char('-')
                    + texto(q, row, "CODGRU") + QLatin1Char('.') + texto(q, row, "CODSUB") + QLatin1Char('.')
                    + texto(q, row, "CODPRO");
        const QString obs = texto(q, row, "OBSNF2");
        if (!obs.isEmpty())
            t += QLatin1Char('\n') + obs;
        return t;
    });
    itens.open();

    Report r;
    r.title = QStringLiteral("Romaneio de Saida");
    r.page.margins = QMarginsF(11.35, 10.35, 6.35, 18.35);
    r.dataset = &itens;
    // The query holds a single company, so this group never breaks inside the list. It exists to
    // carry the footer, which prints the totals once, after the last item.
    r.groups.push_back({QStringLiteral("CODEMP")});
    // The page width less the left and right margins of r.page: 210 - 11.35 - 6.35 = 192.3.
    // Changing those margins means changing this line too.
    const double largura = 210 - 11.35 - 6.35;

    ReportBand &topo = r.addBand(BandKind::PageHeader, 62);
    // The company lines start at the left edge; with a logo they move to 32, which is its width of
    // 30 and a gap of 2.
    double x = 0;
    const QString logo = Paths::findNoCase(Paths::dataDir(), QStringLiteral("Print.bmp"));
    if (!logo.isEmpty() && QFileInfo::exists(logo)) {
        ReportItem &img = topo.add(ReportItem::Image, QRectF(0, 0, 30, 18));
        img.image = QImage(logo);
        x = 32;
    }
    rotulo(topo, QRectF(x, 0, 120, 5), login.apeEmp, 10, true);
    rotulo(topo, QRectF(x, 5, 120, 4), login.nomEmp);
    rotulo(topo, QRectF(x, 9, 120, 4), login.endEmp);
    rotulo(topo, QRectF(x, 13, 120, 4), login.cidUfCepEmp);
    rotulo(topo, QRectF(x, 17, 80, 4), QStringLiteral("CGC : ") + login.cgcEmp);
    rotulo(topo, QRectF(x + 80, 17, 80, 4), QStringLiteral("Inscrição Estadual : ") + login.insEmp);
    rotulo(topo, QRectF(0, 23, 130, 6),
           QStringLiteral("Romaneio de Saida No. ") + PreencheZeros(QString::number(chave.seqNfs), 7) + QStringLiteral(" - ")
               + chave.dteNfs.toString(QStringLiteral("dd/MM/yyyy")),
           11, true);
    // The moment the document is built, not a date from the packing list, so a reprint shows a new
    // time.
    rotulo(topo, QRectF(130, 23, 62, 4),
           QStringLiteral("Emissão : ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    ReportItem &pagina = topo.add(ReportItem::PageNumber, QRectF(130, 27, 62, 4), QStringLiteral("Pagina No. %1"));
    pagina.fontSize = 8;
    rotulo(topo, QRectF(0, 31, largura, 4),
           QStringLiteral("Fornecedor : ") + PreencheZeros(QString::number(codFor), 5) + QStringLiteral(" - ") + f.nomFor);
    rotulo(topo, QRectF(0, 35, largura, 4), QStringLiteral("Endereço : ") + Romaneio::EnderecoImpresso(f));
    rotulo(topo, QRectF(0, 39, 70, 4), QStringLiteral("Bairro : ") + f.baiFor);
    rotulo(topo, QRectF(70, 39, 80, 4), QStringLiteral("Cidade : ") + f.cidFor);
    rotulo(topo, QRectF(150, 39, 40, 4), QStringLiteral("UF : ") + f.sigUfe);
    rotulo(topo, QRectF(0, 43, 70, 4), QStringLiteral("Telefone : ") + Romaneio::TelefoneImpresso(f.prtFor, f.fonFor));
    rotulo(topo, QRectF(70, 43, 80, 4), QStringLiteral("Fax : ") + Romaneio::TelefoneImpresso(f.prfFor, f.faxFor));
    rotulo(topo, QRectF(0, 47, 120, 4), QStringLiteral("Responsavel : ") + responsavel);
    topo.add(ReportItem::Line, QRectF(0, 52, largura, 0));
    // Positions and widths repeat those of the detail fields below and must change together with
    // them. The last column ends at 162 + 30 = 192, just inside the usable width of 192.3.
    const struct { const char *t; double x, w; bool dir; } colunas[] = {
        {"Item", 0, 80, false},       {"Quantidade", 80, 22, true}, {"UN", 103, 10, false}, {"Preço Unit", 113, 22, true},
        {"% ICMS", 135, 14, true},    {"% IPI", 149, 13, true},     {"Preço Total", 162, 30, true}};
    for (const auto &c : colunas) {
        // The titles hold accented letters, so they are read as UTF-8.
        ReportItem &i = rotulo(topo, QRectF(c.x, 53, c.w, 5), QString::fromUtf8(c.t), 8, true);
        if (c.dir)
            i.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    topo.add(ReportItem::Line, QRectF(0, 59, largura, 0));

    // One band for each item, in the order of NroNf2 set by the query.
    ReportBand &item = r.addBand(BandKind::Detail, 5);
    ReportItem &txt = campo(item, QRectF(0, 0, 80, 4), QStringLiteral("TEXTOITEM"));
    // TEXTOITEM holds line breaks, so it needs several lines. Aligned to the top, its first line
    // stays level with the figures beside it.
    txt.multiLine = true;
    txt.align = Qt::AlignLeft | Qt::AlignTop;
    campo(item, QRectF(80, 0, 22, 4), QStringLiteral("QTPNF2"), QStringLiteral("###,###,##0.0000"));
    campo(item, QRectF(103, 0, 10, 4), QStringLiteral("CODUND"));
    campo(item, QRectF(113, 0, 22, 4), QStringLiteral("VLUNF2"), QStringLiteral("###,###,##0.0000"));
    campo(item, QRectF(135, 0, 14, 4), QStringLiteral("ICMNF2"), QStringLiteral("###,###,##0.00"));
    campo(item, QRectF(149, 0, 13, 4), QStringLiteral("IPINF2"), QStringLiteral("###,###,##0.00"));
    campo(item, QRectF(162, 0, 30, 4), QStringLiteral("TOTITE"), QStringLiteral("###,###,##0.00"));

    // The last argument ties this footer to group 0, the company group added above.
    ReportBand &totais = r.addBand(BandKind::GroupFooter, 12, 0);
    totais.add(ReportItem::Line, QRectF(0, 0.5, largura, 0));
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // With the Brazilian locale 1234.5 prints as "1.234,50". The conversion to double serves the
    // display only; no sum is made with it.
    auto valor = [&br](const Decimal &d) { return br.toString(d.toDouble(), 'f', 2); };
    // The totals come from the CmpNfs row and are not added up from the items printed above.
    ReportItem &tp = rotulo(totais, QRectF(100, 1, 92, 5), QStringLiteral("Total Produtos : ") + valor(totIte), 9, true);
    tp.align = Qt::AlignRight | Qt::AlignVCenter;
    ReportItem &tg = rotulo(totais, QRectF(100, 6, 92, 5), QStringLiteral("Total da Operação : ") + valor(totGer), 9, true);
    tg.align = Qt::AlignRight | Qt::AlignVCenter;

    // The line and its label share the same left edge and width (60 and 70), so the centred word
    // falls under the middle of the line.
    ReportBand &fim = r.addBand(BandKind::Summary, 22);
    fim.add(ReportItem::Line, QRectF(60, 14, 70, 0));
    ReportItem &ass = rotulo(fim, QRectF(60, 15, 70, 5), QStringLiteral("Responsavel"));
    ass.align = Qt::AlignCenter;

    // Has to run before the function returns, while itens still exists.
    ReportDocument doc = r.build();
    doc.title = r.title;
    return doc;
}

} // namespace ImpressaoRomaneio
