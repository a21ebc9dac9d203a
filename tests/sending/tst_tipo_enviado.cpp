// A kind of note declared here alone, with its own small table, issued by its own chain, its
// NF-e data shown by the data editor, sent by the one send of every kind through the NF-e
// program's stand-in, and then followed up (print confirmation, stored XML): by the windowless
// halves, and by the forms made for the kind, driven by keys. No line of the commercial notes'
// kind-specific code runs.
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "../nfe/troca_fixture.h"
#include "invoice/TFrmEditNfe.h"
#include "invoice/TfmEditaNFeNotas.h"
#include "nfe/DadosNFe.h"
#include "nfe/ProgramaNFe.h"
#include "notes/CadeiaNota.h"
#include "notes/TipoNota.h"
#include "platform/db/Database.h"
#include "platform/widgets/ModalRunner.h"
#include "frame/FormsRegistro.h"
#include "sending/AcompanhamentoNFe.h"
#include "sending/RegistroEnvio.h"
#include "sending/TfmControle_NFE.h"
#include "sending/EnviarNFeVenda.h"
#include "sending/TfmManLn7_NFE.h"
#include "sending/TfmManLn8_NFE.h"
#include "controls/ThGrid.h"
#include "platform/widgets/DbGrid.h"
#include "platform/db/Query.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

namespace {

QString programaNFe() { return QStringLiteral(QUARVEL_NFE_PROGRAMA); }

const char *const kTabela = R"(
create table TstNot (CODEMP integer not null, DTENOT date not null, NUMNOT integer not null,
  NRONFS integer, DTEEMI date, SITNOT varchar(20), CODCLI integer, CODTRA integer default 0,
  FLGNFE varchar(3) default 'Sim', ENVNFE varchar(3) default 'Nao', SEQNFE varchar(44), IMPNFE varchar(3),
  ENVDPEC char(1), USUDPEC integer, PROTDPEC varchar(20), JUSTDPEC varchar(255), PRONFE varchar(15),
  RETNFE varchar(255), DTEPNF date, DTENFE date, HREPNF varchar(8), ARQNFE blob sub_type 0, NFETH integer,
  CONSULTA_NFE char(1), USUNFE integer, FLGDENEGADA char(1), FLGATU char(1),
  primary key (CODEMP, DTENOT, NUMNOT));
)";

const ChaveNota kTeChave{40, QDate(2026, 12, 14), 7};
constexpr int kTeNumero = 7701;

QVariant teCampo(const char *coluna)
{
    return Database::cleaned(Database::scalar(
        QStringLiteral("select %1 from TstNot where NUMNOT = 7").arg(QLatin1String(coluna))));
}

int leiturasPedido = 0;

/// The kind's reader into the request's note: the writer's sample note under this note's number
/// and the key it holds (the send puts the key it stores in its place).
std::optional<nfe::NotaPedido> lePedidoDoTeste(const ChaveNota &chave, const nfe::ColunasDoCabecalho *)
{
    ++leiturasPedido;
    const QVariant seq = Database::cleaned(Database::scalar(
        QStringLiteral("select SEQNFE from TstNot where CODEMP = :c and DTENOT = :d and NUMNOT = :n"),
        {{QStringLiteral("c"), chave.codEmp}, {QStringLiteral("d"), chave.dteRes}, {QStringLiteral("n"), chave.numRes}}));
    nfe::NotaPedido n = troca::notaExemplo(kTeNumero);
    n.chave = seq.toString().trimmed();
    return n;
}

int leiturasDados = 0;

/// The kind's reader into the NF-e data editor: the note's number and date and its client.
std::optional<nfe::DadosNFe> leDadosDoTeste(const ChaveNota &chave)
{
    ++leiturasDados;
    QSqlQuery q = Database::exec(
        QStringLiteral("select n.NRONFS, n.DTEEMI, c.NOMCLI, c.CGCCLI from TstNot n LEFT JOIN FinCli c ON c.CODCLI = n.CODCLI"
                       " where n.CODEMP = :c and n.DTENOT = :d and n.NUMNOT = :n"),
        {{QStringLiteral("c"), chave.codEmp}, {QStringLiteral("d"), chave.dteRes}, {QStringLiteral("n"), chave.numRes}});
    if (!q.next())
        return std::nullopt;
    nfe::DadosNFe d;
    d.cabecalho.TAB = QStringLiteral("TS");
    d.cabecalho.CODEMP = chave.codEmp;
    d.cabecalho.DTERES = chave.dteRes;
    d.cabecalho.NUMRES = chave.numRes;
    d.cabecalho.NUMNOT = q.value(0).toInt();
    d.cabecalho.DTEEMISSAO = q.value(1).toDate();
    d.cabecalho.NOMCLI = q.value(2).toString().trimmed();
    d.cabecalho.CGCCLI = q.value(3).toString().trimmed();
    return d;
}

/// The kind's issue: the note takes its number and waits to be sent.
class EmissaoDoTeste : public EstrategiaEmissao
{
public:
    bool emite(const CadeiaNota &cadeia, QWidget *) const override
    {
        QVariantMap p = cadeia.tipo().parametrosChave(cadeia.chave());
        p.insert(QStringLiteral("NRO"), kTeNumero);
        p.insert(QStringLiteral("SIT"), QStringLiteral("Faturado"));
        Database::exec(QStringLiteral("update TstNot set NRONFS = :NRO, SITNOT = :SIT where ") + cadeia.tipo().condicaoChave(), p);
        ++emissoes;
        return true;
    }
    mutable int emissoes = 0;
};

TipoNota tipoDoTeste()
{
    TipoNota t;
    t.nome = QStringLiteral("Notas de teste");
    t.sigla = QStringLiteral("TS");
    t.variante = VarianteNota::NFe;
    t.tabela = QStringLiteral("TstNot");
    t.colunasChave = {QStringLiteral("CODEMP"), QStringLiteral("DTENOT"), QStringLiteral("NUMNOT")};
    t.colunaSituacao = QStringLiteral("SITNOT");
    t.colunaEmissao = QStringLiteral("DTEEMI");
    t.lePedido = &lePedidoDoTeste;
    t.condicaoEnvio = QStringLiteral("TstNot.SITNOT = 'Faturado' and TstNot.ENVNFE = 'Nao'");
    t.acompanhamento = {QStringLiteral("TS"), true};
    // Its send list and follow-up: grids of its own, no items, no completion step.
    t.tituloEnvio = QStringLiteral("Notas de teste - Envio da NF-e");
    t.gradeEnvio.colunas = {{"NRONFS", "Nota", 10, "TstNot.NroNfs", {}},
                            {"DTEEMI", "Emissão", 10, "TstNot.DteEmi", "dd/MM/yyyy"},
                            {"NOMCLI", "Cliente", 30, "FinCli.NomCli", {}}};
    t.gradeEnvio.outras = {"TstNot.CodCli", "TstNot.RetNfe", "TstNot.SeqNfe", "TstNot.EnvDpec", "TstNot.ProtDpec"};
    t.gradeEnvio.origem = QStringLiteral(" From TstNot LEFT JOIN FinCli ON (TstNot.CodCli = FinCli.CodCli)");
    t.gradeEnvio.ordem = QStringLiteral(" Order by TstNot.NroNfs");
    t.tituloAcompanhamento = QStringLiteral("Notas de teste - DANFE");
    t.gradeAcompanhamento = t.gradeEnvio;
    t.gradeAcompanhamento.outras << "TstNot.SitNot" << "TstNot.ImpNfe" << "TstNot.ProNfe" << "TstNot.DtePnf"
                                 << "TstNot.HrePnf";
    return t;
}

/// A form of the test shown as a person sees it (kept when closed: the test owns it).
void mostra(QWidget &form)
{
    form.setAttribute(Qt::WA_DeleteOnClose, false);
    form.resize(1100, 640);
    form.show();
    QApplication::processEvents();
}

/// The screen of the send: what it was told.
class TelaDoTeste : public TelaEnvio
{
public:
    void aguarde(const QString &texto) override { avisos << texto; }
    void erro(const QString &texto) override { erros << texto; }
    void atualiza() override { ++atualizacoes; }
    bool completa() override
    {
        ++completacoes;
        return completaResposta;
    }

    QStringList avisos, erros;
    int atualizacoes = 0, completacoes = 0;
    bool completaResposta = true;
};

} // namespace

class TestTipoEnviado : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        LimpaGlobais();
        m_db = std::make_unique<TestDatabase>(true, QString::fromLatin1(kTabela));
        m_pastas = std::make_unique<troca::PastasNFe>(programaNFe());
        const int cliente = Database::scalar(QStringLiteral("select first 1 CODCLI from FatPed where CODEMP = 40 and NRONFS = 101")).toInt();
        Database::exec(QStringLiteral("insert into TstNot (CODEMP, DTENOT, NUMNOT, NRONFS, DTEEMI, SITNOT, CODCLI)"
                                      " values (40, '2026-12-14', 7, :nro, '2025-03-05', 'Faturado', :cli)"),
                       {{QStringLiteral("nro"), kTeNumero}, {QStringLiteral("cli"), cliente}});
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 3;
        leiturasPedido = 0;
        leiturasDados = 0;
    }
    void cleanup()
    {
        QCOMPARE(ModalRunner::pending(), 0);
        ModalRunner::clear();
        Respostas::limpa();
        m_pastas.reset();
        m_db.reset();
        LimpaGlobais();
    }

    void enviadaEAcompanhada();
    void naoCompletada();
    void pelosFormularios();
    void pelosComandosEControle();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<troca::PastasNFe> m_pastas;
};

void TestTipoEnviado::enviadaEAcompanhada()
{
    const TipoNota tipo = tipoDoTeste();
    TelaDoTeste tela;
    Respostas::sim(); // Confirma envio para emissão da NFe ?
    Respostas::nao(); // Confirma impressão da DANFE ?
    const EnvioVenda::Resultado r = EnviaNFe(tipo, kTeChave, EnvioVenda::kNormal, tela, 12);
    QVERIFY2(r.desfecho == EnvioVenda::Desfecho::Autorizada, qPrintable(r.mensagem + tela.erros.join('\n')));
    QCOMPARE(tela.completacoes, 1);
    QCOMPARE(tela.atualizacoes, 1);
    QVERIFY(tela.erros.isEmpty());
    QCOMPARE(leiturasPedido, 1); // the note read once for the send
    QCOMPARE(tela.avisos.last(), QString()); // the busy panel given back

    // Stored on the kind's own table, with the sending form's user.
    QCOMPARE(teCampo("ENVNFE").toString(), QString("Sim"));
    QCOMPARE(teCampo("USUNFE").toInt(), 12);
    QCOMPARE(teCampo("SEQNFE").toString(), r.chave);
    QCOMPARE(teCampo("PRONFE").toString().size(), 15);
    const QString xml = QDir(m_pastas->retorno).filePath(nfe::nomeXmlRetorno(kTeNumero, r.chave));
    QFile f(xml);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QCOMPARE(teCampo("ARQNFE").toByteArray(), bytes);

    // The follow-up, by the kind: the stored XML, the print confirmed once, the correction letter's tag.
    AcompanhamentoNFe::Nota n;
    n.chave = kTeChave;
    n.numero = kTeNumero;
    n.chaveAcesso = r.chave;
    QCOMPARE(AcompanhamentoNFe::xmlGuardado(tipo, n), bytes);
    QVERIFY(AcompanhamentoNFe::confirmaImpressao(tipo, n));
    QVERIFY(!AcompanhamentoNFe::confirmaImpressao(tipo, n));
    QCOMPARE(teCampo("IMPNFE").toString(), QString("Sim"));
    QCOMPARE(AcompanhamentoNFe::argumentosCartaCorrecao({}, r.chave, tipo.acompanhamento.sigla, 12),
             (QStringList{"DEFAULT@", r.chave, "TS", "12"}));
}

void TestTipoEnviado::naoCompletada()
{
    const TipoNota tipo = tipoDoTeste();
    TelaDoTeste tela;
    tela.completaResposta = false;
    Respostas::sim(); // Confirma envio para emissão da NFe ?
    const EnvioVenda::Resultado r = EnviaNFe(tipo, kTeChave, EnvioVenda::kNormal, tela, 12);
    QCOMPARE(r.desfecho, EnvioVenda::Desfecho::NaoEnviada);
    QCOMPARE(tela.completacoes, 1);
    QVERIFY(teCampo("SEQNFE").isNull());
    QCOMPARE(teCampo("ENVNFE").toString(), QString("Nao"));
}

/// The send list made for the kind shows its note; the send button, pressed by a key, sends it
/// through the stand-in and the list reads again empty. The follow-up made for the kind shows
/// it sent; its DANFE reprint is confirmed on the kind's table.
void TestTipoEnviado::pelosFormularios()
{
    const TipoNota tipo = tipoDoTeste();
    {
        TfmManLn7_NFE lista(tipo, nullptr);
        mostra(lista);
        QCOMPARE(lista.windowTitle(), tipo.tituloEnvio);
        QCOMPARE(lista.FatPed->recordCount(), 1);
        QCOMPARE(lista.grFatPed->model()->index(0, 0).data().toString(), QString::number(kTeNumero));
        QCOMPARE(lista.grFatPed->model()->headerData(2, Qt::Horizontal).toString(), QString("Cliente"));
        QCOMPARE(lista.pnQtdReg->text(), QString("1 Nota(s)"));
        QCOMPARE(lista.pnCodCli->text(), teCampo("CODCLI").toString());
        // The search by number, typed and Enter.
        QTest::keyClicks(lista.EdPsqNroNfs, QString::number(kTeNumero + 1));
        QTest::keyClick(lista.EdPsqNroNfs, Qt::Key_Return);
        QVERIFY(lista.FatPed->isEmpty());
        lista.EdPsqNroNfs->clear();
        QTest::keyClicks(lista.EdPsqNroNfs, QString::number(kTeNumero));
        QTest::keyClick(lista.EdPsqNroNfs, Qt::Key_Return);
        QCOMPARE(lista.FatPed->value("NRONFS").toInt(), kTeNumero);

        Respostas::sim(); // Confirma envio para emissão da NFe ?
        Respostas::nao(); // Confirma impressão da DANFE ?
        lista.benviar->setFocus();
        QTest::keyClick(lista.benviar, Qt::Key_Space);
        QCOMPARE(teCampo("ENVNFE").toString(), QString("Sim"));
        QCOMPARE(teCampo("USUNFE").toInt(), 3); // the form's user
        QCOMPARE(teCampo("SEQNFE").toString().size(), 44);
        QCOMPARE(leiturasPedido, 1);
        QVERIFY(lista.FatPed->isEmpty());
        QCOMPARE(lista.pnQtdReg->text(), QString("0 Nota(s)"));
        QVERIFY(lista.isEnabled());
        QVERIFY(!lista.pnMensag->isVisible());
    }

    Respostas::limpa();
    Database::exec(QStringLiteral("update TstNot set DTEEMI = current_date where NUMNOT = 7"));
    TfmManLn8_NFE acompanha(tipo, nullptr);
    mostra(acompanha);
    QCOMPARE(acompanha.windowTitle(), tipo.tituloAcompanhamento);
    QCOMPARE(acompanha.FatPed->recordCount(), 1);
    QCOMPARE(acompanha.FatPed->value("NRONFS").toInt(), kTeNumero);
    QCOMPARE(acompanha.pnSitFat->text(), QString("Faturado"));
    QCOMPARE(acompanha.pnSitImp->text(), QString("Impressão não confirmada"));
    Respostas::sim(); // Confirma impressão da DANFE ?
    Respostas::sim(); // DANFE impressa corretamente ?
    QTest::mouseClick(acompanha.BitBtn1, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 2);
    QCOMPARE(teCampo("IMPNFE").toString(), QString("Sim"));
    QCOMPARE(acompanha.FatPed->value("NRONFS").toInt(), kTeNumero);
    QCOMPARE(acompanha.pnSitImp->text(), QString("Impressão confirmada"));
}

/// The kind registered alone, declaring its chain and issue, its NF-e data and their list, and
/// naming the commands of its send list, follow-up and data list and its row of the control
/// list: the registrations give those commands the kind's forms; the note, issued by its
/// chain, is shown by the data editor from its own list and from the send list, goes from the
/// send list opened by its command to the follow-up opened by its command, and the control list
/// shows it under the kind's type. Nothing but the kind's rows names it.
void TestTipoEnviado::pelosComandosEControle()
{
    TipoNota tipo = tipoDoTeste();
    static const EmissaoDoTeste emissao;
    emissao.emissoes = 0;
    tipo.passos = {{PassoNota::Emissao, {}}};
    tipo.emissao = &emissao;
    tipo.leDados = &leDadosDoTeste;
    tipo.tabelaLotes = QStringLiteral("TSTNOT");
    tipo.comandoEditor = QStringLiteral("FATEDITANFE_FG");
    tipo.tituloEditor = QStringLiteral("Notas de teste - Dados da NF-e");
    tipo.gradeEditor.colunas = {{"NUMNOT", "Operação", 10, "TstNot.NumNot", {}},
                                {"NRONFS", "Nota", 10, "TstNot.NroNfs", {}}};
    tipo.gradeEditor.origem = QStringLiteral(" From TstNot Where TstNot.CodEmp = :CODEMP");
    tipo.gradeEditor.ordem = QStringLiteral(" Order by TstNot.NumNot");
    tipo.comandoEnvio = QStringLiteral("FATOENVIO_NFE");
    tipo.comandoAcompanhamento = QStringLiteral("FATOREIMPRIMIR_NFE");
    tipo.tipoControle = QStringLiteral("TESTE");
    tipo.numeroControle = QStringLiteral("N.NumNot");
    tipo.cnpjControle = QStringLiteral("FinCli.CgcCli");
    tipo.totalControle = QStringLiteral("Cast(12.5 as Numeric(15,2))");
    tipo.situacaoControle = QStringLiteral("N.SitNot");
    tipo.juncaoControle = QStringLiteral(" LEFT JOIN FinCli ON (FinCli.CodCli = N.CodCli)");
    tipo.nomeControle = QStringLiteral("FinCli.NomCli");
    TiposNota::registra(tipo);
    const auto desfaz = qScopeGuard([&] {
        TiposNota::remove(tipo);
        RegistraFormulario(Comando::FATOENVIO_NFE, {});
        RegistraFormulario(Comando::FATOREIMPRIMIR_NFE, {});
        RegistraFormulario(Comando::CONTROLE_NFE, {});
        RegistraFormulario(Comando::FATEDITANFE_FG, {});
        TfmManLn7_NFE::DefineEditor({});
    });
    // The note as its entry left it: not issued yet.
    Database::exec(QStringLiteral("update TstNot set NRONFS = null, SITNOT = :s where NUMNOT = 7"),
                   {{QStringLiteral("s"), QStringLiteral("Nao Concluido")}});
    RegistraFormulariosEnvio();
    QVERIFY(FormularioDisponivel(Comando::FATOENVIO_NFE));
    QVERIFY(FormularioDisponivel(Comando::FATOREIMPRIMIR_NFE));
    QVERIFY(FormularioDisponivel(Comando::FATEDITANFE_FG));
    // Commands no registered family names stay without a form.
    QVERIFY(!FormularioDisponivel(Comando::FATENVIO_NFE));
    QVERIFY(!FormularioDisponivel(Comando::FATDENVIO_NFE));
    QVERIFY(!FormularioDisponivel(Comando::FATRMASEFAZ));
    QVERIFY(!FormularioDisponivel(Comando::FATEDITANFE_LF));

    // Not issued, the note waits for no send; its chain issues it by the kind's strategy.
    {
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), {}, nullptr));
        auto *lista = qobject_cast<TfmManLn7_NFE *>(w.get());
        QVERIFY(lista);
        QVERIFY(lista->FatPed->isEmpty());
    }
    QVERIFY(CadeiaNota(*TiposNota::busca(QStringLiteral("TS"), VarianteNota::NFe), kTeChave).executa(nullptr));
    QCOMPARE(emissao.emissoes, 1);
    QCOMPARE(teCampo("NRONFS").toInt(), kTeNumero);
    QCOMPARE(teCampo("SITNOT").toString().trimmed(), QString("Faturado"));

    const QString cliente = Database::cleaned(Database::scalar(
        QStringLiteral("select NOMCLI from FinCli where CODCLI = :c"), {{QStringLiteral("c"), teCampo("CODCLI")}}))
                                .toString()
                                .trimmed();
    // Its NF-e data, from its own list opened by its command: Enter on the note edits it.
    const auto confereEditor = [&](const QString &modo) {
        return [&tipo, &cliente, modo](QDialog *d) {
            auto *ed = qobject_cast<TFrmEditNfe *>(d);
            QVERIFY(ed);
            QCOMPARE(ed->tipo(), &tipo);
            QCOMPARE(ed->Modo, modo);
            QVERIFY(ed->carregada());
            QCOMPARE(ed->dados().cabecalho.NUMNOT, kTeNumero);
            QCOMPARE(ed->dados().cabecalho.NOMCLI, cliente);
            d->reject();
        };
    };
    {
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATEDITANFE_FG"), {}, nullptr));
        auto *notas = qobject_cast<TfmEditaNFeNotas *>(w.get());
        QVERIFY(notas);
        mostra(*notas);
        QCOMPARE(notas->windowTitle(), tipo.tituloEditor);
        QCOMPARE(notas->quNotas->recordCount(), 1);
        QCOMPARE(notas->quNotas->value("NRONFS").toInt(), kTeNumero);
        ModalRunner::enqueue(confereEditor(QStringLiteral("ALT")));
        notas->grNotas->setFocus();
        QTest::keyClick(notas->grNotas, Qt::Key_Return);
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(leiturasDados, 1);
        QCOMPARE(notas->quNotas->value("NUMNOT").toInt(), 7);
    }
    {
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOENVIO_NFE"), {}, nullptr));
        auto *lista = qobject_cast<TfmManLn7_NFE *>(w.get());
        QVERIFY(lista);
        QCOMPARE(&lista->tipo(), &tipo);
        mostra(*lista);
        QCOMPARE(lista->windowTitle(), tipo.tituloEnvio);
        QCOMPARE(lista->FatPed->recordCount(), 1);
        QCOMPARE(lista->FatPed->value("NRONFS").toInt(), kTeNumero);
        // The data editor from the send list, only to look at the note.
        ModalRunner::enqueue([](QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("btVisualizar"))->click(); });
        ModalRunner::enqueue(confereEditor(QStringLiteral("VISU")));
        QTest::mouseClick(lista->AlteraNFe, Qt::LeftButton);
        QCOMPARE(ModalRunner::pending(), 0);
        QCOMPARE(leiturasDados, 2);
        Respostas::sim(); // Confirma envio para emissão da NFe ?
        Respostas::nao(); // Confirma impressão da DANFE ?
        lista->benviar->setFocus();
        QTest::keyClick(lista->benviar, Qt::Key_Space);
        QCOMPARE(teCampo("ENVNFE").toString(), QString("Sim"));
        QVERIFY(lista->FatPed->isEmpty());
    }
    Respostas::limpa();
    Database::exec(QStringLiteral("update TstNot set DTEEMI = current_date, DTENFE = current_date where NUMNOT = 7"));
    {
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("FATOREIMPRIMIR_NFE"), {}, nullptr));
        auto *acompanha = qobject_cast<TfmManLn8_NFE *>(w.get());
        QVERIFY(acompanha);
        mostra(*acompanha);
        QCOMPARE(acompanha->windowTitle(), tipo.tituloAcompanhamento);
        QCOMPARE(acompanha->FatPed->recordCount(), 1);
        QCOMPARE(acompanha->FatPed->value("NRONFS").toInt(), kTeNumero);
    }
    {
        std::unique_ptr<QWidget> w(CriaFormulario(QStringLiteral("CONTROLE_NFE"), {}, nullptr));
        auto *controle = qobject_cast<TfmControle_NFE *>(w.get());
        QVERIFY(controle);
        mostra(*controle);
        QCOMPARE(controle->EdPsqTipo->count(), 2);
        QCOMPARE(controle->EdPsqTipo->itemText(1), QString("TESTE"));
        Query &q = *controle->q_local;
        q.fetchAll();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.value("NRONFS").toInt(), kTeNumero);
        QCOMPARE(q.value("VTIPO").toString().trimmed(), QString("TESTE"));
        QCOMPARE(q.value("FAMILIA").toString(), QString("TS"));
        QCOMPARE(q.value("CHAVE").toString(), QString("40/2026-12-14/7"));
        QCOMPARE(q.value("NUMRES").toInt(), 7);
        QCOMPARE(q.value("NOMENT").toString().trimmed(), cliente);
        QCOMPARE(q.value("SITFAT").toString().trimmed(), QString("Faturado"));
        QCOMPARE(q.value("SEQNFE").toString(), teCampo("SEQNFE").toString());
        // The type's filter, picked in its box, keeps the kind's note.
        controle->EdPsqTipo->setCurrentIndex(1);
        controle->bSelecionarClick();
        QCOMPARE(q.recordCount(), 1);
    }
}

QUARVEL_TEST_MAIN(TestTipoEnviado)
#include "tst_tipo_enviado.moc"
