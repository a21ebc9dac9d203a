#include <algorithm>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestDatabase.h"
#include "fiscalfiles/ArquivoSintegra.h"
#include "nota_do_demo.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "sintegra_fixture.h"

// The Sintegra file of a month with every family's notes, against a file written by hand from
// the published layout (tests/fiscalfiles/golden).
class TestArquivoSintegra : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_db.reset(); }
    void fileMatchesTheHandWrittenOne_data();
    void fileMatchesTheHandWrittenOne();
    void everyLineIsWholeAndCounted();
    void fileName_data();
    void fileName();
    void refusedValueLeavesNoFile_data();
    void refusedValueLeavesNoFile();
    void issuedNoteCarriesTheClientsRegistration_data();
    void issuedNoteCarriesTheClientsRegistration();
    void demoNotesDeclareTheirValues_data();
    void demoNotesDeclareTheirValues();

private:
    static QByteArray golden(const QString &nome);
    std::unique_ptr<TestDatabase> m_db;
};

void TestArquivoSintegra::init()
{
    // The note issued by the program starts from the demo's released orders.
    const QByteArray teste(QTest::currentTestFunction());
    const bool demo = teste == "issuedNoteCarriesTheClientsRegistration" || teste == "demoNotesDeclareTheirValues";
    m_db = std::make_unique<TestDatabase>(demo, demo ? QString() : sintegraFixture());
}

/// The lines of the file of a company and a period, written in a folder of its own; none (the
/// test failed) when it could not be written or read.
static QList<QByteArray> linhasDoArquivo(int empresa, const QDate &inicio, const QDate &fim)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(Sintegra::nomeArquivo(inicio, fim));
    const Sintegra::Resultado r = Sintegra::grava({empresa, inicio, fim}, caminho);
    if (!r.ok) {
        QTest::qFail(qPrintable(r.erro), __FILE__, __LINE__);
        return {};
    }
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail("the file could not be read", __FILE__, __LINE__);
        return {};
    }
    return f.readAll().split('\n');
}

QByteArray TestArquivoSintegra::golden(const QString &nome)
{
    QFile f(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/fiscalfiles/golden/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The golden files are kept with LF line ends; the file has CR LF.
    QByteArray b = f.readAll();
    b.replace("\r\n", "\n");
    b.replace("\n", "\r\n");
    return b;
}

void TestArquivoSintegra::fileMatchesTheHandWrittenOne_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("arquivo");
    QTest::newRow("fevereiro com todas as familias") << 1 << QDate(2026, 2, 1) << QDate(2026, 2, 28)
                                                     << "sintegra_fevereiro.txt";
    QTest::newRow("mes sem notas") << 1 << QDate(2026, 1, 1) << QDate(2026, 1, 31) << "sintegra_janeiro.txt";
}

void TestArquivoSintegra::fileMatchesTheHandWrittenOne()
{
    QFETCH(int, empresa);
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, arquivo);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(Sintegra::nomeArquivo(inicio, fim));
    const Sintegra::Resultado r = Sintegra::grava({empresa, inicio, fim}, caminho);
    QVERIFY2(r.ok, qPrintable(r.erro));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray lido = f.readAll();
    const QByteArray esperado = golden(arquivo);
    QVERIFY(!esperado.isEmpty());
    const QList<QByteArray> a = lido.split('\n');
    const QList<QByteArray> b = esperado.split('\n');
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
        QCOMPARE(QString::fromLatin1(a.at(i)), QString::fromLatin1(b.at(i)));
    QCOMPARE(a.size(), b.size());
}

void TestArquivoSintegra::everyLineIsWholeAndCounted()
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("KT202602.TXT"));
    Sintegra::Pedido p{1, QDate(2026, 2, 1), QDate(2026, 2, 28)};
    QStringList etapas;
    p.etapa = [&etapas](const QString &registros) { etapas << registros; };
    const Sintegra::Resultado r = Sintegra::grava(p, caminho);
    QVERIFY2(r.ok, qPrintable(r.erro));
    // The groups are told in the order they are written, for the window's progress line.
    QCOMPARE(etapas, QStringList({"50", "51", "54", "74", "75"}));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray tudo = f.readAll();
    QVERIFY(tudo.endsWith("\r\n"));
    tudo.chop(1);
    QHash<QByteArray, int> porTipo;
    QHash<QByteArray, int> declarados;
    QByteArray linhas90;
    const QList<QByteArray> linhas = tudo.split('\n');
    for (QByteArray l : linhas) {
        QVERIFY(l.endsWith('\r'));
        l.chop(1);
        QCOMPARE(l.size(), 126);
        porTipo[l.left(2)]++;
        if (l.startsWith("90")) {
            linhas90 += l.at(125);
            declarados[l.mid(30, 2)] = l.mid(32, 8).toInt();
        }
    }
    for (const char *t : {"50", "51", "53", "54", "74", "75"}) {
        QVERIFY2(porTipo.value(t) > 0, t);
        QCOMPARE(declarados.value(t), porTipo.value(t));
    }
    QCOMPARE(porTipo.value("10"), 1);
    QCOMPARE(porTipo.value("11"), 1);
    // One line per record type and the total; each says how many lines 90 the file has.
    QCOMPARE(porTipo.value("90"), 7);
    QCOMPARE(linhas90, QByteArray(7, '7'));
    QCOMPARE(declarados.value("99"), int(linhas.size()));
    QCOMPARE(r.total, qint64(linhas.size()));
    QCOMPARE(r.registros50, qint64(porTipo.value("50")));
    QCOMPARE(r.registros53, qint64(porTipo.value("53")));
    QCOMPARE(r.registros54, qint64(porTipo.value("54")));
}

void TestArquivoSintegra::fileName_data()
{
    QTest::addColumn<QDate>("inicio");
    QTest::addColumn<QDate>("fim");
    QTest::addColumn<QString>("nome");
    QTest::newRow("um mes") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << "KT202603.TXT";
    QTest::newRow("virada do ano: ano do inicio, mes do fim") << QDate(2025, 12, 15) << QDate(2026, 1, 14)
                                                               << "KT202501.TXT";
}

void TestArquivoSintegra::fileName()
{
    QFETCH(QDate, inicio);
    QFETCH(QDate, fim);
    QFETCH(QString, nome);
    QCOMPARE(Sintegra::nomeArquivo(inicio, fim), nome);
}

void TestArquivoSintegra::refusedValueLeavesNoFile_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("CNPJ com digitos demais")
        << "UPDATE FatGer SET CGCCLI = '111111111000191' WHERE NRONFS = 2001"
        << "Nota fiscal (outros tipos) 2001: CNPJ (50 campo 2): \"111111111000191\" tem 15 dígitos e o campo tem 14";
    QTest::newRow("nota sem CFOP")
        << "UPDATE FatGe2 SET CODCFO = NULL WHERE NUMGER = 2001"
        << "Nota fiscal (outros tipos) 2001: CFOP (50 campo 9): \"\" não tem os quatro algarismos do CFOP";
    QTest::newRow("quantidade negativa")
        << "UPDATE CmpNf2 SET QTPNF2 = -8 WHERE SEQNFS = 1"
        << "Nota fiscal de RMA 3001, item 1: quantidade (54 campo 10): -8.000 é negativo";
    QTest::newRow("CNPJ do fornecedor da compra com digitos demais")
        << "UPDATE FinFor SET CGCFOR = '111222333000144' WHERE CODFOR = 10"
        << "Nota de compra 6601: CNPJ (50 campo 2): \"111222333000144\" tem 15 dígitos e o campo tem 14";
    QTest::newRow("quantidade negativa na nota de loja")
        << "UPDATE LojFa2 SET QTPPE2 = -4 WHERE ID_LOJFAT = 7001 AND SEQPE2 = 1"
        << "Nota fiscal de loja 7001, item 1: quantidade (54 campo 10): -4.000 é negativo";
    QTest::newRow("ICMS retido que nao cabe")
        << "UPDATE CmpEn2 SET TOTSUB = 999999999999.99 WHERE NUMENT = 71 AND SEQEN2 = 2"
        << "Nota de compra 6601: ICMS retido (53 campo 12): 99999999999999 tem 14 algarismos";
    QTest::newRow("caractere fora do Windows-1252")
        << "UPDATE GerEmp SET NOMEMP = 'QUARVEL \u2126 LTDA' WHERE CODEMP = 1"
        << "Empresa 1: nome do contribuinte (10 campo 4): o caractere";
    QTest::newRow("estoque com valor que nao cabe")
        << "UPDATE EstIte SET VB1ITE = 99999999999 WHERE CODEMP = 1 AND CODPRO = '00001'"
        << "Estoque do produto 1001000100001: valor do produto (74 campo 5): 14999999999850 tem 14 algarismos";
    // An engine error (an overflow of the sums) ends the run with its reason and no file.
    QTest::newRow("erro do banco ao ler as notas")
        << "UPDATE CmpNf2 SET TOTSUB = 90000000000000000, TOTIPI = 90000000000000000 WHERE SEQNFS = 1"
        << "Erro ao ler o banco de dados:";
}

void TestArquivoSintegra::refusedValueLeavesNoFile()
{
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);
    TestDatabase::run(sql);
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("KT202602.TXT"));
    {
        QFile anterior(caminho);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        anterior.write("ARQUIVO ANTERIOR\r\n");
    }
    const Sintegra::Resultado r = Sintegra::grava({1, QDate(2026, 2, 1), QDate(2026, 2, 28)}, caminho);
    QVERIFY(!r.ok);
    QVERIFY2(r.erro.startsWith(mensagem), qPrintable(r.erro));
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("ARQUIVO ANTERIOR\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("KT202602.TXT")});
}

QTEST_MAIN(TestArquivoSintegra)
#include "tst_arquivo_sintegra.moc"

void TestArquivoSintegra::issuedNoteCarriesTheClientsRegistration_data()
{
    QTest::addColumn<QByteArray>("registro");
    QTest::addColumn<int>("numero"); ///< 0: the note the test issues
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("inscricao");
    // The demo's client 101 (the issued note's) and 102 (the customer's note 5971, confirmed on
    // 13/12/2026 in its own form, which keeps neither number of the client).
    QTest::newRow("registro 50 da nota emitida") << QByteArray("50") << 0 << "12345678000195" << "110042490118  ";
    QTest::newRow("registro 51 da nota emitida") << QByteArray("51") << 0 << "12345678000195" << "110042490118  ";
    QTest::newRow("registro 50 da nota do cliente") << QByteArray("50") << 5971 << "23456789000195" << "0623079040081 ";
    // The RMA note 9001 of 01/12/2026 with no delivery place typed: its supplier 1's CNPJ (the
    // supplier has no registration).
    QTest::newRow("registro 50 da nota de RMA") << QByteArray("50") << 9001 << "67890123000116" << "ISENTO        ";
}

// A paper note issued by the issue step keeps no state registration of its own (only the NF-e
// data editor types one), and a note the customer issued keeps neither its CNPJ nor its
// registration: the file takes the client's, as the printed note and the NF-e do, instead of
// declaring the client "ISENTO" (or its CNPJ zeros).
void TestArquivoSintegra::issuedNoteCarriesTheClientsRegistration()
{
    QFETCH(QByteArray, registro);
    QFETCH(int, numero);
    QFETCH(QString, cnpj);
    QFETCH(QString, inscricao);
    ContextoAtual().codUsu = 5;
    gDireitos = QStringLiteral("SSSSS");
    int emitida = 0;
    emitePedidoDoDemo(emitida);
    if (QTest::currentTestFailed())
        return;
    if (numero == 0)
        numero = emitida;

    const QDate hoje = QDate::currentDate();
    const QList<QByteArray> linhas = linhasDoArquivo(1, std::min(hoje, QDate(2026, 12, 1)), std::max(hoje, QDate(2026, 12, 31)));
    if (QTest::currentTestFailed())
        return;
    const QByteArray nota = QByteArray::number(numero).rightJustified(6, '0');
    int achadas = 0;
    for (const QByteArray &l : linhas) {
        // Records 50 and 51: the CNPJ from the 3rd character, the registration from the 17th
        // (14 wide), the number after the date, state and series (and the model, in 50).
        const int posNumero = registro == "50" ? 45 : 43;
        if (!l.startsWith(registro) || l.mid(posNumero, 6) != nota)
            continue;
        ++achadas;
        QCOMPARE(QString::fromLatin1(l.mid(2, 14)), cnpj);
        QCOMPARE(QString::fromLatin1(l.mid(16, 14)), inscricao);
    }
    QVERIFY2(achadas > 0, "the note has its records in the file");
}

void TestArquivoSintegra::demoNotesDeclareTheirValues_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<qint64>("total"); ///< cents
    QTest::addColumn<qint64>("icms");  ///< cents
    QTest::newRow("111 autorizada") << 111 << qint64(34000) << qint64(6120);
    QTest::newRow("112 autorizada") << 112 << qint64(8900) << qint64(1602);
    QTest::newRow("113 cancelada, interestadual") << 113 << qint64(48700) << qint64(5844);
}

// The NF-e company's notes the demo holds already sent (111 to 113, December 2026): the file
// declares what their items are worth and their ICMS, not zeros.
void TestArquivoSintegra::demoNotesDeclareTheirValues()
{
    QFETCH(int, numero);
    QFETCH(qint64, total);
    QFETCH(qint64, icms);
    const QList<QByteArray> linhas = linhasDoArquivo(40, QDate(2026, 12, 1), QDate(2026, 12, 31));
    if (QTest::currentTestFailed())
        return;
    const QByteArray nota = QByteArray::number(numero).rightJustified(6, '0');
    int achadas = 0;
    for (const QByteArray &l : linhas) {
        // Record 50: the number from the 46th character, then the CFOP and the issuer; the total,
        // the ICMS base and the ICMS, 13 digits each, from the 57th.
        if (!l.startsWith("50") || l.mid(45, 6) != nota)
            continue;
        ++achadas;
        QCOMPARE(l.mid(56, 13).toLongLong(), total);
        QCOMPARE(l.mid(69, 13).toLongLong(), total);
        QCOMPARE(l.mid(82, 13).toLongLong(), icms);
    }
    QCOMPARE(achadas, 1);
}
