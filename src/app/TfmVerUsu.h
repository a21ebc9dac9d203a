#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

/// The lock screen: only the logged user's password unlocks the program; cancelling ends it.
class TfmVerUsu : public QDialog
{
    Q_OBJECT
public:
    explicit TfmVerUsu(QWidget *parent = nullptr);

    QLabel *Image1;
    QLabel *Label3;
    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *EdUsuario;
    QLineEdit *EdSenha;
    QPushButton *bConectar;
    QPushButton *bCancelar;

    /// The confirmation text of Cancelar (the blanks lay it out on two lines).
    static QString textoConfirmaSaida();

public slots:
    void bConectarClick();
    void bCancelarClick();
    /// Esc and the window's close do not unlock.
    void reject() override {}

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void hideEvent(QHideEvent *ev) override;
};
