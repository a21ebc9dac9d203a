// The entry note of a return driven by keys through its forms, paper and NF-e: the list's F4
// takes the return, the header takes the date, the transport, the remarks and the issue follow;
// paper prints (the page compared with one written by hand from the layout and the data) and
// asks whether it came out right, NF-e leaves the return for the send list. Leaving at any step
// gives the return back; a return another desk holds is not taken without the right.

#include <memory>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "entrada_fixture.h"
#include "frame/FormsRegistro.h"
#include "notebase/print/FonteNotaDevolucao.h"
#include "notebase/print/ImpressaoLayoutNota.h"
#include "notebase/print/ImpressaoNota.h"
#include "notebase/print/LayoutNota.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmPesquisaEntidade.h"
#include "lookup/TfmPsqEst.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/files/IniFile.h"
#include "platform/files/Paths.h"
#include "platform/textprint/TextPrintOutput.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "returns/EntradaDevolucao.h"
#include "returns/RegistroDevolucoes.h"
#include "returns/TfmManDn1.h"
#include "returns/TfmManDn2.h"
#include "returns/TfmManDn3.h"
#include "returns/TfmManDno.h"
#include "returns/TfmManIdn.h"
#include "services/ContextoLogin.h"
#include "services/Globais.h"

using namespace EntradaFixture;

// Lets the variant travel through the data tables of this test program; the declaration must stand
// at global scope, ahead of the first addColumn.
Q_DECLARE_METATYPE(VarianteNota)

namespace {
/// A small form of 12 rows: the number, the operation, the addressee and the date; two item rows
/// (FatPar.QTDLIN) of four columns (the item block's other lines switched off); the totals, the
/// carrier with the plate's state, two remark lines.
const QStringList kLayout = {
    "salto=001,000 Sim inicio",
    "NotaCab=000,050 Sim numero",
    "#00004=001,002 Sim natureza",
    "#00005=000,040 Sim cfop",
    "#00008=001,002 Sim destinatario",
    "#00010=000,050 Sim emissao",
    "salto=001,000 Sim antes dos itens",
    "#00040016=001,002 Sim codigo",
    "#00041010=000,020 Sim descricao",
    "#00046012=000,031 Sim quantidade",
    "#00048012=000,044 Sim total",
    "#00042010=000,050 Nao ncm",
    "#00043001=000,059 Nao origem",
    "#00044002=000,060 Nao situacao tributaria",
    "#00045003=000,063 Nao unidade",
    "#00047012=000,067 Nao valor unitario",
    "#00049003=000,080 Nao aliquota icms",
    "#00050003=000,084 Nao aliquota ipi",
    "#00051010=000,088 Nao valor ipi",
    "#00209004=000,100 Nao cfop do item",
    "#00207003=000,105 Nao linha da classificacao",
    "#00052020=001,017 Nao referencia",
    "#00128030=001,017 Nao observacao do item",
    "#00126040=001,017 Nao texto do desconto",
    "#00127012=000,060 Nao valor do desconto",
    "#00000000=000,000 Nao coluna livre",
    "#00061=001,002 Sim total dos produtos",
    "#00066=000,040 Sim total da nota",
    "#00067=001,002 Sim transportadora",
    "#00070=000,040 Sim uf da placa",
    "#00187=001,002 Sim informacoes 1",
    "#00188=001,002 Sim informacoes 2",
};

// init() writes this path into the settings as the print destination, and the tests look for the
// file here, so both must use this one function.
QString saidaImpressao() { return QDir(Paths::settingsDir()).filePath("entrada.prn"); }

// The keys sent by the tests reach the right box only in an active window. A failing check here
// returns from the helper, not from the test that called it.
void ativa(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// The old content is selected first so that the text replaces it. A null box is reported and left
// alone, which lets callers pass the result of caixa() directly.
void digita(QLineEdit *ed, const QString &texto)
{
    QVERIFY(ed);
    ed->setFocus();
    ed->selectAll();
    Respostas::teclas(ed, texto);
}

/// Types the header's date and leaves it: saved, the items next.
void data(TfmManDn1 *cab)
{
    // Most tests go through here, because the header's F12 is pressed on the items grid and the
    // grid gets the focus only once the date is accepted. The date is 10 December 2026, day first.
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    QTest::keyClicks(cab->EdDteDev, "10/12/2026");
    QTest::keyClick(cab->EdDteDev, Qt::Key_Return);
    QVERIFY(cab->grDv2->hasFocus());
}

// A file that cannot be opened comes back as a single line with its path, so the comparison in
// caminho() fails by naming the file. Line ends are brought to one form first, since the expected
// page may be checked out with either kind.
QStringList linhasDe(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {"<sem " + arquivo + ">"};
    QString t = QString::fromUtf8(f.readAll());
    t.replace("\r\n", "\n");
    return t.split('\n');
}
} // namespace

// Each data row gets its own database, settings and layout file from init(). The tests share
// abreLista() and data(), and most then queue the answers for the chain of dialogs and start it
// with one F12 on the header's grid.
class TestEntradaCaminho : public QObject
{
    Q_OBJECT
private slots:
    // The registration lasts for the whole run, so it is done once and not for every row.
    void initTestCase() { registraDevolucoes(); }
    void init();
    void cleanup();

    void registradas();
    void caminho_data();
    void caminho();
    void abandonoEmCadaPasso_data();
    void abandonoEmCadaPasso();
    void placaDaEntradaEmPapel_data();
    void placaDaEntradaEmPapel();
    void encargoNegativoNoTransporte_data();
    void encargoNegativoNoTransporte();
    void abandonoNaoDevolveDeOutraMesa();
    void clienteAusenteAntesDoNumero_data();
    void clienteAusenteAntesDoNumero();
    void numeroForaDeSequencia_data();
    void numeroForaDeSequencia();
    void emiteSoAMesaQueTem();
    void devolucaoDeOutraMesa_data();
    void devolucaoDeOutraMesa();
    void consultaEstoque_data();
    void consultaEstoque();
    void pesquisasDoTransporteNFe();
    void empresaDoCabecalho_data();
    void empresaDoCabecalho();
    void dataPelaMetadeRecusada_data();
    void dataPelaMetadeRecusada();
    void devolucaoMudouAntesDoF4_data();
    void devolucaoMudouAntesDoF4();
    void textosDaLista_data();
    void textosDaLista();
    void dataApagadaRecusada_data();
    void dataApagadaRecusada();
private:
    // The body of pesquisasDoTransporteNFe(), kept out of the slots so that the runner does not
    // call it as a second test.
    void pesquisasDoTransporteNFe2();
private slots:

private:
    // Not a slot either, and it takes an argument: the runner must not see it as a test.
    TfmManDno *abreLista(VarianteNota v);
    std::unique_ptr<TestDatabase> m_db;
    // Becomes null when the closed list is destroyed; cleanup() relies on that.
    QPointer<TfmManDno> m_lista;
};

void TestEntradaCaminho::init()
{
    // Adds to the fixture the state and city the NF-e transport step asks for, 35 and 3550308, and
    // sets QTDNOT to 12, the number of rows in the form kLayout describes.
    m_db = std::make_unique<TestDatabase>(false, sql() + QStringLiteral(R"sql(
INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (35, 'SP', 'SAO PAULO');
INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3550308, 35, 'SAO PAULO', '3550308');
UPDATE FatPar SET QTDNOT = 12;
)sql"));
    QDir().mkpath(Paths::dataDir());
    QDir().mkpath(Paths::settingsDir());
    // The print reads its layout from this file, so the issue done by the forms and the page built
    // by hand in caminho() both come from kLayout. Lines are ended by CR and LF.
    QFile f(QDir(Paths::dataDir()).filePath("LINCOL.TXT"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kLayout.join("\r\n").toLatin1() + "\r\n");
    f.close();
    IniFile ini(Paths::settingsFile("Config.ini"));
    // Sends the print to a file, so no printer is needed and the result can be read back.
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Destino", "Arquivo");
    ini.writeString(ConfiguracaoImpressaoNota::secao(), "Arquivo", saidaImpressao());
    // A file left by an earlier row would satisfy the check that paper printed, and would fail the
    // one that NF-e did not.
    QFile::remove(saidaImpressao());
    ContextoAtual().codUsu = 5;
    ContextoAtual().codEmp = 1;
    ContextoAtual().ufEmp = "SP";
    ContextoAtual().flgDel = "Nao";
    // The rights are kept in two places, and devolucaoDeOutraMesa() changes both; setting both
    // here puts them back for the next row.
    ContextoAtual().direitos = "SSSSS";
    gDireitos = "SSSSS";
}

// Closes the header before the list that opened it, and drops the database only when the list is
// gone. It runs after failures as well, so any of the forms may still be there.
void TestEntradaCaminho::cleanup()
{
    if (TfmManDn1 *c = TfmManDn1::aberta()) {
        // Marked as issued, the header closes without asking about abandoning; no answer is queued
        // for that question here.
        c->marcaEmitida();
        c->close();
    }
    if (m_lista)
        m_lista->close();
    QTRY_VERIFY(!m_lista);
    // Some tests queue an answer that their row does not use. Clearing them here keeps such an
    // answer from reaching a dialog of the next row.
    Respostas::limpa();
    m_db.reset();
}

// The entry date typed by half is refused by the box's name when it is left (by Tab, as by
// Enter), the box keeps the focus and nothing is stored; the whole date is stored.
void TestEntradaCaminho::dataPelaMetadeRecusada_data()
{
    // An invalid QDate() in the last column marks a refused row. The first input stops short of a
    // full year, the second is complete but 31 February does not exist, and the third is accepted
    // as 10 December 2026.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<int>("tecla");
    QTest::addColumn<QDate>("gravada");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        QTest::addRow("%s: ano pela metade, tab", n) << v << "101220" << int(Qt::Key_Tab) << QDate();
        QTest::addRow("%s: dia que nao existe, tab", n) << v << "31022026" << int(Qt::Key_Tab) << QDate();
        QTest::addRow("%s: data inteira, tab", n) << v << "10122026" << int(Qt::Key_Tab) << QDate(2026, 12, 10);
    }
}

// Types the date digit by digit into the emptied box and leaves it with the row's key, then checks
// the message, the focus and the stored date.
void TestEntradaCaminho::dataPelaMetadeRecusada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, digitado);
    QFETCH(int, tecla);
    QFETCH(QDate, gravada);
    const ChaveNota k = devolucao("Concluido", "CLIENTE ALEGA DEFEITO", 4, 2, "DEVOLUCAO POR AVARIA NO TRANSPORTE");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    // Read after F4, so the comparison at the end shows what the box did and not what taking the
    // return did.
    const QDate antes = coluna(k, "DTEDEV").toDate();
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    // Delete empties the selected box and the cursor is put back to the start, so that the digits
    // fall into place from the first position. The separators are not typed.
    QTest::keyClick(cab->EdDteDev, Qt::Key_Delete);
    cab->EdDteDev->setCursorPosition(0);
    QTest::keyClicks(cab->EdDteDev, digitado);
    // An accepted date must show no message at all, so an answer is queued only for the refused
    // rows.
    if (!gravada.isValid())
        Respostas::ok();
    QTest::keyClick(cab->EdDteDev, Qt::Key(tecla));
    // Lets events posted while the box was being left run before the focus is examined.
    QApplication::processEvents();
    if (gravada.isValid()) {
        QCOMPARE(Respostas::mostradas().size(), 0);
        QCOMPARE(coluna(k, "DTEDEV").toDate(), gravada);
        QVERIFY(cab->grDv2->hasFocus());
    } else {
        QCOMPARE(Respostas::ultima().texto(), QString("Data de Entrada: ") + DateEdit::pendingMessage());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cab->EdDteDev));
        // A refused date leaves the stored one as it was before the typing.
        QCOMPARE(coluna(k, "DTEDEV").toDate(), antes);
    }
}

// Another desk moved the return out of the list's states after this list read it: F4 takes
// nothing and opens no header; the paper list names the two states that still belong to the
// return's entry, the NF-e list and the other states stop without a word.
void TestEntradaCaminho::devolucaoMudouAntesDoF4_data()
{
    // An empty message means that F4 stops silently. The same state can speak on paper and stay
    // silent on the NF-e list, so each pair has its own row.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel, em alteracao") << VarianteNota::Papel << "Processo de Alteracao"
                                         << "Operação não Pode ser Realizada. Entrada em Processo de Alteração dos Itens Devolvidos.";
    QTest::newRow("papel, nao concluido") << VarianteNota::Papel << "Nao Concluido"
                                          << "Operação não Pode ser Realizada. Entrada Aguardando Conclusão dos Itens a serem Devolvidos.";
    QTest::newRow("papel, devolvido") << VarianteNota::Papel << "Devolvido" << "";
    QTest::newRow("nfe, em alteracao") << VarianteNota::NFe << "Processo de Alteracao" << "";
    QTest::newRow("nfe, nao concluido") << VarianteNota::NFe << "Nao Concluido" << "";
}

void TestEntradaCaminho::devolucaoMudouAntesDoF4()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, situacao);
    QFETCH(QString, mensagem);
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    // Makes sure the list really read the return as "Concluido"; otherwise the test would not be
    // about a stale row.
    QCOMPARE(lista->FatDev->value("SITDEV").toString().trimmed(), QString("Concluido"));
    SegundaConexao outra;
    outra.executa("Update FatDev Set SitDev = '" + situacao + "' Where " + ondeLiteral(k));
    // Checks from this connection that the other desk's change can be seen before the key is
    // pressed.
    QCOMPARE(coluna(k, "SITDEV").toString(), situacao);
    // Queued for the silent rows as well: if a message did appear there, the test would fail on
    // the check below and not hang on an open dialog. An unused answer is cleared by cleanup().
    Respostas::ok();
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QApplication::processEvents();
    const QList<Respostas::Mensagem> vistas = Respostas::mostradas();
    if (mensagem.isEmpty()) {
        // The description can be evaluated even when the check passes, and last() must not be
        // called on an empty list, hence the condition inside it.
        QVERIFY2(vistas.isEmpty(), qPrintable(vistas.isEmpty() ? QString() : vistas.last().texto()));
    } else {
        QCOMPARE(vistas.size(), 1);
        QCOMPARE(vistas.last().texto(), mensagem);
    }
    QVERIFY(!TfmManDn1::aberta());
    // F4 takes a return by a write that depends on its state, so a return that has moved on must
    // keep the state the other desk gave it.
    QCOMPARE(coluna(k, "SITDEV").toString(), situacao);
}

// Each list in its own words: the grids' titles, the search's label, the buttons and the lines
// under the grid of the current return.
void TestEntradaCaminho::textosDaLista_data()
{
    // The blanks at the start and end of the titles are part of the texts, and "&" marks the
    // button's shortcut letter. The comparison is exact, so they have to be kept.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QStringList>("titulos");
    QTest::addColumn<QStringList>("rotulos");
    QTest::addColumn<QString>("responsavel");
    QTest::addColumn<QString>("cliente");
    QTest::newRow("papel") << VarianteNota::Papel
                           << QStringList{"No. Nota Fiscal  ", "No. Nota Fiscal Cliente", "        Total Devolvido",
                                          "          Quantidade Devolvida"}
                           << QStringList{" No. Nota Fiscal :", "F4-Emitir Nota Fiscal", "&Atualizar Informações"}
                           << " " << " CLIENTE PAULISTA LTDA";
    QTest::newRow("nfe") << VarianteNota::NFe
                         << QStringList{"No. Nota Fiscal", "No. nota fiscal cliente", "Total devolvido",
                                        "Quantidade devolvida"}
                         << QStringList{" No. nota fiscal:", "F4 - Emitir nota fiscal", "&Atualizar informações"}
                         << " Usuário responsavel: " << " Cliente: CLIENTE PAULISTA LTDA";
}

void TestEntradaCaminho::textosDaLista()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QStringList, titulos);
    QFETCH(QStringList, rotulos);
    devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QStringList vistos;
    // The titles of both grids go into one list, so a title is found whichever grid has it; the
    // test does not say which.
    for (DbGrid *g : {lista->grDev, lista->grDv2})
        for (int c = 0; c < g->model()->columnCount(); ++c)
            vistos << g->model()->headerData(c, Qt::Horizontal).toString();
    for (const QString &t : titulos)
        QVERIFY2(vistos.contains(t), qPrintable(t + " | " + vistos.join(" | ")));
    QStringList textos;
    // Labels and buttons are gathered together for the same reason, and a failure prints
    // everything that was found next to the text missed.
    for (QLabel *l : lista->findChildren<QLabel *>())
        textos << l->text();
    for (QPushButton *b : lista->findChildren<QPushButton *>())
        textos << b->text();
    for (const QString &r : rotulos)
        QVERIFY2(textos.contains(r), qPrintable(r + " | " + textos.join(" | ")));
    // QTEST compares with the named column of the current row, so these two need no QFETCH.
    QTEST(lista->pnLogUsu->text(), "responsavel");
    QTEST(lista->pnNomCli->text(), "cliente");
}

// The entry date erased and left: refused in each header's own words, nothing stored.
void TestEntradaCaminho::dataApagadaRecusada_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("papel") << VarianteNota::Papel << "Campo de Preenchimento Obrigatorio não Informado";
    QTest::newRow("nfe") << VarianteNota::NFe << "Campo de preenchimento obrigatório não informado.";
}

// Unlike dataPelaMetadeRecusada(), the box is empty here, so the message is the one for a required
// field, which differs between the variants even in its final stop.
void TestEntradaCaminho::dataApagadaRecusada()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, mensagem);
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    const QDate antes = coluna(k, "DTEDEV").toDate();
    cab->EdDteDev->setFocus();
    cab->EdDteDev->selectAll();
    // Deletes the whole selection. Nothing is typed afterwards, so Tab leaves a box that holds no
    // date at all.
    QTest::keyClick(cab->EdDteDev, Qt::Key_Delete);
    Respostas::ok();
    QTest::keyClick(cab->EdDteDev, Qt::Key_Tab);
    QApplication::processEvents();
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // Tab would normally move on; the focus staying on the date shows that the refusal held it
    // there.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(cab->EdDteDev));
    QCOMPARE(coluna(k, "DTEDEV").toDate(), antes);
}

// The list loads when it opens and F4 works on its current row, so the return has to be stored
// before this is called.
TfmManDno *TestEntradaCaminho::abreLista(VarianteNota v)
{
    m_lista = new TfmManDno(v);
    ativa(m_lista);
    return m_lista;
}

// Both lists must be reachable by their commands, and both variants must describe the same chain
// of three steps, starting with the header and ending in an issue.
void TestEntradaCaminho::registradas()
{
    QVERIFY(FormularioDisponivel(Comando::FAT02040102));
    QVERIFY(FormularioDisponivel(Comando::FATDCRIACAO_NFE));
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const TipoNota &t = EntradaDevolucao::tipo(v);
        QCOMPARE(t.passos.size(), size_t(3));
        QCOMPARE(t.passos.front().passo, PassoNota::Cabecalho);
        QVERIFY(t.emissao);
    }
}

void TestEntradaCaminho::caminho_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

// The whole way of an entry note, from F4 on the list to the posted return. Both variants share
// the dialogs up to the postings; from there paper prints and asks about the print, while the NF-e
// only marks the return for sending.
void TestEntradaCaminho::caminho()
{
    QFETCH(VarianteNota, variante);
    const bool nfe = variante == VarianteNota::NFe;
    const ChaveNota k = devolucao("Concluido", "CLIENTE ALEGA DEFEITO", 4, 2, "DEVOLUCAO POR AVARIA NO TRANSPORTE");
    // The CFOP is one of the texts printed on the page that is compared at the end, so it is set
    // before the list reads the return.
    Database::exec("Update FatDev Set CodCf1 = '1.202' Where " + RegistroDevolucao::condicaoChave("FatDev"),
                   RegistroDevolucao::parametros(k));
    TfmManDno *lista = abreLista(variante);
    QCOMPARE(lista->FatDev->value("NUMNFS").toInt(), 9001);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    // The return is taken as soon as the header opens, before anything is typed, so that another
    // desk cannot start on it.
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
    ativa(cab);
    data(cab);
    QCOMPARE(coluna(k, "DTEDEV").toDate(), QDate(2026, 12, 10));
    // 4 units at 2,50 and 2 at 40,00: 10,00 + 80,00 = 90,00.
    QCOMPARE(cab->pnTotFat->text(), QString("90,00"));

    // All the answers from here to the paper questions are queued for a single F12, and are used
    // in the order the dialogs open: transport, remarks, question, number, postings and print. One
    // answer too many or too few would put every later one on the wrong dialog.
    Respostas::responde([nfe](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        if (nfe) {
            // Enter on the state's box turns "SP" into its id, 35, which is checked in the
            // database further down. The city codes are entered after their states.
            digita(dn2->caixa("UFFCLI"), "SP");
            QTest::keyClick(dn2->caixa("UFFCLI"), Qt::Key_Return);
            digita(dn2->caixa("ID_FINCIF"), "3550308");
            digita(dn2->caixa("UFECLI"), "SP");
            QTest::keyClick(dn2->caixa("UFECLI"), Qt::Key_Return);
            digita(dn2->caixa("ID_FINCIE"), "3550308");
            // The NF-e's freight mode, typed here (the box takes one digit).
            QVERIFY(!dn2->caixa("TIPFRT")->isReadOnly());
            // The box takes one digit, so the X is dropped and the 1 remains.
            digita(dn2->caixa("TIPFRT"), "X1");
            QCOMPARE(dn2->caixa("TIPFRT")->text(), QString("1"));
        }
        digita(dn2->caixa("DESNAT"), "DEVOLUCAO DE VENDA");
        digita(dn2->caixa("NOMTRA"), "TRANSPORTES RAPIDO");
        digita(dn2->caixa("UFEPLC"), "SP");
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::responde([](QDialog *d) {
        auto *dn3 = qobject_cast<TfmManDn3 *>(d);
        QVERIFY(dn3);
        // The remarks already hold the texts of the two items' classifications, followed by the
        // return's reason. The first line is full at 80 characters; "AVARIA" would pass that, so
        // the text breaks between words and goes on in the second line.
        QCOMPARE(dn3->linhas.at(0)->text(),
                 QString("7318.15.00  IPI SUSPENSO CONFORME ART 29 3208.10.00  ICMS DIFERIDO DEVOLUCAO POR"));
        QCOMPARE(dn3->linhas.at(1)->text(), QString("AVARIA NO TRANSPORTE"));
        QTest::keyClick(d, Qt::Key_F12);
    });
    Respostas::sim(); // "Deseja Emitir Nota Fiscal de Entrada ?"
    Respostas::responde([](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        // The number offered is the next one after the company's counter, which stands at 121 once
        // the note is issued.
        QCOMPARE(idn->EdNroNfs->text(), QString("121"));
        QTest::mouseClick(idn->bcontinuar, Qt::LeftButton);
    });
    Respostas::sim(); // the postings
    if (!nfe) {
        Respostas::ok();  // "Posicione Nota Fiscal e Pressione ENTER"
        Respostas::sim(); // "Nota Impressa Corretamente"
    }
    // This one key runs the whole chain of dialogs and comes back when the last is closed; the
    // header is then destroyed from the event loop.
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QTRY_VERIFY(!cab);

    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Devolvido"));
    QCOMPARE(coluna(k, "NRONFS").toInt(), 121);
    QCOMPARE(coluna(k, "UFEPLC").toString(), QString("SP"));
    QCOMPARE(coluna(k, "DESNAT").toString(), QString("DEVOLUCAO DE VENDA"));
    // The company's counter moves to the number issued, so the next note would be offered 122.
    QCOMPARE(Database::scalar("select QTDNFS from GerEmp where CODEMP = 1").toInt(), 121);
    bool confirmou = false;
    // The messages are searched because the postings question is not the last one shown on paper.
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        confirmou = confirmou || m.texto().contains("Devolução ao Estoque dos Itens Devolvidos");
    QVERIFY(confirmou);
    // The list offers it no more.
    QVERIFY(lista->FatDev->isEmpty());
    // An NF-e return ends here with FLGNFE at "Sim" and ENVNFE at "Nao": issued but not yet sent.
    // The state, city and freight codes typed in the transport step must have reached the table,
    // because the sending reads them from there.
    if (nfe) {
        QCOMPARE(coluna(k, "FLGNFE").toString(), QString("Sim"));
        QCOMPARE(coluna(k, "ENVNFE").toString(), QString("Nao"));
        QCOMPARE(coluna(k, "FLGNOT").toString(), QString("Sim"));
        QCOMPARE(coluna(k, "ID_FINUFE").toInt(), 35);
        QCOMPARE(coluna(k, "ID_FINCIE").toInt(), 3550308);
        QCOMPARE(coluna(k, "ID_FINCIF").toInt(), 3550308);
        QCOMPARE(coluna(k, "TIPFRT").toString(), QString("1"));
        // What the send needs of the items, there without a form typing it: their PIS and
        // COFINS situations (the invoice items' own, none in the billing standard).
        QCOMPARE(Database::scalar("select count(*) from FatDv2 where CSTPIS is null or CSTCOF is null").toInt(), 0);
        // The NF-e variant must not touch the print destination, even though the settings name
        // one.
        QVERIFY(!QFile::exists(saidaImpressao()));
        return;
    }
    QCOMPARE(coluna(k, "FLGIMP").toString(), QString("Sim"));
    QCOMPARE(coluna(k, "FLGATU").toString(), QString("*"));
    QVERIFY(QFile(saidaImpressao()).size() > 0);
    // The page as the layout lays the issued note out.
    FonteNotaDevolucao fonte;
    QVERIFY(fonte.carrega(k));
    const LayoutNota layout(kLayout);
    ImpressaoLayoutNota motor(fonte, layout, std::make_unique<PreenchimentoEntrada>());
    TextPrintJob job;
    motor.imprime(job);
    const QStringList got = QString::fromUtf8(TextPrint::pageText(job)).split("\r\n");
    // QUARVEL_SOURCE_DIR must point to the source tree. Without it the path leads nowhere, and
    // linhasDe() returns the "<sem ...>" line, which fails the first comparison.
    const QStringList want = linhasDe(qEnvironmentVariable("QUARVEL_SOURCE_DIR") + "/tests/returns/data/entrada_papel.txt");
    // The rows common to both are compared before the counts, so a difference is reported with its
    // row number and both texts and not just as two unequal sizes.
    for (int r = 0; r < qMin(got.size(), want.size()); ++r)
        QVERIFY2(got.at(r) == want.at(r), qPrintable(QString("linha %1\n got: [%2]\nwant: [%3]").arg(r + 1).arg(got.at(r), want.at(r))));
    QCOMPARE(got.size(), want.size());
    // The file printed holds the same texts.
    QFile prn(saidaImpressao());
    QVERIFY(prn.open(QIODevice::ReadOnly));
    // Searched as bytes because only two plain texts matter here; the layout itself was checked
    // above.
    const QByteArray bytes = prn.readAll();
    QVERIFY(bytes.contains("CLIENTE PAULISTA LTDA"));
    QVERIFY(bytes.contains("TRANSPORTES RAPIDO"));
}

void TestEntradaCaminho::abandonoEmCadaPasso_data()
{
    // Five points to give up at, for both variants, make ten rows. "confirmacao recusada" goes
    // furthest: the number is confirmed and the postings are then refused.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("passo");
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        for (const char *p : {"cabecalho", "transporte", "observacoes", "emissao", "confirmacao recusada"})
            QTest::addRow("%s %s", n, p) << v << QString(p);
    }
}

void TestEntradaCaminho::placaDaEntradaEmPapel_data()
{
    // Each row has a single cause of refusal. In the first the state SP exists and only the plate
    // is malformed; in the second ABC1D23 fits the AAA9A99 form and only the state ZZ is unknown.
    QTest::addColumn<QString>("placa");
    QTest::addColumn<QString>("uf");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("placa fora da mascara") << "' OR 1=" << "SP"
                                           << "Placa do veículo inválida: informe três letras e quatro caracteres (AAA9999 ou AAA9A99).";
    QTest::newRow("estado que nao existe") << "ABC1D23" << "ZZ" << "UF da placa não cadastrada.";
}

// The paper entry note prints the carrier's plate and state: its transport step refuses them as
// the NF-e send does, on their box, and goes no further.
void TestEntradaCaminho::placaDaEntradaEmPapel()
{
    QFETCH(QString, placa);
    QFETCH(QString, uf);
    QFETCH(QString, mensagem);
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(VarianteNota::Papel);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    // What the dialog shows is noted in these variables and checked after it has closed, because a
    // failing check inside the callback would leave only the callback, and the dialog would stay
    // open.
    QString foco;
    bool aberta = false;
    Respostas::responde([&](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        digita(dn2->caixa("PLCTRA"), placa);
        digita(dn2->caixa("UFEPLC"), uf);
        Respostas::ok(); // the refusal
        // F12 would normally close the transport step. After the refusal it must still be visible,
        // with the focus on the box at fault, and Esc then ends it.
        QTest::keyClick(d, Qt::Key_F12);
        aberta = d->isVisible();
        if (QWidget *w = d->focusWidget())
            foco = w == dn2->caixa("PLCTRA") ? QStringLiteral("PLCTRA") : w == dn2->caixa("UFEPLC") ? QStringLiteral("UFEPLC") : w->objectName();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QVERIFY(aberta);
    QStringList vistas;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        vistas << m.texto();
    QVERIFY2(vistas.contains(mensagem), qPrintable(vistas.join(QLatin1Char('|'))));
    // The first word of the message tells which box should have the focus.
    QCOMPARE(foco, mensagem.startsWith(QStringLiteral("Placa")) ? QStringLiteral("PLCTRA") : QStringLiteral("UFEPLC"));
    // Neither row may store the plate, not even the second one, whose plate is well formed: a
    // refused step writes nothing. The comparison is made in capitals.
    QVERIFY(coluna(k, "PLCTRA").toString().trimmed() != placa.toUpper());
}

void TestEntradaCaminho::encargoNegativoNoTransporte_data()
{
    // The column name is also the name under which caixa() finds the box, so one text serves the
    // form and the table.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("campo");
    QTest::newRow("papel, frete") << VarianteNota::Papel << "TOTFRT";
    QTest::newRow("nfe, frete") << VarianteNota::NFe << "TOTFRT";
    QTest::newRow("nfe, seguro") << VarianteNota::NFe << "TOTSEG";
    QTest::newRow("papel, outras despesas") << VarianteNota::Papel << "TOTDES";
    QTest::newRow("nfe, peso bruto") << VarianteNota::NFe << "INFBRT";
}

// A negative charge typed in the entry note's transport step is refused in its box, which keeps
// the focus (Tab does not carry it to the next box), and nothing negative is stored.
void TestEntradaCaminho::encargoNegativoNoTransporte()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, campo);
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    QString foco;
    Respostas::responde([&](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        QLineEdit *caixa = dn2->caixa(campo);
        QVERIFY(caixa);
        caixa->setFocus();
        caixa->selectAll();
        // The minus sign has to be accepted while typing, because the refusal under test comes
        // when the box is left.
        QTest::keyClicks(caixa, "-5");
        Respostas::ok(); // the refusal
        QTest::keyClick(caixa, Qt::Key_Tab);
        // Noted by name: the field itself when the focus stayed, otherwise the object name of the
        // box it went to, which then appears in the failure.
        if (QWidget *w = d->focusWidget())
            foco = w == caixa ? campo : w->objectName();
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QStringList vistas;
    for (const Respostas::Mensagem &m : Respostas::mostradas())
        vistas << m.texto();
    QVERIFY2(vistas.contains(QStringLiteral("Valor não Pode ser Negativo.")), qPrintable(vistas.join(QLatin1Char('|'))));
    QCOMPARE(foco, campo);
    // An empty column reads as 0 and passes; what must not happen is a stored -5.
    QVERIFY(coluna(k, campo).toDouble() >= 0);
    // Leaves the header the way a user does, with the question answered yes, which gives the
    // return back.
    Respostas::sim(); // "Deseja ... abandonar ...?"
    QTest::keyClick(cab, Qt::Key_Escape);
    QTRY_VERIFY(!cab);
}

// Whatever the step, giving up inside the chain only leads back to the header with the return
// still taken. It is leaving the header that restores the return: state, number and connection.
void TestEntradaCaminho::abandonoEmCadaPasso()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, passo);
    const bool nfe = variante == VarianteNota::NFe;
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    if (passo != "cabecalho") {
        // The steps before the one under test are filled in and passed with F12, while the one
        // under test just gets Esc. The answers are queued step by step, so a dialog that the row
        // does not reach has no answer waiting.
        Respostas::responde([passo, nfe](QDialog *d) {
            if (passo != "transporte") {
                if (nfe) {
                    auto *dn2 = static_cast<TfmManDn2 *>(d);
                    // The NF-e transport step does not let F12 through without both states, both
                    // cities and the freight mode; paper needs none of them.
                    for (const char *uf : {"UFFCLI", "UFECLI"}) {
                        digita(dn2->caixa(uf), "SP");
                        QTest::keyClick(dn2->caixa(uf), Qt::Key_Return);
                    }
                    digita(dn2->caixa("ID_FINCIF"), "3550308");
                    digita(dn2->caixa("ID_FINCIE"), "3550308");
                    digita(dn2->caixa("TIPFRT"), "9");
                }
                QTest::keyClick(d, Qt::Key_F12);
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        if (passo != "transporte") {
            Respostas::responde([passo](QDialog *d) {
                if (passo != "observacoes")
                    QTest::keyClick(d, Qt::Key_F12);
                QTest::keyClick(d, Qt::Key_Escape);
            });
            if (passo != "observacoes") {
                Respostas::sim();
                Respostas::responde([passo](QDialog *d) {
                    auto *idn = qobject_cast<TfmManIdn *>(d);
                    // For "emissao" the number form is left at once. For the last row the number
                    // is confirmed first, the postings question is refused, and the form is then
                    // left by its return button.
                    if (passo == "confirmacao recusada")
                        QTest::mouseClick(idn->bcontinuar, Qt::LeftButton);
                    QTest::mouseClick(idn->bretornar, Qt::LeftButton);
                });
                if (passo == "confirmacao recusada")
                    Respostas::nao(); // the postings
            }
        }
        QTest::keyClick(cab->grDv2, Qt::Key_F12);
        QVERIFY(cab);
        QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
        // The number is written before the postings are asked about, so refusing them leaves 121
        // on the return for the time being.
        if (passo == "confirmacao recusada")
            QCOMPARE(coluna(k, "NRONFS").toInt(), 121);
    }
    Respostas::sim(); // "Deseja ... abandonar ...?"
    QTest::keyClick(cab, Qt::Key_Escape);
    QTRY_VERIFY(!cab);
    // Everything taken on the way is released: the state is "Concluido" again, the number reads 0,
    // no connection holds the return, and number 121 is gone from FatNum and can be used by
    // another note.
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Concluido"));
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QVERIFY(coluna(k, "CONEMI").isNull());
    QCOMPARE(Database::scalar("select count(*) from FatNum where CODEMP = 1 and NRONFS = 121").toInt(), 0);
    // The list must offer the return again without being reopened.
    QVERIFY(!lista->FatDev->isEmpty());
}

void TestEntradaCaminho::clienteAusenteAntesDoNumero_data()
{
    QTest::addColumn<VarianteNota>("variante");
    QTest::newRow("papel") << VarianteNota::Papel;
    QTest::newRow("nfe") << VarianteNota::NFe;
}

// A return whose client is no longer there is refused before the note takes its number and
// before the postings: nothing is numbered, nothing posted, the return stays being invoiced.
void TestEntradaCaminho::clienteAusenteAntesDoNumero()
{
    // Client 999 is not in the fixture. For the NF-e the codes the transport step demands are
    // stored beforehand, so both variants can pass the first two dialogs with F12 alone.
    QFETCH(VarianteNota, variante);
    const bool nfe = variante == VarianteNota::NFe;
    const ChaveNota k = devolucao("Concluido");
    Database::exec("Update FatDev Set CodCli = 999" + QString(nfe ? ", Id_FinUff = 35, Id_FinCif = 3550308, Id_FinUfe = 35,"
                                                                   " Id_FinCie = 3550308, TipFrt = '9'"
                                                                 : "")
                       + " Where " + RegistroDevolucao::condicaoChave("FatDev"),
                   RegistroDevolucao::parametros(k));
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    Respostas::responde([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); });
    Respostas::responde([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); });
    Respostas::sim(); // "Deseja emitir nota fiscal de entrada ?"
    Respostas::responde([](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        // Queued inside the callback, since the refusal appears while the number form is open. The
        // form stays open afterwards and has to be left by its return button.
        Respostas::ok();
        QTest::mouseClick(idn->bcontinuar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto(), QString("Cliente Informado para a Emissão da Nota Fiscal não Encontrado."));
        QTest::mouseClick(idn->bretornar, Qt::LeftButton);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QVERIFY(cab);
    // The return is still taken by this desk but has no number, the stock is at its original 100
    // and FatDevLan is empty, so the check ran before the first of those writes.
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
    QCOMPARE(Database::scalar("select QTDQTE from EstQte where CODEMP = 1 and CODCLP = 'A'").toDouble(), 100.0);
    QCOMPARE(Database::scalar("select count(*) from FatDevLan").toInt(), 0);
    Respostas::sim(); // "Deseja ... abandonar ...?"
    QTest::keyClick(cab, Qt::Key_Escape);
    QTRY_VERIFY(!cab);
}

void TestEntradaCaminho::numeroForaDeSequencia_data()
{
    // The two wordings differ in accents and capitals, so each variant has its own full text. 121
    // is the next number of the fixture's company.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("pergunta");
    QTest::newRow("papel") << VarianteNota::Papel << "Nota Fiscal Informada Fora de Sequencia. Proxima 121. Confirma ?";
    QTest::newRow("nfe") << VarianteNota::NFe << "Nota fiscal informada fora de sequência. Próxima 121. Confirma ?";
}

// A number above the next one is asked about in the variant's own words; an answer other than SIM
// puts the next number back and takes nothing.
void TestEntradaCaminho::numeroForaDeSequencia()
{
    // Follows the same path as clienteAusenteAntesDoNumero() up to the number form, then types 125
    // where 121 is due.
    QFETCH(VarianteNota, variante);
    QFETCH(QString, pergunta);
    const bool nfe = variante == VarianteNota::NFe;
    const ChaveNota k = devolucao("Concluido");
    if (nfe)
        Database::exec("Update FatDev Set Id_FinUff = 35, Id_FinCif = 3550308, Id_FinUfe = 35, Id_FinCie = 3550308,"
                       " TipFrt = '9' Where " + RegistroDevolucao::condicaoChave("FatDev"),
                       RegistroDevolucao::parametros(k));
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    Respostas::responde([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); });
    Respostas::responde([](QDialog *d) { QTest::keyClick(d, Qt::Key_F12); });
    Respostas::sim(); // "Deseja emitir nota fiscal de entrada ?"
    Respostas::responde([pergunta](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        QCOMPARE(idn->EdNroNfs->text(), QString("121"));
        idn->EdNroNfs->setFocus();
        idn->EdNroNfs->selectAll();
        QTest::keyClicks(idn->EdNroNfs, "125");
        // This question is answered by typing a word, not by a button. "NAO" is something other
        // than SIM, so the box must go back to 121.
        Respostas::digita("NAO");
        QTest::mouseClick(idn->bcontinuar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto(), pergunta);
        QCOMPARE(idn->EdNroNfs->text(), QString("121"));
        QTest::mouseClick(idn->bretornar, Qt::LeftButton);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QVERIFY(cab);
    // The number was neither taken from the counter nor written on the return, which stays with
    // this desk until the header is left.
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
    Respostas::sim(); // "Deseja ... abandonar ...?"
    QTest::keyClick(cab, Qt::Key_Escape);
    QTRY_VERIFY(!cab);
}

void TestEntradaCaminho::abandonoNaoDevolveDeOutraMesa()
{
    // Leaving the header may give the return back only if this connection still holds it. If it
    // did so regardless, it would undo the other desk's work halfway through.
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(VarianteNota::Papel);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    // Another desk took it over meanwhile (with its right): leaving this header gives nothing back.
    SegundaConexao outra;
    // CURRENT_CONNECTION is evaluated on the second connection, so the return now carries that
    // connection's number and not this desk's.
    outra.executa("Update FatDev Set ConEmi = CURRENT_CONNECTION Where " + ondeLiteral(k));
    Respostas::sim();
    QTest::keyClick(cab, Qt::Key_Escape);
    QTRY_VERIFY(!cab);
    // The return stays "Faturando" and belongs to the other desk, although this one answered yes
    // to abandoning.
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
    QCOMPARE(EntradaDevolucao::posse(EntradaDevolucao::le(k)), EntradaDevolucao::Posse::Alheia);
}

// The ownership is checked again at the moment of issue, not just at F4: between the two, a desk
// with the right can take the return over.
void TestEntradaCaminho::emiteSoAMesaQueTem()
{
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(VarianteNota::NFe);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    // Written to the table after the header has opened, so rele() must follow to make the header
    // read the codes; the transport step then passes with F12 alone.
    Database::exec("Update FatDev Set Id_FinUff = 35, Id_FinCif = 3550308, Id_FinUfe = 35, Id_FinCie = 3550308, TipFrt = '9' Where "
                       + RegistroDevolucao::condicaoChave("FatDev"),
                   RegistroDevolucao::parametros(k));
    cab->rele();
    Respostas::responde([](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F12);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Respostas::responde([](QDialog *d) {
        QTest::keyClick(d, Qt::Key_F12);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    Respostas::sim();
    Respostas::responde([k](QDialog *d) {
        auto *idn = qobject_cast<TfmManIdn *>(d);
        QVERIFY(idn);
        // Another desk took the return over while this one was in the chain.
        SegundaConexao outra;
        // Done inside the number form, the last point before the number is taken, so the earlier
        // checks have all passed with this desk as the owner.
        outra.executa("Update FatDev Set ConEmi = CURRENT_CONNECTION Where " + ondeLiteral(k));
        Respostas::ok();
        QTest::mouseClick(idn->bcontinuar, Qt::LeftButton);
        QCOMPARE(Respostas::ultima().texto(),
                 QString("Devolução tomada para emissão da nota fiscal de entrada em outra estação."));
        QTest::mouseClick(idn->bretornar, Qt::LeftButton);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QVERIFY(cab);
    // Refused before numbering. The state is unchanged, because the return is still being
    // invoiced, only by the other desk. The header stays open and is closed by cleanup().
    QCOMPARE(coluna(k, "NRONFS").toInt(), 0);
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
}

void TestEntradaCaminho::devolucaoDeOutraMesa_data()
{
    // Rights "SNSSS" differ from the full ones in the second letter alone, which is enough to lose
    // the takeover. An empty message stands for rows where the question is asked instead of the
    // refusal.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("direitos");
    QTest::addColumn<bool>("assume");
    QTest::addColumn<QString>("mensagem");
    const QString semDireito = EntradaDevolucao::semDireitoRetomada();
    for (VarianteNota v : {VarianteNota::Papel, VarianteNota::NFe}) {
        const char *n = v == VarianteNota::Papel ? "papel" : "nfe";
        QTest::addRow("%s sem direito", n) << v << "SNSSS" << false << semDireito;
        QTest::addRow("%s com direito recusa", n) << v << "SSSSS" << false << "";
        QTest::addRow("%s com direito assume", n) << v << "SSSSS" << true << "";
    }
}

void TestEntradaCaminho::devolucaoDeOutraMesa()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, direitos);
    QFETCH(bool, assume);
    QFETCH(QString, mensagem);
    const ChaveNota k = devolucao("Concluido");
    // Both copies of the rights are changed, and before the list opens, so it works with the row's
    // rights from the start. init() restores them.
    ContextoAtual().direitos = direitos;
    gDireitos = direitos;
    TfmManDno *lista = abreLista(variante);
    // The other desk's list read it too, and its F4 came first: the same conditional write.
    SegundaConexao outra;
    // The condition on "Concluido" makes the write take the return only if nobody has yet. It is
    // the second connection's own number that lands in ConEmi.
    outra.executa("Update FatDev Set SitDev = 'Faturando', ConEmi = CURRENT_CONNECTION, UsuEmi = 5 Where " + ondeLiteral(k)
                  + " and SitDev = 'Concluido'");
    QCOMPARE(lista->FatDev->value("SITDEV").toString(), QString("Concluido")); // as this list read it
    // The row decides between the three answers: yes or no to the takeover question, or OK to the
    // refusal for lack of the right.
    if (mensagem.isEmpty())
        assume ? Respostas::sim() : Respostas::nao();
    else
        Respostas::ok();
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    const Respostas::Mensagem m = Respostas::ultima();
    if (!mensagem.isEmpty())
        QCOMPARE(m.texto(), mensagem);
    else
        QVERIFY(m.texto().endsWith("Assumir a emissão nesta estação ?"));
    // The header opens only when the takeover was accepted. The state is "Faturando" either way,
    // so the owner is what tells the two outcomes apart.
    QCOMPARE(TfmManDn1::aberta() != nullptr, assume);
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
    QCOMPARE(EntradaDevolucao::posse(EntradaDevolucao::le(k)),
             assume ? EntradaDevolucao::Posse::Minha : EntradaDevolucao::Posse::Alheia);
}

// The tests defined after this line run like the others: the runner goes by the slots declared in
// the class, and the order of their definitions does not matter. The .moc file is included because
// the class is declared in this source.
QUARVEL_TEST_MAIN(TestEntradaCaminho)
#include "tst_entrada_caminho.moc"

void TestEntradaCaminho::consultaEstoque_data()
{
    // An empty hint and an empty list describe the header without the inquiry: the key must then
    // open nothing and show nothing.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("dica");
    QTest::addColumn<QStringList>("listados");
    // The returned item of class "A" with another item of its group beside it: only it is listed.
    QTest::newRow("papel") << VarianteNota::Papel << "F4-Estoque" << QStringList{"PARAFUSO SEXTAVADO"};
    QTest::newRow("nfe sem consulta") << VarianteNota::NFe << "" << QStringList{};
}

// F4 in the paper header: the stock inquiry, browse only, narrowed to the current item (in its
// own class); the NF-e header has no such key.
void TestEntradaCaminho::consultaEstoque()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, dica);
    QFETCH(QStringList, listados);
    // Three products to tell the conditions apart: the returned item itself, a neighbour with the
    // same group but another code, and the same code in class "1". A filter that forgot the code
    // would list the second; one that forgot the class would list the third.
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, FLBPRO) VALUES ('A', '001', '0001', '00001', 'PARAFUSO SEXTAVADO', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, FLBPRO) VALUES ('A', '001', '0001', '00002', 'PORCA SEXTAVADA', ' ')");
    Database::exec("INSERT INTO EstPro (CODCLP, CODGRU, CODSUB, CODPRO, DSCPRO, FLBPRO) VALUES ('1', '001', '0001', '00001', 'OUTRA CLASSE', ' ')");
    devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    cab->EdDteDev->setFocus();
    // The hint is checked with the focus on the date; the key itself is pressed later, on the
    // grid.
    QCOMPARE(cab->LbText->text(), dica);
    data(cab);
    QStringList vistos;
    bool aberta = false;
    // No answer is queued for the NF-e, where no dialog may open. "aberta" records whether the
    // callback ran, since a check inside it would pass unnoticed if the dialog did not appear.
    if (!listados.isEmpty())
        Respostas::responde([&](QDialog *d) {
            auto *est = qobject_cast<TfmPsqEst *>(d);
            QVERIFY(est);
            aberta = true;
            // "N" is the browse-only mode: the inquiry does not choose an item, so the header's
            // data cannot be changed by it.
            QCOMPARE(est->ModoSelecao, QString("N"));
            est->EstPro->fetchAll();
            const int c = est->EstPro->field("DSCPRO").index();
            for (int i = 0; i < est->EstPro->recordCount(); ++i)
                vistos << est->EstPro->valueAt(i, c).toString().trimmed();
            d->reject();
        });
    QTest::keyClick(cab->grDv2, Qt::Key_F4);
    QCOMPARE(aberta, !listados.isEmpty());
    QCOMPARE(vistos, listados);
    // When the inquiry closes, the focus has to be on the items grid again, or the next F12 would
    // not start the chain.
    QCOMPARE(cab->focusWidget(), static_cast<QWidget *>(cab->grDv2));
    if (listados.isEmpty())
        QVERIFY(Respostas::mostradas().isEmpty());
}

namespace {
/// The keyed search: the text typed and Enter; then, in the list, the row of that value chosen.
void pesquisa(const QString &texto, const QString &coluna, const QVariant &valor, QStringList *vistos = nullptr,
              const QString &colunaVista = {})
{
    // Queues answers for the two dialogs of one search, so it is called before the key or button
    // that starts it.
    Respostas::responde([texto](QDialog *d) {
        auto *f = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(f);
        f->EdPsqTexto->setText(texto);
        QTest::keyClick(f->EdPsqTexto, Qt::Key_Return);
    });
    Respostas::responde([=](QDialog *dlg) {
        auto *d = qobject_cast<Pesquisa::Dialogo *>(dlg);
        QVERIFY(d);
        // Everything the search found is noted before a row is chosen, so that a test can check
        // the filter and not only the choice. The list pointed to must outlive the call, because
        // the callback runs later.
        if (vistos) {
            d->consulta->fetchAll();
            const int c = d->consulta->field(colunaVista).index();
            for (int i = 0; i < d->consulta->recordCount(); ++i)
                *vistos << d->consulta->valueAt(i, c).toString().trimmed();
        }
        // Places the cursor on the row with the wanted value, and Enter in the search box takes
        // it. The row has to be there, or the check fails.
        QVERIFY(d->consulta->locate(coluna, valor));
        QTest::keyClick(d->Edpesquisa, Qt::Key_Return);
    });
}
} // namespace

// The NF-e transport step by keys: the carrier found by F1 brings its address and NF-e ids; a city
// search needs the state first and lists that state's cities only; the codes take digits only;
// the carrier cleared keeps its number and ids.
void TestEntradaCaminho::pesquisasDoTransporteNFe()
{
    // An error thrown in the body, for example by a statement on the database, is reported with
    // its text as a failure of this test and does not leave the slot.
    try { pesquisasDoTransporteNFe2(); } catch (const std::exception &e) { QFAIL(e.what()); }
}
void TestEntradaCaminho::pesquisasDoTransporteNFe2()
{
    // Gives Rio de Janeiro one city, São Paulo a second beside the one from init(), and stores a
    // carrier in Campinas with its state and city ids. The city searches below need both states to
    // show that they filter.
    Database::exec("INSERT INTO FinUfe (ID_FINUFE, SIGUFE, NOMUFE) VALUES (33, 'RJ', 'RIO DE JANEIRO')");
    Database::exec("INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3304557, 33, 'RIO DE JANEIRO', '3304557')");
    Database::exec("INSERT INTO FinCie (ID_FINCIE, ID_FINUFE, NOMCIE, SIGNFE) VALUES (3509502, 35, 'CAMPINAS', '3509502')");
    Database::exec("INSERT INTO FinTra (CODTRA, NOMTRA, CGCTRA, SIGUFE, CIDTRA, ENDTRA, NUMTRA, ID_FINUFE, ID_FINCIE)"
                   " VALUES (7, 'TRANSPORTES RAPIDO LTDA', '12345678000195', 'SP', 'CAMPINAS', 'RUA DAS CARGAS', '55', 35, 3509502)");
    const ChaveNota k = devolucao("Concluido");
    TfmManDno *lista = abreLista(VarianteNota::NFe);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    ativa(cab);
    data(cab);
    // Set at the very end of the callback: a check that fails inside it leaves only the callback,
    // and this flag shows that the whole sequence was run.
    bool passou = false;
    Respostas::responde([&](QDialog *d) {
        auto *dn2 = qobject_cast<TfmManDn2 *>(d);
        QVERIFY(dn2);
        QLineEdit *codTra = dn2->caixa("CODTRA");
        QLineEdit *cidadeFat = dn2->caixa("ID_FINCIF");
        // The carrier by its name's start.
        codTra->setFocus();
        QCOMPARE(dn2->LbText->text(), QString("F1-Iniciais F2-Inteligente"));
        // The two answers are queued before F1. The search gives the activation back with some
        // delay, so the transport form is waited for before the boxes are read.
        pesquisa("TRANS", "CodTra", 7);
        QTest::keyClick(codTra, Qt::Key_F1);
        QTRY_VERIFY(dn2->isActiveWindow());
        QCOMPARE(codTra->text(), QString("7"));
        QCOMPARE(dn2->caixa("NOMTRA")->text(), QString("TRANSPORTES RAPIDO LTDA"));
        QCOMPARE(dn2->caixa("UFETRA")->text(), QString("SP"));
        QCOMPARE(dn2->caixa("NUMTRA")->text(), QString("55"));
        QCOMPARE(dn2->caixa("ID_TRAUFE")->text(), QString("35"));
        QCOMPARE(dn2->caixa("ID_TRACIE")->text(), QString("3509502"));
        // The three city labels follow the order carrier, billing and delivery, with indexes 0, 1
        // and 2.
        QCOMPARE(dn2->pnCidade[0]->text(), QString("CAMPINAS IBGE: 3509502"));
        // A letter in a code is not taken.
        QTest::keyClicks(codTra, "x");
        QCOMPARE(codTra->text(), QString("7"));
        // The billing city without the billing state: told, no search.
        digita(dn2->caixa("UFFCLI"), "SP");
        QTest::keyClick(dn2->caixa("UFFCLI"), Qt::Key_Return);
        QCOMPARE(dn2->caixa("ID_FINUFF")->text(), QString("35"));
        // Clearing the state and leaving its box must clear the id too; a leftover 35 would let
        // the next search run for a state that is no longer shown.
        dn2->caixa("UFFCLI")->setFocus();
        dn2->caixa("UFFCLI")->selectAll();
        QTest::keyClick(dn2->caixa("UFFCLI"), Qt::Key_Backspace);
        QTest::keyClick(dn2->caixa("UFFCLI"), Qt::Key_Return);
        QCOMPARE(dn2->caixa("ID_FINUFF")->text(), QString());
        cidadeFat->setFocus();
        // Answers the message about the missing state. No search answers are queued, as the key
        // must stop before opening one.
        Respostas::ok();
        QTest::keyClick(cidadeFat, Qt::Key_F1);
        QVERIFY(Respostas::ultima().texto().contains("Código para UF da NFe não informado."));
        QVERIFY(cidadeFat->text().isEmpty());
        ativa(dn2);
        // With the state: only its cities, by any part of the name.
        digita(dn2->caixa("UFFCLI"), "SP");
        QTest::keyClick(dn2->caixa("UFFCLI"), Qt::Key_Return);
        QCOMPARE(dn2->caixa("ID_FINUFF")->text(), QString("35"));
        cidadeFat->setFocus();
        QStringList vistas;
        // All three cities contain an "A", Rio de Janeiro too, so its absence from the result
        // comes from the state filter and not from the text typed.
        pesquisa("A", "Id_FinCie", 3509502, &vistas, "NomCie");
        QTest::keyClick(cidadeFat, Qt::Key_F2);
        QTRY_VERIFY(dn2->isActiveWindow());
        // Sorted here because the order in which the search lists the cities is not what is being
        // checked.
        vistas.sort();
        QCOMPARE(vistas, (QStringList{"CAMPINAS", "SAO PAULO"}));
        QCOMPARE(cidadeFat->text(), QString("3509502"));
        QCOMPARE(dn2->pnCidade[1]->text(), QString("CAMPINAS IBGE: 3509502"));
        // The search button beside the delivery city, after its state.
        digita(dn2->caixa("UFECLI"), "RJ");
        QTest::keyClick(dn2->caixa("UFECLI"), Qt::Key_Return);
        pesquisa("RIO", "Id_FinCie", 3304557);
        // The button must start the same search as the key, for the delivery city and its own
        // state, RJ, not the billing one's SP.
        dn2->bPsqCidade[2]->click();
        QTRY_VERIFY(dn2->isActiveWindow());
        QCOMPARE(dn2->caixa("ID_FINCIE")->text(), QString("3304557"));
        QCOMPARE(dn2->pnCidade[2]->text(), QString("RIO DE JANEIRO IBGE: 3304557"));
        // A city code typed shows its city on leaving.
        digita(cidadeFat, "3550308");
        QTest::keyClick(cidadeFat, Qt::Key_Return);
        QCOMPARE(dn2->pnCidade[1]->text(), QString("SAO PAULO IBGE: 3550308"));
        // The carrier cleared: its texts go, its number and NF-e ids stay.
        digita(codTra, "0");
        QTest::keyClick(codTra, Qt::Key_Return);
        QVERIFY(dn2->caixa("NOMTRA")->text().isEmpty());
        QVERIFY(dn2->caixa("UFETRA")->text().isEmpty());
        QCOMPARE(dn2->caixa("NUMTRA")->text(), QString("55"));
        QCOMPARE(dn2->caixa("ID_TRACIE")->text(), QString("3509502"));
        // No modal dialog may be left waiting when the sequence ends, or the Esc that follows
        // would not end the transport step.
        QCOMPARE(ModalRunner::pending(), 0);
        passou = true;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QTest::keyClick(cab->grDv2, Qt::Key_F12);
    QVERIFY(passou);
    QVERIFY(cab);
    // Leaving the transport step returns to the header with the return still taken; cleanup()
    // closes the header from there.
    QCOMPARE(coluna(k, "SITDEV").toString(), QString("Faturando"));
}

void TestEntradaCaminho::empresaDoCabecalho_data()
{
    // CodFil 0 is a company that is not a branch, and "Sim" is the restricted mode. The paper
    // header goes blank only when both meet; the NF-e row checks that its header shows the
    // company's short name.
    QTest::addColumn<VarianteNota>("variante");
    QTest::addColumn<QString>("restrito");
    QTest::addColumn<int>("codFil");
    QTest::addColumn<QString>("nome");
    QTest::newRow("papel") << VarianteNota::Papel << "Nao" << 0 << "Empresa de Teste";
    QTest::newRow("papel restrito, nao filial") << VarianteNota::Papel << "Sim" << 0 << "";
    QTest::newRow("papel restrito, filial") << VarianteNota::Papel << "Sim" << 3 << "Empresa de Teste";
    QTest::newRow("nfe, nome curto") << VarianteNota::NFe << "Nao" << 0 << "EMPRESA";
}

// The header's company: in the restricted company mode the paper header names only a branch.
void TestEntradaCaminho::empresaDoCabecalho()
{
    QFETCH(VarianteNota, variante);
    QFETCH(QString, restrito);
    QFETCH(int, codFil);
    QFETCH(QString, nome);
    // The branch code and the mode are set before the forms open, because the header shows the
    // company's name as soon as F4 opens it.
    Database::exec("Update GerEmp Set CodFil = :F Where CodEmp = 1", {{"F", codFil}});
    ContextoAtual().flgDel = restrito;
    devolucao("Concluido");
    TfmManDno *lista = abreLista(variante);
    QTest::keyClick(lista->grDev, Qt::Key_F4);
    QPointer<TfmManDn1> cab = TfmManDn1::aberta();
    QVERIFY(cab);
    QCOMPARE(cab->pnNomEmp->text(), nome);
}
