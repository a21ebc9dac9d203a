#pragma once

#include <optional>

#include "frame/TfmPadrao.h"

class QPlainTextEdit;
class QPushButton;

/// "Romaneios": the cancellation remark of a packing list. F12 ("F12 - Finalizar") hands the
/// remark on, which may not be empty; closing the dialog in any other way cancels nothing.
class TFrmObsRMN : public TfmShowPadrao
{
    Q_OBJECT
public:
    explicit TFrmObsRMN(QWidget *parent = nullptr);

    /// Shows the dialog modally: the remark typed (upper case) when F12 ended it, nullopt when
    /// it was closed otherwise.
    static std::optional<QString> Pede(QWidget *dono);

    QPlainTextEdit *EdObcNfs = nullptr;
    QPushButton *bFinalizar = nullptr;

    /// F12: a remark is required, and it fits its 150 places.
    void bFinalizarClick();
    QString observacao() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
};
