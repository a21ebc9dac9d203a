#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/TfmManPar.h"
#include "frame/TfmManPri.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {

/// Two attachments wanted one row at once: the later one is told to try again.
bool conflitoDeGravacao(const DbError &e)
{
    const QString t = e.engineText();
    return e.sqlCode() == -913 || t.contains("update conflicts with concurrent update") || t.contains("deadlock");
}

/// Takes the next number of a counter row (a table of the test's own: the company's note counter
/// moves only by the issue) in a short transaction of its own: the counter goes up by one and
/// the new value comes back. A desk that meets another desk's
/// change of the same row tries again.
int TomaNumeroGerEmp(int *conflitos)
{
    for (;;) {
        try {
            TransactionScope t;
            int numero = -1;
            {
                QSqlQuery q = Database::exec(
                    QStringLiteral("update MesaContador set Valor = Valor + 1 where ID = 1 returning Valor"));
                if (q.next())
                    numero = q.value(0).toInt();
            }
            t.commit();
            return numero;
        } catch (const DbError &e) {
            if (!conflitoDeGravacao(e))
                throw;
            ++*conflitos;
        }
    }
}

/// What the other desk does: `numeros SERVIDOR USUARIO N` takes N numbers, one per line;
/// `parametros SERVIDOR USUARIO CAMPO VALOR` types the value into a field of "Parametros"
/// and saves it.
int TarefaDaMesa(const QStringList &args)
{
    if (args.size() < 4)
        return 2;
    try {
        ConnectionParams p;
        p.server = args.at(1);
        p.user = args.at(2);
        p.password = SenhaDaMesa();
        Database::open(p);
        if (args.at(0) == QLatin1String("numeros")) {
            int conflitos = 0;
            MesaPronta();
            for (int i = 0, n = args.at(3).toInt(); i < n; ++i)
                MesaResponde(QString::number(TomaNumeroGerEmp(&conflitos)));
            MesaResponde(QStringLiteral("conflitos %1").arg(conflitos));
            return 0;
        }
        if (args.at(0) == QLatin1String("emite")) {
            // Issues the open invoicing of a demo release with the number the issue step
            // proposes (the company's counter plus one), as two desks do when they press the
            // button at the same moment.
            const int numRes = args.at(3).toInt();
            const int proposto = Database::scalar(QStringLiteral("select QtdNfs + 1 from GerEmp where CodEmp = 1")).toInt();
            MesaPronta();
            try {
                TransactionScope t;
                Database::exec(QStringLiteral("update FatPed set NroNfs = :n, SitFat = 'Faturado' "
                                              "where CodEmp = 1 and NumRes = :r and SitFat = 'Nao Concluido'"),
                               {{QStringLiteral("n"), proposto}, {QStringLiteral("r"), numRes}});
                t.commit();
                MesaResponde(QStringLiteral("emitida %1").arg(proposto));
            } catch (const DbError &e) {
                MesaResponde(QStringLiteral("recusada %1 %2").arg(proposto).arg(e.engineText().simplified()));
            }
            return 0;
        }
        if (args.at(0) == QLatin1String("parametros") && args.size() == 5) {
            ContextoAtual().codUsu = 32;
            gDireitos = QStringLiteral("SSSSS");
            auto *form = new TfmManPar;
            form->show();
            auto *campo = form->findChild<QLineEdit *>(args.at(3));
            if (!campo)
                return 3;
            campo->setFocus();
            campo->selectAll();
            QTest::keyClicks(campo, args.at(4));
            Respostas::ok();
            QTest::mouseClick(form->bSalvar, Qt::LeftButton);
            for (const Respostas::Mensagem &m : Respostas::mostradas())
                MesaResponde(m.texto());
            delete form;
            Database::close();
            MesaResponde(QStringLiteral("fim"));
            return 0;
        }
    } catch (const std::exception &e) {
        MesaResponde(QString::fromUtf8(e.what()));
        return 1;
    }
    return 2;
}

}

/// Two desks on one server, each a program of its own with its own attachment: what one saves
/// the other does not lose, and a number taken by both at once is never given twice.
class TestServidorMesas : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parametrosEmDuasMesas_data();
    void parametrosEmDuasMesas();
    void numeroTomadoPorDuasMesasNuncaRepete();
    void numeroDaNotaFiscalPorDuasMesas_GerEmpQtdNfs();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    BaseNoServidor m_base;
    QPointer<TfmManPar> m_form;
};

void TestServidorMesas::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    QVERIFY2(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(),
                                         "create table MesaContador (ID integer not null primary key, Valor integer);\n"
                                         "grant select, update on MesaContador to role QUARVEL;\n"
                                         "insert into MesaContador values (1, 7);\n"),
             qPrintable(m_base.erro()));
}

void TestServidorMesas::init()
{
    LimpaGlobais();
    Respostas::limpa();
    ModalRunner::clear();
}

void TestServidorMesas::cleanup()
{
    delete m_form;
    Sai();
    DefineEncerramento({});
    LimpaGlobais();
}

void TestServidorMesas::parametrosEmDuasMesas_data()
{
    QTest::addColumn<QString>("campoDaOutra");
    QTest::addColumn<QString>("valorDaOutra");
    QTest::addColumn<bool>("conflito");
    QTest::newRow("the other desk saves another field") << "EdQtdNot" << "70" << false;
    QTest::newRow("the other desk saves the same field") << "EdQtdLin" << "21" << true;
}

void TestServidorMesas::parametrosEmDuasMesas()
{
    QFETCH(QString, campoDaOutra);
    QFETCH(QString, valorDaOutra);
    QFETCH(bool, conflito);
    // This desk opens "Parametros" and types the item lines...
    QCOMPARE(EntraComo("demo", "demo"), int(QDialog::Accepted));
    gDireitos = "SSSSS";
    m_form = new TfmManPar;
    m_form->show();
    QApplication::setActiveWindow(m_form);
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->EdQtdLin->setFocus();
    m_form->EdQtdLin->selectAll();
    QTest::keyClicks(m_form->EdQtdLin, "25");

    // ...while the other desk, another copy of the program, saves its own change first.
    OutraMesa outra;
    outra.inicia("parametros", {m_base.servidor.serverText(BaseNoServidor::arquivo()), "CAIXA2", campoDaOutra, valorDaOutra},
                 m_base.senhaBanco());
    QVERIFY2(outra.termina(), qPrintable(outra.saida()));
    QCOMPARE(outra.linhas(), (QStringList{"Confirma Alterações", "fim"}));

    Respostas::ok(); // confirm
    if (conflito)
        Respostas::ok(); // the conflict
    QTest::mouseClick(m_form->bSalvar, Qt::LeftButton);
    QVERIFY(!TransactionScope::active());
    if (!conflito) {
        // Each desk wrote only what it changed: nothing is lost.
        QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 25);
        QCOMPARE(valor("select QtdNot from FatPar where ID_FATPAR = 1").toInt(), 70);
        QCOMPARE(m_form->EdQtdNot->text(), QString("70")); // and this desk shows the other's change
    } else {
        // The same field: this desk is told, and the other desk's value stays.
        QCOMPARE(Respostas::ultima().texto(), QString("Registro alterado por outro usuário"));
        QCOMPARE(valor("select QtdLin from FatPar where ID_FATPAR = 1").toInt(), 21);
        QCOMPARE(m_form->FatPar->state(), Query::Edit);
        QCOMPARE(m_form->EdQtdLin->text(), QString("25")); // what was typed stays on the screen
    }
    QVERIFY(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), "update FatPar set QtdLin = 19, QtdNot = 66;"));
}

void TestServidorMesas::numeroTomadoPorDuasMesasNuncaRepete()
{
    const int antes = valor("select Valor from MesaContador where ID = 1").toInt();
    const int porMesa = 40;
    const QString servidor = m_base.servidor.serverText(BaseNoServidor::arquivo());
    OutraMesa a, b;
    a.inicia("numeros", {servidor, "DEMO", QString::number(porMesa)}, m_base.senhaBanco());
    b.inicia("numeros", {servidor, "CAIXA2", QString::number(porMesa)}, m_base.senhaBanco());
    QVERIFY2(a.esperaPronta(), qPrintable(a.saida()));
    QVERIFY2(b.esperaPronta(), qPrintable(b.saida()));
    a.prossegue(); // both at once
    b.prossegue();
    QVERIFY2(a.termina(), qPrintable(a.saida()));
    QVERIFY2(b.termina(), qPrintable(b.saida()));

    QList<int> numeros;
    int conflitos = 0;
    for (const OutraMesa *m : {&a, &b}) {
        int daMesa = 0;
        for (const QString &linha : m->linhas()) {
            if (linha.startsWith("conflitos "))
                conflitos += linha.mid(10).toInt();
            else if (linha != "pronta") {
                numeros << linha.toInt();
                ++daMesa;
            }
        }
        QCOMPARE(daMesa, porMesa);
    }
    qInfo("two desks took %d numbers; the database made them try again %d times", int(numeros.size()), conflitos);
    QSet<int> unicos(numeros.begin(), numeros.end());
    QCOMPARE(unicos.size(), 2 * porMesa); // never the same number twice
    std::sort(numeros.begin(), numeros.end());
    QCOMPARE(numeros.first(), antes + 1);   // and none skipped
    QCOMPARE(numeros.last(), antes + 2 * porMesa);
    QCOMPARE(valor("select Valor from MesaContador where ID = 1").toInt(), antes + 2 * porMesa);
}

/// Two desks issue a note each for company 1 at the same moment, both proposing the same next
/// number: the database gives it to one of them and tells the other, so no two notes share it;
/// the counter ends at that number.
void TestServidorMesas::numeroDaNotaFiscalPorDuasMesas_GerEmpQtdNfs()
{
    // Two open invoicings, as F4 on two released orders makes them.
    QVERIFY(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(),
                                        "update PedLib set SitLib = 'Faturando' where CodEmp = 1 and NumRes in (1001, 1002);"));
    const int antes = valor("select QtdNfs from GerEmp where CodEmp = 1").toInt();
    const QString servidor = m_base.servidor.serverText(BaseNoServidor::arquivo());
    OutraMesa a, b;
    a.inicia("emite", {servidor, "DEMO", "1001"}, m_base.senhaBanco());
    b.inicia("emite", {servidor, "CAIXA2", "1002"}, m_base.senhaBanco());
    QVERIFY2(a.esperaPronta(), qPrintable(a.saida()));
    QVERIFY2(b.esperaPronta(), qPrintable(b.saida()));
    a.prossegue();
    b.prossegue();
    QVERIFY2(a.termina(), qPrintable(a.saida()));
    QVERIFY2(b.termina(), qPrintable(b.saida()));

    QStringList resultados;
    for (const OutraMesa *m : {&a, &b})
        for (const QString &linha : m->linhas())
            if (linha != "pronta")
                resultados << linha;
    QCOMPARE(resultados.size(), 2);
    const int emitidas = int(resultados.filter(QRegularExpression("^emitida ")).size());
    QCOMPARE(emitidas, 1);
    const QString recusa = resultados.filter(QRegularExpression("^recusada ")).value(0);
    QVERIFY2(recusa.contains(QStringLiteral("já utilizado")) || recusa.contains("update conflicts")
                 || recusa.contains("deadlock"),
             qPrintable(recusa));
    const int numero = antes + 1;
    QCOMPARE(valor(QStringLiteral("select count(*) from FatPed where CodEmp = 1 and NroNfs = %1").arg(numero)).toInt(), 1);
    QCOMPARE(valor("select count(*) from FatPed where CodEmp = 1 and SitFat = 'Faturado'").toInt(), 1);
    QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = 1").toInt(), numero);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorMesas, TarefaDaMesa)
#include "tst_servidor_mesas.moc"
