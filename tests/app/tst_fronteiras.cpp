// Event handlers of forms and filters as boundaries of their own: a key (or a show) whose
// handler ends with the silent abort or a database error shows the message through the
// modal script, is used up there, and leaves the window open and usable. Nothing unwinds
// through Qt's event delivery (the sanitizer build checks that no guard of Qt's is left
// behind).

#include <memory>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "frame/TfmManPsqPadrao.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "lookup/TfmPsqCod.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"

namespace {
const char *kFixture = R"(
create table TSTFRT (CODFRT varchar(3) not null primary key, DESFRT varchar(40));
insert into TSTFRT values ('001', 'ALFA');
insert into TSTFRT values ('002', 'BETA');
create table TSTLNG (CODLNG integer not null primary key, DESLNG varchar(40));
SET TERM ^ ;
execute block as
  declare i integer = 1;
begin
  while (i <= 250) do
  begin
    insert into TSTLNG values (:i, 'ITEM ' || lpad(:i, 3, '0'));
    i = i + 1;
  end
end^
SET TERM ; ^
)";

/// A lookup over TSTLNG read in pages; row 150 cannot be read (a division by zero), so the
/// first page opens and reading further fails in the database.
Pesquisa::Descricao descricaoLonga(const QString &sql, bool abreAoMostrar)
{
    Pesquisa::Descricao d;
    d.classe = QStringLiteral("TfmPsqLng");
    d.entidade = QStringLiteral("Lng");
    d.tabela = QStringLiteral("TstLng");
    d.titulo = QStringLiteral("Itens");
    d.dicaEnter = QStringLiteral("ENTER-Seleciona");
    d.tamanho = QSize(500, 400);
    d.sql = sql;
    d.chave = QStringLiteral("CODLNG");
    d.abreNaCriacao = !abreAoMostrar;
    d.abreAoMostrar = abreAoMostrar;
    d.busca = {{QStringLiteral("Código"), QStringLiteral("CODLNG")}};
    d.colunas = {{QStringLiteral("CODLNG"), 6}, {QStringLiteral("DESLNG"), 20}};
    d.resultados = {{QStringLiteral("CodLng"), QStringLiteral("CODLNG"), Pesquisa::Tipo::Inteiro}};
    return d;
}

const QString kLongaQueFalha = QStringLiteral(
    "select CODLNG, DESLNG, 1 / (CODLNG - 150) as RAZAO from TSTLNG order by CODLNG");
const QString kTabelaQueNaoExiste = QStringLiteral("select CODLNG, DESLNG from TSTNAOHA order by CODLNG");

void mostra(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w))
        qWarning("window not active");
}
}

class TestFronteiras : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void erroNoTratadorFicaNoTratador_data();
    void erroNoTratadorFicaNoTratador();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestFronteiras::init()
{
    m_db = std::make_unique<TestDatabase>(false, kFixture);
    Respostas::limpa();
}

void TestFronteiras::cleanup()
{
    TfmPsqCod::DefineBusca({});
    DefinePausaPesquisaMs(0);
    QCOMPARE(ModalRunner::pending(), 0);
    m_db.reset();
}

void TestFronteiras::erroNoTratadorFicaNoTratador_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem"); ///< a part of the message shown (empty: any)
    QTest::newRow("standard list: Enter runs the pending search, which fails") << "lista" << QString();
    QTest::newRow("item codes: F1 with a category that is no number") << "codigos" << "Conteúdo Inválido";
    QTest::newRow("entity lookup: End reads a page that fails") << "paginas" << QString();
    QTest::newRow("entity lookup: opening on show fails") << "aoMostrar" << QString();
}

void TestFronteiras::erroNoTratadorFicaNoTratador()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);

    // Each case: the window, the action that fails (the error message is answered Ok), and the
    // action that shows the window still works afterwards.
    QPointer<QDialog> janela;
    std::function<void()> falha;
    std::function<void()> continua;
    std::function<bool()> concluiu;

    std::unique_ptr<QDialog> dono;
    int buscas = 0;
    if (caso == "lista") {
        DefinePausaPesquisaMs(10000); // typing leaves the search pending
        auto *f = new TfmManPsqPadrao(nullptr);
        dono.reset(f);
        f->SqlBase = "select CODFRT, DESFRT from TSTFRT where 1 = 1";
        f->SqlOrdem = " order by CODFRT";
        f->CampoCodigo = "CODFRT";
        f->CampoDescricao = "NAOHA"; // the search names a column the table does not have
        f->AbreConsulta();
        janela = f;
        falha = [f] {
            QTest::keyClicks(f->edtDescricao, "AL");
            QTest::keyClick(f->edtDescricao, Qt::Key_Return);
        };
        // A search by the code box then runs and closes with its first row.
        continua = [f] {
            QTest::keyClicks(f->edtCodigo, "00");
            QTest::keyClick(f->edtCodigo, Qt::Key_Return);
        };
        concluiu = [f] { return !f->isVisible() && f->result() == QDialog::Accepted && f->Escolha() == QVariant("001"); };
    } else if (caso == "codigos") {
        TfmPsqCod::DefineBusca([&buscas](const PedidoBuscaCodigo &, QWidget *) {
            ++buscas;
            return QVariantHash();
        });
        auto *f = new TfmPsqCod(nullptr);
        dono.reset(f);
        janela = f;
        falha = [f] {
            f->EdCodCat->setText("1,5");
            f->EdCodTip->setFocus();
            QTest::keyClick(f->EdCodTip, Qt::Key_F1);
        };
        continua = [f] {
            f->EdCodCat->setText("1");
            f->EdCodMrc->setFocus();
            QTest::keyClick(f->EdCodMrc, Qt::Key_Return);
        };
        concluiu = [f, &buscas] { return !f->isVisible() && f->result() == QDialog::Accepted && f->CodCat == "1" && buscas == 0; };
    } else {
        const bool aoMostrar = caso == "aoMostrar";
        auto *f = new Pesquisa::Dialogo(descricaoLonga(aoMostrar ? kTabelaQueNaoExiste : kLongaQueFalha, aoMostrar));
        dono.reset(f);
        janela = f;
        if (aoMostrar) {
            falha = [] {}; // showing the dialog is what fails
            continua = [f] { QTest::keyClick(f->Edpesquisa, Qt::Key_Escape); };
            concluiu = [f] { return !f->isVisible() && !f->registroTomado(); };
        } else {
            falha = [f] {
                QCOMPARE(f->consulta->recordCount(), Pesquisa::Dialogo::kLinhasPorPagina);
                QTest::keyClick(f->Edpesquisa, Qt::Key_End);
            };
            continua = [f] {
                QTest::keyClick(f->Edpesquisa, Qt::Key_Home);
                QTest::keyClick(f->Edpesquisa, Qt::Key_Return);
            };
            concluiu = [f] { return !f->isVisible() && f->registroTomado() && f->inteiro("CodLng") == 1; };
        }
    }

    const int escapadas = Application::exceptionsThroughEventDelivery();
    Respostas::ok();
    mostra(janela);
    falha();
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(Respostas::mostradas().size(), 1);
    const Respostas::Mensagem m = Respostas::ultima();
    QVERIFY2(!m.texto().isEmpty(), qPrintable(m.classe));
    if (!mensagem.isEmpty())
        QVERIFY2(m.texto().contains(mensagem), qPrintable(m.texto()));
    // The key was used up there: the window is still open.
    QVERIFY(janela);
    QVERIFY(janela->isVisible());

    continua();
    QVERIFY(concluiu());
    QCOMPARE(Respostas::mostradas().size(), 1);
    // Handled where it was thrown, not by the last boundary after unwinding through Qt.
    QCOMPARE(Application::exceptionsThroughEventDelivery(), escapadas);
}

QUARVEL_TEST_MAIN(TestFronteiras)
#include "tst_fronteiras.moc"
