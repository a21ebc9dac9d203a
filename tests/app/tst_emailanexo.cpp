/*
 * Checks how mail is handed to the desktop mail program and how long attachment files stay on
 * disk. usaPrograma() writes a shell script and names it in the settings; the mail routines start
 * it, and argumentos() reads back what it stored in args.txt beside itself. init() restores a
 * script that succeeds before each test or data row, so a test may change the program or its exit
 * code freely. The last tests turn to PastaAnexos, whose files must outlast the call that hands
 * them over.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMessageBox>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/EmailAnexo.h"
#include "services/NFeUtil.h"
#include "services/PastaAnexos.h"

/// The mail routines against a stand-in of the desktop mail program: a script that records
/// each argument it receives on a line of its own and ends with the exit code it is told.
class TestEmailAnexo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void separaDestinatarios_data();
    void separaDestinatarios();
    void anexo_data();
    void anexo();
    void anexo_falha();
    void anexo_programaInexistente();
    void lista();
    void lista_falha_data();
    void lista_falha();
    void programaPadrao();
    void pastaAnexos_nomes_data();
    void pastaAnexos_nomes();
    void pastaAnexos_vidaDaExecucao();

private:
    void usaPrograma(int codigoSaida);
    QStringList argumentos() const;

    std::unique_ptr<TestDatabase> m_db;
    QString m_dir;
};

void TestEmailAnexo::initTestCase()
{
    m_db = std::make_unique<TestDatabase>();
    // The blanks in the folder and script names check that the program's path is used whole and
    // not split at spaces.
    m_dir = m_db->dir() + "/correio com brancos";
    QDir().mkpath(m_dir);
    Paths::setSettingsDir(m_db->dir() + "/config");
}

void TestEmailAnexo::init() { usaPrograma(0); }

void TestEmailAnexo::cleanup()
{
    ModalRunner::clear();
    Respostas::limpa();
    // If this file stayed, a test whose program never started would read the previous arguments
    // instead of "(not run)".
    QFile::remove(m_dir + "/args.txt");
}

void TestEmailAnexo::usaPrograma(int codigoSaida)
{
    const QString programa = m_dir + "/cliente de correio.sh";
    QFile f(programa);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The script empties args.txt first, so a start without arguments still leaves a file. Each
    // argument ends with a zero byte, not a line break, because a message body may itself hold
    // line breaks. arg() replaces only %1; the %s belongs to the shell's printf.
    f.write(QString("#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\n: > \"$out\"\n"
                    "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\nexit %1\n")
                .arg(codigoSaida)
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", programa);
}

QStringList TestEmailAnexo::argumentos() const
{
    QFile f(m_dir + "/args.txt");
    if (!f.open(QIODevice::ReadOnly))
        return {"(not run)"};
    // "a" and "b", each followed by a zero, split into "a", "b" and an empty text, which is
    // dropped. An empty file thus gives an empty list, distinct from no start at all.
    QStringList r = QString::fromUtf8(f.readAll()).split(QChar(0));
    r.removeLast(); // after the last terminator
    return r;
}

void TestEmailAnexo::separaDestinatarios_data()
{
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QStringList>("destinatarios");
    QTest::newRow("vazia") << "" << QStringList();
    QTest::newRow("um") << "a@x.com" << QStringList{"a@x.com"};
    QTest::newRow("virgula e ponto e virgula")
        << " a@x.com, b@y.com; c@z.com " << QStringList{"a@x.com", "b@y.com", "c@z.com"};
    QTest::newRow("ultimo curto mantido") << "a@x.com;b@y" << QStringList{"a@x.com", "b@y"};
    QTest::newRow("ultimo sem branco") << "a@x.com, b@y.com" << QStringList{"a@x.com", "b@y.com"};
    // Stray separators give empty pieces, which are dropped: five pieces here, two recipients.
    QTest::newRow("separadores sobrando") << ";a@x.com;;b@y.com;" << QStringList{"a@x.com", "b@y.com"};
}

void TestEmailAnexo::separaDestinatarios()
{
    QFETCH(QString, lista);
    QFETCH(QStringList, destinatarios);
    QCOMPARE(SeparaDestinatarios(lista), destinatarios);
}

void TestEmailAnexo::anexo_data()
{
    QTest::addColumn<QString>("assunto");
    QTest::addColumn<QString>("corpo");
    QTest::addColumn<QString>("anexo");
    QTest::addColumn<QString>("destinatario");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("completo") << "Foto : 001.0001.00001" << "Envio de foto do produto: 001 - Parafuso"
                              << "/tmp/foto 1.jpg" << "cliente@x.com"
                              << QStringList{"--utf8", "--subject", "Foto : 001.0001.00001", "--body",
                                             "Envio de foto do produto: 001 - Parafuso", "--attach",
                                             "/tmp/foto 1.jpg", "mailto:cliente@x.com"};
    // An empty field leaves out its option altogether instead of passing an empty value.
    QTest::newRow("sem anexo nem corpo") << "Relatorio" << "" << "" << "a@x.com"
                                         << QStringList{"--utf8", "--subject", "Relatorio", "mailto:a@x.com"};
    QTest::newRow("sem destinatario") << "" << "" << "/tmp/r.pdf" << ""
                                      << QStringList{"--utf8", "--attach", "/tmp/r.pdf"};
    // In a mailto: address the signs ?, =, & and the comma have a meaning, so they must arrive
    // percent-encoded; otherwise this one recipient could add a copy address or turn into two.
    QTest::newRow("endereco com sinais") << "" << "" << "" << "a b?cc=x@y.com&z,w"
                                         << QStringList{"--utf8", "mailto:a%20b%3Fcc%3Dx@y.com%26z%2Cw"};
    // Text that a shell would act on must arrive unchanged, as one argument. The recipient begins
    // with a hyphen, but behind "mailto:" it can't be read as an option.
    QTest::newRow("texto de fora") << "$(rm -rf /); `x` & \"y\"" << "linha 1\nlinha 2" << "" << "-x@y.com"
                                   << QStringList{"--utf8", "--subject", "$(rm -rf /); `x` & \"y\"", "--body",
                                                  "linha 1\nlinha 2", "mailto:-x@y.com"};
}

void TestEmailAnexo::anexo()
{
    QFETCH(QString, assunto);
    QFETCH(QString, corpo);
    QFETCH(QString, anexo);
    QFETCH(QString, destinatario);
    QFETCH(QStringList, esperados);
    QCOMPARE(EnviaEmailAnexo(assunto, corpo, anexo, "", "vendas@quarvel.com", "", destinatario), 0);
    QCOMPARE(argumentos(), esperados);
    QCOMPARE(Respostas::mostradas().size(), 0);
}

void TestEmailAnexo::anexo_falha()
{
    usaPrograma(4);
    Respostas::ok();
    QCOMPARE(EnviaEmailAnexo("a", "b", "", "", "", "", "x@y.com"), 4);
    QCOMPARE(Respostas::ultima().texto(), QString("Error sending mail (4)."));
}

void TestEmailAnexo::anexo_programaInexistente()
{
    IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", m_dir + "/nao existe");
    Respostas::ok();
    // -1 can't be mistaken for an exit code of the program, as those run from 0 to 255.
    QCOMPARE(EnviaEmailAnexo("a", "b", "", "", "", "", "x@y.com"), -1);
    QCOMPARE(Respostas::ultima().texto(), QString("Error sending mail (-1)."));
}

void TestEmailAnexo::lista()
{
    // The third to fifth values don't reach the program. Recipients split at commas and semicolons
    // are joined by commas into one mailto:, while each file gets its own --attach, in the order
    // given.
    QCOMPARE(EnviaEmailLista("NF-e 1234", "Segue a nota", "Vendas", "vendas@quarvel.com", "ignorado",
                             "a@x.com, b@y.com; c@z", {"/notas/35240312345678000195550010000012340003018828-nfe.xml",
                                                        "/notas/danfe 1234.pdf"}),
             0);
    QCOMPARE(argumentos(), (QStringList{"--utf8", "--subject", "NF-e 1234", "--body", "Segue a nota", "--attach",
                                        "/notas/35240312345678000195550010000012340003018828-nfe.xml", "--attach",
                                        "/notas/danfe 1234.pdf", "mailto:a@x.com,b@y.com,c@z"}));
    QCOMPARE(Respostas::mostradas().size(), 0);

    // With everything empty the program is still started, and the arguments of the call above are
    // gone because the script emptied args.txt.
    QCOMPARE(EnviaEmailLista("", "", "", "", "", "", {}), 0);
    QCOMPARE(argumentos(), QStringList{"--utf8"});
}

void TestEmailAnexo::lista_falha_data()
{
    QTest::addColumn<bool>("inicia");
    QTest::addColumn<int>("resultado");
    QTest::newRow("programa falhou") << true << 3;
    QTest::newRow("programa inexistente") << false << -1;
}

void TestEmailAnexo::lista_falha()
{
    QFETCH(bool, inicia);
    QFETCH(int, resultado);
    // In the first row the expected result doubles as the script's exit code, so 3 must come back
    // unchanged.
    if (inicia)
        usaPrograma(resultado);
    else
        IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", m_dir + "/nao existe");
    // Starts as NoIcon so the last check fails if the handler never ran. The handler may write to
    // this local by reference because the dialog opens and closes within the call below.
    QMessageBox::Icon icone = QMessageBox::NoIcon;
    Respostas::responde([&icone](QDialog *d) {
        icone = qobject_cast<QMessageBox *>(d)->icon();
        d->accept();
    });
    QCOMPARE(EnviaEmailLista("a", "b", "", "", "", "x@y.com", {}), resultado);
    QCOMPARE(Respostas::ultima().titulo, QString("Envio de Email"));
    QCOMPARE(Respostas::ultima().texto(), QString("Erro ao tentar enviar email."));
    QCOMPARE(icone, QMessageBox::Critical);
}

void TestEmailAnexo::programaPadrao()
{
    // An empty setting counts as no choice and gives the default program.
    IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", "");
    QCOMPARE(ProgramaEmail(), QString("xdg-email"));
}


void TestEmailAnexo::pastaAnexos_nomes_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<bool>("aceito");
    QTest::newRow("plain name") << "Relatorio de Vendas.pdf" << true;
    // A name must be a single plain part: one that could lead out of the attachment's own folder
    // gets an empty path. The backslash is refused too, although Linux allows it in file names.
    QTest::newRow("folder in the name") << "sub/relatorio.pdf" << false;
    QTest::newRow("parent folder") << "../relatorio.pdf" << false;
    QTest::newRow("backslash") << "..\\relatorio.pdf" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

void TestEmailAnexo::pastaAnexos_nomes()
{
    QFETCH(QString, nome);
    QFETCH(bool, aceito);
    const QString caminho = PastaAnexos::NovoArquivo(nome);
    QCOMPARE(!caminho.isEmpty(), aceito);
    if (!aceito)
        return;
    QCOMPARE(QFileInfo(caminho).fileName(), nome);
    // One subfolder per attachment, inside this run's folder under the data folder.
    QCOMPARE(QFileInfo(QFileInfo(caminho).absolutePath()).absolutePath(), PastaAnexos::Pasta());
    QVERIFY(PastaAnexos::Pasta().startsWith(Paths::dataDir() + "/anexos/"));
    // Asking twice for the same name gives two paths, so attachments with equal names don't
    // overwrite each other.
    QVERIFY(PastaAnexos::NovoArquivo(nome) != caminho);
    // Masked with these two bits nothing may remain: group and others can't read the run's folder.
    QCOMPARE(QFile(PastaAnexos::Pasta()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

/// Attachments stay for the mail program after the hand-off returns (xdg-email returns at once
/// and the program reads the file later); the run's end clears them, and the next run clears
/// what a run that ended without clearing left, but never the folder of a copy still running.
void TestEmailAnexo::pastaAnexos_vidaDaExecucao()
{
    // Opening the file below works only if the subfolder has already been made, as QFile creates
    // no folders.
    const QString anexo = PastaAnexos::NovoArquivo("nota.pdf");
    QFile f(anexo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4");
    f.close();
    // A mail program that returns at once and reads the attachment a moment later (its copy
    // appears whole: the test reads it as soon as it is there).
    QFile script(m_dir + "/tardio.sh");
    QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The loop keeps the last argument that is an existing file, here the attachment, since the
    // options and the mailto: address name none.
    script.write("#!/bin/sh\nd=\"$(dirname \"$0\")\"\nfor a in \"$@\"; do [ -f \"$a\" ] && f=\"$a\"; done\n"
                 "( sleep 0.3; cp \"$f\" \"$d/lido.tmp\" && mv \"$d/lido.tmp\" \"$d/lido.pdf\" ) &\nexit 0\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    IniFile(ArquivoConfigNFe()).writeString("EMAIL", "Programa", script.fileName());
    QFile::remove(m_dir + "/lido.pdf");
    QCOMPARE(EnviaEmailAnexo("Nota", "", anexo, "", "", "", "a@b.com.br"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_dir + "/lido.pdf"), 5000);
    QFile lido(m_dir + "/lido.pdf");
    QVERIFY(lido.open(QIODevice::ReadOnly));
    QCOMPARE(lido.readAll(), QByteArray("%PDF-1.4"));
    QVERIFY(QFile::exists(anexo));

    const QString base = Paths::dataDir() + "/anexos";
    const QString propria = PastaAnexos::Pasta();
    // An earlier run that ended without clearing (no lock held any more) and a copy of the
    // program running now (its lock held).
    QVERIFY(QDir().mkpath(base + "/exec-antiga/a-1"));
    QFile velho(base + "/exec-antiga/a-1/velho.pdf");
    QVERIFY(velho.open(QIODevice::WriteOnly));
    velho.close();
    QVERIFY(QDir().mkpath(base + "/exec-viva"));
    // A held uso.lock marks a run's folder as in use. tryLock(0) returns at once instead of
    // waiting.
    QLockFile viva(base + "/exec-viva/uso.lock");
    QVERIFY(viva.tryLock(0));
    PastaAnexos::LimpaAnteriores();
    QVERIFY(!QFileInfo::exists(base + "/exec-antiga"));
    QVERIFY(QFileInfo::exists(base + "/exec-viva"));
    QVERIFY(QFile::exists(anexo)); // this run's own stay
    viva.unlock();

    PastaAnexos::LimpaAoTerminar();
    QVERIFY(!QFile::exists(anexo));
    QVERIFY(!QFileInfo::exists(propria));
    // A later attachment makes a new folder.
    QVERIFY(PastaAnexos::NovoArquivo("outra.pdf").startsWith(base + "/"));
    // Clears the folder that the check above has just made.
    PastaAnexos::LimpaAoTerminar();
}

QUARVEL_TEST_MAIN(TestEmailAnexo)
#include "tst_emailanexo.moc"
