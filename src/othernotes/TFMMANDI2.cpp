/*
 * Edits the import declarations of one note item and the additions under each. A relist reads the
 * rows into m_declaracoes or m_adicoes and fills the grid in the same order, so a grid row is also
 * the list index. m_di and m_adicao hold the row in the boxes: in Consulta a relist reloads them,
 * otherwise they belong to the person typing. Storing goes from boxes to map, check, write, back
 * to Consulta, then relist; that order matters because a relist outside Consulta keeps the old
 * map. estados derives buttons and locks from both states.
 */
#include "othernotes/TFMMANDI2.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "othernotes/DeclaracoesImportacao.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/ModalRunner.h"

using outras::DeclaracoesImportacao;

namespace di_form {

// Text for a grid cell or a box. Null gives an empty string, and a double is written in Brazilian
// form with two decimals whatever the system locale, so 1234.5 becomes 1.234,50; integers such as
// the ids pass through unchanged.
QString mostraValor(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::Double)
        return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
    return v.toString();
}

// An empty box, or text Decimal::parse does not accept, gives an invalid QVariant and not 0, so
// "no value" stays distinct from a typed zero.
QVariant leNumero(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return QVariant();
    const std::optional<Decimal> d = Decimal::parse(t);
    return d ? QVariant(d->toDouble()) : QVariant();
}

// The query's first column becomes the entry's data and the second its text. The optional blank
// entry carries an invalid QVariant, which is how escolhe recognises it.
void enche(QComboBox *c, const QString &sql, bool comVazio)
{
    c->clear();
    if (comVazio)
        c->addItem(QString(), QVariant());
    QSqlQuery q = Database::exec(sql);
    while (q.next())
        c->addItem(Database::cleaned(q.value(1)).toString().trimmed(), Database::cleaned(q.value(0)));
}

// Selects the entry whose data equals the value, compared as trimmed text so that a number and its
// string form match. A null value matches the blank entry, both being empty text.
void escolhe(QComboBox *c, const QVariant &v)
{
    const QString t = v.toString().trimmed();
    int i = 0;
    for (; i < c->count(); ++i)
        if (c->itemData(i).toString().trimmed() == t)
            break;
    // Here i equals count() when nothing matched: the choice falls to the blank entry if the list
    // starts with one, else to no selection (-1).
    c->setCurrentIndex(i < c->count() ? i : (c->count() > 0 && !c->itemData(0).isValid() ? 0 : -1));
}

} // namespace di_form

using namespace di_form;

// Builds the whole window and lists the item's declarations; the item's ID_FATGE2 is the key for
// every later read. ultimaDi may be null; when given, it is the caller's map, read and written
// through the pointer, so it must outlive the dialog's use.
TFMMANDI2::TFMMANDI2(QWidget *parent, const QVariantMap &item, QVariantMap *ultimaDi)
    : TfmShowPadrao(parent), m_item(item), m_ultimaDi(ultimaDi)
{
    setObjectName(QStringLiteral("FMMANDI2"));
    setWindowTitle(QStringLiteral("Entradas de DI"));
    m_idItemOrigem = QString::number(item.value(QStringLiteral("ID_FATGE2")).toInt());
    auto *raiz = new QVBoxLayout(this);
    lbItem = new QLabel(this);
    lbItem->setObjectName(QStringLiteral("Panel3"));
    lbItem->setText(item.value(QStringLiteral("CODGRU")).toString() + QLatin1Char('.') + item.value(QStringLiteral("CODSUB")).toString()
                    + QLatin1Char('.') + item.value(QStringLiteral("CODPRO")).toString() + QStringLiteral(" - ")
                    + item.value(QStringLiteral("DESGE2")).toString());
    raiz->addWidget(lbItem);

    const auto botao = [this](const char *nome, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QLatin1String(nome));
        // In a dialog an auto-default button is pressed by Enter; switched off, Enter in a box
        // does not start or store anything.
        b->setAutoDefault(false);
        return b;
    };
    const auto grade = [this](const char *nome, const QStringList &titulos) {
        auto *g = new QTableWidget(0, int(titulos.size()), this);
        g->setObjectName(QLatin1String(nome));
        g->setHorizontalHeaderLabels(titulos);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->verticalHeader()->hide();
        return g;
    };
    const auto linha = [this](const char *nome, int tam) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        // A length of 0 leaves the box unlimited, as the read-only NSEQADIC box does.
        if (tam > 0)
            e->setMaxLength(tam);
        return e;
    };

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *p1 = new QVBoxLayout(Panel1);
    auto *b1 = new QHBoxLayout;
    bDiIncluir = botao("bDiIncluir", "Incluir");
    bDiConcluir = botao("bDiConcluir", "Concluir");
    bDiCancelar = botao("bDiCancelar", "Cancelar");
    bDiRemover = botao("bDiRemover", "Remover");
    for (QPushButton *b : {bDiIncluir, bDiConcluir, bDiCancelar, bDiRemover})
        b1->addWidget(b);
    p1->addLayout(b1);
    auto *gDi = new QGroupBox(QStringLiteral("Dados de Importação (DI) "), Panel1);
    auto *l = new QGridLayout(gDi);
    edNumDI = linha("edNumDI", 10);
    edDataDi = new DateEdit(this);
    edDataDi->setObjectName(QStringLiteral("edDataDi"));
    edLocalDesemb = linha("edLocalDesemb", 60);
    edUFDesemb = new QComboBox(this);
    edUFDesemb->setObjectName(QStringLiteral("edUFDesemb"));
    edDataDesemb = new DateEdit(this);
    edDataDesemb->setObjectName(QStringLiteral("edDataDesemb"));
    edCodExport = linha("edCodExport", 60);
    cbTransporte = new QComboBox(this);
    cbTransporte->setObjectName(QStringLiteral("cbTransporte"));
    cbIntermedio = new QComboBox(this);
    cbIntermedio->setObjectName(QStringLiteral("cbIntermedio"));
    edCnpj = linha("edCnpj", 18);
    // With this mask text() returns the punctuation as well, even when no digit was typed, which
    // is why leDeclaracao keeps only the digits.
    edCnpj->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    cbUfTerceiro = new QComboBox(this);
    cbUfTerceiro->setObjectName(QStringLiteral("cbUfTerceiro"));
    edAfrmm = linha("edAfrmm", 18);
    const std::pair<const char *, QWidget *> campos[] = {
        {"Numero da DI", edNumDI},         {"Data da DI", edDataDi},         {"Local do Desembaraço", edLocalDesemb},
        {"UF do Desemb", edUFDesemb},      {"Data do Desemb.", edDataDesemb}, {"Cod. do Exportador", edCodExport},
        {"Via de Tranporte", cbTransporte}, {"Intermédio", cbIntermedio},     {"CNPJ", edCnpj},
        {"UF - Terceiro", cbUfTerceiro},   {"Valor AFRMM", edAfrmm}};
    int i = 0;
    for (const auto &[rotulo, w] : campos) {
        // Six fields to a band, each band taking a label row and a box row: field 7 (Intermédio)
        // gets its label in row 2 and its box in row 3, both in column 1.
        l->addWidget(new QLabel(QString::fromUtf8(rotulo), gDi), (i / 6) * 2, i % 6);
        l->addWidget(w, (i / 6) * 2 + 1, i % 6);
        ++i;
    }
    p1->addWidget(gDi);
    DBGrid1 = grade("DBGrid1", {QStringLiteral("Seq."), QStringLiteral("Nro. DI"), QStringLiteral("Data"),
                                QStringLiteral("Loc. Desembaraço"), QStringLiteral("UF"), QStringLiteral("Data desemb"),
                                QStringLiteral("Cod.Exporta")});
    p1->addWidget(DBGrid1);
    raiz->addWidget(Panel1);

    auto *panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto *p2 = new QVBoxLayout(panel2);
    auto *b2 = new QHBoxLayout;
    bIteIncluir = botao("bIteIncluir", "Incluir");
    bIteConcluir = botao("bIteConcluir", "Concluir");
    bIteCancelar = botao("bIteCancelar", "Cancelar");
    bIteRemover = botao("bIteRemover", "Remover");
    for (QPushButton *b : {bIteIncluir, bIteConcluir, bIteCancelar, bIteRemover})
        b2->addWidget(b);
    p2->addLayout(b2);
    auto *gAd = new QGroupBox(QStringLiteral("Adições da DI"), panel2);
    auto *la = new QGridLayout(gAd);
    edSeqAdicao = linha("NSEQADIC", 0);
    edSeqAdicao->setReadOnly(true);
    edCodFabricante = linha("edCodFabricante", 60);
    edVlDesconto = linha("edVlDesconto", 18);
    edQtd = linha("edQtd", 18);
    edNumAdicao = linha("edNumAdicao", 9);
    const std::pair<const char *, QWidget *> camposAd[] = {{"Seq. Adição", edSeqAdicao},
                                                           {"Cod. Fabricante", edCodFabricante},
                                                           {"Vlr. Desconto", edVlDesconto},
                                                           {"Quantidade", edQtd},
                                                           {"Nro. Adição", edNumAdicao}};
    i = 0;
    for (const auto &[rotulo, w] : camposAd) {
        la->addWidget(new QLabel(QString::fromUtf8(rotulo), gAd), 0, i);
        la->addWidget(w, 1, i);
        ++i;
    }
    p2->addWidget(gAd);
    DBGrid2 = grade("DBGrid2", {QStringLiteral("Seq."), QStringLiteral("Seq.DI"), QStringLiteral("Seq. Adição"),
                                QStringLiteral("Cod. Fabricante"), QStringLiteral("Vlr. Desconto"), QStringLiteral("Quantidade"),
                                QStringLiteral("Nro. Adição")});
    p2->addWidget(DBGrid2);
    raiz->addWidget(panel2);
    bContinuar = botao("bContinuar", "F12 - Continuar");
    bContinuar->setToolTip(QStringLiteral("Continuar Emissão da Nota Fiscal"));
    raiz->addWidget(bContinuar, 0, Qt::AlignRight);

    enche(cbTransporte, QStringLiteral("SELECT ID, ID || ' - ' || COALESCE(TRANSPORTE, '') FROM TRANSPORTE ORDER BY ID"), true);
    enche(cbIntermedio, QStringLiteral("SELECT ID, ID || ' - ' || COALESCE(INTERMEDIO, '') FROM INTERMEDIACAO ORDER BY ID"), true);
    enche(edUFDesemb, QStringLiteral("SELECT DISTINCT g.SIGUFE, g.SIGUFE AS UF FROM GerIcm g ORDER BY 1"), true);
    enche(cbUfTerceiro, QStringLiteral("SELECT DISTINCT g.SIGUFE, g.SIGUFE AS UF FROM GerIcm g ORDER BY 1"), true);

    connectGuarded(bDiIncluir, &QPushButton::clicked, this, &TFMMANDI2::bDiIncluirClick);
    connectGuarded(bDiConcluir, &QPushButton::clicked, this, &TFMMANDI2::bDiConcluirClick);
    connectGuarded(bDiCancelar, &QPushButton::clicked, this, &TFMMANDI2::bCancelarClick);
    connectGuarded(bIteCancelar, &QPushButton::clicked, this, &TFMMANDI2::bCancelarClick);
    connectGuarded(bDiRemover, &QPushButton::clicked, this, &TFMMANDI2::bDiRemoverClick);
    connectGuarded(bIteIncluir, &QPushButton::clicked, this, &TFMMANDI2::bIteIncluirClick);
    connectGuarded(bIteConcluir, &QPushButton::clicked, this, &TFMMANDI2::bIteConcluirClick);
    connectGuarded(bIteRemover, &QPushButton::clicked, this, &TFMMANDI2::bIteRemoverClick);
    connectGuarded(bContinuar, &QPushButton::clicked, this, [this] { accept(); });
    // m_mostrando is set while relistaDeclaracoes rebuilds the grid. Without it, the current-cell
    // changes made by the refill would load a declaration and read its additions for passing rows;
    // the relist makes that call once itself at the end.
    connectGuarded(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int r, int, int, int) {
        if (!m_mostrando)
            declaracaoEscolhida(r);
    });
    // The intermediation data are always open: typing in them changes the declaration shown.
    for (QLineEdit *e : {edCnpj, edAfrmm})
        connectGuarded(e, &QLineEdit::textEdited, this, [this] { editaDeclaracao(); });
    // textEdited and activated fire only for the person's own changes, so mostraDeclaracao can
    // fill these boxes without opening an edit.
    for (QComboBox *c : {cbTransporte, cbIntermedio, cbUfTerceiro})
        connectGuarded(c, &QComboBox::activated, this, [this] { editaDeclaracao(); });

    // Comes after the combo boxes are filled, because showing a declaration picks its entries in
    // them. Id 0 asks for no particular row and lands on the last one.
    relistaDeclaracoes(0);
}

// Runs the dialog modally and returns its result. The table name given here goes into TAB_ORIGEM
// of each declaration started afterwards, so it has to be set before the window opens.
int TFMMANDI2::MostraDI(const QString &tabOrigem, const QString &idItemOrigem)
{
    m_tabOrigem = tabOrigem;
    m_idItemOrigem = idItemOrigem;
    return ModalRunner::exec(this);
}

void TFMMANDI2::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    // An item without a declaration opens on the declaration panel; otherwise on the additions.
    declaracaoNaFrente(m_declaracoes.isEmpty());
    estados();
    // Needs estados first: a disabled button cannot take the focus.
    bDiIncluir->setFocus();
}

// Marks which of the two panels is being worked on. Both stay visible and usable; what can be done
// in them is decided by estados, not here.
void TFMMANDI2::declaracaoNaFrente(bool frente)
{
    m_declaracaoNaFrente = frente;
    // The panel in front stands out (raised); the one behind sinks.
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(frente ? QFrame::Raised : QFrame::Sunken);
    // Panel2 has no member of its own and is found by the object name given in the constructor.
    // Changing that name in one place only would leave its frame untouched, with no error.
    if (auto *p2 = findChild<QFrame *>(QStringLiteral("Panel2"))) {
        p2->setFrameShape(QFrame::Panel);
        p2->setFrameShadow(frente ? QFrame::Sunken : QFrame::Raised);
    }
    frente ? Panel1->raise() : Panel1->lower();
}

void TFMMANDI2::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_F12) {
        accept();
        return;
    }
    TfmShowPadrao::keyPressEvent(e);
}

// The ID_DI of the grid's current row, or 0 when there is none, and callers test for that 0. It
// follows the grid and not m_di, so during an inclusion it still gives the row that was current
// before.
int TFMMANDI2::idDiAtual() const
{
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < m_declaracoes.size() ? m_declaracoes.at(r).value(QStringLiteral("ID_DI")).toInt() : 0;
}

// Reads the declarations again and puts the grid on the one with idAtual, or on the last when none
// has that id. With three rows and id 0 the grid stops on row 2; with no rows atual is -1, which
// clears the current cell and empties the boxes.
void TFMMANDI2::relistaDeclaracoes(int idAtual)
{
    m_declaracoes = DeclaracoesImportacao::leDeclaracoes(m_item.value(QStringLiteral("ID_FATGE2")).toInt());
    m_mostrando = true;
    DBGrid1->setRowCount(int(m_declaracoes.size()));
    int atual = int(m_declaracoes.size()) - 1;
    for (int r = 0; r < m_declaracoes.size(); ++r) {
        const QVariantMap &d = m_declaracoes.at(r);
        if (d.value(QStringLiteral("ID_DI")).toInt() == idAtual)
            atual = r;
        const char *cols[] = {"ID_DI", "NUMDI", "DATADI", "LOCALDESEMB", "UFDESEMB", "DATADESEMB", "CODEXPORT"};
        for (int c = 0; c < 7; ++c)
            DBGrid1->setItem(r, c, new QTableWidgetItem(mostraValor(d.value(QLatin1String(cols[c])))));
    }
    DBGrid1->setCurrentCell(atual, 0);
    m_mostrando = false;
    declaracaoEscolhida(atual);
}

// Loads a grid row into the boxes and lists its additions. A row outside the list, such as -1,
// gives an empty declaration.
void TFMMANDI2::declaracaoEscolhida(int linha)
{
    // Outside Consulta m_di is the declaration being typed and must not be replaced by a listed
    // one.
    if (m_estadoDi == Estado::Consulta)
        m_di = linha >= 0 && linha < m_declaracoes.size() ? m_declaracoes.at(linha) : QVariantMap();
    mostraDeclaracao();
    // Additions belong to one declaration, so changing declaration ends any addition in progress.
    // This comes before the relist, which reloads m_adicao only in Consulta.
    m_estadoAd = Estado::Consulta;
    relistaAdicoes(0);
}

// Lists the additions of the grid's current declaration, with the same choice of row as
// relistaDeclaracoes: the given id, else the last. Without a declaration nothing is read and the
// list is empty.
void TFMMANDI2::relistaAdicoes(int idAtual)
{
    const int di = idDiAtual();
    m_adicoes = di > 0 ? DeclaracoesImportacao::leAdicoes(di) : QList<QVariantMap>();
    DBGrid2->setRowCount(int(m_adicoes.size()));
    int atual = int(m_adicoes.size()) - 1;
    for (int r = 0; r < m_adicoes.size(); ++r) {
        const QVariantMap &a = m_adicoes.at(r);
        if (a.value(QStringLiteral("ID_DIDET")).toInt() == idAtual)
            atual = r;
        const char *cols[] = {"ID_DIDET", "ID_DI", "NSEQADIC", "CODFAB", "VDESCDI", "QTDE", "NADICAO"};
        for (int c = 0; c < 7; ++c)
            DBGrid2->setItem(r, c, new QTableWidgetItem(mostraValor(a.value(QLatin1String(cols[c])))));
    }
    DBGrid2->setCurrentCell(atual, 0);
    if (m_estadoAd == Estado::Consulta)
        m_adicao = atual >= 0 ? m_adicoes.at(atual) : QVariantMap();
    mostraAdicao();
    estados();
}

void TFMMANDI2::mostraDeclaracao()
{
    edNumDI->setText(m_di.value(QStringLiteral("NUMDI")).toString());
    edDataDi->setDate(m_di.value(QStringLiteral("DATADI")).toDate());
    edLocalDesemb->setText(m_di.value(QStringLiteral("LOCALDESEMB")).toString());
    escolhe(edUFDesemb, m_di.value(QStringLiteral("UFDESEMB")));
    edDataDesemb->setDate(m_di.value(QStringLiteral("DATADESEMB")).toDate());
    edCodExport->setText(m_di.value(QStringLiteral("CODEXPORT")).toString());
    escolhe(cbTransporte, m_di.value(QStringLiteral("VIA_TRANSP")));
    escolhe(cbIntermedio, m_di.value(QStringLiteral("INTERMEDIO")));
    edCnpj->setText(m_di.value(QStringLiteral("CNPJ")).toString());
    escolhe(cbUfTerceiro, m_di.value(QStringLiteral("UF_TERCEIRO")));
    edAfrmm->setText(mostraValor(m_di.value(QStringLiteral("VALOR_AFRMM"))));
}

void TFMMANDI2::mostraAdicao()
{
    edSeqAdicao->setText(mostraValor(m_adicao.value(QStringLiteral("NSEQADIC"))));
    edCodFabricante->setText(m_adicao.value(QStringLiteral("CODFAB")).toString());
    edVlDesconto->setText(mostraValor(m_adicao.value(QStringLiteral("VDESCDI"))));
    edQtd->setText(mostraValor(m_adicao.value(QStringLiteral("QTDE"))));
    edNumAdicao->setText(mostraValor(m_adicao.value(QStringLiteral("NADICAO"))));
}

// Copies the boxes over m_di and leaves its other columns alone, so ID_DI and TAB_ORIGEM survive
// an edit and still identify the row when it is written.
void TFMMANDI2::leDeclaracao()
{
    m_di.insert(QStringLiteral("NUMDI"), edNumDI->text().trimmed());
    m_di.insert(QStringLiteral("DATADI"), edDataDi->date());
    m_di.insert(QStringLiteral("LOCALDESEMB"), edLocalDesemb->text().trimmed());
    m_di.insert(QStringLiteral("UFDESEMB"), edUFDesemb->currentData().toString());
    m_di.insert(QStringLiteral("DATADESEMB"), edDataDesemb->date());
    m_di.insert(QStringLiteral("CODEXPORT"), edCodExport->text().trimmed());
    // These two keep the entry's raw id, invalid for the blank entry, while the state boxes are
    // stored as text and give an empty string instead.
    m_di.insert(QStringLiteral("VIA_TRANSP"), cbTransporte->currentData());
    m_di.insert(QStringLiteral("INTERMEDIO"), cbIntermedio->currentData());
    QString cnpj = edCnpj->text();
    // Reduces the masked text to digits: 12.345.678/0001-95 becomes 12345678000195, and an
    // untouched mask becomes an empty string.
    cnpj.remove(QRegularExpression(QStringLiteral("\\D")));
    m_di.insert(QStringLiteral("CNPJ"), cnpj);
    m_di.insert(QStringLiteral("UF_TERCEIRO"), cbUfTerceiro->currentData().toString());
    m_di.insert(QStringLiteral("VALOR_AFRMM"), leNumero(edAfrmm));
}

// NSEQADIC is not read back: its box is read-only and the number stays as m_adicao holds it.
void TFMMANDI2::leAdicao()
{
    m_adicao.insert(QStringLiteral("CODFAB"), edCodFabricante->text().trimmed());
    m_adicao.insert(QStringLiteral("VDESCDI"), leNumero(edVlDesconto));
    m_adicao.insert(QStringLiteral("QTDE"), leNumero(edQtd));
    m_adicao.insert(QStringLiteral("NADICAO"), edNumAdicao->text().trimmed());
}

// The one place that turns the two states and the current row into enabled buttons and locked
// boxes. It has to be called after every change of state that is not followed by a relist, since
// relistaAdicoes ends by calling it.
void TFMMANDI2::estados()
{
    const bool diConsulta = m_estadoDi == Estado::Consulta;
    const bool adConsulta = m_estadoAd == Estado::Consulta;
    bDiIncluir->setEnabled(diConsulta);
    bDiRemover->setEnabled(diConsulta && idDiAtual() > 0);
    bDiConcluir->setEnabled(!diConsulta);
    bDiCancelar->setEnabled(!diConsulta);
    // The transport, intermediation, CNPJ, third-party state and AFRMM fields are left out on
    // purpose of this lock: typing in them is what opens a listed declaration for change, and
    // these boxes then open with it.
    for (QLineEdit *e : {static_cast<QLineEdit *>(edNumDI), static_cast<QLineEdit *>(edDataDi), edLocalDesemb,
                         static_cast<QLineEdit *>(edDataDesemb), edCodExport})
        e->setReadOnly(diConsulta);
    edUFDesemb->setEnabled(!diConsulta);
    // An addition is created under a stored ID_DI, so one can start only with a listed declaration
    // current and nothing being typed on either side.
    bIteIncluir->setEnabled(diConsulta && idDiAtual() > 0 && adConsulta);
    bIteConcluir->setEnabled(!adConsulta);
    // Both cancel buttons run bCancelarClick, so this one is also open while only the declaration
    // is being typed.
    bIteCancelar->setEnabled(!adConsulta || !diConsulta);
    bIteRemover->setEnabled(adConsulta && !m_adicoes.isEmpty());
    for (QLineEdit *e : {edCodFabricante, edVlDesconto, edQtd, edNumAdicao})
        e->setReadOnly(adConsulta);
}

// Moves a listed declaration from Consulta to Edicao at the first change. Later keystrokes return
// at once, an inclusion keeps its own state, and with no declaration listed there is nothing to
// edit.
void TFMMANDI2::editaDeclaracao()
{
    if (m_estadoDi != Estado::Consulta || idDiAtual() <= 0)
        return;
    m_estadoDi = Estado::Edicao;
    estados();
}

bool TFMMANDI2::confirma(const QString &titulo, const QString &texto, bool pergunta)
{
    return PerguntaAviso(pergunta ? QMessageBox::Question : QMessageBox::Information, titulo, texto, this);
}

void TFMMANDI2::aviso(const QString &titulo, const QString &texto)
{
    MostraAviso(QMessageBox::Information, titulo, texto, this);
}

void TFMMANDI2::bDiIncluirClick()
{
    if (m_estadoDi != Estado::Consulta) {
        aviso(QStringLiteral("Dados da DI"), outras::textos::concluirDiAntes());
        return;
    }
    // Starts from the declaration last stored through m_ultimaDi, when the caller gave that map,
    // so its data can be offered again for the next item.
    m_di = DeclaracoesImportacao::novaDeclaracao(m_item.value(QStringLiteral("ID_FATGE2")).toInt(),
                                                 m_ultimaDi ? *m_ultimaDi : QVariantMap());
    m_di.insert(QStringLiteral("TAB_ORIGEM"), m_tabOrigem.left(3));
    m_estadoDi = Estado::Inclusao;
    mostraDeclaracao();
    // The new declaration has no additions yet, so those of the row still current in DBGrid1 are
    // cleared from view. That row stays current, and cancelling returns to it.
    m_adicoes.clear();
    DBGrid2->setRowCount(0);
    m_adicao.clear();
    mostraAdicao();
    estados();
    edNumDI->setFocus();
}

// Stores the declaration being typed; true also when nothing was open. On a refusal the state
// stays as it was, so the boxes remain open with what was typed.
bool TFMMANDI2::concluiDeclaracao()
{
    if (m_estadoDi == Estado::Consulta)
        return true;
    leDeclaracao();
    if (const auto erro = DeclaracoesImportacao::confereDeclaracao(m_di)) {
        aviso(QStringLiteral("Informações da DI"), erro->mensagem);
        // Turns the refused column into its box; a column other than the three named here leads to
        // the exporter code.
        QWidget *campo = erro->campo == QLatin1String("NUMDI")         ? static_cast<QWidget *>(edNumDI)
                         : erro->campo == QLatin1String("LOCALDESEMB") ? static_cast<QWidget *>(edLocalDesemb)
                         : erro->campo == QLatin1String("UFDESEMB")    ? static_cast<QWidget *>(edUFDesemb)
                                                                       : static_cast<QWidget *>(edCodExport);
        if (campo->isEnabled())
            campo->setFocus();
        return false;
    }
    // A write that fails is shown (the application's handler) and the row stays in edit.
    // Written over the declaration as this desk listed it (a new one has none).
    QVariantMap lida;
    // m_di carries the typed values, while the list still has the row as it was read, so the
    // original is looked up there by ID_DI.
    for (const QVariantMap &d : std::as_const(m_declaracoes))
        if (!m_di.value(QStringLiteral("ID_DI")).isNull() && d.value(QStringLiteral("ID_DI")) == m_di.value(QStringLiteral("ID_DI")))
            lida = d;
    const QVariantMap gravada = DeclaracoesImportacao::gravaDeclaracao(m_di, lida);
    // Reached only when the write did not throw. It must precede the relist, which would otherwise
    // leave the typed map in m_di instead of the stored row.
    m_estadoDi = Estado::Consulta;
    // Remembers only what was really stored, and only these six columns; transport,
    // intermediation, CNPJ, third-party state and AFRMM are not carried to the next declaration.
    if (m_ultimaDi)
        for (const char *c : {"NUMDI", "DATADI", "LOCALDESEMB", "DATADESEMB", "UFDESEMB", "CODEXPORT"})
            m_ultimaDi->insert(QLatin1String(c), gravada.value(QLatin1String(c)));
    // Uses the id of the written row, because a new declaration is not in the old list.
    relistaDeclaracoes(gravada.value(QStringLiteral("ID_DI")).toInt());
    return true;
}

void TFMMANDI2::bDiConcluirClick()
{
    if (concluiDeclaracao())
        declaracaoNaFrente(false);
}

// Serves both cancel buttons and drops a declaration and an addition together. The states go back
// to Consulta first so that the relist replaces m_di and m_adicao with stored rows.
void TFMMANDI2::bCancelarClick()
{
    if (!confirma(QStringLiteral("Confirmação"), QStringLiteral("Deseja Cancelar as Alterações?"), true))
        return;
    m_estadoDi = Estado::Consulta;
    m_estadoAd = Estado::Consulta;
    relistaDeclaracoes(idDiAtual());
    declaracaoNaFrente(false);
}

void TFMMANDI2::bDiRemoverClick()
{
    const int id = idDiAtual();
    if (id <= 0 || m_estadoDi != Estado::Consulta)
        return;
    if (!confirma(QStringLiteral("Confirmação"), QStringLiteral("Confirma Exclusão de Dados da DI?"), true))
        return;
    try {
        DeclaracoesImportacao::excluiDeclaracao(id);
    } catch (...) {
        // A failed delete still refreshes the list, staying on the same declaration if it is
        // there, and then passes the exception on to be shown.
        relistaDeclaracoes(id);
        throw;
    }
    relistaDeclaracoes(0);
}

void TFMMANDI2::bIteIncluirClick()
{
    // An addition still open is settled first: yes discards it, no tries to store it, and a
    // refused store leaves the person in it with no new one begun.
    if (m_estadoAd != Estado::Consulta) {
        if (confirma(QStringLiteral("Inclução de DI"), QStringLiteral("Adição da DI não concluída. Deseja Cancelar?"), true)) {
            m_estadoAd = Estado::Consulta;
        } else if (!concluiAdicao()) {
            return;
        }
    }
    const int di = idDiAtual();
    if (di <= 0 || m_estadoDi != Estado::Consulta)
        return;
    // The item's code goes along in dotted form, for example 10.02.005 from CODGRU 10, CODSUB 02
    // and CODPRO 005.
    m_adicao = DeclaracoesImportacao::novaAdicao(di, m_item.value(QStringLiteral("CODGRU")).toString() + QLatin1Char('.')
                                                         + m_item.value(QStringLiteral("CODSUB")).toString() + QLatin1Char('.')
                                                         + m_item.value(QStringLiteral("CODPRO")).toString());
    m_estadoAd = Estado::Inclusao;
    mostraAdicao();
    declaracaoNaFrente(true);
    estados();
    edNumAdicao->setFocus();
}

// Stores the addition being typed, in the same steps as concluiDeclaracao; true also when none is
// open. Whatever the refusal, the focus goes to the addition number.
bool TFMMANDI2::concluiAdicao()
{
    if (m_estadoAd == Estado::Consulta)
        return true;
    leAdicao();
    if (const auto erro = DeclaracoesImportacao::confereAdicao(m_adicao)) {
        aviso(QStringLiteral("Informações da Adição da DI"), erro->mensagem);
        edNumAdicao->setFocus();
        return false;
    }
    QVariantMap lida;
    // Finds the addition as it was listed; with a null ID_DIDET the map stays empty.
    for (const QVariantMap &a : std::as_const(m_adicoes))
        if (!m_adicao.value(QStringLiteral("ID_DIDET")).isNull()
            && a.value(QStringLiteral("ID_DIDET")) == m_adicao.value(QStringLiteral("ID_DIDET")))
            lida = a;
    const QVariantMap gravada = DeclaracoesImportacao::gravaAdicao(m_adicao, lida);
    // Set before the relist so that m_adicao is taken from the stored row.
    m_estadoAd = Estado::Consulta;
    relistaAdicoes(gravada.value(QStringLiteral("ID_DIDET")).toInt());
    return true;
}

void TFMMANDI2::bIteConcluirClick() { concluiAdicao(); }

void TFMMANDI2::bIteRemoverClick()
{
    // Works on the row chosen in DBGrid2, which may differ from the addition in the boxes, since
    // moving in that grid does not reload them.
    const int r = DBGrid2->currentRow();
    if (m_estadoAd != Estado::Consulta || r < 0 || r >= m_adicoes.size())
        return;
    if (!confirma(QStringLiteral("Dados da adição"), QStringLiteral("Confirma Exclusão dos Dados da Adição."), true))
        return;
    // Taken before the delete, because the relist in either path replaces m_adicoes.
    const int id = m_adicoes.at(r).value(QStringLiteral("ID_DIDET")).toInt();
    try {
        DeclaracoesImportacao::excluiAdicao(id);
    } catch (...) {
        relistaAdicoes(id);
        throw;
    }
    relistaAdicoes(0);
}
