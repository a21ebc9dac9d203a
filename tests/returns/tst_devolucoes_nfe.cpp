#include <algorithm>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

#include <poppler-qt6.h>

#include "Respostas.h"
#include "TestDatabase.h"
#include "devolucoes_fixture.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManPri.h"
#include "frame/TfmPreview.h"
#include "lookup/Lookups.h"
#include "controls/FocusColor.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/report/ReportViewer.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/ImpressaoDevolucao.h"
#include "returns/RegistroDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManCdv.h"
#include "returns/TfmManEn1.h"
#include "returns/TfmManEn2.h"
#include "returns/TfmManEno.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace DevolucoesFixture;

Q_DECLARE_METATYPE(VarianteNota)

namespace {
/// A return of invoice 9001 (company 1) with the returned quantities of its two items, in a state
/// reached the way the forms reach it (the database makes its postings on the way).
ChaveNota devolucao(int ult1, int ult2, const QString &situacao = "Nao Concluido", const QString &perfil = "DEV-SP")
{
    NovaDevolucao d;
    d.nota = RegistroDevolucao::notasDoNumero(9001).first();
    d.dteDev = QDate::currentDate();
    d.codPfa = perfil;
    d.codUsu = 5;
    const ChaveNota k = RegistroDevolucao::insere(d);
    QVariantMap p = RegistroDevolucao::parametros(k);
    Database::exec("Update FatDv2 Set UltQtd = " + QString::number(ult1) + ", CodCfo = '1.202' Where "
                       + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1",
                   p);
    Database::exec("Update FatDv2 Set UltQtd = " + QString::number(ult2) + ", CodCfo = '2.202' Where "
                       + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 2",
                   p);
    if (situacao == "Devolvido") {
        p.insert("S", situacao);
        Database::exec("Update FatDev Set SitDev = :S Where " + RegistroDevolucao::condicaoChave("FatDev"), p);
    }
    return k;
}

/// The taxes of invoice 9001's first item (10 sold) as the invoicing left them: ICMS discount 5,00,
/// PIS 1,65, COFINS 7,60 and a 40 % added value margin.
void impostosDaFatura()
{
    Database::exec("Execute Block As Begin Execute Procedure FAT_CALC_POE ('1');"
                   " Update FatPe2 Set TotDsr = 5, TotPis = 1.65, TotCof = 7.60, MrgSub = 40"
                   " Where CodEmp = 1 and NumRes = 501 and SeqPe2 = 1;"
                   " Execute Procedure FAT_CALC_POE (Null); End");
}

QVariant coluna(const ChaveNota &k, const QString &c)
{
    return um("Select " + c + " From FatDev Where " + RegistroDevolucao::condicaoChave("FatDev"),
              RegistroDevolucao::parametros(k));
}

void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

/// The confirmation answered: the customer's reasons, "Sim" to the return, `nota` to the entry
/// note (and, without one, "Sim" to the postings; with one, OK to the notice).
void respondeConfirmacao(const QString &obs, bool nota)
{
    Respostas::responde([obs](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        QVERIFY(c);
        // Its caption is not cut on the title bar.
        QFont negrito = c->font();
        negrito.setBold(true);
        QVERIFY2(c->width() >= QFontMetrics(negrito).horizontalAdvance(c->windowTitle()) + 100, qPrintable(c->windowTitle()));
        c->EdObsMdv->setPlainText(obs);
        QTest::keyClick(c, Qt::Key_F12);
        if (c->isVisible())
            QTest::keyClick(c, Qt::Key_Escape); // refused: left with Esc
    });
    Respostas::sim();
    if (nota) {
        Respostas::sim();
        Respostas::ok();
    } else {
        Respostas::nao();
        Respostas::sim();
    }
}

bool mostrada(const QString &texto)
{
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().contains(texto))
            return true;
    return false;
}

/// The first message shown whose text or caption starts with `inicio` (empty when none).
Respostas::Mensagem primeira(const QString &inicio)
{
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().startsWith(inicio) || m.titulo.startsWith(inicio))
            return m;
    return {};
}

QString todas()
{
    QStringList l;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        l << m.classe + "|" + m.titulo + "|" + m.texto();
    return l.join(" // ");
}

QString textoDoPdf(const QString &arquivo, int *paginas = nullptr)
{
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(arquivo);
    if (!doc || doc->isLocked())
        return {};
    if (paginas)
        *paginas = doc->numPages();
    QString t;
    for (int i = 0; i < doc->numPages(); ++i)
        t += doc->page(i)->text(QRectF()) + QLatin1Char('\n');
    // The fonts' ligatures read back as one character.
    return t.replace(QChar(0xFB01), QLatin1String("fi")).replace(QChar(0xFB02), QLatin1String("fl"));
}
} // namespace

class TestDevolucoesNFe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void registrada();
    void listaCabeNaTela_data();
    void listaCabeNaTela();
    void devolucaoComNotaDeEntradaPorTeclas();
    void semNotaDeEntrada();
    void perfilPelaPesquisa();
    void perfilPeloF2_data();
    void perfilPeloF2();
    void notaQueFalhaNaoDevolve();
    void novaTentativaNaoFazSegundaNota();
    void encargosRecusados_data();
    void encargosRecusados();
    void direitosDoProprioComando();
    void textosDaLista_data();
    void textosDaLista();
    void listaFicaComADevolucaoDaAcao_data();
    void listaFicaComADevolucaoDaAcao();
    void cancelamento_data();
    void cancelamento();
    void cancelamentoComEscNaoMuda();
    void cancelamentoComNFeDeEntrada_data();
    void cancelamentoComNFeDeEntrada();
    void cancelamentoObservacaoObrigatoria();
    void perguntaDoCancelamento_data();
    void perguntaDoCancelamento();
    void cfopImpresso_data();
    void cfopImpresso();
    void partesDosImpostos_data();
    void partesDosImpostos();
    void substituicaoDevolvida_data();
    void substituicaoDevolvida();
    void autorizacaoEmPdf();
    void cabecasDaAutorizacaoCabemNasColunas();
    void simplificadaEmPdf();
    void autorizacaoSemItemSelecionado();
    void demoDaEmpresaNFe();

private:
    TfmManEno *abreLista(VarianteNota v);
    std::unique_ptr<TestDatabase> m_db;
    QPointer<TfmManEno> m_lista;
    QTemporaryDir m_dir;
};

void TestDevolucoesNFe::initTestCase() { registraDevolucoes(); }

void TestDevolucoesNFe::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(DevolucoesFixture::sql()));
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().codGUs = 1;
    ContextoAtual().ufEmp = "SP";
    ContextoAtual().flgDel = "Nao";
    ContextoAtual().nomEmp = "Empresa de Teste";
    gDireitos = "SSSSS";
}

void TestDevolucoesNFe::cleanup()
{
    if (TfmManEn1 *e = TfmManEn1::aberta()) {
        e->DevolucaoConfirmada = "S";
        e->close();
    }
    if (m_lista)
        m_lista->close();
    QTRY_VERIFY(!m_lista);
    Respostas::limpa();
    m_db.reset();
}

TfmManEno *TestDevolucoesNFe::abreLista(VarianteNota v)
{
    m_lista = new TfmManEno(v);
    ativa(m_lista);
    return m_lista;
}

void TestDevolucoesNFe::registrada()
{
    QVERIFY(FormularioDisponivel(Comando::FATDITENS_NFE));
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QCOMPARE(fm->windowTitle(), QString("Notas fiscais (Comercial) - Itens devolvidos"));
    QCOMPARE(fm->bExcluir->text(), QString("F6 - Excluir/Cancelar"));
}

void TestDevolucoesNFe::listaCabeNaTela_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

void TestDevolucoesNFe::listaCabeNaTela()
{
    // A maximised main window on 1366 x 768 under a desktop panel and the window's title bar:
    // the returns list fits its workspace and both grids show a few rows.
    QFETCH(VarianteNota, variante);
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    auto *pri = new TfmManPri;
    pri->PrimeiraAtivacao = QStringLiteral("N");
    pri->TrocaEmpresa();
    pri->resize(1366, 768 - 64);
    // The main window shows itself maximised: a window manager would make it the whole screen.
    pri->setMaximumSize(1366, 768 - 64);
    pri->show();
    QVERIFY(QTest::qWaitForWindowExposed(pri));
    auto *f = new TfmManEno(variante);
    QMdiSubWindow *sub = pri->MostraNaArea(f);
    QCoreApplication::processEvents();
    const QSize area = QSize(1366, 768 - 64) - (pri->size() - pri->mdiArea->viewport()->size());
    const QString medida = QStringLiteral("%1x%2 in %3x%4, minimum %5x%6")
                               .arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())
                               .arg(f->minimumSizeHint().width()).arg(f->minimumSizeHint().height());
    const bool cabe = sub->width() <= area.width() && sub->height() <= area.height();
    const bool linhas = f->grDev->viewport()->height() >= 3 * f->grDev->verticalHeader()->defaultSectionSize()
                        && f->grDv2->viewport()->height() >= 3 * f->grDv2->verticalHeader()->defaultSectionSize();
    delete pri;
    QVERIFY2(cabe, qPrintable(medida));
    QVERIFY(linhas);
}

void TestDevolucoesNFe::devolucaoComNotaDeEntradaPorTeclas()
{
    // The billing parameters' PIS and COFINS (0,65 and 3 %), at which the invoice item returned
    // carries its PIS and COFINS (of 25,00: 0,16 and 0,75) and has no rates of its own.
    Database::exec("Insert Into FatPar (Id_FatPar, PerPis, PerCof, QtdLin, QtdNot, ImpRef, FlgCot)"
                   " Values (1, 0.65, 3, 19, 66, 'Nao', 'Nao')");
    Database::exec("Execute Block As Begin Execute Procedure FAT_CALC_POE ('1');"
                   " Update FatPe2 Set TotPis = 0.16, TotCof = 0.75 Where CodEmp = 1 and NumRes = 501 and SeqPe2 = 1;"
                   " Execute Procedure FAT_CALC_POE (Null); End");
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QTest::keyClick(fm->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    QCOMPARE(ed->variante(), VarianteNota::NFe);
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, "9001");
    Respostas::responde([](QDialog *d) {
        d->findChild<QListWidget *>()->setCurrentRow(0);
        d->accept();
    });
    enter(ed->EdNumNfs);
    QCOMPARE(ed->nota()->chave.numRes, 501);
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, "DEV-SP");
    enter(ed->EdCodPfa);
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    const ChaveNota k = ed->chave();
    QCOMPARE(k.numRes, 501);
    QVERIFY(ed->pnEncargos->isVisible());
    QVERIFY(ed->pnEncargos->isEnabled());

    // The item line starts at the CFOP, then the quantities; leaving it writes the three.
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), ed->EdCodCfo);
    QTest::keyClicks(ed->EdCodCfo, "1.202");
    enter(ed->EdCodCfo);
    QCOMPARE(QApplication::focusWidget(), ed->EdUltQtd);
    QTest::keyClicks(ed->EdUltQtd, "4");
    enter(ed->EdUltQtd);
    QTest::keyClicks(ed->EdQtdRma, "1");
    enter(ed->EdQtdRma);
    QVERIFY(!ed->editandoItem());
    QVariantMap p = RegistroDevolucao::parametros(k);
    QCOMPARE(um("Select CodCfo From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1", p)
                 .toString(),
             QString("1.202"));
    QCOMPARE(um("Select UltQtd From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1", p)
                 .toDouble(),
             4.0);

    // The charges: typed, then left for the items; the total is the database's.
    ed->EdTotFrt->setFocus();
    ed->EdTotFrt->selectAll();
    QTest::keyClicks(ed->EdTotFrt, "10,00");
    enter(ed->EdTotFrt);
    enter(ed->EdTotSeg);
    QCOMPARE(QApplication::focusWidget(), ed->EdTotOutDesp);
    ed->EdTotOutDesp->selectAll();
    QTest::keyClicks(ed->EdTotOutDesp, "5,50");
    enter(ed->EdTotOutDesp);
    enter(ed->EdTotDescInc);
    QCOMPARE(QApplication::focusWidget(), ed->grFatDv2);
    QCOMPARE(coluna(k, "TotFrt").toDouble(), 10.0);
    QCOMPARE(coluna(k, "TotOutDesp").toDouble(), 5.5);
    QCOMPARE(coluna(k, "TotGer").toDouble(), 25.5); // 4 x 2,50 + freight + other expenses
    QCOMPARE(ed->lbTotGer->text(), QString("25,50"));

    // F12: the credit question, the confirmation with an entry note.
    Respostas::sim(); // "Deseja descontar valor da substituição no crédidto do cliente?"
    respondeConfirmacao("produto com defeito", true);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QVERIFY2(primeira("Deseja descontar valor da substituição").titulo == QString("Confrimação para o crédito"), qPrintable(todas()));
    QVERIFY(mostrada("Atenção Nota Fiscal será gerada em Outros Tipos de Nota"));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    const int numGer = coluna(k, "NumGer").toInt();
    QVERIFY(numGer > 0);
    QCOMPARE(coluna(k, "Cred_Sem_Sub").toString(), QString("S"));
    QCOMPARE(coluna(k, "FlgNot").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "FlgNfe").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "EnvNfe").toString(), QString("Nao"));
    QCOMPARE(coluna(k, "ObsMdv").toString(), QString("PRODUTO COM DEFEITO"));
    // The entry note: one other-type NF-e note of the return, waiting to be completed and sent.
    QCOMPARE(um("Select Count(*) From FatGer").toInt(), 1);
    const QVariantMap g{{"N", numGer}};
    QCOMPARE(um("Select SitGer From FatGer Where NumGer = :N", g).toString().trimmed(), QString("Nao Concluido"));
    QCOMPARE(um("Select FlgNfe From FatGer Where NumGer = :N", g).toString().trimmed(), QString("Sim"));
    QCOMPARE(um("Select Id_FatDev From FatGer Where NumGer = :N", g).toInt(), coluna(k, "Id_FatDev").toInt());
    QCOMPARE(um("Select TotOutDesp From FatGer Where NumGer = :N", g).toDouble(), 5.5);
    QCOMPARE(um("Select CodCfo From FatGe2 Where NumGer = :N", g).toString().trimmed(), QString("1.202"));
    // The note holds the return once: its one item numbered 1, its totals the return's.
    QCOMPARE(um("Select Count(*) From FatGe2 Where NumGer = :N", g).toInt(), 1);
    QCOMPARE(um("Select NroGe2 From FatGe2 Where NumGer = :N", g).toInt(), 1);
    QCOMPARE(um("Select QtiGer From FatGer Where NumGer = :N", g).toInt(), 1);
    QCOMPARE(um("Select TotIte From FatGer Where NumGer = :N", g).toDouble(), 10.0);
    QCOMPARE(um("Select TotGer From FatGer Where NumGer = :N", g).toDouble(), 25.5);
    // Its items carry their PIS and COFINS situations (the invoice item's, 01).
    QCOMPARE(um("Select CstPis || '/' || CstCof From FatGe2 Where NumGer = :N", g).toString(), QString("01/01"));
    // And the returned share of the invoice's PIS and COFINS with the rate it was invoiced at and the
    // returned value as its base (4 of 10 at 2,50): what the note's NF-e sends agrees with itself.
    QCOMPARE(um("Select BasPis || '/' || AliqPis || '/' || TotPis From FatGe2 Where NumGer = :N", g).toString(),
             QString("10.00/0.6500/0.06"));
    QCOMPARE(um("Select BasCof || '/' || AliqCof || '/' || TotCof From FatGe2 Where NumGer = :N", g).toString(),
             QString("10.00/3.0000/0.30"));
    // The postings: 3 back in stock, 1 to the RMA stock, the open instalment of 75,00 less the
    // 10,00 returned (the freight and expenses of the entry note are no part of the sale).
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 103.0);
    QCOMPARE(um("Select QtdRma From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 1.0);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 65.0);
    QCOMPARE(um("Select Coalesce(FlgDev, ' ') From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toString().trimmed(),
             QString());
    // The list shows the return with the note's operation number, and its returned items.
    QCOMPARE(fm->FatDev->value("NUMGER").toInt(), numGer);
    QVERIFY(fm->FatDv2->isActive());
    QCOMPARE(fm->FatDv2->recordCount(), int(um("Select Count(*) From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2")
                                                + " and UltQtd > 0", p).toInt()));
    QVERIFY(fm->FatDv2->recordCount() > 0);
    // The description's column has a blank title.
    QCOMPARE(fm->grDv2->model()->headerData(1, Qt::Horizontal).toString().trimmed(), QString());
}

void TestDevolucoesNFe::semNotaDeEntrada()
{
    const ChaveNota k = devolucao(4, 0, "Nao Concluido", "DEV-NADA");
    QPointer<TfmManEn1> ed = new TfmManEn1(k, VarianteNota::NFe);
    ativa(ed);
    Application::guard([&ed] { ed->SalvaCabecalho(); });
    Respostas::nao(); // no tax-substitution discount
    respondeConfirmacao("AVARIA", false);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    // The profile posts nothing: the question has its heading lines only.
    QString pergunta;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        if (m.texto().contains("Confirma Devolução da Nota Fiscal"))
            pergunta = m.texto();
    QVERIFY(!pergunta.contains(" . "));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QVERIFY(coluna(k, "NumGer").isNull());
    QCOMPARE(coluna(k, "Cred_Sem_Sub").toString(), QString("N"));
    QCOMPARE(coluna(k, "FlgNfe").toString(), QString("Sim"));
    QCOMPARE(um("Select Count(*) From FatGer").toInt(), 0);
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 100.0);
}

void TestDevolucoesNFe::perfilPelaPesquisa()
{
    QPointer<TfmManEn1> ed = new TfmManEn1({}, VarianteNota::NFe);
    ativa(ed);
    ed->EdNumNfs->setText("9001");
    Respostas::responde([](QDialog *d) { d->accept(); }); // company 1, in the company's state
    ed->EdNumNfsExit();
    ativa(ed);
    ed->EdCodPfa->setFocus();
    int linhas = 0;
    Respostas::responde([&linhas](QDialog *dlg) {
        auto *d = qobject_cast<TfmPsqPfa *>(dlg);
        QVERIFY(d);
        linhas = d->consulta->recordCount();
        QVERIFY(d->consulta->locate("CodPfa", "DEV-NADA"));
        d->TomaRegistro();
    });
    QTest::keyClick(ed->EdCodPfa, Qt::Key_F1);
    QCOMPARE(linhas, 2); // the return profiles of the same state only
    QCOMPARE(ed->EdCodPfa->text(), QString("DEV-NADA"));
    QCOMPARE(ed->lbDscPfa->text(), QString("DEVOLUCAO SEM LANCAMENTOS"));
    QCOMPARE(ed->focusWidget(), ed->EdSerNot);
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0); // nothing written before the header is left
    ed->DevolucaoConfirmada = "S";
    ed->close();
}

void TestDevolucoesNFe::perfilPeloF2_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("vistos");
    QTest::addColumn<QString>("escolha");
    QTest::addColumn<QString>("descricao");
    // Only the return profiles of the invoice's location (the state of the company): never "DEV-OE".
    QTest::newRow("parte do nome") << "DEVOLUCAO" << QStringList{"DEV-SP", "DEV-NADA"} << "DEV-NADA"
                                   << "DEVOLUCAO SEM LANCAMENTOS";
    QTest::newRow("um so") << "ESTADO" << QStringList{"DEV-SP"} << "DEV-SP" << "DEVOLUCAO NO ESTADO";
    QTest::newRow("de fora nao aparece") << "FORA" << QStringList{} << "" << "";
}

// F2 in the profile: the contains search of the return profiles, restricted as F1 is.
void TestDevolucoesNFe::perfilPeloF2()
{
    QFETCH(QString, texto);
    QFETCH(QStringList, vistos);
    QFETCH(QString, escolha);
    QFETCH(QString, descricao);
    QPointer<TfmManEn1> ed = new TfmManEn1({}, VarianteNota::NFe);
    ativa(ed);
    ed->EdNumNfs->setText("9001");
    Respostas::responde([](QDialog *d) { d->accept(); }); // company 1, in the company's state
    ed->EdNumNfsExit();
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QStringList lista;
    Respostas::responde([texto](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(f);
        f->EdPsqTexto->setText(texto);
        QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
    });
    if (!vistos.isEmpty())
        Respostas::responde([&lista, escolha](QDialog *dlg) {
            auto *d = qobject_cast<Pesquisa::Dialogo *>(dlg);
            QVERIFY(d);
            d->consulta->fetchAll();
            const int c = d->consulta->field("CodPfa").index();
            for (int i = 0; i < d->consulta->recordCount(); ++i)
                lista << d->consulta->valueAt(i, c).toString().trimmed();
            QVERIFY(d->consulta->locate("CodPfa", escolha));
            QTest::keyClick(d->Edpesquisa, Qt::Key_Return);
        });
    else
        Respostas::ok(); // nothing found
    QTest::keyClick(ed->EdCodPfa, Qt::Key_F2);
    lista.sort();
    vistos.sort();
    QCOMPARE(lista, vistos);
    QCOMPARE(ed->EdCodPfa->text(), escolha);
    QCOMPARE(ed->lbDscPfa->text(), descricao);
    QCOMPARE(ed->focusWidget(), escolha.isEmpty() ? static_cast<QWidget *>(ed->EdCodPfa) : ed->EdSerNot);
    QCOMPARE(um("Select Count(*) From FatDev").toInt(), 0);
    ed->DevolucaoConfirmada = "S";
    ed->close();
}

void TestDevolucoesNFe::notaQueFalhaNaoDevolve()
{
    const ChaveNota k = devolucao(4, 0);
    Database::runScript(
        "SET TERM ^ ;\nCREATE TRIGGER TESTE_SEM_NOTA FOR FatGer ACTIVE BEFORE INSERT POSITION 50 AS BEGIN "
        "EXCEPTION E_MENSAGEM '##Nota de entrada recusada no teste.##'; END^\nSET TERM ; ^\n");
    QPointer<TfmManEn1> ed = new TfmManEn1(k, VarianteNota::NFe);
    ativa(ed);
    Application::guard([&ed] { ed->SalvaCabecalho(); });
    Respostas::sim();
    respondeConfirmacao("TROCA", true);
    Respostas::ok(); // the database's message
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QVERIFY(ed);
    QVERIFY2(mostrada("Nota de entrada recusada no teste."), qPrintable(todas()));
    // Never "Devolvido" without the note it was confirmed with: nothing posted.
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Nao Concluido"));
    QVERIFY(coluna(k, "NumGer").isNull());
    QCOMPARE(um("Select Count(*) From FatGer").toInt(), 0);
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 100.0);
    QCOMPARE(um("Select Count(*) From FatDevLan").toInt(), 0);
}

void TestDevolucoesNFe::novaTentativaNaoFazSegundaNota()
{
    const ChaveNota k = devolucao(4, 0);
    // The header post fails once the note is made (a remark the database refuses).
    Database::runScript(
        "SET TERM ^ ;\nCREATE TRIGGER TESTE_SEM_CABECALHO FOR FatDev ACTIVE BEFORE UPDATE POSITION 50 AS BEGIN "
        "IF (NEW.SITDEV = 'Devolvido' AND NEW.OBSMDV = 'FALHA') THEN "
        "EXCEPTION E_MENSAGEM '##Cabeçalho recusado no teste.##'; END^\nSET TERM ; ^\n");
    QPointer<TfmManEn1> ed = new TfmManEn1(k, VarianteNota::NFe);
    ativa(ed);
    Application::guard([&ed] { ed->SalvaCabecalho(); });
    Respostas::sim();
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManEn2 *>(d);
        c->EdObsMdv->setPlainText("falha");
        Respostas::sim();
        Respostas::sim();
        Respostas::ok();
        Respostas::ok(); // the database's message
        QTest::keyClick(c, Qt::Key_F12);
        QVERIFY(c->isVisible()); // still open, the remark kept for another try
        QCOMPARE(c->EdObsMdv->toPlainText(), QString("FALHA"));
        QCOMPARE(um("Select Count(*) From FatGer").toInt(), 1); // the note was made before the post
        c->EdObsMdv->setPlainText("defeito");
        Respostas::sim();
        Respostas::sim();
        Respostas::ok();
        QTest::keyClick(c, Qt::Key_F12);
    });
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QVERIFY2(mostrada("Cabeçalho recusado no teste."), qPrintable(todas()));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QCOMPARE(um("Select Count(*) From FatGer").toInt(), 1);
    QCOMPARE(coluna(k, "NumGer").toInt(), um("Select NumGer From FatGer").toInt());
}

void TestDevolucoesNFe::encargosRecusados_data()
{
    // How the box is left: "itens" the focus given to the items, else the key pressed in it
    // (Enter and Tab go on to the next charge).
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("saida");
    QTest::newRow("frete negativo") << "EdTotFrt" << "-1" << "itens";
    QTest::newRow("seguro que nao e numero") << "EdTotSeg" << "dez" << "itens";
    QTest::newRow("desconto negativo") << "EdTotDescInc" << "-0,01" << "itens";
    QTest::newRow("frete negativo, Enter") << "EdTotFrt" << "-1" << "enter";
    QTest::newRow("frete que nao e numero, Tab") << "EdTotFrt" << "dez" << "tab";
    QTest::newRow("outras despesas negativas, Enter") << "EdTotOutDesp" << "-2" << "enter";
}

void TestDevolucoesNFe::encargosRecusados()
{
    QFETCH(QString, caixa);
    QFETCH(QString, valor);
    QFETCH(QString, saida);
    const ChaveNota k = devolucao(4, 0);
    QPointer<TfmManEn1> ed = new TfmManEn1(k, VarianteNota::NFe);
    ativa(ed);
    Application::guard([&ed] { ed->SalvaCabecalho(); });
    auto *ed1 = ed->findChild<QLineEdit *>(caixa);
    ed1->setFocus();
    ed1->setText(valor);
    Respostas::ok();
    if (saida == "itens")
        ed->grFatDv2->setFocus();
    else
        QTest::keyClick(ed1, saida == "enter" ? Qt::Key_Return : Qt::Key_Tab);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), QString("Valor informado inválido."));
    QCOMPARE(ed->focusWidget(), ed1);
    QCOMPARE(ed1->text(), valor); // kept for correction
    QCOMPARE(coluna(k, "TotGer").toDouble(), 10.0);
    QCOMPARE(coluna(k, "Coalesce(TotFrt, 0) + Coalesce(TotSeg, 0) + Coalesce(TotDescInc, 0)").toDouble(), 0.0);
}

void TestDevolucoesNFe::direitosDoProprioComando()
{
    // A user of a group without the command: the rights left by another command are not taken.
    ContextoAtual().codGUs = 2;
    gDireitos = "SSSSS";
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QVERIFY(!fm->bIncluir->isEnabled());
    QVERIFY(!fm->bExcluir->isEnabled());
    Respostas::ok();
    QTest::keyClick(fm->grDev, Qt::Key_F4);
    QCOMPARE(Respostas::ultima().texto(), QString("Usuário não possui acesso a opcão."));
    QVERIFY(!TfmManEn1::aberta());
}

// Each list in its own words: the titles of the grid, the labels of the search and the line
// under the grid of the current return.
void TestDevolucoesNFe::textosDaLista_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QStringList>("titulos"); // NUMNFS, NFSCLI, TOTDEV
    QTest::addColumn<QStringList>("rotulos");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("segundo");
    QTest::newRow("papel") << VarianteNota::Papel
                           << QStringList{"No. Nota Fiscal  ", "  No. Nota Fiscal Cliente", "          Total Devolvido"}
                           << QStringList{"No. Nota Fiscal Venda", "No. da Nota Fiscal Emitida :", "Número do Pedido",
                                          "C.F.O.P :", "Documento Fiscal ? :", "Emitida Em :",
                                          "Série do Documento Fiscal :", "No. Nota Fiscal Cliente :"}
                           << " PAULISTA" << " ";
    QTest::newRow("nfe") << VarianteNota::NFe << QStringList{"No. NF", "No. NF Cliente", "Total devolvido"}
                         << QStringList{"No. da nota fiscal de venda:", "No. da nota fiscal emitida de entrada:",
                                        "No. da nota fiscal cliente:", "Número do pedido:",
                                        "Realizadas no periodo de:", "Status da Devolução", "CFOP:",
                                        "Documento fiscal ?", "Emitida em:", "Série do documento fiscal:",
                                        "No. Nota fiscal cliente:"}
                         << " Cliente: CLIENTE PAULISTA LTDA" << " Vendedor: VENDEDOR";
}

void TestDevolucoesNFe::textosDaLista()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, rotulos);
    devolucao(2, 1);
    TfmManEno *fm = abreLista(variante);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QStringList vistos;
    QAbstractItemModel *m = fm->grDev->model();
    for (int c = 0; c < m->columnCount(); ++c)
        vistos << m->headerData(c, Qt::Horizontal).toString();
    for (const QString &t : titulos)
        QVERIFY2(vistos.contains(t), qPrintable(t + " | " + vistos.join(" | ")));
    QStringList textos;
    for (QLabel *l : fm->findChildren<QLabel *>())
        textos << l->text();
    for (const QString &r : rotulos)
        QVERIFY2(textos.contains(r), qPrintable(r + " | " + textos.join(" | ")));
    QTEST(fm->pnApeCli->text(), "cliente");
    QTEST(fm->pnLogUsu->text(), "segundo");
    QCOMPARE(fm->EdFlgSin->text(), variante == VarianteNota::NFe ? QString("Documento conferido ?")
                                                                  : QString("Documento Conferido ?"));
}

// F3 and F6 of the NF-e list leave it on the return acted on (until the next selection) and
// speak in its own words; the paper list keeps every return it had.
void TestDevolucoesNFe::listaFicaComADevolucaoDaAcao_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("linhas");
    QTest::newRow("papel, F6 cancelada") << VarianteNota::Papel << int(Qt::Key_F6) << "Cancelado"
                                         << "Operação não Pode ser Realizada. Devolução já Cancelada." << 2;
    QTest::newRow("nfe, F6 cancelada") << VarianteNota::NFe << int(Qt::Key_F6) << "Cancelado"
                                       << "Operação não pode ser realizada. Devolução já cancelada." << 1;
    QTest::newRow("papel, F6 exclui") << VarianteNota::Papel << int(Qt::Key_F6) << "Nao Concluido"
                                      << "Confirma a Exclusão do Processo de Devolução ?" << 1;
    QTest::newRow("nfe, F6 exclui") << VarianteNota::NFe << int(Qt::Key_F6) << "Nao Concluido"
                                    << "Confirma a exclusão do processo de devolução ?" << 0;
    QTest::newRow("papel, F3") << VarianteNota::Papel << int(Qt::Key_F3) << "Nao Concluido" << "" << 2;
    QTest::newRow("nfe, F3") << VarianteNota::NFe << int(Qt::Key_F3) << "Nao Concluido" << "" << 1;
}

void TestDevolucoesNFe::listaFicaComADevolucaoDaAcao()
{
    QFETCH(VarianteNota, variante);
    QFETCH(int, tecla);
    QFETCH(QString, estado);
    QFETCH(QString, mensagem);
    QFETCH(int, linhas);
    const ChaveNota k = devolucao(2, 1, estado == "Cancelado" ? "Devolvido" : estado);
    if (estado == "Cancelado")
        Database::exec("Update FatDev Set SitDev = 'Cancelado' Where " + RegistroDevolucao::condicaoChave("FatDev"),
                       RegistroDevolucao::parametros(k));
    const ChaveNota outra = devolucao(1, 0);
    QVERIFY(outra.seqDev != k.seqDev);
    TfmManEno *fm = abreLista(variante);
    QCOMPARE(fm->FatDev->recordCount(), 2);
    QCOMPARE(fm->FatDev->value("SEQDEV").toInt(), k.seqDev);
    if (mensagem.isEmpty())
        Respostas::limpa();
    else
        Respostas::sim();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key(tecla));
    if (mensagem.isEmpty()) {
        QVERIFY(TfmManEn1::aberta());
        QCOMPARE(Respostas::mostradas().size(), 0);
    } else {
        QCOMPARE(Respostas::ultima().texto(), mensagem);
    }
    QCOMPARE(fm->FatDev->recordCount(), linhas);
}

void TestDevolucoesNFe::cancelamento_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<bool>("comNota");
    QTest::newRow("papel, com lancamentos") << VarianteNota::Papel << "DEV-SP" << false;
    QTest::newRow("nfe, com lancamentos") << VarianteNota::NFe << "DEV-SP" << false;
    QTest::newRow("nfe, com nota de entrada") << VarianteNota::NFe << "DEV-SP" << true;
    QTest::newRow("nfe, sem lancamentos") << VarianteNota::NFe << "DEV-NADA" << false;
}

void TestDevolucoesNFe::cancelamento()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, perfil);
    QFETCH(bool, comNota);
    const ChaveNota k = devolucao(4, 0, "Nao Concluido", perfil);
    int numGer = 0;
    if (comNota)
        numGer = RegistroDevolucao::geraNotaEntrada(coluna(k, "Id_FatDev").toInt(), RegistroDevolucao::novoSeqReg(5));
    Database::exec("Update FatDev Set SitDev = 'Devolvido' Where " + RegistroDevolucao::condicaoChave("FatDev"),
                   RegistroDevolucao::parametros(k));
    const bool lanca = perfil == "DEV-SP";
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), lanca ? 104.0 : 100.0);

    TfmManEno *fm = abreLista(variante);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QString titulo;
    Respostas::responde([&titulo](QDialog *d) {
        auto *c = qobject_cast<TfmManCdv *>(d);
        QVERIFY(c);
        titulo = c->windowTitle();
        QCOMPARE(QApplication::focusWidget(), c->EdObsCft);
        QTest::keyClicks(c->EdObsCft, "x");
        Respostas::sim();
        QTest::keyClick(c, Qt::Key_F12);
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QCOMPARE(titulo, QString("Cancelamento de Notas Fiscais"));
    const QString pergunta = primeira("Deseja Realmente Cancelar").texto();
    QVERIFY2(pergunta.startsWith("Deseja Realmente Cancelar a Nota Fiscal ? "), qPrintable(todas()));
    QCOMPARE(pergunta.contains(" Ao Confirmar Ocorrerão os Seguintes Lançamentos :"), lanca);
    QCOMPARE(pergunta.contains(" . Saida do Estoque dos Itens Devolvidos;"), lanca);
    // The entry note stays where it is, and the person is told so.
    QCOMPARE(pergunta.contains(QString("A Nota Fiscal de Entrada da Devolução (operação %1) não será cancelada").arg(numGer)),
             comNota);
    // The stamps of the cancellation, read back.
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Cancelado"));
    QCOMPARE(coluna(k, "ObsCft").toString(), QString("X"));
    QCOMPARE(coluna(k, "DtcDev").toDate(), QDate::currentDate());
    QVERIFY(QTime::fromString(coluna(k, "HrcDev").toString(), "hh:mm:ss").isValid());
    QCOMPARE(coluna(k, "UsuCft").toInt(), 5);
    QCOMPARE(fm->FatDev->value("SITDEV").toString().trimmed(), QString("Cancelado"));
    // The postings undone: the stock back as it was, the instalment open again.
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 100.0);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), 75.0);
    QCOMPARE(um("Select Count(*) From FatDevLan Where EstLan Is Null").toInt(), 0);
    if (comNota)
        QCOMPARE(um("Select Count(*) From FatGer Where NumGer = :N", {{"N", numGer}}).toInt(), 1);
    // Cancelled: F6 again refuses.
    Respostas::ok();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QCOMPARE(Respostas::ultima().texto(), variante == VarianteNota::NFe
                                              ? QString("Operação não pode ser realizada. Devolução já cancelada.")
                                              : QString("Operação não Pode ser Realizada. Devolução já Cancelada."));
}

void TestDevolucoesNFe::cancelamentoComEscNaoMuda()
{
    const ChaveNota k = devolucao(4, 0, "Devolvido");
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManCdv *>(d);
        QTest::keyClicks(c->EdObsCft, "desisto");
        QTest::keyClick(c, Qt::Key_Escape);
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QVERIFY(coluna(k, "ObsCft").isNull());
    QVERIFY(coluna(k, "DtcDev").isNull());
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 104.0);
}

void TestDevolucoesNFe::cancelamentoComNFeDeEntrada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("envNfe");
    // The number given to the entry NF-e and not sent (to be voided), and the NF-e authorised.
    QTest::newRow("numero a inutilizar") << VarianteNota::NFe << "Nao";
    QTest::newRow("autorizada") << VarianteNota::NFe << "Sim";
    QTest::newRow("autorizada, lista em papel") << VarianteNota::Papel << "Sim";
}

// A return whose own entry note is an NF-e is not cancelled by itself: only the note's
// cancellation cancels the NF-e at the tax authority (or voids its number), and it cancels the
// return with it. The clerk is told where, before typing anything; nothing changes.
void TestDevolucoesNFe::cancelamentoComNFeDeEntrada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, envNfe);
    const ChaveNota k = devolucao(4, 0, "Devolvido");
    QVariantMap p = RegistroDevolucao::parametros(k);
    p.insert("E", envNfe);
    Database::exec("Update FatDev Set NroNfs = 5901, FlgNfe = 'Sim', EnvNfe = :E Where "
                       + RegistroDevolucao::condicaoChave("FatDev"),
                   p);
    TfmManEno *fm = abreLista(variante);
    QCOMPARE(fm->FatDev->recordCount(), 1);
    // One answer only, to the message: the cancellation dialog is not opened.
    Respostas::ok();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::ultima().texto(),
             QString("A devolução tem a NF-e de entrada 5901: cancele-a em \"Cancelamento\" (Movimentações), que "
                     "cancela a NF-e no SEFAZ (ou inutiliza o número) e cancela a devolução. Nada foi alterado."));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QVERIFY(coluna(k, "DtcDev").isNull());
    QCOMPARE(um("Select QtdQte From EstQte Where CodEmp = 1 and CodClp = 'A'").toDouble(), 104.0);
}

void TestDevolucoesNFe::cancelamentoObservacaoObrigatoria()
{
    const ChaveNota k = devolucao(4, 0, "Devolvido");
    TfmManEno *fm = abreLista(VarianteNota::Papel);
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManCdv *>(d);
        c->EdObsCft->setPlainText("   ");
        Respostas::ok();
        QTest::keyClick(c, Qt::Key_F12);
        QVERIFY(c->isVisible());
        // "Não" to the question keeps the dialog open, nothing written.
        c->EdObsCft->setPlainText("a");
        Respostas::nao();
        QTest::keyClick(c, Qt::Key_F12);
        QVERIFY(c->isVisible());
        QTest::keyClick(c, Qt::Key_Escape);
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QVERIFY(mostrada("Campo de Preenchimento Obrigatorio não Informado."));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QVERIFY(coluna(k, "ObsCft").isNull());
}

void TestDevolucoesNFe::perguntaDoCancelamento_data()
{
    QTest::addColumn<bool>("atuEst");
    QTest::addColumn<bool>("intFin");
    QTest::addColumn<QString>("esperada");
    const QString inicio = "Deseja Realmente Cancelar a Nota Fiscal ? ";
    const QString cabecalho = "\n \n Ao Confirmar Ocorrerão os Seguintes Lançamentos :";
    const QString estoque = " . Saida do Estoque dos Itens Devolvidos;";
    const QString receber = " . Estorno do Valor Abatido dos Titulos a Receber pela Devolução.";
    QTest::newRow("nenhum") << false << false << inicio + "\n \n\n \n";
    QTest::newRow("estoque") << true << false << inicio + cabecalho + "\n \n" + estoque + "\n \n";
    QTest::newRow("receber") << false << true << inicio + cabecalho + "\n \n\n \n" + receber;
    QTest::newRow("ambos") << true << true << inicio + cabecalho + "\n \n" + estoque + "\n \n" + receber;
}

void TestDevolucoesNFe::perguntaDoCancelamento()
{
    QFETCH(bool, atuEst);
    QFETCH(bool, intFin);
    QFETCH(QString, esperada);
    QCOMPARE(TfmManCdv::pergunta(atuEst, intFin, {}), esperada);
}

void TestDevolucoesNFe::cfopImpresso_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("impresso");
    QTest::newRow("no estado") << "1.202" << "5.202";
    QTest::newRow("outro estado, sem ponto") << "2202" << "6.202";
    QTest::newRow("exterior") << "3.201" << "7.201";
    QTest::newRow("ja de saida") << "5.102" << "5.102";
    QTest::newRow("vazio") << "" << "";
    QTest::newRow("sem digitos") << " - " << "";
}

void TestDevolucoesNFe::cfopImpresso()
{
    QFETCH(QString, cfop);
    QFETCH(QString, impresso);
    QCOMPARE(ImpressaoDevolucao::cfopImpresso(cfop), impresso);
}

void TestDevolucoesNFe::partesDosImpostos_data()
{
    QTest::addColumn<int>("devolvido");
    QTest::addColumn<QString>("dsr");
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cof");
    QTest::newRow("nada devolvido") << 0 << "0.00" << "0.00" << "0.00";
    QTest::newRow("4 de 10") << 4 << "2.00" << "0.66" << "3.04";
    QTest::newRow("3 de 10 arredonda") << 3 << "1.50" << "0.50" << "2.28";
    QTest::newRow("tudo") << 10 << "5.00" << "1.65" << "7.60";
}

// Each returned item carries the invoice item's margin and, for the quantity returned, its share of
// the invoice item's ICMS discount, PIS and COFINS; the header sums them, and the entry shows them.
void TestDevolucoesNFe::partesDosImpostos()
{
    QFETCH(int, devolvido);
    QFETCH(QString, dsr);
    QFETCH(QString, pis);
    QFETCH(QString, cof);
    impostosDaFatura();
    const ChaveNota k = devolucao(devolvido, 0);
    const QVariantMap p = RegistroDevolucao::parametros(k);
    const QString item = " From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 1";
    QCOMPARE(um("Select MrgSub" + item, p).toDouble(), 40.0);
    QCOMPARE(um("Select Cast(TotDsr as VarChar(20))" + item, p).toString(), dsr);
    QCOMPARE(um("Select Cast(TotPis as VarChar(20))" + item, p).toString(), pis);
    QCOMPARE(um("Select Cast(TotCof as VarChar(20))" + item, p).toString(), cof);
    QCOMPARE(coluna(k, "Cast(TotDsr as VarChar(20))").toString(), dsr);
    QCOMPARE(coluna(k, "Cast(TotPis as VarChar(20))").toString(), pis);
    QCOMPARE(coluna(k, "Cast(TotCof as VarChar(20))").toString(), cof);
    QPointer<TfmManEn1> ed = new TfmManEn1(k, VarianteNota::NFe);
    ativa(ed);
    QCOMPARE(ed->lbTotPis->text(), QString(pis).replace('.', ','));
    QCOMPARE(ed->lbTotCof->text(), QString(cof).replace('.', ','));
    QVERIFY(ed->lbTotPis->isVisible());
    ed->DevolucaoConfirmada = "S";
    ed->close();
}

void TestDevolucoesNFe::substituicaoDevolvida_data()
{
    QTest::addColumn<QString>("fatura");
    QTest::addColumn<bool>("creditoSemSubstituicao");
    QTest::addColumn<QString>("credSemSub");
    QTest::addColumn<QString>("baseSub");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("total");
    // The entry note's discount and total.
    QTest::addColumn<QString>("descontoEntrada");
    QTest::addColumn<QString>("totalEntrada");
    QTest::addColumn<double>("parcelaAberta");
    // The invoice item sold with substitution (base 35,00, tax 2,80, margin 40 %, rate 18 %).
    const QString st = "BasSub = 35, TotSub = 2.80, MrgSub = 40, IcmSub = 18";
    // The open instalment of 75,00 less the goods (10,00) and the substitution tax returned (1,12).
    QTest::newRow("credito com a substituicao")
        << st << false << "N" << "14.00" << "1.12" << "11.12" << "0.00" << "11.12" << 63.88;
    // The credit without the substitution: only the goods come off.
    QTest::newRow("credito sem a substituicao")
        << st << true << "S" << "14.00" << "1.12" << "11.12" << "0.00" << "11.12" << 65.0;
    // The invoice item sold with the note's discount (5,00 of its 25,00): the goods returned come
    // off at what was charged for them, 10,00 less their 2,00 of the discount, and the entry note
    // credits as much (its discount the 2,00).
    QTest::newRow("desconto da fatura")
        << "TotDsr = 5" << false << "N" << "0.00" << "0.00" << "10.00" << "2.00" << "8.00" << 67.0;
}

// An invoice item (10 pieces) with its taxes as the invoicing left them: 4 returned carry 4/10 of
// the substitution base and tax and of the discount; the return's total, the entry note and the
// credit take them.
void TestDevolucoesNFe::substituicaoDevolvida()
{
    QFETCH(QString, fatura);
    QFETCH(bool, creditoSemSubstituicao);
    QFETCH(QString, credSemSub);
    QFETCH(QString, baseSub);
    QFETCH(QString, sub);
    QFETCH(QString, total);
    QFETCH(QString, descontoEntrada);
    QFETCH(QString, totalEntrada);
    QFETCH(double, parcelaAberta);
    Database::exec("Execute Block As Begin Execute Procedure FAT_CALC_POE ('1');"
                   " Update FatPe2 Set " + fatura + " Where CodEmp = 1 and NumRes = 501 and SeqPe2 = 1;"
                   " Execute Procedure FAT_CALC_POE (Null); End");
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QTest::keyClick(fm->grDev, Qt::Key_F4);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    ed->EdNumNfs->setFocus();
    QTest::keyClicks(ed->EdNumNfs, "9001");
    Respostas::responde([](QDialog *d) {
        d->findChild<QListWidget *>()->setCurrentRow(0);
        d->accept();
    });
    enter(ed->EdNumNfs);
    ativa(ed);
    ed->EdCodPfa->setFocus();
    QTest::keyClicks(ed->EdCodPfa, "DEV-SP");
    enter(ed->EdCodPfa);
    ed->EdSerNot->setFocus();
    enter(ed->EdSerNot);
    const ChaveNota k = ed->chave();
    QCOMPARE(k.numRes, 501);
    ed->grFatDv2->setFocus();
    ed->FatDv2->first();
    QTest::keyClick(ed->grFatDv2, Qt::Key_Return);
    QTest::keyClicks(ed->EdCodCfo, "1.202");
    enter(ed->EdCodCfo);
    QTest::keyClicks(ed->EdUltQtd, "4");
    enter(ed->EdUltQtd);
    enter(ed->EdQtdRma);
    QVERIFY(!ed->editandoItem());
    QCOMPARE(ed->lbBasSub->text(), QString(baseSub).replace('.', ','));
    QCOMPARE(ed->lbTotSub->text(), QString(sub).replace('.', ','));
    QCOMPARE(ed->lbTotGer->text(), QString(total).replace('.', ','));
    const QVariantMap p = RegistroDevolucao::parametros(k);
    QCOMPARE(um("Select Cast(TotSub as VarChar(20)) From FatDv2 Where " + RegistroDevolucao::condicaoChave("FatDv2")
                    + " and SeqDv2 = 1", p)
                 .toString(),
             sub);

    if (creditoSemSubstituicao)
        Respostas::sim(); // "Deseja descontar valor da substituição no crédidto do cliente?"
    else
        Respostas::nao();
    respondeConfirmacao("produto com defeito", true);
    ed->grFatDv2->setFocus();
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    QCOMPARE(coluna(k, "Cred_Sem_Sub").toString(), credSemSub);
    // The entry note carries the substitution returned, on its item and in its totals.
    const QVariantMap g{{"N", coluna(k, "NumGer").toInt()}};
    QCOMPARE(um("Select Cast(BasSub as VarChar(20)) || '/' || Cast(TotSub as VarChar(20)) From FatGe2 Where NumGer = :N", g)
                 .toString(),
             baseSub + "/" + sub);
    if (sub != "0.00") {
        QCOMPARE(um("Select MrgSub From FatGe2 Where NumGer = :N", g).toDouble(), 40.0);
        QCOMPARE(um("Select IcmSub From FatGe2 Where NumGer = :N", g).toDouble(), 18.0);
    }
    QCOMPARE(um("Select Cast(TotSub as VarChar(20)) From FatGer Where NumGer = :N", g).toString(), sub);
    QCOMPARE(um("Select Cast(TotDescInc as VarChar(20)) From FatGer Where NumGer = :N", g).toString(), descontoEntrada);
    QCOMPARE(um("Select Cast(TotGer as VarChar(20)) From FatGer Where NumGer = :N", g).toString(), totalEntrada);
    QCOMPARE(um("Select Cast(TotGe1 as VarChar(20)) From FatGer Where NumGer = :N", g).toString(), totalEntrada);
    QCOMPARE(um("Select SldCrp From FinCrp Where Id_FinCre = 7001 and SeqCrp = 2").toDouble(), parcelaAberta);
}

void TestDevolucoesNFe::autorizacaoEmPdf()
{
    impostosDaFatura();
    const ChaveNota k = devolucao(4, 3);
    QVariantMap p = RegistroDevolucao::parametros(k);
    // The authorisation number is the return's id; an item returned with nothing is not printed.
    Database::exec("Update FatDv2 Set UltQtd = 0 Where " + RegistroDevolucao::condicaoChave("FatDv2") + " and SeqDv2 = 2", p);
    Database::exec("Update FatDev Set Id_FatDev = 42, TotOutDesp = 7.25, TotDes = 99, NfsCli = 777, "
                   "DteNfe = '2026-03-05', ObsMdv = 'CAIXA AMASSADA' Where "
                       + RegistroDevolucao::condicaoChave("FatDev"),
                   p);
    Database::exec("Update FatDv2 Set Id_FatDev = 42 Where " + RegistroDevolucao::condicaoChave("FatDv2"), p);
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    const QString pdf = m_dir.filePath("autorizacao.pdf");
    Respostas::nao(); // not the simplified print
    Respostas::responde([&](QDialog *d) {
        auto *prev = qobject_cast<TfmPreview *>(d);
        QVERIFY(prev && prev->ppViewer->document());
        QVERIFY(prev->sbEnviar->isVisible()); // mailed from the preview
        QVERIFY(prev->ppViewer->document()->writePdf(pdf));
        d->reject();
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    QCOMPARE(Respostas::mostradas().at(0).titulo, QString("Qual o Tipo de Relatório?"));
    int paginas = 0;
    const QString texto = textoDoPdf(pdf, &paginas);
    QCOMPARE(paginas, 1);
    for (const QString &esperado :
         {QString("Autorização de devolução no. 000042"), QString("Empresa de Teste"), QString("CLIENTE PAULISTA LTDA"),
          QString("No. da nota fiscal do cliente: 777"), QString("05/03/2026"), QString("5.202"),
          QString("A-001.0001.00001"), QString("PARAFUSO"), QString("4,00"), QString("2,50"), QString("10,00"),
          QString("18,00"), QString("Outras despesas acessórias"), QString("7,25"),
          QString("Valor total da nota"), QString("116,25"), QString("CAIXA AMASSADA"), QString("Página: 1 de 1"),
          QString("Desc. ICMS"), QString("% IVA"), QString("2,00"), QString("40"), QString("Valor Pis"), QString("0,66"),
          QString("Valor Cofins"), QString("3,04")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + " em: " + texto));
    // The item's ICMS is the one the return credits, over the goods less their share of the
    // invoice's discount (10,00 - 2,00): the line and the summary say the same.
    const QString linhas = texto.simplified();
    for (const QString &esperado : {QString("PARAFUSO 4,00 2,50 10,00 18,00 1,44 "),
                                    QString("Base de cálculo do ICMS 8,00 Valor do ICMS 1,44 ")})
        QVERIFY2(linhas.contains(esperado), qPrintable(esperado + " em: " + linhas));
    QVERIFY2(!texto.contains("ESMALTE"), qPrintable(texto));
    QVERIFY2(!texto.contains("6.202"), qPrintable(texto)); // CFOP of the item not printed: left out
    QVERIFY2(!texto.contains("99,00"), qPrintable(texto)); // the other expenses are the typed ones
}

// The heads of the authorisation's item columns, as the preview shows them: each within its
// column, the columns side by side, so no head runs into the next one.
void TestDevolucoesNFe::cabecasDaAutorizacaoCabemNasColunas()
{
    devolucao(4, 3);
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    std::vector<PlacedItem> itens;
    Respostas::nao(); // not the simplified print
    Respostas::responde([&](QDialog *d) {
        auto *prev = qobject_cast<TfmPreview *>(d);
        QVERIFY(prev && prev->ppViewer->document() && prev->ppViewer->document()->pageCount() > 0);
        itens = prev->ppViewer->document()->pages.front().items;
        d->reject();
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    const QStringList cabecas = {"CFOP",      "Código",     "Descrição", "Qtde",      "Valor unitário", "Total item",
                                 "% ICMS",    "Total ICMS", "% IPI",     "Total IPI", "Desc. ICMS",     "% IVA"};
    QImage papel(1, 1, QImage::Format_RGB32);
    papel.setDotsPerMeterX(3780); // 96 dots per inch: the preview at 100%, its hinted widths
    papel.setDotsPerMeterY(3780);
    std::vector<PlacedItem> linha;
    for (const PlacedItem &p : itens)
        if (p.item.kind == ReportItem::Label && cabecas.contains(p.text))
            linha.push_back(p);
    QCOMPARE(int(linha.size()), int(cabecas.size()));
    std::sort(linha.begin(), linha.end(), [](const PlacedItem &a, const PlacedItem &b) { return a.rect.x() < b.rect.x(); });
    for (size_t i = 0; i < linha.size(); ++i) {
        const PlacedItem &p = linha[i];
        QFont f(QStringLiteral("DejaVu Sans")); // the report's font
        f.setPointSizeF(p.item.fontSize);
        f.setBold(p.item.bold);
        const double mm = QFontMetricsF(f, &papel).horizontalAdvance(p.text) * 25.4 / papel.logicalDpiX();
        QVERIFY2(mm <= p.rect.width(), qPrintable(QString("%1: %2 mm em %3 mm").arg(p.text).arg(mm).arg(p.rect.width())));
        if (i + 1 < linha.size())
            QVERIFY2(p.rect.right() <= linha[i + 1].rect.left() + 0.01, qPrintable(p.text));
    }
}

void TestDevolucoesNFe::simplificadaEmPdf()
{
    devolucao(4, 1);
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    const QString pdf = m_dir.filePath("simplificada.pdf");
    Respostas::sim();
    Respostas::responde([&](QDialog *d) {
        auto *prev = qobject_cast<TfmPreview *>(d);
        QVERIFY(prev->ppViewer->document()->writePdf(pdf));
        d->reject();
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    const QString texto = textoDoPdf(pdf);
    for (const QString &esperado : {QString("Notas fiscais (Comercial) - Itens devolvidos"), QString("PARAFUSO"),
                                    QString("ESMALTE"), QString("Crédito disponibilizado"), QString("nesta Operação 50,00")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + " em: " + texto));
    QCOMPARE(fm->FatDev->recordCount(), 1);
}

void TestDevolucoesNFe::autorizacaoSemItemSelecionado()
{
    devolucao(0, 0);
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QCOMPARE(fm->FatDv2->recordCount(), 0);
    Respostas::nao();
    Respostas::ok();
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    QVERIFY(Respostas::ultima().texto().startsWith("Nenhum item devolvido selecionado."));
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        QVERIFY(m.classe != "TfmPreview");
}

void TestDevolucoesNFe::demoDaEmpresaNFe()
{
    // The demo as the user NFE finds it: the return of note 3542 waits for its confirmation.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    // The demo's Bahia client has its billing address in a Bahia city, as its NF-e needs.
    QCOMPARE(um("Select Count(*) From FinCli c Join FinCie ci On ci.Id_FinCie = c.Id_FinCif"
                " Join FinUfe u On u.Id_FinUfe = ci.Id_FinUfe"
                " Where c.CodCli = 105 and u.SigUfe = 'BA' and c.Id_FinUff = u.Id_FinUfe and c.UffCli = 'BA'")
                 .toInt(),
             1);
    ContextoAtual().codUsu = 11;
    ContextoAtual().codEmp = 40;
    ContextoAtual().codGUs = 2;
    TfmManEno *fm = abreLista(VarianteNota::NFe);
    QVERIFY(fm->bIncluir->isEnabled()); // the group's rights of the NF-e command
    fm->EdPsqNumNfs->setFocus();
    QTest::keyClicks(fm->EdPsqNumNfs, "3542");
    QTest::keyClick(fm->EdPsqNumNfs, Qt::Key_Tab);
    QVERIFY(fm->EdPsqDteEn1->text().remove('/').trimmed().isEmpty()); // a number spans every date
    fm->bSelecionar->click();
    QCOMPARE(fm->FatDev->recordCount(), 1);
    QCOMPARE(fm->FatDev->value("SITDEV").toString().trimmed(), QString("Nao Concluido"));
    const ChaveNota k = RegistroDevolucao::chaveDe([fm](const QString &c) { return fm->FatDev->value(c); });
    QCOMPARE(coluna(k, "TotGer").toDouble(), 25.0 + 43.33 + 15.0 + 4.5);

    QTest::keyClick(fm->grDev, Qt::Key_F3);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    ativa(ed);
    QCOMPARE(QApplication::focusWidget(), ed->EdDteDev);
    QTest::keyClick(ed->EdDteDev, Qt::Key_Tab); // the header left as it was
    ed->grFatDv2->setFocus();
    Respostas::nao();
    respondeConfirmacao("CAIXAS AMASSADAS", true);
    QTest::keyClick(ed->grFatDv2, Qt::Key_F12);
    QTRY_VERIFY(!ed);
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Devolvido"));
    const int numGer = coluna(k, "NumGer").toInt();
    QVERIFY(numGer > 0);
    QCOMPARE(um("Select Count(*) From FatGer Where CodEmp = 40 and NumGer = :N", {{"N", numGer}}).toInt(), 1);
    QCOMPARE(fm->FatDev->value("NUMGER").toInt(), numGer);

    // Its authorisation: the CFOP of the sale undone, the charges typed.
    const QString pdf = m_dir.filePath("demo.pdf");
    Respostas::nao();
    Respostas::responde([&](QDialog *d) {
        QVERIFY(qobject_cast<TfmPreview *>(d)->ppViewer->document()->writePdf(pdf));
        d->reject();
    });
    fm->grDev->setFocus();
    QTest::keyClick(fm->grDev, Qt::Key_F5);
    const QString texto = textoDoPdf(pdf);
    for (const QString &esperado : {QString("DROGARIA PINHEIROS LTDA"), QString("5.202"), QString("5.411"),
                                    QString("PARAFUSO SEXTAVADO"), QString("4,50"), QString("87,83")})
        QVERIFY2(texto.contains(esperado), qPrintable(esperado + " em: " + texto));

    // Cancelled from the list, the entry note told of.
    Respostas::responde([](QDialog *d) {
        auto *c = qobject_cast<TfmManCdv *>(d);
        QTest::keyClicks(c->EdObsCft, "lancada por engano");
        Respostas::sim();
        QTest::keyClick(c, Qt::Key_F12);
    });
    QTest::keyClick(fm->grDev, Qt::Key_F6);
    QVERIFY(primeira("Deseja Realmente Cancelar").texto().contains(QString("(operação %1)").arg(numGer)));
    QCOMPARE(coluna(k, "SitDev").toString().trimmed(), QString("Cancelado"));
}

QUARVEL_TEST_MAIN(TestDevolucoesNFe)
#include "tst_devolucoes_nfe.moc"
