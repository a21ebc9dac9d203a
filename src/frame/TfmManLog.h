#pragma once

#include <QColor>

#include "frame/TfmJanelaLogin.h"

class QLabel;
class QLineEdit;

/// The login: connects dbMain under the user's own database login, has the database check the
/// user and the password (GER_LOGIN) and loads the user and company globals.
class TfmManLog : public TfmJanelaLogin
{
    Q_OBJECT
public:
    explicit TfmManLog(QWidget *parent = nullptr);

    /// "N" after creation, "S" after Cancelar.
    QString LoginCancelado = QStringLiteral("N");

public slots:
    void bConectarClick() override;
    void bCancelarClick() override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;

private:
    void conecta();
    /// Waits, the window live and Conectar disabled saying "Aguarde...", for the connection the
    /// start-up opens ahead, when it is still under way. False when the wait ended without it
    /// (Cancelar, or the program ending).
    bool esperaConexaoAntecipada();
    bool m_esperando = false;
};

// Pieces shared by the login, the lock screen and the password change.

/// The label colour named in Config.ini of the data folder (the first line containing
/// "color": up to 20 characters after its first "="); false when there is no such file.
bool CorDosRotulos(QColor &cor);
/// Applies that colour to labels and buttons when the file exists.
void AplicaCorDosRotulos(const QList<QWidget *> &widgets);
/// The login background picture (login.bmp of the data folder) into the label, when it loads.
void CarregaImagemLogin(QLabel *imagem);
/// Makes an edit turn what is typed into upper (or lower) case.
void ForcaCaixa(QLineEdit *edit, bool maiusculas);
/// Up moves the focus back, Down and Enter forward (Enter on a button presses it).
/// Returns true when the key was used.
bool MoveFocoPorTecla(QWidget *form, QEvent *ev);

/// The process-wide formats after login: dates "dd/MM/yyyy", decimal ",", thousands ".",
/// Portuguese day and month names.
void AcertaPadraoData();
