/*
 * Runs a dialog that collects seven item classification codes and shows each one's name beside it.
 * A caller may hand codes in through the Cod... members: showEvent locks six of them into their
 * boxes, and copiaCaixas writes all seven back when Enter is pressed in the item or brand box.
 * Leaving a box goes through eventFilter and saida to its Exit method, which reads the name with
 * the shared query quSql. F1, F2 and the "..." buttons go to pesquisa, which calls a replaceable
 * search function held once for the whole program and fills the boxes from the hash it returns.
 */
#include "lookup/TfmPsqCod.h"
#include "lookup/TfmAuxPesquisa.h"

#include <limits>
#include <utility>

#include <QApplication>
#include <QFocusEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>

#include "controls/ThEditAlfa.h"
#include "lookup/CodigosItemSql.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Funcoes.h"

namespace {
/// The keyed searches of the program: "Iniciais" or "Inteligente" with the key and the filters
/// of the box, answering every field of the search form once it closed.
QVariantHash PsqCodBuscaPorChave(const PedidoBuscaCodigo &p, QWidget *owner)
{
    // Only the exact text "TfmAuxPsq" selects the Inteligente form; whatever else p.forma holds
    // gives Iniciais.
    TfmAuxPesquisa f(p.forma == QLatin1String("TfmAuxPsq") ? Chaves::Forma::Inteligente : Chaves::Forma::Iniciais,
                     owner);
    f.defineCampo(QStringLiteral("TipoPesquisa"), p.chave);
    for (auto it = p.filtros.cbegin(); it != p.filtros.cend(); ++it)
        f.defineCampo(it.key(), it.value());
    // The result of Executa is not used: the fields are read however the form closed. Whoever
    // calls the search must therefore test the returned code to learn whether something was
    // chosen. The fields are copied into the hash because the form is destroyed on return.
    f.Executa();
    QVariantHash r;
    for (const QString &n : CamposAuxPesquisa::nomes())
        r.insert(n, f.campo(n));
    return r;
}

BuscaCodigo &PsqCodBusca()
{
    // Built on the first call, so DefineBusca can be used at any moment, even before a dialog
    // exists. There is one function for every dialog: replacing it changes the searches of those
    // already open too.
    static BuscaCodigo busca = PsqCodBuscaPorChave;
    return busca;
}

bool PsqCodVazio(const QString &t) { return t.trimmed().isEmpty(); }

/// An integer filter from a box: set only when the box is not blank; a text that is no whole
/// number fails as the conversion does.
void PsqCodInteiro(QVariantHash &filtros, const QString &nome, const QLineEdit *caixa)
{
    // A box with only blanks counts as blank and adds no filter. "12" is stored as the number 12;
    // "12,5" passes the boxes' key filter but fails here, and the exception leaves pesquisa before
    // any search form is opened.
    const QString t = caixa->text().trimmed();
    if (t.isEmpty())
        return;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid integer value").arg(caixa->text()));
    filtros.insert(nome, n);
}
} // namespace

/// Enter in the item and brand boxes closes the dialog: seen before the base form's key
/// preview, which would move the focus on.
class TfmPsqCod::EnterNaCaixa : public QObject
{
public:
    explicit EnterNaCaixa(TfmPsqCod *dialogo) : QObject(dialogo), m_dialogo(dialogo) {}
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        // This filter sits on the application and sees the events of every object, so whatever is
        // not a key press in one of the two boxes must be let through untouched.
        if (event->type() != QEvent::KeyPress || (obj != m_dialogo->EdCodPro && obj != m_dialogo->EdCodMrc))
            return false;
        auto *e = static_cast<QKeyEvent *>(event);
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        // The item's name is read first: when that fails the error shows and the dialog stays.
        Application::guard([this, obj] {
            if (obj == m_dialogo->EdCodPro)
                m_dialogo->EdCodProExit();
            // Runs after EdCodProExit, so the members receive the item code as that method
            // formatted it. It must also come before accept, which ends the modal run and lets the
            // caller read them.
            m_dialogo->copiaCaixas();
            m_dialogo->accept();
        });
        // The key is used up even when reading the name failed; otherwise it would go on to the
        // base form and move the focus away from the box in error.
        return true;
    }

private:
    TfmPsqCod *m_dialogo;
};

void TfmPsqCod::DefineBusca(BuscaCodigo busca) { PsqCodBusca() = std::move(busca); }

const BuscaCodigo &TfmPsqCod::Busca() { return PsqCodBusca(); }

TfmPsqCod::TfmPsqCod(QWidget *parent) : TfmShowPadrao(parent)
{
    setObjectName(QStringLiteral("fmPsqCod"));
    setWindowTitle(QStringLiteral("Quarvel"));
    setFixedSize(560, 262);
    quSql = new Query(this, QStringLiteral("quSql"));

    // One row of the dialog. The last three members point to the class's own widget pointers, so
    // the loop below both creates the widgets and stores them where the other methods look for
    // them.
    struct LinhaCod
    {
        const char *rotulo;
        const char *sufixo;
        const char *nome;
        const char *dica;
        QLineEdit **codigo;
        QToolButton **botao;
        QLineEdit **nomeCaixa;
    };
    // The order here is the order on screen, from top to bottom; the focus order is set apart,
    // further down. The suffix builds the object names: "Gru" gives lbGru, EdCodGru and bPsqGru.
    // The texts are read as Latin-1, so they must stay plain ASCII.
    const LinhaCod linhas[] = {
        {"O.P.", "St1", "EdNomSt1", "Pesquisar Origens de Produto", &EdCodSt1, &bPsqSt1, &EdNomSt1},
        {"Categoria", "Cat", "EdNomCat", "Pesquisar Categorias Existentes", &EdCodCat, &bPsqCat, &EdNomCat},
        {"Tipo", "Tip", "EdNomTip", "Pesquisar Tipos Existentes", &EdCodTip, &bPsqTip, &EdNomTip},
        {"Marca", "Mrc", "EdNomMrc", "Pesquisar Marcas Existentes", &EdCodMrc, &bPsqMrc, &EdNomMrc},
        {"Grupo", "Gru", "EdNomGru", "Pesquisar Grupos Existentes", &EdCodGru, &bPsqGru, &EdNomGru},
        {"SubGrupo", "Sub", "EdNomSub", "Pesquisar Sub-Grupos Existentes", &EdCodSub, &bPsqSub, &EdNomSub},
        {"Item", "Pro", "EdDscPro", "Pesquisar Itens Existentes", &EdCodPro, &bPsqPro, &EdDscPro},
    };
    // Rows start at 12 and are 28 apart: the seventh is at 12 + 6 * 28 = 180 and y ends at 208.
    // The hints then take 214 to 234, inside the fixed height of 262; another row would need a
    // taller window.
    int y = 12;
    for (const LinhaCod &l : linhas) {
        auto *rotulo = new QLabel(QLatin1String(l.rotulo), this);
        rotulo->setObjectName(QStringLiteral("lb") + QLatin1String(l.sufixo));
        rotulo->setGeometry(12, y, 70, 22);
        auto *doisPontos = new QLabel(QStringLiteral(" : "), this);
        doisPontos->setGeometry(82, y, 14, 22);
        *l.codigo = caixaCodigo(QStringLiteral("EdCod") + QLatin1String(l.sufixo));
        (*l.codigo)->setGeometry(98, y, 90, 22);
        *l.botao = new QToolButton(this);
        (*l.botao)->setObjectName(QStringLiteral("bPsq") + QLatin1String(l.sufixo));
        (*l.botao)->setText(QStringLiteral("..."));
        (*l.botao)->setToolTip(QLatin1String(l.dica));
        (*l.botao)->setFocusPolicy(Qt::NoFocus);
        (*l.botao)->setGeometry(190, y, 24, 22);
        *l.nomeCaixa = new QLineEdit(this);
        (*l.nomeCaixa)->setObjectName(QLatin1String(l.nome));
        (*l.nomeCaixa)->setEnabled(false);
        (*l.nomeCaixa)->setGeometry(218, y, 330, 22);
        y += 28;
    }
    auto *dicaF = new QLabel(QStringLiteral("F1-Iniciais F2-Inteligente"), this);
    dicaF->setObjectName(QStringLiteral("lbF1F2"));
    dicaF->setGeometry(12, y + 6, 260, 20);
    auto *dicaEsc = new QLabel(QStringLiteral("ESC-Sair"), this);
    dicaEsc->setObjectName(QStringLiteral("lbEsc"));
    dicaEsc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    dicaEsc->setGeometry(300, y + 6, 248, 20);

    // Focus order: Grupo, SubGrupo, Item, O.P., Categoria, Tipo, Marca.
    setTabOrder(EdCodGru, EdCodSub);
    // Each call places its second box right after its first, so the calls have to follow the chain
    // from its start; in another order a later call could undo an earlier link.
    setTabOrder(EdCodSub, EdCodPro);
    setTabOrder(EdCodPro, EdCodSt1);
    setTabOrder(EdCodSt1, EdCodCat);
    setTabOrder(EdCodCat, EdCodTip);
    setTabOrder(EdCodTip, EdCodMrc);

    const std::pair<QToolButton *, QLineEdit *> botoes[] = {{bPsqSt1, EdCodSt1}, {bPsqCat, EdCodCat}, {bPsqTip, EdCodTip},
                                                            {bPsqMrc, EdCodMrc}, {bPsqGru, EdCodGru}, {bPsqSub, EdCodSub},
                                                            {bPsqPro, EdCodPro}};
    for (const auto &[botao, caixa] : botoes) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        // The button searches like F1 (contem false) but says that it was a button, which changes
        // the item search.
        QLineEdit *c = caixa;
        connectGuarded(botao, &QToolButton::clicked, this, [this, c] { pesquisa(c, false, true); });
    }

    // Installed after the base form's key preview, so it sees the keys first.
    m_enter = new EnterNaCaixa(this);
    qApp->installEventFilter(m_enter);
}

TfmPsqCod::~TfmPsqCod()
{
    // m_enter is a child and is deleted only later, by the QObject destructor. Until then it would
    // still receive the application's events and read boxes of a dialog already partly destroyed.
    qApp->removeEventFilter(m_enter);
}

QLineEdit *TfmPsqCod::caixaCodigo(const QString &nome)
{
    auto *ed = new QLineEdit(this);
    ed->setObjectName(nome);
    ed->setMaxLength(70);
    ed->setValidator(ValidadorMaiusculas(ed));
    // This is what brings the box's focus losses and keys to eventFilter; without it the box would
    // have no name reading, no F1 or F2 and no digit filter.
    ed->installEventFilter(this);
    return ed;
}

int TfmPsqCod::Executa() { return ModalRunner::exec(this); }

void TfmPsqCod::showEvent(QShowEvent *e)
{
    TfmShowPadrao::showEvent(e);
    if (m_preparado)
        return;
    // Set before the names are read, so that neither a second show nor an error in the middle
    // makes the preparation run again over what was typed since.
    m_preparado = true;
    // The names of the codes handed in are read here: an error shows and the dialog stays.
    Application::guard([&] {
        // Shows a code handed in as fixed: disabled, bold and filled. Returns false for a blank
        // code, which leaves the box open for typing and skips its name.
        const auto trava = [](QLineEdit *caixa, const QString &valor) {
            if (PsqCodVazio(valor))
                return false;
            caixa->setEnabled(false);
            QFont f = caixa->font();
            f.setBold(true);
            caixa->setFont(f);
            caixa->setText(valor);
            return true;
        };
        // The Exit methods of category, type and brand read the code from the box, so trava must
        // have filled it first. Group, subgroup and item are looked up from the members instead,
        // exactly as handed in, without the formatting that typed codes get.
        if (trava(EdCodCat, CodCat))
            EdCodCatExit();
        if (trava(EdCodTip, CodTip))
            EdCodTipExit();
        if (trava(EdCodMrc, CodMrc))
            EdCodMrcExit();
        if (trava(EdCodGru, CodGru))
            EdNomGru->setText(
                nomeSql(CodigosItemSql::NomeGrupo(), {CodGru}));
        if (trava(EdCodSub, CodSub))
            EdNomSub->setText(nomeSql(CodigosItemSql::NomeSubGrupo(), {CodGru, CodSub}));
        if (trava(EdCodPro, CodPro))
            EdDscPro->setText(nomeSql(CodigosItemSql::DescricaoDoItem(false), {CodGru, CodSub, CodPro}));
        // The list follows the focus order, so the cursor starts in the first box not locked. With
        // group and subgroup handed in, that is the item box.
        for (QLineEdit *c : {EdCodGru, EdCodSub, EdCodPro, EdCodSt1, EdCodCat, EdCodTip, EdCodMrc})
            if (c->isEnabled()) {
                c->setFocus();
                break;
            }
    });
}

// The typed codes are bound as text of the box's width (cast), so that a code longer than its
// column finds no row instead of failing the statement.
QString TfmPsqCod::nomeSql(const QString &sql, const QVariantList &valores)
{
    // Closes what an earlier call may have left open when it failed between its open and its
    // close; the statement is then replaced on a closed query.
    quSql->close();
    quSql->setSql(sql);
    // Values are bound by position, the first to the first name in paramNames, so callers must
    // list them in the statement's parameter order. The loop stops at the shorter of the two
    // lists.
    const QStringList params = quSql->paramNames();
    for (int i = 0; i < params.size() && i < valores.size(); ++i)
        quSql->setParam(params.at(i), valores.at(i));
    quSql->open();
    // The name is the first column of the first row; no row gives an empty text, which clears the
    // name box.
    const QString r = quSql->isEmpty() ? QString() : std::as_const(*quSql).field(0).asString();
    quSql->close();
    return r;
}

void TfmPsqCod::EdCodGruExit()
{
    if (PsqCodVazio(EdCodGru->text())) {
        EdNomGru->clear();
        return;
    }
    // The box is rewritten before the query, so the name is searched with the same padded code
    // that the person sees and that copiaCaixas later hands back.
    EdCodGru->setText(PreencheZeros(EdCodGru->text(), 3));
    EdNomGru->setText(nomeSql(CodigosItemSql::NomeGrupo(), {EdCodGru->text()}));
}

void TfmPsqCod::EdCodSubExit()
{
    if (PsqCodVazio(EdCodSub->text())) {
        EdNomSub->clear();
        return;
    }
    EdCodSub->setText(PreencheZeros(EdCodSub->text(), 4));
    // A subgroup is looked up by group and subgroup together, so the group box has to be filled
    // before this one is left for a name to be found.
    EdNomSub->setText(nomeSql(CodigosItemSql::NomeSubGrupo(), {EdCodGru->text(), EdCodSub->text()}));
}

void TfmPsqCod::EdCodProExit()
{
    if (!PsqCodVazio(EdCodPro->text())) {
        EdCodPro->setText(FormataCodigo(EdCodPro->text()));
        // With CodClp filled, the other form of the statement is used and CodClp goes in first:
        // four values, CodClp, group, subgroup, item. Without it there are three, starting at the
        // group. The flag and the list must change together, since nomeSql binds by position.
        const bool daClasse = !PsqCodVazio(CodClp);
        QVariantList valores;
        if (daClasse)
            valores << CodClp;
        valores << EdCodGru->text() << EdCodSub->text() << EdCodPro->text();
        EdDscPro->setText(nomeSql(CodigosItemSql::DescricaoDoItem(daClasse), valores));
    } else {
        EdDscPro->clear();
    }
    // These three members are renewed each time the item box is left, blank or not, while the
    // dialog is still open. The F2 searches for group and subgroup use them as filters.
    CodGru = EdCodGru->text();
    CodSub = EdCodSub->text();
    CodPro = EdCodPro->text();
}

namespace {
/// A code of an integer column: the name only when the box holds a whole number (a comma,
/// which the box admits, finds nothing).
bool PsqCodNumero(const QString &t, qint64 *n)
{
    // Blank text and "12,5" do not convert and give false; 2147483647 is accepted and 2147483648
    // is not. The number is written even on false, so callers may use it only when the answer is
    // true.
    bool ok = false;
    *n = t.trimmed().toLongLong(&ok);
    // Past the integer columns' range no row can have it (sent, the engine would refuse it).
    return ok && *n >= std::numeric_limits<qint32>::min() && *n <= std::numeric_limits<qint32>::max();
}
} // namespace

void TfmPsqCod::EdCodCatExit()
{
    // The condition is evaluated before the branch, so n is already filled when it is bound. A
    // blank or unusable code clears the name without running a query, and the code in the box
    // stays as typed.
    qint64 n = 0;
    EdNomCat->setText(PsqCodNumero(EdCodCat->text(), &n)
                          ? nomeSql(CodigosItemSql::NomeCategoria(), {n})
                          : QString());
}

void TfmPsqCod::EdCodTipExit()
{
    qint64 n = 0;
    EdNomTip->setText(PsqCodNumero(EdCodTip->text(), &n)
                          ? nomeSql(CodigosItemSql::NomeTipo(), {n})
                          : QString());
}

void TfmPsqCod::EdCodMrcExit()
{
    qint64 n = 0;
    EdNomMrc->setText(PsqCodNumero(EdCodMrc->text(), &n)
                          ? nomeSql(CodigosItemSql::NomeMarca(), {n})
                          : QString());
}

void TfmPsqCod::EdCodSt1Exit()
{
    // The origin code is bound as text, exactly as typed: it is neither converted to a number nor
    // padded.
    EdNomSt1->setText(PsqCodVazio(EdCodSt1->text())
                          ? QString()
                          : nomeSql(CodigosItemSql::NomeOrigem(), {EdCodSt1->text()}));
}

void TfmPsqCod::saida(QLineEdit *caixa)
{
    // The box is recognised by its pointer; a line edit that is none of the seven does nothing.
    if (caixa == EdCodGru)
        EdCodGruExit();
    else if (caixa == EdCodSub)
        EdCodSubExit();
    else if (caixa == EdCodPro)
        EdCodProExit();
    else if (caixa == EdCodCat)
        EdCodCatExit();
    else if (caixa == EdCodTip)
        EdCodTipExit();
    else if (caixa == EdCodMrc)
        EdCodMrcExit();
    else if (caixa == EdCodSt1)
        EdCodSt1Exit();
}

void TfmPsqCod::copiaCaixas()
{
    CodSt1 = EdCodSt1->text();
    CodCat = EdCodCat->text();
    CodTip = EdCodTip->text();
    CodMrc = EdCodMrc->text();
    CodGru = EdCodGru->text();
    CodSub = EdCodSub->text();
    CodPro = EdCodPro->text();
}

bool TfmPsqCod::eventFilter(QObject *watched, QEvent *event)
{
    auto *caixa = qobject_cast<QLineEdit *>(watched);
    if (!caixa)
        return TfmShowPadrao::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the dialog (not for another window).
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // A search form opening over the dialog or the box's context menu also takes the focus,
        // but the person has not finished with the box, so no name is read. The same goes for a
        // focus loss once the dialog is hidden.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && isVisible())
            Application::guard([this, caixa] { saida(caixa); }); // the name is read: its error shows here
        // The box must still get the event, to do its own work on losing the focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *e = static_cast<QKeyEvent *>(event);
    if (e->key() == Qt::Key_F1 || e->key() == Qt::Key_F2) {
        const bool contem = e->key() == Qt::Key_F2;
        Application::guard([this, caixa, contem] { pesquisa(caixa, contem, false); });
        return true;
    }
    // Every box but the item box takes only digits and the comma (Backspace is dropped too).
    const QString t = e->text();
    // Arrows, Home, End and the other function keys carry no text and pass. The item box is left
    // out because its codes may hold other characters.
    if (caixa != EdCodPro && !t.isEmpty()) {
        const QChar c = t.at(0);
        // These keys do carry text, such as a tab or carriage return character, and would be
        // dropped as non-digits if they were not listed. The limit of 128 is needed because
        // isDigit also accepts the digits of other scripts.
        const bool navegacao = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape
                               || e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab || e->key() == Qt::Key_Delete;
        if (!navegacao && !(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(','))
            return true;
    }
    return false;
}

void TfmPsqCod::pesquisa(QLineEdit *caixa, bool contem, bool botao)
{
    // An empty function given to DefineBusca turns the searches off: the keys and buttons then do
    // nothing.
    const BuscaCodigo &busca = PsqCodBusca();
    if (!busca)
        return;
    PedidoBuscaCodigo p;
    p.forma = contem ? QStringLiteral("TfmAuxPsq") : QStringLiteral("TfmAuxIni");
    QVariantHash &f = p.filtros;
    // Adds the numeric filters shared by the group, subgroup and item searches. It runs before the
    // search is called, so a box with an invalid number stops everything with the boxes unchanged.
    const auto catTipMrc = [&] {
        PsqCodInteiro(f, QStringLiteral("CodCat"), EdCodCat);
        PsqCodInteiro(f, QStringLiteral("CodTip"), EdCodTip);
        PsqCodInteiro(f, QStringLiteral("CodMrc"), EdCodMrc);
    };
    const auto seNaoVazio = [&](const QString &nome, const QString &valor) {
        if (!PsqCodVazio(valor))
            f.insert(nome, valor);
    };
    // The search form's fields, by name in any letter case.
    const auto campo = [](const QVariantHash &r, const char *nome) {
        // QHash finds keys only in their exact case, hence the walk through all of them. A missing
        // field comes back as an invalid QVariant, read as empty text or 0, which the branches
        // below take as nothing chosen.
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            if (it.key().compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                return it.value();
        return QVariant();
    };
    const auto texto = [&campo](const QVariantHash &r, const char *nome) { return campo(r, nome).toString(); };

    if (caixa == EdCodGru) {
        p.chave = QStringLiteral("G");
        // The initials search fixes CodClp at "1", whatever the dialog's own CodClp holds; the F2
        // search sends the dialog's value, and only when it is not blank.
        if (!contem) {
            f.insert(QStringLiteral("CodClp"), QStringLiteral("1"));
        } else {
            seNaoVazio(QStringLiteral("CodClp"), CodClp);
            seNaoVazio(QStringLiteral("CodGru"), CodGru);
        }
        catTipMrc();
        const QVariantHash r = busca(p, this);
        if (!PsqCodVazio(texto(r, "CodGru"))) {
            EdCodGru->setText(texto(r, "CodGru"));
            EdNomGru->setText(texto(r, "NomGru"));
        }
        // Done whether or not something was chosen. The buttons take no focus, so after a click
        // made from another box this call moves the focus and that box's Exit method runs.
        EdCodGru->setFocus();
    } else if (caixa == EdCodSub) {
        p.chave = QStringLiteral("S");
        seNaoVazio(QStringLiteral("CodGru"), EdCodGru->text());
        if (!contem) {
            f.insert(QStringLiteral("CodClp"), QStringLiteral("1"));
        } else {
            seNaoVazio(QStringLiteral("CodClp"), CodClp);
            // insert replaces the value of an existing key: with "005" in the group box and "010"
            // in CodGru, the F2 search receives "010".
            seNaoVazio(QStringLiteral("CodGru"), CodGru);
            seNaoVazio(QStringLiteral("CodSub"), CodSub);
        }
        catTipMrc();
        const QVariantHash r = busca(p, this);
        // The code that tells whether a row was chosen depends on the form: CodSub after F2,
        // CodGru after F1 or the button. When it is blank, the boxes keep what they had.
        if (!PsqCodVazio(texto(r, contem ? "CodSub" : "CodGru"))) {
            EdCodGru->setText(texto(r, "CodGru"));
            EdCodSub->setText(texto(r, "CodSub"));
            EdNomSub->setText(texto(r, "NomSub"));
        }
        EdCodSub->setFocus();
    } else if (caixa == EdCodPro) {
        p.chave = QStringLiteral("I");
        if (!contem) {
            f.insert(QStringLiteral("CodClp"), QStringLiteral("1"));
            // Group and subgroup are sent here even when blank, unlike in the F2 branch, where a
            // blank box adds no filter.
            f.insert(QStringLiteral("CodGru"), EdCodGru->text());
            f.insert(QStringLiteral("CodSub"), EdCodSub->text());
            // Only the button narrows the items by origin; F1 ignores what the origin box holds.
            if (botao && !EdCodSt1->text().isEmpty() && !PsqCodVazio(EdCodSt1->text()))
                f.insert(QStringLiteral("CodSt1"), EdCodSt1->text());
        } else {
            seNaoVazio(QStringLiteral("CodGru"), EdCodGru->text());
            seNaoVazio(QStringLiteral("CodSub"), EdCodSub->text());
            seNaoVazio(QStringLiteral("CodClp"), CodClp);
        }
        catTipMrc();
        const QVariantHash r = busca(p, this);
        if (!PsqCodVazio(texto(r, "CodGru"))) {
            EdCodGru->setText(texto(r, "CodGru"));
            EdCodSub->setText(texto(r, "CodSub"));
            EdCodPro->setText(texto(r, "CodPro"));
            EdDscPro->setText(texto(r, "DscPro"));
        }
        EdCodPro->setFocus();
        // After F1 or F2 the code is formatted, its description read again and the members updated
        // at once. After the button this waits until the item box, which now has the focus, is
        // left.
        if (!botao && !PsqCodVazio(EdCodPro->text()))
            EdCodProExit();
    } else if (caixa == EdCodCat) {
        p.chave = QStringLiteral("Categoria");
        const QVariantHash r = busca(p, this);
        // Numeric codes count as chosen only above zero, so a missing or blank field leaves the
        // box alone. Writing the number back also drops leading zeros: "007" becomes "7".
        if (campo(r, "CodCat").toLongLong() > 0) {
            EdNomCat->setText(texto(r, "NomCat"));
            EdCodCat->setText(QString::number(campo(r, "CodCat").toLongLong()));
        }
        EdCodCat->setFocus();
    } else if (caixa == EdCodTip) {
        p.chave = QStringLiteral("Tipo");
        // The type search is narrowed by the category, and the brand search below by category and
        // type; the category search has no filter.
        PsqCodInteiro(f, QStringLiteral("CodCat"), EdCodCat);
        const QVariantHash r = busca(p, this);
        if (campo(r, "CodTip").toLongLong() > 0) {
            EdNomTip->setText(texto(r, "NomTip"));
            EdCodTip->setText(QString::number(campo(r, "CodTip").toLongLong()));
        }
        EdCodTip->setFocus();
    } else if (caixa == EdCodMrc) {
        p.chave = QStringLiteral("Marca");
        PsqCodInteiro(f, QStringLiteral("CodCat"), EdCodCat);
        PsqCodInteiro(f, QStringLiteral("CodTip"), EdCodTip);
        const QVariantHash r = busca(p, this);
        if (campo(r, "CodMrc").toLongLong() > 0) {
            EdNomMrc->setText(texto(r, "NomMrc"));
            EdCodMrc->setText(QString::number(campo(r, "CodMrc").toLongLong()));
        }
        EdCodMrc->setFocus();
    } else if (caixa == EdCodSt1) {
        p.chave = QStringLiteral("ORIGEM");
        const QVariantHash r = busca(p, this);
        // The origin is a text code, so it is tested for being empty and copied as it came, not
        // compared with zero.
        if (!texto(r, "CodSt1").isEmpty()) {
            EdNomSt1->setText(texto(r, "NomSt1"));
            EdCodSt1->setText(texto(r, "CodSt1"));
        }
        EdCodSt1->setFocus();
    }
}
