// The roads of the returns family as a clerk drives them, one row per road: each opens the
// family's first form by its menu command on a fresh database and goes by keys to the issued
// note and, for an NF-e, through the send list, the completion dialog and the NF-e program's
// stand-in to the authorised XML. Nothing the forms write is inserted here: the fixture and the
// demo hold only what comes before the road (the sales invoice, its client, the billing standards).
//
// A road is a member function of the table below; another family's roads are rows of their own
// file with the same shape.

#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "entrada_fixture.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManLn3.h"
#include "controls/FocusColor.h"
#include "frame/FormsRegistro.h"
#include "notebase/print/ImpressaoNota.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManDn1.h"
#include "returns/TfmManDn2.h"
#include "returns/TfmManDn3.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManEno.h"
#include "returns/TfmManIdn.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

/// Types over a box's text, as a clerk does after reaching it.
void digita(QLineEdit *ed, const QString &texto)
{
    QVERIFY2(ed, qPrintable(texto));
    ed->setFocus();
    ed->selectAll();
    Respostas::teclas(ed, texto);
}

/// The form a menu command opens, shown as the main window would show it.
template <class Form>
std::unique_ptr<QWidget> abreComando(const char *comando, Form **form)
{
    std::unique_ptr<QWidget> w(CriaFormulario(QLatin1String(comando), QString(), nullptr));
    *form = qobject_cast<Form *>(w.get());
    if (*form) {
        (*form)->setAttribute(Qt::WA_DeleteOnClose, false);
        (*form)->resize(1366, 700);
    }
    return w;
}

QVariant devolucao(const char *coluna, const QString &onde, const QVariantMap &p = {})
{
    return Database::cleaned(
        Database::scalar(QStringLiteral("select %1 from FatDev where %2").arg(QLatin1String(coluna), onde), p));
}

/// The NF-e program's settings and folders in the test's own folders, the stand-in named.
struct PastasNFe
{
    QString leitura, retorno, danfe;
    PastasNFe()
    {
        const QDir dados(Paths::dataDir());
        leitura = dados.filePath(QStringLiteral("NFe/Leitura"));
        retorno = dados.filePath(QStringLiteral("NFe/Retorno"));
        danfe = dados.filePath(QStringLiteral("NFe/DANFE"));
        IniFile i(QDir(Paths::settingsDir()).filePath(nfe::kIniPrograma));
        i.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, leitura);
        i.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, retorno);
        i.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, danfe);
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg(QDir(Paths::settingsDir()).filePath(nfe::kConfigIni));
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, QStringLiteral(QUARVEL_NFE_PROGRAMA));
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
    }
};

QString mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t.join(QStringLiteral(" | "));
}

} // namespace

class TestRoadsDevolucao : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    void papelComNotaDeEntrada();
    void nfePelaCadeiaDeEntrada();

    /// The send of a return's entry NF-e from the send list (FATDENVIO_NFE) to the authorised
    /// XML; the completion dialog confirmed as it shows. Answers the XML.
    QByteArray enviaEntradaNFe(int nroNfs);

private slots:
    void initTestCase()
    {
        registraDevolucoes();
        registraCancelamento();
        RegistraFormulariosEnvio();
    }
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
    }
    void cleanup()
    {
        if (TfmManDn1 *c = TfmManDn1::aberta()) {
            c->marcaEmitida();
            c->close();
        }
        if (TfmManEn1 *e = TfmManEn1::aberta()) {
            e->DevolucaoConfirmada = QStringLiteral("S");
            e->close();
        }
        QApplication::processEvents();
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void estradas_data()
    {
        QTest::addColumn<QString>("estrada");
        QTest::newRow("devolução em papel com nota de entrada") << QStringLiteral("papel");
        QTest::newRow("NF-e de entrada pela cadeia até o XML autorizado") << QStringLiteral("nfe cadeia");
    }
    void estradas()
    {
        QFETCH(QString, estrada);
        const std::pair<const char *, void (TestRoadsDevolucao::*)()> tabela[] = {
            {"papel", &TestRoadsDevolucao::papelComNotaDeEntrada},
            {"nfe cadeia", &TestRoadsDevolucao::nfePelaCadeiaDeEntrada},
        };
        for (const auto &[nome, percorre] : tabela)
            if (estrada == QLatin1String(nome))
                return (this->*percorre)();
        QFAIL("estrada sem percurso");
    }
};

// A paper company: the returns list (FAT02040101) takes invoice 9001, ten screws back, the remark
// and "Sim" to the entry note; the entry notes' list (FAT02040102) issues it: date, transport,
// remarks, number, postings, print. The stock takes the screws back and the open instalment loses
// what was returned, no more.
void TestRoadsDevolucao::papelComNotaDeEntrada()
{
    m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QFile::remove(QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT")));
    QVERIFY(QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")),
                        QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"))));
    const QString impresso = QDir(Paths::settingsDir()).filePath(QStringLiteral("entrada.prn"));
    QFile::remove(impresso);
    IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Destino"), QStringLiteral("Arquivo"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Arquivo"), impresso);
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");

    TfmManEno *lista = nullptr;
    const std::unique_ptr<QWidget> wl = abreComando("FAT02040101", &lista);
    QVERIFY(lista);
    ativa(lista);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, QStringLiteral("9001"));
    Respostas::responde([](QDialog *d) {
        auto *l = d->findChild<QListWidget *>();
        for (int i = 0; l && i < l->count(); ++i)
            if (l->item(i)->text().contains(QStringLiteral("501")))
                l->setCurrentRow(i);
        d->accept();
    });
    enter(ed->EdNumNfs);
    QVERIFY(ed->nota());
    QCOMPARE(ed->nota()->chave.codEmp, 1);
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, QStringLiteral("DEV-SP"));
    enter(ed->EdCodPfa);
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    const ChaveNota k = ed->chave();
    QVERIFY(k.seqDev > 0);
    const QString onde = RegistroDevolucao::condicaoChave(QStringLiteral("FatDev"));
    const QVariantMap p = RegistroDevolucao::parametros(k);
    // The screws: the whole balance by Space.
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    QTest::keyClick(ed->grFatDv2, Qt::Key_Space);
    QCOMPARE(ed->lbTotDev->text(), QStringLiteral("25,00"));
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        c->EdObsMdv->setFocus();
        QTest::keyClicks(c->EdObsMdv, QStringLiteral("rosca danificada"));
        QTest::keyClick(c, Qt::Key_F12);
    });
    Respostas::sim(); // "Confirma a Devolução dos Itens Informados ?"
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada da Mercadoria ?"
    ativa(ed);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Concluido"));

    TfmManDno *entradas = nullptr;
    const std::unique_ptr<QWidget> we = abreComando("FAT02040102", &entradas);
    QVERIFY(entradas);
    ativa(entradas);
    QVERIFY(entradas->FatDev->locate(QStringLiteral("NUMNFS"), 9001));
    entradas->grDev->setFocus();
    QTest::keyClick(entradas->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    QTest::keyClicks(cab->EdDteDev, QStringLiteral("10/12/2026"));
    enter(cab->EdDteDev);
    Respostas::responde([](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        digita(dn2->caixa(QStringLiteral("DESNAT")), QStringLiteral("DEVOLUCAO DE VENDA"));
        digita(dn2->caixa(QStringLiteral("NOMTRA")), QStringLiteral("TRANSPORTES RAPIDO"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::responde([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManDn3 *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // "Deseja emitir nota fiscal de entrada ?"
    Respostas::responde([](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        QCOMPARE(idn->EdNroNfs->text(), QStringLiteral("121"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // the postings
    Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
    Respostas::sim(); // "Nota Impressa Corretamente"
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY2(!cab, qPrintable(mostradas()));

    QCOMPARE(devolucao("SITDEV", onde, p).toString(), QStringLiteral("Devolvido"));
    QCOMPARE(devolucao("NRONFS", onde, p).toInt(), 121);
    QCOMPARE(devolucao("FLGIMP", onde, p).toString(), QStringLiteral("Sim"));
    QVERIFY(QFile(impresso).size() > 0);
    QVERIFY(mostradas().contains(QStringLiteral("Valor Devolvido Abatido dos Titulos a Receber")));
    // Postings: the ten screws back in stock; 25,00 off the open instalment of 75,00.
    QCOMPARE(Database::scalar(QStringLiteral("select QTDQTE from EstQte where CODEMP = 1 and CODCLP = 'A'")).toDouble(), 110.0);
    QCOMPARE(Database::scalar(QStringLiteral("select SLDCRP from FinCrp where ID_FINCRE = 7001 and SEQCRP = 2")).toDouble(),
             50.0);
    QCOMPARE(Database::scalar(QStringLiteral("select SLDCRP from FinCrp where ID_FINCRE = 7001 and SEQCRP = 1")).toDouble(),
             0.0);

    // The cancellation browser (FAT020103) finds the entry note by its number and shows what it
    // returned: the ten screws at 2,50, not the invoice's items and quantities sold.
    TfmManLn3 *cancelamento = nullptr;
    const std::unique_ptr<QWidget> wc = abreComando("FAT020103", &cancelamento);
    QVERIFY(cancelamento);
    ativa(cancelamento);
    cancelamento->EdPsqNroNfs->setFocus();
    QTest::keyClicks(cancelamento->EdPsqNroNfs, QStringLiteral("121"));
    for (QLineEdit *e : {cancelamento->EdPsqDteFat1, cancelamento->EdPsqDteFat2}) {
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Backspace);
    }
    cancelamento->bSelecionar->click();
    QVERIFY2(cancelamento->FatPed->locate(QStringLiteral("TAB"), QStringLiteral("FD")),
             qPrintable(QString::number(cancelamento->FatPed->recordCount())));
    QCOMPARE(cancelamento->FatPed->value(QStringLiteral("NRONFS")).toInt(), 121);
    QCOMPARE(cancelamento->FatPe4->recordCount(), 1);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("QTPPE4")).toDouble(), 10.0);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("VLUPE4")).toDouble(), 2.5);
    QCOMPARE(cancelamento->FatPe4->value(QStringLiteral("TOTPE4")).toDouble(), 25.0);
}

// An NF-e company (the demo's company 40): the entry notes of NF-e returns (FATDCRIACAO_NFE) take
// the demo's return of invoice 3596 waiting for its note; the clerk types the addresses with
// their NF-e cities and the freight mode in the transport step, the note is numbered, and the
// send list (FATDENVIO_NFE) sends it through the stand-in: authorised, its XML valid, the
// items' PIS and COFINS situations and the freight mode typed in it.
void TestRoadsDevolucao::nfePelaCadeiaDeEntrada()
{
    m_db = std::make_unique<TestDatabase>(true);
    PastasNFe pastas;
    ContextoAtual().codUsu = 7;
    ContextoAtual().codEmp = 40;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    gDireitos = QStringLiteral("SSSSS");
    const QString onde = QStringLiteral("CODEMP = 40 and NUMNFS = 3596");
    QCOMPARE(devolucao("SITDEV", onde).toString(), QStringLiteral("Concluido"));

    TfmManDno *entradas = nullptr;
    const std::unique_ptr<QWidget> we = abreComando("FATDCRIACAO_NFE", &entradas);
    QVERIFY(entradas);
    ativa(entradas);
    QVERIFY(entradas->FatDev->locate(QStringLiteral("NUMNFS"), 3596));
    entradas->grDev->setFocus();
    QTest::keyClick(entradas->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    QTest::keyClicks(cab->EdDteDev, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    enter(cab->EdDteDev);
    Respostas::responde([](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        digita(dn2->caixa(QStringLiteral("DESNAT")), QStringLiteral("DEVOLUCAO DE VENDA"));
        // The freight mode: the NF-e's "sem frete".
        digita(dn2->caixa(QStringLiteral("TIPFRT")), QStringLiteral("9"));
        for (const auto &[coluna, texto] :
             {std::pair{"TEFCLI", "RUA"}, std::pair{"ENFCLI", "DOS PINHEIROS"}, std::pair{"NRFCLI", "1500"},
              std::pair{"BAFCLI", "PINHEIROS"}, std::pair{"CIFCLI", "SAO PAULO"}, std::pair{"CEFCLI", "05422001"},
              std::pair{"TENCLI", "RUA"}, std::pair{"ENDCLI", "DOS PINHEIROS"}, std::pair{"NUMCLI", "1500"},
              std::pair{"BAICLI", "PINHEIROS"}, std::pair{"CIDCLI", "SAO PAULO"}, std::pair{"CEPCLI", "05422001"}})
            digita(dn2->caixa(QLatin1String(coluna)), QLatin1String(texto));
        for (const char *uf : {"UFFCLI", "UFECLI"}) {
            digita(dn2->caixa(QLatin1String(uf)), QStringLiteral("SP"));
            QTest::keyClick(dn2->caixa(QLatin1String(uf)), Qt::Key_Return);
        }
        digita(dn2->caixa(QStringLiteral("ID_FINCIF")), QStringLiteral("1"));
        digita(dn2->caixa(QStringLiteral("ID_FINCIE")), QStringLiteral("1"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::responde([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManDn3 *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // "Deseja emitir nota fiscal de entrada ?"
    int numero = 0;
    Respostas::responde([&numero](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        numero = idn->EdNroNfs->text().toInt();
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // the postings
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY2(!cab, qPrintable(mostradas()));
    QVERIFY(numero > 0);
    QCOMPARE(devolucao("SITDEV", onde).toString(), QStringLiteral("Devolvido"));
    QCOMPARE(devolucao("NRONFS", onde).toInt(), numero);
    QCOMPARE(devolucao("ENVNFE", onde).toString(), QStringLiteral("Nao"));
    QCOMPARE(devolucao("TIPFRT", onde).toString(), QStringLiteral("9"));

    const QByteArray xml = enviaEntradaNFe(numero);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(devolucao("ENVNFE", onde).toString(), QStringLiteral("Sim"));
    const QString texto = QString::fromUtf8(xml);
    for (const char *e : {"<tpNF>0</tpNF>", "<natOp>DEVOLUCAO DE VENDA</natOp>", "<CFOP>1202</CFOP>", "<modFrete>9</modFrete>",
                          "<PIS>", "<COFINS>"})
        QVERIFY2(texto.contains(QLatin1String(e)), e);
}

QByteArray TestRoadsDevolucao::enviaEntradaNFe(int nroNfs)
{
    TfmManLn7_NFE *f = nullptr;
    const std::unique_ptr<QWidget> w = abreComando("FATDENVIO_NFE", &f);
    if (!f) {
        QTest::qFail("sem lista de envio", __FILE__, __LINE__);
        return {};
    }
    ativa(f);
    if (!f->FatPed->locate(QStringLiteral("NRONFS"), nroNfs)) {
        QTest::qFail("nota fora da lista de envio", __FILE__, __LINE__);
        return {};
    }
    Respostas::sim(); // "Confirma envio"
    ModalRunner::enqueue([](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // authorised: "Confirma impressão da DANFE ?"
    Respostas::sim(); // "DANFE impressa corretamente ?"
    QTest::mouseClick(f->benviar, Qt::LeftButton);
    const QString chave = Database::cleaned(Database::scalar(QStringLiteral("select SEQNFE from FatDev where NRONFS = :n and FLGNFE = 'Sim'"),
                                                             {{QStringLiteral("n"), nroNfs}}))
                              .toString();
    const QByteArray xml = Database::cleaned(Database::scalar(QStringLiteral("select ARQNFE from FatDev where NRONFS = :n and FLGNFE = 'Sim'"),
                                                              {{QStringLiteral("n"), nroNfs}}))
                               .toByteArray();
    if (xml.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("não autorizada: ") + mostradas() + QLatin1Char(' ') + f->memo_erro->toPlainText()),
                     __FILE__, __LINE__);
        return {};
    }
    if (!nfe::chaveValida(chave))
        QTest::qFail(qPrintable(QStringLiteral("chave inválida: ") + chave), __FILE__, __LINE__);
    const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join(QLatin1Char('\n'));
    if (!falhas.isEmpty())
        QTest::qFail(qPrintable(falhas), __FILE__, __LINE__);
    return xml;
}

QUARVEL_TEST_MAIN(TestRoadsDevolucao)
#include "tst_roads_devolucao.moc"
