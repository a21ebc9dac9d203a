// The decisions of an other-type note's steps and issue without windows: the CFOPs from the
// items (one CFOP empties CFOP 2, equal counts by code), the NF-e header checks, the document
// masks, the eight complementary lines (overflow told, long words, an empty first code on the
// NF-e), the instalments' sum in cents, and the number check as a decision table.

#include <memory>

#include <QTest>

#include "TestDatabase.h"
#include "othernotes/EmissaoOutraNota.h"
#include "platform/db/Database.h"

using namespace outras::emissao;

// QTest keeps column values in QVariant, so both enums are declared to the meta-type system before
// the tables use them as column types.
Q_DECLARE_METATYPE(outras::emissao::Numero)
Q_DECLARE_METATYPE(outras::emissao::Mascara)

namespace {
// The same company, date and number stand in the FatGer row of the fixture and, as literals, in
// item(). Change one of the three and the notes' items are no longer found under this key.
const ChaveNota kChave{9, QDate(2026, 12, 10), 70};

// The note starts without items; each case adds its own through item(). The two EstTxf texts come
// back word for word in the lines that linhas() expects.
const char *const kFixture = R"(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, QTDNFS) VALUES (9, 'NOVE', 'Nove Ltda', 'SP', 40);
INSERT INTO EstTxf (CODTXF, DSCTXF) VALUES ('T1', 'SUSPENSO IPI');
INSERT INTO EstTxf (CODTXF, DSCTXF) VALUES ('T2', 'ISENTO');
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, SITGER, TIPPFA) VALUES (9, '2026-12-10', 70, 'Nao Concluido', 'Saida');
)";

// A null pointer is bound as SQL NULL, while "" is bound as an empty string; linhas() relies on
// the difference. Every item has the same product, quantity 1 and price 1, so cases differ only in
// the arguments.
void item(const char *cfop, const char *txf = nullptr, const char *cls = nullptr, double base = 0, double icms = 0)
{
    Database::exec(QStringLiteral("INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, CODCLP, CODGRU, CODSUB, CODPRO, CODCFO, CODTXF,"
                                  " CLSIPI, QTPGE2, VLUGE2) VALUES (9, '2026-12-10', 70, 'A', '001', '0012', '00007', :c, :t,"
                                  " :k, 1, 1)"),
                   {{QStringLiteral("c"), cfop ? QVariant(QString::fromLatin1(cfop)) : QVariant()},
                    {QStringLiteral("t"), txf ? QVariant(QString::fromLatin1(txf)) : QVariant()},
                    {QStringLiteral("k"), cls ? QVariant(QString::fromLatin1(cls)) : QVariant()}});
    // SEQGE2 is not given in the insert, so the new row is found again as the highest SEQGE2 of
    // the note. That holds while sequence numbers grow from insert to insert.
    if (base > 0 || icms > 0)
        Database::exec(QStringLiteral("UPDATE FatGe2 SET BASICM = :b, TOTICM = :i WHERE NUMGER = 70 AND SEQGE2 = "
                                      "(SELECT MAX(SEQGE2) FROM FatGe2 WHERE NUMGER = 70)"),
                       {{QStringLiteral("b"), base}, {QStringLiteral("i"), icms}});
}
} // namespace

class TstOutraNotaPassos : public QObject
{
    Q_OBJECT

private slots:
    // Each row gets a fresh database, because items left by an earlier row would enter the ranking
    // and the complementary lines of the next.
    void init() { m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture)); }
    void cleanup() { m_db.reset(); }

    void cfops_data();
    void cfops();
    void rankingEmpatePorCodigo();
    void cabecalhoNFe_data();
    void cabecalhoNFe();
    void mascaras_data();
    void mascaras();
    void linhas_data();
    void linhas();
    void operacaoPropria_data();
    void operacaoPropria();
    void somaParcelas_data();
    void somaParcelas();
    void numero_data();
    void numero();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// The ranking comes ready, most frequent first, so these rows need no items. cf2Antes is what CFOP
// 2 held before the call, which shows whether it was emptied, replaced or left alone.
void TstOutraNotaPassos::cfops_data()
{
    QTest::addColumn<bool>("nfe");
    QTest::addColumn<QStringList>("ranking");
    QTest::addColumn<QString>("cf2Antes");
    QTest::addColumn<QString>("cf1");
    QTest::addColumn<QString>("cf2");

    const QStringList tres{"5.949", "5.910", "6.949"};
    QTest::newRow("paper, three") << false << tres << "" << "5.949" << "5.910";
    // With the same three codes paper takes just the second one, while the NF-e joins the rest
    // with a slash.
    QTest::newRow("NF-e, three") << true << tres << "" << "5.949" << "5.910/6.949";
    QTest::newRow("paper, one: CFOP 2 emptied") << false << QStringList{"5.949"} << "6.102" << "5.949" << "";
    QTest::newRow("NF-e, one: CFOP 2 emptied") << true << QStringList{"5.949"} << "6.102" << "5.949" << "";
    // A blank code in first place stops the change: CFOP 1 keeps the "OLD" that cfops() put there
    // and CFOP 2 keeps 6.102, though 5.949 follows in the list.
    QTest::newRow("NF-e, blank first: nothing changes") << true << QStringList{"", "5.949"} << "6.102" << "OLD" << "6.102";
    // An empty list is not treated like a blank first code: on paper both CFOPs are cleared.
    QTest::newRow("paper, no items") << false << QStringList{} << "6.102" << "" << "";
    // A later code equal to CFOP 1 is left out of the joined text, giving 5.910 and not
    // 5.910/5.949.
    QTest::newRow("NF-e, third equal to the first") << true << QStringList{"5.949", "5.910", "5.949"} << "" << "5.949"
                                                   << "5.910";
}

void TstOutraNotaPassos::cfops()
{
    QFETCH(bool, nfe);
    QFETCH(QStringList, ranking);
    QFETCH(QString, cf2Antes);
    QFETCH(QString, cf1);
    QFETCH(QString, cf2);
    QString c1 = QStringLiteral("OLD"), c2 = cf2Antes;
    // Both CFOPs are changed in place. The "OLD" mark tells a CFOP 1 left untouched from one
    // written as empty.
    aplicaCfops(ranking, nfe, c1, c2);
    QCOMPARE(c1, cf1);
    QCOMPARE(c2, cf2);
}

void TstOutraNotaPassos::rankingEmpatePorCodigo()
{
    // 6.949 twice, 5.949, 5.102 and 1.949 once each: ties by code.
    for (const char *c : {"6.949", "5.949", "6.949", "5.102", "1.949"})
        item(c);
    // Without a limit the function returns three codes: 6.949 leads with two items, then the ties
    // go in code order and 5.949 falls off the end.
    QCOMPARE(cfopsMaisFrequentes(kChave), (QStringList{"6.949", "1.949", "5.102"}));
    // Asked for five, it returns the four distinct codes there are; the list is not padded.
    QCOMPARE(cfopsMaisFrequentes(kChave, 5), (QStringList{"6.949", "1.949", "5.102", "5.949"}));
}

// Every row names the control that must be pointed out, or "" when the header passes. The client's
// four ids are needed in any case; the carrier is examined once it has an address.
void TstOutraNotaPassos::cabecalhoNFe_data()
{
    QTest::addColumn<QVariantMap>("colunas");
    QTest::addColumn<QString>("controle");

    const QVariantMap ids{{"ID_FINUFF", 35}, {"ID_FINCIF", 1}, {"ID_FINUFE", 35}, {"ID_FINCIE", 1}};
    QTest::newRow("no carrier address, every id") << ids << "";
    // This map grows by one column between rows, and each row keeps a copy of it as it stands
    // then. The order of the inserts is therefore part of the cases: city, state, state id, city
    // id.
    QVariantMap semUf = ids;
    semUf.insert("CIDTRA", "CAMPINAS");
    QTest::newRow("carrier address without its state") << semUf << "EdUfeTra";
    semUf.insert("UFETRA", "SP");
    QTest::newRow("carrier state without its id") << semUf << "EdUfeTra";
    semUf.insert("ID_TRAUFE", 35);
    QTest::newRow("carrier without its city") << semUf << "EdId_TraCie";
    semUf.insert("ID_TRACIE", 2);
    QTest::newRow("carrier complete") << semUf << "";
    // One id is taken out at a time with the other three present, so the control reported can be
    // due to that id alone.
    for (const char *c : {"ID_FINUFF", "ID_FINCIF", "ID_FINUFE", "ID_FINCIE"}) {
        QVariantMap m = ids;
        m.remove(QLatin1String(c));
        const QString controle = QString::fromLatin1(c) == "ID_FINUFF"   ? "EdUffCli"
                               : QString::fromLatin1(c) == "ID_FINCIF"   ? "EdId_FinCif"
                               : QString::fromLatin1(c) == "ID_FINUFE"   ? "EdUfeCli"
                                                                          : "EdId_FinCie";
        QTest::newRow(c) << m << controle;
    }
}

void TstOutraNotaPassos::cabecalhoNFe()
{
    QFETCH(QVariantMap, colunas);
    QFETCH(QString, controle);
    const Falha f = confereCabecalhoNFe(colunas);
    QCOMPARE(f.controle, controle);
    // A failure carries both a control and a message; a pass carries neither.
    QCOMPARE(f.mensagem.isEmpty(), controle.isEmpty());
}

void TstOutraNotaPassos::mascaras_data()
{
    QTest::addColumn<QString>("documento");
    QTest::addColumn<bool>("soCnpj");
    QTest::addColumn<Mascara>("mascara");
    QTest::newRow("11 characters: CPF") << "12345678909" << false << Mascara::Cpf;
    QTest::newRow("14 characters: CNPJ") << "12345678000195" << false << Mascara::Cnpj;
    // The value is two blanks, so a document of spaces counts as empty.
    QTest::newRow("empty: none") << "  " << false << Mascara::Nenhuma;
    // With soCnpj set the length does not matter: three characters still get the CNPJ mask.
    QTest::newRow("carrier: CNPJ") << "123" << true << Mascara::Cnpj;
    QTest::newRow("carrier empty: none") << "" << true << Mascara::Nenhuma;
}

void TstOutraNotaPassos::mascaras()
{
    QFETCH(QString, documento);
    QFETCH(bool, soCnpj);
    QFETCH(Mascara, mascara);
    QCOMPARE(mascaraDocumento(documento, soCnpj), mascara);
}

void TstOutraNotaPassos::linhas_data()
{
    QTest::addColumn<bool>("nfe");
    QTest::addColumn<QStringList>("itens"); // "txf:cls" per item; "" code empty
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("linha1");
    QTest::addColumn<int>("cheias");  // lines with text
    QTest::addColumn<bool>("sobra");  // something was told not to fit

    // Items sharing a text are grouped: their classes are joined by a slash, then two spaces and
    // the text once.
    QTest::newRow("two classes of one text") << false << QStringList{"T1:7318.15.00", "T1:7318.22.00"} << ""
                                             << "7318.15.00/7318.22.00  SUSPENSO IPI" << 1 << false;
    // The text is left out although the second item does have a class, since the first item of the
    // group decides.
    QTest::newRow("a blank first class leaves the text out") << false << QStringList{"T2:", "T2:7318.15.00"} << ""
                                                             << "" << 0 << false;
    QTest::newRow("second text after the first") << false << QStringList{"T1:7318.15.00", "T2:8481.80.00"} << ""
                                                 << "7318.15.00  SUSPENSO IPI 8481.80.00  ISENTO" << 1 << false;
    QTest::newRow("paper skips an empty code") << false << QStringList{":7318.15.00", "T2:8481.80.00"} << "OBS"
                                               << "8481.80.00  ISENTO OBS" << 1 << false;
    // The items are those of the row above, but on the NF-e the empty first code drops the T2 text
    // too, and just the observation remains.
    QTest::newRow("NF-e: an empty first code, no text at all") << true << QStringList{":7318.15.00", "T2:8481.80.00"}
                                                               << "OBS" << "OBS" << 1 << false;
    // Two words of 79 characters cannot share a line, so nine of them need nine lines: eight are
    // filled and the ninth is told.
    const QString palavra = QString(79, QLatin1Char('X'));
    QTest::newRow("long words fill the lines, the rest is told")
        << false << QStringList{} << QStringList(9, palavra).join(QLatin1Char(' ')) << palavra << 8 << true;
    QTest::newRow("a word over 79 characters is told") << false << QStringList{} << "A " + QString(80, QLatin1Char('Y'))
                                                       << "A" << 1 << true;
}

void TstOutraNotaPassos::linhas()
{
    QFETCH(bool, nfe);
    QFETCH(QStringList, itens);
    QFETCH(QString, obs);
    QFETCH(QString, linha1);
    QFETCH(int, cheias);
    QFETCH(bool, sobra);
    for (const QString &i : itens) {
        const QString txf = i.section(QLatin1Char(':'), 0, 0), cls = i.section(QLatin1Char(':'), 1);
        const QByteArray t = txf.toLatin1(), c = cls.toLatin1();
        // The byte arrays are named locals because item() takes raw pointers into them. An empty
        // code goes in as "", an empty class as NULL.
        item("5.949", txf.isEmpty() ? "" : t.constData(), cls.isEmpty() ? nullptr : c.constData());
    }
    QStringList sobras;
    const QStringList l = compoeLinhas(kChave, obs, QStringLiteral("5.949"), {}, nfe, &sobras);
    // Eight lines come back even when nothing fills them, so reading by position is valid; unused
    // ones are blank.
    QCOMPARE(l.size(), 8);
    QCOMPARE(l.first().trimmed(), linha1);
    int n = 0;
    for (const QString &s : l) {
        QVERIFY(s.size() <= 80);
        n += s.trimmed().isEmpty() ? 0 : 1;
    }
    QCOMPARE(n, cheias);
    // Just the presence of leftovers is compared, not their wording.
    QCOMPARE(!sobras.isEmpty(), sobra);
}

void TstOutraNotaPassos::operacaoPropria_data()
{
    QTest::addColumn<QString>("cf1");
    QTest::addColumn<int>("textos"); // lines of text before
    QTest::addColumn<QStringList>("esperadas"); // the lines from line textos + 1 on

    const QStringList tres{"OPERACAO PROPRIA", "BASE DE CALCULO = 1.000,00", "VALOR DO ICMS = 180,00"};
    QTest::newRow("6.403 after three lines") << "6.403" << 3 << tres;
    // The block is cut where the eight lines end: after seven, the heading takes the last one and
    // the base and the ICMS do not appear.
    QTest::newRow("seven lines: only the heading") << "6.403" << 7 << QStringList{"OPERACAO PROPRIA"};
    QTest::newRow("eight lines: none") << "6.403" << 8 << QStringList{};
    QTest::newRow("other CFOP: none") << "5.949" << 3 << QStringList{};
}

void TstOutraNotaPassos::operacaoPropria()
{
    QFETCH(QString, cf1);
    QFETCH(int, textos);
    QFETCH(QStringList, esperadas);
    // The item has CFOP 6.403 in every row, even where cf1 is 5.949. The last row so shows that
    // the note's CFOP 1 decides, not the items'.
    item("6.403", nullptr, nullptr, 1000, 180);
    // Each 79-character word takes a whole line, so textos words leave exactly textos lines filled
    // before the block.
    const QString palavra = QString(79, QLatin1Char('X'));
    QStringList sobras;
    const QStringList l = compoeLinhas(kChave, QStringList(textos, palavra).join(QLatin1Char(' ')), cf1, {}, false, &sobras);
    // value(i) gives an empty string past the end of the expected list, so the lines after the
    // block must be empty. With textos 3, i runs from 0 to 4: three lines of text and two empty
    // ones.
    for (int i = 0; i < 8 - textos; ++i)
        QCOMPARE(l.at(textos + i), esperadas.value(i));
}

// Amounts are whole cents, 20000 being 200,00, which lets a difference of one cent be compared
// exactly.
void TstOutraNotaPassos::somaParcelas_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("lancado");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("150 of 200") << qint64(20000) << qint64(15000)
                                << "Total de Vencimentos Informados é Menor que o Valor a ser Lançado.";
    QTest::newRow("250 of 200") << qint64(20000) << qint64(25000)
                                << "Total de Vencimentos Informados é Maior que o Total a ser Lançado.";
    QTest::newRow("one cent short") << qint64(20000) << qint64(19999)
                                    << "Total de Vencimentos Informados é Menor que o Valor a ser Lançado.";
    QTest::newRow("equal") << qint64(20000) << qint64(20000) << "";
}

void TstOutraNotaPassos::somaParcelas()
{
    QFETCH(qint64, total);
    QFETCH(qint64, lancado);
    QFETCH(QString, mensagem);
    QCOMPARE(confereParcelas(total, lancado), mensagem);
    // Every note with receivables is checked, except the NF-e of the pattern "6.125".
    QVERIFY(exigeSomaParcelas(false, "Sim", "5949"));
    // Blanks around the flag and the pattern are ignored: "Sim " here and " 6.125" below still
    // match.
    QVERIFY(exigeSomaParcelas(true, "Sim ", "5949"));
    QVERIFY(!exigeSomaParcelas(false, "Nao", "5949"));
    QVERIFY(exigeSomaParcelas(false, "Sim", "6.125"));
    QVERIFY(!exigeSomaParcelas(true, "Sim", " 6.125"));
}

// With 41 as the next number, zero and negatives must be told as missing before the comparison, or
// -3 would come out as below.
void TstOutraNotaPassos::numero_data()
{
    QTest::addColumn<int>("numero");
    QTest::addColumn<int>("proximo");
    QTest::addColumn<Numero>("decisao");
    QTest::newRow("the next") << 41 << 41 << Numero::Pronto;
    QTest::newRow("zero") << 0 << 41 << Numero::Falta;
    QTest::newRow("negative") << -3 << 41 << Numero::Falta;
    QTest::newRow("two above") << 43 << 41 << Numero::Acima;
    QTest::newRow("below") << 12 << 41 << Numero::Abaixo;
}

void TstOutraNotaPassos::numero()
{
    QFETCH(int, numero);
    QFETCH(int, proximo);
    QFETCH(Numero, decisao);
    QCOMPARE(classificaNumero(numero, proximo), decisao);
    // Both messages name the next number, not the one typed, so they are checked from proximo
    // alone.
    QCOMPARE(mensagemFalta(proximo), QStringLiteral("Número da Nota Fiscal não Informado. Próximo No. %1").arg(proximo));
    QCOMPARE(mensagemForaDeSequencia(proximo),
             QStringLiteral("Nota Fiscal Informada Fora de Sequencia. Proxima %1. Confirma ?").arg(proximo));
}

QUARVEL_TEST_MAIN(TstOutraNotaPassos)
#include "tst_outra_nota_passos.moc"
