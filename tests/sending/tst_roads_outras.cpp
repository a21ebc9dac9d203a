// The roads of the other-type NF-e as a clerk drives them, by keys, on the demo database of the
// NF-e company: "Outros Tipos de Notas Fiscais" > "Emissão da NF-e", F4, the header, the items,
// F12 through the steps and the issue; then "Envio da NF-e à SEFAZ", the completion dialog and
// the NF-e program's stand-in, up to the authorised XML. No row is written here by SQL: what
// the NF-e carries is what the forms wrote.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "envio_fixture.h"
#include "../othernotes/entrada_nfe_fixture.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "notebase/TfmManListaNFeRef.h"
#include "platform/widgets/LookupCombo.h"
#include "lookup/TfmAuxPesquisa.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RespostaNFe.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TFMMANDI2.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

using entradaNFe::digita;
using entradaNFe::diz;
using entradaNFe::enter;
using envio::leArquivo;
using envio::mostradas;

namespace {

QVariant valor(int nro, const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from FatGer where CodEmp = 40 and NroNfs = :n").arg(QLatin1String(coluna)),
        {{QStringLiteral("n"), nro}}));
}

/// The referenced NF-e of the complement and the return: a note of the demo's client 401.
const char *const kChaveReferida = "35250156789012000130550010000043210000432106";

} // namespace

class TestRoadsOutras : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_lista;

private slots:
    void initTestCase()
    {
        registraOutrasNotas();
        RegistraFormulariosEnvio();
    }
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        ContextoAtual().ufEmp = QStringLiteral("SP");
        gDireitos = QStringLiteral("SSSSS");
        Respostas::limpa();
        // The billing patterns of the roads the demo has none of (the catalogue, not the notes).
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('CPL1949', 'Entrada', 'COMPLEMENTO DE VALOR', "
            "'COMPLEMENTO', '1949', '2949', 'Nao', 'Nao', 'Nao', 'Complemento', 'Mesmo Estado', 'Nao', 'Nao', '98', '98', 0, 0)"));
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('DEV5202', 'Saida', 'DEVOLUCAO DE COMPRA', "
            "'DEVOLUCAO', '5202', '6202', 'Nao', 'Sim', 'Nao', 'Devolucoes', 'Mesmo Estado', 'Nao', 'Nao', '49', '49', 0, 0)"));
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('IMP3102', 'Entrada', 'IMPORTACAO DE MERCADORIA', "
            "'IMPORTACAO', '3102', '3102', 'Nao', 'Sim', 'Nao', 'Importacao', 'Importacao ou Exportacao', 'Nao', 'Nao', "
            "'50', '50', 0, 0)"));
    }
    void cleanup()
    {
        if (m_lista) {
            if (TfmManNge *e = m_lista->entradaAberta()) {
                e->NotaEmitida = QStringLiteral("S");
                e->close();
            }
            delete m_lista;
        }
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void estrada_data();
    void estrada();
    void padroesDoDemo_data();
    void padroesDoDemo();
};

// The demo's other-type patterns are found by the entry as a clerk types them, both types of
// OT5949 among them ("Complemento" is its incoming one): they were kept under a place the entry
// never looks patterns up by, and each was refused as not found.
void TestRoadsOutras::padroesDoDemo_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<QString>("descricao");
    QTest::addColumn<QString>("modo");
    QTest::newRow("OT5949 saida") << "OT5949" << false << "SAIDA - OUTRAS" << "Outras";
    QTest::newRow("OT5949 complemento") << "OT5949" << true << "ENTRADA - COMPLEMENTO" << "Complemento";
    QTest::newRow("OT5152 transferencia") << "OT5152" << false << "SAIDA - TRANSFERENCIA ENTRE FILIAIS" << "Transferencias";
    QTest::newRow("OT6202 devolucao") << "OT6202" << false << "SAIDA - DEVOLUCAO DE COMPRA" << "Devolucoes";
    QTest::newRow("OT1949 entrada") << "OT1949" << true << "ENTRADA - OUTRAS" << "Outras";
}

void TestRoadsOutras::padroesDoDemo()
{
    QFETCH(QString, padrao);
    QFETCH(bool, entrada);
    QFETCH(QString, descricao);
    QFETCH(QString, modo);
    m_lista = entradaNFe::abreNavegador();
    TfmManNge *e = entradaNFe::novaNota(*m_lista);
    QVERIFY(e);
    entradaNFe::digitaCabecalho(*e, QStringLiteral("401"), padrao, entrada);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(e->FatGer->value(QStringLiteral("NUMGER")).toInt() > 0, qPrintable(mostradas()));
    QCOMPARE(e->pnNomPfa->text(), descricao);
    QCOMPARE(e->FatGer->value(QStringLiteral("CODPFA")).toString().trimmed(), padrao);
    QCOMPARE(e->FatGer->value(QStringLiteral("MODPFA")).toString().trimmed(), modo);
}

void TestRoadsOutras::estrada_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<bool>("entrada");  ///< the note's type "Entrada" (Down in the type box)
    QTest::addColumn<QString>("natureza");
    QTest::addColumn<QString>("cst");   ///< typed in the PIS/COFINS boxes; empty: the pattern's
    QTest::addColumn<bool>("referencia");
    QTest::addColumn<QStringList>("noXml");
    QTest::newRow("remessa") << "OUT5949" << "401" << false << "REMESSA PARA DEMONSTRACAO" << "49" << false
                             << QStringList{"<finNFe>1</finNFe>", "<CFOP>5949</CFOP>", "<CST>49</CST>"};
    QTest::newRow("complemento") << "CPL1949" << "401" << true << "COMPLEMENTO DE VALOR" << "" << true
                                 << QStringList{"<finNFe>2</finNFe>", "<refNFe>" + QString::fromLatin1(kChaveReferida) + "</refNFe>",
                                                "<tpNF>0</tpNF>", "<CST>98</CST>"};
    QTest::newRow("devolucao") << "DEV5202" << "401" << false << "DEVOLUCAO DE COMPRA" << "" << true
                               << QStringList{"<finNFe>4</finNFe>", "<tpNF>1</tpNF>", "<CST>49</CST>"};
    // From a supplier abroad: the import declaration typed in its dialog, the import tax typed
    // in the item.
    QTest::newRow("importacao") << "IMP3102" << "404" << true << "IMPORTACAO DE MERCADORIA" << "" << false
                                << QStringList{"<finNFe>1</finNFe>", "<tpNF>0</tpNF>", "<idDest>3</idDest>",
                                               "<CFOP>3102</CFOP>", "<nDI>2612345678</nDI>", "<xLocDesemb>PORTO DE SANTOS</xLocDesemb>",
                                               "<cExportador>ACME-01</cExportador>", "<nAdicao>1</nAdicao>",
                                               "<vII>5.52</vII>"};
}

// From the browser's F4 to the authorised XML: the item's PIS and COFINS situations typed in
// their boxes and the nature typed in the first step reach the NF-e.
void TestRoadsOutras::estrada()
{
    QFETCH(QString, padrao);
    QFETCH(QString, cliente);
    QFETCH(bool, entrada);
    QFETCH(QString, natureza);
    QFETCH(QString, cst);
    QFETCH(bool, referencia);
    QFETCH(QStringList, noXml);

    m_lista = entradaNFe::abreNavegador();
    TfmManNge *e = entradaNFe::novaNota(*m_lista);
    QVERIFY(e);

    // The header: the client by its code (its seller comes with it), the pattern; Enter past
    // the pattern stores it (the NF-e indicators are asked first).
    const bool exterior = cliente == QLatin1String("404");
    entradaNFe::digitaCabecalho(*e, cliente, padrao, entrada);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(e->pnUfeGer->text(), exterior ? QStringLiteral("EX") : QStringLiteral("SP"));
    QVERIFY2(e->FatGer->value(QStringLiteral("NUMGER")).toInt() > 0, qPrintable(mostradas()));
    const int numGer = e->FatGer->value(QStringLiteral("NUMGER")).toInt();

    // The item: the product by its codes, quantity and price typed, the PIS and COFINS
    // situations in their boxes; Enter past the remark stores it.
    PainelItensOutraNota &p = *e->Itens;
    entradaNFe::digitaProduto(p);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(p.edCstPis->isEnabled());
    if (!cst.isEmpty()) {
        digita(p.edCstPis, cst);
        digita(p.edCstCof, cst);
    }
    if (exterior) {
        // The import tax: its base and value typed in the item.
        QVERIFY(p.edBCII->isEnabled() && p.edII->isEnabled());
        digita(p.edBCII, QStringLiteral("55.20"));
        digita(p.edII, QStringLiteral("5.52"));
        enter(p.edII);
        ModalRunner::enqueue([](QDialog *d) {
            auto *f = qobject_cast<TFMMANDI2 *>(d);
            QVERIFY2(f, diz(d).constData());
            QTest::mouseClick(f->bDiIncluir, Qt::LeftButton);
            digita(f->edNumDI, QStringLiteral("2612345678"));
            f->edDataDi->setFocus();
            f->edDataDi->selectAll();
            QTest::keyClicks(f->edDataDi, QStringLiteral("01122026"));
            digita(f->edLocalDesemb, QStringLiteral("PORTO DE SANTOS"));
            f->edUFDesemb->setFocus();
            // The states the ICMS table knows (the demo's: the other states').
            int uf = f->edUFDesemb->findText(QStringLiteral("SP"));
            for (int i = 0; uf < 0 && i < f->edUFDesemb->count(); ++i)
                if (!f->edUFDesemb->itemText(i).trimmed().isEmpty())
                    uf = i;
            QVERIFY(uf >= 0);
            f->edUFDesemb->setCurrentIndex(uf);
            f->edDataDesemb->setFocus();
            f->edDataDesemb->selectAll();
            QTest::keyClicks(f->edDataDesemb, QStringLiteral("05122026"));
            digita(f->edCodExport, QStringLiteral("ACME-01"));
            QTest::mouseClick(f->bDiConcluir, Qt::LeftButton);
            QTest::mouseClick(f->bIteIncluir, Qt::LeftButton);
            digita(f->edNumAdicao, QStringLiteral("1"));
            QTest::mouseClick(f->bIteConcluir, Qt::LeftButton);
            QTest::mouseClick(f->bContinuar, Qt::LeftButton);
        });
    }
    enter(p.EdObsGe2);
    QVERIFY2(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE CODEMP = 40 AND NUMGER = :n"),
                              {{QStringLiteral("n"), numGer}})
                     .toInt()
                 == 1,
             qPrintable(mostradas()));

    // The referenced NF-e, by the button "Nfe referência": its number, series, model, state,
    // CNPJ and key typed, "Concluir", "Fechar".
    if (referencia) {
        Respostas::responde([](QDialog *d) {
            auto *r = qobject_cast<TfmManListaNFeRef *>(d);
            QVERIFY(r);
            QTest::mouseClick(r->btnIncluir, Qt::LeftButton);
            const QString chave = QString::fromLatin1(kChaveReferida);
            digita(r->DBEdit5, QStringLiteral("4321"));
            digita(r->edSerie, QStringLiteral("1"));
            digita(r->DBEdit7, QStringLiteral("55"));
            digita(r->DBEdit8, QStringLiteral("35"));
            digita(r->DBEdit9, chave.mid(6, 14));
            digita(r->DBEdit10, chave);
            QTest::mouseClick(r->btnConcluir, Qt::LeftButton);
            QCOMPARE(r->referencias().size(), 1);
            QTest::mouseClick(r->btnFecha, Qt::LeftButton);
        });
        QTest::mouseClick(e->btnRef, Qt::LeftButton);
        QVERIFY2(ModalRunner::pending() == 0, qPrintable(mostradas()));
    }

    // F12 from the new item's class box: the steps, the nature typed in the first, the issue
    // at the number the company proposes.
    int numero = 0;
    entradaNFe::emitePelosPassos(p, natureza, numero);
    QVERIFY2(numero > 0, qPrintable(mostradas()));
    QCOMPARE(valor(numero, "SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(valor(numero, "DESNAT").toString(), natureza);

    // The send list of the kind: the note waiting; sent, completed, authorised.
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), QStringLiteral("Envio da NF-e à SEFAZ"), nullptr));
    auto *envio = qobject_cast<TfmManLn7_NFE *>(w.get());
    QVERIFY(envio);
    envio->resize(1366, 700);
    envio->show();
    QApplication::processEvents();
    QVERIFY(envio->FatPed->locate(QStringLiteral("NRONFS"), numero));
    Respostas::sim(); // "Confirma envio"
    ModalRunner::enqueue([&natureza, exterior, entrada](QDialog *d) {
        auto *c = qobject_cast<TfmManCn1_NFE *>(d);
        QVERIFY(c);
        QCOMPARE(c->EdDesNat->text().trimmed(), natureza);
        if (exterior && !entrada) {
            // Goods going abroad: the state and place they leave the country by (an import
            // has none).
            c->EdUfEMB->setFocus();
            c->EdUfEMB->setCurrentIndex(c->EdUfEMB->findText(QStringLiteral("SP")));
            digita(c->edLocEmb, QStringLiteral("PORTO DE SANTOS"));
            QTest::keyClick(c->edLocEmb, Qt::Key_Tab);
        }
        Respostas::sim(); // no delivery postal code: goes without a delivery address
        Respostas::nao(); // no DANFE
        QTest::keyClick(d, Qt::Key_F12);
    });
    QTest::mouseClick(envio->benviar, Qt::LeftButton);
    QVERIFY2(valor(numero, "ENVNFE").toString() == QLatin1String("Sim"), qPrintable(mostradas() + envio->memo_erro->toPlainText()));
    const QString chave = valor(numero, "SEQNFE").toString();
    const QByteArray xml = leArquivo(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(numero, chave)));
    QCOMPARE(valor(numero, "ARQNFE").toByteArray(), xml);
    const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(xml);
    QStringList esperado = noXml;
    esperado << QStringLiteral("<natOp>%1</natOp>").arg(natureza) << QStringLiteral("<nNF>%1</nNF>").arg(numero)
             << QStringLiteral("<xProd>DIPIRONA 500MG CX 10 COMP</xProd>");
    if (referencia)
        esperado << QStringLiteral("<refNFe>%1</refNFe>").arg(QString::fromLatin1(kChaveReferida));
    for (const QString &s : std::as_const(esperado))
        QVERIFY2(texto.contains(s), qPrintable(s + QLatin1Char('\n') + texto.left(3000)));

    // Goods coming in leave the country by no place: no export group.
    if (entrada)
        QVERIFY2(!texto.contains(QStringLiteral("<exporta>")), qPrintable(texto.left(3000)));

    // The note's total is its products, IPI, import tax and charges, less the discount.
    const auto total = [&texto](const char *tag) {
        const QString abre = QStringLiteral("<%1>").arg(QLatin1String(tag));
        const qsizetype icms = texto.indexOf(QStringLiteral("<ICMSTot>"));
        const qsizetype i = texto.indexOf(abre, icms);
        return i < 0 || icms < 0 ? 0.0 : texto.mid(i + abre.size(), texto.indexOf(QLatin1Char('<'), i + 1) - i - abre.size()).toDouble();
    };
    const double soma = total("vProd") + total("vIPI") + total("vII") + total("vST") + total("vFrete") + total("vSeg")
                        + total("vOutro") - total("vDesc");
    QCOMPARE(qRound64(total("vNF") * 100), qRound64(soma * 100));
    if (exterior)
        QCOMPARE(total("vII"), 5.52);
}

QUARVEL_TEST_MAIN(TestRoadsOutras)
#include "tst_roads_outras.moc"
