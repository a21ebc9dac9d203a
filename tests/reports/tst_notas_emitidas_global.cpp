#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

#include "../rma/rma_envio_fixture.h"
#include "../rma/romaneio_fixture.h"
#include "../returns/entrada_fixture.h"
#include "../returns/estrada_devolucao_fixture.h"
#include "../sending/envio_fixture.h"
#include "../sending/estrada_outras_fixture.h"
#include "TestDatabase.h"
#include "relatorios_fixture.h"
#include "frame/FormsRegistro.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/db/Query.h"
#include "reports/NotasClienteGlobal.h"
#include "reports/RegistroRelatorios.h"
#include "reports/TfmFatR15.h"
#include "lookup/TfmAuxPesquisa.h"
#include "nfe/RespostaNFe.h"
#include "othernotes/EmissaoOutraNota.h"
#include "othernotes/RegistroOutrasNotas.h"
#include "notebase/print/ImpressaoNota.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "returns/RegistroDevolucoes.h"
#include "rma/RegistroRma.h"
#include "cancellation/RegistroCancelamento.h"
#include "sending/RegistroEnvio.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

// The global issued-notes report (FAT020310): each kind of note with its state, operation,
// client, supplier and period filters, the cancelled ones, the transmission period, the work
// rows gone after each search, the totals and the printed header read back from the PDF. The
// commercial notes are issued, sent and cancelled by the program's own code; the customer-issued
// note and the returns on the customer's note are typed in their own forms by keys, the return
// cancelled by the cancellation's code or from the returns list by F6. The purchase entries and the store-front note are rows of the fixture: no form of this program
// writes them. The other-type note, the return with its own note and the RMA notes are still
// rows of the fixture as well; beside them, a note of each of those three families made by its
// own forms from the family's first form (the other-type and the RMA notes on both roads, paper
// printed and NF-e; the NF-e ones sent to the NF-e program's stand-in), read by the report with
// the figures the clerk typed.

namespace {
// Company 1; a day written {-n} is n days before today (the day the program issues and cancels):
//   orders issued by the program today: 1001 NF-e authorised today (client 101, SP),
//   1002 paper printed (client 102, RJ, not registered), 1003 paper never printed,
//   1004 paper printed and cancelled today; 1002 has two items, 200.00 and 20.00;
//   with them, typed today in their forms: 3001 customer-issued note, operation Saida (client
//   101, 10 x 4.00); the returns of invoice 1002 on the customer's notes 4002 (day {-15}, the
//   item of 20.00) and 4003 (day {-14}, the item of 200.00, cancelled today);
//   1005 NF-e of an order whose client row is missing, authorised {-30}, issued on its own
//   2001 other-type note, operation Entrada     4001 return with its own note (client 101, its
//                                               state and kind in the columns of older rows)
//   5001 purchase entry type 1 (supplier 7)     5002 purchase entry type 3: never listed
//   6001 RMA note (supplier 7)                  6002 RMA note (supplier 8)
//   7001 store-front note (order of client 101)
//   Issued on their own as well: 1006 NF-e of company 1, 8001 NF-e of company 2 (a branch) and
//   the RMA note 6003 of company 2 (NG_FILIAL).
const char *const NG_FIXTURE = R"sql(
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (1, 'MATRIZ', 'Matriz de Teste', 'SP', 0);
INSERT INTO GerEmp (CODEMP, APEEMP, NOMEMP, SIGUFE, CODFIL) VALUES (2, 'FILIAL', 'Filial de Teste', 'SP', 1);
INSERT INTO GerPar (ID_GERPAR, FLGDEL, SEQIMP) VALUES (1, ' ', 0);
INSERT INTO FatPar (ID_FATPAR, QTDLIN, QTDNOT) VALUES (1, 12, 66);
INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU, CODEMP, CODGUS) VALUES (5, 'TESTE', 'Usuario de Teste', 1, 1);
INSERT INTO FinVen (CODVEN, APEVEN, NOMVEN) VALUES (7, 'VENDEDOR', 'Vendedor de Teste');
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN) VALUES (101, 'ALVORADA MATERIAIS LTDA', 'ALVORADA', 'SP', 7);
INSERT INTO FinCli (CODCLI, NOMCLI, APECLI, UFFCLI, CODVEN, CODMCR) VALUES (102, 'BETA SEM CADASTRO', 'BETA', 'RJ', 7, '1');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR) VALUES (7, 'FORNECEDOR SETE LTDA', 'SETE');
INSERT INTO FinFor (CODFOR, NOMFOR, APEFOR) VALUES (8, 'FORNECEDOR OITO LTDA', 'OITO');
INSERT INTO EstPfa (CODPFA, TIPPFA, MODPFA) VALUES (5, 'Entrada', 'Retornos');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, MODPFA, LOCPFA, CODCF1) VALUES (6, 'Saida', 'DEVOLUCAO AO CLIENTE', 'Devolucoes', 'Mesmo Estado', '5915');
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, INTFIN, ATUEST, MODPFA, LOCPFA, CODCF1)
VALUES ('DEV-OE', 'Entrada', 'DEVOLUCAO DE FORA', 'Nao', 'Nao', 'Devolucoes', 'Outros Estados', '2202');
INSERT INTO EstClp (CODCLP) VALUES ('1');
INSERT INTO EstGru (CODGRU, NOMGRU) VALUES ('001', 'FIXACAO');
INSERT INTO EstSub (CODGRU, CODSUB, NOMSUB) VALUES ('001', '0001', 'PARAFUSOS');
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, SAIIPI, SAIICM) VALUES ('1', '001', '0001', '00001', 'PARAFUSO', 'PC', 0, 0);
INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, CODUNS, SAIIPI, SAIICM) VALUES ('1', '001', '0001', '00002', 'ARRUELA', 'PC', 0, 0);
INSERT INTO EstIte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO, VPFITE) VALUES (1, '1', '001', '0001', '00001', 4);
INSERT INTO EstQte (CODEMP, CODCLP, CODGRU, CODSUB, CODPRO) VALUES (1, '1', '001', '0001', '00001');
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 1, 101, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 2, 102, 'RJ', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 3, 101, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 4, 101, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 5, 999, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (1, {-40}, 6, 101, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedRes (CODEMP, DTERES, NUMRES, CODCLI, UFERES, MODPFA, TIPPFA, QTPRES) VALUES (2, {-40}, 1, 101, 'SP', 'Vendas', 'Saida', 1);
INSERT INTO PedLib (CODEMP, DTERES, NUMRES, SEQLIB, DTELIB, CODCLI, PEDTIP, SITLIB)
  SELECT CODEMP, DTERES, NUMRES, 1, DTERES, CODCLI, 0, 'Concluido' FROM PedRes;
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLULB2, VLQLB2)
  SELECT CODEMP, DTERES, NUMRES, 1, 1, '1', '001', '0001', '00001', 'PARAFUSO', 1,
         DECODE(CODEMP * 10 + NUMRES, 11, 110, 12, 200, 13, 999, 14, 40, 15, 15, 16, 5, 6),
         DECODE(CODEMP * 10 + NUMRES, 11, 110, 12, 200, 13, 999, 14, 40, 15, 15, 16, 5, 6)
    FROM PedRes;
INSERT INTO PedLb2 (CODEMP, DTERES, NUMRES, SEQLIB, SEQLB2, CODCLP, CODGRU, CODSUB, CODPRO, DESLB2, ULTQTS, VLULB2, VLQLB2)
VALUES (1, {-40}, 2, 1, 2, '1', '001', '0001', '00002', 'ARRUELA', 1, 20, 20);
INSERT INTO FatGer (CODEMP, DTEGER, NUMGER, NRONFS, SITGER, ENVNFE, DTEFAT, DTENFE, CODCLI, CODPFA, TIPPFA, UFEGER,
                    TOTIT1, TOTGE1, TOTIC1, TOTIP1, TOTPIS, TOTCOF)
VALUES (1, {-20}, 1, 2001, 'Faturado', 'Sim', {-20}, {-19}, 101, 5, 'Entrada', 'SP', 50, 55, 9, 5, 0.5, 1.5);
INSERT INTO FatDev (CODEMP, DTERES, NUMRES, SEQLIB, SEQFAT, SEQDEV, NRONFS, SITDEV, FLGFSC, ENVNFE, DTEDEV, DTENFE, CODCLI,
                    UFEGER, MODDEV, MODPFA, TOTDEV, TOTGER, TOTICM, TOTIPI, TOTPIS, TOTCOF)
VALUES (1, {-40}, 1, 1, 1, 1, 4001, 'Devolvido', 'Nao', 'Sim', {-16}, {-16}, 101, 'SP', 'Devolucoes',
        'Devolucoes', 30, 33, 5, 3, 0, 0);
INSERT INTO CmpEnt (CODEMP, DTEENT, NUMENT, NUMDOC, CODFOR, SITENT, CODTIP, DTEOPE, UFEENT, MODPFA, TOTENC, TOTGEC, TOTICC, TOTIPC)
VALUES (1, {-13}, 1, 5001, 7, 'Concluida', 1, {-13}, 'SP', 'Compras', 70, 77, 12, 7);
INSERT INTO CmpEnt (CODEMP, DTEENT, NUMENT, NUMDOC, CODFOR, SITENT, CODTIP, DTEOPE, UFEENT, MODPFA, TOTGEC)
VALUES (1, {-13}, 2, 5002, 7, 'Concluida', 3, {-13}, 'SP', 'Compras', 500);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, ID_CMPNFS, NRONFS, SITNFS, ENVNFE, DTEFAT, DTENFE, CODFOR, UFENFS, MODPFA,
                    TOTIT1, TOTGE1, TOTIC1, TOTIP1, TOTPIS, TOTCOF)
VALUES (1, {-12}, 1, 1, 6001, 'Concluido', 'Sim', {-12}, {-12}, 7, 'SP', 'RMA', 60, 66, 10, 6, 0.6, 1.8);
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, ID_CMPNFS, NRONFS, SITNFS, ENVNFE, DTEFAT, DTENFE, CODFOR, UFENFS, MODPFA, TOTGE1)
VALUES (1, {-12}, 2, 2, 6002, 'Faturado', 'Sim', {-11}, {-11}, 8, 'SP', 'RMA', 8);
INSERT INTO LojPed (CODEMP, DTEPED, NUMPED, MODPFA, CODCLI) VALUES (1, {-10}, 1, 'Vendas', 101);
INSERT INTO LojFat (ID_LOJFAT, CODEMP, DTEPED, NUMPED, NRONFS, NOMCLI, SITFAT, DTEFAT, UFEFAT, TOTFAT, TOTGER, TOTICM)
VALUES (1, 1, {-10}, 1, 7001, 'CLIENTE DE BALCAO', 'Faturado', {-10}, 'SP', 25, 25, 4.5);
)sql";

/// The RMA note of the branch, issued today.
const char *const NG_FILIAL = R"sql(
INSERT INTO CmpNfs (CODEMP, DTENFS, SEQNFS, ID_CMPNFS, NRONFS, SITNFS, ENVNFE, DTEFAT, CODFOR, UFENFS, MODPFA, TOTGE1)
VALUES (2, {-0}, 1, 3, 6003, 'Concluido', 'Sim', {-0}, 7, 'SP', 'RMA', 7);
)sql";

/// The script with each {-n} written as the date n days before today.
QString ngDatas(const char *sql)
{
    QString s = QString::fromUtf8(sql);
    static const QRegularExpression dia(QStringLiteral("\\{-(\\d+)\\}"));
    QRegularExpressionMatch m;
    while ((m = dia.match(s)).hasMatch())
        s.replace(m.capturedStart(), m.capturedLength(),
                  QDate::currentDate().addDays(-m.captured(1).toInt()).toString(QStringLiteral("''yyyy-MM-dd''")));
    return s;
}

/// A day as typed in the period boxes: n days before today.
QString ngDia(int antes) { return QDate::currentDate().addDays(-antes).toString(QStringLiteral("ddMMyyyy")); }

/// The invoicing of order `pedido` of the company.
ChaveNota ngChave(int empresa, int pedido)
{
    return ChaveNota{empresa, QDate::currentDate().addDays(-40), pedido, 1, 1};
}

/// The customer's note 3001 typed in its form (client 101, outgoing, pattern 6, ten of product 1
/// at the company's price of 4.00).
void ngNotaDoCliente()
{
    QCOMPARE(relatorios::notaDoCliente(3001, 101, true, QStringLiteral("6"), 1, QStringLiteral("10"),
                                       QStringLiteral("40,00")),
             QString("Faturado"));
}

/// How the return 4003 is cancelled.
enum class NgCancelamento {
    Nota,  ///< by the cancellation of notes (its cancellation day in DTECAN)
    Lista  ///< from the returns list, F6 (its cancellation day in DTCDEV)
};

/// The notes of the month: the commercial ones issued by the program today (1001 sent and
/// authorised, 1002 printed, 1003 never printed, 1004 printed and cancelled), the customer's
/// note 3001, and the returns of invoice 1002 on the customer's notes 4002 and 4003 (cancelled
/// today, `cancelamento`).
void ngEmiteDoMes(NgCancelamento cancelamento = NgCancelamento::Nota)
{
    using relatorios::Emissao;
    relatorios::liberaEEmite(1, ngChave(1, 1).dteRes, 1, Emissao::NFeAutorizada, 1001);
    relatorios::liberaEEmite(1, ngChave(1, 2).dteRes, 2, Emissao::PapelImpresso, 1002);
    relatorios::liberaEEmite(1, ngChave(1, 3).dteRes, 3, Emissao::Papel, 1003);
    relatorios::liberaEEmite(1, ngChave(1, 4).dteRes, 4, Emissao::PapelImpresso, 1004);
    relatorios::cancela(ngChave(1, 4));
    if (QTest::currentTestFailed())
        return;
    ngNotaDoCliente();
    if (QTest::currentTestFailed())
        return;
    const QDate hoje = QDate::currentDate();
    relatorios::devolucaoNaNotaDoCliente(1002, hoje.addDays(-15), 4002, QStringLiteral("DEV-OE"), 1);
    if (QTest::currentTestFailed())
        return;
    const ChaveNota cancelada =
        relatorios::devolucaoNaNotaDoCliente(1002, hoje.addDays(-14), 4003, QStringLiteral("DEV-OE"), 0);
    if (QTest::currentTestFailed())
        return;
    if (cancelamento == NgCancelamento::Lista)
        relatorios::cancelaDevolucaoNaLista(4003);
    else
        relatorios::cancelaDevolucao(cancelada);
}

/// The families whose notes the forms make for the report to read.
enum class NgFamilia {
    OutraNota,        ///< an other-type NF-e, from its browser to the stand-in's authorisation
    OutraNotaPapel,   ///< an other-type paper note, from its browser to the print confirmed
    DevolucaoPropria, ///< a return with the company's own paper entry note, printed
    Romaneio,         ///< an RMA note, from the packing-list editor to the stand-in's authorisation
    RomaneioPapel     ///< an RMA paper note, from the packing-list editor to the print confirmed
};

} // namespace

Q_DECLARE_METATYPE(NgCancelamento)
Q_DECLARE_METATYPE(NgFamilia)

class TestNotasEmitidasGlobal : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        registraRelatorios();
        registraTiposComerciais();
        registraCancelamento();
        registraDevolucoes();
        registraOutrasNotas();
        registraRma();
        RegistraFormulariosEnvio();
    }
    void init();
    void cleanup();
    void notes_data();
    void notes();
    void restrictedMode_data();
    void restrictedMode();
    void cancelledBoxes_data();
    void cancelledBoxes();
    void customerNotesAsTheirSource();
    void sameDayByNumber();
    void supplierSearches_data();
    void supplierSearches();
    void printedHeaderAndTotals();
    void demoOfBothCompanies_data();
    void demoOfBothCompanies();
    void demoReturnUnderItsPattern();
    void notesMadeByTheirForms_data();
    void notesMadeByTheirForms();

private:
    void abre();
    void digita(const char *caixa, const QString &texto) { relatorios::digita(m_fm, caixa, texto); }
    void escolhe(const char *lista, const QString &texto) { relatorios::escolhe(m_fm, lista, texto); }
    QStringList notas() const;
    Decimal soma(const char *campo) const;
    int linhasDeTrabalho() const;

    /// Makes the family's note through its forms in a world of its own: `numero` gets the
    /// note's number, `xml` the authorised NF-e (none for a paper note).
    void fazNota(NgFamilia familia, const QDate &dia, int &numero, QByteArray &xml);
    /// Selects every operation of company `empresa` issued on `dia`.
    void selecionaDia(int empresa, const QDate &dia);

    std::unique_ptr<TestDatabase> m_db;
    QPointer<TfmFatR15> m_fm;
    std::unique_ptr<envio::PastasNFe> m_pastas;
    QPointer<TfmManGer> m_outras;
};

void TestNotasEmitidasGlobal::init()
{
    const QByteArray caso(QTest::currentTestFunction());
    const bool demo = caso == "demoOfBothCompanies" || caso == "demoReturnUnderItsPattern";
    // The forms' notes make their own worlds.
    if (caso != "notesMadeByTheirForms")
        m_db = std::make_unique<TestDatabase>(demo, demo ? QString() : ngDatas(NG_FIXTURE));
    relatorios::contextoPadrao(QStringLiteral("MATRIZ"));
    // The returns' forms work for company 1, of São Paulo, by a login with every right.
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = QStringLiteral("SP");
    ContextoAtual().codGUs = 1;
    ContextoAtual().direitos = QStringLiteral("SSSSS");
    Respostas::limpa();
}

void TestNotasEmitidasGlobal::cleanup()
{
    delete m_fm.data();
    // What a road that failed left open.
    estradaOutras::fechaAberta(m_outras);
    estradaDevolucao::fechaAbertas();
    rmaEnvio::fechaEditores();
    QApplication::processEvents();
    outras::emissao::restauraImpressaoPapel();
    const int pendentes = ModalRunner::pending();
    ModalRunner::clear();
    Respostas::limpa();
    m_pastas.reset();
    m_db.reset();
    qunsetenv(nfe::kVariavelResultado);
    QCOMPARE(pendentes, 0);
}

void TestNotasEmitidasGlobal::abre()
{
    const QString titulo = QStringLiteral("Relação de Notas Fiscais Emitidas (Global)");
    relatorios::abre(m_fm, QStringLiteral("FAT020310"), titulo, titulo);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_fm->lista("TIPOPE")->currentText(), QString("Saida"));
}

QStringList TestNotasEmitidasGlobal::notas() const
{
    QStringList out;
    Query *q = m_fm->consulta;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r)
        out << q->valueAt(r, q->findField("NRONFS")->index()).toString();
    out.sort();
    return out;
}

Decimal TestNotasEmitidasGlobal::soma(const char *campo) const
{
    Decimal total = Decimal::fromUnits(0, 2);
    Query *q = m_fm->consulta;
    q->fetchAll();
    for (int r = 0; r < q->recordCount(); ++r) {
        const QVariant v = q->valueAt(r, q->findField(QString::fromLatin1(campo))->index());
        if (!v.isNull())
            total = total + Decimal::fromVariant(v).value_or(Decimal());
    }
    return total.rounded(2);
}

int TestNotasEmitidasGlobal::linhasDeTrabalho() const
{
    QSqlQuery q = Database::exec(QStringLiteral("Select count(*) From FatR16"));
    return q.next() ? q.value(0).toInt() : -1;
}

void TestNotasEmitidasGlobal::notes_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("fornecedor");
    QTest::addColumn<QString>("de");
    QTest::addColumn<QString>("ate");
    QTest::addColumn<QString>("nfeDe");
    QTest::addColumn<QString>("nfeAte");
    QTest::addColumn<QStringList>("notas");
    QTest::addColumn<QString>("totalNotas");
    QTest::addColumn<bool>("doMes"); // the month's notes issued; else only 1005
    const QString m1 = ngDia(25), m2 = ngDia(0);
    // Outgoing kinds only; the other-type note of an Entrada operation is left out; a paper note
    // counts once printed; a note neither sent nor printed never.
    QTest::newRow("saida") << "Saida" << "" << "" << "" << "" << m1 << m2 << "" << ""
                           << QStringList{"1001", "1002", "3001", "6001", "6002", "7001"} << "469.00" << true;
    QTest::newRow("todas") << "" << "" << "" << "" << "" << m1 << m2 << "" << ""
                           << QStringList{"1001", "1002", "2001", "3001", "4001", "4002", "5001", "6001", "6002", "7001"}
                           << "654.00" << true;
    QTest::newRow("entrada") << "Entrada" << "" << "" << "" << "" << m1 << m2 << "" << ""
                             << QStringList{"2001", "4001", "4002", "5001"} << "185.00" << true;
    // A client narrows no supplier's note; a supplier only those.
    QTest::newRow("cliente 101") << "" << "" << "" << "101" << "" << m1 << m2 << "" << ""
                                 << QStringList{"1001", "2001", "3001", "4001", "5001", "6001", "6002", "7001"} << "414.00" << true;
    QTest::newRow("fornecedor 7") << "" << "" << "" << "" << "7" << m1 << m2 << "" << ""
                                  << QStringList{"1001", "1002", "2001", "3001", "4001", "4002", "5001", "6001", "7001"}
                                  << "646.00" << true;
    QTest::newRow("nao cadastrados") << "" << "Nao Cadastrados" << "" << "" << "" << m1 << m2 << "" << ""
                                     << QStringList{"1002", "4002", "5001", "6001", "6002"} << "391.00" << true;
    QTest::newRow("tipo retornos") << "" << "Retornos" << "" << "" << "" << m1 << m2 << "" << "" << QStringList{"2001"}
                                   << "55.00" << true;
    // A return's kind is its pattern's (4002), or what an older row holds (4001); the customer's
    // note 3001 has a pattern of returns as well.
    QTest::newRow("tipo devolucoes") << "" << "Devolucoes" << "" << "" << "" << m1 << m2 << "" << ""
                                     << QStringList{"3001", "4001", "4002"} << "93.00" << true;
    QTest::newRow("estado RJ") << "" << "" << "RJ" << "" << "" << m1 << m2 << "" << "" << QStringList{"1002", "4002"}
                               << "240.00" << true;
    // A transmission period drops every note without a transmission day.
    QTest::newRow("transmitidas") << "" << "" << "" << "" << "" << m1 << m2 << m1 << m2
                                  << QStringList{"1001", "2001", "4001", "6001", "6002"} << "272.00" << true;
    // A note whose client row is missing is listed all the same (issued on its own, today).
    QTest::newRow("outro dia") << "" << "" << "" << "" << "" << m2 << m2 << "" << "" << QStringList{"1005"} << "15.00"
                               << false;
}

void TestNotasEmitidasGlobal::notes()
{
    QFETCH(QString, operacao);
    QFETCH(QString, tipo);
    QFETCH(QString, estado);
    QFETCH(QString, cliente);
    QFETCH(QString, fornecedor);
    QFETCH(QString, de);
    QFETCH(QString, ate);
    QFETCH(QString, nfeDe);
    QFETCH(QString, nfeAte);
    QFETCH(QStringList, notas);
    QFETCH(QString, totalNotas);
    QFETCH(bool, doMes);
    if (doMes)
        ngEmiteDoMes();
    else
        relatorios::liberaEEmite(1, ngChave(1, 5).dteRes, 5, relatorios::Emissao::NFeAutorizada, 1005,
                                 QDate::currentDate().addDays(-30));
    if (QTest::currentTestFailed())
        return;
    abre();
    escolhe("EdPsqTipOpe", operacao);
    escolhe("EdPsqModPfa", tipo);
    escolhe("EdPsqUfeRes", estado);
    digita("EdPsqCodCli", cliente);
    digita("EdPsqCodFor", fornecedor);
    digita("EdPsqDteFt1", de);
    digita("EdPsqDteFt2", ate);
    digita("EdPsqDteNf1", nfeDe);
    digita("EdPsqDteNf2", nfeAte);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(this->notas(), notas);
    QCOMPARE(soma("TOTGER").toString(), totalNotas);
    // The work rows are gone once the grid holds them.
    QCOMPARE(linhasDeTrabalho(), 0);
}

void TestNotasEmitidasGlobal::restrictedMode_data()
{
    QTest::addColumn<bool>("restrito");
    QTest::addColumn<QString>("empresa");
    QTest::addColumn<QStringList>("notas");
    QTest::newRow("livre") << false << "" << QStringList{"1006", "6003", "8001"};
    QTest::newRow("empresa 2") << false << "2" << QStringList{"6003", "8001"};
    // The restricted company mode narrows every kind of note, the RMA notes too.
    QTest::newRow("restrito") << true << "" << QStringList{"6003", "8001"};
}

void TestNotasEmitidasGlobal::restrictedMode()
{
    QFETCH(bool, restrito);
    QFETCH(QString, empresa);
    QFETCH(QStringList, notas);
    // Issued today on their own: 1006 of company 1, 8001 and the RMA note 6003 of the branch.
    TestDatabase::run(ngDatas(NG_FILIAL));
    relatorios::liberaEEmite(1, ngChave(1, 6).dteRes, 6, relatorios::Emissao::NFeAutorizada, 1006);
    relatorios::liberaEEmite(2, ngChave(2, 1).dteRes, 1, relatorios::Emissao::NFeAutorizada, 8001);
    if (QTest::currentTestFailed())
        return;
    if (restrito)
        ContextoAtual().flgDel = QStringLiteral("Sim");
    abre();
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodEmp", empresa);
    digita("EdPsqDteFt1", ngDia(0));
    digita("EdPsqDteFt2", ngDia(0));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(this->notas(), notas);
}

void TestNotasEmitidasGlobal::cancelledBoxes_data()
{
    QTest::addColumn<NgCancelamento>("cancelamento");
    QTest::newRow("pelo cancelamento de notas") << NgCancelamento::Nota;
    QTest::newRow("pela lista de devolucoes") << NgCancelamento::Lista;
}

void TestNotasEmitidasGlobal::cancelledBoxes()
{
    QFETCH(NgCancelamento, cancelamento);
    ngEmiteDoMes(cancelamento);
    if (QTest::currentTestFailed())
        return;
    abre();
    QVERIFY(!m_fm->ckDataCan->isEnabled());
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqDteFt1", ngDia(25));
    digita("EdPsqDteFt2", ngDia(0));
    m_fm->ckCanceladas->click();
    QVERIFY(m_fm->ckDataCan->isEnabled());
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    // Each cancelled note once, the return on the customer's note too.
    QCOMPARE(notas(), (QStringList{"1004", "4003"}));

    // Issued today and cancelled: 1004 only (the return 4003 is of {-14}).
    digita("EdPsqDteFt1", ngDia(0));
    digita("EdPsqDteFt2", ngDia(0));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(notas(), QStringList{"1004"});

    m_fm->ckDataCan->click();
    QCOMPARE(m_fm->lbPeriodo->text(), QString("Canceladas no Periodo de"));
    // Cancelled today: 1004 and the return 4003 both.
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(notas(), (QStringList{"1004", "4003"}));
    // Cancelled before today: none.
    digita("EdPsqDteFt1", ngDia(25));
    digita("EdPsqDteFt2", ngDia(1));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QCOMPARE(notas(), QStringList{});
    digita("EdPsqDteFt1", ngDia(0));
    digita("EdPsqDteFt2", ngDia(0));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QVERIFY(m_fm->cabecalho().contains(QStringLiteral("Cancelados no Periodo de : %1 a %1").arg(hoje)));

    // Unchecking "Canceladas" unchecks and disables the day's box, and the period is the issue's again.
    m_fm->ckCanceladas->click();
    QVERIFY(!m_fm->ckDataCan->isEnabled());
    QVERIFY(!m_fm->ckDataCan->isChecked());
    QCOMPARE(m_fm->lbPeriodo->text(), QString("Emitidas no Periodo de"));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    // Issued today and not cancelled: the sent 1001, the printed 1002 (1003 never printed) and
    // the customer's note 3001, typed today.
    QCOMPARE(notas(), (QStringList{"1001", "1002", "3001"}));
    QCOMPARE(linhasDeTrabalho(), 0);
}

void TestNotasEmitidasGlobal::customerNotesAsTheirSource()
{
    // The customer-issued notes the report lists are those of their own source, with its figures.
    ngNotaDoCliente();
    if (QTest::currentTestFailed())
        return;
    abre();
    escolhe("EdPsqTipOpe", "");
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    GlobalNotasCliente::Filtro f;
    const QList<GlobalNotasCliente::Linha> fonte = GlobalNotasCliente::linhas(f);
    QCOMPARE(fonte.size(), 1);
    Query *q = m_fm->consulta;
    q->fetchAll();
    bool achou = false;
    for (int r = 0; r < q->recordCount(); ++r) {
        if (q->valueAt(r, q->findField("NRONFS")->index()).toInt() != fonte.first().nroNfs)
            continue;
        achou = true;
        QCOMPARE(q->valueAt(r, q->findField("APECLI")->index()).toString().trimmed(), fonte.first().apeCli);
        QCOMPARE(q->valueAt(r, q->findField("MODPFA")->index()).toString().trimmed(), fonte.first().modPfa);
        QCOMPARE(Decimal::fromVariant(q->valueAt(r, q->findField("TOTGER")->index())).value_or(Decimal()).rounded(2).toString(),
                 fonte.first().totGer.rounded(2).toString());
    }
    QVERIFY(achou);
}

// The notes of one day are listed by their number, whatever kind of note each is.
void TestNotasEmitidasGlobal::sameDayByNumber()
{
    ngEmiteDoMes();
    if (QTest::currentTestFailed())
        return;
    // A purchase entry of today (no form of this program writes them), numbered below the
    // invoices issued today.
    TestDatabase::run(ngDatas(R"sql(
INSERT INTO CmpEnt (CODEMP, DTEENT, NUMENT, NUMDOC, CODFOR, SITENT, CODTIP, DTEOPE, UFEENT, MODPFA, TOTENC, TOTGEC)
VALUES (1, {-0}, 3, 500, 8, 'Concluida', 2, {-0}, 'SP', 'Compras', 12, 12);
)sql"));
    abre();
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqDteFt1", ngDia(16));
    digita("EdPsqDteFt2", ngDia(0));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    Query *q = m_fm->consulta;
    q->fetchAll();
    QStringList listadas;
    for (int r = 0; r < q->recordCount(); ++r)
        listadas << q->valueAt(r, q->findField("NRONFS")->index()).toString();
    QCOMPARE(listadas, (QStringList{"4001", "4002", "5001", "6001", "6002", "7001", "500", "1001", "1002", "3001"}));
}

void TestNotasEmitidasGlobal::supplierSearches_data()
{
    QTest::addColumn<int>("tecla"); ///< 0: the button beside the code
    QTest::addColumn<int>("forma");
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Chaves::Forma::Iniciais);
    QTest::newRow("botao") << 0 << int(Chaves::Forma::Iniciais);
    QTest::newRow("F2") << int(Qt::Key_F2) << int(Chaves::Forma::Inteligente);
}

// The supplier's code opens the keyed searches of suppliers: F1 and the button the one by the
// start of the text, F2 the one that contains it; the supplier taken fills the code and its
// short name, and the search narrows the supplier's notes.
void TestNotasEmitidasGlobal::supplierSearches()
{
    QFETCH(int, tecla);
    QFETCH(int, forma);
    abre();
    escolhe("EdPsqTipOpe", "");
    QString chave;
    int vista = -1;
    Respostas::responde([&](QDialog *d) {
        auto *a = dynamic_cast<TfmAuxPesquisa *>(d);
        QVERIFY(a);
        vista = int(a->forma());
        chave = a->campo("TipoPesquisa").toString();
        a->defineCampo("CodFor", 8);
        a->defineCampo("ApeFor", "OITO");
        d->reject();
    });
    QLineEdit *codigo = m_fm->EdPsqCodFor;
    codigo->setFocus();
    if (tecla)
        QTest::keyClick(codigo, Qt::Key(tecla));
    else
        QTest::mouseClick(m_fm->bPsqFor, Qt::LeftButton);
    QCOMPARE(ModalRunner::pending(), 0);
    QCOMPARE(vista, forma);
    QCOMPARE(chave, QString("F"));
    QCOMPARE(codigo->text(), QString("8"));
    QCOMPARE(m_fm->EdPsqNomFor->text(), QString("OITO"));
    QCOMPARE(m_fm->focusWidget(), static_cast<QWidget *>(codigo));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    // The supplier narrows only the purchase entries and the RMA notes.
    QCOMPARE(notas(), (QStringList{"2001", "4001", "6002", "7001"}));
}

void TestNotasEmitidasGlobal::printedHeaderAndTotals()
{
    ngEmiteDoMes();
    if (QTest::currentTestFailed())
        return;
    abre();
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodFor", "7");
    QTest::keyClick(m_fm->findChild<QLineEdit *>("EdPsqCodFor"), Qt::Key_Tab);
    QCOMPARE(m_fm->EdPsqNomFor->text(), QString("FORNECEDOR SETE LTDA"));
    digita("EdPsqDteFt1", ngDia(25));
    digita("EdPsqDteFt2", ngDia(0));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    // Typed after the search: the header tells the search's period.
    digita("EdPsqDteFt2", ngDia(5));
    QTemporaryDir dir;
    QVERIFY(m_fm->documento().writePdf(dir.filePath("global.pdf")));
    const QString pdf = relatorios::textoPdf(dir.filePath("global.pdf"));
    const QString periodo = QStringLiteral("Faturados no Periodo de : %1 a %2")
                                .arg(QDate::currentDate().addDays(-25).toString(QStringLiteral("dd/MM/yyyy")),
                                     QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    for (const QString &e : {QStringLiteral("Relação de Notas Fiscais Emitidas (Global)"),
                             QStringLiteral("Fornecedor : 7 - FORNECEDOR SETE LTDA"), periodo,
                             QStringLiteral("ALVORADA MATERIAIS LTDA"), QStringLiteral("646,00")})
        QVERIFY2(pdf.contains(e), qPrintable(e));
}

void TestNotasEmitidasGlobal::demoOfBothCompanies_data()
{
    QTest::addColumn<int>("empresa");
    QTest::newRow("empresa 1") << 1;
    QTest::newRow("empresa 40") << 40;
}

void TestNotasEmitidasGlobal::demoOfBothCompanies()
{
    QFETCH(int, empresa);
    abre();
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodEmp", QString::number(empresa));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    const QStringList listadas = notas();
    QVERIFY(!listadas.isEmpty());
    // Every sent commercial invoice of the company is listed, the cancelled ones are not.
    QSqlQuery q = Database::exec(QStringLiteral("Select NroNfs, SitFat From FatPed Where CodEmp = :Emp and NroNfs > 0"
                                                " and EnvNfe = 'Sim' and SitFat in ('Faturado', 'Cancelado')"),
                                 {{QStringLiteral("Emp"), empresa}});
    int enviadas = 0;
    while (q.next()) {
        const bool cancelada = q.value(1).toString().trimmed() == QLatin1String("Cancelado");
        enviadas += cancelada ? 0 : 1;
        if (!cancelada)
            QVERIFY2(listadas.contains(q.value(0).toString()), qPrintable(q.value(0).toString()));
    }
    QVERIFY(listadas.size() >= enviadas);
    // The print: the title, the company of the search and the sum of the notes as the grid has it.
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("global_%1.pdf").arg(empresa));
    QVERIFY(m_fm->documento().writePdf(arquivo));
    const QString pdf = relatorios::textoPdf(arquivo);
    QVERIFY(pdf.contains(QStringLiteral("Relação de Notas Fiscais Emitidas (Global)")));
    QVERIFY(pdf.contains(QStringLiteral("Empresa : %1 -").arg(empresa)));
    QVERIFY2(pdf.contains(formatNumber(soma("TOTGER"), QStringLiteral("###,###,##0.00"))),
             qPrintable(formatNumber(soma("TOTGER"), QStringLiteral("###,###,##0.00"))));
}

// The demo's confirmed return of order 880 (the customer's note 4411) is an entry under its
// pattern, as the return forms write it: its entry, opened from the returns list by F3, names the
// pattern (the row held no kind, so nothing found its pattern).
void TestNotasEmitidasGlobal::demoReturnUnderItsPattern()
{
    const std::unique_ptr<TfmManEno> lista = relatorios::devolucoesDaNotaDoCliente(QStringLiteral("4411"));
    QVERIFY(lista);
    QCOMPARE(lista->FatDev->recordCount(), 1);
    lista->grDev->setFocus();
    QTest::keyClick(lista->grDev, Qt::Key_F3);
    QPointer<TfmManEn1> ed = TfmManEn1::aberta();
    QVERIFY(ed);
    QCOMPARE(ed->lbDscPfa->text(), QString("DEVOLUCAO DE VENDA"));
    delete ed.data();
}

void TestNotasEmitidasGlobal::selecionaDia(int empresa, const QDate &dia)
{
    abre();
    if (QTest::currentTestFailed())
        return;
    escolhe("EdPsqTipOpe", "");
    digita("EdPsqCodEmp", QString::number(empresa));
    digita("EdPsqDteFt1", dia.toString(QStringLiteral("ddMMyyyy")));
    digita("EdPsqDteFt2", dia.toString(QStringLiteral("ddMMyyyy")));
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
}

void TestNotasEmitidasGlobal::fazNota(NgFamilia familia, const QDate &dia, int &numero, QByteArray &xml)
{
    TestKit::registraDocumentosAbertos();
    qunsetenv(nfe::kVariavelResultado);
    switch (familia) {
    case NgFamilia::OutraNota: {
        // The demo's NF-e company: note OUT5949 to client 401, ten of the demo's item 1/4/1/1 at
        // 5,52 with PIS and COFINS situation 49, issued today (the day the header offers) and sent.
        QVERIFY(dia == QDate::currentDate());
        ContextoAtual().codEmp = 40;
        ContextoAtual().codUsu = 7;
        ContextoAtual().flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
        estradaOutras::Nota outra;
        outra.cst = QStringLiteral("49"); // the pattern names no PIS and COFINS situation
        estradaOutras::Emitida emitida;
        estradaOutras::emiteEEnvia(m_outras, *m_pastas, outra, emitida);
        numero = emitida.numero;
        xml = emitida.xml;
        return;
    }
    case NgFamilia::OutraNotaPapel: {
        // The demo's paper company: note OUT5949 to client 101, ten of item A/001/0001/00001 at
        // 5,52 typed over its price, issued today and printed (the print answers it printed).
        QVERIFY(dia == QDate::currentDate());
        ContextoAtual().codUsu = 7;
        ContextoAtual().flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
        estradaOutras::emitePapelDoDemo(m_outras, numero);
        return;
    }
    case NgFamilia::DevolucaoPropria: {
        estradaDevolucao::EntradaPapel feita;
        estradaDevolucao::papelComNotaDeEntrada(dia, feita);
        numero = feita.numero;
        return;
    }
    case NgFamilia::Romaneio: {
        // Company 2 of the packing-list world: two of each of two items for supplier 1 under
        // profile 5.949, issued today by the note wizard (note 1) and sent from the RMA send list.
        QVERIFY(dia == QDate::currentDate());
        ContextoAtual().codUsu = 7;
        ContextoAtual().flgDel = QStringLiteral("Nao");
        gDireitos = QStringLiteral("SSSSS");
        xml = rmaEnvio::emiteEEnviaNota1(m_pastas->retorno);
        if (QTest::currentTestFailed())
            return;
        numero = 1;
        QVERIFY(!xml.isEmpty());
        return;
    }
    case NgFamilia::RomaneioPapel: {
        // The same packing list of company 2 issuing paper notes: issued today by the note
        // wizard, printed to a file and its print confirmed.
        QVERIFY(dia == QDate::currentDate());
        rmaEnvio::emiteEmPapel({{"7", "010", "0001", "00001", "2"}, {"7", "010", "0001", "00003", "2"}}, numero);
        return;
    }
    }
}

void TestNotasEmitidasGlobal::notesMadeByTheirForms_data()
{
    QTest::addColumn<NgFamilia>("familia");
    QTest::addColumn<int>("empresa");
    QTest::addColumn<QDate>("dia");            ///< the note's day, as typed or left as offered
    QTest::addColumn<QString>("emitidaPara");  ///< the client or supplier typed, by its name
    QTest::addColumn<QString>("tipo");         ///< the kind of the pattern or profile typed
    QTest::addColumn<QString>("totalItens");   ///< the quantities typed times the prices
    QTest::addColumn<QString>("totalNota");    ///< a paper note's; an NF-e's is the authorised vNF
    // The filters that find it: its operation, the state of the client or supplier typed, its
    // kind where "Tipo de Nota Emitida" offers it (the list has no "Outras" nor "Devolucao"),
    // the client's code or the supplier's.
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<QString>("estado");
    QTest::addColumn<QString>("filtroTipo");
    QTest::addColumn<QString>("cliente");
    QTest::addColumn<QString>("fornecedor");
    const QDate hoje = QDate::currentDate();
    // The paper note's total: its items, their IPI at the screw's 5% (2,76) and the ICMS
    // substitution the demo's rule charges on them (4,15).
    QTest::newRow("outra nota em papel") << NgFamilia::OutraNotaPapel << 1 << hoje
                                         << "ALVORADA MATERIAIS DE CONSTRUCAO LTDA" << "Outras" << "55.20" << "62.11"
                                         << "Saida" << "SP" << "" << "101" << "";
    QTest::newRow("outra nota NF-e") << NgFamilia::OutraNota << 40 << hoje << "DROGARIA PINHEIROS LTDA" << "Outras"
                                     << "55.20" << "" << "Saida" << "SP" << "" << "401" << "";
    // The entry note's day typed two days back: the report lists it under that day.
    QTest::newRow("devolucao com nota propria em papel")
        << NgFamilia::DevolucaoPropria << 1 << hoje.addDays(-2) << "CLIENTE PAULISTA LTDA" << "Devolucoes" << "25.00"
        << "25.00" << "Entrada" << "SP" << "Devolucoes" << "101" << "";
    // A paper company's RMA note keeps no NF-e mark (null): printed, it is listed all the same
    // (it never was). Its total: the items and their IPI at the profile's 5% (1,55).
    QTest::newRow("nota de romaneio em papel") << NgFamilia::RomaneioPapel << 2 << hoje << "PAULISTA PECAS LTDA"
                                               << "Devolucao" << "31.00" << "32.55" << "Saida" << "SP" << "" << ""
                                               << "1";
    QTest::newRow("nota de romaneio NF-e") << NgFamilia::Romaneio << 2 << hoje << "PAULISTA PECAS LTDA" << "Devolucao"
                                           << "31.00" << "" << "Saida" << "SP" << "" << "" << "1";
}

// A note of each family made by its own forms is listed by the report under the number the issue
// showed, the day, the client or supplier and the kind the clerk typed, with the totals of what
// was typed (an NF-e's as it was authorised), and it is in the report's totals.
void TestNotasEmitidasGlobal::notesMadeByTheirForms()
{
    QFETCH(NgFamilia, familia);
    QFETCH(int, empresa);
    QFETCH(QDate, dia);
    QFETCH(QString, emitidaPara);
    QFETCH(QString, tipo);
    QFETCH(QString, totalItens);
    QFETCH(QString, totalNota);
    QFETCH(QString, operacao);
    QFETCH(QString, estado);
    QFETCH(QString, filtroTipo);
    QFETCH(QString, cliente);
    QFETCH(QString, fornecedor);
    switch (familia) {
    case NgFamilia::OutraNota:
    case NgFamilia::OutraNotaPapel:
        m_db = std::make_unique<TestDatabase>(true);
        break;
    case NgFamilia::DevolucaoPropria:
        m_db = std::make_unique<TestDatabase>(false, EntradaFixture::sql());
        break;
    case NgFamilia::Romaneio:
    case NgFamilia::RomaneioPapel:
        m_db = std::make_unique<TestDatabase>(false, QString::fromUtf8(kRomaneioFixture)
                                                         + QString::fromUtf8(rmaEnvio::kEnvio)
                                                         + QString::fromUtf8(rmaEnvio::kEstoqueEnvio));
        if (familia == NgFamilia::RomaneioPapel)
            TestDatabase::run(QString::fromUtf8(rmaEnvio::kPapel));
        break;
    }
    m_pastas = std::make_unique<envio::PastasNFe>(QStringLiteral(QUARVEL_NFE_PROGRAMA));

    // The day's notes before this one.
    selecionaDia(empresa, dia);
    if (QTest::currentTestFailed())
        return;
    const Decimal antes = soma("TOTGER");
    const int linhasAntes = m_fm->consulta->recordCount();
    delete m_fm.data();

    int numero = 0;
    QByteArray xml;
    fazNota(familia, dia, numero, xml);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(numero > 0);

    // The figures the report must show: the typed ones, the rest as the NF-e was authorised.
    const QString texto = QString::fromUtf8(xml);
    const auto doXml = [&texto](const char *tag) { return Decimal::fromDouble(estradaOutras::total(texto, tag), 2); };
    const Decimal nota = totalNota.isEmpty() ? doXml("vNF") : Decimal::fromC(totalNota).value_or(Decimal()).rounded(2);
    if (!xml.isEmpty()) {
        QVERIFY2(texto.contains(QStringLiteral("<nNF>%1</nNF>").arg(numero)), qPrintable(texto.left(2000)));
        QCOMPARE(doXml("vProd").toString(), totalItens);
    }

    selecionaDia(empresa, dia);
    if (QTest::currentTestFailed())
        return;
    Query *q = m_fm->consulta;
    q->fetchAll();
    QCOMPARE(q->recordCount(), linhasAntes + 1);
    int linha = -1;
    for (int r = 0; r < q->recordCount(); ++r)
        if (q->valueAt(r, q->findField("NRONFS")->index()).toInt() == numero)
            linha = r;
    QVERIFY2(linha >= 0, qPrintable(QStringLiteral("nota %1 fora do relatório").arg(numero)));
    const auto campo = [q, linha](const char *c) {
        return q->valueAt(linha, q->findField(QString::fromLatin1(c))->index());
    };
    const auto valor = [&campo](const char *c) {
        return Decimal::fromVariant(campo(c)).value_or(Decimal()).rounded(2).toString();
    };
    QCOMPARE(campo("DTEFAT").toDate(), dia);
    QCOMPARE(campo("APECLI").toString().trimmed(), emitidaPara);
    QCOMPARE(campo("MODPFA").toString().trimmed(), tipo);
    QCOMPARE(valor("TOTFAT"), totalItens);
    QCOMPARE(valor("TOTGER"), nota.toString());
    if (!xml.isEmpty()) {
        // Sent: the day of its authorisation, and its taxes as authorised.
        QCOMPARE(campo("DTENFE").toDate(), nfe::leRetornoXml(xml).retorno.data);
        QCOMPARE(valor("TOTICM"), doXml("vICMS").toString());
        QCOMPARE(valor("TOTIPI"), doXml("vIPI").toString());
        QCOMPARE(valor("TOTPIS"), doXml("vPIS").toString());
        QCOMPARE(valor("TOTCOF"), doXml("vCOFINS").toString());
    }
    // In the report's totals: the day's notes before it and this one.
    const Decimal depois = (antes + nota).rounded(2);
    QCOMPARE(soma("TOTGER").toString(), depois.toString());
    const QString total =
        QStringLiteral("Total da Nota: %1").arg(formatNumber(depois, QStringLiteral("###,###,##0.00")));
    QVERIFY2(m_fm->lbTotais->text().contains(total), qPrintable(m_fm->lbTotais->text() + QStringLiteral(" / ") + total));

    // Found by what the clerk typed: its operation, state, kind, and client or supplier.
    escolhe("EdPsqTipOpe", operacao);
    escolhe("EdPsqUfeRes", estado);
    escolhe("EdPsqModPfa", filtroTipo);
    digita("EdPsqCodCli", cliente);
    digita("EdPsqCodFor", fornecedor);
    QTest::mouseClick(m_fm->bSelecionar, Qt::LeftButton);
    QVERIFY2(notas().contains(QString::number(numero)), qPrintable(notas().join(QLatin1Char(' '))));
}

QTEST_MAIN(TestNotasEmitidasGlobal)
#include "tst_notas_emitidas_global.moc"
