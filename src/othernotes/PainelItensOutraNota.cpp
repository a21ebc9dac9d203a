/*
 * Lets a person type, correct and browse the items of one note, with boxes above a grid. The item
 * at hand lives in m_item: leCampos copies the open boxes into it, the rules of m_itens work on it
 * and mostraItem shows it again, so boxes must be read before they are redrawn. An empty m_lido
 * marks a new item, and m_editando says that one is being typed. Enter runs saiCampo and then
 * avanca, which calls gravaItem after the last open box. abre or mostraNota must come first, as
 * they create m_itens.
 */
#include "othernotes/PainelItensOutraNota.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "lookup/Lookups.h"
#include "lookup/TfmAuxIni.h"
#include "lookup/TfmAuxPesquisa.h"
#include "lookup/TfmAuxPsq.h"
#include "lookup/TfmPsqEst.h"
#include "othernotes/DeclaracoesImportacao.h"
#include "platform/db/Database.h"
#include "platform/db/Decimal.h"
#include "platform/widgets/Application.h"

namespace {

// leCampos parses these columns into Decimals and takes the other boxes as plain text. A new
// numeric box must be named here too, or its column would receive the typed string.
const char *const kNumericas[] = {"QTPGE2", "VLUGE2", "IPIGE2",   "ICMGE2",   "TOTGE2",     "ALIQPIS",
                                  "ALIQCOF", "PERIMPII", "VLRBCII", "VLRIMPII", "VLRDESPATU", "VLRIOF",
                                  "BASICM", "TOTICM",   "BASIPI",  "TOTIPI",   "BASPIS",     "BASCOF",
                                  "BASSUB", "TOTSUB"};

bool numerica(const QString &c)
{
    for (const char *n : kNumericas)
        if (c == QLatin1String(n))
            return true;
    return false;
}

// Quantities, unit values and rates keep four decimals; the money columns two.
const char *const kQuatroCasas[] = {"QTPGE2", "VLUGE2", "IPIGE2", "ICMGE2", "ALIQPIS", "ALIQCOF", "PERIMPII"};

// What a box or a grid cell shows, in the form a clerk types it: a number with the decimal
// comma and the thousands dot. The boxes are read back through Decimal::parse, which takes the
// Brazilian form first, so a number shown the C way ("1.500") would come back a thousand times
// larger the next time the box is read.
QString mostra(const QVariant &v, const QString &coluna = {})
{
    if (!v.isValid() || v.isNull())
        return {};
    // Only decimals and doubles get a number format; integers and strings are shown as they are. A
    // decimal 1500 shows as "1.500,0000" in QTPGE2 and as "1.500,00" in TOTGE2 or when no column
    // is given.
    if (v.metaType().id() == Decimal::metaTypeId() || v.metaType().id() == QMetaType::Double)
        if (auto d = Decimal::fromVariant(v)) {
            bool quatro = false;
            for (const char *c : kQuatroCasas)
                quatro = quatro || coluna == QLatin1String(c);
            return formatNumber(*d, quatro ? QStringLiteral("###,###,##0.0000") : QStringLiteral("###,###,##0.00"));
        }
    return v.toString().trimmed();
}

struct Coluna
{
    const char *titulo;
    const char *coluna;
};

// The position in the list is the grid column, and recarrega looks values up through it. The DI
// mark of the NF-e is not listed, as it is no column of the item.
const QList<Coluna> &colunasGrade(outras::VarianteItens v)
{
    static const QList<Coluna> papel{{"CL.", "CODCLP"},      {"Grupo", "CODGRU"},       {"Sub", "CODSUB"},
                                     {"Produto", "CODPRO"},  {"CFOP", "CODCFO"},        {"NCM", "CLSIPI"},
                                     {"O.", "CODST1"},       {"CST", "CODST2"},         {"UN", "CODUND"},
                                     {"Quantidade", "QTPGE2"}, {"Vl. Unit.", "VLUGE2"}, {"%IPI", "IPIGE2"},
                                     {"%ICMS", "ICMGE2"},    {"Total", "TOTGE2"}};
    // NF-e: the import tax rate and the PIS and COFINS rates too; "Total" is the item's TOTITE.
    static const QList<Coluna> nfe{{"CL.", "CODCLP"},       {"Grupo", "CODGRU"},       {"Sub", "CODSUB"},
                                   {"Produto", "CODPRO"},   {"CFOP", "CODCFO"},        {"NCM", "CLSIPI"},
                                   {"O.", "CODST1"},        {"CST", "CODST2"},         {"UN", "CODUND"},
                                   {"Quantidade", "QTPGE2"}, {"Vl. Unit.", "VLUGE2"},  {"%II", "PERIMPII"},
                                   {"%IPI", "IPIGE2"},      {"%ICMS", "ICMGE2"},       {"%Pis", "ALIQPIS"},
                                   {"%Cofins", "ALIQCOF"},  {"Total", "TOTITE"}};
    return v == outras::VarianteItens::NFe ? nfe : papel;
}


} // namespace

// Builds the boxes for both variants and leaves them closed; the panel stays disabled until abre.
// On paper the NF-e extras exist but are hidden, so methods such as desabilitaTudo need not test
// the variant.
PainelItensOutraNota::PainelItensOutraNota(outras::VarianteItens variante, QWidget *parent)
    : QWidget(parent), m_variante(variante)
{
    setObjectName(QStringLiteral("PainelItensOutraNota"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto *caixas = new QGridLayout;
    caixas->setVerticalSpacing(2);
    raiz->addLayout(caixas);
    int col = 0;
    // Places nine boxes to a row, each under its label: the tenth, EdQtpGe2, has col 9, so its
    // label goes to row 2 and its box to row 3, both at column 0. A box given a column joins
    // m_campos, which makes mostraItem fill it and leCampos read it.
    const auto caixa = [&](QLineEdit *&e, const char *nome, const char *coluna, const char *rotulo) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setEnabled(false);
        e->installEventFilter(this);
        caixas->addWidget(new QLabel(QString::fromUtf8(rotulo), this), (col / 9) * 2, col % 9);
        caixas->addWidget(e, (col / 9) * 2 + 1, col % 9);
        ++col;
        if (coluna)
            m_campos.append({e, QLatin1String(coluna)});
    };
    caixa(EdCodClp, "EdCodClp", "CODCLP", "Cl.");
    caixa(EdCodGru, "EdCodGru", "CODGRU", "Grupo");
    caixa(EdCodSub, "EdCodSub", "CODSUB", "Sub");
    caixa(EdCodPro, "EdCodPro", "CODPRO", "Item");
    caixa(EdCodCfo, "EdCodCfo", "CODCFO", "CFOP");
    caixa(EdClsIpi, "EdClsIpi", "CLSIPI", "NCM");
    caixa(EdCodSt1, "EdCodSt1", "CODST1", "O.");
    caixa(EdCodSt2, "EdCodSt2", "CODST2", "CST");
    caixa(EdCodUnd, "EdCodUnd", "CODUND", "UN");
    caixa(EdQtpGe2, "EdQtpGe2", "QTPGE2", "Quantidade");
    caixa(EdVluGe2, "EdVluGe2", "VLUGE2", "Valor Unit");
    caixa(EdIpiGe2, "EdIpiGe2", "IPIGE2", "IPI");
    caixa(EdIcmGe2, "EdIcmGe2", "ICMGE2", "ICMS");
    // Without a column the total stays out of m_campos: it is never opened or read back, and
    // mostraItem fills it separately.
    caixa(EdTotGe2, "EdTotGe2", nullptr, "Total Item");
    caixa(EdDesGe2, "EdDesGe2", "DESGE2", "Descrição do Item");
    caixa(EdObsGe2, "EdObsGe2", "OBSGE2", "Observações Sobre o Item");
    pnNroGe2 = new QLabel(QStringLiteral("0000/0000"), this);
    pnNroGe2->setObjectName(QStringLiteral("pnNroGe2"));
    caixas->addWidget(pnNroGe2, 2, 8);
    criaExtrasNFe(caixas);

    grGe2 = new QTableWidget(this);
    grGe2->setObjectName(QStringLiteral("grGe2"));
    const bool nfe = variante == outras::VarianteItens::NFe;
    const QList<Coluna> &grade = colunasGrade(variante);
    grGe2->setColumnCount(int(grade.size()) + (nfe ? 1 : 0));
    QStringList titulos;
    for (const Coluna &c : grade)
        titulos << QString::fromUtf8(c.titulo);
    if (nfe)
        titulos << QStringLiteral("DI");
    grGe2->setHorizontalHeaderLabels(titulos);
    grGe2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grGe2->setSelectionBehavior(QAbstractItemView::SelectRows);
    grGe2->setSelectionMode(QAbstractItemView::SingleSelection);
    grGe2->verticalHeader()->hide();
    grGe2->installEventFilter(this);
    raiz->addWidget(grGe2, 1);
    setEnabled(false);

    // Enter in an item box runs that box's exit before the base form's key preview, which would
    // only move the focus on (and leave the exit, the product's defaults included, unrun).
    class EnterDosItens : public QObject
    {
    public:
        explicit EnterDosItens(PainelItensOutraNota *p) : QObject(p), m_p(p) {}
        // Application filters run before those of the boxes, and a true result stops the key, so
        // an exit runs once and not again through the box's own filter.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() != QEvent::KeyPress || !m_p->m_editando)
                return false;
            const int tecla = static_cast<QKeyEvent *>(e)->key();
            if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter)
                return false;
            auto *w = qobject_cast<QWidget *>(o);
            // The grid is left out because its Enter belongs to the grid's own handling in
            // trataTecla.
            if (!w || w == m_p->grGe2 || !m_p->isAncestorOf(w))
                return false;
            return m_p->eventFilter(o, e);
        }

    private:
        PainelItensOutraNota *m_p;
    };
    // A new item is begun once something is typed or picked in it.
    for (const Campo &c : std::as_const(m_campos))
        connect(c.edit, &QLineEdit::textEdited, this, [this] { m_digitou = true; });
    // The tax boxes are in a list of their own and need the same link. textEdited comes from the
    // person's typing and not from setText, so filling the boxes in mostraItem does not begin an
    // item.
    for (const Campo &c : std::as_const(m_impostos))
        connect(c.edit, &QLineEdit::textEdited, this, [this] { m_digitou = true; });
    m_enterDosItens = new EnterDosItens(this);
    qApp->installEventFilter(m_enterDosItens);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *agora) {
        if (agora && isAncestorOf(agora))
            emit dica(dicaDe(agora));
    });
}

QString PainelItensOutraNota::dicaDe(const QWidget *w) const
{
    if (!w || !isAncestorOf(w))
        return {};
    if (w == grGe2 || grGe2->isAncestorOf(w))
        return nfe() ? QStringLiteral("Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota F8-DI")
                     : QStringLiteral("Enter-Alterar Dados do Item Item DEL-Excluir Item F4-Estoque F5-Alterar Dados da Nota");
    if (w == EdCodClp)
        return QStringLiteral("F1-Iniciais F3-Descr F4-Estoque F5-Refer F6-Int/Desc F7-Int/Ref");
    if (w == EdCodGru || w == EdCodSub || w == EdCodPro)
        return QStringLiteral("F1-Ini F2-Int F3-Descr F4-Estoque F5-Refer F6-Int/Dsc F7-Int/Ref");
    if (w == EdCodSt1 || w == EdCodSt2 || w == EdCodUnd)
        return QStringLiteral("F1-Iniciais F4-Estoque");
    return QStringLiteral("F4-Estoque");
}

// The Enter filter reaches into the panel: it goes with the panel, before the boxes do.
PainelItensOutraNota::~PainelItensOutraNota() { delete m_enterDosItens; }

// The lists differ in how they are read back: boxes in m_campos whenever they are open, those in
// m_impostos only after being typed over, so that calculated taxes are not mistaken for typed
// ones.
void PainelItensOutraNota::criaExtrasNFe(QGridLayout *caixas)
{
    const auto caixa = [&](QLineEdit *&e, const char *nome, const char *coluna, const char *rotulo, int linha, int col,
                           QList<Campo> &lista, QGridLayout *grade) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setEnabled(false);
        e->installEventFilter(this);
        grade->addWidget(new QLabel(QString::fromUtf8(rotulo), this), linha, col);
        grade->addWidget(e, linha + 1, col);
        lista.append({e, QLatin1String(coluna)});
    };
    auto *extras = new QGridLayout;
    extras->setVerticalSpacing(2);
    caixas->addLayout(extras, 4, 0, 1, 9);
    // The PIS and COFINS tax situations: the pattern's or the NCM rule's by default, typed here
    // when neither gives one (the NF-e cannot go without them).
    caixa(edCstPis, "edCstPis", "CSTPIS", "CST PIS", 0, 0, m_campos, extras);
    caixa(edAliqPis, "edAliqPis", "ALIQPIS", "% PIS", 0, 1, m_campos, extras);
    caixa(edCstCof, "edCstCof", "CSTCOF", "CST COFINS", 0, 2, m_campos, extras);
    caixa(edAliqCof, "edAliqCof", "ALIQCOF", "% COFINS", 0, 3, m_campos, extras);
    for (QLineEdit *e : {edCstPis, edCstCof}) {
        e->setMaxLength(2);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), e));
    }
    // Shown only: habilitaExtras and avanca leave this box out, so it stays closed and leCampos
    // never reads it.
    caixa(edPerImpII, "edPerImpII", "PERIMPII", "% II", 0, 4, m_campos, extras);
    edMotivo = new QComboBox(this);
    edMotivo->setObjectName(QStringLiteral("edMotivo"));
    edMotivo->setEnabled(false);
    edMotivo->installEventFilter(this);
    extras->addWidget(new QLabel(QStringLiteral("Motivo Desoneração"), this), 0, 5, 1, 2);
    extras->addWidget(edMotivo, 1, 5, 1, 2);
    caixa(edBCII, "edBCII", "VLRBCII", "BC II:", 0, 7, m_campos, extras);
    caixa(edII, "edII", "VLRIMPII", "Vlr. II:", 0, 8, m_campos, extras);
    caixa(edDespAdu, "edDespAdu", "VLRDESPATU", "Vlr. Desp.Adu:", 0, 9, m_campos, extras);
    caixa(edIOF, "edIOF", "VLRIOF", "Vlr. IOF:", 0, 10, m_campos, extras);
    caixa(edBaseICMSItem, "edBaseICMSItem", "BASICM", "Base ICMS", 2, 0, m_impostos, extras);
    caixa(edTotIcmItem, "edTotIcmItem", "TOTICM", "Valor ICMS", 2, 1, m_impostos, extras);
    caixa(edBaseIPIItem, "edBaseIPIItem", "BASIPI", "Base IPI", 2, 2, m_impostos, extras);
    caixa(edTotIPIItem, "edTotIPIItem", "TOTIPI", "Valor IPI", 2, 3, m_impostos, extras);
    caixa(edBasePISItem, "edBasePISItem", "BASPIS", "Base PIS", 2, 4, m_impostos, extras);
    caixa(edBaseCOFItem, "edBaseCOFItem", "BASCOF", "Base COFINS", 2, 5, m_impostos, extras);
    caixa(edBaseStItem, "edBaseStItem", "BASSUB", "Base ICMS Subst.", 2, 6, m_impostos, extras);
    caixa(edTotIcmSTItem, "edTotIcmSTItem", "TOTSUB", "Valor ICMS Subst.", 2, 7, m_impostos, extras);

    // The item's code and texts on the NF-e, shown by Ctrl+R.
    pnReferencia = new QWidget(this);
    pnReferencia->setObjectName(QStringLiteral("pnReferencia"));
    auto *ref = new QGridLayout(pnReferencia);
    ref->setContentsMargins(0, 0, 0, 0);
    QList<Campo> campos;
    caixa(EdRefGe2, "EdRefGe2", "REFGE2", "Código na NFe:", 0, 0, campos, ref);
    caixa(EdDesGe2_1, "EdDesGe2_1", "DESGE2", "Descrição do Item", 0, 1, campos, ref);
    caixa(EdObsGe2_1, "EdObsGe2_1", "OBSGE2", "Observações Sobre o Item", 0, 2, campos, ref);
    // DESGE2 and OBSGE2 now stand twice in m_campos. The main boxes were added first, so editDe
    // finds those, while leCampos reads the strip's boxes last; the links made below keep each
    // pair equal.
    m_campos.append(campos);
    ref->setColumnStretch(1, 2);
    ref->setColumnStretch(2, 2);
    EdRefGe2->setMaxLength(20);
    caixas->addWidget(pnReferencia, 5, 0, 1, 9);
    pnReferencia->hide();

    // The header's totals, read only, on one line (the form must fit a 1366 x 768 screen).
    auto *totais = new QFrame(this);
    totais->setObjectName(QStringLiteral("gbTotais"));
    gbTotais = totais;
    auto *gt = new QHBoxLayout(totais);
    gt->setContentsMargins(0, 0, 0, 0);
    auto *titulo = new QLabel(QStringLiteral("Totais:"), totais);
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    gt->addWidget(titulo);
    // TOTIPI and TOTSUB also name item columns in m_impostos, so the header's totals keep their
    // own list and the prefix edTotais.
    for (const auto &[coluna, rotulo] : {std::pair{"TOTIT1", "Produtos"}, std::pair{"TOTFRT", "Frete"},
                                        std::pair{"TOTSEG", "Seguro"}, std::pair{"TOTOUTDESP", "Outras Desp."},
                                        std::pair{"TOTIPI", "IPI"}, std::pair{"TOTSUB", "ICMS Subst."},
                                        std::pair{"TOTDESCINC", "Desconto"}, std::pair{"TOTGE1", "Total da Nota"}}) {
        auto *e = new QLineEdit(totais);
        e->setObjectName(QStringLiteral("edTotais") + QLatin1String(coluna));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setAlignment(Qt::AlignRight);
        auto *l = new QLabel(QString::fromUtf8(rotulo), totais);
        l->setBuddy(e);
        gt->addWidget(l);
        gt->addWidget(e, 1);
        m_totais.append({e, QLatin1String(coluna)});
    }
    caixas->addWidget(totais, 6, 0, 1, 9);
    if (!nfe())
        totais->hide();
    // The two description boxes and the two remark boxes show one column each.
    for (auto [a, b] : {std::pair{EdDesGe2, EdDesGe2_1}, std::pair{EdObsGe2, EdObsGe2_1}}) {
        // setText does not emit textEdited, so the two links of a pair cannot call each other
        // without end.
        connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    }
    if (!nfe()) {
        // On paper the extras are hidden one by one, since a layout cannot be hidden as a whole,
        // and the return skips the query of the reasons.
        for (int i = 0; i < extras->count(); ++i)
            if (QWidget *w = extras->itemAt(i)->widget())
                w->hide();
        return;
    }
    QSqlQuery q = Database::exec(QStringLiteral("SELECT d.ID, d.MOTIVO FROM DESONERACAO d"));
    QList<std::pair<int, QString>> motivos;
    while (q.next())
        motivos.append({q.value(0).toInt(), Database::cleaned(q.value(1)).toString().trimmed()});
    // Pairs sort by id first. The id also goes in as item data: mostraItem finds the reason by it
    // and leCampos stores it, so the position in the list has no meaning.
    std::sort(motivos.begin(), motivos.end());
    for (const auto &[id, motivo] : motivos)
        edMotivo->addItem(QString::number(id) + QStringLiteral(" - ") + motivo, id);
    auto *atalho = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), this);
    atalho->setContext(Qt::WindowShortcut);
    connect(atalho, &QShortcut::activated, this, [this] { Application::guard([this] { mostraReferencia(); }); });
}

// Opens the strip only when the first FatPar row holds 1 in CUSTOM_COD_DESC. From then on
// m_referencia makes habilitaExtras open the strip's boxes for later items and avanca pass through
// them.
void PainelItensOutraNota::mostraReferencia()
{
    if (!nfe())
        return;
    // Read at the key press; an empty or non-numeric value counts as 0.
    bool ok = false;
    const int valor = Database::scalar(QStringLiteral("SELECT FIRST 1 p.CUSTOM_COD_DESC FROM FatPar p ORDER BY p.ID_FATPAR"))
                          .toString()
                          .trimmed()
                          .toInt(&ok);
    if (!ok || valor != 1)
        return;
    m_referencia = true;
    pnReferencia->show();
    pnReferencia->raise();
    if (m_editando) {
        EdRefGe2->setEnabled(true);
        EdDesGe2_1->setEnabled(true);
        EdObsGe2_1->setEnabled(true);
        EdRefGe2->setFocus();
    }
}

QLineEdit *PainelItensOutraNota::caixaTotal(const QString &coluna) const
{
    for (const Campo &c : m_totais)
        if (c.coluna == coluna)
            return c.edit;
    return nullptr;
}

void PainelItensOutraNota::mostraTotais()
{
    const outras::CabecalhoItens *c = m_itens ? &m_itens->cabecalho() : nullptr;
    for (const Campo &t : std::as_const(m_totais)) {
        if (!c) {
            t.edit->clear();
            continue;
        }
        // Each column in m_totais needs its entry here; a missing one would show a default Decimal
        // instead of the header's value.
        const QHash<QString, Decimal> valores{{QStringLiteral("TOTIT1"), c->totIt1},     {QStringLiteral("TOTFRT"), c->totFrt},
                                              {QStringLiteral("TOTSEG"), c->totSeg},     {QStringLiteral("TOTOUTDESP"), c->totOutDesp},
                                              {QStringLiteral("TOTIPI"), c->totIpi},     {QStringLiteral("TOTSUB"), c->totSub},
                                              {QStringLiteral("TOTDESCINC"), c->totDescInc}, {QStringLiteral("TOTGE1"), c->totGe1}};
        t.edit->setText(formatNumber(valores.value(t.coluna), QStringLiteral("###,###,##0.00")));
    }
}

// Searches m_campos alone, so a tax column of m_impostos gives null, and DESGE2 gives the main box
// and not the strip's.
QLineEdit *PainelItensOutraNota::editDe(const QString &coluna) const
{
    for (const Campo &c : m_campos)
        if (c.coluna == coluna)
            return c.edit;
    return nullptr;
}

// m_editando is cleared before recarrega, which would otherwise keep the former note's item in
// m_item. A note without items goes straight to typing its first one.
void PainelItensOutraNota::abre(const outras::ChaveOutraNota &chave)
{
    m_itens = std::make_unique<outras::ItensOutraNota>(chave, m_variante);
    // The header (its regime, pattern and counters) is read before the first item is typed.
    m_itens->releCabecalho();
    m_editando = false;
    setEnabled(true);
    recarrega(0);
    if (m_linhas.isEmpty())
        NovoItem();
    else
        grGe2->setFocus();
}

// For reading only: the boxes are closed after the rows are loaded, and unlike abre it neither
// enables the panel nor begins an item.
void PainelItensOutraNota::mostraNota(const outras::ChaveOutraNota &chave)
{
    m_itens = std::make_unique<outras::ItensOutraNota>(chave, m_variante);
    m_itens->releCabecalho();
    m_editando = false;
    recarrega(0);
    desabilitaTudo();
}

void PainelItensOutraNota::fecha()
{
    // Released first, so that mostraTotais finds no header and blanks the totals. m_digitados has
    // to be empty before mostraItem, which skips the tax boxes named in it.
    m_itens.reset();
    m_linhas.clear();
    m_item.clear();
    m_lido.clear();
    m_digitados.clear();
    m_editando = false;
    grGe2->setRowCount(0);
    mostraTotais();
    // The boxes are emptied too: the last item of the note closed (an issued one) is not left
    // on the screen of the next note.
    mostraItem();
    pnNroGe2->setText(QStringLiteral("0000/0000"));
    desabilitaTudo();
    setEnabled(false);
}

QVariantMap PainelItensOutraNota::itemDaGrade() const
{
    const int r = grGe2->currentRow();
    return r >= 0 && r < m_linhas.size() ? m_linhas.at(r) : QVariantMap();
}

// The header is read again before recarrega, which shows the totals but does not fetch them
// itself.
void PainelItensOutraNota::releItens(int nroFoco)
{
    if (!m_itens)
        return;
    m_itens->releCabecalho();
    recarrega(nroFoco);
}

// Needs an open note, as m_itens is used without a test. nroFoco is the item number to stand on
// afterwards; callers with none in mind pass 0.
void PainelItensOutraNota::recarrega(int nroFoco)
{
    mostraTotais();
    m_linhas = m_itens->leItens();
    if (m_variante == outras::VarianteItens::NFe)
        m_comDeclaracao = outras::DeclaracoesImportacao::itensComDeclaracao(m_itens->chave());
    const QList<Coluna> &grade = colunasGrade(m_variante);
    // The NF-e grid marks, past the columns, the items with an import declaration.
    const int colunas = int(grade.size()) + (m_variante == outras::VarianteItens::NFe ? 1 : 0);
    // Index c follows colunasGrade; the one past its end exists only for the NF-e and gives the
    // declaration mark, so m_comDeclaracao has to be loaded before the grid is filled.
    const int linhaFoco = preencheGrade(grGe2, colunas, nroFoco, [&](const QVariantMap &l, int c) {
        if (c < int(grade.size()))
            return mostra(l.value(QLatin1String(grade.at(c).coluna)), QLatin1String(grade.at(c).coluna));
        return m_comDeclaracao.contains(l.value(QStringLiteral("ID_FATGE2")).toInt()) ? QStringLiteral("*") : QString();
    });
    // During typing the rows and totals are renewed, but the item being typed is left as it is.
    if (!m_editando) {
        m_item = linha(linhaFoco);
        mostraItem();
    }
}

// Redraws the boxes from m_item, so a value typed in a box of m_campos and not yet taken by
// leCampos is lost.
void PainelItensOutraNota::mostraItem()
{
    for (const Campo &c : std::as_const(m_campos)) {
        c.edit->setText(mostra(m_item.value(c.coluna), c.coluna));
        // A box the clerk is not in shows its text from the start (a long description is read
        // from its first word, not its last).
        if (!c.edit->hasFocus())
            c.edit->setCursorPosition(0);
    }
    // A tax typed over keeps its text. For the others setText also clears the modified mark, so
    // leCampos picks up just what is typed from here on.
    for (const Campo &c : std::as_const(m_impostos))
        if (!m_digitados.contains(c.coluna))
            c.edit->setText(mostra(m_item.value(c.coluna), c.coluna));
    if (nfe()) {
        const int i = edMotivo->findData(m_item.value(QStringLiteral("CODDESONERACAO")).toInt());
        edMotivo->setCurrentIndex(i);
    }
    EdTotGe2->setText(mostra(m_item.value(QStringLiteral("TOTGE2")), QStringLiteral("TOTGE2")));
    contador();
}

void PainelItensOutraNota::contador()
{
    if (!m_itens)
        return;
    pnNroGe2->setText(contadorLinhas(m_itens->cabecalho().qtiGer));
}

// Closed boxes are skipped, so old text does not overwrite what the rules put in m_item. An empty
// number counts as 0. Text that is no number leaves the former value in m_item, and the next
// mostraItem puts that value back in the box.
void PainelItensOutraNota::leCampos()
{
    if (nfe() && m_editando) {
        // The tax values typed over: only those the person changed are kept as typed.
        for (const Campo &c : std::as_const(m_impostos)) {
            // The modified mark comes from typing alone, so a calculated tax does not enter
            // m_digitados. A box the person emptied does enter it, with the value 0.
            if (!c.edit->isEnabled() || c.edit->isReadOnly() || !c.edit->isModified())
                continue;
            const QString t = c.edit->text().trimmed();
            if (const std::optional<Decimal> d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t)) {
                m_item.insert(c.coluna, QVariant::fromValue(*d));
                m_digitados.insert(c.coluna);
            }
        }
        if (edMotivo->isEnabled() && edMotivo->currentIndex() >= 0)
            m_item.insert(QStringLiteral("CODDESONERACAO"), edMotivo->currentData().toInt());
    }
    for (const Campo &c : std::as_const(m_campos)) {
        if (!c.edit->isEnabled())
            continue;
        const QString t = c.edit->text().trimmed();
        if (numerica(c.coluna)) {
            const std::optional<Decimal> d = t.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(t);
            if (d)
                m_item.insert(c.coluna, QVariant::fromValue(*d));
        } else {
            m_item.insert(c.coluna, t);
        }
    }
}

void PainelItensOutraNota::desabilitaTudo()
{
    for (const Campo &c : std::as_const(m_campos))
        c.edit->setEnabled(false);
    for (const Campo &c : std::as_const(m_impostos))
        c.edit->setEnabled(false);
    edMotivo->setEnabled(false);
}

// Opens the NF-e boxes according to the item's class, CFOP and CST, so it has to run again
// whenever one of them changes.
void PainelItensOutraNota::habilitaExtras()
{
    if (!nfe() || !m_itens || !m_editando)
        return;
    const QString clp = m_item.value(QStringLiteral("CODCLP")).toString().trimmed();
    // EdQtpGe2 serves as the mark that the fiscal boxes are open, so its state must be set before
    // this method runs.
    const bool fiscais = EdQtpGe2->isEnabled() && clp != QLatin1String("8");
    const QString cfo = m_item.value(QStringLiteral("CODCFO")).toString().trimmed();
    for (QLineEdit *e : {edCstPis, edAliqPis, edCstCof, edAliqCof})
        e->setEnabled(fiscais);
    const bool motivo = fiscais && outras::ItensOutraNota::permiteDesoneracao(m_item.value(QStringLiteral("CODST2")).toString());
    // A CST that allows no reason resets it to 0, so one chosen under an earlier CST is not
    // stored. With the fiscal boxes closed the item keeps the reason it has.
    if (!motivo && fiscais) {
        m_item.insert(QStringLiteral("CODDESONERACAO"), 0);
        edMotivo->setCurrentIndex(edMotivo->findData(0));
    }
    edMotivo->setEnabled(motivo);
    // CFOPs beginning with 3 are entries from abroad: "3.102" opens the four import boxes and
    // "1.102" keeps them closed.
    const bool importacao = fiscais && cfo.startsWith(QLatin1Char('3'));
    for (QLineEdit *e : {edBCII, edII, edDespAdu, edIOF})
        e->setEnabled(importacao);
    const bool digitaveis = m_itens->impostosDigitaveis();
    for (const Campo &c : std::as_const(m_impostos)) {
        c.edit->setEnabled(fiscais);
        // The ICMS value opens for CFOP 1.604 even when the taxes may not be typed. The comparison
        // uses the dotted form, so "1604" does not match.
        const bool aberto = digitaveis || (c.edit == edTotIcmItem && cfo == QLatin1String("1.604"));
        c.edit->setReadOnly(!aberto);
        c.edit->setFocusPolicy(aberto ? Qt::StrongFocus : Qt::NoFocus);
    }
    if (m_referencia) {
        EdRefGe2->setEnabled(true);
        EdDesGe2_1->setEnabled(true);
        EdObsGe2_1->setEnabled(true);
    }
}

// Closes the boxes first, so each call states the whole set left open. habilitaExtras comes last
// because it looks at EdQtpGe2, which is set just above.
void PainelItensOutraNota::habilita(bool classe, bool codigos, bool fiscais, bool textos)
{
    desabilitaTudo();
    EdCodClp->setEnabled(classe);
    for (QLineEdit *e : {EdCodGru, EdCodSub, EdCodPro})
        e->setEnabled(codigos);
    for (QLineEdit *e : {EdCodCfo, EdClsIpi, EdCodSt1, EdCodSt2, EdCodUnd, EdQtpGe2, EdVluGe2, EdIpiGe2, EdIcmGe2})
        e->setEnabled(fiscais);
    EdDesGe2->setEnabled(textos);
    EdObsGe2->setEnabled(textos);
    habilitaExtras();
}

// The empty m_lido makes gravaItem treat the item as new, and m_digitou false lets it be dropped
// until something is typed. m_digitados is cleared before mostraItem, or taxes typed in the
// previous item would stay in their boxes.
void PainelItensOutraNota::NovoItem()
{
    if (!m_itens)
        return;
    m_item = m_itens->novoItem();
    m_lido.clear();
    m_digitados.clear();
    m_digitou = false;
    m_editando = true;
    mostraItem();
    // The main boxes are open at this point; leaving the class box narrows them to what the class
    // needs. m_editando must already be true, or habilitaExtras would return at once.
    habilita(true, true, true, true);
    // The proposed class is selected: what is typed replaces it.
    EdCodClp->setFocus();
    EdCodClp->selectAll();
}

// m_lido keeps the row as it was read while m_item takes the changes, and grava gets both. Class
// and product codes stay closed, so a stored item cannot be moved to another product.
void PainelItensOutraNota::AlteraItem()
{
    const int r = grGe2->currentRow();
    if (!m_itens || r < 0 || r >= m_linhas.size())
        return;
    m_lido = m_linhas.at(r);
    m_item = m_lido;
    m_digitados.clear();
    m_editando = true;
    mostraItem();
    const QString clp = m_item.value(QStringLiteral("CODCLP")).toString().trimmed();
    if (clp == QLatin1String("8")) {
        habilita(false, false, false, true);
        EdDesGe2->setFocus();
    } else {
        habilita(false, false, true, clp != QLatin1String("9"));
        if (clp == QLatin1String("9")) {
            EdDesGe2->setEnabled(true);
            EdObsGe2->setEnabled(true);
        }
        habilitaExtras();
        EdQtpGe2->setFocus();
        EdQtpGe2->selectAll();
    }
}

// Does nothing while an item is being typed. The number is taken before the deletion because
// recarrega replaces m_linhas and needs it to place the focus.
void PainelItensOutraNota::ExcluiItem()
{
    const int r = grGe2->currentRow();
    if (!m_itens || m_editando || r < 0 || r >= m_linhas.size())
        return;
    const int nro = m_linhas.at(r).value(QStringLiteral("NROGE2")).toInt();
    m_itens->exclui(m_linhas.at(r));
    recarrega(nro);
    emit gravou();
    if (m_linhas.isEmpty())
        NovoItem();
    else
        grGe2->setFocus();
}

// Nothing was written, so the grid's current row is simply shown again. m_digitados is emptied
// before mostraItem, or the typed taxes would stay on screen.
void PainelItensOutraNota::cancelaItem()
{
    if (!m_editando)
        return;
    m_editando = false;
    m_lido.clear();
    m_digitados.clear();
    desabilitaTudo();
    m_item = linha(grGe2->currentRow());
    mostraItem();
    grGe2->setFocus();
}

// The boxes are redrawn before the message, so the person sees the values the rule left in m_item.
// The focus moves only if erro.campo has an open box in m_campos.
void PainelItensOutraNota::recusa(const outras::ErroCampo &erro)
{
    mostraItem();
    MostraAviso(QMessageBox::Warning, QStringLiteral("Erro"), erro.mensagem, this);
    QLineEdit *e = editDe(erro.campo);
    if (e && e->isEnabled()) {
        // The refused value comes back selected: what is typed right after the message
        // replaces it instead of being added to it.
        e->setFocus();
        e->selectAll();
    }
}

// Runs the rule of the box being left. False means the value was refused and recusa has already
// shown the message, so the caller must not move on. Boxes without a rule are just read. A note
// must be open, as m_itens is not tested.
bool PainelItensOutraNota::saiCampo(QLineEdit *e)
{
    leCampos();
    std::optional<outras::ErroCampo> erro;
    if (e == EdCodClp) {
        erro = m_itens->saiClasse(m_item);
        if (!erro) {
            // The class decides what can be typed: "8" the texts only, "9" the fiscal boxes and
            // texts without product codes, any other the codes and fiscal boxes with the main
            // texts closed.
            const QString clp = m_item.value(QStringLiteral("CODCLP")).toString().trimmed();
            if (clp == QLatin1String("8"))
                habilita(false, false, false, true);
            else if (clp == QLatin1String("9"))
                habilita(false, false, true, true);
            else
                habilita(false, true, true, false);
        }
    } else if (e == EdCodGru) {
        erro = m_itens->saiGrupo(m_item);
    } else if (e == EdCodSub) {
        erro = m_itens->saiSubgrupo(m_item);
    } else if (e == EdCodPro) {
        erro = m_itens->saiProduto(m_item);
        // An accepted product closes its three codes; to choose another, the person has to give up
        // the item and begin again.
        if (!erro)
            for (QLineEdit *c : {EdCodGru, EdCodSub, EdCodPro})
                c->setEnabled(false);
    } else if (e == EdCodCfo && m_variante == outras::VarianteItens::NFe
               && m_item.value(QStringLiteral("CODCLP")).toString().trimmed() == QLatin1String("9")) {
        erro = m_itens->saiCfoItemLivre(m_item);
    } else if (e == EdQtpGe2 || e == EdVluGe2 || (nfe() && (e == edII || e == edIOF))) {
        erro = m_itens->saiQuantidade(m_item);
    } else if (e == EdCodSt2) {
        m_itens->saiSituacao(m_item);
    }
    if (erro) {
        recusa(*erro);
        return false;
    }
    // The rule may have changed m_item, so the boxes are redrawn first and the extras are then
    // opened or closed by the new values.
    mostraItem();
    habilitaExtras();
    return true;
}

// Moves to the next open box in typing order and stores the item when none is left. For a common
// new product on paper the main texts are closed, so Enter in EdIcmGe2 stores; with class "9" it
// goes on to EdDesGe2 and EdObsGe2.
void PainelItensOutraNota::avanca(QWidget *e)
{
    // The remark ends the item in either place it can be typed, so the strip's box does not lead
    // back to the main texts.
    if (e == EdObsGe2 || e == EdObsGe2_1) {
        gravaItem();
        return;
    }
    QList<QWidget *> ordem = {EdCodClp, EdCodGru, EdCodSub, EdCodPro, EdCodCfo, EdClsIpi, EdCodSt1, EdCodSt2,
                              EdCodUnd, EdQtpGe2, EdVluGe2, EdIpiGe2, EdIcmGe2};
    if (nfe()) {
        ordem << edCstPis << edAliqPis << edCstCof << edAliqCof << edMotivo << edBCII << edII << edDespAdu << edIOF;
        for (const Campo &c : std::as_const(m_impostos))
            if (!c.edit->isReadOnly())
                ordem << c.edit;
        if (m_referencia)
            ordem << EdRefGe2 << EdDesGe2_1 << EdObsGe2_1;
    }
    ordem << EdDesGe2 << EdObsGe2;
    // isVisibleTo tests for hiding within the panel, so it holds even while the window itself is
    // not on screen.
    for (qsizetype i = ordem.indexOf(e) + 1; i < ordem.size(); ++i)
        if (ordem.at(i)->isEnabled() && ordem.at(i)->isVisibleTo(this)) {
            ordem.at(i)->setFocus();
            // A value the box proposes is replaced by what is typed, never added to.
            if (auto *l = qobject_cast<QLineEdit *>(ordem.at(i)))
                l->selectAll();
            return;
        }
    gravaItem();
}

// True means the caller may go on, because nothing was at stake or the item was stored; false
// means a refusal was shown. A stored item under correction is written even if nothing was typed,
// as m_lido is then not empty.
bool PainelItensOutraNota::guardaItemDigitado()
{
    if (!m_itens || !m_editando)
        return true;
    if (m_lido.isEmpty() && !m_digitou)
        return true; // a new item not begun: nothing to keep
    return gravaItem();
}

// The quantity rule, confereGravacao and grava must all accept the item. A refusal in one of them
// leaves m_editando, m_lido and the typed values in place, so the person can correct and try
// again.
bool PainelItensOutraNota::gravaItem()
{
    if (!m_itens || !m_editando)
        return false;
    leCampos();
    // Checked again because F12 can store the item without the quantity box having been left by
    // Enter.
    if (EdQtpGe2->isEnabled())
        if (auto erro = m_itens->saiQuantidade(m_item)) {
            recusa(*erro);
            return false;
        }
    if (auto erro = m_itens->confereGravacao(m_item, EdDesGe2->isEnabled())) {
        recusa(*erro);
        return false;
    }
    const bool novo = m_lido.isEmpty();
    const outras::ItensOutraNota::Gravacao g = m_itens->grava(m_item, m_lido, m_digitados);
    if (g.erro) {
        recusa(*g.erro);
        return false;
    }
    const int nro = g.item.value(QStringLiteral("NROGE2")).toInt();
    // Typing must be over before recarrega, which otherwise would not show the stored row.
    m_editando = false;
    m_lido.clear();
    m_digitados.clear();
    desabilitaTudo();
    recarrega(nro);
    emit gravou();
    emit armazenou(g.item);
    // After a new item, or a correction of the last one, another new item begins; otherwise the
    // grid moves down. With qtiGer at 5, storing item 5 begins a new item and storing a corrected
    // item 3 goes to the next row.
    if (novo || nro >= m_itens->cabecalho().qtiGer) {
        NovoItem();
    } else {
        avancaLinha(grGe2);
        mostraItem();
        grGe2->setFocus();
    }
    return true;
}

// Reached from the boxes' own filters and from EnterDosItens. With no note open the keys pass
// untouched, which is what allows the key methods below to use m_itens untested.
bool PainelItensOutraNota::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || !m_itens)
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    const int tecla = k->key();
    bool usada = false;
    // The exact Ctrl+A in the class box asks for the spreadsheet instead of selecting the text;
    // with Shift or Alt added it is an ordinary key.
    if (m_variante == outras::VarianteItens::NFe && o == EdCodClp && tecla == Qt::Key_A
        && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier) {
        Application::guard([&] { emit importaPlanilha(); });
        return true;
    }
    if (nfe() && tecla == Qt::Key_R
        && (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == Qt::ControlModifier) {
        Application::guard([&] { mostraReferencia(); });
        return true;
    }
    if (m_variante == outras::VarianteItens::NFe && o == grGe2 && tecla == Qt::Key_F8) {
        Application::guard([&] {
            const QVariantMap item = itemDaGrade();
            // Without a row, or while an item is being typed, F8 does nothing, yet the key is used
            // up.
            if (!item.isEmpty() && !m_editando)
                emit declaracoes(item);
        });
        return true;
    }
    Application::guard([&] { usada = trataTecla(o, k); });
    return usada || QWidget::eventFilter(o, e);
}

// An empty optional says the key is not one of this grid's own. trataTecla takes Esc earlier when
// an item is being typed, so there it cancels the item instead of leaving.
std::optional<bool> PainelItensOutraNota::teclaPropriaDaGrade(QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Escape:
        emit sair();
        return true;
    case Qt::Key_Insert:
        NovoItem();
        return true;
    default:
        return std::nullopt;
    }
}

bool PainelItensOutraNota::naUltimaLinha() const
{
    return naUltimaLinhaDe(grGe2);
}

// mostraItem must put the value in the box before saiCampo, which begins by reading the boxes back
// into m_item; in the other order the old text would win.
void PainelItensOutraNota::aplicaCampo(QLineEdit *e, const QString &coluna, const QString &valor)
{
    m_digitou = true;
    m_item.insert(coluna, valor);
    mostraItem();
    if (saiCampo(e))
        avanca(e);
}

// Treats a picked product as if its codes had been typed one after another, and stops at the first
// refusal.
void PainelItensOutraNota::aplicaCodigos(const QString &clp, const QString &gru, const QString &sub, const QString &pro)
{
    m_digitou = true;
    m_item.insert(QStringLiteral("CODCLP"), clp);
    m_item.insert(QStringLiteral("CODGRU"), gru);
    m_item.insert(QStringLiteral("CODSUB"), sub);
    m_item.insert(QStringLiteral("CODPRO"), pro);
    mostraItem();
    for (QLineEdit *e : {EdCodClp, EdCodGru, EdCodSub, EdCodPro}) {
        // Tested at each turn because the exit of the class box opens and closes the others: a
        // class "8" closes the codes, and their exits are then skipped.
        if (!e->isEnabled())
            continue;
        if (!saiCampo(e))
            return;
        mostraItem();
    }
    // As after a search of the item box: the quantity is next.
    if (EdQtpGe2->isEnabled()) {
        EdQtpGe2->setFocus();
        EdQtpGe2->selectAll();
    } else
        avanca(EdCodPro);
}

void PainelItensOutraNota::consultaEstoque(QObject *foco)
{
    // A product is taken from the stock screen only when F4 came from the class or a code box of
    // an item being typed; from anywhere else the screen is for looking.
    const bool seleciona = m_editando && (foco == EdCodClp || foco == EdCodGru || foco == EdCodSub || foco == EdCodPro);
    if (m_editando)
        leCampos();
    const auto v = [this](const char *c) { return m_item.value(QLatin1String(c)).toString().trimmed(); };
    TfmPsqEst est(this);
    est.ModoSelecao = seleciona ? QStringLiteral("S") : QStringLiteral("N");
    est.CodClpFiltro = QStringLiteral("1");
    est.AbreItens(QStringLiteral("1"));
    if (!v("CODGRU").isEmpty() && m_editando)
        est.Posiciona({QStringLiteral("1"), v("CODGRU"), v("CODSUB"), v("CODPRO")});
    est.Executa();
    // An empty group means nothing was picked. EdCodGru is closed once a product was accepted, and
    // a new pick is then not applied.
    if (seleciona && !est.CodGru.trimmed().isEmpty() && EdCodGru->isEnabled()) {
        aplicaCodigos(est.CodClp.trimmed(), est.CodGru.trimmed(), est.CodSub.trimmed(), est.CodPro.trimmed());
        return;
    }
    if (auto *w = qobject_cast<QWidget *>(foco); w && w->isEnabled())
        w->setFocus();
}

// Answers whether the key was used as a search of this box; on false trataTecla looks for another
// use of it. The boxes are read first, so the codes typed so far take part in the search.
bool PainelItensOutraNota::pesquisa(QLineEdit *e, int tecla)
{
    const bool codigo = e == EdCodClp || e == EdCodGru || e == EdCodSub || e == EdCodPro;
    leCampos();
    const auto v = [this](const char *c) { return m_item.value(QLatin1String(c)).toString().trimmed(); };
    if (codigo && (tecla == Qt::Key_F3 || tecla == Qt::Key_F5 || tecla == Qt::Key_F6 || tecla == Qt::Key_F7)) {
        // By description (F3, F6) or by reference (F5, F7): prefix or contains.
        std::unique_ptr<TfmAuxPesquisa> f;
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F5)
            f = std::make_unique<TfmAuxIni>(this);
        else
            f = std::make_unique<TfmAuxPsq>(this);
        f->TipoPesquisa = tecla == Qt::Key_F5 || tecla == Qt::Key_F7 ? QStringLiteral("R") : QStringLiteral("I");
        f->CodClp = v("CODCLP");
        if (tecla == Qt::Key_F3 || tecla == Qt::Key_F5) {
            f->CodGru = v("CODGRU");
            f->CodSub = v("CODSUB");
        }
        f->Executa();
        // The product's class comes back with its codes (the typed one stays when the key
        // hands none back).
        if (!f->CodGru.trimmed().isEmpty() && EdCodGru->isEnabled())
            aplicaCodigos(f->CodClp.trimmed().isEmpty() ? v("CODCLP") : f->CodClp.trimmed(), f->CodGru.trimmed(),
                          f->CodSub.trimmed(), f->CodPro.trimmed());
        else if (!v("CODPRO").isEmpty() && EdCodPro->isEnabled())
            EdCodPro->setFocus();
        else
            e->setFocus();
        return true;
    }
    if (tecla != Qt::Key_F1 && tecla != Qt::Key_F2)
        return false;
    if (e == EdCodClp) {
        if (tecla != Qt::Key_F1)
            return false;
        TfmPsqClp d(this);
        d.Executa();
        if (!d.CodClp().trimmed().isEmpty())
            aplicaCampo(EdCodClp, QStringLiteral("CODCLP"), d.CodClp().trimmed());
        return true;
    }
    if (e == EdCodGru || e == EdCodSub || e == EdCodPro) {
        const QString chave = e == EdCodGru ? QStringLiteral("G") : e == EdCodSub ? QStringLiteral("S") : QStringLiteral("I");
        CamposAuxPesquisa achado;
        // The first function hands over the levels above the box: the group for a subgroup, group
        // and subgroup for an item. If achado comes back empty, the focus returns to the box.
        PesquisaPorTecla(
            tecla, this, chave,
            [&](CamposAuxPesquisa &f) {
                f.CodClp = v("CODCLP");
                if (e != EdCodGru && !v("CODGRU").isEmpty())
                    f.CodGru = v("CODGRU");
                if (e == EdCodPro && !v("CODSUB").isEmpty())
                    f.CodSub = v("CODSUB");
            },
            [&](const CamposAuxPesquisa &r) { achado = r; });
        if (e == EdCodGru && !achado.CodGru.trimmed().isEmpty()) {
            aplicaCampo(EdCodGru, QStringLiteral("CODGRU"), achado.CodGru.trimmed());
        } else if (e == EdCodSub && !achado.CodSub.trimmed().isEmpty()) {
            // The subgroup may have been picked under another group, so its group goes into m_item
            // too; aplicaCampo redraws both boxes before they are read back.
            m_item.insert(QStringLiteral("CODGRU"), achado.CodGru.trimmed());
            aplicaCampo(EdCodSub, QStringLiteral("CODSUB"), achado.CodSub.trimmed());
        } else if (e == EdCodPro && !achado.CodGru.trimmed().isEmpty()) {
            aplicaCodigos(achado.CodClp.trimmed().isEmpty() ? v("CODCLP") : achado.CodClp.trimmed(), achado.CodGru.trimmed(),
                          achado.CodSub.trimmed(), achado.CodPro.trimmed());
        } else {
            e->setFocus();
        }
        return true;
    }
    if (tecla != Qt::Key_F1)
        return false;
    if (e == EdCodSt1) {
        TfmPsqSt1 d(this);
        d.Executa();
        if (!d.CodSt1().trimmed().isEmpty())
            aplicaCampo(EdCodSt1, QStringLiteral("CODST1"), d.CodSt1().trimmed());
        return true;
    }
    if (e == EdCodSt2) {
        TfmPsqSt2 d(this);
        d.Executa();
        if (!d.CodSt2().trimmed().isEmpty())
            aplicaCampo(EdCodSt2, QStringLiteral("CODST2"), d.CodSt2().trimmed());
        return true;
    }
    if (e == EdCodUnd) {
        TfmPsqUnd d(this);
        d.Executa();
        if (!d.CodUnd().trimmed().isEmpty())
            aplicaCampo(EdCodUnd, QStringLiteral("CODUND"), d.CodUnd().trimmed());
        return true;
    }
    return false;
}

// The order of the tests matters: F4 works from any filtered widget, F5 means the totals in the
// grid but a reference search in a code box, and Esc cancels an item being typed before the grid
// can take it as leaving.
bool PainelItensOutraNota::trataTecla(QObject *o, QKeyEvent *k)
{
    const int tecla = k->key();
    if (tecla == Qt::Key_F4) {
        consultaEstoque(o);
        return true;
    }
    if (o == grGe2 && tecla == Qt::Key_F5) {
        emit totais();
        return true;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(o); edit && m_editando && pesquisa(edit, tecla))
        return true;
    if (tecla == Qt::Key_Escape && m_editando) {
        cancelaItem();
        return true;
    }
    if (tecla == Qt::Key_F12) {
        // The item being typed is stored first, as Enter past its last box does (a refusal
        // stops F12 there); a new item not begun is dropped.
        if (m_editando) {
            if (m_lido.isEmpty() && !m_digitou)
                cancelaItem();
            else if (!guardaItemDigitado())
                return true;
        }
        emit continuar();
        return true;
    }
    if (o == grGe2)
        return teclaNaGrade(k);
    auto *edit = qobject_cast<QLineEdit *>(o);
    // Tab runs the same exit as Enter, so it does not get around the rules. The key is used up
    // even on a refusal, which keeps it from moving the focus. Shift+Tab arrives as Key_Backtab
    // and is not handled here.
    if (edit && m_editando
        && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab)) {
        if (saiCampo(edit))
            avanca(edit);
        return true;
    }
    // The combo has no exit rule: its choice is read into m_item and the focus moves on.
    if (o == edMotivo && m_editando && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Tab)) {
        leCampos();
        avanca(edMotivo);
        return true;
    }
    return false;
}
