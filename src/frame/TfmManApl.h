#pragma once

#include <QString>
#include <QWidget>

class QLabel;

/// The splash shown at start. Its creation checks that the database access is configured,
/// offering the set-up dialog when it is not; Resultado tells the start-up whether to go on.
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
    void avisaSemAcesso();
};
