#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "notebase/EmissaoNota.h"
#include "othernotes/EmissaoOutraNota.h"
#include "returns/EntradaDevolucao.h"
#include "rma/NotaRomaneio.h"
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

/// A desk of one family: `familia SERVIDOR USUARIO FAMILIA CHAVE` issues one NF-e of the NF-e
/// company as that family's issue step does: it reads the note and the number the step proposes,
/// confirms (one F12), and on a refusal reads again and confirms again. FAMILIA is "comercial"
/// (CHAVE: the order of an open invoicing), "outra" (the other-type note's operation number),
/// "rma" (the packing list's number) or "devolucao" (the return's SEQDEV on invoice 5960).
/// Answers "emitida NUMERO F12S".
int EmiteFamilia(const QStringList &args)
{
    const QString familia = args.at(3);
    const int chave = args.at(4).toInt();
    for (int f12 = 1; f12 <= 200; ++f12) {
        int numero = 0;
        try {
            if (familia == QLatin1String("comercial")) {
                const ChaveNota c{40, kData, chave, 1, 1};
                numero = EmissaoNota::le(c).proximo;
                EmissaoNota::marcaParaEnvio(c, numero);
            } else if (familia == QLatin1String("outra")) {
                const ChaveNota c{40, QDate(2026, 12, 12), chave};
                const outras::emissao::Situacao s = outras::emissao::le(c);
                numero = s.proximo;
                outras::emissao::fatura(c, numero, outras::emissao::Modo::NFe, s.lida);
            } else if (familia == QLatin1String("rma")) {
                const Romaneio::Chave k{40, QDate(2026, 12, 10), chave};
                const NotaRomaneio::Situacao s = NotaRomaneio::Le(k);
                numero = s.proximo;
                NotaRomaneio::Confirma(k, numero, s.lida);
            } else if (familia == QLatin1String("devolucao")) {
                ChaveNota c{40, QDate(2026, 12, 1), 5960, 1, 1, chave};
                EntradaDevolucao::Lida l = EntradaDevolucao::le(c);
                if (l.sitDev == QLatin1String("Concluido")) {
                    EntradaDevolucao::toma(l, 11);
                    l = EntradaDevolucao::le(c);
                }
                // Numbered already (its confirmation refused): confirmed with its number.
                numero = l.nroNfs;
                if (numero == 0) {
                    numero = EntradaDevolucao::proximoNumero(40, true);
                    EntradaDevolucao::numera(l, numero, true);
                }
                EntradaDevolucao::confirma(EntradaDevolucao::le(c), true);
            } else {
                return 2;
            }
            MesaResponde(QStringLiteral("emitida %1 %2").arg(numero).arg(f12));
            return 0;
        } catch (const DbError &e) {
            const QString t = e.engineText().isEmpty() ? QString::fromUtf8(e.what()) : e.engineText();
            if (!t.contains(QStringLiteral("já utilizado")) && !t.contains(QStringLiteral("em uso"))
                && e.sqlCode() != -913 && !t.contains("update conflicts") && !t.contains("deadlock"))
                throw;
            MesaResponde(QStringLiteral("recusada %1").arg(t.simplified().left(300)));
        }
    }
    MesaResponde(QStringLiteral("desistiu"));
    return 1;
}

int TarefaDasMesas(const QStringList &args)
{
    if (args.size() == 5 && args.at(0) == QLatin1String("familia")) {
        try {
            ConnectionParams p;
            p.server = args.at(1);
            p.user = args.at(2);
            p.password = SenhaDaMesa();
            Database::open(p);
            MesaPronta();
            return EmiteFamilia(args);
        } catch (const std::exception &e) {
            MesaResponde(QString::fromUtf8(e.what()).simplified());
            return 1;
        }
    }
    return TarefaDaMesa(args);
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
    void vinteMesasDeQuatroFamilias();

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

/// Twenty desks of the NF-e company issue at the same moment, five of each family: commercial
/// notes, other-type notes, RMA packing lists' notes and returns' entry notes. The NF-e numbers
/// are the company's, whatever the family: none twice, none skipped (the numbers other notes held
/// already are passed over), every note posted once, and after a refusal the step proposes a free
/// number.
void TestServidorVinte::vinteMesasDeQuatroFamilias()
{
    QString sql;
    for (int i = 0; i < 5; ++i) {
        sql += QStringLiteral("insert into FatPed (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SitFat, NroNfs, FlgNfe, AtuEst, IntFin)"
                              " values (40, '2026-12-10', %1, 1, 1, 'Nao Concluido', 0, 'Sim', 'Nao', 'Nao');\n")
                   .arg(6201 + i);
        sql += QStringLiteral("insert into FatGer (CodEmp, DteGer, NumGer, SitGer, NroNfs, FlgNfe, EnvNfe, AtuEst, IntFin, CodCli,"
                              " TipPfa, CodPfa, UfeGer, CodVen)"
                              " select CodEmp, DteGer, %1, 'Nao Concluido', 0, 'Sim', 'Nao', 'Sim', 'Sim', CodCli, TipPfa, CodPfa,"
                              " UfeGer, CodVen from FatGer where CodEmp = 40 and NumGer = 13;\n"
                              "insert into FatGe2 (CodEmp, DteGer, NumGer, CodClp, CodGru, CodSub, CodPro, DesGe2, CodCfo, ClsIpi,"
                              " CodUnd, QtpGe2, VluGe2)"
                              " select CodEmp, DteGer, %1, CodClp, CodGru, CodSub, CodPro, DesGe2, CodCfo, ClsIpi, CodUnd, QtpGe2,"
                              " VluGe2 from FatGe2 where CodEmp = 40 and NumGer = 13;\n")
                   .arg(9801 + i);
        sql += QStringLiteral("insert into CmpNfs (CodEmp, DteNfs, SeqNfs, SeqOpe, SitNfs, CodTip, CodFor, UfeNfs, FrtNfs, CodPfa,"
                              " TipPfa, ModPfa, AtuEst, IntFin, CodCf1, CodCf2, DesNat)"
                              " select CodEmp, DteNfs, %1, 'VINTE-%1', 'Aguardando Emissao de Nota Fiscal', CodTip, CodFor, UfeNfs,"
                              " FrtNfs, CodPfa, TipPfa, ModPfa, 'Sim', 'Nao', CodCf1, CodCf2, DesNat"
                              " from CmpNfs where CodEmp = 40 and SeqNfs = 11;\n"
                              "insert into CmpNf2 (CodEmp, DteNfs, SeqNfs, SeqNf2, NroNf2, CodEit, CodClp, CodGru, CodSub, CodPro,"
                              " DesNf2, CodCfo, ClsIpi, CodUnd, QtpNf2, VluNf2)"
                              " select CodEmp, DteNfs, %1, SeqNf2, NroNf2, CodEit, CodClp, CodGru, CodSub, CodPro, DesNf2, CodCfo,"
                              " ClsIpi, CodUnd, QtpNf2, VluNf2 from CmpNf2 where CodEmp = 40 and SeqNfs = 11;\n")
                   .arg(9901 + i);
        sql += QStringLiteral("insert into FatDev (CodEmp, DteRes, NumRes, SeqLib, SeqFat, SeqDev, SitDev, CodPfa, TipPfa, FlgNfe,"
                              " NroNfs, CodCli)"
                              " select CodEmp, DteRes, NumRes, SeqLib, SeqFat, %1, 'Concluido', 'DEV-SP', 'Entrada', 'Nao', 0, CodCli"
                              " from FatPed where CodEmp = 40 and NumRes = 5960;\n")
                   .arg(11 + i);
    }
    QVERIFY2(m_base.servidor.runAsSysdba(BaseNoServidor::arquivo(), sql), qPrintable(m_base.erro()));
    // The numbers the twenty notes must take: the first twenty after the counter that no note of
    // any family holds.
    const int contador = valor("select QtdNfs from GerEmp where CodEmp = 40").toInt();
    QList<int> esperado;
    for (int n = contador + 1; esperado.size() < 20; ++n)
        if (valor(QStringLiteral("select count(*) from NFeNumero where CodEmp = 40 and NroNfs = %1").arg(n)).toInt() == 0)
            esperado << n;

    const QString servidor = m_base.servidor.serverText(BaseNoServidor::arquivo());
    const char *const familias[] = {"comercial", "outra", "rma", "devolucao"};
    const int chaves[] = {6201, 9801, 9901, 11};
    std::vector<std::unique_ptr<OutraMesa>> mesas;
    for (int i = 0; i < 20; ++i) {
        mesas.push_back(std::make_unique<OutraMesa>());
        mesas.back()->inicia("familia",
                             {servidor, i % 3 == 0 ? "CAIXA2" : "DEMO", QLatin1String(familias[i % 4]),
                              QString::number(chaves[i % 4] + i / 4)},
                             m_base.senhaBanco());
    }
    for (auto &m : mesas)
        QVERIFY2(m->esperaPronta(), qPrintable(m->saida()));
    for (auto &m : mesas)
        m->prossegue(); // all at once
    QList<int> numeros;
    int f12s = 0;
    int pior = 0;
    for (int i = 0; i < 20; ++i) {
        QVERIFY2(mesas[i]->termina(), qPrintable(mesas[i]->saida()));
        const QString r = mesas[i]->linhas().filter(QRegularExpression("^emitida ")).value(0);
        QVERIFY2(!r.isEmpty(), qPrintable(mesas[i]->saida()));
        numeros << r.section(' ', 1, 1).toInt();
        const int vezes = r.section(' ', 2, 2).toInt();
        f12s += vezes;
        pior = qMax(pior, vezes);
        for (const QString &recusa : mesas[i]->linhas().filter(QRegularExpression("^recusada ")))
            qInfo("%s: %s", familias[i % 4], qPrintable(recusa));
    }
    qInfo("twenty desks of four families issued 20 NF-e with %d confirmations (F12), %.2f a note on average, %d at worst",
          f12s, f12s / 20.0, pior);
    std::sort(numeros.begin(), numeros.end());
    const auto texto = [](const QList<int> &l) {
        QStringList t;
        for (int n : l)
            t << QString::number(n);
        return t.join(QLatin1Char(' '));
    };
    if (numeros != esperado)
        qInfo("issued %s, expected %s", qPrintable(texto(numeros)), qPrintable(texto(esperado)));
    QCOMPARE(numeros, esperado); // no number twice across the families, no gap
    // Refusals here are the company's note counter (GerEmp.QTDNFS), which every family's issue
    // moves in its own transaction: a desk whose update meets another desk's is refused and
    // confirms again. Measured 1.85 and 2.20 a note; the bound catches a proposal that stops
    // reading the registry (each desk would then walk the numbers another family holds).
    QVERIFY2(f12s < 40, qPrintable(QString::number(f12s))); // fewer than two a note
    QCOMPARE(valor("select QtdNfs from GerEmp where CodEmp = 40").toInt(), esperado.last());
    // Every note issued, each posted once.
    QCOMPARE(valor("select count(*) from FatPed where CodEmp = 40 and SitFat = 'Faturado' and NumRes between 6201 and 6205").toInt(), 5);
    QCOMPARE(valor("select count(*) from FatLan where CodEmp = 40 and NumRes between 6201 and 6205").toInt(), 5);
    QCOMPARE(valor("select count(*) from FatGer where CodEmp = 40 and SitGer = 'Faturado' and NumGer between 9801 and 9805").toInt(), 5);
    const int itensOutra = valor("select count(*) from FatGe2 where CodEmp = 40 and NumGer = 13").toInt();
    QCOMPARE(valor("select count(*) from FatGerLan where ID_FatGer between 9801 and 9805 and TipLan = 'ESTOQUE'").toInt(),
             5 * itensOutra);
    QCOMPARE(valor("select count(*) from FinCre where CodEmp = 40 and OriCre = 'FG' and NumRes between 9801 and 9805").toInt(), 5);
    QCOMPARE(valor("select count(*) from CmpNfs where CodEmp = 40 and SitNfs = 'Concluido' and SeqNfs between 9901 and 9905"
                   " and FlgNfe = 'Sim'").toInt(),
             5);
    const int itensRma = valor("select count(*) from CmpNf2 where CodEmp = 40 and SeqNfs = 11").toInt();
    QCOMPARE(valor("select count(*) from CmpNf6 where CodEmp = 40 and SeqNfs between 9901 and 9905 and TipMov = 'Saida'").toInt(),
             5 * itensRma);
    QCOMPARE(valor("select count(*) from FatDev where CodEmp = 40 and NumRes = 5960 and SeqDev between 11 and 15"
                   " and SitDev = 'Devolvido' and FlgNfe = 'Sim'").toInt(),
             5);
}

QUARVEL_SERVIDOR_TEST_MAIN(TestServidorVinte, TarefaDasMesas)
#include "tst_servidor_vinte.moc"
