/*
 * Runs the data module TfmManGDB and the global helpers around it against a scratch database
 * filled from kFixture. Every test starts with cleared globals and a new database, while the
 * module itself is built at the first call of dm(), so a test can write settings or files before
 * the module reads them. Results are checked in three places: return values, the shared context
 * behind ContextoAtual() and the g-prefixed globals, and the tables as read back through the
 * static Database functions. Tests about connecting build their own TfmManGDB instead of calling
 * dm(). The module has to be released before the database it is connected to.
 */
#include <memory>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include "TestDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "services/Globais.h"
#include "services/SocketNFe.h"
#include "services/TfmManGDB.h"

namespace {

// Several tests depend on what is absent here. TBUSCA row 2 has only its ID, so its other columns
// are null, and IDs 3 and 9 do not exist. Company 3 has a CepEmp of eight blanks, and there is no
// company 99. EstUnd is filled with UN before CX so that a sorted result can be told from
// insertion order. The code lists are compared in full, so a new row in EstSt2, EstSip, EstPis,
// EstCof or EstUnd changes the expected values of listasDeCodigos().
const char *kFixture =
    "create table TBUSCA (ID integer, D date, TS timestamp, T time, F double precision, N numeric(15,2),"
    " I integer, BI bigint, SI smallint, C char(5), V varchar(10));\n"
    "insert into TBUSCA values (1, '2024-03-07', '2024-03-07 10:11:12', '10:11:12', 3.5, 1234.5,"
    " 42, 9000000000, -7, 'ab', 'texto');\n"
    "insert into TBUSCA (ID) values (2);\n"
    "create table TAPLICA (ID integer not null primary key, NOME varchar(10));\n"
    "insert into TAPLICA values (1, 'UM');\n"
    "insert into GerEmp (CodEmp, ApeEmp, NomEmp, CgcEmp, InsEmp, TenEmp, EndEmp, NumEmp, BaiEmp, CidEmp,"
    " SigUfe, CepEmp, PrtEmp, FonEmp, PrfEmp, FaxEmp, WebEmp, EmaEmp, Id_FinPai)"
    " values (1, 'MATRIZ', 'Empresa Matriz Ltda', '12345678000195', '123', 'Rua', ' das Flores ', ' 10 ',"
    " ' Centro ', 'Campinas', 'SP', '13010000', ' 19 ', '3232-0000', '', '3232-0001', 'www.x.com',"
    " 'a@x.com', 1058);\n"
    "insert into GerEmp (CodEmp, ApeEmp, EndEmp, NumEmp, BaiEmp, CidEmp, SigUfe, CepEmp, FonEmp, Id_FinPai)"
    " values (2, 'FILIAL', 'Av. Brasil', '', 'Jardim', 'Santos', 'SP', '', '1111', 0);\n"
    "insert into GerEmp (CodEmp, ApeEmp, EndEmp, BaiEmp, CidEmp, SigUfe, CepEmp) values (3, 'BRANCOS', 'X', 'Y',"
    " 'Z', 'RJ', '        ');\n"
    "insert into FinVen (CodVen, ApeVen, CodClp) values (5, 'VENDEDOR', 'A');\n"
    "insert into FinRep (CodVen, CodRep, ApeRep) values (5, 6, 'REPRES');\n"
    "insert into FinAtd (CodAtd, ApeAtd) values (7, 'ATENDENTE');\n"
    "insert into GerUsu (CodUsu, LogUsu, SenUsu, CodEmp, CodGUs, FlgGer, PrtUsu, FonUsu, FaxUsu, CodVen, CodRep,"
    " CodAtd) values (20, 'COMEMPRESA', 'hash', 1, 2, 'Sim', '11', '5555-0000', '5555-0001', 5, 6, 7);\n"
    "insert into GerUsu (CodUsu, LogUsu, CodEmp, CodGUs) values (21, 'SEMEMPRESA', 0, 2);\n"
    "insert into GerPar (ID_GERPAR, TmpLog, FlgDel, SeqImp) values (1, 15, '', 4);\n"
    "insert into EstSt2 values ('00', 'Tributada');\n"
    "insert into EstSt2 values ('40', 'Isenta');\n"
    "insert into EstSt2 values ('101', 'SN com credito');\n"
    "insert into EstSt2 values ('900', 'SN outros');\n"
    "insert into EstSip (SigNfe, NomSip, TipSip) values ('50', 'Saida tributada', 'Saida');\n"
    "insert into EstSip (SigNfe, NomSip, TipSip) values ('00', 'Entrada', 'Entrada');\n"
    "insert into EstPis (SigNfe, NomPis) values ('01', 'Basica');\n"
    "insert into EstCof (SigNfe, NomCof) values ('01', 'Basica');\n"
    "insert into EstCof (SigNfe, NomCof) values ('99', 'Outras');\n"
    "insert into EstUnd values ('UN', 'Unidade');\n"
    "insert into EstUnd values ('CX', 'Caixa');\n";

}

// Qt Test calls init() and cleanup() around each test function and, for data-driven tests, around
// each data row, so no row sees what an earlier one left in the database or the globals.
class TestDataModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    // A slot ending in _data is not run as a test. Qt Test calls it to fill the table for the slot
    // of the same name without the suffix, so the two names have to change together.
    void buscaSimplesConverte_data();
    void buscaSimplesConverte();
    void buscaSimplesParteEmBranco_data();
    void buscaSimplesParteEmBranco();
    void buscaSimplesTextoExato();
    void buscaSimplesInt();
    void dadosEmpresaFormatos();
    void dadosEmpresaSemLinha();
    void trocaDeUsuarioLimpaEmpresa();
    void carregaFlgDel();
    void senhaConexao_data();
    void senhaConexao();
    void senhaBanco_data();
    void senhaBanco();
    void loginTxt_data();
    void loginTxt();
    void primeiraConexaoLeLoginTxt();
    void listasDeCodigos();
    void applyUpdatesGrava();
    void applyUpdatesFalhaVoltaEdicao();
    void pastasNFe();
    void falhaDeConexaoNaoDeixaNadaAberto();

private:
    // Declared before m_dm because members are destroyed in reverse order: the module goes first
    // even if cleanup() did not run.
    std::unique_ptr<TestDatabase> m_db;
    // Null until dm() is called. Resetting it makes the next dm() build a new module, which is how
    // pastasNFe() gets the settings read again.
    std::unique_ptr<TfmManGDB> m_dm;
    TfmManGDB &dm();
};

// Builds the module on first use and returns the same one afterwards. The connection arguments are
// left at their defaults, so no login.txt key is passed and the server comes from the profile
// alone.
TfmManGDB &TestDataModule::dm()
{
    if (!m_dm) {
        ConnectionProfile p;
        p.servidor = m_db->file();
        m_dm = std::make_unique<TfmManGDB>(p, ArgumentosConexao{});
    }
    return *m_dm;
}

// The globals are cleared before the database is created, so the new connection does not start
// from the server or user of an earlier test.
void TestDataModule::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(false, kFixture);
}

// The module is released while its database still exists. In tests that never called dm() the
// first reset() acts on a null pointer and does nothing.
void TestDataModule::cleanup()
{
    m_dm.reset();
    m_db.reset();
    LimpaGlobais();
}

// Expected texts follow Brazilian formatting: day first in dates, a decimal comma, two decimals
// and no thousands separator, so 1234.5 becomes "1234,50". A timestamp is reduced to its date.
void TestDataModule::buscaSimplesConverte_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("date") << "D" << "07/03/2024";
    QTest::newRow("timestamp") << "TS" << "07/03/2024";
    QTest::newRow("time") << "T" << "10:11:12";
    QTest::newRow("double") << "F" << "3,50";
    QTest::newRow("numeric") << "N" << "1234,50";
    QTest::newRow("integer") << "I" << "42";
    // 9000000000 does not fit in 32 bits, so this row fails if the value passes through an int on
    // its way to text.
    QTest::newRow("bigint") << "BI" << "9000000000";
    QTest::newRow("smallint") << "SI" << "-7";
    // SQL pads 'ab' to five characters in a char(5) column; the result has to come back without
    // the padding.
    QTest::newRow("char trimmed") << "C" << "ab";
    QTest::newRow("varchar") << "V" << "texto";
    // The field part goes into the select list as written, so an expression works as well as a
    // column name: 42 + 1 gives "43".
    QTest::newRow("expression") << "I + 1" << "43";
}

void TestDataModule::buscaSimplesConverte()
{
    QFETCH(QString, campo);
    QFETCH(QString, esperado);
    QCOMPARE(dm().BuscaSimples("TBUSCA", campo, " ID = 1"), esperado);
    // QString() compares equal to an empty string, so this and the next check accept either. A
    // caller cannot tell a null column from a missing row by the text.
    QCOMPARE(dm().BuscaSimples("TBUSCA", campo, " ID = 2"), QString()); // null
    QCOMPARE(dm().BuscaSimples("TBUSCA", campo, " ID = 3"), QString()); // no row
}

// One part is blank in each row, sometimes empty and sometimes only spaces; both count as missing.
void TestDataModule::buscaSimplesParteEmBranco_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("condicao");
    QTest::newRow("table") << " " << "I" << "ID = 1";
    QTest::newRow("field") << "TBUSCA" << "" << "ID = 1";
    QTest::newRow("condition") << "TBUSCA" << "I" << "  ";
    // The table does not exist, so a statement sent to the server would raise DbError, as
    // buscaSimplesTextoExato() shows. An empty result therefore proves that the blank condition
    // stopped the search earlier.
    QTest::newRow("broken table, blank condition") << "NAO_EXISTE" << "I" << "";
}

void TestDataModule::buscaSimplesParteEmBranco()
{
    QFETCH(QString, tabela);
    QFETCH(QString, campo);
    QFETCH(QString, condicao);
    // Read after dm() has built the module, because loading its code lists at construction may run
    // queries of its own. From here the counter has to stand still through both searches.
    const int antes = dm().consultasExecutadas();
    QCOMPARE(dm().BuscaSimples(tabela, campo, condicao), QString());
    QCOMPARE(dm().BuscaSimplesInt(tabela, campo, condicao), 0);
    QCOMPARE(dm().consultasExecutadas(), antes);
}

// Pins the generated statement character by character, spaces included. The condition is appended
// as given after "and ", so the leading space of " 1=1" leaves two spaces in the text.
void TestDataModule::buscaSimplesTextoExato()
{
    QCOMPARE(TfmManGDB::SqlBuscaSimples("GERPAR", "TmpLog", " 1=1"),
             QString(" select TmpLog From GERPAR Where 1 = 1 and  1=1"));
    QCOMPARE(dm().BuscaSimples("GERPAR", "TmpLog", " 1=1"), QString("15"));
    // The SQL text, when given, runs unchanged and the other parts do not matter.
    QCOMPARE(dm().BuscaSimples("", "", "", "select V from TBUSCA where ID = 1"), QString("texto"));
    // With all three parts filled in, a wrong table name reaches the server and the error is
    // passed on to the caller instead of becoming an empty result.
    QVERIFY_THROWS_EXCEPTION(DbError, dm().BuscaSimples("NAO_EXISTE", "X", "1=1"));
}

void TestDataModule::buscaSimplesInt()
{
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "I", "ID = 1"), 42);
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "SI", "ID = 1"), -7);
    // 3.5 becomes 4, so the number is rounded and not cut off; cutting would give 3. The same
    // column read as text gives "3,50".
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "F", "ID = 1"), 4);
    // A null column and, on the next line, a missing row both give 0. A caller that must tell
    // these from a stored zero has to use the text search.
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "I", "ID = 2"), 0);
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "I", "ID = 9"), 0);
    // The field is a quoted SQL literal, so the server returns text; digits are converted to a
    // number, while the 'texto' of column V on the next line raises DbError.
    QCOMPARE(dm().BuscaSimplesInt("TBUSCA", "'12'", "ID = 1"), 12);
    QVERIFY_THROWS_EXCEPTION(DbError, dm().BuscaSimplesInt("TBUSCA", "V", "ID = 1"));
}

// Loads three companies one after the other into the same context. The order matters: company 2 is
// expected to keep the idFinPai that company 1 set.
void TestDataModule::dadosEmpresaFormatos()
{
    dm().DadosEmpresa(1);
    QCOMPARE(ContextoAtual().apeEmp, QString("MATRIZ"));
    QCOMPARE(ContextoAtual().nomEmp, QString("Empresa Matriz Ltda"));
    QCOMPARE(ContextoAtual().insEmp, QString("123"));
    // The 14 digits 12345678000195 are grouped 2, 3, 3, 4 and 2.
    QCOMPARE(ContextoAtual().cgcEmp, QString("12.345.678/0001-95"));
    // Each part is trimmed before joining: "Rua", " das Flores ", " 10 " and " Centro " give "Rua
    // das Flores,10 - Centro". Without a number, as in company 2, the comma goes too.
    QCOMPARE(ContextoAtual().endEmp, QString("Rua das Flores,10 - Centro"));
    QCOMPARE(ContextoAtual().cidEmp, QString("Campinas"));
    QCOMPARE(ContextoAtual().ufEmp, QString("SP"));
    QCOMPARE(ContextoAtual().cepEmp, QString("13010-000"));
    QCOMPARE(ContextoAtual().cidUfCepEmp, QString("Campinas - SP CEP 13010-000"));
    // The area code ' 19 ' is trimmed and put in parentheses. The fax below has none and is shown
    // as the bare number, without empty parentheses.
    QCOMPARE(ContextoAtual().foneEmp, QString("(19) 3232-0000"));
    QCOMPARE(ContextoAtual().faxEmp, QString("3232-0001"));
    QCOMPARE(ContextoAtual().webEmp, QString("www.x.com"));
    QCOMPARE(ContextoAtual().emaEmp, QString("a@x.com"));
    QCOMPARE(ContextoAtual().idFinPai, 1058);

    // No street kind, no number, no CEP; Id_FinPai 0 keeps the previous value.
    dm().DadosEmpresa(2);
    QCOMPARE(ContextoAtual().endEmp, QString("Av. Brasil - Jardim"));
    // cepEmp becomes one space when there is no CEP, while the city line keeps its "CEP " label
    // with nothing after it. The two texts are built separately.
    QCOMPARE(ContextoAtual().cepEmp, QString(" "));
    QCOMPARE(ContextoAtual().cidUfCepEmp, QString("Santos - SP CEP "));
    QCOMPARE(ContextoAtual().foneEmp, QString("1111"));
    QCOMPARE(ContextoAtual().idFinPai, 1058);

    // A CEP of blanks is not trimmed for the city line.
    dm().DadosEmpresa(3);
    QCOMPARE(ContextoAtual().cepEmp, QString(" "));
    // The eight blanks are split like a real CEP, five before the hyphen and three after it, while
    // cepEmp for the same row collapses to one space.
    QCOMPARE(ContextoAtual().cidUfCepEmp, QString("Z - RJ CEP      -   "));
}

// Loading a company that has no row, whether 99 or 0, leaves the context untouched. DadosEmpresa()
// therefore cannot be used to clear a company; that happens when the user changes, as the next
// test checks.
void TestDataModule::dadosEmpresaSemLinha()
{
    dm().DadosEmpresa(1);
    dm().DadosEmpresa(99);
    QCOMPARE(ContextoAtual().apeEmp, QString("MATRIZ"));
    dm().DadosEmpresa(0);
    QCOMPARE(ContextoAtual().apeEmp, QString("MATRIZ"));
}

// Loads a user with a company, then one whose company is 0. Since DadosEmpresa() keeps old values
// when it finds no row, the second load would still show MATRIZ if the company fields were not
// cleared on the way.
void TestDataModule::trocaDeUsuarioLimpaEmpresa()
{
    CarregaUsuarioEmpresa(ContextoAtual(), 20);
    QCOMPARE(ContextoAtual().codUsu, 20);
    QCOMPARE(ContextoAtual().logUsu, QString("COMEMPRESA"));
    QCOMPARE(ContextoAtual().codGUs, 2);
    QCOMPARE(ContextoAtual().flgGer, QString("Sim"));
    // A user's area code has spaces inside the parentheses, unlike the company's "(19) 3232-0000".
    // It is applied to the phone only; the fax stays as stored.
    QCOMPARE(ContextoAtual().foneUsu, QString("( 11 ) 5555-0000"));
    QCOMPARE(ContextoAtual().faxUsu, QString("5555-0001"));
    QCOMPARE(ContextoAtual().codVen, 5);
    // GerUsu holds only codes, so these names come from FinVen, FinRep and FinAtd. The FinRep row
    // carries both the seller code 5 and the representative code 6.
    QCOMPARE(ContextoAtual().apeVen, QString("VENDEDOR"));
    QCOMPARE(ContextoAtual().clpVen, QString("A"));
    QCOMPARE(ContextoAtual().apeRep, QString("REPRES"));
    QCOMPARE(ContextoAtual().apeAtd, QString("ATENDENTE"));
    QCOMPARE(ContextoAtual().codEmp, 1);
    QCOMPARE(ContextoAtual().apeEmp, QString("MATRIZ"));
    QCOMPARE(ContextoAtual().idFinPai, 1058);

    CarregaUsuarioEmpresa(ContextoAtual(), 21);
    QCOMPARE(ContextoAtual().codUsu, 21);
    QCOMPARE(ContextoAtual().codEmp, 0);
    QCOMPARE(ContextoAtual().codVen, 0);
    QCOMPARE(ContextoAtual().apeVen, QString());
    QCOMPARE(ContextoAtual().flgGer, QString());
    // Covers the company texts through pointers, so one left over from MATRIZ fails the test. A
    // company field added to the context has to be added here by hand.
    for (const QString *t : {&ContextoAtual().insEmp, &ContextoAtual().apeEmp, &ContextoAtual().nomEmp, &ContextoAtual().cgcEmp, &ContextoAtual().endEmp, &ContextoAtual().cidEmp, &ContextoAtual().ufEmp, &ContextoAtual().cidUfCepEmp,
                             &ContextoAtual().foneEmp, &ContextoAtual().faxEmp, &ContextoAtual().cepEmp, &ContextoAtual().webEmp, &ContextoAtual().emaEmp})
        QCOMPARE(*t, QString());
    // Changing the user sets this to 0, whereas loading another company with Id_FinPai 0 keeps the
    // earlier value.
    QCOMPARE(ContextoAtual().idFinPai, 0);
}

// Walks the restricted mode through off, on, still on, and off again. The value in the context
// decides whether GerPar is read at all, so each step depends on the one before it.
void TestDataModule::carregaFlgDel()
{
    AtualizaModoRestrito(ContextoAtual());
    QCOMPARE(ContextoAtual().flgDel, QString("Nao"));
    // GerPar holds SeqImp 4, but the context shows 0 as long as the mode is off.
    QCOMPARE(ContextoAtual().seqImp, 0);

    // While "Nao" the mode is read again at every use, so it can be switched on.
    Database::exec("update GerPar set FlgDel = ' * '");
    AtualizaModoRestrito(ContextoAtual());
    QCOMPARE(ContextoAtual().flgDel, QString("Sim"));
    QCOMPARE(ContextoAtual().seqImp, 4);

    // Once "Sim" it is not read again during the run.
    Database::exec("update GerPar set FlgDel = '', SeqImp = 9");
    AtualizaModoRestrito(ContextoAtual());
    QCOMPARE(ContextoAtual().flgDel, QString("Sim"));
    QCOMPARE(ContextoAtual().seqImp, 4);

    // Without parameters the mode is off.
    ContextoAtual().flgDel.clear();
    Database::exec("delete from GerPar");
    AtualizaModoRestrito(ContextoAtual());
    QCOMPARE(ContextoAtual().flgDel, QString("Nao"));
    QCOMPARE(ContextoAtual().seqImp, 0);
}

// The alternative password is chosen in two cases: "senhaNova" in any letter case, as first
// argument or program name, on any connection; or a debugger with a blank first argument, on the
// first connection only. Any other argument, such as "filial" or "remoto", gives the standard one
// even under a debugger.
void TestDataModule::senhaConexao_data()
{
    QTest::addColumn<QString>("programa");
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<bool>("depurador");
    QTest::addColumn<bool>("primeira");
    QTest::addColumn<QString>("esperada");
    const QString prog = "/opt/quarvel/faturamento";
    QTest::newRow("no argument") << prog << "" << false << true << "padrao";
    QTest::newRow("no argument, debugger") << prog << "" << true << true << "alternativa";
    QTest::newRow("no argument, debugger, later connection") << prog << "" << true << false << "padrao";
    QTest::newRow("key") << prog << "filial" << false << true << "padrao";
    QTest::newRow("key, debugger") << prog << "filial" << true << true << "padrao";
    QTest::newRow("senhaNova") << prog << "senhaNova" << false << true << "alternativa";
    QTest::newRow("SENHANOVA any case") << prog << "SENHANOVA" << false << false << "alternativa";
    QTest::newRow("program named senhanova") << "senhanova" << "" << false << false << "alternativa";
    QTest::newRow("remoto, debugger") << prog << "remoto" << true << true << "padrao";
    QTest::newRow("blank argument, debugger") << prog << "  " << true << true << "alternativa";
}

void TestDataModule::senhaConexao()
{
    QFETCH(QString, programa);
    QFETCH(QString, primeiro);
    QFETCH(bool, depurador);
    QFETCH(bool, primeira);
    QFETCH(QString, esperada);
    // The two passwords are passed in as a pair, standard first, so the choice is a plain function
    // of its arguments and needs no connection.
    QCOMPARE(EscolheSenhaConexao({programa, primeiro, depurador}, primeira, {"padrao", "alternativa"}), esperada);
}

// Unlike EscolheSenhaConexao(), this choice does not ask whether the connection is the first, and
// it matches "senhaNova" with exact case: "senhanova" without a debugger gives the standard
// password.
void TestDataModule::senhaBanco_data()
{
    QTest::addColumn<QString>("primeiro");
    QTest::addColumn<bool>("depurador");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("plain") << "" << false << "padrao";
    QTest::newRow("debugger") << "" << true << "alternativa";
    QTest::newRow("debugger, remoto") << "remoto" << true << "padrao";
    QTest::newRow("remoto without debugger") << "remoto" << false << "padrao";
    QTest::newRow("senhaNova exact") << "senhaNova" << false << "alternativa";
    QTest::newRow("senhanova other case") << "senhanova" << false << "padrao";
    QTest::newRow("senhaNova, debugger") << "senhaNova" << true << "alternativa";
}

void TestDataModule::senhaBanco()
{
    QFETCH(QString, primeiro);
    QFETCH(bool, depurador);
    QFETCH(QString, esperada);
    QCOMPARE(EscolheSenhaBanco({"prog", primeiro, depurador}, {"padrao", "alternativa"}), esperada);
}

// A line has the form KEY##server@@caption@@. The key is searched for in the whole line without
// regard to case. The server is trimmed and keeps its case, because paths can be case-sensitive;
// the caption is put in upper case and wrapped as " [ ... ] " for the window title.
void TestDataModule::loginTxt_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<bool>("encontrada");
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("sufixo");
    QTest::newRow("typical") << QStringList{"FILIAL##srvdb:/dados/base.gdb@@Filial Centro@@"} << "filial" << true
                             << "srvdb:/dados/base.gdb" << " [ FILIAL CENTRO ] ";
    QTest::newRow("path keeps its case") << QStringList{"filial##srv:/Dados/Base.fdb@@x@@"} << "FILIAL" << true
                                         << "srv:/Dados/Base.fdb" << " [ X ] ";
    // Lines one and three both contain the key, and the last match replaces the first, so c:/3.fdb
    // is used and not a:/1.fdb.
    QTest::newRow("later line wins") << QStringList{"LOJA##a:/1.fdb@@Um@@", "outra##b:/2.fdb@@Dois@@",
                                                    "LOJA##c:/3.fdb@@Tres@@"}
                                     << "loja" << true << "c:/3.fdb" << " [ TRES ] ";
    QTest::newRow("no match") << QStringList{"LOJA##a:/1.fdb@@Um@@"} << "matriz" << false << "" << "";
    QTest::newRow("key anywhere") << QStringList{"xx##a:/1.fdb@@Loja matriz@@"} << "MATRIZ" << true << "a:/1.fdb"
                                  << " [ LOJA MATRIZ ] ";
    // Without "##" the server starts at the second character of the line: "Xsrv:/b.fdb" gives
    // "srv:/b.fdb".
    QTest::newRow("no ##") << QStringList{"Xsrv:/b.fdb@@Cap@@"} << "srv" << true << "srv:/b.fdb" << " [ CAP ] ";
    // Without any "@@" no server can be cut out, and the caption takes everything from the second
    // character on. The entry still counts as found.
    QTest::newRow("no @@ after server") << QStringList{"K##srv:/b.fdb"} << "k" << true << "" << " [ ##SRV:/B.FDB ] ";
    QTest::newRow("caption to the end") << QStringList{"K##s:/b.fdb@@Sem fim"} << "k" << true << "s:/b.fdb"
                                        << " [ SEM FIM ] ";
    // A caption of blanks gives no suffix at all, not a pair of empty brackets.
    QTest::newRow("blank caption") << QStringList{"K##s:/b.fdb@@  @@"} << "k" << true << "s:/b.fdb" << "";
    QTest::newRow("server trimmed") << QStringList{"K##  s:/b.fdb  @@C@@"} << "k" << true << "s:/b.fdb" << " [ C ] ";
    QTest::newRow("empty key") << QStringList{"K##s:/b.fdb@@C@@"} << "" << false << "" << "";
}

void TestDataModule::loginTxt()
{
    QFETCH(QStringList, linhas);
    QFETCH(QString, chave);
    QFETCH(bool, encontrada);
    QFETCH(QString, servidor);
    QFETCH(QString, sufixo);
    const EntradaLoginTxt e = LeEntradaLoginTxt(linhas, chave);
    // Checked apart from the server, because a matching line may give an empty server and still
    // count as found.
    QCOMPARE(e.encontrada, encontrada);
    QCOMPARE(e.servidor, servidor);
    QCOMPARE(e.sufixoTitulo, sufixo);
}

// Covers the whole way from file to connection, where loginTxt() tests only the parsing of lines
// already read.
void TestDataModule::primeiraConexaoLeLoginTxt()
{
    // login.txt sends the key "filial" to the test database; the profile names a missing file.
    QFile f(Paths::settingsFile("login.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    // The line for the other key names a database that does not exist, so choosing the wrong line
    // would make the connection fail.
    f.write(("outra##/nao/existe.fdb@@Outra@@\nFILIAL##" + m_db->file() + "@@Filial Centro@@\n").toUtf8());
    f.close();
    ConnectionProfile p;
    // The profile also points to a missing file. The connection below can open only if the server
    // from login.txt replaced this one.
    p.servidor = m_db->dir() + "/nao-existe.fdb";
    {
        TfmManGDB gdb(p, {"prog", "filial", false});
        QVERIFY(Database::isOpen());
        QCOMPARE(gServidor, m_db->file());
        QCOMPARE(gSufixoTitulo, QString(" [ FILIAL CENTRO ] "));
        QCOMPARE(gLoginTxtLido, QString("S"));
        // Later connections keep the server of login.txt.
        gdb.ConectaDbMain("DEMO");
        QVERIFY(Database::isOpen());
        QCOMPARE(Database::currentParams().user, QString("DEMO"));
        QCOMPARE(Database::currentParams().server, m_db->file());
    }

    // Without a first argument login.txt is not read.
    LimpaGlobais();
    QVERIFY_THROWS_EXCEPTION(DbError, TfmManGDB(p, {"prog", "", false}));
    // A failed connection must not leave the missing path behind as the current server.
    QCOMPARE(gServidor, QString());
    QVERIFY(!Database::isOpen());
}

void TestDataModule::listasDeCodigos()
{
    // Reduces a list to its codes in list order, so the comparisons below check order as well as
    // content.
    auto codigos = [](const ListaCodigos &l) {
        QStringList r;
        for (const ItemCodigo &i : l)
            r << i.codigo;
        return r;
    };
    // As the module keeps them before the first call.
    QCOMPARE(codigos(dm().SQLCOF()), QStringList({"01", "99"}));
    QCOMPARE(codigos(dm().SQLIPI()), QStringList({"50"}));
    QCOMPARE(codigos(dm().SQLST2()), QStringList({"101", "900"}));
    QCOMPARE(codigos(dm().SQLPIS()), QStringList({"01"}));
    QCOMPARE(dm().SQLST2().first().codNom, QString("101 - SN com credito"));
    QCOMPARE(dm().SQLST2().first().nome, QString("SN com credito"));

    // Each call replaces the whole list. With "B" the flag selects either the two-digit codes
    // (false) or the three-digit ones (true); with "L" both appear, two-digit codes first, which
    // is not text order, where 101 would come before 40.
    dm().CarregaCboICMS(false, "B");
    QCOMPARE(codigos(dm().SQLST2()), QStringList({"00", "40"}));
    dm().CarregaCboICMS(true, "B");
    QCOMPARE(codigos(dm().SQLST2()), QStringList({"101", "900"}));
    dm().CarregaCboICMS(true, "L");
    QCOMPARE(codigos(dm().SQLST2()), QStringList({"00", "40", "101", "900"}));
    dm().CarregaCboIPI("Saida");
    QCOMPARE(codigos(dm().SQLIPI()), QStringList({"00", "50"}));
    dm().CarregaCboCOF();
    QCOMPARE(codigos(dm().SQLCOF()), QStringList({"01", "99"}));
    dm().CarregaCboPIS();
    QCOMPARE(dm().SQLPIS().first().codNom, QString("01 - Basica"));

    QStringList unidades{"velho"};
    // The old entry "velho" disappears, so the caller's list is emptied before it is filled. CX
    // comes before UN although it was inserted second.
    dm().CarregaCboUnd(unidades);
    QCOMPARE(unidades, QStringList({"CX", "UN"}));

    QComboBox combo;
    // The list still holds the four codes of the last CarregaCboICMS() call. The combo shows code
    // and name together and keeps the bare code as item data, which spares callers from parsing
    // the text.
    TfmManGDB::PreencheCombo(&combo, dm().SQLST2());
    QCOMPARE(combo.count(), 4);
    QCOMPARE(combo.itemText(1), QString("40 - Isenta"));
    QCOMPARE(combo.itemData(1).toString(), QString("40"));

    QCOMPARE(dm().retornaCaminho("IVASK"), m_db->file());
    QCOMPARE(dm().retornaCaminho("outro"), QString());
}

void TestDataModule::applyUpdatesGrava()
{
    // Called only to build the module and its connection before the query is opened.
    dm();
    Query q(nullptr, "quAplica");
    q.setSql("select ID, NOME from TAPLICA order by ID");
    // With cached updates post() stores a change in the query only; the statements set below run
    // when applyUpdates() is called.
    q.setCachedUpdates(true);
    q.setInsertSql("insert into TAPLICA (ID, NOME) values (:ID, :NOME)");
    q.setModifySql("update TAPLICA set NOME = :NOME where ID = :OLD_ID");
    q.setDeleteSql("delete from TAPLICA where ID = :OLD_ID");
    q.open();
    q.edit();
    q.setValue("NOME", "UM NOVO");
    q.post();
    q.append();
    q.setValue("ID", 2);
    q.setValue("NOME", "DOIS");
    QVERIFY(dm().applyUpdates(q)); // the record in insert is posted first
    QVERIFY(!q.updatesPending());
    QVERIFY(!TransactionScope::active());
    // Read with a separate statement and not from q, whose own records would show the new values
    // even if nothing had been written.
    QCOMPARE(Database::scalar("select NOME from TAPLICA where ID = 1").toString(), QString("UM NOVO"));
    QCOMPARE(Database::scalar("select NOME from TAPLICA where ID = 2").toString(), QString("DOIS"));
}

// Follows one query through three failures and one success. Later steps rely on changes still
// waiting from earlier ones, so the order of the blocks matters.
void TestDataModule::applyUpdatesFalhaVoltaEdicao()
{
    dm();
    Query q(nullptr, "quAplica");
    q.setSql("select ID, NOME from TAPLICA order by ID");
    q.setCachedUpdates(true);
    q.setInsertSql("insert into TAPLICA (ID, NOME) values (:ID, :NOME)");
    q.setModifySql("update TAPLICA set NOME = :NOME where ID = :OLD_ID");
    q.open();
    q.edit();
    q.setValue("NOME", "ALTERADO");
    q.post();
    q.append();
    q.setValue("ID", 1); // duplicate key
    q.setValue("NOME", "REPETIDO");
    QVERIFY_THROWS_EXCEPTION(DbError, dm().applyUpdates(q));

    // Nothing written, no transaction left open, nothing the person typed is lost.
    QVERIFY(!TransactionScope::active());
    // The change to row 1 was valid by itself, but it shares a transaction with the duplicate key
    // and is undone with it.
    QCOMPARE(Database::scalar("select NOME from TAPLICA where ID = 1").toString(), QString("UM"));
    QCOMPARE(Database::scalar("select count(*) from TAPLICA").toInt(), 1);
    QCOMPARE(q.state(), Query::Insert); // the new record is being entered again
    QCOMPARE(q.value("NOME").toString(), QString("REPETIDO"));
    QVERIFY(q.updatesPending());

    // Corrected, it is saved.
    q.setValue("ID", 3);
    QVERIFY(dm().applyUpdates(q));
    // Row 1 was not edited again. Its change survived the failed attempt in the cache and is
    // written together with the corrected record.
    QCOMPARE(Database::scalar("select NOME from TAPLICA where ID = 1").toString(), QString("ALTERADO"));
    QCOMPARE(Database::scalar("select NOME from TAPLICA where ID = 3").toString(), QString("REPETIDO"));

    // In browse state the cached updates stay for another attempt.
    q.edit();
    q.setValue("NOME", QString(20, 'X')); // longer than the column
    q.post();
    QVERIFY_THROWS_EXCEPTION(DbError, dm().applyUpdates(q));
    // This record had already been posted, so there is no open edit to return to.
    QCOMPARE(q.state(), Query::Browse);
    QVERIFY(q.updatesPending());

    // A record in edit goes back to edit with what was typed.
    q.first();
    q.edit();
    q.setValue("NOME", "NOVO NOME");
    // "NOVO NOME" has nine characters and fits the column. The failure comes from the 20-character
    // name still waiting on the other record, yet the record being edited has to come back open
    // with its text.
    QVERIFY_THROWS_EXCEPTION(DbError, dm().applyUpdates(q));
    QCOMPARE(q.state(), Query::Edit);
    QCOMPARE(q.value("NOME").toString(), QString("NOVO NOME"));
    QVERIFY(!TransactionScope::active());
}

// Two files work together: NFeQuarvel2.ini holds the folders, and Config.ini decides whether they
// are read when the module starts.
void TestDataModule::pastasNFe()
{
    IniFile nfe(Paths::settingsDir() + "/NFeQuarvel2.ini");
    QVERIFY(nfe.writeString("Geral", "PathXML", "/nfe/xml"));
    QVERIFY(nfe.writeString("Geral", "PathDanfe", "/nfe/danfe"));

    // Without the setting the folders stay empty.
    QVERIFY(!TfmManGDB::LePastasNFeAoIniciar());
    QCOMPARE(dm().pathXML(), QString());
    // The folders were settled when the module was built, so it has to be rebuilt before the new
    // setting can have an effect.
    m_dm.reset();

    IniFile config(Paths::settingsDir() + "/Config.ini");
    QVERIFY(config.writeString("Geral", "LePastasNFe", "Sim"));
    QVERIFY(TfmManGDB::LePastasNFeAoIniciar());
    QCOMPARE(dm().pathXML(), QString("/nfe/xml"));
    QCOMPARE(dm().pathDanfe(), QString("/nfe/danfe"));
    // No return folder was written to the file, so it stays empty although reading is switched on.
    QCOMPARE(dm().pathRetorno(), QString());
    // The NF-e socket stores the streamed files in those folders.
    QCOMPARE(dm().socketNFe()->pastaDanfe, QString("/nfe/danfe"));
    QCOMPARE(dm().socketNFe()->pastaRetorno, QString());
}

// When a constructor throws, the destructor of that object does not run, so TfmManGDB has to close
// the connection itself before the error leaves it. Both a refused connection and a later failure
// are tried.
void TestDataModule::falhaDeConexaoNaoDeixaNadaAberto()
{
    ConnectionProfile p;
    p.servidor = m_db->dir() + "/nao-existe.fdb";
    QVERIFY_THROWS_EXCEPTION(DbError, TfmManGDB(p, ArgumentosConexao{}));
    QVERIFY(!Database::isOpen());

    // A schema without the code tables: connected, then closed again.
    const QString vazio = m_db->dir() + "/vazio.fdb";
    Database::createDatabaseFile(vazio, "SYSDBA", "test");
    p.servidor = vazio;
    QVERIFY_THROWS_EXCEPTION(DbError, TfmManGDB(p, ArgumentosConexao{}));
    QVERIFY(!Database::isOpen());
}

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included below;
// without it the meta-object code would be missing at link time.
QUARVEL_TEST_MAIN(TestDataModule)
#include "tst_datamodule.moc"
