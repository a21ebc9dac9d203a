// A kind of note declared here alone, with its own small tables: its chain of two steps runs
// through its factories and ends in its own issue, with no form of the commercial notes; the key
// binds to the kind's columns; the registry finds the kind by its tag and variant.
#include <algorithm>
#include <memory>
#include <stdexcept>

#include <QDialog>
#include <QScopeGuard>
#include <QTest>

#include "notes/CadeiaNota.h"
#include "nfe/DadosNFe.h"
#include "nfe/DadosPedido.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "TestDatabase.h"

namespace {
// The defaults let a row be inserted by its key alone and still stand as a note not yet issued:
// number 0, no steps, "Nao Concluido". PASSOS gathers the names of the steps that ran; the longest
// trace, "cabecalho;observacoes;emissao;", takes 30 of its 40 characters, so a further step needs
// a look at that width.
const char *const kTabelas = R"(
create table TstNot (CODEMP integer not null, DTENOT date not null, NUMNOT integer not null,
  SITNOT varchar(20) default 'Nao Concluido', NRONFS integer default 0, PASSOS varchar(40) default '',
  primary key (CODEMP, DTENOT, NUMNOT));
)";

const ChaveNota kTnChave{5, QDate(2026, 12, 14), 71};

// The column's name is pasted into the text because a placeholder can stand only for a value; the
// key's values are bound. The condition is written out here, not taken from condicaoChave(), so a
// wrong key binding in the kind cannot hide itself from the check.
QVariant tnCampo(const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from TstNot where CODEMP = :CODEMP and DTENOT = :DTENOT and NUMNOT = :NUMNOT")
            .arg(QLatin1String(coluna)),
        {{QStringLiteral("CODEMP"), kTnChave.codEmp},
         {QStringLiteral("DTENOT"), kTnChave.dteRes},
         {QStringLiteral("NUMNOT"), kTnChave.numRes}}));
}

/// Records that a step ran, through the kind's own key binding.
void marcaPasso(const CadeiaNota &c, const QString &passo)
{
    QVariantMap p = c.tipo().parametrosChave(c.chave());
    p.insert(QStringLiteral("PASSO"), passo);
    Database::exec(QStringLiteral("update TstNot set PASSOS = trim(PASSOS) || cast(:PASSO as varchar(40)) where ") + c.tipo().condicaoChave(),
                   p);
}

/// A step: a dialog of its own; accepted, it records itself and goes on to the next step.
bool passoDoTeste(const CadeiaNota &c, QWidget *pai, PassoNota passo, const QString &nome)
{
    QDialog d(pai);
    d.setObjectName(nome);
    // Leaving the dialog returns before anything is recorded, so a step that was left is missing
    // from PASSOS and no later step runs.
    if (ModalRunner::exec(&d) != QDialog::Accepted)
        return false;
    marcaPasso(c, nome + QLatin1Char(';'));
    // The next step runs inside this call, so the answer is that of the rest of the chain: a
    // refusal by the issue comes back as false through both steps to the first executa().
    return c.executa(c.seguinte(passo), pai);
}

/// The kind's issue: numbers the note unless told to refuse.
class EmissaoDoTeste : public EstrategiaEmissao
{
public:
    bool recusa = false;
    bool emite(const CadeiaNota &c, QWidget *) const override
    {
        // Recorded before the refusal is looked at: a refused issue still leaves "emissao;" in
        // PASSOS, which tells it from a chain that never got this far.
        marcaPasso(c, QStringLiteral("emissao;"));
        if (recusa)
            return false;
        QVariantMap p = c.tipo().parametrosChave(c.chave());
        Database::exec(QStringLiteral("update TstNot set SITNOT = 'Faturado', NRONFS = 900 where ") + c.tipo().condicaoChave(),
                       p);
        return true;
    }
};

// Builds the smallest kind the tests need: identity, key columns, chain and issue. The send,
// follow-up, control and editor facets stay undeclared, and registro() shows that such a kind can
// still be registered. The kind keeps the address of `emissao`, so the caller must keep that
// object alive for as long as the kind is used.
TipoNota tipoDoTeste(const EmissaoDoTeste &emissao)
{
    TipoNota t;
    t.nome = QStringLiteral("Notas de teste");
    t.sigla = QStringLiteral("TS");
    t.variante = VarianteNota::NFe;
    t.tabela = QStringLiteral("TstNot");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTENOT"), QStringLiteral("NUMNOT")};
    t.colunaSituacao = QStringLiteral("SITNOT");
    // The order of this list is the order of the chain, which seguinte() follows. Each function
    // has to pass on the same step it is listed under, or the chain would go on from the wrong
    // place. The last entry has an empty function: its work is done by the object in t.emissao.
    t.passos = {{PassoNota::Cabecalho,
                 [](const CadeiaNota &c, QWidget *p) { return passoDoTeste(c, p, PassoNota::Cabecalho, "cabecalho"); }},
                {PassoNota::Observacoes,
                 [](const CadeiaNota &c, QWidget *p) { return passoDoTeste(c, p, PassoNota::Observacoes, "observacoes"); }},
                {PassoNota::Emissao, {}}};
    t.emissao = &emissao;
    return t;
}
} // namespace

// Qt Test calls init() and cleanup() around each test function and each data row, so every case
// starts with a new database and one untouched note. The registry of kinds is not part of that
// reset: a test that registers a kind must remove it itself, before the local object the registry
// points to goes out of scope.
class TestTiposNota : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kTabelas));
        Database::exec(QStringLiteral("insert into TstNot (CODEMP, DTENOT, NUMNOT) values (5, '2026-12-14', 71)"));
    }
    void cleanup() { m_db.reset(); }

    void cadeiaDoTipo_data();
    void cadeiaDoTipo();
    void chaveNasColunasDoTipo();
    void registro();
    void registroSubstituido();
    void registroRecusaFaceIncompleta_data();
    void registroRecusaFaceIncompleta();
    void outrasSiglas();

private:
    std::unique_ptr<TestDatabase> m_db;
};

void TestTiposNota::cadeiaDoTipo_data()
{
    QTest::addColumn<bool>("aceitaPrimeiro");
    QTest::addColumn<bool>("aceitaSegundo");
    QTest::addColumn<bool>("recusaEmissao");
    QTest::addColumn<bool>("emitida");
    QTest::addColumn<QString>("passos");
    QTest::addColumn<QString>("situacao");
    QTest::newRow("both steps, issued") << true << true << false << true << "cabecalho;observacoes;emissao;"
                                        << "Faturado";
    // The second answer is true here to show that it does not matter: the first dialog is left, so
    // the second never opens.
    QTest::newRow("left at the first step") << false << true << false << false << "" << "Nao Concluido";
    QTest::newRow("left at the second step") << true << false << false << false << "cabecalho;" << "Nao Concluido";
    QTest::newRow("the issue refuses") << true << true << true << false << "cabecalho;observacoes;emissao;"
                                       << "Nao Concluido";
}

void TestTiposNota::cadeiaDoTipo()
{
    QFETCH(bool, aceitaPrimeiro);
    QFETCH(bool, aceitaSegundo);
    QFETCH(bool, recusaEmissao);
    QFETCH(bool, emitida);
    QFETCH(QString, passos);
    QFETCH(QString, situacao);
    EmissaoDoTeste emissao;
    emissao.recusa = recusaEmissao;
    const TipoNota tipo = tipoDoTeste(emissao);
    QStringList vistos;
    // The answers are queued before executa(), which does not return until the dialogs are closed.
    // The references captured stay valid because both handlers run within that call.
    ModalRunner::enqueue([&](QDialog *d) {
        vistos << d->objectName();
        if (!aceitaPrimeiro) {
            d->reject();
            return;
        }
        // Queued only once the first dialog is to be accepted. Queued ahead for all cases, it
        // would be left waiting in the row where the first step is left, with references to a test
        // already over.
        ModalRunner::enqueue([&](QDialog *d2) {
            vistos << d2->objectName();
            aceitaSegundo ? d2->accept() : d2->reject();
        });
        d->accept();
    });
    QCOMPARE(CadeiaNota(tipo, kTnChave).executa(nullptr), emitida);
    QCOMPARE(vistos.first(), QString("cabecalho"));
    if (aceitaPrimeiro)
        QCOMPARE(vistos.value(1), QString("observacoes"));
    QCOMPARE(tnCampo("PASSOS").toString(), passos);
    QCOMPARE(tnCampo("SITNOT").toString(), situacao);
    QCOMPARE(tnCampo("NRONFS").toInt(), emitida ? 900 : 0);
    QCOMPARE(CadeiaNota(tipo, kTnChave).seguinte(PassoNota::Cabecalho), PassoNota::Observacoes);
    QCOMPARE(CadeiaNota(tipo, kTnChave).seguinte(PassoNota::Observacoes), PassoNota::Emissao);
}

void TestTiposNota::chaveNasColunasDoTipo()
{
    EmissaoDoTeste emissao;
    const TipoNota tipo = tipoDoTeste(emissao);
    // The prefix goes before the columns only; the placeholders keep their bare names, so the same
    // map from parametrosChave() fits with or without an alias.
    QCOMPARE(tipo.condicaoChave(QStringLiteral("T.")),
             QString("T.CODEMP = :CODEMP and T.DTENOT = :DTENOT and T.NUMNOT = :NUMNOT"));
    const QVariantMap p = tipo.parametrosChave(kTnChave);
    QCOMPARE(p.size(), 3);
    QCOMPARE(p.value("DTENOT").toDate(), kTnChave.dteRes);
    // chaveDe() is handed a reader instead of a row: it asks for a value by column name. The query
    // needs no condition because the table holds a single note.
    const ChaveNota lida = tipo.chaveDe([](const QString &coluna) {
        return Database::cleaned(
            Database::scalar(QStringLiteral("select %1 from TstNot").arg(coluna)));
    });
    QCOMPARE(lida, kTnChave);
    // A step the kind does not have is a fault of the program, not a silent nothing.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, CadeiaNota(tipo, kTnChave).executa(PassoNota::Vencimentos, nullptr));
}

void TestTiposNota::registro()
{
    EmissaoDoTeste emissao;
    const TipoNota tipo = tipoDoTeste(emissao);
    QVERIFY(!TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe));
    TiposNota::registra(tipo);
    QCOMPARE(TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe), &tipo);
    QVERIFY(!TiposNota::busca(QStringLiteral("TS"), VarianteNota::Papel));
    TiposNota::remove(tipo);
    QVERIFY(!TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe));
}

/// A kind registered over another of the same tag and variant replaces it while it is
/// registered; removed, the one it replaced is the family's again, in its place.
void TestTiposNota::registroSubstituido()
{
    EmissaoDoTeste emissao;
    const TipoNota primeiro = tipoDoTeste(emissao);
    TipoNota segundo = tipoDoTeste(emissao);
    segundo.nome = QStringLiteral("Notas de teste (outra)");
    TipoNota outro = tipoDoTeste(emissao);
    outro.sigla = QStringLiteral("TU");
    TiposNota::registra(primeiro);
    TiposNota::registra(outro);
    // Each failed QCOMPARE returns from the function at once, and this guard still clears the
    // registry. When the whole test runs through, it removes kinds that were already removed, so
    // remove() has to accept one that is no longer registered.
    const auto remove = qScopeGuard([&] {
        TiposNota::remove(segundo);
        TiposNota::remove(primeiro);
        TiposNota::remove(outro);
    });
    // Gives the place of a kind in the list, or the list's size when it is absent. As `outro` was
    // registered after `primeiro`, a replacement put at the end would get a higher number than
    // `antes`.
    const auto posicao = [](const TipoNota *t) {
        const auto todos = TiposNota::todos();
        return std::find(todos.begin(), todos.end(), t) - todos.begin();
    };
    const auto antes = posicao(&primeiro);
    TiposNota::registra(segundo);
    QCOMPARE(TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe), &segundo);
    QCOMPARE(posicao(&segundo), antes);
    TiposNota::remove(segundo);
    QCOMPARE(TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe), &primeiro);
    QCOMPARE(posicao(&primeiro), antes);
    // the replaced one removed while replaced does not come back
    TiposNota::registra(segundo);
    TiposNota::remove(primeiro);
    TiposNota::remove(segundo);
    QVERIFY(!TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe));
    QCOMPARE(TiposNota::busca(QStringLiteral("TU"), VarianteNota::NFe), &outro);
}

namespace {
// Readers that find nothing are enough here: the completeness check is satisfied once a reader is
// set, and these tests never read a note through it.
std::optional<nfe::NotaPedido> semPedido(const ChaveNota &, const nfe::ColunasDoCabecalho *) { return std::nullopt; }
std::optional<nfe::DadosNFe> semDados(const ChaveNota &) { return std::nullopt; }

/// The test kind with every facet declared and complete.
TipoNota tipoCompleto(const EmissaoDoTeste &emissao)
{
    TipoNota t = tipoDoTeste(emissao);
    t.comandoEnvio = QStringLiteral("FATOENVIO_NFE");
    t.lePedido = &semPedido;
    t.condicaoEnvio = QStringLiteral("TstNot.SITNOT = 'Faturado'");
    t.tituloEnvio = QStringLiteral("Notas de teste - Envio");
    t.gradeEnvio.colunas = {{"NRONFS", "Nota", 10, "TstNot.NroNfs", {}}};
    t.gradeEnvio.origem = QStringLiteral(" From TstNot");
    t.comandoAcompanhamento = QStringLiteral("FATOREIMPRIMIR_NFE");
    t.acompanhamento.sigla = QStringLiteral("TS");
    t.tituloAcompanhamento = QStringLiteral("Notas de teste - DANFE");
    // A copy, so a case that empties a part of one grid leaves the other whole and gets one
    // complaint, not two.
    t.gradeAcompanhamento = t.gradeEnvio;
    t.leDados = &semDados;
    t.tabelaLotes = QStringLiteral("TSTNOT");
    t.tipoControle = QStringLiteral("TESTE");
    t.numeroControle = QStringLiteral("N.NumNot");
    t.cnpjControle = QStringLiteral("''");
    t.totalControle = QStringLiteral("0");
    t.situacaoControle = QStringLiteral("N.SitNot");
    t.comandoEditor = QStringLiteral("FATEDITANFE_FG");
    t.tituloEditor = QStringLiteral("Notas de teste - Dados da NF-e");
    t.gradeEditor.colunas = t.gradeEnvio.colunas;
    t.gradeEditor.origem = QStringLiteral(" From TstNot Where TstNot.CodEmp = :CODEMP");
    t.linhasEstorno = {QStringLiteral("Nada a devolver.")};
    return t;
}

/// What each case leaves out of the complete kind.
using Esquece = void (*)(TipoNota &);
// The place in this list is the number `caso` used by the data function, so a case added or moved
// here must be added or moved there as well. Entry 0 changes nothing. Entry 1 puts two blanks, not
// an empty text, since blanks alone must also count as missing. Entries 5 and 6 add something
// instead: half of an optional facet is refused, while none of it is accepted. The last three
// clear values that tipoCompleto() never sets, which come with a new TipoNota.
const Esquece kEsquece[] = {
    [](TipoNota &) {},
    [](TipoNota &t) { t.condicaoEnvio = QStringLiteral("  "); },
    [](TipoNota &t) { t.lePedido = nullptr; },
    [](TipoNota &t) { t.gradeEnvio.origem.clear(); },
    [](TipoNota &t) { t.tituloEnvio.clear(); },
    [](TipoNota &t) { t.gradeItens.colunas = {{"CODITE", "Item", 10, "TstNo2.CodIte", {}}}; },
    [](TipoNota &t) { t.correcaoItens.colunaSeq = QStringLiteral("SEQNO2"); },
    [](TipoNota &t) { t.variante = VarianteNota::Papel; },
    [](TipoNota &t) { t.acompanhamento.sigla.clear(); },
    [](TipoNota &t) { t.gradeAcompanhamento.colunas.clear(); },
    [](TipoNota &t) { t.tabelaLotes.clear(); },
    [](TipoNota &t) { t.totalControle.clear(); },
    [](TipoNota &t) { t.tipoControle = QStringLiteral("MAIS DE DOZE LETRAS"); },
    [](TipoNota &t) { t.colunaSituacao.clear(); },
    [](TipoNota &t) { t.colunasChave.clear(); },
    [](TipoNota &t) { t.gradeEditor.origem = QStringLiteral(" From TstNot"); },
    [](TipoNota &t) { t.tituloEditor.clear(); },
    [](TipoNota &t) { t.leDados = nullptr; },
    [](TipoNota &t) { t.colunasMotivo.clear(); },
    [](TipoNota &t) { t.colunaChaveAcesso.clear(); },
    [](TipoNota &t) { t.tamanhoMotivo = 0; },
};
} // namespace

void TestTiposNota::registroRecusaFaceIncompleta_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QStringList>("faltas");
    QTest::newRow("completo") << 0 << QStringList{};
    QTest::newRow("envio sem condição") << 1 << QStringList{"envio: condicaoEnvio"};
    QTest::newRow("envio sem leitor do pedido") << 2 << QStringList{"envio: lePedido"};
    QTest::newRow("envio sem origem da grade") << 3 << QStringList{"envio: gradeEnvio.origem"};
    QTest::newRow("envio sem título") << 4 << QStringList{"envio: tituloEnvio"};
    QTest::newRow("itens sem origem") << 5 << QStringList{"envio: gradeItens.origem"};
    QTest::newRow("correção de itens pela metade") << 6 << QStringList{"envio: correcaoItens"};
    // One change, three complaints: sending, follow-up and editor each need the NF-e variant. They
    // are listed in the order faltas() returns them, because the lists are compared item by item.
    QTest::newRow("envio de nota em papel")
        << 7 << QStringList{"envio: variante NFe", "acompanhamento: variante NFe", "editor NF-e: variante NFe"};
    QTest::newRow("acompanhamento sem sigla") << 8 << QStringList{"acompanhamento: acompanhamento.sigla"};
    QTest::newRow("acompanhamento sem grade") << 9 << QStringList{"acompanhamento: gradeAcompanhamento.colunas"};
    QTest::newRow("editor sem lotes") << 10 << QStringList{"editor NF-e: tabelaLotes"};
    QTest::newRow("controle sem total") << 11 << QStringList{"controle: totalControle"};
    // The text has 19 characters against a limit of 12; the "TESTE" of the complete kind has 5.
    QTest::newRow("controle de tipo longo") << 12 << QStringList{"controle: tipoControle (12 caracteres)"};
    QTest::newRow("sem coluna de situação") << 13 << QStringList{"identidade: colunaSituacao"};
    QTest::newRow("sem chave") << 14 << QStringList{"identidade: colunasChave"};
    // a list of notes for the data editor without the company's condition shows every company's
    QTest::newRow("lista do editor sem empresa") << 15 << QStringList{"editor NF-e: gradeEditor.origem (:CODEMP)"};
    QTest::newRow("lista do editor sem título") << 16 << QStringList{"editor NF-e: tituloEditor"};
    QTest::newRow("lista do editor sem leitor") << 17 << QStringList{"editor NF-e: leDados"};
    QTest::newRow("cancelamento sem colunas do motivo") << 18 << QStringList{"cancelamento: colunasMotivo"};
    QTest::newRow("cancelamento sem chave de acesso") << 19 << QStringList{"cancelamento: colunaChaveAcesso"};
    QTest::newRow("cancelamento sem tamanho do motivo") << 20 << QStringList{"cancelamento: tamanhoMotivo"};
}

/// A facet a family declares but leaves incomplete is refused at registration, naming what it
/// lacks; nothing is registered (an empty send condition would list every note as waiting).
void TestTiposNota::registroRecusaFaceIncompleta()
{
    QFETCH(int, caso);
    QFETCH(QStringList, faltas);
    EmissaoDoTeste emissao;
    TipoNota tipo = tipoCompleto(emissao);
    kEsquece[caso](tipo);
    QCOMPARE(tipo.faltas(), faltas);
    const auto remove = qScopeGuard([&] { TiposNota::remove(tipo); });
    if (faltas.isEmpty()) {
        TiposNota::registra(tipo);
        QCOMPARE(TiposNota::busca(QStringLiteral("TS"), tipo.variante), &tipo);
        return;
    }
    try {
        TiposNota::registra(tipo);
        QFAIL("registered");
    } catch (const std::invalid_argument &e) {
        const QString texto = QString::fromStdString(e.what());
        QVERIFY2(texto.startsWith(QStringLiteral("Tipo de nota \"Notas de teste\" (TS) incompleto: ")), qPrintable(texto));
        for (const QString &f : faltas)
            QVERIFY2(texto.contains(f), qPrintable(texto));
    }
    // Case 7 has turned the variant to paper, so the search uses the kind's own variant; a fixed
    // NFe would look in the wrong place.
    QVERIFY(!TiposNota::busca(QStringLiteral("TS"), tipo.variante));
}

/// A family is found by its tag and by its other tags, whatever their case; another variant
/// is another row.
void TestTiposNota::outrasSiglas()
{
    EmissaoDoTeste emissao;
    TipoNota tipo = tipoDoTeste(emissao);
    tipo.outrasSiglas = {QStringLiteral("TM"), QStringLiteral("TP")};
    TiposNota::registra(tipo);
    const auto remove = qScopeGuard([&] { TiposNota::remove(tipo); });
    QCOMPARE(TiposNota::daSigla(QStringLiteral("TS"), VarianteNota::NFe), &tipo);
    // Blanks around the tag and its case are both put aside: " tp " finds the kind by its second
    // other tag, "TP".
    QCOMPARE(TiposNota::daSigla(QStringLiteral(" tp "), VarianteNota::NFe), &tipo);
    QCOMPARE(TiposNota::daSigla(QStringLiteral("TM"), VarianteNota::NFe), &tipo);
    QVERIFY(!TiposNota::daSigla(QStringLiteral("TM"), VarianteNota::Papel));
    QVERIFY(!TiposNota::daSigla(QStringLiteral("TX"), VarianteNota::NFe));
    // busca goes by the main tag only
    QVERIFY(!TiposNota::busca(QStringLiteral("TM"), VarianteNota::NFe));
}

QUARVEL_TEST_MAIN(TestTiposNota)
#include "tst_tipos_nota.moc"
