/*
 * Prints the slips of one SeqArq, one page each, in three steps that a caller chains: rows are
 * read from the database, each row becomes a set of ready texts, and the texts are placed on a
 * page in millimetres. Differences between banks are settled in the middle step, and the layout
 * varies only in one box, chosen by a caption. Barcode, typeable line and bank's number are taken
 * as stored on the row, so the positions cut out of them depend on the layouts that BoletoCodigos
 * builds.
 */
#include "cancellation/BoletoImpressao.h"

#include <QSqlQuery>

#include "cancellation/BoletoCodigos.h"
#include "platform/db/Database.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"

namespace {

const QString kValor = QStringLiteral("###,###,##0.00");
const QString kData = QStringLiteral("dd/MM/yyyy");

QString data(const QDate &d) { return d.isValid() ? d.toString(kData) : QString(); }

/// "XXXXX-D": the text without its last character, "-", the last character.
QString comDigito(const QString &t)
{
    // "123456" gives "12345-6"; a single character or an empty text has nothing to split and comes
    // back unchanged.
    return t.size() < 2 ? t : t.chopped(1) + QLatin1Char('-') + t.right(1);
}

/// The first two characters of an instruction code read as a number (0 when they are not one).
int instrucao(const QString &codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().left(2).toInt(&ok);
    return ok ? n : 0;
}

QString nomeCarteiraSantander(const QString &codTco)
{
    switch (codTco.trimmed().toInt()) {
    case 101:
        return QStringLiteral("COBRANÇA SIMPLES - RCR");
    case 102:
        return QStringLiteral("COBRANÇA SIMPLES - CSR");
    case 201:
        return QStringLiteral("COBRANÇA PENHOR - RCR");
    // Text that is not a number reads as 0 and ends here too, so an unlisted code prints as
    // itself.
    default:
        return codTco.trimmed();
    }
}

/// Places the items of one page (millimetres from the paper's corner).
struct Pagina
{
    // Held by reference, so the page must not move while this helper is in use.
    ReportPage &pagina;

    // Adds an item and returns it for the caller to finish. Use the reference before adding
    // another item, since growing the list may move it. The rectangle is set on both the item and
    // its placement.
    PlacedItem &item(ReportItem::Kind kind, const QRectF &r, const QString &texto)
    {
        PlacedItem p;
        p.item.kind = kind;
        p.item.rect = r;
        p.rect = r;
        p.text = texto;
        pagina.items.push_back(p);
        return pagina.items.back();
    }
    // A line break in the text itself switches multi-line mode on, so the three-line memo needs no
    // flag from its caller.
    void texto(double x, double y, double w, double h, const QString &t, double tamanho = 6.5, bool negrito = false,
               Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter)
    {
        PlacedItem &p = item(ReportItem::Label, QRectF(x, y, w, h), t);
        p.item.fontSize = tamanho;
        p.item.bold = negrito;
        p.item.align = alinha;
        p.item.multiLine = t.contains(QLatin1Char('\n'));
    }
    void caixa(double x, double y, double w, double h) { item(ReportItem::Box, QRectF(x, y, w, h), {}); }
    void linha(double x1, double y1, double x2, double y2) { item(ReportItem::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)), {}); }
    /// A framed field: its caption on top, its value under it.
    void campo(double x, double y, double w, double h, const QString &rotulo, const QString &valor,
               Qt::Alignment alinha = Qt::AlignLeft | Qt::AlignVCenter, double tamanho = 8)
    {
        // The caption takes the top 3 mm and the value the rest: 3.8 mm in a box 7 mm high. An
        // empty value leaves a captioned blank box.
        caixa(x, y, w, h);
        texto(x + 0.8, y + 0.3, w - 1.6, 2.8, rotulo, 5.5);
        if (!valor.isEmpty())
            texto(x + 0.8, y + 3.0, w - 1.6, h - 3.2, valor, tamanho, true, alinha);
    }
    void recorte(double y)
    {
        PlacedItem &l = item(ReportItem::Line, QRectF(QPointF(10, y), QPointF(200, y)), {});
        l.item.penWidth = 0.1;
        texto(170, y - 3.2, 30, 3, QStringLiteral("Recortar aqui"), 5.5, false, Qt::AlignRight | Qt::AlignVCenter);
    }
    // Draws a band 8 mm high, cut at x 51 and 75 into bank name, bank code and typeable line. The
    // boxes under it start 9 mm below y.
    void cabecalhoBanco(double y, const TextosBoleto &b)
    {
        texto(10, y, 40, 8, b.nomeBanco, 9, true);
        linha(51, y, 51, y + 8);
        texto(51, y, 24, 8, b.codigoBanco, 15, true, Qt::AlignCenter);
        linha(75, y, 75, y + 8);
        texto(76, y, 124, 8, b.linha, 9, true, Qt::AlignRight | Qt::AlignVCenter);
        linha(10, y + 8, 200, y + 8);
    }
};

} // namespace

QString BoletoImpressao::titulo()
{
    return QStringLiteral("Emissão de boleto bancário");
}

// Today's date comes in as an argument instead of being read from the clock. Fields that a bank's
// case leaves unset stay empty and print blank.
TextosBoleto BoletoImpressao::textos(const FolhaBoleto &f, const ContextoLogin &c, const QDate &hoje)
{
    TextosBoleto t;
    t.apeEmp = c.apeEmp;
    t.nomEmp = c.nomEmp;
    t.endEmp = c.endEmp;
    t.refEmp = c.cidUfCepEmp;
    t.cgcEmp = QStringLiteral("CPF/CNPJ: ") + c.cgcEmp;
    // The company's own phone and fax, whatever the logged user has.
    t.fonEmp = c.foneEmp.trimmed().isEmpty() ? QString() : QStringLiteral("Telefone: ") + c.foneEmp;
    t.faxEmp = c.faxEmp.trimmed().isEmpty() ? QString() : QStringLiteral("Fax: ") + c.faxEmp;
    t.notaFiscal = QString::number(f.numCre);
    t.vencimentoTopo = data(f.dtvCrp);

    const BoletoCodigos::TextosBanco banco = BoletoCodigos::textosBanco(f.codBan);
    t.nomeBanco = banco.nome;
    t.codigoBanco = banco.codigo;
    t.localPagamento = banco.localPagamento;

    const QString agb = f.codAgb.trimmed();
    const QString cnb = f.codCnb.trimmed();
    const QString tco = f.codTco.trimmed();
    const QString nosNum = f.nosNum.trimmed();
    const QString barras = f.codBar.trimmed();
    // The last character of each part is taken as its check digit: "12345" and "678901" give
    // "1234-5/67890-1".
    const QString agenciaConta = comDigito(agb) + QLatin1Char('/') + comDigito(cnb);
    switch (f.codBan) {
    // The free field starts at index 19 with six zeros, so the agreement's 7 digits and the
    // sequence's 10 fill indexes 25 to 41.
    case 1:
        t.codigoBeneficiario = agenciaConta;
        t.agenciaCodigo = agenciaConta;
        // The number as the barcode carries it: the agreement and the 10-digit sequence.
        t.nossoNumero = barras.mid(25, 17);
        t.carteira = tco;
        break;
    case 33:
        t.codigoBeneficiario = f.nroCon.trimmed();
        // chopped() must not be asked for more characters than the text has, hence the qMin for an
        // empty agency. "12345" prints as "1234".
        t.agenciaCodigo = agb.chopped(qMin<qsizetype>(1, agb.size())) + QStringLiteral(" / ") + f.nroCon.trimmed();
        t.nossoNumero = comDigito(nosNum);
        break;
    case 237:
        t.codigoBeneficiario = comDigito(cnb);
        t.agenciaCodigo = agenciaConta;
        // Only the second and third characters of the carteira are printed: "009" gives "09".
        t.nossoNumero = tco.mid(1, 2) + QLatin1Char('/') + comDigito(nosNum);
        t.carteira = tco.mid(1, 2);
        break;
    case 341:
        // Read as five digits and a check digit, so "123456" gives "12345-6". It must be set
        // before agenciaCodigo, which reuses it.
        t.codigoBeneficiario = cnb.left(5) + QLatin1Char('-') + cnb.mid(5, 1);
        t.agenciaCodigo = agb.rightJustified(4, QLatin1Char('0')) + QLatin1Char('/') + t.codigoBeneficiario;
        // The number is stored without its check digit; the barcode carries it after the number.
        t.nossoNumero = tco + QLatin1Char('/') + nosNum + QLatin1Char('-') + barras.mid(30, 1);
        t.carteira = tco;
        break;
    case 748:
        // Agency "01234", post "05" and beneficiary "12345" give "0123.05.12345".
        t.codigoBeneficiario = agb.chopped(qMin<qsizetype>(1, agb.size())) + QLatin1Char('.') + f.posSic.trimmed()
                               + QLatin1Char('.') + f.benSic.trimmed();
        t.agenciaCodigo = t.codigoBeneficiario;
        // Splits the nine digits that the sicredi routine builds: "242000015" prints as
        // "24/200001-5".
        t.nossoNumero = nosNum.left(2) + QLatin1Char('/') + nosNum.mid(2, 6) + QLatin1Char('-') + nosNum.mid(8, 1);
        t.carteira = tco;
        break;
    default:
        break;
    }

    t.linha = f.linDig.trimmed();
    t.vencimento = data(f.dtvCrp);
    t.documento = QStringLiteral("%1/%2").arg(f.numCre).arg(f.numCrp);
    t.contrato = f.nroCtr >= 1 ? QString::number(f.nroCtr) : QString();
    t.valor = formatNumber(f.vlpCrp, kValor);
    t.memo = c.nomEmp + QStringLiteral(" - CNPJ: ") + c.cgcEmp + QLatin1Char('\n') + c.endEmp + QLatin1Char('\n') + c.cidUfCepEmp;
    t.dataDocumento = data(f.dteCre);
    t.dataProcessamento = data(hoje);
    // documento recognises the single-box layout by this caption, so changing the word here
    // changes the page as well.
    if (f.codBan == 33) {
        t.rotuloUsoBanco = QStringLiteral("Carteira");
        t.nomeCarteira = nomeCarteiraSantander(tco);
        t.especie = QStringLiteral("REAL");
        t.aceite = QStringLiteral("NÃO");
    } else {
        t.rotuloUsoBanco = QStringLiteral("Uso do Banco/Convênio");
        t.especie = QStringLiteral("R$");
        t.aceite = QStringLiteral("N");
    }

    // Five fixed slots, one for each printed line: a slot whose condition fails stays empty and
    // the others keep their place.
    t.instrucoes = QStringList(5, QString());
    // Code 66 in either column replaces protest with negativation: the first line stays empty and
    // the fourth carries the notice, with the same QtdPro as its days, instead of Mensg2.
    const bool negativa = instrucao(f.in1Cnb) == 66 || instrucao(f.in2Cnb) == 66;
    if (f.qtdPro > 0 && !negativa)
        t.instrucoes[0] = QStringLiteral("Protestar %1 dias corridos após o vencimento").arg(f.qtdPro);
    // ValJur is a monthly percentage, so 3000 stands for 100 times 30 days: 1500.00 at 2 gives
    // 3000 / 3000 = 1.00 a day. The product keeps 8 decimals, and only the division goes down to
    // cents.
    if (f.valJur > Decimal(0))
        t.instrucoes[1] = QStringLiteral("Após o vencimento cobrar mora de R$ ")
                          + formatNumber(f.vlpCrp.multiplied(f.valJur, 8).divided(Decimal(3000), 2), kValor)
                          + QStringLiteral(" ao dia");
    // A percentage of the whole amount, with no days in it: 2 on 1500.00 gives 30.00.
    if (f.perMulta > Decimal(0))
        t.instrucoes[2] = QStringLiteral("Após o vencimento cobrar multa de R$ ")
                          + formatNumber(f.vlpCrp.multiplied(f.perMulta, 8).divided(Decimal(100), 2), kValor);
    t.instrucoes[3] = negativa ? QStringLiteral("SUJEITO A NEGATIVAÇÃO APÓS ")
                                     + (f.qtdPro > 0 ? QString::number(f.qtdPro) + QStringLiteral(" DIAS ") : QString())
                                     + QStringLiteral("CORRIDOS DO VENCIMENTO")
                               : f.mensg2.trimmed();
    t.instrucoes[4] = f.mensg3.trimmed();

    // The formatted length tells the two apart, as a punctuated CNPJ has 18 characters and a CPF
    // 14. A customer without a document gets no caption.
    const QString documento = FormataCNPJCPF(f.cgcCli);
    const QString prefixo = documento.trimmed().isEmpty() ? QString()
                            : documento.size() > 16       ? QStringLiteral(" - CNPJ: ")
                                                          : QStringLiteral(" - CPF: ");
    t.pagador = QString::number(f.codCli) + QLatin1Char(' ') + (f.nomCli.trimmed() + prefixo + documento).trimmed();
    // Each later part brings its own separator, so a blank one adds nothing: "RUA", "A", "10",
    // blank and "CENTRO" give "RUA A, 10 CENTRO".
    QString e1 = f.tecCli.trimmed().isEmpty() ? f.encCli.trimmed() : f.tecCli.trimmed() + QLatin1Char(' ') + f.encCli.trimmed();
    if (!f.nrcCli.trimmed().isEmpty())
        e1 += QStringLiteral(", ") + f.nrcCli.trimmed();
    if (!f.rfcCli.trimmed().isEmpty())
        e1 += QLatin1Char(' ') + f.rfcCli.trimmed();
    if (!f.bacCli.trimmed().isEmpty())
        e1 += QLatin1Char(' ') + f.bacCli.trimmed();
    t.endereco1 = e1;
    QString e2 = f.ufcCli.trimmed().isEmpty() ? f.cicCli.trimmed() : f.cicCli.trimmed() + QStringLiteral(" - ") + f.ufcCli.trimmed();
    const QString cep = f.cecCli.trimmed();
    // Eight bare digits are expected: "01310100" becomes "01310-100".
    if (!cep.isEmpty())
        e2 += (e2.isEmpty() ? QString() : QStringLiteral(" ")) + cep.left(5) + QLatin1Char('-') + cep.mid(5, 3);
    t.endereco2 = e2;
    t.barras = barras;
    return t;
}

// Returns one entry for each row found, in the order of NumCre and NumCrp, which becomes the page
// order. No match gives an empty list.
QList<FolhaBoleto> BoletoImpressao::folhas(const QString &chave)
{
    // The left joins keep a slip whose account or customer row is missing, with those columns
    // NULL; a second FinCnb row for the same account would repeat the slip. The slip's own
    // PerMulta wins over the account's, even when it is 0. Values are read below by position, so a
    // column inserted in the middle shifts all the later numbers.
    QSqlQuery q = Database::exec(
        QStringLiteral("Select B.CodBan, B.CodAgb, B.CodCnb, B.CodTco, B.NosNum, B.NroCon, B.NroCtr, B.LinDig, B.CodBar,"
                       " B.PosSic, B.BenSic, B.NumCre, B.NumCrp, B.DteCre, B.DtvCrp, B.VlpCrp, B.CodCli,"
                       " N.QtdPro, N.ValJur, Coalesce(B.PerMulta, N.PerMulta) as PerMulta, N.Mensg2, N.Mensg3, N.In1Cnb,"
                       " N.In2Cnb, C.NomCli, C.CgcCli, C.TecCli, C.EncCli, C.NrcCli, C.RfcCli, C.BacCli, C.CicCli,"
                       " C.UfcCli, C.CecCli"
                       " From FatBol B"
                       " Left Join FinCnb N On N.CodBan = B.CodBan and N.CodAgb = B.CodAgb and N.CodCnb = B.CodCnb"
                       " Left Join FinCli C On C.CodCli = B.CodCli"
                       " Where B.SeqArq = :SeqArq and B.FlgEmi = 'Sim'"
                       " Order by B.NumCre, B.NumCrp"),
        {{QStringLiteral("SeqArq"), chave}});
    QList<FolhaBoleto> r;
    auto s = [&q](int i) { return q.value(i).toString().trimmed(); };
    // NULL or an unreadable number falls back to a default Decimal instead of stopping the print.
    auto d = [&q](int i) { return Decimal::fromVariant(q.value(i)).value_or(Decimal()); };
    while (q.next()) {
        FolhaBoleto f;
        f.codBan = q.value(0).toInt();
        f.codAgb = s(1);
        f.codCnb = s(2);
        f.codTco = s(3);
        f.nosNum = s(4);
        f.nroCon = s(5);
        f.nroCtr = q.value(6).toInt();
        f.linDig = s(7);
        f.codBar = s(8);
        f.posSic = s(9);
        f.benSic = s(10);
        f.numCre = q.value(11).toInt();
        f.numCrp = q.value(12).toInt();
        f.dteCre = q.value(13).toDate();
        f.dtvCrp = q.value(14).toDate();
        f.vlpCrp = d(15);
        f.codCli = q.value(16).toInt();
        f.qtdPro = q.value(17).toInt();
        f.valJur = d(18);
        f.perMulta = d(19);
        f.mensg2 = s(20);
        f.mensg3 = s(21);
        f.in1Cnb = s(22);
        f.in2Cnb = s(23);
        f.nomCli = s(24);
        f.cgcCli = s(25);
        f.tecCli = s(26);
        f.encCli = s(27);
        f.nrcCli = s(28);
        f.rfcCli = s(29);
        f.bacCli = s(30);
        f.cicCli = s(31);
        f.ufcCli = s(32);
        f.cecCli = s(33);
        r.append(f);
    }
    return r;
}

// Each page has three bands: the header down to y 49, the payer's receipt down to 133 and the
// compensation slip below. Coordinates are absolute, so resizing one box means moving its
// neighbours too. An empty list gives a document without pages.
ReportDocument BoletoImpressao::documento(const QList<TextosBoleto> &boletos)
{
    ReportDocument doc;
    doc.title = titulo();
    doc.page.margins = QMarginsF(10, 10, 10, 10);
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    for (const TextosBoleto &b : boletos) {
        doc.pages.emplace_back();
        // A new helper for each slip, because adding a page may move the earlier ones and leave an
        // old reference dangling.
        Pagina p{doc.pages.back()};

        // Beneficiary header.
        p.texto(10, 10, 125, 6, b.apeEmp, 11, true);
        p.texto(10, 16, 125, 4.5, b.nomEmp, 8);
        p.texto(10, 20.5, 125, 4.5, b.endEmp, 8);
        p.texto(10, 25, 125, 4.5, b.refEmp, 8);
        p.texto(10, 29.5, 125, 4.5, b.cgcEmp, 8);
        p.texto(10, 34, 60, 4.5, b.fonEmp, 8);
        p.texto(70, 34, 65, 4.5, b.faxEmp, 8);
        p.texto(138, 10, 27, 6, QStringLiteral("NOTA FISCAL:"), 8, true);
        p.texto(165, 10, 35, 6, b.notaFiscal, 10, true, direita);
        p.texto(138, 16, 27, 6, QStringLiteral("VENCIMENTO:"), 8, true);
        p.texto(165, 16, 35, 6, b.vencimentoTopo, 10, true, direita);
        p.texto(10, 40, 190, 5, QStringLiteral("PREZADO(A) CLIENTE, A DATA DO VENCIMENTO ESTA CONFORME COMBINADO"), 8, true);
        p.recorte(49);

        // Payer's receipt.
        p.cabecalhoBanco(52, b);
        // This box of 14 mm stands beside two rows of 7 mm, so both columns end at 75.
        p.campo(10, 61, 100, 14, QStringLiteral("Beneficiário"), b.memo, Qt::AlignLeft | Qt::AlignTop, 6.5);
        p.campo(110, 61, 45, 7, QStringLiteral("Vencimento"), b.vencimento, direita);
        p.campo(155, 61, 45, 7, QStringLiteral("Nosso Número"), b.nossoNumero, direita);
        p.campo(110, 68, 45, 7, QStringLiteral("Número do Documento"), b.documento, direita);
        p.campo(155, 68, 45, 7, QStringLiteral("Contrato"), b.contrato, direita);
        // The widths of a row add up to 190: 60 + 20 + 55 + 55 here, 47 + 47 + 48 + 48 in the
        // next.
        p.campo(10, 75, 60, 7, QStringLiteral("Codigo do Beneficiário"), b.codigoBeneficiario);
        p.campo(70, 75, 20, 7, QStringLiteral("Espécie"), QStringLiteral("R$"));
        p.campo(90, 75, 55, 7, QStringLiteral("(=) Valor do Documento"), b.valor, direita);
        p.campo(145, 75, 55, 7, QStringLiteral("(-)Desconto/Abatimento"), {});
        p.campo(10, 82, 47, 7, QStringLiteral("(-)Outras deduções"), {});
        p.campo(57, 82, 47, 7, QStringLiteral("(+)Mora/Multa"), {});
        p.campo(104, 82, 48, 7, QStringLiteral("(+)Outros Acréscimos"), {});
        p.campo(152, 82, 48, 7, QStringLiteral("(=) Valor do Documento"), b.valor, direita);
        p.campo(10, 89, 190, 7, QStringLiteral("Pagador"), b.pagador);
        p.caixa(10, 96, 190, 26);
        p.texto(10.8, 96.3, 188, 3, QStringLiteral("Instruções de responsabilidade do BENEFICIÁRIO. Qualquer dúvida sobre"
                                                   " este boleto, contate o BENEFICIÁRIO."), 5.5);
        // value() gives empty text past the end of the list, so a shorter list prints blank lines.
        // The fifth line ends at 120.8, inside the box that closes at 122.
        for (int i = 0; i < 5; ++i)
            p.texto(11, 100 + i * 4.2, 188, 4, b.instrucoes.value(i), 7.5, true);
        p.texto(140, 122.5, 60, 3.5, QStringLiteral("Autenticação Mecânica"), 6, false, direita);
        p.recorte(133);

        // Compensation slip.
        p.cabecalhoBanco(136, b);
        // From here the left column is 140 mm wide and the right one 50, and each row starts where
        // the one above ends: 145, 153, 164, 171 and 178.
        p.campo(10, 145, 140, 8, QStringLiteral("Local de Pagamento"), b.localPagamento, Qt::AlignLeft | Qt::AlignVCenter, 7);
        p.campo(150, 145, 50, 8, QStringLiteral("Vencimento"), b.vencimento, direita, 10);
        p.campo(10, 153, 140, 11, QStringLiteral("Beneficiário"), b.memo, Qt::AlignLeft | Qt::AlignTop, 6.5);
        p.campo(150, 153, 50, 11, QStringLiteral("Agencia\\Codigo do Beneficiário"), b.agenciaCodigo, direita);
        p.campo(10, 164, 28, 7, QStringLiteral("Data do Documento"), b.dataDocumento);
        p.campo(38, 164, 32, 7, QStringLiteral("Nº do Documento"), b.documento);
        p.campo(70, 164, 20, 7, QStringLiteral("Espécie DOC."), QStringLiteral("DM"));
        p.campo(90, 164, 15, 7, QStringLiteral("Aceite"), b.aceite);
        p.campo(105, 164, 45, 7, QStringLiteral("Data do processamento"), b.dataProcessamento);
        p.campo(150, 164, 50, 7, QStringLiteral("Nosso Número"), b.nossoNumero, direita);
        // Santander: one box "Carteira" with the portfolio's name where the others show two.
        if (b.rotuloUsoBanco != QLatin1String("Carteira")) {
            p.campo(10, 171, 28, 7, b.rotuloUsoBanco, {});
            p.campo(38, 171, 22, 7, QStringLiteral("Carteira"), b.carteira);
        } else {
            // One box of 50 mm replaces the 28 + 22 of the other banks, so the boxes from x 60 on
            // stay where they are.
            p.campo(10, 171, 50, 7, b.rotuloUsoBanco, b.nomeCarteira, Qt::AlignLeft | Qt::AlignVCenter, 7);
        }
        p.campo(60, 171, 20, 7, QStringLiteral("Espécie"), b.especie);
        p.campo(80, 171, 35, 7, QStringLiteral("Quantidade"), {});
        p.campo(115, 171, 35, 7, QStringLiteral("Valor"), b.valor, direita);
        p.campo(150, 171, 50, 7, QStringLiteral("(=) Valor do Documento"), b.valor, direita);
        // Its 35 mm match the five boxes of 7 mm stacked on its right, and both end at 213.
        p.caixa(10, 178, 140, 35);
        p.texto(10.8, 178.3, 138, 3, QStringLiteral("Instruções de responsabilidade do BENEFICIÁRIO. Qualquer dúvida sobre"
                                                    " este boleto, contate o BENEFICIÁRIO."), 5.5);
        for (int i = 0; i < 5; ++i)
            p.texto(11, 182 + i * 4.2, 138, 4, b.instrucoes.value(i), 7.5, true);
        const QStringList direitos{QStringLiteral("(-)Desconto/Abatimento"), QStringLiteral("(-)Outras deduções"),
                                   QStringLiteral("(+)Mora / Multa"), QStringLiteral("(+)Outros Acréscimos"),
                                   QStringLiteral("(=) Valor Cobrado")};
        for (int i = 0; i < direitos.size(); ++i)
            p.campo(150, 178 + i * 7, 50, 7, direitos[i], {});
        p.caixa(10, 213, 190, 17);
        p.texto(10.8, 213.3, 20, 3, QStringLiteral("Pagador"), 5.5);
        p.texto(11, 216, 188, 4.5, b.pagador, 8, true);
        p.texto(11, 220.5, 188, 4.5, b.endereco1, 8);
        p.texto(11, 225, 188, 4.5, b.endereco2, 8);
        p.texto(10, 230.5, 60, 3.5, QStringLiteral("Sacador Avalista"), 6);
        p.texto(140, 230.5, 60, 3.5, QStringLiteral("Código de Baixa:"), 6);
        p.texto(110, 234.5, 90, 3.5, QStringLiteral("Autenticação Mecânica / Ficha de compensação"), 6, false, direita);
        // Interleaved 2 of 5 codes digits in pairs and so needs an even count; 44 digits make 22
        // pairs. A slip without a stored barcode still gets its page, without the bars.
        if (!b.barras.isEmpty()) {
            PlacedItem &bar = p.item(ReportItem::Barcode, QRectF(15, 240, 103, 13), b.barras);
            bar.item.symbology = Barcode::Symbology::Interleaved2of5;
        }
    }
    return doc;
}
