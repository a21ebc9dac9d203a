// The list forms a clerk opens from the menu fit the work area of a 1366 x 768 screen: the whole
// form inside the main window's workspace, every grid column inside its grid, readable column
// titles and boxes wide enough for what they hold. With QUARVEL_TELAS naming a folder, each
// form is also saved there as a picture, to be looked at.

#include <QAbstractItemView>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThGrid.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "invoice/TfmManEne.h"
#include "invoice/TfmManLn2.h"
#include "invoice/TfmManLn5.h"
#include "invoice/TfmManLno.h"
#include "controls/FocusColor.h"
#include "invoice/TfmLote.h"
#include "invoice/TfmManNot.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"
#include <QApplication>
#include <QTableView>
#include "platform/widgets/DbGrid.h"
#include "services/Globais.h"

class TestTelas : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cabeNaAreaDeTrabalho_data();
    void cabeNaAreaDeTrabalho();
    void titulosLegiveis();
    void emailDaContabilidadeInteiro();
    void editorDaNotaCabe_data();
    void editorDaNotaCabe();

private:
    QMdiSubWindow *mostra(QWidget *form, const QString &nome);
    std::unique_ptr<TestDatabase> m_db;
    TfmManPri *m_pri = nullptr;
};

void TestTelas::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    LimpaGlobais();
    ContextoAtual().codUsu = 1;
    ContextoAtual().codGUs = 1;
    ContextoAtual().codEmp = 1;
    gDireitos = QStringLiteral("SSSSS");
    m_pri = new TfmManPri;
    m_pri->PrimeiraAtivacao = QStringLiteral("N");
    m_pri->TrocaEmpresa();
    // A maximised main window on 1366 x 768 under a desktop panel and the window's title bar.
    m_pri->resize(1366, 768 - 64);
    m_pri->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_pri));
}

void TestTelas::cleanup()
{
    delete m_pri;
    m_pri = nullptr;
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

/// The workspace of the main window on 1366 x 768 (the test screen may be smaller: the
/// window's own bars are taken off the size it would have).
static QSize telasArea(const TfmManPri *pri)
{
    return QSize(1366, 768 - 64) - (pri->size() - pri->mdiArea->viewport()->size());
}

QMdiSubWindow *TestTelas::mostra(QWidget *form, const QString &nome)
{
    QMdiSubWindow *sub = m_pri->MostraNaArea(form);
    QCoreApplication::processEvents();
    const QString pasta = qEnvironmentVariable("QUARVEL_TELAS");
    if (!pasta.isEmpty())
        m_pri->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
    return sub;
}

void TestTelas::cabeNaAreaDeTrabalho_data()
{
    QTest::addColumn<int>("tela");
    QTest::newRow("reimpressao de nota fiscal") << 0;
    QTest::newRow("reimpressao de notas de entrada") << 1;
    QTest::newRow("duplicatas") << 2;
    QTest::newRow("parametros") << 3;
}

void TestTelas::cabeNaAreaDeTrabalho()
{
    QFETCH(int, tela);
    QWidget *form = tela == 0   ? static_cast<QWidget *>(new TfmManLn2)
                    : tela == 1 ? static_cast<QWidget *>(new TfmManEne)
                    : tela == 2 ? static_cast<QWidget *>(new TfmManLn5)
                                : static_cast<QWidget *>(new TfmManPar);
    QMdiSubWindow *sub = mostra(form, QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    const QSize area = telasArea(m_pri);
    QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())));
    // Every grid shows all its columns and a few rows.
    for (DbGrid *g : form->findChildren<DbGrid *>()) {
        if (!g->isVisibleTo(form))
            continue;
        int largura = 0;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (!g->isColumnHidden(c))
                largura += g->columnWidth(c);
        QVERIFY2(largura <= g->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(g->objectName()).arg(largura).arg(g->viewport()->width())));
        QVERIFY2(g->viewport()->height() >= 3 * g->verticalHeader()->defaultSectionSize(), qPrintable(g->objectName()));
    }
}

void TestTelas::titulosLegiveis()
{
    auto *form = new TfmManLn5;
    mostra(form, QStringLiteral("duplicatas_titulos"));
    for (DbGrid *g : form->findChildren<DbGrid *>())
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            if (g->isColumnHidden(c))
                continue;
            const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
            // A raw column name (letters and digits in capitals) is no title for a person.
            QVERIFY2(titulo.size() < 6 || titulo != titulo.toUpper() || titulo.contains(' '),
                     qPrintable(g->objectName() + QStringLiteral(": ") + titulo));
        }
}

void TestTelas::emailDaContabilidadeInteiro()
{
    auto *form = new TfmManPar;
    mostra(form, QStringLiteral("parametros_email"));
    auto *email = form->findChild<QLineEdit *>(QStringLiteral("EdEmailContabilidade"));
    QVERIFY(email);
    const QString endereco = QStringLiteral("departamento.fiscal.contabilidade@escritorio-contabil.com.br");
    email->setText(endereco);
    QVERIFY2(email->fontMetrics().horizontalAdvance(endereco) < email->contentsRect().width(),
             qPrintable(QString::number(email->contentsRect().width())));
}

namespace {
/// The dialog shows every column of its grids whole, inside the screen.
void telasDialogoInteiro(QWidget *d)
{
    QVERIFY2(d->width() <= 1366 && d->height() <= 768 - 64, qPrintable(d->objectName()));
    for (QAbstractItemView *g : d->findChildren<QAbstractItemView *>()) {
        if (!g->isVisibleTo(d))
            continue;
        auto *t = qobject_cast<QTableView *>(g);
        if (!t)
            continue;
        int largura = 0;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            if (!t->isColumnHidden(c))
                largura += t->columnWidth(c);
        QVERIFY2(largura <= t->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(d->objectName()).arg(largura).arg(t->viewport()->width())));
        for (int c = 0; c < t->model()->columnCount(); ++c) {
            const QString titulo = t->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(t->fontMetrics().horizontalAdvance(titulo) <= t->columnWidth(c), qPrintable(titulo));
        }
    }
}

void telasGuarda(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("QUARVEL_TELAS");
    if (!pasta.isEmpty())
        w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

/// A key in the control that has the focus (the window made the active one first).
void telasTecla(QWidget *janela, int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
{
    if (!janela->window()->isActiveWindow()) {
        janela->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(janela->window()))
            QApplication::setActiveWindow(janela->window());
    }
    QWidget *w = QApplication::focusWidget() ? QApplication::focusWidget() : janela;
    QTest::keyClick(w, Qt::Key(tecla), mod);
}
} // namespace

void TestTelas::editorDaNotaCabe_data()
{
    QTest::addColumn<int>("variante"); // VarianteNota
    QTest::addColumn<int>("codEmp");
    QTest::addColumn<int>("numRes");
    QTest::addColumn<QString>("nome");
    QTest::newRow("papel") << int(VarianteNota::Papel) << 1 << 1001 << "emissao_de_notas";
    QTest::newRow("nfe") << int(VarianteNota::NFe) << 40 << 2001 << "emissao_da_nfe";
}

/// Each road's list and editor fit the work area, by keys; on the NF-e road also the price-table
/// choice of a new item and both lots dialogs.
void TestTelas::editorDaNotaCabe()
{
    QFETCH(int, variante);
    QFETCH(int, codEmp);
    QFETCH(int, numRes);
    QFETCH(QString, nome);
    const auto v = VarianteNota(variante);
    ContextoAtual().codEmp = codEmp;
    m_pri->TrocaEmpresa();
    auto *lista = new TfmManLno(nullptr, v);
    mostra(lista, nome + QStringLiteral("_pedidos_liberados"));
    QVERIFY(lista->PedLib->locate(QStringLiteral("NUMRES"), numRes));
    lista->grLib->setFocus();
    QTest::keyClick(lista->grLib, Qt::Key_F4);
    QCoreApplication::processEvents();
    auto *ed = m_pri->findChild<TfmManNot *>();
    QVERIFY(ed);
    auto *sub = qobject_cast<QMdiSubWindow *>(ed->parentWidget());
    QVERIFY(sub);
    const QString pasta = qEnvironmentVariable("QUARVEL_TELAS");
    if (!pasta.isEmpty())
        m_pri->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
    const QSize area = telasArea(m_pri);
    QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())));
    // The item grid shows all its columns.
    int largura = 0;
    for (int c = 0; c < ed->grPe2->model()->columnCount(); ++c)
        largura += ed->grPe2->columnWidth(c);
    QVERIFY2(largura <= ed->grPe2->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(largura).arg(ed->grPe2->viewport()->width())));
    if (v == VarianteNota::NFe) {
        // The freight mode, never typed here, is read whole in its box, plain while the header is
        // typed and bold once it is left.
        auto modoInteiro = [ed] {
            QStyleOptionComboBox opcao;
            opcao.initFrom(ed->EdModFrt);
            const QRect texto = ed->EdModFrt->style()->subControlRect(QStyle::CC_ComboBox, &opcao,
                                                                      QStyle::SC_ComboBoxEditField, ed->EdModFrt);
            const QString modo = ed->EdModFrt->currentText();
            // ... and the box itself whole inside the header
            return !modo.isEmpty() && ed->EdModFrt->fontMetrics().horizontalAdvance(modo) <= texto.width()
                   && ed->Panel1->contentsRect().contains(ed->EdModFrt->geometry());
        };
        QVERIFY2(modoInteiro(), qPrintable(ed->EdModFrt->currentText()));
        // Through the header to the grid; the last item posted again starts a new one.
        for (int i = 0; i < 3 && ed->Panel1->isAncestorOf(QApplication::focusWidget()); ++i)
            telasTecla(ed, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->grPe2));
        QVERIFY(ed->EdModFrt->font().bold());
        QVERIFY2(modoInteiro(), qPrintable(ed->EdModFrt->currentText()));
        ed->FatPe2->last();
        for (int i = 0; i < 8 && QApplication::focusWidget() != ed->EdCodGru; ++i)
            telasTecla(ed, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ed->EdCodGru));
        for (const char *c : {"4", "1", "2", "10"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c));
            if (QApplication::focusWidget() == ed->EdQtpPe2)
                ModalRunner::enqueue([&](QDialog *d) {
                    telasGuarda(d, QStringLiteral("tabelas_de_preco"));
                    telasDialogoInteiro(d);
                    QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
                });
            telasTecla(ed, Qt::Key_Return);
        }
        QCOMPARE(ModalRunner::pending(), 0);
        if (!pasta.isEmpty())
            m_pri->grab().save(QDir(pasta).filePath(nome + QStringLiteral("_item.png")));
        // Esc back to the grid, the first item, its lots by Alt+L.
        telasTecla(ed, Qt::Key_Escape);
        ed->FatPe2->first();
        ModalRunner::enqueue([&](QDialog *d) {
            auto *f = qobject_cast<TfmLote *>(d);
            QVERIFY(f);
            QTest::keyClick(f->DBGrid1, Qt::Key_Down);
            QTest::keyClicks(f->EdNLote, QStringLiteral("LT-2026/000123-ABCDE"));
            telasGuarda(d, QStringLiteral("lotes"));
            telasDialogoInteiro(d);
            QTest::keyClick(f->EdNLote, Qt::Key_Escape);
            d->reject();
        });
        telasTecla(ed, Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(ModalRunner::pending(), 0);
        // The medicine lots: the other configuration of the same dialog.
        TfmLote med(TfmLote::Tipo::Medicamento, ed);
        med.DescricaoItem = QStringLiteral("AMOXICILINA 500MG CX 21 CAPS");
        med.show();
        QVERIFY(QTest::qWaitForWindowExposed(&med));
        telasGuarda(&med, QStringLiteral("lotes_medicamentos"));
        telasDialogoInteiro(&med);
    }
    ed->EmissaoConcluida = QStringLiteral("S");
    ed->close();
}

QUARVEL_TEST_MAIN(TestTelas)
#include "tst_telas.moc"
