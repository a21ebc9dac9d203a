// The roads of the other-type NF-e as a clerk drives them, by keys, on the demo database of the
// NF-e company: "Outros Tipos de Notas Fiscais" > "Emissão da NF-e", F4, the header, the items,
// F12 through the steps and the issue; then "Envio da NF-e à SEFAZ", the completion dialog and
// the NF-e program's stand-in, up to the authorised XML. No row is written here by SQL: what
// the NF-e carries is what the forms wrote.

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "envio_fixture.h"
#include "estrada_outras_fixture.h"
#include "controls/ThGrid.h"
#include "frame/FormsRegistro.h"
#include "notebase/TfmManListaNFeRef.h"
#include "notebase/TfrmIndicadores.h"
#include "platform/widgets/LookupCombo.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfrmParEditNFe.h"
#include "lookup/TfmAuxPesquisa.h"
#include "nfe/ContratoNFe.h"
#include "nfe/RegrasSefaz.h"
#include "nfe/RespostaNFe.h"
#include "../othernotes/planilha_fixture.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TFMMANDI2.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManIng.h"
#include "othernotes/TfmManNg1.h"
#include "othernotes/TfmManNg2.h"
#include "othernotes/TfmManNg3.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

using envio::leArquivo;
using envio::mostradas;

using estradaOutras::digita;
using estradaOutras::enter;
using estradaOutras::kChaveReferida;
using estradaOutras::valor;

namespace {

/// A workbook row of the demo's product imported (column 1 the mark, the code, the quantity,
/// the unit value in column 42), its declaration and addition, PIS and COFINS situations "50";
/// the caller sets the taxes the row brings.
QList<QVariant> linhaImportacao(double quantidade, double valorUnitario)
{
    QList<QVariant> r(42);
    r[0] = QStringLiteral("x");
    r[1] = QStringLiteral("004.0001.00001");
    r[2] = quantidade;
    r[19] = 1.0; // addition
    r[20] = 1.0; // its sequence
    r[21] = QStringLiteral("2687654321");
    r[22] = QDate(2026, 12, 1);
    r[23] = QDate(2026, 12, 5);
    r[24] = QStringLiteral("SP");
    r[25] = QStringLiteral("ACME-01");
    r[26] = QStringLiteral("PORTO DE SANTOS");
    r[38] = QStringLiteral("50");
    r[39] = QStringLiteral("50");
    r[41] = valorUnitario;
    return r;
}

} // namespace

class TestRoadsOutras : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_lista;

    /// An import from abroad (pattern IMP3102, supplier 404) whose goods after the typed item
    /// come from a workbook of `linhas` (a heading row and the data rows) by Ctrl+A, issued and
    /// sent: `emitida` the note and its authorised XML, valid against the NF-e's schema.
    void importaEEnvia(const LinhasPlanilha &linhas, estradaOutras::Emitida &emitida)
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        estradaOutras::Nota nota;
        nota.padrao = QStringLiteral("IMP3102");
        nota.cliente = QStringLiteral("404");
        nota.entrada = true;
        nota.natureza = QStringLiteral("IMPORTACAO DE MERCADORIA");
        nota.planilha = dir.filePath(QStringLiteral("importacao.xlsx"));
        nota.linhasPlanilha = int(linhas.size()) - 1;
        QVERIFY(gravaPlanilha(nota.planilha, linhas));
        estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
        if (QTest::currentTestFailed())
            return;
        const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
        QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    }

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
        // Manufacturing to order: posts a receivable, and its NF-e may go with fewer instalments
        // than its total (none: one receivable for the whole note).
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('6.125', 'Saida', 'INDUSTRIALIZACAO POR ENCOMENDA', "
            "'ENCOMENDA', '5949', '6949', 'Sim', 'Sim', 'Nao', 'Outras', 'Mesmo Estado', 'Nao', 'Nao', '49', '49', 0, 0)"));
        // The return of a purchase to a supplier of another state.
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('DEV6202', 'Saida', 'DEVOLUCAO DE COMPRA', "
            "'DEVOLUCAO UF', '6202', '6202', 'Nao', 'Sim', 'Nao', 'Devolucoes', 'Outros Estados', 'Nao', 'Nao', '49', '49', 0, 0)"));
        // Goods sent abroad with no sale (samples, exhibitions).
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('EXP7949', 'Saida', 'REMESSA PARA O EXTERIOR', "
            "'EXTERIOR', '7949', '7949', 'Nao', 'Sim', 'Nao', 'Outras', 'Importacao ou Exportacao', 'Nao', 'Nao', "
            "'49', '49', 0, 0)"));
        // A shipment that posts a receivable, paid by instalments.
        Database::exec(QStringLiteral(
            "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
            "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('FIN5949', 'Saida', 'REMESSA A PRAZO', "
            "'A PRAZO', '5949', '6949', 'Sim', 'Sim', 'Nao', 'Outras', 'Mesmo Estado', 'Nao', 'Nao', '49', '49', 0, 0)"));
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
    void freteSemParcelaNegativa();
    void planilhaComOutrasDespesas();
    void planilhaComBases();
    void despesasFixadas_data();
    void despesasFixadas();
    void variantes_data();
    void variantes();
    void naoContribuinte_data();
    void naoContribuinte();
    void parcelas_data();
    void parcelas();
    void papelImpresso_data();
    void papelImpresso();
    void transporteNoPrimeiroPasso();
    void complementos_data();
    void complementos();
    void padroesDoDemo_data();
    void padroesDoDemo();
    void receberSegueTotalCorrigido_data();
    void receberSegueTotalCorrigido();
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
    m_lista = new TfmManGer(nullptr, VarianteNota::NFe);
    m_lista->resize(1366, 700);
    m_lista->show();
    QApplication::setActiveWindow(m_lista);
    (void)QTest::qWaitForWindowActive(m_lista);
    m_lista->grGer->setFocus();
    QTest::keyClick(m_lista->grGer, Qt::Key_F4);
    TfmManNge *e = m_lista->entradaAberta();
    QVERIFY(e);
    QApplication::setActiveWindow(e);
    (void)QTest::qWaitForWindowActive(e);
    digita(e->EdCodCli, QStringLiteral("401"));
    QTest::keyClick(e->EdCodCli, Qt::Key_Tab);
    if (entrada) {
        e->EdTipPfa->setFocus();
        QTest::keyClick(e->EdTipPfa, Qt::Key_Down);
        QCOMPARE(e->EdTipPfa->text(), QStringLiteral("Entrada"));
    }
    digita(e->EdCodPfa, padrao);
    Respostas::responde([](QDialog *d) { // the operation's indicators
        auto *ind = qobject_cast<TfrmIndicadores *>(d);
        QVERIFY(ind);
        ind->edIndicCF->setValue(0);
        ind->edIndicPresenca->setValue(9);
        QTest::keyClick(d, Qt::Key_F12);
    });
    enter(e->EdCodPfa);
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
    QTest::addColumn<QString>("cupomCoo"); ///< a coupon referenced: its COO (printer 7); empty: none
    QTest::addColumn<QStringList>("noXml");
    QTest::newRow("remessa") << "OUT5949" << "401" << false << "REMESSA PARA DEMONSTRACAO" << "49" << false << ""
                             << QStringList{"<finNFe>1</finNFe>", "<CFOP>5949</CFOP>", "<CST>49</CST>"};
    QTest::newRow("complemento") << "CPL1949" << "401" << true << "COMPLEMENTO DE VALOR" << "" << true << ""
                                 << QStringList{"<finNFe>2</finNFe>", "<refNFe>" + QString::fromLatin1(kChaveReferida) + "</refNFe>",
                                                "<tpNF>0</tpNF>", "<CST>98</CST>"};
    QTest::newRow("devolucao") << "DEV5202" << "401" << false << "DEVOLUCAO DE COMPRA" << "" << true << ""
                               << QStringList{"<finNFe>4</finNFe>", "<tpNF>1</tpNF>", "<CST>49</CST>"};
    // The coupon's printer model, number and COO as the reference dialog stored them: they came
    // shifted one column, the model taken for the referenced note's year and month, and the send
    // was refused.
    QTest::newRow("devolucao de cupom") << "DEV5202" << "401" << false << "DEVOLUCAO DE COMPRA" << "" << false
                                        << "000123"
                                        << QStringList{"<finNFe>4</finNFe>",
                                                       "<refECF>", "<mod>2D</mod>", "<nECF>7</nECF>",
                                                       "<nCOO>000123</nCOO>"};
    // From a supplier abroad: the import declaration typed in its dialog, the import tax typed
    // in the item.
    QTest::newRow("importacao") << "IMP3102" << "404" << true << "IMPORTACAO DE MERCADORIA" << "" << false << ""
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
    QFETCH(QString, cupomCoo);
    QFETCH(QStringList, noXml);

    estradaOutras::Nota nota;
    nota.padrao = padrao;
    nota.cliente = cliente;
    nota.entrada = entrada;
    nota.natureza = natureza;
    nota.cst = cst;
    nota.referencia = referencia;
    if (!cupomCoo.isEmpty()) {
        nota.cupomEcf = QStringLiteral("7");
        nota.cupomCoo = cupomCoo;
    }
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const int numero = emitida.numero;
    const QByteArray &xml = emitida.xml;
    const bool exterior = cliente == QLatin1String("404");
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
    const auto total = [&texto](const char *tag) { return estradaOutras::total(texto, tag); };
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    if (exterior)
        QCOMPARE(total("vII"), 5.52);
}

void TestRoadsOutras::receberSegueTotalCorrigido_data()
{
    QTest::addColumn<bool>("recebidoEmParte"); ///< part of the receivable received after the issue
    QTest::newRow("receber em aberto") << false;
    QTest::newRow("recebido em parte") << true;
}

// An other-type NF-e of the pattern "6.125" issued from the browser's F4 with no instalment (the
// step left with Esc and F12): the issue posts one receivable for the whole note. Opened by the
// send list's "Alterar", the item's price and net value doubled, F5 with the goods and note totals ticked
// and F12: the receivable, its title's value and the note's record of the posting take the new
// total (they stayed at the issue's, the note and its receivable in disagreement), and the
// authorised NF-e carries it. A receivable already received in part is not rewritten: the save
// is refused with a message, nothing written.
void TestRoadsOutras::receberSegueTotalCorrigido()
{
    QFETCH(bool, recebidoEmParte);
    estradaOutras::Nota nota;
    nota.padrao = QStringLiteral("6.125");
    nota.natureza = QStringLiteral("INDUSTRIALIZACAO POR ENCOMENDA");
    nota.cst = QStringLiteral("49");
    nota.vencimentos = [](QDialog *d) {
        QVERIFY2(qobject_cast<TfmManNg3 *>(d), entradaNFe::diz(d).constData());
        QApplication::setActiveWindow(d);
        QTest::keyClick(d, Qt::Key_Escape); // the new line left empty
        QTest::keyClick(d, Qt::Key_F12);
    };
    int numero = 0;
    estradaOutras::emite(m_lista, nota, numero);
    if (QTest::currentTestFailed())
        return;
    const int numGer = valor(numero, "NUMGER").toInt();
    QCOMPARE(Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe3 WHERE CODEMP = 40 AND NUMGER = :n"),
                              {{QStringLiteral("n"), numGer}})
                 .toInt(),
             0);
    const auto centavos = [](const QVariant &v) { return qRound64(v.toDouble() * 100); };
    const qint64 emitido = centavos(valor(numero, "TOTGE1"));
    QVERIFY(emitido > 0);
    const auto receber = [numGer] {
        return Database::cleaned(
                   Database::scalar(QStringLiteral(
                                        "SELECT CAST(p.VLPCRP AS VARCHAR(20)) || '/' || CAST(p.SLDCRP AS VARCHAR(20))"
                                        " || '/' || CAST(p.VLSCRP AS VARCHAR(20)) || '/' || CAST(c.VALCRE AS VARCHAR(20))"
                                        " || '/' || CAST(c.TOTCRE AS VARCHAR(20)) || '/' || CAST(l.VALLAN AS VARCHAR(20))"
                                        " FROM FatGerLan l JOIN FinCre c ON c.ID_FINCRE = l.ID_FINCRE"
                                        " JOIN FinCrp p ON p.ID_FINCRE = l.ID_FINCRE AND p.SEQCRP = l.SEQCRP"
                                        " WHERE l.CODEMP = 40 AND l.ID_FATGER = :n AND l.TIPLAN = 'RECEBER'"),
                                    {{QStringLiteral("n"), numGer}}))
            .toString();
    };
    const auto seis = [](qint64 c) {
        const QString v = QString::number(c / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(c % 100, 2, 10, QLatin1Char('0'));
        return QStringList(6, v).join(QLatin1Char('/'));
    };
    QCOMPARE(receber(), seis(emitido));
    if (recebidoEmParte)
        Database::exec(QStringLiteral("UPDATE FinCrp SET VPPCRP = 10, SLDCRP = SLDCRP - 10, VLSCRP = VLSCRP - 10,"
                                      " DULCRP = CURRENT_DATE WHERE ID_FINCRE = (SELECT ID_FINCRE FROM FatGerLan"
                                      " WHERE CODEMP = 40 AND ID_FATGER = :n AND TIPLAN = 'RECEBER')"),
                       {{QStringLiteral("n"), numGer}});
    const QString receberAntes = receber();

    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), QStringLiteral("Envio da NF-e à SEFAZ"), nullptr));
    auto *lista = qobject_cast<TfmManLn7_NFE *>(w.get());
    QVERIFY(lista);
    lista->show();
    QApplication::processEvents();
    QVERIFY(lista->FatPed->locate(QStringLiteral("NRONFS"), numero));
    Respostas::limpa();
    Respostas::responde([](QDialog *d) {
        auto *alterar = d->findChild<QPushButton *>(QStringLiteral("btAlterar"));
        QVERIFY(alterar);
        alterar->click();
    });
    bool feito = false;
    qint64 corrigido = 0;
    QString erro;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *ed = qobject_cast<TFrmEditNfe *>(d);
        QVERIFY(ed);
        QVERIFY(ed->carregada());
        ed->GridProd->setCurrentCell(0, 0);
        // The item's price doubled, and its value with it.
        const Decimal preco = ed->dados().itens[0].VALUNITARIO;
        const Decimal liq = ed->dados().itens[0].VALLIQ;
        auto *unitario = qobject_cast<QLineEdit *>(ed->campo(QStringLiteral("ITE_VALUNITARIO")));
        auto *caixa = qobject_cast<QLineEdit *>(ed->campo(QStringLiteral("ITE_VALLIQ")));
        QVERIFY(unitario && caixa);
        digita(unitario, (preco + preco).toBrazilian(false));
        digita(caixa, (liq + liq).toBrazilian(false));
        QCOMPARE(ed->dados().itens[0].VALLIQ, liq + liq);
        Respostas::responde([](QDialog *p) {
            auto *par = qobject_cast<TfrmParEditNFe *>(p);
            QVERIFY(par);
            for (const char *cx : {"cbTotPro", "cbTotNot"})
                par->caixa(QLatin1String(cx))->setChecked(true);
            par->bOk->click();
        });
        QTest::keyClick(caixa, Qt::Key_F5);
        corrigido = qRound64(ed->dados().cabecalho.VLRTOTNOT.rounded(2).toDouble() * 100);
        const qsizetype antes = Respostas::mostradas().size();
        if (recebidoEmParte)
            Respostas::ok(); // the refusal
        QTest::keyClick(caixa, Qt::Key_F12);
        const QList<Respostas::Mensagem> ms = Respostas::mostradas();
        if (ms.size() > antes)
            erro = ms.at(antes).texto();
        if (recebidoEmParte) {
            QVERIFY(ed->isVisible());
            Respostas::sim(); // leave, the changes discarded
            QTest::keyClick(caixa, Qt::Key_Escape);
        }
        QVERIFY2(!ed->isVisible(), qPrintable(Respostas::ultima().texto()));
        feito = true;
    });
    QTest::mouseClick(lista->AlteraNFe, Qt::LeftButton);
    QVERIFY(feito);
    QVERIFY2(corrigido > emitido, qPrintable(QString::number(corrigido)));
    QVERIFY2(recebidoEmParte != erro.isEmpty(), qPrintable(erro));
    QVERIFY2(!recebidoEmParte || erro.contains(QStringLiteral("o total da nota não pode mais ser alterado")), qPrintable(erro));
    w.reset();
    if (recebidoEmParte) {
        QCOMPARE(centavos(valor(numero, "TOTGE1")), emitido);
        QCOMPARE(centavos(valor(numero, "TOTGER")), emitido);
        QCOMPARE(receber(), receberAntes);
        return;
    }
    QCOMPARE(centavos(valor(numero, "TOTGE1")), corrigido);
    QCOMPARE(receber(), seis(corrigido));

    estradaOutras::Emitida emitida;
    estradaOutras::envia(*m_pastas, nota, numero, emitida);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(qRound64(estradaOutras::total(QString::fromUtf8(emitida.xml), "vNF") * 100), corrigido);
}

// A small freight typed in the send's dialog over items whose shares round up: each share takes
// no more than is left, so no item gets a negative one (which the NF-e's schema refuses) and
// they add up to the note's.
void TestRoadsOutras::freteSemParcelaNegativa()
{
    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    // Items of 16,56, 16,56, 16,56 and 5,52: 0,02 x 16,56 / 55,20 rounds up to 0,01 three times.
    nota.quantidade = QStringLiteral("3");
    nota.outrosItens = {{QStringLiteral("3"), nota.preco}, {QStringLiteral("3"), nota.preco}, {QStringLiteral("1"), nota.preco}};
    nota.frete = QStringLiteral("0,02");
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    QSqlQuery q = Database::exec(QStringLiteral("select i.TOTFRT from FatGe2 i join FatGer g on g.CODEMP = i.CODEMP"
                                                " and g.DTEGER = i.DTEGER and g.NUMGER = i.NUMGER"
                                                " where g.CODEMP = :e and g.NRONFS = :n order by i.NROGE2"),
                                 {{QStringLiteral("e"), ContextoAtual().codEmp}, {QStringLiteral("n"), emitida.numero}});
    QStringList parcelas;
    while (q.next())
        parcelas << QString::number(q.value(0).toDouble(), 'f', 2);
    QCOMPARE(parcelas, (QStringList{"0.01", "0.01", "0.00", "0.00"}));
    QVERIFY(QString::fromUtf8(emitida.xml).contains(QLatin1String("<vFrete>0.02</vFrete>")));
}

// An import from abroad whose goods come from a workbook (Ctrl+A in the new line's class box),
// each row with the item's other expenses (column 19): the note's other expenses and total take
// them, so the NF-e goes with each item's share and the note's sum, and the authority's rule that
// the note's vOutro is its items' is kept (the items carried them while the note said 0,00, and the
// send was refused).
void TestRoadsOutras::planilhaComOutrasDespesas()
{
    LinhasPlanilha l{QList<QVariant>(42, QStringLiteral("titulo"))};
    for (const auto &[quantidade, valorUnit, outras] : {std::tuple{2.0, 5.52, 1.5}, std::tuple{1.0, 5.52, 0.75}}) {
        QList<QVariant> r = linhaImportacao(quantidade, valorUnit);
        r[8] = 18.0;                    // ICMS rate
        r[16] = quantidade * valorUnit; // ICMS base
        r[18] = outras;                 // the item's other expenses
        r[37] = QStringLiteral("50");
        l << r;
    }
    estradaOutras::Emitida emitida;
    importaEEnvia(l, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString texto = QString::fromUtf8(emitida.xml);
    QCOMPARE(estradaOutras::total(texto, "vOutro"), 2.25);
    QVERIFY2(texto.contains(QLatin1String("<vOutro>1.50</vOutro>")) && texto.contains(QLatin1String("<vOutro>0.75</vOutro>")),
             qPrintable(texto.left(4000)));
    const auto total = [&texto](const char *tag) { return estradaOutras::total(texto, tag); };
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    QCOMPARE(estradaOutras::valor(emitida.numero, "TOTOUTDESP").toDouble(), 2.25);
}

// An import whose goods come from a workbook carrying the customs' tax bases and rates of each
// row (ICMS, IPI, PIS and COFINS): the NF-e goes with the workbook's bases, each value the base at
// the row's rate, and the note's totals their sums (the bases were computed again from the goods'
// value as the row was stored, the workbook's lost).
void TestRoadsOutras::planilhaComBases()
{
    LinhasPlanilha l{QList<QVariant>(42, QStringLiteral("titulo"))};
    // Goods of 11,04 and 5,52, their bases as the customs broker laid them out.
    for (const auto &[quantidade, bIcms, bIpi, bPis] : {std::tuple{2.0, 30.0, 12.0, 13.0}, std::tuple{1.0, 15.5, 6.2, 6.6}}) {
        QList<QVariant> r = linhaImportacao(quantidade, 5.52);
        r[6] = bIpi;  // IPI base
        r[7] = 5.0;   // IPI rate
        r[8] = 18.0;  // ICMS rate
        r[13] = bPis; // PIS and COFINS bases
        r[16] = bIcms; // ICMS base
        r[32] = 2.1;  // PIS rate
        r[33] = 9.65; // COFINS rate
        r[37] = QStringLiteral("00");
        l << r;
    }
    estradaOutras::Emitida emitida;
    importaEEnvia(l, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString texto = QString::fromUtf8(emitida.xml);
    // The rows after the item typed on the header's road (the fixture's first, 10 x 5,52): ICMS,
    // IPI, PIS and COFINS of each, in the NF-e's order.
    const QStringList esperados[] = {
        {"<vBC>30.00</vBC>", "<pICMS>18.00</pICMS>", "<vICMS>5.40</vICMS>", "<vBC>12.00</vBC>", "<pIPI>5.00</pIPI>",
         "<vIPI>0.60</vIPI>", "<vBC>13.00</vBC>", "<pPIS>2.10</pPIS>", "<vPIS>0.27</vPIS>", "<vBC>13.00</vBC>",
         "<pCOFINS>9.65</pCOFINS>", "<vCOFINS>1.25</vCOFINS>"},
        {"<vBC>15.50</vBC>", "<pICMS>18.00</pICMS>", "<vICMS>2.79</vICMS>", "<vBC>6.20</vBC>", "<pIPI>5.00</pIPI>",
         "<vIPI>0.31</vIPI>", "<vBC>6.60</vBC>", "<pPIS>2.10</pPIS>", "<vPIS>0.14</vPIS>", "<vBC>6.60</vBC>",
         "<pCOFINS>9.65</pCOFINS>", "<vCOFINS>0.64</vCOFINS>"}};
    for (int k = 0; k < 2; ++k) {
        const qsizetype de = texto.indexOf(QStringLiteral("<det nItem=\"%1\">").arg(k + 2));
        QVERIFY(de > 0);
        const QString det = texto.mid(de, texto.indexOf(QStringLiteral("</det>"), de) - de);
        qsizetype i = 0;
        for (const QString &e : esperados[k]) {
            i = det.indexOf(e, i);
            QVERIFY2(i >= 0, qPrintable(e + QLatin1Char('\n') + det));
        }
    }
    const auto total = [&texto](const char *t) { return estradaOutras::total(texto, t); };
    for (const auto &[tag, doItem] : {std::pair{"vBC", "vBC"}, {"vICMS", "vICMS"}, {"vIPI", "vIPI"}, {"vPIS", "vPIS"},
                                      {"vCOFINS", "vCOFINS"}, {"vProd", "vProd"}})
        QCOMPARE(qRound64(total(tag) * 100), qRound64(estradaOutras::somaItens(texto, doItem) * 100));
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    QCOMPARE(qRound64(total("vNF") * 100), qRound64(estradaOutras::valor(emitida.numero, "TOTGE1").toDouble() * 100));
}

void TestRoadsOutras::despesasFixadas_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("tag");
    QTest::newRow("frete") << "TOTFRT" << "vFrete";
    QTest::newRow("seguro") << "TOTSEG" << "vSeg";
    QTest::newRow("outras despesas") << "TOTOUTDESP" << "vOutro";
}

// The freight, insurance or other expenses fixed on the note's totals (F5, "Fixar Valor") while
// it is entered, over two items that carry none: the NF-e shares the note's amount over its items
// (the note's sum and the items' in agreement, as the authority requires) and the note's total
// takes it.
void TestRoadsOutras::despesasFixadas()
{
    QFETCH(QString, coluna);
    QFETCH(QString, tag);
    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    nota.outrosItens = {{QStringLiteral("5"), nota.preco}};
    nota.fixados = {{coluna, QStringLiteral("3,00")}};
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(emitida.xml);
    QCOMPARE(estradaOutras::total(texto, qPrintable(tag)), 3.0);
    // 55,20 and 27,60: two thirds and one third.
    QVERIFY2(texto.contains(QStringLiteral("<%1>2.00</%1>").arg(tag)) && texto.contains(QStringLiteral("<%1>1.00</%1>").arg(tag)),
             qPrintable(texto.left(4000)));
    const auto total = [&texto](const char *t) { return estradaOutras::total(texto, t); };
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    QCOMPARE(qRound64(total("vNF") * 100), qRound64(estradaOutras::valor(emitida.numero, "TOTGER").toDouble() * 100));
}

void TestRoadsOutras::variantes_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("natureza");
    QTest::addColumn<int>("outros");          ///< items typed after the first (5 x 5,52 each)
    QTest::addColumn<QStringList>("cfops");   ///< typed in each item's CFOP box; empty: proposed
    QTest::addColumn<QString>("ipi");         ///< typed in each item's IPI box; empty: proposed
    QTest::addColumn<QStringList>("fixados"); ///< "COLUMN=typed" on F5's "Fixar Valor"
    QTest::addColumn<QStringList>("envio");   ///< "frete=", "seguro=", "outras=" typed in the send's dialog
    QTest::addColumn<int>("consumidor");      ///< the final consumer's indicator answered
    QTest::addColumn<QStringList>("noXml");
    const QString remessa = QStringLiteral("REMESSA PARA DEMONSTRACAO");
    QTest::newRow("desconto fixado") << "OUT5949" << "401" << remessa << 1 << QStringList() << "" << QStringList{"TOTDESCINC=3,00"}
                                     << QStringList() << 0 << QStringList{"<vDesc>3.00</vDesc>", "<vDesc>2.00</vDesc>", "<vDesc>1.00</vDesc>"};
    QTest::newRow("com IPI") << "OUT5949" << "401" << remessa << 1 << QStringList() << "10" << QStringList() << QStringList() << 0
                             << QStringList{"<vIPI>5.52</vIPI>", "<vIPI>2.76</vIPI>", "<pIPI>10.00</pIPI>"};
    QTest::newRow("com IPI e frete fixado") << "OUT5949" << "401" << remessa << 1 << QStringList() << "10"
                                            << QStringList{"TOTFRT=3,00"} << QStringList() << 0 << QStringList{"<vFrete>3.00</vFrete>"};
    QTest::newRow("outro estado") << "OUT6949" << "403" << remessa << 0 << QStringList() << "" << QStringList() << QStringList() << 0
                                  << QStringList{"<idDest>2</idDest>", "<CFOP>6949</CFOP>", "<UF>RJ</UF>"};
    QTest::newRow("outro estado, desconto e frete") << "OUT6949" << "403" << remessa << 1 << QStringList() << ""
                                                    << QStringList{"TOTDESCINC=1,50", "TOTFRT=4,50"} << QStringList() << 0
                                                    << QStringList{"<idDest>2</idDest>", "<CFOP>6949</CFOP>"};
    QTest::newRow("exterior com frete") << "EXP7949" << "404" << "REMESSA PARA O EXTERIOR" << 1 << QStringList() << ""
                                        << QStringList() << QStringList{"frete=0,90"} << 0
                                        << QStringList{"<idDest>3</idDest>", "<tpNF>1</tpNF>", "<CFOP>7949</CFOP>",
                                                       "<vFrete>0.90</vFrete>", "<UFSaidaPais>SP</UFSaidaPais>"};
    QTest::newRow("consumidor final") << "OUT5949" << "402" << remessa << 1 << QStringList() << "" << QStringList{"TOTDESCINC=0,80"}
                                      << QStringList() << 1 << QStringList{"<indFinal>1</indFinal>", "<idDest>1</idDest>", "<CPF>98765432100</CPF>"};
    QTest::newRow("consumidor final de outro estado")
        << "OUT6949" << "403" << remessa << 1 << QStringList() << "" << QStringList() << QStringList() << 1
        << QStringList{"<indFinal>1</indFinal>", "<idDest>2</idDest>"};
    QTest::newRow("seguro e outras despesas no envio")
        << "OUT5949" << "401" << remessa << 1 << QStringList() << "" << QStringList{"TOTDESCINC=0,60"}
        << QStringList{"seguro=1,20", "outras=2,10"} << 0
        << QStringList{"<vSeg>1.20</vSeg>", "<vOutro>2.10</vOutro>", "<vSeg>0.80</vSeg>", "<vOutro>0.70</vOutro>"};
    QTest::newRow("outras despesas fixadas e retocadas no envio")
        << "OUT6949" << "403" << remessa << 1 << QStringList() << "" << QStringList{"TOTOUTDESP=3,00", "TOTFRT=1,50"}
        << QStringList{"outras=4,50"} << 0 << QStringList{"<vOutro>4.50</vOutro>", "<vOutro>3.00</vOutro>", "<vFrete>1.50</vFrete>"};
    // A return of a purchase to a supplier of another state (the returned NF-e referenced; goods
    // under substitution go back as such, 6.411), and an import (the declaration typed) whose
    // freight is typed in the send's dialog.
    QTest::newRow("devolucao para outro estado") << "DEV6202" << "403" << "DEVOLUCAO DE COMPRA" << 1 << QStringList() << ""
                                                 << QStringList{"TOTDESCINC=0,30"} << QStringList() << 0
                                                 << QStringList{"<finNFe>4</finNFe>", "<idDest>2</idDest>", "<CFOP>6411</CFOP>"};
    QTest::newRow("importacao com frete no envio") << "IMP3102" << "404" << "IMPORTACAO DE MERCADORIA" << 0 << QStringList()
                                                   << "" << QStringList() << QStringList{"frete=2,10"} << 0
                                                   << QStringList{"<tpNF>0</tpNF>", "<idDest>3</idDest>", "<vFrete>2.10</vFrete>"};
    // The demo's pattern, whose CFOPs are kept with their dot ("5.949"), one item's typed so too.
    QTest::newRow("CFOPs com ponto") << "OT5949" << "401" << remessa << 1 << QStringList{"", "5.910"} << ""
                                     << QStringList() << QStringList() << 0
                                     << QStringList{"<CFOP>5949</CFOP>", "<CFOP>5910</CFOP>"};
    QTest::newRow("entrada do mesmo estado") << "OT1949" << "401" << "OUTRAS ENTRADAS" << 1 << QStringList() << ""
                                             << QStringList{"TOTFRT=2,00"} << QStringList() << 0
                                             << QStringList{"<tpNF>0</tpNF>", "<CFOP>1949</CFOP>", "<idDest>1</idDest>"};
    QTest::newRow("CFOPs diferentes") << "OUT5949" << "401" << remessa << 1 << QStringList{"5949", "5910"} << ""
                                      << QStringList() << QStringList() << 0 << QStringList{"<CFOP>5949</CFOP>", "<CFOP>5910</CFOP>"};
}

// Variants of the other-type NF-e a clerk can make from the browser's F4: amounts fixed on the
// totals (F5), rates typed in the items, another state, abroad with the freight typed in the
// send's dialog, items of different CFOPs. Each is authorised, each total of the note is the sum of
// its items' (vProd, vDesc, vFrete, vSeg, vOutro, vIPI) and vNF the sum of its parts, the note's own
// total the NF-e's.
void TestRoadsOutras::variantes()
{
    QFETCH(QString, padrao);
    QFETCH(QString, cliente);
    QFETCH(QString, natureza);
    QFETCH(int, outros);
    QFETCH(QStringList, cfops);
    QFETCH(QString, ipi);
    QFETCH(QStringList, fixados);
    QFETCH(QStringList, envio);
    QFETCH(int, consumidor);
    QFETCH(QStringList, noXml);
    estradaOutras::Nota nota;
    nota.padrao = padrao;
    nota.consumidorFinal = consumidor;
    // A return refers to the note it returns; an import's goods come in, and so do those of the
    // incoming pattern 1.949.
    nota.referencia = padrao.startsWith(QLatin1String("DEV"));
    nota.entrada = padrao.startsWith(QLatin1String("IMP")) || padrao.endsWith(QLatin1String("1949"));
    nota.cliente = cliente;
    nota.natureza = natureza;
    // The PIS and COFINS situations of an exit typed in their boxes; an import's, its pattern's.
    if (!nota.entrada)
        nota.cst = QStringLiteral("49");
    // 10 x 5,52 and each other 5 x 5,52: 55,20 and 27,60.
    for (int k = 0; k < outros; ++k)
        nota.outrosItens << std::pair{QStringLiteral("5"), nota.preco};
    nota.cfops = cfops;
    nota.ipi = ipi;
    for (const QString &f : std::as_const(fixados))
        nota.fixados << std::pair{f.section(u'=', 0, 0), f.section(u'=', 1)};
    for (const QString &e : std::as_const(envio)) {
        QString &caixa = e.startsWith(QLatin1String("frete")) ? nota.frete : e.startsWith(QLatin1String("seguro")) ? nota.seguro : nota.outras;
        caixa = e.section(u'=', 1);
    }
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(emitida.xml);
    for (const QString &s : std::as_const(noXml))
        QVERIFY2(texto.contains(s), qPrintable(s + QLatin1Char('\n') + texto.left(5000)));
    const auto total = [&texto](const char *t) { return estradaOutras::total(texto, t); };
    // Each total against its items' (the item's substitution is its vICMSST).
    for (const auto &[tag, doItem] : {std::pair{"vProd", "vProd"}, {"vDesc", "vDesc"}, {"vFrete", "vFrete"}, {"vSeg", "vSeg"},
                                      {"vOutro", "vOutro"}, {"vIPI", "vIPI"}, {"vBC", "vBC"}, {"vICMS", "vICMS"},
                                      {"vBCST", "vBCST"}, {"vST", "vICMSST"}})
        QVERIFY2(qRound64(total(tag) * 100) == qRound64(estradaOutras::somaItens(texto, doItem) * 100),
                 qPrintable(QLatin1String(tag) + QLatin1Char('\n') + texto.mid(texto.indexOf(QStringLiteral("<det ")), 6000)));
    // The product's substitution rule has rows for Sao Paulo and Rio de Janeiro: the goods staying
    // in the country go with it.
    if (cliente != QLatin1String("404"))
        QVERIFY2(total("vST") > 0, qPrintable(texto.left(5000)));
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    QCOMPARE(qRound64(total("vNF") * 100), qRound64(estradaOutras::valor(emitida.numero, "TOTGE1").toDouble() * 100));
}

void TestRoadsOutras::naoContribuinte_data()
{
    QTest::addColumn<QString>("padrao");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<int>("consumidor"); ///< the final consumer's indicator answered
    QTest::addColumn<int>("rejeicao");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<bool>("difal"); ///< "Realiza Calculo do DIFAL" on
    QTest::newRow("pessoa deixada em 0 - Normal") << "OUT5949" << "402" << 0 << 696 << "(indFinal)" << false;
    // A shipment (6.949) is no sale: the destination state's ICMS is not asked of it, and the
    // other-type note, which has no values for it, sends none with the setting on either.
    QTest::newRow("remessa a pessoa de outro estado") << "OUT6949" << "403" << 1 << 0 << "" << false;
    QTest::newRow("remessa a pessoa de outro estado com o DIFAL ligado") << "OUT6949" << "403" << 1 << 0 << "" << true;
}

// A shipment to a person (no state registration): left "0 - Normal" in the indicators it is
// stopped before it goes, the clerk told the rule and the field; to a person of another state,
// "1 - Consumidor final", it goes without the destination state's ICMS.
void TestRoadsOutras::naoContribuinte()
{
    QFETCH(QString, padrao);
    QFETCH(QString, cliente);
    QFETCH(int, consumidor);
    QFETCH(int, rejeicao);
    QFETCH(QString, campo);
    QFETCH(bool, difal);
    // The client of Rio de Janeiro without its registration, the company's setting: reference data.
    if (cliente == QLatin1String("403"))
        Database::exec(QStringLiteral("update FinCli set INSCLI = null where CODCLI = 403"));
    Database::exec(QStringLiteral("update FatPar set FLGDIFAL = :f"),
                   {{QStringLiteral("f"), difal ? QStringLiteral("S") : QStringLiteral("N")}});
    estradaOutras::Nota nota;
    nota.padrao = padrao;
    nota.cliente = cliente;
    nota.consumidorFinal = consumidor;
    nota.cst = QStringLiteral("49");
    int numero = 0;
    estradaOutras::emite(m_lista, nota, numero);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(estradaOutras::valor(numero, "INDIC_CF").toInt(), consumidor);
    estradaOutras::Emitida emitida;
    QString memo;
    estradaOutras::envia(*m_pastas, nota, numero, emitida, rejeicao ? &memo : nullptr);
    if (QTest::currentTestFailed())
        return;
    if (!rejeicao) {
        const QString texto = QString::fromUtf8(emitida.xml);
        QVERIFY2(esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).isEmpty(), qPrintable(texto));
        for (const char *e : {"<indFinal>1</indFinal>", "<indIEDest>9</indIEDest>", "<idDest>2</idDest>"})
            QVERIFY2(texto.contains(QLatin1String(e)), qPrintable(texto.left(3000)));
        QVERIFY(!texto.contains(QStringLiteral("<ICMSUFDest>")));
        return;
    }
    QVERIFY2(memo.contains(QStringLiteral("A NF-e %1 seria rejeitada pela SEFAZ e não foi enviada. Corrija:").arg(numero)),
             qPrintable(memo));
    QVERIFY2(memo.contains(QStringLiteral("Rejeição %1: %2")
                               .arg(rejeicao)
                               .arg(nfe::textoRegra(rejeicao).mid(QStringLiteral("Rejeição: ").size()))),
             qPrintable(memo));
    QVERIFY2(memo.contains(campo), qPrintable(memo));
    QVERIFY(estradaOutras::valor(numero, "ARQNFE").isNull() || estradaOutras::valor(numero, "ARQNFE").toByteArray().isEmpty());
}

void TestRoadsOutras::parcelas_data()
{
    QTest::addColumn<QStringList>("vencimentos"); ///< "days=value" typed in the step, in order
    QTest::addColumn<QStringList>("duplicatas");
    QTest::newRow("duas datas") << QStringList{"30=46,58", "60=46,58"}
                                << QStringList{"<vDup>46.58</vDup>", "<vDup>46.58</vDup>"};
    QTest::newRow("tres datas desiguais") << QStringList{"0=10,00", "28=30,00", "56=53,16"}
                                          << QStringList{"<vDup>10.00</vDup>", "<vDup>30.00</vDup>", "<vDup>53.16</vDup>"};
}

// A shipment that posts a receivable, its instalments typed in their step at several dates: the
// NF-e's invoice is the note's total and its instalments, in their order, add up to it.
void TestRoadsOutras::parcelas()
{
    QFETCH(QStringList, vencimentos);
    QFETCH(QStringList, duplicatas);
    estradaOutras::Nota nota;
    nota.padrao = QStringLiteral("FIN5949");
    nota.natureza = QStringLiteral("REMESSA A PRAZO");
    nota.cst = QStringLiteral("49");
    nota.outrosItens = {{QStringLiteral("5"), nota.preco}}; // 55,20 and 27,60
    nota.vencimentos = [vencimentos](QDialog *d) {
        auto *ng3 = qobject_cast<TfmManNg3 *>(d);
        QVERIFY2(ng3, entradaNFe::diz(d).constData());
        QApplication::setActiveWindow(d);
        // 82,80 of goods, their IPI (5 %: 4,14) and substitution (SP, 18 % over a margin of 35 %: 6,22).
        QCOMPARE(ng3->lbTotal->text(), QStringLiteral("93,16"));
        for (const QString &v : vencimentos) {
            QVERIFY(ng3->emLinha());
            digita(ng3->EdPra, v.section(u'=', 0, 0));
            QTest::keyClick(ng3->EdPra, Qt::Key_Tab);
            digita(ng3->EdVlp, v.section(u'=', 1));
            ng3->EdCodBan->setFocus();
            enter(ng3->EdCodBan);
        }
        QCOMPARE(ng3->grade->rowCount(), vencimentos.size());
        QCOMPARE(ng3->lbSaldo->text(), QStringLiteral("0,00"));
        QTest::keyClick(d, Qt::Key_Escape); // the new line left empty
        QTest::keyClick(d, Qt::Key_F12);
    };
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(emitida.xml);
    qsizetype de = texto.indexOf(QStringLiteral("<cobr>"));
    QVERIFY2(de >= 0, qPrintable(texto.left(5000)));
    for (const QString &s : std::as_const(duplicatas)) {
        const qsizetype i = texto.indexOf(s, de);
        QVERIFY2(i >= 0, qPrintable(s + QLatin1Char('\n') + texto.mid(texto.indexOf(QStringLiteral("<cobr>")), 1000)));
        de = i + s.size();
    }
    const double vNF = estradaOutras::total(texto, "vNF");
    QVERIFY2(texto.contains(QStringLiteral("<vLiq>%1</vLiq>").arg(vNF, 0, 'f', 2)), qPrintable(texto.left(5000)));
    QCOMPARE(qRound64(vNF * 100), qRound64(estradaOutras::valor(emitida.numero, "TOTGE1").toDouble() * 100));
}

void TestRoadsOutras::papelImpresso_data()
{
    QTest::addColumn<QStringList>("fixados"); ///< "COLUMN=typed" on F5's totals
    QTest::addColumn<int>("outros");          ///< items typed after the first (5 x 5,52 each)
    QTest::addColumn<QStringList>("noPasso"); ///< "box=typed" in the first step
    QTest::newRow("um item") << QStringList() << 0 << QStringList();
    QTest::newRow("frete fixado") << QStringList{"TOTFRT=3,00"} << 1 << QStringList();
    QTest::newRow("seguro e outras despesas") << QStringList{"TOTSEG=1,25", "TOTDES=2,40"} << 1 << QStringList();
    QTest::newRow("frete e seguro no primeiro passo") << QStringList() << 1 << QStringList{"EdTotFrt=4,10", "EdTotSeg=0,90"};
    QTest::newRow("fixados e retocados no primeiro passo")
        << QStringList{"TOTFRT=3,00", "TOTDES=1,00"} << 1 << QStringList{"EdTotFrt=2,00", "EdTotDes=1,75"};
}

// The paper road of the demo's paper company (F4, the items, the totals fixed on F5, F12 through
// the steps to the issue, printed through the demo's layout to a file and confirmed): the printed
// sheet shows the note's totals as the note keeps them, the note's total their sum.
void TestRoadsOutras::papelImpresso()
{
    QFETCH(QStringList, fixados);
    QFETCH(int, outros);
    QFETCH(QStringList, noPasso);
    ContextoAtual().codEmp = 1;
    ContextoAtual().flgDel = QStringLiteral("Nao");
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QFile::remove(QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT")));
    QVERIFY(QFile::copy(QDir(TestDatabase::demoDir()).filePath(QStringLiteral("LINCOL.TXT")),
                        QDir(Paths::dataDir()).filePath(QStringLiteral("LINCOL.TXT"))));
    const QString saida = QDir(Paths::settingsDir()).filePath(QStringLiteral("nota.prn"));
    {
        IniFile ini(Paths::settingsFile(QStringLiteral("Config.ini")));
        ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Destino"), QStringLiteral("Arquivo"));
        ini.writeString(ConfiguracaoImpressaoNota::secao(), QStringLiteral("Arquivo"), saida);
    }
    estradaOutras::Nota nota;
    nota.variante = VarianteNota::Papel;
    nota.cliente = QStringLiteral("101");
    nota.codigos = QStringList{QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    nota.produto = QStringLiteral("PARAFUSO SEXTAVADO 1/4 X 2");
    for (int k = 0; k < outros; ++k)
        nota.outrosItens << std::pair{QStringLiteral("5"), nota.preco};
    for (const QString &f : std::as_const(fixados))
        nota.fixados << std::pair{f.section(u'=', 0, 0), f.section(u'=', 1)};
    for (const QString &f : std::as_const(noPasso))
        nota.noPasso << std::pair{f.section(u'=', 0, 0), f.section(u'=', 1)};
    int numero = 0;
    estradaOutras::emite(m_lista, nota, numero);
    if (QTest::currentTestFailed())
        return;
    QFile f(saida);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString impresso = QString::fromLatin1(f.readAll());
    const auto dinheiro = [](const QVariant &v) { return Decimal::fromDouble(v.toDouble(), 2).toBrazilian(); };
    const auto col = [numero](const char *c) { return valor(numero, c, 1); };
    const Decimal soma = Decimal::fromDouble(col("TOTIT1").toDouble(), 2) + Decimal::fromDouble(col("TOTIP1").toDouble(), 2)
                         + Decimal::fromDouble(col("TOTSU1").toDouble(), 2) + Decimal::fromDouble(col("TOTFRT").toDouble(), 2)
                         + Decimal::fromDouble(col("TOTSEG").toDouble(), 2) + Decimal::fromDouble(col("TOTDES").toDouble(), 2);
    QCOMPARE(Decimal::fromDouble(col("TOTGE1").toDouble(), 2), soma);
    // The totals of the sheet after its last item, in the layout's order (ICMS base and value,
    // substitution base and value, products, freight, insurance, other expenses, IPI, the note's
    // total; one of 0,00 is left blank).
    qsizetype de = impresso.lastIndexOf(nota.produto);
    QVERIFY(de >= 0);
    for (const char *c : {"BASIC1", "TOTIC1", "BASSU1", "TOTSU1", "TOTIT1", "TOTFRT", "TOTSEG", "TOTDES", "TOTIP1", "TOTGE1"}) {
        if (qRound64(col(c).toDouble() * 100) == 0)
            continue;
        const QString v = QLatin1Char(' ') + dinheiro(col(c));
        const qsizetype i = impresso.indexOf(v, de);
        QVERIFY2(i > de, qPrintable(QLatin1String(c) + v + QLatin1Char('\n') + impresso.mid(de)));
        de = i + v.size();
    }
    // What was typed last is what the note keeps: the first step's over the totals fixed before.
    QMap<QString, QString> digitados;
    for (const QString &f : std::as_const(fixados))
        digitados.insert(f.section(u'=', 0, 0), f.section(u'=', 1));
    for (const QString &f : std::as_const(noPasso))
        digitados.insert(f.section(u'=', 0, 0).mid(2).toUpper(), f.section(u'=', 1));
    for (auto i = digitados.cbegin(); i != digitados.cend(); ++i)
        QCOMPARE(dinheiro(col(qPrintable(i.key()))), i.value());
}

// The carrier, the vehicle and the volumes typed in the first step of the NF-e road reach the
// NF-e's transport group as typed.
void TestRoadsOutras::transporteNoPrimeiroPasso()
{
    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    nota.noPasso = {{QStringLiteral("EdNomTra"), QStringLiteral("TRANSPORTES RAPIDO LTDA")},
                    {QStringLiteral("EdPlcTra"), QStringLiteral("ABC1D23")},
                    {QStringLiteral("EdUfePlc"), QStringLiteral("SP")},
                    {QStringLiteral("EdAltVol"), QStringLiteral("3")},
                    {QStringLiteral("EdEspGer"), QStringLiteral("CAIXA")},
                    {QStringLiteral("EdMarGer"), QStringLiteral("QUARVEL")},
                    {QStringLiteral("EdNroGer"), QStringLiteral("1A3")},
                    {QStringLiteral("EdInfBrt"), QStringLiteral("12,5")},
                    {QStringLiteral("EdInfLiq"), QStringLiteral("10,25")}};
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(emitida.xml);
    const QString transp = texto.mid(texto.indexOf(QStringLiteral("<transp>")),
                                     texto.indexOf(QStringLiteral("</transp>")) - texto.indexOf(QStringLiteral("<transp>")));
    for (const char *s : {"<xNome>TRANSPORTES RAPIDO LTDA</xNome>", "<qVol>3</qVol>", "<esp>CAIXA</esp>",
                          "<marca>QUARVEL</marca>", "<nVol>1A3</nVol>", "<pesoL>10.250</pesoL>", "<pesoB>12.500</pesoB>"})
        QVERIFY2(transp.contains(QLatin1String(s)), qPrintable(QLatin1String(s) + QLatin1Char('\n') + transp));
}

void TestRoadsOutras::complementos_data()
{
    QTest::addColumn<QString>("quantidade");
    QTest::addColumn<QString>("preco");
    QTest::addColumn<QStringList>("impostos"); ///< "box=typed" in the item's tax boxes
    QTest::addColumn<QStringList>("noXml");
    QTest::newRow("de preco") << "1" << "12,34" << QStringList()
                              << QStringList{"<vProd>12.34</vProd>", "<uCom>R$</uCom>"};
    QTest::newRow("de ICMS") << "0" << "0" << QStringList{"edBaseICMSItem=100,00", "edTotIcmItem=18,00"}
                             << QStringList{"<vICMS>18.00</vICMS>", "<vProd>0.00</vProd>", "<vNF>0.00</vNF>"};
    QTest::newRow("de IPI") << "0" << "0" << QStringList{"edBaseIPIItem=100,00", "edTotIPIItem=5,00"}
                            << QStringList{"<vIPI>5.00</vIPI>", "<vNF>5.00</vNF>"};
}

// Complements (the pattern "Complemento", the complemented NF-e referenced): of a price, of the
// ICMS and of the IPI, the tax amounts typed in the item's boxes the pattern opens. Each goes
// with the typed amounts in the item and the note's totals, vNF the sum of its parts.
void TestRoadsOutras::complementos()
{
    QFETCH(QString, quantidade);
    QFETCH(QString, preco);
    QFETCH(QStringList, impostos);
    QFETCH(QStringList, noXml);
    estradaOutras::Nota nota;
    nota.padrao = QStringLiteral("CPL1949");
    nota.entrada = true;
    nota.natureza = QStringLiteral("COMPLEMENTO DE VALOR");
    nota.referencia = true;
    nota.quantidade = quantidade;
    nota.preco = preco;
    for (const QString &f : std::as_const(impostos))
        nota.impostos << std::pair{f.section(u'=', 0, 0), f.section(u'=', 1)};
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_lista, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString falhas = esquema::valida(emitida.xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString texto = QString::fromUtf8(emitida.xml);
    const QString det = texto.mid(texto.indexOf(QStringLiteral("<det ")));
    QVERIFY(texto.contains(QStringLiteral("<finNFe>2</finNFe>")));
    for (const QString &s : std::as_const(noXml))
        QVERIFY2(texto.contains(s), qPrintable(s + QLatin1Char('\n') + det.left(5000)));
    const auto total = [&texto](const char *t) { return estradaOutras::total(texto, t); };
    QCOMPARE(qRound64(total("vNF") * 100), estradaOutras::somaDasPartes(texto));
    QCOMPARE(qRound64(total("vNF") * 100), qRound64(estradaOutras::valor(emitida.numero, "TOTGE1").toDouble() * 100));
}

QUARVEL_TEST_MAIN(TestRoadsOutras)
#include "tst_roads_outras.moc"
