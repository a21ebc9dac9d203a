/*
 * Lets the person mail a report: a modal dialog asks for recipients, subject and format, the
 * report is written to an attachment named after the subject, and the message goes to a send
 * function. The chosen format travels only as a file extension: it is picked from the radio
 * buttons, added to the name, and read back from the path to choose the writer. The send function
 * is one slot for the whole process, and while it is empty the person's own mail program is used.
 * Cancelling returns false; a failed write or send ends in an exception.
 */
#include "services/TFormSendMailOptions.h"

#include "services/EmailAnexo.h"

#include <stdexcept>

#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/report/Report.h"
#include "platform/widgets/ModalRunner.h"
#include "services/Globais.h"
#include "services/PastaAnexos.h"

namespace {
// Built at the first call and returned by reference, so defineEnvio assigns the same object that
// EnviaRelatorioEmail later calls.
EnvioAnexo &smoEnvio()
{
    static EnvioAnexo envio;
    return envio;
}

// The report goes to the person's own mail program, which shows the message before sending.
void smoEnvioPadrao(const MensagemAnexo &m)
{
    // Each name goes before its address, and the sender's pair before the recipient's. The fields
    // are all QString, so the compiler does not notice two of them swapped.
    EnviaEmailAnexo(m.assunto, m.corpo, m.arquivo, m.nomeRemetente, m.remetente, m.nomeDestinatario, m.destinatario);
}
}

QString NomeArquivoDoAssunto(const QString &assunto)
{
    QString nome;
    for (const QChar c : assunto) {
        // A list of allowed characters, not of forbidden ones: "Vendas 01/02" becomes "Vendas
        // 01_02". Accented letters stay, because isLetterOrNumber follows Unicode.
        if (c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_') ||
            c == QLatin1Char('.') || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(','))
            nome += c;
        else
            nome += QLatin1Char('_');
    }
    // Cut before the trimming, so that a blank or dot left at the end by the cut is removed too.
    // The extension is added later and comes on top of the 100.
    nome = nome.left(100);
    while (!nome.isEmpty() && (nome.front() == QLatin1Char('.') || nome.front().isSpace()))
        nome.remove(0, 1);
    while (!nome.isEmpty() && (nome.back() == QLatin1Char('.') || nome.back().isSpace()))
        nome.chop(1);
    // A subject of "..." is trimmed away and gets the fallback; "///" has already become "___" and
    // keeps that name.
    return nome.isEmpty() ? QStringLiteral("Relatorio") : nome;
}

bool GravaRelatorio(const ReportDocument &documento, const QString &caminho)
{
    // Only the text after the last dot counts, in any case: "Vendas 1.5.PDF" gives "pdf".
    const QString sufixo = QFileInfo(caminho).suffix().toLower();
    if (sufixo == QLatin1String("pdf"))
        return documento.writePdf(caminho);
    if (sufixo == QLatin1String("rtf"))
        return documento.writeRtf(caminho);
    if (sufixo == QLatin1String("htm") || sufixo == QLatin1String("html"))
        return documento.writeHtml(caminho);
    return false;
}

TFormSendMailOptions::TFormSendMailOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormSendMailOptions"));
    setWindowTitle(QStringLiteral("Enviar relatório via E-mail"));

    EditDestinatarios = new QLineEdit(this);
    EditDestinatarios->setObjectName(QStringLiteral("EditDestinatarios"));
    EditDestinatarios->setToolTip(QStringLiteral("Separe os destinatários com ponto-e-vírgula (;)"));
    EditAssunto = new QLineEdit(this);
    EditAssunto->setObjectName(QStringLiteral("EditAssunto"));

    GroupBoxFormato = new QGroupBox(QStringLiteral(" Escolha o formato do relatório: "), this);
    GroupBoxFormato->setObjectName(QStringLiteral("GroupBoxFormato"));
    // The four buttons share the group box as parent, which is what makes them exclude one
    // another.
    RadioButtonEXE = new QRadioButton(QStringLiteral("Auto-imprimível"), GroupBoxFormato);
    RadioButtonEXE->setObjectName(QStringLiteral("RadioButtonEXE"));
    RadioButtonPDF = new QRadioButton(QStringLiteral("Documento PDF (Acrobat Reader)"), GroupBoxFormato);
    RadioButtonPDF->setObjectName(QStringLiteral("RadioButtonPDF"));
    RadioButtonRTF = new QRadioButton(QStringLiteral("Formato RichText (Word e OpenOffice)"), GroupBoxFormato);
    RadioButtonRTF->setObjectName(QStringLiteral("RadioButtonRTF"));
    RadioButtonHTM = new QRadioButton(QStringLiteral("Página Web (HTML)"), GroupBoxFormato);
    RadioButtonHTM->setObjectName(QStringLiteral("RadioButtonHTM"));
    auto *formatos = new QVBoxLayout(GroupBoxFormato);
    for (QRadioButton *r : {RadioButtonEXE, RadioButtonPDF, RadioButtonRTF, RadioButtonHTM})
        formatos->addWidget(r);

    CheckBoxAbrir = new QCheckBox(QStringLiteral("Abrir a mensagem para configurar outras opções"), this);
    CheckBoxAbrir->setObjectName(QStringLiteral("CheckBoxAbrir"));
    CheckBoxAbrir->setChecked(true);

    BitBtnEnviar = new QPushButton(QStringLiteral("&Enviar"), this);
    BitBtnEnviar->setObjectName(QStringLiteral("BitBtnEnviar"));
    BitBtnEnviar->setDefault(true);
    BitBtnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtnCancelar->setObjectName(QStringLiteral("BitBtnCancelar"));
    connect(BitBtnEnviar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *corpo = new QVBoxLayout(this);
    corpo->addWidget(new QLabel(QStringLiteral("Destinatário(s):"), this));
    corpo->addWidget(EditDestinatarios);
    corpo->addWidget(new QLabel(QStringLiteral("Linha de assunto:"), this));
    corpo->addWidget(EditAssunto);
    corpo->addWidget(GroupBoxFormato);
    corpo->addWidget(CheckBoxAbrir);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtnEnviar);
    botoes->addWidget(BitBtnCancelar);
    corpo->addLayout(botoes);
    // The dialog keeps the size its layout asks for and cannot be resized by hand.
    corpo->setSizeConstraint(QLayout::SetFixedSize);

    // The self-printing file is left out; the report layer writes PDF, RichText and HTML.
    RadioButtonEXE->setEnabled(false);
    // One format must be checked from the start: with none, EnviaRelatorioEmail finds no extension
    // and returns false even after "Enviar".
    RadioButtonPDF->setChecked(true);
}

void TFormSendMailOptions::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    EditDestinatarios->setFocus();
}

void TFormSendMailOptions::defineEnvio(EnvioAnexo envio)
{
    smoEnvio() = std::move(envio);
}

bool TFormSendMailOptions::EnviaRelatorioEmail(const ReportDocument &storage)
{
    TFormSendMailOptions dialogo;
    dialogo.Storage = &storage;
    dialogo.EditAssunto->setText(storage.title);
    if (ModalRunner::exec(&dialogo) != QDialog::Accepted)
        return false;

    QString extensao;
    if (dialogo.RadioButtonPDF->isEnabled() && dialogo.RadioButtonPDF->isChecked())
        extensao = QStringLiteral(".pdf");
    else if (dialogo.RadioButtonRTF->isEnabled() && dialogo.RadioButtonRTF->isChecked())
        extensao = QStringLiteral(".rtf");
    else if (dialogo.RadioButtonHTM->isEnabled() && dialogo.RadioButtonHTM->isChecked())
        extensao = QStringLiteral(".htm");
    if (extensao.isEmpty())
        return false;

    // The mail program reads the file after the hand-off returns: it stays in the folder of
    // this run's attachments until the program ends.
    const QString arquivo = PastaAnexos::NovoArquivo(NomeArquivoDoAssunto(dialogo.EditAssunto->text()) + extensao);
    if (arquivo.isEmpty())
        throw std::runtime_error("Não foi possível criar a pasta temporária do relatório.");
    if (!GravaRelatorio(storage, arquivo))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(arquivo).toStdString());

    MensagemAnexo m;
    // The message carries the subject as typed; only the file name uses the cleaned form. Body and
    // both names stay empty.
    m.assunto = dialogo.EditAssunto->text();
    m.arquivo = arquivo;
    m.destinatario = dialogo.EditDestinatarios->text();
    m.remetente = ContextoAtual().emaUsu;
    try {
        if (smoEnvio())
            smoEnvio()(m);
        else
            smoEnvioPadrao(m);
    } catch (...) {
        PastaAnexos::Descarta(arquivo); // never handed over
        throw;
    }
    // Means that the send function returned without an exception, not that the mail has left.
    return true;
}
