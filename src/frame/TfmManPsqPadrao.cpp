/*
 * Runs a modal lookup over a caller's SELECT, narrowed by two search boxes. A change in a box goes
 * to agenda, which keeps the column and text and starts a single-shot timer; the timer, or a close
 * that comes first, hands them to filtra, which rebuilds the statement and reopens the query
 * behind the grid. The statement pieces and column names must be set before AbreConsulta, because
 * paging, searching and the final choice read them.
 */
#include "frame/TfmManPsqPadrao.h"

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include "controls/ThEditAlfa.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/ModalRunner.h"

namespace {
// Shared by all lookups; agenda reads it at each change, so a new value also reaches a form
// already open.
int gPausaPesquisaMs = 300;
constexpr int kLinhasPorPagina = 100;

/// An ORDER BY of plain (or qualified) column names only: the order pages can follow.
bool ordemSimples(const QString &ordem)
{
    // " ORDER BY U.NOME, U.COD desc" matches; " order by UPPER(NOME)", " order by 2" and an empty
    // order do not, and such lists are read whole.
    static const QRegularExpression simples(
        QStringLiteral("^\\s*order\\s+by\\s+(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*(?:\\s+(?:asc|desc))?"
                       "(?:\\s*,\\s*(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*(?:\\s+(?:asc|desc))?)*\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return simples.match(ordem).hasMatch();
}
} // namespace

int PausaPesquisaMs() { return gPausaPesquisaMs; }

void DefinePausaPesquisaMs(int ms) { gPausaPesquisaMs = ms; }

TfmManPsqPadrao::TfmManPsqPadrao(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("fmManPsqPadrao"));
    setWindowTitle(QStringLiteral("Quarvel"));
    setFixedSize(629, 292);

    SQLQuery = new Query(this, QStringLiteral("SQLQuery"));
    dsSQL = new DataSource(this, SQLQuery, QStringLiteral("dsSQL"));

    Panel3 = new QFrame(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(0, 0, 629, 28);
    lblTitulo = new QLabel(Panel3);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setGeometry(8, 4, 610, 20);
    QFont ft = lblTitulo->font();
    ft.setBold(true);
    lblTitulo->setFont(ft);

    lblPesq = new QLabel(this);
    lblPesq->setObjectName(QStringLiteral("lblPesq"));
    lblPesq->setGeometry(8, 32, 120, 18);
    edtCodigo = new QLineEdit(this);
    edtCodigo->setObjectName(QStringLiteral("edtCodigo"));
    edtCodigo->setGeometry(130, 32, 120, 20);
    edtCodigo->setFrame(false);
    edtCodigo->setMaxLength(70);
    edtCodigo->setValidator(ValidadorMaiusculas(edtCodigo));

    DBGrid1 = new DbGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 56, 613, 170);
    DBGrid1->setDataSource(dsSQL);
    DBGrid1->setReadOnlyRows();
    DBGrid1->horizontalHeader()->hide();
    DBGrid1->verticalHeader()->hide();

    edtDescricao = new QLineEdit(this);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setGeometry(8, 230, 613, 20);
    edtDescricao->setMaxLength(70);
    edtDescricao->setValidator(ValidadorMaiusculas(edtDescricao));
    lblObjeto = new QLabel(this);
    lblObjeto->setObjectName(QStringLiteral("lblObjeto"));
    lblObjeto->setGeometry(8, 252, 300, 16);

    auto *enter = new QLabel(QStringLiteral("Enter - Confirmar"), this);
    enter->setGeometry(8, 272, 150, 16);
    auto *esc = new QLabel(QStringLiteral("ESC-Sair"), this);
    esc->setGeometry(560, 272, 60, 16);

    // These widgets receive the keys before the form does, so Enter and Esc are caught here. The
    // grid's viewport needs its own filter because mouse events go to it, not to the grid.
    for (QWidget *w : {static_cast<QWidget *>(edtCodigo), static_cast<QWidget *>(edtDescricao),
                       static_cast<QWidget *>(DBGrid1)})
        w->installEventFilter(this);
    DBGrid1->viewport()->installEventFilter(this);

    m_pausa = new QTimer(this);
    m_pausa->setSingleShot(true);
    connectGuarded(m_pausa, &QTimer::timeout, this, [this] { filtra(m_colunaPendente, m_textoPendente); });
    // The column is read when the text changes, not now, so the caller can set it after
    // construction.
    connectGuarded(edtCodigo, &QLineEdit::textChanged, this, [this](const QString &t) { agenda(CampoCodigo, t); });
    connectGuarded(edtDescricao, &QLineEdit::textChanged, this, [this](const QString &t) { agenda(CampoDescricao, t); });
}

void TfmManPsqPadrao::agenda(const QString &coluna, const QString &texto)
{
    // The box changed last decides; the list is read again once the person pauses.
    m_colunaPendente = coluna;
    m_textoPendente = texto;
    const int pausa = PausaPesquisaMs();
    // A form not yet shown is filtered at once: PesquisaPadrao fills the description box before
    // showing, and the list must already be narrowed when it appears.
    if (pausa <= 0 || !isVisible()) {
        filtra(coluna, texto);
        return;
    }
    // Starting a running timer restarts it: with 300 ms, changes at 0, 200 and 400 ms give one
    // search, at 700 ms.
    m_pausa->start(pausa);
}

void TfmManPsqPadrao::fecha()
{
    // A running timer means the list is older than the text, and Escolha would take a row of the
    // old list. If the search throws, accept is not reached.
    if (m_pausa->isActive())
        filtra(m_colunaPendente, m_textoPendente);
    accept();
}

void TfmManPsqPadrao::DefineTitulos(const QString &titulo, const QString &rotuloCodigo, const QString &rotuloDescricao)
{
    lblTitulo->setText(titulo);
    lblPesq->setText(rotuloCodigo);
    lblObjeto->setText(rotuloDescricao);
}

void TfmManPsqPadrao::paginas()
{
    // With a code column and a plain order the list is read in pages; otherwise all at once.
    const bool pagina = !CampoCodigo.isEmpty() && ordemSimples(SqlOrdem);
    // Both values are set on every call, so nothing remains from an earlier statement. Must run
    // before the query is opened.
    SQLQuery->setKeyFields(pagina ? CampoCodigo : QString());
    SQLQuery->setPageSize(pagina ? kLinhasPorPagina : 0);
}

void TfmManPsqPadrao::AbreConsulta()
{
    SQLQuery->close();
    paginas();
    SQLQuery->setSql(SqlBase + SqlOrdem);
    SQLQuery->open();
}

void TfmManPsqPadrao::filtra(const QString &coluna, const QString &texto)
{
    // A search started by fecha would otherwise be repeated when the timer fires.
    m_pausa->stop();
    // Without a column there is no condition to build; the list stays as it is.
    if (coluna.isEmpty())
        return;
    SQLQuery->close();
    // The engine would type the parameter as the column (a short code); the pattern is longer.
    SQLQuery->setSql(SqlBase + QStringLiteral(" and UPPER(") + coluna
                     + QStringLiteral(") like cast(:PESQUISA_PADRAO as varchar(200))") + SqlOrdem);
    // "silva" becomes %SILVA%, which finds MARIA SILVA. An emptied box gives %%, which matches any
    // value except null.
    SQLQuery->setParam(QStringLiteral("PESQUISA_PADRAO"), QString(QLatin1Char('%') + texto.toUpper() + QLatin1Char('%')));
    paginas();
    SQLQuery->open();
}

QVariant TfmManPsqPadrao::Escolha() const
{
    // A closed query, an empty list or a missing code column gives a null QVariant.
    if (!SQLQuery->isActive() || SQLQuery->isEmpty() || CampoCodigo.isEmpty())
        return {};
    return SQLQuery->value(CampoCodigo);
}

void TfmManPsqPadrao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The column names arrive after the constructor, so the boxes can be enabled or disabled only
    // here.
    edtCodigo->setEnabled(!CampoCodigo.isEmpty());
    edtDescricao->setEnabled(!CampoDescricao.isEmpty());
    DBGrid1->setFocus();
}

bool TfmManPsqPadrao::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        // Closing reads a search still pending: its error is shown here and the list stays.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            // Esc takes the same path as Enter. Returning true ends the key here, so one press
            // does not close twice.
            Application::guard([this] { fecha(); });
            return true;
        }
    } else if (event->type() == QEvent::MouseButtonDblClick && watched == DBGrid1->viewport()) {
        Application::guard([this] { fecha(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfmManPsqPadrao::keyPressEvent(QKeyEvent *e)
{
    // Covers keys that reach the form without passing a filtered widget. QDialog would answer Esc
    // with reject, skipping a pending search.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        Application::guard([this] { fecha(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

QVariant PesquisaPadrao(QWidget *owner, const QString &sqlBase, const QString &sqlOrdem, const QString &campoCodigo,
                        const QString &campoDescricao, const QString &textoBusca, const QString &titulo,
                        const QString &rotuloCodigo, const QString &rotuloDescricao)
{
    // The owner may destroy the form during the modal loop; the pointer is then null, the answer
    // is a null QVariant and the delete does nothing.
    QPointer<TfmManPsqPadrao> fm = new TfmManPsqPadrao(owner);
    fm->SqlBase = sqlBase;
    fm->SqlOrdem = sqlOrdem;
    fm->CampoCodigo = campoCodigo;
    fm->CampoDescricao = campoDescricao;
    fm->AbreConsulta();
    if (!textoBusca.isEmpty())
        fm->edtDescricao->setText(textoBusca);
    fm->DefineTitulos(titulo, rotuloCodigo, rotuloDescricao);
    ModalRunner::exec(fm);
    // The result of exec is not consulted: however the form was closed, the current row is the
    // choice.
    const QVariant escolha = fm ? fm->Escolha() : QVariant();
    delete fm.data();
    return escolha;
}
