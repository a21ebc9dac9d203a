// The NF-e control list (TfmControle_NFE): the notes issued as NF-e of the commercial, other-type,
// return and RMA families together, by number and NF-e date, filtered with bound values; and the
// confirmation of the number of a note about to be cancelled (TfmConCn1_NFE), typed by keys.

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "frame/TfmConCn1_NFE.h"
#include "invoice/TiposComerciais.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "sending/TfmControle_NFE.h"
#include "services/ContextoLogin.h"

namespace {
// Values go in the map and are bound by name; a statement that needs none, such as the update and
// delete in atualizarMantemANota, leaves the map out.
void executa(const QString &sql, const QVariantMap &p = {}) { Database::exec(sql, p); }

// Builds the INSERT from the map: column names and placeholders grow in the same loop, so they
// stay paired whatever order the map yields. {"NUMGER", 1} and {"CODEMP", 40} give "(CODEMP,
// NUMGER) VALUES (:CODEMP, :NUMGER)", in key order. The values are bound, but table and column
// names are joined into the text, so they must be constants of the test.
void insere(const QString &tabela, const QVariantMap &v)
{
    QStringList cols, params;
    for (auto i = v.cbegin(); i != v.cend(); ++i) {
        cols << i.key();
        params << ":" + i.key();
    }
    executa("INSERT INTO " + tabela + " (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")", v);
}

/// "number type" of the list's rows of this test's notes (9300 to 9399; the demo's stay out).
QStringList linhas(Query &q)
{
    QStringList r;
    q.fetchAll();
    // The type is trimmed before it is joined, so padding in VTIPO does not break the comparison
    // with the expected text.
    for (q.first(); !q.eof(); q.next())
        if (const int n = q.value(QStringLiteral("NRONFS")).toInt(); n >= 9300 && n < 9400)
            r << QString::number(n) + " " + q.value(QStringLiteral("VTIPO")).toString().trimmed();
    // Leaves the list on a row instead of at eof, so the form can go on being used after the
    // reading.
    q.first();
    return r;
}
/// A picture of the form when QUARVEL_FOTOS names a folder.
void foto(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("QUARVEL_FOTOS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // Pending layout and paint events run before the grab, so that the picture shows the form as
    // it now stands.
    QApplication::processEvents();
    w->grab().save(QDir(pasta).filePath(nome + ".png"));
}
} // namespace

// Each test gets a new database and login context from init, inserts its notes with notas() and
// then opens the form with abre(). That order matters: the tests read the list right after
// opening, with no refresh in between. The confirmation tests need no notes and create the dialog
// directly.
class TestControleNFe : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared after m_db so that it is destroyed first: members go in reverse order, and the form
    // holds queries on the test's data.
    std::unique_ptr<TfmControle_NFE> m_form;

    TfmControle_NFE &abre()
    {
        m_form = std::make_unique<TfmControle_NFE>();
        // The unique_ptr owns the form; if closing also deleted it, the pointer would delete it a
        // second time.
        m_form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_form->resize(1200, 700);
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }

    /// NF-e of four families, one NF-e numbering for the company: the return's 9300, the sale's
    /// 9301, the other-type note's 9305 and the RMA note's 9306 (NF-e dates 1 to 4 March, the RMA
    /// note first), 9302 of company 1, 9303 on paper.
    static void notas()
    {
        insere("FatPed", {{"CODEMP", 40}, {"DTERES", QDate(2026, 3, 1)}, {"NUMRES", 9301}, {"SEQLIB", 1}, {"SEQFAT", 1},
                          {"SITFAT", "Faturado"}, {"NRONFS", 9301}, {"FLGNFE", "Sim"}, {"ENVNFE", "Sim"},
                          {"CODCLI", 401}, {"DTENFE", QDate(2026, 3, 3)}, {"NOMENT", "CLIENTE VENDA"},
                          {"CGCCLI", "44555666000181"}, {"TOTFAT", 100}, {"RETNFE", "Autorizado o uso da NF-e"}});
        // ENVNFE is "Nao" here and "Sim" on the sale, and lists with no filter expect both: a note
        // does not have to be sent to appear.
        insere("FatGer", {{"CODEMP", 40}, {"DTEGER", QDate(2026, 3, 1)}, {"NUMGER", 69301}, {"SITGER", "Faturado"},
                          {"NRONFS", 9305}, {"FLGNFE", "Sim"}, {"ENVNFE", "Nao"}, {"CODCLI", 401},
                          {"DTENFE", QDate(2026, 3, 4)}, {"NOMENT", "CLIENTE OUTRA"}, {"TOTGER", 200}});
        // Inserted without CGCCLI, unlike the sale, so that colunas can tell that the list fills
        // that column from somewhere other than the note.
        insere("FatDev", {{"CODEMP", 40}, {"DTERES", QDate(2026, 3, 1)}, {"NUMRES", 69301}, {"SEQLIB", 1},
                          {"SEQFAT", 1}, {"SEQDEV", 1}, {"SITDEV", "Devolvido"}, {"NRONFS", 9300}, {"FLGNOT", "Sim"},
                          {"FLGNFE", "Sim"}, {"ENVNFE", "Sim"}, {"CODCLI", 401}, {"DTENFE", QDate(2026, 3, 2)},
                          {"NOMENT", "CLIENTE DEVOLUCAO"}, {"TOTDEV", 50}});
        insere("CmpNfs", {{"CODEMP", 40}, {"DTENFS", QDate(2026, 3, 1)}, {"SEQNFS", 69301}, {"SITNFS", "Concluido"},
                          {"NRONFS", 9306}, {"FLGNFE", "Sim"}, {"ENVNFE", "Nao"}, {"DTENFE", QDate(2026, 3, 1)},
                          {"CODFOR", 901}, {"TOTGER", 75}});
        // The RMA note's recipient is its supplier; the note keeps no name or CNPJ of its own
        // but for a delivery place, blank here.
        insere("FinFor", {{"CODFOR", 901}, {"NOMFOR", "FORNECEDOR RMA LTDA"}, {"CGCFOR", "56789012000100"},
                          {"SIGUFE", "PR"}});
        // The one note outside company 40. It tells whether the company filter is in force: it
        // must appear when the filter is emptied and stay out in the restricted mode.
        insere("FatGer", {{"CODEMP", 1}, {"DTEGER", QDate(2026, 3, 1)}, {"NUMGER", 69302}, {"SITGER", "Faturado"},
                          {"NRONFS", 9302}, {"FLGNFE", "Sim"}, {"ENVNFE", "Sim"}, {"CODCLI", 401},
                          {"DTENFE", QDate(2026, 3, 5)}});
        // Same company and situation as the sale 9301, but with FLGNFE "Nao"; no expected list
        // holds it.
        insere("FatPed", {{"CODEMP", 40}, {"DTERES", QDate(2026, 3, 1)}, {"NUMRES", 9303}, {"SEQLIB", 1}, {"SEQFAT", 1},
                          {"SITFAT", "Faturado"}, {"NRONFS", 9303}, {"FLGNFE", "Nao"}, {"CODCLI", 401}});
    }

private slots:
    /// The list is the union of the rows the families declare: the four families as the
    /// program registers them.
    void initTestCase()
    {
        // Registered once, before the first form is created; the registrations serve all the
        // tests, while the database is replaced for each one.
        registraTiposComerciais();
        registraOutrasNotas();
        registraDevolucoes();
        registraRma();
    }
    void init()
    {
        m_db = std::make_unique<TestDatabase>(true);
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        // The unrestricted mode. modoRestrito changes this flag, seqImp and codEmp, and all three
        // are set again here for the next test.
        ContextoAtual().flgDel = QStringLiteral("Nao");
        ContextoAtual().seqImp = 0;
    }
    void cleanup()
    {
        // The form goes before the database its queries read from.
        m_form.reset();
        // Counted before clear() empties the queue: an entry still waiting means that a dialog the
        // test expected never opened.
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        ContextoAtual().flgDel = QStringLiteral("Nao");
        m_db.reset();
    }

    void lista_data()
    {
        // Maps the object name of a search control to the value to put in it; controls that are
        // not named keep what the form gave them at opening.
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<QStringList>("esperadas");
        const QStringList quatro{"9300 DEVOLUÇÃO", "9301 VENDA", "9305 OUTRAS NOTAS", "9306 RMA"};
        // The login's company at first: the four families together, by number.
        QTest::newRow("empresa do login") << QVariantMap{} << quatro;
        // An empty company box lifts the filter, so company 1's 9302 joins the four, in its place
        // by number.
        QTest::newRow("todas as empresas") << QVariantMap{{"EdPsqCodEmp", ""}}
                                           << QStringList{"9300 DEVOLUÇÃO", "9301 VENDA", "9302 OUTRAS NOTAS",
                                                          "9305 OUTRAS NOTAS", "9306 RMA"};
        QTest::newRow("outra empresa") << QVariantMap{{"EdPsqCodEmp", "1"}} << QStringList{"9302 OUTRAS NOTAS"};
        QTest::newRow("tipo") << QVariantMap{{"EdPsqTipo", "DEVOLUÇÃO"}} << QStringList{"9300 DEVOLUÇÃO"};
        QTest::newRow("tipo rma") << QVariantMap{{"EdPsqTipo", "RMA"}} << QStringList{"9306 RMA"};
        // 9302 exists, but in company 1, and the company box still holds 40: the filters add up,
        // so nothing is found.
        QTest::newRow("número") << QVariantMap{{"EdPsqNroNfs", "9302"}} << QStringList{};
        // Both ends of the period count: 2 March brings the return and 3 March the sale, while the
        // RMA note of the 1st and the other-type note of the 4th stay out.
        QTest::newRow("emissão da NF-e")
            << QVariantMap{{"EdPsqDteNfe1", QDate(2026, 3, 2)}, {"EdPsqDteNfe2", QDate(2026, 3, 3)}}
            << QStringList{"9300 DEVOLUÇÃO", "9301 VENDA"};
    }
    void lista()
    {
        QFETCH(QVariantMap, campos);
        QFETCH(QStringList, esperadas);
        notas();
        TfmControle_NFE &f = abre();
        QCOMPARE(f.windowTitle(), QString("Controle de Notas Fiscais Eletrônicas"));
        QCOMPARE(f.PageControl->tabText(0), QString("Notas Fiscais"));
        QCOMPARE(f.EdPsqCodEmp->text(), QString("40"));
        // Checked before any control is touched: opening the form already lists the login's
        // company.
        QCOMPARE(linhas(*f.q_local), (QStringList{"9300 DEVOLUÇÃO", "9301 VENDA", "9305 OUTRAS NOTAS", "9306 RMA"}));
        for (auto i = campos.cbegin(); i != campos.cend(); ++i) {
            QWidget *w = f.findChild<QWidget *>(i.key());
            QVERIFY2(w, qPrintable(i.key()));
            // What is neither a date nor a combo is taken for a QLineEdit, with no check of the
            // cast; a data row naming another kind of control needs its own branch here.
            if (auto *d = qobject_cast<DateEdit *>(w))
                d->setDate(i.value().toDate());
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentText(i.value().toString());
            else
                qobject_cast<QLineEdit *>(w)->setText(i.value().toString());
        }
        // Setting the controls is followed by the click that applies them. In the row with no
        // fields the click must leave the opening list unchanged.
        QTest::mouseClick(f.bSelecionar, Qt::LeftButton);
        QCOMPARE(linhas(*f.q_local), esperadas);
        if (campos.isEmpty())
            foto(&f, "controle");
    }

    // The columns of a family as the list shows them.
    void colunas()
    {
        notas();
        TfmControle_NFE &f = abre();
        // locate makes the row it finds the current one, and the value() calls that follow read
        // from that row until the next locate.
        QVERIFY(f.q_local->locate("NRONFS;VTIPO", QVariantList{9300, QStringLiteral("DEVOLUÇÃO")}));
        QCOMPARE(f.q_local->value("NOMENT").toString(), QString("CLIENTE DEVOLUCAO"));
        QCOMPARE(f.q_local->value("DTENFE").toDate(), QDate(2026, 3, 2));
        QCOMPARE(f.q_local->value("NUMRES").toInt(), 69301);
        // The return's situation is stored in SITDEV, but the list shows it under the sale's
        // column name, as the union needs one name for all families.
        QCOMPARE(f.q_local->value("SITFAT").toString(), QString("Devolvido"));
        QVERIFY(!f.q_local->value("CGCCLI").toString().isEmpty()); // the client's
        QVERIFY(f.q_local->locate("NRONFS;VTIPO", QVariantList{9301, QStringLiteral("VENDA")}));
        QCOMPARE(f.q_local->value("RETNFE").toString(), QString("Autorizado o uso da NF-e"));
        // Here the sale's own CGCCLI, as inserted by notas(), is what the list must show.
        QCOMPARE(f.q_local->value("CGCCLI").toString(), QString("44555666000181"));
        QVERIFY(f.q_local->locate("NRONFS;VTIPO", QVariantList{9306, QStringLiteral("RMA")}));
        QCOMPARE(f.q_local->value("CGCCLI").toString(), QString("56789012000100"));
        QCOMPARE(f.q_local->value("NOMENT").toString(), QString("FORNECEDOR RMA LTDA"));
        // isHidden tells that the button itself was hidden, not merely that it is off screen
        // because of a parent.
        QVERIFY(f.bIncluir->isHidden());
    }

    // The restricted company mode keeps the list to the mode's company, whatever the filter.
    void modoRestrito()
    {
        notas();
        // The mode has to be set before the form opens, as the company box is already expected to
        // show the mode's company at opening.
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = 40;
        ContextoAtual().codEmp = 1; // the login's company outside the mode: the mode's is shown
        TfmControle_NFE &f = abre();
        QCOMPARE(f.EdPsqCodEmp->text(), QString("40"));
        QCOMPARE(linhas(*f.q_local).size(), 4);
        // Emptying the company box brings five notes in lista; here the count must stay at four,
        // so the limit does not depend on the box.
        f.EdPsqCodEmp->clear();
        f.EdPsqApeEmp->clear();
        f.bSelecionarClick();
        QCOMPARE(linhas(*f.q_local).size(), 4);
        QVERIFY(!linhas(*f.q_local).contains("9302 OUTRAS NOTAS"));
    }

    // Refreshing keeps the note selected when it is still there, else goes to the first.
    void atualizarMantemANota()
    {
        notas();
        TfmControle_NFE &f = abre();
        QVERIFY(f.q_local->locate("NRONFS;VTIPO", QVariantList{9301, QStringLiteral("VENDA")}));
        // Written behind the form's back, so the new text can be seen in the list only if the
        // refresh reads the database again.
        executa("update FatPed set RETNFE = 'Cancelamento homologado' where NroNfs = 9301");
        QTest::mouseClick(f.Atualizar, Qt::LeftButton);
        // The sale is the second row, after the return 9300; still being on it shows that the
        // position was kept and not reset to the first.
        QCOMPARE(f.q_local->value("VTIPO").toString().trimmed(), QString("VENDA"));
        QCOMPARE(f.q_local->value("RETNFE").toString(), QString("Cancelamento homologado"));
        // Gone: the first row.
        insere("FatGer", {{"CODEMP", 40}, {"DTEGER", QDate(2026, 3, 1)}, {"NUMGER", 69304}, {"SITGER", "Nao Concluido"},
                          {"NRONFS", 9304}, {"FLGNFE", "Sim"}, {"ENVNFE", "Nao"}, {"DTENFE", QDate(2026, 3, 6)}});
        // The new note must first be brought into the list, so that it can be the selected one
        // when it is deleted.
        QTest::mouseClick(f.Atualizar, Qt::LeftButton);
        QVERIFY(f.q_local->locate("NRONFS", 9304));
        executa("delete from FatGer where NumGer = 69304");
        QTest::mouseClick(f.Atualizar, Qt::LeftButton);
        // recNo counts from zero, so 0 is the first row.
        QCOMPARE(f.q_local->recNo(), 0);
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.grid));
    }

    // ------------------------------------------------------------ the number confirmation

    void confirmacao_data()
    {
        QTest::addColumn<QString>("teclas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("confirmado");
        QTest::newRow("o número") << "123" << "" << "S";
        // The typed text is compared as a number: "00123" is 123 and is accepted.
        QTest::newRow("com zeros à esquerda") << "00123" << "" << "S";
        // The letters are dropped as they are typed, which leaves "123" in the box.
        QTest::newRow("letras não entram") << "1a2b3" << "" << "S";
        QTest::newRow("vazio") << "" << "Campo de preenchimento obrigatório não informado." << "N";
        QTest::newRow("outro número") << "124" << "No. de nota fiscal informado incorreto." << "N";
        // Too large for an int, and ending in the right digits: it must be refused as a wrong
        // number, not cut down to one that fits.
        QTest::newRow("maior que um inteiro") << "99999999999999999999123" << "No. de nota fiscal informado incorreto."
                                              << "N";
    }
    void confirmacao()
    {
        QFETCH(QString, teclas);
        QFETCH(QString, mensagem);
        QFETCH(QString, confirmado);
        TfmConCn1_NFE d(123);
        d.show();
        QApplication::processEvents();
        QCOMPARE(d.windowTitle(), QString("Cancelamento de nota fiscal"));
        QTest::keyClicks(d.EdNroNfs, teclas);
        if (teclas == "123")
            foto(&d, "confirma-numero");
        // The answer is queued before F12, because the message opens while the key is being
        // handled and the test gets control back only after it is closed.
        if (!mensagem.isEmpty())
            Respostas::ok();
        QTest::keyClick(d.EdNroNfs, Qt::Key_F12);
        QCOMPARE(d.Confirmado, confirmado);
        if (mensagem.isEmpty()) {
            QVERIFY(Respostas::mostradas().isEmpty());
            QCOMPARE(d.result(), int(QDialog::Accepted));
        } else {
            // Refused on the box, which keeps what was typed; the dialog stays open.
            QCOMPARE(Respostas::ultima().texto(), mensagem);
            QVERIFY(d.isVisible());
            // The comparison with the raw keys holds because the refused rows have no letters; a
            // row with letters would leave less in the box than was typed.
            QCOMPARE(d.EdNroNfs->text(), teclas);
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.EdNroNfs));
        }
    }

    // Backspace does not reach the box either; Esc leaves without confirming.
    void backspaceEEsc()
    {
        // The note is 12 on purpose: if Backspace worked, "123" would become "12", the very number
        // that confirms.
        TfmConCn1_NFE d(12);
        d.show();
        QApplication::processEvents();
        QTest::keyClicks(d.EdNroNfs, "123");
        QTest::keyClick(d.EdNroNfs, Qt::Key_Backspace);
        QCOMPARE(d.EdNroNfs->text(), QString("123"));
        QTest::keyClick(d.EdNroNfs, Qt::Key_Escape);
        QCOMPARE(d.Confirmado, QString("N"));
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!d.isVisible());
    }

    // The caller's road: the dialog through the modal runner.
    void confirmaNumeroNota()
    {
        // Queued before the call, since ConfirmaNumeroNota returns only when the dialog is done;
        // the runner hands the dialog to the function, which plays the clerk.
        ModalRunner::enqueue([](QDialog *dlg) {
            auto *d = qobject_cast<TfmConCn1_NFE *>(dlg);
            QVERIFY(d);
            QTest::keyClicks(d->EdNroNfs, "4567");
            // F12 goes to the dialog itself here, and to the number box in confirmacao; it must
            // confirm from both.
            QTest::keyClick(d, Qt::Key_F12);
        });
        QVERIFY(ConfirmaNumeroNota(4567, nullptr));
        // Same note number, but nothing typed and Esc pressed: the caller must get false.
        ModalRunner::enqueue([](QDialog *dlg) { QTest::keyClick(dlg, Qt::Key_Escape); });
        QVERIFY(!ConfirmaNumeroNota(4567, nullptr));
    }
};

QUARVEL_TEST_MAIN(TestControleNFe)
#include "tst_controle_nfe.moc"
