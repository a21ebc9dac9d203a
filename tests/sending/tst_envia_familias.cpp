// The send road as every NF-e family meets it, one table of families over one harness: each
// family is a row that says how its note comes to wait for the send (its own fixture), which
// list and completion dialog it has, where its columns are and what its state words are. What
// the NF-e program answers decides, for every family alike: a denial records the note cancelled
// and denied, once; a rejection, a hung program and a lost reply leave it waiting, unsent, with
// nothing stored, and the next send authorises it once. The note's mail by the NF-e's
// environment. A new family is a row of familias().

#include <functional>
#include <memory>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "SmtpSink.h"
#include "TestDatabase.h"
#include "../invoice/nfe_comercial_fixture.h"
#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "devolucao_envio_fixture.h"
#include "envio_fixture.h"
#include "outras_envio_fixture.h"
#include "nfe/ContratoNFe.h"
#include "nfe/PedidoBanco.h"
#include "platform/files/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/VigiaComandos.h"
#include "platform/widgets/ModalRunner.h"
#include "invoice/TiposComerciais.h"
#include "rma/RegistroRma.h"
#include "sending/TfmManCn1_NFE.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLnRMA_NFE.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using EnvioVenda::Desfecho;
Q_DECLARE_METATYPE(EnvioVenda::Desfecho)

namespace familiasEnvio {

/// One NF-e family as the send road's harness drives it.
struct Familia
{
    const char *nome;
    /// The test database of the family's world, its session and what its notes need.
    std::function<std::unique_ptr<TestDatabase>()> base;
    /// One note made to wait for the send as the family's issue leaves it; its number.
    std::function<int()> poeNaFila;
    /// The family's send list.
    std::function<std::unique_ptr<TfmManLn7_NFE>()> lista;
    /// The next completion dialog confirmed as it is (F12).
    std::function<void()> completa;
    /// A column of note `nro`.
    std::function<QVariant(int nro, const char *coluna)> valor;
    const char *colunaSituacao;
    const char *aguardando; ///< the note's state while it waits for the send
    const char *autorizada; ///< its state once authorised
    /// The last recipient of each mail in production, in order; none: the family's mail is not
    /// driven here.
    QStringList destinosProducao;
    /// What the family's mail needs besides the note (the carrier's address...).
    std::function<void(int nro)> preparaEmail = [](int) {};
};

void sessao(int codEmp)
{
    ContextoLogin &c = ContextoAtual();
    c.codEmp = codEmp;
    c.codUsu = 7;
    gDireitos = QStringLiteral("SSSSS");
}

const std::vector<Familia> &familias()
{
    static const std::vector<Familia> lista = {
        {"comercial",
         [] {
             auto db = std::make_unique<TestDatabase>(true);
             sessao(40);
             ContextoLogin &c = ContextoAtual();
             c.ufEmp = QStringLiteral("SP");
             c.flgDel = QStringLiteral("Sim");
             c.seqImp = 40;
             return db;
         },
         [] {
             // Release 2001 of the demo's NF-e company, issued from the NF-e list by keys.
             if (!nfeComercial::emiteDaLista(2001))
                 qFatal("comercial: release 2001 not issued from its list");
             Respostas::limpa();
             return Database::scalar(QStringLiteral("SELECT NRONFS FROM FatPed WHERE CODEMP = 40 AND NUMRES = 2001"))
                 .toInt();
         },
         [] { return std::make_unique<TfmManLn7_NFE>(tipoComercial(VarianteNota::NFe), nullptr); },
         [] {
             ModalRunner::enqueue([](QDialog *d) {
                 QVERIFY(qobject_cast<TfmManCn1_NFE *>(d));
                 QTest::keyClick(d, Qt::Key_F12);
             });
         },
         [](int nro, const char *coluna) {
             return Database::cleaned(Database::scalar(
                 QStringLiteral("SELECT %1 FROM FatPed WHERE CodEmp = 40 AND NroNfs = :n").arg(QLatin1String(coluna)),
                 {{QStringLiteral("n"), nro}}));
         },
         "SITFAT", "Faturado", "Faturado",
         {QStringLiteral("Compras@DrogariaPinheiros.com.br"), QStringLiteral("expedicao@rapidopaulista.com.br")},
         [](int) {
             Database::exec(QStringLiteral("UPDATE FinTra SET EMATRA = 'expedicao@rapidopaulista.com.br' WHERE CODTRA = 1"));
         }},
        {"devolução",
         [] {
             auto db = std::make_unique<TestDatabase>(true);
             sessao(40);
             devolucaoEnvio::padrao();
             return db;
         },
         [] {
             devolucaoEnvio::insereDevolucao(5911);
             return 5911;
         },
         [] { return std::make_unique<TfmManLn7_NFE>(devolucaoEnvio::tipo(), nullptr); },
         &devolucaoEnvio::confirmaCompletude, &devolucaoEnvio::valor, "SITDEV", "Devolvido", "Devolvido",
         {QStringLiteral("Compras@DrogariaPinheiros.com.br"), QStringLiteral("expedicao@rapidopaulista.com.br")},
         [](int nro) {
             Database::exec(QStringLiteral("UPDATE FinTra SET EMATRA = 'expedicao@rapidopaulista.com.br' WHERE CODTRA = 1"));
             Database::exec(QStringLiteral("UPDATE FatDev SET CODTRA = 1, NOMTRA = 'TRANSPORTADORA RAPIDO PAULISTA LTDA' "
                                           "WHERE CodEmp = 40 AND NroNfs = :n"),
                            {{QStringLiteral("n"), nro}});
         }},
        {"outras",
         [] {
             auto db = std::make_unique<TestDatabase>(true);
             sessao(40);
             return db;
         },
         [] {
             outrasEnvio::insereNota(7703, QStringLiteral("OUT5949"));
             return 7703;
         },
         [] { return std::make_unique<TfmManLn7_NFE>(outrasEnvio::tipo(), nullptr); },
         &outrasEnvio::confirmaCompletude, &outrasEnvio::valor, "SITGER", "Faturado", "Faturado", {}},
        {"rma",
         [] {
             auto db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture)
                                                                 + QString::fromUtf8(rmaEnvio::kEnvio)
                                                                 + QString::fromUtf8(rmaEnvio::kEstoqueEnvio));
             sessao(2);
             ContextoLogin &c = ContextoAtual();
             c.ufEmp = QStringLiteral("SP");
             c.logUsu = QStringLiteral("ROMANA");
             c.flgDel = QStringLiteral("Nao");
             return db;
         },
         [] {
             rmaEnvio::emitePeloAssistente(QStringLiteral("TRANSPORTES RAPIDOS"));
             return 1;
         },
         [] { return std::make_unique<TfmManLnRMA_NFE>(tipoEnvioRma(), nullptr); },
         [] { rmaEnvio::completa(); }, &rmaEnvio::nota, "SITNFS", "Concluido", "Faturado",
         {QStringLiteral("rma@paulistapecas.com.br")}},
    };
    return lista;
}

const Familia &familia(const QString &nome)
{
    for (const Familia &f : familias())
        if (nome == QString::fromUtf8(f.nome))
            return f;
    qFatal("no family %s", qPrintable(nome));
}

} // namespace familiasEnvio

using familiasEnvio::Familia;
using familiasEnvio::familias;

namespace {

/// The reader a kind of the test declares: it hands its work to the family's own reader.
nfe::LeitorPedido g_leitorDaFamilia = nullptr;
std::optional<nfe::NotaPedido> lePeloLeitorDaFamilia(const ChaveNota &chave, const nfe::ColunasDoCabecalho *colunas)
{
    return g_leitorDaFamilia(chave, colunas);
}

} // namespace

class TestEnviaFamilias : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    std::unique_ptr<TfmManLn7_NFE> m_lista;

    /// The family's world, the NF-e program's folders and one note waiting; its number.
    int prepara(const Familia &fam)
    {
        m_db = fam.base();
        m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));
        return fam.poeNaFila();
    }

    TfmManLn7_NFE &abreEm(const Familia &fam, int nro)
    {
        m_lista = fam.lista();
        m_lista->resize(1200, 700);
        m_lista->show();
        QApplication::processEvents();
        if (!m_lista->FatPed->locate(QStringLiteral("NRONFS"), nro))
            qFatal("%s: note %d not listed", fam.nome, nro);
        return *m_lista;
    }

    int autorizacoes(int nro) const
    {
        return int(m_pastas->log().count(QStringLiteral("ENVIA %1 (autoriza)").arg(nro)));
    }

private slots:
    void initTestCase() { registraRma(); }
    void init()
    {
        TestKit::registraDocumentosAbertos();
        LimpaGlobais();
        qunsetenv(nfe::kVariavelResultado);
    }
    void cleanup()
    {
        m_lista.reset();
        qunsetenv(nfe::kVariavelResultado);
        const int pendentes = ModalRunner::pending();
        ModalRunner::clear();
        ModalRunner::setStrict(false);
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
        QCOMPARE(pendentes, 0);
    }

    void desfechos_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QByteArray>("resultado");
        QTest::addColumn<int>("espera");
        QTest::addColumn<Desfecho>("desfecho");
        QTest::addColumn<int>("avisos"); // messages shown after the question
        QTest::addColumn<QString>("aviso"); // what the last of them says of a send left pending
        // Only the hang is about the wait: it alone is given a short one. The others keep the
        // usual wait, so a slow start of the program is not taken for a hang.
        for (const Familia &f : familias()) {
            const QString n = QString::fromUtf8(f.nome);
            QTest::addRow("%s: denegada", f.nome) << n << QByteArray("denega") << 60 << Desfecho::Denegada << 1 << QString();
            QTest::addRow("%s: rejeitada", f.nome) << n << QByteArray("rejeita") << 60 << Desfecho::Rejeitada << 0 << QString();
            QTest::addRow("%s: sem resposta", f.nome)
                << n << QByteArray("silencio") << 60 << Desfecho::Pendente << 1 << QStringLiteral("sem deixar resposta");
            QTest::addRow("%s: trava", f.nome)
                << n << QByteArray("demora:8000") << 1 << Desfecho::Pendente << 1 << QStringLiteral("não terminou em 1 segundos");
        }
    }
    void desfechos()
    {
        QFETCH(QString, familia);
        QFETCH(QByteArray, resultado);
        QFETCH(int, espera);
        QFETCH(int, avisos);
        QFETCH(QString, aviso);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QString::number(espera));
        qputenv(nfe::kVariavelResultado, resultado);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        Respostas::sim(); // Confirma envio
        fam.completa();
        for (int k = 0; k < avisos; ++k)
            Respostas::ok(); // what came of it
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QTEST(r.desfecho, "desfecho");
        const auto texto = [&](const char *coluna) { return fam.valor(nro, coluna).toString(); };
        if (r.desfecho == Desfecho::Denegada) {
            QCOMPARE(Respostas::ultima().texto(), QString("Nota fiscal será cancelada por ter sido denegada do SeFaz."));
            QCOMPARE(Respostas::ultima().titulo, QString("Envio NFe"));
            QCOMPARE(Respostas::ultima().botoes.size(), 1);
            Respostas::limpa();
            QCOMPARE(texto(fam.colunaSituacao), QString("Cancelado"));
            QCOMPARE(texto("FLGDENEGADA"), QString("S"));
            QCOMPARE(texto("ENVNFE"), QString("Sim"));
            QCOMPARE(texto("USUNFE").toInt(), 7);
            QCOMPARE(texto("SEQNFE"), r.chave);
            QVERIFY(fam.valor(nro, "ARQNFE").isNull());
            QVERIFY(f.FatPed->isEmpty() || !f.FatPed->locate(QStringLiteral("NRONFS"), nro));
            QVERIFY(f.isEnabled());
            QVERIFY(!f.pnMensag->isVisible());
            return;
        }
        if (!aviso.isEmpty()) {
            QVERIFY2(Respostas::ultima().texto().contains(aviso), qPrintable(Respostas::ultima().texto()));
            QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("pendente")));
        }
        Respostas::limpa();
        if (r.desfecho == Desfecho::Rejeitada) {
            QVERIFY(f.pn_erro->isVisible());
            QVERIFY(f.memo_erro->toPlainText().contains(QStringLiteral("Rejeição 539")));
            QVERIFY(nfe::chaveValida(texto("SEQNFE"))); // the key stays with the note
            QVERIFY(QFileInfo::exists(QDir(m_pastas->retorno).filePath(QStringLiteral("LogErro-%1.EP2").arg(nro))));
            QTest::mouseClick(f.bt_erro, Qt::LeftButton);
            QVERIFY(!f.pn_erro->isVisible());
        } else {
            // No reply and no error file: said so in Portuguese, never a file-open error.
            QVERIFY2(!r.mensagem.isEmpty() && !r.mensagem.contains(QStringLiteral("LogErro")), qPrintable(r.mensagem));
        }
        QCOMPARE(texto("ENVNFE"), QString("Nao"));
        QCOMPARE(texto(fam.colunaSituacao), QString::fromUtf8(fam.aguardando));
        QCOMPARE(texto("FLGDENEGADA"), QString());
        QVERIFY(fam.valor(nro, "ARQNFE").isNull());
        QVERIFY(fam.valor(nro, "PRONFE").isNull());
        QVERIFY(f.isEnabled());
        QVERIFY(!f.pnMensag->isVisible());

        // Still waiting: it goes again, once, and is then recorded once.
        qunsetenv(nfe::kVariavelResultado);
        m_pastas->configIni().writeString(nfe::kSecaoNFe, nfe::kEsperaNFeSegundos, QStringLiteral("60"));
        f.batualizarClick();
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), nro));
        Respostas::sim();
        fam.completa();
        Respostas::nao(); // no DANFE
        const EnvioVenda::Resultado r2 = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r2.desfecho == Desfecho::Autorizada, qPrintable(r2.mensagem + envio::mostradas() + f.memo_erro->toPlainText()));
        Respostas::limpa();
        QCOMPARE(texto("ENVNFE"), QString("Sim"));
        QCOMPARE(texto(fam.colunaSituacao), QString::fromUtf8(fam.autorizada));
        QCOMPARE(autorizacoes(nro), 1);
    }

    // A note another desk sent or cancelled after this list read it is refused where the send
    // reads its state: before the question (nothing asked, no dialog), or, when it changes while
    // the completion dialog is open, where the note is read again with its request. Either way
    // the clerk is told, no key is written and the NF-e program is not run.
    void mudouEmOutraMesa_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<bool>("cancelada"); // else sent
        QTest::addColumn<bool>("naCompletude");
        for (const Familia &f : familias())
            for (const bool cancelada : {false, true}) {
                const char *m = cancelada ? "cancelada" : "enviada";
                QTest::addRow("%s: %s antes do envio", f.nome, m) << QString::fromUtf8(f.nome) << cancelada << false;
                QTest::addRow("%s: %s durante a completude", f.nome, m) << QString::fromUtf8(f.nome) << cancelada << true;
            }
    }
    void mudouEmOutraMesa()
    {
        QFETCH(QString, familia);
        QFETCH(bool, cancelada);
        QFETCH(bool, naCompletude);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        const TipoNota &tipo = f.tipo();
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(tipo.tabela,
                                     cancelada ? tipo.colunaSituacao + QStringLiteral(" = 'Cancelado'")
                                               : QStringLiteral("ENVNFE = 'Sim'"),
                                     tipo.condicaoChave());
        const QVariantMap chave = tipo.parametrosChave(f.chaveAtual());
        Respostas::limpa(); // what the family's issue was asked
        SegundaConexao mesa;
        if (naCompletude) {
            Respostas::sim(); // Confirma envio
            ModalRunner::enqueue([&](QDialog *d) {
                mesa.executa(sql, chave);
                QTest::keyClick(d, Qt::Key_F12);
            });
        } else {
            mesa.executa(sql, chave);
        }
        Respostas::ok(); // the refusal
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        const QList<Respostas::Mensagem> m = Respostas::mostradas();
        QCOMPARE(m.size(), naCompletude ? 2 : 1);
        if (naCompletude)
            QCOMPARE(m.first().texto(), QStringLiteral("Confirma envio para emissão da NFe ?"));
        QVERIFY2(m.last().texto().contains(QStringLiteral("Erro ao selecionar Nota Niscal")), qPrintable(m.last().texto()));
        QVERIFY(fam.valor(nro, "SEQNFE").toString().trimmed().isEmpty());
        QVERIFY2(m_pastas->log().isEmpty(), qPrintable(m_pastas->log())); // the NF-e program never ran
        QCOMPARE(fam.valor(nro, "ENVNFE").toString(), cancelada ? QStringLiteral("Nao") : QStringLiteral("Sim"));
        QVERIFY(f.isEnabled());
    }

    // What the list and a send cost the database, for every family: a reading of the list is
    // its page, the current note's items and the counters (the restricted company mode is read
    // as the list opens, not on each search); a send pressed on the list, asked, completed,
    // authorised and the list read again stays below 15 statements.
    void comandos_data()
    {
        QTest::addColumn<QString>("familia");
        for (const Familia &f : familias())
            QTest::newRow(f.nome) << QString::fromUtf8(f.nome);
    }
    void comandos()
    {
        QFETCH(QString, familia);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        quint64 antes = Database::statementsRun();
        f.batualizarClick();
        QCOMPARE(Database::statementsRun() - antes, quint64(3));
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), nro));
        Respostas::sim(); // Confirma envio
        fam.completa();
        Respostas::nao(); // no DANFE
        antes = Database::statementsRun();
        QTest::mouseClick(f.benviar, Qt::LeftButton);
        const quint64 envio = Database::statementsRun() - antes;
        QVERIFY2(fam.valor(nro, "ENVNFE").toString() == QLatin1String("Sim"),
                 qPrintable(envio::mostradas() + f.memo_erro->toPlainText()));
        QVERIFY2(envio < 15, qPrintable(QStringLiteral("%1 statements").arg(envio)));
    }

    // A reading of the list again ("Atualizar", a search) prepares its counters alone (their
    // statement may fold the database's lines of the counters, a write): the page and the
    // current note's items are statements kept prepared, the items read a page at a time; the
    // items shown are the note's own, every one of them.
    void leituraRepetidaNaoPreparaDeNovo_data() { comandos_data(); }
    void leituraRepetidaNaoPreparaDeNovo()
    {
        QFETCH(QString, familia);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        f.batualizarClick();
        const quint64 preparos = VigiaComandos::preparos();
        f.batualizarClick();
        QVERIFY(f.FatPed->locate(QStringLiteral("NRONFS"), nro));
        QCOMPARE(VigiaComandos::preparos() - preparos, quint64(1));
        const TipoNota &t = f.tipo();
        const int itens = Database::scalar(QStringLiteral("select count(*) from %1 where %2")
                                               .arg(t.tabelaItens, t.condicaoChave(t.tabelaItens + QLatin1Char('.'))),
                                           t.parametrosChave(f.chaveAtual()))
                              .toInt();
        QVERIFY(itens > 0);
        QVERIFY(f.FatPe2->isActive());
        f.FatPe2->fetchAll();
        QCOMPARE(f.FatPe2->recordCount(), itens);
    }

    // The note a send reads comes in one statement of its header, whatever function a kind
    // names as its reader: a kind whose reader hands the work to its family's (a wrapper, a
    // reader of a kind registered elsewhere) reads the note as its family does, with the
    // send's columns from the same statement.
    void leitorQueDelega_data() { comandos_data(); }
    void leitorQueDelega()
    {
        QFETCH(QString, familia);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        const ChaveNota chave = f.chaveAtual();
        const TipoNota &daFamilia = f.tipo();
        TipoNota delegado = daFamilia;
        g_leitorDaFamilia = daFamilia.lePedido;
        delegado.lePedido = &lePeloLeitorDaFamilia;
        const auto le = [&chave](const TipoNota &tipo, quint64 &comandos) {
            const quint64 antes = Database::statementsRun();
            std::optional<EnvioVenda::NotaVenda> n = EnvioVenda::leNota(tipo, chave, true);
            comandos = Database::statementsRun() - antes;
            return n;
        };
        quint64 proprios = 0, delegados = 0;
        const std::optional<EnvioVenda::NotaVenda> propria = le(daFamilia, proprios);
        const std::optional<EnvioVenda::NotaVenda> delegada = le(delegado, delegados);
        QVERIFY(propria && delegada);
        QCOMPARE(delegada->numero, nro);
        QCOMPARE(delegada->numero, propria->numero);
        QCOMPARE(delegada->sitFat, propria->sitFat);
        QCOMPARE(delegada->nomEmp, propria->nomEmp);
        QCOMPARE(delegada->idPaiCli, propria->idPaiCli);
        QVERIFY(delegada->pedido);
        QCOMPARE(delegada->pedido->numero, nro);
        QCOMPARE(delegados, proprios);
    }

    // The note's mail by the NF-e's environment: in production to the family's recipients; in
    // homologation every mail to the test address of the settings ([E-mail] EnderecoTeste), and
    // with none set no mail leaves (said so). The mail password is never in what the person is
    // shown.
    void emailPorAmbiente_data()
    {
        QTest::addColumn<QString>("familia");
        QTest::addColumn<QString>("ambiente");
        QTest::addColumn<QString>("enderecoTeste");
        QTest::addColumn<QStringList>("destinos"); // the last recipient of each mail, in order
        const QString teste = QStringLiteral("homologa@quarvel.com.br");
        for (const Familia &f : familias()) {
            if (f.destinosProducao.isEmpty())
                continue;
            const QString n = QString::fromUtf8(f.nome);
            QTest::addRow("%s: producao", f.nome) << n << "1" << teste << f.destinosProducao;
            QTest::addRow("%s: homologacao", f.nome)
                << n << "2" << teste << QStringList(f.destinosProducao.size(), teste);
            QTest::addRow("%s: homologacao sem endereco de teste", f.nome) << n << "2" << "" << QStringList{};
        }
    }
    void emailPorAmbiente()
    {
        QFETCH(QString, familia);
        QFETCH(QString, ambiente);
        QFETCH(QString, enderecoTeste);
        QFETCH(QStringList, destinos);
        const Familia &fam = familiasEnvio::familia(familia);
        const int nro = prepara(fam);
        fam.preparaEmail(nro);
        SmtpSink sink;
        const QString senha = QStringLiteral("s3gr3d0-smtp");
        IniFile ini = m_pastas->ini();
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("PortaSMTP"), QString::number(sink.porta()));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("usuario"), QStringLiteral("nfe@demonfe.com.br"));
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("senha"), senha);
        ini.writeString(QStringLiteral("E-mail"), QStringLiteral("automatico"), QStringLiteral("1"));
        ini.writeString(QStringLiteral("E-mail"), nfe::kEnderecoTeste, enderecoTeste);
        ini.writeString(nfe::kSecaoWebService, nfe::kAmbiente, ambiente);
        TfmManLn7_NFE &f = abreEm(fam, nro);
        Respostas::sim();
        fam.completa();
        Respostas::nao(); // no DANFE
        if (destinos.isEmpty())
            Respostas::ok(); // the mail without recipient, said so
        const EnvioVenda::Resultado r = EnviarNFeVenda(f, EnvioVenda::kNormal);
        QVERIFY2(r.desfecho == Desfecho::Autorizada, qPrintable(r.mensagem + envio::mostradas() + f.memo_erro->toPlainText()));
        QCOMPARE(r.email.enviados.size(), destinos.size());
        QStringList recebidos;
        for (const SmtpSink::Mensagem &m : sink.mensagens())
            recebidos << m.para.last();
        QCOMPARE(recebidos, destinos);
        if (destinos.isEmpty())
            QVERIFY2(envio::mostradas().contains(QStringLiteral("destinatário não informado")), qPrintable(envio::mostradas()));
        QVERIFY(!envio::mostradas().contains(senha));
        for (const QString &n : r.email.notas)
            QVERIFY(!n.contains(senha));
    }
};

QTEST_MAIN(TestEnviaFamilias)
#include "tst_envia_familias.moc"
