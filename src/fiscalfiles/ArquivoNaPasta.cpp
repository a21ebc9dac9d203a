#include "fiscalfiles/ArquivoNaPasta.h"

#include <QFileDialog>
#include <QLineEdit>

#include "controls/Mensagens.h"
#include "platform/widgets/ModalRunner.h"

QDate ArquivoNaPasta::data(QLineEdit *caixa, const QString &obrigatorio)
{
    const QString t = caixa->text().trimmed();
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
