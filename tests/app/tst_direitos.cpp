/*
 * Checks how the access types stored in GerAce become rights strings and menu states. The same
 * rows are followed along two ways: DireitosAcesso() answers for one option and also sets
 * gDireitos, while AcessosDoGrupo() feeds the rows of a group to the menu functions and finally to
 * the TfmManDef form. User and group come from the shared context, so they are set before each
 * call and cleared after each test. One database serves the whole class, up to the last test,
 * which replaces it with the demo database.
 */
#include <memory>

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "TestDatabase.h"
#include "frame/Direitos.h"
#include "frame/TfmManDef.h"
#include "platform/db/Database.h"
#include "services/Globais.h"

namespace {
// Group 2 and group 3 of the billing module; FAT9999 has rights rows but is not a
// transaction of the module; FAT0201 and FAT020101 share a prefix.
const char *kFixture = R"(
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT0301', 'FAT', 'Acessos', 1);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT0303', 'FAT', 'Parametros', 2);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT0201', 'FAT', 'Notas', 3);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT020101', 'FAT', 'Emissao', 4);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT0104', 'FAT', 'Textos', 5);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('FAT0102', 'FAT', 'IPI', 6);
insert into GerTra (CodTra, TipTra, NomTra, SeqTra) values ('CMP020401', 'CMP', 'Compras', 1);
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0301', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0303', 'FAT', '6-Somente Leitura', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT020101', 'FAT', '0-Negado', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0201', 'FAT', '4-Alterar', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT0104', 'FAT', '9-Qualquer', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'FAT9999', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (2, 'CMP020401', 'CMP', '1-Inserir', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (3, 'FAT0301', 'FAT', '2-Inserir e Alterar', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg) values (0, 'FAT0301', 'FAT', '8-Livre', 'N');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT01', 'FAT', '8-Livre');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0104', 'FAT', '6-Somente Leitura');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT02', 'FAT', '0-Negado');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0201', 'FAT', '8-Livre');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT03', 'FAT', '1-Inserir');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0301', 'FAT', '2-Inserir e Alterar');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0303', 'FAT', '0-Negado');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0306', 'FAT', '8-Livre');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT030601', 'FAT', '8-Livre');
insert into GerAce (CodGUs, CodTra, TipTra, TipAce) values (4, 'FAT0307', 'CMP', '8-Livre');
)";
}

// Qt Test runs the slots in the order they are declared. The database is created once because the
// tests only read it; only the globals are cleared between them.
class TestDireitos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void tipoAcesso_data();
    void tipoAcesso();
    void tiposDaTransacao_data();
    void tiposDaTransacao();
    void transacaoDoModulo_data();
    void transacaoDoModulo();
    void direitosAcesso_data();
    void direitosAcesso();
    void itemMenu_data();
    void itemMenu();
    void menuDoGrupo_data();
    void menuDoGrupo();
    void menuSeisNiveis();
    void definicaoNoFormulario();
    // Has to stay last: it releases the shared database that the tests above need.
    void demoFaturamentoTemTudo();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDireitos::initTestCase() { m_db = std::make_unique<TestDatabase>(false, kFixture); }
// Finds a null pointer if demoFaturamentoTemTudo() has already released the database; resetting it
// again does nothing.
void TestDireitos::cleanupTestCase() { m_db.reset(); }
void TestDireitos::cleanup() { LimpaGlobais(); }

// In the rights string the first letter follows insert, the second change and the third delete.
// The fourth is S exactly where the second is, and the fifth is S for every known type except
// 0-Negado. So 2-Inserir e Alterar gives SSNSS and 7-Excluir gives NNSNS.
void TestDireitos::tipoAcesso_data()
{
    QTest::addColumn<QString>("tipAce");
    QTest::addColumn<QString>("direitos");
    QTest::newRow("0") << "0-Negado" << "";
    QTest::newRow("1") << "1-Inserir" << "SNNNS";
    QTest::newRow("2") << "2-Inserir e Alterar" << "SSNSS";
    QTest::newRow("3") << "3-Inserir e Excluir" << "SNSNS";
    QTest::newRow("4") << "4-Alterar" << "NSNSS";
    QTest::newRow("5") << "5-Alterar e Excluir" << "NSSSS";
    QTest::newRow("6") << "6-Somente Leitura" << "NNNNS";
    QTest::newRow("7") << "7-Excluir" << "NNSNS";
    QTest::newRow("8") << "8-Livre" << "SSSSS";
    // Blanks around the stored text are ignored, but the letter case in the next row is not:
    // "8-livre" counts as unknown and gives no rights.
    QTest::newRow("padded") << " 8-Livre  " << "SSSSS";
    QTest::newRow("other case") << "8-livre" << "";
    QTest::newRow("unknown") << "9-Qualquer" << "";
    QTest::newRow("empty") << "" << "";
}

void TestDireitos::tipoAcesso()
{
    QFETCH(QString, tipAce);
    QFETCH(QString, direitos);
    QCOMPARE(DireitosDoTipoAcesso(tipAce), direitos);
}

// The three buttons listed first can only be denied or free; other codes offer all nine access
// types.
void TestDireitos::tiposDaTransacao_data()
{
    QTest::addColumn<QString>("codTra");
    QTest::addColumn<int>("quantos");
    QTest::newRow("bLiberar") << "bLiberar" << 2;
    QTest::newRow("bRetornar") << "bRetornar" << 2;
    QTest::newRow("bVisualizar") << "bVisualizar" << 2;
    QTest::newRow("menu item") << "FAT0301" << 9;
    QTest::newRow("other button") << "bImprimir" << 9;
}

void TestDireitos::tiposDaTransacao()
{
    QFETCH(QString, codTra);
    QFETCH(int, quantos);
    const QStringList tipos = TiposAcessoDaTransacao(codTra);
    QCOMPARE(tipos.size(), quantos);
    // First and last entry are the same for both lengths. For the lists of two they fix the whole
    // content.
    QCOMPARE(tipos.first(), QString("0-Negado"));
    QCOMPARE(tipos.last(), QString("8-Livre"));
}

// A code counts when GerTra has it, in any letter case, or when it is an ABE code, which needs no
// row. FAT9999 has a row in GerAce but none in GerTra, so it does not count.
void TestDireitos::transacaoDoModulo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("doModulo");
    QTest::newRow("known") << "FAT0301" << true;
    QTest::newRow("lower case") << "fat0301" << true;
    QTest::newRow("other module") << "CMP020401" << true;
    QTest::newRow("module from code") << "CMP0301" << false;
    QTest::newRow("unknown") << "FAT9999" << false;
    QTest::newRow("ABE") << "ABE0106" << true;
    // The quotes are part of the code being looked up; taken as plain text, it matches no
    // transaction.
    QTest::newRow("quote") << "FAT' or '1'='1" << false;
}

void TestDireitos::transacaoDoModulo()
{
    QFETCH(QString, codigo);
    QFETCH(bool, doModulo);
    QCOMPARE(TransacaoDoModulo(codigo), doModulo);
}

// ABE codes, group 1 and users 1 and 999 are let through without looking at GerAce: the result is
// the short "S" and gDireitos gets all five letters. Otherwise result and gDireitos are the same
// string, taken from the row of that group and code, and empty when nothing is granted.
void TestDireitos::direitosAcesso_data()
{
    QTest::addColumn<int>("codUsu");
    QTest::addColumn<int>("codGUs");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("resultado");
    QTest::addColumn<QString>("direitos");

    QTest::newRow("ABE item, group without rows") << 7 << 5 << "ABE0106" << "S" << "SSSSS";
    QTest::newRow("ABE item, no group") << 7 << 0 << "ABE05" << "S" << "SSSSS";
    // FAT9999 is no transaction of the module, yet group 1 gets it; for group 2 the same code
    // gives nothing, even with its 8-Livre row.
    QTest::newRow("group 1") << 7 << 1 << "FAT9999" << "S" << "SSSSS";
    QTest::newRow("user 1") << 1 << 5 << "FAT0303" << "S" << "SSSSS";
    QTest::newRow("user 999 in group without rows") << 999 << 5 << "FAT0301" << "S" << "SSSSS";
    QTest::newRow("8-Livre") << 7 << 2 << "FAT0301" << "SSSSS" << "SSSSS";
    QTest::newRow("6-Somente Leitura") << 7 << 2 << "FAT0303" << "NNNNS" << "NNNNS";
    QTest::newRow("2-Inserir e Alterar, other group") << 7 << 3 << "FAT0301" << "SSNSS" << "SSNSS";
    QTest::newRow("lower-case code") << 7 << 2 << "fat0303" << "NNNNS" << "NNNNS";
    QTest::newRow("0-Negado") << 7 << 2 << "FAT020101" << "" << "";
    // FAT0201 begins like the denied FAT020101 but has its own 4-Alterar row. The codes are
    // compared in full, so neither affects the other.
    QTest::newRow("prefix row decides nothing") << 7 << 2 << "FAT0201" << "NSNSS" << "NSNSS";
    QTest::newRow("unknown kind") << 7 << 2 << "FAT0104" << "" << "";
    QTest::newRow("no row") << 7 << 2 << "FAT0102" << "" << "";
    QTest::newRow("row but not a transaction of the module") << 7 << 2 << "FAT9999" << "" << "";
    QTest::newRow("other module") << 7 << 2 << "CMP020401" << "SNNNS" << "SNNNS";
    // GerAce does hold an 8-Livre row for group 0. It must not count, because group 0 stands for a
    // user without a group.
    QTest::newRow("group 0 gets no group's rights") << 7 << 0 << "FAT0301" << "" << "";
    QTest::newRow("negative group") << 7 << -1 << "FAT0301" << "" << "";
}

void TestDireitos::direitosAcesso()
{
    QFETCH(int, codUsu);
    QFETCH(int, codGUs);
    QFETCH(QString, codigo);
    QFETCH(QString, resultado);
    QFETCH(QString, direitos);
    ContextoAtual().codUsu = codUsu;
    ContextoAtual().codGUs = codGUs;
    gDireitos = QStringLiteral("XXXXX"); // a previous option's rights never survive
    // The call comes before the check of gDireitos because it sets that global as a side effect;
    // on refusal it has to be emptied, not left as it was.
    QCOMPARE(DireitosAcesso(codigo), resultado);
    QCOMPARE(gDireitos, direitos);
}

// The menu is more lenient than DireitosAcesso() with the same rows: the unknown type of FAT0104
// and the non-transaction FAT9999 both enable their item. It is stricter about case, since
// "fat0301" finds no row. An enabled item can therefore still get no rights when its option is
// opened.
void TestDireitos::itemMenu_data()
{
    QTest::addColumn<int>("codUsu");
    QTest::addColumn<int>("codGUs");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<bool>("permitido");

    QTest::newRow("ABE") << 7 << 5 << "ABE05" << true;
    QTest::newRow("group 1") << 7 << 1 << "FAT0102" << true;
    QTest::newRow("user 1") << 1 << 5 << "FAT0102" << true;
    QTest::newRow("user 999") << 999 << 5 << "Regras1" << true;
    QTest::newRow("8-Livre") << 7 << 2 << "FAT0301" << true;
    QTest::newRow("6-Somente Leitura") << 7 << 2 << "FAT0303" << true;
    QTest::newRow("0-Negado") << 7 << 2 << "FAT020101" << false;
    QTest::newRow("prefix of a denied code") << 7 << 2 << "FAT0201" << true;
    QTest::newRow("unknown kind still enables") << 7 << 2 << "FAT0104" << true;
    QTest::newRow("not a transaction, row allows") << 7 << 2 << "FAT9999" << true;
    QTest::newRow("no row") << 7 << 2 << "FAT0102" << false;
    QTest::newRow("case must match") << 7 << 2 << "fat0301" << false;
    QTest::newRow("group 0 even with a row") << 7 << 0 << "FAT0301" << false;
}

void TestDireitos::itemMenu()
{
    QFETCH(int, codUsu);
    QFETCH(int, codGUs);
    QFETCH(QString, codigo);
    QFETCH(bool, permitido);
    ContextoAtual().codUsu = codUsu;
    ContextoAtual().codGUs = codGUs;
    // The rows are read by the caller and passed in, while the exempt users and groups are
    // recognised from the context set above.
    QCOMPARE(ItemMenuPermitido(codigo, AcessosDoGrupo(codGUs, QStringLiteral("FAT"))), permitido);
}

namespace {
/// "on"/"off" for an entry the access definition sets, "-" for one it leaves alone.
QHash<QString, QString> estados(const std::vector<AcessoDoItem> &acessos)
{
    QHash<QString, QString> e;
    // A repeated name would overwrite the earlier entry here, so duplicates do not show in the
    // result.
    for (const AcessoDoItem &a : acessos)
        e.insert(a.nome, a.habilitado ? "on" : "off");
    return e;
}
}

// Group 4 is built to test nesting. An entry that is denied or has no row is off, separators
// included, and nothing below a submenu that is off gets a state. Those entries are reported as
// "-", which is different from "off".
void TestDireitos::menuDoGrupo_data()
{
    QTest::addColumn<int>("codUsu");
    QTest::addColumn<int>("codGUs");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("estado");

    QTest::newRow("allowed submenu") << 7 << 4 << "FAT01" << "on";
    QTest::newRow("read-only command") << 7 << 4 << "FAT0104" << "on";
    QTest::newRow("separator without row") << 7 << 4 << "N9" << "off";
    QTest::newRow("submenu without row") << 7 << 4 << "Regras1" << "off";
    QTest::newRow("entry of a denied submenu left alone") << 7 << 4 << "FAT0102" << "-";
    QTest::newRow("ABE inside an allowed submenu") << 7 << 4 << "ABE0106" << "on";
    QTest::newRow("denied top-level submenu") << 7 << 4 << "FAT02" << "off";
    // FAT0201 has an 8-Livre row, but its parent FAT02 is 0-Negado, so the walk stops before
    // reaching it.
    QTest::newRow("allowed entry below a denied submenu") << 7 << 4 << "FAT0201" << "-";
    QTest::newRow("deep entry below a denied submenu") << 7 << 4 << "FAT02030101" << "-";
    QTest::newRow("1-Inserir submenu") << 7 << 4 << "FAT03" << "on";
    QTest::newRow("2-Inserir e Alterar") << 7 << 4 << "FAT0301" << "on";
    QTest::newRow("0-Negado") << 7 << 4 << "FAT0303" << "off";
    QTest::newRow("third level") << 7 << 4 << "FAT030601" << "on";
    QTest::newRow("third level without row") << 7 << 4 << "FAT030602" << "off";
    // The fixture row for FAT0307 carries TipTra 'CMP', so it is not among the FAT rows of the
    // group.
    QTest::newRow("row of another module") << 7 << 4 << "FAT0307" << "off";
    QTest::newRow("top-level Sair") << 7 << 4 << "ABE05" << "on";
    // Group 5 has no rows, so only the exemption of user 999 can enable an entry this deep.
    QTest::newRow("user 999, group without rows") << 999 << 5 << "FAT02030101" << "on";
    QTest::newRow("user 999, hidden RMA entry") << 999 << 5 << "FAT02050501" << "on";
    QTest::newRow("group 1") << 7 << 1 << "FAT0303" << "on";
    QTest::newRow("group 0 with a row") << 7 << 0 << "FAT03" << "off";
    QTest::newRow("group 0, Sair") << 7 << 0 << "ABE05" << "on";
}

void TestDireitos::menuDoGrupo()
{
    QFETCH(int, codUsu);
    QFETCH(int, codGUs);
    QFETCH(QString, item);
    QFETCH(QString, estado);
    ContextoAtual().codUsu = codUsu;
    ContextoAtual().codGUs = codGUs;
    const auto e = estados(AcessosDoMenu(TabelaComandos(), AcessosDoGrupo(codGUs, "FAT")));
    // The default "-" stands for a name that AcessosDoMenu() did not return.
    QCOMPARE(e.value(item, "-"), estado);
}

// Pins how deep the walk goes. N1 to N6 are nested submenus, N7 is a command on the seventh level,
// F6 a command on the sixth, and T2 a second top-level entry.
void TestDireitos::menuSeisNiveis()
{
    const std::vector<ItemMenu> tabela = {
        {"N1", "", TipoItem::Submenu, "1", "", false, false, TrocaEmpresa::Nenhuma},
        {"N2", "N1", TipoItem::Submenu, "2", "", false, false, TrocaEmpresa::Nenhuma},
        {"N3", "N2", TipoItem::Submenu, "3", "", false, false, TrocaEmpresa::Nenhuma},
        {"N4", "N3", TipoItem::Submenu, "4", "", false, false, TrocaEmpresa::Nenhuma},
        {"N5", "N4", TipoItem::Submenu, "5", "", false, false, TrocaEmpresa::Nenhuma},
        {"N6", "N5", TipoItem::Submenu, "6", "", false, false, TrocaEmpresa::Nenhuma},
        {"N7", "N6", TipoItem::Comando, "7", "", false, false, TrocaEmpresa::Nenhuma},
        {"F6", "N5", TipoItem::Comando, "6b", "", false, false, TrocaEmpresa::Nenhuma},
        {"T2", "", TipoItem::Comando, "t", "", false, false, TrocaEmpresa::Nenhuma},
    };
    // User 999 is allowed everything, so an entry missing from the result can only be missing
    // because of its depth.
    ContextoAtual().codUsu = 999;
    const std::vector<AcessoDoItem> a = AcessosDoMenu(tabela, {});
    QStringList nomes;
    for (const AcessoDoItem &i : a)
        nomes << i.nome + "/" + QString::number(i.topo);
    // On the sixth level the command F6 gets a state but the submenu N6 does not, and N7 below it
    // is never reached. The number is the position of the top-level ancestor, so everything under
    // N1 has 0 and T2 has 1.
    QCOMPARE(nomes, QStringList({"N1/0", "N2/0", "N3/0", "N4/0", "N5/0", "F6/0", "T2/1"}));
}

void TestDireitos::definicaoNoFormulario()
{
    ContextoAtual().codUsu = 7;
    ContextoAtual().codGUs = 4;
    ContextoAtual().modulo = "FAT";
    QWidget principal;
    principal.resize(800, 600);
    principal.show();
    QHash<QString, bool> menu;
    TfmManDef def(&principal);
    // The form hands each state to this callback instead of touching a real menu, so the test can
    // record them. The checks right below rely on Executa() having finished its work when it
    // returns.
    def.Executa([&](const QString &nome, bool habilitado) { menu.insert(nome, habilitado); });
    // The bar counts positions from 0, so four top-level entries end at 3, in line with the
    // numbering in menuSeisNiveis().
    QCOMPARE(def.pbAcessos->maximum(), 3); // four top-level entries
    QCOMPARE(def.pbAcessos->value(), 3);
    QCOMPARE(def.lbAguarde->text(), QString("Aguarde. Definindo Acessos para o Usuário ..."));
    QCOMPARE(menu.value("FAT0301"), true);
    // The default is the opposite of the expected value, so an entry that was never reported fails
    // the check instead of passing by accident.
    QCOMPARE(menu.value("FAT0303", true), false);
    QVERIFY(!menu.contains("FAT0201"));
    // The hash keeps one entry per name, so equal sizes also show that no name was reported twice.
    QCOMPARE(menu.size(), int(AcessosDoMenu(TabelaComandos(), AcessosDoGrupo(4, "FAT")).size()));
}

// Checks that the group of the DEMO user has full rights to the billing commands through its own
// rows.
void TestDireitos::demoFaturamentoTemTudo()
{
    // The shared database is released before the demo database is created, so that the two are not
    // in use together.
    m_db.reset();
    TestDatabase demo(true);
    const int codGUs = Database::scalar("select CodGUs from GerUsu where LogUsu = 'DEMO'").toInt();
    // Group 1 is exempt and group 0 gets nothing, so either would make the checks below
    // meaningless. User 10 is not an exempt user either.
    QVERIFY(codGUs > 1);
    ContextoAtual().codUsu = 10;
    ContextoAtual().codGUs = codGUs;
    // The comparison asks for the five letters and not the short "S" of the exempt cases, so each
    // command must have an 8-Livre row of its own.
    for (const ItemMenu *c : ComandosDoMenu())
        QVERIFY2(DireitosAcesso(c->nome) == "SSSSS", c->nome);
    for (const AcessoDoItem &a : AcessosDoMenu(TabelaComandos(), AcessosDoGrupo(codGUs, "FAT")))
        QVERIFY2(a.habilitado || ItemDoMenu(a.nome)->tipo == TipoItem::Separador, qPrintable(a.nome));
}

QUARVEL_TEST_MAIN(TestDireitos)
#include "tst_direitos.moc"
