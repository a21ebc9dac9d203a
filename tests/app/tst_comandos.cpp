/*
 * Checks the menu command table, the typed commands and the main window that turns a command into
 * an MDI child form. Most tests go through abrePrincipal(), which sets the company's NF-e flag and
 * opens a window, then trigger actions by name and look at visibility, open forms or messages.
 * Commands without a registered factory open a placeholder, so the tests need no real form; those
 * that need one register a factory for FAT0307, which cleanup() removes. Each row gets a fresh
 * database and context, set up in init() before any window exists.
 */
#include <set>
#include <stdexcept>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include "Respostas.h"
#include "TestDatabase.h"
#include "frame/Comandos.h"
#include "frame/FormsRegistro.h"
#include "frame/TfmManPri.h"
#include "frame/TfmNaoDisponivel.h"
#include "menu_fixture.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {

/// Captions of the visible entries of a submenu, separators as "-" (runs of separators and
/// separators at the ends collapsed, as the menu shows them).
QStringList itensVisiveis(TfmManPri &p, const QString &submenu)
{
    QStringList r;
    for (QAction *a : p.acao(submenu)->menu()->actions()) {
        if (!a->isVisible())
            continue;
        const QString t = a->isSeparator() ? QStringLiteral("-") : a->text();
        // Drops a separator at the start or right after another one; hiding all entries between
        // two separators therefore leaves a single "-".
        if (t == QLatin1String("-") && (r.isEmpty() || r.last() == QLatin1String("-")))
            continue;
        r << t;
    }
    // At most one separator can be left at the end, since runs were already collapsed above.
    if (!r.isEmpty() && r.last() == QLatin1String("-"))
        r.removeLast();
    return r;
}

}

class TestComandos : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tabelaCompleta();
    void comandosTipadosSaoOsDaTabela();
    void comandos_data();
    void comandos();
    void submenusPorEmpresa_data();
    void submenusPorEmpresa();
    void dicas_data();
    void dicas();
    void cadaComandoAbreUmaVez();
    void letrasDoMenuPrincipal();
    void formularioRegistradoPorComando();
    void formularioQueFalhaNaoAtravessaOMenu();
    void semDireitoNadaAbre();
    void itensSairFecham_data();
    void itensSairFecham();

private:
    // Replaces m_pri without deleting the previous window, so a test that calls it twice deletes
    // the first one itself.
    void abrePrincipal(bool nfe);
    // Created in init() and deleted in cleanup(), so rights or flags written by one row do not
    // reach the next.
    TestDatabase *m_db = nullptr;
    TfmManPri *m_pri = nullptr;
};

void TestComandos::init()
{
    m_db = new TestDatabase(true);
    LimpaGlobais();
    Respostas::limpa();
    // Set after LimpaGlobais(), which would otherwise clear these values. Tests of refused access
    // switch to another user and group later.
    ContextoAtual().codUsu = 1; // every right
    ContextoAtual().codGUs = 1;
    // The same company that abrePrincipal() updates; with another code the NF-e flag would not
    // take effect.
    ContextoAtual().codEmp = 1;
}

void TestComandos::cleanup()
{
    // An empty factory removes the registration. It is done here too because a failed check leaves
    // the test early, and the factory may hold a reference to a local variable of that test.
    RegistraFormulario(Comando::FAT0307, {});
    // The window goes before the database it reads from. Tests that open no window leave a null
    // pointer, which delete accepts.
    delete m_pri;
    m_pri = nullptr;
    delete m_db;
    m_db = nullptr;
    LimpaGlobais();
}

void TestComandos::abrePrincipal(bool nfe)
{
    // Written before TrocaEmpresa(), which reads the flag and arranges the menu for that kind of
    // company. The window is not shown; tests that depend on its visibility call show()
    // themselves.
    TestDatabase::run(QStringLiteral("update GerEmp set FLGNFE = '%1' where CodEmp = 1;").arg(nfe ? "Sim" : "Nao"));
    m_pri = new TfmManPri;
    m_pri->PrimeiraAtivacao = QStringLiteral("N"); // logged in already
    m_pri->TrocaEmpresa();
}

void TestComandos::tabelaCompleta()
{
    const auto comandos = ComandosDoMenu();
    // Commands only, without submenus and the Sair entries. The same number is checked in
    // comandos_data(), so adding a command means changing both.
    QCOMPARE(int(comandos.size()), 64);
    std::set<QString> nomes;
    for (const ItemMenu &i : TabelaComandos()) {
        // insert() reports false for a name already present, so a duplicate fails here with its
        // name as the message. Submenus are included, as commands and submenus share one set of
        // names.
        QVERIFY2(nomes.insert(i.nome).second, i.nome);
        // An empty parent name marks a top-level entry. For the others the parent must exist and
        // be a submenu, or the entry would have nowhere to appear.
        if (*i.pai)
            QVERIFY2(ItemDoMenu(i.pai) && ItemDoMenu(i.pai)->tipo == TipoItem::Submenu, i.nome);
    }
    QVERIFY(ItemDoMenu("FAT0301"));
    QVERIFY(!ItemDoMenu("fat0301")); // exact, case-sensitive
    // The framework's own library registers nothing unless main (or a test) asks it to.
    for (const ItemMenu *c : comandos)
        QVERIFY2(!FormularioDisponivel(c->nome), c->nome);
}

// The typed commands (what registrations name, checked by the compiler) are the table's
// commands, one for one, in its order: a form is never registered under a name the menu lacks.
void TestComandos::comandosTipadosSaoOsDaTabela()
{
    const auto doMenu = ComandosDoMenu();
    const std::vector<Comando> &tipados = TodosComandos();
    // The sizes are compared first, so that indexing doMenu in the loop below stays in range.
    QCOMPARE(tipados.size(), doMenu.size());
    for (size_t i = 0; i < tipados.size(); ++i) {
        QCOMPARE(QString::fromLatin1(doMenu.at(i)->nome), tipados.at(i).texto());
        // Compares pointers: the lookup by name must return the very entry that ComandosDoMenu()
        // lists, not a copy.
        QCOMPARE(ItemDoMenu(tipados.at(i).texto()), doMenu.at(i));
    }
    RegistraFormulario(Comando::FAT0307, [](QWidget *parent) { return new QWidget(parent); });
    QVERIFY(FormularioDisponivel(QStringLiteral("FAT0307")));
    // A near miss without the zero: names have to match exactly.
    QVERIFY(!FormularioDisponivel(QStringLiteral("FAT307")));
    RegistraFormulario(Comando::FAT0307, {});
}

void TestComandos::comandos_data()
{
    QTest::addColumn<QString>("nome");
    // Both flags describe what can be reached from the menu bar, so a command whose submenu is
    // hidden counts as not shown even if its own entry is visible.
    QTest::addColumn<bool>("papel"); // shown for a paper company
    QTest::addColumn<bool>("nfe");   // shown for an NF-e company
    // Read the flags in pairs: FAT020101 (true, false) is for paper companies and FATCRIACAO_NFE
    // (false, true) is its NF-e counterpart. Entries with both false can be reached by neither,
    // yet they remain in the table and can be opened by name, as cadaComandoAbreUmaVez() does.
    const struct
    {
        const char *nome;
        const char *classe; ///< the form that the command's subsystem registers under its name
        bool papel, nfe;
    } casos[] = {
        {"FAT0104", "TfmManTxf", true, true},
        {"FAT0102", "TfmManIpi", true, true},
        {"FAT0103", "TfmManIcm", true, true},
        {"FAT0105", "TfmManPfa_GERAL", true, true},
        {"FAT0107", "TfmManStr2", true, true},
        {"FAT020101", "TfmManLno", true, false},
        {"FAT020102", "TfmManLn2", true, false},
        {"FATCRIACAO_NFE", "TfmManLno_NFE", false, true},
        {"FATENVIO_NFE", "TfmManLn7_NFE", false, true},
        {"FATREIMPRIMIR_NFE", "TfmManLn8_NFE", false, true},
        {"FAT020104", "TfmManLn5", true, true},
        {"FAT0309", "TfmManLn7", true, true},
        {"FAT020201", "TfmManGer", true, false},
        {"FATOCRIACAO_NFE", "TfmManGer_NFE", false, true},
        {"FATOENVIO_NFE", "TfmManGr1_NFE", false, true},
        {"FATOREIMPRIMIR_NFE", "TfmManGr2_NFE", false, true},
        {"FATEDITANFE_FG", "TfmEditaNFeNotas", false, false},
        {"FATEDITANFE_LF", "TfmEditaNFeNotas", false, false},
        {"FAT020103", "TfmManLn3", true, true},
        {"FAT02030101", "TfmFatR02", true, true},
        {"FAT02030102", "TfmFatR03", true, true},
        {"FAT02030103", "TfmFatR09", true, true},
        {"FAT02030201", "TfmFatR04", true, true},
        {"FAT02030202", "TfmFatR05", true, true},
        {"FAT020303", "TfmFatR06", true, true},
        {"FAT020305", "TfmFatR10", true, true},
        {"FAT02030601", "TfmFatR11", true, true},
        {"FAT02030602", "TfmFatR01", true, true},
        {"FAT02030603", "TfrmPerfilDevolucao", true, true},
        {"FAT020307", "TfmFatR12", true, true},
        {"FAT02030803", "TfmFatR16", true, true},
        {"FAT02030801", "TfmFatR13", true, true},
        {"FAT02030802", "TfmFatR14", true, true},
        {"FAT02030804", "TfmFatR17", true, true},
        {"FAT020309", "TfmManLn6", true, true},
        {"FAT020310", "TfmFatR15", true, true},
        {"FAT02040101", "TfmManEno", true, false},
        {"FAT02040102", "TfmManDno", true, false},
        {"FAT02040103", "TfmManEne", true, false},
        {"FAT02040104", "TfmManDCl", false, false},
        {"FATDITENS_NFE", "TfmManEno_NFE", false, true},
        {"FATDCRIACAO_NFE", "TfmManDno_NFE", false, false},
        {"FATDENVIO_NFE", "TfmManEn3_NFE", false, true},
        {"FATDREIMPRIMIR_NFE", "TfmManEn4_NFE", false, true},
        {"FAT020402", "TfmManCre", true, true},
        {"FAT020403", "TfmManObs", true, true},
        {"FAT020404", "TfmManDep", true, true},
        {"FAT020501", "TfmManRom", false, false},
        {"FAT020502", "TfmManLro", false, false},
        {"FATRMASEFAZ", "TfmManLnRMA_NFE", false, false},
        {"FAT020503", "TfmManLr2", false, false},
        {"FAT020504", "TfmManLr3", false, false},
        {"FAT02050501", "TfmCmpR15", false, false},
        {"FAT02050502", "TfmCmpR16", false, false},
        {"FAT02050503", "TfmCmpR12", false, false},
        {"FAT02050504", "TfmCmpR18", false, false},
        {"CONTROLE_NFE", "TfmControle_NFE", false, false},
        {"FAT0206", "TfmManRes", false, false},
        {"FAT0301", "TfmManAce", true, true},
        {"FAT0303", "TfmManPar", true, true},
        {"FAT030601", "TfmManSda", true, true},
        {"FAT030602", "TfmManEnt", true, true},
        {"FAT0307", "TfmManSin", true, true},
        {"FAT0308", "TfmManNfp", true, true},
    };
    // Catches a command added to the menu without a row here, given that tabelaCompleta() checks
    // the menu for the same number.
    QCOMPARE(int(std::size(casos)), 64);
    // Rows carry the command's name, so a single command can be run from the command line.
    for (const auto &c : casos)
        QTest::newRow(c.nome) << c.nome << c.papel << c.nfe;
}

void TestComandos::comandos()
{
    QFETCH(QString, nome);
    QFETCH(bool, papel);
    QFETCH(bool, nfe);
    const ItemMenu *item = ItemDoMenu(nome);
    QVERIFY(item);
    QCOMPARE(item->tipo, TipoItem::Comando);

    // Four states are checked: a paper window, the same window switched to NF-e, switched back,
    // and a new window opened as NF-e. For FAT020101 the expected visibility is true, false, true,
    // false.
    abrePrincipal(false);
    QCOMPARE(alcancavel(m_pri->acao(nome)), papel);
    QVERIFY(!m_pri->EmpresaNFe);
    // A change of user to the other kind of company in the same window ("Mudar Usuario") shows
    // the menu as a first login of that company would, and back again (a command hidden for the
    // paper company stayed hidden for the NF-e one).
    TestDatabase::run(QStringLiteral("update GerEmp set FLGNFE = 'Sim' where CodEmp = 1;"));
    // The database change alone does not touch the menu; TrocaEmpresa() has to read the flag
    // again.
    m_pri->TrocaEmpresa();
    QCOMPARE(alcancavel(m_pri->acao(nome)), nfe);
    TestDatabase::run(QStringLiteral("update GerEmp set FLGNFE = 'Nao' where CodEmp = 1;"));
    m_pri->TrocaEmpresa();
    QCOMPARE(alcancavel(m_pri->acao(nome)), papel);
    // abrePrincipal() overwrites the pointer, so the first window must be deleted before the
    // second is made.
    delete m_pri;
    abrePrincipal(true);
    QCOMPARE(alcancavel(m_pri->acao(nome)), nfe);
    QVERIFY(m_pri->EmpresaNFe);
}

void TestComandos::submenusPorEmpresa_data()
{
    QTest::addColumn<bool>("nfe");
    QTest::addColumn<QString>("submenu");
    // Captions as stored in the action, with any "&" kept, and "-" for a separator.
    QTest::addColumn<QStringList>("itens");
    // The same submenu holds the entries of both kinds of company; switching hides one group and
    // shows the other, while the entries after the separator stay.
    QTest::newRow("papel, notas comerciais")
        << false << "FAT0201"
        << QStringList{"Emissão", "Reimpressão", "-", "Duplicatas", "Emissão de Boleto Bancário"};
    QTest::newRow("nfe, notas comerciais")
        << true << "FAT0201"
        << QStringList{"Emissão da NF-e", "Envio da NF-e à SEFAZ", "Reimpressão do DANFE", "-", "Duplicatas",
                       "Emissão de Boleto Bancário"};
    QTest::newRow("papel, outros tipos") << false << "FAT0202" << QStringList{"Emissão"};
    QTest::newRow("nfe, outros tipos")
        << true << "FAT0202" << QStringList{"Emissão da NF-e", "Envio da NF-e à SEFAZ", "Reimpressão do DANFE"};
    QTest::newRow("papel, devolucoes")
        << false << "FAT020401"
        << QStringList{"Itens Devolvidos - NF em papel", "Emissão da Nota Fiscal de Entrada",
                       "Reimpressão da Nota Fiscal de Entrada"};
    // The entry notes' send and, beside it, their follow-up.
    QTest::newRow("nfe, devolucoes") << true << "FAT020401"
                                     << QStringList{"&Itens Devolvidos - NF-e", "Envio da NF-e de Entrada à Sefaz",
                                                    "Reimpressão do DANFE"};
    // The RMA notes' send list, as the other families' send lists, only for an NF-e company.
    QTest::newRow("papel, RMA")
        << false << "FAT0205"
        << QStringList{"Emissão de romaneio", "-", "Emissão de nota fiscal", "Reimpressão de nota fiscal", "-",
                       "Cancelamento de romaneio/nota fiscal emitida", "-", "Relatorios"};
    // Differs from the paper list by one entry, "Envio da nota ao SEFAZ". These entries are
    // visible in themselves although comandos_data() marks them unreachable, because the RMA
    // submenu above them is hidden.
    QTest::newRow("nfe, RMA")
        << true << "FAT0205"
        << QStringList{"Emissão de romaneio", "-", "Emissão de nota fiscal", "Envio da nota ao SEFAZ",
                       "Reimpressão de nota fiscal", "-", "Cancelamento de romaneio/nota fiscal emitida", "-",
                       "Relatorios"};
    // No RMA entry is listed, which is what makes that submenu's commands unreachable.
    QTest::newRow("papel, movimentacoes sem RMA nem controle")
        << false << "FAT02"
        << QStringList{"Notas Fiscais (Comercial)", "Outros Tipos de Notas Fiscais", "Cancelamento", "-", "Relatorios",
                       "-", "Devoluções"};
}

void TestComandos::submenusPorEmpresa()
{
    QFETCH(bool, nfe);
    QFETCH(QString, submenu);
    QFETCH(QStringList, itens);
    abrePrincipal(nfe);
    QCOMPARE(itensVisiveis(*m_pri, submenu), itens);
}

void TestComandos::dicas_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("titulo");
    QTest::addColumn<QString>("dica");
    // Submenus and exit entries are covered along with commands, and titles keep their "&".
    QTest::newRow("arquivos") << "FAT01"
                              << "&Arquivos"
                              << "Manutenções no Modulo de Cadastros do Sistema";
    QTest::newRow("textos") << "FAT0104"
                            << "Textos Fiscais"
                            << "Manutenções no Arquivos de Textos Fiscais do Sistema";
    // Two separate entries, ABE05 and ABE0106, share the same caption and hint; both are checked.
    QTest::newRow("sair") << "ABE05"
                          << "&Sair"
                          << "Sair da Aplicação e Retornar ao Ambiente Operacional";
    QTest::newRow("sair de arquivos") << "ABE0106"
                                      << "&Sair"
                                      << "Sair da Aplicação e Retornar ao Ambiente Operacional";
    QTest::newRow("resumo de saidas") << "FAT02030101"
                                      << "Resumo de Notas de Saidas - Sintetico"
                                      << "Relação de Notas Fiscais de Saida - Sintetico";
    QTest::newRow("entrada nfe") << "FATDCRIACAO_NFE"
                                 << "Emissão da NF-e"
                                 << "Emissão da Nota Fiscal de Entrada dos Itens";
    QTest::newRow("saidas contabilidade") << "FAT030601"
                                          << "Notas emitidas - Saidas"
                                          << "Notas emitidas - Saida";
    // Here the hint is the same text as the title, and has to be stored as such.
    QTest::newRow("repete o titulo") << "FAT020307"
                                     << "Relação de Pedidos Faturados no Periodo"
                                     << "Relação de Pedidos Faturados no Periodo";
    QTest::newRow("sem dica") << "FAT0107"
                              << "Regras ICMS Substituição"
                              << "";
    QTest::newRow("emissao sem dica") << "FAT020101"
                                      << "Emissão"
                                      << "";
}

void TestComandos::dicas()
{
    QFETCH(QString, nome);
    QFETCH(QString, titulo);
    QFETCH(QString, dica);
    abrePrincipal(false);
    QAction *a = m_pri->acao(nome);
    QVERIFY(a);
    QCOMPARE(a->text(), titulo);
    QCOMPARE(a->statusTip(), dica);
    // The hint reaches the first status panel when the entry is highlighted.
    m_pri->definePainel(0, "x");
    // Sends the window the status tip event that highlighting the entry would send. The panel was
    // set to "x" first so that text left from earlier cannot pass for the hint.
    a->showStatusText(m_pri);
    QCOMPARE(m_pri->painel(0)->text(), dica);
}

void TestComandos::cadaComandoAbreUmaVez()
{
    abrePrincipal(false);
    m_pri->show();
    // Expected number of open forms. It grows by one per command and is compared with both the
    // window's own count and the MDI area's list, so the two cannot drift apart.
    int abertos = 0;
    for (const ItemMenu *c : ComandosDoMenu()) {
        const QString nome = c->nome;
        QVERIFY(!m_pri->formularioAberto(nome));
        // Entries that the company switch disables are opened by name.
        if (m_pri->acao(nome)->isEnabled())
            m_pri->acao(nome)->trigger();
        else
            m_pri->OpArquivos(nome);
        ++abertos;
        QWidget *instancia = m_pri->formularioAberto(nome);
        QVERIFY2(instancia, c->nome);
        QCOMPARE(m_pri->quantidadeAbertos(), abertos);
        QCOMPARE(m_pri->mdiArea->subWindowList().size(), abertos);
        QMdiSubWindow *sub = TfmManPri::subJanela(instancia);
        QVERIFY(sub);
        QCOMPARE(m_pri->mdiArea->activeSubWindow(), sub);
        // A copy, because remove() changes the string in place. The window title is the menu
        // caption without the mnemonic mark: "&Sair" would become "Sair".
        QString titulo = c->titulo;
        QCOMPARE(instancia->windowTitle(), titulo.remove('&'));
        // No form is registered here: every command shows the placeholder naming it.
        auto *nd = qobject_cast<TfmNaoDisponivel *>(instancia);
        QVERIFY(nd);
        QCOMPARE(nd->comando(), nome);
        QVERIFY(nd->lbMensagem->text().contains("Opção ainda não disponível"));
        QVERIFY(nd->lbMensagem->text().contains(nome));
    }
    // Choosing a command again brings its window forward, restored, without a second one.
    QWidget *primeiro = m_pri->formularioAberto("FAT0104");
    QMdiSubWindow *sub = TfmManPri::subJanela(primeiro);
    // Minimised first, so the check below proves that choosing the command restores the window and
    // does not merely activate it.
    sub->showMinimized();
    m_pri->acao("FAT0104")->trigger();
    QCOMPARE(m_pri->formularioAberto("FAT0104"), primeiro);
    QCOMPARE(m_pri->mdiArea->subWindowList().size(), abertos);
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), sub);
    QVERIFY(!sub->isMinimized());

    // Closing a form frees it and takes it out of the open forms.
    QPointer<QMdiSubWindow> s = sub;
    QPointer<QWidget> p = primeiro;
    qobject_cast<TfmNaoDisponivel *>(primeiro)->bFechar->click();
    // Polled with QTRY because the deletion happens later, in the event loop, and not inside
    // click().
    QTRY_VERIFY(!p);
    QTRY_VERIFY(!s);
    QVERIFY(!m_pri->formularioAberto("FAT0104"));
    // The placeholder for FAT0104 leaves both counts; the other forms stay open until
    // closeAllSubWindows().
    QCOMPARE(m_pri->quantidadeAbertos(), abertos - 1);
    QCOMPARE(m_pri->mdiArea->subWindowList().size(), abertos - 1);
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(m_pri->mdiArea->subWindowList().size(), 0);
    QTRY_COMPARE(m_pri->quantidadeAbertos(), 0);
}

/// A subsystem registers its form's factory under the command's name: the menu entry opens
/// it, choosing the entry again brings the same instance forward, closing it frees the command.
void TestComandos::formularioRegistradoPorComando()
{
    // Counts factory calls, which separates a form brought forward from one created again.
    int criados = 0;
    RegistraFormulario(Comando::FAT0307, [&criados](QWidget *parent) {
        ++criados;
        auto *w = new QWidget(parent);
        w->setObjectName("fmManSin");
        w->setWindowTitle("Sintegra de verdade");
        return w;
    });
    QVERIFY(FormularioDisponivel("FAT0307"));
    QVERIFY(!FormularioDisponivel("FAT0308"));
    abrePrincipal(false);
    m_pri->show();

    m_pri->acao("FAT0307")->trigger();
    QPointer<QWidget> form = m_pri->formularioAberto("FAT0307");
    QVERIFY(form);
    QVERIFY(!qobject_cast<TfmNaoDisponivel *>(form));
    // A registered form keeps its own title; the menu caption is not put over it as it is for the
    // placeholder.
    QCOMPARE(form->windowTitle(), QString("Sintegra de verdade"));
    QCOMPARE(criados, 1);

    // Another form in front; the command brings the registered one back.
    m_pri->acao("FAT0308")->trigger();
    QVERIFY(qobject_cast<TfmNaoDisponivel *>(m_pri->formularioAberto("FAT0308")));
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), TfmManPri::subJanela(m_pri->formularioAberto("FAT0308")));
    m_pri->acao("FAT0307")->trigger();
    // Still one call: the command found the open instance and activated its window.
    QCOMPARE(criados, 1);
    QCOMPARE(m_pri->formularioAberto("FAT0307"), form.data());
    QCOMPARE(m_pri->mdiArea->activeSubWindow(), TfmManPri::subJanela(form));
    QCOMPARE(m_pri->quantidadeAbertos(), 2);

    // Closed, it leaves the map; the command then makes a new one.
    TfmManPri::subJanela(form)->close();
    // Waits for the deferred deletion; the command is expected to be free for a new form after
    // this.
    QTRY_VERIFY(!form);
    QVERIFY(!m_pri->formularioAberto("FAT0307"));
    QCOMPARE(m_pri->quantidadeAbertos(), 1);
    m_pri->acao("FAT0307")->trigger();
    // The second factory call shows that the closed form was not kept for reuse.
    QCOMPARE(criados, 2);
    QVERIFY(m_pri->formularioAberto("FAT0307"));

    // Without the factory the command shows the placeholder again.
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(m_pri->quantidadeAbertos(), 0);
    RegistraFormulario(Comando::FAT0307, {});
    QVERIFY(!FormularioDisponivel("FAT0307"));
    m_pri->acao("FAT0307")->trigger();
    QVERIFY(qobject_cast<TfmNaoDisponivel *>(m_pri->formularioAberto("FAT0307")));
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_COMPARE(m_pri->quantidadeAbertos(), 0);
}

/// A menu command's handler that fails stops at the command: the error reaches the error
/// handler once, the silent abort nothing, and the menu goes on working.
void TestComandos::formularioQueFalhaNaoAtravessaOMenu()
{
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void, which does not fit the factory.
    RegistraFormulario(Comando::FAT0307, [](QWidget *) -> QWidget * { throw std::runtime_error("falha ao abrir"); });
    QStringList tratados;
    // Collects the messages in a local list instead of showing them; InstalaTratamentoErros() at
    // the end replaces this handler before the list goes out of scope.
    Application::setErrorHandler([&](const std::exception &e) { tratados << QString::fromUtf8(e.what()); });
    abrePrincipal(false);
    m_pri->acao("FAT0307")->trigger(); // nothing thrown out of trigger()
    QCOMPARE(tratados, QStringList{"falha ao abrir"});
    // The failed opening leaves no entry among the open forms, so the command is not blocked by a
    // form that does not exist.
    QVERIFY(!m_pri->formularioAberto("FAT0307"));

    // Without the right: the refusal is shown, and its silent abort stops at the command.
    ContextoAtual().codUsu = 50;
    ContextoAtual().codGUs = 4; // a group without any rights row
    // Queued before trigger(), because the refusal message waits for its answer inside that call.
    Respostas::ok();
    m_pri->acao("FAT0308")->trigger();
    QCOMPARE(Respostas::ultima().texto(), QString("Usuario não Possui Acesso a Opção"));
    // The list still holds just the runtime error: the SilentAbort was swallowed at the command
    // and did not reach the error handler.
    QCOMPARE(tratados.size(), 1);
    QCOMPARE(m_pri->quantidadeAbertos(), 0);
    InstalaTratamentoErros();
}

void TestComandos::semDireitoNadaAbre()
{
    abrePrincipal(false);
    ContextoAtual().codUsu = 50;
    ContextoAtual().codGUs = 4; // a group without any rights row
    Respostas::ok();
    // Calls OpArquivos() directly, where the SilentAbort comes out to the caller. Through the menu
    // action it stops at the command, as formularioQueFalhaNaoAtravessaOMenu() checks.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, m_pri->OpArquivos("FAT0104"));
    QCOMPARE(Respostas::ultima().texto(), QString("Usuario não Possui Acesso a Opção"));
    QVERIFY(!m_pri->formularioAberto("FAT0104"));
    QCOMPARE(m_pri->mdiArea->subWindowList().size(), 0);
    // A refused command leaves the automatic pop-up on; it is switched off below once a form
    // really opens.
    QVERIFY(m_pri->popupAutomatico());

    // With a right the command opens and the pop-up menu stays closed meanwhile.
    TestDatabase::run("insert into GerAce (CodGUs, CodTra, TipTra, TipAce, FlgTrg)"
                      " values (4, 'FAT0104', 'FAT', '6-Somente Leitura', 'N');");
    m_pri->OpArquivos("FAT0104");
    QVERIFY(m_pri->formularioAberto("FAT0104"));
    // The rights found for the opened command are left in gDireitos, and the read-only access also
    // sets flgDel to "Nao".
    QCOMPARE(gDireitos, QString("NNNNS"));
    QVERIFY(!m_pri->popupAutomatico());
    QCOMPARE(ContextoAtual().flgDel, QString("Nao"));
    m_pri->mdiArea->closeAllSubWindows();
    QTRY_VERIFY(!m_pri->formularioAberto("FAT0104"));
}

void TestComandos::itensSairFecham_data()
{
    QTest::addColumn<QString>("sair");
    QTest::addColumn<bool>("confirma");
    // Both exit entries are run with both answers, as each has to ask before closing.
    QTest::newRow("sair, sim") << "ABE05" << true;
    QTest::newRow("sair, nao") << "ABE05" << false;
    QTest::newRow("sair de arquivos, sim") << "ABE0106" << true;
    QTest::newRow("sair de arquivos, nao") << "ABE0106" << false;
}

// With no form open the person is asked before the program ends (a stray Alt+S); "Não" stays.
void TestComandos::itensSairFecham()
{
    QFETCH(QString, sair);
    QFETCH(bool, confirma);
    abrePrincipal(false);
    // Shown first, because a window that was never visible could not be told from one that has
    // closed.
    m_pri->show();
    QVERIFY(m_pri->isVisible());
    // The answer is queued before trigger(), as the question is asked inside it.
    if (confirma)
        Respostas::sim();
    else
        Respostas::nao();
    m_pri->acao(sair)->trigger();
    QCOMPARE(Respostas::ultima().texto(), QString("Deseja sair do Quarvel Faturamento ?"));
    // Yes closes the window and No leaves it visible, so visibility is the opposite of the answer.
    QCOMPARE(m_pri->isVisible(), !confirma);
}

void TestComandos::letrasDoMenuPrincipal()
{
    // Every entry of the menu bar has its own Alt letter; in "Arquivos" no two share one.
    abrePrincipal(false);
    // The null pointer stands for the menu bar itself and the second pass is "Arquivos". The cast
    // is needed because the element type of the list cannot be deduced from nullptr and a QMenu
    // pointer.
    for (QMenu *menu : {static_cast<QMenu *>(nullptr), m_pri->acao("FAT01")->menu()}) {
        const QList<QAction *> acoes = menu ? menu->actions() : m_pri->mmMenu->actions();
        QSet<QChar> letras;
        for (QAction *a : acoes) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const qsizetype e = a->text().indexOf(QLatin1Char('&'));
            // Inside "Arquivos" an entry may go without a letter; on the menu bar a missing "&"
            // fails the check below.
            if (menu && e < 0)
                continue;
            QVERIFY2(e >= 0 && e + 1 < a->text().size(), qPrintable(a->text()));
            // Lower-cased, since Alt letters ignore case: "&S" and "&s" would clash.
            const QChar letra = a->text().at(e + 1).toLower();
            QVERIFY2(!letras.contains(letra), qPrintable(a->text()));
            letras.insert(letra);
        }
    }
    QCOMPARE(m_pri->acao("FAT02")->text(), QString("&Movimentações"));
    // The letter is n because "&Movimentações" already uses m.
    QCOMPARE(m_pri->acao("FAT03")->text(), QString("Ma&nutenções"));
    // "Mudar Usuario" is in "Arquivos", above "Sair".
    const QList<QAction *> arquivos = m_pri->acao("FAT01")->menu()->actions();
    // Checked before the order, as indexOf() returns -1 for a missing entry and -1 would pass the
    // comparison below.
    QVERIFY(arquivos.contains(m_pri->mmPsqUsuario));
    QVERIFY(arquivos.indexOf(m_pri->mmPsqUsuario) < arquivos.indexOf(m_pri->acao("ABE0106")));
}

// The class is declared in this .cpp, so the moc output included below has to come after it.
QUARVEL_TEST_MAIN(TestComandos)
#include "tst_comandos.moc"
