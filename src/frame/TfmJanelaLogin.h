#pragma once

#include <QDialog>

class QLabel;
class QPixmap;
class QLineEdit;
class QPushButton;

/// The window shared by the login and the lock screen: the login picture, the prompt, the user
/// and password edits and the Conectar and Cancelar buttons, laid out and coloured alike.
/// Esc and the window's close do not leave it: only Conectar or Cancelar do.
class TfmJanelaLogin : public QDialog
{
    Q_OBJECT
public:
    QLabel *Image1;
    QLabel *Label3;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *EdUsuario;
    QLineEdit *EdSenha;
    QPushButton *bConectar;
    QPushButton *bCancelar;

public slots:
    virtual void bConectarClick() = 0;
    virtual void bCancelarClick() = 0;
    void reject() override {}

protected:
    /// Conectar from a key or a timer: its refusal (a message and the silent abort) or error
    /// is handled here, so that nothing unwinds through Qt's key and timer delivery.
    void conectaGuardado();
    /// The window named `nome`, with `flags` added to the title-only dialog frame.
    TfmJanelaLogin(QWidget *parent, const QString &nome, Qt::WindowFlags flags = {});
};

/// A picture of the program's own, drawn for it and kept in its resources: "login.png" (the
/// band of the login window) or "splash.png".
QPixmap ImagemDoPrograma(const QString &nome);
