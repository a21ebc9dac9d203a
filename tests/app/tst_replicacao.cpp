/*
 * Checks how rows of the main database are copied to a branch through the connection Quarvel_01:
 * when copying is off, what travels with each row, what a failure leaves behind. The slots depend
 * on their declared order and share one main database and one main form. The first three run with
 * no branch or a small handmade one. Then membrosCopiamSuasLinhas_data copies the main database as
 * a model, inserts the rows to replicate, and init gives each later test a fresh branch. Tests
 * that change the main database must therefore put it back, while branch changes vanish with its
 * file.
 */
#include <functional>
#include <memory>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManPri.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/db/Database.h"
#include "platform/files/IniFile.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/Replicacao.h"
#include "services/TfmManGDB.h"

class TestReplicacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { m_db = std::make_unique<TestDatabase>(true); }
    void cleanupTestCase()
    {
        delete m_pri;
        LimpaGlobais();
        m_db.reset();
    }

    void switchOffCallsNothing();
    void withoutBranchDatabaseNothingIsReplicated();
    void branchNamedInTheProfile();

    // Against a branch database made from the project's schema (every database of the suite
    // carries the branch procedures).
    void membrosCopiamSuasLinhas_data();
    void membrosCopiamSuasLinhas();
    void chavesDesligadasNaoCopiam_data();
    void chavesDesligadasNaoCopiam();
    void erroMostradoComOTextoDoMotor_data();
    void erroMostradoComOTextoDoMotor();
    void estadoDaRegraComOQueElaAponta();
    void estadoDaRegraQueFalhaNaoDeixaNada();
    void produtoInteiroERegras();
    void produtoQueFalhaNaoDeixaNada();
    void regrasSemFilialAvisam();
    void atuIpiIcmsSt();

    void init();
    void cleanup();

private:
    void preparaFilial();

    // One main database for the whole run: what one test changes, the next one sees.
    std::unique_ptr<TestDatabase> m_db;
    TfmManPri *m_pri = nullptr;
    // Path of the branch model; empty until membrosCopiamSuasLinhas_data makes it, and init and
    // cleanup do their branch work only when it is set.
    QString m_modelo;
};

namespace {
const Replicacao::Produto kProduto{"A", "901", "0001", "00001"};

/// The main database's rows that the members copy (the branch, a copy made before them, has
/// none of them).
const char *const kFixturePrincipal = R"(
update or insert into EstPar (ID_ESTPAR, REPLICA_REGRAS, REPLICA_PRECOS, ATU_REGRAS_DBS) values (1, '1', '1', 'Nao')
  matching (ID_ESTPAR);
insert into EstCat (CODCAT, NOMCAT) values (901, 'CATEGORIA FILIAL');
insert into EstUnd (CODUND, NOMUND) values ('CX9', 'CAIXA COM 9');
insert into EstUnd (CODUND, NOMUND) values ('PC9', 'PECA 9');
insert into EstMrc (CODMRC, NOMMRC) values (901, 'MARCA FILIAL');
insert into EstGru (CODGRU, NOMGRU) values ('901', 'GRUPO FILIAL');
insert into EstSub (CODGRU, CODSUB, NOMSUB, NROSUB, QTDPON) values ('901', '0001', 'SUBGRUPO FILIAL', 7, 2.5);
insert into EstTip (CODTIP, NOMTIP) values (901, 'TIPO FILIAL');
insert into EstEmb (CODEMB, NOMEMB) values ('CX12', 'CAIXA 12');
insert into EstEmb (CODEMB, NOMEMB) values ('FD6', 'FARDO 6');
insert into EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) values ('TX901', 'Ipi', 'IPI SUSPENSO', 'Saida com suspensao do IPI');
insert into EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) values ('TX902', 'Icms', 'ICMS ST', 'ICMS recolhido por ST');
insert into EstNcm (ID_ESTNCM, NOMNCM, ID_ESTSEC) values (73181500, 'PARAFUSOS', 15);
update or insert into EstSt1 (CODST1, NOMST1) values ('8', 'ORIGEM FILIAL') matching (CODST1);
insert into EstSt2 (CODST2, NOMST2) values ('960', 'SITUACAO FILIAL');
insert into EstIpi (CODIPI, TIPIPI, NOMIPI, PERIPI, CLSIPI, REGIPI, CODTXF, ID_ESTNCM)
  values ('IPI901', 'Saida', 'IPI FILIAL', 5, '73181500', 'N', 'TX901', 73181500);
insert into EstIpi (CODIPI, TIPIPI, NOMIPI, PERIPI) values ('IPI902', 'Entrada', 'IPI ENTRADA FILIAL', 3);
insert into EstIcm (ID_ESTICM, CODICM, TIPICM, NOMICM, PERICM, REDICM, CODST1, CODST2)
  values (9901, 'ICM901', 'Saida', 'ICMS FILIAL', 18, 33.33, '8', '960');
insert into EstIcm (ID_ESTICM, CODICM, TIPICM, NOMICM, PERICM) values (9902, 'ICM902', 'Entrada', 'ICMS ENTRADA FILIAL', 12);
insert into EstStr (CODSTR, TIPSTR, NOMSTR) values ('STR901', 'Saida', 'ST FILIAL');
insert into EstTme (CODTME, NOMTME) values ('TM9', 'MERCADORIA 9');
insert into FinTCl (CODTCL, NOMTCL) values ('TC9', 'REVENDA 9');
insert into GerUfe (SIGUFE, NOMUFE, NROUFE, SUBTRB) values ('AC', 'ACRE', 12, 'Sim');
insert into EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, CODCFO, REGICM, TIPICM, REGIPI, TIPIPI, CODTXF, CODTME,
                    CODTCL, DTEENV)
  values ('STR901', 'Saida', 'AC', 17, 40, '5403', 'ICM901', 'Saida', 'IPI901', 'Saida', 'TX902', 'TM9', 'TC9',
          '2026-12-01 10:30:00');
insert into EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, DSRPRO, REFPRO, CODTIP, CODMRC, CODCAT, CODUNE, CODUNS,
                    ICMSAI, ICMENT, IPISAI, IPIENT, CODSTS, SAIICM, SAIIPI, CLFSAI, PSLPRO, PSBPRO)
  values ('A', '901', '0001', '00001', 'PARAFUSO FILIAL', 'PARAF FIL', 'PF-901', 901, 901, 901, 'CX9', 'PC9',
          'ICM901', 'ICM902', 'IPI901', 'IPI902', 'STR901', 18, 5, '73181500', 0.25, 0.3);
insert into EstBar (CODBAR, CODCLP, CODGRU, CODSUB, CODPRO, NROBAR, FLGINT, CODEMB, QTDEMB)
  values ('7899010000011', 'A', '901', '0001', '00001', 1, 'Sim', 'CX12', 12);
insert into EstBar (CODBAR, CODCLP, CODGRU, CODSUB, CODPRO, NROBAR, FLGINT, CODEMB, QTDEMB)
  values ('7899010000028', 'A', '901', '0001', '00001', 2, 'Nao', 'FD6', 6);
insert into EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VB1ITE, VB2ITE, VCRITE, MK1ITE)
  values (1, 'A', '901', '0001', '00001', 10.5, 9.75, 8, 31.25);
)";

// Looked up by name at each call, since preparaFilial drops and remakes the connection between
// tests; a handle kept longer would refer to the old one.
QSqlDatabase filial() { return QSqlDatabase::database("Quarvel_01"); }

/// The rows of a statement on the branch, each row's columns joined by "/", rows by "|"
/// (numbers as the driver gives them: 2.5 for a NUMERIC 2.5000).
QString naFilial(const QString &sql)
{
    // A failed statement returns its own text after "erro: ", which matches no expected value and
    // so shows the SQL in the failed comparison; no rows give an empty string.
    QSqlQuery q(filial());
    if (!q.exec(sql))
        return "erro: " + sql;
    QStringList linhas;
    while (q.next()) {
        // A null column becomes an empty string, and trimming removes the blanks that pad CHAR
        // columns. A name followed by 7 and 2.5 reads "SUBGRUPO FILIAL/7/2.5".
        QStringList colunas;
        for (int i = 0; i < q.record().count(); ++i)
            colunas << q.value(i).toString().trimmed();
        linhas << colunas.join('/');
    }
    return linhas.join('|');
}

void naFilialExecuta(const QString &sql)
{
    QSqlQuery q(filial());
    QVERIFY2(q.exec(sql), qPrintable(sql));
}

/// Each member called by its name in the case tables.
const QHash<QString, std::function<void()>> &membros()
{
    // Built once, on the first call. The case tables carry the names as strings, so a name there
    // must match a key here: an unknown one yields an empty std::function, and calling that throws
    // std::bad_function_call.
    static const QHash<QString, std::function<void()>> m{
        {"ReplicaCategoria", [] { Replicacao::ReplicaCategoria(901); }},
        {"ReplicaUnidade", [] { Replicacao::ReplicaUnidade("CX9"); }},
        {"ReplicaMarcas", [] { Replicacao::ReplicaMarcas(901); }},
        {"ReplicaGrupo", [] { Replicacao::ReplicaGrupo("901"); }},
        {"ReplicaSubGrupo", [] { Replicacao::ReplicaSubGrupo("901", "0001"); }},
        {"ReplicaTipoItem", [] { Replicacao::ReplicaTipoItem(901); }},
        {"ReplicaTipoEmbalagem", [] { Replicacao::ReplicaTipoEmbalagem("CX12"); }},
        {"ReplicaEstEmb", [] { Replicacao::ReplicaEstEmb("FD6"); }},
        {"ReplicaGerUfe", [] { Replicacao::ReplicaGerUfe("AC"); }},
        {"ReplicSTR", [] { Replicacao::ReplicSTR("STR901", "Saida"); }},
        {"ReplicaIPI", [] { Replicacao::ReplicaIPI("IPI901", "Saida"); }},
        {"ReplicaICM", [] { Replicacao::ReplicaICM("ICM901", "Saida"); }},
        {"ReplicaUFE", [] { Replicacao::ReplicaUFE("AC", "STR901", "Saida"); }},
        {"ReplicaEstBar", [] { Replicacao::ReplicaEstBar(kProduto); }},
        {"ReplicaEstIte", [] { Replicacao::ReplicaEstIte(1, kProduto); }},
    };
    return m;
}
} // namespace

void TestReplicacao::preparaFilial()
{
    // The old connection has to be dropped before its file is removed and replaced.
    Replicacao::DesligaFiliais();
    const QString arquivo = m_db->dir() + "/filial-regras.fdb";
    // QFile::copy does not overwrite, so the file of the previous test has to go first. On the
    // first run there is nothing to remove, and the result is ignored.
    QFile::remove(arquivo);
    QVERIFY(QFile::copy(m_modelo, arquivo));
    // QFile::copy also carries over the permissions, and the branch must be writable whatever the
    // model's are.
    QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner);
    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = "test";
    perfil.senhaAlternativa = "test";
    QVERIFY(perfil.save());
    // The branch is a section named after its alias, in the same file the profile was saved to,
    // with the database path under Servidor. It has to be written before ConfiguraFiliais, the
    // call after which the alias exists.
    QVERIFY(IniFile(ConnectionProfile::fileName()).writeString("Quarvel_01", "Servidor", arquivo));
    Replicacao::ConfiguraFiliais(perfil);
    QVERIFY(Replicacao::AliasExiste("Quarvel_01"));
}

void TestReplicacao::init()
{
    // Qt Test runs a data function before the init of its first row, so the model is already there
    // for membrosCopiamSuasLinhas. From then on each data row gets its own branch copy; the three
    // tests before it get none.
    if (!m_modelo.isEmpty())
        preparaFilial();
}

void TestReplicacao::cleanup()
{
    QCOMPARE(ModalRunner::pending(), 0);
    Respostas::limpa();
    ModalRunner::clear();
    if (!m_modelo.isEmpty()) {
        Replicacao::DesligaFiliais();
        IniFile(ConnectionProfile::fileName()).eraseSection("Quarvel_01");
    }
}

void TestReplicacao::switchOffCallsNothing()
{
    // The counter runs on over the whole process, so tests compare it with its value before the
    // calls.
    const int antes = Replicacao::membrosChamados();
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    QCOMPARE(Replicacao::membrosChamados(), antes); // no main form
    m_pri = new TfmManPri;
    QVERIFY(!m_pri->ReplicacaoAtiva);
    QVERIFY(!Replicacao::Ativa());
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::AposGravarEstadoRegra(QStringLiteral("SP"), QStringLiteral("001"), QStringLiteral("S"));
    QCOMPARE(Replicacao::membrosChamados(), antes);
}

void TestReplicacao::withoutBranchDatabaseNothingIsReplicated()
{
    // The form comes from switchOffCallsNothing, which has to run first.
    QVERIFY(m_pri);
    QVERIFY(!Replicacao::AliasExiste(QStringLiteral("Quarvel_01")));
    m_pri->ReplicacaoAtiva = true;
    const int antes = Replicacao::membrosChamados();
    Replicacao::AposGravarRegra(QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::AposGravarEstadoRegra(QStringLiteral("SP"), QStringLiteral("001"), QStringLiteral("S"));
    Replicacao::ReplicaIPI(QStringLiteral("01"), QStringLiteral("S"));
    Replicacao::ReplicaICM(QStringLiteral("01"), QStringLiteral("S"));
    Replicacao::ReplicaGerUfe(QStringLiteral("SP"));
    // The two AposGravar calls and the three direct ones each count as one member called, although
    // none finds a branch to write to.
    QCOMPARE(Replicacao::membrosChamados(), antes + 5);
    // An absolute zero holds here because no earlier test has run a branch procedure.
    QCOMPARE(Replicacao::procedimentosExecutados(), 0);
    QCOMPARE(ModalRunner::history().size(), 0); // no message either
    m_pri->ReplicacaoAtiva = false;
}

/// A branch database named in the connection profile is wired by the data module; a saved
/// rule reaches it only with the switch on and EstPar.REPLICA_REGRAS "1".
void TestReplicacao::branchNamedInTheProfile()
{
    const QString filial = m_db->dir() + "/filial.fdb";
    Database::createDatabaseFile(filial, "SYSDBA", "test");
    {
        // The handle and the query must be gone before removeDatabase, which otherwise warns that
        // the connection is still in use; the inner block ends their life in time.
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "preparaFilial");
        db.setDatabaseName(filial);
        db.setUserName("SYSDBA");
        db.setPassword("test");
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("create table RecebidoStr (CODSTR varchar(10), TIPSTR varchar(10), NOMSTR varchar(60))"));
        // The procedure just notes its arguments in RecebidoStr, so the row count there is the
        // number of rules that arrived. There is none for state rows, which is what makes the
        // state call further down fail.
        QVERIFY(q.exec("create procedure REPLIC_ESTSTR (VICODSTR varchar(10), VITIPSTR varchar(10), VINOMSTR varchar(60))"
                       " as begin insert into RecebidoStr values (:VICODSTR, :VITIPSTR, :VINOMSTR); end"));
        db.close();
    }
    QSqlDatabase::removeDatabase("preparaFilial");

    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = "test";
    perfil.senhaAlternativa = "test";
    QVERIFY(perfil.save());
    IniFile ini(ConnectionProfile::fileName());
    QVERIFY(ini.writeString("Quarvel_01", "Servidor", filial));
    // Rule 900 exists and REPLICA_REGRAS starts at "0", so the form's switch and the database's
    // can be tried one at a time.
    TestDatabase::run("insert into EstStr (CODSTR, TIPSTR, NOMSTR) values ('900', 'Saida', 'REGRA DA FILIAL');\n"
                      "insert into EstPar (ID_ESTPAR, REPLICA_REGRAS) values (1, '0');\n");

    if (!m_pri)
        m_pri = new TfmManPri;
    // Creating the data module wires the branch listed in the profile, and deleting it below takes
    // the alias away again. The global pointer is cleared by hand after that, so it does not
    // dangle.
    auto *dm = new TfmManGDB(perfil, ArgumentosConexao{});
    fmManGDB = dm;
    QVERIFY(Replicacao::AliasExiste("Quarvel_01"));
    QVERIFY(!Replicacao::AliasExiste("Quarvel_02"));
    const auto recebidas = [] {
        QSqlQuery q(QSqlDatabase::database("Quarvel_01"));
        q.exec("select count(*) from RecebidoStr");
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int antes = Replicacao::procedimentosExecutados();

    Replicacao::AposGravarRegra("900", "Saida"); // switch off: nothing
    m_pri->ReplicacaoAtiva = true;
    Replicacao::AposGravarRegra("900", "Saida"); // REPLICA_REGRAS "0": nothing
    QCOMPARE(Replicacao::procedimentosExecutados(), antes);
    TestDatabase::run("update EstPar set REPLICA_REGRAS = '1';\n");
    Replicacao::AposGravarRegra("900", "Saida");
    Replicacao::AposGravarRegra("999", "Saida"); // no such rule: nothing
    // A state row whose replication fails (this branch has no procedure for states) is
    // rolled back, and the person is told.
    Respostas::ok();
    Replicacao::AposGravarEstadoRegra("SP", "900", "Saida");
    QCOMPARE(Respostas::ultima().texto(), QString("Regras não replicadas"));
    // The switch stays off for the rest of the run. Later tests call the members directly and
    // these copy all the same, so it holds back the AposGravar calls, not the members themselves.
    m_pri->ReplicacaoAtiva = false;
    // Of the four calls for rules, only the third has both switches on and finds its rule; the
    // failed state row adds nothing, so the counter rises by one.
    QCOMPARE(Replicacao::procedimentosExecutados(), antes + 1);
    QCOMPARE(recebidas(), 1);

    delete dm;
    fmManGDB = nullptr;
    QVERIFY(!Replicacao::AliasExiste("Quarvel_01"));
    ini.eraseSection("Quarvel_01");
    // The branch model is copied from this database later. With EstPar emptied here the branch has
    // no switches of its own, which atuIpiIcmsSt counts on, and rule 900 does not travel in the
    // model.
    TestDatabase::run("delete from EstPar;\ndelete from EstStr where CODSTR = '900';\n");
}

void TestReplicacao::membrosCopiamSuasLinhas_data()
{
    // The branch copy is made here, before the rows the members copy exist.
    if (m_modelo.isEmpty()) {
        m_modelo = m_db->dir() + "/filial-modelo.fdb";
        // The file is copied with the main connection closed, so nothing here is writing to it
        // meanwhile. The fixture runs only after reopening, which puts its rows in the main
        // database and keeps them out of the model.
        Database::close();
        QVERIFY(QFile::copy(m_db->file(), m_modelo));
        m_db->reopen();
        TestDatabase::run(QString::fromLatin1(kFixturePrincipal));
    }
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("category") << "ReplicaCategoria" << "select NOMCAT from EstCat where CODCAT = 901" << "CATEGORIA FILIAL";
    QTest::newRow("unit") << "ReplicaUnidade" << "select NOMUND from EstUnd where CODUND = 'CX9'" << "CAIXA COM 9";
    QTest::newRow("brand") << "ReplicaMarcas" << "select NOMMRC from EstMrc where CODMRC = 901" << "MARCA FILIAL";
    QTest::newRow("group") << "ReplicaGrupo" << "select NOMGRU from EstGru where CODGRU = '901'" << "GRUPO FILIAL";
    QTest::newRow("subgroup") << "ReplicaSubGrupo"
                              << "select NOMSUB, NROSUB, QTDPON from EstSub where CODGRU = '901' and CODSUB = '0001'"
                              << "SUBGRUPO FILIAL/7/2.5";
    QTest::newRow("item type") << "ReplicaTipoItem" << "select NOMTIP from EstTip where CODTIP = 901" << "TIPO FILIAL";
    QTest::newRow("packaging type") << "ReplicaTipoEmbalagem" << "select NOMEMB from EstEmb where CODEMB = 'CX12'"
                                    << "CAIXA 12";
    QTest::newRow("packaging") << "ReplicaEstEmb" << "select NOMEMB from EstEmb where CODEMB = 'FD6'" << "FARDO 6";
    QTest::newRow("state") << "ReplicaGerUfe" << "select NOMUFE, NROUFE, SUBTRB from GerUfe where SIGUFE = 'AC'"
                           << "ACRE/12/Sim";
    QTest::newRow("substitution rule") << "ReplicSTR" << "select NOMSTR from EstStr where CODSTR = 'STR901'" << "ST FILIAL";
    // The inner joins check that the rows pointed to came along: IPI901 names TX901 and 73181500,
    // and if either were missing in the branch the query would give no row at all.
    QTest::newRow("IPI rule with its fiscal text and NCM")
        << "ReplicaIPI"
        << "select i.NOMIPI, i.PERIPI, t.DSRTXF, n.NOMNCM from EstIpi i join EstTxf t on t.CODTXF = i.CODTXF"
           " join EstNcm n on n.ID_ESTNCM = i.ID_ESTNCM where i.CODIPI = 'IPI901' and i.TIPIPI = 'Saida'"
        << "IPI FILIAL/5/IPI SUSPENSO/PARAFUSOS";
    QTest::newRow("ICMS rule with its origin and situation")
        << "ReplicaICM"
        << "select i.NOMICM, i.PERICM, i.REDICM, o.NOMST1, s.NOMST2 from EstIcm i join EstSt1 o on o.CODST1 = i.CODST1"
           " join EstSt2 s on s.CODST2 = i.CODST2 where i.CODICM = 'ICM901' and i.TIPICM = 'Saida'"
        << "ICMS FILIAL/18/33.33/ORIGEM FILIAL/SITUACAO FILIAL";
    // The product has two barcodes, so two rows are expected, and each needs its packaging in the
    // branch: CX12 for the first, FD6 for the second.
    QTest::newRow("barcodes with their packagings")
        << "ReplicaEstBar"
        << "select b.CODBAR, b.NROBAR, b.FLGINT, b.QTDEMB, e.NOMEMB from EstBar b join EstEmb e on e.CODEMB = b.CODEMB"
           " where b.CODGRU = '901' order by b.NROBAR"
        << "7899010000011/1/Sim/12/CAIXA 12|7899010000028/2/Nao/6/FARDO 6";
    QTest::newRow("prices") << "ReplicaEstIte"
                            << "select VB1ITE, VB2ITE, VCRITE, MK1ITE from EstIte where CODEMP = 1 and CODGRU = '901'"
                            << "10.5/9.75/8/31.25";
}

/// Each member copies its row (and the rows it points to) into the branch, in one branch
/// transaction; called again, it writes the same row over.
void TestReplicacao::membrosCopiamSuasLinhas()
{
    QFETCH(QString, membro);
    QFETCH(QString, consulta);
    QFETCH(QString, esperado);
    // The branch starts without the row. This also proves that the query is valid, as an error
    // would give text.
    QCOMPARE(naFilial(consulta), QString());
    membros().value(membro)();
    QCOMPARE(naFilial(consulta), esperado);
    // The second call meets a row that is already there. The same text again shows that it was
    // neither refused nor doubled: the barcodes, for one, are still two rows.
    membros().value(membro)();
    QCOMPARE(naFilial(consulta), esperado);
    QCOMPARE(ModalRunner::history().size(), 0);
}

void TestReplicacao::chavesDesligadasNaoCopiam_data()
{
    QTest::addColumn<QString>("desliga"); ///< the EstPar switch set to "0", or "alias": no branch
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("consulta");
    QTest::newRow("rules off: substitution rule") << "REPLICA_REGRAS" << "ReplicSTR"
                                                  << "select count(*) from EstStr where CODSTR = 'STR901'";
    // Asks for the fiscal text TX901 rather than the rule itself: with the switch off, not even
    // the rows a rule points to may go.
    QTest::newRow("rules off: IPI rule") << "REPLICA_REGRAS" << "ReplicaIPI"
                                         << "select count(*) from EstTxf where CODTXF = 'TX901'";
    QTest::newRow("rules off: ICMS rule") << "REPLICA_REGRAS" << "ReplicaICM"
                                          << "select count(*) from EstIcm where CODICM = 'ICM901'";
    QTest::newRow("rules off: state row") << "REPLICA_REGRAS" << "ReplicaUFE"
                                          << "select count(*) from EstUfe where CODSTR = 'STR901'";
    QTest::newRow("prices off") << "REPLICA_PRECOS" << "ReplicaEstIte"
                                << "select count(*) from EstIte where CODGRU = '901'";
    // No query here: once the connection is gone the branch cannot be asked, and the procedure
    // counter has to do.
    QTest::newRow("no branch: category") << "alias" << "ReplicaCategoria" << "";
    QTest::newRow("no branch: barcodes") << "alias" << "ReplicaEstBar" << "";
    QTest::newRow("no branch: state") << "alias" << "ReplicaGerUfe" << "";
}

void TestReplicacao::chavesDesligadasNaoCopiam()
{
    QFETCH(QString, desliga);
    QFETCH(QString, membro);
    QFETCH(QString, consulta);
    const int antes = Replicacao::procedimentosExecutados();
    if (desliga == "alias")
        Replicacao::DesligaFiliais();
    else
        TestDatabase::run(QString("update EstPar set %1 = '0';\n").arg(desliga));
    membros().value(membro)();
    // Both switches go back on before the comparisons, because a failed QCOMPARE leaves the
    // function and the main database is shared with the cases that follow.
    TestDatabase::run("update EstPar set REPLICA_REGRAS = '1', REPLICA_PRECOS = '1';\n");
    QCOMPARE(Replicacao::procedimentosExecutados(), antes);
    if (!consulta.isEmpty())
        QCOMPARE(naFilial(consulta), QString("0"));
    QCOMPARE(ModalRunner::history().size(), 0); // and no message
}

void TestReplicacao::erroMostradoComOTextoDoMotor_data()
{
    QTest::addColumn<QString>("membro");
    QTest::addColumn<QString>("procedimento");
    QTest::newRow("item type") << "ReplicaTipoItem" << "REPLIC_TIPOITENS";
    QTest::newRow("state") << "ReplicaGerUfe" << "REPLIC_GERUFE";
    QTest::newRow("prices") << "ReplicaEstIte" << "REPLIC_ESTITE";
}

/// Three members end with the engine's own text in a message box; nothing else is written.
void TestReplicacao::erroMostradoComOTextoDoMotor()
{
    QFETCH(QString, membro);
    QFETCH(QString, procedimento);
    // Dropped in this test's branch copy only; the next init brings it back with a fresh file.
    naFilialExecuta("drop procedure " + procedimento);
    Respostas::ok();
    membros().value(membro)();
    // Looks only for the name of the dropped procedure, since the rest of the text is the engine's
    // own wording.
    QVERIFY2(Respostas::ultima().texto().contains(procedimento, Qt::CaseInsensitive),
             qPrintable(Respostas::ultima().texto()));
}

/// A state row of a substitution rule takes along its fiscal text, goods and client types, the
/// rule, and the IPI and ICMS rules it names (by code and kind) with their own rows.
void TestReplicacao::estadoDaRegraComOQueElaAponta()
{
    Replicacao::ReplicaUFE("AC", "STR901", "Saida");
    QCOMPARE(ModalRunner::history().size(), 0);
    // The values are those of the fixture's EstUfe row. The timestamp reads as ISO text with
    // milliseconds because that is how QVariant turns a QDateTime into a string.
    QCOMPARE(naFilial("select ICMSUB, MRGSUB, CODCFO, REGICM, TIPICM, REGIPI, TIPIPI, CODTXF, CODTME, CODTCL, DTEENV"
                      " from EstUfe where CODSTR = 'STR901' and TIPSTR = 'Saida' and SIGUFE = 'AC'"),
             QString("17/40/5403/ICM901/Saida/IPI901/Saida/TX902/TM9/TC9/2026-12-01T10:30:00.000"));
    QCOMPARE(naFilial("select NOMSTR from EstStr where CODSTR = 'STR901'"), QString("ST FILIAL"));
    // TX902 is named by the state row and TX901 by the rule IPI901, so finding both shows that
    // references are followed a second step.
    QCOMPARE(naFilial("select DSRTXF from EstTxf where CODTXF in ('TX901', 'TX902') order by CODTXF"),
             QString("IPI SUSPENSO|ICMS ST"));
    QCOMPARE(naFilial("select NOMTME from EstTme where CODTME = 'TM9'"), QString("MERCADORIA 9"));
    QCOMPARE(naFilial("select NOMTCL from FinTCl where CODTCL = 'TC9'"), QString("REVENDA 9"));
    QCOMPARE(naFilial("select NOMIPI from EstIpi where CODIPI = 'IPI901'"), QString("IPI FILIAL"));
    QCOMPARE(naFilial("select NOMICM from EstIcm where CODICM = 'ICM901'"), QString("ICMS FILIAL"));
    QCOMPARE(naFilial("select NOMNCM from EstNcm where ID_ESTNCM = 73181500"), QString("PARAFUSOS"));

    // A rule without state rows: the state itself goes.
    Replicacao::ReplicaUFE("AC", "SEMESTADO", "Saida");
    QCOMPARE(naFilial("select NOMUFE from GerUfe where SIGUFE = 'AC'"), QString("ACRE"));
}

void TestReplicacao::estadoDaRegraQueFalhaNaoDeixaNada()
{
    // Only the procedure for the state row itself is missing, so the rows it points to are written
    // first and there is something to roll back.
    naFilialExecuta("drop procedure REPLIC_ESTUFE");
    Respostas::ok();
    Replicacao::ReplicaUFE("AC", "STR901", "Saida");
    QCOMPARE(Respostas::ultima().texto(), QString("Regras não replicadas"));
    // The rows copied before the failure went back with it.
    QCOMPARE(naFilial("select count(*) from EstStr where CODSTR = 'STR901'"), QString("0"));
    QCOMPARE(naFilial("select count(*) from EstTxf where CODTXF = 'TX902'"), QString("0"));
    QCOMPARE(naFilial("select count(*) from EstIcm where CODICM = 'ICM901'"), QString("0"));
}

/// The product with everything it points to; then its rules changed on the main database
/// are written over the branch's copy.
void TestReplicacao::produtoInteiroERegras()
{
    QVERIFY(Replicacao::ReplicaProduto(kProduto));
    QCOMPARE(ModalRunner::history().size(), 0);
    const QString ondeProduto = " from EstPro where CODCLP = 'A' and CODGRU = '901' and CODSUB = '0001' and CODPRO = '00001'";
    QCOMPARE(naFilial("select DSCPRO, DSRPRO, REFPRO, CODTIP, CODMRC, CODCAT, CODUNE, CODUNS, PSLPRO, PSBPRO" + ondeProduto),
             QString("PARAFUSO FILIAL/PARAF FIL/PF-901/901/901/901/CX9/PC9/0.25/0.3"));
    QCOMPARE(naFilial("select count(*) from EstCat where CODCAT = 901"), QString("1"));
    QCOMPARE(naFilial("select count(*) from EstUnd where CODUND in ('CX9', 'PC9')"), QString("2"));
    QCOMPARE(naFilial("select count(*) from EstMrc where CODMRC = 901"), QString("1"));
    QCOMPARE(naFilial("select count(*) from EstTip where CODTIP = 901"), QString("1"));
    QCOMPARE(naFilial("select NOMGRU from EstGru where CODGRU = '901'"), QString("GRUPO FILIAL"));
    QCOMPARE(naFilial("select NOMSUB from EstSub where CODGRU = '901'"), QString("SUBGRUPO FILIAL"));
    // The product names ICM901 in ICMSAI and ICM902 in ICMENT. The first has to arrive with the
    // kind Saida and the second with Entrada; IPISAI and IPIENT follow the same pattern below.
    QCOMPARE(naFilial("select CODICM || TIPICM from EstIcm where CODICM starting with 'ICM9' order by CODICM"),
             QString("ICM901Saida|ICM902Entrada"));
    QCOMPARE(naFilial("select CODIPI || TIPIPI from EstIpi where CODIPI starting with 'IPI9' order by CODIPI"),
             QString("IPI901Saida|IPI902Entrada"));
    QCOMPARE(naFilial("select count(*) from EstStr where CODSTR = 'STR901'"), QString("1"));
    QCOMPARE(naFilial("select count(*) from EstBar where CODGRU = '901'"), QString("2"));

    // Three rule columns and the name change together, so that the next query can tell them apart:
    // the branch must take ICM902, 12 and 73181600 but keep the old name.
    TestDatabase::run("update EstPro set ICMSAI = 'ICM902', SAIICM = 12, CLFSAI = '73181600', DSCPRO = 'OUTRO NOME'"
                      " where CODGRU = '901';\n");
    QVERIFY(Replicacao::AtualizaRegras(kProduto));
    QCOMPARE(naFilial("select ICMSAI, SAIICM, CLFSAI, DSCPRO" + ondeProduto),
             QString("ICM902/12/73181600/PARAFUSO FILIAL")); // the rules only
    // Back to the fixture's values, as the tests that follow use the same product and main
    // database.
    TestDatabase::run("update EstPro set ICMSAI = 'ICM901', SAIICM = 18, CLFSAI = '73181500', DSCPRO = 'PARAFUSO FILIAL'"
                      " where CODGRU = '901';\n");
}

void TestReplicacao::produtoQueFalhaNaoDeixaNada()
{
    // The procedures for the category, the ICMS rule and the group still work, so the zeros below
    // show that none of their rows is kept when the product itself fails.
    naFilialExecuta("drop procedure REPLICA_ESTPRO");
    Respostas::ok();
    QVERIFY(!Replicacao::ReplicaProduto(kProduto));
    QCOMPARE(Respostas::ultima().texto(), QString("Produto Não Replicado"));
    for (const char *consulta : {"select count(*) from EstCat where CODCAT = 901",
                                 "select count(*) from EstIcm where CODICM = 'ICM901'",
                                 "select count(*) from EstGru where CODGRU = '901'"})
        QCOMPARE(naFilial(consulta), QString("0"));
}

void TestReplicacao::regrasSemFilialAvisam()
{
    // A branch without the product: its rules have nowhere to go.
    Respostas::ok();
    // init has just made a branch from the model, which lacks this product, so the first call
    // fails with the branch connected; the two after DesligaFiliais fail for want of one. Each
    // failure shows a message and needs its own queued ok.
    QVERIFY(!Replicacao::AtualizaRegras(kProduto));
    QCOMPARE(Respostas::ultima().texto(), QString("Regras não replicadas"));
    Replicacao::DesligaFiliais();
    Respostas::ok();
    QVERIFY(!Replicacao::AtualizaRegras(kProduto));
    QCOMPARE(Respostas::ultima().texto(), QString("Regras não replicadas"));
    Respostas::ok();
    QVERIFY(!Replicacao::ReplicaProduto(kProduto));
    QCOMPARE(Respostas::ultima().texto(), QString("Produto Não Replicado"));
}

void TestReplicacao::atuIpiIcmsSt()
{
    // Company 1 in the same state in both: rules may go across.
    QVERIFY(Replicacao::AtuIPI_ICMS_ST({}, "Quarvel_01"));
    // Company 1 is now in different states in the two databases, and from here on the answer
    // depends on ATU_REGRAS_DBS.
    naFilialExecuta("update GerEmp set SIGUFE = 'MG' where CODEMP = 1");
    QVERIFY(!Replicacao::AtuIPI_ICMS_ST({}, "Quarvel_01")); // main says "Nao", the branch has no switch
    naFilialExecuta("update or insert into EstPar (ID_ESTPAR, ATU_REGRAS_DBS) values (1, 'Sim') matching (ID_ESTPAR)");
    // "Sim" in the branch alone is not enough: the main database still says "Nao", the value the
    // fixture gave it. With "Sim" in both, the next call allows it.
    QVERIFY(!Replicacao::AtuIPI_ICMS_ST({}, "Quarvel_01"));
    TestDatabase::run("update EstPar set ATU_REGRAS_DBS = 'Sim';\n");
    QVERIFY(Replicacao::AtuIPI_ICMS_ST({}, "Quarvel_01"));
    // The main value goes back to the fixture's; the changes to the branch go with its file.
    TestDatabase::run("update EstPar set ATU_REGRAS_DBS = 'Nao';\n");
}

// The Q_OBJECT class is declared in this source file and not in a header, so its moc file has to
// be included here, after the class.
QUARVEL_TEST_MAIN(TestReplicacao)
#include "tst_replicacao.moc"
