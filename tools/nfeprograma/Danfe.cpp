/*
 * Lays out the printable DANFE from the XML of an NF-e. `leNota` flattens the XML into maps from
 * path to text, and `montaDanfe` reads those maps and places text, boxes and bars at fixed
 * positions through `Folhas`, which draws on the last page of the document. A vertical cursor runs
 * down the first page from block to block; the item rows open further pages as needed, each under
 * the same head, and the additional information closes the last page. A missing element is not an
 * error: it prints blank, or as zero where a number is formatted.
 */
#include "Danfe.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QXmlStreamReader>

namespace standin {

namespace {

/// The nfeProc read flat: each element's text by its path below infNFe ("emit/xNome"), the
/// first occurrence; the items and instalments as lists of the same.
struct NotaLida
{
    // Header values, including the protocol's. An absent path reads as an empty string through
    // `valor`, so absent and empty look the same.
    QHash<QString, QString> campos;
    QList<QHash<QString, QString>> itens;
    QList<QHash<QString, QString>> duplicatas;
    // The 44 characters of the access key, without the "NFe" that precedes them in the Id.
    QString chave;
    QString valor(const QString &caminho) const { return campos.value(caminho); }
};

// `pilha` holds the names of the open elements, and `atual` points to the map that receives their
// text: the header's, or that of the item or instalment being read. Returns false for malformed
// XML or when no key of 44 characters was found; `erro` may be null.
bool leNota(const QByteArray &xml, NotaLida &nota, QString *erro)
{
    QXmlStreamReader r(xml);
    QStringList pilha;
    QHash<QString, QString> *atual = &nota.campos;
    int baseItem = -1; // depth of the det or dup element being read
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QString nome = r.name().toString();
            if (nome == QLatin1String("infNFe"))
                nota.chave = r.attributes().value(QStringLiteral("Id")).toString().mid(3);
            pilha << nome;
            if (nome == QLatin1String("det") || nome == QLatin1String("dup")) {
                QList<QHash<QString, QString>> &lista = nome == QLatin1String("det") ? nota.itens : nota.duplicatas;
                lista.append(QHash<QString, QString>());
                // A pointer into the list: it holds because the list grows only at the next such
                // element, which sets the pointer again.
                atual = &lista.last();
                // The depth counts the element itself, so paths start just below it. With
                // nfeProc/NFe/infNFe/det open it is 4, and the product's name is stored as
                // "prod/xProd".
                baseItem = int(pilha.size());
            }
        } else if (r.isCharacters() && !r.isWhitespace() && !pilha.isEmpty()) {
            const int de = baseItem > 0 ? baseItem : 0;
            QStringList caminho = pilha.mid(de);
            // Paths below infNFe (or protNFe/infProt for the protocol).
            const qsizetype inf = caminho.indexOf(QStringLiteral("infNFe"));
            // nfeProc/NFe/infNFe/emit/xNome becomes "emit/xNome", while
            // nfeProc/protNFe/infProt/nProt loses only its root. Paths inside an item hold neither
            // name and stay whole.
            if (inf >= 0)
                caminho = caminho.mid(inf + 1);
            else if (!caminho.isEmpty() && caminho.first() == QLatin1String("nfeProc"))
                caminho.removeFirst();
            const QString chave = caminho.join(QLatin1Char('/'));
            // The first occurrence wins, so of several `vol` groups only the first one's values
            // reach the page.
            if (!atual->contains(chave))
                atual->insert(chave, r.text().toString());
            // The tax groups' names vary with the situation code (ICMS00, ICMSSN102): their
            // values are also kept under the group's plain name.
            if (caminho.size() >= 3 && caminho.at(0) == QLatin1String("imposto"))
                atual->insert(caminho.at(1) + QLatin1Char('/') + caminho.last(), r.text().toString());
        } else if (r.isEndElement()) {
            // Tested before the name is popped: the depth equals `baseItem` only when the item or
            // instalment itself closes. Text after it belongs to the header again.
            if (int(pilha.size()) == baseItem) {
                baseItem = -1;
                atual = &nota.campos;
            }
            if (!pilha.isEmpty())
                pilha.removeLast();
        }
    }
    // Well-formed XML without an `infNFe` leaves the key empty and is refused here. Only the key's
    // length is tested.
    if (r.hasError() || nota.chave.size() != 44) {
        if (erro)
            *erro = r.hasError() ? QStringLiteral("XML da NF-e inválido: %1").arg(r.errorString())
                                 : QStringLiteral("O XML não é de uma NF-e 4.00.");
        return false;
    }
    return true;
}

/// Places items on the pages, opening a new page below the bottom margin.
class Folhas
{
public:
    // Opens the first page at once, so `pagina()` has one to return. The document is held by
    // reference and must outlive this object.
    explicit Folhas(ReportDocument &doc) : m_doc(doc) { m_doc.pages.emplace_back(); }

    ReportPage &pagina() { return m_doc.pages.back(); }
    // Drawing goes to the last page, so this redirects whatever is placed afterwards; earlier
    // pages are not touched again.
    void novaPagina() { m_doc.pages.emplace_back(); }

    void texto(double x, double y, double w, double h, const QString &t, double pt = 7, bool negrito = false,
               Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
    {
        PlacedItem p;
        p.item.kind = ReportItem::Label;
        p.item.fontSize = pt;
        p.item.bold = negrito;
        p.item.align = al;
        // Set only when the text already holds line breaks, which is why wrapped text is cut by
        // `quebra` and joined with them first.
        p.item.multiLine = t.contains(QLatin1Char('\n'));
        p.rect = QRectF(x, y, w, h);
        p.text = t;
        pagina().items.push_back(p);
    }
    /// A boxed field: its caption small on top, its value below.
    void campo(double x, double y, double w, double h, const QString &rotulo, const QString &valor, double pt = 8,
               Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
    {
        // The caption takes the top strip and the value the rest. In a field 8 high the value
        // starts at 2.6 and is 5.1 high, ending 0.3 above the lower border.
        caixa(x, y, w, h);
        texto(x + 0.8, y + 0.3, w - 1.6, 2.4, rotulo, 5);
        texto(x + 0.8, y + 2.6, w - 1.6, h - 2.9, valor, pt, false, al);
    }
    void caixa(double x, double y, double w, double h)
    {
        PlacedItem p;
        p.item.kind = ReportItem::Box;
        p.item.penWidth = 0.2;
        p.rect = QRectF(x, y, w, h);
        pagina().items.push_back(p);
    }
    void barras(double x, double y, double w, double h, const QString &digitos)
    {
        PlacedItem p;
        p.item.kind = ReportItem::Barcode;
        p.item.symbology = ::Barcode::Symbology::Code128;
        p.rect = QRectF(x, y, w, h);
        p.text = digitos;
        pagina().items.push_back(p);
    }

private:
    ReportDocument &m_doc;
};

QString dinheiro(const QString &valor)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    return br.toString(valor.toDouble(), 'f', 2);
}

QString quantidade(const QString &valor)
{
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Four decimals, used for unit prices as well as quantities: "2.5" prints as "2,5000", and
    // further decimals are rounded away.
    return br.toString(valor.toDouble(), 'f', 4);
}

QString documento(const NotaLida &n, const QString &grupo)
{
    // `grupo` is a path such as "emit" or "transp/transporta". The CPF is used only when there is
    // no CNPJ; with neither the field stays blank.
    const QString cnpj = n.valor(grupo + QStringLiteral("/CNPJ"));
    return cnpj.isEmpty() ? n.valor(grupo + QStringLiteral("/CPF")) : cnpj;
}

/// A text cut into lines of at most `largura` characters, at blanks where it can.
QStringList quebra(const QString &texto, int largura)
{
    QStringList linhas;
    // Line breaks and runs of blanks in the source collapse to single blanks, so its own line
    // division is lost.
    QString resto = texto.simplified();
    while (resto.size() > largura) {
        // The search starts at index `largura`, one past the last character that fits, so a blank
        // right there still gives a full line: at width 5, "abcde fg" becomes "abcde" and "fg".
        qsizetype corte = resto.lastIndexOf(QLatin1Char(' '), largura);
        // A word longer than the line is cut hard: 12 letters at width 5 give 5, 5 and 2. The cut
        // is then at least one character for a positive width, so the loop ends.
        if (corte <= 0)
            corte = largura;
        linhas << resto.left(corte).trimmed();
        resto = resto.mid(corte).trimmed();
    }
    // Empty text still gives one empty line, so an item without a description keeps a row of
    // normal height.
    if (!resto.isEmpty() || linhas.isEmpty())
        linhas << resto;
    return linhas;
}

} // namespace

// An empty `protocoloDpec` means an ordinary print. Otherwise the protocol field shows both
// numbers under another caption, and the additional information opens with the registration.
ReportDocument montaDanfe(const QByteArray &nfeProc, const QString &protocoloDpec, QString *erro)
{
    ReportDocument doc;
    NotaLida n;
    // On failure the document goes back before a title is set or `Folhas` opens a page; the reason
    // is in `erro`.
    if (!leNota(nfeProc, n, erro))
        return doc;
    doc.title = QStringLiteral("DANFE ") + n.chave;
    doc.page.margins = QMarginsF(7, 7, 7, 7);
    Folhas f(doc);
    // The 7 margin on each side plus 196 makes 210, the width of an A4 sheet in millimetres.
    const double x0 = 7, largura = 196;
    // Padded to nine digits so that the three cuts below always find their places: 1234 becomes
    // 000001234 and prints as 000.001.234.
    const QString numero = QStringLiteral("%1").arg(n.valor(QStringLiteral("ide/nNF")).toLongLong(), 9, 10, QLatin1Char('0'));
    const QString numeroFormatado = numero.left(3) + QLatin1Char('.') + numero.mid(3, 3) + QLatin1Char('.') + numero.mid(6);
    const QString serie = n.valor(QStringLiteral("ide/serie"));

    // The head of every page: emitter, DANFE box, key and its bars.
    auto cabecalho = [&](int pagina) {
        // The head starts at the top margin wherever the cursor stood, and returns the position
        // just below itself: 7 + 32 + 8 + 8 = 55. It draws on the last page, so a new page must be
        // opened before calling it.
        double y = 7;
        // The three boxes of the top band are 80, 34 and 82 wide and fill the 196 exactly.
        f.caixa(x0, y, 80, 32);
        f.texto(x0 + 1, y + 1, 78, 6, n.valor(QStringLiteral("emit/xNome")), 10, true, Qt::AlignHCenter | Qt::AlignVCenter);
        f.texto(x0 + 1, y + 8, 78, 20,
                n.valor(QStringLiteral("emit/enderEmit/xLgr")) + QStringLiteral(", ") + n.valor(QStringLiteral("emit/enderEmit/nro"))
                    + QLatin1Char('\n') + n.valor(QStringLiteral("emit/enderEmit/xBairro")) + QStringLiteral(" - CEP ")
                    + n.valor(QStringLiteral("emit/enderEmit/CEP")) + QLatin1Char('\n')
                    + n.valor(QStringLiteral("emit/enderEmit/xMun")) + QStringLiteral(" - ")
                    + n.valor(QStringLiteral("emit/enderEmit/UF")) + QStringLiteral("  Fone: ")
                    + n.valor(QStringLiteral("emit/enderEmit/fone")),
                7, false, Qt::AlignHCenter | Qt::AlignTop);
        f.caixa(x0 + 80, y, 34, 32);
        f.texto(x0 + 81, y + 1, 32, 5, QStringLiteral("DANFE"), 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
        f.texto(x0 + 81, y + 6, 32, 7, QStringLiteral("Documento Auxiliar da\nNota Fiscal Eletrônica"), 6, false,
                Qt::AlignHCenter | Qt::AlignTop);
        f.texto(x0 + 81, y + 14, 32, 6, QStringLiteral("0 - Entrada\n1 - Saída   [ %1 ]").arg(n.valor(QStringLiteral("ide/tpNF"))),
                6, false, Qt::AlignHCenter | Qt::AlignTop);
        f.texto(x0 + 81, y + 21, 32, 4, QStringLiteral("Nº ") + numeroFormatado, 8, true, Qt::AlignHCenter | Qt::AlignVCenter);
        f.texto(x0 + 81, y + 25, 32, 3.5, QStringLiteral("Série %1").arg(serie), 7, false, Qt::AlignHCenter | Qt::AlignVCenter);
        f.texto(x0 + 81, y + 28.5, 32, 3.5, QStringLiteral("Folha %1").arg(pagina), 7, false, Qt::AlignHCenter | Qt::AlignVCenter);
        f.caixa(x0 + 114, y, 82, 32);
        f.barras(x0 + 118, y + 1.5, 74, 12, n.chave);
        f.campo(x0 + 114, y + 15, 82, 8, QStringLiteral("CHAVE DE ACESSO"), n.chave, 7.5, Qt::AlignHCenter | Qt::AlignVCenter);
        f.texto(x0 + 115, y + 23.5, 80, 8,
                QStringLiteral("Consulta de autenticidade no portal nacional da NF-e\nwww.nfe.fazenda.gov.br/portal"), 6,
                false, Qt::AlignHCenter | Qt::AlignTop);
        y += 32;
        f.campo(x0, y, 114, 8, QStringLiteral("NATUREZA DA OPERAÇÃO"), n.valor(QStringLiteral("ide/natOp")));
        const QString prot = n.valor(QStringLiteral("protNFe/infProt/nProt")) + QStringLiteral(" - ")
                             + n.valor(QStringLiteral("protNFe/infProt/dhRecbto"));
        f.campo(x0 + 114, y, 82, 8,
                protocoloDpec.isEmpty() ? QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO")
                                        : QStringLiteral("REGISTRO DPEC / PROTOCOLO"),
                protocoloDpec.isEmpty() ? prot : protocoloDpec + QStringLiteral(" / ") + prot, 7);
        y += 8;
        f.campo(x0, y, 66, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.valor(QStringLiteral("emit/IE")));
        f.campo(x0 + 66, y, 65, 8, QStringLiteral("INSC. ESTADUAL DO SUBST. TRIBUTÁRIO"), n.valor(QStringLiteral("emit/IEST")));
        f.campo(x0 + 131, y, 65, 8, QStringLiteral("CNPJ / CPF"), documento(n, QStringLiteral("emit")));
        return y + 8;
    };

    double y = cabecalho(1) + 2;
    f.texto(x0, y, largura, 3, QStringLiteral("DESTINATÁRIO / REMETENTE"), 6, true);
    y += 3;
    f.campo(x0, y, 120, 8, QStringLiteral("NOME / RAZÃO SOCIAL"), n.valor(QStringLiteral("dest/xNome")));
    f.campo(x0 + 120, y, 46, 8, QStringLiteral("CNPJ / CPF"), documento(n, QStringLiteral("dest")));
    // The first ten characters of the timestamp are its date, printed in the XML's order.
    f.campo(x0 + 166, y, 30, 8, QStringLiteral("DATA DA EMISSÃO"), n.valor(QStringLiteral("ide/dhEmi")).left(10));
    y += 8;
    f.campo(x0, y, 100, 8, QStringLiteral("ENDEREÇO"),
            n.valor(QStringLiteral("dest/enderDest/xLgr")) + QStringLiteral(", ") + n.valor(QStringLiteral("dest/enderDest/nro")));
    f.campo(x0 + 100, y, 50, 8, QStringLiteral("BAIRRO / DISTRITO"), n.valor(QStringLiteral("dest/enderDest/xBairro")));
    f.campo(x0 + 150, y, 46, 8, QStringLiteral("CEP"), n.valor(QStringLiteral("dest/enderDest/CEP")));
    y += 8;
    f.campo(x0, y, 100, 8, QStringLiteral("MUNICÍPIO"), n.valor(QStringLiteral("dest/enderDest/xMun")));
    f.campo(x0 + 100, y, 16, 8, QStringLiteral("UF"), n.valor(QStringLiteral("dest/enderDest/UF")));
    f.campo(x0 + 116, y, 40, 8, QStringLiteral("FONE / FAX"), n.valor(QStringLiteral("dest/enderDest/fone")));
    f.campo(x0 + 156, y, 40, 8, QStringLiteral("INSCRIÇÃO ESTADUAL"), n.valor(QStringLiteral("dest/IE")));
    y += 10;

    // Without instalments the block takes no room and everything below moves up.
    if (!n.duplicatas.isEmpty()) {
        f.texto(x0, y, largura, 3, QStringLiteral("FATURA / DUPLICATAS"), 6, true);
        y += 3;
        double x = x0;
        for (const auto &d : n.duplicatas) {
            // Five fields of 39.2 fill a row. The fifth starts at 163.8 and passes, since 202.8 is
            // under 203.1; the sixth would start at 203 and wraps. Testing with 39 and a slack of
            // 0.1 absorbs the rounding of the repeated sums.
            if (x + 39 > x0 + largura + 0.1) {
                x = x0;
                y += 8;
            }
            f.campo(x, y, 39.2, 8, d.value(QStringLiteral("nDup")),
                    d.value(QStringLiteral("dVenc")) + QStringLiteral("  ") + dinheiro(d.value(QStringLiteral("vDup"))), 7);
            x += 39.2;
        }
        // The last row's 8 plus a gap of 2, the spacing used after the other blocks too.
        y += 10;
    }

    f.texto(x0, y, largura, 3, QStringLiteral("CÁLCULO DO IMPOSTO"), 6, true);
    y += 3;
    const QString t = QStringLiteral("total/ICMSTot/");
    // Each pair is a printed caption and the element below `ICMSTot` that fills it. The loops
    // below repeat the array lengths as 5 and 6, so a new entry needs its loop and field width
    // changed too.
    const std::pair<const char *, const char *> linha1[] = {
        {"BASE DE CÁLC. DO ICMS", "vBC"}, {"VALOR DO ICMS", "vICMS"}, {"BASE DE CÁLC. ICMS S.T.", "vBCST"},
        {"VALOR DO ICMS SUBST.", "vST"}, {"VALOR TOTAL DOS PRODUTOS", "vProd"}};
    const std::pair<const char *, const char *> linha2[] = {
        {"VALOR DO FRETE", "vFrete"}, {"VALOR DO SEGURO", "vSeg"}, {"DESCONTO", "vDesc"},
        {"OUTRAS DESPESAS", "vOutro"}, {"VALOR DO IPI", "vIPI"}, {"VALOR TOTAL DA NOTA", "vNF"}};
    for (int i = 0; i < 5; ++i)
        f.campo(x0 + i * 39.2, y, 39.2, 8, QString::fromUtf8(linha1[i].first),
                dinheiro(n.valor(t + QString::fromLatin1(linha1[i].second))), 8, Qt::AlignRight | Qt::AlignVCenter);
    y += 8;
    for (int i = 0; i < 6; ++i)
        f.campo(x0 + i * (largura / 6), y, largura / 6, 8, QString::fromUtf8(linha2[i].first),
                dinheiro(n.valor(t + QString::fromLatin1(linha2[i].second))), 8, Qt::AlignRight | Qt::AlignVCenter);
    y += 10;

    f.texto(x0, y, largura, 3, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), 6, true);
    y += 3;
    static const QHash<QString, QString> fretes = {{QStringLiteral("0"), QStringLiteral("0 - Emitente")},
                                                   {QStringLiteral("1"), QStringLiteral("1 - Destinatário")},
                                                   {QStringLiteral("2"), QStringLiteral("2 - Terceiros")},
                                                   {QStringLiteral("9"), QStringLiteral("9 - Sem Frete")}};
    const QString modFrete = n.valor(QStringLiteral("transp/modFrete"));
    f.campo(x0, y, 90, 8, QStringLiteral("NOME / RAZÃO SOCIAL"), n.valor(QStringLiteral("transp/transporta/xNome")));
    // A code outside the table prints as it stands, so "3" appears as "3".
    f.campo(x0 + 90, y, 36, 8, QStringLiteral("FRETE POR CONTA"), fretes.value(modFrete, modFrete));
    f.campo(x0 + 126, y, 70, 8, QStringLiteral("CNPJ / CPF"), documento(n, QStringLiteral("transp/transporta")));
    y += 8;
    f.campo(x0, y, 30, 8, QStringLiteral("QUANTIDADE"), n.valor(QStringLiteral("transp/vol/qVol")));
    f.campo(x0 + 30, y, 50, 8, QStringLiteral("ESPÉCIE"), n.valor(QStringLiteral("transp/vol/esp")));
    f.campo(x0 + 80, y, 50, 8, QStringLiteral("MARCA"), n.valor(QStringLiteral("transp/vol/marca")));
    f.campo(x0 + 130, y, 33, 8, QStringLiteral("PESO BRUTO"), n.valor(QStringLiteral("transp/vol/pesoB")));
    f.campo(x0 + 163, y, 33, 8, QStringLiteral("PESO LÍQUIDO"), n.valor(QStringLiteral("transp/vol/pesoL")));
    y += 10;

    // Items: the columns, then one row per item (the description wraps), pages as needed.
    struct Coluna
    {
        const char *titulo;
        double largura;
        Qt::Alignment alinhamento;
    };
    // The widths add up to 196, the full line. Order and number must match `valores` and the 11 of
    // the loop that prints a row.
    const Coluna colunas[] = {{"CÓDIGO", 20, Qt::AlignLeft}, {"DESCRIÇÃO DO PRODUTO / SERVIÇO", 62, Qt::AlignLeft},
                              {"NCM", 13, Qt::AlignLeft},    {"CST", 8, Qt::AlignLeft},
                              {"CFOP", 8, Qt::AlignLeft},    {"UN", 8, Qt::AlignLeft},
                              {"QUANT.", 17, Qt::AlignRight}, {"V. UNIT.", 17, Qt::AlignRight},
                              {"V. TOTAL", 17, Qt::AlignRight}, {"V. ICMS", 13, Qt::AlignRight},
                              {"V. IPI", 13, Qt::AlignRight}};
    // Draws the block title and the column headings at the given height and returns the position 7
    // lower, where the first row goes.
    auto tituloItens = [&](double yy) {
        f.texto(x0, yy, largura, 3, QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"), 6, true);
        yy += 3;
        double x = x0;
        for (const Coluna &c : colunas) {
            f.caixa(x, yy, c.largura, 4);
            f.texto(x + 0.5, yy, c.largura - 1, 4, QString::fromUtf8(c.titulo), 5, true, Qt::AlignHCenter | Qt::AlignVCenter);
            x += c.largura;
        }
        return yy + 4;
    };
    // This is 260: the title's 3 and the box's 27 then end at 290, exactly on the bottom margin.
    const double rodape = 297 - 7 - 30; // the additional information below the last items
    y = tituloItens(y);
    int pagina = 1;
    for (const auto &item : n.itens) {
        const QStringList desc = quebra(item.value(QStringLiteral("prod/xProd")), 40);
        // One line gives 3.8 and two give 7.0; the 0.6 is split above and below the text.
        const double altura = 3.2 * desc.size() + 0.6;
        // A row is never divided between pages. Rows may run down to 290, past the start of the
        // additional information, because whether that block still fits is settled after the last
        // item.
        if (y + altura > 297 - 7) {
            f.novaPagina();
            // The new page needs its head before the column headings, and rows resume at 55 + 2 +
            // 7 = 64.
            y = tituloItens(cabecalho(++pagina) + 2);
        }
        // Origin and situation code run together: "0" and "00" print "000", "0" and "102" print
        // "0102". An item carries either CST or CSOSN, and the absent one adds nothing.
        const QString cst = item.value(QStringLiteral("ICMS/orig")) + item.value(QStringLiteral("ICMS/CST"))
                            + item.value(QStringLiteral("ICMS/CSOSN"));
        // In the order of `colunas`. The tax values use the shortened paths `leNota` also stores,
        // so imposto/IPI/IPITrib/vIPI is found as "IPI/vIPI"; an item without the tax prints
        // "0,00".
        const QString valores[] = {item.value(QStringLiteral("prod/cProd")), desc.join(QLatin1Char('\n')),
                                   item.value(QStringLiteral("prod/NCM")), cst,
                                   item.value(QStringLiteral("prod/CFOP")), item.value(QStringLiteral("prod/uCom")),
                                   quantidade(item.value(QStringLiteral("prod/qCom"))),
                                   quantidade(item.value(QStringLiteral("prod/vUnCom"))),
                                   dinheiro(item.value(QStringLiteral("prod/vProd"))),
                                   dinheiro(item.value(QStringLiteral("ICMS/vICMS"))),
                                   dinheiro(item.value(QStringLiteral("IPI/vIPI")))};
        double x = x0;
        for (int c = 0; c < 11; ++c) {
            // Aligned to the top, so that the single-line cells stand level with the first line of
            // a wrapped description.
            f.texto(x + 0.5, y + 0.3, colunas[c].largura - 1, altura - 0.6, valores[c], 6, false,
                    colunas[c].alinhamento | Qt::AlignTop);
            x += colunas[c].largura;
        }
        y += altura;
    }
    // The last row reached into the space of the additional information, which therefore moves to
    // a page of its own under a full head.
    if (y > rodape) {
        f.novaPagina();
        y = cabecalho(++pagina) + 2;
    }
    // Placed at a fixed height and not at the cursor, so the block sits at the foot of the last
    // page however few items there are.
    f.texto(x0, rodape, largura, 3, QStringLiteral("DADOS ADICIONAIS"), 6, true);
    f.caixa(x0, rodape + 3, largura, 27);
    // What fits the box (nine lines); the XML keeps the whole text.
    QString inf = quebra(n.valor(QStringLiteral("infAdic/infCpl")), 120).mid(0, 9).join(QLatin1Char('\n'));
    // Put in front after the text was cut to nine lines, so a long text cannot push the
    // registration out.
    if (!protocoloDpec.isEmpty())
        inf = QStringLiteral("DANFE impresso em contingência - DPEC regularmente registrada, registro ") + protocoloDpec
              + QLatin1Char('\n') + inf;
    f.texto(x0 + 1, rodape + 3.5, largura - 2, 26, inf, 6, false, Qt::AlignLeft | Qt::AlignTop);
    return doc;
}

} // namespace standin
