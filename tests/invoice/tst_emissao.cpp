// The issue of a paper note: number proposed and checked, postings confirmed, number and
// "Faturado" in one transaction, the note printed through LINCOL.TXT and marked printed.

#include <memory>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "notebase/EmissaoNota.h"
#include "invoice/PassosNota.h"
#include "invoice/TfmManImp.h"
#include "notebase/VencimentosNota.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/ModalRunner.h"
#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"

namespace {

QString emDados() { return qEnvironmentVariable("QUARVEL_SOURCE_DIR") + QStringLiteral("/tests/invoice/data"); }

ChaveNota emChave(int numres) { return {1, QDate(2026, 12, 10), numres, 1, 1}; }

const char *const kEmOnde = " where CODEMP = 1 and DTERES = '2026-12-10' and NUMRES = :n and SEQLIB = 1 and SEQFAT = 1";

QVariant emCampo(int numres, const QString &coluna)
{
    return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + kEmOnde, {{"n", numres}}));
}

void emFatura(int numres)
{
    Database::exec("update PedLib set PEDTIP = 1, SITLIB = 'Faturando' where CODEMP = 1 and NUMRES = :n", {{"n", numres}});
}

QString emSaida() { return QDir(Paths::settingsDir()).filePath("nota.prn"); }

/// Prints to a file; the layout in the data folder when asked.
void emPrepara(bool comLayout)
{
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    QFile::remove(QDir(Paths::dataDir()).filePath("LINCOL.TXT"));
    if (comLayout)
        QVERIFY(QFile::copy(emDados() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    IniFile ini(Paths::settingsFile("Config.ini"));
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", emSaida());
    QFile::remove(emSaida());
}

/// Runs the issue step; `acao` drives it once shown.
bool emRoda(int numres, const std::function<void(TfmManImp &)> &acao)
{
    ModalRunner::enqueue([acao](QDialog *d) { acao(*static_cast<TfmManImp *>(d)); });
    return PassosNota::ExecutaEmissao(emChave(numres));
}

QStringList emTextos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}
}

class TestEmissao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void notaEmitidaImpressaELancada();
    void foraDeSequencia_data();
    void foraDeSequencia();
    void semLayoutNadaSeGrava();
    void recusarConfirmacaoNadaGrava();
    void retornarAntesEDepoisDeFaturar();
    void impressaoRecusadaImprimeDeNovo();
    void naoCabeRecusadoAntesDoNumero_data();
    void naoCabeRecusadoAntesDoNumero();
    void textosCopiadosDoPedido();
    void notaDeDuasFolhasDaDemonstracao();
    void leiturasDaEmissao_data();
    void leiturasDaEmissao();
    void numeroUsadoNaoDeixaNotaPelaMetade();
    void outraMesaEmitiuAntes_data();
    void outraMesaEmitiuAntes();
    void outraMesaMarcouAImpressao();
    void textoDaConfirmacao();
    void vencimentosConferidosEmCentavos_data();
    void vencimentosConferidosEmCentavos();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestEmissao::init()
{
    m_db = std::make_unique<TestDatabase>(true);
    Respostas::limpa();
    emFatura(1001);
    emPrepara(true);
}

void TestEmissao::cleanup()
{
    QCOMPARE(ModalRunner::pending(), 0);
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
}

void TestEmissao::notaEmitidaImpressaELancada()
{
    const qint64 estoqueAntes = Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 1").toLongLong();
    const qint64 itens = Database::scalar("select cast(sum(QTPPE2) * 10000 as bigint) from FatPe2" + QString(kEmOnde),
                                          {{"n", 1001}}).toLongLong();
    QVERIFY(itens > 0);
    // The printed date is the invoicing's, fixed so the expected page does not age.
    Database::exec("update FatPed set DTEFAT = '2026-12-14'" + QString(kEmOnde), {{"n", 1001}});
    QString proposto;
    const bool emitida = emRoda(1001, [&](TfmManImp &f) {
        proposto = f.EdNroNfs->text();
        Respostas::sim(); // confirmation
        Respostas::ok();  // position the form
        Respostas::sim(); // printed right
        QTest::keyClick(&f, Qt::Key_F12);
    });
    QVERIFY(emitida);
    QCOMPARE(proposto, QString("1"));
    const QStringList t = emTextos();
    QCOMPARE(t.size(), 3);
    QVERIFY(t.at(0).contains("Confirma Nota Fiscal?"));
    QCOMPARE(t.at(1), QString("Posicione Nota Fiscal e Pressione ENTER"));
    QCOMPARE(t.at(2), QString("Nota Impressa Corretamente"));
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Faturado"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 1);
    QCOMPARE(emCampo(1001, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(emCampo(1001, "FLGATU").toString(), QString("F"));
    QVERIFY(!emCampo(1001, "DATA_IMPRESSAO").isNull());
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 1);
    // Stock out, and the receivable of the note.
    const qint64 estoqueDepois = Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 1").toLongLong();
    QCOMPARE(estoqueAntes - estoqueDepois, itens);
    QCOMPARE(Database::scalar("select cast(sum(p.VLPCRP) * 100 as bigint) from FinCrp p join FinCre c on c.ID_FINCRE = p.ID_FINCRE"
                              " where c.CODEMP = 1 and c.NRONFS = 1").toLongLong(),
             50730LL);
    // The printed pages.
    QFile got(emSaida()), want(emDados() + "/emissao1001.escp");
    QVERIFY(got.open(QIODevice::ReadOnly));
    QVERIFY2(want.open(QIODevice::ReadOnly), "expected page missing");
    QCOMPARE(got.readAll(), want.readAll());
}

void TestEmissao::foraDeSequencia_data()
{
    QTest::addColumn<int>("digitado");
    QTest::addColumn<QString>("resposta");
    QTest::addColumn<QString>("campoDepois");
    QTest::addColumn<int>("numeroGravado");
    // One above the next number: refused puts the next back; "sim" in any case goes on.
    QTest::newRow("acima recusado") << 7 << "NAO" << "1" << 0;
    QTest::newRow("acima aceito") << 7 << "sim" << "" << 7;
}

void TestEmissao::foraDeSequencia()
{
    QFETCH(int, digitado);
    QFETCH(QString, resposta);
    QFETCH(QString, campoDepois);
    QFETCH(int, numeroGravado);
    QString campo;
    emRoda(1001, [&](TfmManImp &f) {
        f.EdNroNfs->setText(QString::number(digitado));
        Respostas::digita(resposta);
        if (resposta.toUpper() == "SIM") {
            Respostas::sim();
            Respostas::ok();
            Respostas::sim();
        }
        f.bcontinuar->click();
        campo = f.EdNroNfs->text();
        if (f.isVisible())
            f.reject();
    });
    QVERIFY(emTextos().first().startsWith("Nota Fiscal Informada Fora de Sequencia. Proxima 1. Confirma ?"));
    if (!campoDepois.isEmpty())
        QCOMPARE(campo, campoDepois);
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), numeroGravado);
}

void TestEmissao::semLayoutNadaSeGrava()
{
    emPrepara(false);
    emRoda(1001, [&](TfmManImp &f) {
        Respostas::ok();
        f.bcontinuar->click();
        QVERIFY(f.isVisible());
        f.reject();
    });
    QCOMPARE(emTextos(), QStringList{MensagemLayoutNaoEncontrado()});
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 0);
    QVERIFY(!QFile::exists(emSaida()));
}

void TestEmissao::recusarConfirmacaoNadaGrava()
{
    emRoda(1001, [&](TfmManImp &f) {
        Respostas::nao();
        f.bcontinuar->click();
        QVERIFY(!f.EdNroNfs->isEnabled());
        // Confirmar asks again with the same number.
        Respostas::nao();
        f.bcontinuar->click();
        QCOMPARE(f.EdNroNfs->text(), QString("1"));
        f.reject();
    });
    QCOMPARE(emTextos().size(), 2);
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and NUMRES = 1001").toInt(), 0);
}

void TestEmissao::retornarAntesEDepoisDeFaturar()
{
    // Before: the number is given back and proposed again next time.
    Database::exec("update FatPed set NRONFS = 5" + QString(kEmOnde), {{"n", 1001}});
    bool concluida = emRoda(1001, [&](TfmManImp &f) { QTest::keyClick(&f, Qt::Key_Escape); });
    QVERIFY(!concluida);
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 0);
    // After "Faturado" but before a good print: the chain closes, the note is not marked printed.
    concluida = emRoda(1001, [&](TfmManImp &f) {
        QCOMPARE(f.EdNroNfs->text(), QString("1"));
        Respostas::sim();
        Respostas::ok();
        Respostas::nao();
        f.bcontinuar->click();
        QVERIFY(f.isVisible());
        f.bretornar->click();
    });
    QVERIFY(concluida);
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Faturado"));
    // Issued and not confirmed: the mark says so (it stayed unset before, so the second copy
    // never asked and the list's filter "Nao" did not find the note).
    QCOMPARE(emCampo(1001, "FLGIMP").toString(), QString("Nao"));
    Database::exec("update FatPed set FLGIMP = NULL" + QString(kEmOnde), {{"n", 1001}});
    QCOMPARE(emCampo(1001, "FLGIMP").toString(), QString("Nao"));
}

void TestEmissao::naoCabeRecusadoAntesDoNumero_data()
{
    QTest::addColumn<QString>("mudanca");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("itens alem das linhas do formulario") << "update FatPar set QTDLIN = 2"
                                                        << "Os itens da folha 1 da nota fiscal ocupam";
    QTest::newRow("codigo maior que a coluna") << "update FatPar set IMPREF = 'Sim'"
                                              << "Item 1 da nota fiscal: código \"PS-1420-0000000001\" não cabe";
}

void TestEmissao::naoCabeRecusadoAntesDoNumero()
{
    // What the form cannot hold is found before the note takes its number: the note stays
    // open, unnumbered, for the person to change; nothing is posted or printed.
    QFETCH(QString, mudanca);
    QFETCH(QString, mensagem);
    Database::exec(mudanca);
    Database::exec("update FatPe2 set REFPE2 = 'PS-1420-0000000001'" + QString(kEmOnde) + " and NROPE2 = 1", {{"n", 1001}});
    const bool emitida = emRoda(1001, [&](TfmManImp &f) {
        Respostas::ok();
        QTest::keyClick(&f, Qt::Key_F12);
        f.reject();
    });
    QVERIFY(!emitida);
    const QStringList t = emTextos();
    QCOMPARE(t.size(), 1);
    QVERIFY2(t.at(0).startsWith(mensagem), qPrintable(t.at(0)));
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and NUMRES = 1001").toInt(), 0);
    QCOMPARE(Database::scalar("select coalesce(QTDNFS, 0) from GerEmp where CODEMP = 1").toInt(), 0);
    QVERIFY(!QFile::exists(emSaida()));
}

void TestEmissao::textosCopiadosDoPedido()
{
    // The invoicing takes the order's observation and the fiscal texts its billing standard
    // names; each item the fiscal text of its IPI rule (before, the ICMS rule's code, which no
    // fiscal text has).
    Database::exec("update EstPfa set TXFIPI = 'IP01', TXFICM = 'ST01'");
    Database::exec("update EstIpi set CODTXF = 'IP01' where CODIPI = 'IPI05'");
    Database::exec("update PedRes set OBSRES = 'ENTREGAR NA PORTARIA' where NUMRES = 1003");
    emFatura(1003);
    QCOMPARE(emCampo(1003, "OBSFAT").toString(), QString("ENTREGAR NA PORTARIA"));
    QCOMPARE(emCampo(1003, "TXFIPI").toString(), QString("SAIDA COM SUSPENSAO DO IPI"));
    QCOMPARE(emCampo(1003, "TXFICM").toString(), QString("ICMS RECOLHIDO ANTECIPADAMENTE POR SUBSTITUICAO TRIBUTARIA"));
    QSqlQuery q = Database::exec("select CODGRU || '.' || CODSUB, CODTXF from FatPe2" + QString(kEmOnde) + " order by NROPE2",
                                 {{"n", 1003}});
    int comTexto = 0;
    while (q.next()) {
        const bool parafuso = Database::cleaned(q.value(0)).toString() == "001.0001";
        QCOMPARE(Database::cleaned(q.value(1)).toString(), parafuso ? QString("IP01") : QString());
        comTexto += parafuso ? 1 : 0;
    }
    QVERIFY(comTexto > 0);
}

void TestEmissao::impressaoRecusadaImprimeDeNovo()
{
    const bool concluida = emRoda(1001, [&](TfmManImp &f) {
        Respostas::sim();
        Respostas::ok();
        Respostas::nao();
        f.bcontinuar->click();
        QFile::remove(emSaida());
        // Again: no confirmation, the same note printed.
        Respostas::ok();
        Respostas::sim();
        f.bcontinuar->click();
    });
    QVERIFY(concluida);
    QVERIFY(QFile::exists(emSaida()));
    QCOMPARE(emTextos().size(), 5);
    QCOMPARE(emCampo(1001, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 1);
}

void TestEmissao::numeroUsadoNaoDeixaNotaPelaMetade()
{
    emFatura(1002);
    EmissaoNota::fatura(emChave(1002), 1);
    const qint64 estoque = Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte").toLongLong();
    const int titulos = Database::scalar("select count(*) from FinCre").toInt();
    QVERIFY_THROWS_EXCEPTION(DbError, EmissaoNota::fatura(emChave(1001), 1));
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), 0);
    QVERIFY(emCampo(1001, "FLGNFS").toString() != "*");
    QCOMPARE(Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte").toLongLong(), estoque);
    QCOMPARE(Database::scalar("select count(*) from FinCre").toInt(), titulos);
    // Through the form: the refusal is shown, the note stays open and issues with the next number.
    emRoda(1001, [&](TfmManImp &f) {
        QCOMPARE(f.EdNroNfs->text(), QString("2"));
        f.EdNroNfs->setText("1");
        Respostas::digita("SIM");
        Respostas::sim();
        Respostas::ok(); // the database's refusal
        f.bcontinuar->click();
        QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Nao Concluido"));
        f.reject();
    });
    QVERIFY2(emTextos().last().contains("já utilizado"), qPrintable(emTextos().join('|')));
}

void TestEmissao::outraMesaEmitiuAntes_data()
{
    QTest::addColumn<int>("numeroDaOutra");
    QTest::newRow("another number") << 7;
    QTest::newRow("the same number") << 1;
}

void TestEmissao::outraMesaEmitiuAntes()
{
    QFETCH(int, numeroDaOutra);
    // This desk proposed the number; another desk issues the note while the confirmation is on
    // the screen.
    emRoda(1001, [&](TfmManImp &f) {
        QCOMPARE(f.EdNroNfs->text(), QString("1"));
        Respostas::responde([&](QDialog *d) {
            {
                SegundaConexao mesa;
                mesa.executa(QString("update FatPed set NRONFS = %1, FLGNFS = '*'").arg(numeroDaOutra)
                             + QString(kEmOnde).replace(":n", "1001"));
                mesa.executa("update FatPed set SITFAT = 'Faturado'" + QString(kEmOnde).replace(":n", "1001"));
            }
            d->findChild<QAbstractButton *>("sbOk")->click();
        });
        Respostas::ok(); // the refusal
        f.bcontinuar->click();
        QCOMPARE(emTextos().last(), QString("Nota já emitida por outro usuário"));
        QCOMPARE(emCampo(1001, "NRONFS").toInt(), numeroDaOutra);
        QVERIFY(!QFile::exists(emSaida()));
        // Returning leaves the other desk's number as it is.
        f.bretornar->click();
    });
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), numeroDaOutra);
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Faturado"));
    // Without the form: a note issued meanwhile is refused, not numbered again.
    QVERIFY_THROWS_EXCEPTION(DbError, EmissaoNota::fatura(emChave(1001), 8));
    QCOMPARE(emCampo(1001, "NRONFS").toInt(), numeroDaOutra);
}

void TestEmissao::outraMesaMarcouAImpressao()
{
    // The print mark is guarded by the row the print was made from: a mark another desk writes
    // while "Nota Impressa Corretamente" is asked stays as it wrote it, and this desk is told.
    emRoda(1001, [&](TfmManImp &f) {
        Respostas::sim(); // confirmation
        Respostas::ok();  // position the form
        Respostas::responde([&](QDialog *d) {
            {
                SegundaConexao mesa;
                mesa.executa("update FatPed set FLGIMP = 'Sim', DATA_IMPRESSAO = '2026-12-14 10:00:00'"
                             + QString(kEmOnde).replace(":n", "1001"));
            }
            d->findChild<QAbstractButton *>("sbOk")->click(); // printed right
        });
        Respostas::ok(); // the refusal
        f.bcontinuar->click();
        QCOMPARE(emTextos().last(), UpdateConflictError::alterado());
        f.bretornar->click();
    });
    QCOMPARE(emCampo(1001, "SITFAT").toString(), QString("Faturado"));
    QCOMPARE(emCampo(1001, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(emCampo(1001, "DATA_IMPRESSAO").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
    QVERIFY(emCampo(1001, "FLGATU").toString() != "F");
}

void TestEmissao::textoDaConfirmacao()
{
    const QStringList l = EmissaoNota::textoConfirmacao(true, false).split('\n');
    QCOMPARE(l.size(), 6);
    for (const QString &s : l)
        QCOMPARE(s.size(), 50);
    QCOMPARE(l.at(0).trimmed(), QString("Confirma Nota Fiscal?"));
    QCOMPARE(l.at(4).trimmed(), QString(". Baixas nos Estoques dos Itens Faturados;"));
    QCOMPARE(EmissaoNota::textoConfirmacao(false, false).split('\n').size(), 5);
}

void TestEmissao::vencimentosConferidosEmCentavos_data()
{
    QTest::addColumn<QString>("diferenca");
    QTest::addColumn<QString>("parcelas");
    QTest::addColumn<QString>("boletos");
    QTest::newRow("exato") << "0" << "" << "";
    QTest::newRow("um centavo a menos") << "-0.01" << "Total de vencimentos informados é menor que o total a ser lançado."
                                        << "Total de Boletos é Menor que o Valor a ser Lançado.";
    QTest::newRow("um centavo a mais") << "0.01" << "Total de vencimentos informados é maior que o total a ser lançado."
                                       << "Total de Boletos é Maior que o Total a ser Lançado.";
}

void TestEmissao::vencimentosConferidosEmCentavos()
{
    QFETCH(QString, diferenca);
    QFETCH(QString, parcelas);
    QFETCH(QString, boletos);
    // Three instalments of a third of the total each (the last takes the rounding) plus the
    // difference; all on bank slips (bank 237 stands for a collecting bank).
    Database::exec("delete from FatPe3" + QString(kEmOnde), {{"n", 1001}});
    for (int i = 1; i <= 3; ++i)
        Database::exec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, VLPPE3)"
                       " select CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, :s, :r, "
                           + QString(i < 3 ? "cast(TOTGER / 3 as numeric(15,2))"
                                           : "TOTGER - 2 * cast(TOTGER / 3 as numeric(15,2)) + cast(:d as numeric(15,2))")
                           + " from FatPed" + QString(kEmOnde),
                       i < 3 ? QVariantMap{{"n", 1001}, {"s", i}, {"r", i}}
                             : QVariantMap{{"n", 1001}, {"s", i}, {"r", i}, {"d", diferenca}});
    const VencimentosNota::Totais t = VencimentosNota::le(emChave(1001));
    QCOMPARE(t.totGer, 50730LL);
    QCOMPARE(VencimentosNota::confereParcelas(t), parcelas);
    VencimentosNota::Totais b = t;
    b.totDup = t.totGer;
    b.lanDup = t.lanNot;
    QCOMPARE(VencimentosNota::confereBoletos(b), boletos);
}

void TestEmissao::notaDeDuasFolhasDaDemonstracao()
{
    // Order 1004 of the demo: 22 items, 19 on the first sheet (FatPar.QtdLin) and 3 on the
    // second, three instalments, through the demo's layout, whose item area has the 19 rows
    // the split fills. Before, the layout reserved 8 rows and the rows below the items printed
    // over items 11 to 19, and the second sheet began in the middle of a page.
    QFile::remove(QDir(Paths::dataDir()).filePath("LINCOL.TXT"));
    QVERIFY(QFile::copy(TestDatabase::demoDir() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    emFatura(1004);
    Database::exec("update FatPed set DTEFAT = '2026-12-14'" + QString(kEmOnde), {{"n", 1004}});
    const char *const parcelas[][2] = {{"2027-01-13", "1247.26"}, {"2027-02-12", "1247.26"}, {"2027-03-14", "1247.27"}};
    for (const auto &p : parcelas)
        Database::exec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, DTVPE3, VLPPE3)"
                       " values (1, '2026-12-10', 1004, 1, 1, :d, :v)",
                       {{"d", QString::fromLatin1(p[0])}, {"v", QString::fromLatin1(p[1])}});
    EmissaoNota::geraFolhas(emChave(1004));
    FonteNotaBanco previa;
    QVERIFY(previa.carrega(emChave(1004)));
    QCOMPARE(VerificaNota(previa), QString());
    EmissaoNota::fatura(emChave(1004), 1);
    QCOMPARE(emCampo(1004, "QTDNFS").toInt(), 2);

    FonteNotaBanco fonte;
    QVERIFY(fonte.carrega(emChave(1004)));
    LayoutNota layout;
    QVERIFY(layout.carrega(LayoutNota::arquivo()));
    ImpressaoLayoutNota motor(fonte, layout);
    TextPrintJob job;
    motor.imprime(job);
    QCOMPARE(job.pages().size(), 2);
    QCOMPARE(job.cut(), 0);
    QFile want(emDados() + "/nota1004.txt");
    QVERIFY(want.open(QIODevice::ReadOnly));
    const QStringList esperado = QString::fromUtf8(want.readAll()).split("\r\n");
    const QStringList obtido = QString::fromUtf8(TextPrint::pageText(job)).split("\r\n");
    for (int r = 0; r < qMin(esperado.size(), obtido.size()); ++r)
        QVERIFY2(obtido.at(r) == esperado.at(r),
                 qPrintable(QStringLiteral("row %1\n got: [%2]\nwant: [%3]").arg(r + 1).arg(obtido.at(r), esperado.at(r))));
    QCOMPARE(obtido.size(), esperado.size());

    // A layout whose item rows do not hold a sheet's items is refused: the sample layout
    // prints each reference on a row of its own, 38 rows for the 19 items of the first sheet.
    QFile::remove(QDir(Paths::dataDir()).filePath("LINCOL.TXT"));
    QVERIFY(QFile::copy(emDados() + "/LINCOL.TXT", QDir(Paths::dataDir()).filePath("LINCOL.TXT")));
    QCOMPARE(VerificaNota(fonte), QString("Os itens da folha 1 da nota fiscal ocupam 38 linhas e o formulário reserva 19 "
                                          "linhas para os itens (Parâmetros do Faturamento, quantidade de linhas de "
                                          "itens). Ajuste o arquivo de configuração da nota fiscal ou os parâmetros."));
}

namespace {
/// The rows of a note's table as the print reads them, one statement each: a column of each.
QVariantList emColuna(const QString &sql, int numres, const QString &ordem)
{
    QVariantList l;
    QSqlQuery q = Database::exec(sql + QString(kEmOnde) + " order by " + ordem, {{"n", numres}});
    while (q.next())
        l << Database::cleaned(q.value(0));
    return l;
}

QVariantList emDaFonte(const QList<RegistroNota> &linhas, const char *coluna)
{
    QVariantList l;
    for (const RegistroNota &r : linhas)
        l << Database::cleaned(r.valor(QLatin1String(coluna)));
    return l;
}
} // namespace

void TestEmissao::leiturasDaEmissao_data()
{
    QTest::addColumn<QString>("leitura");
    QTest::addColumn<int>("instrucoes");
    // The state with the number the database offers this desk.
    QTest::newRow("situacao") << "le" << 1;
    // The note for the check before the number: header, order, client and parameters, then
    // items, services, ICMS summary, classes and instalments together.
    QTest::newRow("previa") << "carrega" << 3;
    // After the number: the header and what the sheets made again.
    QTest::newRow("numerada") << "releNumerada" << 2;
}

void TestEmissao::leiturasDaEmissao()
{
    QFETCH(QString, leitura);
    QFETCH(int, instrucoes);
    // Order 1004 of the demo: 22 items on two sheets, its ICMS summary and classes, no
    // services and no instalments (a part without rows reads as none).
    emFatura(1004);
    EmissaoNota::geraFolhas(emChave(1004));
    const ChaveNota k = emChave(1004);
    FonteNotaBanco fonte;
    const quint64 antes = Database::statementsRun();
    if (leitura == "le") {
        const EmissaoNota::Situacao s = EmissaoNota::le(k);
        QCOMPARE(Database::statementsRun() - antes, quint64(instrucoes));
        QVERIFY(s.existe);
        QCOMPARE(s.sitFat, QString("Nao Concluido"));
        QCOMPARE(s.proximo, 1);
        // The same number offered again to this desk, as the procedure alone offers it.
        QCOMPARE(EmissaoNota::proximoLivre(1, false, 0), s.proximo);
        return;
    }
    if (leitura == "carrega")
        QVERIFY(fonte.carrega(k));
    else
        QVERIFY(fonte.releNumerada(k));
    QCOMPARE(Database::statementsRun() - antes, quint64(instrucoes));
    QCOMPARE(fonte.cab.valor("NUMRES").toInt(), 1004);
    const QVariantList itens = emColuna("select NROPE2 from FatPe2", 1004, "NROPE2");
    QCOMPARE(itens.size(), 22);
    QCOMPARE(emDaFonte(fonte.itens, "NROPE2"), itens);
    QCOMPARE(emDaFonte(fonte.itens, "SEQNFS"), emColuna("select SEQNFS from FatPe2", 1004, "NROPE2"));
    QCOMPARE(emDaFonte(fonte.itens, "DESPE2"), emColuna("select DESPE2 from FatPe2", 1004, "NROPE2"));
    QCOMPARE(emDaFonte(fonte.clf, "CLSIPI"), emColuna("select CLSIPI from FatClf", 1004, "SEQNFS, SEQCLF"));
    QCOMPARE(emDaFonte(fonte.clf, "SEQNFS"), emColuna("select SEQNFS from FatClf", 1004, "SEQNFS, SEQCLF"));
    QVERIFY(!fonte.icm.isEmpty());
    QStringList icms;
    for (const RegistroNota &r : fonte.icm)
        icms << r.texto("TOTICM");
    QStringList esperados;
    for (const QVariant &v : emColuna("select cast(TOTICM as varchar(20)) from FatIcm", 1004, "PERICM"))
        esperados << v.toString();
    QCOMPARE(icms, esperados);
    QVERIFY(fonte.ser.isEmpty());
    QVERIFY(fonte.pe3.isEmpty());
}

QUARVEL_TEST_MAIN(TestEmissao)
#include "tst_emissao.moc"
