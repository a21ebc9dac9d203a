#pragma once

#include "frame/TfmJanelaLogin.h"

/// The lock screen: only the logged user's password unlocks the program; cancelling ends it.
class TfmVerUsu : public TfmJanelaLogin
{
    Q_OBJECT
public:
    explicit TfmVerUsu(QWidget *parent = nullptr);

    /// The confirmation text of Cancelar (the blanks lay it out on two lines).
    static QString textoConfirmaSaida();

public slots:
    void bConectarClick() override;
    void bCancelarClick() override;

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void hideEvent(QHideEvent *ev) override;
};
