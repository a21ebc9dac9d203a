// The packing lists' issued notes: the DANFE reprint (request, command line, the print
// confirmation stored once), the cancellation of a sent note through the correction-letter
// program (its stand-in, and the exact argument vector), and the cancellation of one not sent
// (an NF-e number voided through the NF-e program; a paper note's number or none never sent to
// be voided), with programs that fail or hang.

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "../nfe/troca_fixture.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "nfe/ContratoNFe.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/NotasEmitidasRomaneio.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManCnf.h"
#include "rma/TfmManLr2.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"

using namespace NotasEmitidas;

namespace {

// Company 1 issues NF-e, company 2 paper notes. Today's packing lists: a sent note (9101, its
// print never confirmed), a sent note cancelled (9102), an NF-e number not sent (9103), a paper
// note (9104, company 2), one waiting for its note, and one being entered.
const char *const FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, SIGUFE, CODFIL, FLGNFE, ID_FINUFE, ID_FINCIE) VALUES (1, 'NFE', 'Empresa NF-e Ltda', '11.222.333/0001-81', 'SP', 0, 'Sim', 35, 1);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, CGCEMP, SIGUFE, CODFIL, FLGNFE) VALUES (2, 'PAPEL', 'Empresa Papel Ltda', '11222333000262', 'SP', 0, 'Nao');
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (7, 'ROMANA', 'Romana Testadora', 1, 1);
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR, SIGUFE, FLGATI) VALUES (1, 'PAULISTA PECAS LTDA', 'PAULISTA', 'SP', 'Sim');
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, NRONFS, FLGNFS, FLGNFE, ENVNFE, IMPNFE, FLGIMP, TOTGER, DTEFAT)
VALUES (1, 0, 'ENVIADA', 1, 'Faturado', 9101, '*', 'Sim', 'Sim', 'Nao', 'Nao', 100, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, NRONFS, FLGNFS, FLGNFE, ENVNFE, IMPNFE, FLGIMP, TOTGER, DTEFAT)
VALUES (1, 0, 'CANCELADA', 1, 'Cancelado', 9102, '*', 'Sim', 'Sim', 'Sim', 'Sim', 100, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, NRONFS, FLGNFS, FLGNFE, ENVNFE, TOTGER, DTEFAT)
VALUES (1, 0, 'NAOENVIADA', 1, 'Concluido', 9103, '*', 'Sim', 'Nao', 50, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, NRONFS, FLGNFS, FLGNFE, TOTGER, DTEFAT)
VALUES (2, 0, 'PAPEL', 1, 'Concluido', 9104, '*', 'Nao', 30, CURRENT_DATE);
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, TOTGER) VALUES (1, 0, 'SEMNOTA', 1, 'Aguardando Emissao de Nota Fiscal', 20);
INSERT INTO CmpNfs (CODEMP, SEQNFS, SEQOPE, CODFOR, SITNFS, TOTGER) VALUES (1, 0, 'DIGITANDO', 1, 'Nao Concluido', 10);
)sql";

QString programaNFe() { return QStringLiteral("/programa/NFeQuarvel2"); }

// FIXTURE inserts SeqNfs as 0 in its rows, so the real key is read back by the SeqOpe tag. The tag
// must match a row: callers dereference the result of le() on this key without checking it.
Romaneio::Chave chave(const char *tag)
{
    QSqlQuery q = Database::exec("Select CodEmp, DteNfs, SeqNfs From CmpNfs Where SeqOpe = :T", {{"T", QString::fromLatin1(tag)}});
    q.next();
    return {q.value(0).toInt(), q.value(1).toDate(), q.value(2).toInt()};
}

// Column names cannot be bound as parameters, so col is spliced into the SQL text and must be a
// literal from the tests. A null column comes back as an empty string, which is why the tests
// compare untouched columns with QString().
QString coluna(const char *tag, const char *col)
{
    return Database::scalar(QStringLiteral("Select %1 From CmpNfs Where SeqOpe = :T").arg(QLatin1String(col)),
                            {{"T", QString::fromLatin1(tag)}})
        .toString()
        .trimmed();
}

// A text that ends in CRLF gives one empty element at the end: "a\r\n" becomes {"a", ""}. The
// expected lists therefore close with an empty string, which also proves that the last line was
// terminated.
QStringList linhasDe(const QString &arquivo)
{
    QString t;
    Win1252::readFile(arquivo, t);
    return t.split(QStringLiteral("\r\n"));
}

// Walks the whole query and leaves its cursor past the last row, so a caller that needs a current
// row has to locate it afterwards. A packing list without a note number reads as 0.
QList<int> numeros(Query &q)
{
    QList<int> r;
    q.fetchAll();
    q.first();
    while (!q.eof()) {
        r << q.value(QStringLiteral("NRONFS")).toInt();
        q.next();
    }
    return r;
}

/// A run of a program as the tests tell it to end.
struct Chamada
{
    QString programa;
    QStringList argumentos;
};

// Searches all the messages kept by Respostas, not just the last. To prove that a question was not
// asked again, the list must be emptied first, as the second print in reimprimeEConfirmaUmaVez
// does.
bool mostrou(const QString &texto)
{
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().contains(texto))
            return true;
    return false;
}

} // namespace

// QtTest calls init and cleanup around each data row as well as each plain test, so a row never
// sees the database, folders or recorded calls of the one before. The usual path is to install a
// runner, queue the answers, press the button, then check the calls, the messages and the row.
class TestNotasEmitidasRomaneio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registraRma(); }
    void init();
    void cleanup();

    void listas_data();
    void listas();
    void reimprimeEConfirmaUmaVez();
    void reimpressaoSemResposta_data();
    void reimpressaoSemResposta();
    void canceladaNaoReimprime();

    void argumentos_data();
    void argumentos();
    void enviadaCanceladaPeloPrograma();
    void desfechoDoPrograma_data();
    void desfechoDoPrograma();
    void estadoRelidoAntesDeCancelar();

    void motivo_data();
    void motivo();
    void inutilizaNumeroNaoEnviado();
    void semNumeroNFeNaoInutiliza_data();
    void semNumeroNFeNaoInutiliza();
    void inutilizacaoQueFalha_data();
    void inutilizacaoQueFalha();
    void erroDoProgramaNoPainel();
    void semConfiguracaoPergunta();
    void empresaSemEstadoOuCidade_data();
    void empresaSemEstadoOuCidade();
    void pesquisasDosFiltros_data();
    void pesquisasDosFiltros();

private:
    /// The runner: records the call and does what `acao` says (writes the answers).
    void executor(std::function<nfe::Execucao(const Chamada &)> acao);
    // The form's queries use this database, so cleanup deletes the form before resetting it.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
    // Filled by the runner that executor() installs. It adds up within one test unless the test
    // clears it, so sizes count all the runs so far.
    QList<Chamada> m_chamadas;
    // Also holds a TfmManLr3, which derives from TfmManLr2. As a QPointer it turns null if the
    // form is destroyed elsewhere, and the delete in cleanup then does nothing.
    QPointer<TfmManLr2> m_form;
    // Access key of the sent note 9101; it is part of the XML and PDF file names and of the
    // cancellation arguments.
    QString m_chave;
};

void TestNotasEmitidasRomaneio::init()
{
    // The globals are cleared before anything else, so that the login values set below survive.
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(FIXTURE));
    // The 5 is the time limit in seconds that the timeout messages quote back ("não terminou em 5
    // segundos"); change both together.
    m_pastas = std::make_unique<troca::PastasNFe>(programaNFe(), 5);
    // Built from the same company number, date and note number as the fixture row, with a valid
    // check digit. A made-up string would not do, because argumentosCancelamento refuses a key
    // whose last digit is wrong.
    m_chave = GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, QDate::currentDate(), 1, 9101);
    Database::exec("Update CmpNfs Set SeqNfe = :K Where SeqOpe = 'ENVIADA'", {{"K", m_chave}});
    Database::exec("Update CmpNfs Set SeqNfe = :K Where SeqOpe = 'NAOENVIADA'",
                   {{"K", GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, QDate::currentDate(), 1, 9103)}});
    ContextoLogin &c = ContextoAtual();
    c.codEmp = 1;
    // User 7 exists in the fixture. The same number is expected as the fourth cancellation
    // argument and in USUCAN.
    c.codUsu = 7;
    c.flgDel = QStringLiteral("Nao");
    m_chamadas.clear();
    ModalRunner::setStrict(true);
    TestKit::limpaDocumentosAbertos();
    // With no first argument the cancellation goes out under DEFAULT@; desfechoDoPrograma sets
    // FILIAL to see the other case.
    TfmManLr2::definePrimeiroArgumento({});
    // The number check answers yes by default, so only the tests that look at it need to install
    // their own.
    TfmManCnf::defineConfereNumero([](QWidget *, int) { return true; });
}

void TestNotasEmitidasRomaneio::cleanup()
{
    // Goes first: the form still holds open queries on the database that is reset below.
    delete m_form;
    // The installed runner captures this and often locals of the finished test by reference, so it
    // must not outlive the test.
    NotasEmitidas::defineExecutor({});
    TfmManCnf::defineConfereNumero({});
    // Counted before the queue is cleared and compared on the last line. QCOMPARE returns from the
    // function when it fails, so an earlier check would skip the rest of the cleanup and spoil the
    // next test. A count above 0 means that a dialog the test prepared for never opened.
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

// The action is copied into the runner, but whatever it captured by reference must live until the
// button click returns.
void TestNotasEmitidasRomaneio::executor(std::function<nfe::Execucao(const Chamada &)> acao)
{
    // The runner also receives a string, an environment and an int, which are dropped here: the
    // tests check only the program and its arguments.
    NotasEmitidas::defineExecutor([this, acao](const QString &programa, const QStringList &argumentos, const QString &,
                                               const QProcessEnvironment &, int) {
        const Chamada c{programa, argumentos};
        // Recorded before the action runs, so a run that is told to fail or hang is counted too.
        m_chamadas << c;
        return acao(c);
    });
}

namespace {
// A normal end alone does not mean success. The code under test also looks for the answer file or
// for the note's new state, so an action that should succeed has to produce that as well.
nfe::Execucao terminou(int codigo = 0)
{
    nfe::Execucao e;
    e.estado = nfe::Execucao::Terminou;
    e.codigoSaida = codigo;
    return e;
}
void escreve(const QString &arquivo, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(arquivo).path());
    QFile f(arquivo);
    // A failed QVERIFY in a helper returns from the helper alone: the failure is recorded, but the
    // calling test goes on.
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file is closed when f goes out of scope, so the content is on disk before the code under
    // test looks for it.
    f.write(bytes);
}
} // namespace

// ------------------------------------------------------------ the lists

void TestNotasEmitidasRomaneio::listas_data()
{
    QTest::addColumn<int>("variante");
    // Index of the button in rgImpressao. It is used for variant 0 only; the cancellation row
    // carries a 2 that is not read.
    QTest::addColumn<int>("impressao");
    QTest::addColumn<QList<int>>("notas");
    // Note 9102 was sent too, but it is cancelled and so stays out of all three reprint rows. Note
    // 9101 has ImpNfe 'Nao', which is why choice 0 further down gives an empty list.
    QTest::newRow("reimpressao: so a enviada e nao cancelada") << 0 << 2 << QList<int>{9101};
    QTest::newRow("reimpressao: impressao nao confirmada") << 0 << 1 << QList<int>{9101};
    QTest::newRow("reimpressao: impressao confirmada") << 0 << 0 << QList<int>{};
    // Note 9104 belongs to company 2 and is listed although the login is in company 1. The 0 is
    // the packing list still waiting for its note; the one being entered is left out.
    QTest::newRow("cancelamento: nem cancelada nem em digitacao") << 1 << 2 << QList<int>{9101, 9103, 9104, 0};
}

void TestNotasEmitidasRomaneio::listas()
{
    QFETCH(int, variante);
    QFETCH(int, impressao);
    QFETCH(QList<int>, notas);
    m_form = variante == 0 ? new TfmManLr2 : new TfmManLr3;
    m_form->show();
    if (variante == 0)
        m_form->rgImpressao->button(impressao)->setChecked(true);
    m_form->bSelecionarClick();
    QList<int> lidas = numeros(*m_form->CmpNfs);
    // Sorting makes the check independent of the order of the list. The 0 of a missing number
    // counts as INT_MAX and goes last: {0, 9104, 9101, 9103} becomes {9101, 9103, 9104, 0}.
    std::sort(lidas.begin(), lidas.end(), [](int a, int b) { return (a == 0 ? INT_MAX : a) < (b == 0 ? INT_MAX : b); });
    QCOMPARE(lidas, notas);
}

void TestNotasEmitidasRomaneio::reimprimeEConfirmaUmaVez()
{
    executor([this](const Chamada &) {
        // The PDF named after the access key is what tells a good run from a bad one:
        // reimpressaoSemResposta ends the same way without it and gets "não gerou a DANFE".
        escreve(QDir(m_pastas->danfe).filePath(m_chave + QStringLiteral("-nfe.pdf")), "%PDF-1.4");
        return terminou();
    });
    m_form = new TfmManLr2;
    m_form->show();
    // Two answers, used in the order of the questions: first whether to print the DANFE, then
    // whether it came out right.
    Respostas::sim();
    Respostas::sim();
    m_form->bImprimir->click();
    QVERIFY(mostrou(QStringLiteral("Confirma impressão do DANFE ?")));
    QVERIFY(mostrou(QStringLiteral("DANFE impressa corretamente ?")));
    QCOMPARE(m_chamadas.size(), 1);
    QCOMPARE(m_chamadas.at(0).programa, programaNFe());
    QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"DANFE", "9101"}));
    // The request file holds one line, the native path of the note's XML in the return folder; the
    // empty second element is what follows its CRLF.
    const QStringList pedido = linhasDe(QDir(m_pastas->leitura).filePath(QStringLiteral("DANFE9101.txt")));
    QCOMPARE(pedido, (QStringList{QDir::toNativeSeparators(QDir(m_pastas->retorno).filePath(
                                      QStringLiteral("9101 - NF-e- ") + m_chave + QStringLiteral(".xml"))),
                                  QString()}));
    QCOMPARE(TestKit::documentosAbertos().size(), 1);
    QCOMPARE(coluna("ENVIADA", "IMPNFE"), QStringLiteral("Sim"));
    QCOMPARE(coluna("ENVIADA", "FLGIMP"), QStringLiteral("Sim"));
    // The confirmation sets FLGATU to F along with the two print flags. The checks below depend on
    // this mark.
    QCOMPARE(coluna("ENVIADA", "FLGATU"), QStringLiteral("F"));
    QCOMPARE(m_form->pnFlgImp->text(), QStringLiteral(" Impressão Confirmada (Sim/Nao) : Sim"));

    // Again: printed, not asked, nothing written a second time.
    Respostas::limpa();
    // Plants a value that the confirmation would overwrite with F. If X is still there after the
    // second print, no update reached the row.
    Database::exec("Update CmpNfs Set FlgAtu = 'X' Where SeqOpe = 'ENVIADA'");
    // A single answer this time, since the note is already confirmed and the second question must
    // not appear.
    Respostas::sim();
    m_form->bImprimir->click();
    // The list was not cleared after the first print, so 2 means exactly one more run.
    QCOMPARE(m_chamadas.size(), 2);
    QVERIFY(!mostrou(QStringLiteral("DANFE impressa corretamente ?")));
    QCOMPARE(coluna("ENVIADA", "FLGATU"), QStringLiteral("X"));

    // Confirmed meanwhile at another desk: taken as done.
    Database::exec("Update CmpNfs Set ImpNfe = 'Nao', FlgImp = 'Nao', FlgAtu = 'X' Where SeqOpe = 'ENVIADA'");
    // A copy taken while the row still says 'Nao'. The update on the next line makes it stale, as
    // if another desk had confirmed in between.
    const Nota lida = *le(chave("ENVIADA"));
    Database::exec("Update CmpNfs Set ImpNfe = 'Sim', FlgImp = 'Sim' Where SeqOpe = 'ENVIADA'");
    // Comes back false and leaves the X in place: the flags in the database decide, not those in
    // the stale copy.
    QVERIFY(!confirmaImpressao(lida));
    QCOMPARE(coluna("ENVIADA", "FLGATU"), QStringLiteral("X"));
}

void TestNotasEmitidasRomaneio::reimpressaoSemResposta_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<QString>("mensagem");
    // The program ends normally but the runner writes no PDF, so a missing file must be reported
    // like any other failure.
    QTest::newRow("nao gerou a DANFE") << int(nfe::Execucao::Terminou) << "não gerou a DANFE";
    QTest::newRow("demorou") << int(nfe::Execucao::TempoEsgotado) << "não terminou em 5 segundos";
    QTest::newRow("nao iniciou") << int(nfe::Execucao::NaoIniciou) << "Não foi possível executar o programa da NF-e";
}

// A program that fails or hangs: the person is told, no print is asked about, nothing written.
void TestNotasEmitidasRomaneio::reimpressaoSemResposta()
{
    QFETCH(int, estado);
    QFETCH(QString, mensagem);
    executor([estado](const Chamada &) {
        nfe::Execucao e;
        e.estado = nfe::Execucao::Estado(estado);
        return e;
    });
    m_form = new TfmManLr2;
    m_form->show();
    // Yes goes to the print question, OK closes the message that explains the failure. No answer
    // is queued for the "printed correctly" question, which must not come up.
    Respostas::sim();
    Respostas::ok();
    m_form->bImprimir->click();
    QVERIFY2(Respostas::ultima().texto().contains(mensagem), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna("ENVIADA", "IMPNFE"), QStringLiteral("Nao"));
    QVERIFY(TestKit::documentosAbertos().isEmpty());
}

void TestNotasEmitidasRomaneio::canceladaNaoReimprime()
{
    // This note was sent and also cancelled, so the refusal must name the cancellation. The next
    // check takes a note that is valid but not sent.
    const Nota n = *le(chave("CANCELADA"));
    QCOMPARE(recusaReimpressao(n), QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal Cancelada."));
    QCOMPARE(recusaReimpressao(*le(chave("NAOENVIADA"))),
             QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal não Enviada ao SEFAZ."));
    // Cancelled after the list was read: refused, the program not run.
    executor([](const Chamada &) { return terminou(); });
    m_form = new TfmManLr2;
    m_form->show();
    // Changed after show(), so the grid still offers note 9101 while the database already has it
    // cancelled.
    Database::exec("Update CmpNfs Set SitNfs = 'Cancelado' Where SeqOpe = 'ENVIADA'");
    Respostas::ok();
    m_form->bImprimir->click();
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal Cancelada."));
    QVERIFY(m_chamadas.isEmpty());
    // The refusal also reloads the list. Note 9101 was its only row, so nothing is left.
    QCOMPARE(m_form->CmpNfs->recordCount(), 0);
}

// ------------------------------------------------------------ a sent note

void TestNotasEmitidasRomaneio::argumentos_data()
{
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QStringList>("esperado");
    // A fixed date keeps the key the same on every run; the rows below test the rules and not the
    // calendar.
    const QString k = GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, QDate(2026, 12, 1), 1, 77);
    // A blank profile becomes DEFAULT@. An empty argument would be lost or would shift the others,
    // and their positions are fixed.
    QTest::newRow("sem perfil") << "" << k << QStringList{"DEFAULT@", k, "CM", "7", "CN", "PP"};
    QTest::newRow("perfil em branco") << "   " << k << QStringList{"DEFAULT@", k, "CM", "7", "CN", "PP"};
    QTest::newRow("perfil do login") << "FILIAL" << k << QStringList{"FILIAL", k, "CM", "7", "CN", "PP"};
    // A profile with a space or option characters yields an empty vector: it is refused whole, not
    // trimmed or quoted.
    QTest::newRow("perfil com espaco") << "FILIAL X" << k << QStringList{};
    QTest::newRow("perfil com opcao") << "-x;rm" << k << QStringList{};
    QString errada = k;
    // Index 43 is the last of the key's 44 digits, the check digit. Swapping 0 for 1, or any other
    // digit for 0, always changes it, so the key keeps its shape and fails on the digit alone.
    errada[43] = errada[43] == u'0' ? u'1' : u'0';
    QTest::newRow("digito errado") << "" << errada << QStringList{};
    QTest::newRow("chave vazia") << "" << "" << QStringList{};
    // 40 digits plus the four characters " CN " make 44 again, so a check on length alone would
    // let this text through as extra arguments.
    QTest::newRow("chave com texto") << "" << k.left(40) + " CN " << QStringList{};
}

void TestNotasEmitidasRomaneio::argumentos()
{
    QFETCH(QString, perfil);
    QFETCH(QString, chave);
    QFETCH(QStringList, esperado);
    QCOMPARE(argumentosCancelamento(perfil, chave, 7), esperado);
}

// Through the correction-letter program's stand-in, which cancels the note in this database.
void TestNotasEmitidasRomaneio::enviadaCanceladaPeloPrograma()
{
    // The cancellation program is a separate process and cannot use this test's connection. The
    // saved profile points it at the same database file.
    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = QStringLiteral("test");
    QVERIFY(perfil.save());
    // No runner is installed in this test, so the program configured here is really started.
    m_pastas->configIni().writeString(nfe::kSecaoNFe, QStringLiteral("ProgramaCartaCorrecao"), QStringLiteral(QUARVEL_CORVELA));
    m_form = new TfmManLr3;
    m_form->show();
    // The cancel button works on the current row, so the note has to be located first.
    QVERIFY(m_form->CmpNfs->locate(QStringLiteral("NRONFS"), 9101));
    m_form->bCancelar->click();
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QString log;
    Win1252::readFile(QDir(m_pastas->config).filePath(QStringLiteral("Corvela.log")), log);
    // The arguments are compared together with the CRLF of the log line, so an extra one at the
    // end would fail too. DEFAULT@ appears because init left the first argument empty.
    QVERIFY2(log.contains(QStringLiteral("DEFAULT@ %1 CM 7 CN PP\r\n").arg(m_chave)), qPrintable(log));
    QCOMPARE(coluna("ENVIADA", "SITNFS"), QStringLiteral("Cancelado"));
    // The list was read again after the cancellation, and a cancelled note no longer belongs in
    // it.
    QVERIFY(!numeros(*m_form->CmpNfs).contains(9101));
}

void TestNotasEmitidasRomaneio::desfechoDoPrograma_data()
{
    QTest::addColumn<int>("estado");
    QTest::addColumn<int>("codigo");
    QTest::addColumn<bool>("cancela"); // the program cancels the note
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("cancelou") << int(nfe::Execucao::Terminou) << 0 << true << "";
    // An exit code of 0 is not taken as proof: if the note's state did not change in the database,
    // the person is told so.
    QTest::newRow("terminou sem cancelar") << int(nfe::Execucao::Terminou) << 0 << false
                                           << "O programa de cancelamento terminou sem cancelar a nota.";
    QTest::newRow("codigo de erro") << int(nfe::Execucao::Terminou) << 5 << false
                                    << "O programa de cancelamento terminou com o código 5.";
    QTest::newRow("demorou") << int(nfe::Execucao::TempoEsgotado) << 0 << false
                             << "O programa de cancelamento não terminou a tempo e foi interrompido.";
    QTest::newRow("nao iniciou") << int(nfe::Execucao::NaoIniciou) << 0 << false
                                 << "Não foi possível executar o programa de cancelamento";
}

// The outcome is examined: the note as the program left it, and why it was not cancelled.
void TestNotasEmitidasRomaneio::desfechoDoPrograma()
{
    QFETCH(int, estado);
    QFETCH(int, codigo);
    QFETCH(bool, cancela);
    QFETCH(QString, mensagem);
    executor([&](const Chamada &) {
        // Does to the row what the real program would do. The form learns of the cancellation from
        // the database and not from the runner's result.
        if (cancela)
            Database::exec("Update CmpNfs Set SitNfs = 'Cancelado' Where SeqOpe = 'ENVIADA'");
        nfe::Execucao e;
        e.estado = nfe::Execucao::Estado(estado);
        e.codigoSaida = codigo;
        return e;
    });
    // The program's first argument becomes the profile, so FILIAL takes the place of DEFAULT@ in
    // the vector below.
    TfmManLr2::definePrimeiroArgumento(QStringLiteral("FILIAL"));
    m_form = new TfmManLr3;
    m_form->show();
    QVERIFY(m_form->CmpNfs->locate(QStringLiteral("NRONFS"), 9101));
    // A success shows no message. An OK queued for it would stay unused and fail the pending count
    // in cleanup.
    if (!cancela)
        Respostas::ok();
    m_form->bCancelar->click();
    QCOMPARE(m_chamadas.size(), 1);
    QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"FILIAL", m_chave, "CM", "7", "CN", "PP"}));
    QCOMPARE(coluna("ENVIADA", "SITNFS"), cancela ? QStringLiteral("Cancelado") : QStringLiteral("Faturado"));
    if (cancela) {
        QVERIFY(Respostas::mostradas().isEmpty());
    } else {
        // Only the start is compared, as the reason comes first and the sentence about the
        // unchanged note follows. The row for a program that did not start gives just the opening
        // of its message.
        QVERIFY2(Respostas::ultima().texto().startsWith(mensagem), qPrintable(Respostas::ultima().texto()));
        QVERIFY(Respostas::ultima().texto().endsWith(QStringLiteral("A nota fiscal 9101 continua como estava.")));
    }
}

// The state is read again: a note cancelled at another desk after the list was read is not
// handed to any program.
void TestNotasEmitidasRomaneio::estadoRelidoAntesDeCancelar()
{
    executor([](const Chamada &) { return terminou(); });
    m_form = new TfmManLr3;
    m_form->show();
    // Located while the note is still open; after the update a reloaded list would not contain it.
    QVERIFY(m_form->CmpNfs->locate(QStringLiteral("NRONFS"), 9103));
    Database::exec("Update CmpNfs Set SitNfs = 'Cancelado' Where SeqOpe = 'NAOENVIADA'");
    Respostas::ok();
    m_form->bCancelar->click();
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Operação Cancelada."));
    QVERIFY(m_chamadas.isEmpty());
    QVERIFY(!numeros(*m_form->CmpNfs).contains(9103));
}

// ------------------------------------------------------------ a note not sent

void TestNotasEmitidasRomaneio::motivo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("recusa");
    QTest::newRow("vazio") << "" << "Campo de Preenchimento Obrigatorio não Informado.";
    // Line breaks count as blank too, so this text is treated as empty and not as too short.
    QTest::newRow("brancos") << "     \n   " << "Campo de Preenchimento Obrigatorio não Informado.";
    // 18 characters as typed, 14 once the two blanks on each side are trimmed: padding does not
    // help to reach 15.
    QTest::newRow("14") << "  12345678901234  " << "Observações informadas tem que ter o minimo de 15 caracteres.";
    // Exactly 15 is accepted; an empty result means no refusal.
    QTest::newRow("15") << "123456789012345" << "";
}

void TestNotasEmitidasRomaneio::motivo()
{
    QFETCH(QString, texto);
    QFETCH(QString, recusa);
    QCOMPARE(recusaMotivo(texto), recusa);
}

void TestNotasEmitidasRomaneio::inutilizaNumeroNaoEnviado()
{
    executor([this](const Chamada &) {
        // This answer file is the sign that the number was voided. A normal end without it is the
        // "sem deixar resposta" case of inutilizacaoQueFalha.
        escreve(QDir(m_pastas->retorno).filePath(QStringLiteral("9103 INUTILIZADA - NF-e.txt")), "INUTILIZADA\r\n");
        return terminou();
    });
    int conferido = 0;
    TfmManCnf::defineConfereNumero([&](QWidget *, int n) {
        // Keeps the number put to the check, to prove that the person was asked about 9103 and no
        // other.
        conferido = n;
        return true;
    });
    m_form = new TfmManLr3;
    m_form->show();
    QVERIFY(m_form->CmpNfs->locate(QStringLiteral("NRONFS"), 9103));
    // Everything is queued before the click on bCancelar, because that click returns only after
    // the last dialog has closed.
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *cnf = qobject_cast<TfmManCnf *>(d);
        QVERIFY(cnf);
        Respostas::teclas(cnf->EdObcNfs, QStringLiteral("nota emitida em duplicidade"));
        // This click opens the two typed confirmations while the handler is still running, so the
        // SIM answers queued below are used up inside it.
        cnf->bConfirmar->click();
    });
    Respostas::digita(QStringLiteral("SIM"));
    Respostas::digita(QStringLiteral("SIM"));
    m_form->bCancelar->click();
    QVERIFY(mostrou(QStringLiteral("Confirma o Cancelamento da Operação ?")));
    QCOMPARE(conferido, 9103);
    QCOMPARE(m_chamadas.size(), 1);
    QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"INUTIL", "9103"}));
    // The company number is stored as 11.222.333/0001-81 but goes out as digits only. The request
    // carries a fixed reason text, not the typed one, and the 55 and 1 are the same values that
    // init used for the access key.
    QCOMPARE(linhasDe(QDir(m_pastas->leitura).filePath(QStringLiteral("INUTILIZAR9103.txt"))),
             (QStringList{"11222333000181", "NOTA CANCELADA ANTES DE ENVIAR AO SEFAZ",
                          QString::number(QDate::currentDate().year()), "55", "1", "9103", ""}));
    QCOMPARE(coluna("NAOENVIADA", "SITNFS"), QStringLiteral("Cancelado"));
    // The reason typed in lower case is stored in capitals, and only in the row; the request above
    // does not contain it.
    QCOMPARE(coluna("NAOENVIADA", "OBCNFS"), QStringLiteral("NOTA EMITIDA EM DUPLICIDADE"));
    // 1 records that the number was voided through the program; semNumeroNFeNaoInutiliza expects 0
    // for a packing list cancelled only here.
    QCOMPARE(coluna("NAOENVIADA", "NFETHCANC"), QStringLiteral("1"));
    QCOMPARE(coluna("NAOENVIADA", "USUCAN"), QStringLiteral("7"));
    QCOMPARE(coluna("NAOENVIADA", "DTECAN"), QDate::currentDate().toString(Qt::ISODate));
}

void TestNotasEmitidasRomaneio::semNumeroNFeNaoInutiliza_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("confereNumero");
    // The paper note has a number, 9104, for the person to check. Without a note there is nothing
    // to compare, so the check must be skipped.
    QTest::newRow("nota em papel") << "PAPEL" << true;
    QTest::newRow("sem nota") << "SEMNOTA" << false;
}

// A paper note's number or none at all is never sent to the tax authority to be voided: the
// packing list is cancelled here, with its reason.
void TestNotasEmitidasRomaneio::semNumeroNFeNaoInutiliza()
{
    QFETCH(QString, tag);
    QFETCH(bool, confereNumero);
    executor([](const Chamada &) { return terminou(); });
    bool perguntou = false;
    // The assignment is also the return value: it records that the check was asked for and answers
    // yes.
    TfmManCnf::defineConfereNumero([&](QWidget *, int) { return perguntou = true; });
    // The temporary byte array lives until the end of the full expression, so the pointer is good
    // for this call but must not be kept in a variable.
    const Nota n = *le(chave(tag.toLatin1().constData()));
    QCOMPARE(caminho(n), Caminho::SoCancela);
    TfmManCnf d(nullptr, n);
    Respostas::digita(QStringLiteral("SIM"));
    Respostas::digita(QStringLiteral("SIM"));
    // Shown and not executed modally, so the test goes on, presses the buttons itself and can
    // still read the dialog's state afterwards.
    d.show();
    Respostas::teclas(d.EdObcNfs, QStringLiteral("romaneio lancado errado"));
    d.bConfirmar->click();
    QVERIFY(d.cancelada());
    QCOMPARE(perguntou, confereNumero);
    QVERIFY(m_chamadas.isEmpty());
    // No call was recorded and no request file was written either; a request left in the folder
    // could be picked up later.
    QVERIFY(QDir(m_pastas->leitura).entryList(QDir::Files).isEmpty());
    QCOMPARE(coluna(tag.toLatin1().constData(), "SITNFS"), QStringLiteral("Cancelado"));
    QCOMPARE(coluna(tag.toLatin1().constData(), "OBCNFS"), QStringLiteral("ROMANEIO LANCADO ERRADO"));
    QCOMPARE(coluna(tag.toLatin1().constData(), "NFETHCANC"), QStringLiteral("0"));
}

void TestNotasEmitidasRomaneio::inutilizacaoQueFalha_data()
{
    QTest::addColumn<int>("estado");
    // Whether the program leaves an error file. When it does, the lines of that file are checked
    // and the message column is not used.
    QTest::addColumn<bool>("log");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("arquivo de erro") << int(nfe::Execucao::Terminou) << true << "";
    QTest::newRow("sem resposta") << int(nfe::Execucao::Terminou) << false << "sem deixar resposta";
    QTest::newRow("demorou") << int(nfe::Execucao::TempoEsgotado) << false << "não terminou em 5 segundos";
    QTest::newRow("nao iniciou") << int(nfe::Execucao::NaoIniciou) << false << "Não foi possível executar";
}

// A program that fails or hangs leaves the note as it was, and says why.
void TestNotasEmitidasRomaneio::inutilizacaoQueFalha()
{
    QFETCH(int, estado);
    QFETCH(bool, log);
    QFETCH(QString, mensagem);
    executor([&](const Chamada &) {
        if (log)
            escreve(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-IN9103.txt")), "Rejeicao: numero ja inutilizado\r\n");
        nfe::Execucao e;
        e.estado = nfe::Execucao::Estado(estado);
        return e;
    });
    const Nota n = *le(chave("NAOENVIADA"));
    // Called without the dialog, so the outcome is seen in the result itself: no success, plus
    // either the lines of the error file or a message.
    const Resultado r = cancelaNaoEnviada(n, QStringLiteral("NOTA EMITIDA EM DUPLICIDADE"), 7);
    QVERIFY(!r.feito);
    if (log) {
        // The file ends in CRLF, yet a single line is expected: the empty remainder is not
        // reported as an error line.
        QCOMPARE(r.linhasErro, QStringList{"Rejeicao: numero ja inutilizado"});
        // Once read, the error file must be found under the extension EP2, so that an old
        // rejection is not mistaken for the answer to a later request.
        QVERIFY(QFileInfo::exists(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-IN9103.EP2"))));
    } else {
        QVERIFY2(r.mensagem.contains(mensagem), qPrintable(r.mensagem));
    }
    QCOMPARE(coluna("NAOENVIADA", "SITNFS"), QStringLiteral("Concluido"));
    // The fixture sets neither OBCNFS nor FLGATU, so empty values show that the failed attempt did
    // not write to the row at all.
    QCOMPARE(coluna("NAOENVIADA", "OBCNFS"), QString());
    QCOMPARE(coluna("NAOENVIADA", "FLGATU"), QString());
}

void TestNotasEmitidasRomaneio::erroDoProgramaNoPainel()
{
    executor([this](const Chamada &) {
        escreve(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-IN9103.txt")), "Rejeicao: servico paralisado\r\n");
        return terminou();
    });
    TfmManCnf d(nullptr, *le(chave("NAOENVIADA")));
    d.show();
    Respostas::teclas(d.EdObcNfs, QStringLiteral("nota emitida em duplicidade"));
    Respostas::digita(QStringLiteral("SIM"));
    Respostas::digita(QStringLiteral("SIM"));
    d.bConfirmar->click();
    QVERIFY(!d.cancelada());
    // isVisible() is true only if the parent window is shown as well, so this check depends on the
    // d.show() above.
    QVERIFY(d.pn_erro->isVisible());
    QCOMPARE(d.memo_erro->toPlainText(), QStringLiteral("Rejeicao: servico paralisado"));
    QCOMPARE(coluna("NAOENVIADA", "SITNFS"), QStringLiteral("Concluido"));
    // Refused by the person at the second question: nothing runs.
    m_chamadas.clear();
    // The reason is not typed again: the second attempt relies on the dialog having kept it after
    // the error.
    d.bt_erro->click();
    Respostas::digita(QStringLiteral("SIM"));
    Respostas::digita(QStringLiteral("NAO"));
    d.bConfirmar->click();
    QVERIFY(m_chamadas.isEmpty());
}

// Without the NF-e program's configuration beside the program the person is asked, under the
// caption of the send, whether to go on; "Não" leaves everything as it was.
void TestNotasEmitidasRomaneio::semConfiguracaoPergunta()
{
    // The file is looked up without regard to case, since its name on disk may be spelled
    // differently from the constant. The removal itself is verified, otherwise the question would
    // not appear and the test would mean nothing.
    QVERIFY(QFile::remove(Paths::findNoCase(Paths::settingsDir(), nfe::kIniPrograma)));
    executor([](const Chamada &) { return terminou(); });
    TfmManCnf d(nullptr, *le(chave("NAOENVIADA")));
    d.show();
    Respostas::teclas(d.EdObcNfs, QStringLiteral("nota emitida em duplicidade"));
    Respostas::nao();
    d.bConfirmar->click();
    // One message in all: after "Não" no further question follows.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Enviando Nfe"));
    QCOMPARE(Respostas::ultima().texto(),
             QStringLiteral("Arquivo de configuração para envio de NFe não encontrado. Deseja continuar?"));
    QVERIFY(!d.cancelada());
    QVERIFY(m_chamadas.isEmpty());
    QCOMPARE(coluna("NAOENVIADA", "SITNFS"), QStringLiteral("Concluido"));
}

void TestNotasEmitidasRomaneio::empresaSemEstadoOuCidade_data()
{
    // An SQL assignment that the test splices into the Update of company 1.
    QTest::addColumn<QString>("atualiza");
    QTest::addColumn<QString>("recusa");
    QTest::newRow("sem estado") << "Id_FinUfe = null" << "Empresa sem o Estado da NF-e";
    // A zero code is refused just like a null one.
    QTest::newRow("estado zero") << "Id_FinUfe = 0" << "Empresa sem o Estado da NF-e";
    QTest::newRow("sem cidade") << "Id_FinCie = null" << "Empresa sem o Município da NF-e";
}

// A company without its NF-e state or city: the number is not handed to the NF-e program (no
// request, no run), the note stays as it was, and the person is told why before any question.
void TestNotasEmitidasRomaneio::empresaSemEstadoOuCidade()
{
    QFETCH(QString, atualiza);
    QFETCH(QString, recusa);
    Database::exec(QStringLiteral("Update GerEmp Set %1 Where CodEmp = 1").arg(atualiza));
    executor([](const Chamada &) { return terminou(); });
    const Nota n = *le(chave("NAOENVIADA"));
    // The same refusal is checked at three levels: the rule by itself, the cancellation called
    // directly, and the dialog. The text is compared by its start only.
    QVERIFY(recusaEmpresaNFe(n).startsWith(recusa));
    const Resultado r = cancelaNaoEnviada(n, QStringLiteral("NOTA EMITIDA EM DUPLICIDADE"), 7);
    QVERIFY(!r.feito);
    QVERIFY(r.mensagem.startsWith(recusa));
    TfmManCnf d(nullptr, n);
    d.show();
    Respostas::teclas(d.EdObcNfs, QStringLiteral("nota emitida em duplicidade"));
    // One OK and no typed confirmations: the refusal must come before them, and the count of one
    // message below confirms it.
    Respostas::ok();
    d.bConfirmar->click();
    QVERIFY(Respostas::ultima().texto().startsWith(recusa));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY(!d.cancelada());
    QVERIFY(m_chamadas.isEmpty());
    QVERIFY(QDir(m_pastas->leitura).entryList(QDir::Files).isEmpty());
    QCOMPARE(coluna("NAOENVIADA", "SITNFS"), QStringLiteral("Concluido"));
    QCOMPARE(coluna("NAOENVIADA", "FLGATU"), QString());
    // A paper note goes to no program: the company's NF-e codes are not asked for.
    QVERIFY(recusaEmpresaNFe(*le(chave("PAPEL"))).isEmpty());
}

void TestNotasEmitidasRomaneio::pesquisasDosFiltros_data()
{
    QTest::addColumn<int>("variante");
    QTest::addColumn<QString>("filtro");
    QTest::addColumn<bool>("escolhe");
    QTest::newRow("reimpressao: fornecedor") << 0 << "fornecedor" << true;
    QTest::newRow("cancelamento: fornecedor") << 1 << "fornecedor" << true;
    QTest::newRow("cancelamento: fornecedor deixado com Esc") << 1 << "fornecedor" << false;
    QTest::newRow("reimpressao: padrao") << 0 << "perfil" << true;
    QTest::newRow("cancelamento: padrao") << 1 << "perfil" << true;
    QTest::newRow("reimpressao: padrao deixado com Esc") << 0 << "perfil" << false;
}

// F1 in the supplier and profile filters of both lists opens their searches; a choice fills the
// code and its name, Esc leaves the filter as it was.
void TestNotasEmitidasRomaneio::pesquisasDosFiltros()
{
    QFETCH(int, variante);
    QFETCH(QString, filtro);
    QFETCH(bool, escolhe);
    DefinePausaPesquisaMs(0);
    // One profile of each type, so that the list can show that 'Entrada' is filtered out.
    Database::exec("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('5.915', 'Saida', 'CONSERTO DE TERCEIROS')");
    Database::exec("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA) VALUES ('1.949', 'Entrada', 'ENTRADA DE CONSERTO')");
    m_form = variante == 0 ? new TfmManLr2 : new TfmManLr3;
    m_form->show();
    if (filtro == QLatin1String("fornecedor")) {
        // Handlers are queued before F1 is pressed, because the key press blocks until the dialogs
        // close. The captures by reference are good for the same reason: the handlers run while
        // this function is still active.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *f = qobject_cast<TfmAuxPesquisa *>(d);
            QVERIFY(f);
            if (!escolhe) {
                QTest::keyClick(f->EdPsqTexto, Qt::Key_Escape);
                return;
            }
            f->EdPsqTexto->setText(QStringLiteral("PAUL"));
            QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
        });
        // The supplier search has two steps: a dialog for the text, then the list of matches.
        // After Esc the second never opens, so its handler is queued only when a choice is made;
        // otherwise pending() would be 1.
        if (escolhe)
            ModalRunner::enqueue([&](QDialog *d) {
                auto *p = qobject_cast<Pesquisa::Dialogo *>(d);
                QVERIFY(p);
                // Return takes the current row, so supplier 1 is located first.
                QVERIFY(p->consulta->locate(QStringLiteral("CodFor"), 1));
                QTest::keyClick(p->Edpesquisa, Qt::Key_Return);
            });
        m_form->EdPsqCodFor->setFocus();
        QTest::keyClick(m_form->EdPsqCodFor, Qt::Key_F1);
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(m_form->EdPsqCodFor->text(), escolhe ? QStringLiteral("1") : QString());
        QCOMPARE(m_form->EdPsqNomFor->text(), escolhe ? QStringLiteral("PAULISTA PECAS LTDA") : QString());
        return;
    }
    // Declared outside the handler so that the rows seen in the dialog can be compared after it
    // has closed.
    QStringList listados;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPsqPfa *>(d);
        QVERIFY(p);
        Query &q = *p->consulta;
        q.fetchAll();
        for (q.first(); !q.eof(); q.next())
            listados << q.value("CODPFA").toString().trimmed();
        // The loop leaves the cursor past the last row. Without going back to the first, Return
        // would have no profile to choose.
        q.first();
        QTest::keyClick(p->Edpesquisa, escolhe ? Qt::Key_Return : Qt::Key_Escape);
    });
    m_form->EdPsqCodPfa->setFocus();
    QTest::keyClick(m_form->EdPsqCodPfa, Qt::Key_F1);
    QCOMPARE(ModalRunner::pending(), 0);
    // The outgoing profiles only.
    QCOMPARE(listados, QStringList{"5.915"});
    QCOMPARE(m_form->EdPsqCodPfa->text(), escolhe ? QStringLiteral("5.915") : QString());
    QCOMPARE(m_form->EdPsqDscPfa->text(), escolhe ? QStringLiteral("CONSERTO DE TERCEIROS") : QString());
}

// The test class is declared in this .cpp, so the moc output is included below it; without that
// the class's meta-object code would be missing at link time.
QUARVEL_TEST_MAIN(TestNotasEmitidasRomaneio)
#include "tst_notas_emitidas_romaneio.moc"
