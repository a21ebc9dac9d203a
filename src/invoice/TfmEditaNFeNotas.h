#pragma once

#include <QString>

#include "frame/TfmPadrao.h"

class QPushButton;
class QTableWidget;

/// The latest other-type ("FG") or store-front ("LF") notes of the company, to open the NF-e
/// data editor on one of them, for alteration or only for viewing.
class TfmEditaNFeNotas : public TfmPadrao
{
    Q_OBJECT
public:
    TfmEditaNFeNotas(const QString &origem, QWidget *parent = nullptr);

    /// How many notes the list shows at most, newest first.
    static constexpr int kLimite = 300;

    QTableWidget *grNotas = nullptr;
    QPushButton *bAlterar = nullptr;
    QPushButton *bVisualizar = nullptr;

    void Lista();
    /// Opens the editor on the current note.
    void Edita(const QString &modo);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QString m_origem;
};
