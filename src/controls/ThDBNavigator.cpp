/*
 * Runs a form's record bar: a click reaches a member action, which checks a letter of Permissao
 * where one applies, runs the form's hooks and acts on the query. Changes come back through
 * dataEvent, which hooks a new query on a reset and recomputes the enabled states. The query's
 * beforeInsert and beforeEdit are hooked as well, so an edit begun outside the bar meets the same
 * rights. Having a size and being enabled are separate: posiciona handles the first,
 * AtualizaBotoes the second.
 */
#include "controls/ThDBNavigator.h"

#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStyle>

#include "controls/Mensagens.h"
#include "platform/widgets/Application.h"

namespace {
const QString kSemAcessoOpcao = QStringLiteral("Usuario Não Possui Acesso a Opcão");
const QString kSemAcessoOpcao2 = QStringLiteral("Usuario Não Possui Acesso a Opção");
}

ThNavSpeed::ThNavSpeed(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    // A click does not take the focus from the box being edited, so no exit handler runs because
    // of it.
    setFocusPolicy(Qt::NoFocus);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
}

ThDBNavigator::ThDBNavigator(QWidget *parent) : ThDBNavigator(parent, true) {}

ThDBNavigator::ThDBNavigator(QWidget *parent, bool comImpressao) : QFrame(parent), m_comImpressao(comImpressao)
{
    setFrameShape(QFrame::NoFrame);
    // The buttons must exist before posiciona and AtualizaBotoes, which use them without a null
    // test; only navImprime may be null.
    cria();
    m_enabledButtons = {nbAtualizar, nbInclui, nbExclui, nbSalva, nbCancela, nbNavega, nbFim};
    if (m_comImpressao)
        m_enabledButtons << nbImprime;
    posiciona();
    AtualizaBotoes();
}

// The hooks capture this object, so they must leave the query before it is destroyed.
ThDBNavigator::~ThDBNavigator() { desligaQuery(); }

ThDBNavSpeed::ThDBNavSpeed(QWidget *parent) : ThDBNavigator(parent, false) {}

// Creates one 25 pixel button and routes its click to `acao`, passing the button itself as the
// sender that the form's hooks receive.
ThNavSpeed *ThDBNavigator::botao(const QString &nome, const QString &dica, int left,
                                 void (ThDBNavigator::*acao)(QObject *))
{
    auto *b = new ThNavSpeed(this);
    b->setObjectName(nome);
    b->setToolTip(dica);
    b->setGeometry(left, 6, 25, 25);
    connect(b, &QToolButton::clicked, this, [this, b, acao] {
        // Buttons are a boundary of their own: nothing is thrown through Qt's signals.
        try {
            (this->*acao)(b);
        } catch (...) {
            Application::handleCurrentException();
        }
    });
    return b;
}

void ThDBNavigator::cria()
{
    const QStyle *s = style();
    navAtualizar = botao("navAtualizar", "Atualizar Arquivos", 56, &ThDBNavigator::SBAtualizarClick);
    navAtualizar->setIcon(s->standardIcon(QStyle::SP_BrowserReload));
    sbInclui = botao("sbInclui", "Inclui novo registro", 81, &ThDBNavigator::SBIncluiClick);
    sbInclui->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    sbExclui = botao("sbExclui", "Exclui registro indicado", 106, &ThDBNavigator::SBExcluiClick);
    sbExclui->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    sbSalva = botao("sbSalva", "Salva alterações", 131, &ThDBNavigator::SBSalvaClick);
    sbSalva->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    sbCancela = botao("sbCancela", "Cancela alterações", 156, &ThDBNavigator::SBCancelaClick);
    sbCancela->setIcon(s->standardIcon(QStyle::SP_DialogCancelButton));
    sbCancela->CancelaComEsc = true;
    sbInicio = botao("sbInicio", "Início do Arquivo", 181, &ThDBNavigator::SBInicioClick);
    sbInicio->setIcon(s->standardIcon(QStyle::SP_MediaSkipBackward));
    sbAnterior = botao("sbAnterior", "Registro Anterior", 206, &ThDBNavigator::SBAnteriorClick);
    sbAnterior->setIcon(s->standardIcon(QStyle::SP_MediaSeekBackward));
    sbProximo = botao("sbProximo", "Próximo Registro", 231, &ThDBNavigator::SBProximoClick);
    sbProximo->setIcon(s->standardIcon(QStyle::SP_MediaSeekForward));
    sbUltimo = botao("sbUltimo", "Fim do Arquivo", 256, &ThDBNavigator::SBUltimoClick);
    sbUltimo->setIcon(s->standardIcon(QStyle::SP_MediaSkipForward));
    navImprime = nullptr;
    if (m_comImpressao) {
        navImprime = botao("navImprime", "Impressão", 281, &ThDBNavigator::SBImprimeClick);
        navImprime->setIcon(QIcon::fromTheme("document-print", s->standardIcon(QStyle::SP_FileDialogContentsView)));
    }
    navFim = botao("navFim", "Fim", m_comImpressao ? 306 : 281, &ThDBNavigator::SBFimClick);
    navFim->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    navFim->setText(QStringLiteral("Fechar"));
    navFim->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    navFim->resize(63, 25);

    // Pairs each button with the set member that shows it; the four movement buttons share
    // nbNavega and so appear or vanish together.
    m_botoes = {{navAtualizar, nbAtualizar}, {sbInclui, nbInclui}, {sbExclui, nbExclui}, {sbSalva, nbSalva},
                {sbCancela, nbCancela}, {sbInicio, nbNavega}, {sbAnterior, nbNavega}, {sbProximo, nbNavega},
                {sbUltimo, nbNavega}};
    if (navImprime)
        m_botoes.append({navImprime, nbImprime});
    m_botoes.append({navFim, nbFim});
    // Left edge and width of the last button plus 4: 373 with the print button, 348 without.
    setMinimumSize((m_comImpressao ? 306 : 281) + 63 + 4, 37);
}

// Changes only the sizes; the enabled states take the new set into account at the next
// AtualizaBotoes.
void ThDBNavigator::SetEnabledButtons(const TnavButtons &buttons)
{
    m_enabledButtons = buttons;
    posiciona();
}

/// Hidden buttons shrink to nothing in place; the others keep their positions.
void ThDBNavigator::posiciona()
{
    for (const auto &[b, membro] : std::as_const(m_botoes)) {
        const bool visivel = m_enabledButtons.contains(membro);
        b->resize(visivel ? QSize(b == navFim ? 63 : 25, 25) : QSize(0, 0));
    }
}

// Letters count from 1 and only a capital S grants. With "SNS", rights 1 and 3 are given, 2 is
// denied, and 4 is denied because the string is too short; an empty string denies all.
bool ThDBNavigator::direito(int letra) const
{
    return Permissao.size() >= letra && Permissao.at(letra - 1) == QLatin1Char('S');
}

// Callers have no return after this call, so stopping a refused action depends on ErroNoCampo not
// coming back.
void ThDBNavigator::recusa(const QString &texto) { ErroNoCampo(texto, nullptr); }

Query *ThDBNavigator::queryAtiva() const { return query(); }

// May be called on every reset: the same query returns at once, so its hooks are not added twice.
// The old query is released before m_ligada changes, because desligaQuery works on m_ligada.
void ThDBNavigator::ligaQuery()
{
    Query *q = query();
    if (q == m_ligada)
        return;
    desligaQuery();
    m_ligada = q;
    if (!q)
        return;
    q->beforeInsert.add(this, [this](Query &qq) { confereDireito(qq, true); });
    // A row inserted but not yet saved is still judged as a new record when it is edited again.
    q->beforeEdit.add(this, [this](Query &qq) { confereDireito(qq, qq.updateStatus() == UpdateStatus::Inserted); });
}

void ThDBNavigator::desligaQuery()
{
    if (m_ligada) {
        m_ligada->beforeInsert.remove(this);
        m_ligada->beforeEdit.remove(this);
    }
    m_ligada = nullptr;
}

/// A record may be changed only with the right to: letter 1 for a new record (or one inserted
/// and not yet saved), letter 2 for another. The refusal comes before the query changes
/// anything, drops the changes not yet saved and ends the action silently. A navigator
/// without the save button leaves the checks to others.
void ThDBNavigator::confereDireito(Query &q, bool inserindo)
{
    if (!m_enabledButtons.contains(nbSalva) || direito(inserindo ? 1 : 2))
        return;
    // Must come before the refusal, since nothing after that call is meant to run.
    if (q.isActive() && q.updatesPending())
        q.cancelUpdates();
    recusa(kSemAcessoOpcao);
}

void ThDBNavigator::dataEvent(DataEvent event, int, int)
{
    switch (event) {
    // A reset can mean another query behind the data source, so the hooks are moved before the
    // buttons are worked out.
    case DataEvent::Reset:
        ligaQuery();
        AtualizaBotoes();
        break;
    case DataEvent::StateChanged:
    case DataEvent::Scrolled:
    case DataEvent::RowRemoved:
    case DataEvent::RowInserted:
        AtualizaBotoes();
        break;
    default:
        break;
    }
}

void ThDBNavigator::AtualizaBotoes()
{
    const ::DataSource *ds = dataSource();
    Query *q = query();
    // Cached changes count as editing even after the record has left edit state, so Salva and
    // Cancela stay enabled until they are written or dropped. updatesPending is asked only of an
    // active query.
    const bool editando = ds && q && (ds->isEditing() || (q->isActive() && q->updatesPending()));
    sbInclui->setEnabled(!editando && m_enabledButtons.contains(nbInclui));
    sbExclui->setEnabled(!editando && m_enabledButtons.contains(nbExclui));
    if (navImprime)
        navImprime->setEnabled(!editando && m_enabledButtons.contains(nbImprime));
    sbSalva->setEnabled(editando && m_enabledButtons.contains(nbSalva));
    sbCancela->setEnabled(editando && m_enabledButtons.contains(nbCancela));
    // Moving is possible whenever no record is being changed, wherever the cursor stands.
    for (ThNavSpeed *b : {sbInicio, sbAnterior, sbProximo, sbUltimo})
        b->setEnabled(!editando);
    // SBSalvaClick tests this copy, so a direct call does nothing when there is nothing to save.
    m_salvar = sbSalva->isEnabled();
}

// Climbs to the top window, or stops at the widget directly inside an MDI subwindow. Without that
// stop the climb would reach the main window, and Fim would close the whole program window instead
// of one form.
QWidget *ThDBNavigator::formulario() const
{
    QWidget *w = const_cast<ThDBNavigator *>(this);
    while (w->parentWidget() && !w->isWindow() && !qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        w = w->parentWidget();
    return w;
}

void ThDBNavigator::SBAtualizarClick(QObject *)
{
    // Names are searched for as pieces of one capitalised string, so letter case and the separator
    // used do not matter.
    const QString nomes = BaseAtualizar.toUpper();
    for (Query *q : formulario()->findChildren<Query *>()) {
        // An empty name is contained in any string, so unnamed queries are skipped first or they
        // would all be reopened.
        if (q->objectName().isEmpty() || !nomes.contains(q->objectName().toUpper()))
            continue;
        q->close();
        q->open();
    }
}

void ThDBNavigator::SBIncluiClick(QObject *sender)
{
    if (!direito(1))
        recusa(kSemAcessoOpcao);
    // The hook runs before the new record exists, and also when there is no query.
    if (OnInclui)
        OnInclui(sender);
    Query *q = queryAtiva();
    if (!q)
        return;
    if (UsaAppend)
        q->append();
    else
        q->insert();
}

void ThDBNavigator::SBExcluiClick(QObject *sender)
{
    if (!direito(3))
        recusa(kSemAcessoOpcao2);
    if (MostraMensagem(QStringLiteral("Confirma Exclusão ?"), QStringLiteral("S")) != 1)
        return;
    // With this Tag the bar deletes nothing itself: after the confirmation it runs the two hooks
    // and stops.
    if (Tag == 333) {
        if (OnExclui)
            OnExclui(sender);
        if (OnUpdates)
            OnUpdates(sender);
        return;
    }
    Query *q = queryAtiva();
    if (!q)
        return;
    // Taken before the delete, which removes the row and moves the cursor; the recovery below
    // needs the old place.
    const int linha = q->recNo();
    q->deleteRecord();
    try {
        // The row is gone from the query already; only the database is written.
        q->applyUpdates();
        if (OnExclui)
            OnExclui(sender);
        if (OnUpdates)
            OnUpdates(sender);
    } catch (...) {
        // The record that could not be deleted shows again, as the database has it.
        try {
            // The cancel brings the row back, and only then can the cursor return to it and
            // refresh it. Errors in these steps are swallowed so that the original one is what
            // gets rethrown.
            q->cancelUpdates();
            q->setRecNo(linha);
            q->refreshRecord();
        } catch (...) {
        }
        throw;
    }
}

// Returns the key as field names joined by ";" with their values in the same order. A delete
// statement ending in "A = :OLD_A and B = :OLD_B" gives "A;B" and two values.
QPair<QString, QVariantList> ThDBNavigator::ChaveDoRegistro(const Query &q, bool inserindo, const QString &campoBusca)
{
    QStringList nomes;
    const QString busca = campoBusca.trimmed();
    // For a new record the search field alone is the key, provided the insert statement mentions
    // it; ":COD" becomes "COD". If it is not mentioned the key stays empty, while a blank search
    // field falls through to the delete statement.
    if (inserindo && !busca.isEmpty()) {
        if (q.insertSql().contains(busca, Qt::CaseInsensitive))
            nomes << (busca.startsWith(':') ? busca.mid(1) : busca);
    } else {
        // Every ":OLD_" parameter of the delete statement is part of the key, wherever it stands.
        static const QRegularExpression old(QStringLiteral(":OLD_(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        for (auto it = old.globalMatch(q.deleteSql()); it.hasNext();) {
            const QString n = it.next().captured(1);
            if (!nomes.contains(n, Qt::CaseInsensitive))
                nomes << n;
        }
    }
    // A name without a field in the query is left out of both lists, which keeps names and values
    // aligned.
    QStringList achados;
    QVariantList valores;
    for (const QString &n : std::as_const(nomes))
        if (const Field *f = q.findField(n); f && f->index() >= 0) {
            achados << f->name();
            valores << f->value();
        }
    return {achados.join(';'), valores};
}

void ThDBNavigator::SBSalvaClick(QObject *sender)
{
    // Either right is enough here, because confereDireito has already judged new and existing
    // records separately when the change began.
    if (!direito(1) && !direito(2))
        recusa(kSemAcessoOpcao2);
    if (!m_salvar)
        return;
    Query *q = queryAtiva();
    if (!q)
        return;
    try {
        // The screen's values must be in the record before BeforeSalva looks at it, and an
        // exception from that hook stops the save before anything is written.
        q->updateRecord(); // the form validates what is on the screen
        if (BeforeSalva)
            BeforeSalva(sender);
        // The saved row is read again by its key and stays the current record; the rest of
        // the query is not read again.
        q->applyUpdates();
        if (OnSalva)
            OnSalva(sender);
        if (OnUpdates)
            OnUpdates(sender);
    } catch (...) {
        // Back to editing with what was typed: the cached changes stay, the error goes on to
        // the application's handler, which shows its translation once.
        if (q->isActive() && q->state() == Query::Browse && q->updatesPending()) {
            try {
                q->edit();
            } catch (...) {
            }
        }
        throw;
    }
}

void ThDBNavigator::SBCancelaClick(QObject *sender)
{
    // This hook still sees the changes about to be lost.
    if (BeforeCancela)
        BeforeCancela(sender);
    if (Query *q = queryAtiva()) {
        // First the edit under way is dropped, then the changes already cached from earlier ones.
        q->cancel();
        q->cancelUpdates();
    }
    if (OnCancela)
        OnCancela(sender);
}

namespace {
/// After a move by the navigator's own buttons: the buttons towards an end just reached are
/// disabled until the data changes again (any other move enables them all).
void defineNavegacao(ThDBNavigator &nav, bool paraInicio, bool paraFim)
{
    if (!nav.sbInicio->isEnabled())
        return; // a record is being changed: the refresh rule has disabled them all
    nav.sbInicio->setEnabled(paraInicio);
    nav.sbAnterior->setEnabled(paraInicio);
    nav.sbProximo->setEnabled(paraFim);
    nav.sbUltimo->setEnabled(paraFim);
}
}

void ThDBNavigator::SBInicioClick(QObject *)
{
    if (Query *q = queryAtiva(); q && !q->bof())
        q->first();
    // The refresh enables all four movement buttons, so it must run before defineNavegacao, which
    // then disables those towards the end reached. In the other order the disabling would be lost.
    AtualizaBotoes();
    defineNavegacao(*this, false, true);
}

void ThDBNavigator::SBAnteriorClick(QObject *)
{
    Query *q = queryAtiva();
    if (q)
        q->prior();
    AtualizaBotoes();
    // bof is asked after the move, so the backward buttons go off as soon as the query reports its
    // start; without a query they stay enabled.
    defineNavegacao(*this, !(q && q->bof()), true);
}

void ThDBNavigator::SBProximoClick(QObject *)
{
    Query *q = queryAtiva();
    if (q)
        q->next();
    AtualizaBotoes();
    defineNavegacao(*this, true, !(q && q->eof()));
}

void ThDBNavigator::SBUltimoClick(QObject *)
{
    if (Query *q = queryAtiva(); q && !q->eof())
        q->last();
    AtualizaBotoes();
    defineNavegacao(*this, true, false);
}

void ThDBNavigator::SBImprimeClick(QObject *sender)
{
    if (!direito(4))
        recusa(kSemAcessoOpcao);
    // Printing is left entirely to the hook; the bar only checks the right.
    if (OnImprime)
        OnImprime(sender);
}

void ThDBNavigator::SBUpdatesClick(QObject *sender)
{
    if (OnUpdates)
        OnUpdates(sender);
}

void ThDBNavigator::SBFimClick(QObject *)
{
    const ::DataSource *ds = dataSource();
    const Query *q = query();
    // Changes typed but not posted and changes cached but not saved both ask for confirmation; any
    // answer other than 1 keeps the form open.
    const bool pendente = (q && q->isActive() && q->updatesPending()) || (ds && ds->isEditing());
    if (pendente && MostraMensagem(QStringLiteral("Confirma Perda de Alterações?"), QStringLiteral("S")) != 1)
        return;
    QWidget *f = formulario();
    // In an MDI area the subwindow is closed, not just the form inside it, which would leave an
    // empty frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(f->parentWidget()))
        sub->close();
    else
        f->close();
}

// Takes only a plain Esc, and only while there is something to cancel; false leaves the key to the
// caller. The action is called directly, not through a button's click, so an exception from it
// reaches the caller.
bool ThDBNavigator::TeclaEsc(const QKeyEvent *e)
{
    if (e->key() != Qt::Key_Escape || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;
    if (!sbCancela->isEnabled())
        return false;
    SBCancelaClick(sbCancela);
    return true;
}
