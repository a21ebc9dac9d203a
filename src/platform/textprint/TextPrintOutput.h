#pragma once

#include <stdexcept>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/textprint/TextPrintJob.h"

class IniFile;
class QWidget;

/// A text job that could not be delivered (queue refused it, file not written...).
class TextPrintError : public std::runtime_error
{
public:
    explicit TextPrintError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

/// Where the pages of a text job go.
struct TextOutputSettings
{
    enum Kind { Printer, Preview, File };
    Kind kind = Printer;
    QString printer; ///< queue name; empty: the system's default queue
    QString server;  ///< print server, "host[:port]" or a socket path; empty: the system's (CUPS_SERVER, client.conf)
    QString file;    ///< Kind File: path of the raw output
    int timeoutMs = 30000; ///< longest wait for the print server, to connect and for each answer

    /// Reads Destino ("Impressora", "Visualizar", "Arquivo"), Impressora, Servidor and Arquivo
    /// from a section of an ini file; missing keys keep the defaults.
    static TextOutputSettings fromIni(const IniFile &ini, const QString &section);
};

namespace TextPrint {
/// The job in Epson ESC/P: reset, line spacing, page length, default pitch; then each page
/// row by row, each text at its absolute position in its style, CR LF after every row up to
/// the last one used, a form feed after every page. Texts are cut at the right margin, so a
/// long text never wraps onto the next row of the form.
QByteArray encodeEscP(const TextPrintJob &job);

/// The rows of every page as text, pages separated by a form feed line, CR LF line ends.
QByteArray pageText(const TextPrintJob &job);

/// Writes bytes to a file; throws TextPrintError.
void writeFile(const QString &path, const QByteArray &bytes);

/// Sends raw bytes to a printer queue through the print server (libcups): one job on the queue
/// the settings name (or the default queue) whose document is in the raw format, so the
/// printer gets the bytes as they are. The window keeps painting meanwhile. Throws
/// TextPrintError when the printer name is not a plain queue name, the server cannot be reached
/// or does not answer in time, there is no queue, or the server refuses the job: a job the
/// server did not take is never reported as printed.
void sendRaw(const QByteArray &bytes, const TextOutputSettings &settings, const QString &title = {});

/// The queues the print server offers (empty when it cannot be reached).
QStringList queues(const TextOutputSettings &settings);

/// The printer set-up shown before a job is laid out: the person sees where the job goes and
/// may choose another queue. False when cancelled: nothing is to be printed. Accepted, a queue
/// chosen replaces settings.printer for this job.
bool setup(TextOutputSettings &settings, const QString &title, QWidget *parent = nullptr);

/// Shows the pages in the preview dialog (through the modal runner).
void preview(const TextPrintJob &job, QWidget *parent = nullptr);

/// Delivers a closed job as the settings say; throws TextPrintError.
void deliver(const TextPrintJob &job, const TextOutputSettings &settings, QWidget *parent = nullptr);
}
