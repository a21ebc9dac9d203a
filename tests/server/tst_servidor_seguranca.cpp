#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManLog.h"
#include "frame/TfmManPri.h"
#include "frame/TfmManTSe.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/Senhas.h"
#include "services/TfmManGDB.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
const QString kNota = QStringLiteral(" where CodEmp = 1 and NumRes = 1001");

QString usuarioAtual()
{
    QSqlQuery q = Database::exec(QStringLiteral("select current_user, current_role from rdb$database"));
    return q.next() ? Database::cleaned(q.value(0)).toString() + "/" + Database::cleaned(q.value(1)).toString()
                    : QString();
}

/// Runs a statement in a transaction of dbMain; the engine's refusal, empty when it ran.
QString recusa(const QString &sql)
{
    try {
        TransactionScope t;
        Database::exec(sql);
        t.commit();
    } catch (const DbError &e) {
        return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    }
    return QString();
}

/// The login window, with the button pressed by the mouse.
int EntraPeloBotao(const QString &usuario, const QString &senha)
{
    if (!fmManGDB)
        fmManGDB = new TfmManGDB(ConnectionProfile::load(), ArgumentosConexao{});
    DefineEncerramento([] {});
    TfmManLog login;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *l = qobject_cast<TfmManLog *>(d);
        QTest::keyClicks(l->EdUsuario, usuario);
        QTest::keyClicks(l->EdSenha, senha);
        QTest::mouseClick(l->bConectar, Qt::LeftButton);
        if (l->isVisible() && l->result() == 0)
            QTest::mouseClick(l->bCancelar, Qt::LeftButton);
    });
    Respostas::okVarias(2);
    return ModalRunner::exec(&login);
}
}

/// Who may do what on a server: the role's rights, the fiscal rules kept by the database
/// whoever connects, the role following GerUsu, passwords, personal server accounts.
class TestServidorSeguranca : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void notaEmitidaProtegida_data();
    void notaEmitidaProtegida();
    void caminhosDepoisDaEmissao();
    void abandonoDeFaturamentoAberto();
    void usuarioRetiradoPerdeOPapel_data();
    void usuarioRetiradoPerdeOPapel();
    void senhaVaziaRecusadaPeloBanco_data();
    void senhaVaziaRecusadaPeloBanco();
    void senhaVaziaRecusadaPeloBotao();
    void contaPessoal_data();
    void contaPessoal();
    void trocaDeSenhaMudaAsDuas();
    void contaDaPrimeiraConexaoSemPapel();
    void makedbSemSenhaNaLinhaDeComando();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    bool comoSysdba(const QString &sql) { return m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql); }
    /// The hash the database keeps for a login (read as SYSDBA: no user of the role reads it).
    QString hashDe(const QString &login)
    {
        return valor("select s.SenUsu from GerSen s join GerUsu u on u.CodUsu = s.CodUsu where u.LogUsu = '" + login + "'")
            .toString();
    }
    void perfilPessoal();
    BaseNoServidor m_base;
    int m_numero = 0;
};

void TestServidorSeguranca::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    // An issued note of the demo's release 1001, as the issue step leaves it.
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1001;"));
    m_numero = valor("select QtdNfs + 1 from GerEmp where CodEmp = 1").toInt();
    QVERIFY(comoSysdba(QStringLiteral("update FatPed set NroNfs = %1, FlgNfs = '*' %2;"
                                      "update FatPed set SitFat = 'Faturado' %2;")
                           .arg(m_numero)
                           .arg(kNota)));
    QCOMPARE(valor(QStringLiteral("select count(*) from FatNum where CodEmp = 1 and NroNfs = %1").arg(m_numero)).toInt(), 1);
}

void TestServidorSeguranca::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
}

void TestServidorSeguranca::cleanup()
{
    ModalRunner::clear();
    Sai();
    DefineEncerramento({});
    LimpaGlobais();
    QVERIFY(m_base.perfil().save());
}

void TestServidorSeguranca::notaEmitidaProtegida_data()
{
    QTest::addColumn<QString>("usuario"); ///< "SYSDBA": the database's owner itself
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("motivo");
    const QString n = QString::number(m_numero);
    QTest::newRow("delete the note's number") << "DEMO" << "delete from FatNum where CodEmp = 1 and NroNfs = " + n
                                              << "no permission for DELETE";
    QTest::newRow("renumber the number's row") << "DEMO" << "update FatNum set NroNfs = 9999 where CodEmp = 1 and NroNfs = " + n
                                               << "no permission for UPDATE";
    QTest::newRow("register a number by hand")
        << "DEMO" << "insert into FatNum values (1, 'NF', 9998, '2026-12-10', 1002, 1, 1)" << "no permission for INSERT";
    QTest::newRow("the owner deletes the number") << "SYSDBA" << "delete from FatNum where CodEmp = 1 and NroNfs = " + n
                                                  << "pertence a uma nota fiscal emitida";
    QTest::newRow("renumber the issued note") << "DEMO" << "update FatPed set NroNfs = 9997" + kNota << "não pode ser renumerada";
    QTest::newRow("the owner renumbers the issued note") << "SYSDBA" << "update FatPed set NroNfs = 9997" + kNota
                                                         << "não pode ser renumerada";
    QTest::newRow("reopen the issued note") << "DEMO" << "update FatPed set SitFat = 'Nao Concluido'" + kNota
                                            << "não pode ser alterada";
    QTest::newRow("rewrite its total") << "DEMO" << "update FatPed set TotGer = 1" + kNota << "não podem ser alterados";
    QTest::newRow("rewrite its date") << "DEMO" << "update FatPed set DteFat = DteFat + 1" + kNota << "não podem ser alterados";
    QTest::newRow("delete the issued note") << "DEMO" << "delete from FatPed" + kNota << "não pode ser excluída";
    QTest::newRow("the owner deletes the issued note") << "SYSDBA" << "delete from FatPed" + kNota
                                                       << "não pode ser excluída";
    QTest::newRow("delete one of its items") << "DEMO" << "delete from FatPe2" + kNota << "não podem ser alterados";
    QTest::newRow("change an item's quantity") << "DEMO" << "update FatPe2 set QtpPe2 = QtpPe2 + 1" + kNota
                                               << "não podem ser alterados";
    QTest::newRow("post a return by hand") << "DEMO"
        << "insert into FatDevLan (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqLan, TipLan, ValLan)"
           " values (1, '2026-12-10', 1002, 1, 1, 1, 1, 'RECEBER', 1)"
        << "no permission for INSERT";
    QTest::newRow("undo a return's posting") << "DEMO" << "update FatDevLan set EstLan = current_timestamp"
                                             << "no permission for UPDATE";
    QTest::newRow("drop a return's posting") << "DEMO" << "delete from FatDevLan" << "no permission for DELETE";
    QTest::newRow("run a return's postings by hand") << "DEMO"
        << "execute procedure DEV_LANCA (1, '2026-12-10', 1002, 1, 1, 1)" << "no permission for EXECUTE";
    QTest::newRow("reverse a return's postings by hand") << "DEMO"
        << "execute procedure DEV_ESTORNA (1, '2026-12-10', 1002, 1, 1, 1)" << "no permission for EXECUTE";
    QTest::newRow("change the schema") << "DEMO" << "alter trigger FATNUM_PROTEGE inactive" << "no permission";
    QTest::newRow("drop the registry") << "DEMO" << "drop table FatNum" << "no permission";
    QTest::newRow("make a table") << "DEMO" << "create table Intruso (A integer)" << "no privilege for this operation";
}

/// A holder of the role, or the owner, trying to free or move an issued note's number: the
/// database refuses, the note keeps its number and the number stays registered.
void TestServidorSeguranca::notaEmitidaProtegida()
{
    QFETCH(QString, usuario);
    QFETCH(QString, sql);
    QFETCH(QString, motivo);
    QString erro;
    if (usuario == "SYSDBA") {
        QVERIFY(!comoSysdba(sql + ";"));
        erro = m_base.servidor.error();
    } else {
        Database::open(m_base.parametros(usuario));
        QCOMPARE(usuarioAtual(), usuario + "/QUARVEL");
        erro = recusa(sql);
    }
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QCOMPARE(valor(QStringLiteral("select count(*) from FatNum where CodEmp = 1 and NroNfs = %1").arg(m_numero)).toInt(), 1);
    QCOMPARE(valor("select NroNfs from FatPed" + kNota).toInt(), m_numero);
    QCOMPARE(valor("select SitFat from FatPed" + kNota).toString().trimmed(), QString("Faturado"));
    QCOMPARE(valor("select count(*) from rdb$relations where rdb$relation_name = 'INTRUSO'").toInt(), 0);
    // And no second note takes the number.
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1002 and SitLib = 'Concluido';"));
    Database::open(m_base.parametros("CAIXA2"));
    const QString segunda = recusa(QStringLiteral("update FatPed set NroNfs = %1 where CodEmp = 1 and NumRes = 1002").arg(m_numero));
    QVERIFY2(segunda.contains(QStringLiteral("já utilizado")), qPrintable(segunda));
}

/// What the program still writes on an issued note, as a holder of the role: the print marks,
/// the reprint's corrections and the cancellation; the number stays registered.
void TestServidorSeguranca::caminhosDepoisDaEmissao()
{
    Database::open(m_base.parametros("DEMO"));
    QCOMPARE(recusa("update FatPed set FlgAtu = 'F', FlgImp = 'Sim', DATA_IMPRESSAO = current_timestamp" + kNota), QString());
    QCOMPARE(recusa("update FatPed set CodCf1 = '5.102', UfeFat = 'SP', FlgSin = 'Sim'" + kNota), QString());
    QCOMPARE(recusa("update FatPe2 set IcmPe2 = 12" + kNota), QString());
    QCOMPARE(recusa("update FatPed set SitFat = 'Cancelado'" + kNota), QString());
    QCOMPARE(valor(QStringLiteral("select count(*) from FatNum where CodEmp = 1 and NroNfs = %1").arg(m_numero)).toInt(), 1);
    QVERIFY2(!recusa("update FatPed set SitFat = 'Faturado'" + kNota).isEmpty(), "a cancelled note came back");
    QVERIFY(comoSysdba("alter trigger FATPED_FISCAL inactive; update FatPed set SitFat = 'Faturado'" + kNota
                       + "; alter trigger FATPED_FISCAL active;"));
}

/// The editor's abandon, as a holder of the role: the header of an invoicing still open goes
/// (and the order returns to the released list), as it does on the embedded database.
void TestServidorSeguranca::abandonoDeFaturamentoAberto()
{
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1003;"));
    QCOMPARE(valor("select count(*) from FatPed where CodEmp = 1 and NumRes = 1003").toInt(), 1);
    Database::open(m_base.parametros("DEMO"));
    QCOMPARE(recusa("delete from FatPed where CodEmp = 1 and NumRes = 1003 and SitFat = 'Nao Concluido'"), QString());
    QCOMPARE(valor("select count(*) from FatPed where CodEmp = 1 and NumRes = 1003").toInt(), 0);
}

void TestServidorSeguranca::usuarioRetiradoPerdeOPapel_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("retira");
    QTest::addColumn<QString>("novoLogin"); ///< the login that has the role afterwards (renamed)
    QTest::newRow("deleted") << "SAIU1" << "delete from GerUsu where LogUsu = 'SAIU1'" << "";
    QTest::newRow("renamed") << "SAIU2" << "update GerUsu set LogUsu = 'NOVO2' where LogUsu = 'SAIU2'" << "NOVO2";
}

/// A user deleted from GerUsu, or renamed, by the administrator: the old login loses the role
/// and can no longer read the program's tables.
void TestServidorSeguranca::usuarioRetiradoPerdeOPapel()
{
    QFETCH(QString, login);
    QFETCH(QString, retira);
    QFETCH(QString, novoLogin);
    const QString arquivo = BaseNoServidor::arquivo();
    QVERIFY(comoSysdba(QStringLiteral("insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                                      " values ((select max(CodUsu) + 1 from GerUsu), '%1', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 2);")
                           .arg(login)));
    for (const QString &conta : {login, novoLogin})
        if (!conta.isEmpty())
            QVERIFY(m_base.servidor.createAccount(arquivo, conta, m_base.senhaBanco()));
    Database::open(m_base.parametros(login));
    QCOMPARE(recusa("select count(*) from GerUsu"), QString());
    Database::close();

    QVERIFY(comoSysdba(retira + ";"));
    Database::open(m_base.parametros(login));
    QVERIFY2(recusa("select count(*) from GerUsu").contains("no permission"), "the old login still reads the users");
    Database::close();
    QCOMPARE(valor(QStringLiteral("select count(*) from rdb$user_privileges where rdb$relation_name = 'QUARVEL'"
                                  " and rdb$user = '%1'")
                       .arg(login))
                 .toInt(),
             0);
    if (!novoLogin.isEmpty()) {
        Database::open(m_base.parametros(novoLogin));
        QCOMPARE(recusa("select count(*) from GerUsu"), QString());
    }
}

void TestServidorSeguranca::senhaVaziaRecusadaPeloBanco_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("empty hash") << "update GerUsu set SenUsu = '' where LogUsu = 'CAIXA2'";
    QTest::newRow("blank hash") << "update GerUsu set SenUsu = '   ', Se2Usu = '   ' where LogUsu = 'CAIXA2'";
    QTest::newRow("hash of the empty password")
        << "update GerUsu set SenUsu = '" + CriptografaSenha("") + "', Se2Usu = '" + CriptografaSenha("") + "' where LogUsu = 'CAIXA2'";
    QTest::newRow("second copy empty") << "update GerUsu set Se2Usu = '' where LogUsu = 'CAIXA2'";
    QTest::newRow("new user with an empty hash")
        << "insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodGUs) values (95, 'VAZIO', '', '', 2)";
}

/// Whoever writes it (here the database's owner), a user never gets an empty password.
void TestServidorSeguranca::senhaVaziaRecusadaPeloBanco()
{
    QFETCH(QString, sql);
    QVERIFY(!comoSysdba(sql + ";"));
    QVERIFY2(m_base.servidor.error().contains(QStringLiteral("Senha Não Informada")), qPrintable(m_base.servidor.error()));
    QCOMPARE(hashDe("CAIXA2"), QString("RDlE.I8mptE"));
    QCOMPARE(valor("select count(*) from GerUsu where LogUsu = 'VAZIO'").toInt(), 0);
}

/// The login's Conectar button, like Enter, refuses an empty password before connecting.
void TestServidorSeguranca::senhaVaziaRecusadaPeloBotao()
{
    QCOMPARE(EntraPeloBotao("caixa2", ""), int(QDialog::Rejected));
    QCOMPARE(Respostas::mostradas().value(0).texto(), QString("Senha Não Informada"));
    QCOMPARE(ContextoAtual().codUsu, 0);
    Respostas::limpa();
    QCOMPARE(EntraPeloBotao("caixa2", "x"), int(QDialog::Accepted)); // the button still logs in
    QCOMPARE(ContextoAtual().codUsu, 32);
}

/// The profile of a site with personal server accounts: the first connection under an account
/// of its own (ACESSO) that is not SYSDBA and holds no role, and each person under its own account.
void TestServidorSeguranca::perfilPessoal()
{
    const QString arquivo = BaseNoServidor::arquivo();
    QVERIFY(m_base.servidor.createAccount(arquivo, "ACESSO", "so-para-abrir"));
    if (valor("select count(*) from GerUsu where LogUsu = 'PESSOA'").toInt() == 0)
        QVERIFY(comoSysdba("insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                           " values (40, 'PESSOA', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 2);"));
    ConnectionProfile p = m_base.perfil();
    p.usuario = "ACESSO";
    p.senhaPadrao = "so-para-abrir";
    p.senhaAlternativa = "so-para-abrir";
    p.contaPessoal = true;
    QVERIFY(p.save());
}

void TestServidorSeguranca::contaPessoal_data()
{
    QTest::addColumn<QString>("senhaNoServidor"); ///< the person's server account password
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<bool>("entra");
    QTest::newRow("the person's own password") << "X" << "x" << true;
    QTest::newRow("a wrong password") << "X" << "y" << false;
    // The program's hash would take "X": the server decides with the account's own password.
    QTest::newRow("the server's password differs from the program's") << "Z" << "x" << false;
}

void TestServidorSeguranca::contaPessoal()
{
    QFETCH(QString, senhaNoServidor);
    QFETCH(QString, digitada);
    QFETCH(bool, entra);
    perfilPessoal();
    QVERIFY(m_base.servidor.createAccount(BaseNoServidor::arquivo(), "PESSOA", senhaNoServidor));
    fmManGDB = new TfmManGDB(ConnectionProfile::load(), ArgumentosConexao{});
    QCOMPARE(usuarioAtual(), QString("ACESSO/NONE")); // the first connection: never SYSDBA, no role
    const int r = EntraComo("pessoa", digitada, 1); // a refusal's message is answered, never left waiting
    QCOMPARE(r, int(entra ? QDialog::Accepted : QDialog::Rejected));
    if (entra) {
        QCOMPARE(usuarioAtual(), QString("PESSOA/QUARVEL"));
        QCOMPARE(ContextoAtual().codUsu, 40);
    } else {
        QCOMPARE(ContextoAtual().codUsu, 0);
        QCOMPARE(Respostas::ultima().texto(), QString("Senha Inválida"));
    }
}

/// The password change sets the program's hash and the person's server account together.
void TestServidorSeguranca::trocaDeSenhaMudaAsDuas()
{
    perfilPessoal();
    QVERIFY(m_base.servidor.createAccount(BaseNoServidor::arquivo(), "PESSOA", "X"));
    QCOMPARE(EntraComo("pessoa", "x", 1), int(QDialog::Accepted));
    Respostas::limpa(); // the answer kept for a refusal
    TfmManTSe troca;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &t = *static_cast<TfmManTSe *>(d);
        QTest::keyClicks(t.EdSenha1, "x");
        QTest::keyClicks(t.EdSenha2, "nova");
        Respostas::ok();
        QTest::mouseClick(t.BbConf, Qt::LeftButton);
    });
    QCOMPARE(ModalRunner::exec(&troca), int(QDialog::Accepted));
    QCOMPARE(hashDe("PESSOA"), CriptografaSenha("NOVA"));
    Sai();
    LimpaGlobais();
    Respostas::limpa();
    QCOMPARE(EntraComo("pessoa", "x", 1), int(QDialog::Rejected)); // the old one no longer opens the server
    Sai();
    LimpaGlobais();
    QCOMPARE(EntraComo("pessoa", "nova", 1), int(QDialog::Accepted));
    QCOMPARE(usuarioAtual(), QString("PESSOA/QUARVEL"));
    QVERIFY(comoSysdba("update GerUsu set SenUsu = 'RDlE.I8mptE', Se2Usu = 'RDlE.I8mptE' where LogUsu = 'PESSOA';"));
}

/// The first-connection account of a server install holds no role and is no user of the
/// program: the program starts on it up to the login window (the main window included), and it
/// reads, writes and asks nothing of the program's tables and procedures, passwords and rights
/// above all. The first personal account is made by the administrator (SYSDBA) on the server.
void TestServidorSeguranca::contaDaPrimeiraConexaoSemPapel()
{
    perfilPessoal();
    fmManGDB = new TfmManGDB(ConnectionProfile::load(), ArgumentosConexao{});
    QCOMPARE(usuarioAtual(), QString("ACESSO/NONE"));
    QCOMPARE(valor("select count(*) from rdb$user_privileges where rdb$user = 'ACESSO'").toInt(), 0);
    {
        TfmManPri principal; // reads what it may before the login
        QVERIFY(fmManPri != nullptr);
    }
    const QStringList recusados{
        "select count(*) from GerUsu",
        "select count(*) from GerSen",
        "select count(*) from GerPar",
        "select count(*) from FatPed",
        "execute procedure FAT_SENHA_CERTIFICADO",
        "execute procedure GER_LOGIN('ACESSO', 'RDlE.I8mptE')",
        "execute procedure GER_TROCA_SENHA(40, null, 'RDlE.I8mptE')",
        "insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs) values (96, 'ACESSO', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 1)",
        "update GerAce set TipAce = '8-Livre'",
    };
    for (const QString &sql : recusados) {
        const QString erro = recusa(sql);
        QVERIFY2(erro.contains("no permission"), qPrintable(sql + ": " + erro));
    }
    QCOMPARE(valor("select count(*) from GerUsu where LogUsu = 'ACESSO'").toInt(), 0);
    QCOMPARE(valor("select count(*) from rdb$user_privileges where rdb$user = 'ACESSO'").toInt(), 0);

    // The person then logs in on its own account and works with the role.
    QVERIFY(m_base.servidor.createAccount(BaseNoServidor::arquivo(), "PESSOA", "X"));
    QCOMPARE(EntraComo("pessoa", "x", 1), int(QDialog::Accepted));
    QCOMPARE(usuarioAtual(), QString("PESSOA/QUARVEL"));
    QVERIFY(!fmManGDB->SQLPIS().isEmpty()); // the code lists, read once the person is connected
}

/// makedb takes the SYSDBA password from the environment (or the standard input), so it never
/// shows in the process list.
void TestServidorSeguranca::makedbSemSenhaNaLinhaDeComando()
{
    QProcess makedb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ISC_PASSWORD", m_base.senhaBanco());
    makedb.setProcessEnvironment(env);
    makedb.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList args{TestDatabase::schemaDir(), m_base.servidor.serverText("outra.fdb")};
    makedb.start(ServerFixture::makedbProgram(), args);
    QVERIFY(makedb.waitForFinished(600000));
    QVERIFY2(makedb.exitCode() == 0, makedb.readAll().constData());
    QVERIFY(!args.join(' ').contains(m_base.senhaBanco()));
    QCOMPARE(m_base.servidor.valueAsSysdba("outra.fdb", "select count(*) from rdb$roles where rdb$role_name = 'QUARVEL'").toInt(), 1);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorSeguranca, nullptr)
#include "tst_servidor_seguranca.moc"
