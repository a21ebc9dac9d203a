/*
 * Edits the unit cost of one release's items, one item at a time, and shows the release's header
 * and totals. The constructor loads items and header by the key it receives. After that the event
 * filter turns keys into calls: Enter on the grid runs abreCusto, and the keys that leave the cost
 * box run saiDoCusto. Both share m_seqLido and m_lido, the item and its cost as read, and an
 * enabled cost box means an edit is under way. A write hands CustoPedidos the old cost beside the
 * new one, then the grid and totals are read again.
 */
#include "cancellation/TfmManPed.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

#include "controls/Mensagens.h"
#include "controls/PecasFormulario.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"


namespace {

const QLocale kBrPed(QLocale::Portuguese, QLocale::Brazil);

// Passes through double, so it serves for display and not for further sums; 1234.5 comes out as
// "1.234,50".
QString valorPed(const Decimal &d) { return kBrPed.toString(d.toDouble(), 'f', 2); }

} // namespace

TfmManPed::TfmManPed(const CustoPedidos::Chave &chave, QWidget *parent) : TfmPadrao(parent), m_chave(chave)
{
    setObjectName(QStringLiteral("fmManPed"));
    setWindowTitle(QStringLiteral("Alterar Informações de Pedidos Faturados"));
    // Closing destroys the window, which is also what empties the QPointer TfmManRes keeps to it
    // and lets another editor open.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 520);

    auto *col = new QVBoxLayout(this);
    auto *cab = new QGridLayout;
    auto rot = [&](const QString &t, int l, int c) { cab->addWidget(new QLabel(t, this), l, c); };
    rot(QStringLiteral("Pedido"), 0, 0);
    cab->addWidget(pnNumRes = pecas::painel(this, "pnNumRes"), 0, 1);
    rot(QStringLiteral("Empresa"), 0, 2);
    cab->addWidget(pnNomEmp = pecas::painel(this, "pnNomEmp"), 0, 3);
    rot(QStringLiteral("Emissão"), 0, 4);
    cab->addWidget(pnDteRes = pecas::painel(this, "pnDteRes"), 0, 5);
    rot(QStringLiteral("Cliente"), 1, 0);
    cab->addWidget(pnNomCli = pecas::painel(this, "pnNomCli"), 1, 1, 1, 3);
    rot(QStringLiteral("CPF/CNPJ"), 1, 4);
    cab->addWidget(pnCgcCli = pecas::painel(this, "pnCgcCli"), 1, 5);
    rot(QStringLiteral("Vendedor"), 2, 0);
    cab->addWidget(pnNomVen = pecas::painel(this, "pnNomVen"), 2, 1, 1, 3);
    rot(QStringLiteral("Destino"), 2, 4);
    cab->addWidget(pnUfeRes = pecas::painel(this, "pnUfeRes"), 2, 5);
    rot(QStringLiteral("Padrao Faturamento"), 3, 0);
    cab->addWidget(pnNomPfa = pecas::painel(this, "pnNomPfa"), 3, 1, 1, 3);
    col->addLayout(cab);

    PedLb2 = new Query(this, QStringLiteral("PedLb2"));
    PedLb2->setTag(99);
    DsLb2 = new DataSource(this, PedLb2, QStringLiteral("DsLb2"));
    CustoPedidos::preparaItens(*PedLb2, m_chave);
    PedLb2->field(QStringLiteral("ULTQTS")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    PedLb2->field(QStringLiteral("VLQLB2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    PedLb2->field(QStringLiteral("VCSLB2")).setDisplayFormat(QStringLiteral("###,###,##0.0000"));
    PedLb2->field(QStringLiteral("TOTREN")).setDisplayFormat(QStringLiteral("###,###,##0.00"));
    grLb2 = new DbGrid(this);
    grLb2->setObjectName(QStringLiteral("grLb2"));
    grLb2->setDataSource(DsLb2);
    grLb2->setReadOnlyRows();
    grLb2->setColumnsInCharacters({{"DSCPRO", "Item", 40},
                                   {"ULTQTS", "Quantidade", 12},
                                   {"VLQLB2", "Unitario", 12},
                                   {"VCSLB2", "Custo", 12},
                                   {"TOTREN", "% Markup", 9}});
    col->addWidget(grLb2, 1);

    auto *baixo = new QGridLayout;
    baixo->addWidget(new QLabel(QStringLiteral("Custo"), this), 0, 0);
    EdVcsLb2 = new QLineEdit(this);
    EdVcsLb2->setObjectName(QStringLiteral("EdVcsLb2"));
    // The box starts disabled because its enabled state is the editing flag: abreCusto turns it
    // on, and saiDoCusto does nothing while it is off.
    EdVcsLb2->setEnabled(false);
    baixo->addWidget(EdVcsLb2, 0, 1);
    baixo->addWidget(new QLabel(QStringLiteral(" Total do Pedido "), this), 0, 2);
    baixo->addWidget(pnTotLib = pecas::painel(this, "pnTotLib"), 0, 3);
    baixo->addWidget(new QLabel(QStringLiteral(" Total de Custos"), this), 0, 4);
    baixo->addWidget(pnTotCst = pecas::painel(this, "pnTotCst"), 0, 5);
    baixo->addWidget(new QLabel(QStringLiteral(" Markup "), this), 0, 6);
    baixo->addWidget(pnTotRen = pecas::painel(this, "pnTotRen"), 0, 7);
    col->addLayout(baixo);
    col->addWidget(new QLabel(QStringLiteral("Enter-Informar Novo Custo    ESC-Sair"), this));

    const std::optional<CustoPedidos::Pedido> p = CustoPedidos::pedido(m_chave);
    // The number comes from the key, so it shows even when the release isn't found and the other
    // captions stay blank.
    pnNumRes->setText(QString::number(m_chave.numRes));
    if (p) {
        pnNomEmp->setText(p->nomEmp);
        pnNomCli->setText(p->nomCli);
        pnNomVen->setText(p->nomVen);
        pnNomPfa->setText(p->dscPfa);
        pnUfeRes->setText(p->ufeRes);
        pnCgcCli->setText(CustoPedidos::formataDocumento(p->cgcCli));
        pnDteRes->setText(p->dteRes.toString(QStringLiteral("dd/MM/yyyy")));
    }
    FormCreate();
    // The cost's keys are read before the form's own Enter and arrow moves.
    instalaFiltroAplicacao(this);
    mostraTotais();
    grLb2->setFocus();
}

TfmManPed::~TfmManPed() = default;

// Looks at the second character of the rights string: "NS" allows the change, while "SN", "S" and
// an empty string refuse it. The context is read at each call, so it may be set after
// construction, as TfmManRes does.
bool TfmManPed::podeAlterar() const
{
    // The change right of the menu option that opened the list.
    const QString &d = contexto().direitos;
    return d.size() > 1 && d.at(1) == QLatin1Char('S');
}

// Reads the release again instead of adding up the grid, so the figures are the stored ones. If
// the release is no longer found, the captions keep their last values.
void TfmManPed::mostraTotais()
{
    const std::optional<CustoPedidos::Pedido> p = CustoPedidos::pedido(m_chave);
    if (!p)
        return;
    pnTotLib->setText(valorPed(p->totLib) + QStringLiteral(" "));
    pnTotCst->setText(valorPed(p->totCst) + QStringLiteral(" "));
    pnTotRen->setText(valorPed(p->totRen) + QStringLiteral(" % "));
}

// Starts an edit on the current item; an empty grid or a missing right leaves the box disabled.
// Rights are checked here, before the box opens, and saiDoCusto doesn't check them again.
void TfmManPed::abreCusto()
{
    if (!PedLb2->isActive() || PedLb2->isEmpty())
        return;
    if (!podeAlterar()) {
        MostraMensagem(QStringLiteral("Usuário sem Direito de Alteração."), QStringLiteral("E"));
        return;
    }
    // The sequence and cost are kept from this moment: the first finds the item again after the
    // write, the second is the value the write is compared with. A null cost counts as zero and
    // shows as "0,0000".
    m_seqLido = PedLb2->value(QStringLiteral("SEQLB2")).toInt();
    m_lido = Decimal::fromVariant(PedLb2->value(QStringLiteral("VCSLB2"))).value_or(Decimal());
    EdVcsLb2->setText(kBrPed.toString(m_lido.toDouble(), 'f', 4));
    EdVcsLb2->setEnabled(true);
    EdVcsLb2->setFocus();
    EdVcsLb2->selectAll();
}

// Ends the edit begun by abreCusto. Up and Esc close the box without writing; the other keys
// validate, write and close it. An exception on the writing path skips the closing lines, so the
// box stays open with the typed text.
void TfmManPed::saiDoCusto(int tecla)
{
    if (!EdVcsLb2->isEnabled())
        return;
    if (tecla == Qt::Key_Up || tecla == Qt::Key_Escape) {
        // A cost typed is dropped; Up over the cost as read moves to the item above.
        const std::optional<Decimal> digitado = Decimal::fromBrazilian(EdVcsLb2->text().trimmed());
        // Text that isn't a number counts as changed. With 12,5000 read, Up over the untouched
        // text moves to the item above, and so does "12,5", which is the same value; after typing
        // "13" or "abc", Up just closes the box and stays on the item.
        const bool alterado = !digitado || *digitado != m_lido;
        EdVcsLb2->setEnabled(false);
        grLb2->setFocus();
        if (tecla == Qt::Key_Up && !alterado && PedLb2->recNo() > 0)
            PedLb2->prior();
        return;
    }
    const std::optional<Decimal> novo = Decimal::fromBrazilian(EdVcsLb2->text().trimmed());
    // Zero is accepted, a negative or unreadable cost is not. The next step dereferences novo, so
    // this relies on ErroNoCampo leaving by exception.
    if (!novo || *novo < Decimal())
        ErroNoCampo(QStringLiteral("Valor Inválido para o Campo Custo."), EdVcsLb2);
    bool gravou = false;
    // The cost as read goes along with the new one so that a change made meanwhile at another desk
    // can be told apart from the clerk's own.
    try {
        gravou = CustoPedidos::gravaCusto(m_chave, m_seqLido, m_lido, *novo);
    } catch (const UpdateConflictError &) {
        // The row as the other desk left it: its cost is the one read now, so the clerk sees it
        // and may confirm the value typed over it (or drop it with Esc).
        PedLb2->refreshRow(PedLb2->recNo());
        m_lido = Decimal::fromVariant(PedLb2->value(QStringLiteral("VCSLB2"))).value_or(Decimal());
        // Thrown on so that the guard in eventFilter handles it. As m_lido now holds the other
        // desk's cost, a second Enter is compared with that value and not with the outdated one.
        throw;
    }
    // When nothing was written the grid and totals are left alone and the selection stays on the
    // same item.
    if (gravou) {
        // The costs and markup the database worked out, the grid on the next item.
        PedLb2->refresh();
        // The whole grid was just read again, so the edited item is found by its full key before
        // stepping on; next() alone would count from wherever the refresh left the cursor.
        PedLb2->locate(QStringLiteral("CODEMP;DTERES;NUMRES;SEQLIB;SEQLB2"),
                       QVariantList{m_chave.codEmp, m_chave.dteRes, m_chave.numRes, m_chave.seqLib, m_seqLido});
        PedLb2->next();
        mostraTotais();
    }
    EdVcsLb2->setEnabled(false);
    grLb2->setFocus();
}

// Installed on the application, so it sees the events of other widgets too; all but key presses on
// the grid and the cost box go straight to the base form.
bool TfmManPed::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() != QEvent::KeyPress || (o != grLb2 && o != EdVcsLb2))
        return TfmPadrao::eventFilter(o, e);
    const int tecla = static_cast<QKeyEvent *>(e)->key();
    if (o == grLb2) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // Qt doesn't support exceptions passing through its event delivery, so the work runs
            // inside the guard. The key is reported as handled even when the work fails, which
            // keeps it from acting a second time.
            Application::guard([this] { abreCusto(); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            FechaJanela(this);
            return true;
        }
        // Other keys, such as the arrows, go to the grid itself and skip the base form's own key
        // moves.
        return false;
    }
    if (o == EdVcsLb2) {
        switch (tecla) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_Escape: Application::guard([this, tecla] { saiDoCusto(tecla); }); return true;
        default: return false;
        }
    }
    return TfmPadrao::eventFilter(o, e);
}

// Catches an Esc that the filter didn't take, for instance with the focus on neither the grid nor
// the cost box.
void TfmManPed::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        FechaJanela(this);
        return;
    }
    TfmPadrao::keyPressEvent(e);
}

// Asks on each close, whether or not a cost was changed; an answer other than 1 keeps the window
// open.
void TfmManPed::closeEvent(QCloseEvent *e)
{
    if (MostraMensagem(QStringLiteral("Deseja Realmente Abandonar o Pedido ?"), QStringLiteral("O")) != 1) {
        e->ignore();
        return;
    }
    // Emitted before the base class closes the window, while m_chave, passed by reference, still
    // exists. The list rereads its rows on this signal, even if no cost was written.
    emit fechadoEm(m_chave);
    TfmPadrao::closeEvent(e);
}
