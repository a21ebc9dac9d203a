#include <algorithm>
#include <memory>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "boletos_fixture.h"
#include "boletos_pdf.h"
#include "cancellation/TfmManLn7.h"
#include "platform/db/Database.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"

// Slips whose figures sit at the edges of the rules: an amount of ten digits of cents and the
// largest one the barcode holds, due dates on both sides of the factor's restart and at the
// start of its third cycle, the barcode digit from the rests 0 and 1, the banks' numbers
// whose check digits come from their special rests (Itaú 0, Bradesco "0" and "P", Santander
// 0 and 1, Sicredi 0 from the rests 10 and 0 in the number and in the free field, Banco do
// Brasil 0); the Sicredi title is of 2025, its slips issued in 2026.
static const char *const CONFERENCIA_FIXTURE = R"sql(
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, NUMCRE, DTEEMI, VALCRE, NUMRES) VALUES (61, 1, 1, 7, 6001, 6001, '2025-01-15', 12345678.90, 961);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (61, 1, '006001/001', '2025-02-22', 12345678.90, 12345678.90, 341, '0057', '123457', 4);
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, NUMCRE, DTEEMI, VALCRE, NUMRES) VALUES (62, 1, 1, 7, 6002, 6002, '2025-01-15', 100000000, 962);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (62, 1, '006002/001', '2025-02-21', 99999999.99, 99999999.99, 237, '12345', '00123458', 7);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (62, 2, '006002/002', '2049-10-14', 0.01, 0.01, 237, '12345', '00123458', 16);
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, NUMCRE, DTEEMI, VALCRE, NUMRES) VALUES (63, 1, 1, 7, 6003, 6003, '2026-03-05', 1.16, 963);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (63, 1, '006003/001', '2026-05-05', 0.07, 0.07, 33, '44441', '0130001', 14);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (63, 2, '006003/002', '2026-05-05', 0.09, 0.09, 33, '44441', '0130001', 6);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (63, 3, '006003/003', '2025-02-22', 1.00, 1.00, 33, '44441', '0130001', 5);
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, NUMCRE, DTEEMI, VALCRE, NUMRES) VALUES (64, 1, 1, 7, 6004, 6004, '2025-11-20', 2500.01, 964);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (64, 1, '006004/001', '2026-08-01', 2500.01, 2500.01, 748, '01009', '123450', 34);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (64, 2, '006004/002', '2026-08-01', 0.10, 0.10, 748, '01009', '123450', 12);
INSERT INTO FinCre (ID_FINCRE, CODEMP, CODCLI, CODVEN, NRONFS, NUMCRE, DTEEMI, VALCRE, NUMRES) VALUES (65, 1, 1, 7, 6005, 6005, '2025-01-15', 5432.19, 965);
INSERT INTO FinCrp (ID_FINCRE, SEQCRP, NUMCRP, DTVCRP, VLPCRP, SLDCRP, CODBAN, CODAGB, CODCNB, SEQBOL) VALUES (65, 1, '006005/001', '2025-02-22', 5432.19, 5432.19, 1, '12345', '0012345', 19);
)sql";

namespace {

// --- the rules of the FEBRABAN slip and of the five banks, written out again for this test
// from the banks' published layouts (never the program's functions).

int digito(QChar c) { return c.unicode() - '0'; }

int mod10(const QString &s)
{
    int soma = 0;
    for (int i = 0; i < s.size(); ++i) {
        const int p = digito(s[s.size() - 1 - i]) * (i % 2 == 0 ? 2 : 1);
        soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10;
}

int restoMod11(const QString &s, int pesoMaximo)
{
    int soma = 0;
    for (int i = 0; i < s.size(); ++i)
        soma += digito(s[s.size() - 1 - i]) * (2 + i % (pesoMaximo - 1));
    return soma % 11;
}

QString n(qint64 v, int largura) { return QString::number(v).rightJustified(largura, QLatin1Char('0')); }

/// Days since 07/10/1997; from 22/02/2025 (10000 days) the four digits start again at 1000.
QString fator(const QDate &d)
{
    qint64 dias = QDate(1997, 10, 7).daysTo(d);
    while (dias > 9999)
        dias -= 9000;
    return n(dias, 4);
}

QString barras(const QString &banco, const QDate &vencimento, qint64 centavos, const QString &livre)
{
    const QString sem = banco + QLatin1Char('9') + fator(vencimento) + n(centavos, 10) + livre;
    int dv = 11 - restoMod11(sem, 9);
    if (dv == 0 || dv == 10 || dv == 11)
        dv = 1;
    return sem.left(4) + QString::number(dv) + sem.mid(4);
}

QString linha(const QString &b, const QString &sep)
{
    auto campo = [](const QString &d) {
        const QString c = d + QString::number(mod10(d));
        return c.left(5) + QLatin1Char('.') + c.mid(5);
    };
    return campo(b.left(4) + b.mid(19, 5)) + sep + campo(b.mid(24, 10)) + sep + campo(b.mid(34, 10)) + sep + b.mid(4, 1)
           + sep + b.mid(5, 14);
}

/// What one slip must carry: its free field, the nosso número as printed and as stored.
struct Esperado
{
    QString livre;
    QString impresso;
    QString gravado;
};

Esperado itau(const QString &car, const QString &ag, const QString &conta, const QString &dvConta, const QString &nn)
{
    const QString dac = QString::number(mod10(ag + conta + car + nn));
    return {car + nn + dac + ag + conta + dvConta + QStringLiteral("000"), car + QLatin1Char('/') + nn + QLatin1Char('-') + dac,
            nn};
}

Esperado bradesco(const QString &car, const QString &ag, const QString &conta, const QString &nn)
{
    const int r = restoMod11(car + nn, 7);
    const QString dv = r == 0 ? QStringLiteral("0") : r == 1 ? QStringLiteral("P") : QString::number(11 - r);
    return {ag + car + nn + conta + QLatin1Char('0'), car + QLatin1Char('/') + nn + QLatin1Char('-') + dv, nn + dv};
}

/// Santander's number: modulus 11, weights 2 to 9; rest 10 gives 1, rests 0 and 1 give 0.
Esperado santander(const QString &beneficiario, const QString &car, const QString &seq)
{
    const QString nn = QStringLiteral("0000") + seq;
    const int r = restoMod11(nn, 9);
    const QString dv = QString::number(r == 10 ? 1 : r <= 1 ? 0 : 11 - r);
    return {QLatin1Char('9') + beneficiario + nn + dv + QLatin1Char('0') + car, nn + QLatin1Char('-') + dv, nn + dv};
}

/// Sicredi's digits: 11 minus the rest, 0 when that is 10, 11 or 1.
QString dvSicredi(const QString &s)
{
    const int d = 11 - restoMod11(s, 9);
    return QString::number(d > 9 || d == 1 ? 0 : d);
}

Esperado sicredi(const QString &coop, const QString &posto, const QString &ben, const QString &ano, const QString &seq)
{
    const QString base = ano + QLatin1Char('2') + seq;
    const QString nn = base + dvSicredi(coop + posto + ben + base);
    const QString livre = QStringLiteral("11") + nn + coop + posto + ben + QStringLiteral("10");
    return {livre + dvSicredi(livre), nn.left(2) + QLatin1Char('/') + nn.mid(2, 6) + QLatin1Char('-') + nn.right(1), nn};
}

Esperado bancoBrasil(const QString &convenio, const QString &car, const QString &seq7)
{
    const QString seq10 = seq7.rightJustified(10, QLatin1Char('0'));
    const QString nn = QStringLiteral("0000") + seq7;
    return {QStringLiteral("000000") + convenio + seq10 + car, convenio + seq10, nn + QString::number(mod10(nn))};
}

/// The bars of a 44-digit Interleaved 2 of 5 symbol on the page, measured on the lowest row of
/// pixels that crosses all its elements (4 of the start, 5 a digit, 3 of the stop): the symbol's
/// width in pixels and the mean wide/narrow ratio. False when no row crosses them.
bool medeBarras(const QImage &imagem, double *razao, int *largura)
{
    constexpr int kElementos = 4 + 44 * 5 + 3;
    for (int y = imagem.height() - 1; y >= imagem.height() / 2; --y) {
        const uchar *px = imagem.constScanLine(y);
        int primeiro = -1, ultimo = -1;
        for (int x = 0; x < imagem.width(); ++x)
            if (px[x] < 128) {
                if (primeiro < 0)
                    primeiro = x;
                ultimo = x;
            }
        if (primeiro < 0)
            continue;
        QList<int> runs{1};
        for (int x = primeiro + 1; x <= ultimo; ++x) {
            if ((px[x] < 128) == (px[x - 1] < 128))
                ++runs.last();
            else
                runs << 1;
        }
        if (runs.size() != kElementos)
            continue;
        const double limite = 2.0 * *std::min_element(runs.cbegin(), runs.cend());
        double largas = 0, estreitas = 0;
        int nLargas = 0;
        for (int w : std::as_const(runs)) {
            if (w > limite) {
                largas += w;
                ++nLargas;
            } else {
                estreitas += w;
            }
        }
        if (nLargas == 0 || nLargas == runs.size())
            continue;
        *razao = (largas / nLargas) / (estreitas / (runs.size() - nLargas));
        *largura = ultimo - primeiro + 1;
        return true;
    }
    return false;
}

} // namespace

/// Slips of the five banks issued from the selection form by keys and printed through the
/// preview; every figure of each page (the bars as a barcode reader reads them, their width and
/// ratio measured on the page's pixels, the typeable line, the bank's number) checked against
/// the banks' rules computed apart.
class TestBoletosConferencia : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void boleto_data();
    void boleto();

private:
    std::unique_ptr<TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<Poppler::Document> m_pdf;
};

void TestBoletosConferencia::initTestCase()
{
    QVERIFY2(leitorDeBarrasInstalado(), "zbarimg (zbar-tools) não instalado");
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(BOLETOS_FIXTURE) + QString::fromUtf8(CONFERENCIA_FIXTURE));
    ContextoLogin &c = ContextoAtual();
    c.codUsu = 1;
    c.codGUs = 1;
    c.codEmp = 1;
    c.flgDel = QStringLiteral("Nao");
    c.nomEmp = QStringLiteral("Empresa de Teste Ltda");

    TfmManLn7 *fm = selecaoSemPeriodo();
    fm->EdPsqNroNfs1->setFocus();
    QTest::keyClicks(fm->EdPsqNroNfs1, "6001");
    fm->EdPsqNroNfs2->setFocus();
    QTest::keyClicks(fm->EdPsqNroNfs2, "6099");
    QTest::mouseClick(fm->rbTodos, Qt::LeftButton);
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatBol->recordCount(), 9);

    const QString pdf = m_dir.filePath(QStringLiteral("boletos.pdf"));
    fm->dataEmissao = QDate(2026, 3, 10);
    respondeEmissaoEmPdf(pdf);
    fm->grBol->setFocus();
    QTest::keyClick(fm->grBol, Qt::Key_F4);
    // All issued: no message after the preview.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(fm->ultimaEmissao.emitidos, 9);
    QVERIFY(fm->ultimaEmissao.falhas.isEmpty());
    fm->close();
    m_pdf = Poppler::Document::load(pdf);
    QVERIFY(m_pdf);
}

void TestBoletosConferencia::cleanupTestCase()
{
    m_pdf.reset();
    Respostas::limpa();
    m_db.reset();
}

void TestBoletosConferencia::boleto_data()
{
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("documento");
    QTest::addColumn<QString>("banco");
    QTest::addColumn<QDate>("vencimento");
    QTest::addColumn<qint64>("centavos");
    QTest::addColumn<QString>("separador");
    QTest::addColumn<QString>("livre");
    QTest::addColumn<QString>("impresso");
    QTest::addColumn<QString>("gravado");
    auto linhaDe = [](int pagina, const char *doc, const char *banco, QDate venc, qint64 cent, const char *sep,
                      const Esperado &e) {
        QTest::newRow(doc) << pagina << QString::fromLatin1(doc) << QString::fromLatin1(banco) << venc << cent
                           << QString::fromLatin1(sep) << e.livre << e.impresso << e.gravado;
    };
    // The accounts of the fixture: Itaú agency 0057, account 12345-7, portfolio 109; Bradesco
    // agency 1234-5, account 0012345-8, portfolio 09; Santander beneficiary 7654321, portfolio
    // 101; Sicredi cooperative 0100, post 02, beneficiary 12345; Banco do Brasil agreement
    // 1234567, portfolio 17.
    linhaDe(0, "6001/1", "341", QDate(2025, 2, 22), Q_INT64_C(1234567890), "  ",
            itau("109", "0057", "12345", "7", "00000004"));
    linhaDe(1, "6002/1", "237", QDate(2025, 2, 21), Q_INT64_C(9999999999), " ",
            bradesco("09", "1234", "0012345", "00000000007"));
    linhaDe(2, "6002/2", "237", QDate(2049, 10, 14), 1, " ", bradesco("09", "1234", "0012345", "00000000016"));
    linhaDe(3, "6003/1", "033", QDate(2026, 5, 5), 7, "  ", santander("7654321", "101", "00000014"));
    linhaDe(4, "6003/2", "033", QDate(2026, 5, 5), 9, "  ", santander("7654321", "101", "00000006"));
    linhaDe(5, "6003/3", "033", QDate(2025, 2, 22), 100, "  ", santander("7654321", "101", "00000005"));
    // The year in Sicredi's number is the issue's (2026), not the title's (2025).
    linhaDe(6, "6004/1", "748", QDate(2026, 8, 1), 250001, " ", sicredi("0100", "02", "12345", "26", "00034"));
    linhaDe(7, "6004/2", "748", QDate(2026, 8, 1), 10, " ", sicredi("0100", "02", "12345", "26", "00012"));
    linhaDe(8, "6005/1", "001", QDate(2025, 2, 22), 543219, "  ", bancoBrasil("1234567", "17", "0000019"));
}

void TestBoletosConferencia::boleto()
{
    QFETCH(int, pagina);
    QFETCH(QString, documento);
    QFETCH(QString, banco);
    QFETCH(QDate, vencimento);
    QFETCH(qint64, centavos);
    QFETCH(QString, separador);
    QFETCH(QString, livre);
    QFETCH(QString, impresso);
    QFETCH(QString, gravado);
    QCOMPARE(livre.size(), 25);
    const QString codigo = barras(banco, vencimento, centavos, livre);
    const QString digitavel = linha(codigo, separador);
    QCOMPARE(QString(digitavel).remove(QLatin1Char('.')).remove(QLatin1Char(' ')).size(), 47);

    // What the database got back into the instalment.
    const QStringList partes = documento.split(QLatin1Char('/'));
    QSqlQuery q = Database::exec(QStringLiteral("Select BarBol, DigBol, NosNum, FlgBol From FinCrp Where NumCre = :n and SeqCrp = :p"),
                                 {{QStringLiteral("n"), partes[0].toInt()}, {QStringLiteral("p"), partes[1].toInt()}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString().trimmed(), codigo);
    QCOMPARE(q.value(1).toString().trimmed(), digitavel);
    QCOMPARE(q.value(2).toString().trimmed(), gravado);
    QCOMPARE(q.value(3).toString().trimmed(), QStringLiteral("Sim"));

    // The page: its texts and its bars.
    QVERIFY(m_pdf && pagina < m_pdf->numPages());
    std::unique_ptr<Poppler::Page> page = m_pdf->page(pagina);
    const QString texto = page->text(QRectF()).simplified();
    QVERIFY2(texto.contains(documento), qPrintable(texto));
    QVERIFY2(texto.contains(digitavel.simplified()), qPrintable(QStringLiteral("linha %1 em: %2").arg(digitavel, texto)));
    QVERIFY2(texto.contains(impresso), qPrintable(QStringLiteral("nosso número %1 em: %2").arg(impresso, texto)));
    QVERIFY2(texto.contains(vencimento.toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(texto));

    const double dpi = 300;
    const QImage imagem = page->renderToImage(dpi, dpi).convertToFormat(QImage::Format_Grayscale8);
    QVERIFY(!imagem.isNull());
    QCOMPARE(barrasLidas(imagem, m_dir.filePath(QStringLiteral("pagina%1.png").arg(pagina))), codigo);
    double razao = 0;
    int largura = 0;
    QVERIFY(medeBarras(imagem, &razao, &largura));
    // Bars of a slip: 103 mm wide, wide elements three times the narrow ones.
    const double mm = largura * 25.4 / dpi;
    QVERIFY2(mm > 101 && mm < 105, qPrintable(QString::number(mm)));
    QVERIFY2(razao > 2.5 && razao < 3.5, qPrintable(QString::number(razao)));
}

QTEST_MAIN(TestBoletosConferencia)
#include "tst_boletos_conferencia.moc"
