// The follow-up of the sent commercial NF-e (TfmManLn8_NFE) on notes sent through the NF-e
// program's stand-in, the correction-letter stand-in, an SMTP sink and a test NF-e service;
// and the send list's commands through the NF-e service.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "Respostas.h"
#include "../invoice/pesquisa_filtro_teste.h"
#include "ServidorSocketTeste.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "../nfe/troca_fixture.h"
#include "controls/FocusColor.h"
#include "controls/JustificativaDPEC.h"
#include "sending/AcompanhamentoNFe.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLn8_NFE.h"
#include "lookup/Lookups.h"
#include "nfe/ProgramaNFe.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace {
// The macro has to expand to a string literal, because QStringLiteral accepts nothing else, so the
// value is fixed when the test is compiled.
QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

// Reads the whole list, not only the page the form has loaded so far: fetchAll comes before the
// walk. The cursor ends on the first row wherever it stood before, so a caller that needs the
// selected note must select it again.
QList<int> numeros(Query &q)
{
    QList<int> r;
    q.fetchAll();
    q.first();
    while (!q.eof()) {
        r << q.value(QStringLiteral("NRONFS")).toInt();
        q.next();
    }
    q.first();
    return r;
}

void executa(const QString &sql, const QVariantMap &p = {}) { Database::exec(sql, p); }

/// The text part of a mail as the sink kept it, quoted-printable decoded.
QString corpoDe(const QByteArray &mensagem)
{
    // Only the first quoted-printable part is read, and a mail without one gives an empty string,
    // which makes the startsWith checks of the callers fail.
    const int inicio = int(mensagem.indexOf("Content-Transfer-Encoding: quoted-printable"));
    if (inicio < 0)
        return {};
    // The blank line that ends the part's headers is four bytes long (CR LF CR LF), hence the 4.
    // The body runs up to the CR LF in front of the next boundary, which starts with two dashes.
    const int corpo = int(mensagem.indexOf("\r\n\r\n", inicio)) + 4;
    const QByteArray qp = mensagem.mid(corpo, mensagem.indexOf("\r\n--", corpo) - corpo);
    QByteArray r;
    for (int i = 0; i < qp.size(); ++i) {
        // An equals sign at the end of a line is a soft break put in by the encoder and stands for
        // nothing. Adding 2 here and 1 in the loop header skips all three characters, so the two
        // halves of the line join again.
        if (qp[i] == '=' && qp.mid(i + 1, 2) == "\r\n") {
            i += 2;
        } else if (qp[i] == '=' && i + 2 < qp.size()) {
            // Each escape gives one byte, not one character: "=C3=A7" adds the bytes C3 and A7,
            // which become "ç" only when the whole array is read as UTF-8 at the end. Decoding
            // escape by escape would break every accented letter.
            r += char(qp.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            r += qp[i];
        }
    }
    // Line ends are reduced to a single newline so that the body can be compared with literals
    // written with \n.
    return QString::fromUtf8(r).replace("\r\n", "\n");
}

// Gives the first column of the first row. No row gives an empty string, so a test that builds on
// the value checks first that it is not empty, as servico does with the note's id.
QString valor(const QString &sql, const QVariantMap &p = {})
{
    QSqlQuery q = Database::exec(sql, p);
    return q.next() ? Database::cleaned(q.value(0)).toString() : QString();
}
} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so every row
// starts with its own database and NF-e folders. What outlives a row is process-wide: the
// environment variable, the queued dialog answers, the service socket and the save hook. Those are
// what init and cleanup reset by hand.
class TestAcompanhaNFe : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
    // Declared last so that it is destroyed first if cleanup does not get that far: the form works
    // on the database and the folders held by the two members above.
    std::unique_ptr<TfmManLn8_NFE> m_form;

    /// An invoicing of company 40 with its NF-e sent (`campos` overrides the defaults).
    void nota(int numero, QVariantMap campos = {})
    {
        // The keys are column names of FatPed. The order number is derived from the note number,
        // so note 13 belongs to order 5013, which the "pedido" row of filtros searches for.
        QVariantMap v{{"CODEMP", 40},          {"DTERES", QDate(2026, 1, 9)}, {"NUMRES", 5000 + numero},
                      {"SEQLIB", 1},           {"SEQFAT", 1},                 {"SITFAT", "Faturado"},
                      {"NRONFS", numero},      {"FLGNFE", "Sim"},             {"ENVNFE", "Sim"},
                      {"CODCLI", 401},         {"CODVEN", 1},                 {"CODPFA", "5102"},
                      {"UFEFAT", "SP"},        {"DTEFAT", QDate(2026, 1, 10)}, {"TOTGER", 100},
                      {"IMPNFE", "Nao"}};
        // An entry either replaces a default or adds a column that has none: ENVNFE replaces
        // "Sim", while SEQNFE or PRONFE appear in the INSERT only when a test passes them.
        for (auto i = campos.cbegin(); i != campos.cend(); ++i)
            v[i.key()] = i.value();
        // Columns and placeholders come from the same walk over the same map, so they stay in
        // step. The values are bound, but the names are pasted into the SQL and must therefore be
        // real column names.
        QStringList cols, params;
        for (auto i = v.cbegin(); i != v.cend(); ++i) {
            cols << i.key();
            params << ":" + i.key();
        }
        executa("INSERT INTO FatPed (" + cols.join(", ") + ") VALUES (" + params.join(", ") + ")", v);
    }

    /// Note n sent through the stand-in and stored as the sending stores it (with the given
    /// authorisation protocol instead of the stand-in's, when one is given).
    nfe::ResultadoNFe enviada(int numero, const QString &protocolo = {})
    {
        const nfe::NotaPedido n = troca::notaExemplo(numero);
        const nfe::ResultadoNFe r = nfe::ProgramaNFe().executa(nfe::Verbo::Envia, numero, n.chave,
                                                               nfe::montaPedidoComercial(n, nfe::ConfiguracaoPedido()).conteudo);
        // The Qt Test check macros leave the function with a bare return, which does not compile
        // in one that returns a value. qFatal ends the whole run instead, since nothing after a
        // failed setup would mean anything.
        if (r.situacao != nfe::Situacao::Autorizada)
            qFatal("stand-in did not authorise: %s", qPrintable(r.mensagem));
        nota(numero, {{"SEQNFE", r.chave}, {"PRONFE", protocolo.isEmpty() ? r.retorno.protocolo : protocolo}, {"DTEPNF", r.retorno.data},
                      {"HREPNF", r.retorno.hora}, {"RETNFE", r.retorno.motivo}, {"ARQNFE", r.conteudoResposta},
                      {"DTEFAT", QDate::currentDate()}});
        return r;
    }

    TfmManLn8_NFE &abre()
    {
        // The form belongs to m_form, so deletion on close is switched off just below; otherwise
        // closing the window would delete it once and the pointer a second time.
        m_form = std::make_unique<TfmManLn8_NFE>();
        m_form->setAttribute(Qt::WA_DeleteOnClose, false);
        m_form->resize(1200, 700);
        // The window has to be really shown, and its events handled, before a test can rely on
        // isVisible, on focus or on simulated clicks and keys.
        m_form->show();
        QApplication::processEvents();
        return *m_form;
    }

    /// The list opened on note n (selected by its number).
    TfmManLn8_NFE &abreEm(int numero)
    {
        // The list opens filtered on today's invoicing date, while nota dates its notes 10/01/2026
        // by default. Both date boxes are emptied before selecting, or such a note would not be
        // found by its number.
        TfmManLn8_NFE &f = abre();
        f.EdPsqNroNfs->setText(QString::number(numero));
        f.EdPsqDteFat1->setDate({});
        f.EdPsqDteFat2->setDate({});
        f.bSelecionarClick();
        // Stops the run when another note, or none, is the current one, since the buttons the
        // tests press next act on the current record.
        if (f.FatPed->value("NRONFS").toInt() != numero)
            qFatal("note %d not listed", numero);
        return f;
    }

    /// A picture of the form when QUARVEL_FOTOS names a folder.
    static void foto(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("QUARVEL_FOTOS");
        if (pasta.isEmpty())
            return;
        QDir().mkpath(pasta);
        // Pending layout and paint events are handled first, so the picture shows the state the
        // test has just checked.
        QApplication::processEvents();
        w->grab().save(QDir(pasta).filePath(nome + ".png"));
    }

    /// Config.ini [SERVNFE] pointing at a test service on `porta` (`espera` ms for ESPERA when given).
    void apontaServico(quint16 porta, int espera = 0)
    {
        IniFile cfg = m_pastas->configIni();
        cfg.writeString("SERVNFE", "IP", "127.0.0.1");
        cfg.writeString("SERVNFE", "PORTA", QString::number(porta));
        cfg.writeString("SERVNFE", "CONECTAR", "Sim");
        if (espera > 0)
            cfg.writeString("SERVNFE", "ESPERA", QString::number(espera));
        // The settings are written first, then any connection left from an earlier target is
        // dropped, and only then is the shared socket configured again. In another order it could
        // go on with the old address. Without `espera` the ESPERA key is left unwritten.
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
    }

    /// NFeQuarvel2.ini [E-mail] pointing at the sink.
    void apontaEmail(const SmtpSink &smtp)
    {
        m_pastas->ini().writeString("E-mail", "host", "127.0.0.1");
        // The port comes from the sink object, so the sink has to be created before this call and
        // stay alive until the mail has been received.
        m_pastas->ini().writeString("E-mail", "PortaSMTP", QString::number(smtp.porta()));
        m_pastas->ini().writeString("E-mail", "usuario", "nfe@demo.com.br");
        m_pastas->ini().writeString("E-mail", "seguranca", "nenhuma");
    }

    /// "Recuperar arquivo enviado" answered: no file saved, mailed to `endereco`.
    static void recuperaPorEmail(TfmManLn8_NFE &f, const QString &endereco)
    {
        // The answers are used in the order they are queued, one per dialog, and all must be
        // queued before the click: the dialogs are modal, so mouseClick returns only after the
        // last one is closed.
        Respostas::nao(); // Recupera o arquivo enviado ?
        Respostas::sim(); // Deseja enviar ... por e-mail ?
        Respostas::responde([endereco](QDialog *d) {
            d->findChild<QLineEdit *>()->setText(endereco);
            d->accept();
        });
        Respostas::ok(); // Email enviado com sucesso!
        QTest::mouseClick(f.bRecuperar, Qt::LeftButton);
    }

    QString logCorvela() const
    {
        // The text stays empty when there is no log to read, which cartaCorrecaoSemNota takes as
        // proof that the correction-letter program was not started.
        QString t;
        Win1252::readFile(QDir(m_pastas->config).filePath("Corvela.log"), t);
        return t;
    }

private slots:
    void init()
    {
        TestKit::registraDocumentosAbertos(); // the DANFE is recorded, not opened on this desktop
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        m_pastas->configIni().writeString(nfe::kSecaoNFe, "ProgramaCartaCorrecao", QStringLiteral(QUARVEL_CORVELA));
        // Company 40 is the one nota writes its invoicings for. User 7 turns up again as the last
        // argument of the correction-letter program, checked in cartaCorrecao.
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
    }
    void cleanup()
    {
        // The form goes first, while the database and folders it uses still exist; these are
        // released at the end.
        m_form.reset();
        // recuperacaoEEmail installs a save hook that captures its local variables by reference.
        // Those are gone by now, so the hook must not survive into another test.
        TfmAcompanhaNFe::DefineSalvar({});
        // A scripted answer still waiting means that a dialog the test expected never opened, so
        // the test fails here even if its own checks passed.
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        // Requests to the service wait in a queue shared by the whole process. One left over would
        // be sent to the server of the next test and spoil its byte comparison.
        QCOMPARE(EnvioServicoNFe::pendentes(), 0);
        SocketNFePrincipal().CliSocket->abort();
        m_pastas.reset();
        m_db.reset();
    }

    // ------------------------------------------------------------ the list and its filters

    // Notes 11 to 15 of the test beside the demo's sent notes 111 to 113.
    void filtros_data()
    {
        // The keys are object names of filter widgets, which filtros looks up on the form; an
        // empty map means no filter beyond the fixed conditions of the list.
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<QList<int>>("esperadas");
        // Notes 14 and 15 are missing here and in all the other rows: 14 was not sent (ENVNFE
        // "Nao") and 15 is "Nao Concluido". The list leaves both out whatever the filters say.
        QTest::newRow("todas enviadas") << QVariantMap{} << QList<int>{11, 12, 13, 111, 112, 113};
        QTest::newRow("nota") << QVariantMap{{"EdPsqNroNfs", "12"}} << QList<int>{12};
        QTest::newRow("pedido") << QVariantMap{{"EdPsqNumRes", "5013"}} << QList<int>{13};
        QTest::newRow("cliente") << QVariantMap{{"EdPsqCodCli", "401"}} << QList<int>{11, 13, 111};
        QTest::newRow("vendedor") << QVariantMap{{"EdPsqCodVen", "2"}} << QList<int>{12, 111};
        QTest::newRow("empresa") << QVariantMap{{"EdPsqCodEmp", "40"}} << QList<int>{11, 12, 13, 111, 112, 113};
        QTest::newRow("estado") << QVariantMap{{"EdPsqUfeFat", "RJ"}} << QList<int>{12, 113};
        // The code is matched whole, not as a prefix: note 13 has the standard "5102CF" and must
        // not appear under "5102".
        QTest::newRow("padrão") << QVariantMap{{"EdPsqCodPfa", "5102"}} << QList<int>{11, 111, 113};
        // Typed SQL is only a value.
        QTest::newRow("padrão com aspas") << QVariantMap{{"EdPsqCodPfa", "51' or '1'='1"}} << QList<int>{};
        // Both limits are set together on the invoicing date: note 12 (10/02) and note 13 (10/03)
        // fall inside, note 11 (10/01) outside.
        QTest::newRow("faturadas de fevereiro a março")
            << QVariantMap{{"EdPsqDteFat1", QDate(2026, 2, 1)}, {"EdPsqDteFat2", QDate(2026, 3, 31)}} << QList<int>{12, 13};
        // An upper limit alone is enough, and it works on the order's date DTERES, not on the
        // invoicing date: note 11 has 09/01/2026, while 12 and 13 are from February and March.
        QTest::newRow("emitidas até janeiro") << QVariantMap{{"EdPsqDteres2", QDate(2026, 1, 31)}} << QList<int>{11};
    }
    void filtros()
    {
        QFETCH(QVariantMap, campos);
        QFETCH(QList<int>, esperadas);
        nota(11);
        nota(12, {{"CODCLI", 402}, {"CODVEN", 2}, {"UFEFAT", "RJ"}, {"CODPFA", "6102"}, {"DTEFAT", QDate(2026, 2, 10)},
                  {"DTERES", QDate(2026, 2, 9)}});
        nota(13, {{"CODPFA", "5102CF"}, {"DTEFAT", QDate(2026, 3, 10)}, {"DTERES", QDate(2026, 3, 9)}});
        nota(14, {{"ENVNFE", "Nao"}});
        nota(15, {{"SITFAT", "Nao Concluido"}});
        TfmManLn8_NFE &f = abre();
        QCOMPARE(f.windowTitle(), QString("Notas Fiscais (Comercial) - Reimpressão do DANFE"));
        // The opening dates are removed before the row's own values are entered; done afterwards,
        // this would wipe out the dates of the row that filters by invoicing period.
        f.EdPsqDteFat1->setDate({});
        f.EdPsqDteFat2->setDate({});
        for (auto i = campos.cbegin(); i != campos.cend(); ++i) {
            QWidget *w = f.findChild<QWidget *>(i.key());
            QVERIFY2(w, qPrintable(i.key()));
            // The way a value is entered depends on the widget found under the name. Whatever is
            // neither a date box nor a combo is treated as a line edit, so a new data row must
            // name one of these three kinds.
            if (auto *d = qobject_cast<DateEdit *>(w))
                d->setDate(i.value().toDate());
            else if (auto *c = qobject_cast<QComboBox *>(w))
                c->setCurrentText(i.value().toString());
            else
                qobject_cast<QLineEdit *>(w)->setText(i.value().toString());
        }
        f.bSelecionarClick();
        QCOMPARE(numeros(*f.FatPed), esperadas);
        if (QByteArray(QTest::currentDataTag()) == "todas enviadas")
            foto(&f, "acompanha-lista");
    }

    // A value that does not read is refused and its box takes the focus, so the clerk's next
    // keys correct it there.
    void valorIlegivelTomaOFoco_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::newRow("pedido") << "EdPsqNumRes" << "abc";
        // The text has the shape of a date but February has no 31st day, so a check of the format
        // alone would let it through.
        QTest::newRow("data que não existe") << "EdPsqDteres2" << "31/02/2026";
        QTest::newRow("faturamento") << "EdPsqDteFat1" << "30/02/2026";
    }
    void valorIlegivelTomaOFoco()
    {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        TfmManLn8_NFE &f = abre();
        confereValorIlegivelDoFiltro(&f, f.findChild<QPushButton *>(QStringLiteral("bSelecionar")), caixa, texto);
    }

    // The list opens on today's sent notes; years of notes are read a page at a time.
    void aberturaEPaginas()
    {
        nota(21, {{"DTEFAT", QDate::currentDate()}});
        // One Firebird block inserts notes 1000 to 1249 in a single statement, where :i is the
        // block's own variable and not a bound parameter. They are dated 2020, so the list that
        // opens on today shows note 21 alone.
        executa("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 250) DO BEGIN "
                "INSERT INTO FatPed (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SITFAT, NRONFS, FLGNFE, ENVNFE, CODCLI, DTEFAT) "
                "VALUES (40, '2020-01-01', 9000 + :i, 1, 1, 'Faturado', 1000 + :i, 'Sim', 'Sim', 401, '2020-01-02'); "
                "i = i + 1; END END");
        TfmManLn8_NFE &f = abre();
        QCOMPARE(numeros(*f.FatPed), QList<int>{21});
        f.EdPsqDteFat1->setDate({});
        f.EdPsqDteFat2->setDate({});
        f.bSelecionarClick();
        // This has to be checked before numeros is called, because numeros fetches every page and
        // the record count would no longer show that only the first was read.
        QCOMPARE(f.FatPed->recordCount(), int(TfmListaFiltrada::kPagina));
        // The expected total is counted in the database with the list's fixed conditions, so the
        // demo's own sent notes are included without being listed here.
        QCOMPARE(numeros(*f.FatPed).size(),
                 valor("select count(*) from FatPed where EnvNfe = 'Sim' and SitFat <> 'Nao Concluido'").toInt());
        // The 250 old notes and note 21 make 251. This lower bound shows that the rows really were
        // inserted, since the comparison above would also hold for two equally small numbers.
        QVERIFY(numeros(*f.FatPed).size() >= 251);
    }

    void estadoDaNota_data()
    {
        QTest::addColumn<QVariantMap>("campos");
        QTest::addColumn<QString>("protocolo");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("impressao");
        // The row sets no IMPNFE, so the default "Nao" of nota applies and the panel must say that
        // printing is not confirmed.
        QTest::newRow("autorizada") << QVariantMap{{"PRONFE", "135260000012345"}, {"DTEPNF", QDate(2026, 1, 10)}}
                                    << " No. do protocolo: 135260000012345" << " Processado em: 10/01/2026"
                                    << "Impressão não confirmada";
        // The note has both an authorisation and a cancellation protocol, and the cancellation
        // must win: the panel shows the number ending in 99999 and the date 12/01, not the number
        // ending in 12345.
        QTest::newRow("cancelada") << QVariantMap{{"PRONFE", "135260000012345"}, {"PRCNFE", "135260000099999"},
                                                  {"DTCNFE", QDate(2026, 1, 12)}, {"IMPNFE", "Sim"}}
                                   << " No. do protocolo: 135260000099999" << " Processado em: 12/01/2026"
                                   << "Impressão confirmada";
    }
    void estadoDaNota()
    {
        QFETCH(QVariantMap, campos);
        QFETCH(QString, protocolo);
        QFETCH(QString, data);
        QFETCH(QString, impressao);
        nota(31, campos);
        TfmManLn8_NFE &f = abreEm(31);
        QCOMPARE(f.pnProNfe->text(), protocolo);
        QCOMPARE(f.pnDteNfe->text(), data);
        QCOMPARE(f.pnSitImp->text(), impressao);
    }

    // F1 on the billing standard, or its button, lists the sales standards of the exit kind by
    // description; the one taken fills the code and its name, Esc leaves both as they were.
    void padraoPelaPesquisa_data()
    {
        QTest::addColumn<bool>("pelaTecla");
        QTest::addColumn<bool>("escolhe");
        QTest::newRow("F1") << true << true;
        QTest::newRow("botão") << false << true;
        QTest::newRow("F1 e Esc") << true << false;
    }
    void padraoPelaPesquisa()
    {
        QFETCH(bool, pelaTecla);
        QFETCH(bool, escolhe);
        // These two standards must not be listed, each for one reason: 1102 is a sale but of the
        // entry kind, and 5949 is of the exit kind but not a sale.
        executa("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('1102', 'Entrada', 'COMPRA PARA REVENDA', 'Vendas')");
        executa("INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA) VALUES ('5949', 'Saida', 'AMOSTRA GRATIS', 'Outros')");
        TfmManLn8_NFE &f = abre();
        // The starting code and name differ from those the search will bring, so the Esc row can
        // tell "left as they were" from "filled again".
        f.EdPsqCodPfa->setText("5910");
        f.EdPsqNomPfa->setText("BONIFICACAO");
        f.EdPsqCodPfa->setFocus();
        QStringList listados;
        // The script is queued before the key or click, because the search window is modal and the
        // call that opens it does not return until it closes. For the same reason it can safely
        // fill `listados` by reference.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *p = qobject_cast<TfmPsqPfa *>(d);
            QVERIFY(p);
            Query &q = *p->consulta;
            q.fetchAll();
            for (q.first(); !q.eof(); q.next())
                listados << q.value("CODPFA").toString().trimmed();
            // Reading the list has moved the cursor to the end. It goes back to the first row,
            // 5102CF, so that a single Down reaches 5102, the code expected below.
            q.first();
            QTest::keyClick(p->Edpesquisa, Qt::Key_Down);
            QTest::keyClick(p->Edpesquisa, escolhe ? Qt::Key_Return : Qt::Key_Escape);
        });
        if (pelaTecla)
            QTest::keyClick(f.EdPsqCodPfa, Qt::Key_F1);
        else
            QTest::mouseClick(f.BbPsqPfa, Qt::LeftButton);
        // Nothing pending proves that the search window did open; otherwise the checks below could
        // fail without telling why.
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(listados, (QStringList{"5102CF", "5102"}));
        QCOMPARE(f.EdPsqCodPfa->text(), QString(escolhe ? "5102" : "5910"));
        QCOMPARE(f.EdPsqNomPfa->text(), QString(escolhe ? "VENDA DE MERCADORIA" : "BONIFICACAO"));
        QCOMPARE(f.focusWidget(), f.EdPsqCodPfa);
    }

    // ------------------------------------------------------------ the DANFE reprint

    void reimpressaoDanfe()
    {
        const nfe::ResultadoNFe r = enviada(41);
        TfmManLn8_NFE &f = abreEm(41);
        Respostas::sim(); // Confirma impressão da DANFE ?
        // The DANFE is shown (handed to the desktop's PDF program) before the question.
        QStringList abertosAntes;
        // The second question is answered by hand instead of with sim(), so that the documents
        // opened so far can be noted at the moment the question appears. The ampersand that marks
        // a button's shortcut key is removed before its text is compared.
        Respostas::responde([&](QDialog *d) {
            abertosAntes = TestKit::documentosAbertos();
            for (QAbstractButton *b : d->findChildren<QAbstractButton *>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QLatin1String("Sim"))
                    b->click();
        });
        // The record of opened documents is emptied just before the click, so the single document
        // expected further down can only come from this reprint.
        TestKit::limpaDocumentosAbertos();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        const QList<Respostas::Mensagem> m = Respostas::mostradas();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m.at(0).texto(), QString("Confirma impressão da DANFE ?"));
        QCOMPARE(m.at(1).texto(), QString("DANFE impressa corretamente ?"));
        const QString pdf = QDir(m_pastas->danfe).filePath(nfe::nomeDanfe(r.chave));
        QVERIFY(QFileInfo::exists(pdf));
        QCOMPARE(abertosAntes.size(), 1);
        QCOMPARE(QFileInfo(abertosAntes.first()).canonicalFilePath(), QFileInfo(pdf).canonicalFilePath());
        // Both columns are read as one text, "Sim" followed by "F". In SQL a NULL in either would
        // make the whole result NULL, so this also shows that confirming the print wrote FLGATU,
        // which nota leaves unset.
        QCOMPARE(valor("select IMPNFE || FLGATU from FatPed where NroNfs = 41"), QString("SimF"));
        QCOMPARE(f.pnSitImp->text(), QString("Impressão confirmada"));
        // Confirmed once: a reprint asks nothing more.
        Respostas::limpa();
        // Only one answer is queued this time: IMPNFE is already "Sim", so the question whether
        // the DANFE came out right must not return.
        Respostas::sim();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(Respostas::mostradas().size(), 1);
    }

    // A reprint the NF-e program could not make is reported, and nothing is confirmed.
    void reimpressaoSemDanfe()
    {
        nota(42, {{"SEQNFE", troca::notaExemplo(42).chave}});
        TfmManLn8_NFE &f = abreEm(42);
        qputenv(nfe::kVariavelResultado, "silencio");
        Respostas::sim();
        // The second answer closes the message that reports the failure. The question about a
        // correct print does not appear, which is why exactly two messages are counted and IMPNFE
        // stays "Nao".
        Respostas::ok();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        QCOMPARE(Respostas::mostradas().size(), 2);
        QVERIFY(Respostas::ultima().texto().contains("DANFE"));
        QCOMPARE(valor("select IMPNFE from FatPed where NroNfs = 42"), QString("Nao"));
    }

    // ------------------------------------------------------------ the status query

    void consulta()
    {
        const nfe::ResultadoNFe r = enviada(51);
        TfmManLn8_NFE &f = abreEm(51);
        Respostas::sim();
        QTest::mouseClick(f.bconsultar, Qt::LeftButton);
        QVERIFY(f.pn_erro->isVisible());
        QVERIFY2(f.memo_erro->toPlainText().contains("100 - Autorizado o uso da NF-e"), qPrintable(f.memo_erro->toPlainText()));
        QVERIFY(f.memo_erro->toPlainText().contains(r.chave));
        foto(&f, "acompanha-consulta");
        QTest::mouseClick(f.bt_erro, Qt::LeftButton);
        QVERIFY(!f.pn_erro->isVisible());

        // The answer of the earlier query is removed first: a program that answers nothing
        // shows no stale answer.
        QVERIFY(QFileInfo::exists(QDir(m_pastas->retorno).filePath(nfe::nomeConsulta(51))));
        qputenv(nfe::kVariavelResultado, "silencio");
        Respostas::sim();
        Respostas::ok();
        QTest::mouseClick(f.bconsultar, Qt::LeftButton);
        QVERIFY(!f.pn_erro->isVisible());
        QVERIFY(Respostas::ultima().texto().contains("sem deixar resposta"));
    }

    // A note the tax authority does not know: the error file is shown and kept as .EP2, .EP3.
    void consultaComErro()
    {
        nota(52, {{"SEQNFE", troca::notaExemplo(52).chave}});
        TfmManLn8_NFE &f = abreEm(52);
        // The same query runs twice, and each error file is kept under the next number: the first
        // as .EP2, the second as .EP3. Only the initial question needs an answer, because the
        // error appears in the panel and not in a message box.
        for (int k : {2, 3}) {
            Respostas::sim();
            QTest::mouseClick(f.bconsultar, Qt::LeftButton);
            QVERIFY(f.pn_erro->isVisible());
            QVERIFY(f.memo_erro->toPlainText().contains("Rejeição 217"));
            QVERIFY(QFileInfo::exists(QDir(m_pastas->retorno).filePath(QString("LogErro-CS52.EP%1").arg(k))));
            QTest::mouseClick(f.bt_erro, Qt::LeftButton);
        }
        // The error file is moved to its numbered name, not copied, so that a later query cannot
        // find an old error under the original name.
        QVERIFY(!QFileInfo::exists(QDir(m_pastas->retorno).filePath("LogErro-CS52.txt")));
    }

    void semNotaNadaPergunta()
    {
        TfmManLn8_NFE &f = abre();
        // The list is left on its opening filter, today, and no note of this test's database has
        // that date, so the buttons are pressed without a current record.
        QVERIFY(f.FatPed->isEmpty());
        for (QPushButton *b : {f.BitBtn1, f.bconsultar, f.bRecuperar})
            QTest::mouseClick(b, Qt::LeftButton);
        QVERIFY(Respostas::mostradas().isEmpty());
    }

    // ------------------------------------------------------------ recovery and mail

    void recuperacaoEEmail_data()
    {
        QTest::addColumn<bool>("salva");
        QTest::addColumn<bool>("apagaRetorno");
        QTest::newRow("arquivo salvo") << true << true;
        QTest::newRow("cópia da pasta de retorno") << false << false;
        // With nothing saved and the file in the return folder removed, the copy stored in the
        // note's ARQNFE column is the only source left for the attachment.
        QTest::newRow("cópia guardada na nota") << false << true;
    }
    void recuperacaoEEmail()
    {
        QFETCH(bool, salva);
        QFETCH(bool, apagaRetorno);
        const nfe::ResultadoNFe r = enviada(61);
        if (apagaRetorno)
            QVERIFY(QFile::remove(r.arquivoResposta));
        SmtpSink smtp;
        apontaEmail(smtp);
        TfmManLn8_NFE &f = abreEm(61);
        const QString destino = m_pastas->raiz.filePath("salvo.xml");
        QString proposto;
        // The hook takes the place of the save dialog. An empty path stands for a dialog closed
        // without choosing a file, and the proposed name is kept so it can be compared with the
        // name of the return file.
        TfmAcompanhaNFe::DefineSalvar([&](const QString &, const QString &nome) {
            proposto = nome;
            return salva ? destino : QString();
        });
        Respostas::sim(); // Recupera o arquivo enviado ?
        Respostas::sim(); // Deseja enviar ... por e-mail ?
        Respostas::responde([](QDialog *d) {
            d->findChild<QLineEdit *>()->setText("cliente@farmacia.com.br");
            d->accept();
        });
        Respostas::ok(); // Email enviado com sucesso!
        QTest::mouseClick(f.bRecuperar, Qt::LeftButton);
        QCOMPARE(proposto, nfe::nomeXmlRetorno(61, r.chave));
        if (salva) {
            QFile x(destino);
            QVERIFY(x.open(QIODevice::ReadOnly));
            QCOMPARE(x.readAll(), r.conteudoResposta);
        }
        QCOMPARE(Respostas::ultima().texto(), QString("Email enviado com sucesso!"));
        // The macro goes on handling events while it waits, which gives the sink time to take in
        // the mail; a plain comparison might look too early.
        QTRY_COMPARE(smtp.mensagens().size(), 1);
        QVERIFY(smtp.mensagens().first().para.contains("cliente@farmacia.com.br"));
        const QByteArray dados = smtp.mensagens().first().dados;
        QVERIFY(dados.contains("NF-e: 000.000.061"));
        // The subject names the issuer (the note's company), not the client.
        // As the mail of the send writes it: accents folded, upper case.
        const QString emitente = LimpaTextoXML(valor("select NOMEMP from GerEmp where CodEmp = 40")).trimmed().toUpper();
        QVERIFY(!emitente.isEmpty());
        // The search includes the line end, so nothing may follow the issuer's name in the subject
        // and the header must not be folded onto a second line.
        QVERIFY2(QString::fromUtf8(dados).contains("Subject: NF-e: 000.000.061 " + emitente + "\r\n"),
                 dados.left(600).constData());
        // The XML attached is the authorised one, whichever file carried it.
        QVERIFY(dados.contains(salva ? QByteArray("salvo.xml") : nfe::nomeXmlRetorno(61, r.chave).toUtf8()));
        // Base64 turns each 3 bytes into 4 characters, so the first 20 characters stand for the
        // first 15 bytes of the XML. They do not depend on what follows and are short enough not
        // to meet a line break in the encoded attachment.
        QVERIFY(dados.contains(r.conteudoResposta.left(30).toBase64().left(20)));
    }

    void emailParaQuemNaoEEndereco_data()
    {
        QTest::addColumn<QString>("endereco");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("nome") << "fulano" << "O endereço \"fulano\" não é um e-mail válido. O e-mail não foi enviado.";
        QTest::newRow("sem dominio") << "fulano@" << "O endereço \"fulano@\" não é um e-mail válido. O e-mail não foi enviado.";
        QTest::newRow("com espaco") << "ful ano@farmacia.com.br"
                                    << "O endereço \"ful ano@farmacia.com.br\" não é um e-mail válido. O e-mail não foi enviado.";
        // One bad recipient stops the whole mail, even for the good address before it, and the
        // message names only the bad one, without the space after the semicolon.
        QTest::newRow("um bom e um ruim") << "cliente@farmacia.com.br; compras"
                                          << "O endereço \"compras\" não é um e-mail válido. O e-mail não foi enviado.";
    }

    // A recipient that is not an address is refused; nothing is sent, nothing said sent.
    void emailParaQuemNaoEEndereco()
    {
        QFETCH(QString, endereco);
        QFETCH(QString, mensagem);
        enviada(61);
        SmtpSink smtp;
        apontaEmail(smtp);
        TfmManLn8_NFE &f = abreEm(61);
        Respostas::nao(); // Recupera o arquivo enviado ?
        Respostas::sim(); // Deseja enviar ... por e-mail ?
        Respostas::responde([endereco](QDialog *d) {
            d->findChild<QLineEdit *>()->setText(endereco);
            d->accept();
        });
        Respostas::ok(); // the refusal
        QTest::mouseClick(f.bRecuperar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        QCOMPARE(Respostas::ultima().icone, QString("ERRO"));
        // All the messages shown are searched, not just the last, so a success notice before or
        // after the refusal would be caught.
        for (const Respostas::Mensagem &m : Respostas::mostradas())
            QVERIFY(!m.texto().contains("sucesso"));
        QCOMPARE(smtp.mensagens().size(), 0);
    }

    // Two mails in a row from one window: each body is the template with its own note's
    // protocol, number and issuer, and the template is whole again after each mail.
    void emailsSeguidos()
    {
        // The protocols are chosen to differ and to end in the note's number, so a value carried
        // over from the first mail to the second is easy to recognise.
        enviada(63, "135260000000063");
        enviada(64, "135260000000064");
        executa("update GerEmp set NOMEMP = 'QUARVEL DEMO NFE LTDA' where CodEmp = 40");
        SmtpSink smtp;
        apontaEmail(smtp);
        TfmManLn8_NFE &f = abreEm(63);
        const QString modelo = f.Memo1->toPlainText();
        QVERIFY(modelo.startsWith("Autorização de uso - Protocolo:#PROTOCOLO#\n\nVocê está recebendo a Nota Fiscal "
                                  "Eletrônica número #NUMERONOTA# série #SERIE# da #EMITENTE#. com validade"));
        // Memo1 holds the template, while CorpoMail is the text that gets filled in. CorpoMail
        // must equal the template before and after each mail, or the second mail would find no
        // placeholders to replace.
        QCOMPARE(f.CorpoMail->toPlainText(), modelo);
        recuperaPorEmail(f, "um@cliente.com.br");
        QCOMPARE(f.CorpoMail->toPlainText(), modelo);
        // The issuer's name is read anew for each mail.
        executa("update GerEmp set NOMEMP = 'FILIAL NORTE #PROTOCOLO# LTDA' where CodEmp = 40");
        f.EdPsqNroNfs->setText("64");
        f.bSelecionarClick();
        QCOMPARE(f.FatPed->value("NRONFS").toInt(), 64);
        recuperaPorEmail(f, "outro@cliente.com.br");
        QCOMPARE(f.CorpoMail->toPlainText(), modelo);
        QCOMPARE(Respostas::ultima().texto(), QString("Email enviado com sucesso!"));

        QTRY_COMPARE(smtp.mensagens().size(), 2);
        const QString primeiro = corpoDe(smtp.mensagens().at(0).dados);
        const QString segundo = corpoDe(smtp.mensagens().at(1).dados);
        QVERIFY2(primeiro.startsWith("Autorização de uso - Protocolo:135260000000063\n\nVocê está recebendo a Nota "
                                     "Fiscal Eletrônica número 000.000.063 série 1 da QUARVEL DEMO NFE LTDA. com "
                                     "validade jurídica"),
                 qPrintable(primeiro));
        // The issuer occurs more than once in the template, so replacing only its first occurrence
        // would fail here.
        QVERIFY(primeiro.contains("Para acompanhar o produto, a QUARVEL DEMO NFE LTDA encaminhou"));
        QVERIFY2(segundo.startsWith("Autorização de uso - Protocolo:135260000000064\n\nVocê está recebendo a Nota "
                                    "Fiscal Eletrônica número 000.000.064 série 1 da FILIAL NORTE #PROTOCOLO# LTDA. com"),
                 qPrintable(segundo));
        for (const QString &corpo : {primeiro, segundo}) {
            // #PROTOCOLO# is left out of this check because the second issuer's name contains it
            // legitimately.
            QVERIFY(!corpo.contains("#NUMERONOTA#") && !corpo.contains("#SERIE#") && !corpo.contains("#EMITENTE#"));
            QVERIFY(corpo.contains("Grato pela compreensão e cumprimento de nossa Política de Segurança.\" "));
        }
        QVERIFY(!segundo.contains("135260000000063") && !segundo.contains("000.000.063") && !segundo.contains("QUARVEL DEMO"));
        QCOMPARE(smtp.mensagens().at(1).para, QStringList{"outro@cliente.com.br"});
    }

    // ------------------------------------------------------------ the correction letter

    void cartaCorrecao()
    {
        const nfe::ResultadoNFe r = enviada(71);
        TfmManLn8_NFE &f = abreEm(71);
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        const QString log = logCorvela();
        // With no profile configured the first argument is "DEFAULT@"; after it come the note's
        // key, the family and the logged-in user, 7 as set in init.
        QVERIFY2(log.contains("DEFAULT@ " + r.chave + " FP 7"), qPrintable(log));
        // The program's answer (written in Windows-1252) in the answer panel, accents right.
        QVERIFY(Respostas::mostradas().isEmpty());
        QVERIFY(f.pn_erro->isVisible());
        QCOMPARE(f.memo_erro->toPlainText(),
                 "Carta de Correção da NF-e de chave " + r.chave + " registrada para correção (família FP, usuário 7).");
    }

    void cartaCorrecaoSemNota()
    {
        TfmManLn8_NFE &f = abre();
        // With no current note a single message is shown and the program is not started, so the
        // log stays empty.
        Respostas::ok();
        QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
        QVERIFY(logCorvela().isEmpty());
        QCOMPARE(Respostas::mostradas().size(), 1);
    }

    // ------------------------------------------------------------ the NF-e service

    void servico()
    {
        ServidorSocketTeste servidor;
        // This parameter makes the send list hand its notes to the service instead of running the
        // NF-e program itself.
        executa("update FatPar set ENVIO_SERVICO = 'S'");
        apontaServico(servidor.porta());
        const QString id = valor("select ID_FATPED from FatPed where CodEmp = 40 and NroNfs = 101");
        QVERIFY(!id.isEmpty());

        TfmManLn7_NFE lista;
        lista.show();
        QApplication::processEvents();
        QVERIFY(lista.FatPed->locate("NRONFS", 101));
        // JustDpec may be NULL, and in SQL joining NULL to a text gives NULL. Coalesce keeps
        // EnvNfe visible, so a change the client made to it could not go unnoticed.
        const QString antes = valor("select EnvNfe || Coalesce(JustDpec, '') from FatPed where NroNfs = 101 and CodEmp = 40");
        QTest::mouseClick(lista.benviar, Qt::LeftButton);
        const QByteArray esperado = "FATURA||FATPED_ENVIO||" + id.toLatin1() + "||3||";
        QVERIFY(servidor.esperaBytes(esperado.size()));
        QCOMPARE(servidor.recebidos(), esperado);
        // Nothing is written by the client; the service's answer refreshes the open list.
        QCOMPARE(valor("select EnvNfe || Coalesce(JustDpec, '') from FatPed where NroNfs = 101 and CodEmp = 40"), antes);
        // The test plays the service here: it first marks the note as sent in the database and
        // only then answers. The other way round, the refresh could read the list while note 101
        // is still waiting.
        executa("update FatPed set EnvNfe = 'Sim' where NroNfs = 101 and CodEmp = 40");
        servidor.responde("ORDAVIA||FATPED_ENVIO||Nota enviada||");
        QTRY_VERIFY(!numeros(*lista.FatPed).contains(101));
        QVERIFY(Respostas::mostradas().isEmpty());

        // The follow-up's reprint goes to the service as a print request.
        nota(81, {{"DTEFAT", QDate::currentDate()}});
        const QString id81 = valor("select ID_FATPED from FatPed where NroNfs = 81");
        TfmManLn8_NFE &f = abreEm(81);
        // The server keeps all the bytes it has received, so the length so far marks where the
        // print request begins and only the part after it is compared.
        const int ja = servidor.recebidos().size();
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
        const QByteArray impressao = "ORDAVIA||FATPED_IMPRIME||" + id81.toLatin1() + "||";
        QVERIFY(servidor.esperaBytes(ja + impressao.size()));
        QCOMPARE(servidor.recebidos().mid(ja), impressao);
    }

    // A service that is not there: the person is told, nothing is dropped in silence.
    void servicoRecusado()
    {
        quint16 porta = 0;
        {
            // The server exists just long enough to obtain a port number. When the block ends it
            // is closed, so the connection is tried on a port where nothing is listening any more.
            ServidorSocketTeste fechado;
            porta = fechado.porta();
        }
        apontaServico(porta, 2000);
        Respostas::ok();
        EnvioServicoNFe::envia("FATURA||FATPED_ENVIO||1||3||");
        QTRY_COMPARE(Respostas::mostradas().size(), 1);
        QVERIFY2(Respostas::ultima().texto().startsWith("Não foi possível conectar ao serviço da NF-e (127.0.0.1:"),
                 qPrintable(Respostas::ultima().texto()));
        QVERIFY(Respostas::ultima().texto().contains("O pedido não foi enviado"));
        QCOMPARE(EnvioServicoNFe::pendentes(), 0);
    }

    // A service slow to take the connection: nothing waits for it. The window goes on
    // handling events, the requests made meanwhile leave in their order once it connects, or
    // the person is told of every one of them when it does not connect within ESPERA.
    void servicoLento_data()
    {
        QTest::addColumn<bool>("aceita");
        QTest::newRow("aceita depois") << true;
        QTest::newRow("não aceita a tempo") << false;
    }
    void servicoLento()
    {
        QFETCH(bool, aceita);
        // With true the server holds the connection back until libera is called, which happens 300
        // ms later in one row and not at all in the other.
        ServidorSocketTeste servidor(true);
        apontaServico(servidor.porta(), aceita ? 8000 : 1500);
        // The flag is set by a timer after 50 ms and can change only while events are being
        // handled, so it shows whether the window stayed alive during the wait.
        bool disparou = false;
        QTimer::singleShot(50, this, [&] { disparou = true; });
        if (aceita)
            QTimer::singleShot(300, &servidor, [&] { servidor.libera(); });
        bool disparouAntesDoAviso = false;
        if (!aceita)
            Respostas::responde([&](QDialog *d) {
                // The flag is noted as soon as the warning appears. Read later it would prove
                // nothing, because the open dialog handles events too and could let the timer fire
                // by itself.
                disparouAntesDoAviso = disparou;
                d->accept();
            });
        // Both calls return with the requests still waiting for the connection: nothing
        // waited for it (a wait would have sent them, or refused them after ESPERA).
        EnvioServicoNFe::envia("FATURA||FATPED_ENVIO||7||3||");
        EnvioServicoNFe::envia("ORDAVIA||FATPED_IMPRIME||7||");
        QCOMPARE(EnvioServicoNFe::pendentes(), 2);
        QVERIFY(Respostas::mostradas().isEmpty());
        if (aceita) {
            // The two messages arrive back to back in the order they were requested, with nothing
            // between them but their own closing bars.
            const QByteArray esperado = "FATURA||FATPED_ENVIO||7||3||ORDAVIA||FATPED_IMPRIME||7||";
            QVERIFY(servidor.esperaBytes(esperado.size(), 8000));
            QCOMPARE(servidor.recebidos(), esperado);
            QVERIFY(disparou);
            QTRY_COMPARE(EnvioServicoNFe::pendentes(), 0);
            QVERIFY(Respostas::mostradas().isEmpty());
        } else {
            // The 5000 ms allow for the 1500 ms of ESPERA with room to spare. Exactly one message
            // is expected: both requests are reported together, as the text about "2 pedidos"
            // checks below.
            QTRY_COMPARE_WITH_TIMEOUT(Respostas::mostradas().size(), 1, 5000);
            QVERIFY(disparouAntesDoAviso);
            const QString aviso = Respostas::ultima().texto();
            QVERIFY2(aviso.contains("o serviço não respondeu em 1500 ms"), qPrintable(aviso));
            QVERIFY2(aviso.contains("Os 2 pedidos não foram enviados"), qPrintable(aviso));
            QCOMPARE(EnvioServicoNFe::pendentes(), 0);
            QCOMPARE(servidor.recebidos(), QByteArray());
        }
    }

    // The justification of a DPEC note reaches the database as a bound value.
    void justificativaDpec()
    {
        ServidorSocketTeste servidor;
        apontaServico(servidor.porta());
        TfmManLn7_NFE lista;
        lista.show();
        QApplication::processEvents();
        QVERIFY(lista.FatPed->locate("NRONFS", 101));
        const QString texto = "SEFAZ FORA DO AR DESDE AS DEZ HORAS";
        // The justification window opens inside the call further down and holds it until it is
        // closed, so what to type must be queued beforehand.
        ModalRunner::enqueue([&](QDialog *d) {
            auto *j = qobject_cast<TfmJustificativaDPEC *>(d);
            QVERIFY(j);
            j->mmJustificativa->setPlainText(texto);
            j->btnProsseguirClick();
        });
        EnvioServicoNFe::EnviarNFeVendaServico(lista.tipo(), lista.chaveAtual(), 4, lista);
        QCOMPARE(valor("select JustDpec from FatPed where NroNfs = 101 and CodEmp = 40").trimmed(), texto);
        const QString id = valor("select ID_FATPED from FatPed where CodEmp = 40 and NroNfs = 101");
        QVERIFY(servidor.esperaBytes(10));
        QCOMPARE(servidor.recebidos(), "FATURA||FATPED_ENVIO||" + id.toLatin1() + "||4||");
    }

    void mensagens()
    {
        QCOMPARE(EnvioServicoNFe::mensagemEnvio("FATPED_ENVIO", "5120", 3), QString("FATURA||FATPED_ENVIO||5120||3||"));
        // An empty id still keeps its field, so the message ends in four bars: two close the
        // command and two close the empty field.
        QCOMPARE(EnvioServicoNFe::mensagemImpressao("FATPED_IMPRIME", ""), QString("ORDAVIA||FATPED_IMPRIME||||"));
        // The number is padded to nine digits in groups of three, 1234 becoming 000.001.234, and
        // the name is trimmed and put in upper case. The accent stays, so folding accents is not
        // done by this function.
        QCOMPARE(AcompanhamentoNFe::assuntoEmail(1234, " farmácia x "), QString("NF-e: 000.001.234 FARMÁCIA X"));
        // The key is generated and not typed in, so that its check digit is right;
        // argumentosCartaCorrecao refuses a key with a wrong one.
        const QString k = GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, QDate(2026, 12, 1), 1, 77);
        QCOMPARE(AcompanhamentoNFe::argumentosCartaCorrecao("  ", k, "FP", 12), (QStringList{"DEFAULT@", k, "FP", "12"}));
        QCOMPARE(AcompanhamentoNFe::argumentosCartaCorrecao("perfil", k, "FG", 3), (QStringList{"perfil", k, "FG", "3"}));
    }

    // The correction-letter program of every family takes only what it can: one checked set of
    // arguments, the RMA notes' cancellation's too (NotasEmitidas::argumentosCancelamento).
    void argumentosRecusados_data()
    {
        QTest::addColumn<QString>("perfil");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<int>("usuario");
        const QString k = GeraChaveNFe(35, QStringLiteral("11222333000181"), 55, QDate(2026, 12, 1), 1, 77);
        QString errada = k;
        // An NF-e key has 44 digits and the last, at index 43, is the check digit. Replacing it by
        // a different digit (0 by 1, any other by 0) leaves length and format intact, so only the
        // check digit can give the key away.
        errada[43] = errada[43] == u'0' ? u'1' : u'0';
        QTest::newRow("chave curta") << "" << k.left(40) << "FP" << 12;
        QTest::newRow("digito errado") << "" << errada << "FP" << 12;
        QTest::newRow("chave vazia") << "" << "" << "FG" << 12;
        QTest::newRow("perfil com espaco") << "FILIAL X" << k << "FP" << 12;
        // A profile that starts with a dash could be taken for an option by the program that
        // receives it.
        QTest::newRow("perfil como opcao") << "-x" << k << "FP" << 12;
        QTest::newRow("sigla com texto") << "" << k << "FP PP" << 12;
        QTest::newRow("sem usuario") << "" << k << "FD" << 0;
    }
    void argumentosRecusados()
    {
        QFETCH(QString, perfil);
        QFETCH(QString, chave);
        QFETCH(QString, sigla);
        QFETCH(int, usuario);
        // Refusal is signalled by an empty argument list rather than a partial one, so a caller
        // has only one condition to test before starting the program.
        QCOMPARE(AcompanhamentoNFe::argumentosCartaCorrecao(perfil, chave, sigla, usuario), QStringList());
    }
};

QUARVEL_TEST_MAIN(TestAcompanhaNFe)
#include "tst_acompanha_nfe.moc"
