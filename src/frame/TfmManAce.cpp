/*
 * Edits the access rights of user groups in a master and detail pair of grids. Selecting a group
 * reopens the rights query for it, and the drop-down of the rights column writes the chosen kind
 * into that query's cached updates. The first edit locks the group grid and enables the save and
 * cancel buttons, and FimDaAlteracao undoes this after either of them. Around each reopening,
 * beforeClose and afterOpen carry the current transaction over to the next group.
 */
#include "frame/TfmManAce.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "controls/PintaDegrade.h"
#include "frame/Direitos.h"
#include "frame/RegistroApp.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "services/Globais.h"

// The tag is trimmed before the lookup, so a padded column value still matches: Pedidos with "PED
// " gives "Pedidos ( Comercial )". A tag missing from the table yields an empty string from
// QHash::value, leaving nomTra alone.
QString DescricaoTransacao(const QString &nomTra, const QString &tipOut)
{
    static const QHash<QString, QString> areas{
        {QStringLiteral("PCP"), QStringLiteral(" ( PCP )")},
        {QStringLiteral("CFG"), QStringLiteral(" ( Geral )")},
        {QStringLiteral("FAT"), QStringLiteral(" ( Fatura )")},
        {QStringLiteral("CMP"), QStringLiteral(" ( Compras )")},
        {QStringLiteral("EST"), QStringLiteral(" ( Estoque )")},
        {QStringLiteral("REL"), QStringLiteral(" ( Gerencia )")},
        {QStringLiteral("COB"), QStringLiteral(" ( Cobranca )")},
        {QStringLiteral("EXP"), QStringLiteral(" ( Expedicao )")},
        {QStringLiteral("PED"), QStringLiteral(" ( Comercial )")},
        {QStringLiteral("ROM"), QStringLiteral(" ( Romaneios )")},
        {QStringLiteral("FIN"), QStringLiteral(" ( Financeiro )")},
        {QStringLiteral("LOJ"), QStringLiteral(" ( Frente Loja )")},
    };
    return nomTra + areas.value(tipOut.trimmed());
}

// Sets the statement without opening the query; CodGUs must stay among the columns because the
// rights query takes it from here as its master field.
void PreparaGrupos(Query &quGrupos)
{
    quGrupos.setSql(QStringLiteral("Select * From GerGUs\nWhere CodGUs <> 1\nOrder by CodGUs"));
}

void PreparaAcessos(Query &quAcessos)
{
    // The LEFT JOIN keeps a rights row even when GerTra has no matching transaction; its
    // description, tag and sequence are then null. CodTra and TipTra are both needed for the
    // match, as the same code may occur in more than one module.
    quAcessos.setSql(QStringLiteral("Select GerAce.*,\n"
                                    "GerTra.NomTra,\n"
                                    "GerTra.MenTra,\n"
                                    "GerTra.AceDef,\n"
                                    "GerTra.SeqTra,\n"
                                    "GerTra.OutTra,\n"
                                    "GerTra.TipOut\n"
                                    "From GerAce LEFT JOIN GerTra ON (GerAce.CodTra = GerTra.CodTra)\n"
                                    "AND (GerAce.TipTra = GerTra.TipTra)\n"
                                    "Where GerAce.TipTra = :TipTra\n"
                                    "and GerAce.CodGUs = :CodGUs\n"
                                    "Order by GerTra.SeqTra"));
    // Edited rows stay in memory until applyUpdates or cancelUpdates, which is what lets the form
    // discard them.
    quAcessos.setCachedUpdates(true);
    quAcessos.setKeyFields(QStringLiteral("CODGUS;CODTRA;TIPTRA"));
    // The joined GerTra columns are left out, since the statement can write GerAce alone. The OLD_
    // parameters find the row by the key it had when it was fetched.
    quAcessos.setModifySql(QStringLiteral("update GerAce\n"
                                          "set\n"
                                          "TIPACE = :TIPACE,\n"
                                          "FLGTRG = :FLGTRG\n"
                                          "where\n"
                                          "CODGUS = :OLD_CODGUS and\n"
                                          "CODTRA = :OLD_CODTRA and\n"
                                          "TIPTRA = :OLD_TIPTRA"));
}

namespace {

/// The description column: NomTra with the area of TipOut.
class DelegateDescricao : public QStyledItemDelegate
{
public:
    // The query is borrowed, not owned, and has to outlive the painting of the grid.
    DelegateDescricao(Query *acessos, QObject *parent) : QStyledItemDelegate(parent), m_acessos(acessos) {}

protected:
    // Changes the painted text alone; the NOMTRA value held by the query stays as it was read. The
    // model row is used directly as the query's row number, so the two must run in step.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const Field *nomTra = m_acessos->findField(QStringLiteral("NOMTRA"));
        const Field *tipOut = m_acessos->findField(QStringLiteral("TIPOUT"));
        // When the fields are absent or have no position in the result, the text set by the base
        // class stays.
        if (!nomTra || !tipOut || nomTra->index() < 0 || tipOut->index() < 0)
            return;
        option->text = DescricaoTransacao(m_acessos->valueAt(index.row(), nomTra->index()).toString().trimmed(),
                                          m_acessos->valueAt(index.row(), tipOut->index()).toString());
    }

private:
    Query *m_acessos;
};

/// The rights column: a drop-down list of the kinds the transaction allows.
class DelegateDireitos : public QStyledItemDelegate
{
public:
    DelegateDireitos(Query *acessos, QObject *parent) : QStyledItemDelegate(parent), m_acessos(acessos) {}

    // The list depends on the row: the transaction code of that row selects the kinds on offer, so
    // two rows may show different choices.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        auto *cb = new QComboBox(parent);
        cb->setObjectName(QStringLiteral("cbTipAce"));
        const Field *codTra = m_acessos->findField(QStringLiteral("CODTRA"));
        const QString codigo =
            codTra && codTra->index() >= 0 ? m_acessos->valueAt(index.row(), codTra->index()).toString() : QString();
        cb->addItems(TiposAcessoDaTransacao(codigo));
        // createEditor is const while emitting commitData is not, hence the cast.
        auto *self = const_cast<DelegateDireitos *>(this);
        // activated fires on the person's own choice and not on setCurrentIndex. Committing at
        // once puts the value in the query without waiting for the editor to lose focus, so the
        // save button reacts immediately.
        connectGuarded(cb, &QComboBox::activated, self, [self, cb] { emit self->commitData(cb); });
        return cb;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *cb = static_cast<QComboBox *>(editor);
        // findText gives -1 for a stored kind that is not in the list; the box then shows no
        // selection and setModelData leaves the row alone.
        cb->setCurrentIndex(cb->findText(index.data(Qt::EditRole).toString().trimmed()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        auto *cb = static_cast<QComboBox *>(editor);
        // Writing an equal value would put the row in edit state just because its editor was
        // opened and closed. The stored text is trimmed so that padding does not count as a
        // difference.
        if (cb->currentIndex() >= 0 && cb->currentText() != index.data(Qt::EditRole).toString().trimmed())
            model->setData(index, cb->currentText(), Qt::EditRole);
    }

private:
    Query *m_acessos;
};

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

} // namespace

TfmManAce::TfmManAce(QWidget *parent) : TfmPadrao(parent)
{
    setObjectName(QStringLiteral("fmManAce"));
    setWindowTitle(QStringLiteral("Acessos"));
    // The form frees itself when closed, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true; // Esc leaves the form, as in the other forms of the menu
    resize(760, 480);

    quGrupos = new Query(this, QStringLiteral("quGrupos"));
    PreparaGrupos(*quGrupos);
    quAcessos = new Query(this, QStringLiteral("quAcessos"));
    PreparaAcessos(*quAcessos);
    // The rights follow the selected group; the base form opens the groups first.
    quAcessos->setParam(QStringLiteral("TipTra"), ContextoAtual().modulo);
    // The master link supplies the CodGUs parameter from the current group and reopens the rights
    // when it changes.
    quAcessos->setMaster(quGrupos, QStringLiteral("CODGUS"));
    // TIPACE is absent from this list and so stays editable, as the rights column requires.
    for (const char *c : {"CODGUS", "CODTRA", "TIPTRA", "FLGTRG", "NOMTRA", "MENTRA", "ACEDEF", "SEQTRA", "OUTTRA",
                          "TIPOUT"})
        quAcessos->field(QString::fromLatin1(c)).setReadOnly(true);
    dsGrupos = new DataSource(this, quGrupos, QStringLiteral("dsGrupos"));
    dsAcessos = new DataSource(this, quAcessos, QStringLiteral("dsAcessos"));

    auto *layout = new QVBoxLayout(this);
    auto *pbCabecalho = new CabecalhoDegrade(this);
    pbCabecalho->setObjectName(QStringLiteral("pbCabecalho"));
    pbCabecalho->setFixedHeight(40);
    layout->addWidget(pbCabecalho);
    auto *centro = new QHBoxLayout;

    auto *gbGrupos = new QGroupBox(QStringLiteral("Grupo de Usuários"), this);
    auto *lGrupos = new QVBoxLayout(gbGrupos);
    dbgGrupos = new DbGrid(gbGrupos);
    dbgGrupos->setObjectName(QStringLiteral("dbgGrupos"));
    dbgGrupos->setDataSource(dsGrupos);
    dbgGrupos->setColumns({{QStringLiteral("NOMGUS"), QStringLiteral("Descrição"), 200},
                           {QStringLiteral("CODGUS"), QStringLiteral("Código"), 60}});
    dbgGrupos->setStretchColumn(0);
    dbgGrupos->setReadOnlyRows();
    dbgGrupos->setSelectionMode(QAbstractItemView::SingleSelection);
    lGrupos->addWidget(dbgGrupos);
    centro->addWidget(gbGrupos, 2);

    auto *gbAcessos = new QGroupBox(QStringLiteral("Acessos"), this);
    auto *lAcessos = new QVBoxLayout(gbAcessos);
    dbgAcessos = new DbGrid(gbAcessos);
    dbgAcessos->setObjectName(QStringLiteral("dbgAcessos"));
    dbgAcessos->setDataSource(dsAcessos);
    dbgAcessos->setColumns({{QStringLiteral("NOMTRA"), QStringLiteral("Descrição do Programa"), 320},
                            {QStringLiteral("TIPACE"), QStringLiteral("Direitos"), 150}});
    dbgAcessos->setStretchColumn(0);
    // The delegate numbers follow the order given to setColumns, 0 for NOMTRA and 1 for TIPACE, so
    // reordering the columns means changing them here too. The view does not take ownership of
    // delegates; the grid passed as parent frees them.
    dbgAcessos->setItemDelegateForColumn(0, new DelegateDescricao(quAcessos, dbgAcessos));
    dbgAcessos->setItemDelegateForColumn(1, new DelegateDireitos(quAcessos, dbgAcessos));
    // A cell opens its editor as soon as it becomes current or is clicked, so the drop-down needs
    // no extra key or double click.
    dbgAcessos->setEditTriggers(QAbstractItemView::AllEditTriggers);
    lAcessos->addWidget(dbgAcessos);
    centro->addWidget(gbAcessos, 3);
    layout->addLayout(centro, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    bGravar = botao(this, "bGravar", QStringLiteral("&Gravar"));
    bCancelar = botao(this, "bCancelar", QStringLiteral("&Cancelar"));
    bFechar = botao(this, "bFechar", QStringLiteral("&Fechar"));
    // Nothing is pending yet; quAcessosStateChange enables both buttons on the first edit.
    bGravar->setEnabled(false);
    bCancelar->setEnabled(false);
    botoes->addWidget(bGravar);
    botoes->addWidget(bCancelar);
    botoes->addWidget(bFechar);
    layout->addLayout(botoes);

    connectGuarded(bGravar, &QPushButton::clicked, this, &TfmManAce::bGravarClick);
    connectGuarded(bCancelar, &QPushButton::clicked, this, &TfmManAce::bCancelarClick);
    connectGuarded(bFechar, &QPushButton::clicked, this, &TfmManAce::bFecharClick);
    connectGuarded(quAcessos, &Query::stateChanged, this, &TfmManAce::quAcessosStateChange);
    // Another group: the row of the same transaction stays current.
    quAcessos->beforeClose = [this](Query &q) {
        // Cleared first, so that closing an empty list does not leave the key of an earlier group
        // behind.
        m_codTra.clear();
        m_tipTra.clear();
        if (!q.isEmpty()) {
            m_codTra = q.value(QStringLiteral("CODTRA")).toString().trimmed();
            m_tipTra = q.value(QStringLiteral("TIPTRA")).toString().trimmed();
        }
    };
    quAcessos->afterOpen = [this](Query &q) {
        // With no remembered code the query stays on its first row. The partial match allows for
        // the values having been trimmed when they were kept.
        if (!m_codTra.isEmpty())
            q.locate(QStringLiteral("CODTRA;TIPTRA"), QVariantList{m_codTra, m_tipTra}, Query::PartialKey);
    };

    // Comes after the parameter, the master link and the handlers, since the queries opened from
    // the base form depend on them.
    FormCreate();
}

TfmManAce::~TfmManAce() = default;

void TfmManAce::showEvent(QShowEvent *e)
{
    TfmPadrao::showEvent(e);
    // A spontaneous event comes from the window system, such as a restore after minimising; the
    // focus then stays where the person left it.
    if (e->spontaneous())
        return;
    dbgGrupos->setFocus();
}

// Reacts to the start of an edit alone. A return to browsing is ignored because a posted row is
// still waiting in the cache, so the buttons must stay enabled.
void TfmManAce::quAcessosStateChange()
{
    if (quAcessos->state() != Query::Edit && quAcessos->state() != Query::Insert)
        return;
    // Moving to another group would close the rights query while it holds unsaved changes.
    dbgGrupos->setEnabled(false);
    bGravar->setEnabled(true);
    bCancelar->setEnabled(true);
}

// Puts the form back in its resting state. The grid is enabled before it gets the focus, as a
// disabled widget cannot take it.
void TfmManAce::FimDaAlteracao()
{
    bGravar->setEnabled(false);
    bCancelar->setEnabled(false);
    dbgGrupos->setEnabled(true);
    dbgGrupos->setFocus();
}

void TfmManAce::bGravarClick()
{
    // The groups and their rights are written in one transaction.
    quGrupos->applyUpdates();
    FimDaAlteracao();
}

void TfmManAce::bCancelarClick()
{
    quAcessos->cancelUpdates();
    FimDaAlteracao();
}

void TfmManAce::bFecharClick()
{
    // The pending changes are dropped before close, which also leads to the deletion of the form.
    quAcessos->cancelUpdates();
    close();
}

void RegistraFormulariosAcesso() { RegistraFormulariosApp(); }
