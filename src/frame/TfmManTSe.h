#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

/// "Trocar Senha de Acesso": the logged user confirms the current password and stores a new one.
class TfmManTSe : public QDialog
{
    Q_OBJECT
public:
    explicit TfmManTSe(QWidget *parent = nullptr);

    QLineEdit *EdSenha1;  ///< the current password
    QLineEdit *EdSenha2;  ///< the new password
    QPushButton *BbConf;
    QPushButton *BbCanc;

public slots:
    void BbConfClick();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
};

/// Stores a new password of the user through the database (GER_TROCA_SENHA), which checks
/// `senhaAnterior` (the password replaced, as typed; a null one is left unchecked, which only an
/// administrator setting another user's password may do) and, with personal server accounts,
/// sets the same password on the logged person's account (one transaction).
void GravaSenhaUsuario(int codUsu, const QString &novaSenha, bool contaPessoal = false,
                       const QString &senhaAnterior = QString());
