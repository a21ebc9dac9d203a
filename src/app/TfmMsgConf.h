#pragma once

#include <QDialog>
#include <QStringList>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

/// The typed confirmation of ConfirmaSimNao: the dialog closes only on Ok with "SIM" or
/// "NAO" typed (any letter case); Esc does nothing.
class TfmMsgConf : public QDialog
{
    Q_OBJECT
public:
    explicit TfmMsgConf(QWidget *parent = nullptr);

    void configuraTipo(const QString &tipo);
    void defineTexto(const QString &texto);
    QStringList linhas() const { return m_linhas; }
    QString icone() const { return m_icone; }

    QFrame *Panel1;
    QLabel *imIcone;
    QPlainTextEdit *meTexto;
    QLabel *Label1;
    QLineEdit *EdResp;
    QPushButton *sbOk;

    QString Resposta;

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void sbOkClick();

    QStringList m_linhas;
    QString m_icone;
};
