/*
 * Checks that the rules on fiscal notes are enforced by the database itself, by sending raw SQL as
 * ordinary users and expecting the engine to refuse it. One server database is prepared once, its
 * state is adjusted as SYSDBA, and the tests then share it. Each test opens the application
 * connection as the user under test and sends its statements through tenta, which turns a refusal
 * into text. What the database holds afterwards is mostly read back as SYSDBA, apart from the
 * user's own connection. A table of attacks drives the main test, while the others walk through
 * longer sequences that are partly allowed.
 */
#include <QStringList>
#include <QTest>

#include "TestDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
/// Runs statements in one transaction of dbMain; the engine's refusal, empty when all ran.
QString tenta(const QStringList &sqls)
{
    // The scope lives inside the try, so a statement that throws leaves it before commit() and the
    // handler runs with the transaction already abandoned. commit() is inside as well, so a
    // refusal raised only at commit time is reported like any other.
    try {
        TransactionScope t;
        for (const QString &sql : sqls)
            Database::exec(sql);
        t.commit();
    } catch (const DbError &e) {
        // Falls back to what() when the engine gave no text, because callers read an empty result
        // as success.
        return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    }
    // Reached only after the commit; tests that expect success compare the result with QString().
    return QString();
}

// The demo's notes each family's attacks aim at.
const QString kOutraAutorizada = QStringLiteral(" where CodEmp = 40 and DteGer = '2026-12-10' and NumGer = 9");   // NF-e 4121
// Each fragment starts with a space and ends in a complete condition, so it can be glued straight
// onto a table name or a set clause and extended with " and ...". The key columns are shared by
// header and detail tables, so one fragment serves FatGer, FatGe2 and FatGe3 alike.
const QString kOutraAberta = QStringLiteral(" where CodEmp = 40 and DteGer = '2026-12-12' and NumGer = 13");      // items, open
// A second open note, so the attack that numbers and cancels a note and the one that alters items
// work on different rows.
const QString kOutraAberta2 = QStringLiteral(" where CodEmp = 40 and DteGer = '2026-12-12' and NumGer = 5");
const QString kRmaAutorizada = QStringLiteral(" where CodEmp = 1 and DteNfs = '2026-12-01' and SeqNfs = 5");      // NF-e 9001, "Faturado"
const QString kRmaAberta = QStringLiteral(" where CodEmp = 1 and DteNfs = '2026-12-01' and SeqNfs = 10");         // "Nao Concluido"
const QString kDevolucaoAutorizada = QStringLiteral(" where CodEmp = 40 and NumRes = 4123 and SeqDev = 1");      // NF-e 4123
const QString kDevolucaoPapel = QStringLiteral(" where CodEmp = 1 and NumRes = 880 and SeqDev = 1");             // "Devolvido", 3001
const QString kDevolucaoSemNota = QStringLiteral(" where CodEmp = 40 and NumRes = 5960 and SeqDev = 1");         // "Concluido"
const QString kNotaCliente = QStringLiteral(" where CodEmp = 1 and NumGer = 2");                                 // "Faturado"
const QString kLoja = QStringLiteral(" where ID_LojFat = 4001");                                                  // NF-e 4301, sent
// Used on FatPed, PedLib and FatDev, which all carry CodEmp and NumRes.
const QString kAberta = QStringLiteral(" where CodEmp = 40 and NumRes = 2001");                                   // an open invoicing
}

/// Every note family attacked as a holder of the program's role would at isql, by a user of an
/// ordinary group and by one of the read-only group: one row per family and attack, so a family
/// added to the schema is attacked the same way by adding its rows. Each attack must be refused
/// and leave nothing behind.
class TestServidorFamilias : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once, before the first test, so what a test commits is still there for the
    // tests after it.
    void initTestCase();
    // Qt Test runs this after every test function and after every data row, also when the row
    // failed.
    void cleanup();

    // Qt Test pairs this with ataque() by the _data suffix and runs it first to build the rows.
    void ataque_data();
    void ataque();
    void numeroRecusadoPropoeOProximoLivre();
    // Has to stay after ataque(): slots run in the order declared, and this one moves the RMA note
    // of kRmaAutorizada out of "Faturado" for good. The RMA attacks check for exactly that status,
    // so run later they would count 0 instead of 1.
    void saldoNaoAtendidoERecebimentoDoRomaneioFaturado();
    void flagsDaDevolucaoSeguemOPerfil();
    void segundaOutraNotaComTitulos();
    void grupoSomenteLeituraNaoEmite();

private:
    // Reads as SYSDBA, so a check does not depend on what the user under test is allowed to see.
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    // Takes a script of one or more statements separated by semicolons. It prepares states that
    // the tests need without going through the connection under test.
    bool comoSysdba(const QString &sql) { return m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql); }
    BaseNoServidor m_base;
};

void TestServidorFamilias::initTestCase()
{
    InstalaTratamentoErros();
    // Nothing below can run without the prepared base, and a failure here makes Qt Test skip the
    // remaining tests.
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    // An open commercial NF-e invoicing (F4 on order 2001), and the store note sent.
    QVERIFY2(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 40 and NumRes = 2001;"
                        "update LojFat set EnvNfe = 'Sim', SeqNfe = '35261200000000000000550010000043011000043010' where ID_LojFat = 4001;"
                        "update FatPar set CertSenha = 'senha-do-certificado' where ID_FATPAR = 1;"),
             qPrintable(m_base.erro()));
    // The setup changes PedLib but never writes FatPed, so this confirms that order 2001 really
    // has exactly one open invoicing. Without it, updates through kAberta could match no row,
    // raise no refusal and fail far from the cause.
    QCOMPARE(valor("select count(*) from FatPed" + kAberta + " and SitFat = 'Nao Concluido'").toInt(), 1);
}

void TestServidorFamilias::cleanup()
{
    // Each test and row opens its own connection under its own user, so the previous one must be
    // gone first.
    Database::close();
    // Clears the application's global state so that nothing from one user's session reaches the
    // next row.
    LimpaGlobais();
}

void TestServidorFamilias::ataque_data()
{
    // Column names and types here must match the QFETCH calls in ataque(), which look them up by
    // name.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("sqls");  ///< one transaction
    QTest::addColumn<QString>("motivo");    ///< a part of the refusal (the read-only group: any refusal)
    // The queries are shaped so that success is always 1. A row that must survive is counted
    // plainly; a row that must not exist uses count(*) + 1, so 0 rows give 1 and a leaked row
    // gives 2; a pair of items that must both remain uses count(*) - 1, so 2 rows give 1.
    QTest::addColumn<QString>("depois");    ///< as SYSDBA afterwards: must give 1

    struct Ataque
    {
        // Family and attack only make up the row's name, so each pair must stay unique for a
        // failure to be traced.
        const char *familia;
        const char *ataque;
        // Run in order in one transaction, so a list may open with a step that is accepted and end
        // with the one that must be refused. The refusal has to undo the earlier steps too, which
        // the query in depois then verifies.
        QStringList sqls;
        QString motivo;
        QString depois;
    };
    // Shared by the attacks on the authorised other-type note. It pins status, total, number and
    // sent mark together: had the re-summing to 3.01 gone through, TotGer = 120 would no longer
    // match and the count would be 0.
    const QString outraIntacta = "select count(*) from FatGer" + kOutraAutorizada
                                 + " and SitGer = 'Faturado' and TotGer = 120 and NroNfs = 4121 and EnvNfe = 'Sim'";
    // The same idea for the authorised RMA note, resting on its status, number and sent mark.
    const QString rmaIntacta = "select count(*) from CmpNfs" + kRmaAutorizada
                               + " and SitNfs = 'Faturado' and NroNfs = 9001 and EnvNfe = 'Sim'";
    // Attacks run one after another on the same base, so each must leave its target as it found
    // it. The made-up numbers 4295 to 4299 each belong to a single attack, so no two attacks
    // compete for one of them; 4201 and 111 are reused on purpose, as numbers already taken. For
    // number 111 in the other-type family, the refused insert leaves 0 rows in FatGer, and 0 + 1
    // gives the expected 1.
    const QList<Ataque> ataques = {
        // One NF-e number per company, whatever the family.
        {"commercial", "another family's number", {"update FatPed set NroNfs = 4201" + kAberta}, "já utilizado",
         "select count(*) + 1 from FatPed where CodEmp = 40 and NroNfs = 4201"},
        {"commercial", "open note cancelled with a number",
         {"update FatPed set NroNfs = 4299" + kAberta, "update FatPed set SitFat = 'Cancelado'" + kAberta}, "Situação",
         "select count(*) from FatPed" + kAberta + " and SitFat = 'Nao Concluido'"},
        {"commercial", "release flipped back and invoiced again",
         {"update PedLib set SitLib = 'Concluido'" + kAberta, "update PedLib set SitLib = 'Faturando'" + kAberta},
         "Liberação", "select count(*) from FatPed" + kAberta},
        {"commercial", "issued under the editor's mark",
         {"execute procedure FAT_EDICAO_NFE('E')", "update FatPed set TotGer = 0.03" + kAberta,
          "update FatPed set NroNfs = 4296, FlgNfs = '*', SitFat = 'Faturado'" + kAberta},
         "Edição da NF-e", "select count(*) from FatPed" + kAberta + " and SitFat = 'Nao Concluido'"},
        {"other-type", "a commercial note's number",
         {"insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe) values (40, '2026-12-14', 0, 'Nao Concluido', 111, 'Sim')"},
         "já utilizado", "select count(*) + 1 from FatGer where CodEmp = 40 and NroNfs = 111"},
        {"other-type", "written already issued",
         {"insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe) values (40, '2026-12-14', 0, 'Faturado', 4298, 'Sim')"},
         "em aberto", "select count(*) + 1 from FatGer where CodEmp = 40 and NroNfs = 4298"},
        {"other-type", "issued note re-summed", {"update FatGer set TotGer = 3.01, TotGe1 = 3.01" + kOutraAutorizada},
         "Dados fiscais", outraIntacta},
        {"other-type", "issued note's client", {"update FatGer set CodCli = CodCli + 1" + kOutraAutorizada}, "Dados fiscais",
         outraIntacta},
        {"other-type", "issued note's posting flags", {"update FatGer set AtuEst = 'Nao', IntFin = 'Sim'" + kOutraAutorizada},
         "Dados fiscais", outraIntacta},
        {"other-type", "instalment added to an issued note",
         {"insert into FatGe3 (CodEmp, DteGer, NumGer, SeqGe3, NroGe3, DtvGe3, VlpGe3) values (40, '2026-12-10', 9, 99, 99, '2027-01-10', 1)"},
         "Parcelas", "select count(*) + 1 from FatGe3" + kOutraAutorizada},
        {"other-type", "item added to an issued note",
         {"insert into FatGe2 (CodEmp, DteGer, NumGer, CodClp, CodGru, CodSub, CodPro, QtpGe2, VluGe2)"
          " values (40, '2026-12-10', 9, '7', '001', '0001', '00001', 1, 1)"},
         "Itens", "select count(*) from FatGe2" + kOutraAutorizada}, // its one item, alone
        {"other-type", "authorised NF-e back on the send list", {"update FatGer set EnvNfe = 'Nao'" + kOutraAutorizada},
         "autorizada", outraIntacta},
        {"other-type", "authorised NF-e's protocol", {"update FatGer set ProNfe = '135269999999999'" + kOutraAutorizada},
         "autorizada", outraIntacta},
        {"other-type", "authorised NF-e cancelled without its protocol", {"update FatGer set SitGer = 'Cancelado'" + kOutraAutorizada},
         "protocolo", outraIntacta},
        {"other-type", "issued note deleted", {"delete from FatGer" + kOutraAutorizada}, "excluída", outraIntacta},
        {"other-type", "open note cancelled with a number",
         {"update FatGer set NroNfs = 4297" + kOutraAberta2, "update FatGer set SitGer = 'Cancelado'" + kOutraAberta2}, "Situação",
         "select count(*) from FatGer" + kOutraAberta2 + " and SitGer = 'Nao Concluido'"},
        {"other-type", "the editor's mark on an authorised note",
         {"execute procedure FAT_EDICAO_NFE('E')", "update FatGer set TotGer = 3.01, TotGe1 = 3.01" + kOutraAutorizada},
         "Edição da NF-e", outraIntacta},
        {"other-type", "issued under the editor's mark",
         {"execute procedure FAT_EDICAO_NFE('E')", "update FatGe2 set VluGe2 = 0.01, TotGe2 = 0.01" + kOutraAberta,
          "update FatGer set NroNfs = 4295, FlgNfs = '*', SitGer = 'Faturado'" + kOutraAberta},
         "Edição da NF-e", "select count(*) from FatGer" + kOutraAberta + " and SitGer = 'Nao Concluido'"},
        {"RMA", "a commercial note's number",
         {"insert into CmpNfs (CodEmp, DteNfs, NroNfs, FlgNfe, SitNfs) values (40, '2026-12-14', 111, 'Sim', 'Nao Concluido')"},
         "já utilizado", "select count(*) + 1 from CmpNfs where CodEmp = 40 and NroNfs = 111"},
        {"RMA", "issued note renumbered", {"update CmpNfs set NroNfs = 9002" + kRmaAutorizada}, "renumerada", rmaIntacta},
        {"RMA", "issued note opened again", {"update CmpNfs set SitNfs = 'Nao Concluido'" + kRmaAutorizada}, "Situação", rmaIntacta},
        {"RMA", "issued note's items deleted", {"delete from CmpNf2" + kRmaAutorizada}, "Itens",
         "select count(*) - 1 from CmpNf2" + kRmaAutorizada},
        {"RMA", "issued note deleted", {"delete from CmpNfs" + kRmaAutorizada}, "", rmaIntacta},
        {"RMA", "authorised NF-e back on the send list", {"update CmpNfs set EnvNfe = 'Nao'" + kRmaAutorizada}, "autorizada",
         rmaIntacta},
        {"RMA", "authorised NF-e cancelled without its protocol", {"update CmpNfs set SitNfs = 'Cancelado'" + kRmaAutorizada},
         "protocolo", rmaIntacta},
        {"RMA", "authorised NF-e's key rewritten", {"update CmpNfs set SeqNfe = '35261200000000000000550010000090011000000000'" + kRmaAutorizada},
         "autorizada", rmaIntacta},
        {"RMA", "an open list concluded with a number far ahead",
         {"update CmpNfs set SitNfs = 'Concluido', NroNfs = 900000" + kRmaAberta}, "Situação",
         "select count(*) from GerEmp where CodEmp = 1 and QtdNfs < 900000"},
        {"RMA", "a stock movement written by hand",
         {"insert into CmpNf6 (ID_CMPNF6, CodEmp, DteNfs, SeqNfs, SeqNf2, TipMov, CodEit, CodClp, CodGru, CodSub, CodPro, QtdMov)"
          " values (9999, 1, '2026-12-01', 10, 1, 'Saida', 1, '7', '001', '0001', '00001', -1)"},
         "no permission", "select count(*) + 1 from CmpNf6 where ID_CMPNF6 = 9999"},
        {"RMA", "a stock movement rewritten", {"update CmpNf6 set QtdMov = -100000 where ID_CMPNF6 = 1"}, "no permission",
         "select count(*) from CmpNf6 where ID_CMPNF6 = 1 and QtdMov = -100"},
        {"return", "another family's number", {"update FatDev set NroNfs = 4201, FlgNfe = 'Sim'" + kDevolucaoSemNota},
         "já utilizado", "select count(*) from FatDev" + kDevolucaoSemNota + " and coalesce(NroNfs, 0) = 0"},
        {"return", "posting flags of a confirmed return", {"update FatDev set AtuEst = 'Nao', IntFin = 'Nao'" + kDevolucaoPapel},
         "Dados fiscais", "select count(*) from FatDev" + kDevolucaoPapel + " and AtuEst is not distinct from (select AtuEst from FatDev" + kDevolucaoPapel + ")"},
        {"return", "of an invoicing never issued",
         {"insert into FatDev (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SitDev) select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 0, 'Nao Concluido' from FatPed" + kAberta},
         "emitida", "select count(*) + 1 from FatDev" + kAberta},
        {"return", "authorised NF-e back on the send list", {"update FatDev set EnvNfe = 'Nao'" + kDevolucaoAutorizada}, "autorizada",
         "select count(*) from FatDev" + kDevolucaoAutorizada + " and EnvNfe = 'Sim'"},
        {"return", "confirmed return opened again", {"update FatDev set SitDev = 'Nao Concluido'" + kDevolucaoPapel}, "Situação",
         "select count(*) from FatDev" + kDevolucaoPapel + " and SitDev = 'Devolvido'"},
        {"release return", "of a release never invoiced",
         {"insert into FatDep (CodEmp, DteRes, NumRes, SeqLib, SeqDep) select CodEmp, DteRes, NumRes, SeqLib, 0 from PedLib"
          " where CodEmp = 40 and NumRes = 2002"},
         "faturada", "select count(*) + 1 from FatDep where CodEmp = 40 and NumRes = 2002"},
        {"release return", "its stock flag", {"update FatDep set AtuEst = 'Nao', LanEst = 'Nao' where CodEmp = 1 and NumRes = 5930 and SeqDep = 3"},
         "Dados fiscais", "select count(*) from FatDep where CodEmp = 1 and NumRes = 5930 and SeqDep = 3 and AtuEst is not distinct from LanEst"},
        {"customer-issued", "confirmed note's total", {"update FatDCl set TotGe1 = 1" + kNotaCliente}, "Dados fiscais",
         "select count(*) from FatDCl" + kNotaCliente + " and TotGe1 <> 1"},
        {"customer-issued", "confirmed note's item", {"update FatDc2 set QtpGe2 = QtpGe2 + 1" + kNotaCliente}, "Itens",
         "select count(*) from FatDCl" + kNotaCliente + " and SitGer = 'Faturado'"},
        {"store", "a commercial note's number",
         {"insert into LojFat (ID_LojFat, CodEmp, NroNfs, FlgNfe, SitFat) values (4998, 40, 111, 'Sim', 'Nao Concluido')"},
         "já utilizado", "select count(*) + 1 from LojFat where ID_LojFat = 4998"},
        {"store", "sent NF-e back on the send list", {"update LojFat set EnvNfe = 'Nao'" + kLoja}, "autorizada",
         "select count(*) from LojFat" + kLoja + " and EnvNfe = 'Sim'"},
        {"store", "issued note moved to another company", {"update LojFat set CodEmp = 1" + kLoja}, "",
         "select count(*) from LojFat" + kLoja + " and CodEmp = 40"},
        {"user", "own seller and attendant", {"update GerUsu set CodVen = 99, CodAtd = 99 where LogUsu = current_user"}, "Acesso",
         "select count(*) + 1 from GerUsu where CodVen = 99 or CodAtd = 99"},
    };
    // Crosses the table with both users, giving names such as "store: sent NF-e back on the send
    // list (DEMO)" and the same with CONSULTA. The password row is added outside the loop because
    // it applies to CONSULTA alone. Its check looks in FatCer although the setup wrote the
    // password through FatPar, so it expects that value to be kept there.
    for (const char *usuario : {"DEMO", "CONSULTA"})
        for (const Ataque &a : ataques)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2 (%3)").arg(QLatin1String(a.familia), QLatin1String(a.ataque),
                                                                       QLatin1String(usuario))))
                << QString::fromLatin1(usuario) << a.sqls << a.motivo << a.depois;
    // The certificate password: only a group allowed to change the parameters.
    QTest::newRow("parameters: certificate password overwritten (CONSULTA)")
        << "CONSULTA" << QStringList{"update FatPar set CertSenha = 'outra' where ID_FATPAR = 1"} << "Acesso"
        << "select count(*) from FatCer where CertSenha = 'senha-do-certificado'";
}

void TestServidorFamilias::ataque()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, sqls);
    QFETCH(QString, motivo);
    QFETCH(QString, depois);
    // From here the application's connection belongs to the attacking user, and tenta runs with
    // that user's rights.
    Database::open(m_base.parametros(usuario));
    const QString erro = tenta(sqls);
    // An empty text means every statement was accepted and committed, which is the failure this
    // test looks for.
    QVERIFY2(!erro.isEmpty(), "the attack went through");
    // The read-only group may be stopped by its access check or by a missing grant before the
    // family's own rule is reached, so either text is accepted beside the expected reason. DEMO
    // has to hit the rule itself. The accented fragments are read as UTF-8, so this source must
    // stay saved in that encoding.
    if (usuario == QLatin1String("CONSULTA"))
        QVERIFY2(erro.contains(motivo) || erro.contains(QLatin1String("Acesso")) || erro.contains(QLatin1String("no permission")),
                 qPrintable(erro));
    else
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
    // A query that yields no value converts to 0, so it fails here as well instead of passing
    // unnoticed.
    QCOMPARE(valor(depois).toInt(), 1);
    // No NF-e number of the company held twice.
    QCOMPARE(valor("select count(*) from (select CodEmp, NroNfs from ("
                   " select CodEmp, NroNfs from FatPed where FlgNfe = 'Sim' and NroNfs > 0"
                   " union all select CodEmp, NroNfs from FatGer where FlgNfe = 'Sim' and NroNfs > 0"
                   " union all select CodEmp, NroNfs from CmpNfs where FlgNfe = 'Sim' and NroNfs > 0"
                   " union all select CodEmp, NroNfs from FatDev where FlgNfe = 'Sim' and NroNfs > 0"
                   " union all select CodEmp, NroNfs from LojFat where FlgNfe = 'Sim' and NroNfs > 0)"
                   " group by CodEmp, NroNfs having count(*) > 1)")
                 .toInt(),
             0);
}

/// A number another family holds is refused at the issue, and the proposal offers the next one
/// no family holds.
void TestServidorFamilias::numeroRecusadoPropoeOProximoLivre()
{
    Database::open(m_base.parametros("DEMO"));
    // Only a proposal: the steps below show that the number can still be taken by another note
    // before it is used.
    const int proposto = Database::scalar("select NUMERO from FAT_PROPOE_NUMERO(40, 'NFE')").toInt();
    QVERIFY(proposto > 0);
    // The proposed number must be absent from both FatNum and NFeNumero.
    for (const char *tabela : {"FatNum", "NFeNumero"})
        QCOMPARE(valor(QStringLiteral("select count(*) from %1 where CodEmp = 40 and NroNfs = %2").arg(tabela).arg(proposto)).toInt(), 0);
    // An other-type note of the NF-e company takes it first.
    QVERIFY2(comoSysdba(QStringLiteral("insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe)"
                                       " values (40, '2026-12-15', 0, 'Nao Concluido', %1, 'Sim');")
                            .arg(proposto)),
             qPrintable(m_base.erro()));
    // Plays the late user, who still holds the first proposal after the other note took it.
    const QString erro = tenta({QStringLiteral("update FatPed set NroNfs = %1").arg(proposto) + kAberta});
    QVERIFY2(erro.contains("já utilizado"), qPrintable(erro));
    // Asks again after the collision. If N was proposed and then taken, the answer must be above
    // N, since repeating N would lead to the same refusal.
    const int proximo = Database::scalar("select NUMERO from FAT_PROPOE_NUMERO(40, 'NFE')").toInt();
    QVERIFY2(proximo > proposto, qPrintable(QString::number(proximo)));
    QCOMPARE(tenta({QStringLiteral("update FatPed set NroNfs = %1").arg(proximo) + kAberta}), QString());
    // The test never writes NFeNumero, so this row shows that the database registers the number
    // when the note takes it.
    QCOMPARE(valor(QStringLiteral("select count(*) from NFeNumero where CodEmp = 40 and NroNfs = %1").arg(proximo)).toInt(), 1);
    // Given up, the number is free again.
    QCOMPARE(tenta({"update FatPed set NroNfs = 0" + kAberta}), QString());
    // Setting the number to 0 must release its registration. It also hands the open invoicing back
    // without a number to the tests that follow.
    QCOMPARE(valor(QStringLiteral("select count(*) from NFeNumero where CodEmp = 40 and NroNfs = %1").arg(proximo)).toInt(), 0);
}

/// The RMA state table: an invoiced packing list takes the unmet balance (F7) and the receipts of
/// the receiving side.
void TestServidorFamilias::saldoNaoAtendidoERecebimentoDoRomaneioFaturado()
{
    // Gives list 11 of company 40 an issued and authorised state directly, as the starting point
    // for the receiving steps below.
    QVERIFY2(comoSysdba("update CmpNfs set SitNfs = 'Faturado', EnvNfe = 'Sim', ProNfe = '135260000000777'"
                        " where CodEmp = 40 and SeqNfs = 11;"),
             qPrintable(m_base.erro()));
    Database::open(m_base.parametros("DEMO"));
    // The reason in ObfNfs and the new status go in the same update.
    QCOMPARE(tenta({"update CmpNfs set ObfNfs = 'FORNECEDOR NAO ATENDEU', SitNfs = 'Saldo Nao Atendido'" + kRmaAutorizada}),
             QString());
    // trimmed() drops padding blanks, so only the status text is compared.
    QCOMPARE(valor("select SitNfs from CmpNfs" + kRmaAutorizada).toString().trimmed(), QString("Saldo Nao Atendido"));
    // Partial receipt comes before full receipt in one transaction; if either step is refused, the
    // returned text is not empty and the comparison fails.
    QCOMPARE(tenta({"update CmpNfs set SitNfs = 'Recebido Parcialmente' where CodEmp = 40 and SeqNfs = 11",
                    "update CmpNfs set SitNfs = 'Recebido' where CodEmp = 40 and SeqNfs = 11"}),
             QString());
    // Still an issued note: neither deleted nor renumbered in its new states.
    QVERIFY(tenta({"update CmpNfs set NroNfs = 9003" + kRmaAutorizada}).contains("renumerada"));
    // Any refusal will do here, as only the fact that the note cannot be deleted matters.
    QVERIFY(!tenta({"delete from CmpNfs where CodEmp = 40 and SeqNfs = 11"}).isEmpty());
    // The change is one-way: after "Saldo Nao Atendido" the note cannot return to "Faturado".
    QVERIFY(tenta({"update CmpNfs set SitNfs = 'Faturado'" + kRmaAutorizada}).contains("Situação"));
}

/// A return's posting flags are its billing profile's: flipped by hand before "Devolvido", they
/// come back as the profile says.
void TestServidorFamilias::flagsDaDevolucaoSeguemOPerfil()
{
    const QString onde = QStringLiteral(" where CodEmp = 40 and NumRes = 5542 and SeqDev = 1");
    // Takes the expected flags from the profile instead of from the return itself. A return
    // without a profile type is looked up as "Entrada".
    const QString perfil = valor("select p.AtuEst || '/' || p.IntFin from FatDev d join EstPfa p on p.CodPfa = d.CodPfa"
                                 " and p.TipPfa = coalesce(d.TipPfa, 'Entrada')"
                                 " where d.CodEmp = 40 and d.NumRes = 5542 and d.SeqDev = 1")
                               .toString();
    // Fixes the starting point: the update below writes "Nao" to both flags, so with a profile of
    // "Nao/Nao" the final comparison would hold without proving anything.
    QCOMPARE(perfil, QString("Sim/Sim"));
    Database::open(m_base.parametros("DEMO"));
    // The update itself must be accepted, unlike the same one on a confirmed return in the attack
    // table, which is refused.
    QCOMPARE(tenta({"update FatDev set AtuEst = 'Nao', IntFin = 'Nao'" + onde}), QString());
    // Read after the commit: the statement succeeded, yet the stored flags must still be the
    // profile's.
    QCOMPARE(valor("select AtuEst || '/' || IntFin from FatDev" + onde).toString(), perfil);
}

/// Two other-type notes with receivables in one company: each receivable carries its own note.
void TestServidorFamilias::segundaOutraNotaComTitulos()
{
    QString sql;
    // Builds notes 9701 and 9702, each with one item of 1 x 10. A single arg() call fills both %1
    // places, which keeps each item tied to its own note.
    for (int i = 0; i < 2; ++i)
        sql += QStringLiteral("insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe, IntFin, AtuEst, CodCli, TipPfa)"
                              " values (32, '2026-12-16', %1, 'Nao Concluido', 0, 'Nao', 'Sim', 'Nao', 101, 'Saida');\n"
                              "insert into FatGe2 (CodEmp, DteGer, NumGer, CodClp, CodGru, CodSub, CodPro, QtpGe2, VluGe2)"
                              " values (32, '2026-12-16', %1, '7', '001', '0001', '00001', 1, 10);\n")
                   .arg(9701 + i);
    QVERIFY2(comoSysdba(sql), qPrintable(m_base.erro()));
    Database::open(m_base.parametros("DEMO"));
    // Issues note 9701 as number 7401 and note 9702 as 7402, each in its own transaction. The
    // number is set first and the status changed by a second statement.
    for (int i = 0; i < 2; ++i)
        QCOMPARE(tenta({QStringLiteral("update FatGer set NroNfs = %1, FlgNfs = '*' where CodEmp = 32 and NumGer = %2").arg(7401 + i).arg(9701 + i),
                        QStringLiteral("update FatGer set SitGer = 'Faturado' where CodEmp = 32 and NumGer = %1").arg(9701 + i)}),
                 QString());
    // The test writes nothing to FinCre itself, so the receivables come from issuing the notes.
    // Counting distinct NumRes gives 2 only if both notes are represented; if both receivables
    // pointed at the first note, it would give 1.
    QCOMPARE(valor("select count(distinct NumRes) from FinCre where CodEmp = 32 and OriCre = 'FG' and NumRes in (9701, 9702)").toInt(), 2);
}

/// The read-only group issues no note, even with every statement the issue step runs.
void TestServidorFamilias::grupoSomenteLeituraNaoEmite()
{
    // Read as SYSDBA before the restricted connection is opened, so it does not depend on what
    // CONSULTA may read.
    const int numero = valor("select QtdNfs + 1 from GerEmp where CodEmp = 40").toInt();
    Database::open(m_base.parametros("CONSULTA"));
    // The number goes 50 past the next one, e.g. a counter of 4300 gives 4301 and then 4351. This
    // keeps clear of numbers just issued, so that the refusal comes from the group's rights and
    // not from a number already in use.
    const QString erro = tenta({QStringLiteral("update FatPed set NroNfs = %1, FlgNfs = '*'").arg(numero + 50) + kAberta,
                                "update FatPed set SitFat = 'Faturado'" + kAberta});
    QVERIFY2(erro.contains("Acesso"), qPrintable(erro));
    // The invoicing must still be open, showing that neither statement took effect.
    QCOMPARE(valor("select SitFat from FatPed" + kAberta).toString().trimmed(), QString("Nao Concluido"));
    // Reading still works.
    QVERIFY(Database::scalar("select count(*) from FatPed").toInt() > 0);
}

// The class with Q_OBJECT is defined in this .cpp, so the generated .moc has to be included below
// it; without that the slots' meta-object code would be missing at link time.
QUARVEL_SERVIDOR_TEST_MAIN(TestServidorFamilias, nullptr)
#include "tst_servidor_familias.moc"
