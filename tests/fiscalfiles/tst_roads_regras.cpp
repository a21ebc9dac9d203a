// The fiscal rules as a clerk types them in their windows, opened from their menu commands
// ("Regra de ICMS", "Regra de IPI", "Textos Fiscais", "Padrão de Faturamento", "Regras ICMS
// Substituição") and saved with Ctrl+S, up to the notes the forms then issue on the demo's NF-e
// company (40): a commercial NF-e from "Emissão da NF-e" and an other-type NF-e from "Outros Tipos
// de Notas Fiscais", both sent and authorised by the NF-e program's stand-in. Each road reads the
// note's rows and its authorised XML (valid against the schema) against what was typed: the ICMS
// rate, its base reduction and situation; the IPI rate, situation and framing code of an NCM; the
// substitution's internal rate and margin for the destination state with the note's totals; the
// CFOP a billing standard gives inside and outside the state; the fiscal text the tax-text step
// puts in the note's remarks. The reduction also reaches the paper commercial note of the demo's
// paper company (1), printed. A rule changed after a note was issued leaves that note as it was.
// Only reference data is written here by SQL: a product's substitution rule, the standard an order
// comes with from the sales side.

#include <memory>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

#include "../invoice/nfe_comercial_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "EsquemaNFe.h"
#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/ThDBEdit.h"
#include "controls/ThDBNavigator.h"
#include "controls/ThGrid.h"
#include "fiscalfiles/RegistroArquivosFiscais.h"
#include "fiscalfiles/TfmManIcm.h"
#include "fiscalfiles/TfmManIpi.h"
#include "fiscalfiles/TfmManPfa_GERAL.h"
#include "fiscalfiles/TfmManStr2.h"
#include "fiscalfiles/TfmManTxf.h"
#include "frame/FormsRegistro.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ContratoNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "othernotes/TfmManGer.h"
#include "othernotes/TfmManNge.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace regras;

namespace {

/// The family whose note the road issues.
enum class Familia {
    Outra,        ///< an other-type NF-e of company 40, from its browser to the authorisation
    Comercial,    ///< a release of company 40 (2001 unless told), from "Emissão da NF-e" to the authorisation
    ComercialPapel ///< the demo's release 1001 of company 1, from "Emissão da Nota Fiscal" to its print
};

/// A box typed over as the clerk does it: focus, everything selected and deleted, the text, Tab.
void escreve(QLineEdit *e, const QString &texto)
{
    QVERIFY2(e && e->isEnabled() && !e->isReadOnly(), e ? qPrintable(e->objectName()) : "sem caixa");
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
    QTest::keyClick(e, Qt::Key_Tab);
}

/// A list of codes and names stepped through with the arrows until it shows `chave`.
void escolhe(LookupCombo *l, const QVariant &chave)
{
    QVERIFY(l && l->isEnabled());
    l->setFocus();
    QTest::keyClick(l, Qt::Key_Home);
    for (int i = 0; i <= l->count() && l->value().toString().trimmed() != chave.toString(); ++i)
        QTest::keyClick(l, Qt::Key_Down);
    QCOMPARE(l->value().toString().trimmed(), chave.toString());
}

/// A list of words given its word typed in its box.
void escolhe(PickEdit *p, const QString &texto)
{
    QVERIFY(p && p->isEnabled() && p->lineEdit());
    p->setFocus();
    p->lineEdit()->selectAll();
    QTest::keyClicks(p->lineEdit(), texto);
    QCOMPARE(p->text(), texto);
}

/// Ctrl+S from a box of the page: the row written, nothing said.
void grava(TfmManRegra &f, QWidget *caixa)
{
    caixa->setFocus();
    QTest::keyClick(caixa, Qt::Key_S, Qt::ControlModifier);
    QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(f.QuRegras->state(), Query::Browse);
}

/// The rule of the key `chave` (its columns `colunas`) on its page: searched by its code, found
/// in the list, Alt+I.
void mostraRegra(TfmManRegra &f, const QString &colunas, const QVariantList &chave)
{
    escreve(f.EdPsqCodigo, chave.first().toString());
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    QVERIFY2(f.QuRegras->locate(colunas, chave.size() == 1 ? chave.first() : QVariant(chave)), qPrintable(colunas));
    f.grRegras->setFocus();
    QTest::keyClick(f.grRegras, Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(f.pcPaginas->currentWidget(), f.tsIdentificacao);
}

QVariant valor(const QString &sql) { return Database::cleaned(Database::scalar(sql)); }

/// The text of the `n`-th item (from 1) of the XML.
QString item(const QString &xml, int n)
{
    qsizetype det = -1;
    for (int i = 0; i < n; ++i) {
        det = xml.indexOf(QStringLiteral("<det "), det + 1);
        if (det < 0)
            return {};
    }
    return xml.mid(det, xml.indexOf(QStringLiteral("</det>"), det) - det);
}

/// A tag's text inside the first element `grupo` of `xml` (empty when missing).
QString noGrupo(const QString &xml, const QString &grupo, const QString &tag)
{
    const qsizetype i = xml.indexOf(QStringLiteral("<%1>").arg(grupo));
    if (i < 0)
        return {};
    const qsizetype fim = xml.indexOf(QStringLiteral("</%1>").arg(grupo), i);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(tag)).match(xml.mid(i, fim - i));
    return m.hasMatch() ? m.captured(1) : QString();
}

/// Columns of one row as stored, each as text: a name marked "#" is an amount, read with two
/// decimals ("12.00"); the others trimmed.
QStringList colunas(const QString &tabela, const QString &onde, const QStringList &nomes)
{
    QStringList expressoes;
    for (const QString &n : nomes)
        expressoes << (n.startsWith(u'#') ? QStringLiteral("cast(cast(%1 as numeric(15,2)) as varchar(24))").arg(n.mid(1)) : n);
    QSqlQuery q = Database::exec(QStringLiteral("select %1 from %2 where %3").arg(expressoes.join(u','), tabela, onde));
    QStringList r;
    if (!q.next())
        return r;
    for (int i = 0; i < nomes.size(); ++i)
        r << Database::cleaned(q.value(i)).toString().trimmed();
    return r;
}

} // namespace

Q_DECLARE_METATYPE(Familia)

class TestRoadsRegras : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    std::unique_ptr<QWidget> m_janela;
    QPointer<TfmManGer> m_outras;

    /// The rule window of a menu command, shown and active.
    template <typename F>
    F *abre(const char *comando, const char *titulo)
    {
        Respostas::limpa();
        m_janela.reset(CriaFormulario(QString::fromLatin1(comando), QString::fromUtf8(titulo), nullptr));
        auto *f = qobject_cast<F *>(m_janela.get());
        if (!f)
            return nullptr;
        f->resize(1300, 760);
        f->show();
        f->activateWindow();
        (void)QTest::qWaitForWindowActive(f);
        return f;
    }
    /// The family's note issued and sent (or printed) by its forms: where its rows are and its
    /// authorised XML (none for paper).
    struct Feita
    {
        QString tabela, onde, itens, ondeItem;
        QByteArray xml;
    };
    /// `numRes`: the commercial note's release of the demo.
    void emite(Familia familia, const estradaOutras::Nota &nota, Feita &f, nfeComercial::Vista *vista = nullptr,
               int numRes = 2001);

private slots:
    void initTestCase()
    {
        registraArquivosFiscais();
        registraTiposComerciais();
        registraOutrasNotas();
        RegistraFormulariosEnvio();
    }
    void cleanupTestCase() { TfmManLn7_NFE::DefineEditor({}); }
    void init();
    void cleanup();

    void icmsComReducao_data();
    void icmsComReducao();
    void ipiDoNcm_data();
    void ipiDoNcm();
    void substituicaoDoEstado();
    void cfopDoPadrao_data();
    void cfopDoPadrao();
    void textoFiscalNasInformacoes_data();
    void textoFiscalNasInformacoes();
};

void TestRoadsRegras::init()
{
    TestKit::registraDocumentosAbertos();
    LimpaGlobais();
    qunsetenv(nfe::kVariavelResultado);
    m_db = std::make_unique<TestDatabase>(true);
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    nfeComercial::sessaoDoFaturista();
    ContextoAtual().codGUs = 1;
    Respostas::limpa();
}

void TestRoadsRegras::cleanup()
{
    m_janela.reset();
    estradaOutras::fechaAberta(m_outras);
    DescartaEditor();
    QApplication::processEvents();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

void TestRoadsRegras::emite(Familia familia, const estradaOutras::Nota &nota, Feita &f, nfeComercial::Vista *vista,
                            int numRes)
{
    m_janela.reset();
    Respostas::limpa();
    if (familia == Familia::ComercialPapel) {
        ContextoAtual().codEmp = 1;
        ContextoAtual().seqImp = ContextoLogin{}.seqImp;
        QVERIFY2(nfeComercial::emitePapelDaLista(1001) > 0, qPrintable(envio::mostradas()));
        QCOMPARE(valor(QStringLiteral("select FLGIMP from FatPed where CODEMP = 1 and NUMRES = 1001")).toString(),
                 QStringLiteral("Sim"));
        f.tabela = QStringLiteral("FatPed");
        f.onde = QStringLiteral("CODEMP = 1 and NUMRES = 1001");
        f.itens = QStringLiteral("FatPe2");
        f.ondeItem = f.onde + QStringLiteral(" and NROPE2 = 1");
        return;
    }
    if (familia == Familia::Comercial) {
        QVERIFY2(nfeComercial::emiteDaLista(numRes, nfeComercial::digitadoDaLiberacao(numRes), {}, vista),
                 qPrintable(envio::mostradas()));
        f.xml = nfeComercial::enviaDaLista(numRes, m_pastas->retorno);
        QVERIFY2(!f.xml.isEmpty(), qPrintable(envio::mostradas()));
        f.tabela = QStringLiteral("FatPed");
        f.onde = QStringLiteral("CODEMP = 40 and NUMRES = %1").arg(numRes);
        f.itens = QStringLiteral("FatPe2");
        f.ondeItem = f.onde + QStringLiteral(" and NROPE2 = 1");
    } else {
        estradaOutras::Emitida emitida;
        estradaOutras::emiteEEnvia(m_outras, *m_pastas, nota, emitida);
        if (QTest::currentTestFailed())
            return;
        f.xml = emitida.xml;
        f.tabela = QStringLiteral("FatGer");
        f.onde = QStringLiteral("CODEMP = 40 and NRONFS = %1").arg(emitida.numero);
        f.itens = QStringLiteral("FatGe2");
        f.ondeItem = QStringLiteral("NROGE2 = 1 and exists (select 1 from FatGer g where g.CODEMP = FatGe2.CODEMP"
                                    " and g.DTEGER = FatGe2.DTEGER and g.NUMGER = FatGe2.NUMGER and g.CODEMP = 40"
                                    " and g.NRONFS = %1)")
                         .arg(emitida.numero);
    }
    const QString falhas = esquema::valida(f.xml, QStringLiteral("procNFe_v4.00.xsd")).join(u'\n');
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas));
}

void TestRoadsRegras::icmsComReducao_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<QStringList>("doItem"); ///< REDICM, BASICM, ICMS rate, TOTICM, CODST2 of the first item
    // 10 x 5,52 = 55,20 reduced by 20 %: 44,16 at 12 %.
    QTest::newRow("outra nfe") << Familia::Outra << QStringList{"20.00", "44.16", "12.00", "5.30", "20"};
    // 200 screws x 1,70 = 340,00 reduced by 20 %: 272,00 at 12 %.
    QTest::newRow("comercial nfe") << Familia::Comercial << QStringList{"20.00", "272.00", "12.00", "32.64", "20"};
    // 100 screws x 2,50 = 250,00 reduced by 20 %: 200,00 at 12 %.
    QTest::newRow("comercial papel") << Familia::ComercialPapel << QStringList{"20.00", "200.00", "12.00", "24.00", "20"};
}

// "Regra de ICMS": the demo's ICM18 (company's state, normal regime) typed to 12 %, a base
// reduction of 20 % and the situation 20; the note's first item carries them to its ICMS20 group.
// Then the rule typed back to 7 % without reduction: the issued note keeps what it was given.
void TestRoadsRegras::icmsComReducao()
{
    QFETCH(Familia, familia);
    QFETCH(QStringList, doItem);
    // The other-type note's product without a substitution rule (reference data): its own
    // operation alone, as the ICMS rule gives it.
    Database::exec(QStringLiteral("update EstPro set CODSTS = null, TIPSTS = null where CODCLP = '1' and CODGRU = '004'"
                                  " and CODSUB = '0001' and CODPRO = '00001'"));
    {
        auto *f = abre<TfmManIcm>("FAT0103", "Regra de ICMS");
        QVERIFY(f);
        mostraRegra(*f, QStringLiteral("CODICM;TIPICM"), {QStringLiteral("ICM18"), QStringLiteral("Saida")});
        escreve(f->EdPerIcm, QStringLiteral("12"));
        escreve(f->EdRedIcm, QStringLiteral("20"));
        QVERIFY(!f->EdBasIcm->isEnabled());
        f->LcCodSt2->setFocus();
        QTest::keyClicks(f->LcCodSt2, QStringLiteral("20"));
        QCOMPARE(f->LcCodSt2->value().toString(), QStringLiteral("20"));
        grava(*f, f->EdPerIcm);
        QCOMPARE(colunas(QStringLiteral("EstIcm"), QStringLiteral("CODICM = 'ICM18' and TIPICM = 'Saida'"),
                         {QStringLiteral("#PERICM"), QStringLiteral("#REDICM"), QStringLiteral("#BASICM"), QStringLiteral("CODST2")}),
                 (QStringList{"12.00", "20.00", "100.00", "20"}));
    }

    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    Feita feita;
    emite(familia, nota, feita);
    if (QTest::currentTestFailed())
        return;

    const QString aliquota = familia == Familia::Outra ? QStringLiteral("#ICMGE2") : QStringLiteral("#ICMPE2");
    const QStringList nomes{QStringLiteral("#REDICM"), QStringLiteral("#BASICM"), aliquota, QStringLiteral("#TOTICM"),
                            QStringLiteral("CODST2")};
    QCOMPARE(colunas(feita.itens, feita.ondeItem, nomes), doItem);
    // The note's ICMS is its items'.
    const QString todos = familia == Familia::Outra ? QString(feita.ondeItem).remove(QStringLiteral("NROGE2 = 1 and "))
                                                    : QString(feita.ondeItem).remove(QStringLiteral(" and NROPE2 = 1"));
    QCOMPARE(colunas(feita.tabela, feita.onde, {QStringLiteral("#TOTICM")}),
             colunas(feita.itens, todos, {QStringLiteral("#sum(TOTICM)")}));

    // The authorised XML: the first item's ICMS20 with the reduction, its base, rate and value;
    // the note's ICMS totals its items'.
    if (familia != Familia::ComercialPapel) {
        const QString xml = QString::fromUtf8(feita.xml);
        const QString det = item(xml, 1);
        QVERIFY2(det.contains(QStringLiteral("<ICMS20>")), qPrintable(det));
        QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("CST")), doItem.at(4));
        QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("pRedBC")).toDouble(), doItem.at(0).toDouble());
        QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("vBC")), doItem.at(1));
        QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("pICMS")).toDouble(), doItem.at(2).toDouble());
        QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("vICMS")), doItem.at(3));
        QCOMPARE(qRound64(estradaOutras::total(xml, "vBC") * 100), qRound64(estradaOutras::somaItens(xml, "vBC") * 100));
        QCOMPARE(qRound64(estradaOutras::total(xml, "vICMS") * 100), qRound64(estradaOutras::somaItens(xml, "vICMS") * 100));
        QCOMPARE(QString::number(estradaOutras::total(xml, "vICMS"), 'f', 2),
                 colunas(feita.tabela, feita.onde, {QStringLiteral("#TOTICM")}).value(0));
    }

    // The rule changed after the note was issued: the note stays as it was.
    const QStringList totais{QStringLiteral("#BASICM"), QStringLiteral("#TOTICM"), QStringLiteral("#TOTGER")};
    const QStringList notaAntes = colunas(feita.tabela, feita.onde, totais);
    const QStringList itemAntes = colunas(feita.itens, feita.ondeItem, nomes);
    {
        auto *f = abre<TfmManIcm>("FAT0103", "Regra de ICMS");
        QVERIFY(f);
        mostraRegra(*f, QStringLiteral("CODICM;TIPICM"), {QStringLiteral("ICM18"), QStringLiteral("Saida")});
        escreve(f->EdPerIcm, QStringLiteral("7"));
        escreve(f->EdRedIcm, QStringLiteral("0"));
        f->LcCodSt2->setFocus();
        QTest::keyClicks(f->LcCodSt2, QStringLiteral("00"));
        grava(*f, f->EdPerIcm);
        QCOMPARE(valor(QStringLiteral("select PERICM from EstIcm where CODICM = 'ICM18' and TIPICM = 'Saida'")).toDouble(), 7.0);
        m_janela.reset();
    }
    QCOMPARE(colunas(feita.tabela, feita.onde, totais), notaAntes);
    QCOMPARE(colunas(feita.itens, feita.ondeItem, nomes), itemAntes);
    QCOMPARE(valor(QStringLiteral("select ARQNFE from %1 where %2").arg(feita.tabela, feita.onde)).toByteArray(), feita.xml);
}

void TestRoadsRegras::ipiDoNcm_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("ipi");
    QTest::addColumn<QString>("valorIpi");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("enquadramento");
    // The framing code typed is the general one: the request's IPI record carries the item's
    // taxation flag in its place, which the NF-e program reads as 999.
    // 10 x 5,52 at 8 %.
    QTest::newRow("outra nfe 8%") << Familia::Outra << "55.20" << "8" << "4.42" << "50" << "999";
    // 200 x 1,70 at 8 %.
    QTest::newRow("comercial nfe 8%") << Familia::Comercial << "340.00" << "8" << "27.20" << "50" << "999";
    // A rule of no IPI: the exit "52 - isenta" its situation, no IPI on the note.
    QTest::newRow("outra nfe isenta") << Familia::Outra << "" << "0" << "" << "52" << "999";
    QTest::newRow("comercial nfe isenta") << Familia::Comercial << "" << "0" << "" << "52" << "999";
}

// "Regra de IPI": the NCM rule IPI05 (outgoing) typed with a rate, its exit situation and its
// framing code; the first item of the note takes them, and its XML carries them in its IPI group.
void TestRoadsRegras::ipiDoNcm()
{
    QFETCH(Familia, familia);
    QFETCH(QString, base);
    QFETCH(QString, ipi);
    QFETCH(QString, valorIpi);
    QFETCH(QString, cst);
    QFETCH(QString, enquadramento);
    {
        auto *f = abre<TfmManIpi>("FAT0102", "Regra de IPI");
        QVERIFY(f);
        mostraRegra(*f, QStringLiteral("CODIPI;TIPIPI"), {QStringLiteral("IPI05"), QStringLiteral("Saida")});
        escreve(f->EdCodEnq, enquadramento);
        escreve(f->EdPerIpi, ipi);
        escolhe(f->LcCstIpi, cst);
        grava(*f, f->EdPerIpi);
        QCOMPARE(colunas(QStringLiteral("EstIpi"), QStringLiteral("CODIPI = 'IPI05' and TIPIPI = 'Saida'"),
                         {QStringLiteral("#PERIPI"), QStringLiteral("CSTIPI"), QStringLiteral("COD_ENQ")}),
                 (QStringList{QString::number(ipi.toDouble(), 'f', 2), cst, enquadramento}));
    }

    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    Feita feita;
    emite(familia, nota, feita);
    if (QTest::currentTestFailed())
        return;

    const QString aliquota = familia == Familia::Comercial ? QStringLiteral("#IPIPE2") : QStringLiteral("#IPIGE2");
    QCOMPARE(colunas(feita.itens, feita.ondeItem, {aliquota, QStringLiteral("#TOTIPI"), QStringLiteral("CSTIPI")}),
             (QStringList{QString::number(ipi.toDouble(), 'f', 2), valorIpi.isEmpty() ? QStringLiteral("0.00") : valorIpi, cst}));

    const QString xml = QString::fromUtf8(feita.xml);
    const QString det = item(xml, 1);
    QCOMPARE(noGrupo(det, QStringLiteral("IPI"), QStringLiteral("cEnq")), enquadramento);
    QCOMPARE(noGrupo(det, QStringLiteral("IPI"), QStringLiteral("CST")), cst);
    if (valorIpi.isEmpty()) {
        QVERIFY2(det.contains(QStringLiteral("<IPINT>")), qPrintable(det));
    } else {
        QCOMPARE(noGrupo(det, QStringLiteral("IPITrib"), QStringLiteral("vBC")), base);
        QCOMPARE(noGrupo(det, QStringLiteral("IPITrib"), QStringLiteral("pIPI")).toDouble(), ipi.toDouble());
        QCOMPARE(noGrupo(det, QStringLiteral("IPITrib"), QStringLiteral("vIPI")), valorIpi);
    }
    QCOMPARE(qRound64(estradaOutras::total(xml, "vIPI") * 100), qRound64(estradaOutras::somaItens(xml, "vIPI") * 100));
    QCOMPARE(qRound64(estradaOutras::total(xml, "vNF") * 100), estradaOutras::somaDasPartes(xml));
}

// "Regras ICMS Substituição": the state row of Rio de Janeiro of the demo's ST-SP typed with an
// internal rate of 19 % and a margin of 50 %; an other-type NF-e to the client of Rio de Janeiro
// takes them: base (55,20 + IPI 2,76) x 1,5 = 86,94; 19 % of it less the own ICMS (9,94) = 6,58,
// which the note's total carries.
void TestRoadsRegras::substituicaoDoEstado()
{
    {
        auto *f = abre<TfmManStr2>("FAT0107", "Regras ICMS Substituição");
        QVERIFY(f);
        mostraRegra(*f, QStringLiteral("CODSTR;TIPSTR"), {QStringLiteral("ST-SP"), QStringLiteral("Saida")});
        QVERIFY(f->QuEstUfe->locate(QStringLiteral("SIGUFE"), QStringLiteral("RJ")));
        escreve(f->EdIcmSub, QStringLiteral("19"));
        escreve(f->EdMrgMva, QStringLiteral("50"));
        QTest::mouseClick(f->navEstUfe->sbSalva, Qt::LeftButton);
        QVERIFY2(Respostas::mostradas().isEmpty(), qPrintable(Respostas::ultima().texto()));
        QCOMPARE(f->QuEstUfe->state(), Query::Browse);
        QCOMPARE(colunas(QStringLiteral("EstUfe"), QStringLiteral("CODSTR = 'ST-SP' and TIPSTR = 'Saida' and SIGUFE = 'RJ'"),
                         {QStringLiteral("#ICMSUB"), QStringLiteral("#MRGMVA")}),
                 (QStringList{"19.00", "50.00"}));
    }

    estradaOutras::Nota nota;
    nota.padrao = QStringLiteral("OUT6949");
    nota.cliente = QStringLiteral("403");
    nota.cst = QStringLiteral("49");
    Feita feita;
    emite(Familia::Outra, nota, feita);
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(colunas(feita.itens, feita.ondeItem,
                     {QStringLiteral("#ICMSUB"), QStringLiteral("#MRGSUB"), QStringLiteral("#BASSUB"), QStringLiteral("#TOTSUB")}),
             (QStringList{"19.00", "50.00", "86.94", "6.58"}));

    const QString xml = QString::fromUtf8(feita.xml);
    const QString det = item(xml, 1);
    QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("CST")), QStringLiteral("10"));
    QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("pMVAST")).toDouble(), 50.0);
    QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("pICMSST")).toDouble(), 19.0);
    QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("vBCST")), QStringLiteral("86.94"));
    QCOMPARE(noGrupo(det, QStringLiteral("ICMS"), QStringLiteral("vICMSST")), QStringLiteral("6.58"));
    QCOMPARE(qRound64(estradaOutras::total(xml, "vBCST") * 100), 8694);
    QCOMPARE(qRound64(estradaOutras::total(xml, "vST") * 100), 658);
    QCOMPARE(qRound64(estradaOutras::total(xml, "vNF") * 100), estradaOutras::somaDasPartes(xml));
    QCOMPARE(qRound64(estradaOutras::total(xml, "vNF") * 100), 6454);
    QCOMPARE(colunas(feita.tabela, feita.onde, {QStringLiteral("#BASSUB"), QStringLiteral("#TOTSUB"), QStringLiteral("#TOTGER")}),
             (QStringList{"86.94", "6.58", "64.54"}));
}

void TestRoadsRegras::cfopDoPadrao_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("financeiro"); ///< "Gera Financeiro": a sale's instalments
    QTest::addColumn<QString>("cfop");     ///< typed in the standard
    QTest::addColumn<QString>("local");    ///< what the window makes of it
    QTest::addColumn<QString>("cliente");  ///< 401 in the company's state, 403 in Rio de Janeiro
    QTest::newRow("outra nfe dentro do estado") << Familia::Outra << "REM5949" << "Remessas" << "Nao" << "5.949" << "Mesmo Estado" << "401";
    QTest::newRow("outra nfe fora do estado") << Familia::Outra << "REM6949" << "Remessas" << "Nao" << "6.949" << "Outros Estados" << "403";
    // The order of Rio de Janeiro (release 2003) sold under the standard typed.
    QTest::newRow("comercial nfe fora do estado")
        << Familia::Comercial << "VEN6102" << "Vendas" << "Sim" << "6.102" << "Outros Estados" << "403";
}

// "Padrão de Faturamento": a standard typed by keys with its one CFOP (the window works out
// inside or outside the state from it); a note of that standard, to a client where the CFOP says,
// carries the CFOP on its item and in its XML.
void TestRoadsRegras::cfopDoPadrao()
{
    QFETCH(Familia, familia);
    QFETCH(QString, codigo);
    QFETCH(QString, modo);
    QFETCH(QString, financeiro);
    QFETCH(QString, cfop);
    QFETCH(QString, local);
    QFETCH(QString, cliente);
    {
        auto *f = abre<TfmManPfa_GERAL>("FAT0105", "Padrão de Faturamento");
        QVERIFY(f);
        f->grRegras->setFocus();
        QTest::keyClick(f->grRegras, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(f->QuRegras->state(), Query::Insert);
        escreve(f->EdCodPfa, codigo);
        escreve(f->EdDscPfa, QStringLiteral("REMESSA ") + local.toUpper());
        escreve(f->EdDsrPfa, QStringLiteral("REMESSA"));
        escolhe(f->CbModPfa, modo);
        escreve(f->EdCodCf1, cfop);
        QCOMPARE(f->CbLocPfa->text(), local);
        escolhe(f->CbIntFin, financeiro);
        grava(*f, f->EdDscPfa);
        QCOMPARE(colunas(QStringLiteral("EstPfa"), QStringLiteral("CODPFA = '%1'").arg(codigo),
                         {QStringLiteral("TIPPFA"), QStringLiteral("CODCF1"), QStringLiteral("LOCPFA"), QStringLiteral("INTFIN")}),
                 (QStringList{"Saida", cfop, local, financeiro}));
    }

    estradaOutras::Nota nota;
    nota.padrao = codigo;
    nota.cliente = cliente;
    // The order comes from the sales side with its standard (the commercial road's input).
    if (familia == Familia::Comercial)
        Database::exec(QStringLiteral("update PedRes set CODPFA = :P where CODEMP = 40 and NUMRES = 2003"),
                       {{QStringLiteral("P"), codigo}});
    Feita feita;
    emite(familia, nota, feita, nullptr, 2003);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(valor(QStringLiteral("select CODCFO from %1 where %2").arg(feita.itens, feita.ondeItem)).toString().trimmed(), cfop);
    QCOMPARE(valor(QStringLiteral("select CODCF1 from %1 where %2").arg(feita.tabela, feita.onde)).toString().trimmed(), cfop);
    const QString det = item(QString::fromUtf8(feita.xml), 1);
    QCOMPARE(noGrupo(det, QStringLiteral("prod"), QStringLiteral("CFOP")), QString(cfop).remove(u'.'));
}

// "Textos Fiscais": a text of IPI typed by keys; "Regra de IPI": the NCM rule IPI05 given it. The
// commercial NF-e of the demo's release 2001: its screws take the text, the tax-text step writes
// their NCM and the text in the first line, and the authorised XML carries it in infCpl.
void TestRoadsRegras::textoFiscalNasInformacoes_data()
{
    QTest::addColumn<Familia>("familia");
    QTest::newRow("comercial nfe") << Familia::Comercial;
    QTest::newRow("outra nfe") << Familia::Outra;
}

void TestRoadsRegras::textoFiscalNasInformacoes()
{
    QFETCH(Familia, familia);
    const QString texto = QStringLiteral("PRODUTO SUJEITO AO IPI CONFORME A TIPI");
    {
        auto *f = abre<TfmManTxf>("FAT0104", "Textos Fiscais");
        QVERIFY(f);
        f->grRegras->setFocus();
        QTest::keyClick(f->grRegras, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(f->QuRegras->state(), Query::Insert);
        escreve(f->EdCodTxf, QStringLiteral("TXTIPI"));
        escolhe(f->CbTipTxf, QStringLiteral("Ipi"));
        escreve(f->EdDsrTxf, QStringLiteral("IPI CONFORME A TIPI"));
        f->MmDscTxf->setFocus();
        QTest::keyClicks(f->MmDscTxf, texto);
        grava(*f, f->EdDsrTxf);
        QCOMPARE(valor(QStringLiteral("select DSCTXF from EstTxf where CODTXF = 'TXTIPI'")).toString().trimmed(), texto);
    }
    {
        auto *f = abre<TfmManIpi>("FAT0102", "Regra de IPI");
        QVERIFY(f);
        mostraRegra(*f, QStringLiteral("CODIPI;TIPIPI"), {QStringLiteral("IPI05"), QStringLiteral("Saida")});
        escolhe(f->LcCodTxf, QStringLiteral("TXTIPI"));
        grava(*f, f->EdPerIpi);
        QCOMPARE(valor(QStringLiteral("select CODTXF from EstIpi where CODIPI = 'IPI05' and TIPIPI = 'Saida'")).toString().trimmed(),
                 QStringLiteral("TXTIPI"));
    }

    nfeComercial::Vista vista;
    Feita feita;
    estradaOutras::Nota nota;
    nota.cst = QStringLiteral("49");
    emite(familia, nota, feita, &vista);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(valor(QStringLiteral("select CODTXF from %1 where ").arg(feita.itens) + feita.ondeItem).toString().trimmed(),
             QStringLiteral("TXTIPI"));
    // The item's class, two blanks, the text: the note's first complementary line.
    const QString classe = valor(QStringLiteral("select CLSIPI from %1 where ").arg(feita.itens) + feita.ondeItem)
                               .toString()
                               .trimmed();
    const QString linha = classe + QStringLiteral("  ") + texto;
    if (familia == Familia::Comercial)
        QVERIFY2(!vista.linhas.isEmpty() && vista.linhas.first().startsWith(linha), qPrintable(vista.linhas.join(u'|')));
    const QString primeira = familia == Familia::Comercial ? QStringLiteral("OB1FAT") : QStringLiteral("OB1GER");
    const QString gravada = valor(QStringLiteral("select %1 from %2 where ").arg(primeira, feita.tabela) + feita.onde).toString();
    QVERIFY2(gravada.startsWith(linha), qPrintable(gravada));
    const QString infCpl = noGrupo(QString::fromUtf8(feita.xml), QStringLiteral("infAdic"), QStringLiteral("infCpl"));
    // (the NF-e's text runs its blanks together)
    QVERIFY2(infCpl.contains(linha.simplified()), qPrintable(infCpl));
}

QUARVEL_TEST_MAIN(TestRoadsRegras)
#include "tst_roads_regras.moc"
