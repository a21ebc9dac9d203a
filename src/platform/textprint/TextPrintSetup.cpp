/*
 * Edits a copy of the job's settings: the constructor fills the box from it, and settings()
 * returns another copy with the queue read back from the box, so the caller's own settings stay as
 * they were until it takes the result.
 */
#include "platform/textprint/TextPrintSetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TextPrintSetup::TextPrintSetup(const TextOutputSettings &settings, const QString &title, const QStringList &queues,
                               QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("TextPrintSetup"));
    setWindowTitle(QStringLiteral("Configuração da Impressora"));
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(title.isEmpty() ? QStringLiteral("Impressão") : title, this), 0, 0, 1, 2);
    lbDestino = new QLabel(this);
    lbDestino->setObjectName(QStringLiteral("lbDestino"));
    cbImpressora = new QComboBox(this);
    cbImpressora->setObjectName(QStringLiteral("cbImpressora"));
    cbImpressora->setEditable(true);
    // The blank entry makes the default queue selectable from the list, as an empty printer name
    // stands for it.
    cbImpressora->addItem(QString());
    cbImpressora->addItems(queues);
    // The box is editable, so a configured queue that the list lacks is still shown and kept, even
    // when the list came back empty.
    cbImpressora->setCurrentText(settings.printer);
    if (settings.kind == TextOutputSettings::File) {
        lbDestino->setText(QStringLiteral("Arquivo : ") + settings.file);
        cbImpressora->setEnabled(false);
    } else {
        lbDestino->setText(QStringLiteral("Impressora :"));
    }
    g->addWidget(lbDestino, 1, 0);
    g->addWidget(cbImpressora, 1, 1);
    auto *b = new QHBoxLayout;
    bOk = new QPushButton(QStringLiteral("&Ok"), this);
    bOk->setObjectName(QStringLiteral("bOk"));
    bOk->setDefault(true);
    bCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    b->addStretch();
    b->addWidget(bOk);
    b->addWidget(bCancelar);
    g->addLayout(b, 2, 0, 1, 2);
    connect(bOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TextOutputSettings TextPrintSetup::settings() const
{
    TextOutputSettings s = m_settings;
    // Other kinds keep the printer they came with. Trimming turns a name of spaces alone into the
    // empty one, the default queue.
    if (s.kind == TextOutputSettings::Printer)
        s.printer = cbImpressora->currentText().trimmed();
    return s;
}
