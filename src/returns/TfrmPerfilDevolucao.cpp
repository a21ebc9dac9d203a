/*
 * Builds the filter form of the returned items report on top of TfmRelatorioGrade, which works
 * from PerfilDevolucao::declaracao(). The constructor ties the form's fields to the filter boxes
 * and adds the search buttons, the name boxes and the state list. Leaving a code box looks up its
 * name, while F1, F2 or the button open a search that fills the same boxes. Subgroup and item are
 * looked up under the codes in the other boxes, so the codes are best filled from class down to
 * item. When the filter is gathered, completaFiltro adds the chosen state.
 */
#include "returns/TfrmPerfilDevolucao.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "controls/Mensagens.h"
#include "lookup/TfmAuxPesquisa.h"
#include "platform/db/Database.h"
#include "platform/widgets/Application.h"

namespace {
// The exit handlers take an empty answer as "not found", so a row whose name is blank is refused
// too.
QString pfNome(const QString &sql, const QVariantMap &p)
{
    return Database::cleaned(Database::scalar(sql, p)).toString().trimmed();
}
} // namespace

TfrmPerfilDevolucao::TfrmPerfilDevolucao(QWidget *parent) : TfmRelatorioGrade(PerfilDevolucao::declaracao(), parent)
{
    setObjectName(QStringLiteral("frmPerfilDevolucao"));
    resize(1080, 640);
    bPesquisa = bSelecionar;
    bImprime = bImprimir;
    perfilDevolucao = consulta;
    dsPerfilDevolucao = fonte;
    grDevolucao = grRelatorio;

    QGridLayout *g = gradeFiltros();
    QWidget *gb = g->parentWidget();
    // Sets the form's pointers by filter key, and the keys must be those of the declaration. The
    // fields start as null, so this and the codigoDoFiltro calls have to come before any line that
    // uses a box.
    ligaCaixas("NUMNFS", edNumNfs, "NUMRES", edNumRes, "NRONFS", edNroNfs, "NFSCLI", edNfsCli, "CODCLP", EdCodClp,
               "CODGRU", EdCodGru, "CODSUB", EdCodSub, "CODPRO", EdCodPro, "DTEDEV1", EdDteDev1, "DTEDEV2", EdDteDev2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdCodEmp, EdPsqApeEmp, SpeedButton1);
    codigoDoFiltro(QStringLiteral("CODCLI"), EdCodCli, EdNomCli, bPsqCli);
    clienteDoUsuario(EdCodCli);
    bPsqCli->setToolTip(QStringLiteral("Pesquisar Clientes Existentes"));
    EdCodClp->setMaxLength(1);
    // These three lengths are the widths PerfilDevolucao::completaCodigo pads to; change them
    // together.
    EdCodGru->setMaxLength(3);
    EdCodSub->setMaxLength(4);
    EdCodPro->setMaxLength(5);
    // The item codes: a lookup button and the name beside each box.
    struct Item
    {
        QLineEdit *caixa;
        // The code box already exists and is held directly. The name box and the button are made
        // in the loop below, so the table holds the addresses of the form's fields that will
        // receive them.
        QLineEdit **nome;
        QPushButton **botao;
        const char *objNome;
        const char *objBotao;
        const char *dica;
    };
    const Item itens[] = {
        {EdCodClp, &EdNomClp, &BbPsqClp, "EdNomClp", "BbPsqClp", "Pesquisar Classificações de Itens Existentes"},
        {EdCodGru, &EdNomGru, &BbPsqGru, "EdNomGru", "BbPsqGru", "Pesquisar Grupos Existentes"},
        {EdCodSub, &EdNomSub, &BbPsqSub, "EdNomSub", "BbPsqSub", "Pesquisar Sub-Grupos Existentes"},
        {EdCodPro, &EdNomPro, &BbPsqPro, "EdNomPro", "BbPsqPro", "Pesquisar Itens Existentes"},
    };
    for (const Item &it : itens) {
        int linha = 0, coluna = 0, rs = 0, cs = 0;
        // The new widgets are placed from the cell of the code box: with the box in column 1, the
        // button goes to column 2 and the name spans columns 3 and 4.
        g->getItemPosition(g->indexOf(it.caixa), &linha, &coluna, &rs, &cs);
        auto *b = new QPushButton(QStringLiteral("..."), gb);
        b->setObjectName(QString::fromLatin1(it.objBotao));
        b->setToolTip(QString::fromUtf8(it.dica));
        // A click must not take the focus from the code box: that would fire editingFinished and
        // report a half-typed code as not found before the search opens.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMaximumWidth(28);
        *it.botao = b;
        *it.nome = campoTexto(gb, it.objNome, true);
        g->addWidget(b, linha, coluna + 1);
        g->addWidget(*it.nome, linha, coluna + 2, 1, 2);
        it.caixa->installEventFilter(this);
        // The lambda outlives the table, which ends with the constructor, so it captures the box
        // pointer by value and not the table's entry.
        QLineEdit *caixa = it.caixa;
        connectGuarded(b, &QPushButton::clicked, this, [this, caixa] { pesquisaItem(caixa, Qt::Key_F1); });
    }
    // The state list on the row of the buttons.
    g->addWidget(new QLabel(QStringLiteral("Status da Devolução"), gb), linhaBotoes(), 0);
    EdSitDev = new QComboBox(gb);
    EdSitDev->setObjectName(QStringLiteral("EdSitDev"));
    EdSitDev->addItems(PerfilDevolucao::situacoes());
    g->addWidget(EdSitDev, linhaBotoes(), 1);

    connectGuarded(EdCodClp, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodClpExit);
    connectGuarded(EdCodGru, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodGruExit);
    connectGuarded(EdCodSub, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodSubExit);
    connectGuarded(EdCodPro, &QLineEdit::editingFinished, this, &TfrmPerfilDevolucao::EdCodProExit);
    FormCreate();
}

TfrmPerfilDevolucao::~TfrmPerfilDevolucao() = default;

// Hands over the state list, which this form made itself. The call also pads the codes again,
// which covers a selection started before a code box was left.
void TfrmPerfilDevolucao::completaFiltro(FiltroRelatorio &f) const { PerfilDevolucao::completa(f, EdSitDev->currentText()); }

// The class code is a single character, so it needs no padding. A blank box only clears the name
// and is no error, as the filter is optional.
void TfrmPerfilDevolucao::EdCodClpExit()
{
    const QString cod = EdCodClp->text().trimmed();
    if (cod.isEmpty()) {
        EdNomClp->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomClp From EstClp Where CodClp = :C"), {{QStringLiteral("C"), cod}});
    // The name is written before the test, so an unknown code does not keep the name of the
    // previous one beside it.
    EdNomClp->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Classificação Informada não Encontrada."), EdCodClp);
}

void TfrmPerfilDevolucao::EdCodGruExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODGRU"), EdCodGru->text());
    // The padded code goes back to the box, so a typed "7" shows as "007", which is also the form
    // used in the query.
    EdCodGru->setText(cod);
    if (cod.isEmpty()) {
        EdNomGru->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomGru From EstGru Where CodGru = :G"), {{QStringLiteral("G"), cod}});
    EdNomGru->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Grupo Informado não Encontrado."), EdCodGru);
}

// The same steps as for the group, but the code is searched inside the group in EdCodGru. The
// group therefore has to be right before the subgroup can be found.
void TfrmPerfilDevolucao::EdCodSubExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODSUB"), EdCodSub->text());
    EdCodSub->setText(cod);
    if (cod.isEmpty()) {
        EdNomSub->clear();
        return;
    }
    const QString nome = pfNome(QStringLiteral("Select NomSub From EstSub Where CodGru = :G and CodSub = :S"),
                                {{QStringLiteral("G"), EdCodGru->text().trimmed()}, {QStringLiteral("S"), cod}});
    EdNomSub->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("SubGrupo Informado não Encontrado."), EdCodSub);
}

// An item is identified by all four codes together, such as class 1, group 007, subgroup 0012 and
// item 00045. Only the item's own code is padded here; the others are read as their boxes hold
// them.
void TfrmPerfilDevolucao::EdCodProExit()
{
    const QString cod = PerfilDevolucao::completaCodigo(QStringLiteral("CODPRO"), EdCodPro->text());
    EdCodPro->setText(cod);
    if (cod.isEmpty()) {
        EdNomPro->clear();
        return;
    }
    const QString nome =
        pfNome(QStringLiteral("Select DscPro From EstPro Where CodClp = :CodClp and CodGru = :CodGru and CodSub = :CodSub"
                              " and CodPro = :CodPro"),
               {{QStringLiteral("CodClp"), EdCodClp->text().trimmed()}, {QStringLiteral("CodGru"), EdCodGru->text().trimmed()},
                {QStringLiteral("CodSub"), EdCodSub->text().trimmed()}, {QStringLiteral("CodPro"), cod}});
    EdNomPro->setText(nome);
    if (nome.isEmpty())
        ErroNoCampo(QStringLiteral("Item Informado não Encontrado."), EdCodPro);
}

// Serves the four boxes with one search: the box decides the search key, which codes are taken
// back and where the focus goes next. A box other than class, group or subgroup is treated as the
// item.
void TfrmPerfilDevolucao::pesquisaItem(QLineEdit *caixa, int tecla)
{
    const QString chave = caixa == EdCodClp   ? QStringLiteral("CLS")
                          : caixa == EdCodGru ? QStringLiteral("G")
                          : caixa == EdCodSub ? QStringLiteral("S")
                                              : QStringLiteral("I");
    // Set inside the result callback, which captures it by reference. The code relies on the
    // callback having run, if at all, before PesquisaPorTecla returns.
    bool escolheu = false;
    PesquisaPorTecla(
        tecla, this, chave,
        [this](CamposAuxPesquisa &c) {
            c.CodClp = EdCodClp->text().trimmed();
            c.CodGru = EdCodGru->text().trimmed();
            c.CodSub = EdCodSub->text().trimmed();
        },
        [&](const CamposAuxPesquisa &c) {
            if (caixa == EdCodClp) {
                // The single "=" is meant: it records whether a class came back and tests it at
                // once.
                if ((escolheu = !c.CodClp.trimmed().isEmpty())) {
                    EdCodClp->setText(c.CodClp.trimmed());
                    EdNomClp->setText(c.NomClp.trimmed());
                }
                return;
            }
            if (caixa == EdCodSub ? c.CodSub.trimmed().isEmpty()
                                  : caixa == EdCodPro ? c.CodPro.trimmed().isEmpty() : c.CodGru.trimmed().isEmpty())
                return;
            // Only the code of the box's own level tells whether something was chosen; when it is
            // empty, the boxes stay as they were.
            escolheu = true;
            // The levels above the chosen one are written too, so the codes stay consistent: a
            // subgroup brings its group, and an item brings group and subgroup.
            EdCodGru->setText(c.CodGru.trimmed());
            EdNomGru->setText(c.NomGru.trimmed());
            if (caixa == EdCodGru)
                return;
            EdCodSub->setText(c.CodSub.trimmed());
            EdNomSub->setText(c.NomSub.trimmed());
            if (caixa == EdCodSub)
                return;
            // A result without a class leaves the class typed by the user in place.
            if (!c.CodClp.trimmed().isEmpty()) {
                EdCodClp->setText(c.CodClp.trimmed());
                EdNomClp->setText(c.NomClp.trimmed());
            }
            EdCodPro->setText(c.CodPro.trimmed());
            EdNomPro->setText(c.DscPro.trimmed());
        });
    if (!escolheu) {
        caixa->setFocus();
        return;
    }
    // On to the next box once a code was chosen.
    QWidget *proximo = caixa == EdCodClp ? static_cast<QWidget *>(EdCodGru)
                       : caixa == EdCodGru ? static_cast<QWidget *>(EdCodSub)
                       : caixa == EdCodSub ? static_cast<QWidget *>(EdCodPro)
                                           : static_cast<QWidget *>(EdDteDev1);
    proximo->setFocus();
}

bool TfrmPerfilDevolucao::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        auto *caixa = qobject_cast<QLineEdit *>(o);
        if ((k->key() == Qt::Key_F1 || k->key() == Qt::Key_F2) && caixa
            && (caixa == EdCodClp || caixa == EdCodGru || caixa == EdCodSub || caixa == EdCodPro)) {
            const int tecla = k->key();
            // F2 on the class box starts no search, yet the key is still consumed below. The guard
            // is needed because an exception must not escape through Qt's event delivery.
            if (!(caixa == EdCodClp && tecla == Qt::Key_F2))
                Application::guard([this, caixa, tecla] { pesquisaItem(caixa, tecla); });
            return true;
        }
    }
    return TfmRelatorioGrade::eventFilter(o, e);
}

void TfrmPerfilDevolucao::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Calls TfmPadrao directly and so passes over any key handling of TfmRelatorioGrade, the
    // immediate base.
    TfmPadrao::keyPressEvent(e);
}
