/*
 * Shows the issued notes in one read-only grid and fills it from the filter boxes. The constructor
 * builds the widgets, proposes a starting company and opens the list once. After that, selecting
 * turns the boxes into a new m_filtro, while updating reads again with the m_filtro already kept,
 * so boxes edited since the last selection do not count in an update. Each reading goes through
 * ControleNFe::abre on the same q_local, which feeds the grid through ds_local.
 */
#include "sending/TfmControle_NFE.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "controls/PintaDegrade.h"
#include "controls/ThGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/DateEdit.h"
#include "sending/ControleNFe.h"

TfmControle_NFE::TfmControle_NFE(QWidget *parent) : TfmListaFiltrada(parent)
{
    setObjectName(QStringLiteral("fmControle_NFE"));
    setWindowTitle(QStringLiteral("Controle de Notas Fiscais Eletrônicas"));
    // Closing the form also deletes it, so a pointer kept elsewhere is no longer valid after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    EscFecha = true;

    q_local = new Query(this, QStringLiteral("q_local"));
    q_local->setTag(99); // opened by the form itself, with its filters
    ds_local = new DataSource(this, q_local, QStringLiteral("ds_local"));

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 4, 6, 4);
    auto *cab = new CabecalhoDegrade(this);
    cab->setObjectName(QStringLiteral("PaintBox"));
    cab->setFixedHeight(8);
    raiz->addWidget(cab);

    QGridLayout *g = nullptr;
    QGroupBox *filtro = montaFiltros(ControleNFe::lista(), &g);
    ligaCaixas("NRONFS", EdPsqNroNfs, "DTENFE1", EdPsqDteNfe1, "DTENFE2", EdPsqDteNfe2);
    codigoDoFiltro(QStringLiteral("CODEMP"), EdPsqCodEmp, EdPsqApeEmp, BbPsqEmp);
    // The first free row below the declared filters: with rows 0 to 2 taken, the type box and the
    // select button go into row 3.
    const int r = g->rowCount();
    EdPsqTipo = new QComboBox(filtro);
    EdPsqTipo->setObjectName(QStringLiteral("EdPsqTipo"));
    EdPsqTipo->addItems(ControleNFe::tipos());
    g->addWidget(new QLabel(QStringLiteral("Tipo:"), filtro), r, 0);
    g->addWidget(EdPsqTipo, r, 1);
    bSelecionar = new QPushButton(QStringLiteral("&Selecionar"), filtro);
    bSelecionar->setObjectName(QStringLiteral("bSelecionar"));
    bSelecionar->setDefault(true);
    g->addWidget(bSelecionar, r, 3);
    raiz->addWidget(filtro);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    auto *aba = new QWidget(PageControl);
    auto *la = new QVBoxLayout(aba);
    grid = new ThGrid(aba);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setDataSource(ds_local);
    grid->setReadOnlyRows();
    colunasDeclaradas(ControleNFe::lista(), grid, q_local);
    la->addWidget(grid);
    PageControl->addTab(aba, QStringLiteral("Notas Fiscais"));
    raiz->addWidget(PageControl, 1);
    defineLista(q_local, grid, windowTitle());

    auto *barra = new QHBoxLayout;
    bIncluir = new QPushButton(QStringLiteral("F4 - Emitir nota fiscal"), this);
    bIncluir->setObjectName(QStringLiteral("bIncluir"));
    bIncluir->hide();
    Atualizar = new QPushButton(QStringLiteral("&Atualizar informações"), this);
    Atualizar->setObjectName(QStringLiteral("Atualizar"));
    Atualizar->setAutoDefault(false);
    barra->addWidget(bIncluir);
    barra->addStretch();
    barra->addWidget(Atualizar);
    raiz->addLayout(barra);
    resize(1120, 600);

    connectGuarded(bSelecionar, &QPushButton::clicked, this, &TfmControle_NFE::bSelecionarClick);
    connectGuarded(Atualizar, &QPushButton::clicked, this, &TfmControle_NFE::AtualizarClick);

    FormCreate();
    // The login's company at first, or the restricted mode's own (any other, or all of the
    // login's, by the filter).
    const int empresa = contexto().modoRestrito() && contexto().seqImp > 0 ? contexto().seqImp : contexto().codEmp;
    // With seqImp 3 and codEmp 1 the restricted mode starts at company 3; with seqImp 0 it falls
    // back to 1. A result of 0 leaves both company boxes as they are. The boxes have to be filled
    // before defineDasCaixas reads them below.
    if (empresa > 0) {
        EdPsqCodEmp->setText(QString::number(empresa));
        EdPsqApeEmp->setText(Database::cleaned(Database::scalar(QStringLiteral("Select ApeEmp From GerEmp Where CodEmp = :c"),
                                                                {{QStringLiteral("c"), empresa}}))
                                 .toString()
                                 .trimmed());
    }
    m_filtro = ControleNFe::lista().filtroLista();
    defineDasCaixas(m_filtro);
    ControleNFe::abre(*q_local, m_filtro, contexto());
}

TfmControle_NFE::~TfmControle_NFE() = default;

void TfmControle_NFE::showEvent(QShowEvent *e)
{
    TfmListaFiltrada::showEvent(e);
    // A form can be shown several times; the placing and the focus below belong to the first time
    // only, so a window moved by the person stays where it was put.
    if (m_mostrado)
        return;
    m_mostrado = true;
    if (QWidget *w = parentWidget(); w && w->inherits("QMdiSubWindow"))
        w->move(0, 0);
    grid->setFocus();
}

void TfmControle_NFE::bSelecionarClick()
{
    // Taking the focus away makes the box being edited finish its entry before the filter is read.
    // Focus in another window is left alone.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    // Starts from a fresh filter instead of m_filtro, so a criterion of the previous selection
    // does not survive in a box that was emptied.
    FiltroLista f = ControleNFe::lista().filtroLista();
    defineDasCaixas(f);
    f.define(QStringLiteral("VTIPO"), EdPsqTipo->currentText().trimmed());
    m_filtro = f;
    ControleNFe::abre(*q_local, m_filtro, contexto());
    grid->setFocus();
}

void TfmControle_NFE::AtualizarClick()
{
    // The row is remembered before the list is opened again, because the reading replaces the
    // rows. It takes FAMILIA and CHAVE together, as the list mixes the families. Without a current
    // row there is nothing to look for afterwards.
    const bool havia = q_local->isActive() && !q_local->isEmpty();
    const QVariant familia = havia ? q_local->value(QStringLiteral("FAMILIA")) : QVariant();
    const QVariant chave = havia ? q_local->value(QStringLiteral("CHAVE")) : QVariant();
    ControleNFe::abre(*q_local, m_filtro, contexto());
    if (havia && !q_local->isEmpty() && !q_local->locate(QStringLiteral("FAMILIA;CHAVE"), QVariantList{familia, chave}))
        q_local->first();
    grid->setFocus();
}

void TfmControle_NFE::keyPressEvent(QKeyEvent *e)
{
    // Escape is taken before FormKeyDown and the base see it, and it closes the form at once.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!FormKeyDown(e))
        TfmListaFiltrada::keyPressEvent(e);
}
