#pragma once

#include <functional>
#include <map>

#include <QMainWindow>
#include <QPointer>

#include "frame/JanelaPrincipal.h"
#include "frame/TfmVerUsu.h"

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TFocusColor;
struct ItemMenu;

/// The program's main window: an MDI frame with the command menu, the status bar, the pop-up
/// menu of user, password and lock, the idle lock, and the dispatch of the menu's commands.
class TfmManPri : public QMainWindow, public JanelaPrincipal
{
    Q_OBJECT
public:
    explicit TfmManPri(QWidget *parent = nullptr);
    ~TfmManPri() override;

    QMdiArea *mdiArea;
    QMenuBar *mmMenu;
    QStatusBar *sbMain;
    QMenu *PopMenu;
    QAction *mmPsqUsuario;
    QAction *smManTSe;
    QAction *smLogin;
    QTimer *Timer1;
    /// Gives the focused control the focus colour while the main form lives.
    TFocusColor *FocusColor;

    /// The current company issues NF-e (GerEmp.FLGNFE = "Sim"); set at every activation.
    bool EmpresaNFe = false;
    /// Allows the fiscal-rule forms to replicate rules to the branch databases; never set.
    bool ReplicacaoAtiva = false;
    /// "F" until the first login has run, then the login's LoginCancelado ("N" or "S").
    QString PrimeiraAtivacao = QStringLiteral("F");

    /// Status bar panel: 0 hint, 1 user, 2 date, 3 program date, 4 database path.
    QLabel *painel(int indice) const;
    void definePainel(int indice, const QString &texto);

    /// A menu entry by its component name ("FAT020101"); null when there is none.
    QAction *acao(const QString &nome) const;

    /// The pop-up menu's automatic pop-up; the base forms switch it off while they are active.
    bool popupAutomatico() const override { return m_popupAutomatico; }
    void definePopupAutomatico(bool ligado) override { m_popupAutomatico = ligado; }
    QWidget *widgetPrincipal() override { return this; }

    /// Idle time before the lock screen, in milliseconds (GerPar.TmpLog minutes by default;
    /// 0 never locks). Tests shorten it.
    int intervaloBloqueio() const { return m_intervaloBloqueio; }
    void defineIntervaloBloqueio(int ms);

    /// The lock screen while it is shown.
    TfmVerUsu *telaBloqueio() const { return m_telaBloqueio; }

    /// The number of other forms still open (the close guard's count).
    int FormulariosAbertos() const;

    /// The rights check and the opening of one command's form.
    void OpArquivos(const QString &nomeItem);
    /// Brings the command's open form forward, or creates it (RegistraFormulario's factory or
    /// the placeholder) as an MDI child; null for a name that is not a command.
    QWidget *CriarForm(const QString &comando);
    /// Shows a form as a child window of the work area, framed as the command forms are (no
    /// maximise, no toolkit logo, centred, sized to the form); the frame goes when the form
    /// closes itself. Forms opened by other forms (an editor opened from its list) come here too.
    QMdiSubWindow *MostraNaArea(QWidget *form) override;
    bool fechaJanelas() override;
    /// The open form of a command (null when it is closed).
    QWidget *formularioAberto(const QString &comando) const;
    /// How many commands hold an open form.
    int quantidadeAbertos() const { return int(m_abertos.size()); }
    /// The MDI frame window that holds a form (null for a form outside the MDI area).
    static QMdiSubWindow *subJanela(QWidget *form);

    /// On every activation: first login and access definition, then the company switch.
    void FormActivate();
    /// Paper or NF-e menu entries by the current company.
    void TrocaEmpresa();
    /// Caption and user panel after a login.
    void AtualizaTituloEUsuario();

    /// NF-e service notifications: refreshes the open send form of the kind or shows the
    /// message (SocketNFe.h).
    void ProcessaRetornoNFe(const QString &texto);

public slots:
    void ABE0106Click();
    void mmPsqUsuarioClick();
    void smManTSeClick();
    void smLoginClick();
    void Timer1Timer();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    bool event(QEvent *ev) override;
    void changeEvent(QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void closeEvent(QCloseEvent *ev) override;
    void contextMenuEvent(QContextMenuEvent *ev) override;

private:
    void montaMenu();
    void FormShow();
    void DefineAcessos();
    void mostraTelaBloqueio();
    void reiniciaBloqueio();
    void centraliza(QWidget *janela);
    /// Gives the keyboard to a form of the work area that does not hold it.
    void DaOTecladoAoFormulario(QWidget *form);

    QList<QLabel *> m_paineis;
    bool m_popupAutomatico = true;
    int m_intervaloBloqueio = 0;
    bool m_ativando = false;
    bool m_mostrado = false;
    QPointer<TfmVerUsu> m_telaBloqueio;
    /// The open form of each command, by command name.
    std::map<QString, QPointer<QWidget>> m_abertos;
};

/// Ends the program (the login's Cancelar, the lock screen's confirmed Cancelar).
void EncerraAplicacao();
/// Replaces what EncerraAplicacao does (tests); an empty function restores the default.
void DefineEncerramento(std::function<void()> acao);
