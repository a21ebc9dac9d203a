// The fiscal rule windows driven by keys: search (bound, wildcards taken literally), insert,
// change, delete and deactivation refused while the row is in use, the listing read back from its
// PDF, a change made by another desk meanwhile; the ICMS situations each regime may hold, the
// billing standard's CFOP, the adjusted MVA and the substitution header's bulk updates in one
// transaction with the change log; a rule changed here reaching the next item typed on an
// other-type note.

#include <functional>
#include <memory>

#include <poppler-qt6.h>

#include <QApplication>
#include <QScopeGuard>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSqlDatabase>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QTableView>
#include <QTest>

#include "../othernotes/itens_fixture.h"
#include "Respostas.h"
#include "SegundaConexao.h"
#include "TestDatabase.h"
#include "controls/FocusColor.h"
#include "controls/ThDBEdit.h"
#include "controls/ThDBNavigator.h"
#include "controls/ThGrid.h"
#include "fiscalfiles/TfmLogST.h"
#include "fiscalfiles/TfmManIcm.h"
#include "fiscalfiles/TfmManIpi.h"
#include "fiscalfiles/TfmManPfa_GERAL.h"
#include "fiscalfiles/TfmManStr2.h"
#include "fiscalfiles/TfmManTxf.h"
#include "frame/TfmManPsqPadrao.h"
#include "frame/TfmPreview.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/ConnectionProfile.h"
#include "platform/files/IniFile.h"
#include "othernotes/PainelItensOutraNota.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/MemoEdit.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/PickEdit.h"
#include "services/Globais.h"
#include "services/Replicacao.h"

using namespace regras;

// Lets the item variant travel through a test data column, since addColumn and QFETCH carry their
// values as a registered metatype. The macro specialises a Qt template, so it has to stand at
// global scope, before the anonymous namespace opens.
Q_DECLARE_METATYPE(outras::VarianteItens)

namespace {

// On top of the other-type note's fixture (company 7, the screw A/001/0012/00007 under IPI05,
// ICM18): texts, situations, regimes, a rule of each table used by products or clients and one
// whose description holds a literal "100%" (and one holding "1000", which a search for "100%"
// taken as a pattern would also find).
const char *const kRegras = R"(
UPDATE GerEmp SET TIPEMP = 'Regime Normal' WHERE CODEMP = 7;
INSERT INTO GerUfe (SIGUFE, NOMUFE) VALUES ('SP', 'SAO PAULO');
INSERT INTO GerUfe (SIGUFE, NOMUFE) VALUES ('RJ', 'RIO DE JANEIRO');
INSERT INTO GerIcm (SIGUFE, PERICM) VALUES ('RJ', 12);
INSERT INTO FinRegTrib (NUMREGTRIB, NOMREGTRIB) VALUES (1, 'SIMPLES NACIONAL');
INSERT INTO FinRegTrib (NUMREGTRIB, NOMREGTRIB) VALUES (3, 'REGIME NORMAL');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('00', 'TRIBUTADA INTEGRALMENTE');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('10', 'TRIBUTADA E COM COBRANCA POR SUBSTITUICAO TRIBUTARIA');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('20', 'COM REDUCAO DE BASE');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('30', 'ISENTA COM SUBSTITUICAO TRIBUTARIA');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('60', 'COBRADO ANTERIORMENTE POR SUBSTITUICAO TRIBUTARIA');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('70', 'REDUCAO COM SUBSTITUICAO TRIBUTARIA');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('90', 'OUTRAS');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('101', 'SN COM PERMISSAO DE CREDITO');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('102', 'SN SEM PERMISSAO DE CREDITO');
INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('500', 'SN COBRADO ANTERIORMENTE');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('50', 'SAIDA TRIBUTADA', 'Saida');
INSERT INTO EstSip (SIGNFE, NOMSIP, TIPSIP) VALUES ('00', 'ENTRADA COM RECUPERACAO', 'Entrada');
INSERT INTO EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) VALUES ('TXIPI', 'Ipi', 'IPI 1000 PECAS', 'TEXTO DO IPI');
INSERT INTO EstTxf (CODTXF, TIPTXF, DSRTXF, DSCTXF) VALUES ('TXLIVRE', 'Icms', 'TEXTO 100% LIVRE', 'TEXTO LIVRE');
UPDATE EstIpi SET NOMIPI = 'IPI 1000 PARAFUSOS', FLGATIVO = 1, CLSIPI = '73181500', CODTXF = 'TXIPI', BASIPI = 100
 WHERE CODIPI = 'IPI05';
INSERT INTO EstIpi (CODIPI, TIPIPI, NOMIPI, PERIPI, FLGATIVO, BASIPI) VALUES ('IPI10', 'Saida', 'IPI 100% LIVRE', 10, NULL, 100);
UPDATE EstIcm SET NOMICM = 'ICMS 1000 SAIDAS', FLGATIVO = 1, BASICM = 100 WHERE ID_ESTICM = 1;
INSERT INTO EstIcm (ID_ESTICM, CODICM, TIPICM, NOMICM, PERICM, CODST1, CODST2, UFEMITENTE, CODREGTRIB, FLGATIVO, BASICM)
  VALUES (2, 'ICM07', 'Saida', 'ICMS 100% LIVRE', 7, '0', '00', 'SP', 3, 1, 100);
INSERT INTO EstStr (CODSTR, TIPSTR, NOMSTR, FLGATIVO, NCM, IVAENT, ICMSENT) VALUES ('ST-SP', 'Saida', 'ST 1000 PARAFUSOS', 1, '73181500', 40, 18);
INSERT INTO EstStr (CODSTR, TIPSTR, NOMSTR, FLGATIVO) VALUES ('ST-LIVRE', 'Saida', 'ST 100% LIVRE', NULL);
INSERT INTO EstUfe (CODSTR, TIPSTR, SIGUFE, ICMSUB, MRGSUB, BASESB, CODCFO, CODST2, UFEMITENTE, CODREGTRIB, IVAENT, ICMSENT,
                    IVA_ORGINAL, ICM_INTEREST, ICM_DENT_UF, ICM_INTER_SINIEF, MRGMVA)
  VALUES ('ST-SP', 'Saida', 'RJ', 20, 40, 100, '6.403', '10', 'SP', 3, 40, 18, 40, 12, 18, 4, 40);
UPDATE EstPro SET CODSTS = 'ST-SP', TIPSTS = 'Saida' WHERE CODPRO = '00007';
UPDATE EstPfa SET DSCPFA = 'OUTRAS 1000 SAIDAS', CODCF1 = '5.949', LOCPFA = 'Mesmo Estado', FLGATIVO = 1 WHERE CODPFA = 'P1';
INSERT INTO EstPfa (CODPFA, TIPPFA, DSCPFA, CODCF1, LOCPFA, MODPFA, FLGATIVO, TRBPIS, TRBCOF)
  VALUES ('P9', 'Saida', 'PADRAO 100% LIVRE', '5.102', 'Mesmo Estado', 'Vendas', 1, 'Sim', 'Sim');
UPDATE EstPfa SET DSCPFA = 'COMPLEMENTO', CODCF1 = '5.949', LOCPFA = 'Mesmo Estado' WHERE CODPFA = 'PC';
INSERT INTO FinCli (CODCLI, NOMCLI, CODPFA, TIPPFA) VALUES (31, 'CLIENTE DO PADRAO', 'P1', 'Saida');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('01', 'PIS TRIBUTAVEL COM ALIQUOTA BASICA');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('06', 'PIS TRIBUTAVEL A ALIQUOTA ZERO');
INSERT INTO EstPis (SIGNFE, NOMPIS) VALUES ('49', 'PIS OUTRAS OPERACOES DE SAIDA');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('01', 'COFINS TRIBUTAVEL COM ALIQUOTA BASICA');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('06', 'COFINS TRIBUTAVEL A ALIQUOTA ZERO');
INSERT INTO EstCof (SIGNFE, NOMCOF) VALUES ('49', 'COFINS OUTRAS OPERACOES DE SAIDA');
)";

// Replaces what a box holds by keystrokes, so validators, input filters and change handlers meet
// the text as they would from a clerk. The focus stays in the box afterwards: whatever the window
// does when a box is left happens only once the caller sends a Tab or moves the focus elsewhere.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    e->selectAll();
    // The Delete is what makes an empty text work: keyClicks with an empty string sends nothing,
    // so the selected old content would otherwise stay. Tests use this to clear a box, as with the
    // reduction in reducaoFechaABase.
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
}

// Chooses an entry in one of two ways. A box with a line edit gets the text typed over its
// selection; a list without one has its index set directly. On the second path a text that is not
// in the list gives index -1, which clears the choice instead of stopping the test, so the later
// checks are what reveal a misspelt entry.
void escolhe(PickEdit *p, const QString &texto)
{
    p->setFocus();
    const int i = p->findText(texto);
    if (p->lineEdit()) {
        p->lineEdit()->selectAll();
        QTest::keyClicks(p->lineEdit(), texto);
    } else {
        p->setCurrentIndex(i);
    }
}

// Moves the focus to the widget before sending the key. That move can itself take the focus out of
// another box and run its leaving code, so a dialog that code may open has to be answered in the
// queue before this call, not after it.
void tecla(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    w->setFocus();
    QTest::keyClick(w, k, m);
}

// Reads by SQL instead of through the window's query, so a check made with it speaks of what
// reached the table and not of what the form still holds in its edit buffer.
QVariant valor(const QString &sql) { return Database::scalar(sql); }

/// The group box a box sits in (null when in none).
QGroupBox *grupoDe(const QWidget *w)
{
    // Starts at the parent and stops at the first group met, so nested groups give the innermost
    // one and a group box passed in does not answer with itself.
    for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (auto *g = qobject_cast<QGroupBox *>(p))
            return g;
    return nullptr;
}

/// The box of the edit page that holds `w` (the outermost one Tab stops on); null outside the page.
QWidget *caixaDaPagina(QWidget *pagina, QWidget *w)
{
    // The climb overwrites the result at each ancestor that takes Tab, so the last one below the
    // page wins: for the line edit inside an editable combo the answer is the combo. If the climb
    // runs out of parents without meeting the page, or starts on the page itself, the answer is
    // null.
    QWidget *caixa = nullptr;
    for (; w && w != pagina; w = w->parentWidget())
        if (w->focusPolicy() & Qt::TabFocus)
            caixa = w;
    return w == pagina ? caixa : nullptr;
}

/// Whether `b` comes after `a` as the page is read: group after group (band by band, left to
/// right within a band), and within a group line by line, left to right.
bool vemDepois(QWidget *pagina, QWidget *a, QWidget *b)
{
    // Both rectangles are brought to the page's coordinates, because a box's own geometry is
    // relative to its direct parent and boxes of different groups could not be compared by it.
    // mapTo needs the page to be an ancestor of the widget.
    const auto area = [](QWidget *w, QWidget *em) { return QRect(w->mapTo(em, QPoint(0, 0)), w->size()); };
    QWidget *ga = grupoDe(a);
    QWidget *gb = grupoDe(b);
    // Groups are compared only when both exist, differ and lie inside the page. Two boxes of one
    // group, or a box that has no group, are compared by their own positions further down.
    if (ga != gb && ga && gb && pagina->isAncestorOf(ga) && pagina->isAncestorOf(gb)) {
        const QRect ra = area(ga, pagina), rb = area(gb, pagina);
        // A group comes after another when it starts below it, or when their tops differ by at
        // most one pixel and it starts to the right. With tops at 10 and 11, a group whose left
        // edge is 300 follows one whose right edge is 290. Anything else, such as a group higher
        // up, counts as not after.
        return rb.top() >= ra.bottom() || (qAbs(rb.top() - ra.top()) <= 1 && rb.left() >= ra.right());
    }
    const QRect ra = area(a, pagina), rb = area(b, pagina);
    const int dy = rb.center().y() - ra.center().y();
    // Two boxes are on one line when their centres differ by no more than half the lower box's
    // height, so boxes of unequal height still line up. With heights 22 and 30 the limit is 11:
    // centres 8 apart are one line and compared left to right, centres 26 apart are two lines and
    // the lower one comes later.
    if (qAbs(dy) <= qMin(ra.height(), rb.height()) / 2)
        return rb.left() >= ra.right();
    return dy > 0;
}

/// The bound box of a column on a rule window.
QWidget *caixaDe(TfmManRegra &f, const QString &campo)
{
    // The data source is part of the match because the substitution window also binds boxes to its
    // state rows, and both tables have columns such as CODSTR and IVAENT. Field names are compared
    // without regard to case. Columns shown by a combo, a check box or a memo are not found here,
    // since only ThDBEdit is searched.
    for (ThDBEdit *e : f.findChildren<ThDBEdit *>())
        if (e->dataField().compare(campo, Qt::CaseInsensitive) == 0 && e->dataSource() == f.dsRegras)
            return e;
    return nullptr;
}

/// What the rule windows share, one row per window.
struct CasoRegra
{
    // Names the data row and also picks the refusal texts in recusaDeUso, so renaming a case here
    // means renaming it there and in alteracaoChegaAFilial_data.
    const char *nome;
    // Makes a fresh window for each test row. The pointer is handed to mostra, which takes
    // ownership of it, so the factory must return a new object on each call.
    std::function<TfmManRegra *()> cria;
    // The table and columns serve both for the SQL built by onde and for finding bound boxes and
    // query fields, so they have to be the real column names of the window's main query.
    QString tabela, colCodigo, colTipo, colDescricao;
    QString codigoEmUso, tipoEmUso, usuario; ///< a row in use and a line of its users' list
    QString codigoLivre;                     ///< the row whose description holds "100%"
    // Rows the window lists when it opens, from both fixture scripts together: a row added to
    // either script for one of these tables changes this count.
    int linhas;
    std::function<void(TfmManRegra &)> preencheNovo; ///< types a new row "NOVO"
    // Empty for a window that does not print; manutencaoPorTeclas then checks that the print
    // button takes no width and ends there.
    QString tituloListagem;
    // Default for the windows that share this wording. It is read only where the window has an
    // "Ativo" box, and the billing standards replace it with their own text.
    QString mensagemInativacao = QStringLiteral("Esta regra não pode ser inativada por estar em uso. Os produtos estão "
                                                "listados na 'Área de transferência'.");
    QStringList textosListagem = {}; ///< what else the listing prints
};

// The order of the entries is a contract: several tests name a window by its index (0 IPI, 1 ICMS,
// 2 texts, 3 standards, 4 substitution). A new window therefore goes at the end. The list is
// returned by reference, so tests may keep a reference to an entry for as long as they run.
const QList<CasoRegra> &casos()
{
    // Built once, at the first call. The entries are aggregates filled in the order the fields are
    // declared, so a field inserted in the middle of the struct shifts all values behind it;
    // fields left off at the end take their defaults.
    static const QList<CasoRegra> c = {
        {"ipi", [] { return new TfmManIpi; }, "EstIpi", "CODIPI", "TIPIPI", "NOMIPI", "IPI05", "Saida", "A.001.0012.00007",
         "IPI10", 2,
         [](TfmManRegra &f) {
             // The cast relies on cria of the same entry making exactly this type. The same
             // pairing holds for the other entries, so a factory and its filler must be changed
             // together.
             auto &i = static_cast<TfmManIpi &>(f);
             digita(i.EdCodIpi, "NOVO");
             digita(i.EdNomIpi, "REGRA NOVA");
             // Typed with the decimal comma, as the boxes expect; SQL and Decimal::fromC in this
             // file use the point.
             digita(i.EdPerIpi, "7,5");
         },
         "Regras de IPI"},
        {"icms", [] { return new TfmManIcm; }, "EstIcm", "CODICM", "TIPICM", "NOMICM", "ICM18", "Saida", "A.001.0012.00007",
         "ICM07", 2,
         [](TfmManRegra &f) {
             auto &i = static_cast<TfmManIcm &>(f);
             digita(i.EdCodIcm, "NOVO");
             digita(i.EdNomIcm, "REGRA NOVA");
             digita(i.EdPerIcm, "12");
             // Picks the situation by its code, not by its position, since the list depends on the
             // regime. A new rule of this company starts in regime 3, whose list offers "00";
             // under regime 1 the same lookup would give -1 and leave the situation empty.
             i.LcCodSt2->setCurrentIndex(i.LcCodSt2->findData("00"));
         },
         "Regras de ICMS"},
        {"textos", [] { return new TfmManTxf; }, "EstTxf", "CODTXF", "TIPTXF", "DSRTXF", "TXIPI", "Ipi", "Regra de IPI IPI05 - Saida",
         "TXLIVRE", 2,
         [](TfmManRegra &f) {
             auto &t = static_cast<TfmManTxf &>(f);
             digita(t.EdCodTxf, "NOVO");
             escolhe(t.CbTipTxf, "Icms");
             digita(t.EdDsrTxf, "TEXTO NOVO");
         },
         "Textos Fiscais"},
        {"padroes", [] { return new TfmManPfa_GERAL; }, "EstPfa", "CODPFA", "TIPPFA", "DSCPFA", "P1", "Saida",
         "31 - CLIENTE DO PADRAO", "P9", 3,
         [](TfmManRegra &f) {
             auto &p = static_cast<TfmManPfa_GERAL &>(f);
             digita(p.EdCodPfa, "NOVO");
             digita(p.EdDscPfa, "PADRAO NOVO");
             digita(p.EdCodCf1, "5.102");
             // The Tab leaves the CFOP box, and that is when the window derives type and
             // destination from the first digit: 5.102 gives "Saida" and "Mesmo Estado". The
             // listing and the save both meet the row in that derived state.
             tecla(p.EdCodCf1, Qt::Key_Tab);
         },
         "Padrões de Faturamento",
         "Este padrão de faturamento não pode ser inativado por estar em uso. Os cliente que utilizam estão listados na "
         "'Área de transferência'.",
         // A block per standard: its destination, its texts and the charges in each base.
         {"Origem/Destino", "Mesmo Estado", "Texto Fiscal (ICMS)", "Base de calculo de ICMS - ST",
          "Base de calculo de COFINS", "OUTRAS 1000 SAIDAS"}},
        {"substituicao", [] { return new TfmManStr2; }, "EstStr", "CODSTR", "TIPSTR", "NOMSTR", "ST-SP", "Saida",
         "A.001.0012.00007", "ST-LIVRE", 2,
         [](TfmManRegra &f) {
             auto &s = static_cast<TfmManStr2 &>(f);
             digita(s.EdCodStr, "NOVO");
             digita(s.EdNomStr, "REGRA NOVA");
             digita(s.EdNcm, "73181500");
         },
         {}},
    };
    return c;
}

/// How a window refuses a row in use: the caption and text of the delete's refusal and the
/// caption of the refusal to clear "Ativo".
struct RecusaDeUso
{
    // Texts are compared in full, including the letter case of the captions, which differs between
    // windows. The last one stays empty for the fiscal texts, whose case never reads it because
    // the check on it runs only where an "Ativo" box exists.
    QString tituloExclusao, mensagemExclusao, tituloInativacao;
};

RecusaDeUso recusaDeUso(const CasoRegra &c)
{
    // Turned into a QString so the comparisons below go by content; comparing the char pointers
    // would compare addresses.
    const QString nome = QString::fromLatin1(c.nome);
    const QString regraExcluida = QStringLiteral("Esta regra não pode ser excluída por estar em uso. Os produtos e "
                                                 "padrões que a utilizam estão listados na 'Área de transferência'.");
    if (nome == QLatin1String("ipi"))
        return {QStringLiteral("validação da regra de IPI"), regraExcluida, QStringLiteral("validação da regra de IPI")};
    if (nome == QLatin1String("icms"))
        return {QStringLiteral("validação da regra de ICMS"), regraExcluida, QStringLiteral("validação da regra de ICMS")};
    if (nome == QLatin1String("textos"))
        return {QStringLiteral("validação do Texto Fiscal"),
                QStringLiteral("Este texto fiscal não pode ser excluído por estar em uso. As regras e padrões que o "
                               "utilizam estão listados na 'Área de transferência'."),
                QString()};
    if (nome == QLatin1String("padroes"))
        return {QStringLiteral("validação do Padrão de Faturamento"),
                QStringLiteral("Este padrão de faturamento não pode ser excluído por estar em uso. Os clientes que o "
                               "utilizam estão listados na 'Área de transferência'."),
                QStringLiteral("validação do Padrão de Faturamento")};
    // Reached by the substitution case, and by any name not listed above: a new window without its
    // own branch would be held to these texts.
    return {QStringLiteral("Validação de exclusão"),
            QStringLiteral("Regra de substituição está em uso e não poderá ser excluida. Verifique no cadastro do "
                           "produto e tente novamente."),
            QStringLiteral("validação da regra de Substituição tributária")};
}

// Gives the tail of a query to be joined to a SELECT, hence the leading blank: for the IPI rules
// and "NOVO" it is " FROM EstIpi WHERE CODIPI = 'NOVO'". It filters by code and not by type, so a
// code stored under two types would count twice. The code is placed between the quotes as it
// stands.
QString onde(const CasoRegra &c, const QString &codigo)
{
    return QStringLiteral(" FROM %1 WHERE %2 = '%3'").arg(c.tabela, c.colCodigo, codigo);
}

} // namespace

// Drives each rule window through its widgets and checks the outcome in the tables. Every data row
// starts from a new database: init builds it and sets the shared globals, mostra opens one window
// on it, cleanup takes both down. Dialogs are modal, so their answers are queued in Respostas or
// ModalRunner before the key or click that opens them. A slot ending in _data supplies the rows of
// the slot with the same name; many simply reuse the rows of manutencaoPorTeclas, one per window.
class TstRegrasFiscais : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each data row, not once per test function, so what one row writes
    // is not seen by the next.
    void init();
    // Runs after each data row, also when a check has failed and returned early, so the next row
    // does not inherit a window or unanswered dialogs.
    void cleanup();

    void manutencaoPorTeclas_data();
    void manutencaoPorTeclas();
    void titulosDaGradeInteiros_data();
    void titulosDaGradeInteiros();
    void identificacaoAbreNaPrimeiraCaixa_data();
    void identificacaoAbreNaPrimeiraCaixa();
    void semDireitoDeIncluir_data();
    void semDireitoDeIncluir();
    void linhasDoMesmoCodigo();
    void reducaoFechaABase_data();
    void reducaoFechaABase();
    void pesquisa_data();
    void pesquisa();
    void outraMesaAlterouARegra_data();
    void outraMesaAlterouARegra();
    void bancoRecusaRegraEmUso_data();
    void bancoRecusaRegraEmUso();
    void situacaoDoRegimeIcms_data();
    void situacaoDoRegimeIcms();
    void cfopDoPadrao_data();
    void cfopDoPadrao();
    void padraoSemRegraDeIcms();
    void pisPeloProduto_data();
    void pisPeloProduto();
    void listagemVazia();
    void situacaoPisDoisDigitos_data();
    void situacaoPisDoisDigitos();
    void textoCompletoMaiusculo();
    void tabDeixaOTextoCompleto();
    void mvaAjustada_data();
    void mvaAjustada();
    void mvaNoPainelDoEstado();
    void cabecalhoDaSubstituicaoRecusado_data();
    void cabecalhoDaSubstituicaoRecusado();
    void calcularNomeiaOQueFalta_data();
    void calcularNomeiaOQueFalta();
    void avisoCfopDoEstado_data();
    void avisoCfopDoEstado();
    void estadoObrigatorios_data();
    void estadoObrigatorios();
    void cabecalhoEEstadosNumaTransacao_data();
    void cabecalhoEEstadosNumaTransacao();
    void regraAlteradaChegaAoProximoItem_data();
    void regraAlteradaChegaAoProximoItem();
    void replicacaoAposGravar_data();
    void replicacaoAposGravar();
    void alteracaoChegaAFilial_data();
    void alteracaoChegaAFilial();
    void nomeDoEstado_data();
    void nomeDoEstado();
    void produtosDaRegraAoMudarNcm_data();
    void produtosDaRegraAoMudarNcm();
    void percentualDaBase_data();
    void percentualDaBase();
    void painelDoEstado_data();
    void painelDoEstado();
    void saidaDoPainelGrava_data();
    void saidaDoPainelGrava();
    void textoFiscalPeloF1();
    void situacaoDoEstado_data();
    void ativoSemStatus_data();
    void ativoSemStatus();
    void situacaoDoEstado();
    void caixasNosSeusGrupos_data();
    void caixasNosSeusGrupos();
    void tabSegueAPagina_data();
    void tabSegueAPagina();
    void situacaoPisCofinsPelaLista_data();
    void situacaoPisCofinsPelaLista();
    void padraoDigitadoPorTeclas();
    void paginaCabeNaTela_data();
    void paginaCabeNaTela();

private:
    template <typename F>
    F *mostra(F *f)
    {
        // Takes ownership of the window, so tests hold plain references and delete nothing.
        // Opening a second window destroys the one before it, after the new one has been
        // constructed, and leaves references to the old one invalid.
        m_form.reset(f);
        // The window's own context is taken as the base and only company and state are replaced,
        // with the fixture's company 7 in SP. This happens before the window is shown, so its
        // first reading of the rules and the defaults of new rows already belong to that company.
        ContextoLogin c = f->contexto();
        c.codEmp = 7;
        c.ufEmp = QStringLiteral("SP");
        f->defineContexto(c);
        f->resize(1200, 800);
        f->show();
        f->activateWindow();
        // Keyboard focus needs an active window: without the wait, QApplication::focusWidget() may
        // still be null and the checks on focus and Tab order would fail at random.
        QTest::qWaitForWindowActive(f);
        return f;
    }
    // Declared before the window, so that even without cleanup the window would be destroyed
    // first, as members go in reverse order.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QWidget> m_form;
};

void TstRegrasFiscais::init()
{
    // The rules script updates rows of the other notes' fixture, such as IPI05 and the product
    // 00007, so it has to come second.
    m_db = std::make_unique<TestDatabase>(false, QString::fromLatin1(kFixture) + QString::fromLatin1(kRegras));
    // The login of this connection is an application user: the change log names it.
    const QString login = valor(QStringLiteral("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE")).toString();
    Database::exec(QStringLiteral("INSERT INTO GerUsu (CODUSU, LOGUSU, NOMUSU) VALUES (5, :L, 'MESA UM')"),
                   {{QStringLiteral("L"), login}});
    Respostas::limpa();
    ModalRunner::clear();
    ModalRunner::setStrict(true);
    // A global of the program, put back before each row: semDireitoDeIncluir turns its first
    // letter to N, which would otherwise leave inserting closed for the tests after it.
    gDireitos = QStringLiteral("SSSSS");
}

void TstRegrasFiscais::cleanup()
{
    // The window goes before the database, because its queries still belong to that connection;
    // the other order would leave them on one already gone.
    m_form.reset();
    Respostas::limpa();
    ModalRunner::clear();
    m_db.reset();
}

void TstRegrasFiscais::manutencaoPorTeclas_data()
{
    QTest::addColumn<int>("caso");
    // The row carries the index and not the case itself: an int is already a metatype, while
    // CasoRegra would need registering. The case's name labels the row, so it can be chosen on the
    // command line.
    for (int i = 0; i < casos().size(); ++i)
        QTest::newRow(casos().at(i).nome) << i;
}

void TstRegrasFiscais::manutencaoPorTeclas()
{
    QFETCH(int, caso);
    const CasoRegra &c = casos().at(caso);
    TfmManRegra &f = *mostra(c.cria());

    // Every row at opening; "Inteligente" with "100%" (pasted: the box takes no "%" typed)
    // finds the literal text only.
    QCOMPARE(f.QuRegras->recordCount(), c.linhas);
    // Set directly rather than by keys, since the search mode is only a precondition here. The
    // fixture holds both "100%" and "1000" in each table, so a single row found proves that the
    // percent sign was not taken as a wildcard.
    f.findChild<QRadioButton *>(QStringLiteral("rbInteligente"))->setChecked(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("100%"));
    tecla(f.EdPsqDescricao, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.EdPsqDescricao->text(), QStringLiteral("100%"));
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    QCOMPARE(f.QuRegras->recordCount(), 1);
    QCOMPARE(f.QuRegras->value(c.colCodigo).toString(), c.codigoLivre);
    // The search is emptied before inserting, so the steps that follow work on the full list; with
    // the filter on, the row in use would not be there to be located.
    digita(f.EdPsqDescricao, QString());
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    QCOMPARE(f.QuRegras->recordCount(), c.linhas);

    // Insert by keys: Ctrl+I on the grid opens the edit page, Ctrl+S writes the row.
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.QuRegras->state(), Query::Insert);
    QCOMPARE(f.pcPaginas->currentWidget(), f.tsIdentificacao);
    c.preencheNovo(f);
    // Looked up by column because each window names its description box differently. The same box
    // then receives the Ctrl+S, showing that the shortcut works from inside an editor and not only
    // from the grid.
    QWidget *descricao = caixaDe(f, c.colDescricao);
    QVERIFY(descricao);
    tecla(descricao, Qt::Key_S, Qt::ControlModifier);
    // No dialog at all may have appeared so far. Messages add up over the whole row, and the later
    // counts of 2 and 4 start from this zero.
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(f.QuRegras->state(), Query::Browse);
    QCOMPARE(valor("SELECT COUNT(*)" + onde(c, "NOVO")).toInt(), 1);
    // The stored row's key boxes are locked.
    QVERIFY(!caixaDe(f, c.colCodigo)->isEnabled());

    // Change: the description typed over and saved.
    digita(static_cast<QLineEdit *>(descricao), QStringLiteral("ALTERADA"));
    // Saving ends an edit that began with the typing: no edit key or button was pressed, so this
    // also covers the switch from browsing to editing when the first key arrives.
    tecla(descricao, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(valor("SELECT " + c.colDescricao + onde(c, "NOVO")).toString(), QStringLiteral("ALTERADA"));

    // A row in use is not deleted: the users go to the clipboard.
    QVERIFY(f.QuRegras->locate(c.colCodigo + ";" + c.colTipo, QVariantList{c.codigoEmUso, c.tipoEmUso}));
    // Two answers for one key: yes to the question whether to delete, then OK to the refusal. Both
    // have to be queued beforehand, because Ctrl+E returns only after the dialogs have closed.
    Respostas::sim();
    Respostas::ok();
    tecla(f.grRegras, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(Respostas::mostradas().size(), 2);
    // Told as a deletion refused, under the table's caption.
    QCOMPARE(Respostas::ultima().titulo, recusaDeUso(c).tituloExclusao);
    QCOMPARE(Respostas::ultima().texto(), recusaDeUso(c).mensagemExclusao);
    QCOMPARE(valor("SELECT COUNT(*)" + onde(c, c.codigoEmUso)).toInt() > 0, true);
    // The users are listed one per carriage return, without line feeds. The list is split and
    // searched for the exact line, so a user that merely contains the expected text would not
    // pass.
    QVERIFY(QGuiApplication::clipboard()->text().split(QLatin1Char('\r')).contains(c.usuario));
    QCOMPARE(f.QuRegras->value(c.colCodigo).toString(), c.codigoEmUso);
    // A row no one uses goes.
    QVERIFY(f.QuRegras->locate(c.colCodigo, QStringLiteral("NOVO")));
    // One answer only: a row nobody uses is deleted after the question, with no further message. A
    // second dialog would find the queue empty.
    Respostas::sim();
    tecla(f.grRegras, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(valor("SELECT COUNT(*)" + onde(c, "NOVO")).toInt(), 0);

    // Clearing "Ativo" of a row in use leaves it ticked, with its users on the clipboard.
    if (f.ChAtivo) {
        // Emptied first, because the refused deletion above has already put the same users there
        // and the check below would pass on that old text.
        QGuiApplication::clipboard()->clear();
        QVERIFY(f.QuRegras->locate(c.colCodigo + ";" + c.colTipo, QVariantList{c.codigoEmUso, c.tipoEmUso}));
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        Respostas::ok();
        tecla(f.ChAtivo, Qt::Key_Space);
        // Three dialogs came from the two deletions (question and refusal, then one question) and
        // the fourth is this refusal.
        QCOMPARE(Respostas::mostradas().size(), 4);
        QCOMPARE(Respostas::ultima().texto(), c.mensagemInativacao);
        QCOMPARE(Respostas::ultima().titulo, recusaDeUso(c).tituloInativacao);
        QVERIFY(f.ChAtivo->isChecked());
        QCOMPARE(f.QuRegras->value(QStringLiteral("FLGATIVO")).toInt(), 1);
        QVERIFY(QGuiApplication::clipboard()->text().split(QLatin1Char('\r')).contains(c.usuario));
        // Drops what the refused click may have left in edit before the table is read, so the
        // stored status is compared and no pending edit is carried into the printing.
        f.navRegras->SBCancelaClick();
        QCOMPARE(valor("SELECT FLGATIVO" + onde(c, c.codigoEmUso)).toInt(), 1);
    }

    // The listing, printed to PDF from the preview.
    if (c.tituloListagem.isEmpty()) {
        // The button is kept but given no width, so its absence is checked by size and not by a
        // null pointer. The substitution rules end here.
        QVERIFY(f.navRegras->navImprime->width() == 0);
        return;
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("listagem.pdf"));
    // The handler runs while the modal preview is open, inside the click below, so it must be
    // queued first. It writes the PDF from the document shown, so what is read back is what the
    // clerk would see.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmPreview *>(d);
        QVERIFY(p && p->ppViewer->document());
        QVERIFY(p->ppViewer->document()->writePdf(pdf));
        // Closes the preview; without it the click would not return.
        d->reject();
    });
    QTest::mouseClick(f.navRegras->navImprime, Qt::LeftButton);
    // An empty queue proves that a preview did open and the handler was taken up. Without this
    // check a button that does nothing would show up only as a missing PDF.
    QCOMPARE(ModalRunner::pending(), 0);
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(pdf);
    QVERIFY(doc);
    // Pages are joined and runs of blanks reduced to one, so a text broken over two lines in the
    // layout is still found. The null rectangle asks Poppler for the whole page.
    QString texto;
    for (int i = 0; i < doc->numPages(); ++i)
        texto += doc->page(i)->text(QRectF()).simplified() + u' ';
    QVERIFY2(texto.contains(c.tituloListagem), qPrintable(texto));
    QVERIFY2(texto.contains(c.codigoEmUso), qPrintable(texto));
    QVERIFY2(texto.contains(c.codigoLivre), qPrintable(texto));
    for (const QString &t : c.textosListagem)
        QVERIFY2(texto.contains(t), qPrintable(t + " / " + texto));
}

void TstRegrasFiscais::titulosDaGradeInteiros_data() { manutencaoPorTeclas_data(); }

/// Each caption of the lists (the rules', and the states' of the substitution rules) is read
/// whole, in bold as the ordered column shows it.
void TstRegrasFiscais::titulosDaGradeInteiros()
{
    QFETCH(int, caso);
    TfmManRegra &f = *mostra(casos().at(caso).cria());
    // Takes in every table of the window, including detail lists such as the rows of the same code
    // and the states of a substitution rule.
    for (QTableView *grade : f.findChildren<QTableView *>()) {
        QHeaderView *h = grade->horizontalHeader();
        QFont negrito = h->font();
        negrito.setBold(true);
        const QFontMetrics medida(negrito);
        for (int c = 0; c < h->count(); ++c) {
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
            // The 8 pixels leave room for the header's margins. A caption 60 pixels wide in bold
            // needs a column of at least 68.
            QVERIFY2(h->sectionSize(c) >= medida.horizontalAdvance(titulo) + 8, qPrintable(titulo));
        }
    }
}

void TstRegrasFiscais::identificacaoAbreNaPrimeiraCaixa_data() { manutencaoPorTeclas_data(); }

/// Alt+I on the list opens the row's page on a box of the row, not on the status box under them.
void TstRegrasFiscais::identificacaoAbreNaPrimeiraCaixa()
{
    QFETCH(int, caso);
    TfmManRegra &f = *mostra(casos().at(caso).cria());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EdPsqCodigo));
    QTest::keyClick(f.EdPsqCodigo, Qt::Key_I, Qt::AltModifier);
    QTRY_COMPARE(f.pcPaginas->currentWidget(), f.tsIdentificacao);
    QWidget *foco = QApplication::focusWidget();
    // The check is on the panel and not on one given box, because the first box open for typing
    // differs by window: the key boxes of a stored row are locked, so the focus lands beyond them.
    QVERIFY2(foco && f.pnEdicao->isAncestorOf(foco), foco ? qPrintable(foco->objectName()) : "nenhum");
    QVERIFY(foco->isEnabled());
}

void TstRegrasFiscais::semDireitoDeIncluir_data() { manutencaoPorTeclas_data(); }

/// Without the right to insert, Ctrl+I is refused and no row starts; reading stays.
void TstRegrasFiscais::semDireitoDeIncluir()
{
    QFETCH(int, caso);
    const CasoRegra &c = casos().at(caso);
    // Changed before the window is made, so that it holds whether the window reads the rights when
    // it opens or when the key is pressed.
    gDireitos = QStringLiteral("NSSSS");
    TfmManRegra &f = *mostra(c.cria());
    QCOMPARE(f.QuRegras->recordCount(), c.linhas);
    Respostas::ok();
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Usuario Não Possui Acesso a Opcão"));
    QCOMPARE(f.QuRegras->state(), Query::Browse);
    QCOMPARE(f.QuRegras->recordCount(), c.linhas);
}

// Under the editors, the other rows of the rule's code: those of the rule shown, none while a new
// rule is typed, and the shown rule's again when the new one is dropped.
void TstRegrasFiscais::linhasDoMesmoCodigo()
{
    auto &f = *mostra(new TfmManIcm);
    // Moving to ICM07 is what makes the lower list follow; opening the window alone would show the
    // rows of whichever rule comes first.
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODICM"), QStringLiteral("ICM07")));
    QVERIFY(f.QuMesmoCodigo->isActive());
    QVERIFY(f.QuMesmoCodigo->recordCount() > 0);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.pcPaginas->currentWidget(), f.tsIdentificacao);
    // Both forms of "nothing to show" are accepted, a closed query or an empty one. The grid's
    // model is then checked on its own, since rows of the former rule left on screen are what
    // would mislead the clerk.
    QVERIFY(!f.QuMesmoCodigo->isActive() || f.QuMesmoCodigo->recordCount() == 0);
    QCOMPARE(f.grMesmoCodigo->model()->rowCount(), 0);
    // Cancelling returns to the rule that was current before the insert, and the lower list has to
    // come back without the clerk moving the cursor.
    f.QuRegras->cancel();
    QVERIFY(f.QuMesmoCodigo->isActive());
    QCOMPARE(f.QuRegras->value(QStringLiteral("CODICM")).toString().trimmed(), QStringLiteral("ICM07"));
    QVERIFY(f.grMesmoCodigo->model()->rowCount() > 0);
}

void TstRegrasFiscais::reducaoFechaABase_data()
{
    QTest::addColumn<bool>("substituicao");
    QTest::newRow("icms") << false;
    QTest::newRow("estado da substituicao") << true;
}

/// A reduction above 0 closes the base box and sets the base to 100; cleared, the box opens
/// again and the base stays.
void TstRegrasFiscais::reducaoFechaABase()
{
    QFETCH(bool, substituicao);
    // The two windows differ only in their widgets and column, so each branch fills these pointers
    // and the steps below are shared. They stay valid after the branch ends because the window
    // belongs to m_form and not to the local reference.
    QLineEdit *reducao = nullptr;
    QLineEdit *base = nullptr;
    Query *q = nullptr;
    QString campoBase;
    if (substituicao) {
        auto &f = *mostra(new TfmManStr2);
        QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        reducao = f.EdRedSub;
        base = f.EdBaseSb;
        q = f.QuEstUfe;
        campoBase = QStringLiteral("BASESB");
    } else {
        auto &f = *mostra(new TfmManIcm);
        QVERIFY(f.QuRegras->locate(QStringLiteral("CODICM"), QStringLiteral("ICM07")));
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        reducao = f.EdRedIcm;
        base = f.EdBasIcm;
        q = f.QuRegras;
        campoBase = QStringLiteral("BASICM");
    }
    // The base first gets a value other than 100. The fixture stores 100 in both tables, so
    // without this step the check that the reduction sets 100 would pass even if nothing happened.
    digita(base, QStringLiteral("80"));
    tecla(base, Qt::Key_Tab);
    QCOMPARE(q->value(campoBase).toDouble(), 80.0);
    // No Tab follows: the base box has to close while the reduction is being typed, not when its
    // box is left.
    digita(reducao, QStringLiteral("10"));
    QVERIFY(!base->isEnabled());
    QCOMPARE(q->value(campoBase).toDouble(), 100.0);
    digita(reducao, QString());
    QVERIFY(base->isEnabled());
    // The base goes to 100 and stays there; the 80 typed at the start is not brought back.
    QCOMPARE(q->value(campoBase).toDouble(), 100.0);
}

void TstRegrasFiscais::pesquisa_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("classificacao");
    QTest::addColumn<bool>("inteligente");
    QTest::addColumn<QStringList>("achados");
    // casos(): 0 IPI, 1 ICMS, 2 texts, 3 standards, 4 substitution.
    QTest::newRow("ipi sem status conta como ativa") << 0 << "" << "Todos" << "Ativo" << "" << false << QStringList{"IPI05", "IPI10"};
    QTest::newRow("ipi inativas") << 0 << "" << "Todos" << "Inativo" << "" << false << QStringList{};
    QTest::newRow("ipi de entrada") << 0 << "" << "Entrada" << "" << "" << false << QStringList{};
    // "ICM0" is the beginning of ICM07 and finds nothing, since the ICMS window compares the code
    // as a whole. The standards below, by contrast, find P1, P9 and PC from "P".
    QTest::newRow("icms pelo codigo inteiro") << 1 << "ICM0" << "Todos" << "" << "" << false << QStringList{};
    QTest::newRow("icms pelo codigo") << 1 << "ICM07" << "Saida" << "" << "" << false << QStringList{"ICM07"};
    QTest::newRow("textos de icms") << 2 << "" << "Icms" << "" << "" << false << QStringList{"TXLIVRE"};
    QTest::newRow("padroes pelo inicio") << 3 << "P" << "Todos" << "" << "" << false << QStringList{"P1", "P9", "PC"};
    // With "Inteligente" the text may stand anywhere in the code, so "9" finds P9; with "Iniciais"
    // it would have to come first.
    QTest::newRow("padroes por parte") << 3 << "9" << "Todos" << "" << "" << true << QStringList{"P9"};
    QTest::newRow("padroes de vendas") << 3 << "" << "Todos" << "" << "Vendas" << false << QStringList{"P9"};
    QTest::newRow("substituicao sem status fica de fora") << 4 << "" << "Todos" << "Ativo" << "" << false << QStringList{"ST-SP"};
}

/// The search boxes, each value bound as typed.
void TstRegrasFiscais::pesquisa()
{
    QFETCH(int, caso);
    QFETCH(QString, codigo);
    QFETCH(QString, tipo);
    QFETCH(QString, status);
    QFETCH(QString, classificacao);
    QFETCH(bool, inteligente);
    QFETCH(QStringList, achados);
    const CasoRegra &c = casos().at(caso);
    TfmManRegra &f = *mostra(c.cria());
    digita(f.EdPsqCodigo, codigo);
    f.CbPsqTipo->setCurrentText(tipo);
    f.CbPsqStatus->setCurrentText(status);
    if (f.CbPsqClassificacao)
        f.CbPsqClassificacao->setCurrentText(classificacao);
    f.findChild<QRadioButton *>(inteligente ? QStringLiteral("rbInteligente") : QStringLiteral("rbIniciais"))->setChecked(true);
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    // Walks the query in its own order and compares whole lists, so an extra row or another order
    // fails as well as a missing one.
    QStringList lidos;
    for (f.QuRegras->first(); !f.QuRegras->eof(); f.QuRegras->next())
        lidos << f.QuRegras->value(c.colCodigo).toString();
    QCOMPARE(lidos, achados);
}

void TstRegrasFiscais::outraMesaAlterouARegra_data() { manutencaoPorTeclas_data(); }

/// Two desks change one rule: the second to save is told, and what the first wrote stays.
void TstRegrasFiscais::outraMesaAlterouARegra()
{
    QFETCH(int, caso);
    const CasoRegra &c = casos().at(caso);
    TfmManRegra &f = *mostra(c.cria());
    // The free row of the texts is of type "Icms", those of the other windows "Saida"; the type
    // column tells which one is at hand.
    QVERIFY(f.QuRegras->locate(c.colCodigo + ";" + c.colTipo, QVariantList{c.codigoLivre, c.colTipo == "TIPTXF" ? "Icms" : "Saida"}));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    auto *descricao = static_cast<QLineEdit *>(caixaDe(f, c.colDescricao));
    // Typed but not saved, so the window already holds the row as it was read when the other desk
    // writes.
    digita(descricao, QStringLiteral("MESA UM"));
    {
        // The second connection lives only in this block: its change is made and the connection
        // closed before this window saves.
        SegundaConexao outra;
        outra.executa("UPDATE " + c.tabela + " SET " + c.colDescricao + " = 'MESA DOIS' WHERE " + c.colCodigo + " = '"
                      + c.codigoLivre + "'");
    }
    Respostas::ok();
    tecla(descricao, Qt::Key_S, Qt::ControlModifier);
    // The message is matched in part, since the wording around it may differ by window.
    QVERIFY2(Respostas::ultima().texto().contains(QStringLiteral("alterado por outro usuário")),
             qPrintable(Respostas::ultima().texto()));
    QCOMPARE(valor("SELECT " + c.colDescricao + onde(c, c.codigoLivre)).toString(), QStringLiteral("MESA DOIS"));
    // The row stays in edit after the refusal, so what this desk typed is still on the screen and
    // not thrown away.
    QVERIFY(f.dsRegras->isEditing());
}

void TstRegrasFiscais::bancoRecusaRegraEmUso_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("recusa");
    QTest::newRow("ipi excluida") << "DELETE FROM EstIpi WHERE CODIPI = 'IPI05'" << true;
    QTest::newRow("ipi inativada") << "UPDATE EstIpi SET FLGATIVO = 0 WHERE CODIPI = 'IPI05'" << true;
    QTest::newRow("ipi renomeada") << "UPDATE EstIpi SET CODIPI = 'IPI99' WHERE CODIPI = 'IPI05'" << true;
    // The first two statements take away the other uses of IPI05, the product's output rule and
    // the standard's, and leave it as the input rule alone. Without them the deletion would be
    // refused on those grounds and prove nothing about the input columns.
    QTest::newRow("ipi de entrada do produto") << "UPDATE EstPro SET IPISAI = NULL, IPIENT = 'IPI05', IPITEN = 'Saida';"
                                                  "UPDATE EstPfa SET CODIPI = NULL;"
                                                  "DELETE FROM EstIpi WHERE CODIPI = 'IPI05'"
                                               << true;
    // A rule in use may still have its rate changed; what is refused is deletion, renaming and
    // deactivation.
    QTest::newRow("ipi alterada") << "UPDATE EstIpi SET PERIPI = 8 WHERE CODIPI = 'IPI05'" << false;
    QTest::newRow("ipi livre") << "DELETE FROM EstIpi WHERE CODIPI = 'IPI10'" << false;
    QTest::newRow("icms excluida") << "DELETE FROM EstIcm WHERE CODICM = 'ICM18'" << true;
    QTest::newRow("icms inativada") << "UPDATE EstIcm SET FLGATIVO = 0 WHERE CODICM = 'ICM18'" << true;
    QTest::newRow("icms livre") << "DELETE FROM EstIcm WHERE CODICM = 'ICM07'" << false;
    QTest::newRow("substituicao excluida") << "DELETE FROM EstStr WHERE CODSTR = 'ST-SP'" << true;
    // The same approach as for the IPI: the product's output rule is emptied and the rule put in
    // as input rule, so that only this use can cause the refusal.
    QTest::newRow("substituicao de entrada") << "UPDATE EstPro SET CODSTS = NULL, CODSTE = 'ST-SP', TIPSTE = 'Saida';"
                                                "DELETE FROM EstStr WHERE CODSTR = 'ST-SP'"
                                             << true;
    QTest::newRow("substituicao livre") << "DELETE FROM EstStr WHERE CODSTR = 'ST-LIVRE'" << false;
    QTest::newRow("padrao do cliente") << "UPDATE EstPfa SET FLGATIVO = 0 WHERE CODPFA = 'P1'" << true;
    QTest::newRow("padrao livre") << "DELETE FROM EstPfa WHERE CODPFA = 'P9'" << false;
    QTest::newRow("texto da regra") << "DELETE FROM EstTxf WHERE CODTXF = 'TXIPI'" << true;
    QTest::newRow("texto livre") << "DELETE FROM EstTxf WHERE CODTXF = 'TXLIVRE'" << false;
}

/// Whoever writes: a rule in use is neither deleted, renamed nor made inactive.
void TstRegrasFiscais::bancoRecusaRegraEmUso()
{
    QFETCH(QString, sql);
    QFETCH(bool, recusa);
    bool recusada = false;
    try {
        // All statements of the row run in one transaction. A refusal throws past the commit, so
        // the preparing updates do not stay behind without the deletion they belong to.
        TransactionScope t;
        for (const QString &s : sql.split(QLatin1Char(';')))
            Database::exec(s);
        t.commit();
    } catch (const DbError &e) {
        recusada = true;
        // The engine's text must name the use. Otherwise a misspelt table or another constraint
        // would also throw and be counted as the expected refusal.
        QVERIFY2(e.engineText().contains(QStringLiteral("em uso")), qPrintable(e.engineText()));
    }
    QCOMPARE(recusada, recusa);
}

void TstRegrasFiscais::situacaoDoRegimeIcms_data()
{
    QTest::addColumn<int>("regime");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("naLista");
    QTest::addColumn<QString>("recusa");
    // The own-operation refusal is told under the ICMS rule's caption.
    const QString propria = QStringLiteral("Apenas permitido informar ''Situação Tributária'' de Operação própria.");
    // Told when the code belongs to the other regime's table altogether: 101 under regime 3, 00
    // under regime 1. The text above is for codes of the right regime that stand for a
    // substitution, such as 10 and 30, or 500 under regime 1.
    const QString outra = QStringLiteral("Somente será aceita Situação Tributária para Operação Própria");
    QTest::newRow("normal 00") << 3 << "00" << true << QString();
    QTest::newRow("normal 90") << 3 << "90" << true << QString();
    QTest::newRow("normal 10") << 3 << "10" << false << propria;
    QTest::newRow("normal 30") << 3 << "30" << false << propria;
    QTest::newRow("normal 101") << 3 << "101" << false << outra;
    QTest::newRow("simples 101") << 1 << "101" << true << QString();
    QTest::newRow("simples 500") << 1 << "500" << false << propria;
    QTest::newRow("simples 00") << 1 << "00" << false << outra;
}

/// The list offers what the save takes, by the regime's code.
void TstRegrasFiscais::situacaoDoRegimeIcms()
{
    QFETCH(int, regime);
    QFETCH(QString, situacao);
    QFETCH(bool, naLista);
    QFETCH(QString, recusa);
    auto &f = *mostra(new TfmManIcm);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    // A company of the normal regime starts the rule with regime 3.
    QCOMPARE(f.QuRegras->value(QStringLiteral("CODREGTRIB")).toInt(), 3);
    digita(f.EdCodIcm, QStringLiteral("NOVO"));
    digita(f.EdNomIcm, QStringLiteral("REGRA NOVA"));
    f.LcRegTrib->setFocus();
    f.LcRegTrib->setCurrentIndex(f.LcRegTrib->findData(regime));
    QCOMPARE(f.LcCodSt2->findData(situacao) >= 0, naLista);
    // Checks the other direction too: not only is the row's code in or out of the list, but no
    // entry offered would be turned down by the rule the program itself applies.
    for (int i = 0; i < f.LcCodSt2->count(); ++i)
        QVERIFY(SituacaoIcmsPermitida(regime, f.LcCodSt2->itemData(i).toString()));
    // Written to the query and not through the list, because a refused code cannot be chosen
    // there. This brings the save's own check to bear, which must hold even when the list is
    // bypassed.
    f.QuRegras->setValue(QStringLiteral("CODST2"), situacao);
    if (!recusa.isEmpty())
        Respostas::ok();
    tecla(f.EdNomIcm, Qt::Key_S, Qt::ControlModifier);
    const int gravadas = valor(QStringLiteral("SELECT COUNT(*) FROM EstIcm WHERE CODICM = 'NOVO'")).toInt();
    if (recusa.isEmpty()) {
        QCOMPARE(gravadas, 1);
        QCOMPARE(valor(QStringLiteral("SELECT CODREGTRIB FROM EstIcm WHERE CODICM = 'NOVO'")).toInt(), regime);
    } else {
        QCOMPARE(gravadas, 0);
        // Compared by its beginning, as the message may go on after this sentence.
        QVERIFY2(Respostas::ultima().texto().startsWith(recusa), qPrintable(Respostas::ultima().texto()));
        if (recusa.startsWith(QStringLiteral("Apenas")))
            QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Validação da regra de ICMS"));
        // The refused rule is still being inserted, so the clerk can correct the situation without
        // typing the rest again.
        QCOMPARE(f.QuRegras->state(), Query::Insert);
    }
}

void TstRegrasFiscais::cfopDoPadrao_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("local");
    // The first digit decides both values: 5 and 6 are output, 1 and 3 input; 1 and 5 stay in the
    // state, 6 goes to other states and 3 is foreign trade. The last row's 4 has no meaning of
    // this kind, and its empty type tells the test to expect a refusal.
    QTest::newRow("6.102") << "6.102" << "Saida" << "Outros Estados";
    QTest::newRow("5.949") << "5.949" << "Saida" << "Mesmo Estado";
    QTest::newRow("1.949") << "1.949" << "Entrada" << "Mesmo Estado";
    QTest::newRow("3.102") << "3.102" << "Entrada" << "Importacao ou Exportacao";
    QTest::newRow("4.000") << "4.000" << QString() << QString();
}

void TstRegrasFiscais::cfopDoPadrao()
{
    QFETCH(QString, cfop);
    QFETCH(QString, tipo);
    QFETCH(QString, local);
    auto &f = *mostra(new TfmManPfa_GERAL);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    // A new standard starts with this destination, which none of the rows expects, so the values
    // read later must come from the CFOP.
    QCOMPARE(f.QuRegras->value(QStringLiteral("LOCPFA")).toString(), QStringLiteral("Estadual"));
    digita(f.EdCodPfa, QStringLiteral("NOVO"));
    digita(f.EdDscPfa, QStringLiteral("PADRAO NOVO"));
    // Letters are not typed into the CFOP.
    digita(f.EdCodCf1, QStringLiteral("X") + cfop);
    QCOMPARE(f.EdCodCf1->text(), cfop);
    if (tipo.isEmpty())
        Respostas::ok();
    tecla(f.EdCodCf1, Qt::Key_Tab);
    if (tipo.isEmpty()) {
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("CFOP Informada com Caractere Invalido."));
        // The invalid CFOP is told twice: when its box is left and again by the save. A clerk who
        // ignores the first message still cannot store it, so a second answer is needed.
        Respostas::ok();
        tecla(f.EdDscPfa, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("CFOP Informada com Caractere Invalido."));
        QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM EstPfa WHERE CODPFA = 'NOVO'")).toInt(), 0);
        return;
    }
    QCOMPARE(f.QuRegras->value(QStringLiteral("TIPPFA")).toString(), tipo);
    QCOMPARE(f.QuRegras->value(QStringLiteral("LOCPFA")).toString(), local);
    // The derived type is read from the table as well, showing that it was saved and not merely
    // displayed.
    tecla(f.EdDscPfa, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(valor(QStringLiteral("SELECT TIPPFA FROM EstPfa WHERE CODPFA = 'NOVO'")).toString(), tipo);
}

/// A standard without an ICMS rule keeps no rule row; choosing "Mesmo Estado" against a CFOP of
/// another state asks, and "Não" keeps the standard unsaved.
void TstRegrasFiscais::padraoSemRegraDeIcms()
{
    auto &f = *mostra(new TfmManPfa_GERAL);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    digita(f.EdCodPfa, QStringLiteral("NOVO"));
    digita(f.EdDscPfa, QStringLiteral("PADRAO NOVO"));
    digita(f.EdCodCf1, QStringLiteral("6.102"));
    tecla(f.EdCodCf1, Qt::Key_Tab);
    // Leaving the CFOP box has just set "Outros Estados" from 6.102; choosing the destination by
    // hand afterwards creates the contradiction. In the other order the Tab would overwrite the
    // choice.
    escolhe(f.CbLocPfa, QStringLiteral("Mesmo Estado"));
    Respostas::nao();
    tecla(f.EdDscPfa, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("CFOP informado de outros estados")));
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM EstPfa WHERE CODPFA = 'NOVO'")).toInt(), 0);
    // The same save again, now answered with yes: the mismatch is a question and not a
    // prohibition, and the standard is written with the chosen destination.
    Respostas::sim();
    tecla(f.EdDscPfa, Qt::Key_S, Qt::ControlModifier);
    // toInt gives 0 for a null as well as for a stored 0, so either is accepted for the id. Code
    // and type below have to be null, since an empty string there would count as a reference to a
    // rule.
    QCOMPARE(valor(QStringLiteral("SELECT ID_ESTICM FROM EstPfa WHERE CODPFA = 'NOVO'")).toInt(), 0);
    QVERIFY(valor(QStringLiteral("SELECT CODICM FROM EstPfa WHERE CODPFA = 'NOVO'")).isNull());
    QVERIFY(valor(QStringLiteral("SELECT TIPICM FROM EstPfa WHERE CODPFA = 'NOVO'")).isNull());
}

void TstRegrasFiscais::pisPeloProduto_data()
{
    QTest::addColumn<QString>("pis");
    QTest::addColumn<QString>("cofins");
    QTest::newRow("pis pelo produto") << "Sim" << "Nao";
    QTest::newRow("cofins pelo produto") << "Nao" << "Sim";
}

/// PIS or COFINS taxed by the product's rule: the standard's own rate and situation are closed.
void TstRegrasFiscais::pisPeloProduto()
{
    QFETCH(QString, pis);
    QFETCH(QString, cofins);
    auto &f = *mostra(new TfmManPfa_GERAL);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODPFA"), QStringLiteral("P9")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    escolhe(f.CbTrbPis, pis);
    escolhe(f.CbTrbCof, cofins);
    // Each pair of boxes follows its own choice alone. P9 starts with both set to "Sim", so in
    // either row one tax is opened and the other stays closed.
    QCOMPARE(f.EdAliqPis->isEnabled(), pis == QLatin1String("Nao"));
    QCOMPARE(f.EdCstPis->isEnabled(), pis == QLatin1String("Nao"));
    QCOMPARE(f.EdAliqCof->isEnabled(), cofins == QLatin1String("Nao"));
    QCOMPARE(f.EdCstCof->isEnabled(), cofins == QLatin1String("Nao"));
}

/// A search that finds nothing prints nothing (no preview opens).
void TstRegrasFiscais::listagemVazia()
{
    auto &f = *mostra(new TfmManIpi);
    digita(f.EdPsqCodigo, QStringLiteral("NENHUMA"));
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    QCOMPARE(f.QuRegras->recordCount(), 0);
    QTest::mouseClick(f.navRegras->navImprime, Qt::LeftButton);
    // No handler is queued, so the check is on the history: it stays empty only if no modal dialog
    // was run.
    QVERIFY(ModalRunner::history().isEmpty());
}

void TstRegrasFiscais::situacaoPisDoisDigitos_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("gravado");
    // One digit is completed to two when the box is left. An empty box must stay empty and not
    // become "00".
    QTest::newRow("um digito") << "6" << "06";
    QTest::newRow("dois digitos") << "06" << "06";
    QTest::newRow("nada") << "" << "";
}

void TstRegrasFiscais::situacaoPisDoisDigitos()
{
    QFETCH(QString, digitado);
    QFETCH(QString, gravado);
    auto &f = *mostra(new TfmManIpi);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    // A new rule is an output rule with base and recovery 100.
    QCOMPARE(f.QuRegras->value(QStringLiteral("TIPIPI")).toString(), QStringLiteral("Saida"));
    QCOMPARE(f.QuRegras->value(QStringLiteral("BASIPI")).toInt(), 100);
    QCOMPARE(f.QuRegras->value(QStringLiteral("RECIPI")).toInt(), 100);
    digita(f.EdCodIpi, QStringLiteral("NOVO"));
    digita(f.EdCstPis, digitado);
    tecla(f.EdCstPis, Qt::Key_Tab);
    tecla(f.EdNomIpi, Qt::Key_S, Qt::ControlModifier);
    // Null and an empty string are read alike, so the row with nothing typed passes whichever of
    // the two the window stores.
    QCOMPARE(valor(QStringLiteral("SELECT COALESCE(CSTPIS, '') FROM EstIpi WHERE CODIPI = 'NOVO'")).toString(), gravado);
}

/// The full text turns upper case as it is typed; a text without a short description stays
/// unsaved with the focus on that box.
void TstRegrasFiscais::textoCompletoMaiusculo()
{
    auto &f = *mostra(new TfmManTxf);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    digita(f.EdCodTxf, QStringLiteral("NOVO"));
    escolhe(f.CbTipTxf, QStringLiteral("Ipi"));
    f.MmDscTxf->setFocus();
    QTest::keyClicks(f.MmDscTxf, QStringLiteral("isento de ipi"));
    QCOMPARE(f.MmDscTxf->toPlainText(), QStringLiteral("ISENTO DE IPI"));
    // The cursor must stand behind the 13 letters and blanks typed. Turning the text to upper case
    // replaces it at each key, and a cursor thrown back to the start would make the letters come
    // out in the wrong order.
    QCOMPARE(f.MmDscTxf->textCursor().position(), 13);
    Respostas::ok();
    tecla(f.EdCodTxf, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigátorio não Informado"));
    // Asked of the window and not of the application, so it names the box that has the focus
    // within this form even if the dialog has just closed.
    QCOMPARE(f.focusWidget(), f.EdDsrTxf);
    QVERIFY(f.dsRegras->isEditing());
    digita(f.EdDsrTxf, QStringLiteral("ISENTO"));
    tecla(f.EdDsrTxf, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(valor(QStringLiteral("SELECT DSCTXF FROM EstTxf WHERE CODTXF = 'NOVO'")).toString(), QStringLiteral("ISENTO DE IPI"));
}

/// Tab leaves the full text for the next box instead of writing a tab into it.
void TstRegrasFiscais::tabDeixaOTextoCompleto()
{
    auto &f = *mostra(new TfmManTxf);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    f.MmDscTxf->setFocus();
    QTest::keyClicks(f.MmDscTxf, QStringLiteral("isento"));
    tecla(f.MmDscTxf, Qt::Key_Tab);
    QCOMPARE(f.MmDscTxf->toPlainText(), QStringLiteral("ISENTO"));
    // Only that the memo lost the focus is checked, together with its text: a tab character
    // written into it would have changed the text above.
    QVERIFY(f.focusWidget() != f.MmDscTxf);
}

void TstRegrasFiscais::mvaAjustada_data()
{
    QTest::addColumn<QString>("iva");
    QTest::addColumn<QString>("interestadual");
    QTest::addColumn<QString>("interno");
    QTest::addColumn<QString>("mva");
    // The expected values agree with (1 + iva) × (1 − interestadual) ÷ (1 − interno) − 1. Here
    // 1.40 × 0.88 ÷ 0.82 = 1.50244, so 50.24; with 4 in place of 12, 1.40 × 0.96 ÷ 0.82 = 1.63902,
    // so 63.90. Equal rates cancel out and give back the IVA.
    QTest::newRow("40 12 18") << "40" << "12" << "18" << "50.24";
    QTest::newRow("sinief 4") << "40" << "4" << "18" << "63.90";
    QTest::newRow("mesmas aliquotas") << "50" << "12" << "12" << "50.00";
    // With equal rates the result is the IVA itself, 10.125, which lies exactly between two cents:
    // half goes up to 10.13, where rounding to even would give 10.12.
    QTest::newRow("meio centavo para cima") << "10.125" << "12" << "12" << "10.13";
    QTest::newRow("35 7 17") << "35" << "7" << "17" << "51.27";
    // An input of zero is treated as missing and the result is zero, instead of a margin worked
    // out from the other two.
    QTest::newRow("sem iva") << "0" << "12" << "18" << "0.00";
    QTest::newRow("sem interestadual") << "40" << "0" << "18" << "0.00";
    QTest::newRow("sem interno") << "40" << "12" << "0" << "0.00";
}

void TstRegrasFiscais::mvaAjustada()
{
    QFETCH(QString, iva);
    QFETCH(QString, interestadual);
    QFETCH(QString, interno);
    QFETCH(QString, mva);
    // Dereferences the parsed value without asking whether there is one, so the texts in the data
    // rows have to be valid numbers with a decimal point.
    const auto d = [](const QString &s) { return *Decimal::fromC(s); };
    QCOMPARE(MvaAjustada(d(iva), d(interestadual), d(interno)).rounded(2).toString(), mva);
}

/// The state row's boxes: the computed MVA beside the stored one, marked while they differ;
/// "Aplicar" takes it into the row.
void TstRegrasFiscais::mvaNoPainelDoEstado()
{
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    QCOMPARE(f.QuEstUfe->recordCount(), 1);
    // Worked out from the state row's 40, 12 and 18, as in the first row of mvaAjustada_data; the
    // box below uses 4 in place of 12. The boxes show the comma and drop a trailing zero, hence
    // "63,9".
    QCOMPARE(f.EdMvaCalculado->text(), QStringLiteral("50,24"));
    QCOMPARE(f.EdMvaSiniefCalculado->text(), QStringLiteral("63,9"));
    // The row stores 40 and the computed value is 50.24, so the box is marked. After applying and
    // saving they agree and the mark has to go.
    QVERIFY(f.EdMvaCalculado->property("mvaDifere").toBool());
    QVERIFY(f.ChMvaManual->isEnabled());
    QTest::mouseClick(f.ChMvaManual, Qt::LeftButton);
    QVERIFY(f.btAplicar->isEnabled());
    // The order is the clerk's: tick the manual box, compute, apply, save. Applying only fills the
    // row being edited; the table changes with the click on the state navigator's save.
    QTest::mouseClick(f.btCalcular, Qt::LeftButton);
    QTest::mouseClick(f.btAplicar, Qt::LeftButton);
    QTest::mouseClick(f.navEstUfe->sbSalva, Qt::LeftButton);
    QCOMPARE(valor(QStringLiteral("SELECT MRGMVA FROM EstUfe WHERE CODSTR = 'ST-SP'")).toDouble(), 50.24);
    QCOMPARE(valor(QStringLiteral("SELECT MRGMVA_SINIEF FROM EstUfe WHERE CODSTR = 'ST-SP'")).toDouble(), 63.9);
    // Applying touches more than the margins: ICMSUB was 20 in the fixture and is 18 afterwards.
    QCOMPARE(valor(QStringLiteral("SELECT ICMSUB FROM EstUfe WHERE CODSTR = 'ST-SP'")).toDouble(), 18.0);
    QVERIFY(!f.EdMvaCalculado->property("mvaDifere").toBool());
}

/// A substitution header without its code or name, or with a code already taken, is refused under
/// "Validação dos dados" and not written.
void TstRegrasFiscais::cabecalhoDaSubstituicaoRecusado_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("sem codigo") << "" << "REGRA NOVA"
                                << "Código da regra de substituição é obrigatório. Verifique e tente novamente.";
    QTest::newRow("sem nome") << "NOVO" << ""
                              << "Nome da regra de substituição é obrigatório. Verifique e tente novamente.";
    // ST-SP is already in the fixture, so this header is complete and fails on the duplicate
    // alone.
    QTest::newRow("codigo ja cadastrado") << "ST-SP" << "REGRA NOVA" << "Código já cadastrado. Tente novo código.";
}

void TstRegrasFiscais::cabecalhoDaSubstituicaoRecusado()
{
    QFETCH(QString, codigo);
    QFETCH(QString, nome);
    QFETCH(QString, mensagem);
    auto &f = *mostra(new TfmManStr2);
    // Counted before the insert and compared at the end. Looking for the code would not do, as one
    // row has none and another uses a code that exists.
    const int antes = valor(QStringLiteral("SELECT COUNT(*) FROM EstStr")).toInt();
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    digita(f.EdCodStr, codigo);
    digita(f.EdNomStr, nome);
    digita(f.EdNcm, QStringLiteral("73181500"));
    Respostas::ok();
    tecla(f.EdNcm, Qt::Key_S, Qt::ControlModifier);
    // Exactly one message: the save stops at the first thing wrong.
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Validação dos dados"));
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    QCOMPARE(f.QuRegras->state(), Query::Insert);
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM EstStr")).toInt(), antes);
}

/// "Calcular" with an input at zero: a warning under its own caption names the first input
/// missing and puts the focus on its box; nothing is computed.
void TstRegrasFiscais::calcularNomeiaOQueFalta_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("mensagem");
    const QString fim = QStringLiteral(" Este valor é necessário ao cálculo de MVA. Informe o valor e tente novamente.");
    // The box is given by its object name, as findChild needs it. Each row empties one input and
    // leaves the other two at their fixture values, so the message can only be about that one.
    QTest::newRow("interna") << "EdIcmInterest" << QStringLiteral("Aliquota interna de ICMS não informada.") + fim;
    QTest::newRow("entrada") << "EdIcmDentUf" << QStringLiteral("Aliquota de ICMS de entrada não informada.") + fim;
    QTest::newRow("iva") << "EdIvaOriginal" << QStringLiteral("Porcentagem de IVA de Entrada não informada.") + fim;
}

void TstRegrasFiscais::calcularNomeiaOQueFalta()
{
    QFETCH(QString, caixa);
    QFETCH(QString, mensagem);
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    // The inputs are typed by hand only after this box is ticked; the next check makes sure that
    // the box really is open before anything is typed into it.
    QTest::mouseClick(f.ChMvaManual, Qt::LeftButton);
    auto *zerada = f.findChild<QLineEdit *>(caixa);
    QVERIFY(zerada && zerada->isEnabled());
    digita(zerada, QStringLiteral("0"));
    Respostas::ok();
    QTest::mouseClick(f.btCalcular, Qt::LeftButton);
    QCOMPARE(Respostas::mostradas().size(), 1);
    QCOMPARE(Respostas::ultima().titulo, QStringLiteral("Validação do calculo do MVA"));
    QCOMPARE(Respostas::ultima().texto(), mensagem);
    // Awaited, because the focus may settle only after the warning has closed and the window is
    // active again.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(zerada));
}

void TstRegrasFiscais::avisoCfopDoEstado_data()
{
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<bool>("aviso");
    // 6.404 suits a destination outside SP. The two others begin with the digit of the same state
    // and of foreign trade, and both are told to use 6.
    QTest::newRow("outro estado") << "6.404" << false;
    QTest::newRow("mesmo estado para RJ") << "5.403" << true;
    QTest::newRow("exterior para RJ") << "7.101" << true;
}

/// The CFOP of a state row against its destination (RJ, the company in SP): a notice, and the
/// CFOP kept.
void TstRegrasFiscais::avisoCfopDoEstado()
{
    QFETCH(QString, cfop);
    QFETCH(bool, aviso);
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    digita(f.EdCodCfo, cfop);
    // The answer is queued only in the rows that expect the notice; the count of messages below
    // then shows that none came up in the other.
    if (aviso)
        Respostas::ok();
    tecla(f.EdCodCfo, Qt::Key_Tab);
    QCOMPARE(Respostas::mostradas().size(), aviso ? 1 : 0);
    if (aviso)
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("6 - Fora do Estado")));
    // Saved without another message: the notice does not stop the CFOP from being stored as typed.
    QTest::mouseClick(f.navEstUfe->sbSalva, Qt::LeftButton);
    QCOMPARE(valor(QStringLiteral("SELECT CODCFO FROM EstUfe WHERE CODSTR = 'ST-SP'")).toString(), cfop);
}

void TstRegrasFiscais::estadoObrigatorios_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<bool>("grava");
    // Situations 70 and 10 need the internal rate, 60 does not: the same zero that refuses the
    // first two rows is stored in the third.
    QTest::newRow("70 sem aliquota interna") << "70" << "0" << false;
    QTest::newRow("10 sem aliquota interna") << "10" << "0" << false;
    QTest::newRow("60 sem aliquota interna") << "60" << "0" << true;
    QTest::newRow("70 com aliquota interna") << "70" << "18" << true;
}

void TstRegrasFiscais::estadoObrigatorios()
{
    QFETCH(QString, situacao);
    QFETCH(QString, aliquota);
    QFETCH(bool, grava);
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    digita(f.EdCodSt2, situacao);
    tecla(f.EdCodSt2, Qt::Key_Tab);
    digita(f.EdIcmSub, aliquota);
    if (!grava)
        Respostas::ok();
    QTest::mouseClick(f.navEstUfe->sbSalva, Qt::LeftButton);
    // After a refusal the table still has the fixture's "10". In the row that types "10" itself
    // this comparison cannot tell saved from refused, so there it is the message and the row still
    // in edit that decide.
    QCOMPARE(valor(QStringLiteral("SELECT CODST2 FROM EstUfe WHERE CODSTR = 'ST-SP'")).toString(),
             grava ? situacao : QStringLiteral("10"));
    if (!grava) {
        QVERIFY(Respostas::ultima().texto().startsWith(QStringLiteral("Os Campos citados abaixo são de preenchimento obrigatório!")));
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("Aliquota interna de ICMS não informado.")));
        QVERIFY(f.dsEstUfe->isEditing());
    }
}

void TstRegrasFiscais::cabecalhoEEstadosNumaTransacao_data()
{
    QTest::addColumn<bool>("outraMesa");
    QTest::newRow("gravado") << false;
    QTest::newRow("cabecalho recusado") << true;
}

/// The header's new IVA spread to its states and their margin recomputed go with the header in
/// one transaction; the change log names the desk's user.
void TstRegrasFiscais::cabecalhoEEstadosNumaTransacao()
{
    QFETCH(bool, outraMesa);
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    // Changes the IVA from 40 to 50 in the header alone. The state row still has 40 in IVAENT and
    // IVA_ORGINAL until the save offers to spread the new value.
    digita(f.EdIvaEnt, QStringLiteral("50"));
    if (outraMesa) {
        // The other desk writes between the typing and the save, so the header is refused only
        // after both questions have been answered and the states' updates asked for.
        SegundaConexao outra;
        outra.executa(QStringLiteral("UPDATE EstStr SET IVAENT = 45 WHERE CODSTR = 'ST-SP'"));
    }
    Respostas::sim(); // apply the IVA to every state
    // The answers are taken in the order the dialogs come: both questions first, then, when the
    // header is refused, the OK to that message.
    Respostas::sim(); // recompute every state
    if (outraMesa)
        Respostas::ok();
    tecla(f.EdIvaEnt, Qt::Key_S, Qt::ControlModifier);
    const double iva = valor(QStringLiteral("SELECT IVA_ORGINAL FROM EstUfe WHERE CODSTR = 'ST-SP'")).toDouble();
    // When saved this comes to 36.5854, from 1.40 × 0.80 ÷ 0.82 = 1.36585. The state's own IVAENT
    // of 40 goes into it, not the 50 just typed in the header.
    const double margem = valor(QStringLiteral("SELECT MRGSUB FROM EstUfe WHERE CODSTR = 'ST-SP'")).toDouble();
    if (outraMesa) {
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("alterado por outro usuário")));
        // Both values are back at the fixture's 40: the states' updates were undone with the
        // header's refusal. The header keeps the other desk's 45.
        QCOMPARE(iva, 40.0);
        QCOMPARE(margem, 40.0);
        QCOMPARE(valor(QStringLiteral("SELECT IVAENT FROM EstStr WHERE CODSTR = 'ST-SP'")).toDouble(), 45.0);
        return;
    }
    QCOMPARE(valor(QStringLiteral("SELECT IVAENT FROM EstStr WHERE CODSTR = 'ST-SP'")).toDouble(), 50.0);
    QCOMPARE(iva, 50.0);
    // From the row's own IVAENT 40, ICMSUB 20 and ICMSENT 18.
    QVERIFY2(qAbs(margem - 36.5854) < 0.001, qPrintable(QString::number(margem)));
    // The list on the screen is read again after the bulk update, since an old row left there
    // would be refused or written back at its next change.
    QCOMPARE(f.QuEstUfe->value(QStringLiteral("IVA_ORGINAL")).toDouble(), 50.0);

    // The log: the header's and the state's changes, by this desk's user.
    bool visto = false;
    // A failed check inside the handler returns from the handler and not from the test, so the
    // flag is set at its end and checked afterwards.
    ModalRunner::enqueue([&](QDialog *d) {
        auto *log = qobject_cast<TfmLogST *>(d);
        QVERIFY(log);
        QVERIFY(log->QuLogStr->locate(QStringLiteral("OPELOG"), QStringLiteral("ALTEROU")));
        QCOMPARE(log->QuLogStr->value(QStringLiteral("LOGUSU")).toString(),
                 valor(QStringLiteral("SELECT TRIM(CURRENT_USER) FROM RDB$DATABASE")).toString());
        QVERIFY(log->QuLogUfe->locate(QStringLiteral("OPERACAO"), QStringLiteral("ALTEROU")));
        QCOMPARE(log->QuLogUfe->value(QStringLiteral("SIGUFE")).toString(), QStringLiteral("RJ"));
        // The log shows the regime by its name, although the state row stores the number 3.
        QCOMPARE(log->QuLogUfe->value(QStringLiteral("REGIME")).toString(), QStringLiteral("REGIME NORMAL"));
        visto = true;
        d->accept();
    });
    QTest::mouseClick(f.btConsultarLog, Qt::LeftButton);
    QVERIFY(visto);
}

void TstRegrasFiscais::regraAlteradaChegaAoProximoItem_data()
{
    QTest::addColumn<outras::VarianteItens>("variante");
    QTest::newRow("papel") << outras::VarianteItens::Papel;
    QTest::newRow("nfe") << outras::VarianteItens::NFe;
}

/// An ICMS rate changed in the rule window is the rate of the next item typed on an other-type
/// note (paper: the rule by code; NF-e: the row of the issuer's state and regime).
void TstRegrasFiscais::regraAlteradaChegaAoProximoItem()
{
    QFETCH(outras::VarianteItens, variante);
    {
        // The rule is changed in the real window and not by SQL, so that a value kept back by the
        // window, or by a cache it should refresh, would be noticed.
        auto &f = *mostra(new TfmManIcm);
        digita(f.EdPsqCodigo, QStringLiteral("ICM18"));
        QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
        QCOMPARE(f.QuRegras->recordCount(), 1);
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        digita(f.EdPerIcm, QStringLiteral("12"));
        tecla(f.EdPerIcm, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(valor(QStringLiteral("SELECT PERICM FROM EstIcm WHERE ID_ESTICM = 1")).toDouble(), 12.0);
        // The rule window is closed before the note's panel opens; the panel is a plain local
        // object and not held by m_form.
        m_form.reset();
    }
    PainelItensOutraNota p(variante);
    p.show();
    p.abre(kNota);
    const auto campo = [](QLineEdit *e, const QString &t) {
        digita(e, t);
        // Return confirms a part of the product code and moves on, as the note's clerk does it;
        // the panel looks the product up as the parts come in.
        QTest::keyClick(e, Qt::Key_Return);
    };
    campo(p.EdCodClp, QStringLiteral("A"));
    // The parts are typed without their zeros: 1, 12 and 7 stand for 001, 0012 and 00007, and the
    // next check confirms that the right product was found.
    campo(p.EdCodGru, QStringLiteral("1"));
    campo(p.EdCodSub, QStringLiteral("12"));
    campo(p.EdCodPro, QStringLiteral("7"));
    QCOMPARE(p.item().value("CODPRO").toString(), QStringLiteral("00007"));
    // Compared as a decimal with two places, so the rate is not subject to binary rounding. The
    // fixture's ICM18 had another rate, so 12.00 can only come from the change made above.
    QCOMPARE(Decimal::fromVariant(p.item().value("ICMGE2"))->rounded(2).toString(), QStringLiteral("12.00"));
}

void TstRegrasFiscais::replicacaoAposGravar_data()
{
    QTest::addColumn<bool>("ativa");
    QTest::newRow("desligada") << false;
    QTest::newRow("ligada") << true;
}

/// A substitution rule and its state row saved are handed to the replication only while the
/// main form's switch is on.
void TstRegrasFiscais::replicacaoAposGravar()
{
    QFETCH(bool, ativa);
    const bool chave = ativa;
    // The switch is taken by address, as the main form owns the real one, so the variable has to
    // outlive its use. The guard is declared after it and therefore runs before it goes.
    Replicacao::DefineInterruptor(&chave);
    // Takes the address back even when a failed check leaves the test early; otherwise later tests
    // would read a variable that no longer exists.
    auto desliga = qScopeGuard([] { Replicacao::DefineInterruptor(nullptr); });
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    // The counter runs on through the whole program, so only the difference from here counts: 1
    // after the header's save and 2 after the state row's.
    const int antes = Replicacao::membrosChamados();
    digita(f.EdNomStr, QStringLiteral("ST NOVA DESCRICAO"));
    tecla(f.EdNomStr, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(valor(QStringLiteral("SELECT NOMSTR FROM EstStr WHERE CODSTR = 'ST-SP'")).toString(), QStringLiteral("ST NOVA DESCRICAO"));
    QCOMPARE(Replicacao::membrosChamados() - antes, ativa ? 1 : 0);
    digita(f.EdCodCfo, QStringLiteral("6.404"));
    QTest::mouseClick(f.navEstUfe->sbSalva, Qt::LeftButton);
    QCOMPARE(valor(QStringLiteral("SELECT CODCFO FROM EstUfe WHERE CODSTR = 'ST-SP'")).toString(), QStringLiteral("6.404"));
    QCOMPARE(Replicacao::membrosChamados() - antes, ativa ? 2 : 0);
}

void TstRegrasFiscais::alteracaoChegaAFilial_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("ativa");
    // The windows whose saves go to the branch databases: IPI rules, fiscal texts, substitution.
    for (int i = 0; i < casos().size(); ++i) {
        const QString nome = QString::fromLatin1(casos().at(i).nome);
        // The ICMS rules and the billing standards are left out by name; a new window joins this
        // test only when it is added here.
        if (nome != QLatin1String("ipi") && nome != QLatin1String("textos") && nome != QLatin1String("substituicao"))
            continue;
        QTest::newRow(qPrintable(nome + " ligada")) << i << true;
        QTest::newRow(qPrintable(nome + " desligada")) << i << false;
    }
}

/// A rule changed in its window reaches the branch database (made from the project's schema,
/// with the branch procedures) while the main form's switch is on, and only then.
void TstRegrasFiscais::alteracaoChegaAFilial()
{
    QFETCH(int, caso);
    QFETCH(bool, ativa);
    const CasoRegra &c = casos().at(caso);
    const QString filial = m_db->dir() + QStringLiteral("/filial-regras.fdb");
    // The main database is closed while its file is copied, so the branch starts as a complete
    // copy and not as a file caught in the middle of writing. Closing also frees the connection
    // that reopen sets up again.
    Database::close();
    QVERIFY(QFile::copy(m_db->file(), filial));
    m_db->reopen();
    // A copied file takes over the permissions of its source, and the branch has to be writable
    // for the replicated change to arrive.
    QFile::setPermissions(filial, QFile::ReadOwner | QFile::WriteOwner);
    ConnectionProfile perfil;
    perfil.servidor = m_db->file();
    perfil.senhaPadrao = QStringLiteral("test");
    perfil.senhaAlternativa = QStringLiteral("test");
    QVERIFY(perfil.save());
    // The branch is a numbered section of the connection file with its own database. The main
    // profile is saved first, so that this entry is added to a file already written.
    QVERIFY(IniFile(ConnectionProfile::fileName()).writeString(QStringLiteral("Quarvel_01"), QStringLiteral("Servidor"), filial));
    Replicacao::ConfiguraFiliais(perfil);
    // Undoes the three things that outlast this test: the switch, the branch connections and the
    // section in the connection file. It runs on a failed check too, so later tests do not write
    // to a branch that is gone.
    auto desliga = qScopeGuard([] {
        Replicacao::DefineInterruptor(nullptr);
        Replicacao::DesligaFiliais();
        IniFile(ConnectionProfile::fileName()).eraseSection(QStringLiteral("Quarvel_01"));
    });
    // Set in both rows, so that the main form's switch is the one thing that differs between them.
    // It is done after the copy and thus concerns the main database alone.
    Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstPar (ID_ESTPAR, REPLICA_REGRAS) VALUES (1, '1') MATCHING (ID_ESTPAR)"));
    const bool chave = ativa;
    Replicacao::DefineInterruptor(&chave);

    TfmManRegra &f = *mostra(c.cria());
    QVERIFY(f.QuRegras->locate(c.colCodigo, c.codigoLivre));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    auto *descricao = static_cast<QLineEdit *>(caixaDe(f, c.colDescricao));
    digita(descricao, QStringLiteral("REPLICADA"));
    tecla(descricao, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(valor("SELECT " + c.colDescricao + onde(c, c.codigoLivre)).toString(), QStringLiteral("REPLICADA"));
    // The branch's connection carries the name of its section. It is queried directly, because
    // valor would read the main database.
    QSqlQuery q(QSqlDatabase::database(QStringLiteral("Quarvel_01")));
    QVERIFY(q.exec("SELECT " + c.colDescricao + onde(c, c.codigoLivre)));
    QVERIFY(q.next());
    // Both directions in one comparison: with the switch on the branch must hold the new text,
    // with it off it must still hold another.
    QCOMPARE(q.value(0).toString().trimmed() == QLatin1String("REPLICADA"), ativa);
}

void TstRegrasFiscais::nomeDoEstado_data()
{
    QTest::addColumn<bool>("substituicao");
    QTest::newRow("icms") << false;
    QTest::newRow("estado da substituicao") << true;
}

/// Beside the issuer state's code, its name; a state typed shows its own.
void TstRegrasFiscais::nomeDoEstado()
{
    QFETCH(bool, substituicao);
    // Filled by each branch below, so that the typing and the checks are written once; the widgets
    // stay alive through m_form.
    QLabel *nome = nullptr;
    QLineEdit *caixa = nullptr;
    if (substituicao) {
        auto &f = *mostra(new TfmManStr2);
        QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        QCOMPARE(f.LbNomUfEmitente->text(), QStringLiteral("SAO PAULO"));
        QCOMPARE(f.LbNomSigUfe->text(), QStringLiteral("RIO DE JANEIRO"));
        // A new state row is started because the destination is a key and can be typed only then,
        // as painelDoEstado shows for EdSigUfe.
        QTest::mouseClick(f.navEstUfe->sbInclui, Qt::LeftButton);
        QCOMPARE(f.QuEstUfe->state(), Query::Insert);
        nome = f.LbNomSigUfe;
        caixa = f.EdSigUfe;
    } else {
        auto &f = *mostra(new TfmManIcm);
        QVERIFY(f.QuRegras->locate(QStringLiteral("CODICM"), QStringLiteral("ICM07")));
        f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
        QCOMPARE(f.LbNomUfEmitente->text(), QStringLiteral("SAO PAULO"));
        tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
        nome = f.LbNomUfEmitente;
        caixa = f.EdUfEmitente;
    }
    QVERIFY(caixa->isEnabled());
    digita(caixa, QStringLiteral("RJ"));
    QCOMPARE(nome->text(), QStringLiteral("RIO DE JANEIRO"));
    // XX is not among the states of the fixture: the name has to go blank and not keep the one
    // shown before.
    digita(caixa, QStringLiteral("XX"));
    QCOMPARE(nome->text(), QString());
}

void TstRegrasFiscais::produtosDaRegraAoMudarNcm_data()
{
    QTest::addColumn<QString>("regra");
    QTest::addColumn<bool>("peloEnquadramento");
    QTest::addColumn<QString>("aviso");
    // IPI10 has no NCM in the fixture, so filling it for the first time says nothing. IPI05 has
    // 73181500 and is used by the one product, so there the change is told.
    QTest::newRow("ncm vazio antes") << "IPI10" << false << QString();
    QTest::newRow("ncm alterado") << "IPI05" << false << "Atualmente 1 produto(s) utilizam esta Regra";
    QTest::newRow("deixando o enquadramento") << "IPI05" << true << "Atualmente 1 produto(s) utilizam esta Regra";
}

/// A filled NCM changed: how many products use the rule, once, when the NCM box or the
/// enquadramento box is left.
void TstRegrasFiscais::produtosDaRegraAoMudarNcm()
{
    QFETCH(QString, regra);
    QFETCH(bool, peloEnquadramento);
    QFETCH(QString, aviso);
    auto &f = *mostra(new TfmManIpi);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODIPI"), regra));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    if (!aviso.isEmpty())
        Respostas::ok();
    if (peloEnquadramento) {
        // The NCM put in without leaving its box (pasted), then the enquadramento typed and left.
        f.EdClsIpi->setFocus();
        f.EdClsIpi->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("73181600"));
        QTest::keyClick(f.EdClsIpi, Qt::Key_V, Qt::ControlModifier);
        // With the box's signals held back, moving the focus away does not run its own leaving
        // code, so the change is still untold when the enquadramento is left. The block ends with
        // the branch, before anything else is typed.
        QSignalBlocker semSaida(f.EdClsIpi);
        f.EdCodEnq->setFocus();
    } else {
        digita(f.EdClsIpi, QStringLiteral("73181600"));
        tecla(f.EdClsIpi, Qt::Key_Tab);
    }
    // Both ways go on through the enquadramento box, so in the second row the change has two
    // chances of being told and the count of 1 shows that it is told once.
    digita(f.EdCodEnq, QStringLiteral("999"));
    tecla(f.EdCodEnq, Qt::Key_Tab);
    QCOMPARE(Respostas::mostradas().size(), aviso.isEmpty() ? 0 : 1);
    if (!aviso.isEmpty())
        QVERIFY2(Respostas::ultima().texto().endsWith(aviso), qPrintable(Respostas::ultima().texto()));
}

void TstRegrasFiscais::percentualDaBase_data()
{
    QTest::addColumn<QString>("caixa");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<double>("gravado"); // negative: refused
    QTest::newRow("frete na st") << "EdFrtSub" << "50" << 50.0;
    QTest::newRow("desconto no icms") << "EdDscIcm" << "10,5" << 10.5;
    QTest::newRow("seguro no cofins") << "EdSegCof" << "100" << 100.0;
    QTest::newRow("desconto no pis acima de 100") << "EdDscPis" << "150" << -1.0;
}

/// The charges of the substitution, PIS and COFINS bases and the discounts: percentages of at
/// most 100, typed at the foot of the standard's page.
void TstRegrasFiscais::percentualDaBase()
{
    QFETCH(QString, caixa);
    QFETCH(QString, digitado);
    QFETCH(double, gravado);
    auto &f = *mostra(new TfmManPfa_GERAL);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODPFA"), QStringLiteral("P9")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    auto *e = f.findChild<ThDBEdit *>(caixa);
    QVERIFY(e && e->isEnabled());
    digita(e, digitado);
    if (gravado < 0)
        Respostas::ok();
    tecla(e, Qt::Key_S, Qt::ControlModifier);
    // The column comes from the box itself, so a box bound to the wrong field would be read back
    // from that field. A null counts as 0, which is what P9 has before the typing.
    const double lido = valor("SELECT COALESCE(" + e->dataField() + ", 0) FROM EstPfa WHERE CODPFA = 'P9'").toDouble();
    if (gravado < 0) {
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Percentual da base de cálculo deve estar entre 0 e 100."));
        QCOMPARE(lido, 0.0);
        // The refused percentage stays in edit, so it can be corrected where it was typed.
        QVERIFY(f.dsRegras->isEditing());
    } else {
        QCOMPARE(Respostas::mostradas().size(), 0);
        QCOMPARE(lido, gravado);
    }
}

void TstRegrasFiscais::painelDoEstado_data()
{
    QTest::addColumn<QString>("acao");
    QTest::addColumn<int>("multiplasUf");
    // What may be typed: header navigator, description, state navigator, CFOP, internal rate,
    // destination, issuer state.
    QTest::addColumn<QString>("livres");
    QTest::newRow("navegando") << "" << 0 << "navRegras EdNomStr navEstUfe EdCodCfo EdIcmSub";
    // Here and in the rows below, a name that is missing is as much a statement as one that is
    // there: while the header is being changed, the state navigator and the internal rate are
    // closed.
    QTest::newRow("cabecalho alterado") << "cabecalho" << 0 << "navRegras EdNomStr EdCodCfo";
    QTest::newRow("cabecalho novo") << "novo cabecalho" << 0 << "navRegras EdNomStr";
    QTest::newRow("estado alterado") << "estado" << 0 << "navEstUfe EdCodCfo EdIcmSub";
    QTest::newRow("estado novo") << "novo estado" << 0 << "navEstUfe EdCodCfo EdIcmSub EdSigUfe";
    QTest::newRow("estado novo com varias UFs") << "novo estado" << 1 << "navEstUfe EdCodCfo EdIcmSub EdSigUfe EdUfEmitente";
}

/// The header and its states are typed one at a time: while one is being typed the other waits;
/// the issuer state of a new row only where the database keeps several.
void TstRegrasFiscais::painelDoEstado()
{
    QFETCH(QString, acao);
    QFETCH(int, multiplasUf);
    QFETCH(QString, livres);
    // Written before the window is made, since the window may read it when it opens. The statement
    // inserts the parameter row if there is none and updates it otherwise.
    Database::exec(QStringLiteral("UPDATE OR INSERT INTO EstPar (ID_ESTPAR, MULTIPLAS_UF) VALUES (1, :M) MATCHING (ID_ESTPAR)"),
                   {{QStringLiteral("M"), multiplasUf}});
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    if (acao == QLatin1String("cabecalho"))
        digita(f.EdIvaEnt, QStringLiteral("45"));
    else if (acao == QLatin1String("novo cabecalho"))
        tecla(f.EdNomStr, Qt::Key_I, Qt::ControlModifier);
    else if (acao == QLatin1String("estado"))
        digita(f.EdCodCfo, QStringLiteral("6.404"));
    else if (acao == QLatin1String("novo estado"))
        QTest::mouseClick(f.navEstUfe->sbInclui, Qt::LeftButton);
    // Names as they stand in the data rows, each with its widget. A name misspelt in a data row is
    // not reported as such; the widget meant by it fails for being open.
    const QMap<QString, QWidget *> caixas{{"navRegras", f.navRegras}, {"EdNomStr", f.EdNomStr}, {"navEstUfe", f.navEstUfe},
                                          {"EdCodCfo", f.EdCodCfo},   {"EdIcmSub", f.EdIcmSub}, {"EdSigUfe", f.EdSigUfe},
                                          {"EdUfEmitente", f.EdUfEmitente}};
    const QStringList esperadas = livres.split(QLatin1Char(' '));
    // Compares open with listed for every widget, so one that is open without being listed fails
    // as well.
    for (auto it = caixas.cbegin(); it != caixas.cend(); ++it)
        QVERIFY2(it.value()->isEnabled() == esperadas.contains(it.key()), qPrintable(it.key()));
    if (acao == QLatin1String("novo estado"))
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EdSigUfe));
}

void TstRegrasFiscais::saidaDoPainelGrava_data()
{
    QTest::addColumn<bool>("novo");
    QTest::addColumn<QString>("destino");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<int>("estados"); // state rows of the rule afterwards
    QTest::newRow("estado alterado") << false << "RJ" << "6.404" << 1;
    QTest::newRow("estado novo") << true << "SP" << "5.405" << 2;
    QTest::newRow("estado novo sem destino") << true << "" << "6.405" << 1;
}

/// Tab out of the state panel saves the state row being typed: a changed row moves on to the
/// next state's rates, a new one starts the next state at once; without a destination nothing
/// is saved and the destination is asked for.
void TstRegrasFiscais::saidaDoPainelGrava()
{
    QFETCH(bool, novo);
    QFETCH(QString, destino);
    QFETCH(QString, cfop);
    QFETCH(int, estados);
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    if (novo) {
        QTest::mouseClick(f.navEstUfe->sbInclui, Qt::LeftButton);
        digita(f.EdSigUfe, destino);
        tecla(f.EdSigUfe, Qt::Key_Tab);
        digita(f.EdCodCfo, cfop);
        tecla(f.EdCodCfo, Qt::Key_Tab);
        // Situation 60 is chosen because it asks for no internal rate, so the row can be saved
        // with the few boxes filled here.
        digita(f.EdCodSt2, QStringLiteral("60"));
        tecla(f.EdCodSt2, Qt::Key_Tab);
    } else {
        digita(f.EdCodCfo, cfop);
        tecla(f.EdCodCfo, Qt::Key_Tab);
    }
    if (destino.isEmpty())
        Respostas::ok();
    // The text code is the last box of the state panel, so Tab here leaves the panel and sets off
    // the save.
    tecla(f.EdCodTxf, Qt::Key_Tab);
    // The rule starts with one state row: a changed one keeps the count at 1, a new one makes it
    // 2, and the one without a destination leaves it at 1.
    QCOMPARE(valor(QStringLiteral("SELECT COUNT(*) FROM EstUfe WHERE CODSTR = 'ST-SP'")).toInt(), estados);
    if (destino.isEmpty()) {
        QCOMPARE(Respostas::ultima().texto(), QStringLiteral("Campo de Preenchimento Obrigatorio não Informado."));
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.EdSigUfe));
        QCOMPARE(f.QuEstUfe->state(), Query::Insert);
        return;
    }
    QCOMPARE(Respostas::mostradas().size(), 0);
    // Looked up by destination, since after an insert the rule has two rows and a query by rule
    // alone could return the other one.
    QCOMPARE(valor("SELECT CODCFO FROM EstUfe WHERE CODSTR = 'ST-SP' AND SIGUFE = '" + destino + "'").toString(), cfop);
    if (novo) {
        QCOMPARE(f.QuEstUfe->state(), Query::Insert);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EdSigUfe));
    } else {
        QCOMPARE(f.QuEstUfe->state(), Query::Browse);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.EdIcmSub));
    }
}

/// F1 in the text code of a state row: the ICMS texts' search, the text chosen into the row.
void TstRegrasFiscais::textoFiscalPeloF1()
{
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    QStringList vistos;
    // Two dialogs follow one another, and the handlers are used in the order they are queued:
    // first the box for the search text, confirmed empty so that nothing is filtered out, then the
    // list of results.
    ModalRunner::enqueue([](QDialog *d) {
        auto *p = qobject_cast<TfmAuxPesquisa *>(d);
        QVERIFY(p);
        p->EdPsqTexto->setText(QString());
        QTest::keyClick(p->EdPsqTexto, Qt::Key_Return);
    });
    ModalRunner::enqueue([&](QDialog *d) {
        auto *p = qobject_cast<TfmManPsqPadrao *>(d);
        QVERIFY(p);
        // Reads the rows to the end first, as the count may otherwise cover only those fetched so
        // far and a text of the wrong type could be missed.
        p->SQLQuery->fetchAll();
        for (int i = 0; i < p->SQLQuery->recordCount(); ++i)
            vistos << p->SQLQuery->valueAt(i, p->SQLQuery->field(QStringLiteral("CODTXF")).index()).toString().trimmed();
        QVERIFY(p->SQLQuery->locate(QStringLiteral("CODTXF"), QStringLiteral("TXLIVRE")));
        QTest::keyClick(p->edtDescricao, Qt::Key_Return);
    });
    tecla(f.EdCodTxf, Qt::Key_F1);
    QCOMPARE(ModalRunner::pending(), 0);
    // The ICMS texts only.
    QVERIFY(vistos.contains(QStringLiteral("TXLIVRE")));
    QVERIFY(!vistos.contains(QStringLiteral("TXIPI")));
    // The chosen text puts the row in edit but does not save it; that takes the click on the
    // navigator below.
    QCOMPARE(f.QuEstUfe->state(), Query::Edit);
    QCOMPARE(f.EdCodTxf->text(), QStringLiteral("TXLIVRE"));
    QTest::mouseClick(f.navEstUfe->sbSalva, Qt::LeftButton);
    QCOMPARE(valor(QStringLiteral("SELECT CODTXF FROM EstUfe WHERE CODSTR = 'ST-SP'")).toString(), QStringLiteral("TXLIVRE"));
}

void TstRegrasFiscais::situacaoDoEstado_data()
{
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<bool>("aceita");
    QTest::newRow("60") << "60" << true;
    QTest::newRow("90") << "90" << true;
    QTest::newRow("nome em minusculas e acentos") << "51" << true;
    QTest::newRow("00 sem substituicao") << "00" << false;
    QTest::newRow("csosn no regime normal") << "101" << false;
}

/// The situation of a state row of the normal regime: those of a substitution, named in any
/// letter case and with or without accents, and 90.
void TstRegrasFiscais::situacaoDoEstado()
{
    QFETCH(QString, situacao);
    QFETCH(bool, aceita);
    // The new situation is written in mixed case with accents, while the fixture's are in plain
    // capitals. It is inserted before the window opens, so that the window's list of situations
    // can include it.
    Database::exec(QStringLiteral("INSERT INTO EstSt2 (CODST2, NOMST2) VALUES ('51', :NOME)"),
                   {{QStringLiteral("NOME"), QStringLiteral("Diferimento com substituição tributária")}});
    auto &f = *mostra(new TfmManStr2);
    QVERIFY(f.QuRegras->locate(QStringLiteral("CODSTR"), QStringLiteral("ST-SP")));
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    digita(f.EdCodSt2, situacao);
    if (!aceita)
        Respostas::ok();
    tecla(f.EdCodSt2, Qt::Key_Tab);
    QCOMPARE(Respostas::mostradas().size(), aceita ? 0 : 1);
    if (!aceita) {
        QVERIFY(Respostas::ultima().texto().startsWith(QStringLiteral("Codigo de ST Inválido")));
        // The refusal lists the situations that would be accepted, and the one just added has to
        // be among them, under its name as stored.
        QVERIFY(Respostas::ultima().texto().contains(QStringLiteral("51 - Diferimento")));
    }
}

void TstRegrasFiscais::ativoSemStatus_data()
{
    QTest::addColumn<int>("caso");
    QTest::addColumn<bool>("ativo");
    // casos(): 0 IPI, 4 substitution; their free rows have no status.
    QTest::newRow("ipi sem status") << 0 << true;
    QTest::newRow("substituicao sem status") << 4 << false;
}

/// A row without status shows "Ativo" as its window's search takes it: an IPI rule without
/// status is listed among the active ones, a substitution rule among neither.
void TstRegrasFiscais::ativoSemStatus()
{
    QFETCH(int, caso);
    QFETCH(bool, ativo);
    const CasoRegra &c = casos().at(caso);
    TfmManRegra &f = *mostra(c.cria());
    QVERIFY(f.QuRegras->locate(c.colCodigo, c.codigoLivre));
    // Makes sure that the row really has no status: with a stored 0 or 1 the test would pass or
    // fail for another reason.
    QVERIFY(f.QuRegras->value(QStringLiteral("FLGATIVO")).isNull());
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    QCOMPARE(f.ChAtivo->isChecked(), ativo);
    f.CbPsqStatus->setCurrentText(QStringLiteral("Ativo"));
    QTest::mouseClick(f.btSelecionar, Qt::LeftButton);
    // The search has to agree with the check box. locate tells whether the row is in the list at
    // all, so its answer is compared with the expectation directly.
    QCOMPARE(f.QuRegras->locate(c.colCodigo, c.codigoLivre), ativo);
}

void TstRegrasFiscais::caixasNosSeusGrupos_data()
{
    QTest::addColumn<int>("caso"); // casos(): 0 IPI, 3 billing standards
    QTest::addColumn<QString>("grupo");
    QTest::addColumn<QStringList>("caixas");
    QTest::newRow("ipi identificacao") << 0 << "Identificação"
                                       << QStringList{"EdCodIpi", "CbTipIpi", "ChAtivo", "EdNomIpi", "EdClsIpi", "EdCodEnq", "EdPerImp"};
    QTest::newRow("ipi tributacao ipi") << 0 << "Tributação IPI" << QStringList{"EdPerIpi", "EdBasIpi", "LcCstIpi", "LcCodTxf"};
    QTest::newRow("ipi tributacao pis") << 0 << "Tributação Pis" << QStringList{"EdCstPis", "LcCstPis", "EdAliqPis", "ChDescZfPis"};
    QTest::newRow("ipi tributacao cofins") << 0 << "Tributação Cofins"
                                           << QStringList{"EdCstCof", "LcCstCof", "EdAliqCof", "ChDescZfCof"};
    QTest::newRow("padrao principal") << 3 << ""
                                      << QStringList{"EdCodPfa", "CbTipPfa", "EdDscPfa", "EdDsrPfa", "CbModPfa", "EdCodCf1",
                                                     "CbLocPfa", "ChAtivo"};
    QTest::newRow("padrao comportamento") << 3 << "Comportamento" << QStringList{"CbIntFin", "CbAtuEst"};
    QTest::newRow("padrao ipi") << 3 << "IPI" << QStringList{"LcCodIpi", "LcTxfIpi"};
    QTest::newRow("padrao icms") << 3 << "ICMS" << QStringList{"LcCodIcm", "LcTxfIcm"};
    QTest::newRow("padrao pis") << 3 << "Tributa PIS" << QStringList{"CbTrbPis", "EdAliqPis", "EdCstPis", "LcCstPis", "ChFretePis"};
    QTest::newRow("padrao cofins") << 3 << "Tributa COFINS"
                                   << QStringList{"CbTrbCof", "EdAliqCof", "EdCstCof", "LcCstCof", "ChFreteCof"};
    QTest::newRow("padrao bases") << 3 << "Bases de cálculo" << QStringList{"CbFrtIpi", "EdDscCof", "CbConsum", "CONSUMCOF"};
}

/// Each box of the row's page shows inside the group that names what it is about, whole.
void TstRegrasFiscais::caixasNosSeusGrupos()
{
    QFETCH(int, caso);
    QFETCH(QString, grupo);
    QFETCH(QStringList, caixas);
    TfmManRegra &f = *mostra(casos().at(caso).cria());
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    for (const QString &nome : caixas) {
        auto *w = f.findChild<QWidget *>(nome);
        QVERIFY2(w && w->isVisible(), qPrintable(nome));
        QGroupBox *g = grupoDe(w);
        QVERIFY2(g && f.pnEdicao->isAncestorOf(g), qPrintable(nome));
        QCOMPARE(g->title(), grupo);
        // The box's rectangle is brought to the group's coordinates and must lie wholly within its
        // contents, so one cut off at the edge fails although it counts as visible.
        QVERIFY2(g->contentsRect().contains(QRect(w->mapTo(g, QPoint(0, 0)), w->size())), qPrintable(nome));
    }
}

void TstRegrasFiscais::tabSegueAPagina_data() { manutencaoPorTeclas_data(); }

/// On a new row, Tab from the code walks every box that may be typed in, in the order the page is
/// read: group after group, line by line, left to right.
void TstRegrasFiscais::tabSegueAPagina()
{
    QFETCH(int, caso);
    TfmManRegra &f = *mostra(casos().at(caso).cria());
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(f.pcPaginas->currentWidget(), f.tsIdentificacao);
    // Lets pending layout and focus events run first: positions and focus are read next and would
    // otherwise be those from before the page was shown.
    QApplication::processEvents();
    // The boxes the walk has to reach. Comparing with caixaDaPagina leaves out inner parts, such
    // as the line edit of a combo, which take the focus but are not stops of their own.
    QList<QWidget *> livres;
    for (QWidget *w : f.pnEdicao->findChildren<QWidget *>())
        if (w->isVisible() && w->isEnabled() && caixaDaPagina(f.pnEdicao, w) == w)
            livres << w;
    QWidget *atual = caixaDaPagina(f.pnEdicao, QApplication::focusWidget());
    QVERIFY(atual);
    QCOMPARE(atual, caixaDe(f, casos().at(caso).colCodigo));
    QList<QWidget *> visitadas{atual};
    // The walk ends when Tab leaves the page or comes back to the first box. The bound ends it in
    // other cases too, such as boxes that pass the focus among themselves.
    while (visitadas.size() <= livres.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *proxima = caixaDaPagina(f.pnEdicao, QApplication::focusWidget());
        if (!proxima || proxima == visitadas.first())
            break;
        // Each step is compared with the box before it, so the message names the exact pair that
        // is out of order.
        QVERIFY2(vemDepois(f.pnEdicao, atual, proxima), qPrintable(atual->objectName() + " -> " + proxima->objectName()));
        visitadas << proxima;
        atual = proxima;
    }
    // Order alone would not show a box that Tab passes over, so the boxes collected beforehand are
    // looked for among those visited.
    for (QWidget *w : std::as_const(livres))
        QVERIFY2(visitadas.contains(w), qPrintable(w->objectName()));
}

void TstRegrasFiscais::situacaoPisCofinsPelaLista_data()
{
    QTest::addColumn<int>("caso"); // casos(): 0 IPI, 3 billing standards
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("lista");
    QTest::addColumn<QString>("tributaPeloProduto"); // the standard's "Tributar ... por produto:"
    QTest::addColumn<QString>("situacoes");          // the table of the situations and its name column
    // The last column is the part of a query behind SELECT, so one text supplies both the name
    // column and its table.
    QTest::newRow("pis da regra de ipi") << 0 << "EdCstPis" << "LcCstPis" << "" << "NOMPIS FROM EstPis";
    QTest::newRow("cofins da regra de ipi") << 0 << "EdCstCof" << "LcCstCof" << "" << "NOMCOF FROM EstCof";
    QTest::newRow("pis do padrao") << 3 << "EdCstPis" << "LcCstPis" << "CbTrbPis" << "NOMPIS FROM EstPis";
    QTest::newRow("cofins do padrao") << 3 << "EdCstCof" << "LcCstCof" << "CbTrbCof" << "NOMCOF FROM EstCof";
}

/// The PIS or COFINS situation: a code typed shows its name in the list beside it, a name
/// picked from the list by keys puts its code in the box, and the code is saved.
void TstRegrasFiscais::situacaoPisCofinsPelaLista()
{
    QFETCH(int, caso);
    QFETCH(QString, codigo);
    QFETCH(QString, lista);
    QFETCH(QString, tributaPeloProduto);
    QFETCH(QString, situacoes);
    const CasoRegra &c = casos().at(caso);
    TfmManRegra &f = *mostra(c.cria());
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    c.preencheNovo(f);
    // A standard's own situation is closed while the tax goes by the product, so this has to be
    // "Nao" before the boxes are looked at. The IPI rule has no such choice and passes an empty
    // name.
    if (!tributaPeloProduto.isEmpty())
        escolhe(f.findChild<PickEdit *>(tributaPeloProduto), QStringLiteral("Nao"));
    auto *caixa = f.findChild<ThDBEdit *>(codigo);
    auto *nomes = f.findChild<LookupCombo *>(lista);
    QVERIFY(caixa && caixa->isEnabled() && nomes && nomes->isEnabled());
    QStringList esperados;
    // Sorted by code, 01, 06 and 49, which the steps below rely on: 06 is the second name, and one
    // key down from it gives 49.
    QSqlQuery q = Database::exec("SELECT " + situacoes + " ORDER BY SIGNFE");
    while (q.next())
        esperados << q.value(0).toString().trimmed();
    QStringList oferecidos;
    for (int i = 0; i < nomes->count(); ++i)
        oferecidos << nomes->itemText(i);
    QCOMPARE(oferecidos, esperados);

    digita(caixa, QStringLiteral("06"));
    tecla(caixa, Qt::Key_Tab);
    QCOMPARE(nomes->currentText(), esperados.at(1));
    tecla(nomes, Qt::Key_Down);
    QCOMPARE(caixa->text(), QStringLiteral("49"));
    // Saved with the focus in the list and not in the code box, so a code picked by name must
    // already be in the row without the box having been left.
    tecla(nomes, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(valor("SELECT " + caixa->dataField() + onde(c, "NOVO")).toString(), QStringLiteral("49"));
}

/// A new standard typed with Tab alone, from its code through every group to the tax bases, is
/// saved as typed.
void TstRegrasFiscais::padraoDigitadoPorTeclas()
{
    auto &f = *mostra(new TfmManPfa_GERAL);
    tecla(f.grRegras, Qt::Key_I, Qt::ControlModifier);
    // The box that should have the focus and what is typed into it before Tab.
    const QList<std::pair<QString, QString>> passos = {
        {"EdCodPfa", "NOVO"},  {"CbTipPfa", ""},       {"EdDscPfa", "PADRAO DIGITADO"}, {"EdDsrPfa", "DIGITADO"},
        {"CbModPfa", "Vendas"}, {"EdCodCf1", "5.102"}, {"CbLocPfa", ""},                {"ChAtivo", ""},
        {"CbIntFin", "Nao"},   {"CbAtuEst", "Nao"},    {"LcCodIpi", "\u2193"},          {"LcTxfIpi", "\u2193"},
        {"LcCodIcm", "\u2193"}, {"LcTxfIcm", "\u2193"}, {"CbTrbPis", "Nao"},            {"EdAliqPis", "0,65"},
        {"EdCstPis", "01"},    {"LcCstPis", ""},       {"ChFretePis", " "},             {"CbTrbCof", "Nao"},
        {"EdAliqCof", "3"},    {"EdCstCof", ""},       {"LcCstCof", "\u2193\u2193"},    {"ChFreteCof", ""},
        {"CbFrtIpi", "Sim"},   {"CbFrtIcm", ""},       {"EdFrtSub", "50"}};
    for (const auto &[nome, texto] : passos) {
        // Checked before each typing, so the list of steps is also the Tab order expected. A box
        // added to the page needs its step here even if nothing is typed into it.
        QWidget *foco = caixaDaPagina(f.pnEdicao, QApplication::focusWidget());
        QVERIFY2(foco, qPrintable(nome));
        QCOMPARE(foco->objectName(), nome);
        for (const QChar ch : texto) {
            // The arrow character stands for the Down key, which picks from a list; two arrows
            // take the second entry. Everything else is typed as it is, so a single blank ticks a
            // check box.
            if (ch == QChar(0x2193))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(ch));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Sent to whichever box has the focus after the last Tab, as the clerk would save from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(Respostas::mostradas().size(), 0);
    QCOMPARE(f.QuRegras->state(), Query::Browse);
    QSqlQuery q = Database::exec(
        QStringLiteral("SELECT TIPPFA, DSCPFA, DSRPFA, MODPFA, CODCF1, LOCPFA, INTFIN, ATUEST, CODIPI, TXFIPI, CODICM, TXFICM,"
                       " TRBPIS, ALIQPIS, CSTPIS, SOMAR_FRETE_NA_BASE_PIS, TRBCOF, ALIQCOF, CSTCOF,"
                       " SOMAR_FRETE_NA_BASE_COFINS, FRTIPI, FRTSUB, FLGATIVO FROM EstPfa WHERE CODPFA = 'NOVO'"));
    QVERIFY(q.next());
    QStringList lido;
    // Goes by the number of columns in the result, so a column added to the query needs only its
    // value in the expected list, at the same place.
    for (int i = 0; i < q.record().count(); ++i)
        lido << Database::cleaned(q.value(i)).toString().trimmed();
    // The values not typed tell the most: 5.102 gave "Saida" and "Mesmo Estado", one key down gave
    // the first rule of each list, such as ICM07 before ICM18, two gave COFINS 06. The blank
    // stored 1 for the PIS freight, while the COFINS one stayed 0. Rates come back with a point.
    QCOMPARE(lido, (QStringList{"Saida", "PADRAO DIGITADO", "DIGITADO", "Vendas", "5.102", "Mesmo Estado", "Nao", "Nao", "IPI05",
                                "TXIPI", "ICM07", "TXLIVRE", "Nao", "0.65", "01", "1", "Nao", "3", "06", "0", "Sim", "50", "1"}));
}

void TstRegrasFiscais::paginaCabeNaTela_data() { manutencaoPorTeclas_data(); }

/// Each window, on the page of its row, fits the workspace of the main window on a 1366x768
/// screen (1366x707 under the title, menu and status bars, less the window's own frame): nothing
/// hides behind a scroll bar.
void TstRegrasFiscais::paginaCabeNaTela()
{
    QFETCH(int, caso);
    TfmManRegra &f = *mostra(casos().at(caso).cria());
    f.pcPaginas->setCurrentWidget(f.tsIdentificacao);
    const QSize area(1366 - 8, 707 - 28);
    // The area grows to take in the window's minimum and must come out unchanged, which tests
    // width and height at once. The area is 1358 by 679: a minimum of 1200 by 700 would make it
    // 1358 by 700 and fail.
    QVERIFY2(area.expandedTo(f.minimumSizeHint()) == area,
             qPrintable(QStringLiteral("%1x%2").arg(f.minimumSizeHint().width()).arg(f.minimumSizeHint().height())));
}

QUARVEL_TEST_MAIN(TstRegrasFiscais)
#include "tst_regras_fiscais.moc"
