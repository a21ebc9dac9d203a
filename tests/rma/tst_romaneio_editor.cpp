// The packing-list editor driven by keys on a fresh database: a new packing list with its
// header, items that take their rules, rates and prices, a free text line of class 8, the
// destination state's rate, the note totals corrected, the confirmation by region, the printed
// packing list read back from its PDF; the header's and the items' refusals; the refused
// openings; the "5.905" entries picker; and a save against another desk's change.

#include <poppler-qt6.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmPsqEst.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRo13.h"
#include "romaneio_fixture.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "Teclado.h"

namespace {

QVariant valor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }
Decimal dec(const QVariant &v) { return Decimal::fromVariant(v).value_or(Decimal()); }
Decimal dec(const char *t) { return *Decimal::fromC(QString::fromLatin1(t)); }

using teclado::ativa;

QWidget *foco(QWidget *janela)
{
    ativa(janela);
    return QApplication::focusWidget();
}

void tecla(QWidget *w, int t, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(ativa(w), Qt::Key(t), m); }

void digita(QWidget *w, const QString &texto)
{
    tecla(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

void enter(QWidget *w) { tecla(w, Qt::Key_Return); }

/// A packing list written straight into the database, with two items of class 7.
Romaneio::Chave romaneioPronto(const QString &tag, int regiao, const QString &situacao, int codFor = 1,
                               const QString &uf = QStringLiteral("SP"), const QString &codPfa = QStringLiteral("5.949"))
{
    Database::exec("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, CodTip, CodFor, UfeNfs, CodPfa, TipPfa, AtuEst, IntFin,"
                   " DteFat, FrtNfs, CodUsu) values (1, '2026-12-01', 0, :t, :r, :f, :u, :p, 'Saida', 'Sim', 'Sim', '2026-12-01',"
                   " 'FOB', 7)",
                   {{"t", tag}, {"r", regiao}, {"f", codFor}, {"u", uf}, {"p", codPfa}});
    const Romaneio::Chave k = *Romaneio::ChavePorTag(tag);
    if (codPfa != QLatin1String("5.905"))
        for (int i = 0; i < 2; ++i)
            Database::exec("insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodClp, CodGru, CodSub, CodPro, QtpNf2,"
                           " VluNf2, TotIte, DesNf2) values (:e, :d, :s, 0, 0, '7', '010', '0001', '00001', 1, 10, 10, 'PECA')",
                           {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}});
    if (situacao != Romaneio::NaoConcluido)
        Database::exec("update CmpNfs set SitNfs = :s where SeqOpe = :t", {{"s", situacao}, {"t", tag}});
    return k;
}

QString situacaoDe(const Romaneio::Chave &k)
{
    return valor("select SitNfs from CmpNfs where CodEmp = :e and DteNfs = :d and SeqNfs = :s",
                 {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}})
        .toString();
}

} // namespace

class TestRomaneioEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void romaneioCompleto();
    void regiaoUmAguardaNota();
    void aliquotaDoDestino();
    void cabecalhoRecusado_data();
    void cabecalhoRecusado();
    void itemRecusado_data();
    void itemRecusado();
    void numeroAlemDoLimite_data();
    void numeroAlemDoLimite();
    void despesaNegativaRecusada_data();
    void despesaNegativaRecusada();
    void aberturaRecusada_data();
    void aberturaRecusada();
    void f12SoNaGradeComItens();
    void itemVazioDescartado_data();
    void itemVazioDescartado();
    void totalDoItem_data();
    void totalDoItem();
    void abandonoPergunta();
    void excluiItemRenumera();
    void consultaEstoqueF4();
    void entradasVinculadasPeloSeletor();
    void entradaExcluidaPergunta();
    void marcaDoVinculoDesenhada();
    void gravacaoDeOutraMesa();

private:
    std::unique_ptr<TestDatabase> m_db;
    TfmManRo1 *m_ed = nullptr;
    TfmManRo1 *abre(const Romaneio::Chave &k = {});
    /// From the class box: an item typed key by key up to the ICMS box, then left to the grid.
    void digitaItem(const QString &clp, const QString &gru, const QString &sub, const QString &pro, const QString &qtd);
    /// A new packing list's header typed and left: region, company, supplier, profile.
    void digitaCabecalho(const QString &regiao, const QString &fornecedor, const QString &perfil);
};

void TestRomaneioEditor::initTestCase() { registraRma(); }

void TestRomaneioEditor::init()
{
    LimpaGlobais();
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture));
    ContextoLogin &c = ContextoAtual();
    c.codEmp = 1;
    c.ufEmp = QStringLiteral("SP");
    c.codUsu = 7;
    c.logUsu = QStringLiteral("ROMANA");
    c.apeEmp = QStringLiteral("MATRIZ");
    c.nomEmp = QStringLiteral("Matriz Teste Ltda");
    c.cgcEmp = QStringLiteral("11.222.333/0001-81");
    c.flgDel = QStringLiteral("Nao");
    ModalRunner::setStrict(true);
}

void TestRomaneioEditor::cleanup()
{
    if (m_ed) {
        m_ed->EmissaoEncerrada = QStringLiteral("S");
        delete m_ed;
        m_ed = nullptr;
    }
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

TfmManRo1 *TestRomaneioEditor::abre(const Romaneio::Chave &k)
{
    m_ed = new TfmManRo1(nullptr, k);
    m_ed->show();
    m_ed->activateWindow();
    if (!QTest::qWaitForWindowActive(m_ed))
        QApplication::setActiveWindow(m_ed);
    return m_ed;
}

void TestRomaneioEditor::digitaCabecalho(const QString &regiao, const QString &fornecedor, const QString &perfil)
{
    digita(m_ed->EdCodTip, regiao);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdCodEmp);
    enter(m_ed->EdDteFat);
    digita(m_ed->EdCodFor, fornecedor);
    enter(m_ed->EdCodFor);
    enter(m_ed->EdFrtNfs);
    digita(m_ed->EdCodPfa, perfil);
    enter(m_ed->EdCodPfa);
}

void TestRomaneioEditor::digitaItem(const QString &clp, const QString &gru, const QString &sub, const QString &pro,
                                    const QString &qtd)
{
    digita(m_ed->EdCodClp, clp);
    enter(m_ed->EdCodClp);
    digita(m_ed->EdCodGru, gru);
    enter(m_ed->EdCodGru);
    digita(m_ed->EdCodSub, sub);
    enter(m_ed->EdCodSub);
    digita(m_ed->EdCodPro, pro);
    enter(m_ed->EdCodPro);
    digita(m_ed->EdQtpNf2, qtd);
    enter(m_ed->EdQtpNf2);
    enter(m_ed->EdVluNf2);
    enter(m_ed->EdIpiNf2);
    enter(m_ed->EdIcmNf2);
}

void TestRomaneioEditor::romaneioCompleto()
{
    abre();
    QCOMPARE(foco(m_ed), m_ed->EdCodTip);
    QCOMPARE(m_ed->pnApeEmp->text(), QString("MATRIZ"));
    digitaCabecalho("3", "1", "5.949");
    // Posted and numbered; the first item is in entry.
    QCOMPARE(foco(m_ed), m_ed->EdCodClp);
    const Romaneio::Chave k = m_ed->chave();
    QVERIFY(k.valida());
    QCOMPARE(m_ed->pnSeqNfs->text(), QString::number(k.seqNfs));
    QCOMPARE(valor("select CodUsu from CmpNfs").toInt(), 7);
    // The profile typed brings its switches (stock issue announced at the confirmation).
    QCOMPARE(valor("select IntFin || AtuEst || ModPfa from CmpNfs").toString(), QString("SimSimDevolucao"));
    QCOMPARE(valor("select UfeNfs from CmpNfs").toString(), QString("SP"));

    digitaItem("7", "10", "1", "1", "2");
    QCOMPARE(foco(m_ed), m_ed->EdCodClp); // the next item
    QSqlQuery q = Database::exec("select DesNf2, CodUnd, RegIcm, IcmNf2, RegIpi, IpiNf2, VluNf2, TotIte, CodSt2, CodGru, CodSub"
                                 " from CmpNf2");
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QString("ENGRENAGEM 20 DENTES"));
    QCOMPARE(q.value(1).toString(), QString("PC"));
    QCOMPARE(q.value(2).toString(), QString("ICMX"));
    QCOMPARE(dec(q.value(3)), dec("18")); // the company's state's ICMX, not the first row's 7
    QCOMPARE(q.value(4).toString(), QString("IPI5"));
    QCOMPARE(dec(q.value(5)), dec("5"));
    QCOMPARE(dec(q.value(6)), dec("12.5"));
    QCOMPARE(dec(q.value(7)), dec("25"));
    QCOMPARE(q.value(8).toString(), QString("00"));
    QCOMPARE(q.value(9).toString() + q.value(10).toString(), QString("0100001"));
    QCOMPARE(m_ed->pnItens->text(), QString("0002/0002"));

    // A free text line: class 8 with codes of 8s, no quantity or price.
    digitaItem("8", "888", "8888", "88888", "0");
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 2);
    tecla(foco(m_ed), Qt::Key_Escape); // the new empty item is dropped
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    QCOMPARE(m_ed->pnItens->text(), QString("0002/0002"));
    m_ed->CmpNf2->last();
    enter(m_ed->grNf2); // class 8: description and remark only
    QCOMPARE(foco(m_ed), m_ed->EdDesNf2);
    QVERIFY(!m_ed->EdQtpNf2->isEnabled());
    digita(m_ed->EdDesNf2, "DEVOLVIDO CONFORME NF 5501");
    enter(m_ed->EdDesNf2);
    digita(m_ed->EdObsNf2, "SEM CUSTO");
    enter(m_ed->EdObsNf2);
    QCOMPARE(valor("select DesNf2 || '/' || ObsNf2 from CmpNf2 where CodClp = '8'").toString(),
             QString("DEVOLVIDO CONFORME NF 5501/SEM CUSTO"));
    tecla(foco(m_ed), Qt::Key_Escape);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    QCOMPARE(dec(valor("select TotGer from CmpNfs")), dec("26.25"));

    // The note totals corrected by hand, stored as typed.
    tecla(m_ed->grNf2, Qt::Key_F5);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->edTotais.first()));
    digita(m_ed->edTotais.first(), "20");
    for (int i = 0; i < 12 && m_ed->pnTotais->isAncestorOf(foco(m_ed)); ++i)
        enter(foco(m_ed));
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    QCOMPARE(dec(valor("select BasIc1 from CmpNfs")), dec("20"));
    QCOMPARE(m_ed->pnTotaisValores.first()->text(), QString("20,00"));

    // F12: region 3 concludes, issues the stock, and prints.
    QString pdfTexto;
    QTemporaryDir dir;
    Respostas::sim();
    Respostas::sim();
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p);
        const QString arquivo = dir.filePath("romaneio.pdf");
        QVERIFY(p->ppViewer->document()->writePdf(arquivo));
        std::unique_ptr<Poppler::Document> pdf = Poppler::Document::load(arquivo);
        QVERIFY(pdf);
        for (int i = 0; i < pdf->numPages(); ++i)
            pdfTexto += pdf->page(i)->text(QRectF());
        d->reject();
    });
    tecla(m_ed->grNf2, Qt::Key_F12);
    QCOMPARE(Respostas::mostradas().value(0).texto().split('\n').value(0).trimmed(), QString("Confirma Romaneio ?"));
    QVERIFY(Respostas::mostradas().value(0).texto().contains("Baixas nos Estoques"));
    QCOMPARE(Respostas::mostradas().value(1).texto(), QString("Confirma Impressão do Romaneio ?"));
    QCOMPARE(valor("select SitNfs from CmpNfs").toString(), Romaneio::Concluido);
    QCOMPARE(dec(valor("select QtdQte from EstQte where CodPro = '00001'")), dec("48"));
    const QString numero = QString::number(k.seqNfs).rightJustified(7, '0');
    for (const QString &t : {QString("Romaneio de Saida No. ") + numero + " - " + QDate::currentDate().toString("dd/MM/yyyy"), QString("ENGRENAGEM 20 DENTES"),
                             QString("7-010.0001.00001"), QString("SEM CUSTO"), QString("PAULISTA PECAS LTDA"),
                             QString("Rua das Pecas, 10 Sala 2"), QString("(19) 3232-1000"), QString("ROMANA"),
                             QString("Total Produtos : 25,00"), QString("Total da Operação : 26,25"), QString("MATRIZ")})
        QVERIFY2(pdfTexto.contains(t), qPrintable(t + " in " + pdfTexto));
    // Then a fresh packing list.
    QCOMPARE(foco(m_ed), m_ed->EdCodTip);
    QCOMPARE(m_ed->pnSeqNfs->text(), QString("0"));
    QCOMPARE(m_ed->CmpNfs->state(), Query::Insert);
}

void TestRomaneioEditor::itemVazioDescartado_data()
{
    QTest::addColumn<int>("descarte");
    QTest::newRow("Esc") << int(Qt::Key_Escape);
    QTest::newRow("seta acima") << int(Qt::Key_Up);
}

// The new item the editor offers after each one, dropped empty (Esc, or Up from the class):
// the counter shows the item the grid is on and the items the packing list has.
void TestRomaneioEditor::itemVazioDescartado()
{
    QFETCH(int, descarte);
    abre();
    digitaCabecalho("3", "1", "5.949");
    digitaItem("7", "10", "1", "1", "2");
    QCOMPARE(m_ed->pnItens->text(), QString("0002/0002"));
    tecla(foco(m_ed), descarte);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 1);
    QCOMPARE(m_ed->pnItens->text(), QString("0001/0001"));
}

void TestRomaneioEditor::totalDoItem_data()
{
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("novaQuantidade"); ///< typed later on the item, when not empty
    QTest::addColumn<QString>("novoPreco");      ///< typed later on the item, when not empty
    QTest::addColumn<QString>("total");
    // Item 7-010.0001.00001 costs 12,50 in the company's stock.
    QTest::newRow("quantidade digitada") << "2" << "" << "" << "25.00";
    QTest::newRow("quantidade com decimais, arredondada") << "1,333" << "" << "" << "16.66";
    QTest::newRow("quantidade mudada depois") << "2" << "3" << "" << "37.50";
    QTest::newRow("preço mudado depois") << "2" << "" << "13,25" << "26.50";
    QTest::newRow("quantidade e preço mudados depois") << "2" << "4" << "10" << "40.00";
}

void TestRomaneioEditor::totalDoItem()
{
    QFETCH(QString, quantidade);
    QFETCH(QString, novaQuantidade);
    QFETCH(QString, novoPreco);
    QFETCH(QString, total);
    abre();
    digitaCabecalho("3", "1", "5.949");
    QCOMPARE(foco(m_ed), m_ed->EdCodClp);
    digitaItem("7", "10", "1", "1", quantidade);
    QCOMPARE(foco(m_ed), m_ed->EdCodClp); // the next item
    tecla(foco(m_ed), Qt::Key_Escape);     // the new empty item is dropped
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    if (!novaQuantidade.isEmpty() || !novoPreco.isEmpty()) {
        m_ed->CmpNf2->first();
        enter(m_ed->grNf2);
        QCOMPARE(foco(m_ed), m_ed->EdQtpNf2);
        if (!novaQuantidade.isEmpty())
            digita(m_ed->EdQtpNf2, novaQuantidade);
        enter(m_ed->EdQtpNf2);
        if (!novoPreco.isEmpty())
            digita(m_ed->EdVluNf2, novoPreco);
        // Through the rest of the item: the last one posted, a new item is in entry.
        for (int i = 0; i < 8 && foco(m_ed) != m_ed->EdCodClp; ++i)
            enter(foco(m_ed));
        QCOMPARE(foco(m_ed), m_ed->EdCodClp);
        tecla(foco(m_ed), Qt::Key_Escape);
    }
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 1);
    // Both item totals are the quantity times the price, rounded to cents.
    QCOMPARE(dec(valor("select TotNf2 from CmpNf2")).rounded(2).toString(), total);
    QCOMPARE(dec(valor("select TotIte from CmpNf2")).rounded(2).toString(), total);
    QCOMPARE(dec(valor("select Round(QtpNf2 * VluNf2, 2) from CmpNf2")).rounded(2).toString(), total);
    // The grid's "Total Item" shows it.
    int coluna = -1;
    for (int c = 0; c < m_ed->grNf2->model()->columnCount(); ++c)
        if (m_ed->grNf2->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String("Total Item"))
            coluna = c;
    QVERIFY(coluna >= 0);
    QCOMPARE(m_ed->grNf2->model()->index(0, coluna).data().toString(), QString(total).replace('.', ','));
}

void TestRomaneioEditor::regiaoUmAguardaNota()
{
    const Romaneio::Chave k = romaneioPronto("R1", 1, Romaneio::ProcessoAlteracao);
    abre(k);
    QCOMPARE(foco(m_ed), m_ed->EdCodTip);
    QVERIFY(!m_ed->EdCodFor->isEnabled());
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    Respostas::sim();
    tecla(m_ed->grNf2, Qt::Key_F12);
    QCOMPARE(Respostas::ultima().texto(), QString("Confirmar Documento Fiscal ?"));
    QCOMPARE(situacaoDe(k), Romaneio::AguardandoNota);
    QCOMPARE(dec(valor("select QtdQte from EstQte where CodPro = '00001'")), dec("50")); // no stock until the note
    QCOMPARE(m_ed->CmpNfs->state(), Query::Insert);
}

void TestRomaneioEditor::aliquotaDoDestino()
{
    // MG has one destination rate (4 %): it replaces the rule's 12 %.
    const Romaneio::Chave k = romaneioPronto("R2", 3, Romaneio::NaoConcluido, 2, "MG", "6.949");
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(m_ed->QtdIcmDestino, 1);
    tecla(m_ed->grNf2, Qt::Key_End);
    m_ed->CmpNf2->last();
    tecla(m_ed->grNf2, Qt::Key_Down);
    QCOMPARE(foco(m_ed), m_ed->EdCodClp);
    digitaItem("7", "010", "0001", "00001", "1");
    QCOMPARE(dec(valor("select IcmNf2 from CmpNf2 where NroNf2 = 3")), dec("4"));
    QCOMPARE(valor("select RegIcm from CmpNf2 where NroNf2 = 3").toString(), QString("ICM12"));
}

void TestRomaneioEditor::cabecalhoRecusado_data()
{
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    QTest::newRow("fornecedor desconhecido") << "99" << "" << "Fornecedor Informado não Encontrado" << "EdCodFor";
    QTest::newRow("fornecedor sem estado") << "4" << "6.949" << "Endereço do Fornecedor Esta Incompleto." << "EdCodFor";
    QTest::newRow("perfil de vendas") << "1" << "5.102" << "Padrão de Faturamento Informado não Encontrado" << "EdCodPfa";
    QTest::newRow("perfil de outro local") << "1" << "6.949" << "Padrão de Faturamento Informado não Encontrado" << "EdCodPfa";
    QTest::newRow("perfil vazio") << "1" << "" << "Campo de Preenchimento Obrigatorio não Informado" << "EdCodPfa";
}

void TestRomaneioEditor::cabecalhoRecusado()
{
    QFETCH(QString, fornecedor);
    QFETCH(QString, perfil);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    abre();
    Respostas::ok();
    digita(m_ed->EdCodTip, "3");
    enter(m_ed->EdCodTip);
    enter(m_ed->EdCodEmp);
    enter(m_ed->EdDteFat);
    digita(m_ed->EdCodFor, fornecedor);
    enter(m_ed->EdCodFor);
    if (Respostas::mostradas().isEmpty()) {
        enter(m_ed->EdFrtNfs);
        digita(m_ed->EdCodPfa, perfil);
        enter(m_ed->EdCodPfa);
    }
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(foco(m_ed)->objectName(), campo);
    QCOMPARE(valor("select count(*) from CmpNfs").toInt(), 0);
}

void TestRomaneioEditor::itemRecusado_data()
{
    QTest::addColumn<QStringList>("codigo");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("certo"); // typed right after the message, with no selection by hand
    QTest::newRow("classe") << QStringList{"5"} << "Classificação Informada não Encontrada." << "EdCodClp" << "7";
    QTest::newRow("grupo") << QStringList{"7", "11"} << "Grupo Informado não Encontrado." << "EdCodGru" << "10";
    QTest::newRow("subgrupo") << QStringList{"7", "10", "2"} << "Grupo e Sub-Grupo não Encontrado." << "EdCodGru" << "10";
    QTest::newRow("item") << QStringList{"7", "10", "1", "9"} << "Item Informado não Encontrado." << "EdCodPro" << "1";
    QTest::newRow("sem estoque na empresa") << QStringList{"7", "10", "1", "2"} << "Item Informado não Encontrado na Empresa."
                                            << "EdCodPro" << "1";
    QTest::newRow("sem grade") << QStringList{"7", "10", "1", "3"} << "Item Informado não Encontrado no Estoque da Empresa."
                               << "EdCodPro" << "1";
    QTest::newRow("quantidade zero") << QStringList{"7", "10", "1", "1", "0"} << "Campo de Preenchimento Obrigatorio."
                                     << "EdQtpNf2" << "2";
}

void TestRomaneioEditor::itemRecusado()
{
    QFETCH(QStringList, codigo);
    QFETCH(QString, mensagem);
    QFETCH(QString, campo);
    const Romaneio::Chave k = romaneioPronto("R3", 3, Romaneio::NaoConcluido);
    Database::exec("delete from CmpNf2");
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(foco(m_ed), m_ed->EdCodClp);
    QWidget *caixas[] = {m_ed->EdCodClp, m_ed->EdCodGru, m_ed->EdCodSub, m_ed->EdCodPro, m_ed->EdQtpNf2};
    Respostas::ok();
    for (int i = 0; i < codigo.size(); ++i) {
        digita(caixas[i], codigo[i]);
        enter(caixas[i]);
    }
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(foco(m_ed)->objectName(), campo);
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 0);
    // What is typed right after the message replaces the refused value, not added to it.
    QFETCH(QString, certo);
    auto *box = qobject_cast<QLineEdit *>(foco(m_ed));
    QVERIFY(box);
    QTest::keyClicks(box, certo);
    QCOMPARE(box->text().trimmed(), certo);
}

// A number beyond what its box keeps is refused once, in the person's words with the box's
// limit; the box keeps what was typed and takes the right number next (17 digits in the
// quantity brought "Decimal: valor fora do limite" back at every key).
void TestRomaneioEditor::numeroAlemDoLimite_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<int>("saida"); // the key that leaves the box
    const QString limite = QStringLiteral("Valor Excede o Limite Permitido para o Campo (até %1).");
    for (const auto &[nome, saida] : {std::pair{"enter", int(Qt::Key_Return)}, std::pair{"tab", int(Qt::Key_Tab)},
                                      std::pair{"baixo", int(Qt::Key_Down)}}) {
        QTest::addRow("quantidade de 17 digitos, %s", nome)
            << "EdQtpNf2" << "12345678901234567" << limite.arg("99.999.999.999,9999") << saida;
        QTest::addRow("quantidade de 12 digitos, %s", nome)
            << "EdQtpNf2" << "123456789012" << limite.arg("99.999.999.999,9999") << saida;
    }
}

void TestRomaneioEditor::numeroAlemDoLimite()
{
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(QString, mensagem);
    QFETCH(int, saida);
    const Romaneio::Chave k = romaneioPronto("R3", 3, Romaneio::NaoConcluido);
    Database::exec("delete from CmpNf2");
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    for (const auto &[ed, texto] : {std::pair{m_ed->EdCodClp, "7"}, std::pair{m_ed->EdCodGru, "010"},
                                    std::pair{m_ed->EdCodSub, "0001"}, std::pair{m_ed->EdCodPro, "00001"}}) {
        digita(ed, QString::fromLatin1(texto));
        enter(ed);
    }
    QLineEdit *box = m_ed->findChild<QLineEdit *>(caixa);
    QVERIFY(box);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(box));
    Respostas::ok();
    digita(box, digitado);
    tecla(box, Qt::Key(saida));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(box));
    QVERIFY(!box->text().isEmpty());
    // A desktop with a window manager then reports the box's focus coming back to itself: no
    // leaving of the box, so no second message about it.
    emit qApp->focusChanged(box, box);
    QCOMPARE(Respostas::mostradas().size(), 1);
    // Set right, the item goes on.
    digita(box, "2");
    tecla(box, Qt::Key(saida));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY(foco(m_ed) != box);
}

// A negative freight, insurance or other expense typed in the note totals (F5) is refused in
// words and nothing is stored (-5,00 was stored as typed).
void TestRomaneioEditor::despesaNegativaRecusada_data()
{
    QTest::addColumn<int>("caixa"); // its place among the totals
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("frete") << 5 << "TOTFRT" << QString::fromUtf8("Valor do Frete não Pode ser Negativo.");
    QTest::newRow("seguro") << 6 << "TOTSEG" << QString::fromUtf8("Valor do Seguro não Pode ser Negativo.");
    QTest::newRow("outras despesas") << 7 << "TOTDES"
                                     << QString::fromUtf8("Outras Despesas Acessórias não Podem ser Negativas.");
}

void TestRomaneioEditor::despesaNegativaRecusada()
{
    QFETCH(int, caixa);
    QFETCH(QString, coluna);
    QFETCH(QString, mensagem);
    const Romaneio::Chave k = romaneioPronto("R5", 3, Romaneio::NaoConcluido);
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
    tecla(m_ed->grNf2, Qt::Key_F5);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->edTotais.first()));
    for (int i = 0; i < caixa; ++i)
        enter(foco(m_ed));
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->edTotais.at(caixa)));
    digita(m_ed->edTotais.at(caixa), "-5");
    Respostas::ok();
    for (int i = 0; i < 12 && Respostas::mostradas().isEmpty() && m_ed->pnTotais->isAncestorOf(foco(m_ed)); ++i)
        enter(foco(m_ed));
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(dec(valor("select " + coluna + " from CmpNfs")), dec("0"));
    QCOMPARE(dec(valor("select TotGe1 from CmpNfs")), dec("20"));
}

void TestRomaneioEditor::aberturaRecusada_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    const QString op = "Operação não Pode ser Realizada. ";
    QTest::newRow("concluido") << Romaneio::Concluido << op + "Operação já Concluida.";
    QTest::newRow("recebido") << Romaneio::Recebido << op + "Operação com Recebimentos já Realizados.";
    QTest::newRow("recebido parcialmente") << Romaneio::RecebidoParcialmente << op + "Operação com Recebimentos já Realizados.";
    QTest::newRow("saldo") << Romaneio::SaldoNaoAtendido << op + "Operação com Saldo não Atendido.";
    QTest::newRow("cancelado") << Romaneio::Cancelado << op + "Operação Cancelada.";
    QTest::newRow("faturado") << Romaneio::Faturado << QString();
}

void TestRomaneioEditor::aberturaRecusada()
{
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    const Romaneio::Chave k = romaneioPronto("R4", 3, Romaneio::AguardandoNota);
    Database::exec("update CmpNfs set SitNfs = :s", {{"s", situacao}});
    if (!mensagem.isEmpty())
        Respostas::ok();
    abre(k);
    QTRY_VERIFY(!m_ed->isVisible());
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(situacaoDe(k), situacao);
}

void TestRomaneioEditor::f12SoNaGradeComItens()
{
    const Romaneio::Chave k = romaneioPronto("R5", 3, Romaneio::NaoConcluido);
    abre(k);
    // F12 in the header does nothing.
    tecla(m_ed->EdCodTip, Qt::Key_F12);
    QCOMPARE(ModalRunner::history().size(), 0);
    QCOMPARE(situacaoDe(k), Romaneio::NaoConcluido);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    // "Não" leaves it as it was.
    Respostas::nao();
    tecla(m_ed->grNf2, Qt::Key_F12);
    QCOMPARE(situacaoDe(k), Romaneio::NaoConcluido);
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
}

void TestRomaneioEditor::abandonoPergunta()
{
    abre();
    Respostas::nao();
    m_ed->close();
    QVERIFY(m_ed->isVisible());
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja Realmente Abandonar a Nota ?"));
    Respostas::sim();
    m_ed->close();
    QVERIFY(!m_ed->isVisible());
    QCOMPARE(valor("select count(*) from CmpNfs").toInt(), 0);
}

void TestRomaneioEditor::excluiItemRenumera()
{
    const Romaneio::Chave k = romaneioPronto("R6", 3, Romaneio::NaoConcluido);
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    m_ed->CmpNf2->first();
    tecla(m_ed->grNf2, Qt::Key_Delete);
    QCOMPARE(valor("select list(NroNf2) from CmpNf2").toString(), QString("1"));
    QCOMPARE(m_ed->CmpNf2->value("NRONF2").toInt(), 1);
    QCOMPARE(valor("select QtiNfs from CmpNfs").toInt(), 1);
    tecla(m_ed->grNf2, Qt::Key_Delete);
    // The last one gone: a new item is in entry.
    QCOMPARE(m_ed->CmpNf2->state(), Query::Insert);
    QCOMPARE(foco(m_ed), m_ed->EdCodClp);
    QCOMPARE(valor("select count(*) from CmpNf2").toInt(), 0);
}

void TestRomaneioEditor::consultaEstoqueF4()
{
    // Products of class "1" (the inquiry's class) beside the fixture's class "7": two in group
    // 010, one in group 020, one kept off the inquiry (FlbPro not blank).
    Database::exec("INSERT INTO EstClp (CODCLP, NOMCLP) VALUES ('1', 'REVENDA')");
    Database::exec("INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('020', 'OUTROS')");
    Database::exec("INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('020', '0001', 'DIVERSOS')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, FLBPRO) VALUES ('1', '010', '0001', '00007', 'BUCHA DE REVENDA', 'PC', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, FLBPRO) VALUES ('1', '010', '0001', '00008', 'ARRUELA DE REVENDA', 'PC', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, FLBPRO) VALUES ('1', '020', '0001', '00009', 'CORREIA DE REVENDA', 'PC', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, FLBPRO) VALUES ('1', '010', '0001', '00010', 'BLOQUEADO', 'PC', 'S')");
    const Romaneio::Chave k = romaneioPronto("R10", 3, Romaneio::NaoConcluido);
    Database::exec("delete from CmpNf2");
    abre(k);
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    digita(m_ed->EdCodClp, "7");
    enter(m_ed->EdCodClp);
    digita(m_ed->EdCodGru, "010");
    enter(m_ed->EdCodGru);
    QString modo;
    QStringList listados;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *est = qobject_cast<TfmPsqEst *>(d);
        QVERIFY(est);
        modo = est->ModoSelecao + est->CodClpFiltro;
        for (est->EstPro->first(); !est->EstPro->eof(); est->EstPro->next())
            listados << est->EstPro->value("CODCLP").toString().trimmed() + "-" + est->EstPro->value("CODPRO").toString().trimmed();
        QVERIFY(est->Posiciona({QStringLiteral("1"), QStringLiteral("010"), QStringLiteral("0001"), QStringLiteral("00007")}));
        QTest::keyClick(est->grPro, Qt::Key_Return);
    });
    tecla(m_ed->EdCodSub, Qt::Key_F4);
    QCOMPARE(modo, QStringLiteral("S1"));
    // Class "1" of the typed group, by description.
    QCOMPARE(listados, (QStringList{"1-00008", "1-00007"}));
    QCOMPARE(m_ed->CmpNf2->value("CODCLP").toString(), QStringLiteral("1"));
    QCOMPARE(m_ed->CmpNf2->value("CODSUB").toString(), QStringLiteral("0001"));
    QCOMPARE(m_ed->CmpNf2->value("CODPRO").toString(), QStringLiteral("00007"));
    QCOMPARE(foco(m_ed), m_ed->EdCodPro);
}

void TestRomaneioEditor::entradasVinculadasPeloSeletor()
{
    const Romaneio::Chave k = romaneioPronto("R7", 3, Romaneio::NaoConcluido, 1, "SP", "5.905");
    abre(k);
    QStringList vistas;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmManRo13 *>(d);
        QVERIFY(p);
        QCOMPARE(p->windowTitle(), QString("Entradas Realizadas"));
        QCOMPARE(p->CmpNf5->recordCount(), 2);
        QCOMPARE(p->pnFornecedor->text(), QString(" Fornecedor : 1 - PAULISTA"));
        QVERIFY(p->CmpNf5->locate("NUMENT", 801));
        QTest::keyClick(p->grNf5, Qt::Key_Space);
    });
    enter(m_ed->EdCodTip);
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(ModalRunner::pending(), 0);
    // The entry's item is in the packing list, and the editor shows it.
    QCOMPARE(m_ed->CmpNf2->recordCount(), 1);
    QCOMPARE(m_ed->CmpNf2->value("DESNF2").toString().trimmed(), QString("ENGRENAGEM 20 DENTES"));
    QCOMPARE(valor("select FlgEnt from CmpNf5 where NumEnt = 801").toString(), QString("Sim"));
    QCOMPARE(foco(m_ed), static_cast<QWidget *>(m_ed->grNf2));
}

void TestRomaneioEditor::entradaExcluidaPergunta()
{
    const Romaneio::Chave k = romaneioPronto("R8", 3, Romaneio::NaoConcluido, 1, "SP", "5.905");
    TfmManRo13 p(nullptr, k);
    int releituras = 0;
    p.aoVincular = [&] { ++releituras; };
    ModalRunner::enqueue([&](QDialog *) {
        QVERIFY(p.CmpNf5->locate("NUMENT", 802));
        Respostas::nao();
        QTest::keyClick(p.grNf5, Qt::Key_Delete);
        QCOMPARE(p.CmpNf5->recordCount(), 2); // "Não": nothing deleted
        Respostas::sim();
        QTest::keyClick(p.grNf5, Qt::Key_Delete);
        QCOMPARE(p.CmpNf5->recordCount(), 1);
        p.reject();
    });
    p.Executa();
    QCOMPARE(Respostas::ultima().texto(), QString("Confirma a Exclusão da Entrada do Romaneio ?"));
    QCOMPARE(valor("select FlgRom from CmpEnt where NumEnt = 802").toString(), QString("Sim"));
    QCOMPARE(releituras, 0); // an entry never taken in brought no items
}

void TestRomaneioEditor::marcaDoVinculoDesenhada()
{
    // Entry 801 taken in, 802 not: the "R" column shows a check box, marked for the first.
    const Romaneio::Chave k = romaneioPronto("R8", 3, Romaneio::NaoConcluido, 1, "SP", "5.905");
    Database::exec("update CmpNf5 set FlgEnt = 'Sim' where NumEnt = 801");
    TfmManRo13 p(nullptr, k);
    QImage marcada, desmarcada, texto;
    ModalRunner::enqueue([&](QDialog *) {
        QAbstractItemModel *m = p.grNf5->model();
        const int r = m->columnCount() - 1;
        QCOMPARE(m->headerData(r, Qt::Horizontal).toString(), QString("R"));
        auto celula = [&](int numEnt) {
            int linha = -1;
            for (int l = 0; l < m->rowCount(); ++l)
                if (m->index(l, 0).data().toString().trimmed() == QString::number(numEnt))
                    linha = l;
            p.grNf5->clearSelection();
            p.grNf5->setCurrentIndex(m->index(linha == 0 ? 1 : 0, 0));
            p.grNf5->clearSelection();
            return p.grNf5->viewport()->grab(p.grNf5->visualRect(m->index(linha, r))).toImage();
        };
        marcada = celula(801);
        desmarcada = celula(802);
        // The same cell drawn as text, for comparison.
        QAbstractItemDelegate *d = p.grNf5->itemDelegateForColumn(r);
        p.grNf5->setItemDelegateForColumn(r, nullptr);
        texto = celula(801);
        p.grNf5->setItemDelegateForColumn(r, d);
        p.reject();
    });
    p.Executa();
    QVERIFY(!marcada.isNull());
    QVERIFY(marcada != desmarcada);
    QVERIFY(marcada != texto);
}

void TestRomaneioEditor::gravacaoDeOutraMesa()
{
    const Romaneio::Chave k = romaneioPronto("R9", 3, Romaneio::NaoConcluido);
    abre(k);
    {
        SegundaConexao outra;
        outra.executa("update CmpNfs set DteFat = '2026-12-05'");
    }
    enter(m_ed->EdCodTip);
    digita(m_ed->EdDteFat, "03/12/2026");
    Respostas::ok();
    enter(m_ed->EdDteFat);
    enter(m_ed->EdFrtNfs);
    QCOMPARE(Respostas::ultima().texto(), QString("Registro alterado por outro usuário"));
    // The other desk's date stands; this desk is still in the header with what it typed.
    QCOMPARE(valor("select DteFat from CmpNfs").toDate(), QDate(2026, 12, 5));
    QCOMPARE(m_ed->CmpNfs->state(), Query::Edit);
}

QUARVEL_TEST_MAIN(TestRomaneioEditor)
#include "tst_romaneio_editor.moc"
