// Import declarations of an other-type NF-e without a window: the checks F12 makes (items of
// CFOP "3..." without a declaration or an addition, a return or complement note without a
// referenced document), the declaration and addition rows with their checks and keys, and the
// workbook import of items with their declarations (.xlsx and .ods written here, .xls kept in
// data/ as written by data/gera_xls.py), all rows in one transaction; and a note closed by its
// forms (entered, issued and cancelled by keys) that neither the import nor the entry form's
// Ctrl+A takes items into.

#include <memory>

#include <QApplication>
#include <QPointer>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "../cancellation/cancelamento_fixture.h"
#include "../sending/envio_fixture.h"
#include "cancellation/RegistroCancelamento.h"
#include "entrada_nfe_fixture.h"
#include "invoice/TiposComerciais.h"
#include "nfe/PedidoBanco.h"
#include "itens_fixture.h"
#include "planilha_fixture.h"
#include "othernotes/DeclaracoesImportacao.h"
#include "othernotes/ImportacaoPlanilhaItens.h"
#include "othernotes/ItensOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Planilha.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "services/ContextoLogin.h"
#include "services/Funcoes.h"
#include "services/Globais.h"

using namespace outras;

namespace {

// A product of class "1" (the class of an imported item), a note of import mode (60) and a
// note of company 8 of the same day (its rows must never count for note 60).
const char *const kFixtureImportacao = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE) VALUES (8, 'OITO', 'Oito Ltda', 'SP');
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, CODST1, CODST2, CODNCM, IPISAI, IPITSD, ICMSAI, ICMTSD)
  VALUES ('1', '001', '0012', '00009', 'PORCA IMPORTADA', 'UN', '1', '00', '73181600', 'IPI05', 'Saida', 'ICM18', 'Saida');
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VCPITE, VPFITE) VALUES (7, '1', '001', '0012', '00009', 10, 10);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (7, '1', '001', '0012', '00009');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('PI', 'Saida', 'IMPORTACAO', 'Importacao');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE,
                    TOTFRT, TOTSEG)
  VALUES (7, '2026-12-14', 60, 'Nao Concluido', 'Saida', 'PI', 'SP', 'Importacao', 3, '3.102', 0, 0, 0, 0);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA, CODPFA, UFEGER, MODPFA, REGTRBEMP, CODCF1, QTIGER, SEQITE,
                    TOTFRT, TOTSEG)
  VALUES (8, '2026-12-14', 61, 'Nao Concluido', 'Saida', 'PI', 'SP', 'Importacao', 3, '3.102', 0, 0, 0, 0);
)";

const ChaveOutraNota kImportacao{7, QDate(2026, 12, 14), 60};
const ChaveOutraNota kOutraEmpresa{8, QDate(2026, 12, 14), 61};

QString xlsDados(const QString &nome)
{
    return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/othernotes/data/") + nome;
}

int conta(const QString &sql) { return Database::scalar(sql).toInt(); }

/// An item of a note written straight to the table; its ID_FATGE2.
int poeItem(const ChaveOutraNota &n, const QString &cfo, const QString &pro = QStringLiteral("00009"))
{
    QSqlQuery q = Database::exec(
        QStringLiteral("INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODTAM, CODCOR, CODCFO,"
                       " QTPGE2, VLUGE2) VALUES (:E, :D, :N, '1', '001', '0012', :P, 'UN', 'UN', :C, 1, 10) RETURNING ID_FATGE2"),
        {{QStringLiteral("E"), n.codEmp}, {QStringLiteral("D"), n.dteGer}, {QStringLiteral("N"), n.numGer},
         {QStringLiteral("P"), pro}, {QStringLiteral("C"), cfo}});
    return q.next() ? q.value(0).toInt() : 0;
}

QVariantMap diCompleta(int item)
{
    QVariantMap d = DeclaracoesImportacao::novaDeclaracao(item);
    d.insert(QStringLiteral("NUMDI"), QStringLiteral("2611111111"));
    d.insert(QStringLiteral("LOCALDESEMB"), QStringLiteral("SANTOS"));
    d.insert(QStringLiteral("UFDESEMB"), QStringLiteral("SP"));
    d.insert(QStringLiteral("CODEXPORT"), QStringLiteral("EXP01"));
    return d;
}

int poeDeclaracao(int item, bool comAdicao)
{
    const int id = DeclaracoesImportacao::gravaDeclaracao(diCompleta(item)).value(QStringLiteral("ID_DI")).toInt();
    if (comAdicao) {
        QVariantMap a = DeclaracoesImportacao::novaAdicao(id, QStringLiteral("001.0012.00009"));
        a.insert(QStringLiteral("NADICAO"), 1);
        DeclaracoesImportacao::gravaAdicao(a);
    }
    return id;
}

/// One data row of the import sheet (42 columns).
QList<QVariant> linhaSheet(const QString &codigo, double qtd, double valor, const QVariant &nAdicao = 1.0,
                           const QString &numDi = QStringLiteral("2611111111"))
{
    QList<QVariant> l(42);
    l[0] = QStringLiteral("x");
    l[1] = codigo;
    l[2] = qtd;
    l[6] = 100.0;   // IPI base
    l[7] = 5.0;     // IPI rate
    l[8] = 18.0;    // ICMS rate
    l[13] = 80.0;   // PIS and COFINS bases
    l[16] = 90.0;   // ICMS base
    l[18] = 1.5;    // other expenses
    l[19] = nAdicao;
    l[20] = 1.0;    // addition sequence
    l[21] = numDi;
    l[22] = QDate(2011, 3, 1);
    l[23] = QDate(2011, 3, 4);
    l[24] = QStringLiteral("SP");
    l[25] = QStringLiteral("EXP-77");
    l[26] = QStringLiteral("PORTO DE SANTOS");
    l[27] = 200.0;  // import tax base
    l[28] = 20.0;   // import tax
    l[29] = 10.0;   // import tax rate
    l[30] = 3.0;    // customs expenses
    l[31] = 2.0;    // IOF
    l[32] = 2.1;    // PIS rate
    l[33] = 9.65;   // COFINS rate
    l[37] = QStringLiteral("00");
    l[38] = QStringLiteral("01");
    l[39] = QStringLiteral("01");
    l[41] = valor;
    return l;
}

LinhasPlanilha cabecalhoSheet()
{
    QList<QVariant> h(42);
    for (int i = 0; i < 42; ++i)
        h[i] = QStringLiteral("C%1").arg(i + 1);
    return {h};
}

} // namespace

class TstDeclaracoesImportacao : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void continuacao_data();
    void continuacao();
    void declaracaoObrigatorios_data();
    void declaracaoObrigatorios();
    void variasDeclaracoesPorItem();
    void itemExcluidoLevaDeclaracoes();
    void outraMesaNaDeclaracao_data();
    void outraMesaNaDeclaracao();
    void leCelulas_data();
    void leCelulas();
    void importa_data();
    void importa();
    void linhaSoComSuasEscritas();
    void notaFechadaNaoRecebePlanilha_data();
    void notaFechadaNaoRecebePlanilha();
    void linhaRuimDesfazTudo_data();
    void linhaRuimDesfazTudo();
    void planilhaSemLinhas();
    void arquivoQueNaoEPlanilha_data();
    void arquivoQueNaoEPlanilha();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QTemporaryDir> m_dir;
    QPointer<TfmManGer> m_mesaA;
    QPointer<TfmManGer> m_mesaB;
};

void TstDeclaracoesImportacao::initTestCase()
{
    registraTiposComerciais();
    registraOutrasNotas();
    registraDevolucoes();
    registraRma();
    registraCancelamento();
}

void TstDeclaracoesImportacao::init()
{
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture) + QString::fromLatin1(kFixtureImportacao));
    m_dir = std::make_unique<QTemporaryDir>();
}

void TstDeclaracoesImportacao::cleanup()
{
    for (QPointer<TfmManGer> *mesa : {&m_mesaA, &m_mesaB}) {
        if (!*mesa)
            continue;
        if (TfmManNge *e = (*mesa)->entradaAberta()) {
            e->NotaEmitida = QStringLiteral("S");
            e->close();
        }
        delete *mesa;
    }
    ModalRunner::clear();
    Respostas::limpa();
    LimpaGlobais();
    m_dir.reset();
    m_db.reset();
}

void TstDeclaracoesImportacao::continuacao_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("exige");
    QTest::addColumn<QString>("cenario");
    QTest::addColumn<QString>("titulo"); // empty: F12 goes on
    QTest::addColumn<QString>("lista");

    QTest::newRow("sem DI") << "Importacao" << true << "item3" << "Validação de DI" << "001.0012.00009";
    QTest::newRow("DI sem adicao") << "Importacao" << true << "item3+di" << "Validação de DI" << "001.0012.00009";
    QTest::newRow("DI e adicao") << "Importacao" << true << "item3+di+adicao" << "" << "";
    QTest::newRow("CFOP 5 sem DI") << "Importacao" << true << "item5" << "" << "";
    QTest::newRow("sem exigir") << "Outras" << false << "item3" << "" << "";
    QTest::newRow("DI de outra empresa nao conta") << "Importacao" << true << "item3+outra" << "Validação de DI" << "001.0012.00009";
    QTest::newRow("complemento sem referencia") << "Complemento" << false << "item5" << "Validação de referência" << "";
    QTest::newRow("devolucao minuscula") << "  devolucoes " << false << "item5" << "Validação de referência" << "";
    QTest::newRow("devolucao com referencia") << "Devolucoes" << false << "item5+ref" << "" << "";
    QTest::newRow("referencia de outra empresa nao conta") << "Devolucoes" << false << "item5+refoutra" << "Validação de referência" << "";
    QTest::newRow("DI antes da referencia") << "Complemento" << true << "item3" << "Validação de DI" << "001.0012.00009";
}

void TstDeclaracoesImportacao::continuacao()
{
    QFETCH(QString, modo);
    QFETCH(bool, exige);
    QFETCH(QString, cenario);
    QFETCH(QString, titulo);
    QFETCH(QString, lista);

    const int item = poeItem(kImportacao, cenario.startsWith(QLatin1String("item3")) ? QStringLiteral("3.102") : QStringLiteral("5.949"));
    QVERIFY(item > 0);
    if (cenario.contains(QLatin1String("+di")))
        poeDeclaracao(item, cenario.contains(QLatin1String("+adicao")));
    if (cenario.contains(QLatin1String("+outra")))
        poeDeclaracao(poeItem(kOutraEmpresa, QStringLiteral("3.102")), true);
    if (cenario.endsWith(QLatin1String("+ref")) || cenario.endsWith(QLatin1String("+refoutra"))) {
        const ChaveOutraNota &n = cenario.endsWith(QLatin1String("+ref")) ? kImportacao : kOutraEmpresa;
        Database::exec(QStringLiteral("INSERT INTO FATGER_REF (CODEMP, DTEGER, ID_FATGER, NFE_REF) VALUES (:E, :D, :N, :K)"),
                       {{QStringLiteral("E"), n.codEmp}, {QStringLiteral("D"), n.dteGer}, {QStringLiteral("N"), n.numGer},
                        {QStringLiteral("K"), QString(44, QLatin1Char('3'))}});
    }

    const std::optional<Recusa> r = DeclaracoesImportacao::confereContinuacao(kImportacao, exige, modo);
    QCOMPARE(r.has_value(), !titulo.isEmpty());
    if (!r)
        return;
    QCOMPARE(r->titulo, titulo);
    if (titulo.endsWith(QLatin1String(" DI")))
        QCOMPARE(r->mensagem, textos::itensSemDi() + QLatin1Char('\n') + lista + QLatin1Char('\n'));
    else
        QCOMPARE(r->mensagem, textos::referenciaObrigatoria());
}

void TstDeclaracoesImportacao::declaracaoObrigatorios_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("numero") << "NUMDI" << textos::numeroDiObrigatorio();
    QTest::newRow("local") << "LOCALDESEMB" << textos::localObrigatorio();
    QTest::newRow("uf") << "UFDESEMB" << textos::ufObrigatoria();
    QTest::newRow("exportador") << "CODEXPORT" << textos::exportadorObrigatorio();
}

void TstDeclaracoesImportacao::declaracaoObrigatorios()
{
    QFETCH(QString, coluna);
    QFETCH(QString, mensagem);
    QVariantMap d = diCompleta(1);
    QVERIFY(!DeclaracoesImportacao::confereDeclaracao(d));
    d.insert(coluna, QStringLiteral("   "));
    const std::optional<ErroCampo> e = DeclaracoesImportacao::confereDeclaracao(d);
    QVERIFY(e);
    QCOMPARE(e->mensagem, mensagem);
    QCOMPARE(e->campo, coluna);
}

void TstDeclaracoesImportacao::variasDeclaracoesPorItem()
{
    const int item = poeItem(kImportacao, QStringLiteral("3.102"));
    const QVariantMap primeira = DeclaracoesImportacao::gravaDeclaracao(diCompleta(item));
    // The second starts with the values of the first one typed.
    const QVariantMap nova = DeclaracoesImportacao::novaDeclaracao(item, primeira);
    QCOMPARE(nova.value(QStringLiteral("NUMDI")).toString(), QStringLiteral("2611111111"));
    QCOMPARE(nova.value(QStringLiteral("LOCALDESEMB")).toString(), QStringLiteral("SANTOS"));
    const QVariantMap segunda = DeclaracoesImportacao::gravaDeclaracao(nova);
    QVERIFY(primeira.value(QStringLiteral("ID_DI")).toInt() > 0);
    QVERIFY(segunda.value(QStringLiteral("ID_DI")).toInt() != primeira.value(QStringLiteral("ID_DI")).toInt());
    QCOMPARE(DeclaracoesImportacao::leDeclaracoes(item).size(), 2);
    QCOMPARE(segunda.value(QStringLiteral("TAB_ORIGEM")).toString(), QStringLiteral("FAT"));
    // A new addition shows the item's code as the maker's code; the number is required.
    QVariantMap a = DeclaracoesImportacao::novaAdicao(segunda.value(QStringLiteral("ID_DI")).toInt(), QStringLiteral("001.0012.00009"));
    QCOMPARE(a.value(QStringLiteral("CODFAB")).toString(), QStringLiteral("001.0012.00009"));
    QCOMPARE(DeclaracoesImportacao::confereAdicao(a)->mensagem, textos::adicaoObrigatoria());
    a.insert(QStringLiteral("NADICAO"), QStringLiteral("7"));
    const QVariantMap gravada = DeclaracoesImportacao::gravaAdicao(a);
    QCOMPARE(gravada.value(QStringLiteral("NADICAO")).toInt(), 7);
    QCOMPARE(gravada.value(QStringLiteral("NSEQADIC")).toInt(), 1);
    // Changing a stored declaration keeps its key.
    QVariantMap mudada = segunda;
    mudada.insert(QStringLiteral("LOCALDESEMB"), QStringLiteral("VIRACOPOS"));
    QCOMPARE(DeclaracoesImportacao::gravaDeclaracao(mudada).value(QStringLiteral("ID_DI")), segunda.value(QStringLiteral("ID_DI")));
    QCOMPARE(DeclaracoesImportacao::leDeclaracoes(item).size(), 2);
    DeclaracoesImportacao::excluiDeclaracao(segunda.value(QStringLiteral("ID_DI")).toInt());
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DIDET")), 0);
    QCOMPARE(DeclaracoesImportacao::leDeclaracoes(item).size(), 1);
}

void TstDeclaracoesImportacao::outraMesaNaDeclaracao_data()
{
    QTest::addColumn<QString>("coluna");   ///< what this desk changes
    QTest::addColumn<bool>("recusada");    ///< the other desk changed it too
    QTest::newRow("outra coluna: a da outra mesa fica") << "CODEXPORT" << false;
    QTest::newRow("a mesma coluna: recusada") << "LOCALDESEMB" << true;
}

// Another desk changed the place of clearance after this desk listed the declaration: what this
// desk writes goes over what it read, column by column; the other desk's change stays, or is
// reported when this desk changed the same column (never overwritten).
void TstDeclaracoesImportacao::outraMesaNaDeclaracao()
{
    QFETCH(QString, coluna);
    QFETCH(bool, recusada);
    const int item = poeItem(kImportacao, QStringLiteral("3.102"));
    const QVariantMap lida = DeclaracoesImportacao::gravaDeclaracao(diCompleta(item));
    const QVariant id = lida.value(QStringLiteral("ID_DI"));
    Database::exec(QStringLiteral("UPDATE DI SET LOCALDESEMB = 'PARANAGUA' WHERE ID_DI = :I"), {{QStringLiteral("I"), id}});
    QVariantMap minha = lida;
    minha.insert(coluna, QStringLiteral("MINHA"));
    bool conflito = false;
    try {
        DeclaracoesImportacao::gravaDeclaracao(minha, lida);
    } catch (const UpdateConflictError &) {
        conflito = true;
    }
    QCOMPARE(conflito, recusada);
    const QVariantMap agora = DeclaracoesImportacao::leDeclaracoes(item).value(0);
    QCOMPARE(agora.value(QStringLiteral("LOCALDESEMB")).toString(), QStringLiteral("PARANAGUA"));
    QCOMPARE(agora.value(QStringLiteral("CODEXPORT")).toString(),
             !recusada ? QStringLiteral("MINHA") : lida.value(QStringLiteral("CODEXPORT")).toString());
}

void TstDeclaracoesImportacao::itemExcluidoLevaDeclaracoes()
{
    const int item = poeItem(kImportacao, QStringLiteral("3.102"));
    poeDeclaracao(item, true);
    Database::exec(QStringLiteral("DELETE FROM FatGe2 WHERE ID_FATGE2 = :I"), {{QStringLiteral("I"), item}});
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DI")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DIDET")), 0);
}

void TstDeclaracoesImportacao::leCelulas_data()
{
    QTest::addColumn<QString>("extensao");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("ods") << "ods";
    QTest::newRow("xls") << "xls";
}

void TstDeclaracoesImportacao::leCelulas()
{
    QFETCH(QString, extensao);
    QString arq = m_dir->filePath(QStringLiteral("celulas.") + extensao);
    if (extensao == QLatin1String("xls"))
        arq = xlsDados(QStringLiteral("celulas.xls")); // the same cells, written by an .xls writer
    else
        QVERIFY(gravaPlanilha(arq, {{QStringLiteral("Código"), QStringLiteral("Qtd"), QVariant(), QStringLiteral("Data")},
                                    {QStringLiteral("X001.0012.00009"), 12.0, 0.625, QDate(2011, 3, 1)},
                                    {QStringLiteral("12,5"), QStringLiteral("abc"), QString(), QStringLiteral("31/02/2011")}}));
    const Planilha p = Planilha::abre(arq);
    QCOMPARE(p.texto(1, 1), QStringLiteral("Código"));
    QCOMPARE(p.texto(1, 3), QString());
    QCOMPARE(p.texto(2, 1), QStringLiteral("X001.0012.00009"));
    QCOMPARE(p.texto(2, 2), QStringLiteral("12"));
    QCOMPARE(*p.numero(2, 3), 0.625);
    QCOMPARE(*p.data(2, 4), QDate(2011, 3, 1));
    QCOMPARE(*p.numero(3, 1), 12.5);
    QVERIFY(!p.numero(3, 2));
    QCOMPARE(*p.numero(9, 9), 0.0);          // an empty cell is 0
    QVERIFY(!p.data(3, 4));                  // no 31 February
    QVERIFY(p.data(9, 9)->isNull());         // an empty date
    QCOMPARE(p.texto(4, 1), QString());      // past the last row
}

void TstDeclaracoesImportacao::importa_data()
{
    QTest::addColumn<QString>("extensao");
    QTest::newRow("xlsx") << "xlsx";
    QTest::newRow("ods") << "ods";
    QTest::newRow("xls") << "xls";
}

void TstDeclaracoesImportacao::importa()
{
    QFETCH(QString, extensao);
    LinhasPlanilha l = cabecalhoSheet();
    l << linhaSheet(QStringLiteral("X001.0012.00009"), 2, 12.5)
      << linhaSheet(QStringLiteral("001.0012.00009"), 3, 7, 2.0, QStringLiteral("2622222222"))
      << linhaSheet(QStringLiteral("001.0012.00009"), 1, 1);
    l << QList<QVariant>{QVariant(), QStringLiteral("001.0012.00009")}; // column 1 empty: the end
    l << linhaSheet(QStringLiteral("001.0012.00009"), 9, 9);           // never read
    QString arq = m_dir->filePath(QStringLiteral("itens.") + extensao);
    if (extensao == QLatin1String("xls"))
        arq = xlsDados(QStringLiteral("itens.xls")); // these rows, written by an .xls writer
    else
        QVERIFY(gravaPlanilha(arq, l));

    ItensOutraNota itens(kImportacao, VarianteItens::NFe);
    itens.releCabecalho();
    const int antes = itens.cabecalho().qtiGer;
    // The NF-e request read before the import, and its statements.
    const ChaveNota nota{kImportacao.codEmp, kImportacao.dteGer, kImportacao.numGer, 0, 0, 0};
    quint64 marca = Database::statementsRun();
    const std::optional<nfe::NotaPedido> pedidoAntes = nfe::leNotaPedidoOutras(nota);
    const quint64 leituraAntes = Database::statementsRun() - marca;
    QVERIFY(pedidoAntes);
    const ImportacaoPlanilhaItens::Resultado r = ImportacaoPlanilhaItens(itens).importa(Planilha::abre(arq));
    QVERIFY2(r.ok(), qPrintable(r.erro));
    QCOMPARE(r.importados, 3);
    QCOMPARE(itens.cabecalho().qtiGer, antes + 3);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DI")), 3);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DIDET")), 3);

    const QList<QVariantMap> lidos = itens.leItens();
    QCOMPARE(lidos.size(), 3);
    const QVariantMap &i1 = lidos.first();
    QCOMPARE(i1.value(QStringLiteral("CODGRU")).toString(), QStringLiteral("001"));
    QCOMPARE(i1.value(QStringLiteral("CODSUB")).toString(), QStringLiteral("0012"));
    QCOMPARE(i1.value(QStringLiteral("CODPRO")).toString(), QStringLiteral("00009"));
    QCOMPARE(i1.value(QStringLiteral("VLUGE2")).toDouble(), 12.5);    // the sheet's, not the product's 10
    QCOMPARE(i1.value(QStringLiteral("TOTGE2")).toDouble(), 25.0);
    QCOMPARE(i1.value(QStringLiteral("CODST2")).toString(), QStringLiteral("00"));
    QCOMPARE(i1.value(QStringLiteral("VLRIMPII")).toDouble(), 20.0);
    QCOMPARE(i1.value(QStringLiteral("ALIQCOF")).toDouble(), 9.65);
    QCOMPARE(i1.value(QStringLiteral("BAIPIS")).toDouble(), 80.0);
    QCOMPARE(i1.value(QStringLiteral("CSTPIS")).toString(), QStringLiteral("01"));

    const QList<QVariantMap> di = DeclaracoesImportacao::leDeclaracoes(lidos.at(1).value(QStringLiteral("ID_FATGE2")).toInt());
    QCOMPARE(di.size(), 1);
    QCOMPARE(di.first().value(QStringLiteral("NUMDI")).toString(), QStringLiteral("2622222222"));
    QCOMPARE(di.first().value(QStringLiteral("DATADI")).toDate(), QDate(2011, 3, 1));
    QCOMPARE(di.first().value(QStringLiteral("DATADESEMB")).toDate(), QDate(2011, 3, 4));
    QCOMPARE(di.first().value(QStringLiteral("LOCALDESEMB")).toString(), QStringLiteral("PORTO DE SANTOS"));
    QCOMPARE(di.first().value(QStringLiteral("UFDESEMB")).toString(), QStringLiteral("SP"));
    QCOMPARE(di.first().value(QStringLiteral("CODEXPORT")).toString(), QStringLiteral("EXP-77"));
    const QList<QVariantMap> ad = DeclaracoesImportacao::leAdicoes(di.first().value(QStringLiteral("ID_DI")).toInt());
    QCOMPARE(ad.size(), 1);
    QCOMPARE(ad.first().value(QStringLiteral("NADICAO")).toInt(), 2);
    QCOMPARE(ad.first().value(QStringLiteral("NSEQADIC")).toInt(), 1);
    QCOMPARE(ad.first().value(QStringLiteral("CODFAB")).toString(), QStringLiteral("EXP-77"));
    QVERIFY(ad.first().value(QStringLiteral("QTDE")).isNull());
    // The imported items pass the declaration check of F12.
    QVERIFY(!DeclaracoesImportacao::confereContinuacao(kImportacao, true, QStringLiteral("Importacao")));

    // The request reads the declarations and additions of every item in one statement: as many
    // statements with three more items, each carrying its own declaration and addition.
    marca = Database::statementsRun();
    const std::optional<nfe::NotaPedido> pedido = nfe::leNotaPedidoOutras(nota);
    QCOMPARE(Database::statementsRun() - marca, leituraAntes);
    QVERIFY(pedido);
    QCOMPARE(pedido->itens.size(), pedidoAntes->itens.size() + 3);
    QStringList declaracoes;
    for (const nfe::ItemPedido &i : pedido->itens)
        for (const nfe::DeclaracaoPedido &d : i.declaracoes) {
            QStringList adicoes;
            for (const nfe::AdicaoPedido &a : d.adicoes)
                adicoes << a.adicao + QLatin1Char('/') + a.sequencia + QLatin1Char('/') + a.fabricante;
            declaracoes << d.numero + QLatin1Char(':') + adicoes.join(QLatin1Char(','));
        }
    QCOMPARE(declaracoes, (QStringList{QStringLiteral("2611111111:1/1/EXP-77"), QStringLiteral("2622222222:2/1/EXP-77"),
                                       QStringLiteral("2611111111:1/1/EXP-77")}));
}

// A row costs only its own work: the item and its declaration with the addition. Its row and the
// note's header are not read back after each row (the header is read once, when the sheet is
// done), and the note's state is checked at the first row only: the sheet's one transaction reads
// one snapshot, so the state cannot read differently at a later row.
void TstDeclaracoesImportacao::linhaSoComSuasEscritas()
{
    auto comandos = [this](int linhas) -> quint64 {
        LinhasPlanilha l = cabecalhoSheet();
        for (int i = 1; i <= linhas; ++i)
            l << linhaSheet(QStringLiteral("001.0012.00009"), i, 5);
        const QString arq = m_dir->filePath(QStringLiteral("linhas%1.xlsx").arg(linhas));
        if (!gravaPlanilha(arq, l))
            return 0;
        const Planilha planilha = Planilha::abre(arq);
        ItensOutraNota itens(kImportacao, VarianteItens::NFe);
        const quint64 marca = Database::statementsRun();
        const ImportacaoPlanilhaItens::Resultado r = ImportacaoPlanilhaItens(itens).importa(planilha);
        const quint64 feitos = Database::statementsRun() - marca;
        return r.ok() && r.importados == linhas ? feitos : 0;
    };
    // The first import reads what a process reads once (the table's columns); the others count.
    QVERIFY(comandos(1) > 0);
    const quint64 duasLinhas = comandos(2);
    const quint64 cincoLinhas = comandos(5);
    QVERIFY(duasLinhas > 0 && cincoLinhas > 0);
    QCOMPARE(cincoLinhas - duasLinhas, quint64(3 * 2));
}

void TstDeclaracoesImportacao::notaFechadaNaoRecebePlanilha_data()
{
    QTest::addColumn<bool>("cancelada");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("emitida") << false << "Faturado";
    QTest::newRow("cancelada") << true << "Cancelado";
}

// An other-type NF-e of the demo's NF-e company made by keys in its entry form (desk A: F4, the
// header, the item) and issued by F12 through its steps, then for "cancelada" cancelled by keys
// in the notes' cancellation (its number never sent: voided through the NF-e program). Desk B
// had the note open in its own entry form before the issue. The import is then refused on that
// note with the item entry's message and nothing written; desk A's form, on the next note,
// offers no import, and desk B's, still on the closed note, tells it at once instead of asking
// for a workbook it would then refuse.
void TstDeclaracoesImportacao::notaFechadaNaoRecebePlanilha()
{
    QFETCH(bool, cancelada);
    QFETCH(QString, situacao);
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    const envio::PastasNFe pastas(QStringLiteral(QUARVEL_NFE_PROGRAMA));
    LimpaGlobais();
    gDireitos = QStringLiteral("SSSSS");
    ContextoAtual().codEmp = 40;
    ContextoAtual().codUsu = 7;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().flgDel = QStringLiteral("Nao");
    Respostas::limpa();

    // Desk A: the note entered, its item stored.
    m_mesaA = entradaNFe::abreNavegador();
    TfmManNge *a = entradaNFe::novaNota(*m_mesaA);
    QVERIFY(a);
    entradaNFe::digitaCabecalho(*a, QStringLiteral("401"), QStringLiteral("OUT5949"));
    if (QTest::currentTestFailed())
        return;
    const ChaveOutraNota fechada{40, a->FatGer->value(QStringLiteral("DTEGER")).toDate(),
                                 a->FatGer->value(QStringLiteral("NUMGER")).toInt()};
    QVERIFY(fechada.numGer > 0);
    const QVariantMap chave{{QStringLiteral("E"), fechada.codEmp}, {QStringLiteral("D"), fechada.dteGer},
                            {QStringLiteral("N"), fechada.numGer}};
    const auto itensDaNota = [&chave] {
        return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM FatGe2 WHERE CODEMP = :E AND DTEGER = :D AND NUMGER = :N"),
                                chave)
            .toInt();
    };
    entradaNFe::digitaProduto(*a->Itens);
    if (QTest::currentTestFailed())
        return;
    entradaNFe::digita(a->Itens->edCstPis, QStringLiteral("49"));
    entradaNFe::digita(a->Itens->edCstCof, QStringLiteral("49"));
    entradaNFe::enter(a->Itens->EdObsGe2);
    QCOMPARE(itensDaNota(), 1);

    // Desk B opens the same note (F3) before it is issued: its items, a new item begun.
    m_mesaB = entradaNFe::abreNavegador();
    m_mesaB->bbPesquisa->click();
    QVERIFY(m_mesaB->FatGer->locate(QStringLiteral("NUMGER"), fechada.numGer));
    m_mesaB->bEditar->click();
    QPointer<TfmManNge> b = m_mesaB->entradaAberta();
    QVERIFY(b);
    b->Panel1Exit();
    QVERIFY(b->Itens->itens());
    b->Itens->grGe2->setCurrentCell(0, 0);
    QTest::keyClick(b->Itens->grGe2, Qt::Key_Down);
    QVERIFY(b->Itens->editando());

    // Desk A issues it.
    QApplication::setActiveWindow(a);
    int numero = 0;
    entradaNFe::emitePelosPassos(*a->Itens, QStringLiteral("REMESSA PARA DEMONSTRACAO"), numero);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(numero > 0, qPrintable(Respostas::ultima().texto()));
    QCOMPARE(ModalRunner::pending(), 0);
    if (cancelada) {
        cancelamento::cancelaPeloNavegador(numero, "FG", "remessa desfeita pelo cliente");
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(Database::cleaned(Database::scalar(
                 QStringLiteral("SELECT SITGER FROM FatGer WHERE CODEMP = :E AND DTEGER = :D AND NUMGER = :N"), chave))
                 .toString(),
             situacao);
    const int declaracoes = conta(QStringLiteral("SELECT COUNT(*) FROM DI"));

    // Desk A's form went on to a new note: Ctrl+A in the item class box opens nothing.
    const qsizetype dialogos = ModalRunner::history().size();
    QTest::keyClick(a->Itens->EdCodClp, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(ModalRunner::history().size(), dialogos);

    // Desk B, still on the closed note: Ctrl+A is refused at once, no workbook asked for.
    QApplication::setActiveWindow(b);
    QString oferecido;
    Respostas::responde([&oferecido](QDialog *d) {
        oferecido = QString::fromLatin1(d->metaObject()->className());
        d->reject();
    });
    QTest::keyClick(b->Itens->EdCodClp, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(oferecido, QStringLiteral("QMessageBox"));
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Importação"));
    QCOMPARE(Respostas::ultima().texto(), textos::notaEmitida());

    // The import itself on the closed note: refused at its first row, nothing written.
    LinhasPlanilha l = cabecalhoSheet();
    l << linhaSheet(QStringLiteral("004.0001.00001"), 2, 12.5) << linhaSheet(QStringLiteral("004.0001.00001"), 1, 1);
    const QString arq = m_dir->filePath(QStringLiteral("fechada.xlsx"));
    QVERIFY(gravaPlanilha(arq, l));
    ItensOutraNota itens(fechada, VarianteItens::NFe);
    const ImportacaoPlanilhaItens::Resultado r = ImportacaoPlanilhaItens(itens).importa(Planilha::abre(arq));
    QVERIFY(!r.ok());
    QVERIFY2(r.erro.startsWith(QLatin1String("Linha 2 da planilha")), qPrintable(r.erro));
    QVERIFY2(r.erro.contains(textos::notaEmitida()), qPrintable(r.erro));
    QCOMPARE(r.importados, 0);
    QCOMPARE(itensDaNota(), 1);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DI")), declaracoes);
}

void TstDeclaracoesImportacao::linhaRuimDesfazTudo_data()
{
    QTest::addColumn<int>("coluna"); // from 1
    QTest::addColumn<QVariant>("valor");
    QTest::addColumn<QString>("trecho");

    QTest::newRow("adicao vazia") << 20 << QVariant() << "coluna 20";
    QTest::newRow("adicao com SQL") << 20 << QVariant(QStringLiteral("1); DELETE FROM DI; --")) << "coluna 20";
    QTest::newRow("adicao fracionada") << 20 << QVariant(1.5) << "coluna 20";
    QTest::newRow("sequencia nao numerica") << 21 << QVariant(QStringLiteral("a")) << "coluna 21";
    QTest::newRow("quantidade em texto") << 3 << QVariant(QStringLiteral("dois")) << "coluna 3";
    QTest::newRow("data invalida") << 23 << QVariant(QStringLiteral("31/02/2011")) << "coluna 23";
    QTest::newRow("numero da DI longo") << 22 << QVariant(QStringLiteral("12345678901")) << "coluna 22";
    QTest::newRow("produto desconhecido") << 2 << QVariant(QStringLiteral("001.0012.00077")) << "";
    QTest::newRow("grupo desconhecido") << 2 << QVariant(QStringLiteral("999.0012.00009")) << "Grupo";
}

void TstDeclaracoesImportacao::linhaRuimDesfazTudo()
{
    QFETCH(int, coluna);
    QFETCH(QVariant, valor);
    QFETCH(QString, trecho);
    LinhasPlanilha l = cabecalhoSheet();
    l << linhaSheet(QStringLiteral("001.0012.00009"), 2, 12.5);
    QList<QVariant> ruim = linhaSheet(QStringLiteral("001.0012.00009"), 1, 1);
    ruim[coluna - 1] = valor;
    l << ruim << linhaSheet(QStringLiteral("001.0012.00009"), 1, 1);
    const QString arq = m_dir->filePath(QStringLiteral("ruim.xlsx"));
    QVERIFY(gravaPlanilha(arq, l));

    ItensOutraNota itens(kImportacao, VarianteItens::NFe);
    const ImportacaoPlanilhaItens::Resultado r = ImportacaoPlanilhaItens(itens).importa(Planilha::abre(arq));
    QVERIFY(!r.ok());
    QVERIFY2(r.erro.startsWith(QLatin1String("Linha 3 da planilha")), qPrintable(r.erro));
    QVERIFY2(r.erro.contains(trecho), qPrintable(r.erro));
    QVERIFY(r.erro != ImportacaoPlanilhaItens::sucesso());
    QCOMPARE(r.importados, 0);
    // Everything of the rows before was rolled back with it.
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe2")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DI")), 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM DIDET")), 0);
    QCOMPARE(itens.cabecalho().qtiGer, 0);
    QCOMPARE(conta(QStringLiteral("SELECT QTIGER FROM FatGer WHERE CODEMP = 7 AND NUMGER = 60")), 0);
}

void TstDeclaracoesImportacao::planilhaSemLinhas()
{
    LinhasPlanilha l = cabecalhoSheet();
    l << QList<QVariant>{QVariant(), QStringLiteral("001.0012.00009"), 1.0};
    const QString arq = m_dir->filePath(QStringLiteral("vazia.ods"));
    QVERIFY(gravaPlanilha(arq, l));
    ItensOutraNota itens(kImportacao, VarianteItens::NFe);
    const ImportacaoPlanilhaItens::Resultado r = ImportacaoPlanilhaItens(itens).importa(Planilha::abre(arq));
    QVERIFY(r.ok());
    QCOMPARE(r.importados, 0);
    QCOMPARE(conta(QStringLiteral("SELECT COUNT(*) FROM FatGe2")), 0);
}

void TstDeclaracoesImportacao::arquivoQueNaoEPlanilha_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    const QString naoLeu = QString::fromUtf8("Não foi possível ler a planilha");
    QTest::newRow("xls") << "texto.xls" << naoLeu;
    QTest::newRow("xlsx") << "texto.xlsx" << naoLeu;
    QTest::newRow("ods") << "texto.ods" << naoLeu;
    QTest::newRow("csv") << "texto.csv" << QString::fromUtf8("Tipo de planilha não reconhecido");
    // A real workbook cut short (half of it lost in a copy).
    QTest::newRow("xls cortado") << "itens.xls" << naoLeu;
}

void TstDeclaracoesImportacao::arquivoQueNaoEPlanilha()
{
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    const QString arq = m_dir->filePath(nome);
    QFile f(arq);
    QVERIFY(f.open(QIODevice::WriteOnly));
    if (QString::fromLatin1(QTest::currentDataTag()).endsWith(QLatin1String("cortado"))) {
        QFile inteiro(xlsDados(nome));
        QVERIFY(inteiro.open(QIODevice::ReadOnly));
        f.write(inteiro.readAll().left(2048));
    } else {
        f.write(QByteArray(5000, 'x'));
    }
    f.close();
    try {
        Planilha::abre(arq);
        QFAIL("a file that is no workbook was read");
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromStdString(e.what()).startsWith(mensagem), e.what());
    }
}

QUARVEL_TEST_MAIN(TstDeclaracoesImportacao)
#include "tst_declaracoes_importacao.moc"
