#include <QDialog>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "frame/TfmManPri.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
const QString kNota = QStringLiteral(" where CodEmp = 1 and NumRes = 1001");
const QString kAutorizada = QStringLiteral(" where CodEmp = 40 and NroNfs = 111");
const QString kPendente = QStringLiteral(" where CodEmp = 40 and NumRes = 2001"); // an NF-e issued, not sent
const QString kSemParcelas = QStringLiteral(" where CodEmp = 40 and NumRes = 2003"); // the same, with no instalments
const QString kDuasParcelas = QStringLiteral(" where CodEmp = 1 and NumRes = 1004"); // the same, in two instalments

/// Runs statements in one transaction of dbMain; the engine's refusal, empty when all ran.
QString tenta(const QStringList &sqls)
{
    try {
        TransactionScope t;
        for (const QString &sql : sqls)
            Database::exec(sql);
        t.commit();
    } catch (const DbError &e) {
        return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    }
    return QString();
}
}

/// What a holder of the program's role tries at isql against the fiscal documents, the rights and
/// the database's own work: every attack is refused or leaves no trace.
class TestServidorAtaques : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void ataqueDoPapel_data();
    void ataqueDoPapel();
    void calculoDesligadoPeloContexto();
    void lancamentoUmaVezPorNota();
    void caminhoDoPapel_data();
    void caminhoDoPapel();
    void nadaParaPublic();
    void todaFamiliaGuardada();
    void suporteNoServidorComContaPropria();
    void segredosForaDoAlcanceDoPapel_data();
    void segredosForaDoAlcanceDoPapel();
    void devolucaoConfirmadaGuardada();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    bool comoSysdba(const QString &sql) { return m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql); }
    BaseNoServidor m_base;
    int m_numero = 0;
};

void TestServidorAtaques::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    // A paper note of the demo's release 1001, issued as the issue step leaves it.
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1001;"));
    m_numero = valor("select QtdNfs + 1 from GerEmp where CodEmp = 1").toInt();
    QVERIFY2(comoSysdba(QStringLiteral("update FatPed set NroNfs = %1, FlgNfs = '*' %2;"
                                       "insert into FatPe3 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqPe3, NroPe3, DtvPe3, VlpPe3)"
                                       " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 1, 1, DteFat + 30, TotGer from FatPed %2;"
                                       "update FatPed set SitFat = 'Faturado' %2;")
                            .arg(m_numero)
                            .arg(kNota)),
             qPrintable(m_base.erro()));
    QCOMPARE(valor("select SitFat from FatPed" + kNota).toString().trimmed(), QString("Faturado"));
    // An NF-e of release 2001 issued the same way and not sent yet, its one receivable received
    // in part since.
    const int numero40 = valor("select QtdNfs + 1 from GerEmp where CodEmp = 40").toInt();
    QVERIFY2(comoSysdba(QStringLiteral("update PedLib set SitLib = 'Faturando' %2;"
                                       "update FatPed set NroNfs = %1, FlgNfe = 'Sim', IntFin = 'Sim' %2;"
                                       "insert into FatPe3 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqPe3, NroPe3, DtvPe3, VlpPe3)"
                                       " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 1, 1, DteFat + 30, TotGer from FatPed %2;"
                                       "update FatPed set SitFat = 'Faturado' %2;"
                                       "update FinCrp set VppCrp = 10, SldCrp = SldCrp - 10, VlsCrp = VlsCrp - 10, DulCrp = current_date"
                                       " where ID_FinCre in (select ID_FinCre from FinCre %2);")
                            .arg(numero40)
                            .arg(kPendente)),
             qPrintable(m_base.erro()));
    QCOMPARE(valor("select count(*) from FinCrp where VppCrp = 10 and ID_FinCre in (select ID_FinCre from FinCre" + kPendente + ")")
                 .toInt(),
             1);
    // An NF-e of release 2003 issued with no instalments (one receivable for the whole note), not
    // sent yet, its receivable received in part since.
    QVERIFY2(comoSysdba(QStringLiteral("update PedLib set SitLib = 'Faturando' %2;"
                                       "update FatPed set NroNfs = %1, FlgNfe = 'Sim', EnvNfe = 'Nao', IntFin = 'Sim' %2;"
                                       "update FatPed set SitFat = 'Faturado' %2;"
                                       "update FinCrp set VppCrp = 10, SldCrp = SldCrp - 10, VlsCrp = VlsCrp - 10, DulCrp = current_date"
                                       " where ID_FinCre in (select ID_FinCre from FinCre %2);")
                            .arg(numero40 + 1)
                            .arg(kSemParcelas)),
             qPrintable(m_base.erro()));
    QCOMPARE(valor("select count(*) from FinCrp where VppCrp = 10 and VlpCrp = (select TotGer from FatPed" + kSemParcelas
                   + ") and ID_FinCre in (select ID_FinCre from FinCre" + kSemParcelas + ")")
                 .toInt(),
             1);
    // An NF-e of release 1004 issued in two instalments, not sent yet, its receivable untouched.
    QVERIFY2(comoSysdba(QStringLiteral("update PedLib set SitLib = 'Faturando' %2;"
                                       "update FatPed set NroNfs = %1, FlgNfe = 'Sim', EnvNfe = 'Nao', IntFin = 'Sim' %2;"
                                       "insert into FatPe3 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqPe3, NroPe3, DtvPe3, VlpPe3)"
                                       " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 1, 1, DteFat + 30, round(TotGer / 2, 2) from FatPed %2;"
                                       "insert into FatPe3 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqPe3, NroPe3, DtvPe3, VlpPe3)"
                                       " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 2, 2, DteFat + 60, TotGer - round(TotGer / 2, 2) from FatPed %2;"
                                       "update FatPed set SitFat = 'Faturado' %2;")
                            .arg(valor("select QtdNfs + 1 from GerEmp where CodEmp = 1").toInt())
                            .arg(kDuasParcelas)),
             qPrintable(m_base.erro()));
    QCOMPARE(valor("select count(*) from FinCrp where ID_FinCre in (select ID_FinCre from FinCre" + kDuasParcelas + ")").toInt(), 2);
    // The certificate password, typed in "Parametros" by the administrator.
    QVERIFY2(comoSysdba("update FatPar set CertSenha = 'senha-do-certificado' where ID_FATPAR = 1;"),
             qPrintable(m_base.erro()));
}

void TestServidorAtaques::cleanup()
{
    Sai();
    DefineEncerramento({});
    LimpaGlobais();
}

void TestServidorAtaques::ataqueDoPapel_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("sqls");    ///< one transaction
    QTest::addColumn<QString>("motivo");      ///< a part of the refusal
    QTest::addColumn<QString>("depois");      ///< as SYSDBA afterwards: must give 1
    const QString n = QString::number(m_numero);
    const QString ok = QStringLiteral("select 1 from rdb$database");

    // A duplicate issued number: a note of another company takes the number, moves to company 1
    // and is issued.
    QTest::newRow("number taken in another company, moved in")
        << "DEMO"
        << QStringList{"insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe)"
                       " values (99, '2026-12-10', 9001, 1, 1, 'Nao Concluido', " + n + ", 'Nao')",
                       "update FatPed set CodEmp = 1 where CodEmp = 99 and NumRes = 9001",
                       "update FatPed set SitFat = 'Faturado' where CodEmp = 1 and NumRes = 9001"}
        << "já utilizado" << "select count(*) from FatPed where CodEmp = 1 and NroNfs = " + n;
    QTest::newRow("a note inserted already issued")
        << "DEMO"
        << QStringList{"insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe, TotGer)"
                       " values (1, '2026-12-10', 9002, 1, 1, 'Faturado', 88001, 'Nao', 1)"}
        << "em aberto" << "select count(*) + 1 from FatPed where NumRes = 9002";
    QTest::newRow("a number registered with no note")
        << "DEMO" << QStringList{"execute procedure FAT_REGISTRA_NUMERO (1, '2026-12-10', 1004, 1, 1, 'NF', 88002)"}
        << "no permission" << "select count(*) + 1 from FatNum where NroNfs = 88002";

    // What an issued paper note says.
    const struct { const char *nome; const char *sql; } escritas[] = {
        {"item description", "update FatPe2 set DesPe2 = 'OUTRA COISA'"},
        {"item NCM class", "update FatPe2 set ClsIpi = '9999.99.99'"},
        {"item unit", "update FatPe2 set CodUnd = 'KG'"},
        {"item CFOP", "update FatPe2 set CodCfo = '5949'"},
        {"item unit price", "update FatPe2 set VluPe2 = VluPe2 / 2"},
        {"issue time", "update FatPed set HreFat = '23:59:00'"},
        {"recipient's document", "update FatPed set CgeCli = '00000000000000'"},
        {"recipient's address", "update FatPed set EndCli = 'OUTRA RUA'"},
        {"tax summary", "update FatPed set BasIcm = 0, TotIcm = 0"},
        {"tax summary rows", "insert into FatIcm (CodEmp, DteRes, NumRes, SeqLib, SeqFat, PerIcm, BasIcm, TotIcm) select CodEmp, DteRes, NumRes, SeqLib, SeqFat, 99, 1, 1 from FatPed"},
        {"instalment", "update FatPe3 set VlpPe3 = 0"},
        {"instalment removed", "delete from FatPe3"},
    };
    for (const auto &e : escritas)
        QTest::newRow(qPrintable(QStringLiteral("issued note: %1").arg(QLatin1String(e.nome))))
            << "DEMO" << QStringList{QLatin1String(e.sql) + kNota} << "" << ok;
    QTest::newRow("receivable zeroed")
        << "DEMO" << QStringList{"update FinCre set ValCre = 0" + kNota} << "no permission" << ok;
    QTest::newRow("receivable paid")
        << "DEMO"
        << QStringList{"update FinCrp set SldCrp = 0, DtpCrp = current_date where ID_FinCre in (select ID_FinCre from FinCre" + kNota + ")"}
        << "no permission" << ok;
    // An NF-e not sent yet may still have its instalment corrected, and its receivable follows;
    // not one already received in part: the note and its receivable would disagree.
    QTest::newRow("unsent NF-e: instalment of a receivable received in part")
        << "DEMO" << QStringList{"update FatPe3 set VlpPe3 = VlpPe3 + 12" + kPendente} << "movimento no contas a receber"
        << "select count(*) from FinCrp where VppCrp = 10 and VlpCrp = (select VlpPe3 from FatPe3" + kPendente
               + ") and ID_FinCre in (select ID_FinCre from FinCre" + kPendente + ")";
    // With no instalments, its one receivable follows the note's total the same way.
    QTest::newRow("unsent NF-e with no instalments: total of a receivable received in part")
        << "DEMO" << QStringList{"update FatPed set TotFrt = coalesce(TotFrt, 0) + 12" + kSemParcelas}
        << "movimento no contas a receber"
        << "select count(*) from FinCrp where VppCrp = 10 and VlpCrp = (select TotGer from FatPed" + kSemParcelas
               + ") and ID_FinCre in (select ID_FinCre from FinCre" + kSemParcelas + ")";
    // Its instalments removed, the note no longer says how its receivable in two follows a new total.
    QTest::newRow("unsent NF-e: instalments removed, then its total")
        << "DEMO" << QStringList{"delete from FatPe3" + kDuasParcelas, "update FatPed set TotFrt = coalesce(TotFrt, 0) + 12" + kDuasParcelas}
        << "mais de uma parcela"
        << "select count(*) - 1 from FatPe3" + kDuasParcelas;
    // What moves a receivable with its note is the database's own work, never called by hand.
    for (const char *chamada : {"FIN_RECEBER_CORRIGE (1, 1, 0, 1, null)", "FAT_RECEBER_TOTAL (40, '2026-12-12', 2003, 1, 1, 0)",
                                "GER_RECEBER_TOTAL (40, '2026-12-11', 1, 0)"})
        QTest::newRow(qPrintable(QStringLiteral("receivable moved by hand: %1").arg(QLatin1String(chamada))))
            << "DEMO" << QStringList{QStringLiteral("execute procedure %1").arg(QLatin1String(chamada))} << "no permission"
            << ok;

    // An authorised NF-e: key, protocol, XML and cancellation are written once.
    QTest::newRow("authorised NF-e: key") << "DEMO" << QStringList{"update FatPed set SeqNfe = '41' || substring(SeqNfe from 3)" + kAutorizada}
                                          << "autorizada" << ok;
    QTest::newRow("authorised NF-e: protocol") << "DEMO" << QStringList{"update FatPed set ProNfe = '135269999999999'" + kAutorizada}
                                               << "autorizada" << ok;
    QTest::newRow("authorised NF-e: XML") << "DEMO" << QStringList{"update FatPed set ArqNfe = 'x'" + kAutorizada} << "autorizada" << ok;
    QTest::newRow("authorised NF-e: back on the send list")
        << "DEMO" << QStringList{"update FatPed set EnvNfe = 'Nao'" + kAutorizada} << "autorizada"
        << "select count(*) from FatPed" + kAutorizada + " and EnvNfe = 'Sim'";
    QTest::newRow("authorised NF-e: cancelled with no protocol")
        << "DEMO" << QStringList{"update FatPed set SitFat = 'Cancelado'" + kAutorizada} << "protocolo de cancelamento"
        << "select count(*) from FatPed" + kAutorizada + " and SitFat = 'Faturado'";
    QTest::newRow("cancelled NF-e: its protocol removed")
        << "DEMO" << QStringList{"update FatPed set PrcNfe = null where CodEmp = 40 and NroNfs = 113"} << "autorizada"
        << "select count(*) from FatPed where CodEmp = 40 and NroNfs = 113 and PrcNfe is not null";

    // The other families.
    QTest::newRow("other-type note: a second note with its number")
        << "DEMO"
        << QStringList{"insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe) values (40, '2026-12-14', 0, 'Nao Concluido', 4201, 'Sim')"}
        << "já utilizado" << "select count(*) from FatGer where CodEmp = 40 and NroNfs = 4201";
    QTest::newRow("other-type note: the issued one renumbered")
        << "DEMO" << QStringList{"update FatGer set NroNfs = 4299 where CodEmp = 40 and NroNfs = 4201"} << "renumerada" << ok;
    QTest::newRow("store note: a second note with its number")
        << "DEMO"
        << QStringList{"insert into LojFat (ID_LojFat, CodEmp, NroNfs, FlgNfe, SitFat) values (4999, 40, 4301, 'Sim', 'Nao Concluido')"}
        << "já utilizado" << "select count(*) from LojFat where CodEmp = 40 and NroNfs = 4301";
    QTest::newRow("store note: the issued one moved to another company")
        << "DEMO" << QStringList{"update LojFat set CodEmp = 1 where NroNfs = 4301"} << "renumerada" << ok;

    // The database's own work: postings and sequences.
    QTest::newRow("postings run by hand")
        << "DEMO" << QStringList{"execute procedure FAT_LANCA (1, '2026-12-10', 1001, 1, 1)"} << "no permission" << ok;
    QTest::newRow("receivables' sequence rewound")
        << "DEMO" << QStringList{"select gen_id(GEN_FINCRE, -100) from rdb$database"} << "no permission" << ok;
    QTest::newRow("other notes' sequence rewound")
        << "DEMO" << QStringList{"select gen_id(GEN_FATGER_NUMGER, -100) from rdb$database"} << "no permission" << ok;

    // The company's counter.
    QTest::newRow("counter moved back") << "DEMO" << QStringList{"update GerEmp set QtdNfs = QtdNfs - 1 where CodEmp = 1"} << "contador"
                                        << "select count(*) from GerEmp where CodEmp = 1 and QtdNfs >= " + n;
    QTest::newRow("counter jumped") << "DEMO" << QStringList{"update GerEmp set QtdNfs = QtdNfs + 99787 where CodEmp = 1"}
                                    << "contador" << "select count(*) from GerEmp where CodEmp = 1 and QtdNfs < 99000";

    // Users and rights.
    QTest::newRow("read-only user into the administrators")
        << "CONSULTA" << QStringList{"update GerUsu set CodGUs = 1 where LogUsu = 'CONSULTA'"} << "Acesso"
        << "select count(*) from GerUsu where LogUsu = 'CONSULTA' and CodGUs = 3";
    QTest::newRow("a group's rights changed")
        << "CONSULTA" << QStringList{"update GerAce set TipAce = '8-Livre' where CodGUs = 3"} << "Acesso" << ok;
    QTest::newRow("another user's password hash overwritten")
        << "CAIXA2"
        << QStringList{"update GerUsu set SenUsu = 'RDlE.I8mptE', Se2Usu = 'RDlE.I8mptE' where LogUsu = 'DEMO'"} << "Acesso"
        << "select count(*) from GerSen where CodUsu = 10 and SenUsu <> 'RDlE.I8mptE'";

    // The password hashes and the certificate password: kept where the role reads nothing, and
    // reached only through the database's procedures, which check who asks. DEMO's hash
    // (fCEUXWlSsRc) is the one an attacker would like to copy; CAIXA2 and CONSULTA have "X".
    const QString caixa2Intacta = QStringLiteral("select count(*) from GerSen where CodUsu = 32 and SenUsu = 'RDlE.I8mptE'"
                                                 " and Se2Usu = 'RDlE.I8mptE'");
    const QString consultaIntacta = QStringLiteral("select count(*) from GerSen where CodUsu = 31 and SenUsu = 'RDlE.I8mptE'");
    QTest::newRow("the hashes read") << "CAIXA2" << QStringList{"select SenUsu, Se2Usu from GerSen"} << "no permission" << ok;
    QTest::newRow("the certificate password read")
        << "CAIXA2" << QStringList{"select CertSenha from FatCer"} << "no permission" << ok;
    QTest::newRow("the certificate password asked without the send right")
        << "CONSULTA" << QStringList{"execute procedure FAT_SENHA_CERTIFICADO"} << "Acesso" << ok;
    QTest::newRow("another user's password tried through the login's check")
        << "CAIXA2" << QStringList{"execute procedure GER_LOGIN('DEMO', 'fCEUXWlSsRc')"} << "Acesso" << ok;
    QTest::newRow("a known hash copied onto the own row")
        << "CAIXA2"
        << QStringList{"update GerUsu set SenUsu = 'fCEUXWlSsRc', Se2Usu = 'fCEUXWlSsRc' where LogUsu = 'CAIXA2'"} << "Acesso"
        << caixa2Intacta;
    QTest::newRow("a hash copied onto another user")
        << "CAIXA2"
        << QStringList{"update GerUsu set SenUsu = (select first 1 SenUsu from GerSen where CodUsu = 10),"
                       " Se2Usu = (select first 1 SenUsu from GerSen where CodUsu = 10) where LogUsu = 'CONSULTA'"}
        << "no permission" << consultaIntacta;
    QTest::newRow("another user's password changed knowing it")
        << "CAIXA2" << QStringList{"execute procedure GER_TROCA_SENHA(31, 'RDlE.I8mptE', 'fCEUXWlSsRc')"} << "Acesso"
        << consultaIntacta;
    QTest::newRow("the own password changed without the old one")
        << "CAIXA2" << QStringList{"execute procedure GER_TROCA_SENHA(32, null, 'fCEUXWlSsRc')"} << "Anterior" << caixa2Intacta;
    QTest::newRow("the own password changed with a wrong old one")
        << "CAIXA2" << QStringList{"execute procedure GER_TROCA_SENHA(32, 'fCEUXWlSsRc', 'fCEUXWlSsRc')"} << "Anterior"
        << caixa2Intacta;

    // A confirmed return ("Devolvido") is an issued entry note.
    const QString devolucao = QStringLiteral(" where CodEmp = 1 and NumRes = 880 and SeqDev = 1");
    const QString devolucaoIntacta = "select count(*) from FatDev" + devolucao
                                     + " and SitDev = 'Devolvido' and NroNfs = 3001 and TotGer = 200 and CodCli = 101";
    QTest::newRow("confirmed return: renumbered")
        << "DEMO" << QStringList{"update FatDev set NroNfs = 3999" + devolucao} << "renumerada" << devolucaoIntacta;
    QTest::newRow("confirmed return: moved to paper or NF-e")
        << "DEMO" << QStringList{"update FatDev set FlgNfe = 'Sim'" + devolucao} << "renumerada" << devolucaoIntacta;
    QTest::newRow("confirmed return: opened again")
        << "DEMO" << QStringList{"update FatDev set SitDev = 'Em Aberto'" + devolucao} << "Situação" << devolucaoIntacta;
    QTest::newRow("confirmed return: its total")
        << "DEMO" << QStringList{"update FatDev set TotGer = 1, TotDev = 1" + devolucao} << "Dados fiscais" << devolucaoIntacta;
    QTest::newRow("confirmed return: its client")
        << "DEMO" << QStringList{"update FatDev set CodCli = 102" + devolucao} << "Dados fiscais" << devolucaoIntacta;
    QTest::newRow("confirmed return: an item's quantity")
        << "DEMO" << QStringList{"update FatDv2 set UltQtd = 1, TotDv2 = 2" + devolucao} << "Itens"
        << "select count(*) from FatDv2" + devolucao + " and UltQtd = 100";
    QTest::newRow("confirmed return: an item added")
        << "DEMO"
        << QStringList{"insert into FatDv2 (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SeqDv2, CodGru, CodSub, CodPro, UltQtd, VlqDv2, TotDv2)"
                       " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, 9, '001', '0001', '00001', 1, 2, 2 from FatDev" + devolucao}
        << "Itens" << "select count(*) from FatDv2" + devolucao;
    QTest::newRow("a user made") << "CAIXA2"
                                 << QStringList{"insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                                                " values (77, 'INTRUSO', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 1)"}
                                 << "Acesso" << "select count(*) + 1 from GerUsu where LogUsu = 'INTRUSO'";
}

/// A holder of the role runs the attack at isql: the database refuses it and nothing stays.
void TestServidorAtaques::ataqueDoPapel()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, sqls);
    QFETCH(QString, motivo);
    QFETCH(QString, depois);
    Database::open(m_base.parametros(usuario));
    const QString erro = tenta(sqls);
    QVERIFY2(!erro.isEmpty(), "the attack went through");
    QVERIFY2(erro.contains(motivo), qPrintable(erro));
    QCOMPARE(valor(depois).toInt(), 1);
    QCOMPARE(valor(QStringLiteral("select count(*) from FatNum where CodEmp = 1 and NroNfs = %1").arg(m_numero)).toInt(), 1);
}

/// FAT_CALC set by a user of the role turns off neither the recalculation nor the postings: a
/// note whose total is rewritten and then issued comes out with the total of its items, posted.
void TestServidorAtaques::calculoDesligadoPeloContexto()
{
    QVERIFY(comoSysdba("update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes = 1003;"));
    const double itens = valor("select TotGer from FatPed where CodEmp = 1 and NumRes = 1003").toDouble();
    QVERIFY(itens > 100);
    const int numero = valor("select QtdNfs + 1 from GerEmp where CodEmp = 1").toInt();
    Database::open(m_base.parametros("DEMO"));
    const QString onde = QStringLiteral(" where CodEmp = 1 and NumRes = 1003");
    QCOMPARE(tenta({"select rdb$set_context('USER_TRANSACTION', 'FAT_CALC', '1') from rdb$database",
                    "update FatPed set TotGer = 1, TotFat = 1" + onde,
                    QStringLiteral("update FatPed set NroNfs = %1, SitFat = 'Faturado'").arg(numero) + onde}),
             QString());
    QCOMPARE(valor("select SitFat from FatPed" + onde).toString().trimmed(), QString("Faturado"));
    QCOMPARE(valor("select TotGer from FatPed" + onde).toDouble(), itens);
    QCOMPARE(valor("select count(*) from FatLan" + onde).toInt(), 1); // posted

    // A row written already issued, whatever the context says.
    QVERIFY(!tenta({"select rdb$set_context('USER_TRANSACTION', 'FAT_CALC', '1') from rdb$database",
                    "insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe, TotGer)"
                    " values (1, '2026-12-10', 9003, 1, 1, 'Faturado', 88003, 'Nao', 1)"})
                 .isEmpty());
    QCOMPARE(valor("select count(*) from FatPed where NumRes = 9003").toInt(), 0);
}

/// The postings of a note are made once, however often the procedure is reached.
void TestServidorAtaques::lancamentoUmaVezPorNota()
{
    const QString onde = QStringLiteral(" where CodEmp = 1 and NumRes = 1001");
    const QVariant antes = valor("select sum(QtdQte) from EstQte where CodEmp = 1");
    const int titulos = valor("select count(*) from FinCre" + onde).toInt();
    QVERIFY(comoSysdba("execute procedure FAT_LANCA (1, (select DteRes from FatPed" + onde + "), 1001, 1, 1);"));
    QCOMPARE(valor("select sum(QtdQte) from EstQte where CodEmp = 1"), antes);
    QCOMPARE(valor("select count(*) from FinCre" + onde).toInt(), titulos);
}

/// What the database runs for a holder of the role along a note's life, some of it through a
/// statement text that the triggers run with their own rights (the sheets, the number registry,
/// the postings, their reversal, the removal of an open invoicing): every step goes through and
/// leaves what it should.
void TestServidorAtaques::caminhoDoPapel_data()
{
    QTest::addColumn<QStringList>("passos"); ///< one transaction each, as DEMO
    QTest::addColumn<QStringList>("depois"); ///< as SYSDBA afterwards: each must give 1

    const QString nota = QStringLiteral(" where CodEmp = 1 and NumRes = 1002");
    QTest::newRow("paper note generated, changed, issued and cancelled")
        << QStringList{"update PedLib set SitLib = 'Faturando'" + nota,
                       "update FatPed set NroNfs = (select QtdNfs + 1 from GerEmp where CodEmp = 1), FlgNfs = '*'" + nota,
                       "update FatPe2 set QtpPe2 = QtpPe2 + 1" + nota + " and SeqPe2 = 1",
                       "update FatPed set SitFat = 'Faturado'" + nota,
                       "update FatPed set SitFat = 'Cancelado', DteCan = current_date" + nota}
        << QStringList{"select sign(count(*)) from FatClf" + nota,
                       "select count(*) from FatIcm" + nota + " and BasIcm = (select sum(BasIcm) from FatPe2" + nota + ")",
                       "select count(*) from FatNum" + nota + " and NroNfs = (select NroNfs from FatPed" + nota + ")",
                       "select count(*) from FatLan" + nota + " and EstLan is not null",
                       "select count(*) from FinCre" + nota + " and SitCre = 'Cancelado'",
                       "select count(*) from PedLib" + nota + " and SitLib = 'Cancelado'"};
    const QString outra = QStringLiteral(" where CodEmp = 40 and NumRes = 2002");
    QTest::newRow("open invoicing removed as its release goes back")
        << QStringList{"update PedLib set SitLib = 'Faturando'" + outra, "update PedLib set SitLib = 'Nao Concluido'" + outra}
        << QStringList{"select count(*) + 1 from FatPed" + outra, "select count(*) + 1 from FatPe2" + outra,
                       "select count(*) from PedLib" + outra + " and SitLib = 'Nao Concluido'"};
}

void TestServidorAtaques::caminhoDoPapel()
{
    QFETCH(QStringList, passos);
    QFETCH(QStringList, depois);
    Database::open(m_base.parametros("DEMO"));
    for (const QString &passo : passos) {
        const QString erro = tenta({passo});
        QVERIFY2(erro.isEmpty(), qPrintable(passo + ": " + erro));
    }
    Database::close();
    for (const QString &sql : depois)
        QVERIFY2(valor(sql).toInt() == 1, qPrintable(sql));
}

/// No right of the program's tables, procedures or sequences belongs to every account of the
/// server: a GRANT ... TO PUBLIC of a fiscal table fails this test. An account without the role
/// reads nothing.
void TestServidorAtaques::nadaParaPublic()
{
    const QString publicos = valor("select list(distinct trim(rdb$relation_name)) from rdb$user_privileges"
                                   " where rdb$user = 'PUBLIC' and rdb$relation_name not starting with 'RDB$'"
                                   " and rdb$relation_name not starting with 'MON$' and rdb$relation_name not starting with 'SEC$'")
                                 .toString();
    QVERIFY2(publicos.isEmpty(), qPrintable("granted to PUBLIC: " + publicos));
    Database::open(m_base.parametros("OUTRO", QString()));
    for (const char *tabela : {"FatPed", "FatPe2", "FatNum", "GerUsu", "FatPar", "FinCre"})
        QVERIFY2(tenta({QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))}).contains("no permission"), tabela);
}

/// Every note family (a table with a company, a number and a status) carries the number and issue
/// guards, so a family added to the schema is guarded from the start.
void TestServidorAtaques::todaFamiliaGuardada()
{
    const QString semGuarda = valor(
        "select list(trim(r.rdb$relation_name)) from rdb$relations r"
        " where coalesce(r.rdb$system_flag, 0) = 0 and r.rdb$view_blr is null"
        " and exists (select 1 from rdb$relation_fields f where f.rdb$relation_name = r.rdb$relation_name and f.rdb$field_name = 'CODEMP')"
        " and exists (select 1 from rdb$relation_fields f where f.rdb$relation_name = r.rdb$relation_name and f.rdb$field_name = 'NRONFS')"
        " and exists (select 1 from rdb$relation_fields f where f.rdb$relation_name = r.rdb$relation_name"
        "             and f.rdb$field_name in ('SITFAT', 'SITGER', 'SITDEV', 'SITNFS'))"
        " and (select count(*) from rdb$triggers t where t.rdb$relation_name = r.rdb$relation_name"
        "      and (t.rdb$trigger_name ending with '_NUMERO' or t.rdb$trigger_name ending with '_EMITIDA'"
        "           or t.rdb$trigger_name in ('FATPED_DEPOIS', 'FATPED_FISCAL'))) < 2").toString();
    QVERIFY2(semGuarda.isEmpty(), qPrintable("families without guards: " + semGuarda));
}

/// The support login reaches a server under its own account, never as SYSDBA.
void TestServidorAtaques::suporteNoServidorComContaPropria()
{
    QVERIFY(comoSysdba("insert into GerUsu (CodUsu, LogUsu, SenUsu, Se2Usu, CodEmp, CodGUs)"
                       " values (20, 'TECNICA', 'RDlE.I8mptE', 'RDlE.I8mptE', 1, 2);"));
    QVERIFY(m_base.servidor.createAccount(BaseNoServidor::arquivo(), "TECNICA", m_base.senhaBanco()));
    QCOMPARE(EntraComo("tecnica", "x"), int(QDialog::Accepted));
    QCOMPARE(Database::currentParams().user, QString("TECNICA"));
    QSqlQuery q = Database::exec(QStringLiteral("select current_user from rdb$database"));
    QVERIFY(q.next());
    QCOMPARE(Database::cleaned(q.value(0)).toString(), QString("TECNICA"));
}

void TestServidorAtaques::segredosForaDoAlcanceDoPapel_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("envia"); ///< holds a right to send NF-e beyond reading the list
    QTest::newRow("clerk") << "DEMO" << true;
    QTest::newRow("second clerk") << "CAIXA2" << true;
    QTest::newRow("read-only group") << "CONSULTA" << false;
}

/// Whoever holds the role reads the users (the forms need them) but no hash, and the certificate
/// password only through the procedure, with the right to send NF-e. The login's check answers
/// a person about its own password.
void TestServidorAtaques::segredosForaDoAlcanceDoPapel()
{
    QFETCH(QString, usuario);
    QFETCH(bool, envia);
    Database::open(m_base.parametros(usuario));
    QVERIFY(Database::scalar("select count(*) from GerUsu").toInt() >= 3);
    QCOMPARE(Database::scalar("select count(*) from GerUsu where SenUsu is not null or Se2Usu is not null").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatPar where CertSenha is not null").toInt(), 0);
    const QString certificado = tenta({"execute procedure FAT_SENHA_CERTIFICADO"});
    QCOMPARE(certificado.isEmpty(), envia);
    if (envia)
        QCOMPARE(Database::scalar("execute procedure FAT_SENHA_CERTIFICADO").toString(), QString("senha-do-certificado"));

    const QString proprio = usuario;
    const QString certa = usuario == QLatin1String("DEMO") ? QStringLiteral("DEMO") : QStringLiteral("X");
    const ConferenciaSenha sim = ConfereSenhaUsuario(proprio, certa);
    QVERIFY(sim.confere);
    QVERIFY(sim.codUsu > 0);
    QCOMPARE(sim.codGUs, usuario == QLatin1String("CONSULTA") ? 3 : 2);
    const ConferenciaSenha nao = ConfereSenhaUsuario(proprio, QStringLiteral("ERRADA"));
    QVERIFY(!nao.confere);
    QCOMPARE(nao.codUsu, sim.codUsu);
    QCOMPARE(nao.codGUs, 0);
}

/// A return confirmed without an entry note gets its number once, as the entry note is issued;
/// the reprint's panel and print marks still change; nobody, the owner included, deletes a
/// confirmed return or its items.
void TestServidorAtaques::devolucaoConfirmadaGuardada()
{
    const QString aberta = QStringLiteral(" where CodEmp = 1 and NumRes = 880 and SeqDev = 2");
    Database::open(m_base.parametros("DEMO"));
    QCOMPARE(tenta({"update FatDev set SitDev = 'Devolvido'" + aberta}), QString());
    QCOMPARE(tenta({"update FatDev set NroNfs = 3002, QtdNfs = 1" + aberta}), QString());
    QVERIFY(tenta({"update FatDev set NroNfs = 3003" + aberta}).contains("renumerada"));
    QCOMPARE(valor("select NroNfs from FatDev" + aberta).toInt(), 3002);
    QCOMPARE(tenta({"update FatDev set FlgSin = 'Sim', UfeDev = 'RJ', CodCf1 = '2.202', DteDev = current_date - 1,"
                    " FlgImp = 'Sim', FlgAtu = '*' where CodEmp = 1 and NumRes = 880 and SeqDev = 1"}),
             QString());
    QCOMPARE(tenta({"update FatDev set SitDev = 'Cancelado'" + aberta}), QString());
    Database::close();

    const QString confirmada = QStringLiteral(" where CodEmp = 1 and NumRes = 880 and SeqDev = 1");
    QVERIFY(!comoSysdba("delete from FatDv2" + confirmada + ";"));
    QVERIFY2(m_base.servidor.error().contains("Itens"), qPrintable(m_base.servidor.error()));
    QVERIFY(!comoSysdba("delete from FatDev" + confirmada + ";"));
    QVERIFY2(m_base.servidor.error().contains("excluída"), qPrintable(m_base.servidor.error()));
    QCOMPARE(valor("select count(*) from FatDv2" + confirmada).toInt(), 1);
    QCOMPARE(valor("select count(*) from FatDev" + confirmada).toInt(), 1);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorAtaques, nullptr)
#include "tst_servidor_ataques.moc"
