#pragma once

#include <QDialog>

#include "platform/textprint/TextPrintOutput.h"

class QComboBox;
class QLabel;
class QPushButton;

/// The printer set-up of a text job: where the job goes (the queue, or the file of a file
/// destination) and the queue to use instead. "Ok" goes on with the job, "Cancelar" (or Esc, or
/// the close box) abandons it.
class TextPrintSetup : public QDialog
{
    Q_OBJECT
public:
    TextPrintSetup(const TextOutputSettings &settings, const QString &title, const QStringList &queues,
                   QWidget *parent = nullptr);

    /// The settings with the queue chosen.
    TextOutputSettings settings() const;

    QLabel *lbDestino = nullptr;
    QComboBox *cbImpressora = nullptr; ///< editable; blank: the default queue
    QPushButton *bOk = nullptr;
    QPushButton *bCancelar = nullptr;

private:
    TextOutputSettings m_settings;
};
