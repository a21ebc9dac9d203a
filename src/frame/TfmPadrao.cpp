#include "frame/TfmPadrao.h"

#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "controls/Mensagens.h"
#include "controls/ThDBNavigator.h"
#include "frame/JanelaPrincipal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DateEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/EditKinds.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/ModalRunner.h"
#include "platform/widgets/SilentAbort.h"
#include "services/Globais.h"
#include "services/TraducaoErros.h"

namespace {
/// The control of the form that Alt+letter names: a button (push, radio, check) whose caption
/// marks that letter with "&", or the control a marked label stands for. Only Alt alone.
QWidget *controleDoMnemonico(QWidget *form, const QKeyEvent *ke)
{
    if (!form || (ke->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || ke->key() < Qt::Key_0
        || ke->key() > Qt::Key_Z)
        return nullptr;
    const int tecla = QKeyCombination(Qt::AltModifier, Qt::Key(ke->key())).toCombined();
    auto nomeia = [&](const QString &texto) {
        const QKeySequence m = QKeySequence::mnemonic(texto);
        return !m.isEmpty() && m[0].toCombined() == tecla;
    };
    auto utilizavel = [&](QWidget *w) { return w && w->isEnabled() && w->isVisibleTo(form) && w->window() == form->window(); };
    for (QAbstractButton *b : form->findChildren<QAbstractButton *>())
        if (utilizavel(b) && nomeia(b->text()))
            return b;
    for (QLabel *l : form->findChildren<QLabel *>())
        if (l->buddy() && utilizavel(l->buddy()) && l->isVisibleTo(form) && nomeia(l->text()))
            return l->buddy();
    return nullptr;
}

/// Key preview: every key reaches the base form of the focused control before the control.
class PreviaDeTeclas : public QObject
{
public:
    bool eventFilter(QObject *obj, QEvent *event) override
    {
        const auto type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        // Keys go to the focused control; a key it ignored travels on to its parents, which
        // are not looked at again. A key sent to a control of a window without the focus (as
        // tests do) counts when the control takes the focus.
        auto *w = qobject_cast<QWidget *>(obj);
        const QWidget *foco = QApplication::focusWidget();
        if (!w || (w != foco && (foco && foco->window() == w->window())) || (w != foco && w->focusPolicy() == Qt::NoFocus))
            return false;
        FormularioBase *form = FormularioBase::de(w);
        if (!form)
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (type == QEvent::ShortcutOverride) {
            // The navigator shortcuts win over menu shortcuts while a form has the focus.
            const bool atalho = (ke->modifiers() & Qt::ControlModifier)
                && (ke->key() == Qt::Key_I || ke->key() == Qt::Key_E || ke->key() == Qt::Key_S);
            if (atalho && form->Tag > 0)
                ke->accept();
            // So do the form's own "&" letters: Alt+S on a form with "&Selecionar" selects,
            // it does not open the main menu's "&Sair".
            if (controleDoMnemonico(dynamic_cast<QWidget *>(form), ke))
                ke->accept();
            return false;
        }
        if (QWidget *alvo = controleDoMnemonico(dynamic_cast<QWidget *>(form), ke)) {
            // A button kept out of the focus is pressed as a click presses it: the focus stays
            // where it was (on the box or grid being worked in).
            if (alvo->focusPolicy() != Qt::NoFocus)
                alvo->setFocus(Qt::ShortcutFocusReason);
            if (auto *b = qobject_cast<QAbstractButton *>(alvo))
                b->animateClick();
            return true;
        }
        // The form's key handlers end with the silent abort or an error: handled here, as a
        // boundary of its own, so that nothing unwinds through Qt's key delivery (which
        // would leave its own guards of the receiver behind), and the key goes no further.
        try {
            if (form->FormKeyDown(ke, w))
                return true;
            return form->FormKeyPress(ke, w);
        } catch (...) {
            Application::handleCurrentException();
            return true;
        }
    }
};

/// The next (or previous) control of the form in tab order that takes the focus.
void moveFoco(QWidget *form, QWidget *foco, bool proximo)
{
    QWidget *w = foco;
    for (int i = 0; i < 10000; ++i) {
        w = proximo ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == foco)
            return;
        if (!form->isAncestorOf(w) || !w->isVisibleTo(form) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || w->focusProxy())
            continue;
        w->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return;
    }
}

bool nomeQuSql(const QString &nome)
{
    const QString n = nome.toUpper();
    return n == "QUSQL" || n == "QUSQL1" || n == "QUSQL2" || n == "QUSQL3";
}
}

// ---------------------------------------------------------------- FormularioBase

// The derived form is gone by now and its boxes are not yet (the widget base destroys them
// next): the filters that reach into the form stop here.
FormularioBase::~FormularioBase()
{
    for (const QPointer<QObject> &f : std::as_const(m_filtrosAplicacao))
        if (f)
            qApp->removeEventFilter(f);
}

void FormularioBase::desligaHandlers(QObject *formulario)
{
    QObject::disconnect(qApp, nullptr, formulario, nullptr);
    const QList<QObject *> filhos = formulario->findChildren<QObject *>();
    for (QObject *filho : filhos)
        QObject::disconnect(filho, nullptr, formulario, nullptr);
}

void FormularioBase::instalaFiltroAplicacao(QObject *filtro)
{
    qApp->installEventFilter(filtro);
    m_filtrosAplicacao.append(filtro);
}

void FormularioBase::instalaPrevia()
{
    static PreviaDeTeclas *previa = nullptr;
    if (!previa) {
        previa = new PreviaDeTeclas;
        qApp->installEventFilter(previa);
    }
}

FormularioBase *FormularioBase::de(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (auto *f = dynamic_cast<FormularioBase *>(w))
            return f;
        if (w->isWindow())
            return nullptr; // a pop-up or another window: not this form's key
    }
    return nullptr;
}

void FormularioBase::DistribuiDireitos(QWidget *form, bool todasAsClasses)
{
    Tag = 0;
    Navegadores.clear();
    DataSourceNav = nullptr;
    for (ThDBNavigator *nav : form->findChildren<ThDBNavigator *>()) {
        if (!todasAsClasses && qobject_cast<ThDBNavSpeed *>(nav))
            continue;
        ++Tag;
        Navegadores << nav;
        nav->Permissao = gDireitos;
        nav->DatabaseName = QStringLiteral("IVask");
        if (DataSource *ds = nav->dataSource()) {
            ds->setAutoEdit(nav->Permissao.size() >= 2 && nav->Permissao.at(1) == QLatin1Char('S'));
            DataSourceNav = ds;
        }
    }
}

bool FormularioBase::FormKeyDown(QKeyEvent *e, QWidget *foco)
{
    if (!foco)
        foco = QApplication::focusWidget();
    QWidget *form = widgetDoFormulario();
    if (!foco)
        return false;
    const int key = e->key();
    const bool semModificador = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
    if (key == Qt::Key_Escape) {
        for (ThDBNavigator *nav : form->findChildren<ThDBNavigator *>())
            if (nav->TeclaEsc(e))
                return true;
        if (EscFecha && semModificador) {
            FechaJanela(form);
            return true;
        }
        return false;
    }
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && semModificador) {
        if (keepsArrowKeys(foco))
            return false;
        moveFoco(form, foco, key == Qt::Key_Down);
        return true;
    }
    if (key == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        FechaJanela(form);
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && semModificador) {
        if (keepsEnterKey(foco))
            return false;
        // Enter presses the focused button, as its caption promises.
        if (auto *botao = qobject_cast<QPushButton *>(foco); botao && botao->isEnabled()) {
            botao->click();
            return true;
        }
        if (enterFicaNaGrade() && editKind(foco) == EditKind::Grid)
            return false;
        moveFoco(form, foco, true);
        return true;
    }
    return false;
}

void FormularioBase::FechaJanela(QWidget *form)
{
    for (QWidget *w = form->parentWidget(); w; w = w->parentWidget())
        if (auto *janela = qobject_cast<QMdiSubWindow *>(w)) {
            janela->close();
            return;
        }
    form->close();
}

bool FormularioBase::FormKeyPress(QKeyEvent *e, QWidget *foco)
{
    if (Tag <= 0 || !(e->modifiers() & Qt::ControlModifier))
        return false;
    const int key = e->key();
    if (key != Qt::Key_I && key != Qt::Key_E && key != Qt::Key_S)
        return false;
    if (!foco)
        foco = QApplication::focusWidget();
    if (!foco)
        return false;

    // The data source of the focused control: its own when bound, the form's navigator's for
    // a plain edit.
    DataSource *ds = nullptr;
    if (FieldBinding *b = FieldBinding::of(foco))
        ds = b->dataSource();
    else if (DbGrid *grade = [&]() -> DbGrid * {
                 for (QWidget *w = foco; w && !w->isWindow(); w = w->parentWidget())
                     if (auto *g = qobject_cast<DbGrid *>(w))
                         return g;
                 return nullptr;
             }())
        ds = grade->dataSource();
    else if (qobject_cast<QLineEdit *>(foco))
        ds = DataSourceNav;
    if (!ds)
        return false;

    for (ThDBNavigator *nav : std::as_const(Navegadores)) {
        if (!nav || qobject_cast<ThDBNavSpeed *>(nav) || nav->dataSource() != ds)
            continue;
        const TnavButtons botoes = nav->EnabledButtons();
        if (!nav->Salvar()) {
            if (key == Qt::Key_E && botoes.contains(nbExclui)) {
                nav->SBExcluiClick(nav->sbExclui);
                return true;
            }
            if (key == Qt::Key_I && botoes.contains(nbInclui)) {
                nav->SBIncluiClick(nav->sbInclui);
                return true;
            }
        } else if (key == Qt::Key_S && botoes.contains(nbSalva)) {
            nav->SBSalvaClick(nav->sbSalva);
            return true;
        }
        return false;
    }
    return false;
}

const ContextoLogin &ContextoDe(QWidget *w)
{
    if (FormularioBase *f = FormularioBase::de(w))
        return f->contexto();
    return ContextoAtual();
}

ContextoLogin FormularioBase::contextoNovo()
{
    ContextoLogin c = ContextoAtual();
    c.direitos = gDireitos;
    return c;
}

void FormularioBase::herdaContexto(QWidget *dono)
{
    if (FormularioBase *f = de(dono))
        m_contexto = f->m_contexto;
}

const ContextoLogin &FormularioBase::contextoComModo()
{
    AtualizaModoRestritoPelaSessao(m_contexto);
    return m_contexto;
}

// ---------------------------------------------------------------- TfmPadrao

TfmPadrao::TfmPadrao(QWidget *parent) : QWidget(parent)
{
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    instalaPrevia();
    herdaContexto(parent);
}

TfmPadrao::~TfmPadrao()
{
    desligaHandlers(this);
    if (JanelaPrincipal *j = JanelaPrincipal::atual())
        j->definePopupAutomatico(true);
}

void TfmPadrao::FormCreate()
{
    m_criado = true;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    AbreDataSet();
    DistribuiDireitos(this, true);
}

void TfmPadrao::AbreDataSet()
{
    // Masters first: a detail opens once, on its master's current record. The queries share
    // one short read transaction, ended before an error is shown.
    QList<Query *> fila;
    QList<Query *> detalhes;
    for (Query *q : findChildren<Query *>()) {
        if (q->tag() == 99 || nomeQuSql(q->objectName()) || q->sql().trimmed().isEmpty())
            continue;
        (q->master() ? detalhes : fila) << q;
    }
    fila += detalhes;
    const bool compartilha = !fila.isEmpty() && Database::isOpen() && !TransactionScope::active();
    std::unique_ptr<TransactionScope> transacao;
    if (compartilha)
        transacao = std::make_unique<TransactionScope>();
    for (Query *q : std::as_const(fila)) {
        if (q->isActive())
            continue;
        // A query that fails to open is reported by the error translation, like every other
        // error; the read transaction ends before the message shows, and the others still open.
        bool falhou = false;
        Application::guard([&] {
            try {
                q->open();
            } catch (...) {
                falhou = true;
                if (transacao)
                    transacao->commit();
                transacao.reset();
                throw;
            }
        });
        if (falhou && compartilha)
            transacao = std::make_unique<TransactionScope>();
    }
    if (transacao)
        transacao->commit();
}

void TfmPadrao::CentralizaForm()
{
    QWidget *alvo = this;
    QSize principal;
    int left = 0, top = 0;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        alvo = sub;
        principal = sub->mdiArea() ? sub->mdiArea()->size() : sub->window()->size();
        left = (principal.width() - (alvo->width() + 30)) / 2;
        top = (principal.height() - (alvo->height() + 90)) / 2;
    } else {
        const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        principal = JanelaPrincipal::atual() ? JanelaPrincipal::atual()->widgetPrincipal()->size() : tela.size();
        left = (tela.width() - width()) / 2;
        top = (tela.height() - height()) / 2;
    }
    if (left < 0 || left + alvo->width() > principal.width())
        left = 0;
    if (top < 0 || top + alvo->height() > principal.height())
        top = 0;
    alvo->move(left, top);
}

void TfmPadrao::FormActivate()
{
    JanelaPrincipal *j = JanelaPrincipal::atual();
    if (j && j->popupAutomatico())
        j->definePopupAutomatico(false);
}

void TfmPadrao::showEvent(QShowEvent *e)
{
    // Opening the datasets may fail as a whole (the connection lost): the error is shown
    // here and the form shows what it has.
    if (!m_criado)
        Application::guard([this] { FormCreate(); });
    QWidget::showEvent(e);
    if (!e->spontaneous()) {
        CentralizaForm();
        FormActivate();
        // Every activation of the MDI frame that holds the form is an activation of the form.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_ativacaoLigada) {
            m_ativacaoLigada = true;
            connectGuarded(sub, &QMdiSubWindow::windowStateChanged, this,
                           [this](Qt::WindowStates antes, Qt::WindowStates agora) {
                               if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive))
                                   FormActivate();
                           });
        }
    }
}

void TfmPadrao::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // A form shown as a window of its own is activated with its window.
    if (e->type() == QEvent::ActivationChange && isWindow() && isActiveWindow())
        FormActivate();
}

// ---------------------------------------------------------------- TfmShowPadrao

TfmShowPadrao::~TfmShowPadrao()
{
    desligaHandlers(this);
}

TfmShowPadrao::TfmShowPadrao(QWidget *parent) : QDialog(parent)
{
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    instalaPrevia();
    herdaContexto(parent);
}

void TfmShowPadrao::FormCreate()
{
    m_criado = true;
    DistribuiDireitos(this, false);
    for (Query *q : findChildren<Query *>())
        if (q->tag() == 0 && q->hasParam(QStringLiteral("PCODEMP")))
            q->setParam(QStringLiteral("PCODEMP"), m_contexto.codEmp);
    for (QLineEdit *ed : findChildren<QLineEdit *>()) {
        const QString nome = ed->objectName().toUpper();
        if (nome == "EDPSQCODEMP")
            ed->setText(QString::number(m_contexto.codEmp));
        else if (nome == "EDPSQAPEEMP")
            ed->setText(m_contexto.nomEmp);
    }
}

void TfmShowPadrao::showEvent(QShowEvent *e)
{
    if (!m_criado)
        FormCreate();
    QDialog::showEvent(e);
}

void TfmShowPadrao::alargaParaTitulo(int folga)
{
    QFont negrito = font();
    negrito.setBold(true);
    int largura = QFontMetrics(negrito).horizontalAdvance(windowTitle()) + folga;
    if (const QScreen *tela = screen())
        largura = qMin(largura, tela->availableGeometry().width());
    if (width() < largura)
        resize(largura, height());
}

void ConfereDatasDigitadas(QWidget *area)
{
    if (!area)
        return;
    for (DateEdit *d : area->findChildren<DateEdit *>()) {
        if (!d->isPending() || !d->isEnabled() || !d->isVisibleTo(area->window()))
            continue;
        const QString rotulo = RotuloDaCaixa(d);
        ErroNoCampo(rotulo.isEmpty() ? DateEdit::pendingMessage()
                                     : QStringLiteral("%1: %2").arg(rotulo, DateEdit::pendingMessage()),
                    d);
    }
}
