// The NF-e data of a note without a window: loading the three note families, the statements a
// save produces and the save itself, on a fresh database.

#include <memory>

#include <QSqlQuery>
#include <QTest>

#include "TestDatabase.h"
#include "dadosnfe_fixture.h"
#include "invoice/TiposComerciais.h"
#include "nfe/CalculoNFe.h"
#include "nfe/CarregaNFe.h"
#include "nfe/GravaNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

using namespace nfe;

namespace QTest {
// QTest shows a compared Decimal through this specialization when a QCOMPARE fails. It has to
// stand before the first QCOMPARE on a Decimal, because a template may not be specialized once it
// has been instantiated for that type.
template <>
inline char *toString(const Decimal &d)
{
    // QTest frees the returned text with delete[], so it has to be a copy made by qstrdup and not
    // a pointer into the temporary byte array.
    return qstrdup(d.toString().toUtf8().constData());
}
}

namespace {
// The result of fromC is dereferenced at once, so the literal has to be a number that fromC can
// read, with a point before the decimals.
Decimal dec(const char *texto) { return *Decimal::fromC(QString::fromLatin1(texto)); }

/// A note of an origin.
struct NotaDe
{
    // The origin picks the kind that loads the note and that kind reads the key, so both have to
    // belong to the same family.
    Origem origem;
    ChaveNota chave;
};
// The key is company, release date, release number, SEQLIB and SEQFAT, in this order. The fixture
// has release 500 invoiced twice: 1 and 2 find a note, 3 finds none.
NotaDe chaveFP(int seqFat) { return {Origem::FatPed, {77, QDate(2026, 12, 10), 500, 1, seqFat}}; }
// The number is the NUMGER of FatGer. The last two parts of the key are left out, and
// carregaOutraNota expects SEQLIB to read 0 for such a note.
NotaDe chaveFG() { return {Origem::FatGer, {77, QDate(2026, 12, 11), 900}}; }
// A store-front note is identified by its ID_LOJFAT, here 300, so the key goes with company 0 and
// a null date.
NotaDe chaveLF() { return {Origem::LojFat, {0, {}, 300}}; }

/// Read as the data editor reads it: through the kind of the origin's tag.
std::optional<DadosNFe> carregaNFe(const NotaDe &k) { return TiposNota::daEdicaoNFe(siglaOrigem(k.origem))->leDados(k.chave); }

// Throws for a note that is not there, so that a test stops at the load and not at the dereference
// of an empty optional. notaAusente calls carregaNFe itself for this reason.
DadosNFe carrega(const NotaDe &k)
{
    const std::optional<DadosNFe> d = carregaNFe(k);
    if (!d)
        throw std::runtime_error("nota não encontrada");
    return *d;
}

// Reads one value straight from the database, past the loader, for columns such as LIBERA_RESP and
// for the exact text of a stored number.
QVariant valor(const QString &sql) { return Database::scalar(sql); }

}

// QTest calls init and cleanup around each test function and, where a _data function exists,
// around each of its rows. A row may therefore change its note without the next row seeing it,
// while the registrations of initTestCase are made once and stay.
class TestDadosNFe : public QObject
{
    Q_OBJECT

private slots:
    // the families register their kinds, the data editor's rows among them, as the program does
    void initTestCase()
    {
        // carregaNFe calls leDados through what daEdicaoNFe returns for a tag, so the kinds have
        // to be registered before the first load.
        registraTiposComerciais();
        registraOutrasNotas();
    }
    void init();
    void cleanup();

    // loading
    void carregaFaturamentoPelaSequencia();
    void carregaOutraNota();
    void carregaNotaDeLoja();
    void notaAusente();
    void listas();
    void notasDaDemonstracao();

    // saving
    void planoDeGravacao_data();
    void planoDeGravacao();
    void gravaFaturamentoSemTocarOOutro();
    void gravaOutraNotaENotaDeLoja();
    void recusasNaoGravamNada_data();
    void recusasNaoGravamNada();
    void alteracaoDeOutraMesaNaoESobrescrita();
    void notaEmitidaGuardaSeusDadosFiscais();
    void nfeNaoAutorizadaPodeSerCorrigida_data();
    void nfeNaoAutorizadaPodeSerCorrigida();
    void colunasGemeasGravadasJuntas_data();
    void colunasGemeasGravadasJuntas();
    void parcelasConferidasComONovoTotal_data();
    void parcelasConferidasComONovoTotal();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestDadosNFe::init() { m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kFixtureDadosNFe)); }

// The old database has to go here. The assignment in init builds the new object first and destroys
// the old one afterwards, so without this reset two test databases would exist at the same time.
void TestDadosNFe::cleanup() { m_db.reset(); }

// --- loading ----------------------------------------------------------------------------------

void TestDadosNFe::carregaFaturamentoPelaSequencia()
{
    const DadosNFe um = carrega(chaveFP(1));
    const CabecalhoNFe &c = um.cabecalho;
    QCOMPARE(c.TAB, QString("FP"));
    QCOMPARE(c.NUMNOT, 1501);
    QCOMPARE(c.CHAVEACE, QString("35261211222333000181550010000015011000015010"));
    QCOMPARE(c.NATOPE, QString("Venda"));
    QCOMPARE(c.SEQFAT, 1);
    QCOMPARE(c.INSEMP, QString("110042490111"));
    QCOMPARE(c.NOMCLI, QString("DROGARIA PINHEIROS LTDA"));
    QCOMPARE(c.DTEEMISSAO, QDate(2026, 12, 10));
    QCOMPARE(c.DTEENTSAI, QDate(2026, 12, 11));
    QCOMPARE(c.FONCLI, QString("113333-4444"));
    QCOMPARE(c.NOMPAI, QString("BRASIL"));
    QCOMPARE(c.ID_FINPAI, 1058);
    QCOMPARE(c.FRTPORCONTA, QString("1"));
    QCOMPARE(c.PESBRT, dec("12.5"));
    QCOMPARE(c.VLRTOTPRO, dec("479.11"));
    // INDIC_CF is optional because a stored 0 and an empty field are different things: the 0 is a
    // value, while an empty one makes a save leave the column as it is (see planoDeGravacao).
    QCOMPARE(c.INDIC_CF, std::optional<int>(0));
    QCOMPARE(c.VLRIMPI, Decimal());
    QCOMPARE(um.itens.size(), 2);
    QCOMPARE(um.itens.at(0).PRODUTO, QString("A001000100001"));
    QCOMPARE(um.itens.at(0).DESCRICAOPRO, QString("PARAFUSO SEXTAVADO 1/4 X 2"));
    // 340.00 is the quantity 200 at the price 1.7. The other 139.11 of the product total 479.11
    // equals three times the 46.37 of the second item.
    QCOMPARE(um.itens.at(0).VALLIQ, dec("340.00"));
    QCOMPARE(um.itens.at(1).VALUNITARIO, dec("46.37"));
    QCOMPARE(um.itens.at(1).PERPIS, dec("1.65"));
    QCOMPARE(um.itens.at(1).CODDESONERACAO, QString("0")); // null in the table
    QCOMPARE(um.itens.at(1).NROPE2, 2);
    // The direction comes from the items, not from the header: this note gives an exit, the items
    // of the FatGer note below give an entry.
    QCOMPARE(nfe::direcaoDanfe(um.itens), QString("1 - Saída"));

    // The second invoicing of the same release: its own header and its own item.
    const DadosNFe dois = carrega(chaveFP(2));
    QCOMPARE(dois.cabecalho.NUMNOT, 1502);
    QCOMPARE(dois.cabecalho.VLRTOTPRO, dec("170.00"));
    QCOMPARE(dois.itens.size(), 1);
    QCOMPARE(dois.itens.at(0).VALLIQ, dec("170.00"));
    QCOMPARE(dois.itens.at(0).SEQFAT, 2);
}

void TestDadosNFe::carregaOutraNota()
{
    const DadosNFe d = carrega(chaveFG());
    QCOMPARE(d.cabecalho.TAB, QString("FG"));
    // The header has one set of field names for the three families: NUMRES holds the NUMGER of an
    // other-type note, and OB1FAT below holds its OB1GER.
    QCOMPARE(d.cabecalho.NUMRES, 900);
    QCOMPARE(d.cabecalho.SEQLIB, 0);
    QCOMPARE(d.cabecalho.BCICM, dec("300"));
    QCOMPARE(d.cabecalho.VLRTOTPRO, dec("300"));
    QCOMPARE(d.cabecalho.VLRIMPI, dec("10"));
    QCOMPARE(d.cabecalho.TOT_FCPUFDEST, dec("1.5"));
    QCOMPARE(d.cabecalho.OB1FAT, QString("IMPORTACAO DIRETA"));
    QCOMPARE(d.itens.size(), 2);
    QCOMPARE(d.itens.at(0).VLRIMP, dec("10"));
    QCOMPARE(d.itens.at(0).CODDESONERACAO, QString("9"));
    QCOMPARE(d.itens.at(1).VLRIMP, Decimal()); // null reads 0
    QCOMPARE(d.itens.at(1).DESCRICAOPRO, QString("PECA AVULSA SEM CADASTRO"));
    QCOMPARE(nfe::direcaoDanfe(d.itens), QString("0 - Entrada"));
}

void TestDadosNFe::carregaNotaDeLoja()
{
    const DadosNFe d = carrega(chaveLF());
    const CabecalhoNFe &c = d.cabecalho;
    // The tag kept in the data is LJ, although the tables of this family are LojFat and LojFa2.
    QCOMPARE(c.TAB, QString("LJ"));
    QCOMPARE(c.NOMCLI, QString("CONSUMIDOR BALCAO"));
    QCOMPARE(c.BCPIS, dec("59.8"));
    QCOMPARE(c.BCCOFINS, dec("59.8"));
    QCOMPARE(c.HRESAIDA, QString("10:00:00"));
    QCOMPARE(c.TOT_FCPUFDEST, Decimal());
    // Both items, the one whose product is gone too (with no description).
    QCOMPARE(d.itens.size(), 2);
    QCOMPARE(d.itens.at(1).PRODUTO, QString("Z999999999999"));
    QCOMPARE(d.itens.at(1).DESCRICAOPRO, QString());
    QCOMPARE(d.itens.at(1).VALLIQ, dec("40"));
}

void TestDadosNFe::notaAusente()
{
    // An absent note gives an empty optional and no exception. The release exists here with SEQFAT
    // 1 and 2 only.
    QVERIFY(!carregaNFe(chaveFP(3)));
    // Company and number are those of chaveFG and the date is one day later, so this fails if the
    // date is left out of the search.
    QVERIFY(!carregaNFe({Origem::FatGer, {77, QDate(2026, 12, 12), 900}}));
    QVERIFY(!carregaNFe({Origem::LojFat, {0, {}, 301}}));
}

void TestDadosNFe::listas()
{
    const ListasNFe l = carregaListas(77);
    // The flag belongs to the company asked for: 77 has it, and the last check expects company 1
    // not to.
    QVERIFY(l.simplesNacional);
    QCOMPARE(l.origens, (QStringList{"0", "1", "2"}));
    // The NF-e's freight modes: its own codes, each once, each with its own label.
    QStringList codigos, textos;
    for (const auto &f : l.frete) {
        codigos << f.chave;
        // The label is looked up before it is added to textos, so a second mode with the same
        // label fails here and the message shows that label.
        QVERIFY2(!textos.contains(f.texto), qPrintable(f.texto));
        textos << f.texto;
    }
    QCOMPARE(codigos, (QStringList{"0", "1", "2", "3", "4", "9"}));
    QCOMPARE(l.frete.at(1).texto, QString("Contratação do Frete por conta do destinatário/remetente (FOB)"));
    QCOMPARE(l.desoneracao.first().texto, QString("0 - Sem desoneração"));
    QCOMPARE(l.desoneracao.last().chave, QString("12"));
    QCOMPARE(l.consumidorFinal.at(1).texto, QString("Consumidor final"));
    QVERIFY(!carregaListas(1).simplesNacional);
}

void TestDadosNFe::notasDaDemonstracao()
{
    // The fixture database of init has to be gone before the demonstration one is built, for the
    // same reason as in cleanup.
    m_db.reset();
    m_db = std::make_unique<TestDatabase>(true);
    const DadosNFe um = carrega({Origem::FatPed, {40, QDate(2026, 12, 12), 2040, 1, 1}});
    const DadosNFe dois = carrega({Origem::FatPed, {40, QDate(2026, 12, 12), 2040, 1, 2}});
    QCOMPARE(um.itens.size(), 2);
    QCOMPARE(dois.itens.size(), 1);
    QCOMPARE(um.cabecalho.NUMNOT, 4101);
    QCOMPARE(dois.cabecalho.NUMNOT, 4102);
    QCOMPARE(um.cabecalho.NOMPAI, QString("BRASIL"));
    const DadosNFe g = carrega({Origem::FatGer, {40, QDate(2026, 12, 13), 1, 0, 0}});
    QCOMPARE(g.itens.size(), 2);
    QCOMPARE(g.cabecalho.VLRIMPI, dec("55.00"));
    QCOMPARE(nfe::direcaoDanfe(g.itens), QString("0 - Entrada"));
    const DadosNFe l = carrega({Origem::LojFat, {0, {}, 4001, 0, 0}});
    QCOMPARE(l.itens.size(), 2);
    QCOMPARE(l.itens.at(1).DESCRICAOPRO, QString("AMOXICILINA 500MG CX 21 CAPS"));
    // Each passes the item check and saves as it is.
    for (const DadosNFe &d : {um, dois, g, l}) {
        // The loop variable is const, so the departure time is set on a copy; the rest is saved as
        // it was loaded. gravaNFe throws when it refuses a note, so the loop needs no comparison.
        DadosNFe c = d;
        c.cabecalho.HRESAIDA = "12:00:00";
        gravaNFe(c, 11);
    }
    // A new other-type note gets the number after the demo's (one numbering for every company).
    const int ultimo = valor("SELECT MAX(NUMGER) FROM FatGer").toInt();
    TestDatabase::run("INSERT INTO FatGer (CODEMP, DTEFAT) VALUES (40, '2026-12-13');");
    QCOMPARE(valor("SELECT MAX(NUMGER) FROM FatGer WHERE CODEMP = 40").toInt(), ultimo + 1);
}

// --- saving -----------------------------------------------------------------------------------

void TestDadosNFe::planoDeGravacao_data()
{
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("tabelaItens");
    QTest::addColumn<QStringList>("chaveItem");
    // The test uses these by position: the first is the unit price, the second the net value. The
    // others only have to be among the columns written.
    QTest::addColumn<QStringList>("colunasItem");
    QTest::addColumn<QString>("tabelaCab");
    // Position matters here too: 0 is the recipient's name, 1 the date of departure, 3 the
    // discount and 5 the first remark. A new column has to keep these places.
    QTest::addColumn<QStringList>("colunasCab");
    QTest::newRow("FP") << 0 << "FatPe2" << QStringList{"CODEMP", "NUMRES", "DTERES", "SEQLIB", "SEQFAT", "SEQPE2"}
                        << QStringList{"VLQPE2", "TOTPE2", "ALIQPIS", "CSTCOF"} << "FatPed"
                        << QStringList{"NOMNFE", "DTESDA", "ENDTRA", "TOTDSR", "INDIC_PRESENCA", "OB1FAT"};
    QTest::newRow("FG") << 1 << "FatGe2" << QStringList{"CODEMP", "NUMGER", "DTEGER", "SEQGE2"}
                        << QStringList{"VLUGE2", "TOTITE", "ALIQPIS", "CSTCOF", "CODDESONERACAO"} << "FatGer"
                        << QStringList{"NOMENT", "DTESDA", "ENDTRA", "TOTDESCINC", "INDIC_PRESENCA", "OB1GER"};
    QTest::newRow("LF") << 2 << "LojFa2" << QStringList{"ID_LOJFAT", "SEQPE2"}
                        << QStringList{"VLUPE2", "TOTPE2", "ALIQPIS", "CSTCOF"} << "LojFat"
                        << QStringList{"NOMCLI", "DTENFE", "ENDTRA", "TOTDESCINC", "INDIC_PRESENCA", "OB1FAT"};
}

void TestDadosNFe::planoDeGravacao()
{
    QFETCH(int, origem);
    QFETCH(QString, tabelaItens);
    QFETCH(QStringList, chaveItem);
    QFETCH(QStringList, colunasItem);
    QFETCH(QString, tabelaCab);
    QFETCH(QStringList, colunasCab);
    const NotaDe k = origem == 0 ? chaveFP(1) : origem == 1 ? chaveFG() : chaveLF();
    DadosNFe d = carrega(k);
    CabecalhoNFe &c = d.cabecalho;
    c.NOMCLI = "D'AVILA & FILHOS";
    c.DTEENTSAI = QDate(1899, 12, 30); // a date of "none": written as null
    c.ENDTRAS = "rua nova 5";
    // Half a cent is rounded up: 1.005 has to reach the discount column as 1.01.
    c.VLRDES = dec("1.005");
    c.INDIC_CF.reset();        // empty: left as stored
    c.INDIC_PRESENCA = 9;
    c.OB1FAT = "obs em minúsculas";
    ItemNFe &i = d.itens[0];
    i.VALUNITARIO = dec("12.5");
    i.VALLIQ = dec("1234.5");
    i.PERPIS = dec("0.65");
    i.CSTCOF = origem == 2 ? "" : "02"; // only a store-front item may go without
    // A blank code becomes the number 0 in FatGe2. In the other two families an unchanged or blank
    // code leaves the column out of the statement.
    i.CODDESONERACAO = " ";

    // The time is passed in, not taken from the clock, so the time in the mark can be compared
    // exactly.
    const QDateTime agora(QDate(2026, 12, 15), QTime(10, 0));
    const QList<EscritaNFe> plano = planoGravacao(d, 11, agora);
    // The note has two items in each of the three families, and item 1 was not touched: an
    // unchanged item gets no statement. The checks below rely on this order.
    QCOMPARE(plano.size(), 3); // the mark, the changed item, the header

    const EscritaNFe &marca = plano.at(0);
    QCOMPARE(marca.tabela, tabelaCab);
    // The mark goes to the header's table: the "S", the user's code and the time, which a save
    // leaves in LIBERA_RESP, LIBERA_CODUSU and LIBERA_DTEHRE.
    QCOMPARE(marca.colunas.size(), 3);
    QCOMPARE(marca.colunas.at(0).novo, QVariant("S"));
    QCOMPARE(marca.colunas.at(1).novo, QVariant(11));
    QCOMPARE(marca.colunas.at(2).novo, QVariant(agora));

    const EscritaNFe &ie = plano.at(1);
    QCOMPARE(ie.tabela, tabelaItens);
    QStringList chave;
    for (const auto &p : ie.chave)
        chave << p.first;
    // The key columns are compared whole and in order. A key without SEQFAT, for example, would
    // also reach the item of the release's other invoicing.
    QCOMPARE(chave, chaveItem);
    QStringList colunas;
    for (const ColunaGravada &cg : ie.colunas)
        colunas << cg.coluna;
    // QStringList::startsWith looks at the first element, so the unit price has to be the first
    // column of the item's statement.
    QVERIFY2(colunas.startsWith(colunasItem.first()), qPrintable(colunas.join(',')));
    for (const QString &col : colunasItem)
        QVERIFY2(colunas.contains(col), qPrintable(col + " in " + colunas.join(',')));
    // Gives the new value of a column, or a marker text when the statement does not have it. A
    // null QVariant could not serve as marker, because null is itself a value that gets written.
    const auto novo = [](const EscritaNFe &e, const QString &col) {
        for (const ColunaGravada &cg : e.colunas)
            if (cg.coluna == col)
                return cg.novo;
        return QVariant(QStringLiteral("<ausente>"));
    };
    // The text is compared, not the number, so that the decimals are checked as well: four for
    // prices and rates, two for values.
    QCOMPARE(novo(ie, colunasItem.at(0)).value<Decimal>().toString(), QString("12.5000"));
    QCOMPARE(novo(ie, colunasItem.at(1)).value<Decimal>().toString(), QString("1234.50"));
    QCOMPARE(novo(ie, "ALIQPIS").value<Decimal>().toString(), QString("0.6500"));
    QCOMPARE(novo(ie, "CSTCOF"), origem == 2 ? QVariant() : QVariant("02"));
    QCOMPARE(novo(ie, "CODDESONERACAO"), origem == 1 ? QVariant(0) : QVariant("<ausente>"));

    const EscritaNFe &ce = plano.at(2);
    QCOMPARE(ce.tabela, tabelaCab);
    colunas.clear();
    for (const ColunaGravada &cg : ce.colunas)
        colunas << cg.coluna;
    for (const QString &col : colunasCab)
        QVERIFY2(colunas.contains(col), qPrintable(col + " in " + colunas.join(',')));
    QVERIFY(!colunas.contains("INDIC_CF"));
    QCOMPARE(novo(ce, colunasCab.at(0)), QVariant("D'AVILA & FILHOS"));
    QVERIFY(novo(ce, colunasCab.at(1)).isNull());
    QCOMPARE(novo(ce, "ENDTRA"), QVariant("RUA NOVA 5"));
    QCOMPARE(novo(ce, colunasCab.at(3)).value<Decimal>().toString(), QString("1.01"));
    QCOMPARE(novo(ce, "INDIC_PRESENCA"), QVariant(9));
    QCOMPARE(novo(ce, colunasCab.at(5)), QVariant("OBS EM MINÚSCULAS"));
}

void TestDadosNFe::gravaFaturamentoSemTocarOOutro()
{
    DadosNFe d = carrega(chaveFP(2));
    d.cabecalho.NOMCLI = "D'AVILA";
    d.cabecalho.OB2FAT = "segunda linha";
    // The items of an invoicing are checked before a save, unlike those of a store-front note, so
    // this item gets its full set of tax fields.
    d.itens[0].NCM = "73181600";
    d.itens[0].CSTIPI = "53";
    d.itens[0].ORIG = "0";
    d.itens[0].CSTICMS = "00";
    d.itens[0].CSTPIS = "01";
    d.itens[0].CSTCOF = "01";
    d.itens[0].VALUNITARIO = dec("1.75");
    d.itens[0].VALLIQ = dec("175.00");
    OpcoesCalculo o;
    // With these two options calcula carries the item's new 175.00 into both header totals, which
    // were loaded before the change. gravaNFe then stores what d holds.
    o.cbTotPro = o.cbTotNot = true;
    calcula(d, o);
    gravaNFe(d, 11);

    const DadosNFe lido = carrega(chaveFP(2));
    QCOMPARE(lido.cabecalho.NOMCLI, QString("D'AVILA"));
    QCOMPARE(lido.cabecalho.OB2FAT, QString("SEGUNDA LINHA"));
    QCOMPARE(lido.cabecalho.VLRTOTPRO, dec("175.00"));
    QCOMPARE(lido.cabecalho.VLRTOTNOT, dec("175.00"));
    QCOMPARE(lido.itens.at(0).VALUNITARIO, dec("1.75"));
    QCOMPARE(lido.itens.at(0).VALLIQ, dec("175.00")); // the database did not recompute it
    QCOMPARE(lido.itens.at(0).NCM, QString("73181600"));
    // In SQL a concatenation with a null part is null, so this one comparison shows that both
    // columns were filled.
    QCOMPARE(valor("SELECT LIBERA_RESP || '/' || LIBERA_CODUSU FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 2"),
             QVariant("S/11"));
    QVERIFY(!valor("SELECT LIBERA_DTEHRE FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 2").isNull());

    // The first invoicing of the release is as it was: header, mark and its item of SEQPE2 1.
    const DadosNFe um = carrega(chaveFP(1));
    QCOMPARE(um.cabecalho.NOMCLI, QString("DROGARIA PINHEIROS LTDA"));
    QCOMPARE(um.itens.at(0).VALUNITARIO, dec("1.7"));
    QCOMPARE(um.itens.at(0).NCM, QString("73181500"));
    QVERIFY(valor("SELECT LIBERA_RESP FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1").isNull());
}

void TestDadosNFe::gravaOutraNotaENotaDeLoja()
{
    DadosNFe g = carrega(chaveFG());
    g.cabecalho.VLRIMPI = dec("11.11");
    g.cabecalho.FRTPORCONTA = "1";
    // This item was loaded with a null VLRIMP, read as 0, so the save has to fill a column that
    // was empty.
    g.itens[1].VLRIMP = dec("1.11");
    g.itens[1].CODDESONERACAO = "7";
    gravaNFe(g, 11);
    const DadosNFe g2 = carrega(chaveFG());
    QCOMPARE(g2.cabecalho.VLRIMPI, dec("11.11"));
    QCOMPARE(g2.cabecalho.FRTPORCONTA, QString("1"));
    QCOMPARE(g2.itens.at(1).VLRIMP, dec("1.11"));
    QCOMPARE(g2.itens.at(1).CODDESONERACAO, QString("7"));
    QCOMPARE(valor("SELECT LIBERA_CODUSU FROM FatGer WHERE NUMGER = 900"), QVariant(11));

    // A store-front note: its items are not checked (empty tax situations are written as null),
    // its emission date is its own column.
    DadosNFe l = carrega(chaveLF());
    // The date can change here because ID_LOJFAT alone is the key. For an other-type note the same
    // change is refused (see recusasNaoGravamNada).
    l.cabecalho.DTEEMISSAO = QDate(2026, 12, 13);
    l.cabecalho.HRESAIDA = "11:30:00";
    l.itens[0].VALLIQ = dec("19.90");
    gravaNFe(l, 12);
    const DadosNFe l2 = carrega(chaveLF());
    QCOMPARE(l2.cabecalho.DTEEMISSAO, QDate(2026, 12, 13));
    QCOMPARE(l2.cabecalho.HRESAIDA, QString("11:30:00"));
    QCOMPARE(l2.itens.at(0).VALLIQ, dec("19.90"));
    QVERIFY(valor("SELECT CSTIPI FROM LojFa2 WHERE ID_LOJFAT = 300 AND SEQPE2 = 1").isNull() == false);
    QCOMPARE(valor("SELECT LIBERA_RESP FROM LojFat WHERE ID_LOJFAT = 300"), QVariant("S"));
}

void TestDadosNFe::recusasNaoGravamNada_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("mensagem");
    // The index of the item in itens, counted from 0, or -1 when the refusal is about the header.
    QTest::addColumn<int>("item");
    QTest::newRow("item sem NCM valido") << 0
        << "A.001.0001.00001 - NCM : '7318' - Quantidade digitos diferente de 8 no NCM." << 0;
    QTest::newRow("data de emissao da chave")
        << 1 << "A \"Data da Emissão\" faz parte da chave da nota e não pode ser alterada." << -1;
    QTest::newRow("texto maior que a caixa")
        << 2 << "O campo \"Natureza da Operação\" aceita no máximo 60 caracteres: \"VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERACAO\"."
        << -1;
    QTest::newRow("CFOP maior que a coluna")
        << 3 << "O campo \"CFOP\" aceita no máximo 5 caracteres: \"5.102.1\"." << 1;
    QTest::newRow("valor que nao cabe")
        << 4 << "O valor 12345678901234.00 do campo \"Total da Nota\" excede o tamanho permitido." << -1;
}

void TestDadosNFe::recusasNaoGravamNada()
{
    QFETCH(int, caso);
    QFETCH(QString, mensagem);
    QFETCH(int, item);
    // The emission date is the date of the key of an other-type note (an invoicing's is its own
    // DTEFAT).
    DadosNFe d = carrega(caso == 1 ? chaveFG() : chaveFP(1));
    // A valid change goes along with each wrong value, so a save that wrote part of the note
    // before refusing would show in the checks at the end.
    d.cabecalho.NOMCLI = "OUTRO NOME"; // would be written
    switch (caso) {
    case 0: d.itens[0].NCM = "7318"; break;
    case 1: d.cabecalho.DTEEMISSAO = QDate(2026, 12, 14); break;
    case 2: d.cabecalho.NATOPE = "VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE TERCEIROS EM OPERACAO"; break;
    case 3: d.itens[1].CFOP = "5.102.1"; break;
    case 4: d.cabecalho.VLRTOTNOT = dec("12345678901234"); break;
    }
    try {
        gravaNFe(d, 11);
        QFAIL("gravou");
    } catch (const ErroGravacaoNFe &e) {
        QCOMPARE(e.mensagem(), mensagem);
        QCOMPARE(e.item(), item);
    }
    // The checks run for both families in every case. The name and the mark of FatPed matter for
    // the invoicing cases, the mark of FatGer for case 1.
    QCOMPARE(carrega(chaveFP(1)).cabecalho.NOMCLI, QString("DROGARIA PINHEIROS LTDA"));
    QVERIFY(valor("SELECT LIBERA_RESP FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1").isNull());
    QVERIFY(valor("SELECT LIBERA_RESP FROM FatGer WHERE NUMGER = 900").isNull());
}

void TestDadosNFe::alteracaoDeOutraMesaNaoESobrescrita()
{
    DadosNFe d = carrega(chaveFP(1));
    // The item is changed too, so that the plan has a mark and an item before the header. The
    // conflict is in the header, the last statement, and the two earlier ones have to be undone
    // with it.
    d.itens[0].DESC2 = "LOTE 43";
    d.cabecalho.NOMCLI = "NOME DESTA MESA";
    // Another desk changes the recipient's name meanwhile.
    TestDatabase::run("UPDATE FatPed SET NOMNFE = 'NOME DA OUTRA MESA' WHERE NUMRES = 500 AND SEQFAT = 1;");
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, gravaNFe(d, 11));
    // Nothing of the save stayed: the mark, the item, the header.
    QCOMPARE(carrega(chaveFP(1)).cabecalho.NOMCLI, QString("NOME DA OUTRA MESA"));
    QCOMPARE(carrega(chaveFP(1)).itens.at(0).DESC2, QString("LOTE 42"));
    QVERIFY(valor("SELECT LIBERA_RESP FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1").isNull());
}

void TestDadosNFe::notaEmitidaGuardaSeusDadosFiscais()
{
    // An issued invoicing: its NF-e data may be corrected, its fiscal totals are the database's
    // to keep (the note's integrity rules), and a refused save leaves nothing behind.
    TestDatabase::run("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x VARCHAR(10); BEGIN "
                      "x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1'); "
                      "UPDATE FatPed SET SITFAT = 'Faturado' WHERE NUMRES = 500 AND SEQFAT = 1; END^\nSET TERM ; ^\n");
    // Loaded after the note was issued, so the refusal below comes from the rules for issued notes
    // and not from data that changed since the load.
    DadosNFe d = carrega(chaveFP(1));
    d.cabecalho.NOMCLI = "DROGARIA PINHEIROS S/A";
    d.cabecalho.VLRTOTNOT = dec("480.00");
    QVERIFY_THROWS_EXCEPTION(DbError, gravaNFe(d, 11));
    QCOMPARE(carrega(chaveFP(1)).cabecalho.NOMCLI, QString("DROGARIA PINHEIROS LTDA"));
    QVERIFY(valor("SELECT LIBERA_RESP FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1").isNull());

    // With the stored total put back, the name is the difference that remains, and the same save
    // goes through.
    d.cabecalho.VLRTOTNOT = carrega(chaveFP(1)).cabecalho.VLRTOTNOT;
    gravaNFe(d, 11);
    QCOMPARE(carrega(chaveFP(1)).cabecalho.NOMCLI, QString("DROGARIA PINHEIROS S/A"));
}

void TestDadosNFe::nfeNaoAutorizadaPodeSerCorrigida_data()
{
    QTest::addColumn<QString>("flgNfe");
    // ENVNFE and PRONFE are QVariant columns because some rows need a database null and not an
    // empty text.
    QTest::addColumn<QVariant>("envNfe");
    QTest::addColumn<QVariant>("protocolo");
    QTest::addColumn<bool>("aceita");
    const QVariant nulo(QMetaType::fromType<QString>());
    // Of the four rows, the accepted one has FLGNFE 'Sim', ENVNFE 'Nao' and no protocol. Each of
    // the others changes part of this and is refused; a stored protocol is enough even with ENVNFE
    // 'Nao'.
    QTest::newRow("NF-e emitida, não enviada") << "Sim" << QVariant("Nao") << nulo << true;
    QTest::newRow("NF-e autorizada") << "Sim" << QVariant("Sim") << QVariant("135260000000001") << false;
    QTest::newRow("NF-e com protocolo guardado") << "Sim" << QVariant("Nao") << QVariant("135260000000001") << false;
    QTest::newRow("nota em papel emitida") << "Nao" << nulo << nulo << false;
}

void TestDadosNFe::nfeNaoAutorizadaPodeSerCorrigida()
{
    QFETCH(QString, flgNfe);
    QFETCH(QVariant, envNfe);
    QFETCH(QVariant, protocolo);
    QFETCH(bool, aceita);
    // Issued (numbered, "Faturado") without the postings.
    Database::exec("UPDATE FatPed SET FLGNFE = :F, ENVNFE = :E, PRONFE = :P WHERE NUMRES = 500 AND SEQFAT = 1",
                   {{"F", flgNfe}, {"E", envNfe}, {"P", protocolo}});
    // A USER_TRANSACTION value lasts for its transaction, so the flag and the UPDATE that needs it
    // stand in one block. SET TERM lets the semicolons inside the block pass through the script.
    // The NF-e columns above are set first, before the note counts as issued.
    TestDatabase::run("SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE x VARCHAR(10); BEGIN "
                      "x = RDB$SET_CONTEXT('USER_TRANSACTION', 'FAT_CALC', '1'); "
                      "UPDATE FatPed SET SITFAT = 'Faturado' WHERE NUMRES = 500 AND SEQFAT = 1; END^\nSET TERM ; ^\n");
    // The corrections the editor exists for: freight, quantity, price, a total.
    DadosNFe d = carrega(chaveFP(1));
    d.cabecalho.VLRFRETE = dec("10.00");
    d.cabecalho.VLRTOTNOT = dec("509.11");
    d.cabecalho.VLRTOTPRO = dec("499.11");
    d.itens[0].QUANTIDADE = dec("210");
    d.itens[0].VALUNITARIO = dec("1.8");
    // 210 at 1.8. The totals above are set by hand and calcula is not called, so the read-back
    // shows whether the database keeps what it was given.
    d.itens[0].VALLIQ = dec("378.00");
    d.itens[0].TOTFRT = dec("10.00");
    if (aceita) {
        gravaNFe(d, 11);
        const DadosNFe lido = carrega(chaveFP(1));
        QCOMPARE(lido.cabecalho.VLRFRETE, dec("10.00"));
        QCOMPARE(lido.cabecalho.VLRTOTNOT, dec("509.11"));
        QCOMPARE(lido.itens.at(0).QUANTIDADE, dec("210.000"));
        QCOMPARE(lido.itens.at(0).VALUNITARIO, dec("1.8000"));
        QCOMPARE(lido.itens.at(0).TOTFRT, dec("10.00"));
        // Still an issued note: neither renumbered nor re-opened.
        QCOMPARE(valor("SELECT SITFAT FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1"), QVariant("Faturado"));
        // Once sent, the same correction is refused.
        Database::exec("UPDATE FatPed SET ENVNFE = 'Sim', PRONFE = '135260000000009' WHERE NUMRES = 500 AND SEQFAT = 1");
        // Loaded again after the update, so that what refuses the save is the note's state and not
        // a conflict with older data.
        DadosNFe d2 = carrega(chaveFP(1));
        d2.cabecalho.VLRTOTNOT = dec("1.00");
        QVERIFY_THROWS_EXCEPTION(DbError, gravaNFe(d2, 11));
        // The new load drops the changed total; the second refusal is then about the item alone.
        d2 = carrega(chaveFP(1));
        d2.itens[0].QUANTIDADE = dec("1");
        QVERIFY_THROWS_EXCEPTION(DbError, gravaNFe(d2, 11));
        QCOMPARE(carrega(chaveFP(1)).itens.at(0).QUANTIDADE, dec("210.000"));
    } else {
        QVERIFY_THROWS_EXCEPTION(DbError, gravaNFe(d, 11));
        const DadosNFe lido = carrega(chaveFP(1));
        QCOMPARE(lido.cabecalho.VLRTOTNOT, dec("479.11"));
        QCOMPARE(lido.itens.at(0).QUANTIDADE, dec("200.000"));
        QVERIFY(valor("SELECT LIBERA_RESP FROM FatPed WHERE NUMRES = 500 AND SEQFAT = 1").isNull());
    }
}

void TestDadosNFe::colunasGemeasGravadasJuntas_data()
{
    QTest::addColumn<int>("origem");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    // Reads both columns that one field of the editor is stored in, joined by a slash. If a save
    // wrote just one of them, the two halves would differ.
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("esperado");
    QTest::newRow("FG total da nota") << 1 << "VLRTOTNOT" << "321.45"
                                      << "SELECT TOTGER || '/' || TOTGE1 FROM FatGer WHERE NUMGER = 900"
                                      << "321.45/321.45";
    QTest::newRow("FG base do ICMS") << 1 << "BCICM" << "200.00"
                                     << "SELECT BASIC1 || '/' || BASICM FROM FatGer WHERE NUMGER = 900"
                                     << "200.00/200.00";
    QTest::newRow("FG valor do ICMS") << 1 << "VLRICM" << "36.00"
                                      << "SELECT TOTIC1 || '/' || TOTICM FROM FatGer WHERE NUMGER = 900"
                                      << "36.00/36.00";
    QTest::newRow("FG IPI") << 1 << "VLRIPI" << "5.00"
                            << "SELECT TOTIP1 || '/' || TOTIPI FROM FatGer WHERE NUMGER = 900" << "5.00/5.00";
    QTest::newRow("FG frete por conta") << 1 << "FRTPORCONTA" << "0"
                                        << "SELECT ID_FRETE || '/' || TIPFRT FROM FatGer WHERE NUMGER = 900" << "0/0";
    QTest::newRow("FP preço unitário") << 0 << "VALUNITARIO" << "1.9"
                                       << "SELECT VLQPE2 || '/' || VLUPE2 FROM FatPe2 WHERE NUMRES = 500 AND SEQFAT = 1"
                                          " AND SEQPE2 = 1"
                                       << "1.9000/1.9000";
}

void TestDadosNFe::colunasGemeasGravadasJuntas()
{
    QFETCH(int, origem);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, consulta);
    QFETCH(QString, esperado);
    DadosNFe d = carrega(origem == 0 ? chaveFP(1) : chaveFG());
    // The FP row names an item field and the FG rows name header fields. A row for an FP header
    // field would need a change here.
    if (origem == 0)
        campoItem(campo)->atribui(d.itens[0], valor);
    else
        campoCabecalho(campo)->atribui(d.cabecalho, valor);
    gravaNFe(d, 11);
    // The fetched column named valor hides the function of that name, hence the qualified call.
    QCOMPARE(::valor(consulta).toString(), esperado);
}

void TestDadosNFe::parcelasConferidasComONovoTotal_data()
{
    QTest::addColumn<QString>("novoTotal");
    QTest::addColumn<QString>("diferenca");
    QTest::addColumn<QString>("ultima"); // the last instalment after the save; empty: refused
    // The difference goes to the last instalment: 500.00 - 479.11 = 20.89, and 238.55 + 20.89 =
    // 259.44.
    QTest::newRow("total maior") << "500.00" << "20.89" << "259.44";
    QTest::newRow("total menor") << "470.00" << "-9.11" << "229.44";
    QTest::newRow("mesmo total") << "479.11" << "0.00" << "238.55";
    // 238.55 - 279.11 would leave an instalment of -40.56, so the save is refused and the stored
    // 238.55 stays.
    QTest::newRow("diferença maior que a última parcela") << "200.00" << "-279.11" << "";
}

void TestDadosNFe::parcelasConferidasComONovoTotal()
{
    QFETCH(QString, novoTotal);
    QFETCH(QString, diferenca);
    QFETCH(QString, ultima);
    // The two instalments add up to 479.11, the stored total of the note. Their NROPE3 is not
    // given; the last query expects the second one to have number 2.
    TestDatabase::run("INSERT INTO FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE3, VLPPE3) "
                      "VALUES (77, '2026-12-10', 500, 1, 1, 30, 240.56);\n"
                      "INSERT INTO FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, PRAPE3, VLPPE3) "
                      "VALUES (77, '2026-12-10', 500, 1, 1, 60, 238.55);\n");
    DadosNFe d = carrega(chaveFP(1));
    d.cabecalho.VLRTOTNOT = *Decimal::fromC(novoTotal);
    const ConferenciaParcelas p = confereParcelas(d);
    QCOMPARE(p.quantidade, 2);
    QCOMPARE(p.soma, dec("479.11"));
    QCOMPARE(p.diferenca().rounded(2).toString(), diferenca);
    QCOMPARE(p.confere(), diferenca == QLatin1String("0.00"));
    if (ultima.isEmpty()) {
        // The true lets the save move the difference into the last instalment. When that cannot be
        // done, the new total must not be stored either.
        QVERIFY_THROWS_EXCEPTION(ErroGravacaoNFe, gravaNFe(d, 11, true));
        QCOMPARE(carrega(chaveFP(1)).cabecalho.VLRTOTNOT, dec("479.11"));
    } else {
        gravaNFe(d, 11, true);
        QCOMPARE(carrega(chaveFP(1)).cabecalho.VLRTOTNOT, *Decimal::fromC(novoTotal));
    }
    const QString ultimaLida = valor("SELECT CAST(VLPPE3 AS VARCHAR(20)) FROM FatPe3 WHERE NUMRES = 500 AND NROPE3 = 2").toString();
    QCOMPARE(ultimaLida, ultima.isEmpty() ? QString("238.55") : ultima);
    // Other families have no instalments to check.
    QVERIFY(confereParcelas(carrega(chaveFG())).confere());
}

QUARVEL_TEST_MAIN(TestDadosNFe)
#include "tst_dadosnfe.moc"
