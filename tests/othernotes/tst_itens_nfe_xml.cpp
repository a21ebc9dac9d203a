// The NF-e values of an other-type note's item, typed in the item boxes of the entry (PIS and
// COFINS rates, the ICMS relief reason, the import boxes, the tax values typed over on an import
// pattern, the item's code on the NF-e by Ctrl+R), carried all the way: the item stored, the note
// issued through the three steps, corrected in the send list's item strip when the row says so,
// sent through the NF-e program's stand-in and read back from the authorised XML, which must
// validate against the NF-e schema. The note is an import of the demo's NF-e company 40 from the
// foreign client 404.

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "nfe/ContratoNFe.h"
#include "nfe/ProgramaNFe.h"
#include "notes/ChaveNota.h"
#include "othernotes/OutrasNotas.h"
#include "othernotes/PainelItensOutraNota.h"
#include "othernotes/PassosOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManIng.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/widgets/ModalRunner.h"
#include "controls/ThGrid.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/FaixaCorrecaoItem.h"
#include "sending/TfmManCn2_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

const QDate kData(2026, 12, 13);
constexpr int kNumGer = 59801;

QString programa() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

QVariant cabecalho(const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("SELECT %1 FROM FatGer WHERE CODEMP = 40 AND DTEGER = '2026-12-13' AND NUMGER = :g").arg(QLatin1String(coluna)),
        {{QStringLiteral("g"), kNumGer}}));
}

/// The import pattern and the note as the header entry leaves it for the items: "Nao Concluido",
/// no number, to the foreign client 404, pattern IMP3102 (mode "Importacao": the item's tax
/// values may be typed over).
void insereNota()
{
    // The pattern's IPI rule gives a free item its IPI and PIS situations; PIS and COFINS are not
    // taken from the NCM rule ("Nao"): the pattern's situation and rates, typed over in the item.
    Database::exec(QStringLiteral("INSERT INTO EstIpi (CODIPI, TIPIPI, PERIPI, ALIQ_PIS, ALIQ_COF, CSTIPI, CSTPIS, CSTCOF) "
                                  "VALUES ('IPIIMP', 'Entrada', 5, 0, 0, '00', '01', '01')"));
    Database::exec(QStringLiteral("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, DSRPFA, CODCF1, CODCF2, INTFIN, ATUEST, "
                                  "CONSUM, MODPFA, LOCPFA, CODIPI, TIPIPI, TRBPIS, TRBCOF, CSTCOF, ALIQPIS, ALIQCOF) "
                                  "VALUES ('IMP3102', 'Entrada', 'IMPORTACAO', 'IMPORTACAO', '3.102', '3.102', 'Nao', 'Nao', "
                                  "'Nao', 'Importacao', 'Exterior', 'IPIIMP', 'Entrada', 'Nao', 'Nao', '01', 0, 0)"));
    Database::exec(QStringLiteral("UPDATE FinCli SET ID_FINPAI = 639, INDIC_ESTRANGEIRO = '30712345678', INDIC_IE = '9' "
                                  "WHERE CODCLI = 404"));
    Database::exec(QStringLiteral(
        "INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, HREFAT, DTEFAT, TIPPFA, CODCLI, UFEGER, CODVEN, CODPFA, MODPFA, "
        "REGTRBEMP, ID_FRETE, INTFIN, INDIC_CF, INDIC_PRESENCA, DESNAT, FLGNFE, FLGIMP, QTIGER, SEQITE, TENCLI, ENDCLI, "
        "NUMCLI, BAICLI, CIDCLI, UFECLI, CIFCLI, UFFCLI, ID_FINUFF, ID_FINCIF, ID_FINUFE, ID_FINCIE, ENFCLI, NRFCLI, "
        "BAFCLI, TEFCLI, ALTVOL, ESPGER, INFBRT, INFLIQ, UFEMB, LOCEMB, OB1GER, SEQGER) "
        "VALUES (40, '2026-12-13', :g, 'Nao Concluido', '10:00:00', '2026-12-13', 'Entrada', 404, 'EX', 1, 'IMP3102', "
        "'Importacao', 3, 9, 'Nao', 0, 1, 'IMPORTACAO', 'Sim', 'Nao', 0, 0, 'AV', 'CORRIENTES', '1234', 'CENTRO', "
        "'EXTERIOR', 'EX', 'EXTERIOR', 'EX', 99, 7, 99, 7, 'CORRIENTES', '1234', 'CENTRO', 'AV', 1, 'CAIXA', 4, 3.6, "
        "'SP', 'PORTO DE SANTOS', 'NOTA DE TESTE', 'T000000000000000059801')"),
        {{QStringLiteral("g"), kNumGer}});
    Database::exec(QStringLiteral("UPDATE OR INSERT INTO FatPar (ID_FATPAR, CUSTOM_COD_DESC) VALUES (1, '1') MATCHING (ID_FATPAR)"));
}

void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

/// The first element `nome` of the XML with its content ("" when none).
QString grupo(const QString &xml, const QString &nome)
{
    const QRegularExpression r(QStringLiteral("<%1[ >].*?</%1>").arg(nome), QRegularExpression::DotMatchesEverythingOption);
    return r.match(xml).captured(0);
}

QString mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t.join(QStringLiteral(" | "));
}

} // namespace

/// The NF-e program's settings and folders in the test database's settings and data folders.
struct PastasItensNFe
{
    QString config, retorno;
    PastasItensNFe()
    {
        config = Paths::settingsDir();
        const QDir dados(Paths::dataDir());
        retorno = dados.filePath(QStringLiteral("NFe/Retorno"));
        IniFile i(QDir(config).filePath(nfe::kIniPrograma));
        i.writeString(nfe::kSecaoGeral, nfe::kPathLeitura, dados.filePath(QStringLiteral("NFe/Leitura")));
        i.writeString(nfe::kSecaoGeral, nfe::kPathRetorno, retorno);
        i.writeString(nfe::kSecaoGeral, nfe::kPathDANFE, dados.filePath(QStringLiteral("NFe/DANFE")));
        i.writeString(nfe::kSecaoWebService, nfe::kAmbiente, QStringLiteral("2"));
        IniFile cfg(QDir(config).filePath(nfe::kConfigIni));
        cfg.writeString(nfe::kSecaoNFe, nfe::kChavePrograma, programa());
        cfg.writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
    }
};

class TstItensNFeXml : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<PastasItensNFe> m_pastas;

private slots:
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<PastasItensNFe>();
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        ContextoAtual().ufEmp = QStringLiteral("SP");
        gDireitos = QStringLiteral("SSSSS");
        try {
            insereNota();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }
    void cleanup()
    {
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void extrasDoItemChegamAoXml_data();
    void extrasDoItemChegamAoXml();
};

void TstItensNFeXml::extrasDoItemChegamAoXml_data()
{
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("icms");      ///< ICMS rate typed
    QTest::addColumn<QStringList>("caixas"); ///< "box=text" typed over the computed tax values
    QTest::addColumn<int>("motivo");         ///< relief reason chosen (0: none)
    QTest::addColumn<QString>("cfopCorrigido"); ///< CFOP corrected in the send list's strip ("": none)
    QTest::addColumn<QStringList>("noXml");  ///< "group|fragment" expected inside the group

    const QStringList comuns{"det|<infAdProd>Ref: REF-77",
                             "II|<vBC>1000.00</vBC>",
                             "II|<vDespAdu>20.00</vDespAdu>",
                             "II|<vII>100.00</vII>",
                             "II|<vIOF>5.00</vIOF>",
                             "PISAliq|<vBC>950.00</vBC>",
                             "PISAliq|<pPIS>2.10",
                             "PISAliq|<vPIS>19.95</vPIS>",
                             "COFINSAliq|<vBC>940.00</vBC>",
                             "COFINSAliq|<pCOFINS>9.65",
                             "COFINSAliq|<vCOFINS>90.71</vCOFINS>",
                             "IPITrib|<vBC>1100.00</vBC>",
                             "IPITrib|<vIPI>55.00</vIPI>"};
    const QStringList tributos{"edBaseIPIItem=1100", "edTotIPIItem=55", "edBasePISItem=950", "edBaseCOFItem=940"};

    QTest::newRow("ICMS próprio digitado")
        << "00" << "18" << (tributos + QStringList{"edBaseICMSItem=1200", "edTotIcmItem=216"}) << 0 << QString()
        << (comuns + QStringList{"ICMS00|<vBC>1200.00</vBC>", "ICMS00|<vICMS>216.00</vICMS>", "ICMSTot|<vBC>1200.00</vBC>",
                                 "ICMSTot|<vICMS>216.00</vICMS>", "ICMSTot|<vIPI>55.00</vIPI>", "ICMSTot|<vII>100.00</vII>"});
    QTest::newRow("substituição digitada")
        << "10" << "18" << (tributos + QStringList{"edBaseICMSItem=1200", "edTotIcmItem=216", "edBaseStItem=1500",
                                                    "edTotIcmSTItem=54"})
        << 0 << QString()
        << (comuns + QStringList{"ICMS10|<vBC>1200.00</vBC>", "ICMS10|<vBCST>1500.00</vBCST>", "ICMS10|<vICMSST>54.00</vICMSST>",
                                 "ICMSTot|<vBCST>1500.00</vBCST>", "ICMSTot|<vST>54.00</vST>"});
    QTest::newRow("redução com motivo de desoneração")
        << "20" << "18" << (tributos + QStringList{"edBaseICMSItem=600", "edTotIcmItem=108"}) << 9 << QString()
        << (comuns + QStringList{"ICMS20|<vBC>600.00</vBC>", "ICMS20|<vICMS>108.00</vICMS>", "ICMS20|<motDesICMS>9</motDesICMS>"});
    QTest::newRow("CFOP corrigido no envio")
        << "00" << "18" << (tributos + QStringList{"edBaseICMSItem=1200", "edTotIcmItem=216"}) << 0 << QStringLiteral("3.101")
        << (comuns + QStringList{"det|<CFOP>3101</CFOP>", "ICMS00|<vBC>1200.00</vBC>", "ICMS00|<vICMS>216.00</vICMS>",
                                 "ICMSTot|<vICMS>216.00</vICMS>"});
}

void TstItensNFeXml::extrasDoItemChegamAoXml()
{
    QFETCH(QString, cst);
    QFETCH(QString, icms);
    QFETCH(QStringList, caixas);
    QFETCH(int, motivo);
    QFETCH(QString, cfopCorrigido);
    QFETCH(QStringList, noXml);

    // The item typed in the entry's item boxes: a free item (class 9) of an import.
    {
        PainelItensOutraNota p(outras::VarianteItens::NFe);
        p.resize(1300, 700);
        p.show();
        p.abre({40, kData, kNumGer});
        QVERIFY(p.editando());
        digita(p.EdCodClp, QStringLiteral("9"));
        enter(p.EdCodClp);
        digita(p.EdCodCfo, QStringLiteral("3.102"));
        enter(p.EdCodCfo);
        digita(p.EdClsIpi, QStringLiteral("73181600"));
        digita(p.EdCodSt1, QStringLiteral("1"));
        digita(p.EdCodSt2, cst);
        enter(p.EdCodSt2);
        QCOMPARE(p.edMotivo->isEnabled(), motivo != 0);
        if (motivo)
            p.edMotivo->setCurrentIndex(p.edMotivo->findData(motivo));
        digita(p.EdCodUnd, QStringLiteral("PC"));
        digita(p.EdQtpGe2, QStringLiteral("100"));
        enter(p.EdQtpGe2);
        digita(p.EdVluGe2, QStringLiteral("10"));
        enter(p.EdVluGe2);
        digita(p.EdIpiGe2, QStringLiteral("5"));
        digita(p.EdIcmGe2, icms);
        digita(p.edAliqPis, QStringLiteral("2.1"));
        digita(p.edAliqCof, QStringLiteral("9.65"));
        QVERIFY(p.edBCII->isEnabled());
        digita(p.edBCII, QStringLiteral("1000"));
        digita(p.edII, QStringLiteral("100"));
        enter(p.edII);
        digita(p.edDespAdu, QStringLiteral("20"));
        digita(p.edIOF, QStringLiteral("5"));
        enter(p.edIOF);
        for (const QString &c : std::as_const(caixas)) {
            auto *e = p.findChild<QLineEdit *>(c.section(QLatin1Char('='), 0, 0));
            QVERIFY2(e && e->isEnabled() && !e->isReadOnly(), qPrintable(c));
            digita(e, c.section(QLatin1Char('='), 1));
        }
        QTest::keyClick(p.EdDesGe2, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(p.EdRefGe2->isEnabled());
        digita(p.EdRefGe2, QStringLiteral("REF-77"));
        digita(p.EdDesGe2_1, QStringLiteral("PORCA SEXTAVADA IMPORTADA"));
        QVERIFY2(p.gravaItem(), qPrintable(mostradas()));
        QCOMPARE(p.grGe2->rowCount(), 1);
    }
    // Its import declaration, dated.
    const QVariant idItem = Database::scalar(QStringLiteral("SELECT ID_FATGE2 FROM FatGe2 WHERE CODEMP = 40 AND NUMGER = :g"),
                                             {{QStringLiteral("g"), kNumGer}});
    Database::exec(QStringLiteral("INSERT INTO DI (ID_DI, ID_CMPNF2, NUMDI, DATADI, LOCALDESEMB, UFDESEMB, DATADESEMB, "
                                  "CODEXPORT) VALUES (9801, :i, '2612345678', '2026-12-01', 'PORTO DE SANTOS', 'SP', "
                                  "'2026-12-05', 'ACME-01')"),
                   {{QStringLiteral("i"), idItem}});
    Database::exec(QStringLiteral("INSERT INTO DIDET (ID_DI, NADICAO, NSEQADIC, CODFAB, VDESCDI) VALUES (9801, 1, 1, 'FAB-A', 0)"));
    if (motivo) // the relief's amount, as the NF-e data editor writes it
        Database::exec(QStringLiteral("UPDATE FatGe2 SET TOTDESONERADO = 12.34 WHERE CODEMP = 40 AND NUMGER = :g"),
                       {{QStringLiteral("g"), kNumGer}});

    // Issued through the three steps (the number the company proposes).
    const int numero = Database::scalar(QStringLiteral("SELECT QTDNFS FROM GerEmp WHERE CODEMP = 40")).toInt() + 1;
    {
        QWidget dono;
        Query *ger = new Query(&dono, QStringLiteral("FatGer"));
        OutrasNotas::preparaCabecalho(*ger);
        auto *ds = new DataSource(&dono, ger, QStringLiteral("DsGer"));
        ds->setAutoEdit(false);
        OutrasNotas::abreCabecalho(*ger, ChaveNota{40, kData, kNumGer});
        ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }); // CFOP and transport
        ModalRunner::enqueue([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); }); // texts
        Respostas::ok(); // "Confirmar Documento Fiscal ?"
        ModalRunner::enqueue([](QDialog *d) {
            auto &ing = *qobject_cast<TfmManIng *>(d);
            Respostas::sim(); // the postings
            ing.bcontinuar->click();
        });
        QVERIFY2(outras::executaPassos(VarianteNota::NFe, *ger, ds, &dono, {}), qPrintable(mostradas()));
    }
    QCOMPARE(cabecalho("SITGER").toString(), QStringLiteral("Faturado"));
    QCOMPARE(cabecalho("NRONFS").toInt(), numero);

    // The send list of other-type notes; the item strip corrects the CFOP when the row asks.
    TfmManLn7_NFE f(tipoOutrasNotas(VarianteNota::NFe), nullptr);
    f.resize(1200, 700);
    f.show();
    QApplication::processEvents();
    QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), numero));
    if (!cfopCorrigido.isEmpty()) {
        QTest::keyClick(f.grFatPe2, Qt::Key_Space);
        QVERIFY(f.pnalterar->isVisible());
        digita(f.pnalterar->EdCodCfo, cfopCorrigido);
        for (QLineEdit *e : {f.pnalterar->EdCodCfo, f.pnalterar->EdClsIpi, f.pnalterar->EdCodSt1, f.pnalterar->EdCodSt2,
                             f.pnalterar->EdCodUnd})
            enter(e);
        QVERIFY(!f.pnalterar->isVisible());
    }
    Respostas::sim(); // "Confirma envio"
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn2_NFE *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // abroad, no postal code: goes without a delivery address
    Respostas::nao(); // no DANFE
    const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
    QVERIFY2(r.desfecho == EnvioVenda::Desfecho::Autorizada, qPrintable(r.mensagem + f.memo_erro->toPlainText() + mostradas()));

    const QByteArray bytes = cabecalho("ARQNFE").toByteArray();
    QVERIFY(!bytes.isEmpty());
    const QString falhas = esquema::valida(bytes, QStringLiteral("procNFe_v4.00.xsd")).join('\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
    const QString xml = QString::fromUtf8(bytes);
    QStringList faltam;
    for (const QString &e : std::as_const(noXml))
        if (!grupo(xml, e.section(QLatin1Char('|'), 0, 0)).contains(e.section(QLatin1Char('|'), 1)))
            faltam << e;
    QVERIFY2(faltam.isEmpty(), qPrintable(faltam.join(QLatin1Char('\n')) + QStringLiteral("\n") + grupo(xml, QStringLiteral("det"))
                                          + grupo(xml, QStringLiteral("total"))));
}

QUARVEL_TEST_MAIN(TstItensNFeXml)
#include "tst_itens_nfe_xml.moc"
