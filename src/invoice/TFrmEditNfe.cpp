/*
 * Edits one NFe held in memory. Carrega reads it into m_dados through the note type, the boxes
 * built from the field tables show it, and gravaNFe writes it back on F12. Typing goes straight
 * from a box into m_dados; text that does not parse stays out of it and its box is kept in
 * m_invalidas, which stops the save. The item boxes show the grid's current row. m_mostrando tells
 * the form's own refreshes from a person's edits, and m_alterada decides whether leaving the
 * window asks first. EditaNFe loads and then shows the form modally.
 */
#include "invoice/TFrmEditNfe.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QTime>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "controls/Mensagens.h"
#include "invoice/TfmLote.h"
#include "notebase/TfmManListaNFeRef.h"
#include "invoice/TfrmParEditNFe.h"
#include "nfe/GravaNFe.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/LookupCombo.h"
#include "platform/widgets/ModalRunner.h"

using namespace nfe;

namespace {
// Item boxes are named with this prefix and the field id, header boxes with the id alone. Both
// live in m_caixas, so the prefix keeps equal ids apart and lets formataAoSair tell an item box
// from a header one.
const QString kPrefixoItem = QStringLiteral("ITE_");
const QString kCinzaVisu = QStringLiteral("background-color: #f7f7f7;");
const QString kInvalido = QStringLiteral("background-color: #ffd0d0;");

/// The decimals a box shows an amount with.
int decimaisCabecalho(const QString &nome)
{
    return nome == QLatin1String("PESBRT") || nome == QLatin1String("PESLIQ") ? 3 : 2;
}
// Quantities show 3 decimals, unit values 4 and other amounts 2. This rounds what is shown; the
// value in m_dados keeps its own precision.
int decimaisItem(const QString &nome)
{
    if (nome == QLatin1String("QUANTIDADE"))
        return 3;
    return nome == QLatin1String("VALUNITARIO") ? 4 : 2;
}

// Text of a field as its box shows it. The field holds a pointer to a member of the record, and
// the visit picks the conversion by that member's type at compile time; the last branch takes the
// amounts. An absent optional number and an invalid date show as empty, whereas a plain integer of
// zero shows as "0".
template <class R>
QString textoCampo(const CampoNFe<R> &c, const R &r, int decimais)
{
    return std::visit(
        [&](auto m) -> QString {
            using T = std::decay_t<decltype(r.*m)>;
            const T &v = r.*m;
            if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, int>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, std::optional<int>>)
                return v ? QString::number(*v) : QString();
            else if constexpr (std::is_same_v<T, QDate>)
                return v.isValid() ? v.toString(QStringLiteral("dd/MM/yyyy")) : QString();
            else
                return v.rounded(decimais).toBrazilian(false);
        },
        c.membro);
}

/// Puts what a person typed into the field; false (the field untouched) when it is no value of
/// the field's kind.
template <class R>
bool atribuiTexto(const CampoNFe<R> &c, R &r, const QString &texto)
{
    // Numbers, dates and amounts are read without outer blanks; a text field keeps them, as it is
    // stored exactly as typed.
    const QString t = texto.trimmed();
    return std::visit(
        [&](auto m) -> bool {
            using T = std::decay_t<decltype(r.*m)>;
            T &v = r.*m;
            if constexpr (std::is_same_v<T, QString>) {
                v = texto;
                return true;
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::optional<int>>) {
                // Clearing the box is accepted: a plain integer becomes 0 and an optional one
                // becomes absent.
                if (t.isEmpty()) {
                    v = T{};
                    return true;
                }
                bool ok = false;
                const int n = t.toInt(&ok);
                if (ok)
                    v = n;
                return ok;
            } else if constexpr (std::is_same_v<T, QDate>) {
                // An empty box clears the date. A text that is no calendar date, such as
                // 31/02/2024, is refused and the old date stays.
                const QDate d = t.isEmpty() ? QDate() : QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                if (!t.isEmpty() && !d.isValid())
                    return false;
                v = d;
                return true;
            } else {
                // An emptied amount counts as a default Decimal and not as an error.
                if (t.isEmpty()) {
                    v = Decimal();
                    return true;
                }
                const std::optional<Decimal> d = Decimal::fromBrazilian(t);
                if (d)
                    v = *d;
                return d.has_value();
            }
        },
        c.membro);
}

// The list shows the text and carries the key as the entry's data; the key is what the handlers
// store and what mostraNoCombo searches for.
void preencheCombo(QComboBox *cb, const QList<ItemLista> &lista)
{
    for (const ItemLista &i : lista)
        cb->addItem(i.texto, i.chave);
}

/// A tax-code list: the code in the box, the code and its name side by side in the list.
LookupCombo *novaListaCodigos(const ListaCodigos &lista, QWidget *pai)
{
    auto *cb = new LookupCombo(pai);
    cb->setListColumnCount(2);
    for (const ItemCodigo &i : lista)
        cb->addRow({i.codigo, i.nome}, i.codigo);
    return cb;
}

/// Shows a key in a list box. A key the list does not hold (a code of the other tax regime, or
/// one taken out of the table since) gets an entry of its own after the list's, so it is seen
/// as it is stored and kept unless another entry is chosen; that entry goes when another key
/// is shown.
void mostraNoCombo(QComboBox *cb, const QString &chave)
{
    const char *const kFixos = "itensDaLista";
    // The number of entries the list was built with is noted on the box the first time a key is
    // shown, so the list must be completely filled before that. Entries beyond this number are the
    // ones added below.
    if (!cb->property(kFixos).isValid())
        cb->setProperty(kFixos, cb->count());
    const int fixos = cb->property(kFixos).toInt();
    while (cb->count() > fixos)
        cb->removeItem(cb->count() - 1);
    // An empty key selects nothing instead of searching for an entry, and adds no entry of its
    // own.
    int i = chave.isEmpty() ? -1 : cb->findData(chave);
    if (i < 0 && !chave.isEmpty()) {
        if (auto *lc = qobject_cast<LookupCombo *>(cb))
            lc->addRow({chave, QStringLiteral("(não consta da lista)")}, chave);
        else
            cb->addItem(chave, chave);
        i = cb->count() - 1;
    }
    cb->setCurrentIndex(i);
}

/// A box typed through an edit mask, and how its text becomes the stored value.
struct CaixaMascarada
{
    const char *campo;
    const char *mascara;
    /// The stored value of what the box holds (literals and blanks as the box gives them);
    /// none when it does not fit.
    std::optional<QString> (*valor)(const QString &texto);
    const char *erro;
};

// Accepts the time with the blanks the mask leaves in it and returns it with two-digit hours:
// "8:05:00" gives "08:05:00". A box holding nothing but colons gives an empty value, which clears
// the field; "25:00:00" or a half-typed time gives none.
std::optional<QString> valorHora(const QString &texto)
{
    const QString t = texto.simplified().remove(QLatin1Char(' '));
    if (QString(t).remove(QLatin1Char(':')).isEmpty())
        return QString();
    for (const char *f : {"H:mm:ss", "HH:mm:ss"}) {
        const QTime h = QTime::fromString(t, QString::fromLatin1(f));
        if (h.isValid())
            return h.toString(QStringLiteral("HH:mm:ss"));
    }
    return std::nullopt;
}

// Examples: "abc-1234" gives "ABC1234" and "ABC-12" gives "ABC12", since up to four digits may
// follow the first three characters. "AB" gives none. An empty box is accepted and clears the
// field.
std::optional<QString> valorPlaca(const QString &texto)
{
    // stored without the hyphen and in capitals, as the vehicle's registration is written
    const QString t = texto.trimmed().remove(QLatin1Char('-')).remove(QLatin1Char(' ')).toUpper();
    static const QRegularExpression placa(QStringLiteral("^[A-Za-z0-9]{3}[0-9]{0,4}$"));
    if (t.isEmpty() || placa.match(t).hasMatch())
        return t;
    return std::nullopt;
}

// Found by field id through mascaraDe. Each entry's function must accept its own result unchanged,
// because mostraMascarado applies the mask only to a stored value that comes back identical.
const CaixaMascarada kMascaras[] = {
    {"HRESAIDA", "90:00:00; ", valorHora,
     "Hora de Saída inválida: informe a hora no formato hh:mm:ss, de 00:00:00 a 23:59:59."},
    {"PLACAVEICULO", ">NNN\\-9999; ", valorPlaca,
     "Placa do Veículo inválida: informe três letras ou algarismos e até quatro algarismos (AAA-9999)."},
};

const CaixaMascarada *mascaraDe(const QString &campo)
{
    for (const CaixaMascarada &m : kMascaras)
        if (campo == QLatin1String(m.campo))
            return &m;
    return nullptr;
}

/// Shows a stored value in a masked box; a value the mask would change (typed before the mask
/// existed) is shown whole in the box without its mask, so nothing is cut or altered.
void mostraMascarado(QLineEdit *e, const CaixaMascarada &m, const QString &t)
{
    // For instance a stored "ABC1234" comes back equal and gets the mask, while a stored "abc1234"
    // comes back in capitals and is shown as it is, without one.
    const std::optional<QString> v = m.valor(t);
    // The mask is set before the text so that setText lays the value out in it; an empty mask
    // removes the one left by a note shown earlier.
    e->setInputMask(v && *v == t ? QString::fromLatin1(m.mascara) : QString());
    e->setText(t);
    e->setCursorPosition(0);
}

/// An observation box that may hold a limited number of characters (0: any): typing and
/// pasting that would pass it are refused whole (a longer text that was loaded stays as it is).
class MemoObservacao : public QPlainTextEdit
{
public:
    using QPlainTextEdit::QPlainTextEdit;
    int limite = 0;
    // Called when a paste is refused, so that the form can explain it; refused typing just beeps.
    std::function<void()> recusou;

protected:
    // Counts the length as it would be after the insertion, with the selected text replaced: with
    // a limit of 60, 58 characters and 3 of them selected, 5 more fit exactly.
    bool cabe(const QString &inserido) const
    {
        if (limite <= 0 || inserido.isEmpty())
            return true;
        const int depois = toPlainText().size() - textCursor().selectedText().size() + inserido.size();
        return depois <= limite;
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        const QString t = e->text();
        // Backspace, Delete and the like may also carry a text, but not a printable one, so they
        // pass and a full box can still be shortened. Combinations with Ctrl or Alt pass too; a
        // paste is checked in insertFromMimeData.
        const bool insere = !t.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                            && (t.at(0).isPrint() || t.at(0) == QLatin1Char('\r'));
        if (!isReadOnly() && insere && !cabe(t)) {
            e->accept();
            QApplication::beep();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void insertFromMimeData(const QMimeData *m) override
    {
        // The whole paste is refused instead of being cut, so a person never saves half of a text
        // without noticing.
        if (m->hasText() && !cabe(m->text())) {
            if (recusou)
                recusou();
            return;
        }
        QPlainTextEdit::insertFromMimeData(m);
    }
};

// Shows a text in whichever kind of box the field has. Masks are looked up by the box's object
// name; item boxes carry the prefix in theirs, so they never match a header mask.
void mostraTexto(QWidget *w, const QString &t)
{
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        if (const CaixaMascarada *m = mascaraDe(e->objectName())) {
            mostraMascarado(e, *m, t);
            return;
        }
        e->setText(t);
        // Back to the start, so that a text longer than the box shows its beginning.
        e->setCursorPosition(0);
    } else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
        m->setPlainText(t);
    else if (auto *cb = qobject_cast<QComboBox *>(w))
        mostraNoCombo(cb, t);
}

/// A text box for a field, amounts to the right; a field that is not written back cannot be
/// typed into. The box does not cut what is typed or pasted: a text longer than the field is
/// refused by the save, naming the box.
template <class R>
QLineEdit *novaCaixa(const CampoNFe<R> &c, QWidget *pai)
{
    auto *e = new QLineEdit(pai);
    e->setReadOnly(!(c.flags & Grava));
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00.000,00")) + 10);
    if (std::holds_alternative<Decimal R::*>(c.membro))
        e->setAlignment(Qt::AlignRight);
    return e;
}

// The values index the titles, the group boxes and the grids in the constructor, so their order
// must match the titles there. gRodape stays last because the loop that places the upper groups
// ends at gImposto.
enum GrupoCab { gNFe, gDestinatario, gTransporte, gImposto, gRodape };

GrupoCab grupoCabecalho(const QString &nome)
{
    static const QHash<QString, GrupoCab> grupos = [] {
        QHash<QString, GrupoCab> h;
        for (const char *n : {"NUMNOT", "CHAVEACE", "NATOPE", "INSEMP", "INSSTEMP", "CGCEMP"})
            h.insert(QString::fromLatin1(n), gNFe);
        for (const char *n : {"NOMCLI", "CGCCLI", "DTEEMISSAO", "LOGCLI", "ENFCLI", "BAFCLI", "CEFCLI", "DTEENTSAI",
                              "CIFCLI", "FONCLI", "UFFCLI", "INSCLI", "HRESAIDA", "INDIC_CF", "INDIC_PRESENCA"})
            h.insert(QString::fromLatin1(n), gDestinatario);
        for (const char *n : {"NOMTRA", "FRTPORCONTA", "PLACAVEICULO", "UFVEICULO", "CGCTRANS", "ENDTRAS", "CIDTRANS",
                              "UFTRANS", "INSTRAS", "QTDVOLUMES", "ESPECIE", "MARCATRANS", "NUMERACAO", "PESBRT",
                              "PESLIQ"})
            h.insert(QString::fromLatin1(n), gTransporte);
        for (const char *n : {"ID_FINPAI", "NOMPAI", "OB1FAT", "OB2FAT", "OB3FAT", "OB4FAT", "OB5FAT", "OB6FAT",
                              "OB7FAT", "OB8FAT"})
            h.insert(QString::fromLatin1(n), gRodape);
        return h;
    }();
    // A field in none of the lists falls into the tax group, which is why no tax field is named
    // above; a new header field lands there until it is listed.
    return grupos.value(nome, gImposto);
}

/// The sub-group of the tab "Dados" that holds an item box.
QString grupoItem(const QString &nome)
{
    // Field id to group title, built once. The titles must equal those in the constructor's
    // "ordem" letter for letter, because the group's grid is looked up by title and a different
    // one would find no grid.
    static const QHash<QString, QString> grupos = [] {
        QHash<QString, QString> h;
        const auto poe = [&h](const char *grupo, std::initializer_list<const char *> nomes) {
            for (const char *n : nomes)
                h.insert(QString::fromLatin1(n), QString::fromUtf8(grupo));
        };
        poe("ICMS Subst.", {"BASESUB", "ALIQSUB", "VALSUB", "MVA"});
        poe("IPI", {"CSTIPI", "BASIPI", "ALIQIPI", "VALIPI"});
        poe("PIS", {"CSTPIS", "BASPIS", "PERPIS", "TOTPIS"});
        poe("COFINS", {"CSTCOF", "BASCOF", "PERCOF", "TOTCOF"});
        poe("ICMS", {"BASICMS", "ALIQICMS", "VALICMS"});
        poe("Despesas e desonto",
            {"VALDESC", "TOTFRT", "TOTSEG", "TOTOUTDESP", "TOTDESONERADO", "CODDESONERACAO", "VLRIMP", "TOTIBPT"});
        poe("Operações inter estaduais Consumidor final",
            {"BAS_UFDEST", "ALIQ_FCPUFDEST", "ALIQ_ICMSUFDEST", "ALIQ_ICMSINTER", "ALIQ_ICMSINTERPART",
             "TOT_FCPUFDEST", "TOT_ICMSUFDEST", "TOT_ICMSUFREMET"});
        return h;
    }();
    return grupos.value(nome, QStringLiteral("Dados do Ítem"));
}

struct ColunaGrade
{
    const char *campo;
    const char *titulo;
};
// Columns of the items grid in display order. mostraLinhaGrade finds each field by its id and
// leaves the cell empty when there is none.
const ColunaGrade kColunasGrade[] = {
    {"NROPE2", "Nro Item"}, {"PRODUTO", "Cód. Prod."}, {"DESCRICAOPRO", "Descrição do Produto/Serviço"},
    {"NCM", "NCM/SH"}, {"ORIG", "Orig."}, {"CSTICMS", "Sit.Trib"}, {"CFOP", "CFOP"}, {"UNIDADE", "Unid."},
    {"QUANTIDADE", "Quant."}, {"VALUNITARIO", "V. Unitário"}, {"VALDESC", "V. Desc"}, {"VALLIQ", "V. Líquido"},
    {"BASICMS", "BC. ICMS"}, {"VALICMS", "V. ICMS"}, {"VALIPI", "V. IPI"}, {"ALIQICMS", "ALIQ. ICMS"},
    {"ALIQIPI", "ALIQ. IPI"},
};

/// Lays label and box pairs in rows of `porLinha` pairs; memo boxes take a row each.
class Grade
{
public:
    Grade(QWidget *grupo, int porLinha) : m_lay(new QGridLayout(grupo)), m_porLinha(porLinha) {}
    void poe(const QString &rotulo, QWidget *w)
    {
        if (qobject_cast<QPlainTextEdit *>(w)) {
            // A memo starts on a row of its own, so a row of pairs left half full is closed first;
            // otherwise the memo would cover the boxes already in it.
            if (m_col)
                ++m_lin, m_col = 0;
            if (!rotulo.isEmpty())
                m_lay->addWidget(new QLabel(rotulo), m_lin++, 0, 1, 2 * m_porLinha);
            m_lay->addWidget(w, m_lin++, 0, 1, 2 * m_porLinha);
            return;
        }
        auto *l = new QLabel(rotulo);
        l->setBuddy(w);
        // Each pair takes two grid columns, label and box, and just the box's column stretches.
        // With 3 pairs a row, the fourth pair starts the second row at column 0.
        m_lay->addWidget(l, m_lin, 2 * m_col, Qt::AlignRight);
        m_lay->addWidget(w, m_lin, 2 * m_col + 1);
        m_lay->setColumnStretch(2 * m_col + 1, 1);
        if (++m_col == m_porLinha)
            m_col = 0, ++m_lin;
    }
    QGridLayout *layout() const { return m_lay; }
    // First row with nothing in it, for content added straight to the layout; a row already begun
    // counts as taken.
    int proximaLinha() const { return m_col ? m_lin + 1 : m_lin; }

private:
    QGridLayout *m_lay;
    int m_porLinha;
    int m_lin = 0;
    int m_col = 0;
};
} // namespace

// Builds the whole window from the field tables: header groups, items grid, tabs with the item's
// boxes, then the footer and the two actions. The handlers are connected as the boxes are created,
// and no note is loaded here; the boxes get their values from Carrega.
TFrmEditNfe::TFrmEditNfe(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("FrmEditNfe"));
    setWindowTitle(QStringLiteral("Quarvel - Editar NFe"));
    // Loaded before any box is created, because criaCabecalho and criaItem fill the drop-down
    // lists from it.
    m_listas = carregaListas(contexto().codEmp);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setWidgetResizable(true);
    ScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lay->addWidget(ScrollBox);
    auto *conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("Conteudo"));
    conteudo->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; } QGroupBox * { font-weight: normal; }"));
    auto *col = new QVBoxLayout(conteudo);

    // the header, group by group
    const char *const titulos[] = {"NFe", "Destinatário/Remetente", "Transportador/Volumes Transportados",
                                   "Cálculo de Imposto", ""};
    QList<QGroupBox *> grupos;
    QList<Grade *> grades;
    for (const char *t : titulos) {
        auto *g = new QGroupBox(QString::fromUtf8(t), conteudo);
        grupos << g;
        // The footer is the group without a title; it gets two pairs a row and the others three.
        grades << new Grade(g, t[0] ? 3 : 2);
    }
    for (const CampoCabecalho &c : camposCabecalho()) {
        // Key fields and fields without a caption get no box. They stay in m_dados, and
        // mostraCabecalho skips them since m_caixas has no entry for them.
        if ((c.flags & Chave) || !*c.rotulo)
            continue;
        QWidget *w = criaCabecalho(c, grupos[grupoCabecalho(c.id)]);
        // The recipient's and the carrier's names in capitals are read whole (a carrier of 35
        // letters lost its last ones).
        if (c.id == QLatin1String("NOMCLI") || c.id == QLatin1String("NOMTRA"))
            w->setMinimumWidth(w->fontMetrics().horizontalAdvance(QString(32, QLatin1Char('N'))));
        // the eight observation lines under one caption
        const bool outraObs = c.id.startsWith(QLatin1String("OB")) && c.id != QLatin1String("OB1FAT");
        grades[grupoCabecalho(c.id)]->poe(outraObs ? QString() : QString::fromUtf8(c.rotulo), w);
    }
    auto *protocolo = new QLineEdit(grupos[gNFe]);
    protocolo->setObjectName(QStringLiteral("EdProtocolo"));
    protocolo->setReadOnly(true);
    grades[gNFe]->poe(QStringLiteral("Protocolo de Autorização de Uso"), protocolo);
    EdDanfe = new QLineEdit(grupos[gNFe]);
    EdDanfe->setObjectName(QStringLiteral("EdDanfe"));
    EdDanfe->setReadOnly(true);
    grades[gNFe]->poe(QStringLiteral("DANFE"), EdDanfe);
    auto *antt = new QLineEdit(grupos[gTransporte]);
    antt->setObjectName(QStringLiteral("EdANTT"));
    antt->setReadOnly(true);
    grades[gTransporte]->poe(QStringLiteral("Código ANTT"), antt);

    auto *botoes = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Referência NFE"), grupos[gImposto]);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnLote = new QPushButton(QStringLiteral("Informações de Lote"), grupos[gImposto]);
    btnLote->setObjectName(QStringLiteral("btnLote"));
    btnLoteMed = new QPushButton(QStringLiteral("Informações Lote Med."), grupos[gImposto]);
    btnLoteMed->setObjectName(QStringLiteral("btnLoteMed"));
    btnLoteMed->setToolTip(QStringLiteral("Informações de Lotes de Medicamentos"));
    for (QPushButton *b : {Button1, btnLote, btnLoteMed})
        botoes->addWidget(b);
    botoes->addStretch();
    // The buttons go below the last pair, across the six columns that three pairs take.
    grades[gImposto]->layout()->addLayout(botoes, grades[gImposto]->proximaLinha(), 0, 1, 6);
    // Stops before the footer, which is added to the column later, below the items.
    for (int g = gNFe; g <= gImposto; ++g)
        col->addWidget(grupos[g]);

    // the items: the grid, then the boxes of the current item
    auto *gProd = new QGroupBox(QStringLiteral("Dados do Produto/Serviço"), conteudo);
    auto *layProd = new QVBoxLayout(gProd);
    GridProd = new QTableWidget(0, int(std::size(kColunasGrade)), gProd);
    GridProd->setObjectName(QStringLiteral("GridProd"));
    GridProd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridProd->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridProd->setSelectionMode(QAbstractItemView::SingleSelection);
    GridProd->verticalHeader()->hide();
    GridProd->setMinimumHeight(160);
    QStringList cab;
    for (const ColunaGrade &c : kColunasGrade)
        cab << QString::fromUtf8(c.titulo);
    GridProd->setHorizontalHeaderLabels(cab);
    layProd->addWidget(GridProd);
    col->addWidget(gProd);
    // Moving to another row reloads the item boxes. Nothing has to be stored first, since edits
    // reach m_dados as they are typed.
    connectGuarded(GridProd, &QTableWidget::currentCellChanged, this, [this] { mostraItem(); });

    PageControl1 = new QTabWidget(conteudo);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { color: navy; font-weight: bold; }"));
    auto *dadosTab = new QWidget;
    dadosTab->setObjectName(QStringLiteral("TabDados"));
    auto *layDados = new QGridLayout(dadosTab);
    QHash<QString, Grade *> gradesItem;
    const QStringList ordem = {QStringLiteral("Dados do Ítem"), QStringLiteral("ICMS"), QStringLiteral("ICMS Subst."),
                               QStringLiteral("IPI"), QStringLiteral("PIS"), QStringLiteral("COFINS"),
                               QStringLiteral("Despesas e desonto"),
                               QStringLiteral("Operações inter estaduais Consumidor final")};
    auto *naoVisiveis = new QGroupBox(QStringLiteral("Ítens não visíveis no DANFE"), dadosTab);
    auto *layNaoVisiveis = new QGridLayout(naoVisiveis);
    for (int i = 0; i < ordem.size(); ++i) {
        // Positions 1 to 5 of "ordem", the four taxes and the ICMS substitution, go inside the
        // frame of the items not seen on the DANFE, three to a row: IPI (3) at row 0, column 2 and
        // PIS (4) at row 1, column 0. Positions 6 and 7 go below that frame, in rows 2 and 3.
        const bool dentro = i >= 1 && i <= 5;
        auto *g = new QGroupBox(ordem[i], dentro ? naoVisiveis : dadosTab);
        gradesItem.insert(ordem[i], new Grade(g, i == 0 || i >= 6 ? 4 : 2));
        if (dentro)
            layNaoVisiveis->addWidget(g, (i - 1) / 3, (i - 1) % 3);
        else if (i == 0)
            layDados->addWidget(g, 0, 0, 1, 2);
        else
            layDados->addWidget(g, i - 4, 0, 1, 2);
    }
    layDados->addWidget(naoVisiveis, 1, 0, 1, 2);
    for (const CampoItem &c : camposItem()) {
        if ((c.flags & Chave) || !*c.rotulo)
            continue;
        const QString grupo = grupoItem(c.id);
        QWidget *w = criaItem(c, gradesItem[grupo]->layout()->parentWidget());
        gradesItem[grupo]->poe(QString::fromUtf8(c.rotulo), w);
        if (c.id == QLatin1String("NCM")) {
            // the NCM again, in a box of eight digits
            auto *ncm8 = new QLineEdit(gradesItem[grupo]->layout()->parentWidget());
            ncm8->setObjectName(QStringLiteral("ITE_NCM8"));
            ncm8->setMaxLength(8);
            ncm8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), ncm8));
            m_caixas.insert(ncm8->objectName(), ncm8);
            gradesItem[grupo]->poe(QStringLiteral("NCM"), ncm8);
            // This box edits the same NCM field as the full box, so the full box and the grid row
            // are refreshed here. It is registered in m_caixas under a name no field has, and
            // mostraItem therefore fills it separately.
            connectGuarded(ncm8, &QLineEdit::textEdited, this, [this, c](const QString &t) {
                const int i = itemAtual();
                if (i < 0 || m_mostrando)
                    return;
                atribuiTexto(c, m_dados.itens[i], t);
                m_alterada = true;
                m_mostrando = true;
                mostraTexto(m_caixas.value(kPrefixoItem + c.id), m_dados.itens[i].NCM);
                m_mostrando = false;
                mostraLinhaGrade(i);
            });
        }
    }
    // The Grade objects just keep count of positions while the form is built; the layouts and
    // boxes belong to the group widgets and outlive them.
    qDeleteAll(gradesItem);
    PageControl1->addTab(dadosTab, QStringLiteral("Dados"));
    auto *importacao = new QWidget;
    importacao->setObjectName(QStringLiteral("TabImportacao"));
    PageControl1->addTab(importacao, QStringLiteral("Importação"));
    col->addWidget(PageControl1);

    // bottom: country, observations, the two actions
    auto *rodape = grupos[gRodape];
    rodape->setObjectName(QStringLiteral("PnRodape"));
    col->addWidget(rodape);
    auto *acoes = new QHBoxLayout;
    bCalcular = new QPushButton(QStringLiteral("F5 - Calcular"), conteudo);
    bCalcular->setObjectName(QStringLiteral("bCalcular"));
    bSalvar = new QPushButton(QStringLiteral("F12 - Salvar"), conteudo);
    bSalvar->setObjectName(QStringLiteral("bSalvar"));
    acoes->addStretch();
    acoes->addWidget(bCalcular);
    acoes->addWidget(bSalvar);
    col->addLayout(acoes);
    qDeleteAll(grades);

    ScrollBox->setWidget(conteudo);
    connectGuarded(bCalcular, &QPushButton::clicked, this, &TFrmEditNfe::bCalcularClick);
    connectGuarded(bSalvar, &QPushButton::clicked, this, &TFrmEditNfe::bSalvarClick);
    connectGuarded(Button1, &QPushButton::clicked, this, &TFrmEditNfe::Button1Click);
    connectGuarded(btnLote, &QPushButton::clicked, this, &TFrmEditNfe::btnLoteClick);
    connectGuarded(btnLoteMed, &QPushButton::clicked, this, &TFrmEditNfe::btnLoteMedClick);

    // Installed once everything is inside "conteudo": a box created after this loop would miss the
    // form's keys, wheel scrolling and formatting on leaving.
    for (QWidget *w : conteudo->findChildren<QWidget *>())
        w->installEventFilter(this);
    GridProd->viewport()->installEventFilter(this);
    // as wide as the boxes need (no sideways scrolling), as far as the screen allows
    int largura = qMax(1300, conteudo->minimumSizeHint().width() + ScrollBox->verticalScrollBar()->sizeHint().width()
                                 + 2 * ScrollBox->frameWidth());
    if (const QScreen *tela = screen())
        largura = qMin(largura, tela->availableGeometry().width());
    resize(largura, 700);
    FormCreate();
}

// Creates the box that suits a header field: a drop-down for the three coded choices, a memo for
// observation lines, a masked box, or a plain one. The box is named after the field and registered
// in m_caixas, which is how the display, the mask lookup and the save errors find it. The handlers
// hold their own copy of the field description.
QWidget *TFrmEditNfe::criaCabecalho(const CampoCabecalho &c, QWidget *pai)
{
    const QString &nome = c.id;
    QWidget *w = nullptr;
    const QList<ItemLista> *lista = nome == QLatin1String("FRTPORCONTA")      ? &m_listas.frete
                                    : nome == QLatin1String("INDIC_CF")       ? &m_listas.consumidorFinal
                                    : nome == QLatin1String("INDIC_PRESENCA") ? &m_listas.presenca
                                                                              : nullptr;
    if (lista) {
        auto *cb = new QComboBox(pai);
        preencheCombo(cb, *lista);
        connectGuarded(cb, &QComboBox::activated, this, [this, cb, c] {
            if (m_mostrando)
                return;
            atribuiTexto(c, m_dados.cabecalho, cb->currentData().toString());
            m_alterada = true;
        });
        w = cb;
    } else if (nome.startsWith(QLatin1String("OB")) && nome.endsWith(QLatin1String("FAT"))) {
        auto *m = new MemoObservacao(pai);
        m->setFixedHeight(m->fontMetrics().lineSpacing() * 2 + 12);
        m->setTabChangesFocus(true);
        m->recusou = [this, m] {
            Application::guard([this, m] {
                MostraMensagem(QStringLiteral("As observações desta nota aceitam no máximo %1 caracteres em cada "
                                              "linha. O texto não foi colado.")
                                   .arg(m->limite),
                               QStringLiteral("A"));
            });
        };
        m_observacoes << m;
        // A memo announces the texts set by the form as well as typed ones, so without the
        // m_mostrando test merely showing a note would mark it as changed.
        connectGuarded(m, &QPlainTextEdit::textChanged, this, [this, m, c] {
            if (m_mostrando)
                return;
            atribuiTexto(c, m_dados.cabecalho, m->toPlainText());
            m_alterada = true;
        });
        w = m;
    } else if (const CaixaMascarada *mascara = mascaraDe(nome)) {
        auto *e = novaCaixa(c, pai);
        e->setInputMask(QString::fromLatin1(mascara->mascara));
        connectGuarded(e, &QLineEdit::textEdited, this, [this, e, c, mascara](const QString &t) {
            if (m_mostrando)
                return;
            // While the text does not fit, m_dados keeps the last accepted value; the mark on the
            // box keeps that old value from being saved unnoticed.
            const std::optional<QString> v = mascara->valor(t);
            if (v)
                atribuiTexto(c, m_dados.cabecalho, *v);
            marcaInvalido(e, !v, QString::fromUtf8(mascara->erro));
            m_alterada = true;
        });
        w = e;
    } else {
        auto *e = novaCaixa(c, pai);
        connectGuarded(e, &QLineEdit::textEdited, this, [this, e, c](const QString &t) {
            if (m_mostrando)
                return;
            marcaInvalido(e, !atribuiTexto(c, m_dados.cabecalho, t));
            m_alterada = true;
        });
        w = e;
    }
    w->setObjectName(nome);
    m_caixas.insert(nome, w);
    return w;
}

// Creates the box for an item field. One set of boxes serves all items, so the handlers ask
// itemAtual for the row at the moment of the edit and do nothing when there is none. After storing
// the value they redraw the grid row, so grid and boxes agree.
QWidget *TFrmEditNfe::criaItem(const CampoItem &c, QWidget *pai)
{
    const QString &nome = c.id;
    QWidget *w = nullptr;
    if (nome == QLatin1String("ORIG") || nome == QLatin1String("CODDESONERACAO")) {
        auto *cb = new QComboBox(pai);
        if (nome == QLatin1String("ORIG")) {
            for (const QString &o : m_listas.origens)
                cb->addItem(o, o);
        } else
            preencheCombo(cb, m_listas.desoneracao);
        connectGuarded(cb, &QComboBox::activated, this, [this, cb, c] {
            const int i = itemAtual();
            if (m_mostrando || i < 0)
                return;
            atribuiTexto(c, m_dados.itens[i], cb->currentData().toString());
            // The item is normalised before its grid row is redrawn, so the grid shows the values
            // as they are left by it.
            normalizaItem(m_dados.itens[i]);
            m_alterada = true;
            mostraLinhaGrade(i);
        });
        w = cb;
    } else if (const ListaCodigos *lista = nome == QLatin1String("CSTICMS")  ? &m_listas.icms
                                           : nome == QLatin1String("CSTIPI") ? &m_listas.ipi
                                           : nome == QLatin1String("CSTPIS") ? &m_listas.pis
                                           : nome == QLatin1String("CSTCOF") ? &m_listas.cofins
                                                                             : nullptr) {
        LookupCombo *cb = novaListaCodigos(*lista, pai);
        // the box shows the code; the name of the code shown comes up over it
        connectGuarded(cb, &LookupCombo::valueChanged, cb, [cb] {
            cb->setToolTip(cb->currentIndex() < 0 ? QString() : cb->textAt(cb->currentIndex(), 1));
        });
        connectGuarded(cb, &LookupCombo::valueChanged, this, [this, cb, c] {
            const int i = itemAtual();
            // While no list entry is selected the item keeps the code it had.
            if (m_mostrando || i < 0 || cb->currentIndex() < 0)
                return;
            atribuiTexto(c, m_dados.itens[i], cb->value().toString());
            m_alterada = true;
            mostraLinhaGrade(i);
        });
        w = cb;
    } else {
        auto *e = novaCaixa(c, pai);
        connectGuarded(e, &QLineEdit::textEdited, this, [this, e, c](const QString &t) {
            const int i = itemAtual();
            if (m_mostrando || i < 0)
                return;
            marcaInvalido(e, !atribuiTexto(c, m_dados.itens[i], t));
            normalizaItem(m_dados.itens[i]);
            m_alterada = true;
            mostraLinhaGrade(i);
        });
        w = e;
    }
    w->setObjectName(kPrefixoItem + nome);
    m_caixas.insert(w->objectName(), w);
    return w;
}

// Records or clears the fault of a box together with its colour. The stored message is the one
// bSalvarClick shows, with a general text when the caller gives none. A box put right goes back to
// the grey of view mode or to the plain style.
void TFrmEditNfe::marcaInvalido(QWidget *w, bool invalido, const QString &mensagem)
{
    if (invalido)
        m_invalidas.insert(w, mensagem.isEmpty() ? QStringLiteral("Valor inválido. Verifique e tente novamente.")
                                                 : mensagem);
    else
        m_invalidas.remove(w);
    w->setStyleSheet(invalido ? kInvalido : (Modo == QLatin1String("VISU") ? kCinzaVisu : QString()));
}

// Finds the note type from the origin text and lets the other overload do the loading. That one
// blanks Origem when there is no type, so the text received is put back afterwards.
void TFrmEditNfe::Carrega(int codEmp, const QString &origem, const QDate &data, const QString &modo, int numRes,
                          int seqLib, int seqFat)
{
    Carrega(codEmp, TiposNota::daEdicaoNFe(origem), data, modo, numRes, seqLib, seqFat);
    if (!m_tipo)
        Origem = origem;
}

// Loads a note and shows it: the type and mode first, then the data, the observation limits, and
// finally header, grid and DANFE direction. Without a type, without a reader for it, or with no
// such note, the form shows empty and m_carregada stays false, which makes F12 close without
// writing.
void TFrmEditNfe::Carrega(int codEmp, const TipoNota *tipo, const QDate &data, const QString &modo, int numRes,
                          int seqLib, int seqFat)
{
    m_tipo = tipo;
    Origem = tipo ? tipo->sigla : QString();
    Modo = modo;
    if (Modo == QLatin1String("VISU")) {
        setWindowTitle(QStringLiteral("Quarvel - Editar NFe         Modo: Visualização"));
        BloqueiaEdicao();
    } else
        setWindowTitle(QStringLiteral("Quarvel - Editar NFe        Modo: Alteração"));
    // Emptied before the reading, so that if it throws no earlier note remains as if it were
    // loaded.
    m_dados = DadosNFe();
    m_carregada = false;
    if (m_tipo && m_tipo->leDados) {
        const ChaveNota chave{codEmp, data, numRes, seqLib, seqFat};
        if (std::optional<DadosNFe> d = m_tipo->leDados(chave)) {
            m_dados = *d;
            m_carregada = true;
        }
    }
    if (!m_carregada) {
        m_dados.cabecalho = CabecalhoNFe();
        m_dados.itens.clear();
    }
    m_alterada = false;
    // the observation lines of some kinds (other-type notes) are typed up to a limit each
    const int limite = m_carregada ? m_tipo->limiteObservacaoNFe : 0;
    for (QPlainTextEdit *m : std::as_const(m_observacoes))
        static_cast<MemoObservacao *>(m)->limite = limite;
    mostraCabecalho();
    mostraGrade();
    EdDanfe->setText(m_carregada ? direcaoDanfe(m_dados.itens) : QString());
    ScrollBox->verticalScrollBar()->setValue(0);
}

// Returns the modal result: bSalvarClick accepts the dialog, also when there was nothing to write.
int TFrmEditNfe::EditaNFe(int codEmp, const QString &origem, const QDate &data, const QString &modo, int numRes,
                          int seqLib, int seqFat)
{
    Carrega(codEmp, origem, data, modo, numRes, seqLib, seqFat);
    return ModalRunner::exec(this);
}

int TFrmEditNfe::EditaNFe(int codEmp, const TipoNota &tipo, const QDate &data, const QString &modo, int numRes,
                          int seqLib, int seqFat)
{
    Carrega(codEmp, &tipo, data, modo, numRes, seqLib, seqFat);
    return ModalRunner::exec(this);
}

// Turns the form into a viewer. Text boxes become read-only, so their content can still be
// selected and copied, while lists are disabled. EdDanfe is not in m_caixas and is coloured
// separately. Calculating stays available, and in this mode bCalcularClick does not mark the note
// as changed.
void TFrmEditNfe::BloqueiaEdicao()
{
    for (QWidget *w : m_caixas) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(true);
        else if (auto *m = qobject_cast<QPlainTextEdit *>(w))
            m->setReadOnly(true);
        else
            w->setEnabled(false);
        w->setStyleSheet(kCinzaVisu);
    }
    EdDanfe->setStyleSheet(kCinzaVisu);
    bSalvar->setEnabled(false);
}

// Rewrites all header boxes from m_dados; m_mostrando keeps their handlers from taking this for
// typing.
void TFrmEditNfe::mostraCabecalho()
{
    m_mostrando = true;
    for (const CampoCabecalho &c : camposCabecalho())
        if (QWidget *w = m_caixas.value(c.id))
            mostraTexto(w, textoCampo(c, m_dados.cabecalho, decimaisCabecalho(c.id)));
    m_mostrando = false;
}

// Index in m_dados.itens of the grid's current row, or -1. The upper bound matters while the grid
// still has more rows than the items just loaded.
int TFrmEditNfe::itemAtual() const
{
    const int i = GridProd->currentRow();
    return i >= 0 && i < m_dados.itens.size() ? i : -1;
}

// Fills the item boxes from the current row. Without one the boxes are emptied, instead of showing
// the zeros an empty item would give.
void TFrmEditNfe::mostraItem()
{
    const int i = itemAtual();
    static const ItemNFe vazio;
    const ItemNFe &item = i >= 0 ? m_dados.itens[i] : vazio;
    m_mostrando = true;
    for (const CampoItem &c : camposItem())
        if (QWidget *w = m_caixas.value(kPrefixoItem + c.id))
            mostraTexto(w, i >= 0 ? textoCampo(c, item, decimaisItem(c.id)) : QString());
    if (QWidget *w = m_caixas.value(QStringLiteral("ITE_NCM8")))
        mostraTexto(w, item.NCM.left(8));
    m_mostrando = false;
}

// Redraws one row from its item; setItem deletes the cell it replaces. The caller must pass a
// valid index, as it is not checked here.
void TFrmEditNfe::mostraLinhaGrade(int linha)
{
    const ItemNFe &item = m_dados.itens[linha];
    for (int k = 0; k < int(std::size(kColunasGrade)); ++k) {
        const CampoItem *c = campoItem(QString::fromLatin1(kColunasGrade[k].campo));
        auto *cel = new QTableWidgetItem(c ? textoCampo(*c, item, decimaisItem(c->id)) : QString());
        if (c && std::holds_alternative<Decimal ItemNFe::*>(c->membro))
            cel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridProd->setItem(linha, k, cel);
    }
}

// Rebuilds the grid and keeps the person on the same row where possible: from row 4 (counting from
// 0) to a note of three items, the current one becomes 2.
void TFrmEditNfe::mostraGrade()
{
    const int atual = qMax(0, GridProd->currentRow());
    GridProd->setRowCount(int(m_dados.itens.size()));
    for (int i = 0; i < m_dados.itens.size(); ++i)
        mostraLinhaGrade(i);
    GridProd->resizeColumnsToContents();
    if (!m_dados.itens.isEmpty())
        GridProd->setCurrentCell(qMin(atual, int(m_dados.itens.size()) - 1), 0);
    // Called explicitly because setCurrentCell signals nothing when the cell does not change, and
    // the item's values may have changed all the same.
    mostraItem();
}

// Shows the calculation options first and then recalculates the whole note in memory. Nothing is
// written until F12; header, grid and item boxes are redrawn because the calculation may change
// any of them.
void TFrmEditNfe::bCalcularClick()
{
    {
        TfrmParEditNFe par(Opcoes, this);
        ModalRunner::exec(&par);
    }
    calcula(m_dados, Opcoes);
    if (Modo != QLatin1String("VISU"))
        m_alterada = true;
    mostraCabecalho();
    mostraGrade();
}

// Saves and closes. Outside "ALT", or with no note loaded, it just closes. Otherwise the invalid
// boxes are checked first, then the instalments against the total, then gravaNFe writes; a failure
// leaves the window open with m_dados and m_alterada as they were.
void TFrmEditNfe::bSalvarClick()
{
    if (!bSalvar->isEnabled())
        return;
    if (Modo != QLatin1String("ALT") || !m_carregada) {
        m_alterada = false;
        accept();
        return;
    }
    // A marked box means that m_dados still has its previous value, so nothing may be written.
    // There is no return after ErroNoCampo: the method counts on that call not coming back.
    if (!m_invalidas.isEmpty()) {
        levaAoCampo(m_invalidas.begin().key());
        ErroNoCampo(m_invalidas.begin().value(), m_invalidas.begin().key());
    }
    try {
        // An invoicing's instalments against its new total: the difference is shown first, and
        // the last instalment takes it only when the person says so.
        bool ajusta = false;
        const ConferenciaParcelas p = confereParcelas(m_dados);
        if (!p.confere()) {
            const QString texto =
                QStringLiteral("As parcelas da nota somam R$ %1 e o total da nota passa a R$ %2 (diferença de R$ %3).\n"
                               "Ajustar a última parcela (%4) de R$ %5 para R$ %6 e gravar?")
                    .arg(p.soma.toBrazilian(), p.total.toBrazilian(), p.diferenca().toBrazilian())
                    .arg(p.ultimaNumero)
                    .arg(p.ultimoValor.toBrazilian(), p.ultimoAjustado().toBrazilian());
            // Any answer but 1 gives up the save and leads to the total's box; the adjustment is
            // passed on to gravaNFe and not made in m_dados here.
            if (MostraMensagem(texto, QStringLiteral("O"), 1) != 1) {
                levaAoCampo(m_caixas.value(QStringLiteral("VLRTOTNOT")));
                ErroNoCampo(QStringLiteral("Nota não gravada: o total da nota difere da soma das parcelas em R$ %1.")
                                .arg(p.diferenca().toBrazilian()),
                            m_caixas.value(QStringLiteral("VLRTOTNOT")));
            }
            ajusta = true;
        }
        gravaNFe(m_dados, contexto().codUsu, ajusta);
    } catch (const ErroGravacaoNFe &e) {
        QWidget *w = nullptr;
        // An error with an item index belongs to that item, and its row is made current first so
        // that the boxes show the item at fault. Without a field name the person is taken to the
        // NCM box. Any other index means a header field.
        if (e.item() >= 0 && e.item() < m_dados.itens.size()) {
            GridProd->setCurrentCell(e.item(), 0);
            w = m_caixas.value(e.campo().isEmpty() ? kPrefixoItem + QStringLiteral("NCM") : kPrefixoItem + e.campo());
        } else
            w = m_caixas.value(e.campo());
        levaAoCampo(w);
        ErroNoCampo(e.mensagem(), w);
    }
    m_alterada = false;
    accept();
}

void TFrmEditNfe::levaAoCampo(QWidget *w)
{
    // The field error itself focuses only some kinds of box (not a list or an observation
    // box): the person is taken to any box first, its tab brought forward, so the focus is
    // never left on the tabs or wherever F12 was pressed.
    if (!w || !w->isEnabled())
        return;
    // The tab comes first: a box on a hidden page can neither be scrolled into view nor take the
    // focus.
    TrazPaginaParaFrente(w);
    ScrollBox->ensureWidgetVisible(w);
    w->setFocus(Qt::OtherFocusReason);
}

// Opens the list of referenced documents for kinds of note that have them. m_carregada is tested
// first because it guarantees there is a type to ask.
void TFrmEditNfe::Button1Click()
{
    if (!m_carregada || !m_tipo->referenciasNFe) {
        MostraMensagem(QStringLiteral("Documentos referenciados são informados nas notas de outras operações."),
                       QStringLiteral("I"));
        return;
    }
    TfmManListaNFeRef ref(this);
    ref.MostraReferencias(m_dados.cabecalho.CODEMP, m_dados.cabecalho.DTERES, m_dados.cabecalho.NUMRES);
}

// Opens the lots of the current item, ordinary or medicine. The scope joins the note's key, the
// table the type keeps its lots in and the item's product codes; without a current item or a type
// it does nothing.
void TFrmEditNfe::abreLotes(bool medicamento)
{
    const int i = itemAtual();
    if (i < 0 || !m_tipo)
        return;
    const ItemNFe &item = m_dados.itens[i];
    const CabecalhoNFe &cab = m_dados.cabecalho;
    TfmLote::Escopo e;
    e.codEmp = cab.CODEMP;
    e.dteRes = cab.DTERES;
    e.numRes = cab.NUMRES;
    e.tipoTabela = m_tipo->tabelaLotes;
    // Release and invoicing numbers are filled only for types that keep lots by invoicing; for the
    // others they stay as Escopo starts them.
    if (m_tipo->lotesPorFaturamento) {
        e.seqLib = cab.SEQLIB;
        e.seqFat = cab.SEQFAT;
    }
    e.seqPe2 = item.SEQPE2;
    e.codClp = item.CODCLP;
    e.codGru = item.CODGRU;
    e.codSub = item.CODSUB;
    e.codPro = item.CODPRO;
    TfmLote lote(medicamento ? TfmLote::Tipo::Medicamento : TfmLote::Tipo::Lote, this);
    lote.DescricaoItem = item.DESCRICAOPRO;
    lote.Abre(e);
    lote.Executa();
}

void TFrmEditNfe::btnLoteClick() { abreLotes(false); }
void TFrmEditNfe::btnLoteMedClick() { abreLotes(true); }

// True when the window may close: nothing changed, view mode, or the person agreed to discard the
// changes.
bool TFrmEditNfe::podeFechar()
{
    if (!m_alterada || Modo == QLatin1String("VISU"))
        return true;
    return MostraMensagem(QStringLiteral("Há alterações não salvas nesta nota. Deseja sair e descartá-las?"),
                          QStringLiteral("O"), 1)
           == 1;
}

// Esc and other rejections pass through the same question. If the question itself fails inside the
// guard, "fecha" is still false and the window stays open with its changes.
void TFrmEditNfe::reject()
{
    bool fecha = false;
    Application::guard([&] { fecha = podeFechar(); });
    if (fecha)
        TfmShowPadrao::reject();
}

void TFrmEditNfe::closeEvent(QCloseEvent *e)
{
    bool fecha = false;
    Application::guard([&] { fecha = podeFechar(); });
    if (fecha) {
        // Cleared once the person has agreed, so nothing later in the closing asks again.
        m_alterada = false;
        e->accept();
    } else
        e->ignore();
}

// Chooses the box that starts with the focus, unless one of the form's boxes already has it. The
// first enabled box in the order of the header fields is the fallback; outside view mode the
// search goes on to the first one that is not a read-only text box.
void TFrmEditNfe::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    if (QWidget *f = focusWidget(); f && f != this && m_caixas.key(f).size() > 0)
        return;
    QWidget *primeira = nullptr;
    for (const CampoCabecalho &c : camposCabecalho()) {
        QWidget *w = m_caixas.value(c.id);
        if (!w || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus)
            continue;
        auto *caixa = qobject_cast<QLineEdit *>(w);
        if (!primeira)
            primeira = w;
        if (Modo != QLatin1String("VISU") && caixa && caixa->isReadOnly())
            continue;
        primeira = w;
        break;
    }
    if (primeira)
        primeira->setFocus(Qt::OtherFocusReason);
}

// When an amount box is left, its text is rewritten with the field's decimals: 1,23456 in a
// two-decimal box shows as 1,23. Only the box changes; m_dados keeps what was typed. Read-only,
// masked and non-amount boxes are left alone, and so is an invalid one, whose text the person
// still has to correct.
void TFrmEditNfe::formataAoSair(QWidget *w)
{
    auto *e = qobject_cast<QLineEdit *>(w);
    if (!e || e->isReadOnly() || m_invalidas.contains(w) || mascaraDe(e->objectName()))
        return;
    const QString nome = m_caixas.key(w);
    QString texto;
    if (nome.startsWith(kPrefixoItem)) {
        const CampoItem *c = campoItem(nome.mid(kPrefixoItem.size()));
        const int i = itemAtual();
        if (!c || i < 0 || !std::holds_alternative<Decimal ItemNFe::*>(c->membro))
            return;
        texto = textoCampo(*c, m_dados.itens[i], decimaisItem(c->id));
    } else {
        const CampoCabecalho *c = campoCabecalho(nome);
        if (!c || !std::holds_alternative<Decimal CabecalhoNFe::*>(c->membro))
            return;
        texto = textoCampo(*c, m_dados.cabecalho, decimaisCabecalho(c->id));
    }
    if (e->text() == texto)
        return;
    m_mostrando = true;
    mostraTexto(e, texto);
    m_mostrando = false;
}

// Gives all boxes of the form the same behaviour: scrolling to the focused box, formatting on
// leaving, wheel scrolling, and the keys F5, F12, Enter, Up and Down. Returning true keeps the
// event from the box itself.
bool TFrmEditNfe::eventFilter(QObject *o, QEvent *e)
{
    const bool naGrade = o == GridProd || o == GridProd->viewport();
    // the open list of a drop-down box is a window of its own: its keys and wheel are the list's
    if (auto *w = qobject_cast<QWidget *>(o); w && w->window() != this)
        return TfmShowPadrao::eventFilter(o, e);
    // the window follows the focus, however it moved (Enter, arrows, Tab, an error's box)
    if (e->type() == QEvent::FocusIn && o != GridProd->viewport())
        ScrollBox->ensureWidgetVisible(static_cast<QWidget *>(o));
    if (e->type() == QEvent::FocusOut)
        Application::guard([this, o] { formataAoSair(static_cast<QWidget *>(o)); });
    if (e->type() == QEvent::Wheel && !naGrade) {
        // the whole window scrolls: a quarter of the wheel's turn in pixels
        auto *r = static_cast<QWheelEvent *>(e);
        QScrollBar *barra = ScrollBox->verticalScrollBar();
        // One usual wheel step of 120 moves the window 30 pixels. Since the event ends here, a
        // wheel turned over a list box cannot change its choice; the items grid keeps its own
        // scrolling.
        barra->setValue(barra->value() - r->angleDelta().y() / 4);
        return true;
    }
    if (e->type() != QEvent::KeyPress)
        return TfmShowPadrao::eventFilter(o, e);
    auto *k = static_cast<QKeyEvent *>(e);
    bool usado = false;
    // In each case "usado" is set before the action, so a key whose action fails inside the guard
    // is still consumed and does not go on to the box.
    Application::guard([&] {
        switch (k->key()) {
        case Qt::Key_F5:
            usado = true;
            if (bCalcular->isEnabled())
                bCalcularClick();
            break;
        case Qt::Key_F12:
            usado = true;
            // No box has to be left before saving: what was typed is already in m_dados, or its
            // box is marked invalid.
            if (bSalvar->isEnabled())
                bSalvarClick();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter presses a focused button and otherwise moves on to the next box, in the grid
            // and the memos too.
            if (auto *b = qobject_cast<QPushButton *>(o)) {
                usado = true;
                b->click();
            } else {
                usado = true;
                focusNextChild();
            }
            break;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Alt with an arrow opens and closes a list box's list, as everywhere
            if (!naGrade && !((k->modifiers() & Qt::AltModifier) && qobject_cast<QComboBox *>(o))) {
                // Up and Down move between boxes, so they do not change the entry of a closed list
                // box; inside the grid they keep moving between items.
                usado = true;
                focusNextPrevChild(k->key() == Qt::Key_Down);
            }
            break;
        default:
            break;
        }
    });
    if (usado)
        return true;
    return TfmShowPadrao::eventFilter(o, e);
}
