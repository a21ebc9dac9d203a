/*
 * Reads a typed date, asks for a path and writes a finished file there. Problems with the date are
 * reported on its box, while a failed write comes back as text for the caller to show.
 */
#include "fiscalfiles/ArquivoNaPasta.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QLineEdit>

#include "controls/Mensagens.h"
#include "platform/widgets/ModalRunner.h"

QDate ArquivoNaPasta::data(QLineEdit *caixa, const QString &obrigatorio)
{
    const QString t = caixa->text().trimmed();
    // A box holding only separators, such as "/  /", counts as not filled in and gets
    // `obrigatorio` instead of the invalid date message.
    bool temDigito = false;
    for (const QChar c : t)
        temDigito = temDigito || c.isDigit();
    if (!temDigito)
        ErroNoCampo(obrigatorio, caixa);
    const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        ErroNoCampo(QStringLiteral("Data Inválida."), caixa);
    return d;
}

QString ArquivoNaPasta::salvaComo(QWidget *pai, const QString &titulo, const QString &pasta, const QString &nome)
{
    QFileDialog d(pai, titulo, pasta);
    d.setObjectName(QStringLiteral("SaveDialog"));
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.selectFile(nome);
    if (ModalRunner::exec(&d) == QDialog::Accepted && !d.selectedFiles().isEmpty())
        return d.selectedFiles().constFirst();
    return {};
}

QString ArquivoNaPasta::gravaInteiro(const QString &caminho, const QByteArray &conteudo)
{
    QSaveFile arquivo(caminho);
    if (arquivo.open(QIODevice::WriteOnly) && arquivo.write(conteudo) == conteudo.size() && arquivo.commit())
        return {};
    // Read before cancelWriting, which puts its own text in the error string of an open file.
    const QString motivo = arquivo.errorString();
    arquivo.cancelWriting();
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QFileInfo(caminho).fileName(), motivo);
}
