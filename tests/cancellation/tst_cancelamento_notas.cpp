// The cancellation of issued notes of every family through the NF-e program's stand-in: an
// authorised NF-e cancelled (its event reply checked as the tax authority would), a number never
// sent voided with the note's own year and series, a paper note cancelled by its state alone,
// what the database gives back posted once, and every failure of the program leaving the note
// as it was.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QTest>

#include <functional>
#include <utility>

#include "EsquemaNFe.h"
#include "Respostas.h"
#include "ServidorSocketTeste.h"
#include "TestDatabase.h"
#include "cancelamento_fixture.h"
#include "../nfe/troca_fixture.h"
#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "ContadoresEnvio.h"
#include "cancellation/CancelamentoNota.h"
#include "cancellation/RegistroCancelamento.h"
#include "cancellation/TfmManCno.h"
#include "cancellation/TfmManLn3.h"
#include "controls/FocusColor.h"
#include "controls/PainelAguarde.h"
#include "returns/RegistroDevolucoes.h"
#include "platform/db/Query.h"
#include "frame/TfmConCn1_NFE.h"
#include "notebase/EmissaoNota.h"
#include "invoice/TiposComerciais.h"
#include "nfe/ContratoNFe.h"
#include "nfe/ProgramaNFe.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/files/IniFile.h"
#include "platform/files/Win1252.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"
#include "returns/EntradaDevolucao.h"
#include "rma/DevolucaoRomaneio.h"
#include "rma/RegistroRma.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/EnvioServicoNFe.h"
#include "sending/TfmManCn1_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"
#include "services/NFeUtil.h"
#include "services/SocketNFe.h"

namespace {

QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

const QString kMotivo = QStringLiteral("PEDIDO CANCELADO PELO CLIENTE POR TELEFONE");

/// A family's note of the demo company 40 waiting to be sent (the RMA's is issued in its own
/// world, rmaEmitidoPeloAssistente).
struct NotaDemo
{
    const TipoNota *tipo;
    ChaveNota chave;
};

NotaDemo notaDemo(const QString &familia)
{
    if (familia == QLatin1String("FP"))
        return {&tipoComercial(VarianteNota::NFe), ChaveNota{40, QDate(2026, 12, 12), 2101, 1, 1, 0}};
    if (familia == QLatin1String("FD"))
        return {&EntradaDevolucao::tipo(VarianteNota::NFe), ChaveNota{40, QDate(2026, 12, 14), 5900, 1, 1, 1}};
    QSqlQuery q = Database::exec(QStringLiteral("Select DTEGER, NUMGER From FatGer Where CODEMP = 40 and NRONFS = 4151"));
    q.next();
    return {&tipoOutrasNotas(VarianteNota::NFe), ChaveNota{40, q.value(0).toDate(), q.value(1).toInt(), 0, 0, 0}};
}

QVariant coluna(const NotaDemo &n, const QString &c)
{
    QSqlQuery q = Database::exec(QStringLiteral("Select %1 From %2 Where %3").arg(c, n.tipo->tabela, n.tipo->condicaoChave()),
                                 n.tipo->parametrosChave(n.chave));
    return q.next() ? Database::cleaned(q.value(0)) : QVariant();
}

/// Company 2 of the packing-list world holds both items of its packing list in stock, part of
/// it in the RMA stock (the issue takes from there first).
const char kEstoqueRma[] = R"sql(
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (2, '7', '010', '0001', '00001', 31, 12.5);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDITE, VPFITE) VALUES (2, '7', '010', '0001', '00003', 9, 3);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA, CODTAM, CODCOR) VALUES (2, '7', '010', '0001', '00001', 30, 1, 'UN', 'UN');
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, QTDQTE, QTDRMA, CODTAM, CODCOR) VALUES (2, '7', '010', '0001', '00003', 5, 4, 'UN', 'UN');
)sql";

/// Company 2's stock of both items: "item ordinary/RMA/total; ...".
QString estoqueRma()
{
    QSqlQuery q = Database::exec(QStringLiteral(
        "Select q.CODPRO, q.QTDQTE, q.QTDRMA, i.QTDITE From EstQte q join EstIte i on i.CODEMP = q.CODEMP and"
        " i.CODCLP = q.CODCLP and i.CODGRU = q.CODGRU and i.CODSUB = q.CODSUB and i.CODPRO = q.CODPRO"
        " Where q.CODEMP = 2 Order by q.CODPRO"));
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1 %2/%3/%4").arg(q.value(0).toString().trimmed(), QString::number(q.value(1).toDouble()),
                                                  QString::number(q.value(2).toDouble()), QString::number(q.value(3).toDouble()));
    return linhas.join(QStringLiteral("; "));
}

class Tela : public TelaEnvio
{
public:
    explicit Tela(const NotaDemo &n) : m_nota(n) {}
    void aguarde(const QString &) override {}
    void erro(const QString &texto) override { erros << texto; }
    void atualiza() override {}
    /// The commercial note is completed as the send list does, by keys in its completion
    /// dialog: its delivery state and city typed where the note lacks them.
    bool completa() override
    {
        if (m_nota.tipo->sigla != QLatin1String("FP"))
            return true;
        TfmManCn1_NFE d(*m_nota.tipo, m_nota.chave, nullptr);
        d.show();
        for (auto [caixa, valor] : {std::pair{d.EdId_FinUfe, "35"}, std::pair{d.EdId_FinCie, "1"}}) {
            if (!caixa->text().trimmed().isEmpty())
                continue;
            caixa->setFocus();
            QTest::keyClicks(caixa, QString::fromLatin1(valor));
            QTest::keyClick(caixa, Qt::Key_Tab);
        }
        QTest::keyClick(&d, Qt::Key_F12);
        if (d.Confirmado != QLatin1String("S"))
            erros << QStringLiteral("completude não confirmada");
        return d.Confirmado == QLatin1String("S");
    }
    QStringList erros;

private:
    NotaDemo m_nota;
};

/// The login of the cancellation: its rights of the command, its name and user.
ContextoLogin login(const QString &direitos, const QString &logUsu = QStringLiteral("NFE"))
{
    ContextoLogin c = ContextoAtual();
    c.direitos = direitos;
    c.logUsu = logUsu;
    c.codUsu = 7;
    return c;
}

QByteArray leBytes(const QString &arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Calls back each time the widget is painted.
class Pinturas : public QObject
{
public:
    Pinturas(QWidget *alvo, std::function<void()> aviso) : m_aviso(std::move(aviso)) { alvo->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            m_aviso();
        return false;
    }

private:
    std::function<void()> m_aviso;
};

using cancelamento::procuraPeloNumero;
using cancelamento::respondeCancelamento;

} // namespace

class TestCancelamentoNotas : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
    ContextoLogin m_contexto;
    QString m_direitos;

    /// The note sent through the one send road of every family and authorised by the stand-in.
    bool envia(const NotaDemo &n)
    {
        Tela tela(n);
        Respostas::sim(); // Confirma envio para emissão da NFe ?
        Respostas::nao(); // Confirma impressão da DANFE ?
        const EnvioVenda::Resultado r = EnviaNFe(*n.tipo, n.chave, EnvioVenda::kNormal, tela, 7);
        ModalRunner::clear();
        Respostas::limpa();
        if (r.desfecho != EnvioVenda::Desfecho::Autorizada)
            qWarning("%s", qPrintable(r.mensagem + tela.erros.join('\n')));
        return r.desfecho == EnvioVenda::Desfecho::Autorizada;
    }

    /// The RMA note: in the packing-list world (company 2 with stock of its items), a packing
    /// list whose profile posts stock typed in its editor and issued by the note wizard as a
    /// clerk does it, by keys.
    NotaDemo rmaEmitidoPeloAssistente()
    {
        m_pastas.reset();
        m_db.reset();
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture) + QString::fromUtf8(rmaEnvio::kEnvio)
                                                         + QString::fromUtf8(kEstoqueRma));
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        ContextoLogin &c = ContextoAtual();
        c.codEmp = 2;
        c.ufEmp = QStringLiteral("SP");
        c.logUsu = QStringLiteral("ROMANA");
        c.flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
        rmaEnvio::emitePeloAssistente(QStringLiteral("TRANSPORTES RAPIDOS"));
        ModalRunner::clear();
        Respostas::limpa();
        QSqlQuery q = Database::exec(QStringLiteral("Select DTENFS, SEQNFS From CmpNfs Where CODEMP = 2 and NRONFS = 1"));
        q.next();
        return {&tipoEnvioRma(), ChaveNota{2, q.value(0).toDate(), q.value(1).toInt(), 0, 0, 0}};
    }

    /// The NF-e service of this test (a local server), the family's cancellations sent to it.
    void apontaServico(const ServidorSocketTeste &servidor)
    {
        Database::exec(QStringLiteral("update FatPar set ENVIO_SERVICO = 'S'"));
        IniFile cfg = m_pastas->configIni();
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("IP"), QStringLiteral("127.0.0.1"));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("PORTA"), QString::number(servidor.porta()));
        cfg.writeString(QStringLiteral("SERVNFE"), QStringLiteral("CONECTAR"), QStringLiteral("Sim"));
        SocketNFePrincipal().CliSocket->abort();
        SocketNFePrincipal().ConfiguraSocketNFe();
        CancelamentoNota::defineServico(&EnvioServicoNFe::envia);
    }

    /// What the NF-e service does with a cancellation request: the event through the NF-e
    /// program (the stand-in). The reply's file name.
    QString servicoCancela(const NotaDemo &n)
    {
        const int numero = coluna(n, "NRONFS").toInt();
        const QString chave = coluna(n, "SEQNFE").toString();
        const QString xml = QDir::toNativeSeparators(QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(numero, chave)));
        nfe::ProgramaNFe p;
        const nfe::ResultadoNFe x =
            p.executa(nfe::Verbo::Cancela, numero, chave, nfe::pedidoCancelamento(xml, kMotivo));
        if (x.situacao != nfe::Situacao::Respondida)
            qWarning("%s", qPrintable(x.mensagem + x.linhasErro.join('\n')));
        return nfe::nomeCancelamento(numero, chave);
    }

private slots:
    void initTestCase()
    {
        m_contexto = ContextoAtual();
        m_direitos = gDireitos;
        registraTiposComerciais();
        registraOutrasNotas();
        registraDevolucoes();
        registraRma();
        registraCancelamento();
    }
    void init()
    {
        qunsetenv(nfe::kVariavelResultado);
        m_db = std::make_unique<TestDatabase>(true);
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        CancelamentoNota::defineExecutor({});
    }
    void cleanup()
    {
        CancelamentoNota::defineExecutor({});
        CancelamentoNota::defineServico({});
        SocketNFePrincipal().CliSocket->abort();
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        ContextoAtual() = m_contexto;
        gDireitos = m_direitos;
    }

    // An authorised NF-e of each family: the event reply is valid and signed, the note holds it
    // with its protocol, the reason and who cancelled it.
    // Through the NF-e service (FatPar.ENVIO_SERVICO "S"): the request leaves under the family's
    // kind and the note stays issued with the reason; the service's answer naming the event's
    // reply cancels it.
    void cancelaAutorizada_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<bool>("servico");
        QTest::newRow("comercial, programa") << "FP" << false;
        QTest::newRow("outras notas, programa") << "FG" << false;
        QTest::newRow("devolução, programa") << "FD" << false;
        QTest::newRow("RMA, programa") << "CN" << false;
        QTest::newRow("comercial, serviço") << "FP" << true;
        QTest::newRow("outras notas, serviço") << "FG" << true;
        QTest::newRow("devolução, serviço") << "FD" << true;
    }
    void cancelaAutorizada()
    {
        QFETCH(QString, familia);
        QFETCH(bool, servico);
        const NotaDemo n = familia == QLatin1String("CN") ? rmaEmitidoPeloAssistente() : notaDemo(familia);
        const QString estoqueEmitido = familia == QLatin1String("CN") ? estoqueRma() : QString();
        QVERIFY(envia(n));
        QCOMPARE(TestKit::contadoresDivergem(*n.tipo), QString());
        if (!servico) {
            const CancelamentoNota::Resultado r =
                CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
            QVERIFY2(r.feito, qPrintable(r.mensagem + r.linhasErro.join('\n')));
        } else {
            ServidorSocketTeste servidor;
            apontaServico(servidor);
            int execucoes = 0;
            CancelamentoNota::defineExecutor([&execucoes](auto &&...) {
                ++execucoes;
                return nfe::Execucao{};
            });
            const CancelamentoNota::Resultado r =
                CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
            QVERIFY2(r.enviado && !r.feito, qPrintable(r.mensagem));
            QVERIFY2(r.mensagem.startsWith(QStringLiteral("Pedido enviado")), qPrintable(r.mensagem));
            QCOMPARE(execucoes, 0);
            const QByteArray esperado = QStringLiteral("FATURA||%1||%2||3||")
                                            .arg(n.tipo->servicoCancelamento, coluna(n, n.tipo->colunaId).toString())
                                            .toLatin1();
            QVERIFY(servidor.esperaBytes(esperado.size()));
            QCOMPARE(servidor.recebidos(), esperado);
            // Until the service answers the note is issued, with the reason and who asked.
            QCOMPARE(coluna(n, n.tipo->colunaSituacao).toString(),
                     familia == QLatin1String("FD") ? QStringLiteral("Devolvido") : QStringLiteral("Faturado"));
            QCOMPARE(coluna(n, n.tipo->colunasMotivo.first()).toString(), kMotivo);
            QVERIFY(coluna(n, "DTECAN").isNull());
            CancelamentoNota::defineExecutor({});
            const QString resposta = servicoCancela(n);
            Respostas::ok(); // "Nota Fiscal ... cancelada"
            servidor.responde(QStringLiteral("ORDAVIA||%1||%2||").arg(n.tipo->servicoCancelamento, resposta).toUtf8());
            QTRY_COMPARE(coluna(n, n.tipo->colunaSituacao).toString(), QStringLiteral("Cancelado"));
            QTRY_COMPARE(Respostas::mostradas().size(), 1);
            QVERIFY2(Respostas::ultima().texto().contains(QStringLiteral("cancelada")), qPrintable(Respostas::ultima().texto()));
        }
        QCOMPARE(TestKit::contadoresDivergem(*n.tipo), QString());
        QCOMPARE(coluna(n, n.tipo->colunaSituacao).toString(), QStringLiteral("Cancelado"));
        QCOMPARE(coluna(n, "USUCAN").toInt(), 7);
        QCOMPARE(coluna(n, "DTECAN").toDate(), QDate::currentDate());
        QCOMPARE(coluna(n, n.tipo->colunasMotivo.first()).toString(), kMotivo);
        QCOMPARE(coluna(n, "NFETHCANC").toInt(), 1);
        QCOMPARE(coluna(n, "PRCNFE").toString().size(), 15);
        const QByteArray xml = coluna(n, "ARQNFECANC").toByteArray();
        const QString falhas = (esquema::valida(xml, QStringLiteral("procEventoCancNFe_v1.00.xsd"))
                                + esquema::verificaAssinaturas(xml))
                                   .join('\n');
        QVERIFY2(!xml.isEmpty() && falhas.isEmpty(), qPrintable(falhas));
        QVERIFY(xml.contains(coluna(n, "SEQNFE").toString().toLatin1()));
        if (familia == QLatin1String("CN")) {
            // The packing list's stock given back once: one reversal line per line its issue
            // posted, and the stock (ordinary and RMA) as it was before the issue.
            auto movimentos = [&n](const char *tipo) {
                return Database::scalar(QStringLiteral("Select Count(*) From CmpNf6 Where CODEMP = :E and DTENFS = :D and"
                                                       " SEQNFS = :S and TIPMOV = :T"),
                                        {{QStringLiteral("E"), n.chave.codEmp}, {QStringLiteral("D"), n.chave.dteRes},
                                         {QStringLiteral("S"), n.chave.numRes}, {QStringLiteral("T"), QString::fromLatin1(tipo)}})
                    .toInt();
            };
            QCOMPARE(movimentos("Saida"), 2);
            QCOMPARE(movimentos("Estorno"), movimentos("Saida"));
            QCOMPARE(estoqueEmitido, QStringLiteral("00001 29/0/29; 00003 5/2/7"));
            QCOMPARE(estoqueRma(), QStringLiteral("00001 30/1/31; 00003 5/4/9"));
        }
        // A second cancellation is refused before anything runs.
        const CancelamentoNota::Resultado de2 = CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
        QVERIFY(!de2.feito);
        QCOMPARE(de2.mensagem, QStringLiteral("Nota Fiscal já Cancelada."));
    }

    // A number never sent: voided with the note's own year and series, the note cancelled
    // without a cancellation protocol.
    void inutilizaNaoEnviada_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("numero");
        QTest::newRow("comercial") << "FP" << 101;
        QTest::newRow("outras notas") << "FG" << 4151;
        QTest::newRow("devolução") << "FD" << 5900;
    }
    void inutilizaNaoEnviada()
    {
        QFETCH(QString, familia);
        QFETCH(int, numero);
        const NotaDemo n = notaDemo(familia);
        const QDate emissao = coluna(n, n.tipo->colunaEmissao).toDate();
        QCOMPARE(TestKit::contadoresDivergem(*n.tipo), QString());
        const CancelamentoNota::Resultado r = CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
        QVERIFY2(r.feito, qPrintable(r.mensagem + r.linhasErro.join('\n')));
        // The number voided leaves the waiting notes, and their counters follow.
        QCOMPARE(TestKit::contadoresDivergem(*n.tipo), QString());
        const QByteArray xml = leBytes(QDir(m_pastas->retorno).filePath(QStringLiteral("%1 INUTILIZADA - NF-e.xml").arg(numero)));
        QVERIFY2(esquema::valida(xml, QStringLiteral("procInutNFe_v4.00.xsd")).isEmpty(), xml.constData());
        // The note's own year and series, the reason as typed.
        for (const QString &trecho : {QStringLiteral("<ano>%1</ano>").arg(emissao.year() % 100, 2, 10, QLatin1Char('0')),
                                      QStringLiteral("<serie>1</serie>"), QStringLiteral("<nNFIni>%1</nNFIni>").arg(numero),
                                      QStringLiteral("<xJust>%1</xJust>").arg(kMotivo)})
            QVERIFY2(xml.contains(trecho.toUtf8()), qPrintable(trecho));
        QCOMPARE(coluna(n, n.tipo->colunaSituacao).toString(), QStringLiteral("Cancelado"));
        QCOMPARE(coluna(n, "NFETHCANC").toInt(), 1);
        QCOMPARE(coluna(n, "RETNFE").toString(), QStringLiteral("Inutilizado o numero da NF-e"));
        QVERIFY(coluna(n, "PRCNFE").isNull());
    }

    // Through the service, what does not cancel: its refusal shown as it came, a name that is
    // not a file of the reply folder, another note's event, a note never sent (never voided
    // through the service, nothing sent). The note stays as it was.
    void servicoNaoConfirma_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("recusa do serviço") << "recusa" << "Rejeicao: prazo de cancelamento superior";
        QTest::newRow("fora da pasta") << "caminho" << "../retorno/x.xml";
        QTest::newRow("evento de outra nota") << "outra" << "não é o cancelamento de uma nota autorizada";
        QTest::newRow("nunca enviada") << "naoEnviada" << "não foi enviada ao SEFAZ";
    }
    void servicoNaoConfirma()
    {
        QFETCH(QString, caso);
        QFETCH(QString, trecho);
        const NotaDemo n = notaDemo("FP");
        if (caso != QLatin1String("naoEnviada"))
            QVERIFY(envia(n));
        ServidorSocketTeste servidor;
        apontaServico(servidor);
        const CancelamentoNota::Resultado r = CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
        if (caso == QLatin1String("naoEnviada")) {
            QVERIFY(!r.enviado && !r.feito);
            QVERIFY2(r.mensagem.contains(trecho), qPrintable(r.mensagem));
            QTest::qWait(0);
            QVERIFY(servidor.recebidos().isEmpty());
            QVERIFY(coluna(n, "OB1CAN").toString().isEmpty());
            QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
            return;
        }
        QVERIFY2(r.enviado, qPrintable(r.mensagem));
        QVERIFY(servidor.esperaBytes(QByteArrayLiteral("FATURA||FATPED_CANCELA||").size()));
        QString texto = QStringLiteral("501 - Rejeicao: prazo de cancelamento superior ao previsto na legislacao");
        if (caso == QLatin1String("caminho")) {
            // A file that exists beside the reply folder, named with a folder part.
            QFile f(QDir(m_pastas->raiz.path()).filePath(QStringLiteral("x.xml")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<chNFe>" + coluna(n, "SEQNFE").toString().toLatin1() + "</chNFe><cStat>135</cStat><nProt>135260000000001</nProt>");
            texto = QStringLiteral("../retorno/x.xml");
        } else if (caso == QLatin1String("outra")) {
            // The event of another authorised note of the company, in the reply folder.
            const NotaDemo g = notaDemo("FG");
            QVERIFY(envia(g));
            texto = servicoCancela(g);
        }
        Respostas::ok();
        servidor.responde(QStringLiteral("ORDAVIA||FATPED_CANCELA||%1||").arg(texto).toUtf8());
        QTRY_COMPARE(Respostas::mostradas().size(), 1);
        QVERIFY2(Respostas::ultima().texto().contains(trecho), qPrintable(Respostas::ultima().texto()));
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        QVERIFY(coluna(n, "PRCNFE").isNull());
        QVERIFY(coluna(n, "ARQNFECANC").isNull());
        QVERIFY(coluna(n, "DTECAN").isNull());
    }

    // What stops a cancellation before the program runs, the note left as it was.
    void recusas_data()
    {
        QTest::addColumn<QString>("direitos");
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem a letra") << "SSN" << "NFE" << kMotivo << "Usuario Não Possui Acesso a Opcão.";
        QTest::newRow("sem direitos") << "" << "NFE" << kMotivo << "Usuario Não Possui Acesso a Opcão.";
        QTest::newRow("login de suporte") << "SSSSS" << "TECNICA" << kMotivo << "Usuario Não Possui Acesso a Opcão.";
        QTest::newRow("sem motivo") << "SSS" << "NFE" << "   "
                                    << "Obrigatório informar motivo do cancelamento. Informe e tente novamente.";
        QTest::newRow("motivo curto") << "SSS" << "NFE" << "CLIENTE DESIST"
                                      << "Necessário observação com no mínimo 15 caracteres. Verifique e tente novamente.";
    }
    void recusas()
    {
        QFETCH(QString, direitos);
        QFETCH(QString, usuario);
        QFETCH(QString, motivo);
        QFETCH(QString, mensagem);
        int execucoes = 0;
        CancelamentoNota::defineExecutor([&execucoes](auto &&...) {
            ++execucoes;
            return nfe::Execucao{};
        });
        const NotaDemo n = notaDemo("FP");
        const CancelamentoNota::Resultado r = CancelamentoNota::cancela(*n.tipo, n.chave, {motivo}, login(direitos, usuario));
        QVERIFY(!r.feito);
        QCOMPARE(r.mensagem, mensagem);
        QCOMPARE(execucoes, 0);
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
    }

    // Each failure of the NF-e program: shown, the note as it was (state, protocol, XML).
    void falhaDoPrograma_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("trecho");
        QTest::newRow("não executa") << "naoInicia" << "Não foi possível executar o programa da NF-e";
        QTest::newRow("tempo esgotado") << "tempo" << "não terminou";
        QTest::newRow("sem resposta") << "nada" << "sem deixar resposta";
        QTest::newRow("resposta antiga") << "antiga" << "sem deixar resposta";
        QTest::newRow("arquivo de erro") << "erro" << "Rejeicao: prazo de cancelamento superior";
        QTest::newRow("resposta de outra nota") << "outraChave" << "não é o cancelamento da Nota Fiscal";
    }
    void falhaDoPrograma()
    {
        QFETCH(QString, caso);
        QFETCH(QString, trecho);
        const NotaDemo n = notaDemo("FP");
        QVERIFY(envia(n));
        const QString chave = coluna(n, "SEQNFE").toString();
        const QString resposta = QDir(m_pastas->retorno).filePath(nfe::nomeCancelamento(101, chave));
        auto escreve = [](const QString &arquivo, const QByteArray &bytes) {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        const QByteArray evento = "<procEventoNFe><retEvento><infEvento><cStat>135</cStat><chNFe>%1</chNFe>"
                                  "<dhRegEvento>2026-12-16T10:00:00-03:00</dhRegEvento><nProt>135260000000001</nProt>"
                                  "</infEvento></retEvento><dhRecbto>2026-12-16T10:00:00-03:00</dhRecbto></procEventoNFe>\n";
        if (caso == QLatin1String("antiga"))
            escreve(resposta, QString::fromLatin1(evento).arg(chave).toLatin1()); // an earlier run's reply
        CancelamentoNota::defineExecutor([&](const QString &, const QStringList &, const QString &,
                                             const QProcessEnvironment &, int) {
            nfe::Execucao e;
            e.estado = nfe::Execucao::Terminou;
            if (caso == QLatin1String("naoInicia")) {
                e.estado = nfe::Execucao::NaoIniciou;
                e.erro = QStringLiteral("arquivo não encontrado");
            } else if (caso == QLatin1String("tempo")) {
                e.estado = nfe::Execucao::TempoEsgotado;
            } else if (caso == QLatin1String("erro")) {
                escreve(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-CN101.txt")),
                        "501 - Rejeicao: prazo de cancelamento superior ao previsto na legislacao\r\n");
            } else if (caso == QLatin1String("outraChave")) {
                QString outra = chave;
                outra[30] = outra[30] == QLatin1Char('9') ? QLatin1Char('8') : QLatin1Char('9');
                escreve(resposta, QString::fromLatin1(evento).arg(outra).toLatin1());
            }
            return e;
        });
        const QVariant protocolo = coluna(n, "PRONFE");
        const CancelamentoNota::Resultado r = CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
        QVERIFY(!r.feito);
        QVERIFY2(r.mensagem.contains(trecho), qPrintable(r.mensagem));
        QVERIFY2(r.mensagem.contains(QStringLiteral("continua como estava")), qPrintable(r.mensagem));
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        QCOMPARE(coluna(n, "PRONFE"), protocolo);
        QVERIFY(coluna(n, "PRCNFE").isNull());
        QVERIFY(coluna(n, "ARQNFECANC").isNull());
        QVERIFY(coluna(n, "DTECAN").isNull());
    }

    // A paper note: its state alone, no program run; the stock and the receivable its issue
    // posted given back once.
    void papelEstornaUmaVez()
    {
        int execucoes = 0;
        CancelamentoNota::defineExecutor([&execucoes](auto &&...) {
            ++execucoes;
            return nfe::Execucao{};
        });
        // A demo order of the paper company released for invoicing (the database makes its
        // invoicing), then issued by the issue step's own code: FAT_LANCA posts it.
        const ChaveNota chave{1, QDate(2026, 12, 10), 1002, 1, 1, 0};
        Database::exec(QStringLiteral("Update PedLib Set PEDTIP = 1, SITLIB = 'Faturando' Where CODEMP = 1 and NUMRES = 1002"));
        const QString produto = QStringLiteral(" From FatPe2 i Where i.CODEMP = 1 and i.NUMRES = 1002 and i.SEQFAT = 1");
        const double quantidade = Database::scalar(QStringLiteral("Select Sum(i.QTPPE2)") + produto).toDouble();
        QVERIFY(quantidade > 0);
        auto estoque = [&produto] {
            return Database::scalar(QStringLiteral("Select Coalesce(Sum(e.QTDQTE), 0) From EstQte e Where Exists (Select 1")
                                    + produto
                                    + QStringLiteral(" and e.CODEMP = Coalesce(NullIf(i.CODEIT, 0), i.CODEMP) and"
                                                     " e.CODCLP = i.CODCLP and e.CODGRU = i.CODGRU and e.CODSUB = i.CODSUB"
                                                     " and e.CODPRO = i.CODPRO)"))
                .toDouble();
        };
        const double antes = estoque();
        EmissaoNota::fatura(chave, EmissaoNota::le(chave).proximo);
        QCOMPARE(estoque(), antes - quantidade);
        const NotaDemo n{&tipoComercial(VarianteNota::Papel), chave};
        const CancelamentoNota::Resultado r = CancelamentoNota::cancela(*n.tipo, n.chave, {kMotivo}, login(QStringLiteral("SSS")));
        QVERIFY2(r.feito, qPrintable(r.mensagem));
        QCOMPARE(execucoes, 0);
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Cancelado"));
        QVERIFY(coluna(n, "NFETHCANC").isNull());
        QCOMPARE(estoque(), antes);
        QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FinCre Where CODEMP = 1 and NUMRES = 1002 and"
                                                 " SITCRE = 'Cancelado'"))
                     .toInt(),
                 1);
        QCOMPARE(Database::scalar(QStringLiteral("Select Count(*) From FinCrp p Join FinCre c On c.ID_FINCRE = p.ID_FINCRE"
                                                 " Where c.CODEMP = 1 and c.NUMRES = 1002 and p.SLDCRP <> 0"))
                     .toInt(),
                 0);
        // The reversal is done once, whatever runs it again.
        Database::exec(QStringLiteral("Execute Procedure FAT_ESTORNA (1, '2026-12-10', 1002, 1, 1)"));
        QCOMPARE(estoque(), antes);
    }

    // The confirmation question names what the family's database gives back.
    void pergunta_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("linha");
        QTest::newRow("comercial") << "FP" << " . Entrada em estoque dos itens;";
        QTest::newRow("outras notas") << "FG" << "O estoque lançado pela nota será estornado.";
        QTest::newRow("devolução") << "FD" << "As quantidades devolvidas voltarão aos itens da nota de venda.";
    }
    void pergunta()
    {
        QFETCH(QString, familia);
        QFETCH(QString, linha);
        const NotaDemo n = notaDemo(familia);
        const auto lida = CancelamentoNota::le(*n.tipo, n.chave);
        QVERIFY(lida);
        const QString p = CancelamentoNota::pergunta(*n.tipo, *lida);
        if (familia == QLatin1String("FP")) {
            // The commercial note's own switches tell which lines apply (perguntaComercial).
            QCOMPARE(lida->estornos, (QList<bool>{coluna(n, "ATUEST").toString().trimmed() == QLatin1String("Sim"),
                                                  coluna(n, "INTFIN").toString().trimmed() == QLatin1String("Sim")}));
            QCOMPARE(p.contains(linha), lida->estornos.value(0));
            QVERIFY2(p.startsWith(QStringLiteral("Deseja realmente cancelar a nota fiscal ?")), qPrintable(p));
        } else {
            QVERIFY2(p.contains(linha), qPrintable(p));
            QVERIFY2(p.startsWith(QStringLiteral("Deseja realmente cancelar a nota fiscal ?\n \n Ao confirmar ocorrerão os seguintes lançamentos:")),
                     qPrintable(p));
        }
        QVERIFY2(p.contains(QStringLiteral("da NF-e será inutilizado no SEFAZ.")), qPrintable(p));
    }
    // The commercial note's question names the stock line when the note moved stock and the
    // receivables line when it posted them, each in its place, in the words the clerks know.
    void perguntaComercial_data()
    {
        QTest::addColumn<bool>("atuEst");
        QTest::addColumn<bool>("intFin");
        QTest::addColumn<QString>("esperada");
        const QString titulo = QStringLiteral("Deseja realmente cancelar a nota fiscal ?");
        const QString cabeca = QStringLiteral("\n \n Ao confirmar ocorrerão os seguintes lançamentos:");
        const QString estoque = QStringLiteral(" . Entrada em estoque dos itens;");
        const QString titulos = QStringLiteral(" . Cancelamento do titulos a receber.");
        QTest::newRow("estoque e títulos") << true << true
                                           << titulo + cabeca + "\n \n" + estoque + "\n \n" + titulos;
        QTest::newRow("só estoque") << true << false << titulo + cabeca + "\n \n" + estoque + "\n \n";
        QTest::newRow("só títulos") << false << true << titulo + cabeca + "\n \n" + "\n \n" + titulos;
        QTest::newRow("nenhum") << false << false << titulo + "\n \n\n \n";
    }
    void perguntaComercial()
    {
        QFETCH(bool, atuEst);
        QFETCH(bool, intFin);
        QFETCH(QString, esperada);
        CancelamentoNota::Nota n;
        n.numero = 101;
        n.flgNfe = QStringLiteral("Nao");
        n.estornos = {atuEst, intFin};
        QCOMPARE(CancelamentoNota::pergunta(tipoComercial(VarianteNota::NFe), n), esperada);
    }
    // The dialog by keys: the reason in its lines, the two questions, the number typed again;
    // a note is changed only when every answer goes on.
    void dialogoPorTeclas_data()
    {
        QTest::addColumn<QString>("segunda");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("cancela");
        QTest::newRow("confirmado") << "sim" << "101" << true;
        QTest::newRow("segunda pergunta não") << "nao" << "" << false;
        QTest::newRow("número de outra nota") << "sim" << "102" << false;
    }
    void dialogoPorTeclas()
    {
        QFETCH(QString, segunda);
        QFETCH(QString, numero);
        QFETCH(bool, cancela);
        gDireitos = QStringLiteral("SSSSS");
        const NotaDemo n = notaDemo("FP");
        TfmManCno d(*n.tipo, n.chave);
        d.show();
        QTest::keyClicks(d.EdObCan.at(0), "pedido cancelado");
        QTest::keyClicks(d.EdObCan.at(4), "pelo cliente");
        QCOMPARE(d.EdObCan.at(0)->text(), QStringLiteral("PEDIDO CANCELADO"));
        Respostas::digita(QStringLiteral("SIM"));
        Respostas::digita(segunda == QLatin1String("sim") ? QStringLiteral("SIM") : QStringLiteral("NAO"));
        if (!numero.isEmpty())
            ModalRunner::enqueue([numero](QDialog *dlg) {
                auto *c = qobject_cast<TfmConCn1_NFE *>(dlg);
                QVERIFY(c);
                // The number is typed again under the notes' cancellation caption.
                QCOMPARE(c->windowTitle(), QStringLiteral("Notas fiscais (Comercial)  - Cancelamento"));
                // ... read whole on the title bar (bold there, beside the icon and the buttons).
                QFont negrito = c->font();
                negrito.setBold(true);
                QVERIFY2(c->width() >= QFontMetrics(negrito).horizontalAdvance(c->windowTitle()) + 100,
                         qPrintable(QString::number(c->width())));
                QTest::keyClicks(c->EdNroNfs, numero);
                if (numero != QLatin1String("101"))
                    Respostas::ok(); // "No. de nota fiscal informado incorreto."
                QTest::keyClick(c, Qt::Key_F12);
                if (c->isVisible()) // another note's number: refused on the box, then left
                    QTest::keyClick(c, Qt::Key_Escape);
            });
        QTest::keyClick(&d, Qt::Key_F12);
        QVERIFY2(ModalRunner::pending() == 0, qPrintable(Respostas::ultima().texto()));
        QCOMPARE(d.cancelada(), cancela);
        QCOMPARE(coluna(n, "SITFAT").toString(), cancela ? QStringLiteral("Cancelado") : QStringLiteral("Faturado"));
        if (cancela) {
            QCOMPARE(coluna(n, "OB1CAN").toString(), QStringLiteral("PEDIDO CANCELADO"));
            QVERIFY(coluna(n, "OB2CAN").toString().isEmpty());
            QCOMPARE(coluna(n, "OB5CAN").toString(), QStringLiteral("PELO CLIENTE"));
            const QByteArray xml = leBytes(QDir(m_pastas->retorno).filePath(QStringLiteral("101 INUTILIZADA - NF-e.xml")));
            QVERIFY2(xml.contains("<xJust>PEDIDO CANCELADO    PELO CLIENTE</xJust>"), xml.constData());
        }
        gDireitos.clear();
    }
    // A reason refused in the dialog is told under its own caption as a notice, the note stays
    // as it was and the first reason line takes the focus.
    void motivoRecusadoNoDialogo_data()
    {
        QTest::addColumn<QString>("motivo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("em branco") << "     " << "Obrigatório informar motivo do cancelamento. Informe e tente novamente.";
        QTest::newRow("14 caracteres") << "cliente desist"
                                       << "Necessário observação com no mínimo 15 caracteres. Verifique e tente novamente.";
    }
    void motivoRecusadoNoDialogo()
    {
        QFETCH(QString, motivo);
        QFETCH(QString, mensagem);
        gDireitos = QStringLiteral("SSSSS");
        const NotaDemo n = notaDemo("FP");
        TfmManCno d(*n.tipo, n.chave);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.EdObCan.at(0), motivo);
        Respostas::ok();
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Validação da observação"));
        QCOMPARE(Respostas::ultima().texto(), mensagem);
        QVERIFY(!d.cancelada());
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.EdObCan.at(0)));
        gDireitos.clear();
    }
    // The dialog's wait panel shows each step of the run in its turn, each painted before the
    // next (the program's run among them, the dialog held while it runs); it is gone when
    // the dialog closes.
    void passosNoPainel_data()
    {
        QTest::addColumn<bool>("enviada");
        QTest::addColumn<QStringList>("passos");
        const QString verificando = QStringLiteral("Aguarde. Verificando status do serviço.");
        const QString atualizando = QStringLiteral("Aguarde. Atualizando dados da NF.");
        QTest::newRow("cancelamento") << true
                                      << QStringList{verificando, "(programa)", "Aguarde. Transmitindo arquivo de cancelamento.",
                                                     atualizando};
        QTest::newRow("inutilização") << false
                                      << QStringList{verificando, "Aguarde. Preparando arquivo de envio",
                                                     "Aguarde. Enviando ao SeFaz Inutilização.", "(programa)",
                                                     "Aguarde. Transmissão concluida.", atualizando};
    }
    void passosNoPainel()
    {
        QFETCH(bool, enviada);
        QFETCH(QStringList, passos);
        const NotaDemo n = notaDemo("FP");
        if (enviada)
            QVERIFY(envia(n));
        gDireitos = QStringLiteral("SSSSS");
        TfmManCno d(*n.tipo, n.chave);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // What the clerk sees: each new text of the panel as it is painted (the panel is painted
        // again while the program runs), and the program's run.
        QStringList vistos;
        QString pintado;
        Pinturas pinturas(d.pnMensag, [&] {
            if (d.pnMensag->text() != pintado)
                vistos << (pintado = d.pnMensag->text());
        });
        CancelamentoNota::defineExecutor([&](const QString &programa, const QStringList &argumentos, const QString &pasta,
                                             const QProcessEnvironment &ambiente, int espera) {
            vistos << (d.pnMensag->isVisible() ? QStringLiteral("(programa)") : QStringLiteral("(programa sem painel)"));
            return ExecutaPrograma(programa, argumentos, pasta, ambiente, espera);
        });
        QTest::keyClicks(d.EdObCan.at(0), "pedido cancelado pelo cliente");
        Respostas::digita(QStringLiteral("SIM"));
        Respostas::digita(QStringLiteral("SIM"));
        ModalRunner::enqueue([](QDialog *dlg) {
            auto *c = qobject_cast<TfmConCn1_NFE *>(dlg);
            QVERIFY(c);
            QTest::keyClicks(c->EdNroNfs, "101");
            QTest::keyClick(c, Qt::Key_F12);
        });
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(ModalRunner::pending(), 0);
        QVERIFY2(d.cancelada(), qPrintable(Respostas::ultima().texto()));
        QVERIFY2(vistos == passos, qPrintable(vistos.join(" | ")));
        QVERIFY(!d.pnMensag->isVisible());
        QVERIFY(d.isEnabled());
        gDireitos.clear();
    }
    // Through the NF-e service, the refusals in the service's own words, each a warning under
    // its own caption: an authorised note whose XML is not in the reply folder (after the
    // questions), a note that is not there (before them). Nothing is sent, the note stays.
    void servicoRecusaComTitulo_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("XML autorizado ausente") << "semXml" << "Cancelamento NFe";
        QTest::newRow("nota ausente") << "semNota" << "Cancelamento de NFe";
    }
    void servicoRecusaComTitulo()
    {
        QFETCH(QString, caso);
        QFETCH(QString, titulo);
        const NotaDemo n = notaDemo("FP");
        ChaveNota chave = n.chave;
        QString texto = QStringLiteral("Não foram encontradas NFe para cancelar.");
        if (caso == QLatin1String("semXml")) {
            QVERIFY(envia(n));
            const QString xml =
                QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(101, coluna(n, "SEQNFE").toString()));
            QVERIFY(QFile::remove(xml));
            texto = QStringLiteral("Arquivo %1 da NFe não encontrado. Verifique e tente novamente.")
                        .arg(QDir::toNativeSeparators(xml));
        } else {
            chave.numRes = 9999;
        }
        ServidorSocketTeste servidor;
        apontaServico(servidor);
        gDireitos = QStringLiteral("SSSSS");
        TfmManCno d(*n.tipo, chave);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClicks(d.EdObCan.at(0), "pedido cancelado pelo cliente");
        if (caso == QLatin1String("semXml")) {
            Respostas::digita(QStringLiteral("SIM"));
            Respostas::digita(QStringLiteral("SIM"));
            ModalRunner::enqueue([](QDialog *dlg) {
                auto *c = qobject_cast<TfmConCn1_NFE *>(dlg);
                QVERIFY(c);
                QTest::keyClicks(c->EdNroNfs, "101");
                QTest::keyClick(c, Qt::Key_F12);
            });
        }
        QMessageBox::Icon icone = QMessageBox::NoIcon;
        Respostas::responde([&icone](QDialog *dlg) {
            auto *caixa = qobject_cast<QMessageBox *>(dlg);
            QVERIFY(caixa);
            icone = caixa->icon();
            caixa->accept();
        });
        QTest::keyClick(&d, Qt::Key_F12);
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(Respostas::ultima().titulo, titulo);
        QCOMPARE(Respostas::ultima().texto(), texto);
        QCOMPARE(icone, QMessageBox::Warning);
        QVERIFY(!d.cancelada());
        QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.EdObCan.at(0)));
        QVERIFY(servidor.recebidos().isEmpty());
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        QVERIFY(coluna(n, "OB1CAN").toString().isEmpty());
        gDireitos.clear();
    }
    // From the browser, by keys: the note found by its number among every family's, its items
    // from its own table; "&Cancelar" opens the dialog, and the authorised NF-e is cancelled
    // through the stand-in; the list then shows that note alone with its new state.
    void navegadorCancelaAutorizada_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<int>("numero");
        QTest::newRow("comercial") << "FP" << 101;
        QTest::newRow("outras notas") << "FG" << 4151;
        QTest::newRow("devolução") << "FD" << 5900;
    }
    void navegadorCancelaAutorizada()
    {
        QFETCH(QString, familia);
        QFETCH(int, numero);
        const NotaDemo n = notaDemo(familia);
        QVERIFY(envia(n));
        gDireitos = QStringLiteral("SSSSS");
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        procuraPeloNumero(f, numero);
        QVERIFY(f.FatPed->locate(QStringLiteral("TAB"), familia));
        QCOMPARE(f.FatPed->value(QStringLiteral("NRONFS")).toInt(), numero);
        QVERIFY(f.pnSitFat->text().endsWith(QStringLiteral(" Enviado SeFaz")));
        QVERIFY(f.FatPe4->isActive() && !f.FatPe4->isEmpty());
        respondeCancelamento(numero, "pedido cancelado pelo cliente");
        f.bCancelar->click();
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(coluna(n, n.tipo->colunaSituacao).toString(), QStringLiteral("Cancelado"));
        QCOMPARE(coluna(n, "PRCNFE").toString().size(), 15);
        QCOMPARE(f.FatPed->recordCount(), 1);
        QVERIFY2(f.pnSitFat->text().startsWith(QStringLiteral("Cancelado")), qPrintable(f.pnSitFat->text()));
        gDireitos.clear();
    }

    // A company code without its company is refused in the browser's own words, the name cleared.
    void empresaNaoLocalizada()
    {
        gDireitos = QStringLiteral("SSSSS");
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        Respostas::ok();
        f.EdPsqCodEmp->setFocus();
        f.EdPsqCodEmp->setText(QStringLiteral("999"));
        QTest::keyClick(f.EdPsqCodEmp, Qt::Key_Tab);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Empresa Informada não localizada."));
        QVERIFY(f.EdPsqApeEmp->text().isEmpty());
        gDireitos.clear();
    }

    // A paper note cancelled from the browser by keys takes its order release out of the
    // invoiced ones: the reports of invoiced releases count it as cancelled on the note's
    // cancellation date.
    void navegadorCancelaPapel_data()
    {
        QTest::addColumn<int>("empresa");
        QTest::addColumn<int>("numero");
        QTest::addColumn<int>("pedido");
        QTest::newRow("nota de papel") << 32 << 7306 << 5306;
    }
    void navegadorCancelaPapel()
    {
        QFETCH(int, empresa);
        QFETCH(int, numero);
        QFETCH(int, pedido);
        auto liberacao = [empresa, pedido] {
            QSqlQuery q = Database::exec(QStringLiteral("Select SITLIB, DTEDEL From PedLib Where CODEMP = :E and NUMRES = :N"),
                                         {{QStringLiteral("E"), empresa}, {QStringLiteral("N"), pedido}});
            return q.next() ? std::pair{Database::cleaned(q.value(0)).toString(), q.value(1).toDate()}
                            : std::pair{QString(), QDate()};
        };
        QCOMPARE(liberacao().first, QStringLiteral("Faturado"));
        gDireitos = QStringLiteral("SSSSS");
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        procuraPeloNumero(f, numero);
        QVERIFY(f.FatPed->locate(QStringLiteral("TAB"), QStringLiteral("FP")));
        QCOMPARE(f.FatPed->value(QStringLiteral("NRONFS")).toInt(), numero);
        respondeCancelamento(numero, "erro de preco do item");
        // The mnemonic clicks the button once its press is shown.
        QTest::keyClick(f.grFat, Qt::Key_C, Qt::AltModifier);
        QTRY_VERIFY2(f.pnSitFat->text().startsWith(QStringLiteral("Cancelado")), qPrintable(f.pnSitFat->text()));
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(liberacao(), std::pair(QStringLiteral("Cancelado"), QDate::currentDate()));
        gDireitos.clear();
    }

    // A note with a return still posted on it is not cancelled: the return gave back part of
    // what the note took, the cancellation would give back the whole note once more. The
    // dialog refuses it before anything runs, and the database refuses the state as well.
    void devolucaoLancadaImpede_data()
    {
        QTest::addColumn<QString>("devolucao");
        QTest::newRow("do cliente, devolvida") << "FatDev";
        QTest::newRow("da liberação, concluída") << "FatDep";
    }
    void devolucaoLancadaImpede()
    {
        QFETCH(QString, devolucao);
        // The demo's invoice 7303 of company 32 has its client's return "Devolvido".
        ChaveNota chave{32, QDate(2026, 12, 1), 5303, 1, 1, 0};
        if (devolucao == QLatin1String("FatDep")) {
            // A demo order issued by the issue step's own code, then a return of its release
            // entered and confirmed through the release returns' own code.
            chave = {1, QDate(2026, 12, 10), 1002, 1, 1, 0};
            Database::exec(QStringLiteral("Update PedLib Set PEDTIP = 1, SITLIB = 'Faturando' Where CODEMP = 1 and NUMRES = 1002"));
            EmissaoNota::fatura(chave, EmissaoNota::le(chave).proximo);
            const DevolucaoRomaneio::Chave d =
                DevolucaoRomaneio::insere(1, chave.dteRes, 1002, 1, QDate::currentDate(), 7);
            QSqlQuery i = Database::exec(QStringLiteral("Select SeqDe2, UltQts, QtdRma, SldDe2, QtdDe2 From FatDe2 Where"
                                                        " CodEmp = 1 and NumRes = 1002 and SeqDep = :S Order by SeqDe2"),
                                         {{QStringLiteral("S"), d.seqDep}});
            QVERIFY(i.next());
            DevolucaoRomaneio::Item lido;
            lido.seqDe2 = i.value(0).toInt();
            lido.ultQts = Decimal::fromVariant(i.value(1)).value_or(Decimal());
            lido.qtdRma = Decimal::fromVariant(i.value(2)).value_or(Decimal());
            lido.sldDe2 = Decimal::fromVariant(i.value(3)).value_or(Decimal());
            lido.qtdDe2 = Decimal::fromVariant(i.value(4)).value_or(Decimal());
            DevolucaoRomaneio::gravaItem(d, lido, *Decimal::fromC(QStringLiteral("2")), Decimal());
            DevolucaoRomaneio::confirma(d, QStringLiteral("LATAS AMASSADAS"));
            QCOMPARE(DevolucaoRomaneio::le(d)->sitDep, DevolucaoRomaneio::Concluido);
        }
        const NotaDemo n{&tipoComercial(VarianteNota::Papel), chave};
        const int numero = coluna(n, "NRONFS").toInt();
        QVERIFY(numero > 0);
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        gDireitos = QStringLiteral("SSSSS");
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        procuraPeloNumero(f, numero);
        QVERIFY(f.FatPed->locate(QStringLiteral("TAB;CODEMP"), QVariantList{QStringLiteral("FP"), chave.codEmp}));
        bool cancelada = true;
        ModalRunner::enqueue([&cancelada](QDialog *dlg) {
            auto *d = qobject_cast<TfmManCno *>(dlg);
            QVERIFY(d);
            QTest::keyClicks(d->EdObCan.at(0), "cliente desistiu da compra");
            Respostas::ok(); // the refusal
            QTest::keyClick(d, Qt::Key_F12);
            cancelada = d->cancelada();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        // The mnemonic clicks the button once its press is shown.
        QTest::keyClick(f.grFat, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(ModalRunner::pending(), 0);
        QVERIFY(!cancelada);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Operação não Pode ser Realizada. Nota Fiscal com Devolução "
                                                            "Lançada: cancele a devolução antes da nota."));
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        QVERIFY(f.pnSitFat->text().startsWith(QStringLiteral("Faturado")));
        // Whatever road writes the state.
        QVERIFY_THROWS_EXCEPTION(DbError, Database::exec(QStringLiteral("Update FatPed Set SITFAT = 'Cancelado' Where ")
                                                             + n.tipo->condicaoChave(),
                                                         n.tipo->parametrosChave(chave)));
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
        gDireitos.clear();
    }

    // The support attach on the list (Ctrl+Shift with the keypad "+" or "-"): the support login
    // only, an XML of the reply folder naming the note's key; the authorised XML the database
    // keeps is not replaced.
    void anexaXml_data()
    {
        QTest::addColumn<QString>("usuario");
        QTest::addColumn<QString>("caso");
        QTest::addColumn<bool>("autorizado");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("outro login") << "NFE" << "cancelamento" << false << "";
        QTest::newRow("fora da pasta") << "TECNICA" << "fora" << false << "Escolha um arquivo XML da pasta de retorno";
        QTest::newRow("de outra nota") << "TECNICA" << "outra" << false << "não é da NF-e de chave";
        QTest::newRow("inexistente") << "TECNICA" << "nada" << false << "Arquivo invalido.";
        QTest::newRow("cancelamento") << "TECNICA" << "cancelamento" << false << "Concluido";
        QTest::newRow("autorizado guardado") << "TECNICA" << "cancelamento" << true << "autorizada";
    }
    void anexaXml()
    {
        QFETCH(QString, usuario);
        QFETCH(QString, caso);
        QFETCH(bool, autorizado);
        QFETCH(QString, mensagem);
        const NotaDemo n = notaDemo("FP");
        QVERIFY(envia(n));
        const QByteArray autorizadoAntes = coluna(n, "ARQNFE").toByteArray();
        QString arquivo = QDir(m_pastas->retorno).filePath(servicoCancela(n));
        if (caso == QLatin1String("fora")) {
            const QString fora = QDir(m_pastas->raiz.path()).filePath(QStringLiteral("copia.xml"));
            QVERIFY(QFile::copy(arquivo, fora));
            arquivo = fora;
        } else if (caso == QLatin1String("outra")) {
            const NotaDemo g = notaDemo("FG");
            QVERIFY(envia(g));
            arquivo = QDir(m_pastas->retorno)
                          .filePath(nfe::nomeXmlRetorno(coluna(g, "NRONFS").toInt(), coluna(g, "SEQNFE").toString()));
        } else if (caso == QLatin1String("nada")) {
            arquivo = QDir(m_pastas->retorno).filePath(QStringLiteral("nao existe.xml"));
        }
        const QByteArray bytes = leBytes(arquivo);
        ContextoAtual().logUsu = usuario;
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        ListaCancelamento::abreNota(*f.FatPed, QStringLiteral("FP"), n.chave);
        f.grFat->setFocus();
        QString pastaOferecida;
        f.escolheArquivo = [&pastaOferecida, arquivo](const QString &pasta) {
            pastaOferecida = pasta;
            return arquivo;
        };
        if (usuario == QLatin1String("TECNICA"))
            Respostas::ok();
        QTest::keyClick(f.grFat, autorizado ? Qt::Key_Plus : Qt::Key_Minus,
                        Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier);
        ContextoAtual().logUsu.clear();
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(pastaOferecida, usuario == QLatin1String("TECNICA") ? m_pastas->retorno : QString());
        if (mensagem.isEmpty())
            QVERIFY(Respostas::mostradas().isEmpty());
        else
            QVERIFY2(Respostas::ultima().texto().contains(mensagem), qPrintable(Respostas::ultima().texto()));
        QCOMPARE(coluna(n, "ARQNFE").toByteArray(), autorizadoAntes);
        if (mensagem == QLatin1String("Concluido"))
            QCOMPARE(coluna(n, "ARQNFECANC").toByteArray(), bytes);
        else
            QVERIFY(coluna(n, "ARQNFECANC").isNull());
        QCOMPARE(coluna(n, "SITFAT").toString(), QStringLiteral("Faturado"));
    }

    // The items' grid: quantity and price with four decimals, the IPI and ICMS rates whole,
    // the item's total in cents.
    void itensFormatados()
    {
        TfmManLn3 f;
        f.show();
        const NotaDemo n = notaDemo("FP");
        ListaCancelamento::abreNota(*f.FatPed, QStringLiteral("FP"), n.chave);
        ListaCancelamento::abreItens(*f.FatPe4, ListaCancelamento::linhaAtual(*f.FatPed));
        const QAbstractItemModel *itens = f.grPe4->model();
        QMap<QString, QString> texto;
        for (int c = 0; c < itens->columnCount(); ++c)
            texto.insert(itens->headerData(c, Qt::Horizontal).toString().trimmed(), itens->data(itens->index(0, c)).toString());
        QCOMPARE(texto.value("Quantidade"), QStringLiteral("200,0000"));
        QCOMPARE(texto.value("Unitario"), QStringLiteral("1,7000"));
        QCOMPARE(texto.value("IPI"), QStringLiteral("0"));
        QCOMPARE(texto.value("ICMS"), QStringLiteral("18"));
        QCOMPARE(texto.value("Total Item"), QStringLiteral("340,00"));
        // An item code of wide letters and digits is read whole in its column.
        const int codigo = f.grPe4->fontMetrics().horizontalAdvance(QStringLiteral("M-002.0001.00001"));
        QVERIFY2(f.grPe4->columnWidth(0) >= codigo + 2 * f.grPe4->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8,
                 qPrintable(QStringLiteral("%1 < %2").arg(f.grPe4->columnWidth(0)).arg(codigo)));
    }

    // Every value the demo's notes of the year put in the list is read whole in its column (the
    // sellers' short names, in capitals, were cut).
    void colunasDaListaCabem()
    {
        TfmManLn3 f;
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // No dates: every note listed.
        f.EdPsqDteFat1->clear();
        f.EdPsqDteFat2->clear();
        f.bSelecionar->setFocus();
        QTest::keyClick(f.bSelecionar, Qt::Key_Space);
        const QAbstractItemModel *m = f.grFat->model();
        QVERIFY2(m->rowCount() > 3, qPrintable(QString::number(m->rowCount())));
        const int margem = 2 * f.grFat->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 6;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) {
                const QString texto = m->index(r, c).data().toString();
                QVERIFY2(f.grFat->columnWidth(c) >= f.grFat->fontMetrics().horizontalAdvance(texto) + margem,
                         qPrintable(QStringLiteral("%1: \"%2\" cortado").arg(m->headerData(c, Qt::Horizontal).toString(), texto)));
            }
    }

    // With an order number given no other-type note is listed.
    void pedidoDeixaOutrasNotasFora()
    {
        const NotaDemo g = notaDemo("FG");
        QVariantMap p;
        ListaCancelamento::Filtros f;
        f.nroNfs = QStringLiteral("4151");
        Query q(nullptr, QStringLiteral("L"));
        ListaCancelamento::seleciona(q, f);
        QVERIFY(q.locate(QStringLiteral("TAB"), QStringLiteral("FG")));
        f.numRes = QString::number(g.chave.numRes);
        ListaCancelamento::seleciona(q, f);
        QVERIFY(!q.locate(QStringLiteral("TAB"), QStringLiteral("FG")));
    }
};

QUARVEL_TEST_MAIN(TestCancelamentoNotas)
#include "tst_cancelamento_notas.moc"
