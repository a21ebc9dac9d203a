#pragma once

#include <functional>

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ReportDocument;

/// A message with one attachment, as the mail routine receives it.
struct MensagemAnexo
{
    QString assunto;
    QString corpo;
    QString arquivo; ///< the attachment's full path
    QString destinatario;
    QString nomeDestinatario;
    QString remetente;
    QString nomeRemetente;
};
/// Hands a message to the mail routine; the attachment exists while it runs.
using EnvioAnexo = std::function<void(const MensagemAnexo &)>;

/// "Enviar relatório via E-mail": recipients, subject and format of a report to be mailed.
/// The self-printing format (a viewer program in front of the pages) is not offered: this
/// program does not ship an executable to recipients. PDF, RichText and HTML are written by
/// the report layer.
class TFormSendMailOptions : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSendMailOptions(QWidget *parent = nullptr);

    QLineEdit *EditDestinatarios;
    QLineEdit *EditAssunto;
    QGroupBox *GroupBoxFormato;
    QRadioButton *RadioButtonEXE;
    QRadioButton *RadioButtonPDF;
    QRadioButton *RadioButtonRTF;
    QRadioButton *RadioButtonHTM;
    QCheckBox *CheckBoxAbrir;
    QPushButton *BitBtnEnviar;
    QPushButton *BitBtnCancelar;
    const ReportDocument *Storage = nullptr;

    /// Asks for recipients, subject and format, writes the report to a file of that format in
    /// a temporary folder (named from the subject) and hands it to the mail routine; the file
    /// is deleted afterwards, also when sending failed. True when a message was handed on.
    /// Throws when the file cannot be written (nothing is sent then).
    static bool EnviaRelatorioEmail(const ReportDocument &storage);

    /// The mail routine; an empty function restores the default (the person's mail program,
    /// EnviaEmailAnexo).
    static void defineEnvio(EnvioAnexo envio);

protected:
    void showEvent(QShowEvent *ev) override;
};

/// A file name made from a subject: characters a file name cannot hold become "_", folder
/// parts are impossible, blanks and dots at the ends go; "Relatorio" when nothing is left.
QString NomeArquivoDoAssunto(const QString &assunto);

/// Writes the report in the format its extension names (".pdf", ".rtf", ".htm" or ".html");
/// false for another extension or when the file cannot be written.
bool GravaRelatorio(const ReportDocument &documento, const QString &caminho);
