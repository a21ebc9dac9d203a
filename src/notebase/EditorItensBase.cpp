/*
 * Routes the keys of a note's item editors and keeps their current item in step with the grid.
 * Grid keys go through one shared dispatcher that calls the family's actions. The query-bound
 * editor also watches the application's events, and records how a box is being left before its key
 * handler runs. The row-based editor keeps its items in m_linhas, whose order must match the
 * grid's rows.
 */
#include "notebase/EditorItensBase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QTableWidget>
#include <QTableWidgetItem>

#include "controls/PecasFormulario.h"
#include "platform/db/Query.h"
#include "platform/widgets/EditKinds.h"

using pecas::Silencio;

// ---------------------------------------------------------------- every item editor

QString EditorItensBase::contadorItens(int atual, int total)
{
    const QLatin1Char zero('0');
    // Numbers above 9999 are shown whole, not cut to four digits.
    return QString::number(atual).rightJustified(4, zero) + QLatin1Char('/') + QString::number(total).rightJustified(4, zero);
}

bool EditorItensBase::teclaNaGrade(QKeyEvent *k)
{
    // An engaged false also ends the search: the family has decided, and the shared keys are not
    // tried.
    if (const std::optional<bool> propria = teclaPropriaDaGrade(k))
        return *propria;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        AlteraItem();
        return true;
    case Qt::Key_Delete:
        ExcluiItem();
        return true;
    case Qt::Key_Down:
        // On any other line the key is left unused, so the grid can make its normal move down.
        if (!naUltimaLinha())
            return false;
        NovoItem();
        return true;
    case Qt::Key_F5:
        return teclaTotais();
    case Qt::Key_F12:
        return teclaContinua();
    default:
        return false;
    }
}

// ---------------------------------------------------------------- boxes bound to the queries

EditorItensFoco::~EditorItensFoco()
{
    // Only an editor whose ligaFoco ran has a filter to take off.
    if (m_filtro)
        qApp->removeEventFilter(m_janela);
}

void EditorItensFoco::ligaFoco()
{
    m_foco = connectFocusChange(m_janela, [this](QWidget *antes, QWidget *agora) { focoMudou(antes, agora); });
    qApp->installEventFilter(m_janela);
    m_filtro = true;
}

bool EditorItensFoco::filtraTecla(QObject *o, QEvent *e)
{
    // A click moves the focus too (before the click itself is delivered): the exit checks of
    // the box it left run in full.
    if (e->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(e)->reason() == Qt::MouseFocusReason
        && o->isWidgetType() && m_janela->isAncestorOf(static_cast<QWidget *>(o)))
        m_saida = SaidaFoco::Mouse;
    // The FocusOut noted above ends here too, unconsumed, so the box still receives it.
    if (e->type() != QEvent::KeyPress || !o->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(o);
    // The filter sees the keys of the whole application, so keys for widgets outside this editor
    // must pass untouched.
    if (!m_controles.contains(w) || !m_janela->isAncestorOf(w) || !controlesAtivos())
        return false;
    auto *k = static_cast<QKeyEvent *>(e);
    // Recorded before TeclaControle, which may move the focus and so start exit checks that depend
    // on m_saida. A key with no exit meaning leaves the earlier value.
    if (const std::optional<SaidaFoco> saida = saidaPelaTecla(*k))
        m_saida = *saida;
    bool usada = false;
    Application::guard([&] { usada = TeclaControle(w, k); });
    return usada;
}

bool EditorItensFoco::teclaDaJanela(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Application::guard([this] { TeclaEsc(); });
        return true;
    }
    if (e->key() == Qt::Key_F4 && isPlainKey(e) && estoquePelaJanela()) {
        Application::guard([this] { ConsultaEstoque(); });
        return true;
    }
    return false;
}

void EditorItensFoco::garanteEdicaoItem()
{
    Query &itens = itensDaNota();
    // An item already being edited or inserted is left as it is, so typed values are not
    // disturbed.
    if (itens.state() != Query::Browse)
        return;
    if (itens.isEmpty() || itemSemCodigo())
        comecaItem();
    else
        itens.edit();
}

void EditorItensFoco::excluiItemAtual(const QString &colunaNro, QWidget *grade)
{
    Query &itens = itensDaNota();
    Silencio s(m_silencio);
    // Read before the deletion, while the query still stands on this item.
    const int nro = itens.value(colunaNro).toInt();
    try {
        itens.deleteRecord();
        itens.applyUpdates();
    } catch (...) {
        // The pending deletion is undone before the error goes on to the caller.
        itens.cancelUpdates();
        grade->setFocus();
        throw;
    }
    // The header comes first because qtiDaNota() below must give the count after the deletion.
    releCabecalho();
    reabreItens();
    // Deleting item 3 of 5 leaves 4, and 3 < 4 finds the renumbered item 3. Deleting item 4 or 5
    // goes to the last line, now number 4.
    if (nro < qtiDaNota())
        itens.locate(colunaNro, nro);
    else if (!itens.isEmpty())
        itens.last();
    else
        comecaItem();
}

void EditorItensFoco::comecaItem()
{
    itensDaNota().append();
}

// ---------------------------------------------------------------- rows of a windowless logic

QString EditorItensLinhas::contadorLinhas(int qtiNota) const
{
    // An empty m_lido during editing means a new item not yet in qtiNota: with 12 stored, the
    // total shows 0013.
    return contadorItens(m_item.value(QStringLiteral("NROGE2")).toInt(), qtiNota + (m_editando && m_lido.isEmpty() ? 1 : 0));
}

bool EditorItensLinhas::naUltimaLinhaDe(const QTableWidget *grade) const
{
    // An empty grid has current row -1 and also counts as the last line, so Down can start the
    // first item.
    return grade->currentRow() >= grade->rowCount() - 1;
}

void EditorItensLinhas::avancaLinha(QTableWidget *grade)
{
    const int r = grade->currentRow();
    if (r + 1 < grade->rowCount())
        grade->setCurrentCell(r + 1, 0);
    // On the last row this reloads the same line. With no current row, value() gives an empty map.
    m_item = m_linhas.value(grade->currentRow());
}

void EditorItensLinhas::poeLinhas(QTableWidget *grade, int linhas)
{
    grade->setRowCount(linhas);
}

void EditorItensLinhas::poeCelula(QTableWidget *grade, int r, int c, const QString &texto)
{
    // The table owns the new cell and deletes the one it replaces.
    grade->setItem(r, c, new QTableWidgetItem(texto));
}

int EditorItensLinhas::posiciona(QTableWidget *grade, int nroFoco) const
{
    // Starts from the last line, which stays chosen when no line has the number asked for.
    int foco = m_linhas.isEmpty() ? -1 : int(m_linhas.size()) - 1;
    for (int r = 0; r < m_linhas.size(); ++r)
        if (nroFoco > 0 && m_linhas.at(r).value(QStringLiteral("NROGE2")).toInt() == nroFoco)
            foco = r;
    if (foco >= 0)
        grade->setCurrentCell(foco, 0);
    return foco;
}
