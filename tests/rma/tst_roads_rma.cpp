// The roads of the RMA note as a clerk drives them, by keys, one row per variant: "RMA" >
// "Emissão de romaneio", F4, the packing list's header and items typed in its editor and
// confirmed for its note (its totals corrected by F5 where a row says); "Emissão de nota
// fiscal", F4 on it and the note's steps (the totals of the first by F5, the CFOP, the nature, the
// freight, insurance and other expenses and the carrier typed in the second); then "Envio da NF-e
// à SEFAZ", the items' ICMS situations corrected in its strip where a row says, the completion
// dialog and the NF-e program's stand-in, up to the authorised XML, which validates and whose
// every total is the sum of its items and of its parts. No row the forms write is inserted here:
// the world holds only what comes before the road (the company, the suppliers, the products and
// their stock, the profiles and rules).

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "../sending/envio_fixture.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/RegistroRma.h"
#include "rma/Romaneio.h"
#include "rma/TfmManRo1.h"
#include "rma/TfmManRom.h"
#include "rma_envio_fixture.h"
#include "romaneio_fixture.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace rmaEnvio;

Q_DECLARE_METATYPE(QList<rmaEnvio::ItemDigitado>)
Q_DECLARE_METATYPE(rmaEnvio::PassoCabecalho)

namespace {

/// The groups of each item (`<det>`) of the XML, in order.
QStringList itensDoXml(const QString &xml)
{
    QStringList itens;
    static const QRegularExpression det(QStringLiteral("<det nItem=\"\\d+\">(.*?)</det>"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (auto it = det.globalMatch(xml); it.hasNext();)
        itens << it.next().captured(1);
    return itens;
}

/// The value of `tag` inside the group `grupo` of `xml`, in cents; 0 when either is missing.
qint64 centavos(const QString &xml, const QString &grupo, const QString &tag)
{
    const qsizetype g = xml.indexOf(QLatin1Char('<') + grupo + QLatin1Char('>'));
    const qsizetype fim = xml.indexOf(QStringLiteral("</") + grupo + QLatin1Char('>'), g);
    if (g < 0 || fim < 0)
        return 0;
    const QString abre = QLatin1Char('<') + tag + QLatin1Char('>');
    const qsizetype i = xml.indexOf(abre, g);
    if (i < 0 || i > fim)
        return 0;
    const qsizetype depois = i + abre.size();
    return qRound64(xml.mid(depois, xml.indexOf(QLatin1Char('<'), depois) - depois).toDouble() * 100);
}

/// A total of the note's ICMS totals, in cents.
qint64 total(const QString &xml, const char *tag) { return centavos(xml, QStringLiteral("ICMSTot"), QLatin1String(tag)); }

/// "12.34" of a number of cents.
QString reais(qint64 c)
{
    return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

} // namespace

class TestRoadsRma : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;

private slots:
    void initTestCase() { registraRma(); }
    void init()
    {
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
        // Company 2 issues NF-e from São Paulo (kEnvio, with the stock of kEstoqueEnvio and the
        // product "9"), supplier 2 is in Minas Gerais (kOutroEstado); the ICMS situations the
        // send list's strip takes (kSituacoesIcms).
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(kEnvio)
                                                         + QString::fromUtf8(kEstoqueEnvio) + QString::fromUtf8(kProdutoNove)
                                                         + QString::fromUtf8(kOutroEstado) + QString::fromUtf8(kSituacoesIcms));
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        ContextoLogin &c = ContextoAtual();
        c.codEmp = 2;
        c.ufEmp = QStringLiteral("SP");
        c.codUsu = 7;
        c.logUsu = QStringLiteral("ROMANA");
        c.flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
        Respostas::limpa();
    }
    void cleanup()
    {
        // What a failed road left open: the packing-list editor and its list.
        rmaEnvio::fechaEditores();
        QList<QPointer<QWidget>> listas;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->inherits("TfmManRom"))
                listas << t;
        for (const QPointer<QWidget> &w : std::as_const(listas))
            delete w.data();
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        ModalRunner::setStrict(false);
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void estrada_data();
    void estrada();
};

void TestRoadsRma::estrada_data()
{
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("perfil");
    QTest::addColumn<QList<ItemDigitado>>("itens");
    QTest::addColumn<QStringList>("editor");  ///< "COLUMN=text" typed in the packing list's totals (F5)
    QTest::addColumn<QStringList>("f5");      ///< "COLUMN=text" typed in step 1's totals (F5)
    QTest::addColumn<PassoCabecalho>("passo");
    QTest::addColumn<QString>("cfop");   ///< every item's CFOP in the NF-e
    QTest::addColumn<QString>("idDest");
    QTest::addColumn<QStringList>("totais"); ///< "tag=value" of the note's totals in the NF-e
    QTest::addColumn<QString>("estoque");    ///< "QTDRMA/QTDQTE" of item 00003 after the issue; empty: not looked at
    QTest::addColumn<QStringList>("situacoes"); ///< the items' ICMS situations typed in the send list's strip

    const auto passo = [](const QString &frete, const QString &seguro, const QString &outras) {
        PassoCabecalho p{QStringLiteral("TRANSPORTES DO CLERK"), QStringLiteral("5949"),
                         QStringLiteral("RETORNO AO FORNECEDOR"), frete};
        p.seguro = seguro;
        p.outras = outras;
        return p;
    };
    // 2 x 12,50 at the profile's IPI of 5% (1,25) and 3 x 3,00 at 10% typed (0,90).
    QTest::newRow("itens de IPI diferentes")
        << "1" << "5.949"
        << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "3", "", "10"}}
        << QStringList{} << QStringList{} << passo("", "", "") << "5949" << "1"
        << QStringList{"vProd=34.00", "vIPI=2.15", "vFrete=0.00", "vSeg=0.00", "vOutro=0.00", "vNF=36.15"} << "" << QStringList{};
    // Three items (12,50, 3,00 and 40,00, IPI 0,63, 0,15 and 2,00); the freight, insurance and
    // other expenses typed in the second step go over them.
    QTest::newRow("frete, seguro e outras despesas")
        << "1" << "5.949"
        << QList<ItemDigitado>{{"7", "010", "0001", "00001", "1"}, {"7", "010", "0001", "00003", "1"},
                               {"7", "010", "0001", "90001", "1"}}
        << QStringList{} << QStringList{} << passo("10,00", "5,00", "1,00") << "5949" << "1"
        << QStringList{"vProd=55.50", "vIPI=2.78", "vFrete=10.00", "vSeg=5.00", "vOutro=1.00", "vNF=74.28"} << "" << QStringList{};
    // 1,5 x 12,50 = 18,75 (IPI 0,94) and 2,333 x 3,3333 = 7,78 (IPI 0,39).
    QTest::newRow("quantidades com decimais")
        << "1" << "5.949"
        << QList<ItemDigitado>{{"7", "010", "0001", "00001", "1,5"}, {"7", "010", "0001", "00003", "2,333", "3,3333"}}
        << QStringList{} << QStringList{} << passo("", "", "0,50") << "5949" << "1"
        << QStringList{"vProd=26.53", "vIPI=1.33", "vOutro=0.50", "vNF=28.36"} << "" << QStringList{};
    // To Minas Gerais: profile "6.949", the state's one rate of ICMS (4%); 2 x 12,50 (IPI 1,25, ICMS 1,00).
    QTest::newRow("fornecedor em outro estado")
        << "2" << "6.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}} << QStringList{} << QStringList{} << passo("4,00", "1,50", "2,50")
        << "6949" << "2"
        << QStringList{"vProd=25.00", "vIPI=1.25", "vBC=25.00", "vICMS=1.00", "vFrete=4.00", "vSeg=1.50",
                       "vOutro=2.50", "vNF=34.25"}
        << "" << QStringList{};
    // 6 x 3,00 of item 00003, whose stock holds 4 in RMA and 5 ordinary: the 4 first, then 2.
    QTest::newRow("estoque em RMA")
        << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00003", "6"}} << QStringList{} << QStringList{} << passo("3,00", "", "")
        << "5949" << "1" << QStringList{"vProd=18.00", "vIPI=0.90", "vFrete=3.00", "vNF=21.90"} << "0.0000/3.0000" << QStringList{};
    // The freight and other expenses typed in the first step's totals (F5) instead.
    QTest::newRow("frete e outras despesas nos totais")
        << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "1"}}
        << QStringList{} << QStringList{"TOTFRT=6,00", "TOTDES=1,50"} << passo("", "", "") << "5949" << "1"
        << QStringList{"vProd=28.00", "vIPI=1.40", "vFrete=6.00", "vOutro=1.50", "vNF=36.90"} << "" << QStringList{};
    // The insurance in the totals, the freight in the second step.
    QTest::newRow("seguro nos totais, frete no segundo passo")
        << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}} << QStringList{} << QStringList{"TOTSEG=2,00"}
        << passo("3,00", "", "") << "5949" << "1"
        << QStringList{"vProd=25.00", "vIPI=1.25", "vFrete=3.00", "vSeg=2.00", "vNF=31.25"} << "" << QStringList{};
    // The first item exempt (40) in the send list's strip: of the ICMS only the second's, 3,00 at
    // 18% (the situation changed, the exempt item's ICMS stayed in the note's totals, which the
    // authority refuses).
    QTest::newRow("item isento na lista")
        << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "1"}}
        << QStringList{} << QStringList{} << passo("", "", "") << "5949" << "1"
        << QStringList{"vProd=28.00", "vBC=3.00", "vICMS=0.54", "vNF=29.40"} << "" << QStringList{"40"};
    // To another state, neither item taxed: not taxed (41) and suspended (50).
    QTest::newRow("itens sem ICMS na lista, outro estado")
        << "2" << "6.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "1"}}
        << QStringList{} << QStringList{} << passo("2,00", "", "") << "6949" << "2"
        << QStringList{"vProd=28.00", "vBC=0.00", "vICMS=0.00", "vFrete=2.00", "vNF=31.40"} << ""
        << QStringList{"41", "50"};
    // The freight and insurance typed in the packing list's own totals (F5 in its editor), the
    // other expenses in the note's second step.
    QTest::newRow("frete e seguro nos totais do romaneio")
        << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "1"}}
        << QStringList{"TOTFRT=4,00", "TOTSEG=0,70"} << QStringList{} << passo("", "", "1,30") << "5949" << "1"
        << QStringList{"vProd=28.00", "vIPI=1.40", "vFrete=4.00", "vSeg=0.70", "vOutro=1.30", "vNF=35.40"} << ""
        << QStringList{};
    // A freight of 8,00 typed and the step left for the third, which the clerk leaves by Esc to
    // type 3,00 over it.
    {
        PassoCabecalho p = passo("3,00", "", "");
        p.freteAntes = QStringLiteral("8,00");
        QTest::newRow("frete corrigido ao voltar ao segundo passo")
            << "1" << "5.949" << QList<ItemDigitado>{{"7", "010", "0001", "00001", "2"}} << QStringList{} << QStringList{}
            << p << "5949" << "1" << QStringList{"vProd=25.00", "vIPI=1.25", "vFrete=3.00", "vNF=29.25"} << ""
            << QStringList{};
    }
}

// From the packing-list list's F4 to the authorised XML: the XML validates and is signed, every
// item carries the CFOP of the destination, and each of the note's totals is both the sum of its
// items and the value the clerk's typing makes; the note's total is the sum of its parts.
void TestRoadsRma::estrada()
{
    QFETCH(QString, fornecedor);
    QFETCH(QString, perfil);
    QFETCH(QList<ItemDigitado>, itens);
    QFETCH(QStringList, editor);
    QFETCH(QStringList, f5);
    QFETCH(PassoCabecalho, passo);
    QFETCH(QString, cfop);
    QFETCH(QString, idDest);
    QFETCH(QStringList, totais);
    QFETCH(QString, estoque);
    QFETCH(QStringList, situacoes);
    ModalRunner::setStrict(true);

    // "RMA" > "Emissão de romaneio": F4, the packing list typed (its totals corrected where the row
    // says) and confirmed for its note.
    QPointer<TfmManRom> romaneios = abreRomaneios();
    Romaneio::Chave k;
    const auto pares = [](const QStringList &l) {
        QList<std::pair<QString, QString>> p;
        for (const QString &t : l)
            p.append({t.section(QLatin1Char('='), 0, 0), t.section(QLatin1Char('='), 1)});
        return p;
    };
    QString digitado = digitaNovoRomaneio(*romaneios, fornecedor, perfil, itens, k);
    if (digitado.isEmpty() && !editor.isEmpty())
        digitado = digitaTotaisNoEditor(pares(editor));
    if (digitado.isEmpty())
        digitado = confirmaParaNota(k);
    QVERIFY2(digitado.isEmpty(), qPrintable(digitado));
    fechaEditor();
    delete romaneios.data();
    if (QTest::currentTestFailed())
        return;

    // "RMA" > "Emissão de nota fiscal": F4 on it, the note's steps.
    QString numero;
    emiteNota(k, passo, numero, false, pares(f5));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(numero, QString("1"));
    QVERIFY2(nota(1, "SITNFS").toString() == Romaneio::Concluido, qPrintable(envio::mostradas()));
    if (!estoque.isEmpty())
        QCOMPARE(Database::scalar("select QtdRma || '/' || QtdQte from EstQte where CodEmp = 2 and CodPro = '00003'").toString(),
                 estoque);

    // "RMA" > "Envio da NF-e à SEFAZ": the items' situations corrected in its strip; sent, authorised.
    if (!situacoes.isEmpty()) {
        corrigeSituacoesNaLista(1, situacoes);
        if (QTest::currentTestFailed())
            return;
    }
    enviaPelaLista(1, passo.natureza);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(nota(1, "SITNFS").toString(), QString("Faturado"));
    const QByteArray xml = nota(1, "ARQNFE").toByteArray();
    const QString falhas = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString assinatura = esquema::verificaAssinaturas(xml).join('\n');
    QVERIFY2(assinatura.isEmpty(), qPrintable(assinatura));
    const QString texto = QString::fromUtf8(xml);
    for (const QString &e : {"<idDest>" + idDest + "</idDest>", "<natOp>" + passo.natureza + "</natOp>",
                             QStringLiteral("<xNome>TRANSPORTES DO CLERK</xNome>")})
        QVERIFY2(texto.contains(e), qPrintable(e + QLatin1Char('\n') + texto));

    // Every item as typed, with the CFOP of the destination.
    const QStringList dets = itensDoXml(texto);
    QCOMPARE(dets.size(), itens.size());
    for (const QString &d : dets)
        QVERIFY2(d.contains("<CFOP>" + cfop + "</CFOP>"), qPrintable(d));
    for (qsizetype n = 0; n < situacoes.size(); ++n)
        QVERIFY2(QString(dets.at(n)).remove(QLatin1Char('\n')).contains("<ICMS40><orig>0</orig><CST>" + situacoes.at(n) + "</CST>"),
                 qPrintable(dets.at(n)));

    // Each total is the sum of its items ...
    const struct
    {
        const char *tag, *grupo;
    } somas[] = {{"vProd", "prod"}, {"vFrete", "prod"}, {"vSeg", "prod"}, {"vOutro", "prod"}, {"vDesc", "prod"},
                 {"vIPI", "IPI"},   {"vBC", "ICMS"},    {"vICMS", "ICMS"}, {"vST", "ICMS"}};
    for (const auto &s : somas) {
        qint64 soma = 0;
        for (const QString &d : dets)
            soma += centavos(d, QLatin1String(s.grupo), QLatin1String(s.tag));
        QVERIFY2(total(texto, s.tag) == soma,
                 qPrintable(QStringLiteral("%1: total %2, itens %3").arg(QLatin1String(s.tag), reais(total(texto, s.tag)), reais(soma))));
    }
    // ... the note's total the sum of its parts ...
    const qint64 partes = total(texto, "vProd") + total(texto, "vIPI") + total(texto, "vST") + total(texto, "vFrete")
                          + total(texto, "vSeg") + total(texto, "vOutro") - total(texto, "vDesc");
    QCOMPARE(reais(total(texto, "vNF")), reais(partes));
    // ... and each is what the clerk typed makes.
    for (const QString &t : std::as_const(totais)) {
        const QStringList par = t.split(QLatin1Char('='));
        QCOMPARE(par.first() + QLatin1Char('=') + reais(total(texto, qPrintable(par.first()))), t);
    }
    // The note's columns the paper road and the lists show agree with the NF-e.
    const QString vNF = reais(total(texto, "vNF"));
    QCOMPARE(reais(qRound64(nota(1, "TOTGER").toDouble() * 100)), vNF);
    QCOMPARE(reais(qRound64(nota(1, "TOTGE1").toDouble() * 100)), vNF);
}

QTEST_MAIN(TestRoadsRma)
#include "tst_roads_rma.moc"
