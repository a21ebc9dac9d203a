#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "invoice/EmissaoNota.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"
#include "servidor_fixture.h"

namespace {
const QDate kData(2026, 12, 10);

/// A desk: `emite SERVIDOR USUARIO EMPRESA PEDIDO` issues the open invoicing of its order as the
/// issue step does (paper, or NF-e in the NF-e company): it reads the note and the number the
/// step proposes, confirms (one F12), and on a refusal reads again and confirms again. Answers
/// "emitida NUMERO F12S".
int TarefaDaMesa(const QStringList &args)
{
    if (args.size() != 5 || args.at(0) != QLatin1String("emite"))
        return 2;
    try {
        ConnectionParams p;
        p.server = args.at(1);
        p.user = args.at(2);
        p.password = SenhaDaMesa();
        Database::open(p);
        const ChaveNota chave{args.at(3).toInt(), kData, args.at(4).toInt(), 1, 1};
        MesaPronta();
        for (int f12 = 1; f12 <= 200; ++f12) {
            const EmissaoNota::Situacao s = EmissaoNota::le(chave);
            const bool nfe = s.lida.value(QStringLiteral("FLGNFE")).toString().trimmed() == QLatin1String("Sim");
            try {
                if (nfe)
                    EmissaoNota::marcaParaEnvio(chave, s.proximo);
                else
                    EmissaoNota::fatura(chave, s.proximo);
                MesaResponde(QStringLiteral("emitida %1 %2").arg(s.proximo).arg(f12));
                return 0;
            } catch (const DbError &e) {
                const QString t = e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
                if (!t.contains(QStringLiteral("já utilizado")) && !t.contains(QStringLiteral("em uso"))
                    && e.sqlCode() != -913 && !t.contains("update conflicts") && !t.contains("deadlock"))
                    throw;
            }
        }
        MesaResponde(QStringLiteral("desistiu"));
        return 1;
    } catch (const std::exception &e) {
        MesaResponde(QString::fromUtf8(e.what()).simplified());
        return 1;
    }
}
}

/// Twenty desks issue at the same moment, ten paper notes of company 1 and ten NF-e of the NF-e
/// company: no number twice, none skipped, and after a refusal the step proposes a free number
/// (fewer than two confirmations a note on average).
class TestServidorVinte : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void vinteMesasEmitem();

private:
    QVariant valor(const QString &sql) { return m_base.servidor.valueAsSysdba(BaseNoServidor::arquivo(), sql); }
    BaseNoServidor m_base;
};

void TestServidorVinte::initTestCase()
{
    InstalaTratamentoErros();
    if (!m_base.prepara())
        QFAIL(qPrintable(m_base.erro()));
    // Twenty open invoicings, as F4 leaves them.
    QString sql;
    for (int i = 0; i < 10; ++i) {
        sql += QStringLiteral("insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe, AtuEst, IntFin)"
                              " values (1, '2026-12-10', %1, 1, 1, 'Nao Concluido', 0, 'Nao', 'Nao', 'Nao');\n")
                   .arg(6001 + i);
        sql += QStringLiteral("insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe, AtuEst, IntFin)"
                              " values (40, '2026-12-10', %1, 1, 1, 'Nao Concluido', 0, 'Sim', 'Nao', 'Nao');\n")
                   .arg(6101 + i);
    }
    QVERIFY2(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql), qPrintable(m_base.erro()));
}

void TestServidorVinte::vinteMesasEmitem()
{
    const int papel0 = valor("select QtdNfs from GerEmp where CodEmp = 1").toInt();
    const int nfe0 = valor("select QtdNfs from GerEmp where CodEmp = 40").toInt();
    const QString servidor = m_base.servidor.serverText(BaseNoServidor::arquivo());
    std::vector<std::unique_ptr<OutraMesa>> mesas;
    for (int i = 0; i < 20; ++i) {
        mesas.push_back(std::make_unique<OutraMesa>());
        const bool nfe = i % 2 == 1;
        mesas.back()->inicia("emite",
                             {servidor, i % 3 == 0 ? "CAIXA2" : "DEMO", nfe ? "40" : "1", QString::number((nfe ? 6101 : 6001) + i / 2)},
                             m_base.senhaBanco());
    }
    for (auto &m : mesas)
        QVERIFY2(m->esperaPronta(), qPrintable(m->saida()));
    for (auto &m : mesas)
        m->prossegue(); // all at once
    QList<int> papel, nfe;
    int f12s = 0;
    int pior = 0;
    for (int i = 0; i < 20; ++i) {
        QVERIFY2(mesas[i]->termina(), qPrintable(mesas[i]->saida()));
        const QString r = mesas[i]->linhas().filter(QRegularExpression("^emitida ")).value(0);
        QVERIFY2(!r.isEmpty(), qPrintable(mesas[i]->saida()));
        const int numero = r.section(' ', 1, 1).toInt();
        const int vezes = r.section(' ', 2, 2).toInt();
        (i % 2 ? nfe : papel) << numero;
        f12s += vezes;
        pior = qMax(pior, vezes);
    }
    qInfo("twenty desks issued 20 notes with %d confirmations (F12), %.2f a note on average, %d at worst", f12s,
          f12s / 20.0, pior);
    std::sort(papel.begin(), papel.end());
    std::sort(nfe.begin(), nfe.end());
    QList<int> esperado, esperadoNfe;
    for (int i = 1; i <= 10; ++i) {
        esperado << papel0 + i;
        esperadoNfe << nfe0 + i;
    }
    QCOMPARE(papel, esperado); // no duplicate, no gap
    QCOMPARE(nfe, esperadoNfe);
    QVERIFY2(f12s < 40, qPrintable(QString::number(f12s)));
    QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = 1").toInt(), papel0 + 10);
    QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = 40").toInt(), nfe0 + 10);
    QCOMPARE(valor("select count(*) from FatPed where SitFat = 'Faturado' and NumRes between 6001 and 6110").toInt(), 20);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorVinte, TarefaDaMesa)
#include "tst_servidor_vinte.moc"
