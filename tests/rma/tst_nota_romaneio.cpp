// The note of a packing list: the remark lines composed from the items' fiscal texts and the
// remark, the boxes an NF-e needs, the number checks (a number of a commercial note, of another
// packing list, two desks at once), the issue guarded against another desk, the counter, the
// NF-e marks of the send; then the list and the wizard driven by keys: F4 through the steps to
// the issue (NF-e and paper companies), the refusal of step 2, a refused number that leaves the
// step open, F3 with its question, and a packing list returned by another desk before F4.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/LayoutNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Paths.h"
#include "platform/files/Win1252.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "rma/ImpressaoNotaRomaneio.h"
#include "rma/NotaRomaneio.h"
#include "rma/RegistroRma.h"
#include "rma/TfmManIro.h"
#include "rma/TfmManLro.h"
#include "rma/TfmManRo2.h"
#include "rma/TfmManRo3.h"
#include "rma/TfmManRo4.h"
#include "romaneio_fixture.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "Teclado.h"

namespace {

QVariant valor(const QString &sql, const QVariantMap &p = {}) { return Database::scalar(sql, p); }

using teclado::ativa;

// A key that opens a modal step does not return here until that step has closed, so callers queue
// their dialog callbacks and answers before calling this and check results after it.
void tecla(QWidget *w, int t) { QTest::keyClick(ativa(w), Qt::Key(t)); }

// Ctrl+A selects what the box already holds, so the typed text replaces it: typing 9 over an
// offered 6 gives 9, where plain typing could give 69. The value still sits in the box afterwards;
// a test that needs it handed over presses Return itself.
void digita(QWidget *w, const QString &texto)
{
    QTest::keyClick(ativa(w), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w, texto);
}

/// A packing list of `empresa` waiting for its note, with `itens` items of class 7.
Romaneio::Chave aguardando(const QString &tag, int empresa = 1, int itens = 2)
{
    // SeqNfs goes in as 0 and the items' NroNf2 too; the tests rely on the stored items being
    // numbered from 1. The tag is written to SeqOpe so that the row can be found again.
    Database::exec("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, CodTip, CodFor, UfeNfs, CodPfa, TipPfa, AtuEst, IntFin,"
                   " DteFat, FrtNfs, CodUsu, CodCf1, DesNat) values (:e, '2026-12-01', 0, :t, 3, 1, 'SP', '5.949', 'Saida', 'Nao',"
                   " 'Nao', '2026-12-01', 'FOB', 7, '5.949', 'RETORNO')",
                   {{"e", empresa}, {"t", tag}});
    // The key is read back through the tag and dereferenced unchecked, so the insert must have
    // succeeded and a tag must be used once within a test. Two lists with the same tag could not
    // be told apart here or in the status update below.
    const Romaneio::Chave k = *Romaneio::ChavePorTag(tag);
    for (int i = 0; i < itens; ++i)
        Database::exec("insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodClp, CodGru, CodSub, CodPro, QtpNf2,"
                       " VluNf2, TotIte, DesNf2) values (:e, :d, :s, 0, 0, '7', '010', '0001', '00001', 1, 10, 10, 'PECA')",
                       {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}});
    Database::exec("update CmpNfs set SitNfs = 'Aguardando Emissao de Nota Fiscal' where SeqOpe = :t", {{"t", tag}});
    return k;
}

QVariantMap chaveSql(const Romaneio::Chave &k) { return {{"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}}; }

// Reads the stored row, not a form's dataset, so a check through it proves what was saved. The
// column name is pasted into the SQL because a name cannot be bound as a parameter; the key values
// are bound. Callers pass literals.
QVariant coluna(const Romaneio::Chave &k, const char *c)
{
    return Database::cleaned(valor(QStringLiteral("select %1 from CmpNfs where CodEmp = :e and DteNfs = :d and SeqNfs = :s")
                                       .arg(QLatin1String(c)),
                                   chaveSql(k)));
}

// The same key as chaveSql, but written out as text, because SegundaConexao::executa is given one
// finished statement. The leading space lets it be appended directly to an update, and the ISO
// date matches the form used in the inserts, as in DteNfs = '2026-12-01'.
QString onde(const Romaneio::Chave &k)
{
    return QStringLiteral(" where CodEmp = %1 and DteNfs = '%2' and SeqNfs = %3")
        .arg(k.codEmp)
        .arg(k.dteNfs.toString(Qt::ISODate))
        .arg(k.seqNfs);
}

// `nro` counts from 1, as the stored items do. An item number that does not exist would update no
// row and raise nothing here, so the test would go on with the item's fiscal text unset.
void textoDoItem(const Romaneio::Chave &k, int nro, const QString &codTxf, const QString &clsIpi)
{
    Database::exec("update CmpNf2 set CodTxf = :t, ClsIpi = :c where CodEmp = :e and DteNfs = :d and SeqNfs = :s and NroNf2 = :n",
                   {{"t", codTxf}, {"c", clsIpi}, {"e", k.codEmp}, {"d", k.dteNfs}, {"s", k.seqNfs}, {"n", nro}});
}

// The source directory comes from the environment, so the test must be started with
// QUARVEL_SOURCE_DIR set; without it the path begins at /tests and neither the layout nor the
// expected pages are found.
QString dadosNota() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/rma/data/nota"); }

// Latin-1 maps each byte to one character, so no byte is lost or merged in decoding, and a list of
// lines makes QCOMPARE report the first line that differs instead of one long text. Both sides
// must end their lines with CR LF.
QStringList linhasDe(const QByteArray &bytes) { return QString::fromLatin1(bytes).split(QStringLiteral("\r\n")); }

// Used where several messages can appear in one test and the one looked for need not be the last,
// or where the point is that none appeared.
QStringList mostradas()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}

} // namespace

// Tests of the functions follow one road: aguardando makes a waiting list, Le reads its state and
// the proposed number, ConfereNumero checks a number, and Confirma issues it against the state
// read. Tests of the forms go through the same road by keys, from the list to step 1 and then
// through modal steps answered by nested ModalRunner callbacks. They share the list form, the
// database and the print file, which init and cleanup renew around each test.
class TestNotaRomaneio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tipoDaFamilia();
    void observacoes_data();
    void observacoes();
    void confereNFe_data();
    void confereNFe();
    void numeroEmUso_data();
    void numeroEmUso();
    void emissaoPorEmpresa_data();
    void emissaoPorEmpresa();
    void duasMesasMesmoNumero();
    void outraMesaRetornouAntes();

    void assistenteAteAEmissao_data();
    void assistenteAteAEmissao();
    void passoDoisRecusaNFe();
    void numeroRecusadoFicaAberto_data();
    void numeroRecusadoFicaAberto();
    void listaF3Pergunta_data();
    void listaF3Pergunta();
    void f4SemRomaneioNadaAbre();
    void passoUmRecusaQuemNaoAguarda();
    void passoUmEscDesfazTotais_data();
    void passoUmEscDesfazTotais();
    void paginasDaNota_data();
    void paginasDaNota();
    void emissaoEmPapel_data();
    void emissaoEmPapel();
    void impressaoNaoConfirmadaImprimeDeNovo();

private:
    // One directory serves the whole run: it holds the Config.ini written once in initTestCase and
    // the printed file, which is why init removes that file before each test.
    QTemporaryDir m_dir;
    QString impressa() const { return m_dir.filePath(QStringLiteral("nota.prn")); }
    std::unique_ptr<TestDatabase> m_db;
    // A guarded pointer, so cleanup can delete it without asking: it is null in the tests that
    // open no list, and becomes null if the form is destroyed earlier.
    QPointer<TfmManLro> m_lista;
    TfmManLro *abreLista();
};

void TestNotaRomaneio::initTestCase()
{
    // Registration comes first because tipoDaFamilia looks the note kinds up in the registry. The
    // Config.ini sends printing to a file, so the form tests can tell from the file's existence
    // whether a note was printed.
    registraRma();
    QVERIFY(Win1252::writeFile(m_dir.filePath("Config.ini"),
                               "[ImpressaoNota]\r\nDestino=Arquivo\r\nArquivo=" + impressa() + "\r\n"));
}

/// The wizard's NF-e kind is the family's one registered row, the send road's too; the paper
/// one has the same identity.
void TestNotaRomaneio::tipoDaFamilia()
{
    // Addresses are compared, not contents: the lookup by CN, the one by CM and the kind used for
    // sending must all lead to the same object, so an equal copy registered twice would fail here.
    const TipoNota &nfe = NotaRomaneio::Tipo(VarianteNota::NFe);
    QCOMPARE(&nfe, TiposNota::busca(QStringLiteral("CN"), VarianteNota::NFe));
    QCOMPARE(TiposNota::daSigla(QStringLiteral("CM"), VarianteNota::NFe), &nfe);
    QCOMPARE(&nfe, &tipoEnvioRma());
    QVERIFY(!nfe.passos.empty());
    QVERIFY(nfe.emissao);
    // The paper kind is a separate object, so its fields are compared one by one. The codes, the
    // key columns and the issue must agree with the NF-e kind, or the two variants would treat the
    // same packing list differently.
    const TipoNota &papel = NotaRomaneio::Tipo(VarianteNota::Papel);
    QCOMPARE(papel.sigla, nfe.sigla);
    QCOMPARE(papel.outrasSiglas, nfe.outrasSiglas);
    QCOMPARE(papel.colunasChave, nfe.colunasChave);
    QCOMPARE(papel.emissao, nfe.emissao);
}

void TestNotaRomaneio::init()
{
    LimpaGlobais();
    // A new database for each test, so numbers and counters start afresh and a test may expect 1
    // as the first number. T1 and T2 are the fiscal texts that textoDoItem assigns to items.
    m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture)
                                                     + QStringLiteral("INSERT INTO EstTxf (CODTXF, DSCTXF) VALUES ('T1', 'IPI SUSPENSO CONFORME ART 29');\n"
                                                                      "INSERT INTO EstTxf (CODTXF, DSCTXF) VALUES ('T2', 'RETORNO DE CONSERTO');\n"));
    // Paper notes of two items a physical note, on the tests' own form of 12 rows.
    Database::exec("INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT, IMPREF) VALUES (1, 2, 12, 'Nao')");
    Paths::setSettingsDir(m_dir.path());
    Paths::setDataDir(dadosNota());
    // The print tests judge by whether this file exists, so one left by an earlier test would make
    // an NF-e issue look printed.
    QFile::remove(impressa());
    ContextoLogin &c = ContextoAtual();
    c.codEmp = 1;
    c.ufEmp = QStringLiteral("SP");
    c.codUsu = 7;
    c.logUsu = QStringLiteral("ROMANA");
    c.flgDel = QStringLiteral("Nao");
    ModalRunner::setStrict(true);
}

void TestNotaRomaneio::cleanup()
{
    // The open steps are gathered before any is deleted, since deleting widgets while looking for
    // them is risky and one form may take another with it. The guarded pointers turn null in that
    // case and the loop below skips them.
    QList<QPointer<TfmManRo2>> abertos;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *p = qobject_cast<TfmManRo2 *>(w))
            abertos << p;
    for (const QPointer<TfmManRo2> &p : abertos)
        if (p) {
            p->marcaEmitida();
            delete p;
        }
    // The forms go before the database because they hold datasets on it. Queued dialogs and
    // answers are dropped as well, so what a failed test left unused cannot answer the next one.
    delete m_lista;
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
}

// The form is kept in m_lista, not only returned, so cleanup still deletes it when a failed check
// leaves the test early. Callers run bAtualizarClick before pressing keys, as the list must be
// loaded for F4 or F3 to have a row to act on.
TfmManLro *TestNotaRomaneio::abreLista()
{
    m_lista = new TfmManLro;
    m_lista->show();
    ativa(m_lista);
    return m_lista;
}

// ---------------------------------------------------------------- remark lines

void TestNotaRomaneio::observacoes_data()
{
    QTest::addColumn<QStringList>("textos"); // item n: "code|class"
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QStringList>("esperadas"); // the lines that are not blank, from the first

    QTest::newRow("nothing") << QStringList{"|", "|"} << QString() << QStringList{};
    // Both items carry T1, so the text appears once, with their classes joined by a slash in front
    // of it and two spaces between.
    QTest::newRow("two classes, then the text")
        << QStringList{"T1|8471.30", "T1|8473.10"} << QString()
        << QStringList{"8471.30/8473.10  IPI SUSPENSO CONFORME ART 29"};
    // The second item does have a class, yet nothing is printed: it is the first item's class that
    // decides.
    QTest::newRow("a blank first class leaves the text out")
        << QStringList{"T1|", "T1|8473.10"} << QString() << QStringList{};
    QTest::newRow("the remark after the texts")
        << QStringList{"T2|9999", "|"} << QString("DEVOLVER ATE 30 DIAS")
        << QStringList{"9999  RETORNO DE CONSERTO DEVOLVER ATE 30 DIAS"};
    // Two such words with a space between need 159 characters, more than the 80 of a line, so each
    // word takes a line of its own. Of the ten, eight fill the note and two are left over.
    const QString palavra = QString(79, QLatin1Char('X'));
    QTest::newRow("past the eighth line is dropped")
        << QStringList{"|", "|"} << QStringList(10, palavra).join(' ') << QStringList(8, palavra);
}

void TestNotaRomaneio::observacoes()
{
    QFETCH(QStringList, textos);
    QFETCH(QString, obs);
    QFETCH(QStringList, esperadas);
    const Romaneio::Chave k = aguardando("O1", 1, int(textos.size()));
    for (int i = 0; i < textos.size(); ++i) {
        // A bare "|" splits into two empty strings, so both parts exist for an item without text
        // and p.at(1) is within range.
        const QStringList p = textos.at(i).split('|');
        textoDoItem(k, i + 1, p.at(0), p.at(1));
    }
    QStringList sobras;
    QStringList linhas = NotaRomaneio::CompoeObservacoes(NotaRomaneio::TextosFiscais(k), obs, &sobras);
    // The result has eight lines however little there is to say, the unused ones blank. They are
    // stripped from the end only, so a blank line between two filled ones would still show up as a
    // difference.
    QCOMPARE(linhas.size(), 8);
    for (const QString &l : linhas)
        QVERIFY(l.size() <= 80);
    while (!linhas.isEmpty() && linhas.last().trimmed().isEmpty())
        linhas.removeLast();
    QCOMPARE(linhas, esperadas);
    // Holds for these rows, where eight filled lines mean that text was dropped. A remark filling
    // the eight lines exactly would have no leftovers, so such a row would need its own
    // expectation.
    QCOMPARE(sobras.isEmpty(), esperadas.size() < 8);
}

// ---------------------------------------------------------------- NF-e boxes

void TestNotaRomaneio::confereNFe_data()
{
    QTest::addColumn<QVariantMap>("colunas");
    QTest::addColumn<QString>("coluna"); // the box named; empty when accepted

    // The smallest set that is accepted: no delivery column is present, and none is then asked
    // for. The rows below take one thing away or add to it, so a refusal can be traced to that
    // change.
    const QVariantMap base{{"CODCF1", "5.949"}, {"DESNAT", "RETORNO"}};
    QVariantMap semCfop = base;
    // Spaces count as an empty box; the missing nature below tests the other case, a column that
    // is not there at all.
    semCfop["CODCF1"] = "   ";
    QVariantMap semNatureza = base;
    semNatureza.remove("DESNAT");
    // Three delivery columns are filled, which makes the remaining ones required. District, city
    // and state are all missing, and the district is the one named, so the row also fixes the
    // order of the checks.
    QVariantMap entregaParcial = base;
    entregaParcial.insert("NOMENT", "DEPOSITO");
    entregaParcial.insert("ENDFOR", "RUA A");
    entregaParcial.insert("NUMFOR", "10");
    QVariantMap entregaInteira = entregaParcial;
    entregaInteira.insert("BAIFOR", "CENTRO");
    entregaInteira.insert("CIDFOR", "CAMPINAS");
    entregaInteira.insert("UFEFOR", "SP");
    QTest::newRow("complete, no delivery") << base << QString();
    QTest::newRow("no CFOP") << semCfop << "CODCF1";
    QTest::newRow("no nature") << semNatureza << "DESNAT";
    QTest::newRow("delivery without its district") << entregaParcial << "BAIFOR";
    QTest::newRow("delivery whole") << entregaInteira << QString();
}

void TestNotaRomaneio::confereNFe()
{
    QFETCH(QVariantMap, colunas);
    QFETCH(QString, coluna);
    const NotaRomaneio::Falta f = NotaRomaneio::ConfereNFe(colunas);
    QCOMPARE(f.coluna, coluna);
    // The two fields go together: a refusal has both a column and a message, an acceptance
    // neither.
    QCOMPARE(f.mensagem.isEmpty(), coluna.isEmpty());
}

// ---------------------------------------------------------------- numbers

void TestNotaRomaneio::numeroEmUso_data()
{
    QTest::addColumn<QString>("antes"); // what holds numbers already
    QTest::addColumn<int>("numero");
    QTest::addColumn<bool>("aceito");

    // Takes number 15 for company 1 in series NF, the series in which a packing list of that
    // company is checked. The replace further down includes the quotes, so it changes only the
    // series value, and 15 in NFE does not stand in the way.
    const QString comercial = "INSERT INTO FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)"
                              " VALUES (1, 'NF', 15, '2026-11-01', 1, 1, 1)";
    QTest::newRow("free") << QString() << 15 << true;
    QTest::newRow("zero") << QString() << 0 << false;
    QTest::newRow("negative") << QString() << -3 << false;
    QTest::newRow("a commercial note's") << comercial << 15 << false;
    QTest::newRow("a commercial note of another series") << QString(comercial).replace("'NF'", "'NFE'") << 15 << true;
    // "B" is not SQL but a mark: the test then issues a second packing list with number 15 through
    // Confirma, so the number is taken by the ordinary road.
    QTest::newRow("another packing list's") << "B" << 15 << false;
}

void TestNotaRomaneio::numeroEmUso()
{
    QFETCH(QString, antes);
    QFETCH(int, numero);
    QFETCH(bool, aceito);
    const Romaneio::Chave k = aguardando("A");
    if (antes == "B") {
        const Romaneio::Chave b = aguardando("B");
        NotaRomaneio::Confirma(b, 15, NotaRomaneio::Le(b).lida);
    } else if (!antes.isEmpty()) {
        Database::exec(antes);
    }
    // Read after the other holder has taken its number and before the issue: s.lida is the state
    // that Confirma compares with the stored row.
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(k);
    QCOMPARE(NotaRomaneio::ConfereNumero(k, numero, s.nfe).isEmpty(), aceito);
    if (numero > 0) {
        // The database refuses what the check refuses, whoever writes.
        if (aceito) {
            NotaRomaneio::Confirma(k, numero, s.lida);
            QCOMPARE(coluna(k, "NRONFS").toInt(), numero);
        } else {
            // Zero and negative numbers stop at the check and are not tried here. For a taken
            // number the failed issue must leave no trace: the list still waits and has no number,
            // so it can be issued again with another one.
            QVERIFY_THROWS_EXCEPTION(DbError, NotaRomaneio::Confirma(k, numero, s.lida));
            QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::AguardandoNota);
            QVERIFY(coluna(k, "NRONFS").isNull());
        }
    }
}

void TestNotaRomaneio::emissaoPorEmpresa_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("flgNfe");
    QTest::addColumn<QString>("envNfe");
    QTest::newRow("paper company") << 1 << QString() << QString();
    QTest::newRow("NF-e company") << 2 << "Sim" << "Nao";
}

void TestNotaRomaneio::emissaoPorEmpresa()
{
    QFETCH(int, empresa);
    QFETCH(QString, flgNfe);
    QFETCH(QString, envNfe);
    // The counter holds the last number used, so 40 makes 41 the proposal. After the issue it
    // stands at 41 and the next packing list is offered 42.
    Database::exec("update GerEmp set QtdNfs = 40 where CodEmp = :e", {{"e", empresa}});
    const Romaneio::Chave k = aguardando("E", empresa);
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(k);
    QCOMPARE(s.proximo, 41);
    QCOMPARE(NotaRomaneio::VarianteDaEmpresa(empresa), empresa == 2 ? VarianteNota::NFe : VarianteNota::Papel);
    NotaRomaneio::Confirma(k, 41, s.lida);
    QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::Concluido);
    QCOMPARE(coluna(k, "FLGNFS").toString(), QString("*"));
    QCOMPARE(coluna(k, "FLGNFE").toString(), flgNfe);
    QCOMPARE(coluna(k, "ENVNFE").toString(), envNfe);
    QCOMPARE(coluna(k, "QTDNFS").toInt(), 1);
    // The company's counter follows the number, so the next note is proposed after it.
    QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = :e", {{"e", empresa}}).toInt(), 41);
    QCOMPARE(NotaRomaneio::Le(aguardando("F", empresa)).proximo, 42);
}

void TestNotaRomaneio::duasMesasMesmoNumero()
{
    // Both desks were offered 1; the other desk issues its packing list first.
    const Romaneio::Chave a = aguardando("A");
    const Romaneio::Chave b = aguardando("B");
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(a);
    QCOMPARE(s.proximo, 1);
    QCOMPARE(NotaRomaneio::Le(b).proximo, 1);
    {
        // The block destroys the second connection before this desk goes on. Its update names only
        // CmpNfs, not the company's counter, and still the last line of the test expects the
        // proposal to have moved from 1 to 2.
        SegundaConexao outra;
        outra.executa("update CmpNfs set NroNfs = 1, FlgNfs = '*', SitNfs = 'Concluido'" + onde(b));
    }
    QVERIFY(!NotaRomaneio::ConfereNumero(a, 1, false).isEmpty());
    // Past the check as well: the database keeps the number to the first.
    QVERIFY_THROWS_EXCEPTION(DbError, NotaRomaneio::Confirma(a, 1, s.lida));
    QCOMPARE(coluna(a, "SITNFS").toString(), Romaneio::AguardandoNota);
    QCOMPARE(valor("select count(*) from CmpNfs where NroNfs = 1").toInt(), 1);
    QCOMPARE(NotaRomaneio::Le(a).proximo, 2);
}

void TestNotaRomaneio::outraMesaRetornouAntes()
{
    const Romaneio::Chave a = aguardando("A");
    const NotaRomaneio::Situacao s = NotaRomaneio::Le(a);
    {
        SegundaConexao outra;
        outra.executa("update CmpNfs set SitNfs = 'Nao Concluido'" + onde(a));
    }
    // The state in `s` was read while the list was waiting, and the row has changed since, so the
    // issue stops with a conflict even though number 1 is free. The other desk's status must
    // stand; writing over it would finish a list that was sent back.
    QVERIFY_THROWS_EXCEPTION(UpdateConflictError, NotaRomaneio::Confirma(a, 1, s.lida));
    QCOMPARE(coluna(a, "SITNFS").toString(), Romaneio::NaoConcluido);
    QVERIFY(coluna(a, "NRONFS").isNull());
}

// ---------------------------------------------------------------- forms

void TestNotaRomaneio::assistenteAteAEmissao_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("flgNfe");
    QTest::newRow("paper company") << 1 << QString();
    QTest::newRow("NF-e company") << 2 << "Sim";
}

void TestNotaRomaneio::assistenteAteAEmissao()
{
    QFETCH(int, empresa);
    QFETCH(QString, flgNfe);
    // A second waiting list, so the test can see the list narrowed to one row while the wizard is
    // open and restored afterwards. It stays with company 1 when the other is of company 2, and
    // both are shown, although the login is company 1.
    const Romaneio::Chave outro = aguardando("X", 1, 1);
    const Romaneio::Chave k = aguardando("A", empresa);
    Database::exec("update CmpNfs set ObsNfs = 'VOLTA DO CONSERTO'" + onde(k));
    textoDoItem(k, 1, "T2", "8471.30");
    abreLista();
    m_lista->bAtualizarClick();
    QCOMPARE(m_lista->CmpNfs->recordCount(), 2);
    // F4 works on the current row, and with two rows loaded the wanted one has to be selected
    // first.
    QVERIFY(m_lista->CmpNfs->locate(QStringLiteral("SEQNFS"), k.seqNfs));
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    QCOMPARE(m_lista->CmpNfs->recordCount(), 1);
    QCOMPARE(p1->variante(), empresa == 2 ? VarianteNota::NFe : VarianteNota::Papel);
    QCOMPARE(p1->pnNomFor->text(), QString("PAULISTA PECAS LTDA"));
    // F4 again only brings the open step forward.
    tecla(m_lista, Qt::Key_F4);
    QCOMPARE(TfmManLro::passoAberto(), p1);

    // Filled inside the callbacks and compared after the wizard has closed. A failed check inside
    // a lambda returns only from that lambda, so a comparison out here is what stops the test
    // itself.
    QString linhaUm;
    QString proposto;
    // Each callback queues the next one just before pressing the F12 that opens the next step, so
    // the nesting follows the modal dialogs: step 2, step 3, then the issue. The locals captured
    // by reference stay alive because the key that starts it all returns only after these dialogs
    // have closed.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p2 = qobject_cast<TfmManRo3 *>(d);
        QVERIFY(p2);
        digita(p2->EdNomTra, "TRANSPORTES RAPIDOS");
        ModalRunner::enqueue([&](QDialog *d3) {
            auto *p3 = qobject_cast<TfmManRo4 *>(d3);
            QVERIFY(p3);
            linhaUm = p3->EdObs.first()->text();
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                QVERIFY(p4);
                proposto = p4->EdNroNfs->text();
                QCOMPARE(p4->bcontinuar->isVisible(), empresa == 1);
                QCOMPARE(p4->BitBtn1->isVisible(), empresa == 2);
                // The answers are queued in the order the questions come and before the key that
                // raises them. A paper company is asked three times, an NF-e company once; an
                // answer too many would be left for a later question.
                Respostas::sim(); // the postings
                if (empresa == 1) {
                    Respostas::ok();  // position the form
                    Respostas::sim(); // printed right
                }
                tecla(p4, Qt::Key_F12);
            });
            tecla(p3, Qt::Key_F12);
        });
        tecla(p2, Qt::Key_F12);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QCOMPARE(proposto, QString("1"));
    // The class of item 1, two spaces, the text of T2, then the list's remark, all on one line
    // because together they are shorter than 80 characters. The second item has no fiscal text and
    // adds nothing.
    QCOMPARE(linhaUm.trimmed(), QString("8471.30  RETORNO DE CONSERTO VOLTA DO CONSERTO"));
    // Step 1 may go away only when the event loop runs again, so this waits instead of checking
    // once.
    QTRY_VERIFY(!TfmManLro::passoAberto());
    QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::Concluido);
    QCOMPARE(coluna(k, "NRONFS").toInt(), 1);
    QCOMPARE(coluna(k, "NOMTRA").toString(), QString("TRANSPORTES RAPIDOS"));
    QCOMPARE(coluna(k, "OB1NFS").toString().trimmed(), linhaUm.trimmed());
    QCOMPARE(coluna(k, "FLGNFE").toString(), flgNfe);
    // Paper: printed and marked; NF-e: left for the send, nothing printed.
    QCOMPARE(QFile::exists(impressa()), empresa == 1);
    QCOMPARE(coluna(k, "FLGIMP").toString(), QString(empresa == 1 ? "Sim" : "Nao"));
    // The whole list again: the other packing list still waits, the issued one left.
    QCOMPARE(m_lista->CmpNfs->recordCount(), 1);
    QCOMPARE(m_lista->CmpNfs->value(QStringLiteral("SEQNFS")).toInt(), outro.seqNfs);
    QCOMPARE(coluna(outro, "SITNFS").toString(), Romaneio::AguardandoNota);
}

void TestNotaRomaneio::passoDoisRecusaNFe()
{
    const Romaneio::Chave k = aguardando("A", 2);
    // The nature is removed from the stored row, not from the box, so step 2 opens with it already
    // missing and F12 has something to refuse.
    Database::exec("update CmpNfs set DesNat = null" + onde(k));
    abreLista();
    m_lista->bAtualizarClick();
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    // Taken down inside the callback, between the refusal and the Escape, because by the time the
    // test can check them the dialog has closed. Without that Escape the refused step would stay
    // open and the F12 below would not return.
    bool aberto = false;
    QString focado;
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p2 = qobject_cast<TfmManRo3 *>(d);
        Respostas::ok();
        tecla(p2, Qt::Key_F12);
        aberto = p2->isVisible();
        focado = p2->focusWidget() ? p2->focusWidget()->objectName() : QString();
        tecla(p2, Qt::Key_Escape);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QVERIFY(aberto);
    QCOMPARE(focado, QString("EdDesNat"));
    QVERIFY2(Respostas::ultima().texto().contains("Nat. Operação"), qPrintable(Respostas::ultima().texto()));
    QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::AguardandoNota);
}

void TestNotaRomaneio::numeroRecusadoFicaAberto_data()
{
    // The series has to be the one the company issues in, or the number taken in the middle of the
    // test would not clash: NF for paper, NFE for NF-e.
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("serie");
    QTest::newRow("paper company") << 1 << "NF";
    QTest::newRow("NF-e company") << 2 << "NFE";
}

void TestNotaRomaneio::numeroRecusadoFicaAberto()
{
    QFETCH(int, empresa);
    QFETCH(QString, serie);
    const Romaneio::Chave k = aguardando("A", empresa);
    abreLista();
    m_lista->bAtualizarClick();
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    bool aberto = false;
    QString focado;
    // The refusal leaves the steps open, so after F12 each callback presses Escape on its own
    // dialog, the innermost first, and the wizard unwinds back to step 1.
    ModalRunner::enqueue([&](QDialog *d) {
        ModalRunner::enqueue([&](QDialog *d3) {
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                QCOMPARE(p4->EdNroNfs->text(), QString("1"));
                // Meanwhile a commercial note of the company takes the number the step offers
                // (the offer reads the company's NF-e registry, so only another desk can).
                Database::exec("INSERT INTO FatNum (CODEMP, FAMNFS, NRONFS, DTERES, NUMRES, SEQLIB, SEQFAT)"
                               " VALUES (:e, :f, 1, '2026-11-01', 1, 1, 1)",
                               {{"e", empresa}, {"f", serie}});
                // The NF-e company's offer follows its registry, which now holds 1: the number
                // typed is behind the next free one and asked about first.
                if (serie == QLatin1String("NFE"))
                    Respostas::digita(QStringLiteral("SIM"));
                Respostas::ok(); // the refusal
                tecla(p4, Qt::Key_F12);
                aberto = p4->isVisible();
                focado = p4->focusWidget() ? p4->focusWidget()->objectName() : QString();
                tecla(p4, Qt::Key_Escape);
            });
            tecla(d3, Qt::Key_F12);
            tecla(d3, Qt::Key_Escape);
        });
        tecla(d, Qt::Key_F12);
        tecla(d, Qt::Key_Escape);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QVERIFY(aberto);
    QCOMPARE(focado, QString("EdNroNfs"));
    // The whole set of messages is searched because the NF-e row also shows the sequence question
    // before the refusal.
    QVERIFY2(mostradas().join('|').contains("já utilizado"), qPrintable(mostradas().join('|')));
    QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::AguardandoNota);
    QVERIFY(coluna(k, "NRONFS").isNull());
    // The wizard is still open on step 1.
    QCOMPARE(TfmManLro::passoAberto(), p1);
}

void TestNotaRomaneio::listaF3Pergunta_data()
{
    QTest::addColumn<bool>("sim");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("yes") << true << Romaneio::NaoConcluido;
    QTest::newRow("no") << false << Romaneio::AguardandoNota;
}

void TestNotaRomaneio::listaF3Pergunta()
{
    QFETCH(bool, sim);
    QFETCH(QString, situacao);
    const Romaneio::Chave k = aguardando("A");
    abreLista();
    m_lista->bAtualizarClick();
    if (sim)
        Respostas::sim();
    else
        Respostas::nao();
    // The answer was queued above because the question is modal and this call returns only once it
    // has been answered. Yes returns the list and takes its row away; No leaves both the status
    // and the row.
    tecla(m_lista, Qt::Key_F3);
    QVERIFY(Respostas::ultima().texto().contains("Retornar"));
    QCOMPARE(coluna(k, "SITNFS").toString(), situacao);
    QCOMPARE(m_lista->CmpNfs->recordCount(), sim ? 0 : 1);
}

void TestNotaRomaneio::f4SemRomaneioNadaAbre()
{
    const Romaneio::Chave k = aguardando("A");
    abreLista();
    // The list is loaded while the packing list still waits, then the other desk returns it, so
    // the row on screen is out of date when F4 is pressed. F4 must look at the stored state again,
    // open nothing and refresh the list to no rows.
    m_lista->bAtualizarClick();
    {
        SegundaConexao outra;
        outra.executa("update CmpNfs set SitNfs = 'Nao Concluido'" + onde(k));
    }
    tecla(m_lista, Qt::Key_F4);
    QVERIFY(!TfmManLro::passoAberto());
    QCOMPARE(m_lista->CmpNfs->recordCount(), 0);
    // With the list empty, F3 and F4 do nothing.
    tecla(m_lista, Qt::Key_F3);
    tecla(m_lista, Qt::Key_F4);
    // Covers the whole test: the first F4, on the row that had gone, was silent as well.
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestNotaRomaneio::passoUmRecusaQuemNaoAguarda()
{
    const Romaneio::Chave k = aguardando("A");
    Database::exec("update CmpNfs set SitNfs = 'Cancelado'" + onde(k));
    // Queued before the form is shown, since the refusal comes up while it opens.
    Respostas::ok();
    // Step 1 is built directly, not through the list, so its own check of the status is what
    // refuses. The guarded pointer allows for a form that deletes itself on refusal: the wait
    // accepts either ending, and the delete at the end does nothing on null.
    QPointer<TfmManRo2> p1 = new TfmManRo2(k, nullptr);
    p1->show();
    QTRY_VERIFY(p1.isNull() || !p1->isVisible());
    QCOMPARE(Respostas::ultima().texto(), QString("Operação não Pode ser Realizada. Romaneio Cancelado."));
    delete p1;
}

void TestNotaRomaneio::passoUmEscDesfazTotais_data()
{
    QTest::addColumn<bool>("naGrade"); ///< Esc pressed on the items, after the totals were left
    QTest::addColumn<double>("basIc1");
    QTest::addColumn<double>("totIc1");
    // Undone, the first total is back at the 20 stored beforehand, and the second at 0, as it had
    // no value. In the next row both typed values, 999 and 888, remain and are saved.
    QTest::newRow("Esc num total: desfeito") << false << 20.0 << 0.0;
    QTest::newRow("Esc nos itens: pergunta, o digitado fica") << true << 999.0 << 888.0;
}

// F5 opens the note's totals; Esc in one of them puts back what they were and the step stays,
// asking nothing. Once the totals were left, Esc asks to abandon the issue and "Não" keeps them.
void TestNotaRomaneio::passoUmEscDesfazTotais()
{
    QFETCH(bool, naGrade);
    QFETCH(double, basIc1);
    QFETCH(double, totIc1);
    const Romaneio::Chave k = aguardando("A");
    // TotFrt is given a value that no key in the test touches; finding 5 in it at the end shows
    // that neither the undoing nor the saving disturbs the other totals.
    Database::exec("update CmpNfs set BasIc1 = 20, TotFrt = 5" + onde(k));
    abreLista();
    m_lista->bAtualizarClick();
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    tecla(p1->EdDteFat, Qt::Key_Return);
    tecla(p1->grNf2, Qt::Key_F5);
    QCOMPARE(p1->focusWidget(), static_cast<QWidget *>(p1->EdTotais.first()));
    digita(p1->EdTotais.at(0), "999");
    // Return moves on to the next total, so 888 is typed into whichever box has the focus. The
    // checks below expect it in TOTIC1.
    tecla(p1->EdTotais.at(0), Qt::Key_Return);
    digita(p1->focusWidget(), "888");
    if (naGrade) {
        tecla(p1->focusWidget(), Qt::Key_Return); // the typed value handed over
        p1->grNf2->setFocus();
        Respostas::nao();
    }
    tecla(p1->focusWidget(), Qt::Key_Escape);
    // Escape in a total undoes without a question, while Escape on the items shows one, answered
    // with No here. Either way the step stays open with the focus on the items.
    QCOMPARE(mostradas().isEmpty(), !naGrade);
    QVERIFY(p1->isVisible());
    QCOMPARE(p1->focusWidget(), static_cast<QWidget *>(p1->grNf2));
    // Undoing closes the totals again; refusing to abandon the issue leaves them open as they
    // were.
    QCOMPARE(p1->EdTotais.first()->isEnabled(), naGrade);
    QCOMPARE(p1->CmpNfs->value("BASIC1").toDouble(), basIc1);
    QCOMPARE(p1->CmpNfs->value("TOTIC1").toDouble(), totIc1);
    // F12 saves the header as it stands.
    ModalRunner::enqueue([](QDialog *d) { tecla(d, Qt::Key_Escape); });
    // F12 goes on to step 2 as well, which the queued callback leaves at once. The header must be
    // stored by then, even though the note is not issued.
    tecla(p1->grNf2, Qt::Key_F12);
    QCOMPARE(coluna(k, "BASIC1").toDouble(), basIc1);
    QCOMPARE(coluna(k, "TOTIC1").toDouble(), totIc1);
    QCOMPARE(coluna(k, "TOTFRT").toDouble(), 5.0);
}

void TestNotaRomaneio::paginasDaNota_data()
{
    QTest::addColumn<int>("itens");
    QTest::addColumn<QString>("esperada");
    // With two items to a physical note, 1 item needs one and 5 items need three, the last only
    // half filled.
    QTest::newRow("one physical note") << 1 << "nota1.txt";
    QTest::newRow("three physical notes") << 5 << "nota3.txt";
}

void TestNotaRomaneio::paginasDaNota()
{
    QFETCH(int, itens);
    QFETCH(QString, esperada);
    const Romaneio::Chave k = aguardando("P", 1, itens);
    Database::exec("update CmpNfs set NomTra = 'TRANSP', Ob1Nfs = 'OBS UM'" + onde(k));
    // The list is issued before the pages are composed, because the number and the count of
    // physical notes are stored by the issue.
    NotaRomaneio::Confirma(k, 1, NotaRomaneio::Le(k).lida);
    // Integer division rounded up: (1 + 1) / 2 is 1 and (5 + 1) / 2 is 3.
    QCOMPARE(coluna(k, "QTDNFS").toInt(), (itens + 1) / 2);
    FonteNotaRomaneio fonte;
    QVERIFY(fonte.carrega(k));
    LayoutNota layout;
    QVERIFY(layout.carrega(dadosNota() + "/LINCOL.TXT"));
    // The engine is driven directly, with no form or printer: it takes the values from the source,
    // the places from the layout, and writes into a job whose text can be compared with the stored
    // page.
    ImpressaoLayoutNota motor(fonte, layout, std::make_unique<PreenchimentoRomaneio>());
    TextPrintJob job;
    motor.imprime(job);
    QFile f(dadosNota() + "/" + esperada);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(linhasDe(TextPrint::pageText(job)), linhasDe(f.readAll()));
    // Slots the layout leaves out.
    const CamposNota &c = motor.campos();
    // The label stays with its trailing space when no value follows it. The last two slots below
    // hold one space, not an empty text, so the comparisons are exact about blanks.
    QCOMPARE(c.texto(38), QString("Rua das Pecas No. 10 Centro - Campinas SP Cep "));
    QCOMPARE(c.texto(117), QString("1"));
    QCOMPARE(c.texto(131), QString(" "));
    QCOMPARE(c.texto(208), QString(" "));
}

// The number out of the company's sequence is asked about, for a paper company and for an NF-e
// company alike; paper prints, NF-e waits for the send.
void TestNotaRomaneio::emissaoEmPapel_data()
{
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("digitado"); // the answer to the sequence question; empty: not asked
    QTest::addColumn<int>("emitida");      // the number issued; 0: nothing issued
    QTest::addColumn<QString>("caixa");    // the number box afterwards
    // The test sets the counter to 5, so 6 is the number in sequence: 6 raises no question, 9 and
    // 3 do. A refused 9 and a zero put 6 back in the box, but a refused 3 stays as typed. The same
    // rows run for both companies, since the rules on the number do not depend on the kind of
    // note.
    for (int empresa : {1, 2}) {
        const QByteArray v = empresa == 1 ? "paper: " : "NF-e: ";
        QTest::newRow(v + "the next number") << empresa << "6" << QString() << 6 << QString();
        QTest::newRow(v + "above, confirmed") << empresa << "9" << "SIM" << 9 << QString();
        QTest::newRow(v + "above, refused") << empresa << "9" << "NAO" << 0 << "6";
        QTest::newRow(v + "below, refused") << empresa << "3" << "NAO" << 0 << "3";
        QTest::newRow(v + "zero") << empresa << "0" << QString() << 0 << "6";
    }
}

void TestNotaRomaneio::emissaoEmPapel()
{
    QFETCH(int, empresa);
    QFETCH(QString, numero);
    QFETCH(QString, digitado);
    QFETCH(int, emitida);
    QFETCH(QString, caixa);
    const bool papel = empresa == 1;
    Database::exec("update GerEmp set QtdNfs = 5 where CodEmp = :e", {{"e", empresa}});
    const Romaneio::Chave k = aguardando("A", empresa);
    abreLista();
    m_lista->bAtualizarClick();
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    QVERIFY(p1);
    QString depois;
    ModalRunner::enqueue([&](QDialog *d) {
        ModalRunner::enqueue([&](QDialog *d3) {
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                QCOMPARE(p4->EdNroNfs->text(), QString("6"));
                // The sequence question comes before the postings, so its typed answer is queued
                // first, then the ones for the issue. Zero raises no sequence question and needs
                // only an OK for the message.
                digita(p4->EdNroNfs, numero);
                if (!digitado.isEmpty())
                    Respostas::digita(digitado);
                if (emitida) {
                    Respostas::sim(); // the postings
                    if (papel) {
                        Respostas::ok();  // position the form
                        Respostas::sim(); // printed right
                    }
                } else if (numero == "0") {
                    Respostas::ok(); // the number is missing
                }
                tecla(p4, Qt::Key_F12);
                depois = p4->EdNroNfs->text();
                // An issue closes the step by itself, a refusal leaves it open. Escape is sent
                // only in the second case, here and in the two outer steps, so that no key reaches
                // a dialog that has already closed.
                if (p4->isVisible())
                    tecla(p4, Qt::Key_Escape);
            });
            tecla(d3, Qt::Key_F12);
            if (d3->isVisible())
                tecla(d3, Qt::Key_Escape);
        });
        tecla(d, Qt::Key_F12);
        if (d->isVisible())
            tecla(d, Qt::Key_Escape);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    if (emitida) {
        QCOMPARE(coluna(k, "NRONFS").toInt(), emitida);
        QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::Concluido);
        QCOMPARE(coluna(k, "FLGATU").toString(), QString(papel ? "F" : ""));
        QCOMPARE(QFile::exists(impressa()), papel);
        QCOMPARE(coluna(k, "FLGNFE").toString(), QString(papel ? "" : "Sim"));
        // The counter follows the number issued, not the number of notes: after a confirmed 9 it
        // goes from 5 to 9 and skips 6 to 8.
        QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = :e", {{"e", empresa}}).toInt(), emitida);
        QTRY_VERIFY(!TfmManLro::passoAberto());
    } else {
        QCOMPARE(depois, caixa);
        QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::AguardandoNota);
        QVERIFY(coluna(k, "NRONFS").isNull());
        QVERIFY(!QFile::exists(impressa()));
        // A refusal costs nothing: the list waits without a number and step 1 is still the same
        // form, ready to go on.
        QCOMPARE(TfmManLro::passoAberto(), p1);
    }
    if (!digitado.isEmpty())
        QVERIFY(mostradas().join('|').contains("Fora de Sequencia. Proxima 6"));
}

void TestNotaRomaneio::impressaoNaoConfirmadaImprimeDeNovo()
{
    const Romaneio::Chave k = aguardando("A");
    abreLista();
    m_lista->bAtualizarClick();
    tecla(m_lista, Qt::Key_F4);
    TfmManRo2 *p1 = TfmManLro::passoAberto();
    ModalRunner::enqueue([&](QDialog *d) {
        ModalRunner::enqueue([&](QDialog *d3) {
            ModalRunner::enqueue([&](QDialog *d4) {
                auto *p4 = qobject_cast<TfmManIro *>(d4);
                Respostas::sim(); // the postings
                Respostas::ok();  // position the form
                // The No comes after the issue is already stored. The step therefore stays open
                // with the number box locked: the list is finished under its number, but not
                // marked as printed.
                Respostas::nao(); // not printed right
                tecla(p4, Qt::Key_F12);
                QVERIFY(p4->isVisible());
                QVERIFY(!p4->EdNroNfs->isEnabled());
                QCOMPARE(coluna(k, "SITNFS").toString(), Romaneio::Concluido);
                QCOMPARE(coluna(k, "FLGIMP").toString(), QString("Nao"));
                // Removed so that finding it at the end proves the second F12 printed, and not
                // just that the first one did.
                QFile::remove(impressa());
                // Again, without a second issue: printed right this time.
                Respostas::ok();
                Respostas::sim();
                // Only two answers were queued for this F12, for the form and for the print,
                // because the postings are not asked about again. The number is still 1 at the
                // end, so the second pass prints without issuing.
                tecla(p4, Qt::Key_F12);
            });
            tecla(d3, Qt::Key_F12);
        });
        tecla(d, Qt::Key_F12);
    });
    tecla(p1->grNf2, Qt::Key_F12);
    QVERIFY(QFile::exists(impressa()));
    QCOMPARE(coluna(k, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "NRONFS").toInt(), 1);
    QTRY_VERIFY(!TfmManLro::passoAberto());
}

// The moc include after this line is needed because the Q_OBJECT class is declared in this .cpp;
// without it the class's meta-object code would be missing at link time.
QUARVEL_TEST_MAIN(TestNotaRomaneio)
#include "tst_nota_romaneio.moc"
