#pragma once

#include <QString>
#include <QWidget>

class QLabel;

/// Checks that the database access is configured, offering the set-up dialog when it is not
/// and telling when it stays unconfigured: "S" to go on, "N" otherwise. Dialogs over `pai`.
QString VerificaAcessoConfigurado(QWidget *pai = nullptr);

/// The splash. Its creation makes the same check (VerificaAcessoConfigurado); Resultado tells
/// whether to go on. The start-up makes the check alone and shows the login window at once.
class TfmManApl : public QWidget
{
    Q_OBJECT
public:
    explicit TfmManApl(QWidget *parent = nullptr);

    QString Resultado; ///< "S" when the database access is configured

    QLabel *Image1 = nullptr; ///< null when the picture could not be loaded
    QLabel *Label1 = nullptr;

private:
    void verificaAcesso();
};
