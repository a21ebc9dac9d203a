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
#include "invoice/TfmManNot.h"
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

void TestTelas::editorDaNotaCabe()
{
    auto *lista = new TfmManLno;
    mostra(lista, QStringLiteral("pedidos_liberados"));
    QVERIFY(lista->PedLib->locate(QStringLiteral("NUMRES"), 1001));
    lista->grLib->setFocus();
    QTest::keyClick(lista->grLib, Qt::Key_F4);
    QCoreApplication::processEvents();
    auto *ed = m_pri->findChild<TfmManNot *>();
    QVERIFY(ed);
    auto *sub = qobject_cast<QMdiSubWindow *>(ed->parentWidget());
    QVERIFY(sub);
    const QString pasta = qEnvironmentVariable("QUARVEL_TELAS");
    if (!pasta.isEmpty())
        m_pri->grab().save(QDir(pasta).filePath(QStringLiteral("emissao_de_notas.png")));
    const QSize area = telasArea(m_pri);
    QVERIFY2(sub->width() <= area.width() && sub->height() <= area.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4").arg(sub->width()).arg(sub->height()).arg(area.width()).arg(area.height())));
    ed->EmissaoConcluida = QStringLiteral("S");
    ed->close();
}

QUARVEL_TEST_MAIN(TestTelas)
#include "tst_telas.moc"
