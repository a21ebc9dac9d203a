#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/TfmMensag.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "invoice/TfmManImp.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
/// A table of the column types whose conflicts a save must see, made by the administrator for
/// this test and granted to the program's role. The time and timestamp carry a tenth of a
/// millisecond, which the driver does not read.
const char *const kTipos = "create table MesaTipos (ID integer not null primary key, DH timestamp, HR time,"
                           " BIN blob sub_type 0, TXT blob sub_type text, NOME varchar(20));\n"
                           "grant select, update on MesaTipos to role QUARVEL;\n";
const char *const kTiposIniciais = "update or insert into MesaTipos (ID, DH, HR, BIN, TXT, NOME)"
                                   " values (1, '2026-12-14 10:00:00.1234', '10:00:00.1234', x'0102',"
                                   " 'observação do cliente', 'a') matching (ID);";

QStringList textos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}

/// The other desk: `segura SERVIDOR USUARIO SEGUNDOS` changes the parameters' row and keeps its
/// transaction open that long before it rolls back.
int TarefaDaMesa(const QStringList &args)
{
    if (args.size() == 3 && args.at(0) == QLatin1String("conecta")) {
        // Connects to a server that does not answer: how long it took and what it says.
        ConnectionParams p;
        p.server = args.at(1);
        p.user = args.at(2);
        p.password = SenhaDaMesa();
        QElapsedTimer relogio;
        relogio.start();
        try {
            Database::open(p);
            MesaResponde(QStringLiteral("conectou"));
        } catch (const DbError &e) {
            MesaResponde(QStringLiteral("recusada %1 %2").arg(relogio.elapsed()).arg(e.engineText().simplified()));
        }
        return 0;
    }
    if (args.size() < 3 || args.at(0) != QLatin1String("segura"))
        return 2;
    try {
        ConnectionParams p;
        p.server = args.at(1);
        p.user = args.at(2);
        p.password = SenhaDaMesa();
        Database::open(p);
        TransactionScope t;
        Database::exec(QStringLiteral("update FatPar set QtdLin = 30 where ID_FATPAR = 1"));
        MesaPronta(); // holds the row until told to go on
        t.rollback();
        MesaResponde(QStringLiteral("fim"));
        return 0;
    } catch (const std::exception &e) {
        MesaResponde(QString::fromUtf8(e.what()));
        return 1;
    }
}
}

/// Desks that meet on one row: a note another desk issued first, a column another desk changed
/// while this one edited it, a row another desk holds.
class TestServidorGuardas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notaJaEmitidaPorOutraMesa();
    void conflitoPorTipoDeColuna_data();
    void conflitoPorTipoDeColuna();
    void registroEmUsoPorOutraMesa();
    void servidorCongeladoNaoPrendeAMesa();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    bool comoSysdba(const QString &sql) { return m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql); }
    BaseNoServidor m_base;
    QPointer<TfmManPar> m_form;
};

void TestServidorGuardas::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    QVERIFY2(comoSysdba(QString::fromLatin1(kTipos)), qPrintable(m_base.erro()));
}

void TestServidorGuardas::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
}

void TestServidorGuardas::cleanup()
{
    delete m_form;
    ModalRunner::clear();
    Respostas::limpa();
    Sai();
    DefineEncerramento({});
    LimpaGlobais();
}

/// This desk confirms a note that another desk issues while the confirmation is on the screen:
/// nothing of this desk's issue is written and nothing is printed.
void TestServidorGuardas::notaJaEmitidaPorOutraMesa()
{
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1003;"));
    const ChaveNota chave{1, valor("select DteRes from FatPed where CodEmp = 1 and NumRes = 1003").toDate(), 1003,
                                 valor("select SeqLib from FatPed where CodEmp = 1 and NumRes = 1003").toInt(),
                                 valor("select SeqFat from FatPed where CodEmp = 1 and NumRes = 1003").toInt()};
    QVERIFY(chave.dteRes.isValid());
    const QString onde = QStringLiteral(" where CodEmp = 1 and NumRes = 1003");
    QDir().mkpath(Paths::dataDir());
    const QString layout = QDir(Paths::dataDir()).filePath("LINCOL.TXT");
    QFile::remove(layout);
    QVERIFY(QFile::copy(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/tests/invoice/data/LINCOL.TXT", layout));
    const QString saida = QDir(Paths::settingsDir()).filePath("nota.prn");
    QFile::remove(saida);
    IniFile ini(Paths::settingsFile("Config.ini"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", saida);

    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    const int numero = valor("select QtdNfs + 1 from GerEmp where CodEmp = 1").toInt();
    TfmManImp imp(chave);
    ModalRunner::enqueue([&](QDialog *d) {
        auto &f = *static_cast<TfmManImp *>(d);
        QCOMPARE(f.EdNroNfs->text(), QString::number(numero));
        // While this desk reads the confirmation, the other desk issues the same note.
        Respostas::responde([&](QDialog *confirmacao) {
            QVERIFY2(comoSysdba(QStringLiteral("update FatPed set NroNfs = %1, FlgNfs = '*', SitFat = 'Faturado'").arg(numero)
                                + onde + ";"),
                     qPrintable(m_base.erro()));
            QTest::mouseClick(static_cast<TfmMensag *>(confirmacao)->sbOk, Qt::LeftButton);
        });
        Respostas::okVarias(3); // the refusal (and, were it to go on, the print's questions)
        QTest::keyClick(&f, Qt::Key_F12);
        f.reject();
    });
    imp.Executa();

    const QStringList vistos = textos();
    QVERIFY2(vistos.contains(QStringLiteral("Nota já emitida por outro usuário")), qPrintable(vistos.join(" | ")));
    QVERIFY2(!vistos.contains(QStringLiteral("Posicione Nota Fiscal e Pressione ENTER")), qPrintable(vistos.join(" | ")));
    QVERIFY(!QFile::exists(saida)); // nothing printed
    QVERIFY(!TransactionScope::active());
    // The note is the other desk's, once.
    QCOMPARE(valor("select count(*) from FatNum where CodEmp = 1 and NumRes = 1003").toInt(), 1);
    QCOMPARE(valor("select NroNfs from FatPed" + onde).toInt(), numero);
    QCOMPARE(valor("select coalesce(FlgImp, 'Nao') from FatPed" + onde).toString().trimmed(), QString("Nao"));
    QVERIFY(!imp.EmissaoConcluida);
}

void TestServidorGuardas::conflitoPorTipoDeColuna_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("valorDestaMesa");
    QTest::addColumn<QString>("daOutraMesa"); ///< what the other desk writes first (empty: nothing)
    QTest::addColumn<bool>("conflito");
    const QVariant dh = QDateTime(QDate(2026, 12, 15), QTime(8, 30));
    const QVariant hr = QTime(8, 30);
    const QVariant bin = QByteArray("\x05\x06\x07", 3);
    const QVariant txt = QStringLiteral("outra observação");
    QTest::newRow("timestamp, changed by the other desk") << "DH" << dh << "DH = '2026-12-14 11:00:00'" << true;
    QTest::newRow("timestamp, the other desk changed another column") << "DH" << dh << "NOME = 'b'" << false;
    // The column holds a tenth of a millisecond the driver does not read: no conflict made up.
    QTest::newRow("timestamp, nobody else") << "DH" << dh << "" << false;
    QTest::newRow("time, changed by the other desk") << "HR" << hr << "HR = '11:00:00'" << true;
    QTest::newRow("time, nobody else") << "HR" << hr << "" << false;
    QTest::newRow("blob, changed by the other desk") << "BIN" << bin << "BIN = x'0103'" << true;
    QTest::newRow("blob, nobody else") << "BIN" << bin << "" << false;
    QTest::newRow("text blob, changed by the other desk") << "TXT" << txt << "TXT = 'observação do cliente!'" << true;
    QTest::newRow("text blob, nobody else") << "TXT" << txt << "" << false;
}

/// This desk reads the row, the other desk may save first, this desk saves the column: a change
/// the other desk made to that column is reported, never overwritten; an unchanged column saves.
void TestServidorGuardas::conflitoPorTipoDeColuna()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, valorDestaMesa);
    QFETCH(QString, daOutraMesa);
    QFETCH(bool, conflito);
    QVERIFY(comoSysdba(QString::fromLatin1(kTiposIniciais)));
    Database::open(m_base.parametros("DEMO"));
    Query q;
    q.setSql("select * from MesaTipos where ID = 1");
    q.setCachedUpdates(true);
    q.setUpdateTable("MesaTipos");
    q.setKeyFields("ID");
    q.open();
    QCOMPARE(q.field("NOME").value().toString(), QString("a"));
    if (!daOutraMesa.isEmpty())
        QVERIFY(comoSysdba("update MesaTipos set " + daOutraMesa + " where ID = 1;"));
    q.edit();
    q.field(coluna).setValue(valorDestaMesa);
    q.post();
    QString erro;
    try {
        q.applyUpdates();
    } catch (const DbError &e) {
        erro = QString::fromUtf8(e.what());
    }
    if (conflito) {
        QCOMPARE(erro, QString("Registro alterado por outro usuário"));
        QCOMPARE(valor("select count(*) from MesaTipos where ID = 1 and " + daOutraMesa.replace(" = ", " is not distinct from "))
                     .toInt(),
                 1); // the other desk's value stays
    } else {
        QCOMPARE(erro, QString());
        const QVariant gravado = valor("select " + coluna + " from MesaTipos where ID = 1");
        if (coluna == "TXT")
            QCOMPARE(QString::fromUtf8(gravado.toByteArray()), valorDestaMesa.toString());
        else
            QCOMPARE(gravado, valorDestaMesa);
    }
}

/// The other desk holds the parameters' row: this desk's save waits at most the profile's lock
/// time-out and says so; what was typed stays on the screen.
void TestServidorGuardas::registroEmUsoPorOutraMesa()
{
    ConnectionProfile perfil = m_base.perfil();
    perfil.esperaBloqueio = 2;
    QVERIFY(perfil.save());
    OutraMesa outra;
    outra.inicia("segura", {m_base.servidor.serverText(BaseNoServidor::arquivo()), "CAIXA2"}, m_base.senhaBanco());
    QVERIFY2(outra.esperaPronta(), qPrintable(outra.saida()));

    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    QCOMPARE(Database::lockTimeout(), 2);
    gDireitos = "SSSSS";
    m_form = new TfmManPar;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->EdQtdLin->setFocus();
    m_form->EdQtdLin->selectAll();
    QTest::keyClicks(m_form->EdQtdLin, "25");
    Respostas::ok(); // confirm
    Respostas::ok(); // the refusal
    QElapsedTimer relogio;
    relogio.start();
    QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
    const qint64 esperou = relogio.elapsed();
    QCOMPARE(Respostas::ultima().texto(), QString("Registro em uso por outro usuário"));
    // It waited (the engine counts the time-out in whole seconds), and not for the other desk,
    // which still holds the row until it is told to go on below.
    QVERIFY2(esperou >= 500, qPrintable(QString::number(esperou)));
    QVERIFY(!TransactionScope::active());
    QCOMPARE(m_form->FatPar->state(), Query::Edit);
    QCOMPARE(m_form->EdQtdLin->text(), QString("25"));

    outra.prossegue();
    QVERIFY2(outra.termina(), qPrintable(outra.saida()));
    QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 19); // the other desk rolled back
    QVERIFY(m_base.perfil().save());
}

/// A server that takes the connection and never answers (frozen): a desk that connects to it is
/// told so within the connection time-out of the program's engine settings, instead of waiting
/// for as long as the server stays frozen.
void TestServidorGuardas::servidorCongeladoNaoPrendeAMesa()
{
    m_base.servidor.freeze(true);
    OutraMesa mesa;
    mesa.inicia("conecta", {m_base.servidor.serverText(BaseNoServidor::arquivo()), "CAIXA2"}, m_base.senhaBanco());
    const bool terminou = mesa.termina(60000);
    m_base.servidor.freeze(false);
    QVERIFY2(terminou, qPrintable("the desk still waited after 60 s: " + mesa.saida()));
    const QString resposta = mesa.linhas().value(0);
    QVERIFY2(resposta.startsWith("recusada "), qPrintable(mesa.saida()));
    const int esperou = resposta.section(' ', 1, 1).toInt();
    QVERIFY2(esperou < ConnectionProfile().tempoConexao * 1000 + 10000, qPrintable(resposta));
    QCOMPARE(valor("select count(*) from rdb$database").toInt(), 1); // the server goes on
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorGuardas, TarefaDaMesa)
#include "tst_servidor_guardas.moc"
