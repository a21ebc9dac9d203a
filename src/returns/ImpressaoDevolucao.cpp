/*
 * Builds the printed reports of a return as ReportDocument values: the returned items in two
 * wordings and the return authorisation. Each report reads the header with cabecalho, opens the
 * items with preparaItens, fills the bands of a Report and has build() turn them into the
 * document. The header's values go in as finished labels, while the detail band names columns that
 * are read for each item. The two item reports share relatorioItens and differ only in a
 * TextosItens row; autorizacao has its own layout and further queries. The data is only read, and
 * a missing return gives a report with blanks instead of an error.
 */
#include "returns/ImpressaoDevolucao.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "returns/RegistroDevolucao.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

// Adds a fixed text to a band. The item is returned by reference so that the caller can go on to
// set its alignment or multiLine.
ReportItem &rotulo(ReportBand &b, const QRectF &r, const QString &t, double tamanho = 8, bool negrito = false)
{
    ReportItem &i = b.add(ReportItem::Label, r, t);
    i.fontSize = tamanho;
    i.bold = negrito;
    return i;
}

// Adds a text filled from column f of the report's dataset. A format marks the column as a number
// and moves it to the right edge; without one the item keeps its default alignment.
ReportItem &campo(ReportBand &b, const QRectF &r, const QString &f, const QString &formato = {})
{
    ReportItem &i = b.add(ReportItem::FieldText, r, f);
    i.fontSize = 8;
    i.format = formato;
    if (!formato.isEmpty())
        i.align = Qt::AlignRight | Qt::AlignVCenter;
    return i;
}

/// The return's header as one record (empty when it is gone).
QSqlRecord cabecalho(const ChaveNota &k)
{
    // Left joins keep the return in the result when its company, client or seller has no row. The
    // seller here is the one on the return itself; the items reach theirs through the sale.
    QSqlQuery q = Database::exec(QStringLiteral("Select FatDev.*, GerEmp.ApeEmp, FinCli.NomCli, FinVen.ApeVen From FatDev"
                                                " Left Join GerEmp On GerEmp.CodEmp = FatDev.CodEmp"
                                                " Left Join FinCli On FinCli.CodCli = FatDev.CodCli"
                                                " Left Join FinVen On FinVen.CodVen = FatDev.CodVen Where ")
                                     + RegistroDevolucao::condicaoChave(QStringLiteral("FatDev")),
                                 RegistroDevolucao::parametros(k));
    // A field missing from an empty record reads as an invalid value, which the helpers below turn
    // into an empty text or a default Decimal.
    return q.next() ? q.record() : QSqlRecord();
}

QString texto(const QSqlRecord &r, const char *c) { return r.value(QString::fromLatin1(c)).toString().trimmed(); }

Decimal decimal(const QSqlRecord &r, const char *c)
{
    // A value that does not convert falls back to a default Decimal, so formatNumber has something
    // to format in each total.
    return Decimal::fromVariant(r.value(QString::fromLatin1(c))).value_or(Decimal());
}

QString texto(const Query &q, int row, const char *campo)
{
    // Reads the row it is given, not the query's current one, as the calculated fields need. A
    // column the query does not have gives an empty text.
    const Field *f = q.findField(QString::fromLatin1(campo));
    return f ? q.valueAt(row, f->index()).toString().trimmed() : QString();
}

/// The returned items of the return (ULTQTD above 0), with the item code and the printed CFOP.
void preparaItens(Query &itens, const ChaveNota &k, const QString &extra, const QString &ordem)
{
    // extra is pasted straight after "FatDv2.*", so it must be empty or begin with a comma, and
    // ordem is pasted as the sort columns. FatPed is the sale the items came from, matched without
    // SEQDEV, and FinVen is the seller of that sale, not the return's.
    itens.setSql(QStringLiteral("Select FatDv2.*") + extra
                 + QStringLiteral(" From FatDv2 Left Join FatPed On FatPed.CodEmp = FatDv2.CodEmp and FatPed.DteRes ="
                                  " FatDv2.DteRes and FatPed.NumRes = FatDv2.NumRes and FatPed.SeqLib = FatDv2.SeqLib and"
                                  " FatPed.SeqFat = FatDv2.SeqFat"
                                  " Left Join FinVen On FinVen.CodVen = FatPed.CodVen Where ")
                 + RegistroDevolucao::condicaoChave(QStringLiteral("FatDv2"))
                 + QStringLiteral(" and FatDv2.UltQtd > 0 Order by ") + ordem);
    const QVariantMap p = RegistroDevolucao::parametros(k);
    itens.setParams(p);
    // Joins the four code parts into one column: 1, 02, 03 and 0045 give "1-02.03.0045".
    itens.addCalculatedField(QStringLiteral("CODITE"), QMetaType::QString, [](const Query &q, int row) -> QVariant {
        return texto(q, row, "CODCLP") + QLatin1Char('-') + texto(q, row, "CODGRU") + QLatin1Char('.')
               + texto(q, row, "CODSUB") + QLatin1Char('.') + texto(q, row, "CODPRO");
    });
    itens.addCalculatedField(QStringLiteral("CFOPIMP"), QMetaType::QString, [](const Query &q, int row) -> QVariant {
        return ImpressaoDevolucao::cfopImpresso(texto(q, row, "CODCFO"));
    });
    // Opened last, once the SQL, its parameters and the calculated columns are in place.
    itens.open();
}

QString logotipo()
{
    // The file name is matched whatever its case. An empty result means no logo, and the
    // letterhead of the authorisation then starts at the left margin.
    const QString logo = Paths::findNoCase(Paths::dataDir(), QStringLiteral("Print.bmp"));
    return !logo.isEmpty() && QFileInfo::exists(logo) ? logo : QString();
}

} // namespace

// Turns the CFOP of an entry into that of the matching exit and puts the dot after the first
// digit. Entries begin with 1 (same state), 2 (other state) or 3 (abroad) and become 5, 6 or 7:
// "1.202" is reduced to "1202" and printed "5.202". A code that is already an exit only gets its
// dot, "5102" becoming "5.102", and a text without digits gives an empty result.
QString ImpressaoDevolucao::cfopImpresso(const QString &codCfo)
{
    const QString d = SoNumeros(codCfo);
    if (d.isEmpty())
        return {};
    QChar primeiro = d.at(0);
    if (primeiro == QLatin1Char('1'))
        primeiro = QLatin1Char('5');
    else if (primeiro == QLatin1Char('2'))
        primeiro = QLatin1Char('6');
    else if (primeiro == QLatin1Char('3'))
        primeiro = QLatin1Char('7');
    // Takes at most four digits after the first; more are dropped.
    return QString(primeiro) + QLatin1Char('.') + d.mid(1, 4);
}

namespace {
/// What the paper list's items report and the NF-e list's simplified print differ in.
struct TextosItens
{
    const char *titulo;
    const char *emitido;     ///< the date's caption
    const char *colunaData;  ///< DTERES (the order's) or DTEDEV (the return's)
    const char *nota;        ///< the number's caption
    const char *colunaNota;  ///< NUMNFS (the sales invoice) or NFSCLI (the customer's note)
    const char *pedido;      ///< the order's caption
    const char *credito;     ///< the credit's caption
    const char *colunaCredito; ///< TOTGER (with IPI) or TOTDEV
};
// The values are matched to the fields by position, and as all are plain texts, two swapped by
// mistake would still compile. The column names must be columns of FatDev: an unknown one prints a
// blank or a zero without an error.
const TextosItens kItensPapel{"Devoluções - Notas Fiscais", "Emitido Em   ", "DTERES", "Nota Fiscal Emitida No.   ",
                              "NUMNFS", "Nro. do Pedido   ", "Crédito Disponibilizado  ", "TOTGER"};
// Shows the customer's own note and the return's date where the paper row shows the sales invoice
// and the order's date. With goods of 1000 and only an IPI of 50 added, this row announces a
// credit of 1000 and the paper one 1050.
const TextosItens kSimplificada{"Notas fiscais (Comercial) - Itens devolvidos", "Emitido em ", "DTEDEV",
                                "Nota fiscal emitida de no.   ", "NFSCLI", "Nro. do Pedido de Venda ",
                                "Crédito disponibilizado  nesta Operação ", "TOTDEV"};

ReportDocument relatorioItens(const ChaveNota &k, const TextosItens &t)
{
    const QSqlRecord cab = cabecalho(k);
    // A local query that the report only points to, so build() has to run before this function
    // returns.
    Query itens(nullptr, QStringLiteral("FatDv2"));
    preparaItens(itens, k, {}, QStringLiteral("FatDv2.NroDv2"));

    Report r;
    r.title = QString::fromUtf8(t.titulo);
    r.page.margins = QMarginsF(10, 10, 10, 12);
    r.dataset = &itens;
    // Width of the printed area: 210 of an A4 sheet less the two margins of 10. The rules across
    // the page use it, and the columns add up to it.
    const double largura = 190;
    ReportBand &topo = r.addBand(BandKind::PageHeader, 16);
    rotulo(topo, QRectF(0, 0, 130, 6), r.title + QLatin1Char(' '), 11, true);
    rotulo(topo, QRectF(130, 0, 60, 4),
           QStringLiteral("Emitido Em    :   ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    topo.add(ReportItem::PageNumber, QRectF(130, 5, 60, 4), QStringLiteral("Página No.   %1")).fontSize = 8;
    topo.add(ReportItem::Line, QRectF(0, 12, largura, 0));

    ReportBand &cabBand = r.addBand(BandKind::Title, 32);
    // A null or text that is no number becomes 0, and the label below then stands without a number
    // instead of showing "0".
    const int nota = cab.value(QString::fromLatin1(t.colunaNota)).toInt();
    rotulo(cabBand, QRectF(0, 0, 95, 5), QStringLiteral("Empresa   ") + texto(cab, "APEEMP"));
    rotulo(cabBand, QRectF(95, 0, 95, 5), QString::fromUtf8(t.pedido) + texto(cab, "NUMRES"));
    rotulo(cabBand, QRectF(0, 5, 95, 5), QStringLiteral("Cliente    ") + texto(cab, "NOMCLI"));
    rotulo(cabBand, QRectF(95, 5, 95, 5), QStringLiteral("Vendedor   ") + texto(cab, "APEVEN"));
    // A missing date gives an empty text, so only the caption is printed.
    rotulo(cabBand, QRectF(0, 10, 95, 5),
           QString::fromUtf8(t.emitido)
               + cab.value(QString::fromLatin1(t.colunaData)).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    rotulo(cabBand, QRectF(95, 10, 95, 5), QString::fromUtf8(t.nota) + (nota < 1 ? QString() : QString::number(nota)));
    // Each x is the previous x plus its width, up to 190. The detail band repeats these positions
    // by hand, so a column moved here has to be moved there too.
    const struct
    {
        const char *t;
        double x, w;
    } cols[] = {{"Item   ", 0, 100}, {"Quantidade", 100, 22}, {"Unitario", 122, 24}, {"Total Item", 146, 24},
                {"               RMA", 170, 20}};
    // The amounts' heads stand over their right-aligned columns (the blanks before "RMA" too).
    for (const auto &c : cols)
        if (c.x > 0)
            rotulo(cabBand, QRectF(c.x, 20, c.w, 5), QString::fromUtf8(c.t).trimmed(), 8, true).align =
                Qt::AlignRight | Qt::AlignVCenter;
        else
            rotulo(cabBand, QRectF(c.x, 20, c.w, 5), QString::fromUtf8(c.t), 8, true);
    cabBand.add(ReportItem::Line, QRectF(0, 27, largura, 0));

    ReportBand &item = r.addBand(BandKind::Detail, 5);
    // The code and the description share the 100 under the "Item" head, 30 and 70 wide.
    campo(item, QRectF(0, 0, 30, 4), QStringLiteral("CODITE"));
    campo(item, QRectF(30, 0, 70, 4), QStringLiteral("DESDV2"));
    campo(item, QRectF(100, 0, 22, 4), QStringLiteral("ULTQTD"), QStringLiteral("###,###,##0"));
    campo(item, QRectF(122, 0, 24, 4), QStringLiteral("VLQDV2"), QStringLiteral("###,###,##0.0000"));
    campo(item, QRectF(146, 0, 24, 4), QStringLiteral("TOTGE2"), QStringLiteral("###,###,##0.00"));
    campo(item, QRectF(170, 0, 20, 4), QStringLiteral("QTDRMA"), QStringLiteral("###,###,##0"));

    ReportBand &fim = r.addBand(BandKind::Summary, 20);
    fim.add(ReportItem::Line, QRectF(0, 1, largura, 0));
    rotulo(fim, QRectF(0, 2, 30, 5), QStringLiteral("Observações   "), 8, true);
    // OBSMDV is the customer's complaint, not the return's own remark (OBSDEV), and may run over
    // several lines.
    ReportItem &obs = rotulo(fim, QRectF(30, 2, 160, 5), texto(cab, "OBSMDV"));
    obs.multiLine = true;
    // The amount is the header's stored total, not a sum of the rows printed above.
    rotulo(fim, QRectF(0, 12, 120, 5),
           QString::fromUtf8(t.credito) + formatNumber(decimal(cab, t.colunaCredito), QStringLiteral("###,###,##0.00")), 9,
           true);
    // The rows of itens are read here, while the query is still alive.
    ReportDocument doc = r.build();
    doc.title = r.title;
    return doc;
}
} // namespace

ReportDocument ImpressaoDevolucao::simplificada(const ChaveNota &k, const ContextoLogin &login)
{
    Q_UNUSED(login);
    return relatorioItens(k, kSimplificada);
}

ReportDocument ImpressaoDevolucao::itensDevolvidos(const ChaveNota &k) { return relatorioItens(k, kItensPapel); }

// Lays out the authorisation on a landscape page: letterhead and client on top, the CFOPs, the
// items in one group, then the totals and the conditions. The values outside the item rows are
// worked out before build(), some by queries of their own (state name, client, CFOPs).
ReportDocument ImpressaoDevolucao::autorizacao(const ChaveNota &k, const ContextoLogin &login)
{
    const QSqlRecord cab = cabecalho(k);
    // Used as the authorisation's printed number and as the key of the CFOP query below. A missing
    // return gives 0, which prints as "000000".
    const int id = cab.value(QStringLiteral("ID_FATDEV")).toInt();
    Query itens(nullptr, QStringLiteral("FatDv3"));
    // The extra columns bring the sale's invoice data and the seller into each row. TOTICMITEM is
    // the item's ICMS with a null turned into 0, under a name of its own for the column table
    // below.
    preparaItens(itens, k,
                 QStringLiteral(", FatPed.NroNfs as NRONFSVENDA, FatPed.DteFat, FinVen.ApeVen,"
                                " Coalesce(FatDv2.TotIcm, 0) as TOTICMITEM"),
                 QStringLiteral("FatPed.NroNfs Desc, FatDv2.NroDv2"));

    Report r;
    r.title = QStringLiteral("Itens devolvidos");
    r.page.orientation = QPageLayout::Landscape;
    r.page.margins = QMarginsF(10, 8, 10, 10);
    r.dataset = &itens;
    // Each row of one return has the same ID_FATDEV, so there is a single group and its header,
    // with the column heads, opens once for all the items.
    r.groups.push_back({QStringLiteral("ID_FATDEV")});
    // The 297 of a landscape A4 sheet less the two margins of 10; the item columns add up to this
    // width.
    const double largura = 277;

    // Letterhead.
    ReportBand &topo = r.addBand(BandKind::PageHeader, 52);
    // Left edge of the company's texts. With a logo, 36 wide, it moves to 40, and the name's 140
    // then end at 180, exactly where the authorisation number begins.
    double x = 0;
    if (const QString logo = logotipo(); !logo.isEmpty()) {
        ReportItem &img = topo.add(ReportItem::Image, QRectF(0, 0, 36, 22));
        img.image = QImage(logo);
        x = 40;
    }
    // The login has only the state's abbreviation; the full name is looked up, and an unknown
    // abbreviation leaves nothing after "ESTADO".
    const QString nomeUf =
        Database::scalar(QStringLiteral("Select GerUfe.NomUfe From GerUfe Where GerUfe.SigUfe = :SigUfe"),
                         {{QStringLiteral("SigUfe"), login.ufEmp.trimmed()}})
            .toString()
            .trimmed();
    rotulo(topo, QRectF(x, 0, 140, 5), login.nomEmp.trimmed(), 11, true);
    rotulo(topo, QRectF(x, 5, 140, 4), login.endEmp.trimmed());
    rotulo(topo, QRectF(x, 9, 45, 4), QStringLiteral("CEP. ") + login.cepEmp.trimmed());
    rotulo(topo, QRectF(x + 45, 9, 60, 4), QStringLiteral("MUNICIPIO ") + login.cidEmp.trimmed());
    rotulo(topo, QRectF(x + 105, 9, 60, 4), QStringLiteral("ESTADO ") + nomeUf);
    rotulo(topo, QRectF(x, 13, 60, 4), QStringLiteral("FONE: ") + login.foneEmp.trimmed());
    rotulo(topo, QRectF(x + 60, 13, 60, 4), QStringLiteral("FAX: ") + login.faxEmp.trimmed());
    rotulo(topo, QRectF(x, 17, 60, 4), QStringLiteral("http://") + login.webEmp.trimmed());
    rotulo(topo, QRectF(x + 60, 17, 80, 4), QStringLiteral("e-mail: ") + login.emaEmp.trimmed());
    rotulo(topo, QRectF(x + 140, 13, 80, 4), QStringLiteral("CNPJ: ") + login.cgcEmp.trimmed());
    rotulo(topo, QRectF(x + 140, 17, 80, 4), QStringLiteral("Inscrição estadual: ") + login.insEmp.trimmed());
    // Padded to six digits: return 42 is printed as "000042".
    rotulo(topo, QRectF(180, 0, 97, 6),
           QStringLiteral("Autorização de devolução no. ") + PreencheZeros(QString::number(id), 6), 11, true);
    topo.add(ReportItem::Line, QRectF(0, 24, largura, 0));
    // The client's third phone (the one for returns); its main phone when it has none.
    QSqlQuery cli = Database::exec(QStringLiteral("Select FinCli.NomCli, FinCli.CgcCli, FinCli.InsCli,"
                                                  " iif(coalesce(trim(FinCli.Fo3Cli), '') = '', FinCli.Pt1Cli, FinCli.Pt3Cli),"
                                                  " iif(coalesce(trim(FinCli.Fo3Cli), '') = '', FinCli.Fo1Cli, FinCli.Fo3Cli),"
                                                  " FinCli.Em1Cli From FinCli Where FinCli.CodCli = :CodCli"),
                                   {{QStringLiteral("CodCli"), cab.value(QStringLiteral("CODCLI"))}});
    // They stay empty if the client is not found, and the captions below are then printed alone.
    QString nomCli, cgc, ins, ema, fone;
    if (cli.next()) {
        nomCli = cli.value(0).toString().trimmed();
        cgc = FormataCNPJCPF(cli.value(1).toString().trimmed());
        ins = cli.value(2).toString().trimmed();
        // Area code and number were chosen in the select by the same test on Fo3Cli, so the code
        // belongs to the number beside it.
        const QString prefixo = cli.value(3).toString().trimmed();
        // The parentheses appear only with an area code: "11" and "5555-0100" give "(11)
        // 5555-0100", no code gives "5555-0100".
        fone = prefixo.isEmpty() ? cli.value(4).toString().trimmed()
                                 : QStringLiteral("(") + prefixo + QStringLiteral(") ") + cli.value(4).toString().trimmed();
        ema = cli.value(5).toString().trimmed();
    }
    rotulo(topo, QRectF(0, 26, 80, 4),
           QStringLiteral("Processo emitido em: ")
               + cab.value(QStringLiteral("DTEDEV")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    rotulo(topo, QRectF(0, 30, 150, 4), QStringLiteral("Cliente:  ") + texto(cab, "CODCLI") + QStringLiteral(" ") + nomCli, 9,
           true);
    rotulo(topo, QRectF(150, 30, 60, 4), QStringLiteral("Cnpj/Cpf:  ") + cgc);
    rotulo(topo, QRectF(210, 30, 67, 4), QStringLiteral("Inscrição estadual: ") + ins);
    rotulo(topo, QRectF(0, 34, 150, 4), QStringLiteral("E_mail:  ") + ema);
    rotulo(topo, QRectF(150, 34, 127, 4), QStringLiteral("Fone:  ") + fone);
    // The customer's note number, used here and again in the group header; 0 means none and is
    // printed as a blank.
    const int nfsCli = cab.value(QStringLiteral("NFSCLI")).toInt();
    rotulo(topo, QRectF(0, 38, 100, 4),
           QStringLiteral("No. da nota fiscal do cliente: ") + (nfsCli > 0 ? QString::number(nfsCli) : QString()));
    rotulo(topo, QRectF(100, 38, 120, 4),
           QStringLiteral("Data de emissão da nota fiscal do cliente: ")
               + cab.value(QStringLiteral("DTENFE")).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    topo.add(ReportItem::Line, QRectF(0, 44, largura, 0));

    // The CFOP of the operation: each returned item's CFOP once, as the sale it undoes, with the
    // nature (an item returned with nothing is no part of the operation).
    QStringList cfops;
    // "Distinct" works on the stored codes, but two different codes can print alike: "1202" and
    // "5202" both become "5.202". The list is therefore checked once more on the printed form.
    QSqlQuery qc = Database::exec(QStringLiteral("Select Distinct FatDv2.CodCfo From FatDv2 Where FatDv2.Id_FatDev = :Id"
                                                 " and FatDv2.UltQtd > 0"),
                                  {{QStringLiteral("Id"), id}});
    while (qc.next())
        if (const QString c = cfopImpresso(qc.value(0).toString()); !c.isEmpty() && !cfops.contains(c))
            cfops << c;
    // The height depends on how many codes were found, so the list has to be complete before the
    // band is added: 4.5 for each row plus 6, which makes 15 for two codes.
    ReportBand &cfop = r.addBand(BandKind::Title, 6 + 4.5 * cfops.size());
    rotulo(cfop, QRectF(0, 0, 100, 5), QStringLiteral("Código fiscal para a operação (CFOP):"), 8, true);
    for (int i = 0; i < cfops.size(); ++i) {
        rotulo(cfop, QRectF(100, 4.5 * i, 20, 4.5), cfops.at(i));
        // The header has one nature of operation, so the same text stands beside each code.
        rotulo(cfop, QRectF(125, 4.5 * i, 150, 4.5), texto(cab, "DESNAT"));
    }

    ReportBand &grupo = r.addBand(BandKind::GroupHeader, 22, 0);
    rotulo(grupo, QRectF(0, 1, 150, 5), QStringLiteral("Itens dentro do prazo de garantia"), 9, true);
    rotulo(grupo, QRectF(0, 7, 45, 4), QStringLiteral("Notas fiscais devolvidas "), 8, true);
    rotulo(grupo, QRectF(45, 7, 50, 4), QStringLiteral("Nossa Nota Fiscal: ") + texto(cab, "NUMNFS"));
    rotulo(grupo, QRectF(95, 7, 50, 4),
           QStringLiteral("Nota fiscal de no.: ") + (nfsCli > 0 ? QString::number(nfsCli) : QString()));
    // One return: the sales invoice of its items is one (its first row tells it).
    itens.first();
    // Without returned items there is no first row to read, and the invoice date and the seller
    // are left blank.
    const bool temItens = itens.isActive() && !itens.isEmpty();
    rotulo(grupo, QRectF(145, 7, 55, 4),
           QStringLiteral("Emitida em: ")
               + (temItens ? itens.value(QStringLiteral("DTEFAT")).toDate().toString(QStringLiteral("dd/MM/yyyy")) : QString()));
    rotulo(grupo, QRectF(200, 7, 77, 4),
           QStringLiteral("Vendedor: ") + (temItens ? itens.value(QStringLiteral("APEVEN")).toString().trimmed() : QString()));
    // One table for heads and values, so the two cannot drift apart. Each x is the previous x plus
    // its width, from 0 to 277; widening a column means moving all those to its right. An empty
    // format marks a text column, which stays on the left.
    const struct
    {
        const char *t;
        double x, w;
        const char *campo;
        const char *formato;
    } cols[] = {{"CFOP", 0, 12, "CFOPIMP", ""},          {"Código", 12, 30, "CODITE", ""},
                {"Descrição", 42, 60, "DESDV2", ""},      {"Qtde", 102, 16, "ULTQTD", "#0.00"},
                {"Valor unitário", 118, 25, "VLQDV2", "#0.00"}, {"Total item", 143, 20, "TOTDV2", "#0.00"},
                {"% ICMS", 163, 15, "ICMDV2", "#0.00"},   {"Total ICMS", 178, 21, "TOTICMITEM", "#0.00"},
                {"% IPI", 199, 14, "IPIDV2", "#0.00"},    {"Total IPI", 213, 20, "TOTIPI", "#0.00"},
                {"Desc. ICMS", 233, 22, "TOTDSR", "#0.00"}, {"% IVA", 255, 22, "MRGSUB", "#0.####"}};
    // A number's head stands over its value, at the column's right edge: no head runs into the next.
    for (const auto &c : cols) {
        // Inside this loop cab is the head's item and hides the header record of the same name.
        ReportItem &cab = rotulo(grupo, QRectF(c.x, 14, c.w, 5), QString::fromUtf8(c.t), 8, true);
        if (*c.formato)
            cab.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    grupo.add(ReportItem::Line, QRectF(0, 20, largura, 0));

    ReportBand &item = r.addBand(BandKind::Detail, 5);
    // Same table as the heads. campo aligns to the right whenever a format is given, which puts
    // each number under its right-aligned head.
    for (const auto &c : cols)
        if (*c.campo)
            campo(item, QRectF(c.x, 0, c.w, 4), QString::fromLatin1(c.campo), QString::fromLatin1(c.formato));

    // Totals of the return, from its decimals.
    ReportBand &totais = r.addBand(BandKind::Summary, 78);
    totais.add(ReportItem::Line, QRectF(0, 1, largura, 0));
    // Formats a total of the header record; a null or missing column is formatted as a default
    // Decimal instead of failing.
    auto dinheiro = [&cab](const char *c, const QString &f = QStringLiteral("#0.00")) { return formatNumber(decimal(cab, c), f); };
    const struct
    {
        const char *rot;
        QString valor;
    } linhas[] = {{"Base de cálculo do ICMS", dinheiro("BASICM")},
                  {"Valor do ICMS", dinheiro("TOTICM")},
                  {"Base de cálculo do ICMS substituição", dinheiro("BASSUB")},
                  {"Valor do ICMS substituição", dinheiro("TOTSUB")},
                  {"Total de produtos", dinheiro("TOTDEV")},
                  {"Valor do frete", dinheiro("TOTFRT")},
                  {"Valor do seguro", dinheiro("TOTSEG")},
                  {"Outras despesas acessórias", dinheiro("TOTOUTDESP")},
                  {"Valor total do IPI", dinheiro("TOTIPI")},
                  {"Valor total da nota", dinheiro("TOTGER", QStringLiteral("##0.00"))},
                  {"Total desconto ICMS obrigatório  ", dinheiro("TOTDSR")},
                  {"Valor Pis", dinheiro("TOTPIS")},
                  {"Valor Cofins", dinheiro("TOTCOF")}};
    // Fills a grid of four columns, row by row. Entry 5, "Valor do frete", falls in column 1 of
    // row 1, at x 69 and y 8. The 13 entries take four rows, the last at y 18, clear of the rule
    // at 24; there is room for 16, and a 17th would run into that rule.
    for (int i = 0; i < int(std::size(linhas)); ++i) {
        const double col = (i % 4) * 69;
        const double lin = 3 + (i / 4) * 5;
        rotulo(totais, QRectF(col, lin, 46, 4.5), QString::fromUtf8(linhas[i].rot));
        ReportItem &v = rotulo(totais, QRectF(col + 46, lin, 20, 4.5), linhas[i].valor, 8, true);
        v.align = Qt::AlignRight | Qt::AlignVCenter;
    }
    totais.add(ReportItem::Line, QRectF(0, 24, largura, 0));
    // The credit is TOTDEV, the total of products, not the note's total TOTGER. The two captions
    // after it are printed without a value.
    rotulo(totais, QRectF(0, 26, 80, 5), QStringLiteral("Credito disponibilizado: ") + dinheiro("TOTDEV"), 9, true);
    rotulo(totais, QRectF(90, 26, 60, 5), QStringLiteral("Utilizado:"), 9);
    rotulo(totais, QRectF(160, 26, 80, 5), QStringLiteral("Saldo disponivel:"), 9);
    rotulo(totais, QRectF(0, 32, 40, 5), QStringLiteral("Alegações do cliente:"), 8, true);
    // Starts at 32 and has the space down to 60, where the conditions begin, for a complaint of
    // several lines.
    ReportItem &obs = rotulo(totais, QRectF(40, 32, 237, 5), texto(cab, "OBSMDV"));
    obs.multiLine = true;
    // One running text cut by hand into printed lines: the second entry's sentence goes on in the
    // third, so a change of wording has to keep them in order and within the page width.
    const char *condicoes[] = {
        "Antes de enviar a mercadoria, favor passar por fax uma cópia da NF de devolução, após o envio da mercadoria "
        "enviar um fax do comprovante da transportadora ",
        "Só receberemos devoluções com frete CIF (Frete Pago pelo cliente). Após analise técnica, caso não seja constatado "
        "defeito de fabricação, e sim defeito",
        "proveniente(s) de uso inadequado, o comprador receberá mercadoria devolvida em perfeito estado."};
    // Rows at 60, 65 and 70 end at 74.5, inside the band's height of 78. One more condition would
    // need a taller band.
    for (int i = 0; i < 3; ++i)
        rotulo(totais, QRectF(0, 60 + 5 * i, largura, 4.5), QString::fromUtf8(condicoes[i]), 7);

    ReportBand &rodape = r.addBand(BandKind::PageFooter, 6);
    ReportItem &pag = rodape.add(ReportItem::PageNumber, QRectF(200, 1, 77, 4), QStringLiteral("Página: %1 de %2"));
    pag.fontSize = 8;
    pag.align = Qt::AlignRight | Qt::AlignVCenter;

    // Reads the items through the pointer in r.dataset, so it has to stay before the return, while
    // itens exists.
    ReportDocument doc = r.build();
    doc.title = r.title;
    return doc;
}
