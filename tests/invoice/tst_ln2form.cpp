// The reprint list form driven as a person drives it: the list at start and after a selection,
// the Space panels (rights, restricted company mode, Esc), the refusal of a note not issued and
// the second copy through its dialog, printed to a file or shown on screen, with the
// confirmation of the first print.

#include <memory>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "faturamento_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManPsqPadrao.h"
#include "invoice/RegistroFaturamento.h"
#include "invoice/TfmManLn2.h"
#include "invoice/TfmManSeg.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/ReadStatements.h"
#include "platform/db/VigiaComandos.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPreview.h"
#include "platform/widgets/DateEdit.h"
#include "services/Globais.h"

namespace {

QString lnfDataDir() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

QVariantMap lnfParams(int numres)
{
    return {{"e", 1}, {"d", QDate(2026, 12, 1)}, {"n", numres}, {"l", 1}, {"f", 1}};
}

const char *const kLnfOnde = " where CODEMP = :e and DTERES = :d and NUMRES = :n and SEQLIB = :l and SEQFAT = :f";

QVariant lnfCampo(int numres, const QString &sql)
{
    return Database::cleaned(Database::scalar(sql + kLnfOnde, lnfParams(numres)));
}

void lnfLibera(int numres)
{
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and DTERES = '2026-12-01' "
                   "and NUMRES = :n and SEQLIB = 1",
                   {{"n", numres}});
    Database::exec(QStringLiteral("update FatPed set DTEFAT = current_date") + kLnfOnde, lnfParams(numres));
}

void lnfEmite(int numres, int nota)
{
    lnfLibera(numres);
    QVariantMap p = lnfParams(numres);
    p.insert("nfs", nota);
    Database::exec(QStringLiteral("update FatPed set NRONFS = :nfs, FLGNFS = '*'") + kLnfOnde, p);
    // An issued note carries the print mark "Nao" until its print is confirmed, without being told.
    Database::exec(QStringLiteral("update FatPed set SITFAT = 'Faturado'") + kLnfOnde, lnfParams(numres));
}

bool lnfVaiPara(TfmManLn2 &f, int numres)
{
    return f.FatPed->locate(QStringLiteral("NUMRES"), numres);
}

} // namespace

class TestLn2Form : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listaDoDiaESelecao();
    void notaNFeForaDaLista_data();
    void notaNFeForaDaLista();
    void comandoAbreOFormulario();
    void pesquisaDeVendedorPorF1();
    void pesquisaDeClientePorF2();
    void dadosDaNotaForaDasTabelas_data();
    void dadosDaNotaForaDasTabelas();
    void painelDadosNotaPeloFoco();
    void painelRecusado_data();
    void painelRecusado();
    void escDescarta();
    void aliquotaVaiParaOProximo();
    void aliquotaDigitadaSubstituiAMostrada();
    void naoFaturadaNaoReimprime();
    void segundaViaEmArquivoConfirmada();
    void segundaViaNaTelaSemConfirmar();
    void listaExportada();
    void selecaoRepetidaNaoPreparaDeNovo();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<TfmManLn2> m_form;
    TfmManLn2 &abre();
};

void TestLn2Form::init()
{
    m_db = std::make_unique<TestDatabase>(false, faturamentoFixture());
    // The states and CFOPs a correction may write.
    for (const char *sql : {"insert into FinUfe (ID_FINUFE, SIGUFE, NOMUFE) values (35, 'SP', 'SAO PAULO')",
                            "insert into FinUfe (ID_FINUFE, SIGUFE, NOMUFE) values (33, 'RJ', 'RIO DE JANEIRO')",
                            "insert into CFOP (CODCFO, NOMCFO) values ('5102', 'VENDA')",
                            "insert into CFOP (CODCFO, NOMCFO) values ('6102', 'VENDA - OUTRO ESTADO')"})
        Database::exec(QString::fromLatin1(sql));
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    lnfEmite(500, 101);
    lnfEmite(502, 102);
    lnfLibera(501); // "Faturando": listed by a selection only
    m_dir = std::make_unique<QTemporaryDir>();
    Paths::setDataDir(m_dir->path());
    Paths::setSettingsDir(m_dir->path());
    QVERIFY(QFile::copy(lnfDataDir() + "/LINCOL.TXT", m_dir->filePath("LINCOL.TXT")));
    Respostas::limpa();
}

void TestLn2Form::cleanup()
{
    delete m_form;
    Respostas::limpa();
    m_db.reset();
    m_dir.reset();
    LimpaGlobais();
}

TfmManLn2 &TestLn2Form::abre()
{
    m_form = new TfmManLn2;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    (void)QTest::qWaitForWindowActive(m_form);
    return *m_form;
}

void TestLn2Form::listaDoDiaESelecao()
{
    TfmManLn2 &f = abre();
    QCOMPARE(f.windowTitle(), QString("Reimpressão de Nota Fiscal"));
    QCOMPARE(f.FatPed->recordCount(), 2); // today's, "Faturado"
    QCOMPARE(f.FatPe2->recordCount(), 3);
    QCOMPARE(f.grPe2->model()->index(0, 0).data().toString(), QString("001.0001.00001"));
    QCOMPARE(f.grPe2->model()->index(0, 3).data().toString(), QString("2,5000"));
    QCOMPARE(f.grPed->model()->index(0, 8).data().toString(), QString("507,30"));
    QCOMPARE(f.pnNomCli->text(), QString(" Cliente : CLIENTE PAULISTA LTDA"));
    QCOMPARE(f.pnSitImp->text(), QString(" Impressão Confirmada (Sim/Nao) : Nao"));
    f.bSelecionar->click();
    QCOMPARE(f.FatPed->recordCount(), 3); // every state
    f.EdPsqNroNfs->setText("102");
    f.EdPsqNroNfsExit();
    QVERIFY(f.EdPsqDtfRes1->date().isNull());
    f.bSelecionar->click();
    QCOMPARE(f.FatPed->recordCount(), 1);
    QCOMPARE(f.FatPe2->recordCount(), 30);
    // A date that does not exist is refused, not left out of the search.
    Respostas::ok();
    f.EdPsqDtfRes2->setText("31/02/2027");
    f.bSelecionar->click();
    QVERIFY(Respostas::ultima().texto().contains("valor inválido"));
    QCOMPARE(f.FatPed->recordCount(), 1);
    // ... and the date box takes the focus, to be corrected there.
    QWidget *foco = f.focusWidget();
    QVERIFY(foco == f.EdPsqDtfRes2 || f.EdPsqDtfRes2->isAncestorOf(foco));
}

// The paper reprint lists paper notes only: an NF-e note (of an NF-e company) is never offered
// to the paper second copy, however it is searched (the list showed company 40's notes).
void TestLn2Form::notaNFeForaDaLista_data()
{
    QTest::addColumn<QString>("nota"); // the note number searched, blank: every note
    QTest::addColumn<bool>("doDia");   // the list at opening, else a selection
    QTest::addColumn<int>("notas");
    QTest::newRow("lista do dia") << "" << true << 2;
    QTest::newRow("selecao sem filtro") << "" << false << 2;
    QTest::newRow("selecao pelo numero da NF-e") << "103" << false << 0;
    QTest::newRow("selecao pelo numero de papel") << "101" << false << 1;
}

void TestLn2Form::notaNFeForaDaLista()
{
    QFETCH(QString, nota);
    QFETCH(bool, doDia);
    QFETCH(int, notas);
    // Order 501 invoiced as an NF-e (its invoicing carries the mark from before the issue, as
    // an NF-e company's does) and issued as note 103.
    Database::exec(QStringLiteral("update FatPed set FLGNFE = 'Sim'") + kLnfOnde, lnfParams(501));
    lnfEmite(501, 103);
    TfmManLn2 &f = abre();
    if (!doDia) {
        f.EdPsqNroNfs->setText(nota);
        f.EdPsqNroNfsExit();
        f.bSelecionar->click();
    }
    QCOMPARE(f.FatPed->recordCount(), notas);
    QVERIFY(!lnfVaiPara(f, 501));
}

void TestLn2Form::comandoAbreOFormulario()
{
    RegistraFormulariosFaturamento();
    QVERIFY(FormularioDisponivel("FAT020102"));
    std::unique_ptr<QWidget> w(CriaFormulario("FAT020102", "Reimpressão", nullptr));
    QVERIFY(qobject_cast<TfmManLn2 *>(w.get()));
    QCOMPARE(w->objectName(), QStringLiteral("fmManLn2"));
}

void TestLn2Form::pesquisaDeVendedorPorF1()
{
    DefinePausaPesquisaMs(0);
    TfmManLn2 &f = abre();
    Respostas::responde([](QDialog *dlg) {
        auto *d = qobject_cast<Pesquisa::Dialogo *>(dlg);
        QVERIFY(d);
        QVERIFY(d->consulta->locate("CodVen", 7));
        QTest::keyClick(d->Edpesquisa, Qt::Key_Return);
    });
    f.EdPsqCodVen->setFocus();
    QTest::keyClick(f.EdPsqCodVen, Qt::Key_F1);
    QCOMPARE(f.EdPsqCodVen->text(), QString("7"));
    QCOMPARE(f.EdPsqNomVen->text(), QString("VENDEDOR"));
    // Backspace does not erase in the numeric filters.
    QTest::keyClick(f.EdPsqCodVen, Qt::Key_End);
    QTest::keyClick(f.EdPsqCodVen, Qt::Key_Backspace);
    QCOMPARE(f.EdPsqCodVen->text(), QString("7"));
}

void TestLn2Form::pesquisaDeClientePorF2()
{
    TfmManLn2 &f = abre();
    QString chave;
    Respostas::responde([&chave](QDialog *dlg) {
        auto *a = dynamic_cast<TfmAuxPesquisa *>(dlg);
        QVERIFY(a);
        QCOMPARE(a->forma(), Chaves::Forma::Inteligente);
        chave = a->campo("TipoPesquisa").toString();
        a->defineCampo("CodCli", 42);
        a->defineCampo("NomCli", "CLIENTE ACHADO");
        dlg->reject();
    });
    f.EdPsqCodCli->setFocus();
    QTest::keyClick(f.EdPsqCodCli, Qt::Key_F2);
    QCOMPARE(chave, QString("C"));
    QCOMPARE(f.EdPsqCodCli->text(), QString("42"));
    QCOMPARE(f.EdPsqNomCli->text(), QString("CLIENTE ACHADO"));
}

void TestLn2Form::painelDadosNotaPeloFoco()
{
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 500));
    f.grPed->setFocus();
    QTest::keyClick(f.grPed, Qt::Key_Space);
    QVERIFY(f.pnDadosNota->isVisible());
    // Somebody else changes the note's observation after the list was read.
    Database::exec(QStringLiteral("update FatPed set OBSFAT = 'OUTRO'") + kLnfOnde, lnfParams(500));
    f.EdUfeFat->setText("RJ");
    f.EdCodCfo->setText("6.102");
    f.EdFlgSin->setChecked(true);
    Respostas::ok();
    f.grPe2->setFocus(); // leaving the panel asks and writes
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alteração da CFOP ?"));
    QVERIFY(!f.pnDadosNota->isVisible());
    QCOMPARE(lnfCampo(500, "select UFEFAT from FatPed").toString(), QString("RJ"));
    QCOMPARE(lnfCampo(500, "select CODCF1 from FatPed").toString(), QString("6.102"));
    QCOMPARE(lnfCampo(500, "select FLGSIN from FatPed").toString(), QString("Sim"));
    QCOMPARE(lnfCampo(500, "select OBSFAT from FatPed").toString(), QString("OUTRO"));
    QCOMPARE(f.FatPed->value("NUMRES").toInt(), 500);
    QCOMPARE(f.FatPed->value("UFEFAT").toString(), QString("RJ"));
}

void TestLn2Form::dadosDaNotaForaDasTabelas_data()
{
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("estado que nao existe") << "ZZ" << "6102" << "Estado (UF) \"ZZ\" não Cadastrado.";
    QTest::newRow("cfop que nao existe") << "RJ" << "ABCDEFGHIJKLMNO" << "CFOP \"ABCDEFGHIJKLMNO\" não Cadastrada.";
    QTest::newRow("cfop de digitos fora da tabela") << "RJ" << "9999" << "CFOP \"9999\" não Cadastrada.";
}

/// The correction panel writes onto an issued note only a state and a CFOP of their tables:
/// anything else is refused, the note keeps what it had and the panel stays open.
void TestLn2Form::dadosDaNotaForaDasTabelas()
{
    QFETCH(QString, uf);
    QFETCH(QString, cfop);
    QFETCH(QString, mensagem);
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 500));
    const QVariant ufAntes = lnfCampo(500, "select UFEFAT from FatPed");
    const QVariant cfopAntes = lnfCampo(500, "select CODCF1 from FatPed");
    f.grPed->setFocus();
    QTest::keyClick(f.grPed, Qt::Key_Space);
    QVERIFY(f.pnDadosNota->isVisible());
    for (QLineEdit *e : {f.EdUfeFat, f.EdCodCfo}) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, e == f.EdUfeFat ? uf : cfop);
    }
    Respostas::ok();
    Respostas::ok();
    f.grPe2->setFocus(); // leaving the panel asks and writes
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QVERIFY(f.pnDadosNota->isVisible());
    QCOMPARE(lnfCampo(500, "select UFEFAT from FatPed"), ufAntes);
    QCOMPARE(lnfCampo(500, "select CODCF1 from FatPed"), cfopAntes);
}

void TestLn2Form::painelRecusado_data()
{
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<QString>("flgDel");
    QTest::newRow("sem direito de alterar") << "SNSSS" << "Nao";
    QTest::newRow("modo restrito") << "SSSSS" << "Sim";
}

void TestLn2Form::painelRecusado()
{
    QFETCH(QString, direitos);
    QFETCH(QString, flgDel);
    gDireitos = direitos;
    ContextoAtual().flgDel = flgDel;
    ContextoAtual().seqImp = 1;
    TfmManLn2 &f = abre();
    QVERIFY(!f.FatPed->isEmpty());
    f.grPed->setFocus();
    QTest::keyClick(f.grPed, Qt::Key_Space);
    QVERIFY(!f.pnDadosNota->isVisible());
    f.grPe2->setFocus();
    QTest::keyClick(f.grPe2, Qt::Key_Space);
    QVERIFY(!f.pnImpostos->isVisible());
}

void TestLn2Form::escDescarta()
{
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 500));
    f.grPed->setFocus();
    QTest::keyClick(f.grPed, Qt::Key_Space);
    QVERIFY(f.pnDadosNota->isVisible());
    f.EdUfeFat->setText("XX");
    QTest::keyClick(f.EdUfeFat, Qt::Key_Escape);
    QVERIFY(!f.pnDadosNota->isVisible());
    QVERIFY(Respostas::mostradas().isEmpty());
    QCOMPARE(lnfCampo(500, "select UFEFAT from FatPed").toString(), QString("SP"));
    QVERIFY(f.isVisible());
}

void TestLn2Form::aliquotaVaiParaOProximo()
{
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 500));
    QCOMPARE(f.FatPe2->recNo(), 0);
    f.grPe2->setFocus();
    QTest::keyClick(f.grPe2, Qt::Key_Space);
    QVERIFY(f.pnImpostos->isVisible());
    f.EdIcmPe2->setText("12");
    Respostas::ok();
    f.grPed->setFocus();
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma Alteração da Aliquota de ICMS ?"));
    QVERIFY(!f.pnImpostos->isVisible());
    QCOMPARE(Database::scalar(QStringLiteral("select cast(ICMPE2 as integer) from FatPe2") + kLnfOnde + " and NROPE2 = 1",
                              lnfParams(500)).toInt(),
             12);
    QCOMPARE(f.FatPe2->recNo(), 1);
}

void TestLn2Form::aliquotaDigitadaSubstituiAMostrada()
{
    // The keys only: Space opens the item's rate (18) selected, so 12 typed is the rate written
    // (it was added to it: 1812).
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 500));
    f.grPe2->setFocus();
    QTest::keyClick(f.grPe2, Qt::Key_Space);
    QVERIFY(f.pnImpostos->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.EdIcmPe2);
    QTest::keyClicks(f.EdIcmPe2, "12");
    QCOMPARE(f.EdIcmPe2->text(), QString("12"));
    Respostas::ok();
    f.grPed->setFocus();
    QCOMPARE(Database::scalar(QStringLiteral("select cast(ICMPE2 as integer) from FatPe2") + kLnfOnde + " and NROPE2 = 1",
                              lnfParams(500)).toInt(),
             12);
}

void TestLn2Form::naoFaturadaNaoReimprime()
{
    TfmManLn2 &f = abre();
    f.bSelecionar->click();
    QVERIFY(lnfVaiPara(f, 501));
    Respostas::ok();
    f.bImprimir->click();
    QCOMPARE(Respostas::ultima().texto(),
             QString("Nota Fiscal ainda não Faturada (Situação: Nao Concluido) não pode ser Reimpressa."));
    QCOMPARE(f.FatPed->recordCount(), 1);
}

void TestLn2Form::segundaViaEmArquivoConfirmada()
{
    const QString saida = m_dir->filePath("nota.prn");
    QVERIFY(Win1252::writeFile(m_dir->filePath("Config.ini"),
                               "[ImpressaoNota]\r\nDestino=Arquivo\r\nArquivo=" + saida + "\r\n"));
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 502));
    QString qtd, ini, fin;
    Respostas::responde([&](QDialog *d) {
        auto *seg = qobject_cast<TfmManSeg *>(d);
        QVERIFY(seg);
        qtd = seg->EdQtdNfs->text();
        ini = seg->EdSeqIni->text();
        fin = seg->EdSeqFin->text();
        seg->EdSeqIni->setText("2");
        seg->EdSeqFin->setText("3");
        Respostas::sim(); // "Confirma Emissão da 2ª Via ..."
        Respostas::sim(); // "Nota Impressa Corretamente"
        seg->bcontinuar->click();
        if (d->isVisible())
            d->reject();
    });
    f.bImprimir->click();
    QCOMPARE(qtd, QString("3"));
    QCOMPARE(ini, QString("1"));
    QCOMPARE(fin, QString("3"));
    QStringList textos;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        textos << m.texto();
    QVERIFY(textos.contains("Confirma Emissão da 2ª Via da Nota Fiscal Informada ?"));
    QVERIFY(textos.contains("Nota Impressa Corretamente"));
    QFile out(saida);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QVERIFY(out.readAll().contains("Continua 2/3"));
    QCOMPARE(lnfCampo(502, "select FLGIMP from FatPed").toString(), QString("Sim"));
    QCOMPARE(lnfCampo(502, "select FLGATU from FatPed").toString(), QString("F"));
    // The list stays on that invoice, read again.
    QCOMPARE(f.FatPed->recordCount(), 1);
    QCOMPARE(f.FatPed->value("FLGIMP").toString(), QString("Sim"));
}

void TestLn2Form::segundaViaNaTelaSemConfirmar()
{
    QVERIFY(Win1252::writeFile(m_dir->filePath("Config.ini"), "[ImpressaoNota]\r\nSegundaViaNaTela=Sim\r\n"));
    TfmManLn2 &f = abre();
    QVERIFY(lnfVaiPara(f, 502));
    int paginas = 0;
    Respostas::responde([&](QDialog *d) {
        auto *seg = qobject_cast<TfmManSeg *>(d);
        QVERIFY(seg);
        seg->EdSeqIni->setText("3");
        Respostas::sim();
        Respostas::responde([&](QDialog *p) {
            auto *pre = qobject_cast<TextPreview *>(p);
            QVERIFY(pre);
            paginas = pre->pageCount();
            p->accept();
        });
        Respostas::nao(); // not printed correctly: nothing is written, the dialog stays
        seg->bcontinuar->click();
        QVERIFY(d->isVisible() || !d->isHidden());
        d->reject();
    });
    f.bImprimir->click();
    QCOMPARE(paginas, 1);
    QCOMPARE(lnfCampo(502, "select FLGIMP from FatPed").toString(), QString("Nao"));
}

void TestLn2Form::listaExportada()
{
    TfmManLn2 &f = abre();
    f.bSelecionar->click();
    QCOMPARE(f.FatPed->pageSize(), TfmListaFiltrada::kPagina);
    const QString arquivo = m_dir->filePath("lista.htm");
    QVERIFY(f.ExportaLista(arquivo));
    QFile html(arquivo);
    QVERIFY(html.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(html.readAll());
    QVERIFY(texto.contains("Nota Fiscal"));
    QVERIFY(texto.contains("Reimpressão de Nota Fiscal"));
    QVERIFY(texto.indexOf(">102<") >= 0 && texto.indexOf(">101<") > texto.indexOf(">102<")); // the newest first
    // A name without a known extension is refused, nothing written.
    Respostas::ok();
    QVERIFY(!f.ExportaLista(m_dir->filePath("lista.txt")));
    QVERIFY(!QFile::exists(m_dir->filePath("lista.txt")));
}

// "Selecionar" reads the page and its first invoice's items through statements kept prepared:
// the same search again prepares nothing (inside a transaction both were prepared every time).
void TestLn2Form::selecaoRepetidaNaoPreparaDeNovo()
{
    TfmManLn2 &f = abre();
    const int antes = ReadStatements::prepareCount();
    f.bSelecionar->click();
    const int depois = ReadStatements::prepareCount();
    QVERIFY2(depois > antes, "the page and its items are read through kept statements");
    QCOMPARE(f.FatPed->recordCount(), 3);
    const quint64 lidas = Database::statementsRun();
    const quint64 preparos = VigiaComandos::preparos();
    f.bSelecionar->click();
    QCOMPARE(ReadStatements::prepareCount(), depois);
    // Nothing at all prepared again: neither the page nor the first invoice's items.
    QCOMPARE(VigiaComandos::preparos(), preparos);
    QCOMPARE(Database::statementsRun() - lidas, quint64(2)); // the page and the first invoice's items
    QCOMPARE(f.FatPed->recordCount(), 3);
    QCOMPARE(f.FatPe2->recordCount(), 30);
    // Nor are the items of the invoice the clerk moves to.
    f.grPed->setFocus();
    QTest::keyClick(f.grPed, Qt::Key_Down);
    QCOMPARE(f.FatPed->recNo(), 1);
    QVERIFY(!f.FatPe2->isEmpty());
    QCOMPARE(f.FatPe2->value(QStringLiteral("NUMRES")), f.FatPed->value(QStringLiteral("NUMRES")));
    QCOMPARE(VigiaComandos::preparos(), preparos);
}

QUARVEL_TEST_MAIN(TestLn2Form)
#include "tst_ln2form.moc"
