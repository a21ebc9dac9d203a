// The picking list "PEDIDO SEPARADO" of a release, on the text-mode printer.

#include <QSqlQuery>

#include "invoice/LiberacoesFaturamento.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/textprint/TextPrintJob.h"
#include "services/Funcoes.h"

namespace {

// Reads a column as text without outer blanks. The emptiness tests further down, on NOMTRA and
// OBSLB2, depend on the trim: a column filled with blanks counts as empty.
QString sepTexto(const QSqlQuery &q, const char *coluna)
{
    return Database::cleaned(q.value(QString::fromLatin1(coluna))).toString().trimmed();
}

// Turns a numeric column into a Decimal whatever type the driver returns it as. Null and text that
// is no number both become zero, so an amount column always prints a figure.
Decimal sepDecimal(const QSqlQuery &q, const char *coluna)
{
    const QVariant v = q.value(QString::fromLatin1(coluna));
    if (v.isNull())
        return Decimal();
    if (v.userType() == Decimal::metaTypeId())
        return v.value<Decimal>();
    // A floating value is brought to four decimals, as many as the widest formats of the list
    // print ("0.0000").
    if (v.typeId() == QMetaType::Double)
        return Decimal::fromDouble(v.toDouble(), 4);
    return Decimal::fromC(v.toString().trimmed()).value_or(Decimal());
}

// Formats first and pads afterwards, so the figures of a column share the same width and their
// decimals line up.
QString sepNum(const Decimal &v, const char *formato, int largura)
{
    return PreencheEspacos(formatNumber(v, QString::fromLatin1(formato)), largura);
}

// Puts the hyphen after the fifth digit: 12345678 becomes 12345-678. Digits past the eighth are
// dropped.
QString sepCep(const QString &cep)
{
    return cep.left(5) + QLatin1Char('-') + cep.mid(5, 3);
}

/// The page rows of one job, counted as the form counts them: a row within the page and the page.
class SepPagina
{
public:
    SepPagina(TextPrintJob &job, std::function<void(SepPagina &)> cabecalho)
        : m_job(job), m_cabecalho(std::move(cabecalho))
    {
    }
    // The page number goes up before the heading is printed, because both the heading's rows and
    // its "Pagina No." depend on it. The heading takes rows 1 to 10, so the body resumes at row
    // 11.
    void novaPagina()
    {
        ++m_pagina;
        lin = 1;
        m_cabecalho(*this);
        lin = 11;
    }
    void imprime(int coluna, const QString &texto, TextStyle estilo = TextStyle::Default)
    {
        // The job counts rows through the whole document, so the rows of the earlier pages are
        // added: row 11 of page 2, with 66 rows a page, is row 77.
        m_job.print((m_pagina - 1) * m_job.settings().pageLength + lin, coluna, texto, estilo);
    }
    void imprimeEm(int linha, int coluna, const QString &texto, TextStyle estilo = TextStyle::Default)
    {
        m_job.print((m_pagina - 1) * m_job.settings().pageLength + linha, coluna, texto, estilo);
    }
    /// Next row; past row 61 a new page starts.
    void proxima(int n = 1)
    {
        // The step is not carried over to the new page: from row 60, proxima(3) gives 63, which is
        // past 61, and printing goes on at row 11 of the next page.
        lin += n;
        if (lin > 61)
            novaPagina();
    }
    int pagina() const { return m_pagina; }
    // Current row within the page, 0 until the first novaPagina. It is public because an item's
    // note advances it directly, without the page check of proxima.
    int lin = 0;

private:
    TextPrintJob &m_job;
    std::function<void(SepPagina &)> m_cabecalho;
    int m_pagina = 0;
};
} // namespace

namespace LiberacoesFaturamento {

TextPrintSettings configuracaoSeparacao()
{
    TextPrintSettings s;
    // 8 inches of paper at the condensed pitch of 17.1 characters per inch: 137 characters, as
    // the layout needs (the item total ends at column 137; "Pagina No. 001" in 10 cpi at
    // column 114 ends at 137.8 columns of 17 cpi, within the 8 inches).
    s.columns = 137;
    s.linesPerInch = 6;
    s.defaultPitch = 17;
    // 66 rows at 6 lines per inch make an 11-inch page. SepPagina multiplies by this value to
    // place its rows, so a change here moves every page after the first.
    s.pageLength = 66;
    s.title = QStringLiteral("Emissão de Notas Fiscais");
    return s;
}

// Composes the whole list into the job: it reads the order, the release, the seller, client and
// carrier names, then prints the items, the totals, the instalments and the carrier. The heading
// texts are gathered before the first page starts, since the heading is printed again on every
// page.
void compoeSeparacao(TextPrintJob &job, const ChaveNota &c)
{
    // The full key, with the release number, serves the PedLib and PedLb2 queries; PedRes and
    // PedRe3 are read by the order's three parts alone.
    const QVariantMap chave{{QStringLiteral("e"), c.codEmp}, {QStringLiteral("d"), c.dteRes},
                            {QStringLiteral("n"), c.numRes}, {QStringLiteral("l"), c.seqLib}};
    QSqlQuery res = Database::exec(
        QStringLiteral("select * from PedRes where CodEmp = :e and DteRes = :d and NumRes = :n"),
        {{QStringLiteral("e"), c.codEmp}, {QStringLiteral("d"), c.dteRes}, {QStringLiteral("n"), c.numRes}});
    // With no such order the job is left untouched, without even a heading.
    if (!res.next())
        return;
    QSqlQuery lib = Database::exec(QStringLiteral("select TotLib, TotIpi, TotGer, QtsLib from PedLib where CodEmp = :e "
                                                  "and DteRes = :d and NumRes = :n and SeqLib = :l"),
                                   chave);
    lib.next();
    const int codVen = res.value(QStringLiteral("CODVEN")).toInt();
    const int codCli = res.value(QStringLiteral("CODCLI")).toInt();
    const int codTra = res.value(QStringLiteral("CODTRA")).toInt();
    const QString apeVen = Database::cleaned(Database::scalar(QStringLiteral("select ApeVen from FinVen where CodVen = :v"),
                                                              {{QStringLiteral("v"), codVen}}))
                               .toString()
                               .trimmed();
    const QString nomCli = Database::cleaned(Database::scalar(QStringLiteral("select NomCli from FinCli where CodCli = :v"),
                                                              {{QStringLiteral("v"), codCli}}))
                               .toString()
                               .trimmed();
    QString nomTra, traA, traB, traC;
    QSqlQuery tra = Database::exec(QStringLiteral("select * from FinTra where CodTra = :v"), {{QStringLiteral("v"), codTra}});
    // A carrier that is not found or has a blank name leaves the four texts empty, so no labels
    // such as "Cidade" or "UF" are printed without data.
    if (tra.next() && !sepTexto(tra, "NOMTRA").isEmpty()) {
        nomTra = sepTexto(tra, "NOMTRA");
        traA = sepTexto(tra, "TENTRA") + " " + sepTexto(tra, "ENDTRA") + " N. " + sepTexto(tra, "NUMTRA") + " B. "
            + sepTexto(tra, "BAITRA");
        traB = "Cidade " + sepTexto(tra, "CIDTRA") + " UF " + sepTexto(tra, "SIGUFE") + " Cep: "
            + sepCep(sepTexto(tra, "CEPTRA"));
        traC = "TeleFone (" + sepTexto(tra, "PRTTRA") + ") " + sepTexto(tra, "FONTRA");
    }
    const QString entrega1 = sepTexto(res, "TENCLI") + ". " + sepTexto(res, "ENDCLI") + " N. " + sepTexto(res, "NUMCLI")
        + " B. " + sepTexto(res, "BAICLI");
    const QString entrega2 = "Cidade " + sepTexto(res, "CIDCLI") + " UF " + sepTexto(res, "UFECLI") + " Cep: "
        + sepCep(sepTexto(res, "CEPCLI"));
    const QString hifens80(80, QLatin1Char('-'));

    const QString numRes = QString::number(c.numRes);
    const QString dteRes = res.value(QStringLiteral("DTERES")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    const QString hreRes = sepTexto(res, "HRERES");
    const QString ufeRes = sepTexto(res, "UFERES");
    // Printed by novaPagina on every page. It captures the local texts by reference, so they must
    // be declared before p and stay alive as long as it is used.
    SepPagina p(job, [&](SepPagina &pg) {
        pg.imprimeEm(1, 1, QStringLiteral("PEDIDO SEPARADO"), TextStyle::Expanded);
        pg.imprimeEm(2, 1, hifens80, TextStyle::Cpi10);
        pg.imprimeEm(3, 1, "Pedido       : " + PreencheEspacos(numRes, 7), TextStyle::Cpi10Bold);
        pg.imprimeEm(3, 75, "Data : " + dteRes, TextStyle::Cpi10);
        pg.imprimeEm(3, 111, "Hora : " + hreRes, TextStyle::Cpi10);
        pg.imprimeEm(4, 1, "Vendedor     : " + PreencheEspacos(QString::number(codVen), 7) + " - " + apeVen,
                     TextStyle::Cpi10);
        pg.imprimeEm(5, 1, "Cliente      : " + PreencheEspacos(QString::number(codCli), 7) + " - " + nomCli.left(40),
                     TextStyle::Cpi10Bold);
        pg.imprimeEm(5, 120, ufeRes, TextStyle::Expanded);
        pg.imprimeEm(6, 1, "Entrega      : " + entrega1, TextStyle::Cpi10);
        // Fifteen blanks, the width of "Entrega      : ", set the second address line under the
        // first.
        pg.imprimeEm(7, 1, QString(15, QLatin1Char(' ')) + entrega2, TextStyle::Cpi10);
        pg.imprimeEm(7, 114, "Pagina No. " + PreencheZeros(QString::number(pg.pagina()), 3), TextStyle::Cpi10);
        pg.imprimeEm(8, 1, hifens80, TextStyle::Cpi10);
        pg.imprimeEm(9, 1, QStringLiteral("Nosso Codigo"), TextStyle::Cpi17);
        // Columns and titles are paired by position and the loop runs to a fixed 7, so adding a
        // column means changing both arrays, the loop and the underline arrays below.
        const int col9[] = {16, 78, 86, 99, 106, 116, 128};
        const char *const tit9[] = {"Descricao", "Quant", "Preco Bruto", "% Desc", "% Acrs", "Preco Liq", "Total Item"};
        for (int i = 0; i < 7; ++i)
            pg.imprimeEm(9, col9[i], QString::fromLatin1(tit9[i]));
        // Start and width of each underline: the description takes 16 to 70, which leaves a gap
        // before 72, and the total takes 126 to 137, the last column of the page.
        const int col10[] = {1, 16, 72, 85, 99, 106, 113, 126};
        const int tam10[] = {14, 55, 12, 12, 6, 6, 12, 12};
        for (int i = 0; i < 8; ++i)
            pg.imprimeEm(10, col10[i], QString(tam10[i], QLatin1Char('-')));
    });
    p.novaPagina();

    // Items without a released quantity are left out; the others come in their sequence order.
    QSqlQuery itens = Database::exec(
        QStringLiteral("select CodGru, CodSub, CodPro, DesLb2, ObsLb2, UltQts, VluLb2, DscLb2, DspLb2, PacLb2, VlqLb2, TotLb2 "
                       "from PedLb2 where CodEmp = :e and DteRes = :d and NumRes = :n and SeqLib = :l and UltQts > 0 "
                       "order by SeqLb2"),
        chave);
    while (itens.next()) {
        p.imprime(1, sepTexto(itens, "CODGRU") + "." + sepTexto(itens, "CODSUB") + "." + sepTexto(itens, "CODPRO"));
        p.imprime(16, sepTexto(itens, "DESLB2"));
        p.imprime(72, sepNum(sepDecimal(itens, "ULTQTS"), "###,##0.0000", 12));
        p.imprime(85, sepNum(sepDecimal(itens, "VLULB2"), "###,##0.0000", 12));
        // The two discounts are added into the single "% Desc" column: 5 and 2.5 print as 7.50.
        p.imprime(99, sepNum((sepDecimal(itens, "DSCLB2") + sepDecimal(itens, "DSPLB2")).rounded(2), "##0.00", 6));
        p.imprime(106, sepNum(sepDecimal(itens, "PACLB2"), "##0.00", 6));
        p.imprime(113, sepNum(sepDecimal(itens, "VLQLB2"), "###,##0.0000", 12));
        p.imprime(126, sepNum(sepDecimal(itens, "TOTLB2"), "#,###,##0.00", 12));
        const QString obs = sepTexto(itens, "OBSLB2");
        if (!obs.isEmpty()) {
            // Advances without the page check, so the note stays on the page of its item: an item
            // on row 61 has its note on 62, still within the 66 rows.
            ++p.lin;
            p.imprime(16, obs);
        }
        p.proxima();
    }

    p.imprime(125, QString(12, QLatin1Char('-')));
    p.proxima();
    const struct { const char *rotulo; const char *coluna; } totais[] = {
        {"Total Itens    :", "TOTLIB"}, {"Total IPI      :", "TOTIPI"}, {"Total Liberado :", "TOTGER"}};
    for (const auto &t : totais) {
        p.imprime(107, QString::fromLatin1(t.rotulo));
        p.imprime(125, sepNum(sepDecimal(lib, t.coluna), "#,###,##0.00", 12));
        p.proxima();
    }
    p.proxima(3);
    p.imprime(1, "Total de Itens        : " + PreencheEspacos(QString::number(lib.value(QStringLiteral("QTSLIB")).toInt()), 8),
              TextStyle::Cpi10Bold);
    p.proxima();
    p.imprime(1, hifens80, TextStyle::Cpi10);
    p.proxima();
    p.imprime(1, QStringLiteral("INFORMACOES ADICIONAIS:"), TextStyle::Cpi10Bold);
    p.proxima(2);
    const struct { int coluna; const char *titulo; } titulos[] = {
        {1, "Cond. de Pagto.:"}, {31, "Prazo"}, {42, "Valor Parcela"}, {72, "Prazo"}, {83, "Valor Parcela"}};
    for (const auto &t : titulos)
        p.imprime(t.coluna, QString::fromLatin1(t.titulo), TextStyle::Cpi10Bold);
    p.proxima(2);

    // An order without instalments (QtpRes 0) has no instalment value and an average term of 0.
    const int qtpRes = res.value(QStringLiteral("QTPRES")).toInt();
    // Every instalment row prints this same quotient, rounded to two decimals: 100.00 in 3
    // instalments shows 33.33 on each.
    const Decimal parcela = qtpRes > 0 ? sepDecimal(lib, "TOTGER").divided(Decimal(qtpRes), 2) : Decimal();
    QSqlQuery prazos = Database::exec(
        QStringLiteral("select PraRe3 from PedRe3 where CodEmp = :e and DteRes = :d and NumRes = :n order by NroRe3"),
        {{QStringLiteral("e"), c.codEmp}, {QStringLiteral("d"), c.dteRes}, {QStringLiteral("n"), c.numRes}});
    int coluna = 31;
    qint64 somaPrazos = 0;
    while (prazos.next()) {
        const int prazo = prazos.value(0).toInt();
        p.imprime(coluna, PreencheEspacos(QString::number(prazo), 5), TextStyle::Cpi10Bold);
        p.imprime(coluna + 9, sepNum(parcela, "###,###,##0.00", 14), TextStyle::Cpi10Bold);
        somaPrazos += prazo;
        // Two instalments share a row, the first at column 31 and the second at 72; the row
        // advances only after the second.
        if (coluna == 31) {
            coluna = 72;
        } else {
            coluna = 31;
            p.proxima();
        }
    }
    p.proxima(2);
    // The sum of the terms is divided by QTPRES, the same divisor as the instalment's, and not by
    // the number of rows read: 30, 60 and 90 days with QTPRES 3 give 60.00.
    const Decimal medio = qtpRes > 0 ? Decimal(somaPrazos).divided(Decimal(qtpRes), 2) : Decimal();
    p.imprime(1, "Prazo Medio : " + formatNumber(medio, QStringLiteral("##0.00")) + " Dias", TextStyle::Cpi10Bold);
    p.proxima(2);
    if (codTra < 1) {
        p.imprime(1, QStringLiteral("Transportadora : "), TextStyle::Cpi10Bold);
    } else {
        p.imprime(1, "Transportadora : " + PreencheEspacos(QString::number(codTra), 7) + " - " + nomTra, TextStyle::Cpi10Bold);
        for (const QString &l : {traA, traB, traC}) {
            p.proxima();
            // Seventeen blanks, the width of "Transportadora : ", align the carrier's address and
            // telephone with the text of the line above.
            p.imprime(1, QString(17, QLatin1Char(' ')) + l, TextStyle::Cpi10Bold);
        }
    }
}

} // namespace LiberacoesFaturamento
