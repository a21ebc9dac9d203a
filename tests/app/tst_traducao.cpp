/*
 * Tests how errors become messages for the user, from the pure translation functions up to the
 * dialogs on screen. The first group passes codes, texts and exceptions straight to
 * TraduzErroBanco, TraduzExcecao and TraduzErroConexao, with lookups held in memory. The second
 * runs failing statements against a real database through FormPedido and checks message, tab page
 * and focus. The last group throws inside guarded handlers and the event loop to see what the
 * boundary shows, swallows or limits. init() installs the normal handler before each test, so a
 * test that needs its own replaces it afterwards.
 */
#include <functional>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "controls/Mensagens.h"
#include "controls/ThDBEdit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "services/TraducaoErros.h"

namespace {
// The two GerMsg rows share one constraint and differ in the table, so the message depends on
// which side of the key the form writes. Order 1 of client 1 exists so that a duplicate key and a
// blocked client deletion can be provoked. GerMsg and E_MENSAGEM are not created here and must
// already be in the test database. SET TERM lets the trigger body hold semicolons.
const char *kFixture = R"(
create table TSTCLI (CODCLI integer not null primary key, NOMCLI varchar(40));
create table TSTPED (NUMRES integer not null primary key, CODCLI integer, CODEMP integer not null,
  OBSPED varchar(5), CODIGOCOMPLETO integer,
  constraint FKTSTPED_TSTCLI foreign key (CODCLI) references TSTCLI (CODCLI));
insert into TSTCLI values (1, 'Cliente Um');
insert into TSTCLI values (2, 'Cliente Dois');
insert into TSTPED values (1, 1, 1, null, 0);
insert into GerMsg values ('FKTSTPED_TSTCLI', 'TSTPED', 'Cliente não Cadastrado', 'CODCLI');
insert into GerMsg values ('FKTSTPED_TSTCLI', 'TSTCLI', 'Cliente possui Pedidos', '');
SET TERM ^ ;
create trigger TSTPED_BI for TSTPED before insert as begin
  if (new.NUMRES = 99) then exception E_MENSAGEM '##Pedido bloqueado para faturamento##';
  if (new.NUMRES = 98) then exception E_MENSAGEM '##Nota - ja emitida##';
end^
SET TERM ; ^
)";

/// A small order form: the save button runs the statement the test chose; the client and
/// company editors sit in a group box on the second page.
class FormPedido : public QWidget
{
public:
    // Builds two tab pages, with the save button on the first and the client and company editors
    // on the second, so a test can see whether an error changes the page. The labels set on quPed
    // are the captions expected in messages, such as Empresa for CODEMP.
    FormPedido()
    {
        setObjectName("fmPedido");
        quPed = new Query(this, "quPed");
        quPed->field("CODEMP").setDisplayLabel("Empresa");
        quPed->field("CODCLI").setDisplayLabel("Cliente");
        auto *lay = new QVBoxLayout(this);
        abas = new QTabWidget(this);
        lay->addWidget(abas);
        auto *geral = new QWidget;
        auto *gl = new QVBoxLayout(geral);
        EdNumRes = new ThDBEdit;
        EdNumRes->setObjectName("EdNumRes");
        EdNumRes->setDataField("NUMRES");
        bGravar = new QPushButton("Gravar");
        bGravar->setObjectName("bGravar");
        gl->addWidget(EdNumRes);
        gl->addWidget(bGravar);
        abas->addTab(geral, "Geral");
        auto *outros = new QWidget;
        auto *ol = new QVBoxLayout(outros);
        auto *grupo = new QGroupBox("Cliente");
        ol->addWidget(grupo);
        auto *grl = new QVBoxLayout(grupo);
        // A disabled editor bound to the same column comes before the usable one, so a search that
        // stops at the first match would pick a box that cannot take the focus.
        EdCodCliDesab = new ThDBEdit;
        EdCodCliDesab->setObjectName("EdCodCliDesab");
        EdCodCliDesab->setDataField("CODCLI");
        EdCodCliDesab->setEnabled(false);
        EdCodCli = new ThDBEdit;
        EdCodCli->setObjectName("EdCodCli");
        EdCodCli->setDataField("CODCLI");
        EdCodEmp = new ThDBEdit;
        EdCodEmp->setObjectName("EdCodEmp");
        // Written in mixed case while the engine reports CODEMP, so the editor is found only if
        // the names are compared without regard to case.
        EdCodEmp->setDataField("CodEmp");
        grl->addWidget(EdCodCliDesab);
        grl->addWidget(EdCodCli);
        grl->addWidget(EdCodEmp);
        abas->addTab(outros, "Outros");
        // Connected as the forms connect their buttons: the error meets the guard, not Qt's
        // button code.
        connectGuarded(bGravar, &QPushButton::clicked, this, [this] {
            if (acao)
                acao();
            // Reached only when acao returns normally; a test that finds it still false knows that
            // the exception left the handler.
            depoisDoErro = true;
        });
    }

    Query *quPed;
    QTabWidget *abas;
    ThDBEdit *EdNumRes, *EdCodCli, *EdCodCliDesab, *EdCodEmp;
    QPushButton *bGravar;
    std::function<void()> acao;
    bool depoisDoErro = false;
};

// Holds the translation's lookups in memory, so the classifier runs without a database or a form.
// The functions returned by ambiente() capture this object, which must therefore outlive them.
struct AmbienteFalso
{
    QHash<QString, MensagemRestricao> gerMsg; ///< "constraint|table"
    QHash<QString, QString> rotulos;
    QStringList tabelasGravadas;

    AmbienteTraducao ambiente() const
    {
        AmbienteTraducao a;
        a.buscaMensagem = [this](const QString &c, const QString &t) -> std::optional<MensagemRestricao> {
            // The table is part of the key: FKFATPED_FINCLI|FATPED and FKFATPED_FINCLI|FINCLI are
            // separate messages. A pair that was not inserted gives nullopt, meaning no message is
            // registered.
            const auto it = gerMsg.find(c + "|" + t);
            if (it == gerMsg.end())
                return std::nullopt;
            return *it;
        };
        // A column without a label falls back to its own name, which is why CODIGOCOMPLETO appears
        // unchanged in its expected message.
        a.rotuloDoCampo = [this](const QString &c) { return rotulos.value(c, c); };
        a.tabelaGravadaNoForm = [this](const QString &t) { return tabelasGravadas.contains(t); };
        return a;
    }
};
}

namespace {
/// Throws from its own event handler, run by the event loop: the exception meets the
/// application's boundary with no Qt code between them but the delivery of the event (Qt's
/// widget and timer code is not made to be unwound through, and would leave its temporaries
/// behind).
class LancadorTraducao : public QObject
{
public:
    explicit LancadorTraducao(std::function<void()> acao) : m_acao(std::move(acao)) {}

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        // Must come before the action, which normally throws and would skip anything after it.
        // Deletion is deferred to the event loop, so m_acao is still valid while it runs.
        deleteLater();
        m_acao();
        return true;
    }

private:
    std::function<void()> m_acao;
};

// Only queues the throw: nothing happens until an event loop runs. Qt owns the posted event, and
// the object deletes itself once it has received it.
void lancaDoLaco(std::function<void()> acao)
{
    QCoreApplication::postEvent(new LancadorTraducao(std::move(acao)), new QEvent(QEvent::User));
}
}

class TestTraducao : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void classifier_data();
    void classifier();
    void otherExceptions_data();
    void otherExceptions();
    void connectionErrors_data();
    void connectionErrors();

    void realViolations_data();
    void realViolations();
    void messageLookupFailureIsTranslatedInTurn();
    void foreignKeyMessageOfTheParentForm();
    void invalidValueNamesTheBox_data();
    void invalidValueNamesTheBox();

    void silentAbortPassesEveryLayer();
    void nothingEscapesTheEventLoop();
    void failingHandlerIsBounded();
};

// Runs before each data row too. The handler has to be installed again every time because
// cleanup() clears it.
void TestTraducao::init()
{
    Respostas::limpa();
    InstalaTratamentoErros();
}

// Clearing the handler matters after the tests that install a lambda capturing their own local
// counters, which no longer exist at this point.
void TestTraducao::cleanup()
{
    QCOMPARE(ModalRunner::pending(), 0);
    Application::setErrorHandler({});
}

// Each row gives an SQL code and an engine text, in which " - " separates the entries, plus the
// tables the form writes. It expects a message and the column to focus, the latter empty when no
// column is known.
void TestTraducao::classifier_data()
{
    QTest::addColumn<int>("codigo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("gravadas");
    QTest::addColumn<QString>("mensagem");
    QTest::addColumn<QString>("campo");

    const QString fk = R"(violation of FOREIGN KEY constraint "FKFATPED_FINCLI" on table "FATPED" - Foreign key reference target does not exist - Problematic key value is ("CODCLI" = 2))";
    const QString viol = "Operação não Pode ser Realizada - Regras de Dados estão sendo Violadas ";

    // The first two entries are kept, joined by CR LF, and the one with the problematic key value
    // is dropped. The expected first line is the translated one.
    QTest::newRow("key violation: two lines")
        << -803 << R"(violation of PRIMARY or UNIQUE KEY constraint "PK_FATPED" on table "FATPED" - Problematic key value is ("NUMRES" = 1))"
        << QStringList() << "Registro já cadastrado\r\nviolation of PRIMARY or UNIQUE KEY constraint \"PK_FATPED\" on table \"FATPED\"" << "";
    QTest::newRow("required column with a label")
        << -625 << R"(validation error for column "FATPED"."CODEMP", value "*** null ***")" << QStringList()
        << "Campo de Digitação Obrigatória não Informado: Empresa" << "CODEMP";
    QTest::newRow("required column of ten or more characters")
        << -625 << R"(validation error for column "FATPED"."CODIGOCOMPLETO", value "*** null ***")" << QStringList()
        << "Campo de Digitação Obrigatória não Informado: CODIGOCOMPLETO" << "CODIGOCOMPLETO";
    // Same code as the two rows above, but the value is "X" and not null, so it is a broken rule
    // and not a missing entry.
    QTest::newRow("domain check, not a null")
        << -625 << R"(validation error for column "FATPED"."SITFAT", value "X")" << QStringList() << viol << "";
    QTest::newRow("foreign key with a message for the table in the text")
        << -530 << fk << QStringList() << "Cliente não Cadastrado" << "CODCLI";
    // The text names FATPED, yet the form writes FINCLI, so the message registered for FINCLI is
    // used. That entry has no column, hence the empty field.
    QTest::newRow("foreign key: the form writes the parent table")
        << -530 << fk << QStringList{"FINCLI"} << "Cliente possui Notas" << "";
    QTest::newRow("foreign key: both tables written, the second wins")
        << -530 << fk << QStringList{"FATPED", "FINCLI"} << "Cliente possui Notas" << "";
    // No message is registered for this constraint, so its name is added in brackets to the
    // general text. The INTEG_44 row below, whose name does not start with FK, gets the general
    // text alone.
    QTest::newRow("foreign key without a message")
        << -530 << R"(violation of FOREIGN KEY constraint "FKFATPE2_ESTPRO" on table "FATPE2")" << QStringList()
        << viol + "[ FKFATPE2_ESTPRO ]" << "";
    QTest::newRow("constraint without FK in its name")
        << -530 << R"(violation of FOREIGN KEY constraint "INTEG_44" on table "FATPE2")" << QStringList() << viol << "";
    // The column is taken from the constraint name: VC_QTDI gives QTDI, its label is Quantidade,
    // and the message becomes "Quantidade Inválido".
    QTest::newRow("check constraint of a column")
        << -297 << "Operation violates CHECK constraint VC_QTDI on view or table FATPE2 - At trigger 'CHECK_3'"
        << QStringList() << "Quantidade Inválido" << "";
    QTest::newRow("named rule as a constraint")
        << -530 << R"(violation of FOREIGN KEY constraint "RR_ITMORD" on table "ESTORD")" << QStringList()
        << "Ordens Vinculadas ao Item" << "";
    QTest::newRow("no permission") << -551 << "no permission for INSERT access to TABLE FATPED" << QStringList()
                                   << "Usuário Não Autorizado" << "";
    QTest::newRow("string truncation")
        << -802 << "arithmetic exception, numeric overflow, or string truncation - string right truncation - expected length 5, actual 11"
        << QStringList() << "Valor Inválido" << "";
    QTest::newRow("trigger text between marks")
        << -836 << "exception 1 - E_MENSAGEM - ##Item bloqueado## - At trigger 'T_BI' line: 2, col: 25" << QStringList()
        << "Item bloqueado" << "";
    QTest::newRow("trigger text without marks")
        << -836 << "exception 3 - E_ESTOQUE - Estoque insuficiente - At procedure 'BAIXA' line: 9, col: 3"
        << QStringList() << "Estoque insuficiente" << "";
    // The dash inside the marks looks like an entry separator, so splitting the text first would
    // cut the message down to "Nota".
    QTest::newRow("marks around a text holding a dash: one line")
        << -836 << "exception 1 - E_MENSAGEM - ##Nota - ja emitida## - At trigger 'T_BI' line: 2, col: 25"
        << QStringList() << "Nota - ja emitida" << "";
    QTest::newRow("exception text holding a dash: one line")
        << -836 << "exception 3 - E_ESTOQUE - Estoque - insuficiente - At procedure 'BAIXA' line: 9, col: 3"
        << QStringList() << "Estoque - insuficiente" << "";
    // Without a closing mark the general form applies: code, first entry, a blank line, then the
    // remaining entries one per line.
    QTest::newRow("one mark only: code and entries")
        << -836 << "exception 1 - E_MENSAGEM - ##Sem fim - At trigger 'T'" << QStringList()
        << "-836: exception 1\n\nE_MENSAGEM\n##Sem fim\nAt trigger 'T'" << "";
    QTest::newRow("item structure rule") << -901 << "lock conflict - RR_ITMPAI on table ESTPRO" << QStringList()
                                         << "Item com Estrutura Cadastrada" << "";
    QTest::newRow("item orders rule") << -901 << "RR_ITMORD" << QStringList() << "Ordens Vinculadas ao Item" << "";
    QTest::newRow("unknown named rule: the whole text")
        << -901 << "RR_OUTRAS - detalhe" << QStringList() << "RR_OUTRAS - detalhe" << "";
    // The text starts after TDL_ and its eight digits and ends at the next entry separator, so
    // "fim" is left out. In the next row no separator follows, and the general form is used
    // instead.
    QTest::newRow("TDL text up to the line end")
        << -901 << "falha - TDL_00000001Nota sem itens - fim" << QStringList() << "Nota sem itens" << "";
    QTest::newRow("TDL without a line end: code and entries")
        << -901 << "TDL_00000001Nota sem itens" << QStringList() << "-901: TDL_00000001Nota sem itens\n" << "";
    // The text runs from after "ORA-20000: " to the next ORA, so the blank before it stays in the
    // result.
    QTest::newRow("ORA text") << -901 << "ORA-20000: Limite excedido ORA-06512 linha 3" << QStringList()
                              << "Limite excedido " << "";
    QTest::newRow("multiple rows: nothing after the 11th character, code and text")
        << -811 << "multiple rows in singleton select" << QStringList() << "-811: multiple rows in singleton select\n" << "";
    // The smallest case of the general form: "A - B" splits into A and B and becomes "-901: A", a
    // blank line and B. With a single entry, as in the row above, only one line break follows it.
    QTest::newRow("other code, two entries") << -901 << "A - B" << QStringList() << "-901: A\n\nB" << "";
}

void TestTraducao::classifier()
{
    QFETCH(int, codigo);
    QFETCH(QString, texto);
    QFETCH(QStringList, gravadas);
    // The same lookups serve all rows; only the list of written tables changes, and it decides
    // which of the two FKFATPED_FINCLI messages applies.
    AmbienteFalso f;
    f.gerMsg.insert("FKFATPED_FINCLI|FATPED", {"Cliente não Cadastrado", "CODCLI"});
    f.gerMsg.insert("FKFATPED_FINCLI|FINCLI", {"Cliente possui Notas", ""});
    f.rotulos.insert("CODEMP", "Empresa");
    f.rotulos.insert("QTDI", "Quantidade");
    f.tabelasGravadas = gravadas;
    const ErroTraduzido t = TraduzErroBanco(codigo, texto, f.ambiente());
    QTEST(t.mensagem, "mensagem");
    QTEST(t.campo, "campo");
}

// Covers errors that carry no SQL code. The first column names the exception type to throw, since
// a data row holds plain values, and an empty message means that no translation is expected.
void TestTraducao::otherExceptions_data()
{
    QTest::addColumn<QString>("tipoExcecao");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem"); // empty: shown with its own text
    QTest::addColumn<QString>("tipo");
    QTest::newRow("required field of the dataset layer") << "required" << "CODEMP"
                                                         << "Digitação Obrigatória do Campo [Empresa]" << "E";
    QTest::newRow("closed dataset") << "db" << "Cannot perform this operation on a closed dataset"
                                    << "\nConexão com o Banco de Dados não pode ser Realizada" << "I";
    QTest::newRow("empty dataset") << "runtime" << "Cannot perform this operation on an empty dataset"
                                   << "Exclusão Inválida\nRegistro Vazio" << "E";
    // The engine text is the same as in the row above, but here it arrives as a DbError with the
    // dataset's name in front, and another message is expected.
    QTest::newRow("empty dataset, named") << "db" << "quPed: Cannot perform this operation on an empty dataset"
                                          << "Não foram Encontrados Registros para Executar a Operação" << "E";
    QTest::newRow("conversion") << "conversion" << "'abc' não é um valor válido" << "Conteúdo Inválido" << "I";
    QTest::newRow("invalid argument") << "argument" << "stoi" << "Conteúdo Inválido" << "I";
    // The text holds two blanks after the full stop. The next row has only one and must not be
    // recognised, so the match is on the exact text.
    QTest::newRow("edit mask") << "runtime" << "Invalid input value.  Use escape key to abandon changes"
                               << "Data Inválida" << "I";
    QTest::newRow("edit mask, one blank") << "runtime" << "Invalid input value. Use escape key to abandon changes"
                                          << "" << "";
    QTest::newRow("memory") << "memory" << "" << "Memória Insuficiente para a Operação" << "I";
    QTest::newRow("anything else") << "runtime" << "Arquivo LINCOL.TXT não encontrado" << "" << "";
}

void TestTraducao::otherExceptions()
{
    QFETCH(QString, tipoExcecao);
    QFETCH(QString, texto);
    QFETCH(QString, mensagem);
    const auto rotulo = [](const QString &n) { return n == "CODEMP" ? QString("Empresa") : n; };
    std::optional<AvisoErro> r;
    // The exception is really thrown and caught by reference to std::exception, as a handler would
    // meet it, so the translation has to find the actual type from the base reference. A type with
    // no branch of its own falls through to runtime_error.
    try {
        if (tipoExcecao == "required")
            throw RequiredFieldError(texto);
        if (tipoExcecao == "db")
            throw DbError(texto);
        if (tipoExcecao == "conversion")
            throw ConversionError(texto);
        if (tipoExcecao == "argument")
            throw std::invalid_argument(texto.toStdString());
        if (tipoExcecao == "memory")
            throw std::bad_alloc();
        throw std::runtime_error(texto.toStdString());
    } catch (const std::exception &e) {
        r = TraduzExcecao(e, rotulo);
    }
    // No value means the exception is shown with its own text, so a result must exist exactly when
    // the row expects a message.
    QCOMPARE(r.has_value(), !mensagem.isEmpty());
    if (r) {
        QCOMPARE(r->mensagem, mensagem);
        QTEST(r->tipo, "tipo");
    }
}

// Each row pairs a database address with an engine text. The part before the colon in
// "srv:/dados/base.fdb" is the server, and advice about it appears only when there is one.
void TestTraducao::connectionErrors_data()
{
    QTest::addColumn<QString>("servidor");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mensagem");
    // Must be the same path that connectionErrors() passes, because the expected text quotes it.
    const QString perfil = "/home/ana/.config/Quarvel/conexao.ini";
    QTest::newRow("missing database")
        << "/dados/base.fdb"
        << R"(I/O error during "open" operation for file "/dados/base.fdb" - Error while trying to open file - No such file or directory)"
        << "Banco de dados não encontrado: /dados/base.fdb\nVerifique o caminho do banco de dados (/dados/base.fdb).";
    QTest::newRow("missing database on a server")
        << "srv:/dados/base.fdb"
        << R"(I/O error during "open" operation for file "/dados/base.fdb" - Error while trying to open file - No such file or directory)"
        << "Banco de dados não encontrado: /dados/base.fdb\nVerifique o caminho do banco de dados (/dados/base.fdb) no servidor srv.";
    // This text and the one about GERUSU further down both start with "no permission for", but one
    // concerns a file that cannot be written and the other a missing grant, so the opening words
    // alone cannot decide.
    QTest::newRow("read-only database")
        << "/dados/base.fdb" << "no permission for read-write access to database /dados/base.fdb"
        << "O banco de dados /dados/base.fdb não pode ser gravado (arquivo somente para leitura ou sem permissão).\n"
           "Verifique as permissões do arquivo /dados/base.fdb e da sua pasta.";
    QTest::newRow("unknown server user: the user and the profile")
        << "srv:/dados/base.fdb"
        << "Your user name and password are not defined. Ask your database administrator to set up a Firebird login."
        << "O servidor do banco de dados não reconheceu o usuário O'BRIEN com a senha do banco.\n"
           "Verifique se o usuário O'BRIEN existe no servidor srv e a senha gravada no perfil de conexão (" + perfil + ").";
    QTest::newRow("server down")
        << "srv:/dados/base.fdb" << R"(Unable to complete network request to host "srv". - Failed to establish a connection.)"
        << "O servidor do banco de dados srv não responde.\n"
           "Verifique o nome do servidor e a rede, e se o Firebird está em execução nele.";
    // Shared by three rows: a failed read, a failed write and a shutdown all mean to the user that
    // the connection was lost.
    const QString interrompida = QStringLiteral("A conexão com o servidor do banco de dados srv foi interrompida.\n"
                                                "Verifique se o Firebird está em execução nele e a rede, e entre novamente.");
    QTest::newRow("server killed during the login") << "srv:/dados/base.fdb"
                                                    << "Error reading data from the connection. - Connection reset by peer"
                                                    << interrompida;
    QTest::newRow("server stopped during the login") << "srv:/dados/base.fdb"
                                                     << "Error writing data to the connection. - send_packet/send - Broken pipe"
                                                     << interrompida;
    QTest::newRow("server shut down during the login") << "srv:/dados/base.fdb" << "connection shutdown" << interrompida;
    QTest::newRow("no rights on the database")
        << "/dados/base.fdb" << "no permission for SELECT access to TABLE GERUSU"
        << "O usuário O'BRIEN não tem acesso ao banco de dados /dados/base.fdb.\n"
           "Verifique se o usuário recebeu o papel do programa (GRANT QUARVEL TO USER O'BRIEN).";
    QTest::newRow("anything else: the engine's text after a line of ours")
        << "/dados/base.fdb" << "internal gds software consistency check"
        << "Não foi possível conectar ao banco de dados /dados/base.fdb.\n\ninternal gds software consistency check";
}

void TestTraducao::connectionErrors()
{
    QFETCH(QString, servidor);
    QFETCH(QString, texto);
    // The user name is given in lower case and expected as O'BRIEN, so it must be put in capitals
    // with its apostrophe kept.
    QTEST(TraduzErroConexao(texto, {servidor, "o'brien", "/home/ana/.config/Quarvel/conexao.ini"}), "mensagem");
}

// Lists statements the engine must refuse, with the start of each message line, the tab page and
// the focused widget expected afterwards. Page 0 with bGravar means that nothing moved.
void TestTraducao::realViolations_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("linhas");
    QTest::addColumn<int>("pagina");
    QTest::addColumn<QString>("foco");

    // The message breaks lines with CR LF and is split at LF, so the CR stays on the first line.
    // The primary key has no name in the fixture, so the engine numbers it, and only the start
    // "INTEG_" can be expected.
    QTest::newRow("unique key")
        << "insert into TSTPED (NUMRES, CODCLI, CODEMP) values (1, 1, 1)"
        << QStringList{"Registro já cadastrado\r", "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_"} << 0
        << "bGravar";
    // Client 7 does not exist. The GerMsg row for TSTPED names CODCLI, so the second page opens
    // and the focus goes to the enabled editor of that column, not to the disabled one before it.
    QTest::newRow("foreign key with a GerMsg row: its field on the second page")
        << "insert into TSTPED (NUMRES, CODCLI, CODEMP) values (2, 7, 1)" << QStringList{"Cliente não Cadastrado"}
        << 1 << "EdCodCli";
    // CODEMP is left out, so the engine reports it by column name; the label Empresa can only come
    // from quPed on the form.
    QTest::newRow("not null: label of the form's query, field on the second page")
        << "insert into TSTPED (NUMRES, CODCLI) values (3, 1)"
        << QStringList{"Campo de Digitação Obrigatória não Informado: Empresa"} << 1 << "EdCodEmp";
    QTest::newRow("trigger exception") << "insert into TSTPED (NUMRES, CODCLI, CODEMP) values (99, 1, 1)"
                                       << QStringList{"Pedido bloqueado para faturamento"} << 0 << "bGravar";
    QTest::newRow("trigger exception holding a dash")
        << "insert into TSTPED (NUMRES, CODCLI, CODEMP) values (98, 1, 1)" << QStringList{"Nota - ja emitida"} << 0
        << "bGravar";
    // OBSPED holds five characters and the value has eight. The expected message names no field
    // and the focus stays on the button.
    QTest::newRow("string too long") << "insert into TSTPED (NUMRES, CODEMP, OBSPED) values (4, 1, 'abcdefgh')"
                                     << QStringList{"Valor Inválido"} << 0 << "bGravar";
}

/// The statement runs in a real click handler: the engine error leaves the handler, crosses
/// the Application boundary and is shown translated.
void TestTraducao::realViolations()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, linhas);
    QFETCH(int, pagina);
    QFETCH(QString, foco);
    // A new database for each row, so one row's statement cannot affect the next.
    TestDatabase db(false, kFixture);

    FormPedido form;
    form.acao = [sql] { Database::exec(sql); };
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Gives the focus a known starting point; a row that expects bGravar then shows that the error
    // did not move it.
    form.bGravar->setFocus();

    // Must be queued before the click, because mouseClick() returns only after the handler has run
    // and the message has been closed.
    Respostas::ok();
    QTest::mouseClick(form.bGravar, Qt::LeftButton);
    QVERIFY(!form.depoisDoErro);
    QCOMPARE(Respostas::mostradas().size(), 1);
    const Respostas::Mensagem m = Respostas::ultima();
    QCOMPARE(m.classe, QString("TfmMensag"));
    QCOMPARE(m.titulo, QString("Alerta de Segurança"));
    // The sizes are compared first, since the loop below indexes both lists and a mismatch ends
    // the test here.
    QCOMPARE(m.linhas.size(), linhas.size());
    for (int i = 0; i < linhas.size(); ++i)
        QVERIFY2(m.linhas[i].startsWith(linhas[i]), qPrintable(m.linhas[i]));
    QCOMPARE(form.abas->currentIndex(), pagina);
    QVERIFY(form.focusWidget());
    QCOMPARE(form.focusWidget()->objectName(), foco);
}

// Each row focuses one widget and causes one error. The boxes differ in how their caption can be
// found: bound column, label above, form row, label to the left or buddy.
void TestTraducao::invalidValueNamesTheBox_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("erro"); ///< "motor": a value too long for its column; "conversao": no number
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("engine, bound box: its column's label") << "EdCodCli" << "motor" << "Valor Inválido em \"Cliente\".";
    QTest::newRow("conversion, label above it in a grid") << "edQtd" << "conversao" << "Conteúdo Inválido em \"Quantidade\".";
    QTest::newRow("conversion, row of a form layout") << "edPreco" << "conversao" << "Conteúdo Inválido em \"Preço\".";
    QTest::newRow("engine, label to its left") << "edDesconto" << "motor" << "Valor Inválido em \"Desconto\".";
    QTest::newRow("engine, label naming it as buddy") << "edObs" << "motor" << "Valor Inválido em \"Observação\".";
    // A button is not an entry box, so the message stays without a name even though the widget has
    // the focus.
    QTest::newRow("engine, from a button: no box") << "bGravar" << "motor" << "Valor Inválido";
    // NUMRES was given no display label in FormPedido and the editor has no label beside it, so
    // there is no caption to quote.
    QTest::newRow("conversion, box without caption") << "EdNumRes" << "conversao" << "Conteúdo Inválido";
}

/// "Valor Inválido" and "Conteúdo Inválido" met while the person is in a box name the box by
/// its caption on the form.
void TestTraducao::invalidValueNamesTheBox()
{
    QFETCH(QString, caixa);
    QFETCH(QString, erro);
    TestDatabase db(false, kFixture);
    FormPedido form;
    auto *valores = new QWidget;
    auto *grade = new QGridLayout;
    grade->addWidget(new QLabel("Quantidade:"), 0, 0);
    auto *edQtd = new QLineEdit;
    edQtd->setObjectName("edQtd");
    grade->addWidget(edQtd, 1, 0);
    auto *formulario = new QFormLayout;
    auto *edPreco = new QLineEdit;
    edPreco->setObjectName("edPreco");
    // The shortcut mark and the colon belong to the label, not to the name: "&Preço:" must be
    // quoted as Preço.
    formulario->addRow("&Preço:", edPreco);
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel("Desconto"));
    auto *edDesconto = new QLineEdit;
    edDesconto->setObjectName("edDesconto");
    linha->addWidget(edDesconto);
    auto *edObs = new QLineEdit;
    edObs->setObjectName("edObs");
    auto *rotuloObs = new QLabel("&Observação:");
    rotuloObs->setBuddy(edObs);
    auto *lay = new QVBoxLayout(valores);
    lay->addLayout(grade);
    lay->addLayout(formulario);
    lay->addLayout(linha);
    lay->addWidget(edObs);
    // Added below its editor, so only the buddy link ties the two together; a search by position,
    // above or to the left, would not find it.
    lay->addWidget(rotuloObs);
    form.abas->addTab(valores, "Valores");
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *foco = form.findChild<QWidget *>(caixa);
    QVERIFY(foco);
    // A widget on a hidden page cannot take the focus, so the parents are climbed until one is a
    // page of the tab widget. For EdCodCli that means passing the group box and stopping the page
    // change at Outros. indexOf() gives -1 for widgets that are not pages.
    for (QWidget *w = foco->parentWidget(); w && w != &form; w = w->parentWidget())
        if (form.abas->indexOf(w) >= 0)
            form.abas->setCurrentWidget(w);
    foco->setFocus();
    // Without this check a box that failed to take the focus would look like a fault in the
    // message.
    QCOMPARE(QApplication::focusWidget(), foco);

    Respostas::ok();
    // The error is raised and handled here instead of by clicking the save button, since a click
    // could take the focus away from the box under test.
    try {
        if (erro == "motor")
            Database::exec("insert into TSTPED (NUMRES, CODEMP, OBSPED) values (4, 1, 'abcdefgh')");
        else
            throw ConversionError("'1x' não é um valor válido para o campo QTD");
        QFAIL("no error");
    } catch (const std::exception &e) {
        TrataExcecao(e);
    }
    QCOMPARE(Respostas::mostradas().size(), 1);
    QTEST(Respostas::ultima().texto(), "mensagem");
}

// Inserting an order for client 7 breaks the foreign key, and looking up its message then fails
// because GerMsg is gone. The second error replaces the first: a single box appears, with code
// -204 and the missing table's name, and no endless chain of failures.
void TestTraducao::messageLookupFailureIsTranslatedInTurn()
{
    TestDatabase db(false, kFixture);
    TestDatabase::run("drop table GerMsg;");
    FormPedido form;
    form.acao = [] { Database::exec("insert into TSTPED (NUMRES, CODCLI, CODEMP) values (2, 7, 1)"); };
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Respostas::ok();
    QTest::mouseClick(form.bGravar, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QVERIFY2(Respostas::ultima().texto().startsWith("-204: "), qPrintable(Respostas::ultima().texto()));
    // The engine stores unquoted names in capitals, so GerMsg is reported as GERMSG.
    QVERIFY(Respostas::ultima().texto().contains("GERMSG"));
}

/// The client form writes TSTCLI: deleting a client with orders shows the client's message.
void TestTraducao::foreignKeyMessageOfTheParentForm()
{
    TestDatabase db(false, kFixture);
    FormPedido form;
    // This statement is never run. It only makes TSTCLI the table the form writes, which selects
    // "Cliente possui Pedidos" over the message registered for TSTPED.
    form.quPed->setModifySql("update TSTCLI set NOMCLI = :NOMCLI where CODCLI = :OLD_CODCLI");
    // Client 1 is the one the fixture's order refers to, so the engine refuses the deletion.
    form.acao = [] { Database::exec("delete from TSTCLI where CODCLI = 1"); };
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    Respostas::ok();
    QTest::mouseClick(form.bGravar, Qt::LeftButton);
    QCOMPARE(Respostas::ultima().texto(), QString("Cliente possui Pedidos"));
}

// Throws SilentAbort from a dialog's button, from the event loop and from the outer button's own
// handler, and expects each to stop at its nearest guard without reaching the error handler. The
// counter replaces the handler installed by init().
void TestTraducao::silentAbortPassesEveryLayer()
{
    int tratados = 0;
    Application::setErrorHandler([&](const std::exception &) { ++tratados; });
    QWidget form;
    auto *b = new QPushButton("Excluir", &form);
    bool depois = false;
    // The handler opens a dialog whose own handler aborts; the abort ends that inner handler
    // only, and the outer one goes on.
    connectGuarded(b, &QPushButton::clicked, &form, [&] {
        // Registered before the dialog opens and run on it while it is open, so the nested click
        // happens inside the outer click handler.
        Respostas::responde([](QDialog *d) {
            auto *interno = new QPushButton("Ok", d);
            connectGuarded(interno, &QPushButton::clicked, d, [] { throw SilentAbort(); });
            interno->show();
            QTest::mouseClick(interno, Qt::LeftButton);
            // Reached only because the inner guard has already absorbed the abort; otherwise the
            // dialog would never be accepted.
            d->accept();
        });
        QDialog d;
        d.setWindowTitle("Interno");
        ModalRunner::exec(&d);
        depois = true;
        // Queues an abort that no guarded handler surrounds; the wait that follows runs the event
        // loop so that it is delivered before the last throw.
        lancaDoLaco([] { throw SilentAbort(); });
        QTest::qWait(20);
        throw SilentAbort();
    });
    form.show();
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(depois);
    QCOMPARE(tratados, 0);
    QCOMPARE(Respostas::mostradas().size(), 1); // the scripted inner dialog, nothing else
}

// Throws three kinds of error from the event loop: an ordinary exception, a value that is no
// exception at all and a database error with a translation. Each must end in a message box, and
// the loop must survive them.
void TestTraducao::nothingEscapesTheEventLoop()
{
    QEventLoop loop;
    lancaDoLaco([] { throw std::runtime_error("Falha ao ler LINCOL.TXT"); });
    lancaDoLaco([] { throw 42; });
    lancaDoLaco([] { throw DbError("Cannot perform this operation on a closed dataset"); });
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    // All three answers must be ready before exec(), because the boxes open while it is running.
    Respostas::okVarias(3);
    loop.exec();
    // Each box runs the events queued behind it, so the three are nested: compare by text.
    QHash<QString, Respostas::Mensagem> porTexto;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        porTexto.insert(m.texto(), m);
    // Equal texts would overwrite each other in the hash, so a size of 3 proves three different
    // messages. A missing one would otherwise show up only as an empty value.
    QCOMPARE(porTexto.size(), 3);
    QCOMPARE(porTexto.value("Falha ao ler LINCOL.TXT").classe, QString("QMessageBox"));
    QCOMPARE(porTexto.value("Erro desconhecido").classe, QString("QMessageBox"));
    const Respostas::Mensagem conexao = porTexto.value("\nConexão com o Banco de Dados não pode ser Realizada");
    QCOMPARE(conexao.titulo, QString("Atenção"));
    // The translated text begins with a line break, which gives the empty first line.
    QCOMPARE(conexao.linhas, (QStringList{"", "Conexão com o Banco de Dados não pode ser Realizada"}));
}

// The handler itself throws each time it is called. The application may report that failure
// through the handler again, hence at least two calls, but it has to give up soon and not call it
// without end. The range leaves the exact number of attempts open.
void TestTraducao::failingHandlerIsBounded()
{
    int chamadas = 0;
    Application::setErrorHandler([&](const std::exception &) {
        ++chamadas;
        throw std::runtime_error("o tratamento falhou");
    });
    QEventLoop loop;
    lancaDoLaco([] { throw std::runtime_error("erro"); });
    // Ends the loop even if nothing else does, so the test finishes and the count can be checked.
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
    QVERIFY(chamadas >= 2);
    QVERIFY(chamadas <= 4);
}

QUARVEL_TEST_MAIN(TestTraducao)
#include "tst_traducao.moc"
