#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "services/ContextoLogin.h"

class DataSource;
class QKeyEvent;
class ThDBNavigator;

/// What both base forms share: the navigators found at creation, the Enter and arrow
/// moves and the navigator shortcuts. Each form keeps its own count and data source, so
/// closing one form leaves the shortcuts of the others intact.
class FormularioBase
{
public:
    virtual ~FormularioBase();

    int Tag = 0;                          ///< navigators counted at creation
    /// Esc leaves the form when no navigator has an edit to cancel (forms with no Esc of
    /// their own: maintenance forms and plain lists).
    bool EscFecha = false;
    QPointer<DataSource> DataSourceNav;           ///< data source of the last navigator met at creation
    QList<QPointer<ThDBNavigator>> Navegadores;   ///< the navigators that take the shortcuts (null once gone)

    /// Up/Down and Enter focus moves (Enter presses a focused button), Esc to a navigator's
    /// cancel, Ctrl+F4 closes the form's window; true when the key was used.
    bool FormKeyDown(QKeyEvent *e, QWidget *foco = nullptr);
    /// Ctrl+I (insert), Ctrl+E (delete), Ctrl+S (save) to the navigator of the focused
    /// control's data source; true when a navigator acted.
    bool FormKeyPress(QKeyEvent *e, QWidget *foco = nullptr);

    /// Closes the form as its window's close box does (its MDI window, or the dialog).
    static void FechaJanela(QWidget *form);

    /// The base form that holds a widget (null when none).
    static FormularioBase *de(QWidget *w);

    /// Cuts what the application and the form's own objects signal to the form's handlers. The
    /// bases call it once the derived form is gone: the widget base still closes the window and
    /// destroys the boxes and queries next, and what they signal then must reach no handler
    /// of a form that no longer is.
    static void desligaHandlers(QObject *formulario);

    /// The login this form works for: its owner form's, else the session's as it stood when
    /// the form was made, or the one its opener handed over. The form passes it to the statements it builds.
    const ContextoLogin &contexto() const { return m_contexto; }
    void defineContexto(const ContextoLogin &c) { m_contexto = c; }
    /// The context with its restricted company mode read again from the parameters (it may
    /// have been switched on since the login). Throws DbError.
    const ContextoLogin &contextoComModo();

    /// Installs an application-wide event filter for as long as the form lives. The base form
    /// removes it when the form goes, before the form's boxes are destroyed: a filter that
    /// reaches into the form would otherwise run on a half-destroyed form.
    void instalaFiltroAplicacao(QObject *filtro);

protected:
    /// Counts the navigators, hands them the rights of gDireitos and sets the automatic editing
    /// of their data sources (on when the second letter is "S").
    void DistribuiDireitos(QWidget *form, bool todasAsClasses);
    static void instalaPrevia();
    /// A form opened by another form works for that form's login.
    void herdaContexto(QWidget *dono);
    virtual QWidget *widgetDoFormulario() = 0;
    virtual bool enterFicaNaGrade() const = 0;
    bool m_criado = false;
    /// The session's login with the rights the menu dispatch left for the form being made.
    static ContextoLogin contextoNovo();
    ContextoLogin m_contexto = contextoNovo();

private:
    QList<QPointer<QObject>> m_filtrosAplicacao;
};

/// The login context of the base form that holds a widget (a dialog opened by a form works for
/// that form's login), else the session's.
const ContextoLogin &ContextoDe(QWidget *w);

/// What a save checks first: a date box of `area` holding digits that make no date (half
/// typed, or a day the calendar lacks) is refused by name and takes the focus (ErroNoCampo),
/// so a half-typed date is never stored as no date, nor as the date the box held before.
/// Boxes disabled or hidden are not the person's to correct and are left alone.
void ConfereDatasDigitadas(QWidget *area);

/// Base of the MDI child forms (lists, maintenance forms, reports).
///
/// A form builds its controls, queries and data sources in its constructor and then calls
/// FormCreate(), which sets the Brazilian formats, opens the queries (except those named
/// QUSQL, QUSQL1..3 or tagged 99; one that fails shows its error and the others still open)
/// and hands the rights to the navigators.
class TfmPadrao : public QWidget, public FormularioBase
{
    Q_OBJECT
public:
    explicit TfmPadrao(QWidget *parent = nullptr);
    ~TfmPadrao() override;

    void FormCreate();
    void AbreDataSet();
    void CentralizaForm();
    /// On every activation of the form: the main form's pop-up menu stays closed meanwhile.
    void FormActivate();

protected:
    void showEvent(QShowEvent *e) override;
    void changeEvent(QEvent *e) override;
    QWidget *widgetDoFormulario() override { return this; }
    bool enterFicaNaGrade() const override { return true; }

private:
    bool m_ativacaoLigada = false;
};

/// Base of the dialogs and workflow steps. FormCreate() hands the rights to the
/// navigators, gives the parameter PCODEMP of the queries tagged 0 the logged company and
/// fills the edits EDPSQCODEMP and EDPSQAPEEMP; it opens nothing.
class TfmShowPadrao : public QDialog, public FormularioBase
{
    Q_OBJECT
public:
    explicit TfmShowPadrao(QWidget *parent = nullptr);
    ~TfmShowPadrao() override;

    void FormCreate();

protected:
    void showEvent(QShowEvent *e) override;
    QWidget *widgetDoFormulario() override { return this; }
    bool enterFicaNaGrade() const override { return false; }
    /// Widens the dialog, never past the screen, until its caption is read whole on the title
    /// bar (bold there, beside the icon and the three buttons): `folga` is the bar beyond the text.
    void alargaParaTitulo(int folga = 140);
};
