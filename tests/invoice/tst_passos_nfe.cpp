// The NF-e steps after the editor on the demo's NF-e company (40): the road from F4 on a release
// of the NF-e list through the header, the observation lines, the instalments and the issue to
// the send list, by keys; the header's checks, the markers and the base and value lines as
// tables; the payment marks F4/F5; the slips question both ways; Retornar before and after the
// number; a number another NF-e holds; two desks issuing at once.

#include <memory>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include "../sending/envio_fixture.h"
#include "EsquemaNFe.h"
#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThGrid.h"
#include "editor_fixture.h"
#include "nfe_comercial_fixture.h"
#include "notes/CadeiaNota.h"
#include "invoice/TiposComerciais.h"
#include "notebase/EmissaoNota.h"
#include "invoice/LiberacoesFaturamento.h"
#include "notebase/CfopsNota.h"
#include "notebase/ObservacoesNota.h"
#include "invoice/TfmManImp.h"
#include "invoice/TfmManLno.h"
#include "invoice/TfmManNot.h"
#include "invoice/TfmManNt1.h"
#include "invoice/TfmManNt2.h"
#include "invoice/VencimentosComerciais.h"
#include "lookup/TfmAuxPesquisa.h"
#include "nfe/EscritorPedido.h"
#include "nfe/LeitorPedido.h"
#include "nfe/ProgramaNFe.h"
#include "nfe/RegrasSefaz.h"
#include "nfe/PedidoBanco.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/TfmManLn7_NFE.h"
#include "services/Globais.h"

using nfeComercial::pnDigita;
using nfeComercial::pnFoto;
using nfeComercial::pnLinha;

namespace {
// The same day stands as a literal in pnOnde and in a few SQL texts below, so a change here must
// be made there too; otherwise the keys and the where clauses name different notes.
const QDate kPnData(2026, 12, 12);
// The next number of the demo's NF-e company: its counter follows the company's notes, of which
// the highest is the import NF-e 4201 (another family, the same NF-e series).
const QString kPnProximo = QStringLiteral("4202");

// Company, date, order and release. The invoicing sequence is left at its default here, while
// pnChave adds sequence 1 to name the note that came of the release.
ChaveNota pnLiberacao(int numRes) { return {40, kPnData, numRes, 1}; }
ChaveNota pnChave(int numRes) { return {40, kPnData, numRes, 1, 1}; }

// The where clause of sequence 1 of a release, the row that pnChave names. It begins with a blank
// because callers append it straight to a statement, as in "select ... from FatPed" +
// pnOnde(2001).
QString pnOnde(int numRes)
{
    return QStringLiteral(" where CODEMP = 40 and DTERES = '2026-12-12' and NUMRES = %1 and SEQLIB = 1 and SEQFAT = 1")
        .arg(numRes);
}

// Reads the column from the database on each call, not from the editor's dataset, so it shows what
// was really written. The column name goes into the SQL text as it is.
QVariant pnCampo(int numRes, const QString &coluna)
{
    return Database::cleaned(Database::scalar("select " + coluna + " from FatPed" + pnOnde(numRes)));
}

// The texts of the messages in the order they were shown since the last Respostas::limpa. Tests
// index into this list, so a question added to the road shifts the positions they check.
QStringList pnTextos()
{
    QStringList t;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        t << m.texto();
    return t;
}

/// The invoicing of a release started, with its instalment (the whole total, bank `banco`).
void pnFatura(int numRes, int banco = 888)
{
    // The start must come first: the insert below selects from the FatPed row of the note, and
    // with no such row it would add no instalment and give no error.
    LiberacoesFaturamento::iniciaFaturamento(pnLiberacao(numRes));
    // One instalment of TOTGER, due 30 days after the note's date. A note of 2026-12-12 would fall
    // due on 2027-01-11.
    Database::exec("insert into FatPe3 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQPE3, NROPE3, PRAPE3, DTVPE3, VLPPE3,"
                   " CODBAN, FLGINT) select CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, 1, 1, 30, DTEFAT + 30, TOTGER, "
                   + QString::number(banco) + ", ' ' from FatPed" + pnOnde(numRes));
}

/// The issue form of the NF-e chain of `numRes`, run by key; `acao` drives it.
bool pnEmissao(int numRes, const std::function<void(TfmManImp &)> &acao)
{
    // The handler is queued before executa, which blocks while the form is open. It takes acao by
    // value, so it keeps its own copy of the function until the form appears.
    ModalRunner::enqueue([acao](QDialog *d) {
        auto &f = *static_cast<TfmManImp *>(d);
        QApplication::setActiveWindow(&f);
        QCOMPARE(f.objectName(), QString("fmManImp_NFE"));
        acao(f);
        // An action that leaves the form open would keep the modal loop running and executa would
        // not return, so the form is closed here.
        if (f.isVisible())
            f.reject();
    });
    // The result tells whether the note ended up issued: leaving the form before the number gives
    // false, and a note found already issued gives true.
    return CadeiaNota(tipoComercial(VarianteNota::NFe), pnChave(numRes)).executa(PassoNota::Emissao, nullptr);
}
} // namespace

class TestPassosNfe : public QObject
{
    Q_OBJECT
private slots:
    // the families register their kinds (the number check's tables among them) as the program does
    void initTestCase() { registraTiposComerciais(); }
    void init();
    void cleanup();

    void caminhoDaNFe();
    void checagensDoCabecalho_data();
    void checagensDoCabecalho();
    void cfops_data();
    void cfops();
    void substituicaoNaObservacao_data();
    void substituicaoNaObservacao();
    void marcadores_data();
    void marcadores();
    void linhasDeBaseEValor_data();
    void linhasDeBaseEValor();
    void linhaLongaCortadaComAviso();
    void observacoesRecompostasComFlgCot();
    void transportadoraECidades();
    void codigoDesconhecidoNaCaixa_data();
    void codigoDesconhecidoNaCaixa();
    void ordemDosEnderecos();
    void marcasDePagamento();
    void observacaoDoPedidoDaPropriaEmpresa();
    void perguntaDosBoletos_data();
    void perguntaDosBoletos();
    void boletosAteAEmissao();
    void retornarAntesEDepoisDoNumero();
    void numeroDeOutraNFeRecusado_data();
    void numeroDeOutraNFeRecusado();
    void recusaDaConfirmacaoNaoDeixaMarcas();
    void duasMesasNuncaUmNumero();
    void caminhoAteAAutorizacao();

private:
    // Declared before the list so that, by the order C++ destroys members, the database outlives
    // the list that reads from it. cleanup follows the same order by hand.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TfmManLno> m_lista;
    /// F4 on a release of the NF-e list: the editor, its header left with Enter to the items, the
    /// operation indicators answered for the F12 to come.
    TfmManNot *abreEditor(int numRes);
    // The four references are results: what the header, the observation step and the issue form
    // showed on the way, gathered while those forms were open, for the test to check once they are
    // closed.
    void emite(TfmManNot *ed, QString &cidadeFaturamento, QString &painelObs, QString &numeroProposto, QStringList &linhas);
};

TfmManNot *TestPassosNfe::abreEditor(int numRes) { return nfeComercial::abreEditor(m_lista, numRes); }

void TestPassosNfe::init()
{
    LimpaGlobais();
    // Each test gets its own database, so the next number is the same at every start and notes
    // issued by one test don't move the counter for another.
    m_db = std::make_unique<TestDatabase>(true);
    // The context is copied, changed and put back whole, so the fields not named here keep the
    // values they had. Company 40 must agree with the keys and where clauses above.
    ContextoLogin c = ContextoAtual();
    c.codEmp = 40;
    c.ufEmp = QStringLiteral("SP");
    c.flgDel = QStringLiteral("Sim");
    c.seqImp = 40;
    ContextoAtual() = c;
    Respostas::limpa();
}

void TestPassosNfe::cleanup()
{
    // The editor and the list go before the database they are bound to.
    DescartaEditor();
    m_lista.reset();
    // Undoes the short lock wait of duasMesasNuncaUmNumero, also when that test stopped at a
    // failed check.
    Database::setLockTimeout(ConnectionParams::defaultLockTimeout());
    // The count is taken before the queue is emptied and compared on the last line. QCOMPARE
    // returns on failure, so comparing here would skip the rest of the clean-up and disturb the
    // next test. A handler left over means that an expected form never opened.
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_db.reset();
    LimpaGlobais();
    QCOMPARE(pendentes, 0);
}

void TestPassosNfe::emite(TfmManNot *ed, QString &cidadeFaturamento, QString &painelObs, QString &numeroProposto,
                          QStringList &linhas)
{
    nfeComercial::Vista v;
    nfeComercial::emite(ed, v);
    cidadeFaturamento = v.cidadeFaturamento;
    painelObs = v.painelObs;
    numeroProposto = v.numeroProposto;
    linhas = v.linhas;
}

void TestPassosNfe::caminhoDaNFe()
{
    // The sum is scaled by 10000 and cast to a whole number, so that four decimals survive and the
    // later comparison is exact: 12.5 is read as 125000.
    const qint64 estoque = Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 40").toLongLong();
    TfmManNot *ed = abreEditor(2001);
    QVERIFY(ed);

    QString cidadeFaturamento, painelObs, numeroProposto;
    QStringList linhas;
    emite(ed, cidadeFaturamento, painelObs, numeroProposto, linhas);

    // The editor may still be open when the last key returns, so the check runs the event loop
    // until it is gone or the wait runs out.
    QTRY_VERIFY(!EditorAberto());
    // The client's billing city, copied into the header, is a city of FinCie.
    QCOMPARE(cidadeFaturamento, QString("SAO PAULO IBGE: 3550308"));
    QCOMPARE(painelObs, QString("F8 - LER OBSERVAÇÔES DO PEDIDO"));
    QVERIFY2(linhas.join(' ').contains("LOTES CONFERIDOS NA SEPARACAO"), qPrintable(linhas.join('|')));
    QCOMPARE(numeroProposto, kPnProximo);
    // Four messages on the whole road: the third, at index 2, is the slips question and the fourth
    // is the confirmation of the issue. The amount of the difference is left open by checking only
    // the start and end of the text.
    const QStringList t = pnTextos();
    QCOMPARE(t.size(), 4);
    QVERIFY2(t.at(2).startsWith("Existe uma diferença de R$ ") && t.at(2).endsWith(". Deseja gerar boletos?"),
             qPrintable(t.at(2)));
    QVERIFY(t.at(3).contains("Confirma Nota Fiscal?"));
    // Left for the send list, in one transaction with the postings.
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Faturado"));
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), kPnProximo.toInt());
    QCOMPARE(pnCampo(2001, "FLGNFE").toString(), QString("Sim"));
    QCOMPARE(pnCampo(2001, "ENVNFE").toString(), QString("Nao"));
    QCOMPARE(pnCampo(2001, "FLGNFS").toString(), QString("*"));
    QCOMPARE(pnCampo(2001, "FLGIMP").toString(), QString("SIM"));
    QCOMPARE(pnCampo(2001, "FLGVERBOL").toInt(), 1);
    QCOMPARE(pnCampo(2001, "FLGAVI").toString(), QString("Nao"));
    QCOMPARE(pnCampo(2001, "FLGCON").toString(), QString("Sim"));
    QCOMPARE(pnCampo(2001, "ID_TRACIE").toInt(), 1);
    QCOMPARE(pnCampo(2001, "ID_FINCIE").toInt(), 1);
    QCOMPARE(pnCampo(2001, "TRASDA").toInt(), pnCampo(2001, "CODTRA").toInt());
    QCOMPARE(pnCampo(2001, "ESPFAT").toString(), QString("CAIXA"));
    // The condition text is taken from EmissaoNota itself, so the marks checked one by one above
    // are also tested together, and a change to that condition is followed here without a copy to
    // maintain.
    QCOMPARE(Database::scalar("select count(*) from FatPed where CODEMP = 40 and NUMRES = 2001 and "
                              + EmissaoNota::condicaoEnvio()).toInt(), 1);
    // The number is held once in FatNum under the family of the NF-e. The refusal of numbers used
    // by others is tested further down.
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 40 and FAMNFS = 'NFE' and NRONFS = " + kPnProximo).toInt(), 1);
    // Stock and receivables as for paper.
    QVERIFY(Database::scalar("select cast(sum(QTDQTE) * 10000 as bigint) from EstQte where CODEMP = 40").toLongLong() < estoque);
    QCOMPARE(Database::scalar("select count(*) from FinCre where CODEMP = 40 and NUMRES = 2001 and NRONFS = " + kPnProximo).toInt(), 1);
    // The company's counter has moved up to the number just used, so the next note would be
    // proposed the one after it.
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 40").toInt(), kPnProximo.toInt());
    // The list was open all the time; -1 means that the release is no longer among its rows.
    QCOMPARE(m_lista->PedLib->findRow("NUMRES", 2001), -1);
    // The note just issued makes a request the NF-e program takes (its billing city included).
    const int seqFat = Database::scalar("select max(SEQFAT) from FatPed where CODEMP = 40 and NUMRES = 2001").toInt();
    // The sequence is read back from the database instead of assumed, and the note is loaded by
    // its full key, as written by the issue.
    auto nota = nfe::leNotaPedido({40, kPnData, 2001, 1, seqFat});
    QVERIFY(nota);
    nota->chave = QString(44, QLatin1Char('1')); // the send writes the access key first
    const nfe::ResultadoPedido pedido = nfe::montaPedidoComercial(*nota, nfe::leConfiguracaoPedido());
    QVERIFY2(pedido.ok(), qPrintable(pedido.erros.join('|')));
}

void TestPassosNfe::checagensDoCabecalho_data()
{
    QTest::addColumn<QVariantMap>("colunas");
    QTest::addColumn<int>("freteAntes");
    QTest::addColumn<int>("freteAgora");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("controle");
    // A header that passes all the checks. Each row below spoils a few columns of it, so a message
    // can come only from the columns the row names.
    const QVariantMap completo{{"UFETRA", "SP"}, {"ENDTRA", "AV DO ESTADO"}, {"ID_TRAUFE", 35}, {"ID_TRACIE", 1},
                               {"ID_FINUFF", 35}, {"ID_FINCIF", 1}, {"UFECLI", "SP"}, {"ID_FINUFE", 35},
                               {"ID_FINCIE", 1}};
    // Works on a copy of the full header; insert replaces the value of a column already there,
    // which leaves the shared map as it was for the next row.
    auto com = [&](std::initializer_list<std::pair<const char *, QVariant>> mudancas) {
        QVariantMap m = completo;
        for (const auto &p : mudancas)
            m.insert(p.first, p.second);
        return m;
    };
    QTest::newRow("all filled") << completo << 10 << 10 << "" << "";
    // A state of one blank counts as not given, and the street that remains is what makes the
    // state required. The text is compared character by character, its double space included.
    QTest::newRow("carrier's street without its state")
        << com({{"UFETRA", " "}}) << 0 << 0 << "UF da  não transportadora informado." << "EdUfeTra";
    // The state's letters are there but its numeric code is 0, which is another message on the
    // same box.
    QTest::newRow("carrier's state without its code")
        << com({{"ID_TRAUFE", 0}}) << 0 << 0 << "Campo de preenchimento obrigatório não informado." << "EdUfeTra";
    // A null code is treated like 0: the last row sets 0 in the same column and expects the same
    // message.
    QTest::newRow("carrier's city code")
        << com({{"ID_TRACIE", QVariant()}}) << 0 << 0 << "Código do municipio do transportadora não informado."
        << "EdId_TraCie";
    // With neither state nor street the carrier's checks don't apply, so the zero codes of state
    // and city pass.
    QTest::newRow("carrier with a name only passes")
        << com({{"UFETRA", ""}, {"ENDTRA", ""}, {"ID_TRAUFE", 0}, {"ID_TRACIE", 0}}) << 0 << 0 << "" << "";
    QTest::newRow("billing state code") << com({{"ID_FINUFF", 0}}) << 0 << 0
                                        << "Código da UF do Faturamento não informado." << "EdUffCli";
    // A blank UFECLI switches off the delivery checks but not the billing ones, so the billing
    // city is still asked for.
    QTest::newRow("billing city code, also without a delivery address")
        << com({{"ID_FINCIF", 0}, {"UFECLI", ""}}) << 0 << 0 << "Código do municipio de faturamento não informado."
        << "EdId_FinCif";
    QTest::newRow("delivery state code") << com({{"ID_FINUFE", 0}}) << 0 << 0
                                         << "Código da UF de entrega não informado." << "EdId_FinUfe";
    QTest::newRow("delivery city code") << com({{"ID_FINCIE", 0}}) << 0 << 0
                                        << "Código do municipio de entrega não informado." << "EdId_FinCie";
    // Counterpart of the two rows above: the same zero codes are accepted once the delivery state
    // is blank.
    QTest::newRow("no delivery address: no delivery codes")
        << com({{"UFECLI", ""}, {"ID_FINUFE", 0}, {"ID_FINCIE", 0}}) << 0 << 0 << "" << "";
    // It is the change that is refused: 25 before and 0 now fails, while 0 before and 0 now passes
    // in the next row.
    QTest::newRow("freight taken to zero") << completo << 25 << 0 << "O frete não pode ser alterado para 0" << "EdTotFrt";
    QTest::newRow("freight zero from the start") << completo << 0 << 0 << "" << "";
    // Two faults at once, the carrier's city and the billing state. Only the first is reported,
    // because the function returns a single message and box and the carrier is checked before the
    // billing address.
    QTest::newRow("the first failing check wins")
        << com({{"ID_TRACIE", 0}, {"ID_FINUFF", 0}}) << 0 << 0 << "Código do municipio do transportadora não informado."
        << "EdId_TraCie";
}

void TestPassosNfe::checagensDoCabecalho()
{
    QFETCH(QVariantMap, colunas);
    QFETCH(int, freteAntes);
    QFETCH(int, freteAgora);
    QFETCH(QString, mensagem);
    QFETCH(QString, controle);
    // The check is called without a form: it takes the columns as a map and the freight before and
    // now, and gives back the message with the name of the box to go to. Both are empty when the
    // header passes.
    const TfmManNt1::Falha f = TfmManNt1::ConfereCabecalhoNFe(colunas, Decimal::fromUnits(freteAntes, 0),
                                                              Decimal::fromUnits(freteAgora, 0));
    QCOMPARE(f.mensagem, mensagem);
    QCOMPARE(f.controle, controle);
}

void TestPassosNfe::cfops_data()
{
    QTest::addColumn<QStringList>("ranking");
    QTest::addColumn<QString>("antes1");
    QTest::addColumn<QString>("antes2");
    QTest::addColumn<QString>("cf1");
    QTest::addColumn<QString>("cf2");
    // The first CFOP of the ranking goes to the first field; the remaining ones are joined by a
    // slash in the second.
    QTest::newRow("three CFOPs") << QStringList{"5.102", "5.405", "5.403"} << "" << "" << "5.102" << "5.405/5.403";
    QTest::newRow("two") << QStringList{"5.102", "5.405"} << "" << "9.999" << "5.102" << "5.405";
    // With a single CFOP the second field isn't cleared: 6.102 stays although the ranking doesn't
    // hold it. In the row above, a second CFOP does replace the 9.999.
    QTest::newRow("one: the second kept") << QStringList{"5.102"} << "" << "6.102" << "5.102" << "6.102";
    QTest::newRow("first blank: nothing changes") << QStringList{"", "5.102"} << "5.910" << "6.910" << "5.910" << "6.910";
    // A blank entry ends the ranking, so the 5.405 after it is not taken and the second field
    // stays empty.
    QTest::newRow("second blank ends") << QStringList{"5.102", " ", "5.405"} << "" << "" << "5.102" << "";
    QTest::newRow("none") << QStringList{} << "5.102" << "" << "5.102" << "";
}

void TestPassosNfe::cfops()
{
    QFETCH(QStringList, ranking);
    QFETCH(QString, antes1);
    QFETCH(QString, antes2);
    QFETCH(QString, cf1);
    QFETCH(QString, cf2);
    QString a = antes1, b = antes2;
    // paraNFe changes both fields in place, which is why a and b start with the values the note
    // had before.
    CfopsNota::paraNFe(ranking, a, b);
    QCOMPARE(a, cf1);
    QCOMPARE(b, cf2);
}

void TestPassosNfe::substituicaoNaObservacao_data()
{
    QTest::addColumn<QString>("obs");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<int>("totSubCentavos");
    QTest::addColumn<QString>("resultado");
    // 123450 cents written as the line shows it. The amount is padded on the left to a fixed
    // width: three blanks before 1.234,50 and five before 999,00, eleven characters after "R$" in
    // both.
    const QString linha = "Total de ICMS Substituicao R$   1.234,50\r\n";
    QTest::newRow("SP: unchanged") << "ENTREGAR NA DOCA" << "SP" << 123450 << "ENTREGAR NA DOCA";
    QTest::newRow("another state: the line first") << "ENTREGAR NA DOCA" << "RJ" << 123450 << linha + "ENTREGAR NA DOCA";
    QTest::newRow("no substitution") << "ENTREGAR NA DOCA" << "RJ" << 0 << "ENTREGAR NA DOCA";
    // The old line carries another amount and is still recognised. It is replaced by the line with
    // the current 1.234,50, so coming back to the step doesn't pile up lines.
    QTest::newRow("shown again: not twice") << "Total de ICMS Substituicao R$     999,00\r\nENTREGAR NA DOCA" << "RJ"
                                            << 123450 << linha + "ENTREGAR NA DOCA";
}

void TestPassosNfe::substituicaoNaObservacao()
{
    QFETCH(QString, obs);
    QFETCH(QString, uf);
    QFETCH(int, totSubCentavos);
    QFETCH(QString, resultado);
    QCOMPARE(TfmManNt1::ObservacaoComSubstituicao(obs, uf, Decimal::fromUnits(totSubCentavos, 2)), resultado);
}

void TestPassosNfe::marcadores_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("resultado");
    // The credit is a computed value: 2,50% of the 200,00 in totFat gives 5,00. Taken from the
    // note total of 1.234,56 it would be 30,86.
    QTest::newRow("credit value") << "CREDITO DE {{VLRCREDNFE}}" << "CREDITO DE R$ 5,00";
    QTest::newRow("credit rate") << "ALIQUOTA {{ALIQCREDNFE}}" << "ALIQUOTA 2,50%";
    QTest::newRow("note total, thousands") << "TOTAL {{TOTNFE}}" << "TOTAL R$ 1.234,56";
    QTest::newRow("substitution and IPI") << "{{BASSUBNFE}} {{TOTSUBNFE}} {{BASIPINFE}} {{TOTIPINFE}}"
                                          << "R$ 300,00 R$ 54,00 R$ 200,00 R$ 10,00";
    // Together with the next row this fixes the rule of upper and lower case: the marker must
    // stand in the text in capitals to be found at all, and once it is, copies of it in other
    // spellings are replaced too.
    QTest::newRow("lower case alone stays") << "TOTAL {{totnfe}}" << "TOTAL {{totnfe}}";
    QTest::newRow("upper case takes the lower-case copies") << "{{TOTNFE}} e {{TotNfe}}" << "R$ 1.234,56 e R$ 1.234,56";
    QTest::newRow("every occurrence") << "{{TOTIPINFE}}/{{TOTIPINFE}}" << "R$ 10,00/R$ 10,00";
    QTest::newRow("no marker") << "SEM MARCA" << "SEM MARCA";
}

void TestPassosNfe::marcadores()
{
    QFETCH(QString, texto);
    QFETCH(QString, resultado);
    ObservacoesNota::Totais t;
    t.totGer = Decimal::fromUnits(123456, 2);
    t.basSub = Decimal::fromUnits(300, 0);
    t.totSub = Decimal::fromUnits(54, 0);
    t.basIpi = Decimal::fromUnits(200, 0);
    t.totIpi = Decimal::fromUnits(10, 0);
    // The second argument is the number of decimals: 25 with one decimal is 2.5, shown as 2,50%,
    // as 123456 with two is 1234.56.
    t.aliqCred = Decimal::fromUnits(25, 1);
    t.totFat = Decimal::fromUnits(200, 0);
    QCOMPARE(ObservacoesNota::SubstituiMarcadores(texto, t), resultado);
}

void TestPassosNfe::linhasDeBaseEValor_data()
{
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<QStringList>("resultado");
    // The new amounts are written without a thousands separator, 1500,00, although the line
    // replaced had 1.000,00. The tax is passed as 270.499 and is rounded to 270,50.
    QTest::newRow("composed earlier, base changed since")
        << QStringList{"OPERACAO PROPRIA", "BASE DE CALCULO = 1.000,00", "VALOR DO ICMS = 180,00"}
        << QStringList{"OPERACAO PROPRIA", "BASE DE CALCULO = 1500,00", "VALOR DO ICMS = 270,50"};
    // A line is recognised by the words found anywhere in it and is then written anew, so the text
    // before and after the amount is lost.
    QTest::newRow("the whole line is replaced") << QStringList{"XX BASE DE CALCULO = 9 YY", "LIVRE"}
                                                << QStringList{"BASE DE CALCULO = 1500,00", "LIVRE"};
    // Without the equals sign the line is free text and keeps its amount.
    QTest::newRow("other lines untouched") << QStringList{"BASE DE CALCULO 100", ""} << QStringList{"BASE DE CALCULO 100", ""};
}

void TestPassosNfe::linhasDeBaseEValor()
{
    QFETCH(QStringList, linhas);
    QFETCH(QStringList, resultado);
    // The base is 1500.00 and the tax 270.499, given with three decimals to test the rounding. The
    // list is changed in place.
    ObservacoesNota::atualizaBaseValor(linhas, Decimal::fromUnits(150000, 2), Decimal::fromUnits(270499, 3));
    QCOMPARE(linhas, resultado);
}

void TestPassosNfe::linhaLongaCortadaComAviso()
{
    // A fiscal text longer than 80 characters stays on one line; one that passes the column is
    // cut and the person told.
    QList<ObservacoesNota::TextoFiscal> textos{{"01", {"8471"}, QString(120, 'A')}};
    // The class code and two blanks stand before the text, so the first line has 6 + 120 = 126
    // characters and isn't broken at 80.
    const QStringList l = ObservacoesNota::compoe(textos, QString(), false, {}, {}, ObservacoesNota::kLarguraNFe, nullptr);
    QCOMPARE(l.at(0), "8471  " + QString(120, 'A'));
    QVERIFY(l.at(1).isEmpty());
    QStringList longas{QString(10, 'B'), QString(2005, 'C')};
    const QString aviso = ObservacoesNota::cortaLinhas(longas, 2000);
    QCOMPARE(longas.at(1).size(), 2000);
    QVERIFY2(aviso.contains("Linha(s) 2") && aviso.contains("2000"), qPrintable(aviso));
    // A second run finds nothing left to cut and returns an empty text, so the warning isn't
    // repeated for lines already cut.
    QVERIFY(ObservacoesNota::cortaLinhas(longas, 2000).isEmpty());
}

void TestPassosNfe::observacoesRecompostasComFlgCot()
{
    // FLGCOT "Sim": lines corrected by hand are composed afresh at the first showing of an
    // opening, the markers of the fiscal text replaced; the next showing keeps a correction.
    Database::exec("update FatPar set FLGCOT = 'Sim'");
    Database::exec("insert into EstTxf (CODTXF, DSCTXF) values ('T1', 'TOTAL DA NOTA {{TOTNFE}} CONFERIDO')");
    TfmManNot *ed = abreEditor(2001);
    QVERIFY(ed);
    Database::exec("update FatPe2 set CODTXF = 'T1', CLSIPI = '7318'" + pnOnde(2001));
    // The expected amount comes from the note itself, in the format the marker uses, so the test
    // doesn't depend on the prices of the demo order.
    const QString total = formatNumber(Decimal::fromVariant(pnCampo(2001, "TOTGER")).value(), "R$ #,##0.00");
    QStringList primeira, segunda;
    // The steps are nested modal forms. Each handler must be queued before the key that opens its
    // form, because that key press returns only after the form has closed.
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        // The correction is put in before the observation step is shown for the first time, to
        // prove that this first showing overwrites it.
        ed->FatPed->setValue("OB1FAT", "CORRIGIDA A MAO");
        // The header checks ask for the city codes of the carrier and of the delivery address, so
        // both are given before F12 is expected to go on.
        pnDigita(nt1.EdId_TraCie, "1");
        pnDigita(nt1.EdId_FinCie, "1");
        // Goes through the observation step once and puts the lines it found into l. The inner
        // handler may refer to l because the F12 at the end doesn't return until the step is
        // closed.
        auto observacoes = [&](QStringList &l) {
            ModalRunner::enqueue([&](QDialog *d2) {
                auto &nt2 = *static_cast<TfmManNt2 *>(d2);
                for (const auto *m : nt2.linhas())
                    l << m->toPlainText();
                // Typed after the lines were read, so the first pass still records the composed
                // text and the second one finds this correction.
                nt2.EdOB2Fat->setPlainText("SEGUNDA A MAO");
                // F12 takes the correction forward to the next form, which Escape closes at once;
                // the second Escape then leaves the observations and returns to the header.
                ModalRunner::enqueue([](QDialog *d3) { QTest::keyClick(d3, Qt::Key_Escape); });
                QTest::keyClick(&nt2, Qt::Key_F12);
                QTest::keyClick(&nt2, Qt::Key_Escape);
            });
            QApplication::setActiveWindow(&nt1);
            QTest::keyClick(&nt1, Qt::Key_F12);
        };
        observacoes(primeira);
        observacoes(segunda);
        QTest::keyClick(&nt1, Qt::Key_Escape);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);
    // Class code, two blanks and the fiscal text with its marker replaced by the total, as compoe
    // and SubstituiMarcadores are tested above.
    QVERIFY2(primeira.value(0).startsWith("7318  TOTAL DA NOTA " + total + " CONFERIDO"), qPrintable(primeira.join('|')));
    QVERIFY(!primeira.join(' ').contains("CORRIGIDA A MAO"));
    QCOMPARE(segunda.value(1), QString("SEGUNDA A MAO"));
}

void TestPassosNfe::codigoDesconhecidoNaCaixa_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("coluna"); ///< a column the unknown code leaves as it was
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("transportadora") << "EdCodTra" << "NOMTRA"
                                    << "Transportadora 999 não Cadastrada. Informe o Código ou Pesquise com F1/F2.";
    // Both city rows watch ID_FINUFF, the billing state code, to show that a refused city doesn't
    // disturb the state already there.
    QTest::newRow("municipio de faturamento") << "EdId_FinCif" << "ID_FINUFF"
                                              << "Município 9999 não Cadastrado. Informe o Código ou Pesquise com F1/F2.";
    QTest::newRow("municipio de entrega") << "EdId_FinCie" << "ID_FINUFF"
                                          << "Município 9999 não Cadastrado. Informe o Código ou Pesquise com F1/F2.";
}

/// An unknown carrier or city code is refused in its box, once, in the clerk's words; nothing
/// typed before is blanked.
void TestPassosNfe::codigoDesconhecidoNaCaixa()
{
    QFETCH(QString, caixa);
    QFETCH(QString, coluna);
    QFETCH(QString, mensagem);
    TfmManNot *ed = abreEditor(2003);
    QVERIFY(ed);
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        // A valid carrier is filled in first, so that the watched columns have something to lose;
        // the check below makes sure the value isn't empty, or "unchanged" would prove nothing.
        pnDigita(nt1.EdCodTra, "1");
        const QVariant antes = ed->FatPed->value(coluna);
        QVERIFY(!antes.toString().isEmpty());
        auto *e = nt1.findChild<QLineEdit *>(caixa);
        QVERIFY(e);
        QApplication::setActiveWindow(&nt1);
        // The answer must be queued before the code is typed, since the message comes up while
        // pnDigita is still running.
        Respostas::ok();
        pnDigita(e, caixa == "EdCodTra" ? "999" : "9999");
        // Exactly one message: the refusal puts the focus back into the box, and that must not set
        // off the same refusal again.
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        QCOMPARE(nt1.focusWidget(), static_cast<QWidget *>(e));
        QCOMPARE(ed->FatPed->value(coluna), antes);
        // Closes the header without its checks, which the unknown code left in the box could
        // otherwise stop.
        nt1.reject();
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);
    // The checks above run inside the handler. If F12 had opened no header they would not have run
    // at all, and the handler still waiting in the queue shows that.
    QCOMPARE(ModalRunner::pending(), 0);
}

void TestPassosNfe::transportadoraECidades()
{
    // The header step over the NF-e editor's note, by keys: a carrier code fills the carrier, 0
    // blanks it; a new delivery state clears its city; F1 in a city box without a state code
    // opens no search.
    TfmManNot *ed = abreEditor(2003);
    QVERIFY(ed);
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        QApplication::setActiveWindow(&nt1);
        pnDigita(nt1.EdCodTra, "1");
        QCOMPARE(ed->FatPed->field("NOMTRA").asString(), QString("TRANSPORTADORA RAPIDO PAULISTA LTDA"));
        QCOMPARE(ed->FatPed->field("CIDTRA").asString(), QString("SAO PAULO"));
        QCOMPARE(ed->FatPed->field("UFETRA").asString(), QString("SP"));
        // A street longer than the note's column: cut to it, and the person told.
        Database::exec("update FinTra set ENDTRA = 'AVENIDA DOS BANDEIRANTES DO ESTADO DE SAO PAULO' where CODTRA = 2");
        Respostas::ok();
        pnDigita(nt1.EdCodTra, "2");
        QCOMPARE(ed->FatPed->field("ENDTRA").asString(), QString("AVENIDA DOS BANDEIRANTES DO ESTADO DE SA"));
        QVERIFY(Respostas::ultima().texto().contains("AVENIDA DOS BANDEIRANTES DO ESTADO DE SAO PAULO"));
        QApplication::setActiveWindow(&nt1);
        // Back to carrier 1, whose address is complete, so that the code 0 typed next has filled
        // columns to blank.
        pnDigita(nt1.EdCodTra, "1");
        nt1.EdCodTra->setFocus();
        QCOMPARE(nt1.LbText->text(), QString("F1-Iniciais F2-Inteligente"));
        pnDigita(nt1.EdCodTra, "0");
        QVERIFY(ed->FatPed->field("NOMTRA").asString().isEmpty());
        QVERIFY(ed->FatPed->field("ENDTRA").asString().isEmpty());
        QVERIFY(nt1.LbText->text().isEmpty());
        // The delivery state changed: its city goes, its state code follows.
        ed->FatPed->setValue("ID_FINCIE", 5);
        pnDigita(nt1.EdUfeCli, "MG");
        QCOMPARE(ed->FatPed->field("ID_FINCIE").asInt(), 0);
        // The letters are translated to the state's IBGE code, 31 for MG, which is what the city
        // search below is limited by.
        QCOMPARE(ed->FatPed->field("ID_FINUFE").asInt(), 31);
        // F2 in the city: the search of the state's cities; the one picked shows with its code.
        QVariant estadoDaPesquisa;
        // Stands in for the person in the search: it writes the fields a pick would leave and then
        // closes with reject. The box takes the pick from those fields and doesn't depend on the
        // dialog being accepted.
        Respostas::responde([&](QDialog *dlg) {
            auto *a = dynamic_cast<TfmAuxPesquisa *>(dlg);
            QVERIFY(a);
            QCOMPARE(a->campo("TipoPesquisa").toString(), QString("MUNICIPIOS"));
            estadoDaPesquisa = a->campo("Id_FinUfe");
            a->defineCampo("Id_FinCie", 4);
            a->defineCampo("NomCie", "BELO HORIZONTE");
            a->defineCampo("SigNfe", "3106200");
            dlg->reject();
        });
        nt1.EdId_FinCie->setFocus();
        QTest::keyClick(nt1.EdId_FinCie, Qt::Key_F2);
        QCOMPARE(estadoDaPesquisa.toInt(), 31);
        QCOMPARE(ed->FatPed->field("ID_FINCIE").asInt(), 4);
        QCOMPARE(nt1.pnNomCie->text(), QString("BELO HORIZONTE IBGE: 3106200"));
        // F1 in the carrier's code: the carrier picked fills the carrier at once.
        QApplication::setActiveWindow(&nt1);
        Respostas::responde([&](QDialog *dlg) {
            auto *a = dynamic_cast<TfmAuxPesquisa *>(dlg);
            QVERIFY(a);
            QCOMPARE(a->campo("TipoPesquisa").toString(), QString("T"));
            a->defineCampo("CodTra", 2);
            dlg->reject();
        });
        Respostas::ok(); // its street cut
        nt1.EdCodTra->setFocus();
        QTest::keyClick(nt1.EdCodTra, Qt::Key_F1);
        QCOMPARE(ed->FatPed->field("NOMTRA").asString(), QString("EXPRESSO SERRA GAUCHA LTDA"));
        QCOMPARE(ed->FatPed->field("CIDTRA").asString(), QString("PORTO ALEGRE"));
        QApplication::setActiveWindow(&nt1);
        // Letters that are no state give the code 0, which sets up the case below: a city search
        // has no state to look in and a message comes instead.
        pnDigita(nt1.EdUfeCli, "XX");
        QCOMPARE(ed->FatPed->field("ID_FINUFE").asInt(), 0);
        Respostas::ok();
        nt1.EdId_FinCie->setFocus();
        QTest::keyClick(nt1.EdId_FinCie, Qt::Key_F1);
        QCOMPARE(Respostas::ultima().texto(), QString("Código para UF da NFe não informado."));
        QTest::keyClick(&nt1, Qt::Key_Escape);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);
    // Checked once more after the header has closed, so that the test fails if the handler stopped
    // before its last step.
    QCOMPARE(Respostas::mostradas().last().texto(), QString("Código para UF da NFe não informado."));
}

void TestPassosNfe::ordemDosEnderecos()
{
    // Tab from the carrier's code to the delivery city: the carrier with its address, the
    // volumes, the billing and the delivery address, each box on its own column. The state
    // codes and the freight are disabled and the delivery CEP is hidden: Tab passes them by.
    TfmManNot *ed = abreEditor(2001);
    QVERIFY(ed);
    QStringList ordem;
    ModalRunner::enqueue([&](QDialog *d1) {
        auto &nt1 = *static_cast<TfmManNt1 *>(d1);
        // The order is collected while the header is open, by walking from the first box to the
        // last, and compared after the form has closed.
        ordem = OrdemDoTab(&nt1, nt1.EdCodTra, nt1.EdId_FinCie);
        QTest::keyClick(&nt1, Qt::Key_Escape);
    });
    QTest::keyClick(ed->grPe2, Qt::Key_F12);
    QCOMPARE(ordem, ComSuasColunas({"EdCodTra", "EdNomTra", "EdTenTra", "EdEndTra", "EdNumTra", "EdRefTra", "EdCgcTra",
                                    "EdInsTra", "EdBaiTra", "EdCidTra", "EdUfeTra", "EdCepTra", "EdId_TraCie",
                                    "EdPlcTra", "EdUfePlc", "EdAltVol", "EdNroFat", "EdEspFat", "EdMarFat", "EdInfBrt",
                                    "EdInfLiq", "EdTefCli", "EdEnfCli", "EdNrfCli", "EdRffCli", "EdBafCli", "EdCifCli",
                                    "EdUffCli", "EdCefCli", "EdId_FinCif", "EdTenCli", "EdEndCli", "EdNumCli",
                                    "EdRefCli", "EdCgeCli", "EdIneCli", "EdBaiCli", "EdCidCli", "EdUfeCli",
                                    "EdId_FinCie"}));
}

void TestPassosNfe::marcasDePagamento()
{
    pnFatura(2001);
    QStringList vistos;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QApplication::setActiveWindow(&nt3);
        nt3.grade->setFocus();
        // Reads both marks from the database after each key, as FLGAVI/FLGCON, so that the list at
        // the end shows the effect of every step in order.
        auto marcas = [&] { vistos << pnCampo(2001, "FLGAVI").toString() + "/" + pnCampo(2001, "FLGCON").toString(); };
        QTest::keyClick(nt3.grade, Qt::Key_F4);
        marcas();
        // FLGCON is changed behind the form's back so that the next F4 can be told apart from the
        // first: had it written again, the mark would have gone back to "Nao".
        Database::exec("update FatPed set FLGCON = 'Sim'" + pnOnde(2001));
        QTest::keyClick(nt3.grade, Qt::Key_F4); // already "Sim": nothing
        marcas();
        // F5 sets FLGAVI to "Nao" and turns FLGCON over: from Sim/Sim to Nao/Nao, and with the
        // second press to Nao/Sim.
        QTest::keyClick(nt3.grade, Qt::Key_F5);
        marcas();
        QTest::keyClick(nt3.grade, Qt::Key_F5);
        marcas();
        // Pressed while a line is typed: the line is dropped, the grid has the keys.
        QTest::keyClick(nt3.grade, Qt::Key_Down);
        QVERIFY(nt3.emLinha());
        QTest::keyClick(nt3.EdPra, Qt::Key_F4);
        QVERIFY(!nt3.emLinha());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(nt3.grade));
        marcas();
        QTest::keyClick(&nt3, Qt::Key_Escape);
    });
    // Escape leaves the instalments without an issue, so the chain answers false although the
    // marks were already written.
    QVERIFY(!CadeiaNota(tipoComercial(VarianteNota::NFe), pnChave(2001)).executa(PassoNota::Vencimentos, nullptr));
    QCOMPARE(vistos, (QStringList{"Sim/Nao", "Sim/Sim", "Nao/Nao", "Nao/Sim", "Sim/Nao"}));
    // The line begun with the Down key and dropped by F4 left nothing behind: there is still the
    // one instalment of pnFatura.
    QCOMPARE(Database::scalar("select count(*) from FatPe3" + pnOnde(2001)).toInt(), 1);
}

void TestPassosNfe::observacaoDoPedidoDaPropriaEmpresa()
{
    // An order of the same number in another company has a remark; this note's order has none.
    Database::exec("insert into PedRes (CODEMP, DTERES, NUMRES, HRERES, CODCLI, OBSRES)"
                   " values (1, '2026-12-12', 2002, '08:00:00', 101, 'DA OUTRA EMPRESA')");
    pnFatura(2002);
    // Starts as true so that the test fails if the form never opens and the handler doesn't run.
    bool painel = true;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        painel = nt3.pnObsCli->isVisible();
        QVERIFY(nt3.ObsPedido.isEmpty());
        QTest::keyClick(&nt3, Qt::Key_Escape);
    });
    CadeiaNota(tipoComercial(VarianteNota::NFe), pnChave(2002)).executa(PassoNota::Vencimentos, nullptr);
    QVERIFY(!painel);
}

void TestPassosNfe::perguntaDosBoletos_data()
{
    QTest::addColumn<bool>("querBoletos");
    QTest::addColumn<QString>("proximo");
    QTest::newRow("Ok: the bank slips") << true << "fmManNt4_NFE";
    QTest::newRow("Cancela: the issue at once") << false << "fmManImp_NFE";
}

void TestPassosNfe::perguntaDosBoletos()
{
    QFETCH(bool, querBoletos);
    QFETCH(QString, proximo);
    // Another bank than the default of pnFatura: the boletos tests give the instalment to bank
    // 237.
    pnFatura(2001, 237);
    const QString total = formatNumber(Decimal::fromVariant(pnCampo(2001, "TOTDUP")).value(), "R$ #,##0.00");
    QString visto;
    ModalRunner::enqueue([&](QDialog *d) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d);
        QApplication::setActiveWindow(&nt3);
        nt3.grade->setFocus();
        // The answer is queued before F12 asks the question; it alone decides which form comes
        // next.
        if (querBoletos)
            Respostas::ok();
        else
            Respostas::cancela();
        // One handler serves both outcomes. It notes the name of the form that came and then
        // either confirms the issue or leaves the slips with Escape.
        ModalRunner::enqueue([&](QDialog *prox) {
            visto = prox->objectName();
            if (auto *imp = dynamic_cast<TfmManImp *>(prox)) {
                Respostas::sim(); // the postings
                imp->bcontinuar->click();
            } else {
                QTest::keyClick(prox, Qt::Key_Escape);
            }
        });
        QTest::keyClick(nt3.grade, Qt::Key_F12);
        // After an issue the instalments close by themselves. After the slips were left they are
        // still open and need their own Escape, or executa would not return.
        if (nt3.isVisible())
            QTest::keyClick(&nt3, Qt::Key_Escape);
    });
    const bool emitida = CadeiaNota(tipoComercial(VarianteNota::NFe), pnChave(2001)).executa(PassoNota::Vencimentos, nullptr);
    QCOMPARE(visto, proximo);
    QCOMPARE(Respostas::mostradas().first().texto(), "Existe uma diferença de " + total + ". Deseja gerar boletos?");
    QCOMPARE(emitida, !querBoletos);
    // No "Confirmar Documento Fiscal ?" after the slips were declined.
    for (const QString &t : pnTextos())
        QVERIFY(t != "Confirmar Documento Fiscal ?");
    // The mark is 1 when the slips were declined and the note went straight to the issue, and
    // stays 0 when they were wanted.
    QCOMPARE(pnCampo(2001, "FLGVERBOL").toInt(), querBoletos ? 0 : 1);
}

void TestPassosNfe::boletosAteAEmissao()
{
    // Slips wanted: the slip step asks "Confirmar Documento Fiscal ?" (Cancela keeps it open);
    // once the issue marks the note, the slips and the instalments close in turn.
    pnFatura(2001, 237);
    bool boletosFechou = false;
    ModalRunner::enqueue([&](QDialog *d3) {
        auto &nt3 = *static_cast<TfmManNt3 *>(d3);
        QApplication::setActiveWindow(&nt3);
        nt3.grade->setFocus();
        Respostas::ok(); // Deseja gerar boletos?
        ModalRunner::enqueue([&](QDialog *d4) {
            auto &nt4 = *static_cast<TfmManNt4 *>(d4);
            QCOMPARE(nt4.objectName(), QString("fmManNt4_NFE"));
            // One slip of 30 days for the whole total shown by the form, at bank 237. Escape then
            // leaves the line entry, so that F12 is pressed on the grid.
            pnLinha(nt4, "30", nt4.lbTotal->text(), "237");
            QTest::keyClick(&nt4, Qt::Key_Escape);
            pnFoto("6_boletos");
            QApplication::setActiveWindow(&nt4);
            // First refusal, then consent: the form must survive the Cancela with its line, since
            // the same F12 is pressed again below.
            Respostas::cancela();
            QTest::keyClick(nt4.grade, Qt::Key_F12);
            QVERIFY(nt4.isVisible());
            Respostas::ok();
            // The issue form opens within the second F12, after the question was answered, so its
            // handler has to be waiting by then.
            ModalRunner::enqueue([&](QDialog *di) {
                Respostas::sim();
                static_cast<TfmManImp *>(di)->bcontinuar->click();
            });
            QTest::keyClick(nt4.grade, Qt::Key_F12);
            // Read right after the key returns: by then the issue is done and the slips must have
            // closed without a further key.
            boletosFechou = !nt4.isVisible();
        });
        QTest::keyClick(nt3.grade, Qt::Key_F12);
    });
    QVERIFY(CadeiaNota(tipoComercial(VarianteNota::NFe), pnChave(2001)).executa(PassoNota::Vencimentos, nullptr));
    QVERIFY(boletosFechou);
    const QStringList t = pnTextos();
    // Message 0 is the slips question; the next two are the same confirmation, once for the
    // Cancela and once for the Ok.
    QCOMPARE(t.mid(1, 2), (QStringList{"Confirmar Documento Fiscal ?", "Confirmar Documento Fiscal ?"}));
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Faturado"));
    QCOMPARE(pnCampo(2001, "FLGVERBOL").toInt(), 0);
    QCOMPARE(Database::scalar("select count(*) from FatPe4" + pnOnde(2001)).toInt(), 1);
}

void TestPassosNfe::retornarAntesEDepoisDoNumero()
{
    pnFatura(2001);
    // Before: the number proposed is given back, the next showing proposes it again.
    QVERIFY(!pnEmissao(2001, [](TfmManImp &f) {
        QCOMPARE(f.EdNroNfs->text(), kPnProximo);
        QVERIFY(f.EdNroNfs->isEnabled());
        // A number typed but not confirmed must leave no trace either: after Escape the note holds
        // 0 and is still open.
        f.EdNroNfs->setText("7");
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), 0);
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Nao Concluido"));
    // After: another desk issued the note while this one showed it; Retornar closes the chain.
    QVERIFY(pnEmissao(2001, [](TfmManImp &f) {
        QCOMPARE(f.EdNroNfs->text(), kPnProximo);
        {
            // The block ends the second connection before Escape is pressed, so the form looks at
            // the note when the other desk has finished with it.
            SegundaConexao mesa;
            mesa.executa("update FatPed set NRONFS = 5, FLGNFS = '*', FLGNFE = 'Sim', ENVNFE = 'Nao'" + pnOnde(2001));
            mesa.executa("update FatPed set SITFAT = 'Faturado', FLGIMP = 'SIM'" + pnOnde(2001));
        }
        QTest::keyClick(&f, Qt::Key_Escape);
    }));
    // The other desk's number stays; the 4202 proposed here was not written over it.
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), 5);
    // And shown for a note already "Faturado": Confirmar closes it without a question.
    Respostas::limpa();
    // For an issued note the form has its number box disabled, and Confirmar only closes it. The
    // messages were cleared before, so an empty list proves that no question came.
    QVERIFY(pnEmissao(2001, [](TfmManImp &f) {
        QVERIFY(!f.EdNroNfs->isEnabled());
        f.bcontinuar->click();
    }));
    QVERIFY(Respostas::mostradas().isEmpty());
}

void TestPassosNfe::numeroDeOutraNFeRecusado_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::newRow("a commercial NF-e") << "FP";
    QTest::newRow("a store NF-e (another family)") << "LF";
}

void TestPassosNfe::numeroDeOutraNFeRecusado()
{
    QFETCH(QString, tabela);
    if (tabela == "FP") {
        pnFatura(2002);
        // The number 3 is given to order 2002 by the same call the issue relies on, so the row
        // carries all the marks of an issued NF-e.
        EmissaoNota::marcaParaEnvio(pnChave(2002), 3);
    } else {
        // A note of the LojFat table, not of FatPed: the number check has to look across the
        // families registered in initTestCase to find it.
        Database::exec("insert into LojFat (ID_LOJFAT, CODEMP, NRONFS, DTEFAT, FLGNFE, SITFAT)"
                       " values (1, 40, 3, '2026-12-01', 'Sim', 'Faturado')");
    }
    pnFatura(2001);
    pnEmissao(2001, [&](TfmManImp &f) {
        f.EdNroNfs->setText("3");
        Respostas::ok();
        f.bcontinuar->click();
        QVERIFY2(Respostas::ultima().texto().startsWith("Número informado já utilizado em outra NF em "),
                 qPrintable(Respostas::ultima().texto()));
        // The refusal leaves the form open with the focus on the number, ready for another one.
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.EdNroNfs));
        // A box that holds no whole number is said so.
        f.EdNroNfs->setText("3x");
        Respostas::ok();
        f.bcontinuar->click();
        QCOMPARE(Respostas::ultima().texto(), QString("Número da Nota Fiscal Inválido: Informe um Número Inteiro."));
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Nao Concluido"));
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), 0);
    // The two refusals and nothing more: neither attempt got as far as the question about the
    // postings.
    QCOMPARE(pnTextos().size(), 2);
}

void TestPassosNfe::recusaDaConfirmacaoNaoDeixaMarcas()
{
    pnFatura(2001);
    pnEmissao(2001, [&](TfmManImp &f) {
        // Out of sequence (ahead of the next), refused: back to the next number.
        f.EdNroNfs->setText(QString::number(kPnProximo.toInt() + 7));
        Respostas::digita("NAO");
        f.bcontinuar->click();
        QVERIFY2(Respostas::ultima().texto().startsWith("Número de nota fiscal informado esta fora de sequência. Próximo " + kPnProximo + "."),
                 qPrintable(pnTextos().join('|')));
        QCOMPARE(f.EdNroNfs->text(), kPnProximo);
        // The postings declined: nothing written, the number closed; Confirmar asks again.
        Respostas::nao();
        f.bcontinuar->click();
        QVERIFY(!f.EdNroNfs->isEnabled());
        QVERIFY(pnCampo(2001, "FLGNFS").toString() != "*");
        QVERIFY(pnCampo(2001, "ENVNFE").toString() != "Nao");
        // The second Confirmar asks for the postings again and carries the issue through with the
        // number already fixed.
        Respostas::sim();
        f.bcontinuar->click();
    });
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Faturado"));
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), kPnProximo.toInt());
}

void TestPassosNfe::duasMesasNuncaUmNumero()
{
    pnFatura(2001);
    pnFatura(2002);
    // The other desk numbers its note 1 and has not committed yet: this desk waits for it, is
    // refused, and its note stays open.
    Database::setLockTimeout(1);
    const ConnectionParams p = Database::currentParams();
    {
        // A connection of its own, since two statements on the same one would share a transaction
        // and could not block each other.
        QSqlDatabase outra = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("outraMesaNFe"));
        outra.setDatabaseName(p.server);
        outra.setUserName(p.user);
        outra.setPassword(p.password);
        outra.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        QVERIFY2(outra.open(), qPrintable(outra.lastError().text()));
        QVERIFY(outra.transaction());
        {
            QSqlQuery q(outra);
            QVERIFY2(q.exec("update FatPed set NRONFS = 1, FLGNFS = '*', FLGNFE = 'Sim', ENVNFE = 'Nao'" + pnOnde(2002)),
                     qPrintable(q.lastError().text()));
            QVERIFY2(q.exec("update FatPed set SITFAT = 'Faturado', FLGIMP = 'SIM'" + pnOnde(2002)),
                     qPrintable(q.lastError().text()));
        }
        // Order 2002 holds number 1 in a transaction not yet committed. The update for 2001 meets
        // it, waits for the lock and ends in a DbError; the note must still be open afterwards.
        QVERIFY_THROWS_EXCEPTION(DbError, EmissaoNota::marcaParaEnvio(pnChave(2001), 1));
        QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Nao Concluido"));
        QVERIFY(outra.commit());
        outra.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outraMesaNFe"));
    // Committed: the number is still refused; the next one goes.
    QVERIFY_THROWS_EXCEPTION(DbError, EmissaoNota::marcaParaEnvio(pnChave(2001), 1));
    // A refused attempt must not spoil the note for later: the same note takes number 2 right
    // after.
    EmissaoNota::marcaParaEnvio(pnChave(2001), 2);
    QCOMPARE(Database::scalar("select count(*) from FatPed where CODEMP = 40 and NRONFS = 1 and FLGNFE = 'Sim'").toInt(), 1);
    QCOMPARE(pnCampo(2001, "NRONFS").toInt(), 2);
    // Both notes wait for the send (the demo's own waiting notes are other orders).
    QCOMPARE(Database::scalar("select count(*) from FatPed where CODEMP = 40 and NUMRES in (2001, 2002) and " +
                              EmissaoNota::condicaoEnvio())
                 .toInt(),
             2);
}

// The commercial road whole, as a clerk drives it: order 2001 from the NF-e list through the
// editor and the steps to the issue, then the send list's "Enviar nota fiscal" through the NF-e
// program: authorised, its XML valid against the published schema with its signature verified,
// and the request it was made of holding every rule of the tax authority.
void TestPassosNfe::caminhoAteAAutorizacao()
{
    // Declared first so that it lives through the whole send; its log is added to the failure
    // message below.
    const envio::PastasNFe pastas{QStringLiteral(QUARVEL_NFE_PROGRAMA)};
    TfmManNot *ed = abreEditor(2001);
    QVERIFY(ed);
    QString cidadeFaturamento, painelObs, numeroProposto;
    QStringList linhas;
    emite(ed, cidadeFaturamento, painelObs, numeroProposto, linhas);
    QTRY_VERIFY(!EditorAberto());
    QCOMPARE(pnCampo(2001, "SITFAT").toString(), QString("Faturado"));
    // The number is read from the issued note and used to find it in the send list, so this test
    // doesn't rely on the next number of the demo.
    const int nro = pnCampo(2001, "NRONFS").toInt();
    // Drops the messages of the issue, so that what is read from here on comes from the send.
    Respostas::limpa();

    TfmManLn7_NFE lista;
    lista.resize(1200, 700);
    lista.show();
    QApplication::processEvents();
    // The send works on the list it is handed, so the cursor has to stand on the note of this test
    // and not on one of the demo's waiting notes.
    QVERIFY(lista.FatPed->locate(QStringLiteral("NRONFS"), nro));
    // The answers and the handler of the form are set up in the order they will be needed, because
    // EnviarNFeVenda returns only when the whole send is over.
    Respostas::sim(); // "Confirma envio para emissão da NFe ?"
    ModalRunner::enqueue([](QDialog *d) {
        QVERIFY(qobject_cast<TfmManCn1_NFE *>(d));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::nao(); // no DANFE now
    // On failure the result's message, the last message shown and the program's log are printed
    // together, since the reason may be in any of them.
    const EnvioVenda::Resultado r = EnviarNFeVenda(lista, EnvioVenda::kNormal);
    QVERIFY2(r.desfecho == EnvioVenda::Desfecho::Autorizada,
             qPrintable(r.mensagem + QLatin1Char(' ') + Respostas::ultima().texto() + QLatin1Char(' ') + pastas.log()));

    const QByteArray xml = pnCampo(2001, "ARQNFE").toByteArray();
    QVERIFY(xml.contains("<nfeProc"));
    // An empty list means no error: the root is nfeProc, the note together with its authorisation
    // protocol, so the schema of that document is used and not the one of the note alone.
    const QStringList esquema = esquema::valida(xml, QStringLiteral("procNFe_v4.00.xsd"));
    QVERIFY2(esquema.isEmpty(), qPrintable(esquema.join(QLatin1Char('\n'))));
    const QStringList assinatura = esquema::verificaAssinaturas(xml);
    QVERIFY2(assinatura.isEmpty(), qPrintable(assinatura.join(QLatin1Char('\n'))));

    // The request handed to the program, read again: no rule of the authority broken.
    const QByteArray pedido = envio::leArquivo(QDir(nfe::ProgramaNFe::pastaBase()).filePath(QStringLiteral("REQ/INTPOS.TMP")));
    QVERIFY(!pedido.isEmpty());
    nfe::ContextoRegras contexto;
    // The rules depend on the tax regime of the issuer; the note is checked as one of a company
    // outside the Simples Nacional.
    contexto.simplesNacional = false;
    QStringList quebradas;
    // The request is parsed back into a note before the rules are applied, so what is tested is
    // the file as written. The broken rules are gathered first, so that a failure lists them
    // together.
    for (const nfe::FalhaRegra &f : nfe::verificaRegras(nfe::nfeDoPedido(nfe::lePedido(pedido), nfe::FamiliaPedido::Comercial),
                                                        contexto))
        quebradas << f.linhaLog();
    QVERIFY2(quebradas.isEmpty(), qPrintable(quebradas.join(QLatin1Char('\n'))));
}

// The class with Q_OBJECT is defined in this source and not in a header, so the moc output has to
// be included here, after the class.
QUARVEL_TEST_MAIN(TestPassosNfe)
#include "tst_passos_nfe.moc"
