// The follow-up of the sent other-type ("FG", TfmManGr2_NFE) and return ("FD", TfmManEn4_NFE) NF-e:
// the commercial follow-up's form made for each kind as its subsystem registered it. The notes
// are marked sent here (ENVNFE and the authorisation columns); their XML is one the NF-e
// program's stand-in authorised. The requests and command lines are taken as the programs got
// them, then the stand-ins run.

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "ServidorSocketTeste.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "Teclado.h"
#include "../nfe/troca_fixture.h"
#include "nfe/ProgramaNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/RegistroDevolucoes.h"
#include "sending/AcompanhamentoNFe.h"
#include "sending/TfmManLn8_NFE.h"
#include "services/ContextoLogin.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace {
// Path compiled in by the build; QStringLiteral needs the define to expand to a string literal.
QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

void executa(const QString &sql, const QVariantMap &p = {}) { Database::exec(sql, p); }

// First column of the first row as text. An empty result can mean no row, a null or an empty
// value, so a caller that needs a row checks for it, as the service test does with its id.
QString valor(const QString &sql, const QVariantMap &p = {})
{
    QSqlQuery q = Database::exec(sql, p);
    return q.next() ? Database::cleaned(q.value(0)).toString() : QString();
}

// Works only after initTestCase() has registered both kinds. A missing kind ends the whole run
// with qFatal, since a helper that returns a reference has nothing to return and can't use the
// QVERIFY macros, which return void.
const TipoNota &tipo(const QString &sigla)
{
    const TipoNota *t = TiposNota::busca(sigla, VarianteNota::NFe);
    if (!t)
        qFatal("kind %s not registered", qPrintable(sigla));
    return *t;
}

/// The note numbers the list shows, of this test's notes only (9200 to 9299; the demo's stay out).
QList<int> numeros(Query &q)
{
    // The query is the form's own, passed by reference, so this walk moves the form's current
    // record. The range takes in 9200 and leaves out 9300.
    QList<int> r;
    q.fetchAll();
    for (q.first(); !q.eof(); q.next())
        if (const int n = q.value(QStringLiteral("NRONFS")).toInt(); n >= 9200 && n < 9300)
            r << n;
    // Back to the first row; otherwise the form would be left standing past the last note.
    q.first();
    return r;
}

/// A picture of the form when QUARVEL_FOTOS names a folder.
void foto(QWidget *w, const QString &nome)
{
    // Unset and empty are treated alike: no picture is taken and the tests go on unchanged.
    const QString pasta = qEnvironmentVariable("QUARVEL_FOTOS");
    if (pasta.isEmpty())
        return;
    QDir().mkpath(pasta);
    // Pending layout and paint events are handled first, so the picture shows the list as it was
    // just filled.
    QApplication::processEvents();
    w->grab().save(QDir(pasta).filePath(nome + ".png"));
}

/// A run of a program as the follow-up made it: its arguments and the request it found.
struct Chamada
{
    // Filled by the executor in gravaChamadas() just before the program starts, so the panel and
    // enabled state are those the user would see during the run.
    QString programa;
    QStringList argumentos;
    // Stays empty when the run doesn't have exactly two arguments, as with the correction letter's
    // four, or when the request file can't be opened.
    QByteArray pedido;
    QString aguarde;         ///< the form's wait panel while the program ran (empty: hidden)
    bool habilitada = true;  ///< the form took input while the program ran
};
} // namespace

// Drives the follow-up form for both kinds through its real widgets. Each data row gets a new
// database, new NF-e folders and an empty call list from init(). A test inserts its notes, opens
// the form with abre() or abreEm(), queues the answers to the coming dialogs, clicks, and then
// compares the recorded runs, the dialogs shown and the stored columns. Notes must exist before
// the form opens or selects, and answers must be queued before the click that asks for them.
class TestAcompanhaFamilias : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
    // Declared after the database and the folders, so it is destroyed before them even if
    // cleanup() doesn't reach its end.
    std::unique_ptr<TfmManLn8_NFE> m_form;
    // Runs made through the follow-up's executor only: the authorisation that enviada() runs isn't
    // in it, which is why the tests expect exactly one entry after one click.
    QList<Chamada> m_chamadas;

    // Inserts one row. The defaults come by value so that the caller's fields can be laid over
    // them before the statement is built.
    static void insere(const QString &tabela, QVariantMap v, const QVariantMap &campos)
    {
        // A field of the same name replaces the default and a new name adds a column: {"ENVNFE",
        // "Nao"} turns a sent note into an unsent one and leaves the rest as it was.
        for (auto i = campos.cbegin(); i != campos.cend(); ++i)
            v[i.key()] = i.value();
        QStringList cols, params;
        // Names and placeholders come from the same walk of the map, so the two lists keep the
        // same order. Values are bound; only table and column names, written in this class, go
        // into the SQL text.
        for (auto i = v.cbegin(); i != v.cend(); ++i) {
            cols << i.key();
            params << ":" + i.key();
        }
        executa("INSERT INTO " + tabela + " (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")", v);
    }

    /// Other-type note n of company 40, sent (operation 59200 + n).
    static void outra(int numero, const QVariantMap &campos = {})
    {
        // Note 9203 gets operation 59200 + 9203 = 68403, the number the filter rows search for.
        // The January dates keep an unchanged note out of the February to March period and out of
        // a list of today's notes.
        insere("FatGer",
               {{"CODEMP", 40},          {"DTEGER", QDate(2026, 1, 9)}, {"NUMGER", 59200 + numero},
                {"SITGER", "Faturado"},  {"NRONFS", numero},            {"FLGNFE", "Sim"},
                {"ENVNFE", "Sim"},       {"CODCLI", 401},               {"CODVEN", 1},
                {"CODPFA", "5949"},      {"TIPPFA", "Saida"},           {"DTEFAT", QDate(2026, 1, 10)},
                {"TOTGE1", 100},         {"IMPNFE", "Nao"}},
               campos);
    }

    /// Return n of company 40 with its entry note issued as NF-e and sent (order 59200 + n, sale
    /// note 7000 + n, the client's note 8000 + n).
    static void devolucao(int numero, const QVariantMap &campos = {})
    {
        // For note 9202 the sale note is 7000 + 9202 = 16202; for note 9205 the order is 68405 and
        // the client's note 8000 + 9205 = 17205. The four numbers differ, so a filter that looked
        // in the wrong column would find nothing.
        insere("FatDev",
               {{"CODEMP", 40},          {"DTERES", QDate(2026, 1, 9)}, {"NUMRES", 59200 + numero},
                {"SEQLIB", 1},           {"SEQFAT", 1},                 {"SEQDEV", 1},
                {"SITDEV", "Devolvido"}, {"NRONFS", numero},            {"NUMNFS", 7000 + numero},
                {"NFSCLI", 8000 + numero}, {"FLGNOT", "Sim"},           {"FLGNFE", "Sim"},
                {"ENVNFE", "Sim"},       {"CODCLI", 401},               {"CODVEN", 1},
                {"DTEDEV", QDate(2026, 1, 10)}, {"TOTDEV", 100},        {"IMPNFE", "Nao"}},
               campos);
    }

    // Whatever isn't "FG" becomes a return, so callers pass only "FG" or "FD".
    static void nota(const QString &sigla, int numero, const QVariantMap &campos = {})
    {
        if (sigla == QLatin1String("FG"))
            outra(numero, campos);
        else
            devolucao(numero, campos);
    }

    /// Note n authorised by the stand-in (its XML in the reply folder) and marked sent with it.
    nfe::ResultadoNFe enviada(const QString &sigla, int numero, QVariantMap campos = {})
    {
        const nfe::NotaPedido n = troca::notaExemplo(numero);
        // Leaves the reply XML on disk, which the reprint, the status query and the recovery later
        // refer to through the key.
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(
            nfe::Verbo::Envia, numero, n.chave, nfe::montaPedidoComercial(n, nfe::ConfiguracaoPedido()).conteudo);
        // Without an authorisation every later check would fail for an unrelated reason, so the
        // run stops here with the program's message.
        if (r.situacao != nfe::Situacao::Autorizada)
            qFatal("stand-in did not authorise: %s", qPrintable(r.mensagem));
        const QVariantMap enviados{{"SEQNFE", r.chave},          {"PRONFE", r.retorno.protocolo},
                                   {"DTEPNF", r.retorno.data},   {"HREPNF", r.retorno.hora},
                                   {"RETNFE", r.retorno.motivo}, {"ARQNFE", r.conteudoResposta}};
        // The caller's value wins over the program's: a field already in campos isn't replaced, so
        // a test can store a note whose columns differ from the reply.
        for (auto i = enviados.cbegin(); i != enviados.cend(); ++i)
            if (!campos.contains(i.key()))
                campos.insert(i.key(), i.value());
        nota(sigla, numero, campos);
        return r;
    }

    // The new form is built before the old one is destroyed, and a reference from an earlier call
    // dangles from then on. Tests that open two lists must stop using the first.
    TfmManLn8_NFE &abre(const QString &sigla)
    {
        m_form = std::make_unique<TfmManLn8_NFE>(tipo(sigla), nullptr);
        return mostra();
    }

    /// The list shown and active (a window manager activates it some time after: what is typed
    /// waits for it).
    TfmManLn8_NFE &mostra()
    {
        // The unique_ptr owns the form. If closing it also deleted it, m_form would delete it a
        // second time.
        m_form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_form->resize(1200, 700);
        m_form->show();
        teclado::ativa(m_form.get());
        return *m_form;
    }

    /// The list opened on note n (selected by its number, every date box empty).
    TfmManLn8_NFE &abreEm(const QString &sigla, int numero)
    {
        // The date boxes are emptied because the return list opens on today, while the notes are
        // dated January 2026 by default and would not be listed.
        TfmManLn8_NFE &f = abre(sigla);
        f.EdPsqNroNfs->setText(QString::number(numero));
        for (DateEdit *d : f.findChildren<DateEdit *>())
            d->setDate({});
        f.bSelecionarClick();
        // The clicks that follow act on the current record, so the test must not go on with
        // another note or with an empty list.
        if (f.FatPed->value("NRONFS").toInt() != numero)
            qFatal("note %d not listed", numero);
        return f;
    }

    /// The follow-up's runs go through here: the request the program is about to read is taken,
    /// then the real program runs.
    void gravaChamadas()
    {
        // Replaces the step that starts a program, recording the call and then passing it on
        // unchanged. The lambda holds this, so cleanup() takes it out again.
        TfmAcompanhaNFe::DefineExecutor([this](const QString &programa, const QStringList &argumentos,
                                               const QString &pasta, const QProcessEnvironment &ambiente, int espera) {
            Chamada c{programa, argumentos, {}};
            if (m_form) {
                // The text is kept only if the panel is visible: a text left in a hidden panel
                // must not count as shown.
                c.aguarde = m_form->pnMensag->isVisible() ? m_form->pnMensag->text() : QString();
                c.habilitada = m_form->isEnabled();
            }
            // Two arguments are a verb and a note number, from which the request's file name is
            // made. With two arguments, a verb other than DANFE is looked up as a status query.
            if (argumentos.size() == 2) {
                const nfe::Verbo verbo = argumentos.at(0) == QLatin1String("DANFE") ? nfe::Verbo::Danfe
                                                                                    : nfe::Verbo::Consulta;
                // Read before the program starts, so what is kept is the file exactly as the form
                // wrote it.
                QFile f(QDir(m_pastas->leitura).filePath(nfe::nomePedido(verbo, argumentos.at(1).toInt())));
                if (f.open(QIODevice::ReadOnly))
                    c.pedido = f.readAll();
            }
            // Recorded before the run, so a program that fails or doesn't start still leaves its
            // entry.
            m_chamadas << c;
            return ExecutaPrograma(programa, argumentos, pasta, ambiente, espera);
        });
    }

    // Native separators, because the tests compare this path byte for byte with the one written in
    // the request.
    QString xmlDe(int numero, const QString &chave) const
    {
        return QDir::toNativeSeparators(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(numero, chave)));
    }

private slots:
    // Once for the whole run: the registered kinds outlive the database and form that are renewed
    // for each row, and tipo() looks them up.
    void initTestCase()
    {
        registraOutrasNotas();
        registraDevolucoes();
    }
    // Qt Test calls this before each data row, not just each test function, so no row sees
    // another's notes, files or calls.
    void init()
    {
        TestKit::registraDocumentosAbertos();
        // Cleared so that a value set in the surrounding shell isn't there to change the outcome
        // the tests expect.
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        // Names the program the correction letter button starts; cartaCorrecao() compares the
        // recorded call with this same path.
        m_pastas->configIni().writeString(nfe::kSecaoNFe, "ProgramaCartaCorrecao", QStringLiteral(QUARVEL_CORVELA));
        // Company 40 is the one the inserted notes belong to, and user 7 comes back as the last
        // argument of the correction letter's command line.
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        // Restricted mode off; modoRestrito() turns it on by itself before opening its form.
        ContextoAtual().flgDel = QStringLiteral("Nao");
        ContextoAtual().seqImp = 0;
        m_chamadas.clear();
        gravaChamadas();
    }
    // The form goes first, while its database and folders still exist. The two hooks follow,
    // before the check that can leave this function early.
    void cleanup()
    {
        m_form.reset();
        // The save hook of recuperacaoEEmail() refers to a local variable of that test, which is
        // gone by now.
        TfmAcompanhaNFe::DefineSalvar({});
        TfmAcompanhaNFe::DefineExecutor({});
        // Fails a test that ended with something still pending in the modal runner, which would
        // otherwise go unnoticed or reach the next row.
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        // The socket is shared by the whole process, so a connection made by the service test
        // would stay open into the next one.
        SocketNFePrincipal().CliSocket->abort();
        ContextoAtual().flgDel = QStringLiteral("Nao");
        m_pastas.reset();
        m_db.reset();
    }

    // ------------------------------------------------------------ the lists and their filters

    void filtros_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<QList<int>>("esperadas");
        // Other-type: 9201 to 9203 sent (9203 not concluded, listed all the same), 9204 not sent.
        QTest::newRow("FG todas enviadas") << "FG" << QVariantMap{} << QList<int>{9201, 9202, 9203};
        QTest::newRow("FG nota") << "FG" << QVariantMap{{"EdPsqNroNfs", "9202"}} << QList<int>{9202};
        // 68403 is 59200 + 9203, the operation number outra() gives that note.
        QTest::newRow("FG operação") << "FG" << QVariantMap{{"EdPsqNumGer", "68403"}} << QList<int>{9203};
        QTest::newRow("FG empresa") << "FG" << QVariantMap{{"EdPsqCodEmp", "40"}} << QList<int>{9201, 9202, 9203};
        QTest::newRow("FG cliente") << "FG" << QVariantMap{{"EdPsqCodCli", "402"}} << QList<int>{9202};
        QTest::newRow("FG vendedor") << "FG" << QVariantMap{{"EdPsqCodVen", "2"}} << QList<int>{9202};
        // Note 9202 is stored with 6949X, so only the two notes that keep the default 5949 are
        // listed.
        QTest::newRow("FG padrão") << "FG" << QVariantMap{{"EdPsqCodPfa", "5949"}} << QList<int>{9201, 9203};
        // The quotes must be matched as ordinary text. If they ended the value in the SQL, '1'='1'
        // would hold for every row and the list would not be empty.
        QTest::newRow("FG padrão com aspas") << "FG" << QVariantMap{{"EdPsqCodPfa", "59' or '1'='1"}} << QList<int>{};
        QTest::newRow("FG tipo de operação") << "FG" << QVariantMap{{"EdPsqTipPfa", "Entrada"}} << QList<int>{9202};
        // The dates are 10 January, 10 February and 10 March, so 1 February to 31 March leaves out
        // 9201 only.
        QTest::newRow("FG emitidas de fevereiro a março")
            << "FG" << QVariantMap{{"EdPsqDteFat1", QDate(2026, 2, 1)}, {"EdPsqDteFat2", QDate(2026, 3, 31)}}
            << QList<int>{9202, 9203};
        // Returns: 9201, 9202 and 9205 sent; 9203 without its note flag, 9204 not sent.
        QTest::newRow("FD todas enviadas") << "FD" << QVariantMap{} << QList<int>{9201, 9202, 9205};
        QTest::newRow("FD nota de entrada") << "FD" << QVariantMap{{"EdPsqNroNfs", "9202"}} << QList<int>{9202};
        // 68405 is 59200 + 9205; the next two rows use 7000 + 9202 and 8000 + 9205 in the same
        // way.
        QTest::newRow("FD pedido") << "FD" << QVariantMap{{"EdPsqNumRes", "68405"}} << QList<int>{9205};
        QTest::newRow("FD nota de venda") << "FD" << QVariantMap{{"EdPsqNumNfs", "16202"}} << QList<int>{9202};
        QTest::newRow("FD nota do cliente") << "FD" << QVariantMap{{"EdPsqNfsCli", "17205"}} << QList<int>{9205};
        QTest::newRow("FD empresa") << "FD" << QVariantMap{{"EdPsqCodEmp", "40"}} << QList<int>{9201, 9202, 9205};
        QTest::newRow("FD cliente") << "FD" << QVariantMap{{"EdPsqCodCli", "402"}} << QList<int>{9202};
        QTest::newRow("FD vendedor") << "FD" << QVariantMap{{"EdPsqCodVen", "2"}} << QList<int>{9202};
        QTest::newRow("FD realizadas de fevereiro a março")
            << "FD" << QVariantMap{{"EdPsqDteDev1", QDate(2026, 2, 1)}, {"EdPsqDteDev2", QDate(2026, 3, 31)}}
            << QList<int>{9202, 9205};
    }
    // Builds the notes of one kind, fills the named boxes and compares the listed numbers. The
    // notes are the same for each row of a kind, so only the filter explains a difference.
    void filtros()
    {
        QFETCH(QString, sigla);
        QFETCH(QVariantMap, campos);
        QFETCH(QList<int>, esperadas);
        if (sigla == "FG") {
            outra(9201);
            // Differs from 9201 in client, seller, operation code, operation type and date, so
            // each of those filters can tell the two apart.
            outra(9202, {{"CODCLI", 402}, {"CODVEN", 2}, {"CODPFA", "6949X"}, {"TIPPFA", "Entrada"},
                         {"DTEFAT", QDate(2026, 2, 10)}, {"DTEGER", QDate(2026, 2, 9)}});
            outra(9203, {{"SITGER", "Nao Concluido"}, {"DTEFAT", QDate(2026, 3, 10)}});
            outra(9204, {{"ENVNFE", "Nao"}});
        } else {
            devolucao(9201);
            devolucao(9202, {{"CODCLI", 402}, {"CODVEN", 2}, {"DTEDEV", QDate(2026, 2, 10)}, {"NUMNFS", 16202}});
            devolucao(9203, {{"FLGNOT", "Nao"}});
            devolucao(9204, {{"ENVNFE", "Nao"}});
            devolucao(9205, {{"DTEDEV", QDate(2026, 3, 10)}, {"NFSCLI", 17205}});
        }
        TfmManLn8_NFE &f = abre(sigla);
        QCOMPARE(f.windowTitle(), sigla == "FG" ? QString("Outros tipos de notas fiscais - Reimpressão da DANFE")
                                                : QString("Devoluções - Notas fiscais (Comercial)  - Reimpressão do DANFE"));
        QCOMPARE(f.objectName(), sigla == "FG" ? QString("fmManGr2_NFE") : QString("fmManEn4_NFE"));
        // Done before the row's own values are set, so a period given by the row isn't wiped and
        // the return list's opening dates don't narrow the other rows.
        for (DateEdit *d : f.findChildren<DateEdit *>())
            d->setDate({});
        for (auto i = campos.cbegin(); i != campos.cend(); ++i) {
            QWidget *w = f.findChild<QWidget *>(i.key());
            // The key is printed on failure, as a renamed box would otherwise only show up as a
            // null pointer.
            QVERIFY2(w, qPrintable(i.key()));
            // The box's type decides how the value is set. The last branch doesn't test its cast,
            // so a key must name a date box, a combo box or a line edit.
            if (auto *d = qobject_cast<DateEdit *>(w))
                d->setDate(i.value().toDate());
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentText(i.value().toString());
            else
                qobject_cast<QLineEdit *>(w)->setText(i.value().toString());
        }
        f.bSelecionarClick();
        QCOMPARE(numeros(*f.FatPed), esperadas);
        // One picture per kind, taken from the row without filters, where the list is fullest.
        if (campos.isEmpty())
            foto(&f, "acompanha-" + sigla);
    }

    // The other-type list opens on the notes of today's operations with its date boxes empty, so
    // "&Selecionar" lists every sent note; the return list opens with its boxes on today.
    void abertura_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::newRow("FG") << "FG";
        QTest::newRow("FD") << "FD";
    }
    void abertura()
    {
        QFETCH(QString, sigla);
        const QDate hoje = QDate::currentDate();
        if (sigla == "FG") {
            // Operation dated today but invoiced three days ago, while 9232 is the reverse:
            // invoiced today, operation in January. Listing 9231 alone shows that the opening list
            // goes by the operation's date.
            outra(9231, {{"DTEGER", hoje}, {"DTEFAT", hoje.addDays(-3)}});
            outra(9232, {{"DTEFAT", hoje}});
        } else {
            devolucao(9231, {{"DTEDEV", hoje}});
            devolucao(9232);
        }
        TfmManLn8_NFE &f = abre(sigla);
        QCOMPARE(numeros(*f.FatPed), QList<int>{9231});
        // The first box differs by kind: the note's number for other types, the sale note's number
        // for returns.
        QCOMPARE(f.focusWidget(), sigla == "FG" ? f.EdPsqNroNfs : f.EdPsqNumNfs);
        if (sigla == "FG") {
            QVERIFY(!f.EdPsqDteFat1->date().isValid() && !f.EdPsqDteFat2->date().isValid());
            f.bSelecionarClick();
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments; a list of one number doesn't need them.
            QCOMPARE(numeros(*f.FatPed), (QList<int>{9231, 9232}));
        } else {
            QCOMPARE(f.EdPsqDteDev1->date(), hoje);
            QCOMPARE(f.EdPsqDteDev2->date(), hoje);
            // With today still in both boxes, selecting again gives the same single note, unlike
            // the other-type list, which grows to two.
            f.bSelecionarClick();
            QCOMPARE(numeros(*f.FatPed), QList<int>{9231});
        }
    }

    // A number box left filled empties the other filters; the return's client note number stays
    // beside the order or the sale note, and goes with the entry note's number.
    void numeroLimpaOsOutros_data()
    {
        // "caixa" is the box typed into, "ficam" the boxes that must keep their text and "saem"
        // the ones that must end up empty.
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QStringList>("ficam");
        QTest::addColumn<QStringList>("saem");
        QTest::newRow("FG nota") << "FG" << "EdPsqNroNfs" << QStringList{}
                                 << QStringList{"EdPsqNumGer", "EdPsqCodCli", "EdPsqNomCli", "EdPsqCodPfa"};
        QTest::newRow("FG operação") << "FG" << "EdPsqNumGer" << QStringList{}
                                     << QStringList{"EdPsqNroNfs", "EdPsqCodCli", "EdPsqCodPfa"};
        QTest::newRow("FD pedido") << "FD" << "EdPsqNumRes" << QStringList{"EdPsqNfsCli"}
                                   << QStringList{"EdPsqNumNfs", "EdPsqNroNfs", "EdPsqCodCli", "EdPsqNomCli"};
        QTest::newRow("FD nota de venda") << "FD" << "EdPsqNumNfs" << QStringList{"EdPsqNfsCli"}
                                          << QStringList{"EdPsqNumRes", "EdPsqNroNfs", "EdPsqCodCli"};
        QTest::newRow("FD nota de entrada") << "FD" << "EdPsqNroNfs" << QStringList{}
                                            << QStringList{"EdPsqNfsCli", "EdPsqNumNfs", "EdPsqNumRes", "EdPsqCodCli"};
        QTest::newRow("FD nota do cliente") << "FD" << "EdPsqNfsCli" << QStringList{}
                                            << QStringList{"EdPsqNumNfs", "EdPsqNroNfs", "EdPsqNumRes", "EdPsqCodCli"};
    }
    // Fills the other search boxes with "1", types a number in the box under test and leaves it
    // with Enter, then looks at what is left in the others.
    void numeroLimpaOsOutros()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, caixa);
        QFETCH(QStringList, ficam);
        QFETCH(QStringList, saem);
        TfmManLn8_NFE &f = abre(sigla);
        // Only line edits whose names start with EdPsq are filled, so the form's other line edits
        // are left alone.
        for (QLineEdit *e : f.findChildren<QLineEdit *>())
            if (e->objectName().startsWith("EdPsq") && e->objectName() != caixa)
                e->setText("1");
        auto *alvo = f.findChild<QLineEdit *>(caixa);
        QVERIFY(alvo);
        alvo->clear();
        alvo->setFocus();
        // Typed key by key instead of set with setText, so the box goes through the same events as
        // when a user fills it and presses Enter.
        QTest::keyClicks(alvo, "9201");
        QTest::keyClick(alvo, Qt::Key_Return);
        // The box that causes the clearing must not clear itself.
        QCOMPARE(alvo->text(), QString("9201"));
        for (const QString &n : ficam)
            QCOMPARE(f.findChild<QLineEdit *>(n)->text(), QString("1"));
        for (const QString &n : saem)
            QVERIFY2(f.findChild<QLineEdit *>(n)->text().isEmpty(), qPrintable(n));
        // The loop above fills line edits only, so this combo box is checked apart: it must stand
        // on its first entry.
        if (sigla == "FG")
            QCOMPARE(f.EdPsqTipPfa->currentIndex(), 0);
    }

    // The restricted company mode: the list and the company box keep to the mode's company.
    void modoRestrito_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::newRow("FG") << "FG";
        QTest::newRow("FD") << "FD";
    }
    // Two sent notes, one in company 40 and one in company 1, with the mode set to company 40. The
    // mode is set before the form is opened.
    void modoRestrito()
    {
        QFETCH(QString, sigla);
        nota(sigla, 9241);
        nota(sigla, 9242, {{"CODEMP", 1}});
        ContextoAtual().flgDel = QStringLiteral("Sim");
        ContextoAtual().seqImp = 40;
        TfmManLn8_NFE &f = abre(sigla);
        for (DateEdit *d : f.findChildren<DateEdit *>())
            d->setDate({});
        f.bSelecionarClick();
        QCOMPARE(numeros(*f.FatPed), QList<int>{9241});
        // Set without leaving the box, so its own check doesn't run yet. The list must then be
        // empty: company 1 from the box and company 40 from the mode can't both hold.
        f.EdPsqCodEmp->setText("1");
        f.bSelecionarClick();
        QCOMPARE(numeros(*f.FatPed), QList<int>{});
        // Leaving the box on a company outside the mode is refused there.
        Respostas::ok();
        f.EdPsqCodEmp->setFocus();
        QTest::keyClick(f.EdPsqCodEmp, Qt::Key_Return);
        QCOMPARE(Respostas::mostradas().size(), 1);
        QVERIFY2(Respostas::ultima().texto().startsWith("Empresa"), qPrintable(Respostas::ultima().texto()));
        // The refused company's name must not appear beside its code.
        QVERIFY(f.EdPsqApeEmp->text().isEmpty());
    }

    // A company code without its company is refused on its box, in the follow-up's own words,
    // in each family's follow-up.
    void empresaNaoLocalizada_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::newRow("FP") << "FP";
        QTest::newRow("FG") << "FG";
        QTest::newRow("FD") << "FD";
    }
    void empresaNaoLocalizada()
    {
        QFETCH(QString, sigla);
        if (sigla == QLatin1String("FP")) {
            // The commercial kind uses the form's default constructor, so it is built here instead
            // of through tipo(), where only the two other kinds are registered by this class.
            m_form = std::make_unique<TfmManLn8_NFE>();
            mostra();
        } else {
            abre(sigla);
        }
        TfmManLn8_NFE &f = *m_form;
        Respostas::ok();
        // The box gets the focus before the text, so that Enter leaves it with 999 in place and
        // its lookup runs.
        f.EdPsqCodEmp->setFocus();
        f.EdPsqCodEmp->setText("999");
        QTest::keyClick(f.EdPsqCodEmp, Qt::Key_Return);
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().texto(), QString("Empresa informada não localizada."));
        QVERIFY(f.EdPsqApeEmp->text().isEmpty());
    }

    // The items of the current note in their own grid.
    void itens()
    {
        // Its operation is 59200 + 9251 = 68451 on 9 January 2026; the item row repeats company,
        // date and number to belong to it.
        outra(9251);
        executa("INSERT INTO FatGe2 (CODEMP, DTEGER, NUMGER, SEQGE2, NROGE2, CODCLP, CODGRU, CODSUB, CODPRO, DESGE2, "
                "CODCFO, CLSIPI, CODST1, CODST2, CODUND, QTPGE2, VLUGE2, TOTITE) VALUES (40, '2026-01-09', 68451, 1, 1, "
                "'A', '001', '0001', '00001', 'PARAFUSO', '5949', '73181500', '0', '00', 'PC', 2, 50, 100)");
        devolucao(9252);
        // The order is 59200 + 9252 = 68452, with the three sequence numbers at 1 as devolucao()
        // sets them. The blanks around 73181600 are deliberate: the list must show the code
        // trimmed.
        executa("INSERT INTO FatDv2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, SEQDV2, NRODV2, CODCLP, CODGRU, "
                "CODSUB, CODPRO, DESDV2, CODCFO, CLSIPI, CODUND, ULTQTD, VLQDV2, TOTDV2) VALUES (40, '2026-01-09', 68452, "
                "1, 1, 1, 1, 1, 'A', '001', '0001', '00002', 'PORCA', '1202', ' 73181600 ', 'PC', 3, 2, 6)");
        for (const QString sigla : {"FG", "FD"}) {
            TfmManLn8_NFE &f = abreEm(sigla, sigla == "FG" ? 9251 : 9252);
            // Polls instead of comparing once, as the items may arrive shortly after the note is
            // selected.
            QTRY_COMPARE(f.FatPe2->recordCount(), 1);
            // The shown code joins four columns: 'A', '001', '0001' and '00001' give
            // A-001.0001.00001.
            QCOMPARE(f.FatPe2->value("CODITE").toString(), sigla == "FG" ? QString("A-001.0001.00001")
                                                                          : QString("A-001.0001.00002"));
            if (sigla == "FD")
                QCOMPARE(f.FatPe2->value("NCMDV2").toString(), QString("73181600"));
        }
    }

    // ------------------------------------------------------------ the DANFE reprint

    void reimpressaoDanfe_data()
    {
        // "dpec" is an optional contingency protocol, "impressa" the print mark before the click
        // and "depois" the mark followed by FLGATU afterwards. So "SimF" means IMPNFE "Sim" and
        // FLGATU "F", and a bare "Sim" means FLGATU was left empty.
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("dpec");
        QTest::addColumn<QString>("impressa");
        QTest::addColumn<QStringList>("perguntas");
        QTest::addColumn<QString>("depois");
        QTest::newRow("FG") << "FG" << "" << "Nao"
                            << QStringList{"Confirma impressão da DANFE ?", "DANFE impressa corretamente ?"} << "SimF";
        QTest::newRow("FG em contingência") << "FG" << "135260000077777" << "Nao"
                                            << QStringList{"Confirma impressão da DANFE ?", "DANFE impressa corretamente ?"}
                                            << "SimF";
        // Already marked as printed, so the second question isn't asked and the row isn't updated.
        QTest::newRow("FG já confirmada") << "FG" << "" << "Sim" << QStringList{"Confirma impressão da DANFE ?"} << "Sim";
        // The return asks nothing before; it confirms the print only from "Nao".
        QTest::newRow("FD") << "FD" << "" << "Nao" << QStringList{"DANFE impressa corretamente ?"} << "SimF";
        // An empty mark here is stored as a null; it isn't "Nao", so nothing is asked and both
        // columns stay empty, although the DANFE is still made.
        QTest::newRow("FD sem marca") << "FD" << "" << "" << QStringList{} << "";
    }
    void reimpressaoDanfe()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, dpec);
        QFETCH(QString, impressa);
        QFETCH(QStringList, perguntas);
        QFETCH(QString, depois);
        // A typed null QVariant binds as SQL NULL, which isn't the same as storing an empty
        // string.
        QVariantMap campos{{"IMPNFE", impressa.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(impressa)}};
        if (!dpec.isEmpty())
            campos.insert("PROTDPEC", dpec);
        const nfe::ResultadoNFe r = enviada(sigla, 9261, campos);
        TfmManLn8_NFE &f = abreEm(sigla, 9261);
        // Queued before the click because the dialogs are modal: the click doesn't return until
        // they have been answered.
        for (int i = 0; i < perguntas.size(); ++i)
            Respostas::sim();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QStringList feitas;
        for (const Respostas::Mensagem &m : Respostas::mostradas())
            feitas << m.texto();
        // Compares text and order together, so an extra, missing or swapped question fails the
        // row.
        QCOMPARE(feitas, perguntas);
        QCOMPARE(m_chamadas.size(), 1);
        QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"DANFE", "9261"}));
        // The request is the XML's path in Windows-1252 ended by CR LF; a contingency note adds
        // its protocol as a second line.
        QByteArray pedido = Win1252::encode(xmlDe(9261, r.chave)) + "\r\n";
        if (!dpec.isEmpty())
            pedido += dpec.toLatin1() + "\r\n";
        QCOMPARE(m_chamadas.at(0).pedido, pedido);
        QVERIFY(QFileInfo::exists(QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(r.chave))));
        const QString tabela = sigla == "FG" ? "FatGer" : "FatDev";
        // Joining a null with || gives null, so without Coalesce a note marked "Sim" with a null
        // FLGATU would read as empty.
        QCOMPARE(valor("select Coalesce(IMPNFE, '') || Coalesce(FLGATU, '') from " + tabela + " where NroNfs = 9261"), depois);
    }

    // With the NF-e service, the return's reprint is a request to it; the other-type note's
    // always goes through the NF-e program.
    void reimpressaoPeloServico()
    {
        ServidorSocketTeste servidor;
        executa("update FatPar set ENVIO_SERVICO = 'S'");
        IniFile cfg = m_pastas->configIni();
        cfg.writeString("SERVNFE", "IP", "127.0.0.1");
        cfg.writeString("SERVNFE", "PORTA", QString::number(servidor.porta()));
        cfg.writeString("SERVNFE", "CONECTAR", "Sim");
        // The shared socket is dropped first, then configured again, so it takes up the address
        // and port just written to the settings.
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
        // Needs only a key and no authorised XML, since the request to the service carries nothing
        // but the row's id.
        devolucao(9271, {{"SEQNFE", troca::notaExemplo(9271).chave}});
        const QString id = valor("select ID_FATDEV from FatDev where NroNfs = 9271");
        QVERIFY(!id.isEmpty());
        TfmManLn8_NFE &f = abreEm("FD", 9271);
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        // The id is the one the database gave the row, read back above, so the whole message can
        // be compared.
        const QByteArray esperado = "ORDAVIA||FATDEV_IMPRIME||" + id.toLatin1() + "||";
        // Waits for as many bytes as the full message, because the socket delivers them some time
        // after the click.
        QVERIFY(servidor.esperaBytes(esperado.size()));
        QCOMPARE(servidor.recebidos(), esperado);
        QVERIFY(m_chamadas.isEmpty());

        const nfe::ResultadoNFe r = enviada("FG", 9272);
        // Replaces the form that f refers to, so f must not be used from here on.
        TfmManLn8_NFE &g = abreEm("FG", 9272);
        // Yes to printing, then no to whether it printed correctly.
        Respostas::sim();
        Respostas::nao();
        QTest::mouseClick(g.BitBtn1, Qt::LeftButton);
        QCOMPARE(m_chamadas.size(), 1);
        QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"DANFE", "9272"}));
        // The server still holds just the first message: the second reprint sent it nothing.
        QCOMPARE(servidor.recebidos(), esperado);
    }

    // ------------------------------------------------------------ the status query

    // The request is the event line: "QVC" and the XML's path filled with blanks to 401. While
    // the program answers, the wait panel says so and the form takes no input; after it, and
    // after "Não", the panel is gone and the form takes input.
    void consulta_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::newRow("FG") << "FG";
        QTest::newRow("FD") << "FD";
    }
    void consulta()
    {
        QFETCH(QString, sigla);
        const nfe::ResultadoNFe r = enviada(sigla, 9281);
        TfmManLn8_NFE &f = abreEm(sigla, 9281);
        Respostas::sim();
        QTest::mouseClick(f.bconsultar, Qt::LeftButton);
        QCOMPARE(Respostas::mostradas().size(), 1);
        QCOMPARE(Respostas::ultima().texto(), QString("Confirma consulta ?"));
        QCOMPARE(m_chamadas.size(), 1);
        QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"CONSULTA", "9281"}));
        // Taken by the executor as the program was about to start; once the click returns the
        // panel is already hidden and could not be checked.
        QCOMPARE(m_chamadas.at(0).aguarde, QString("Aguarde. Consultando informações da nota."));
        QVERIFY(!m_chamadas.at(0).habilitada);
        QVERIFY(!f.pnMensag->isVisible());
        QVERIFY(f.isEnabled());
        const QString caminho = xmlDe(9281, r.chave);
        // Keeps the count of blanks below from going negative. Windows-1252 uses one byte per
        // character, so the string's length is also its length in the file.
        QVERIFY(caminho.size() <= 401);
        // A path of 61 characters gets 401 - 61 = 340 blanks, so with "QVC" and CR LF the line is
        // 406 bytes whatever the path.
        QCOMPARE(m_chamadas.at(0).pedido,
                 "QVC" + Win1252::encode(caminho) + QByteArray(401 - caminho.size(), ' ') + "\r\n");
        // The panel named for errors also shows a successful answer.
        QVERIFY(f.pn_erro->isVisible());
        QVERIFY2(f.memo_erro->toPlainText().contains("100 - Autorizado o uso da NF-e"), qPrintable(f.memo_erro->toPlainText()));
        // Closes the answer before the second try.
        QTest::mouseClick(f.bt_erro, Qt::LeftButton);
        // Não: nothing is run.
        Respostas::nao();
        QTest::mouseClick(f.bconsultar, Qt::LeftButton);
        // Still the one run from the first click.
        QCOMPARE(m_chamadas.size(), 1);
        QVERIFY(f.isEnabled());
        QVERIFY(!f.pnMensag->isVisible());
    }

    // ------------------------------------------------------------ recovery and mail

    void recuperacaoEEmail_data()
    {
        // "comDanfe" tells whether the mail must carry the DANFE beside the XML: it does for
        // other-type notes and doesn't for returns.
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("pergunta");
        QTest::addColumn<bool>("comDanfe");
        QTest::newRow("FG") << "FG" << "Deseja enviar arquivo XML da DANFE por e-mail para o cliente ?" << true;
        QTest::newRow("FD") << "FD" << "Deseja enviar arquivo magnético da DANFE por e-mail para o cliente ?" << false;
    }
    // One click on the recovery button goes through the whole chain: save the XML, offer the mail,
    // ask for the address, send. A local SMTP server receives the message.
    void recuperacaoEEmail()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, pergunta);
        QFETCH(bool, comDanfe);
        const nfe::ResultadoNFe r = enviada(sigla, 9291);
        // The DANFE printed earlier lies in its folder.
        QDir().mkpath(m_pastas->danfe);
        {
            // Written for both kinds, so a return's mail without the DANFE shows that it was left
            // out and not merely absent. The inner block closes the file before the form can read
            // it.
            QFile pdf(QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(r.chave)));
            QVERIFY(pdf.open(QIODevice::WriteOnly));
            pdf.write("%PDF-1.4 danfe de teste");
        }
        SmtpSink smtp;
        m_pastas->ini().writeString("E-mail", "host", "127.0.0.1");
        m_pastas->ini().writeString("E-mail", "PortaSMTP", QString::number(smtp.porta()));
        m_pastas->ini().writeString("E-mail", "usuario", "nfe@demo.com.br");
        m_pastas->ini().writeString("E-mail", "seguranca", "nenhuma");
        TfmManLn8_NFE &f = abreEm(sigla, 9291);
        const QString destino = m_pastas->raiz.filePath("recuperado.xml");
        // Stands in for the save dialog and returns a path in the test's own folder. It holds
        // destino by reference, which is valid because the hook is called during the click below.
        TfmAcompanhaNFe::DefineSalvar([&](const QString &, const QString &) { return destino; });
        Respostas::sim(); // Recupera o arquivo enviado ?
        Respostas::sim(); // the mail question
        // The third answer fills in the recipient's address before accepting; the plain answers
        // can only press a button. The four are used in the order they are queued.
        Respostas::responde([](QDialog *d) {
            d->findChild<QLineEdit *>()->setText("compras@cliente.com.br");
            d->accept();
        });
        Respostas::ok(); // Email enviado com sucesso!
        QTest::mouseClick(f.bRecuperar, Qt::LeftButton);
        QFile x(destino);
        QVERIFY(x.open(QIODevice::ReadOnly));
        // Byte for byte the reply that enviada() stored in ARQNFE, so the recovery must not
        // re-encode it.
        QCOMPARE(x.readAll(), r.conteudoResposta);
        // Index 0 is the question about recovering the file; the mail question comes second and
        // its wording differs by kind.
        QCOMPARE(Respostas::mostradas().at(1).texto(), pergunta);
        QCOMPARE(Respostas::ultima().texto(), QString("Email enviado com sucesso!"));
        QTRY_COMPARE(smtp.mensagens().size(), 1);
        const QByteArray dados = smtp.mensagens().first().dados;
        QVERIFY(smtp.mensagens().first().para.contains("compras@cliente.com.br"));
        // Note 9291 is written with nine digits in groups of three: 000.009.291.
        QVERIFY(dados.contains("NF-e: 000.009.291"));
        QVERIFY(dados.contains("recuperado.xml"));
        QCOMPARE(dados.contains(nfe::nomeDanfe(r.chave).toUtf8()), comDanfe);
    }

    // ------------------------------------------------------------ the correction letter

    void cartaCorrecao_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::newRow("FG") << "FG";
        QTest::newRow("FD") << "FD";
    }
    // The letter is handled by a separate program that gets everything on its command line, so no
    // request file is recorded for this call.
    void cartaCorrecao()
    {
        QFETCH(QString, sigla);
        const nfe::ResultadoNFe r = enviada(sigla, 9295);
        TfmManLn8_NFE &f = abreEm(sigla, 9295);
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QCOMPARE(m_chamadas.size(), 1);
        QCOMPARE(m_chamadas.at(0).programa, QString(QUARVEL_CORVELA));
        // After the fixed first argument come the note's key, the kind's code and the user number
        // set in init().
        QCOMPARE(m_chamadas.at(0).argumentos, (QStringList{"DEFAULT@", r.chave, sigla, "7"}));
        QString log;
        // The log is written by the program itself, so it shows that the arguments really arrived
        // and not just that they were passed. If it can't be read, the text stays empty and the
        // next check fails.
        Win1252::readFile(QDir(m_pastas->config).filePath("Corvela.log"), log);
        QVERIFY2(log.contains("DEFAULT@ " + r.chave + " " + sigla + " 7"), qPrintable(log));
        QVERIFY(f.pn_erro->isVisible());
    }
};

// Generates the test's entry point. The class is declared in a .cpp, so its moc output has to be
// included after it.
QUARVEL_TEST_MAIN(TestAcompanhaFamilias)
#include "tst_acompanha_familias.moc"
