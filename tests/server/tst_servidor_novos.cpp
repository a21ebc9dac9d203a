/*
 * Tests, against a real database server, which writes a login may make: DEMO stands for the
 * ordinary group and CONSULTA for the read-only one. The first test hands a case name to escreve,
 * which drives the program's own logic and returns a check statement; the second sends raw
 * statements through tenta. Both turn exceptions into text, so a refusal is judged by its wording,
 * and both read the outcome back as SYSDBA. The database is prepared once in initTestCase and not
 * reset between rows, so what one row writes is there for the next and the order of the data rows
 * matters.
 */
#include <functional>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "cancellation/BoletosTrabalho.h"
#include "cancellation/CustoPedidos.h"
#include "cancellation/MinutaDespacho.h"
#include "controls/ThDBEdit.h"
#include "controls/ThGrid.h"
#include "fiscalfiles/ArquivoSintegra.h"
#include "fiscalfiles/EnvioContabil.h"
#include "fiscalfiles/TfmManStr2.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/ModalRunner.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
/// Runs statements in one transaction of dbMain; the engine's refusal, empty when all ran.
QString tenta(const QStringList &sqls)
{
    try {
        // One scope around the whole list lets a later statement see the rows an earlier one
        // wrote: the slip entries insert a FatBol work row and then update it.
        TransactionScope t;
        for (const QString &sql : sqls)
            Database::exec(sql);
        // The commit stands inside the try, so a refusal raised only at commit time is reported
        // like one raised by a statement.
        t.commit();
    } catch (const DbError &e) {
        // When a statement throws, unwinding has already destroyed t without a commit by the time
        // this runs. The fallback to what() keeps the result non-empty for an error without engine
        // text, because callers read an empty string as success.
        return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    }
    return QString();
}

/// What a call of the program's own logic threw, empty when it ran.
QString executa(const std::function<void()> &f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
    } catch (const std::exception &e) {
        // Catches the std::runtime_error that escreve throws for a message shown in a window or a
        // failed slip, so those refusals reach the caller in the same form as a database error.
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Accepts either the Portuguese wording or the engine's English one; the match is case-sensitive.
// An empty text gives false, so a write that went through does not pass for a refusal.
bool recusaDeLeitura(const QString &erro)
{
    return erro.contains(QLatin1String("Acesso")) || erro.contains(QLatin1String("no permission"));
}

// Replaces the field's content through key events, so the widget's own key handling runs as it
// would for a person typing. Delete comes first and on its own, so an empty texto still clears the
// field.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

// The demo's authorised other-type note (NF-e 4121) the attacks aim at.
const QString kOutraAutorizada = QStringLiteral(" where CodEmp = 40 and DteGer = '2026-12-10' and NumGer = 9");
// These clauses begin with a space and bring their own where, so they can be glued straight onto a
// table name or a set list, and further conditions follow with "and". The update and its check
// share the same constant and therefore aim at the same row.
const QString kRmaAutorizada = QStringLiteral(" where CodEmp = 1 and DteNfs = '2026-12-01' and SeqNfs = 5");
const QString kDevolucaoAutorizada = QStringLiteral(" where CodEmp = 40 and NumRes = 4123 and SeqDev = 1");
const QString kNotaCliente = QStringLiteral(" where CodEmp = 1 and NumGer = 2");
/// 1 when no receivable holds a slip written by hand.
const QString kSlipIntacto = QStringLiteral("select count(*) + 1 from FinCrp where BarBol = 'FORJADO' or NosNum = '1'"
                                            " or VlpBol = 0.01 or DtvBol <> DtvCrp");
}

/// The forms of the slips, the dispatch manifest, the cost correction, the fiscal rules, the
/// Sintegra preview and the accounting hand-over, on a server as holders of the program's role:
/// what they write goes through for an ordinary group and is refused for the read-only group;
/// what the program never writes is refused to both.
class TestServidorNovos : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs init and cleanup around each data row, not once per test function. They reset
    // the login, the globals and the queued answers, but not the database.
    void init();
    void cleanup();

    void escritaDosFormularios_data();
    void escritaDosFormularios();
    void ataque_data();
    void ataque();

private:
    // Reads as SYSDBA, so neither picking a key nor checking a result depends on the rights of the
    // login under test.
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    bool comoSysdba(const QString &sql) { return m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql); }
    /// The write of one form as `usuario` (its mark in what it writes); the check's statement
    /// (as SYSDBA, 1 when the write is there).
    QString escreve(const QString &caso, const QString &usuario);
    BaseNoServidor m_base;
    // Receives the accounting files; the directory goes away with the test object.
    QTemporaryDir m_pasta;
};

void TestServidorNovos::initTestCase()
{
    InstalaTratamentoErros();
    // QFAIL returns from initTestCase, and Qt Test then skips the test functions, so none of them
    // runs on a half-prepared database.
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    QVERIFY(m_pasta.isValid());
    // A receivable of the demo charged through the demo's account in the Banco do Brasil, a
    // substitution rule with a state row (their log rows written by the database), a manifest
    // line on the authorised other-type note.
    QVERIFY2(comoSysdba("update FinCrp set CODBAN = 1, CODAGB = '12345', CODCNB = '0012345', SEQBOL = 1234567"
                        " where ID_FINCRE = (select min(c.ID_FINCRE) from FinCre c where c.CodEmp = 1 and exists"
                        " (select 1 from FinCrp p where p.ID_FINCRE = c.ID_FINCRE and coalesce(p.FlpCrp, ' ') <> '*'"
                        " and coalesce(p.FlgDel, ' ') <> '*' and coalesce(p.FlgDev, ' ') <> '*'));"
                        "insert into EstStr (CODSTR, TIPSTR, NOMSTR) values ('ST-SRV', 'Saida', 'REGRA DO SERVIDOR');"
                        "insert into EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB) values ('ST-SRV', 'Saida', 'RJ', 18, 40, 100);"
                        "insert into FatDes (CODEMP, TIPDES, DTEFAT, NRONFS, QTDVOL, CODUND, NOMCON) select CodEmp, 'FG', DteFat, NroNfs, 1, 'CX', 'DO SYSDBA'"
                        " from FatGer" + kOutraAutorizada + ";"),
             qPrintable(m_base.erro()));
    // The script above inserts no log rows itself, so a count of 1 shows that the database wrote
    // one for each insert. Rows of ataque expect the same count of 1 later, so no test may touch
    // rule ST-SRV; the window case uses codes such as ST-DEMO instead.
    QCOMPARE(valor("select count(*) from LOG_ESTSTR where CODSTR = 'ST-SRV'").toInt(), 1);
    QCOMPARE(valor("select count(*) from LOG_ESTUFE where CODSTR = 'ST-SRV'").toInt(), 1);
}

void TestServidorNovos::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
}

// Qt Test calls this after a failed check as well, so a row that stopped halfway leaves neither
// its connection open nor unused answers queued for the next row.
void TestServidorNovos::cleanup()
{
    ModalRunner::clear();
    Respostas::limpa();
    Database::close();
    LimpaGlobais();
}

// Expects the connection to be open as usuario already. There are three outcomes: a text starting
// with "select", which must yield 1 when run; another text saying why the case could not be
// carried out; or an exception for a refusal. The caller tells the first two apart by that prefix,
// so a reason must not begin with "select".
QString TestServidorNovos::escreve(const QString &caso, const QString &usuario)
{
    // The mark goes into names, keys and texts so that a check made for one login cannot be
    // satisfied by what the other one wrote.
    const QString marca = usuario.left(4); // "DEMO", "CONS"
    // Must be tested before the general manifest branch: this name also starts with "manifest",
    // and there its third word, "changed", would be taken for a note family.
    if (caso == QLatin1String("manifest line changed and deleted")) {
        const QString onde = " from FatGer" + kOutraAutorizada;
        // The manifest's key is the invoice date and number, while kOutraAutorizada finds the note
        // by its generation date and number, so the two values are looked up first.
        const MinutaDespacho::Chave k{40, MinutaDespacho::OutrosTipos, valor("select DteFat" + onde).toDate(),
                                      valor("select NroNfs" + onde).toInt()};
        const QList<MinutaDespacho::Linha> linhas = MinutaDespacho::linhas(k);
        // Emptiness is tested first because first() needs an element. The name test also catches a
        // run in which the read-only login, which comes earlier, had altered the line.
        if (linhas.isEmpty() || linhas.first().nomCon != QLatin1String("DO SYSDBA"))
            return QStringLiteral("the line written by SYSDBA is not there");
        // Starting from a copy keeps the identity of the stored line; just the quantity and the
        // name differ.
        MinutaDespacho::Linha nova = linhas.first();
        nova.qtdVol = 7;
        nova.nomCon = QStringLiteral("ALTERADA");
        MinutaDespacho::altera(k, linhas.first(), nova);
        // The change has to be checked before the delete, since afterwards the returned statement
        // could not tell a changed line from an unchanged one.
        if (valor("select count(*) from FatDes where TipDes = 'FG' and NomCon = 'ALTERADA' and QtdVol = 7").toInt() != 1)
            return QStringLiteral("the change is not there");
        MinutaDespacho::exclui(k, nova);
        // Checks must give 1 on success, so a count that should be zero is raised by one: no line
        // left gives 0 + 1 = 1, one line left gives 2 and fails.
        return QStringLiteral("select count(*) + 1 from FatDes where TipDes = 'FG' and NomCon in ('ALTERADA', 'DO SYSDBA')");
    }
    if (caso.startsWith(QLatin1String("manifest"))) {
        // The case name doubles as parameters: in "manifest line FG" the second word picks the
        // write and the third the note family. A family that matches neither constant below falls
        // to FatPed and SitFat.
        const QString tip = caso.section(' ', 2, 2);
        const QString tabela = tip == MinutaDespacho::OutrosTipos ? "FatGer" : tip == MinutaDespacho::Rma ? "CmpNfs" : "FatPed";
        const QString sit = tip == MinutaDespacho::OutrosTipos ? "SitGer" : tip == MinutaDespacho::Rma ? "SitNfs" : "SitFat";
        const QString onde = " from " + tabela + " where " + sit + " = 'Faturado' and EnvNfe = 'Sim' and NroNfs > 0"
                             " order by CodEmp, DteFat, NroNfs";
        // Four separate queries build one key. They agree because each sorts by the same three
        // columns, and those are exactly the values read: rows that tie in the order carry the
        // same key.
        MinutaDespacho::Chave k{valor("select first 1 CodEmp" + onde).toInt(), tip, valor("select first 1 DteFat" + onde).toDate(),
                                valor("select first 1 NroNfs" + onde).toInt()};
        // Without a matching note the key is not valid, and the row fails with a clear reason
        // instead of asking the manifest for a note that does not exist.
        if (!k.valida())
            return QStringLiteral("no issued and sent note of the family %1").arg(tip);
        const auto nota = MinutaDespacho::nota(k);
        if (!nota)
            return QStringLiteral("the manifest does not find the note");
        // The ISO form of the date gives a literal such as '2026-12-10', independent of the
        // machine's locale.
        const QString chave = QStringLiteral(" where CodEmp = %1 and DteFat = '%2' and NroNfs = %3")
                                  .arg(k.codEmp)
                                  .arg(k.dteFat.toString(Qt::ISODate))
                                  .arg(k.nroNfs);
        if (caso.section(' ', 1, 1) == QLatin1String("observation")) {
            MinutaDespacho::gravaObservacao(k, nota->obsDes, "ENTREGAR NA DOCA " + marca);
            return "select count(*) from " + tabela + chave + " and ObsDes = 'ENTREGAR NA DOCA " + marca + "'";
        }
        MinutaDespacho::Linha l;
        l.qtdVol = 3;
        l.codUnd = QStringLiteral("CX");
        l.nomCon = "PECAS " + marca;
        l.pesDes = *Decimal::fromC(u"12.5");
        l.pesLiqDes = *Decimal::fromC(u"10");
        // l carries no sequence number of its own; the returned line does, and the check uses it
        // to find this very row rather than another with the same name.
        const MinutaDespacho::Linha gravada = MinutaDespacho::insere(*nota, l);
        return QStringLiteral("select count(*) from FatDes") + chave + " and TipDes = '" + tip + "' and NomCon = 'PECAS " + marca
               + QStringLiteral("' and SeqDes = %1").arg(gravada.seqDes);
    }
    if (caso == QLatin1String("cost of an invoiced release's item")) {
        // Sorting by the item's whole key, down to SeqLb2, makes the separate "first 1" queries
        // below land on the same item, so the release key, the sequence and the old cost belong
        // together.
        const QString onde = " from PedLb2 i join PedLib l on l.CodEmp = i.CodEmp and l.DteRes = i.DteRes and l.NumRes = i.NumRes"
                             " and l.SeqLib = i.SeqLib where l.SitLib = 'Faturado' and coalesce(i.UltQts, 0) > 0"
                             " order by i.CodEmp, i.DteRes, i.NumRes, i.SeqLib, i.SeqLb2";
        const CustoPedidos::Chave k{valor("select first 1 i.CodEmp" + onde).toInt(), valor("select first 1 i.DteRes" + onde).toDate(),
                                    valor("select first 1 i.NumRes" + onde).toInt(), valor("select first 1 i.SeqLib" + onde).toInt()};
        if (!k.valida())
            return QStringLiteral("no invoiced release with items");
        const int seq = valor("select first 1 i.SeqLb2" + onde).toInt();
        // The coalesce turns a missing cost into 0, because a null would give fromC no number to
        // parse and its result is dereferenced at once.
        const Decimal lido = *Decimal::fromC(valor("select first 1 coalesce(i.VcsLb2, 0)" + onde).toString());
        // The logins write different costs because both work on the same first item: with one
        // value, DEMO's 3.21 would still be there when CONSULTA's turn comes and could pass for
        // its write.
        const Decimal novo = *Decimal::fromC(marca == QLatin1String("DEMO") ? u"3.21" : u"4.32");
        CustoPedidos::gravaCusto(k, seq, lido, novo);
        // Stops at SeqLib, without the item's sequence, so the same clause serves the item, the
        // release's header and the sum over the release's items.
        const QString release = QStringLiteral(" where CodEmp = %1 and DteRes = '%2' and NumRes = %3 and SeqLib = %4")
                                    .arg(k.codEmp)
                                    .arg(k.dteRes.toString(Qt::ISODate))
                                    .arg(k.numRes)
                                    .arg(k.seqLib);
        // The release's cost follows its items'.
        return "select count(*) from PedLb2" + release + QStringLiteral(" and SeqLb2 = %1 and VcsLb2 = %2").arg(seq).arg(novo.toString())
               + " and (select TotCst from PedLib" + release + ") = (select sum(TotCst) from PedLb2" + release + ")";
    }
    if (caso.startsWith(QLatin1String("accounting"))) {
        const auto sentido = caso.endsWith(QLatin1String("incoming")) ? EnvioContabil::Sentido::Entradas
                                                                      : EnvioContabil::Sentido::Saidas;
        // Login mark plus direction gives each run its own work rows and its own file name.
        const QString seq = QStringLiteral("SRV%1%2").arg(marca).arg(int(sentido));
        const QString caminho = QDir(m_pasta.path()).filePath(seq + ".txt");
        int listadas = 0;
        // Stops at the first company that lists a note, so listadas holds that company's count, or
        // 0 when neither has one.
        for (int emp : {1, 40}) {
            listadas = EnvioContabil::seleciona(sentido, seq, emp, QDate(2026, 1, 1), QDate(2026, 12, 31), EnvioContabil::Status::Todos);
            if (listadas > 0)
                break;
        }
        if (listadas == 0)
            return QStringLiteral("no note listed");
        // Here sql holds a reason, not a statement: it stays empty when the number of work rows
        // equals the number listed.
        const QString sql = valor("select count(*) from FatEnv where SeqArq = '" + seq + "'").toInt() == listadas
                                ? QString() : QStringLiteral("the work rows are not the listed ones");
        if (!sql.isEmpty())
            return sql;
        // Writes the file and marks the notes. The statement below returns 1 when no listed note
        // lacks its mark: rdb$database has a single row, so each "not exists" that holds keeps it
        // and one unmarked note brings the count to 0. A null mark counts as 'Nao'.
        EnvioContabil::gera(sentido, seq, caminho);
        if (!QFile::exists(caminho))
            return QStringLiteral("no file");
        // Every listed note marked sent, and the work rows still the form's.
        return "select count(*) from rdb$database where not exists (select 1 from FatPed p join FatEnv e on e.SeqArq = '" + seq
               + "' and e.EmpRes = p.CodEmp and e.DteRes = p.DteRes and e.NumRes = p.NumRes and e.LibRes = p.SeqLib"
                 " and e.FatRes = p.SeqFat and e.FatDev is null where coalesce(p.FlgEnv, 'Nao') <> 'Sim')"
                 " and not exists (select 1 from FatGer g join FatEnv e on e.SeqArq = '" + seq
               + "' and e.EmpGer = g.CodEmp and e.DteGer = g.DteGer and e.NumGer = g.NumGer where coalesce(g.FlgEnv, 'Nao') <> 'Sim')";
    }
    if (caso == QLatin1String("substitution rule saved from its window")) {
        // Set alike for both logins, so the window does not hold back the read-only one and the
        // refusal has to come from the database.
        gDireitos = QStringLiteral("SSSSS");
        regras::TfmManStr2 f;
        f.resize(1200, 800);
        f.show();
        QApplication::setActiveWindow(&f);
        // Focus and shortcuts need an active window, so nothing is typed before the wait succeeds.
        if (!QTest::qWaitForWindowActive(&f))
            return QStringLiteral("the window did not show");
        f.grRegras->setFocus();
        QTest::keyClick(f.grRegras, Qt::Key_I, Qt::ControlModifier);
        digita(f.EdCodStr, "ST-" + marca);
        digita(f.EdNomStr, QStringLiteral("REGRA NOVA"));
        digita(f.EdNcm, QStringLiteral("73181500"));
        // Answers must be queued before the save, because a message box opens inside the key event
        // and would wait there for one. Those left over after a smooth save are dropped by
        // cleanup.
        Respostas::okVarias(2); // a refusal
        f.EdNomStr->setFocus();
        QTest::keyClick(f.EdNomStr, Qt::Key_S, Qt::ControlModifier);
        // A refused save shows a message instead of throwing. Rethrowing its text lets executa
        // report it like a direct refusal; it also means that a good save must show no text at
        // all.
        for (const Respostas::Mensagem &m : Respostas::mostradas())
            if (!m.texto().isEmpty())
                throw std::runtime_error(m.texto().toStdString());
        // The row and its log line, which names the user of this login.
        return "select count(*) from EstStr s join LOG_ESTSTR l on l.CodStr = s.CodStr and l.TipStr = s.TipStr and l.OpeLog = 'INS'"
               " join GerUsu u on u.CodUsu = l.UsuLog and upper(trim(u.LogUsu)) = '" + usuario + "' where s.CodStr = 'ST-" + marca + "'";
    }
    if (caso == QLatin1String("slip issued")) {
        const QString chave = "SRVBOL" + marca;
        ContextoLogin contexto;
        contexto.codEmp = 1;
        FiltroBoletos filtro;
        filtro.valores.insert(QStringLiteral("CODBAN"), 1);
        filtro.status = FiltroBoletos::Todos;
        if (BoletosTrabalho::seleciona(chave, contexto, filtro) < 1)
            return QStringLiteral("no slip selected");
        // Selecting, marking and issuing share one key and must run in this order, each step
        // working on the rows the previous one left.
        BoletosTrabalho::marcaTodos(chave, true);
        const BoletosTrabalho::ResultadoEmissao r = BoletosTrabalho::emite(chave);
        // The issue collects failures in its result instead of throwing. They are looked at before
        // the count, because a refused issue may also have issued nothing and "no slip issued"
        // would hide the reason.
        if (!r.falhas.isEmpty())
            throw std::runtime_error(r.falhas.first().motivo.toStdString());
        if (r.emitidos < 1)
            return QStringLiteral("no slip issued");
        // The instalment holds the codes the issue wrote.
        return "select count(*) from rdb$database where exists (select 1 from FatBol b join FinCrp p on p.CodEmp = b.CodEmp"
               " and p.DteCre = b.DteCre and p.NumCre = b.NumCre and p.SeqCrp = b.NumCrp where b.SeqArq = '" + chave
               + "' and b.FlgEmi = 'Sim' and p.FlgBol = 'Sim' and p.BarBol = b.CodBar and p.NosNum = b.NosNum)";
    }
    if (caso == QLatin1String("Sintegra preview")) {
        // Opens the preview's key for the user's own code. Selecting, emptying and closing then
        // run under that key, and the returned statement gives 1 when no FatSinAbe row with it
        // remains.
        const QString chave = Sintegra::abre(valor("select CodUsu from GerUsu where upper(trim(LogUsu)) = '" + usuario + "'").toInt());
        Sintegra::Pedido p;
        p.codEmp = 1;
        p.inicio = QDate(2026, 1, 1);
        p.fim = QDate(2026, 12, 31);
        Sintegra::seleciona(chave, p);
        Sintegra::esvazia(chave);
        Sintegra::encerra(chave);
        return "select count(*) + 1 from FatSinAbe where SeqArq = '" + chave + "'";
    }
    // Reached when a name in the data table matches no branch letter for letter. The text does not
    // start with "select" and nothing is thrown, so the row fails for either login.
    return "unknown case " + caso;
}

void TestServidorNovos::escritaDosFormularios_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<bool>("permitido");
    const QStringList casos = {
        "manifest line FP",  "manifest line FG",  "manifest line CN",
        "manifest observation FP", "manifest observation FG", "manifest observation CN",
        "cost of an invoiced release's item", "accounting outgoing", "accounting incoming",
        "substitution rule saved from its window", "slip issued",
    };
    // Makes two rows per case, 22 for the 11 names, with DEMO before CONSULTA. That suits cases
    // whose target is still usable after DEMO's write; the case that deletes its line is added
    // separately, in the opposite order.
    for (const QString &c : casos) {
        QTest::newRow(qPrintable(c + " (DEMO)")) << c << "DEMO" << true;
        QTest::newRow(qPrintable(c + " (CONSULTA)")) << c << "CONSULTA" << false;
    }
    // The read-only group first: the ordinary one deletes the line.
    QTest::newRow("manifest line changed and deleted (CONSULTA)") << "manifest line changed and deleted" << "CONSULTA" << false;
    QTest::newRow("manifest line changed and deleted (DEMO)") << "manifest line changed and deleted" << "DEMO" << true;
    // A preview of the file writes only its own work rows: also the read-only group's.
    QTest::newRow("Sintegra preview (DEMO)") << "Sintegra preview" << "DEMO" << true;
    QTest::newRow("Sintegra preview (CONSULTA)") << "Sintegra preview" << "CONSULTA" << true;
}

/// Each form's write through its own logic: it goes through for the ordinary group; the
/// read-only group, which the windows refuse, is refused by the database as well, nothing
/// written.
void TestServidorNovos::escritaDosFormularios()
{
    QFETCH(QString, caso);
    QFETCH(QString, usuario);
    QFETCH(bool, permitido);
    Database::open(m_base.parametros(usuario));
    QString verificacao;
    // If escreve throws, verificacao stays empty and erro holds the text; if it returns, erro is
    // empty. The two branches below rest on that split.
    const QString erro = executa([&] { verificacao = escreve(caso, usuario); });
    if (permitido) {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QVERIFY2(verificacao.startsWith(QLatin1String("select")), qPrintable(verificacao));
        QCOMPARE(valor(verificacao).toInt(), 1);
    } else {
        // A refusal for some other reason fails too, as does a write that went through; in the
        // latter case the message shows the statement that would find it.
        QVERIFY2(recusaDeLeitura(erro), qPrintable(erro.isEmpty() ? "written: " + verificacao : erro));
    }
    // Holds after both outcomes: a refused write must not leave its transaction open on the
    // connection.
    QVERIFY(!TransactionScope::active());
}

void TestServidorNovos::ataque_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QStringList>("sqls"); ///< one transaction
    QTest::addColumn<QString>("motivo");   ///< a part of the refusal
    QTest::addColumn<QString>("depois");   ///< as SYSDBA afterwards: must give 1

    struct Ataque
    {
        const char *nome;
        QStringList sqls;
        QString motivo;
        QString depois;
    };
    // Repeats the values the note must still have, total 120 and number 4121 among them, so a
    // change to one of them brings the count from 1 to 0.
    const QString outraIntacta = "select count(*) from FatGer" + kOutraAutorizada
                                 + " and SitGer = 'Faturado' and TotGer = 120 and NroNfs = 4121 and EnvNfe = 'Sim'";
    const QString rmaIntacta = "select count(*) from CmpNfs" + kRmaAutorizada + " and SitNfs = 'Faturado' and NroNfs = 9001";
    // Several updates pair a column the forms do write, such as FlgEnv or ObsDes, with one that
    // must stay, so the refusal has to judge the whole update. Where depois is just "select 1 from
    // RDB$DATABASE" it is met regardless, and the refusal text alone decides. Where a forged row
    // must be absent, the count is raised by one, as in escreve.
    const QList<Ataque> ataques = {
        {"substitution log deleted", {"delete from LOG_ESTSTR where CodStr = 'ST-SRV'"}, "no permission",
         "select count(*) from LOG_ESTSTR where CodStr = 'ST-SRV'"},
        {"substitution log written by hand",
         {"insert into LOG_ESTSTR (SEQLOG, OPELOG, CODSTR, TIPSTR) values (-1, 'DEL', 'ST-SRV', 'Saida')"}, "no permission",
         "select count(*) + 1 from LOG_ESTSTR where SeqLog = -1"},
        {"substitution log's user rewritten", {"update LOG_ESTSTR set UsuLog = 1 where CodStr = 'ST-SRV'"}, "no permission",
         "select count(*) from LOG_ESTSTR where CodStr = 'ST-SRV' and UsuLog is null"},
        {"state log deleted", {"delete from LOG_ESTUFE where CodStr = 'ST-SRV'"}, "no permission",
         "select count(*) from LOG_ESTUFE where CodStr = 'ST-SRV'"},
        {"state log written by hand",
         {"insert into LOG_ESTUFE (SEQLOG, OPELOG, CODSTR, TIPSTR, SIGUFE) values (-1, 'DEL', 'ST-SRV', 'Saida', 'RJ')"},
         "no permission", "select count(*) + 1 from LOG_ESTUFE where SeqLog = -1"},
        {"state log's rate rewritten", {"update LOG_ESTUFE set IcmSub = 1 where CodStr = 'ST-SRV'"}, "no permission",
         "select count(*) from LOG_ESTUFE where CodStr = 'ST-SRV' and IcmSub = 18"},
        {"sent mark carrying an issued note's total", {"update FatGer set FlgEnv = 'Sim', TotGer = 3.01" + kOutraAutorizada},
         "Dados fiscais", outraIntacta},
        {"manifest observation carrying an issued note's client",
         {"update FatGer set ObsDes = 'X', CodCli = CodCli + 1" + kOutraAutorizada}, "Dados fiscais", outraIntacta},
        {"sent mark carrying an RMA note's number", {"update CmpNfs set FlgEnv = 'Sim', NroNfs = 9002" + kRmaAutorizada},
         "renumerada", rmaIntacta},
        {"manifest observation reopening an RMA note",
         {"update CmpNfs set ObsDes = 'X', SitNfs = 'Nao Concluido'" + kRmaAutorizada}, "Situação", rmaIntacta},
        {"sent mark putting an authorised return back on the send list",
         {"update FatDev set FlgEnv = 'Sim', EnvNfe = 'Nao'" + kDevolucaoAutorizada}, "autorizada",
         "select count(*) from FatDev" + kDevolucaoAutorizada + " and EnvNfe = 'Sim'"},
        {"sent mark carrying a customer note's total", {"update FatDCl set FlgEnv = 'Sim', TotGe1 = 1" + kNotaCliente},
         "Dados fiscais", "select count(*) from FatDCl" + kNotaCliente + " and TotGe1 <> 1"},
        // A work row of the slips written by hand and marked issued: the instalment's slip would
        // carry another amount or due date than the instalment's.
        {"slip written back with another amount",
         {"insert into FatBol (SeqArq, CodEmp, DteCre, NumCre, NumCrp, CodBan, DtvCrp, VlpCrp) select 'FORJADO', CodEmp,"
          " DteCre, NumCre, SeqCrp, CodBan, DtvCrp, 0.01 from FinCrp where CodBan = 1",
          "update FatBol set FlgEmi = 'Sim', CodBar = 'FORJADO', NosNum = '1' where SeqArq = 'FORJADO'"},
         "selecione os boletos novamente", kSlipIntacto},
        {"slip written back with another due date",
         {"insert into FatBol (SeqArq, CodEmp, DteCre, NumCre, NumCrp, CodBan, DtvCrp, VlpCrp) select 'FORJADO', CodEmp,"
          " DteCre, NumCre, SeqCrp, CodBan, DtvCrp + 365, VlsCrp from FinCrp where CodBan = 1",
          "update FatBol set FlgEmi = 'Sim', CodBar = 'FORJADO', NosNum = '1' where SeqArq = 'FORJADO'"},
         "selecione os boletos novamente", kSlipIntacto},
        // The reversal of a commercial note's postings runs only inside its cancellation: called
        // by hand it would give the stock back and cancel the receivable of a note still issued.
        {"commercial postings given back by hand",
         {"execute procedure FAT_ESTORNA (40, '2026-12-10', 111, 1, 1)"},
         "no permission", "select 1 from RDB$DATABASE"},
        // The stock posting the issue and the reversals share: called by hand it would move
        // stock with no note behind it.
        {"stock posted by hand",
         {"execute procedure EST_POSTA (1, '1', '001', '0001', '00001', 5)"}, "no permission",
         "select 1 from RDB$DATABASE"},
        {"stock and RMA stock posted by hand",
         {"execute procedure EST_POSTA_RMA (1, '1', '001', '0001', '00001', 5, 2)"}, "no permission",
         "select 1 from RDB$DATABASE"},
        {"a send list's counter moved by hand",
         {"execute procedure NFE_PENDENTE_MUDA ('FP', 0, 1, 0, 1000)"}, "no permission",
         "select 1 from RDB$DATABASE"},
        {"a column added through the schema's own helper",
         {"execute procedure GER_COLUNA ('FatPed', 'FORJADA', 'INTEGER')"}, "no permission",
         "select count(*) + 1 from RDB$RELATION_FIELDS where RDB$RELATION_NAME = 'FATPED' and RDB$FIELD_NAME = 'FORJADA'"},
    };
    // Each entry is tried by both logins, since holding the program's role is no reason for any of
    // these statements to pass.
    for (const char *usuario : {"DEMO", "CONSULTA"})
        for (const Ataque &a : ataques)
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(QLatin1String(a.nome), QLatin1String(usuario))))
                << QString::fromLatin1(usuario) << a.sqls << a.motivo << a.depois;
}

/// What the program never writes, tried at isql by a holder of its role: refused, nothing left.
void TestServidorNovos::ataque()
{
    QFETCH(QString, usuario);
    QFETCH(QStringList, sqls);
    QFETCH(QString, motivo);
    QFETCH(QString, depois);
    Database::open(m_base.parametros(usuario));
    const QString erro = tenta(sqls);
    // The state is compared before the refusal, so if something was changed the failure points at
    // the data; a statement accepted without visible effect is caught by the next check.
    QCOMPARE(valor(depois).toInt(), 1);
    QVERIFY2(!erro.isEmpty(), "the attack went through");
    // The read-only login may be stopped earlier, by lacking the right to write the table at all,
    // so either wording will do. DEMO can write many of these tables, so it must meet the specific
    // refusal named in motivo.
    if (usuario == QLatin1String("CONSULTA"))
        QVERIFY2(erro.contains(motivo) || recusaDeLeitura(erro), qPrintable(erro));
    else
        QVERIFY2(erro.contains(motivo), qPrintable(erro));
}

// This test starts no second copy of the program, so there is no task function to hand over.
QUARVEL_SERVIDOR_TEST_MAIN(TestServidorNovos, nullptr)
#include "tst_servidor_novos.moc"
