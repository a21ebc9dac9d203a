#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QFileDialog;
class QLineEdit;
class QPushButton;
class QWidget;

/// What a set-up file says: operating system, server, main and user database paths.
struct ArquivoConfiguracaoAcesso
{
    QString sistemaOperacional;
    QString servidor;
    QString banco;
    QString usuarios;
    bool temSistema = false;
    bool temServidor = false;
    bool temBanco = false;
    bool temUsuarios = false;
};

/// Reads the lines of a set-up file: a line containing "SO", "IP", "BCO" or "USU" (each tested
/// on its own, case-sensitive, anywhere) sets that field to the text after its first "="
/// (the whole line without one), at most 100 characters; later lines win.
ArquivoConfiguracaoAcesso LeArquivoConfiguracaoAcesso(const QStringList &linhas);

/// "Quarvel - Configuração de Acesso": asks where the databases are and writes the
/// connection profile.
class TfmManBDE : public QDialog
{
    Q_OBJECT
public:
    explicit TfmManBDE(QWidget *parent = nullptr);

    QString Resultado; ///< "S" once the profile was written

    QWidget *PaintBox = nullptr;
    QComboBox *EdNomOpe = nullptr;
    QLineEdit *EdNumTcp = nullptr;
    QLineEdit *EdNomArq = nullptr;
    QLineEdit *EdNomUsu = nullptr;
    QPushButton *bCriar = nullptr;
    QPushButton *bCancelar = nullptr;
    QPushButton *BbPesq = nullptr;
    QFileDialog *OpenDialog1 = nullptr;

    void bCriarClick();
    void bCancelarClick();
    void BbPesqClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;
};
