// The completion dialog in the return model, on a return's own columns (FatDev): the direction
// and CFOPs shown, the nature editable, the carrier's NF-e state and city taken with its code, the
// delivery address always required with the one message, the billing standard's IPI situation
// read at F12, Esc leaving the return as stored; the nature and delivery address of an entry NF-e
// not sent yet may be completed, those of a sent one stay.

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "sending/EnvioNotasNFe.h"
#include "sending/TfmManCn1_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

const TipoNota &tipo() { return EntradaDevolucao::tipo(VarianteNota::NFe); }

const ChaveNota kChave{40, QDate(2026, 12, 14), 55920, 1, 1, 1};

QVariant valor(const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatDev where CodEmp = 40 and NumRes = 55920").arg(QLatin1String(coluna))));
}

/// Return 5920 of company 40, its entry NF-e issued, waiting: carrier 1 by code and name only,
/// the billing and delivery addresses of client 401 with their NF-e ids.
void insereDevolucao()
{
    Database::exec(QStringLiteral(
        "INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SITDEV, NRONFS, CODCLI, CODVEN, CODPFA, "
        "TIPPFA, DTEDEV, FLGNOT, FLGNFE, ENVNFE, FLGSAI, FLGENT, DESNAT, CODCF1, CODCF2, TIPFRT, ALTVOL, CODTRA, NOMTRA, "
        "TEFCLI, ENFCLI, NRFCLI, BAFCLI, CIFCLI, UFFCLI, CEFCLI, ID_FINUFF, ID_FINCIF, TENCLI, ENDCLI, NUMCLI, BAICLI, "
        "CIDCLI, UFECLI, CEPCLI, ID_FINUFE, ID_FINCIE) "
        "VALUES (40, '2026-12-14', 55920, 1, 1, 1, 'Devolvido', 5920, 401, 1, 'DEVNF', 'Entrada', '2026-12-14', 'Sim', "
        "'Sim', 'Nao', ' ', 'X', 'DEVOLUCAO DE VENDA', '1.202', '2.202', '9', 1, 1, 'RAPIDO', 'RUA', 'DOS PINHEIROS', "
        "'1500', 'PINHEIROS', 'SAO PAULO', 'SP', '05422001', 35, 1, 'RUA', 'DOS PINHEIROS', '1500', 'PINHEIROS', "
        "'SAO PAULO', 'SP', '05422001', 35, 1)"));
}

/// Runs the dialog on the return; `acao` drives it; its result.
QString completa(const std::function<void(TfmManCn1_NFE &)> &acao)
{
    TfmManCn1_NFE dlg(tipo(), kChave, nullptr);
    ModalRunner::enqueue([&](QDialog *d) {
        QCOMPARE(d, &dlg);
        acao(dlg);
    });
    dlg.Executa();
    return dlg.Confirmado;
}

} // namespace

class TestCompletudeDevolucao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void init()
    {
        LimpaGlobais();
        m_db = std::make_unique<TestDatabase>(true);
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        gDireitos = QStringLiteral("SSSSS");
        Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, CODCF1, CODCF2, INTFIN, ATUEST, MODPFA) "
                                      "VALUES ('DEVNF', 'Entrada', 'DEVOLUCAO NFE', '1202', '2202', 'Nao', 'Nao', "
                                      "'Devolucoes')"));
        insereDevolucao();
    }
    void cleanup()
    {
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    // The return's screen: direction and CFOPs shown only, the nature first and editable, the
    // freight of the return, no embarkation; the dialog named and captioned as the returns'.
    void tela()
    {
        completa([](TfmManCn1_NFE &d) {
            QCOMPARE(d.objectName(), QStringLiteral("fmManNF1_NFE"));
            QCOMPARE(d.windowTitle(), QStringLiteral("Devoluções - Notas Fiscais (Comercial) - Emissão de nota fiscal eletrônica"));
            QCOMPARE(d.EdFlgEnt->text(), QStringLiteral("X"));
            QCOMPARE(d.EdCodCf2->text(), QStringLiteral("2.202"));
            for (TdxDBColorEdit *w : {d.EdFlgSai, d.EdFlgEnt, d.EdCodCf1, d.EdCodCf2})
                QVERIFY(!w->isEnabled());
            // The entry note's freight mode is completed here too: the NF-e needs it.
            QVERIFY(d.EdTipFrt->isEnabled() && !d.EdTipFrt->isReadOnly());
            QCOMPARE(d.EdTipFrt->text(), QStringLiteral("9"));
            QVERIFY(!d.EdUfEMB && !d.edLocEmb);
            QCOMPARE(QApplication::focusWidget(), d.EdDesNat);
            QVERIFY(!d.EdDesNat->isReadOnly());
            QTest::keyClick(&d, Qt::Key_Escape);
        });
    }

    // F12's checks in their order, each with the one message on its field; nothing written.
    void f12_data()
    {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<QString>("controle");
        QTest::newRow("completa") << "" << "";
        QTest::newRow("transportadora só com código e nome") << "UfeTra = null, Id_TraUfe = null" << "";
        QTest::newRow("só o CEP da transportadora") << "CepTra = '01001000'" << "EdUfeTra";
        QTest::newRow("CEP e UF sem código da UF") << "CepTra = '01001000', UfeTra = 'XX'" << "EdUfeTra";
        QTest::newRow("CEP e UF sem município")
            << "CepTra = '01001000', UfeTra = 'SP', Id_TraUfe = 35, CidTra = 'NENHUMA'" << "EdId_TraCie";
        QTest::newRow("bairro do faturamento") << "BafCli = '  '" << "EdBafCli";
        QTest::newRow("número do faturamento") << "NrfCli = null" << "EdNrfCli";
        QTest::newRow("município do faturamento") << "Id_FinCif = null, CifCli = 'NENHUMA'" << "EdId_FinCif";
        // The delivery address is required whatever its postal code holds; no question.
        QTest::newRow("bairro de entrega sem CEP") << "BaiCli = null, CepCli = null" << "EdBaiCli";
        QTest::newRow("número de entrega") << "NumCli = null" << "EdNumCli";
        QTest::newRow("UF de entrega") << "UfeCli = 'XX', Id_FinUfe = null" << "EdId_FinUfe";
        QTest::newRow("município de entrega") << "CidCli = 'NENHUMA', Id_FinCie = null" << "EdId_FinCie";
        QTest::newRow("entrega sem CEP, completa") << "CepCli = null" << "";
        // A return whose entry note was made without a freight mode is stopped here, not by the
        // NF-e program's refusal.
        QTest::newRow("frete não informado") << "TipFrt = null" << "EdTipFrt";
        QTest::newRow("frete fora da tabela") << "TipFrt = '7'" << "EdTipFrt|Modalidade do frete inválida. Informe 0, 1, 2, 3, 4 ou 9.";
    }
    void f12()
    {
        QFETCH(QString, mudanca);
        QFETCH(QString, controle);
        QString mensagem = QStringLiteral("Campo de preenchimento obrigatório não informado.");
        if (controle.contains(QLatin1Char('|'))) {
            mensagem = controle.section(QLatin1Char('|'), 1);
            controle = controle.section(QLatin1Char('|'), 0, 0);
        }
        if (!mudanca.isEmpty())
            Database::exec(QStringLiteral("update FatDev set %1 where CodEmp = 40 and NumRes = 55920").arg(mudanca));
        const QVariant antes = valor("DESNAT");
        const QString r = completa([&](TfmManCn1_NFE &d) {
            if (!controle.isEmpty())
                Respostas::ok();
            QTest::keyClick(&d, Qt::Key_F12);
            if (!controle.isEmpty()) {
                QVERIFY(d.isVisible());
                QCOMPARE(Respostas::mostradas().size(), 1);
                QCOMPARE(Respostas::ultima().texto(), mensagem);
                QWidget *c = d.findChild<QWidget *>(controle);
                QVERIFY(c);
                if (c->isEnabled())
                    QCOMPARE(d.focusWidget(), c);
                QTest::keyClick(&d, Qt::Key_Escape);
            }
        });
        QCOMPARE(r, controle.isEmpty() ? QString("S") : QString("N"));
        QCOMPARE(valor("DESNAT"), antes);
    }

    // The clerk's nature and carrier reach the return; the carrier's NF-e state and city come
    // with its code; the IPI situation of the billing standard is stored, the carrier's code is
    // not copied anywhere else.
    void gravaOQueOClerkDigitou()
    {
        Database::exec(QStringLiteral("update FinTra set ID_FINUFE = 35, ID_FINCIE = 1, SIGUFE = 'SP', CIDTRA = 'SAO PAULO', "
                                      "CEPTRA = '01001000' where CODTRA = 1"));
        const int sip = Database::scalar(QStringLiteral("select ID_ESTSIP from EstSip where SIGNFE = '49'")).toInt();
        QVERIFY(sip > 0);
        Database::exec(QStringLiteral("update EstPfa set ID_ESTSIP = :s where CODPFA = 'DEVNF'"), {{QStringLiteral("s"), sip}});
        Database::exec(QStringLiteral("update FatDev set CODTRA = 0, NOMTRA = null where NumRes = 55920"));
        const QString r = completa([](TfmManCn1_NFE &d) {
            QTest::keyClick(d.EdDesNat, Qt::Key_End);
            QTest::keyClicks(d.EdDesNat, QStringLiteral(" parcial"));
            d.EdCodTra->setFocus();
            QTest::keyClicks(d.EdCodTra, QStringLiteral("1"));
            QTest::keyClick(d.EdCodTra, Qt::Key_Tab);
            QCOMPARE(d.EdUfeTra->text(), QStringLiteral("SP"));
            QCOMPARE(d.EdId_TraUfe->text(), QStringLiteral("35"));
            QCOMPARE(d.EdId_TraCie->text(), QStringLiteral("1"));
            d.EdTipFrt->setFocus();
            d.EdTipFrt->selectAll();
            QTest::keyClicks(d.EdTipFrt, QStringLiteral("x1"));
            QCOMPARE(d.EdTipFrt->text(), QStringLiteral("1"));
            QTest::keyClick(&d, Qt::Key_F12);
        });
        QCOMPARE(r, QStringLiteral("S"));
        QCOMPARE(valor("TIPFRT").toString(), QStringLiteral("1"));
        QCOMPARE(valor("DESNAT").toString(), QStringLiteral("DEVOLUCAO DE VENDA PARCIAL"));
        QCOMPARE(valor("CODTRA").toInt(), 1);
        QCOMPARE(valor("ID_TRAUFE").toInt(), 35);
        QCOMPARE(valor("ID_TRACIE").toInt(), 1);
        QCOMPARE(valor("ID_ESTSIP").toInt(), sip);
    }

    // A billing standard without an IPI situation leaves the return's as it was and still sends.
    void padraoSemSituacao()
    {
        QCOMPARE(completa([](TfmManCn1_NFE &d) { QTest::keyClick(&d, Qt::Key_F12); }), QStringLiteral("S"));
        QVERIFY(valor("ID_ESTSIP").isNull());
    }

    // Esc after edits: the return as stored, "N".
    void escDescarta()
    {
        const QString r = completa([](TfmManCn1_NFE &d) {
            QTest::keyClicks(d.EdDesNat, QStringLiteral(" X"));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        QCOMPARE(r, QStringLiteral("N"));
        QCOMPARE(valor("DESNAT").toString(), QStringLiteral("DEVOLUCAO DE VENDA"));
    }

    // The RMA's situations: IPI, PIS and COFINS of the standard each required in this order, the
    // PIS and COFINS codes taken.
    void situacoesComPisCofins_data()
    {
        QTest::addColumn<QString>("padrao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem IPI") << "ID_ESTSIP = null" << "Situação tributaria do IPI não informado no padrão de faturamento utilizado.";
        QTest::newRow("sem PIS") << "ID_ESTPIS = null" << "Situação tributaria do PIS não informado no padrão de faturamento utilizado.";
        QTest::newRow("sem COFINS") << "ID_ESTCOF = null" << "Situação tributaria do COFINS não informado no padrão de faturamento utilizado.";
        QTest::newRow("completo") << "" << "";
    }
    void situacoesComPisCofins()
    {
        QFETCH(QString, padrao);
        QFETCH(QString, mensagem);
        Database::exec(QStringLiteral("update EstPfa set ID_ESTSIP = (select ID_ESTSIP from EstSip where SIGNFE = '49'), "
                                      "ID_ESTPIS = (select ID_ESTPIS from EstPis where SIGNFE = '01'), "
                                      "ID_ESTCOF = (select ID_ESTCOF from EstCof where SIGNFE = '01') where CODPFA = 'DEVNF'"));
        if (!padrao.isEmpty())
            Database::exec(QStringLiteral("update EstPfa set %1 where CODPFA = 'DEVNF'").arg(padrao));
        QVariantMap nota{{QStringLiteral("CODPFA"), QStringLiteral("DEVNF")}, {QStringLiteral("TIPPFA"), QStringLiteral("Entrada")}};
        const auto falha = EnvioNotasNFe::situacoesPadrao(
            SituacoesCompletude::IpiPisCofins, [&](const QString &c) { return nota.value(c); },
            [&](const QString &c, const QVariant &v) { nota.insert(c, v); });
        QCOMPARE(falha.value_or(QString()), mensagem);
        if (mensagem.isEmpty()) {
            QCOMPARE(nota.value(QStringLiteral("NFEPIS")).toString(), QStringLiteral("01"));
            QCOMPARE(nota.value(QStringLiteral("NFECOF")).toString(), QStringLiteral("01"));
        }
        // A note holding its three situations is not checked against its standard.
        QVariantMap completa{{QStringLiteral("NFEPIS"), QStringLiteral("01")}, {QStringLiteral("NFECOF"), QStringLiteral("01")},
                             {QStringLiteral("ID_ESTSIP"), 3}};
        QVERIFY(!EnvioNotasNFe::situacoesPadrao(SituacoesCompletude::IpiPisCofins,
                                                [&](const QString &c) { return completa.value(c); },
                                                [](const QString &, const QVariant &) { QFAIL("nothing to store"); }));
    }

    // The nature and delivery address of an entry NF-e not sent yet are completed; once sent,
    // the database keeps them as sent.
    void guardaDepoisDeEnviada()
    {
        Database::exec(QStringLiteral("update FatDev set DESNAT = 'RETORNO', NUMCLI = '9' where NumRes = 55920"));
        QCOMPARE(valor("DESNAT").toString(), QStringLiteral("RETORNO"));
        Database::exec(QStringLiteral("update FatDev set ENVNFE = 'Sim' where NumRes = 55920"));
        bool recusou = false;
        try {
            Database::exec(QStringLiteral("update FatDev set DESNAT = 'OUTRA' where NumRes = 55920"));
        } catch (const DbError &) {
            recusou = true;
        }
        QVERIFY(recusou);
        QCOMPARE(valor("DESNAT").toString(), QStringLiteral("RETORNO"));
    }
};

QTEST_MAIN(TestCompletudeDevolucao)
#include "tst_completude_devolucao.moc"
