// The documents that follow a note, on notes the forms issued, as a clerk does it by keys on the
// demo's NF-e company (40): the commercial NF-e from "Emissão da NF-e" (its instalments typed in
// their step, charged through each bank the slips serve) and the other-type NF-e from its
// browser; then "Emissão de Boleto Bancário" selects and issues their slips, whose pages are read
// back (the bars as a barcode reader reads them, the typeable line, the amount, the due date, the
// payer, the note's number); "Minuta de Despacho" prints the manifests of both notes, sent, with
// the carrier and the volumes typed in their header steps; "Alterar Informações de Pedidos Faturados"
// corrects the cost of the invoiced order's items. No row of the notes is written here by SQL.

#include <memory>

#include <poppler-qt6.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "../invoice/nfe_comercial_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "Respostas.h"
#include "Teclado.h"
#include "TestDatabase.h"
#include "boletos_pdf.h"
#include "cancellation/MinutaDespacho.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManDes.h"
#include "cancellation/TfmManLn6.h"
#include "cancellation/TfmManLn7.h"
#include "cancellation/TfmManPed.h"
#include "cancellation/TfmManRes.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmPreview.h"
#include "invoice/TfmManLno.h"
#include "nfe/ContratoNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNg3.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/report/ReportViewer.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "sending/RegistroEnvio.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using teclado::tecla;

namespace {

/// An instalment as the clerk typed it: its due date and value in cents.
struct Parcela
{
    QDate vencimento;
    qint64 centavos = 0;
};

/// The typed terms' instalments of a note of `total` cents issued on `emissao`: the total shared
/// out in cents, the rest on the last (as the road types them).
QList<Parcela> parcelasDigitadas(const QDate &emissao, qint64 total, const QList<int> &prazos)
{
    QList<Parcela> p;
    const qint64 parte = total / prazos.size();
    for (qsizetype i = 0; i < prazos.size(); ++i)
        p.append({emissao.addDays(prazos.at(i)), i + 1 < prazos.size() ? parte : total - parte * (prazos.size() - 1)});
    return p;
}

QString reais(qint64 centavos)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(centavos / 100.0, 'f', 2);
}

/// Days since 07/10/1997, four digits; from 22/02/2025 they start again at 1000.
QString fator(const QDate &d)
{
    qint64 dias = QDate(1997, 10, 7).daysTo(d);
    while (dias > 9999)
        dias -= 9000;
    return QString::number(dias).rightJustified(4, QLatin1Char('0'));
}

/// The 44 digits a typeable line stands for: its five fields put back in the barcode's order.
QString barrasDaLinha(QString linha)
{
    linha.remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    if (linha.size() != 47)
        return {};
    return linha.left(4) + linha.mid(32, 1) + linha.mid(33, 14) + linha.mid(4, 5) + linha.mid(10, 10) + linha.mid(21, 10);
}

QVariant valor(const QString &sql, const QVariantMap &p = {})
{
    return Database::cleaned(Database::scalar(sql, p));
}

/// The value of the first `tag` of the XML; empty when missing.
QString doXml(const QString &xml, const QString &tag)
{
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = xml.indexOf(abre);
    if (i < 0)
        return {};
    return xml.mid(i + abre.size(), xml.indexOf(QLatin1Char('<'), i + 1) - i - abre.size());
}

/// "Minuta de Despacho" as the clerk prints it for note `nro` of family `tip` ("FP", "FG"): the
/// note listed, F4, each line typed box by box, Esc, F12, the observation, the print confirmed;
/// the texts of the manifest's pages, one line.
QString imprimeMinuta(int nro, const QString &tip, const QList<QStringList> &linhas, const QString &obs,
                      const QString &pdf)
{
    auto lista = std::make_unique<TfmManLn6>();
    lista->show();
    lista->EdPsqDtfRes1->clear();
    lista->EdPsqDtfRes2->clear();
    lista->EdPsqNroNfs->setText(QString::number(nro));
    lista->cbComercial->setChecked(tip == QLatin1String("FP"));
    lista->cbOutros->setChecked(tip == QLatin1String("FG"));
    QTest::mouseClick(lista->bSelecionar, Qt::LeftButton);
    if (lista->FatPed->recordCount() != 1)
        return QStringLiteral("(nota não listada)");
    tecla(lista->grPed, Qt::Key_F4);
    TfmManDes *e = TfmManLn6::entradaAberta();
    if (!e || !e->digitando())
        return QStringLiteral("(sem entrada)");
    teclado::ativa(e);
    for (const QStringList &linha : linhas)
        for (const QString &c : linha) {
            teclado::digita(QApplication::focusWidget(), c);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    if (e->linhas().size() != linhas.size())
        return QStringLiteral("(linhas não gravadas)");
    QString texto;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *ds1 = qobject_cast<TfmManDs1 *>(d);
        QVERIFY(ds1);
        QTest::keyClicks(ds1->EdObsDes, obs);
        Respostas::sim();
        ModalRunner::enqueue([&](QDialog *p) {
            auto *pv = qobject_cast<TfmPreview *>(p);
            QVERIFY(pv);
            QVERIFY(pv->ppViewer->document()->writePdf(pdf));
            std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
            QVERIFY(doc);
            for (int i = 0; i < doc->numPages(); ++i)
                texto += doc->page(i)->text(QRectF()) + QLatin1Char('\n');
            p->reject();
        });
        QTest::keyClick(ds1, Qt::Key_F12);
    });
    QPointer<TfmManDes> guarda(e);
    tecla(e->grDes, Qt::Key_F12);
    if (!QTest::qWaitFor([&guarda] { return guarda.isNull(); }))
        return QStringLiteral("(entrada não fechou)");
    return texto.simplified();
}

/// The freight text of the manifest for the NF-e's freight mode: 0 the sender's ("Pago"), 1 to 3
/// the recipient's or another's ("A Pagar"), 9 none.
QString freteDoModo(const QString &modFrete)
{
    const int m = modFrete.toInt();
    return modFrete.isEmpty() ? QStringLiteral("?")
           : m == 0           ? QStringLiteral("Pago ( X )")
           : m <= 3           ? QStringLiteral("A Pagar ( X )")
                              : QStringLiteral("Sem Frete");
}

} // namespace

class TestRoadsBoletos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void boletosDaNotaComercial_data();
    void boletosDaNotaComercial();
    void boletosDeOutraNota_data();
    void boletosDeOutraNota();
    void minutaDaNotaComercial();
    void minutaDeOutraNota();
    void custoDoPedidoFaturado();

private:
    /// The slips of note `nro` selected in "Emissão de Boleto Bancário" and issued by F4, each
    /// page checked against the instalments `parcelas` the clerk typed, bank `banco`.
    void confereBoletos(int nro, const QString &banco, const QList<Parcela> &parcelas);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_outras;
    QTemporaryDir m_dir;
};

void TestRoadsBoletos::initTestCase()
{
    QVERIFY2(leitorDeBarrasInstalado(), "zbarimg (zbar-tools) não instalado");
    registraCancelamento();
    registraOutrasNotas();
    RegistraFormulariosEnvio();
}

void TestRoadsBoletos::init()
{
    TestKit::registraDocumentosAbertos();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    m_db = std::make_unique<TestDatabase>(true);
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    ContextoLogin c = ContextoAtual();
    c.codEmp = 40;
    c.codUsu = 7;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Nao");
    c.seqImp = 40;
    ContextoAtual() = c;
    gDireitos = QStringLiteral("SSSSS");
    Respostas::limpa();
    // The client's collection address, which the slip prints for its payer (the register, not
    // the notes), and a shipment pattern that posts a receivable.
    Database::exec(QStringLiteral("UPDATE FinCli SET TECCLI = 'AV', ENCCLI = 'BRIGADEIRO FARIA LIMA', NRCCLI = '900',"
                                  " RFCCLI = 'SALA 4', BACCLI = 'ITAIM BIBI', CICCLI = 'SAO PAULO', UFCCLI = 'SP',"
                                  " CECCLI = '01452000' WHERE CODCLI = 401"));
    Database::exec(QStringLiteral(
        "INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, CONSUM, MODPFA, LOCPFA, "
        "TRBPIS, TRBCOF, CSTPIS, CSTCOF, ALIQPIS, ALIQCOF) VALUES ('FIN5949', 'Saida', 'REMESSA A PRAZO', "
        "'A PRAZO', '5949', '6949', 'Sim', 'Sim', 'Nao', 'Outras', 'Mesmo Estado', 'Nao', 'Nao', '49', '49', 0, 0)"));
}

void TestRoadsBoletos::cleanup()
{
    DescartaEditor();
    if (m_outras) {
        if (TfmManNge *e = m_outras->entradaAberta()) {
            e->NotaEmitida = QStringLiteral("S");
            e->close();
        }
        delete m_outras;
    }
    while (TfmManPed *e = TfmManRes::editorAberto())
        delete e;
    while (TfmManDes *e = TfmManLn6::entradaAberta()) {
        e->Concluido = QStringLiteral("S");
        delete e;
    }
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

void TestRoadsBoletos::confereBoletos(int nro, const QString &banco, const QList<Parcela> &parcelas)
{
    std::unique_ptr<TfmManLn7> fm(selecaoSemPeriodo());
    for (QLineEdit *e : {fm->EdPsqNroNfs1, fm->EdPsqNroNfs2}) {
        e->setFocus();
        QTest::keyClicks(e, QString::number(nro));
    }
    QTest::mouseClick(fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(fm->FatBol->recordCount(), parcelas.size());

    const QString pdf = m_dir.filePath(QStringLiteral("boletos_%1_%2.pdf").arg(banco).arg(nro));
    respondeEmissaoEmPdf(pdf);
    tecla(fm->grBol, Qt::Key_F4);
    QCOMPARE(ModalRunner::pending(), 0);
    for (const BoletosTrabalho::Falha &f : fm->ultimaEmissao.falhas)
        qWarning("%s: %s", qPrintable(f.documento), qPrintable(f.motivo));
    QVERIFY(fm->ultimaEmissao.falhas.isEmpty());
    QCOMPARE(fm->ultimaEmissao.emitidos, parcelas.size());
    fm->close();

    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    QCOMPARE(doc->numPages(), parcelas.size());
    const QString codigo = banco.rightJustified(3, QLatin1Char('0'));
    for (int i = 0; i < parcelas.size(); ++i) {
        const Parcela &p = parcelas.at(i);
        std::unique_ptr<Poppler::Page> page = doc->page(i);
        const QString texto = page->text(QRectF()).simplified();
        const QString onde = QStringLiteral("página %1: %2").arg(i + 1).arg(texto);

        // The bars, as a reader reads them, hold the bank, the due date and the amount typed.
        const QImage imagem = page->renderToImage(300, 300).convertToFormat(QImage::Format_Grayscale8);
        const QString barras = barrasLidas(imagem, m_dir.filePath(QStringLiteral("pagina_%1_%2.png").arg(nro).arg(i)));
        QCOMPARE(barras.size(), 44);
        QCOMPARE(barras.left(3), codigo);
        QCOMPARE(barras.mid(5, 4), fator(p.vencimento));
        QCOMPARE(barras.mid(9, 10), QString::number(p.centavos).rightJustified(10, QLatin1Char('0')));

        // The typeable line printed is the bars' own.
        const QString linha = valor(QStringLiteral("Select DigBol From FinCrp c Join FinCre t On t.ID_FINCRE = c.ID_FINCRE"
                                                   " Where t.CodEmp = 40 and t.NroNfs = :n and c.SeqCrp = :p"),
                                    {{QStringLiteral("n"), nro}, {QStringLiteral("p"), i + 1}})
                                  .toString();
        QVERIFY2(texto.contains(linha.simplified()), qPrintable(QStringLiteral("linha %1 na %2").arg(linha, onde)));
        QCOMPARE(barrasDaLinha(linha), barras);

        // The document is the note's number and the instalment; due date and value as typed.
        QVERIFY2(texto.contains(QStringLiteral("%1/%2").arg(nro).arg(i + 1)), qPrintable(onde));
        QVERIFY2(texto.contains(p.vencimento.toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(onde));
        QVERIFY2(texto.contains(reais(p.centavos)), qPrintable(onde));

        // The payer: the client with its CNPJ, its collection address.
        QVERIFY2(texto.contains(QStringLiteral("401 DROGARIA PINHEIROS LTDA - CNPJ: 56.789.012/0001-00")), qPrintable(onde));
        QVERIFY2(texto.contains(QStringLiteral("AV BRIGADEIRO FARIA LIMA, 900 SALA 4 ITAIM BIBI")), qPrintable(onde));
        QVERIFY2(texto.contains(QStringLiteral("SAO PAULO - SP 01452-000")), qPrintable(onde));
    }
}

void TestRoadsBoletos::boletosDaNotaComercial_data()
{
    QTest::addColumn<QString>("banco");
    QTest::newRow("Banco do Brasil") << "1";
    QTest::newRow("Santander") << "33";
    QTest::newRow("Bradesco") << "237";
    QTest::newRow("Itaú") << "341";
    QTest::newRow("Sicredi") << "748";
}

// Release 2001 issued from "Emissão da NF-e" with two instalments (30 and 60 days) of the bank:
// both slips offered, issued and printed with what was typed.
void TestRoadsBoletos::boletosDaNotaComercial()
{
    QFETCH(QString, banco);
    nfeComercial::Digitado dig = nfeComercial::digitadoDaLiberacao(2001);
    dig.banco = banco;
    dig.prazos = {QStringLiteral("30"), QStringLiteral("60")};
    QVERIFY2(nfeComercial::emiteDaLista(2001, dig), qPrintable(envio::mostradas()));
    const int nro = nfeComercial::daFatura(2001, "NRONFS").toInt();
    QVERIFY(nro > 0);
    const qint64 total = qRound64(nfeComercial::daFatura(2001, "TOTGER").toDouble() * 100);
    const QDate emissao = nfeComercial::daFatura(2001, "DTEFAT").toDate();
    confereBoletos(nro, banco, parcelasDigitadas(emissao, total, {30, 60}));
}

void TestRoadsBoletos::boletosDeOutraNota_data()
{
    QTest::addColumn<QString>("banco");
    QTest::newRow("Itaú") << "341";
    QTest::newRow("Sicredi") << "748";
}

// A shipment that posts a receivable, issued from "Outros Tipos de Notas Fiscais" with two
// instalments of the bank typed in its step: its slips as the commercial note's.
void TestRoadsBoletos::boletosDeOutraNota()
{
    QFETCH(QString, banco);
    estradaOutras::Nota nota;
    nota.padrao = QStringLiteral("FIN5949");
    nota.natureza = QStringLiteral("REMESSA A PRAZO");
    nota.cst = QStringLiteral("49");
    QString total;
    nota.vencimentos = [banco, &total](QDialog *d) {
        auto *ng3 = qobject_cast<TfmManNg3 *>(d);
        QVERIFY2(ng3, entradaNFe::diz(d).constData());
        QApplication::setActiveWindow(d);
        total = ng3->lbTotal->text();
        const qint64 c = nfeComercial::centavos(total);
        const QStringList vencimentos{QStringLiteral("30=") + nfeComercial::emReais(c / 2),
                                      QStringLiteral("60=") + nfeComercial::emReais(c - c / 2)};
        for (const QString &v : vencimentos) {
            QVERIFY(ng3->emLinha());
            entradaNFe::digita(ng3->EdPra, v.section(u'=', 0, 0));
            QTest::keyClick(ng3->EdPra, Qt::Key_Tab);
            entradaNFe::digita(ng3->EdVlp, v.section(u'=', 1));
            entradaNFe::digita(ng3->EdCodBan, banco);
            entradaNFe::enter(ng3->EdCodBan);
        }
        QCOMPARE(ng3->grade->rowCount(), 2);
        QTest::keyClick(d, Qt::Key_Escape); // the new line left empty
        QTest::keyClick(d, Qt::Key_F12);
    };
    int numero = 0;
    estradaOutras::emite(m_outras, nota, numero);
    if (QTest::currentTestFailed())
        return;
    const qint64 c = nfeComercial::centavos(total);
    QVERIFY(c > 0);
    const QDate emissao = estradaOutras::valor(numero, "DTEFAT").toDate();
    QList<Parcela> parcelas{{emissao.addDays(30), c / 2}, {emissao.addDays(60), c - c / 2}};
    confereBoletos(numero, banco, parcelas);
}

// Release 2001 issued with its carrier (the order's, its city typed), three boxes of 12,5 kg
// (10 kg net) typed in the header step, and sent; "Minuta de Despacho": the note listed, F4, the
// volumes typed as the header step had them, F12, the observation, the print: the manifest shows
// the carrier, the recipient, the volumes, their weights and the goods' value.
void TestRoadsBoletos::minutaDaNotaComercial()
{
    nfeComercial::Digitado dig = nfeComercial::digitadoDaLiberacao(2001);
    dig.noPasso = {{QStringLiteral("EdAltVol"), QStringLiteral("3")},
                   {QStringLiteral("EdInfBrt"), QStringLiteral("37,5")},
                   {QStringLiteral("EdInfLiq"), QStringLiteral("30")}};
    QVERIFY2(nfeComercial::emiteDaLista(2001, dig), qPrintable(envio::mostradas()));
    const QString xml = QString::fromUtf8(nfeComercial::enviaDaLista(2001, m_pastas->retorno));
    QVERIFY(!xml.isEmpty());
    const QString frete = freteDoModo(doXml(xml, QStringLiteral("modFrete")));
    const int nro = nfeComercial::daFatura(2001, "NRONFS").toInt();
    const qint64 total = qRound64(nfeComercial::daFatura(2001, "TOTGER").toDouble() * 100);
    QCOMPARE(nfeComercial::daFatura(2001, "TRASDA").toInt(), 1);

    const QString texto = imprimeMinuta(nro, QStringLiteral("FP"),
                                        {{QStringLiteral("3"), QStringLiteral("CX"), QStringLiteral("PARAFUSOS E TINTAS"),
                                          QStringLiteral("37,5"), QStringLiteral("30")}},
                                        QStringLiteral("entregar pela manha"), m_dir.filePath(QStringLiteral("minuta_fp.pdf")));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(texto.contains(QStringLiteral("Nota Fiscal No. %1").arg(nro)), qPrintable(texto));
    // The order's carrier (registered: its own address and documents).
    QVERIFY2(texto.contains(QStringLiteral("TRANSPORTADORA RAPIDO PAULISTA LTDA")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("01.234.567/0001-95")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("DROGARIA PINHEIROS LTDA")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("56.789.012/0001-00")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("3 CX PARAFUSOS E TINTAS 37,5000 30,0000")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Total: 3 37,50 30,00")), qPrintable(texto));
    // The same volumes and weights the NF-e carries from the header step.
    QCOMPARE(doXml(xml, QStringLiteral("qVol")), QStringLiteral("3"));
    QCOMPARE(doXml(xml, QStringLiteral("pesoB")), QStringLiteral("37.500"));
    QCOMPARE(doXml(xml, QStringLiteral("pesoL")), QStringLiteral("30.000"));
    QVERIFY2(texto.contains(QStringLiteral("Valor da Mercadoria ") + reais(total)), qPrintable(texto));
    QCOMPARE(qRound64(doXml(xml, QStringLiteral("vNF")).toDouble() * 100), total);
    QVERIFY2(texto.contains(frete), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("ENTREGAR PELA MANHA")), qPrintable(texto));
}

// An other-type NF-e whose carrier is typed on the note (no registered one) with its volumes in
// the first step, issued and sent; its manifest shows that carrier, the recipient, the volumes and
// the value the NF-e carries.
void TestRoadsBoletos::minutaDeOutraNota()
{
    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    nota.noPasso = {{QStringLiteral("EdNomTra"), QStringLiteral("TRANSPORTES RAPIDO LTDA")},
                    {QStringLiteral("EdTenTra"), QStringLiteral("RUA")},
                    {QStringLiteral("EdEndTra"), QStringLiteral("DAS FLORES")},
                    {QStringLiteral("EdNumTra"), QStringLiteral("12")},
                    {QStringLiteral("EdBaiTra"), QStringLiteral("CENTRO")},
                    {QStringLiteral("EdCidTra"), QStringLiteral("SAO PAULO")},
                    {QStringLiteral("EdUfeTra"), QStringLiteral("SP")},
                    {QStringLiteral("EdId_TraCie"), QStringLiteral("1")},
                    {QStringLiteral("EdAltVol"), QStringLiteral("2")},
                    {QStringLiteral("EdEspGer"), QStringLiteral("CAIXA")},
                    {QStringLiteral("EdInfBrt"), QStringLiteral("12,5")},
                    {QStringLiteral("EdInfLiq"), QStringLiteral("10,25")}};
    estradaOutras::Emitida emitida;
    estradaOutras::emiteEEnvia(m_outras, *m_pastas, nota, emitida);
    if (QTest::currentTestFailed())
        return;
    const QString xml = QString::fromUtf8(emitida.xml);
    const QString texto = imprimeMinuta(emitida.numero, QStringLiteral("FG"),
                                        {{QStringLiteral("2"), QStringLiteral("CX"), QStringLiteral("CAIXA"),
                                          QStringLiteral("12,5"), QStringLiteral("10,25")}},
                                        QStringLiteral("fragil"), m_dir.filePath(QStringLiteral("minuta_fg.pdf")));
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(texto.contains(QStringLiteral("Nota Fiscal No. %1").arg(emitida.numero)), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("TRANSPORTES RAPIDO LTDA")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("DAS FLORES, 12 CENTRO")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Cidade SAO PAULO Estado SP")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("DROGARIA PINHEIROS LTDA")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("2 CX CAIXA 12,5000 10,2500")), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("Total: 2 12,50 10,25")), qPrintable(texto));
    QCOMPARE(doXml(xml, QStringLiteral("qVol")), QStringLiteral("2"));
    QCOMPARE(doXml(xml, QStringLiteral("pesoB")), QStringLiteral("12.500"));
    QCOMPARE(doXml(xml, QStringLiteral("pesoL")), QStringLiteral("10.250"));
    const qint64 vnf = qRound64(doXml(xml, QStringLiteral("vNF")).toDouble() * 100);
    QVERIFY(vnf > 0);
    QVERIFY2(texto.contains(QStringLiteral("Valor da Mercadoria ") + reais(vnf)), qPrintable(texto));
    QVERIFY2(texto.contains(freteDoModo(doXml(xml, QStringLiteral("modFrete")))), qPrintable(texto));
    QVERIFY2(texto.contains(QStringLiteral("FRAGIL")), qPrintable(texto));
}

// Release 2001 invoiced by the forms; "Alterar Informações de Pedidos Faturados" (its command: the
// menu does not show it) finds it by its order number with its note's number, F3, a cost typed on
// each item: the database's cost and markup of the items and of the release shown again.
void TestRoadsBoletos::custoDoPedidoFaturado()
{
    QVERIFY2(nfeComercial::emiteDaLista(2001), qPrintable(envio::mostradas()));
    const int nro = nfeComercial::daFatura(2001, "NRONFS").toInt();
    std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FAT0206"),
                                              QStringLiteral("Alterar Informações de Pedidos Faturados"), nullptr));
    auto *res = qobject_cast<TfmManRes *>(w.get());
    QVERIFY(res);
    res->show();
    teclado::digita(res->EdPsqNumRes, QStringLiteral("2001"));
    QTest::keyClick(res->EdPsqNumRes, Qt::Key_Tab);
    QTest::mouseClick(res->bSelecionar, Qt::LeftButton);
    QCOMPARE(res->PedLib->recordCount(), 1);
    QCOMPARE(res->PedLib->value(QStringLiteral("NRONFS")).toInt(), nro);
    tecla(res->grLib, Qt::Key_F3);
    TfmManPed *e = TfmManRes::editorAberto();
    QVERIFY(e);
    teclado::ativa(e->grLb2);
    QCOMPARE(e->PedLb2->recordCount(), 2);
    QCOMPARE(e->pnCgcCli->text(), QStringLiteral("56.789.012/0001-00"));
    // 200 screws at 1,00 against 340,00; 3 cans at 20,00 against 139,10.
    tecla(e->grLb2, Qt::Key_Return);
    teclado::digita(e->EdVcsLb2, QStringLiteral("1,00"));
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QCOMPARE(e->pnTotCst->text(), QStringLiteral("200,00 "));
    QCOMPARE(e->pnTotRen->text(), QStringLiteral("139,55 % "));
    QCOMPARE(e->PedLb2->value(QStringLiteral("SEQLB2")).toInt(), 2);
    tecla(e->grLb2, Qt::Key_Return);
    teclado::digita(e->EdVcsLb2, QStringLiteral("20"));
    QTest::keyClick(e->EdVcsLb2, Qt::Key_Return);
    QCOMPARE(e->pnTotCst->text(), QStringLiteral("260,00 "));
    QCOMPARE(e->pnTotRen->text(), QStringLiteral("84,27 % "));
    QCOMPARE(valor(QStringLiteral("Select Cast(TotRen as VarChar(20)) From PedLb2 Where CodEmp = 40 and NumRes = 2001"
                                  " and SeqLb2 = 1"))
                 .toString(),
             QStringLiteral("70.00"));
    Respostas::sim();
    QPointer<TfmManPed> guarda(e);
    tecla(e->grLb2, Qt::Key_Escape);
    QTRY_VERIFY(!guarda);
    QCOMPARE(qRound64(res->PedLib->value(QStringLiteral("TOTREN")).toDouble() * 100), Q_INT64_C(8427));
}

QTEST_MAIN(TestRoadsBoletos)
#include "tst_roads_boletos.moc"
