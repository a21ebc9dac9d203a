/*
 * Exercises the helpers an electronic invoice (NF-e) goes through: check digit, access key, XML
 * text cleaning, settings files, the wait for an outside program, memo placeholders, the
 * used-number check and the change-or-view question. One database and its folder serve the whole
 * run: initTestCase() registers the note families and creates missing tables, and the scripts and
 * settings live under that folder. Dialogs are answered by callbacks or replies queued before the
 * call that opens them. cleanup() drops leftover replies and the settings folder after every test
 * or data row, so settings tests start from nothing, while inserted notes stay.
 */
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "Respostas.h"
#include "TabelasDeOutrasAreas.h"
#include "TestDatabase.h"
#include "controls/PainelAguarde.h"
#include "platform/db/Database.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "invoice/TiposComerciais.h"
#include "notes/TipoNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "services/NFeUtil.h"

namespace {

/// Writes an executable shell script; its path is returned.
QString escreveScript(const QString &caminho, const QString &corpo)
{
    // Creates the folder first because QFile::open does not create missing ones; the script whose
    // folder name has blanks depends on it.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("#!/bin/sh\n" + corpo.toUtf8() + "\n");
    // Must be closed before anyone runs it: the buffered text has to reach the disk, and Linux
    // refuses to execute a file that is still open for writing.
    f.close();
    // A new file has no execute bit, so without this step the script could not be started as a
    // program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    return caminho;
}

// A file that cannot be opened reads as an empty string, so a missing file shows up as a failed
// comparison in the caller rather than as a separate error.
QString leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

/// One electronic note in a note table (a table of another area: see TabelasDeOutrasAreas).
bool insereNota(const QString &tabela, const QString &colunaData, int codEmp, int numero, const QDate &data,
                const QString &flgNfe = "Sim")
{
    // The values follow the order of the column names. The date column is a parameter because
    // FATDEV calls it DTEDEV and the other tables DTEFAT. The result tells whether the insert was
    // accepted, and numeroNFeUtilizado() skips rows whose note was refused.
    return TabelasDeOutrasAreas::insere(tabela, {"CODEMP", "NRONFS", "FLGNFE", colunaData},
                                        {codEmp, numero, flgNfe, data});
}

/// A widget that counts its paint events.
class ContaPinturas : public QWidget
{
public:
    // Reset to zero by the test once the window is on screen, so that what it counts afterwards
    // was painted during the wait.
    int pinturas = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++pinturas;
        QPainter(this).fillRect(rect(), Qt::white);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared, and calls a test once per row of the
// function with the same name plus _data. initTestCase() runs once before them, cleanup() after
// every test and every row.
class TestNFeUtil : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void digitoMod11_data();
    void digitoMod11();
    void chavesPublicas_data();
    void chavesPublicas();
    void geraChaveNFe();
    void geraChaveNFeRecusa_data();
    void geraChaveNFeRecusa();
    void limpaTextoXML_data();
    void limpaTextoXML();

    void configIni_semArquivo();
    void configIni_gravaMantendoLinhas();
    void configIni_gravacaoRecusada();
    void verificaIniNFe();

    void executarEsperar_data();
    void executarEsperar();
    void executarEsperar_argumentosComBrancos();
    void executarEsperar_janelaPintaEnquantoEspera();
    void executarEsperar_focoDeVolta();
    void executarEsperar_dentroDoPainel();

    void substituirNoMemo();

    void numeroNFeUtilizado_data();
    void numeroNFeUtilizado();

    void perguntaAlterarNFe_data();
    void perguntaAlterarNFe();

private:
    // Lives as long as the test object, so the database and its folder are there for all the
    // slots.
    std::unique_ptr<TestDatabase> m_db;
    // Folder of the test database; scripts, marker files and the config subfolder are made inside
    // it.
    QString m_dir;
};

void TestNFeUtil::initTestCase()
{
    // The families declare their note tables of the number check.
    registraTiposComerciais();
    // Together with its neighbours this fills the list that TiposNota::tabelasNumeroNFe() returns.
    // Without one of these calls numeroNFeUtilizado() would find a table missing from its expected
    // list.
    registraOutrasNotas();
    registraDevolucoes();
    registraRma();
    m_db = std::make_unique<TestDatabase>();
    m_dir = m_db->dir();
    // Points the settings at a subfolder of the test folder, so cleanup() can delete it whole
    // without touching the database or the scripts. It needs m_dir, hence comes after the database
    // is made.
    Paths::setSettingsDir(m_dir + "/config");
    // The note tables of the invoicing areas; made here only when this database lacks them.
    const struct
    {
        const char *tabela;
        // Name of the column with the note's date, which takes the place of %2 in the CREATE TABLE
        // below.
        const char *data;
    } tabelas[] = {{"FATPED", "DTEFAT"}, {"FATGER", "DTEFAT"}, {"FATDEV", "DTEDEV"}, {"LOJFAT", "DTEFAT"},
                   {"CMPNFS", "DTEFAT"}};
    for (const auto &t : tabelas)
        TabelasDeOutrasAreas::criaSeAusente(
            t.tabela,
            QString("CREATE TABLE %1 (CODEMP INTEGER, NRONFS INTEGER, FLGNFE VARCHAR(3), %2 DATE);").arg(t.tabela, t.data));
}

void TestNFeUtil::cleanup()
{
    // A test that stops halfway may leave queued answers; dropping them keeps the next test's
    // dialogs from receiving them.
    ModalRunner::clear();
    Respostas::limpa();
    // Also removes the folder that configIni_gravacaoRecusada() puts in place of Config.ini; if it
    // stayed, later writes would keep failing.
    QDir(m_dir + "/config").removeRecursively();
}

void TestNFeUtil::digitoMod11_data()
{
    // Digits are weighted 2, 3, 4 and so on from the right, summed, and the result is 11 minus the
    // remainder of the sum by 11. For "12" that is 2 x 2 + 1 x 3 = 7, and 11 - 7 = 4.
    QTest::addColumn<QString>("digitos");
    QTest::addColumn<QString>("digito");
    QTest::newRow("zero") << "0" << "0";
    // No digits give a sum of zero, the same answer as the digit 0.
    QTest::newRow("vazio") << "" << "0";
    QTest::newRow("um") << "1" << "9";
    QTest::newRow("dois") << "2" << "7";
    QTest::newRow("doze") << "12" << "4";
    // Any character that is not a digit, a blank included, makes the answer "X" instead of a
    // number.
    QTest::newRow("letra") << "12A" << "X";
    QTest::newRow("branco") << "1 2" << "X";
    // 6 x 2 = 12 leaves 1, and 11 - 1 = 10 does not fit in one digit, so the answer is 0.
    QTest::newRow("resto 1") << "6" << "0";
    // The weights run from 2 to 9 over eight digits and then start over. The 1 therefore adds 2,
    // and 11 - 2 = 9; a weight of 10 would have given 1.
    QTest::newRow("pesos voltam a 2") << "100000000" << "9"; // 9th digit from the right weighs 2 again
}

void TestNFeUtil::digitoMod11()
{
    QFETCH(QString, digitos);
    QFETCH(QString, digito);
    QCOMPARE(DigitoMod11(digitos), digito);
}

void TestNFeUtil::chavesPublicas_data()
{
    QTest::addColumn<QString>("chave");
    // The example of the NF-e taxpayer manual and the key built in the invoice routines' own
    // example (state 35, 15/03/2024, number 1234).
    QTest::newRow("manual") << "52060433009911002506550120000007800267301615";
    // The same key that geraChaveNFe() expects to be built, so the digit is checked here on its
    // own and there as part of the key.
    QTest::newRow("sp 2024") << "35240312345678000195550010000012340003018828";
    // Keys published as examples of the layout (NFC-e, contingency and normal issue).
    QTest::newRow("am nfc-e") << "13181017921427000125650010000000309887251170";
    QTest::newRow("rj") << "33150308370779000149550010001100931002410775";
    QTest::newRow("rs") << "43171207364617000135550000000120141000120146";
}

void TestNFeUtil::chavesPublicas()
{
    QFETCH(QString, chave);
    // Guards the table itself: a key mistyped with a digit too many or too few would otherwise
    // look like a wrong check digit.
    QCOMPARE(chave.size(), 44);
    // The last of the 44 digits is the check digit of the 43 before it.
    QCOMPARE(DigitoMod11(chave.left(43)), chave.right(1));
}

void TestNFeUtil::geraChaveNFe()
{
    // The key reads 35, 2403 (year and month), the 14 digits of the CNPJ, 55, 001, 000001234, then
    // the numeric code and the check digit. The code is the number plus twice the date as ddMMyy:
    // 1234 + 2 x 150324 = 301882, written 000301882; the check digit is 8.
    QCOMPARE(GeraChaveNFe(35, "12.345.678/0001-95", 55, QDate(2024, 3, 15), 1, 1234, 0),
             QString("35240312345678000195550010000012340003018828"));
    // The manual's key up to the note number (its numeric code was drawn by the issuer).
    const QString manual = GeraChaveNFe(52, "33.009.911/0025-06", 55, QDate(2006, 4, 1), 12, 780);
    // 34 is the length up to the note number: 2 + 4 + 14 + 2 + 3 + 9. Series 12 is padded to 012
    // and number 780 to 000000780.
    QCOMPARE(manual.left(34), QString("5206043300991100250655012000000780"));
    QCOMPARE(manual.size(), 44);
    QCOMPARE(DigitoMod11(manual.left(43)), manual.right(1));
    // The highest note number: the numeric code keeps its last nine digits, the key its 44.
    const QString alta = GeraChaveNFe(35, "12345678000195", 55, QDate(2024, 12, 31), 1, 999999999);
    // 999999999 + 2 x 311224 = 1000622447: the numeric code is 000622447.
    QCOMPARE(alta, QString("35241212345678000195550019999999990006224470"));
    // Cutting the numeric code to nine digits must happen before the check digit is worked out, or
    // the last digit would not match the key it closes.
    QCOMPARE(DigitoMod11(alta.left(43)), alta.right(1));
}

void TestNFeUtil::geraChaveNFeRecusa_data()
{
    // Every row changes one argument of a call that would otherwise make a key, so the expected
    // message can be traced to that argument.
    QTest::addColumn<int>("uf");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<int>("modelo");
    QTest::addColumn<QDate>("data");
    QTest::addColumn<int>("serie");
    QTest::addColumn<int>("numero");
    QTest::addColumn<QString>("mensagem");
    const QDate d(2024, 3, 15);
    const QString cnpjInvalido = "CNPJ do Emitente Inválido para a Chave de Acesso";
    // Points, slash and hyphen are accepted in a CNPJ, as geraChaveNFe() shows; blanks and commas
    // are not removed and make it invalid.
    QTest::newRow("cnpj with blanks") << 35 << "12 345 678/0001-95" << 55 << d << 1 << 1234 << cnpjInvalido;
    QTest::newRow("cnpj with other punctuation") << 35 << "12,345,678/0001-95" << 55 << d << 1 << 1234 << cnpjInvalido;
    QTest::newRow("short cnpj") << 35 << "12.345.678/0001-9" << 55 << d << 1 << 1234 << cnpjInvalido;
    // A CPF has 11 digits once its punctuation is gone, and the key's field takes 14.
    QTest::newRow("cpf") << 35 << "123.456.789-09" << 55 << d << 1 << 1234 << cnpjInvalido;
    QTest::newRow("long cnpj") << 35 << "123456780001950" << 55 << d << 1 << 1234 << cnpjInvalido;
    QTest::newRow("empty cnpj") << 35 << "" << 55 << d << 1 << 1234 << cnpjInvalido;
    // Fourteen characters long as typed, but the sign is not a digit: a check of the length alone
    // would let it through.
    QTest::newRow("negative cnpj") << 35 << "-2345678000195" << 55 << d << 1 << 1234 << cnpjInvalido;
    // The state must have two digits: 5 is refused and not padded to 05.
    QTest::newRow("one-digit state") << 5 << "12345678000195" << 55 << d << 1 << 1234 << "Código da UF do Emitente Inválido";
    QTest::newRow("negative state") << -35 << "12345678000195" << 55 << d << 1 << 1234 << "Código da UF do Emitente Inválido";
    QTest::newRow("three-digit model") << 35 << "12345678000195" << 155 << d << 1 << 1234 << "Modelo da Nota Inválido";
    QTest::newRow("negative model") << 35 << "12345678000195" << -55 << d << 1 << 1234 << "Modelo da Nota Inválido";
    // 1000 needs four places and the key has three for the series, so it would push the following
    // fields along and lengthen the key.
    QTest::newRow("four-digit series") << 35 << "12345678000195" << 55 << d << 1000 << 1234 << "Série da Nota Inválida";
    QTest::newRow("negative series") << 35 << "12345678000195" << 55 << d << -1 << 1234 << "Série da Nota Inválida";
    QTest::newRow("negative number") << 35 << "12345678000195" << 55 << d << 1 << -1234 << "Número da Nota Inválido";
    QTest::newRow("number zero") << 35 << "12345678000195" << 55 << d << 1 << 0 << "Número da Nota Inválido";
    // 1000000000 still fits in an int, so the range has to be checked by the function; the largest
    // number accepted is 999999999.
    QTest::newRow("ten-digit number") << 35 << "12345678000195" << 55 << d << 1 << 1000000000 << "Número da Nota Inválido";
    // A default-constructed QDate is invalid and has no year or month to put in the key.
    QTest::newRow("no date") << 35 << "12345678000195" << 55 << QDate() << 1 << 1234 << "Data de Emissão Inválida";
}

void TestNFeUtil::geraChaveNFeRecusa()
{
    QFETCH(int, uf);
    QFETCH(QString, cnpj);
    QFETCH(int, modelo);
    QFETCH(QDate, data);
    QFETCH(int, serie);
    QFETCH(int, numero);
    QFETCH(QString, mensagem);
    try {
        const QString chave = GeraChaveNFe(uf, cnpj, modelo, data, serie, numero);
        // Reached when no exception came; the key is printed to show what the bad argument turned
        // into.
        QFAIL(qPrintable("a key was made: " + chave));
    } catch (const ErroChaveNFe &e) {
        // Compares the beginning alone, so the message may go on with further detail after the
        // expected words.
        QVERIFY2(e.mensagem().startsWith(mensagem), qPrintable(e.mensagem()));
    }
}

void TestNFeUtil::limpaTextoXML_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("limpo");
    // Shows the steps together: outer blanks are trimmed, accents folded, the ordinal sign dropped
    // and the ampersand escaped. Of the three apostrophes the first becomes a blank, the second an
    // entity and the third stays.
    QTest::newRow("exemplo") << QString::fromUtf8("  Ação nº 5 & 6 d'água 'X'  ")
                             << QString("Acao n 5 &amp; 6 d agua &#39;X'");
    QTest::newRow("dois &") << "A & B & C" << "A &amp; B &amp; C";
    QTest::newRow("sinais") << "<a> \"b\" <c> \"d\"" << "&lt;a&gt; &quot;b&quot; &lt;c&gt; &quot;d&quot;";
    // Text is taken as plain, not as XML already escaped, so cleaning the same text twice escapes
    // its ampersands twice.
    QTest::newRow("&amp; ja escrito") << "&amp;" << "&amp;amp;";
    QTest::newRow("apostrofo") << "it's" << "it s";
    // Apostrophes are treated by position: first a blank, second &#39;, third unchanged. Here that
    // gives "a b", then the entity, then "c'd".
    QTest::newRow("apostrofos") << "a'b'c'd" << "a b&#39;c'd";
    QTest::newRow("ordinal") << QString::fromUtf8("5º andar") << "5 andar";
    QTest::newRow("grau e expoentes") << QString::fromUtf8("30° m² x¹ y³") << "30 m x y";
    QTest::newRow("brancos") << "   " << "";
    QTest::newRow("acentos") << QString::fromUtf8("àâãá êé í ôõó ûúü ç ÀÂÃÁ ÊÉ Í ÔÕÓ ÛÚÜ Ç")
                             << "aaaa ee i ooo uuu c AAAA EE I OOO UUU C";
    // Letters outside the folded set pass through as they are; the function does not reduce every
    // text to ASCII.
    QTest::newRow("sem dobra") << QString::fromUtf8("è ì ò ù ñ î") << QString::fromUtf8("è ì ò ù ñ î");
    // These two characters turn into a blank, unlike the ordinal and degree signs, which vanish
    // without leaving one.
    QTest::newRow("O cortado e agudo") << QString::fromUtf8("AØB´C") << "A B C";
}

void TestNFeUtil::limpaTextoXML()
{
    QFETCH(QString, texto);
    QFETCH(QString, limpo);
    QCOMPARE(LimpaTextoXML(texto), limpo);
}

void TestNFeUtil::configIni_semArquivo()
{
    // With no settings file the texts come back empty and the two flags as "N", so callers need
    // not test for the file first.
    const TNFeDados d = LeDadosNFe();
    QCOMPARE(d.Chave, QString());
    QCOMPARE(d.Duplicidade, QString());
    QCOMPARE(d.Denegada, QString("N"));
    QCOMPARE(d.DepcSefaz, QString("N"));
    QCOMPARE(LeConfirmaDPEC(), QString());
    QCOMPARE(LeProtocoloDPEC(), QString());
}

void TestNFeUtil::configIni_gravaMantendoLinhas()
{
    // The file as the NF-e program and the data module leave it: other sections, a bare line,
    // names in other letter cases and a file name in another case.
    const QString arquivo = Paths::settingsDir() + "/CONFIG.INI";
    // Carries the cases a rewrite could spoil: CRLF line ends, an empty section, keys in mixed
    // case, and blanks around values, which must be trimmed on reading but kept in the file.
    const QByteArray original = "[servnfe]\r\nip=10.0.0.1\r\nPorta=62706\r\n[QV11]\r\n"
                                "[PassNFe]\r\nchave=antiga\r\nDuplicidade= 123 \r\ndenegada=S\r\n"
                                "[dpec]\r\nConfirma_Env=S\r\nprotocolo= 987 \r\n";
    QFile f(arquivo);
    // QFile::open does not create folders and cleanup() has removed this one, so the test counts
    // on Paths::settingsDir() having it back by now.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(original);
    // Closed before the reads below, which open the file on their own and would miss text still in
    // the buffer.
    f.close();

    TNFeDados d;
    // The variant that fills a caller's structure; the no-argument one is used further down, so
    // both ways of reading are covered.
    LeDadosNFe(d);
    QCOMPARE(d.Chave, QString("antiga"));
    QCOMPARE(d.Duplicidade, QString("123"));
    QCOMPARE(d.Denegada, QString("S"));
    // The file has no entry for this flag, so its default holds although the section exists.
    QCOMPARE(d.DepcSefaz, QString("N"));
    QCOMPARE(LeConfirmaDPEC(), QString("S"));
    QCOMPARE(LeProtocoloDPEC(), QString("987"));

    GravaChaveNFe("35240312345678000195550010000012340003018828");
    LimpaConfirmaDPEC();
    LimpaProtocoloDPEC();
    QCOMPARE(LeDadosNFe().Chave, QString("35240312345678000195550010000012340003018828"));
    QCOMPARE(LeConfirmaDPEC(), QString());
    QCOMPARE(LeProtocoloDPEC(), QString());

    // On a file system that tells letter cases apart, writing to the usual spelling would leave
    // two files, and the old values in one of them.
    QVERIFY2(!QFile::exists(Paths::settingsDir() + "/Config.ini"), "a second file was made beside CONFIG.INI");
    const QString texto = leArquivo(arquivo);
    for (const QString linha : {"[servnfe]", "ip=10.0.0.1", "Porta=62706", "[QV11]", "[PassNFe]",
                                 "Duplicidade= 123 ", "denegada=S", "[dpec]"})
        QVERIFY2(texto.contains(linha + "\r\n"), qPrintable(linha));
    QVERIFY(!texto.contains("antiga"));
    // An equal count of line ends means the key was replaced in its own line, and that clearing
    // the two values neither added nor dropped a line.
    QCOMPARE(texto.count("\r\n"), QString::fromLatin1(original).count("\r\n"));
}

void TestNFeUtil::configIni_gravacaoRecusada()
{
    // A folder where the file should be: the system refuses the write.
    QDir().mkpath(Paths::settingsDir() + "/Config.ini");
    try {
        GravaChaveNFe("1");
        QFAIL("the refused write was not reported");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains("Config.ini"), e.what());
    }
    // Clearing is a write as well, so it has to report the refusal in the same way as storing a
    // key.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, LimpaConfirmaDPEC());
    QCOMPARE(LeDadosNFe().Denegada, QString("N")); // reading never fails
}

void TestNFeUtil::verificaIniNFe()
{
    // Queued before the call because the message is modal: VerificaIniNFe() does not return until
    // someone answers it.
    Respostas::ok();
    QVERIFY_THROWS_EXCEPTION(SilentAbort, VerificaIniNFe());
    QCOMPARE(Respostas::ultima().titulo, QString("Enviando Nfe"));
    QCOMPARE(Respostas::ultima().texto(), QString("Arquivo de configuração para envio de NFe não encontrado."));

    QFile f(Paths::settingsDir() + "/nfequarvel2.INI");
    // An empty file is enough, since the check is about the file being there and not about what it
    // holds.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    VerificaIniNFe();
    // The reply queued above was used up by the first call, and the second must open no message.
    QCOMPARE(ModalRunner::pending(), 0);
}

void TestNFeUtil::executarEsperar_data()
{
    // The script receives the path of a marker file as its first argument and writes it as its
    // last act; the marker tells whether the program ran to that point.
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<bool>("existe");
    QTest::addColumn<int>("resultado");
    QTest::addColumn<bool>("marcou");
    QTest::newRow("sucesso") << "echo fim > \"$1\"" << true << 0 << true;
    // An exit code of 3 still gives 0: the result says whether the program could be started and
    // waited for, not whether it succeeded.
    QTest::newRow("falha") << "echo fim > \"$1\"; exit 3" << true << 0 << true;
    // The marker appears after a second, so it exists on return only if the call really waited.
    QTest::newRow("demorado") << "sleep 1; echo fim > \"$1\"" << true << 0 << true;
    QTest::newRow("inexistente") << "" << false << -1 << false;
}

void TestNFeUtil::executarEsperar()
{
    QFETCH(QString, corpo);
    QFETCH(bool, existe);
    QFETCH(int, resultado);
    QFETCH(bool, marcou);
    const QString marca = m_dir + "/marca.txt";
    // The rows share one marker, and one left by an earlier row would make the check below pass by
    // itself.
    QFile::remove(marca);
    const QString programa = existe ? escreveScript(m_dir + "/prog.sh", corpo) : m_dir + "/nao/existe.exe";
    QElapsedTimer relogio;
    relogio.start();
    QCOMPARE(ExecutarEsperar(programa, {marca}, 1), resultado);
    QCOMPARE(QFile::exists(marca), marcou); // waited for the end
    // A program that does not exist must be reported at once, not after some waiting period.
    if (!existe)
        QVERIFY(relogio.elapsed() < 5000);
    // An empty program name gives the same -1 as a missing program.
    QCOMPARE(ExecutarEsperar(QString(), {}), -1);
}

void TestNFeUtil::executarEsperar_argumentosComBrancos()
{
    // The script writes its arguments one per line, in brackets, to a file beside itself. The
    // brackets show where an argument begins and ends, so one split at a blank would appear as two
    // lines.
    const QString programa =
        escreveScript(m_dir + "/pasta com brancos/NFe Quarvel.sh",
                      "out=\"$(dirname \"$0\")/args.txt\"; : > \"$out\"; for a in \"$@\"; do echo \"[$a]\" >> \"$out\"; done");
    // The last two would be changed by a shell; arriving unchanged proves that the arguments go to
    // the program directly.
    const QStringList args{"ENVIAR", "123", "texto com brancos", "a;b && c", "$HOME"};
    QCOMPARE(ExecutarEsperar(programa, args, 1), 0);
    QCOMPARE(leArquivo(m_dir + "/pasta com brancos/args.txt"),
             QString("[ENVIAR]\n[123]\n[texto com brancos]\n[a;b && c]\n[$HOME]\n"));
}

void TestNFeUtil::executarEsperar_janelaPintaEnquantoEspera()
{
    ContaPinturas janela;
    janela.resize(100, 100);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    // Lets the paint events of the first showing run before the counter is reset, or they would be
    // taken for repaints during the wait.
    QCoreApplication::processEvents();
    janela.pinturas = 0;
    // The program runs until the window has repainted during the wait (the test leaves a mark
    // then), or for half a minute at most: no guess of how long a repaint takes.
    const QString marca = m_dir + "/pintou";
    QFile::remove(marca);
    // Stays at -1 if the timer never saw a repaint, which the last check reports.
    int pinturasDuranteEspera = -1;
    QTimer vigia;
    vigia.setInterval(20);
    // Fires only while events are being handled, so it needs ExecutarEsperar() to keep them going.
    // Until a paint is counted it asks for another; then it records the count and creates the file
    // that ends the script.
    QObject::connect(&vigia, &QTimer::timeout, &janela, [&] {
        if (janela.pinturas == 0) {
            janela.update();
            return;
        }
        pinturasDuranteEspera = janela.pinturas;
        QFile f(marca);
        (void)f.open(QIODevice::WriteOnly);
        vigia.stop();
    });
    vigia.start();
    // The loop gives up after 600 rounds of 0.05 s, that is 30 s. It then still exits with 0, so
    // it is the count, not the result, that tells a frozen window from a live one.
    const QString programa = escreveScript(
        m_dir + "/lento.sh", "i=0; while [ ! -f \"$1\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done");
    QCOMPARE(ExecutarEsperar(programa, {marca}), 0);
    QVERIFY2(pinturasDuranteEspera > 0, "the window did not repaint while the program ran");
}

// The windows are disabled while the program runs; the control that had the focus, and its
// MDI window, have it again afterwards, so the person goes on by keyboard where they were.
void TestNFeUtil::executarEsperar_focoDeVolta()
{
    // Two windows are needed: with a single one, the focus could only come back to the right
    // place.
    QMdiArea area;
    QLineEdit *caixas[2];
    QMdiSubWindow *janelas[2];
    for (int i = 0; i < 2; ++i) {
        caixas[i] = new QLineEdit;
        janelas[i] = area.addSubWindow(caixas[i]);
        janelas[i]->show();
    }
    area.resize(400, 300);
    area.show();
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // The second window was shown last, so the first is activated on purpose; a return to the most
    // recently shown window would be caught.
    area.setActiveSubWindow(janelas[0]);
    caixas[0]->setFocus();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caixas[0]));
    QCOMPARE(ExecutarEsperar(escreveScript(m_dir + "/curto.sh", "exit 0"), {}), 0);
    QVERIFY(area.isEnabled());
    QCOMPARE(area.activeSubWindow(), janelas[0]);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caixas[0]));
}

// The program run inside a blocking wait panel: the keys go back once, when the panel goes, to
// the box the clerk left, and what was disabled on purpose stays so.
void TestNFeUtil::executarEsperar_dentroDoPainel()
{
    QMdiArea area;
    // A second window of the area that must not come forward when the others are disabled and
    // enabled again.
    area.addSubWindow(new QLineEdit)->show();
    auto *form = new QWidget;
    auto *l = new QVBoxLayout(form);
    auto *primeira = new QLineEdit(form);
    auto *segunda = new QLineEdit(form);
    auto *desligada = new QLineEdit(form);
    // Disabled by itself and not through its parent, so enabling the form again must leave it
    // disabled.
    desligada->setEnabled(false);
    for (QWidget *w : {primeira, segunda, desligada})
        l->addWidget(w);
    QMdiSubWindow *sub = area.addSubWindow(form);
    sub->show();
    area.resize(600, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    QVERIFY(QTest::qWaitForWindowActive(&area));
    area.setActiveSubWindow(sub);
    // The second box and not the first, so that a focus falling back on the first control of the
    // form would be noticed.
    segunda->setFocus();
    auto *painel = new PainelAguarde(form, QStringLiteral("pnMensag"), PainelAguarde::Bloqueia);
    {
        // The wait lasts as long as this object: leaving the block destroys it, hides the panel
        // and enables the windows again.
        const auto aguarde = painel->aguarde(QStringLiteral("Aguarde. Enviando."));
        QVERIFY(!area.isEnabled());
        QCOMPARE(ExecutarEsperar(escreveScript(m_dir + "/curto.sh", "exit 0"), {}), 0);
        // Still waiting: nothing takes input, and no other window of the area came forward.
        QVERIFY(!area.isEnabled());
        QVERIFY(!form->isEnabled());
        QCOMPARE(area.activeSubWindow(), sub);
    }
    QVERIFY(!painel->isVisible());
    QVERIFY(area.isEnabled());
    QVERIFY(form->isEnabled());
    QVERIFY(!desligada->isEnabled());
    QCOMPARE(area.activeSubWindow(), sub);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(segunda));
}

void TestNFeUtil::substituirNoMemo()
{
    QPlainTextEdit memo;
    memo.setPlainText("Nota #NUMERONOTA# serie #SERIE#, nota #NUMERONOTA#\nProtocolo #PROTOCOLO#\n"
                      "#EMITENTE#\nsem marcas");
    // Both occurrences of the mark are replaced by a single call.
    SubstituirNoMemo("#NUMERONOTA#", "1234", &memo);
    SubstituirNoMemo("#SERIE#", "1", &memo);
    SubstituirNoMemo("#PROTOCOLO#", "135240000000001", &memo);
    // Inserted text is not searched again; starting over from the top after a replacement would
    // never end here.
    SubstituirNoMemo("#EMITENTE#", "ACME #EMITENTE# LTDA", &memo); // holds its own placeholder: ends
    // An empty mark matches everywhere, so it has to leave the text alone.
    SubstituirNoMemo("", "x", &memo);
    QCOMPARE(memo.toPlainText(), QString("Nota 1234 serie 1, nota 1234\nProtocolo 135240000000001\n"
                                         "ACME #EMITENTE# LTDA\nsem marcas"));
    // A null memo is accepted and does nothing; the test passes by getting through the call.
    SubstituirNoMemo("#SERIE#", "2", nullptr);
}

void TestNFeUtil::numeroNFeUtilizado_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("codEmp");
    QTest::addColumn<QStringList>("linhas");
    QTest::newRow("livre") << 999 << 1 << QStringList();
    // Number 501 exists, but for company 1: a number counts as used within its own company.
    QTest::newRow("outra empresa") << 501 << 2 << QStringList();
    // Note 777 is stored with FLGNFE "Nao", so its number is free for an electronic note.
    QTest::newRow("nao eletronica") << 777 << 1 << QStringList();
    QTest::newRow("faturamento") << 600 << 1 << QStringList{"Faturamento          - 600"};
    // The label is padded to 20 characters so the hyphens line up. Both tables hold 501, and each
    // gives its own line.
    QTest::newRow("duas tabelas") << 501 << 1
                                  << QStringList{"Devolução            - 501", "Faturamento          - 501"};
    QTest::newRow("rma") << 710 << 1 << QStringList{"RMA                  - 710"};
    QTest::newRow("outros tipos") << 720 << 1 << QStringList{"Outros Tipos de Nota - 720"};
    QTest::newRow("loja") << 730 << 1 << QStringList{"Faturamento Loja     - 730"};
}

void TestNFeUtil::numeroNFeUtilizado()
{
    QFETCH(int, numero);
    QFETCH(int, codEmp);
    QFETCH(QStringList, linhas);
    // Static because the notes are inserted once for all data rows: nothing deletes them between
    // rows, and a second round would store them twice.
    static bool preparado = false;
    // Numbers whose insert the database refused. Rows that expect such a number are skipped, while
    // rows that expect nothing can still run.
    static QStringList recusadas;
    if (!preparado) {
        preparado = true;
        const struct
        {
            const char *tabela, *data;
            int numero;
            QDate dia;
            const char *flg;
        } notas[] = {{"FatPed", "DTEFAT", 600, {2024, 5, 2}, "Sim"},  {"FatPed", "DTEFAT", 501, {2024, 5, 3}, "Sim"},
                     {"FatDev", "DTEDEV", 501, {2024, 6, 9}, "Sim"},  {"FatPed", "DTEFAT", 777, {2024, 5, 4}, "Nao"},
                     {"CmpNfs", "DTEFAT", 710, {2024, 7, 1}, "Sim"},  {"FatGer", "DTEFAT", 720, {2024, 7, 2}, "Sim"},
                     {"LojFat", "DTEFAT", 730, {2024, 7, 3}, "Sim"}};
        for (const auto &n : notas)
            if (!insereNota(n.tabela, n.data, 1, n.numero, n.dia, n.flg))
                recusadas << QString::number(n.numero);
    }
    if (!linhas.isEmpty() && recusadas.contains(QString::number(numero)))
        QSKIP("this database's note table needs more than the fixture gives (foreign keys)");
    const QList<TabelaNumeroNFe> tabelas = TiposNota::tabelasNumeroNFe();
    // Every family's table, each once, with its tag and date column.
    QStringList declaradas;
    for (const TabelaNumeroNFe &t : tabelas)
        declaradas << t.tag + " " + t.tabela + " " + t.data;
    // Sorted so that the order of the registration calls does not matter; a missing table or one
    // declared twice still fails the comparison.
    declaradas.sort();
    QCOMPARE(declaradas, (QStringList{"CF CMPNFS DTEFAT", "FD FATDEV DTEDEV", "FG FATGER DTEFAT", "FP FATPED DTEFAT",
                                      "LF LOJFAT DTEFAT"}));

    if (linhas.isEmpty()) {
        QVERIFY(!NumeroNFeUtilizado(numero, codEmp, tabelas));
        // cleanup() empties the record after each row, so zero here means that this call showed no
        // message.
        QCOMPARE(Respostas::mostradas().size(), 0);
        return;
    }
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    // Takes the icon while the box is open, since it is gone once the call returns, and then
    // accepts it so that the call can go on.
    Respostas::responde([&icone](QDialog *d) {
        if (auto *mb = qobject_cast<QMessageBox *>(d))
            icone = mb->icon();
        d->accept();
    });
    QVERIFY(NumeroNFeUtilizado(numero, codEmp, tabelas));
    const Respostas::Mensagem m = Respostas::ultima();
    QCOMPARE(m.titulo, QString("Validação da NFe"));
    QCOMPARE(icone, QMessageBox::Warning);
    // Runs the same search again without the message, to get at the notes from which the text was
    // made.
    const QList<NotaUtilizada> notas = NotasComNumero(numero, codEmp, tabelas);
    QStringList mostradas;
    for (const NotaUtilizada &n : notas)
        mostradas << (n.tabela == "FP"   ? "Faturamento          - "
                      : n.tabela == "FD" ? "Devolução            - "
                      : n.tabela == "CF" ? "RMA                  - "
                      : n.tabela == "FG" ? "Outros Tipos de Nota - "
                                         : "Faturamento Loja     - ")
                             + QString::number(n.numero);
    QStringList esperadas = linhas;
    QStringList ordenadas = mostradas;
    // The notes come in the order of the table list, which the data rows do not fix, so both sides
    // are sorted before comparing.
    esperadas.sort();
    ordenadas.sort();
    QCOMPARE(ordenadas, esperadas);
    // Lines in the order found, the date of the last one in the sentence.
    const QString texto = TextoNumeroUtilizado(notas, tabelas);
    // With 501 the order matters: FatPed has it on 03/05/2024 and FatDev on 09/06/2024, and the
    // sentence shows the date of whichever was found last.
    QCOMPARE(texto, "Número informado já utilizado em outra NF em " + notas.last().data.toString("dd/MM/yyyy")
                        + ". Verifique e tente novamente.\r\n" + mostradas.join("\r\n"));
    QVERIFY(m.texto().contains(notas.last().data.toString("dd/MM/yyyy")));
}

void TestNFeUtil::perguntaAlterarNFe_data()
{
    // Holds the object name of the button to press, or one of two words for leaving the dialog
    // without a button.
    QTest::addColumn<QString>("acao");
    QTest::addColumn<bool>("alterar");
    QTest::newRow("alterar") << "btAlterar" << true;
    QTest::newRow("visualizar") << "btVisualizar" << false;
    QTest::newRow("fechada") << "fechar" << false;
    QTest::newRow("esc") << "esc" << false;
}

void TestNFeUtil::perguntaAlterarNFe()
{
    QFETCH(QString, acao);
    QFETCH(bool, alterar);
    QString titulo;
    // The callback captures local variables by reference, which works because the dialog opens and
    // closes within the call below.
    ModalRunner::enqueue([&](QDialog *d) {
        titulo = d->windowTitle();
        if (acao == "fechar")
            d->close();
        else if (acao == "esc")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->findChild<QPushButton *>(acao)->click();
    });
    // A yes-or-no result: leaving without a button counts as not altering, the same as viewing.
    QCOMPARE(PerguntaAlterarNFe(), alterar);
    QCOMPARE(titulo, QString("Alterar NFe"));
    // The three answers: Esc and the close box are neither "Alterar" nor "Visualizar".
    ModalRunner::enqueue([&](QDialog *d) {
        if (acao == "fechar")
            d->close();
        else if (acao == "esc")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->findChild<QPushButton *>(acao)->click();
    });
    const std::optional<bool> r = PerguntaAlterarOuVisualizarNFe();
    // Here leaving without a button gives an empty optional, so a caller can tell it from the
    // choice to view, which is false.
    if (acao == "fechar" || acao == "esc")
        QVERIFY(!r.has_value());
    else
        QCOMPARE(r, std::optional<bool>(alterar));
}

// The test class is declared in a .cpp file, so its moc output is included below; without it the
// Q_OBJECT members would have no definition at link time.
QUARVEL_TEST_MAIN(TestNFeUtil)
#include "tst_nfeutil.moc"
