// The accounting hand-over files of the outgoing and incoming notes: the R1 line's rules case by
// case, the refusals of values that do not fit, the whole file of a month of each direction
// against a file composed by hand, the sent marks (a second run leaves out what was sent; a
// failure before the commit leaves no mark and no file), and the forms driven by keys from their
// menu commands.

#include <algorithm>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "contabil_fixture.h"
#include "fiscalfiles/EnvioContabil.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManSda.h"
#include "frame/TfmManPri.h"
#include "nota_do_demo.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace EnvioContabil;

// QFETCH and addColumn carry values through QVariant, so both enums have to be declared as
// metatypes before the data functions below use them as column types. The macro must stand at
// global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(EnvioContabil::Sentido)
Q_DECLARE_METATYPE(EnvioContabil::Status)

namespace {
// Takes only literals that parse, because the result is unwrapped without a check. Amounts go
// through text rather than double, so "0.01" stays exactly one cent.
Decimal d(const char *t) { return Decimal::parse(QString::fromLatin1(t)).value(); }

/// "1.50" -> 150 cents written in 12 positions.
QString valor12(const char *t) { return QString::number(d(t).rounded(2).units()).rightJustified(12, u'0'); }

// The expected files are looked up in the source tree through QUARVEL_SOURCE_DIR, not beside the
// executable. A file that can't be opened comes back as an empty array, which is why
// arquivoDoMes() checks for content before it compares.
QByteArray golden(const QString &nome)
{
    QFile f(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/fiscalfiles/golden/") + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Read as raw bytes, so that line ends and character encoding take part in the comparisons. A
// missing file and an empty one both give an empty array.
QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// The R1 line of one row, composed by the file's layout.
QString linhaR1(Sentido s, const Nota &n, const Detalhe &det, QStringList *erros = nullptr)
{
    // The writer starts empty and gets this one record, so its whole content is the R1 line. When
    // a value is refused nothing is written, and the line comes back empty with the reasons in the
    // error list.
    fixos::EscritorFixo e(layout());
    QStringList falhas;
    e.registro(*layout().registro(QStringLiteral("R1")), valoresR1(s, n, det), falhas);
    if (erros)
        *erros = falhas;
    // Cuts the CR LF that ends the record. The empty case is kept apart because chopped() must not
    // be asked for more characters than the string has.
    return QString::fromLatin1(e.conteudo()).chopped(e.conteudo().isEmpty() ? 0 : 2);
}

/// A row of 100.00 of goods, ICMS base 100.00 at 18 % (18.00), IPI base 100.00, total 100.00.
Nota nota(const QString &fonte, const QString &cfop)
{
    // The defaults are neutral on purpose: the total equals both the ICMS base and the IPI base,
    // so the fourth amount (100 - 100) and the IPI remainder (100 - 100) are zero until a test
    // changes one of them.
    Nota n;
    n.modEnv = fonte;
    n.nroNfs = 123;
    n.dteFat = QDate(2026, 2, 9);
    n.codCf1 = cfop;
    n.nomCli = QStringLiteral("CLIENTE");
    n.intFin = QStringLiteral("Nao");
    n.totFat = d("100");
    n.basIpi = d("100");
    n.basIcm = d("100");
    n.totIcm = d("18");
    n.totGer = d("100");
    return n;
}

/// A key as a person presses it: on the focused control of the active window.
void tecla(QWidget *janela, int k, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    // Focus exists only in an active window. If the platform doesn't activate it in time, the
    // application is told directly which window is active, so the key doesn't depend on a window
    // manager.
    if (!janela->window()->isActiveWindow()) {
        janela->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(janela->window()))
            QApplication::setActiveWindow(janela->window());
    }
    // The key goes to whatever holds the focus, not to the widget passed in, so a caller must set
    // the focus first. The argument serves to find the window and as the target when nothing is
    // focused.
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
    QTest::keyClick(w, Qt::Key(k), mod);
}

/// A button pressed from the keyboard: focused, then Enter.
void pressiona(QPushButton *b)
{
    // Taking the focus first makes the field being edited lose it, as it would for a person,
    // before Enter reaches the button. The events are then processed so that queued work is done
    // when the caller looks at the result.
    b->setFocus();
    tecla(b, Qt::Key_Return);
    QApplication::processEvents();
}

// Reads the sent marks straight from the seven note tables, one entry per note as number, FLGENV
// and FLGATU, for example "1101 Sim F". Entries are sorted by number within a table, and the
// tables follow the order of the calls, so expected lists must be written in that same order.
QStringList notasMarcadas()
{
    QStringList r;
    // This local name hides the file reader of the same name inside this function only.
    const auto le = [&r](const QString &sql) {
        QSqlQuery q = Database::exec(sql);
        while (q.next())
            r << q.value(0).toString() + QLatin1Char(' ') + Database::cleaned(q.value(1)).toString() + QLatin1Char(' ')
                     + Database::cleaned(q.value(2)).toString();
    };
    le(QStringLiteral("SELECT NRONFS, FLGENV, FLGATU FROM FatPed WHERE FLGENV = 'Sim' ORDER BY NRONFS"));
    le(QStringLiteral("SELECT NRONFS, FLGENV, FLGATU FROM FatGer WHERE FLGENV = 'Sim' ORDER BY NRONFS"));
    le(QStringLiteral("SELECT NRONFS, FLGENV, FLGATU FROM CmpNfs WHERE FLGENV = 'Sim' ORDER BY NRONFS"));
    // A row of this table whose NRONFS is zero is shown by its NFSCLI instead. Sorting by the
    // first column orders the rows by the number actually shown.
    le(QStringLiteral("SELECT COALESCE(NULLIF(NRONFS, 0), NFSCLI), FLGENV, FLGATU FROM FatDev WHERE FLGENV = 'Sim' "
                      "ORDER BY 1"));
    le(QStringLiteral("SELECT NRONFS, FLGENV, FLGATU FROM FatDCl WHERE FLGENV = 'Sim' ORDER BY NRONFS"));
    le(QStringLiteral("SELECT NUMDOC, FLGENV, FLGATU FROM CmpEnt WHERE FLGENV = 'Sim' ORDER BY NUMDOC"));
    le(QStringLiteral("SELECT NRONFS, FLGENV, FLGATU FROM LojFat WHERE FLGENV = 'Sim' ORDER BY NRONFS"));
    return r;
}
} // namespace

// Each data row runs between its own init() and cleanup(), with a fresh database and a fresh
// folder, so notes marked as sent by one row are unsent again for the next. The column functions
// ending in _data feed the test of the same name.
class TestEnvioContabil : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Holds what the test writes and is removed with its contents on reset. As it starts empty, a
    // test can prove that no file was left by listing it.
    std::unique_ptr<QTemporaryDir> m_pasta;

private slots:
    // Runs once for the whole program, before the first test, unlike init(), which is repeated for
    // each data row.
    void initTestCase() { registraArquivosFiscais(); }
    // Prepares the database first and then the login context. The database is chosen by the name
    // of the running test function, so renaming that function without changing the text here would
    // give it the other data.
    void init()
    {
        // The note issued by the program starts from the demo's released orders.
        const bool demo = QByteArray(QTest::currentTestFunction()) == "notaEmitidaLevaInscricaoDoCliente";
        m_db = std::make_unique<TestDatabase>(demo, demo ? QString() : QString::fromUtf8(kNotasContabil));
        m_pasta = std::make_unique<QTemporaryDir>();
        // The globals and the login context belong to the process, not to the test object, so they
        // are cleared and filled again for each row instead of keeping what the row before left in
        // them.
        LimpaGlobais();
        ContextoAtual().codUsu = 1;
        ContextoAtual().codGUs = 1;
        ContextoAtual().codEmp = 1;
        gDireitos = QStringLiteral("SSSSS");
    }
    // Runs after a failed test too. Answers and dialog handlers that were queued but not used are
    // dropped here, otherwise they would answer the dialogs of the next row.
    void cleanup()
    {
        Respostas::limpa();
        ModalRunner::clear();
        m_db.reset();
        m_pasta.reset();
    }

    void regras_data();
    void regras();
    void recusas_data();
    void recusas();
    void arquivoDoMes_data();
    void arquivoDoMes();
    void segundaExecucao_data();
    void segundaExecucao();
    void falhaAntesDoCommit();
    void arquivoQueNaoSeGrava();
    void valorQueNaoCabe();
    void formularioPeloMenu_data();
    void formularioPeloMenu();
    void formularioCancelaDialogo();
    void letraDoSelecionar_data();
    void letraDoSelecionar();
    void formularioEmpresaNaoEncontrada();
    void notaEmitidaLevaInscricaoDoCliente_data();
    void notaEmitidaLevaInscricaoDoCliente();
};

// Each row changes a few inputs of the neutral note and checks one slice of the R1 line, given by
// its first position and the expected text. The length of that text decides how much of the line
// is compared.
void TestEnvioContabil::regras_data()
{
    QTest::addColumn<Sentido>("sentido");
    QTest::addColumn<QString>("fonte");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("totFat");
    QTest::addColumn<QString>("basIpi");
    QTest::addColumn<QString>("totDsr");
    QTest::addColumn<QStringList>("aliquotas"); // "rate base icms"
    // Goes into itensGrupoQuinto; any number above zero among the rows stands for a note that has
    // such items.
    QTest::addColumn<int>("grupo999");
    // Zero is a cash note. The test also derives the note's intFin from it, so the two can't
    // disagree.
    QTest::addColumn<qint64>("prazos");
    QTest::addColumn<int>("posicao");           // 1-based position in the line
    QTest::addColumn<QString>("esperado");

    // A group is base (12), rate (6), ICMS (12), fourth amount (12) and fifth amount (12), 54
    // positions in all. Group 1 starts at 48, so its fourth amount is at 48 + 12 + 6 + 12 = 78 and
    // its fifth at 90.
    const int quarto1 = 48 + 12 + 6 + 12;     // fourth amount of group 1
    const int quinto1 = quarto1 + 12;
    const int base1 = 48;
    // Five groups end at 48 + 5 * 54 - 1 = 317. The IPI remainder comes after three more amounts
    // of 12 positions: 318 + 36 = 354.
    const int resto = 354;
    const QStringList uma{QStringLiteral("18 100 18")};
    // 12 % of 60.00 and 18 % of 40.00 both give 7.20. The two bases add up to the note's 100.00,
    // while each differs from it, so a row can tell which base was written.
    const QStringList duas{QStringLiteral("12 60 7.20"), QStringLiteral("18 40 7.20")};

    // IPI remainder: above 1 going out, above 5 coming in; never under CFOP 1.152 coming in.
    QTest::newRow("saida: resto de IPI acima de 1")
        << Sentido::Saidas << "Vendas" << "5.102" << "101.01" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("1.01");
    // 101 - 100 is exactly 1, and the limit has to be exceeded, so zero is written. In the row
    // above 1.01 passes and is written whole, not just the 0.01 beyond the limit.
    QTest::newRow("saida: diferença de 1 não é escrita")
        << Sentido::Saidas << "Generica" << "5.102" << "101" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("0");
    QTest::newRow("entrada: diferença de 5 não é escrita")
        << Sentido::Entradas << "Generica" << "1.102" << "105" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("0");
    // 105.01 - 100 = 5.01 exceeds 5 by one cent and is written in full.
    QTest::newRow("entrada: diferença acima de 5")
        << Sentido::Entradas << "Generica" << "1.102" << "105.01" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("5.01");
    // The difference of 50 is far above the limit, so the zero can come only from the CFOP.
    QTest::newRow("entrada: CFOP 1.152 nunca tem resto")
        << Sentido::Entradas << "Fornecedores" << "1.152" << "150" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("0");
    // The code may reach the file with or without its dot, and the exception has to hold for both
    // spellings.
    QTest::newRow("entrada: CFOP 1152 sem ponto nunca tem resto")
        << Sentido::Entradas << "Fornecedores" << "1152" << "150" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("0");
    // The same CFOP and amounts going out do write the 50, which shows that the exception belongs
    // to the incoming direction.
    QTest::newRow("saida: CFOP 1.152 tem resto")
        << Sentido::Saidas << "Generica" << "1.152" << "150" << "100" << "0" << uma << 0 << qint64(0) << resto << valor12("50");

    // Fourth amount: TotFat - base going out; TotFat itself for a single-rate sale under 5.933 or
    // 5.915 or with a discount; zero coming in.
    QTest::newRow("saida: quarto valor é a diferença")
        << Sentido::Saidas << "Generica" << "5.102" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("30");
    // The total 130 is expected in place of 130 - 100 = 30. The IPI base is 130 as well, so no
    // remainder arises in these rows.
    QTest::newRow("venda 5.933 de uma alíquota: quarto valor é o total")
        << Sentido::Saidas << "Vendas" << "5.933" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("130");
    QTest::newRow("venda 5.915 de uma alíquota: quarto valor é o total")
        << Sentido::Saidas << "Vendas" << "5.915" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("130");
    // One cent of discount is enough to switch the rule, although 5.102 alone would give the
    // difference.
    QTest::newRow("venda com desconto de uma alíquota: quarto valor é o total")
        << Sentido::Saidas << "Vendas" << "5.102" << "130" << "130" << "0.01" << uma << 0 << qint64(0) << quarto1 << valor12("130");
    // With two rates the special case is off, and the difference uses the base of group 1, not the
    // note's base: 130 - 60 = 70.
    QTest::newRow("venda 5.933 de duas alíquotas: a diferença")
        << Sentido::Saidas << "Vendas" << "5.933" << "130" << "130" << "0" << duas << 0 << qint64(0) << quarto1 << valor12("70");
    QTest::newRow("nota de outro tipo 5.933: a diferença")
        << Sentido::Saidas << "Generica" << "5.933" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("30");
    QTest::newRow("entrada: quarto valor zero")
        << Sentido::Entradas << "Generica" << "1.102" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("0");

    // Groups: one rate takes the row's own base; several fill the groups in order, five at most.
    QTest::newRow("uma alíquota: base da nota")
        << Sentido::Saidas << "Generica" << "5.102" << "100" << "100" << "0" << QStringList{"18 55 9.90"} << 0 << qint64(0)
        << base1 << valor12("100") + QStringLiteral("180000") + valor12("18");
    // In contrast with the row above, where the rate's own 55.00 and 9.90 give way to the note's
    // 100.00 and 18.00, each group here shows the base and ICMS of its rate. Group 1 is the first
    // in the list, 12 %.
    QTest::newRow("duas alíquotas: base de cada uma")
        << Sentido::Saidas << "Generica" << "5.102" << "100" << "100" << "0" << duas << 0 << qint64(0)
        << base1 << valor12("60") + QStringLiteral("120000") + valor12("7.20");
    // The fifth group starts at 48 + 54 * 4 = 264 and holds the fifth rate: 18 % on 5.00, 0.90.
    QTest::newRow("seis alíquotas: o quinto grupo é o da quinta")
        << Sentido::Saidas << "Generica" << "5.102" << "100" << "100" << "0"
        << QStringList{"4 1 0.04", "7 2 0.14", "12 3 0.36", "17 4 0.68", "18 5 0.90", "25 6 1.50"} << 0 << qint64(0)
        << 48 + 54 * 4 << valor12("5") + QStringLiteral("180000") + valor12("0.90");
    // Position 318 is the first after the five groups. It holds the IPI base of 100.00, so the
    // sixth rate (25 % on 6.00) has not spilled into the field that follows.
    QTest::newRow("seis alíquotas: nada depois do quinto grupo")
        << Sentido::Saidas << "Generica" << "5.102" << "100" << "100" << "0"
        << QStringList{"4 1 0.04", "7 2 0.14", "12 3 0.36", "17 4 0.68", "18 5 0.90", "25 6 1.50"} << 0 << qint64(0)
        << 318 << valor12("100");

    // Group 999 of an entry: the base goes to the fifth amount, the rate stays.
    QTest::newRow("compras com itens do grupo 999: base no quinto valor")
        << Sentido::Entradas << "Compras" << "1.102" << "130" << "130" << "0" << uma << 2 << qint64(0)
        << base1 << valor12("0") + QStringLiteral("180000") + valor12("0") + valor12("0") + valor12("100");
    // Without such items the same purchase keeps its base and ICMS in the first and third amounts,
    // and the fifth is zero.
    QTest::newRow("compras sem itens do grupo 999")
        << Sentido::Entradas << "Compras" << "1.102" << "130" << "130" << "0" << uma << 0 << qint64(0)
        << base1 << valor12("100") + QStringLiteral("180000") + valor12("18") + valor12("0") + valor12("0");
    // Two such items are given, but the source is not "Compras", so the fifth amount stays zero.
    QTest::newRow("grupo 999 só vale para compras")
        << Sentido::Entradas << "Generica" << "1.102" << "130" << "130" << "0" << uma << 2 << qint64(0)
        << quinto1 << valor12("0");

    // Kind and code of the document: a store-front note is "NF " of code "3  ", every other note
    // "NFF" of code "2  "; the sales' rules of CFOP and discount are not the store-front's.
    QTest::newRow("loja: espécie NF, código 3")
        << Sentido::Saidas << "Loja" << "5.102" << "100" << "100" << "0" << uma << 0 << qint64(0) << 13 << "NF 3  ";
    // Six positions are compared from 13 on: three of kind and three of code, each filled with
    // blanks on the right.
    QTest::newRow("venda: espécie NFF, código 2")
        << Sentido::Saidas << "Vendas" << "5.102" << "100" << "100" << "0" << uma << 0 << qint64(0) << 13 << "NFF2  ";
    QTest::newRow("entrada: espécie NFF, código 2")
        << Sentido::Entradas << "Compras" << "1.102" << "100" << "100" << "0" << uma << 0 << qint64(0) << 13 << "NFF2  ";
    QTest::newRow("loja 5.933 de uma alíquota: a diferença")
        << Sentido::Saidas << "Loja" << "5.933" << "130" << "130" << "0" << uma << 0 << qint64(0) << quarto1 << valor12("30");
    QTest::newRow("loja com desconto: a diferença")
        << Sentido::Saidas << "Loja" << "5.102" << "130" << "130" << "0.01" << uma << 0 << qint64(0) << quarto1 << valor12("30");

    // Cash or credit total.
    QTest::newRow("à vista")
        << Sentido::Saidas << "Vendas" << "5.102" << "100" << "100" << "0" << uma << 0 << qint64(0)
        << 402 << valor12("100") + valor12("0");
    // The two totals lie side by side at 402 and 414. A term of 30 moves the 100.00 from the first
    // to the second and leaves zero behind.
    QTest::newRow("a prazo")
        << Sentido::Saidas << "Vendas" << "5.102" << "100" << "100" << "0" << uma << 0 << qint64(30)
        << 402 << valor12("0") + valor12("100");
}

// Builds the note and its detail from the columns without touching the tables, writes the single
// line and compares the slice. The error list is checked first, so a refused value shows its
// message rather than a wrong length.
void TestEnvioContabil::regras()
{
    QFETCH(Sentido, sentido);
    QFETCH(QString, fonte);
    QFETCH(QString, cfop);
    QFETCH(QString, totFat);
    QFETCH(QString, basIpi);
    QFETCH(QString, totDsr);
    QFETCH(QStringList, aliquotas);
    QFETCH(int, grupo999);
    QFETCH(qint64, prazos);
    QFETCH(int, posicao);
    QFETCH(QString, esperado);

    Nota n = nota(fonte, cfop);
    n.totFat = d(totFat.toLatin1());
    n.basIpi = d(basIpi.toLatin1());
    n.totDsr = d(totDsr.toLatin1());
    // Kept in step with the sum of terms, so that a credit row is credit in both of the inputs
    // that describe it.
    n.intFin = prazos ? QStringLiteral("Sim") : QStringLiteral("Nao");
    Detalhe det;
    for (const QString &a : aliquotas) {
        const QStringList p = a.split(u' ');
        det.aliquotas << Aliquota{d(p[0].toLatin1()), d(p[1].toLatin1()), d(p[2].toLatin1())};
    }
    det.itensGrupoQuinto = grupo999;
    det.somaPrazos = prazos;
    QStringList erros;
    const QString linha = linhaR1(sentido, n, det, &erros);
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(u'\n')));
    // The length without the line end is the same whatever the values. A field of the wrong width
    // would move everything after it, and this catches it even when the slice lies before that
    // field.
    QCOMPARE(linha.size(), 595);
    QCOMPARE(linha.mid(posicao - 1, esperado.size()), esperado);
}

void TestEnvioContabil::recusas_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("total negativo") << "totGer" << "-5" << "Total da nota (R1 campo 12)";
    // Ten thousand million is 1000000000000 cents, 13 digits for 12 positions.
    QTest::newRow("total largo demais") << "totGer" << "10000000000" << "Total da nota (R1 campo 12)";
    // The refused amount is a derived one: the total of 90 less the base of 100 gives -10,
    // although no input is negative.
    QTest::newRow("quarto valor negativo") << "totFat" << "90" << "Quarto valor (grupo 1 de ICMS) (R1 campo 16)";
    // The number has six positions, so 999999 is the largest that fits.
    QTest::newRow("número acima de 999999") << "nroNfs" << "1000000" << "Número da nota (R1 campo 9)";
    QTest::newRow("base de IPI negativa") << "basIpi" << "-0.01" << "Base de IPI (R1 campo 38)";
}

// A refused value must give both an error and no line at all, never a line that is cut short. Only
// the start of the first message is compared, up to the field it names.
void TestEnvioContabil::recusas()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    Nota n = nota(QStringLiteral("Generica"), QStringLiteral("5.102"));
    if (campo == QLatin1String("totGer"))
        n.totGer = d(valor.toLatin1());
    else if (campo == QLatin1String("totFat"))
        n.totFat = d(valor.toLatin1());
    else if (campo == QLatin1String("basIpi"))
        n.basIpi = d(valor.toLatin1());
    else
        n.nroNfs = valor.toLongLong();
    Detalhe det;
    det.aliquotas << Aliquota{d("18"), d("100"), d("18")};
    QStringList erros;
    const QString linha = linhaR1(Sentido::Saidas, n, det, &erros);
    QVERIFY(linha.isEmpty());
    QVERIFY(!erros.isEmpty());
    QVERIFY2(erros.first().startsWith(mensagem), qPrintable(erros.first()));
}

// Rows listed and notes marked are counted separately: the seven rows going out end as five marked
// notes, and the seven coming in as six.
void TestEnvioContabil::arquivoDoMes_data()
{
    QTest::addColumn<Sentido>("sentido");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<int>("listadas");
    QTest::addColumn<QStringList>("marcadas");
    QTest::newRow("saidas") << Sentido::Saidas << "contabil_saidas_2026_02.txt" << 7
                            << QStringList{"1101 Sim F", "1102 Sim F", "2201 Sim F", "3301 Sim F", "8801 Sim *"};
    QTest::newRow("entradas") << Sentido::Entradas << "contabil_entradas_2026_02.txt" << 7
                              << QStringList{"2202 Sim F", "3302 Sim F", "4401 Sim *", "4455 Sim *", "5501 Sim F",
                                             "6601 Sim *"};
}

// Follows the normal order of calls: seleciona() stores the list under a sequence name and returns
// its size, then gera() with the same name writes the file and marks the notes.
void TestEnvioContabil::arquivoDoMes()
{
    QFETCH(Sentido, sentido);
    QFETCH(QString, golden);
    QFETCH(int, listadas);
    QFETCH(QStringList, marcadas);
    const QString seq = QStringLiteral("ARQUIVODOMES");
    QCOMPARE(seleciona(sentido, seq, 1, QDate(2026, 2, 1), QDate(2026, 2, 28), Status::NaoEnviados), listadas);
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("S000000.S02"));
    const Resultado r = gera(sentido, seq, caminho);
    // The fetched column hides the function of the same name, so the global one has to be named
    // with its scope.
    const QByteArray esperado = ::golden(golden);
    // Both readers return an empty array on failure, so without this check a missing expected file
    // could match a file that was never written.
    QVERIFY(!esperado.isEmpty());
    QCOMPARE(le(caminho), esperado);
    // Each record ends in CR LF, so counting them gives the number of records the result must
    // report.
    QCOMPARE(r.registros, qint64(esperado.count("\r\n")));
    QCOMPARE(notasMarcadas(), marcadas);
    // The file checks against its own layout.
    QVERIFY(fixos::le(layout(), esperado).valido());
}

// "listadas" is what the second search finds and "primeira" what the first one found. After
// everything was sent, only the filter for unsent notes comes back empty.
void TestEnvioContabil::segundaExecucao_data()
{
    QTest::addColumn<Sentido>("sentido");
    QTest::addColumn<Status>("status");
    QTest::addColumn<int>("listadas");
    QTest::addColumn<int>("primeira");
    QTest::newRow("saidas: não enviados") << Sentido::Saidas << Status::NaoEnviados << 0 << 7;
    QTest::newRow("saidas: enviados") << Sentido::Saidas << Status::Enviados << 7 << 7;
    QTest::newRow("saidas: todos") << Sentido::Saidas << Status::Todos << 7 << 7;
    QTest::newRow("entradas: não enviados") << Sentido::Entradas << Status::NaoEnviados << 0 << 7;
    QTest::newRow("entradas: enviados") << Sentido::Entradas << Status::Enviados << 7 << 7;
    QTest::newRow("entradas: todos") << Sentido::Entradas << Status::Todos << 7 << 7;
}

void TestEnvioContabil::segundaExecucao()
{
    QFETCH(Sentido, sentido);
    QFETCH(Status, status);
    QFETCH(int, listadas);
    QFETCH(int, primeira);
    const QString seq = QStringLiteral("SEGUNDA");
    QCOMPARE(seleciona(sentido, seq, 1, QDate(2026, 2, 1), QDate(2026, 2, 28), Status::NaoEnviados), primeira);
    gera(sentido, seq, QDir(m_pasta->path()).filePath(QStringLiteral("primeiro.txt")));
    // The same sequence name is used again, now with the status under test, after the first run
    // has marked its notes.
    QCOMPARE(seleciona(sentido, seq, 1, QDate(2026, 2, 1), QDate(2026, 2, 28), status), listadas);
    if (listadas == 0)
        return;
    // Sent again, the notes are written as before.
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("segundo.txt"));
    gera(sentido, seq, caminho);
    QCOMPARE(le(caminho), le(QDir(m_pasta->path()).filePath(QStringLiteral("primeiro.txt"))));
}

void TestEnvioContabil::falhaAntesDoCommit()
{
    const QString seq = QStringLiteral("FALHA");
    QCOMPARE(seleciona(Sentido::Saidas, seq, 1, QDate(2026, 2, 1), QDate(2026, 2, 28), Status::NaoEnviados), 7);
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("S000000.S02"));
    Opcoes o;
    // The hook is called when the work is done but not yet committed, so throwing here tests the
    // latest point at which both the marks and the file still have to be undone.
    o.antesDoCommit = [] { throw Erro(QStringLiteral("falha simulada")); };
    QVERIFY_THROWS_EXCEPTION(Erro, gera(Sentido::Saidas, seq, caminho, o));
    QCOMPARE(notasMarcadas(), QStringList());
    // The listing takes files of any name, so a working file left under another name would also
    // fail the test.
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files), QStringList());
    // The list stays for another try, which then writes the whole file.
    const Resultado r = gera(Sentido::Saidas, seq, caminho);
    // seleciona() is not called again: the list stored under this sequence has to survive the
    // rollback.
    QCOMPARE(le(caminho), golden(QStringLiteral("contabil_saidas_2026_02.txt")));
    QCOMPARE(r.registros, qint64(12));
}

void TestEnvioContabil::arquivoQueNaoSeGrava()
{
    const QString seq = QStringLiteral("SEMPASTA");
    QCOMPARE(seleciona(Sentido::Entradas, seq, 1, QDate(2026, 2, 1), QDate(2026, 2, 28), Status::NaoEnviados), 7);
    // The folder doesn't exist and gera() is not expected to create it, so opening the file for
    // writing fails.
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("nao/existe/E000000.E02"));
    try {
        gera(Sentido::Entradas, seq, caminho);
        QFAIL("o arquivo não deveria ter sido gerado");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().startsWith(QStringLiteral("Não foi possível criar o arquivo ")), qPrintable(e.mensagem()));
    }
    QCOMPARE(notasMarcadas(), QStringList());
}

// Company 3 has two rows, and one has a seven-digit number, which the six positions can't hold.
// The whole file is refused, and the error names the note, date, source and CFOP ahead of the
// field, so that the user can find it.
void TestEnvioContabil::valorQueNaoCabe()
{
    const QString seq = QStringLiteral("LARGO");
    QCOMPARE(seleciona(Sentido::Saidas, seq, 3, QDate(2026, 2, 1), QDate(2026, 2, 28), Status::NaoEnviados), 2);
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("S000000.S02"));
    try {
        gera(Sentido::Saidas, seq, caminho);
        QFAIL("o arquivo não deveria ter sido gerado");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().startsWith(QStringLiteral("Nota 1234567 de 07/02/2026 (Generica, CFOP 5.102): "
                                                        "Número da nota (R1 campo 9)")),
                 qPrintable(e.mensagem()));
    }
    // The note written before it keeps no mark, and no file is left.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGer WHERE CODEMP = 3 AND FLGENV = 'Sim'")).toInt(), 0);
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files), QStringList());
}

// The two directions differ in the letter used for names and extensions, in the record count and
// in the letter case of the final message, which is compared exactly.
void TestEnvioContabil::formularioPeloMenu_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<QString>("objeto");
    QTest::addColumn<QString>("arquivo");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("listadas");
    QTest::newRow("saidas") << "FAT030601" << "fmManSda" << "S" << "contabil_saidas_2026_02.txt"
                            << ". Gerado com Sucesso\nQuantidade de Registros para Transmissão 12" << 7;
    QTest::newRow("entradas") << "FAT030602" << "fmManEnt" << "E" << "contabil_entradas_2026_02.txt"
                              << ". Gerado com sucesso\nquantidade de registros para transmissão 13" << 7;
}

// Goes through the form as a user does: menu command, refused search, full search, sending, and a
// search that finds nothing. Every expected message is answered in advance, because a modal dialog
// blocks the call that opens it.
void TestEnvioContabil::formularioPeloMenu()
{
    QFETCH(QString, comando);
    QFETCH(QString, objeto);
    QFETCH(QString, arquivo);
    QFETCH(QString, golden);
    QFETCH(QString, mensagem);
    QFETCH(int, listadas);

    TfmManPri pri;
    pri.PrimeiraAtivacao = QStringLiteral("N");
    pri.resize(1366, 700);
    pri.show();
    pri.OpArquivos(comando);
    // Both commands open a form that casts to this class, so the object name is what tells the
    // outgoing form from the incoming one.
    auto *f = qobject_cast<TfmManSda *>(pri.formularioAberto(comando));
    QVERIFY(f);
    QCOMPARE(f->objectName(), objeto);
    QApplication::processEvents();
    pri.activateWindow();
    // Key presses depend on the focus, which needs the main window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&pri));
    // Proposed nickname: the direction's letter and today's date.
    QCOMPARE(f->EdPsqApeArq->text(), arquivo + QDate::currentDate().toString(QStringLiteral("ddMMyy")));
    // Sending is possible only after a search has listed something, and the button turns off again
    // once the list has been sent.
    QVERIFY(!f->bConfirma->isEnabled());

    // A search without the period is refused on its first date.
    f->EdPsqCodEmp->setFocus();
    QTest::keyClicks(f->EdPsqCodEmp, QStringLiteral("1"));
    // Leaving the code field looks the company up and fills in its name.
    tecla(f, Qt::Key_Tab);
    QCOMPARE(f->EdPsqApeEmp->text(), QStringLiteral("EMPRESA"));
    Respostas::ok();
    pressiona(f->bbPesquisa);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"));

    f->EdDteFat1->setFocus();
    QTest::keyClicks(f->EdDteFat1, QStringLiteral("01022026"));
    f->EdDteFat2->setFocus();
    QTest::keyClicks(f->EdDteFat2, QStringLiteral("28022026"));
    f->EdPsqApeArq->setFocus();
    // Typing then replaces the proposed name instead of adding to it. The letters are typed in
    // lower case to show that the field turns them into capitals.
    f->EdPsqApeArq->selectAll();
    QTest::keyClicks(f->EdPsqApeArq, QStringLiteral("mes02"));
    QCOMPARE(f->EdPsqApeArq->text(), QStringLiteral("MES02"));
    pressiona(f->bbPesquisa);
    QApplication::processEvents();
    // The extension is the direction's letter and the month of the period, ".S02" for February
    // going out.
    QCOMPARE(f->EdPsqTipArq->text(), (QStringLiteral(".") + arquivo + QStringLiteral("02")));
    QCOMPARE(f->FatEnv->recordCount(), listadas);
    QVERIFY(f->bConfirma->isEnabled());

    // Send: the confirmation, the save dialog (the proposed name typed into the data folder),
    // then the message once the file is written.
    const QString caminho = QDir(m_pasta->path()).filePath((QStringLiteral("MES02.") + arquivo + QStringLiteral("02")));
    Respostas::ok();
    // The handler runs inside the press of the button further down, while the dialog is open, so
    // the captured path is still alive.
    ModalRunner::enqueue([&](QDialog *dlg) {
        auto *dialogo = qobject_cast<QFileDialog *>(dlg);
        QVERIFY(dialogo);
        // This is the object name of the name field in Qt's own file dialog; a native dialog has
        // no such child.
        auto *nome = dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        QCOMPARE(nome->text(), (QStringLiteral("MES02.") + arquivo + QStringLiteral("02")));
        nome->clear();
        QTest::keyClicks(nome, caminho);
        QTest::keyClick(nome, Qt::Key_Return);
    });
    Respostas::ok();
    pressiona(f->bConfirma);
    QApplication::processEvents();
    // Nothing pending means the save dialog really opened and its handler ran.
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Arquivo ") + QDir::toNativeSeparators(caminho) + mensagem);
    QCOMPARE(le(caminho), ::golden(golden));
    QCOMPARE(f->FatEnv->recordCount(), 0);
    QVERIFY(!f->bConfirma->isEnabled());
    // The form's list being empty is not enough: the stored rows must be gone from the table as
    // well.
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatEnv")).toInt(), 0);

    // Searched again for the notes not sent, nothing is left.
    Respostas::ok();
    pressiona(f->bbPesquisa);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Informações para Envio não Encontradas."));
}

void TestEnvioContabil::letraDoSelecionar_data()
{
    QTest::addColumn<QString>("comando");
    QTest::newRow("saidas") << "FAT030601";
    QTest::newRow("entradas") << "FAT030602";
}

// Alt+S in the form works its "&Selecionar", not the main menu's "&Sair": the search runs and
// refuses the missing period; the program is neither closed nor asks to be.
void TestEnvioContabil::letraDoSelecionar()
{
    // The company is filled and the dates are not, so a search that runs has exactly one thing to
    // refuse. Its message proves which of the two commands sharing the letter was reached.
    QFETCH(QString, comando);
    TfmManPri pri;
    pri.PrimeiraAtivacao = QStringLiteral("N");
    pri.resize(1366, 700);
    pri.show();
    pri.OpArquivos(comando);
    auto *f = qobject_cast<TfmManSda *>(pri.formularioAberto(comando));
    QVERIFY(f);
    QApplication::processEvents();
    pri.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&pri));
    f->EdPsqCodEmp->setFocus();
    QTest::keyClicks(f->EdPsqCodEmp, QStringLiteral("1"));
    QCOMPARE(f->bbPesquisa->text(), QStringLiteral("&Selecionar"));
    Respostas::ok();
    tecla(f, Qt::Key_S, Qt::AltModifier);
    // Waits for the message, because the accelerator may act only after the key press has
    // returned.
    QTRY_COMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigatorio não Informado"));
    QCOMPARE(ModalRunner::pending(), 0);
    QVERIFY(pri.isVisible());
    QVERIFY(pri.formularioAberto(comando));
}

// Giving up in the save dialog, after the confirmation was accepted, must change nothing: no mark,
// no file, the list and the button as they were, so the user can send again.
void TestEnvioContabil::formularioCancelaDialogo()
{
    TfmManPri pri;
    pri.PrimeiraAtivacao = QStringLiteral("N");
    pri.show();
    pri.OpArquivos(QStringLiteral("FAT030601"));
    auto *f = qobject_cast<TfmManSda *>(pri.formularioAberto(QStringLiteral("FAT030601")));
    QVERIFY(f);
    QApplication::processEvents();
    f->EdPsqCodEmp->setFocus();
    QTest::keyClicks(f->EdPsqCodEmp, QStringLiteral("1"));
    f->EdDteFat1->setFocus();
    QTest::keyClicks(f->EdDteFat1, QStringLiteral("01022026"));
    f->EdDteFat2->setFocus();
    QTest::keyClicks(f->EdDteFat2, QStringLiteral("28022026"));
    pressiona(f->bbPesquisa);
    QCOMPARE(f->FatEnv->recordCount(), 7);

    Respostas::ok();
    ModalRunner::enqueue([](QDialog *dlg) { dlg->reject(); });
    pressiona(f->bConfirma);
    QApplication::processEvents();
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(notasMarcadas(), QStringList());
    QCOMPARE(f->FatEnv->recordCount(), 7);
    QVERIFY(f->bConfirma->isEnabled());
    // A transaction left open here would take in whatever the program does next.
    QVERIFY(!TransactionScope::active());
    QCOMPARE(QDir(m_pasta->path()).entryList(QDir::Files), QStringList());
}

void TestEnvioContabil::formularioEmpresaNaoEncontrada()
{
    TfmManPri pri;
    pri.PrimeiraAtivacao = QStringLiteral("N");
    pri.show();
    pri.OpArquivos(QStringLiteral("FAT030602"));
    auto *f = qobject_cast<TfmManSda *>(pri.formularioAberto(QStringLiteral("FAT030602")));
    QVERIFY(f);
    QApplication::processEvents();
    f->EdDteFat1->setFocus();
    QTest::keyClicks(f->EdDteFat1, QStringLiteral("01022026"));
    f->EdDteFat2->setFocus();
    QTest::keyClicks(f->EdDteFat2, QStringLiteral("28022026"));
    // A company typed and the search's accelerator pressed at once (the focus stays in the code):
    // told once, nothing listed.
    f->EdPsqCodEmp->setFocus();
    QTest::keyClicks(f->EdPsqCodEmp, QStringLiteral("9"));
    Respostas::ok();
    // Calls the button's click slot without moving the focus, so the code field has not been left
    // and its own lookup has not run. The search has to find the unknown company itself.
    QVERIFY(QMetaObject::invokeMethod(f->bbPesquisa, "click"));
    QApplication::processEvents();
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Empresa Informada não Encontrada."));
    // The list was never opened, which is different from being opened and empty.
    QVERIFY(!f->FatEnv->isActive());
    QVERIFY(!f->bConfirma->isEnabled());
}

// The main function and the generated code need only the class declaration, so the two members
// defined after them still link as part of this same source.
QUARVEL_TEST_MAIN(TestEnvioContabil)
#include "tst_envio_contabil.moc"

void TestEnvioContabil::notaEmitidaLevaInscricaoDoCliente_data()
{
    QTest::addColumn<int>("empresa");
    // The issued note's number is known only at run time, so zero marks the row that takes it from
    // the issue step.
    QTest::addColumn<int>("numero"); ///< 0: the note the test issues
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("inscricao");
    // The demo's client 101 (the issued note's) and supplier 2 (the RMA note 5910 of company 40,
    // concluded on 10/12/2026 with no delivery place typed).
    QTest::newRow("nota emitida pelo faturamento") << 1 << 0 << "12345678000195" << "110042490118";
    QTest::newRow("nota de RMA") << 40 << 5910 << "78901234000105" << "9012345678";
}

// A paper note issued by the issue step keeps no state registration of its own (only the NF-e
// data editor types one), and an RMA note keeps its supplier's only when a delivery place is
// typed: the R1 line takes the client's or the supplier's, as the printed note and the NF-e do,
// instead of a blank one.
void TestEnvioContabil::notaEmitidaLevaInscricaoDoCliente()
{
    QFETCH(int, empresa);
    QFETCH(int, numero);
    QFETCH(QString, cnpj);
    QFETCH(QString, inscricao);
    int emitida = 0;
    emitePedidoDoDemo(emitida);
    // A failed check inside the helper returns only from the helper, so the test has to stop
    // itself.
    if (QTest::currentTestFailed())
        return;
    if (numero == 0)
        numero = emitida;

    const QString seq = QStringLiteral("INSCRICAO");
    const QDate hoje = QDate::currentDate();
    // The period must cover both the note issued today and the one of December 2026. Run on
    // 05/03/2026 it goes from that day to 31/12/2026; run on 10/01/2027 it goes from 01/12/2026 to
    // that day.
    const QDate inicio = std::min(hoje, QDate(2026, 12, 1));
    const QDate fim = std::max(hoje, QDate(2026, 12, 31));
    QVERIFY(seleciona(Sentido::Saidas, seq, empresa, inicio, fim, Status::Todos) > 0);
    const QString caminho = QDir(m_pasta->path()).filePath(QStringLiteral("S000000.S12"));
    gera(Sentido::Saidas, seq, caminho);
    // Written as in the file, six digits filled with zeros: 5910 becomes "005910".
    const QByteArray nota = QByteArray::number(numero).rightJustified(6, '0');
    int linhasR1 = 0;
    for (const QByteArray &l : le(caminho).split('\n')) {
        // The note's number from the 19th character.
        if (!l.startsWith("R1") || l.mid(18, 6) != nota)
            continue;
        ++linhasR1;
        QVERIFY2(l.contains(inscricao.toLatin1()), l.constData());
        QVERIFY2(l.contains(cnpj.toLatin1()), l.constData());
    }
    // Without this count the test would pass when no line carries the note's number, since the
    // checks in the loop would never run.
    QVERIFY(linhasR1 > 0);
}
