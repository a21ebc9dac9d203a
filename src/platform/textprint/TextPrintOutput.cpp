/*
 * Takes a text job to the place its settings name: a preview dialog, a file or a raw queue of a
 * CUPS server. deliver() chooses the way; for a file or a printer, encodeEscP() first turns the
 * job into one stream of ESC/P bytes, which writeFile() or sendRaw() passes on. Talk with the
 * server goes through TextPrintCups on a worker thread, while the caller waits in an event loop
 * that holds back user input. Failures to write or send reach the caller as TextPrintError, thrown
 * on its own thread once the worker has ended.
 */
#include "platform/textprint/TextPrintOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <cups/cups.h>

#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QThread>

#include "platform/files/IniFile.h"
#include "platform/textprint/TextPreview.h"
#include "platform/textprint/TextPrintSetup.h"
#include "platform/widgets/ModalRunner.h"

namespace {
constexpr char TP_ESC = 0x1B;

// ESC P or ESC M picks the base pitch, and 0x12 or 0x0F switches condensed mode off or on. Each
// case sends both parts, so the result does not depend on the pitch in force before.
QByteArray textPrintPitchCodes(int cpi)
{
    // 10 and 12 cpi are the pica and elite pitches; 17 and 20 are the same in condensed mode.
    switch (cpi) {
    case 10: return QByteArray() + TP_ESC + 'P' + char(0x12);
    case 12: return QByteArray() + TP_ESC + 'M' + char(0x12);
    case 20: return QByteArray() + TP_ESC + 'M' + char(0x0F);
    default: return QByteArray() + TP_ESC + 'P' + char(0x0F);
    }
}

// Falls back to 17 just as TextPrint::cpiOf does, so that positions and room are worked out from
// the same pitch.
int textPrintPitchOk(int cpi) { return cpi == 10 || cpi == 12 || cpi == 20 ? cpi : 17; }
}

TextOutputSettings TextOutputSettings::fromIni(const IniFile &ini, const QString &section)
{
    TextOutputSettings s;
    const QString destino = ini.readString(section, QStringLiteral("Destino")).trimmed();
    // Both words are matched in any letter case; any other value, or none, leaves the kind at its
    // default.
    if (destino.compare(QLatin1String("Visualizar"), Qt::CaseInsensitive) == 0)
        s.kind = Preview;
    else if (destino.compare(QLatin1String("Arquivo"), Qt::CaseInsensitive) == 0)
        s.kind = File;
    s.printer = ini.readString(section, QStringLiteral("Impressora"), s.printer).trimmed();
    s.server = ini.readString(section, QStringLiteral("Servidor"), s.server).trimmed();
    s.file = ini.readString(section, QStringLiteral("Arquivo"), s.file).trimmed();
    return s;
}

QByteArray TextPrint::encodeEscP(const TextPrintJob &job)
{
    const TextPrintSettings &st = job.settings();
    const int pitch = textPrintPitchOk(st.defaultPitch);
    QByteArray out;
    // The reset clears what an earlier job left set in the printer, so it has to come before the
    // other codes.
    out += QByteArray() + TP_ESC + '@';
    out += st.linesPerInch == 6 ? QByteArray() + TP_ESC + '2' : QByteArray() + TP_ESC + '0';
    // ESC C counts the form in lines of the current spacing, so the spacing (ESC 2 for 6 lines an
    // inch, ESC 0 for 8) must already be set.
    out += QByteArray() + TP_ESC + 'C' + char(qBound(1, st.pageLength, 127));
    out += textPrintPitchCodes(pitch);
    for (const TextPage &page : job.pages()) {
        // Rows after the last one used are not sent; the form feed moves the paper on to the next
        // form. A page without items is just its form feed.
        int lastRow = 0;
        for (const TextItem &it : page.items)
            lastRow = qMax(lastRow, it.row);
        for (int row = 1; row <= lastRow; ++row) {
            QList<TextItem> items;
            for (const TextItem &it : page.items)
                if (it.row == row)
                    items.append(it);
            // Left to right across the row; a stable sort keeps texts of the same column in the
            // order they were printed, so the later one still goes on top.
            std::stable_sort(items.begin(), items.end(),
                             [](const TextItem &a, const TextItem &b) { return a.column < b.column; });
            for (const TextItem &it : items) {
                const int cpi = TextPrint::cpiOf(it.style, pitch);
                const QString text = it.text.left(TextPrint::room(st, it.column, it.style));
                if (text.isEmpty())
                    continue;
                const bool doubled = it.style == TextStyle::BoldExpanded || it.style == TextStyle::Expanded;
                const bool bold = it.style == TextStyle::BoldExpanded || it.style == TextStyle::Cpi10Bold;
                // ESC $ takes an absolute position in 1/60 inch, low byte first, so a text's place
                // does not depend on the widths of those before it. Column 86 at 17 cpi gives 85 *
                // 60 / 17 = 300, sent as 0x2C 0x01.
                const int pos = int(std::lround(double(it.column - 1) * 60.0 / pitch));
                out += QByteArray() + TP_ESC + '$' + char(pos & 0xFF) + char((pos >> 8) & 0xFF);
                // Double width is laid over the condensed pitch, the 17 that cpiOf gives for these
                // styles, whatever the job's default is.
                if (doubled)
                    out += textPrintPitchCodes(17) + TP_ESC + 'W' + char(1);
                else if (cpi != pitch)
                    out += textPrintPitchCodes(cpi);
                if (bold)
                    out += QByteArray() + TP_ESC + 'E';
                // Converted here even when the job's own setting is off: only characters 32 to 126
                // come out, so no character of a text can act as a printer command.
                out += TextPrint::transliterate(text).toLatin1();
                if (bold)
                    out += QByteArray() + TP_ESC + 'F';
                if (doubled)
                    out += QByteArray() + TP_ESC + 'W' + char(0);
                // Goes back to the job's pitch, so the next text finds the state it would have at
                // the start of the page.
                if (cpi != pitch || doubled)
                    out += textPrintPitchCodes(pitch);
            }
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

// Unlike the ESC/P stream, this carries no styles and gives each page all its rows, with a form
// feed on a line of its own between pages: two pages of 66 rows make 133 lines.
QByteArray TextPrint::pageText(const TextPrintJob &job)
{
    QStringList lines;
    for (int p = 0; p < job.pages().size(); ++p) {
        if (p > 0)
            lines.append(QStringLiteral("\f"));
        lines += job.pageRows(p);
    }
    QByteArray out;
    for (const QString &l : lines)
        out += l.toUtf8() + "\r\n";
    return out;
}

void TextPrint::writeFile(const QString &path, const QByteArray &bytes)
{
    if (path.trimmed().isEmpty())
        throw TextPrintError(QStringLiteral("Arquivo de impressão não informado."));
    // QSaveFile writes to a temporary file and replaces the target only at commit(), so a failed
    // write leaves an earlier file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TextPrintError(QStringLiteral("Não foi possível gravar o arquivo de impressão %1.").arg(path));
}

namespace {
/// One conversation with the print server, run off the GUI thread. Every wait is bounded: the
/// connection by the settings' timeout, and each answer too (the timeout callback gives up).
struct TextPrintCups
{
    QString server;
    int timeoutMs = 30000;
    http_t *http = nullptr;
    QString error;
    bool timedOut = false; ///< an answer did not come within the timeout
    bool answered = false; ///< the server answered the last request (with success or refusal)

    ~TextPrintCups()
    {
        if (http)
            httpClose(http);
    }

    // Returning 0 tells CUPS to stop waiting; the flag lets failure() name the time-out as the
    // cause.
    static int giveUp(http_t *, void *self)
    {
        static_cast<TextPrintCups *>(self)->timedOut = true;
        return 0;
    }
    /// A server that asks for a password gets none: no prompt may wait on a terminal.
    static const char *noPassword(const char *, http_t *, const char *, const char *, void *) { return nullptr; }

    bool connect()
    {
        QByteArray host;
        int port = ippPort();
        const QString s = server.trimmed();
        // An empty name means the server CUPS is set up with. A leading "/" is a local socket, and
        // a name with no colon or several (an IPv6 address) is taken whole with the default port.
        // Only a single colon splits off a port: "srv:8631" gives host "srv" and port 8631.
        if (s.isEmpty()) {
            host = cupsServer();
        } else if (s.startsWith(QLatin1Char('/')) || s.count(QLatin1Char(':')) != 1) {
            host = s.toUtf8();
        } else {
            const int colon = int(s.indexOf(QLatin1Char(':')));
            bool ok = false;
            port = s.mid(colon + 1).toInt(&ok);
            if (!ok || port <= 0 || port > 65535) {
                error = QStringLiteral("Servidor de impressão inválido: %1").arg(s);
                return false;
            }
            host = s.left(colon).toUtf8();
        }
        const QString shown = QString::fromUtf8(host);
        // CUPS keeps this callback per thread, so it is set here, on the thread that makes the
        // requests.
        cupsSetPasswordCB2(&TextPrintCups::noPassword, nullptr);
        int cancel = 0;
        http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, qMax(1, timeoutMs), &cancel);
        if (!http) {
            error = QStringLiteral("O servidor de impressão %1 não respondeu.").arg(shown);
            return false;
        }
        // This timeout is in seconds, while the one for connecting is in milliseconds: 30000
        // becomes 30.0. CUPS keeps the pointer to this object, which must stay in place as long as
        // the connection.
        httpSetTimeout(http, qMax(1, timeoutMs) / 1000.0, &TextPrintCups::giveUp, this);
        return true;
    }

    /// What became of a job the server did not take. CUPS's own text is the server's answer
    /// only when there was one: after a time-out or a connection closed without an answer it
    /// is whatever the system said last ("Success"), so those are told apart here.
    QString failure(const QString &printer) const
    {
        // CUPS keeps the last error per thread, so this must run on the worker and before another
        // request replaces it.
        const ipp_status_t status = cupsLastError();
        if (timedOut)
            return QStringLiteral("O servidor de impressão não respondeu em %1 segundos: o trabalho da impressora %2 "
                                  "não foi impresso.")
                .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(qMax(1, timeoutMs) / 1000.0, 'g', 3), printer);
        if (status == IPP_STATUS_ERROR_NOT_AUTHORIZED || status == IPP_STATUS_ERROR_FORBIDDEN
            || status == IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED
            || (http && httpGetStatus(http) == HTTP_STATUS_UNAUTHORIZED))
            return QStringLiteral("O servidor de impressão pediu usuário e senha para a impressora %1: o trabalho "
                                  "não foi impresso.")
                .arg(printer);
        // IPP codes up to 0xFF mean success; a higher one is a refusal, and its text counts only
        // if the server really answered.
        if (answered && int(status) > 0xFF)
            return QStringLiteral("A impressora %1 recusou o trabalho: %2").arg(printer, QString::fromUtf8(cupsLastErrorString()));
        const int sistema = http ? httpError(http) : 0;
        return QStringLiteral("O servidor de impressão encerrou a conexão sem responder: o trabalho da impressora %1 "
                              "não foi impresso.%2")
            .arg(printer, sistema ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(sistema))) : QString());
    }

    /// Create-Job on the queue, straight to the server that was connected: answers the job's
    /// number, 0 when refused.
    int createJob(const QByteArray &queue, const QByteArray &name)
    {
        char uri[HTTP_MAX_URI];
        // The URI names localhost whatever the server is; the request itself travels over the
        // connection already open.
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         queue.constData());
        ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.constData());
        const QByteArray resource = "/printers/" + queue;
        ipp_t *response = cupsDoRequest(http, request, resource.constData()); // frees the request
        // A null response means that no answer came; failure() relies on this to tell silence from
        // refusal.
        answered = response != nullptr;
        int job = 0;
        if (response && int(cupsLastError()) <= 0xFF)
            if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
                job = ippGetInteger(id, 0);
        ippDelete(response);
        return job;
    }

    bool send(const QByteArray &bytes, QString printer, const QString &title)
    {
        if (!connect())
            return false;
        // No printer named: the server's default queue takes the job.
        if (printer.isEmpty()) {
            const char *dflt = cupsGetDefault2(http);
            if (!dflt || !*dflt) {
                error = QStringLiteral("Nenhuma impressora padrão definida no servidor de impressão.");
                return false;
            }
            printer = QString::fromUtf8(dflt);
        }
        const QByteArray queue = printer.toUtf8();
        const QByteArray name = title.isEmpty() ? QByteArrayLiteral("Impressao") : title.toUtf8();
        const int job = createJob(queue, name);
        if (job <= 0) {
            error = failure(printer);
            return false;
        }
        // The raw format asks CUPS to pass the bytes on unfiltered, which keeps the ESC/P codes
        // intact. The final 1 marks this as the job's only document.
        bool ok = cupsStartDocument(http, queue.constData(), job, name.constData(), CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
        // Sent in blocks, stopping at the first one not accepted: 20000 bytes go as 8192, 8192 and
        // 3616.
        for (qsizetype at = 0; ok && at < bytes.size(); at += 8192) {
            const qsizetype n = qMin<qsizetype>(8192, bytes.size() - at);
            ok = cupsWriteRequestData(http, bytes.constData() + at, size_t(n)) == HTTP_STATUS_CONTINUE;
        }
        // Called even after a failed block, to end the document request and collect the server's
        // status.
        const ipp_status_t fim = cupsFinishDocument(http, queue.constData());
        answered = ok && httpGetStatus(http) == HTTP_STATUS_OK;
        if (!ok || int(fim) > 0xFF) {
            // Worded before the cancel below, whose own request would overwrite the last error
            // that failure() reads.
            error = failure(printer);
            // A job that stays without its document would hold the queue.
            cupsCancelJob2(http, queue.constData(), job, 0);
            return false;
        }
        return true;
    }

    // An unreachable server gives an empty list, not an error.
    QStringList list()
    {
        QStringList out;
        if (!connect())
            return out;
        cups_dest_t *dests = nullptr;
        const int n = cupsGetDests2(http, &dests);
        // An instance is a saved set of options for a queue, not another queue; listing it would
        // repeat the name.
        for (int i = 0; i < n; ++i)
            if (!dests[i].instance)
                out.append(QString::fromUtf8(dests[i].name));
        cupsFreeDests(n, dests);
        return out;
    }
};

/// Runs f on a thread of its own while the window keeps painting.
template<class F>
void textPrintOffThread(F f)
{
    QEventLoop loop;
    QThread *t = QThread::create(std::move(f));
    // The signal comes from the worker, so quit is queued to this thread: if the worker ends
    // between the test below and exec(), the loop still receives it and returns.
    QObject::connect(t, &QThread::finished, &loop, &QEventLoop::quit);
    t->start();
    if (!t->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Callers' lambdas capture locals by reference, so the thread must have ended before this
    // function returns.
    t->wait();
    delete t;
}
}

void TextPrint::sendRaw(const QByteArray &bytes, const TextOutputSettings &settings, const QString &title)
{
    // An empty name skips this check, since send() then asks the server for its default queue.
    static const QRegularExpression queueName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@-]*$"));
    // A name that starts with "-", holds blanks, "/" or "#" is no queue of the server.
    if (!settings.printer.isEmpty() && !queueName.match(settings.printer).hasMatch())
        throw TextPrintError(QStringLiteral("Nome de impressora inválido: %1").arg(settings.printer));
    TextPrintCups cups;
    cups.server = settings.server;
    cups.timeoutMs = settings.timeoutMs;
    bool ok = false;
    // send() reports through its result and cups.error, because an exception leaving the thread
    // would end the program; the throw happens below, back on the caller's thread.
    textPrintOffThread([&] { ok = cups.send(bytes, settings.printer, title); });
    if (!ok)
        throw TextPrintError(cups.error);
}

QStringList TextPrint::queues(const TextOutputSettings &settings)
{
    TextPrintCups cups;
    cups.server = settings.server;
    // At most 5 seconds, even with a longer timeout for printing, because setup() waits for this
    // list before it can show its dialog.
    cups.timeoutMs = qMin(settings.timeoutMs, 5000);
    QStringList out;
    textPrintOffThread([&] { out = cups.list(); });
    return out;
}

bool TextPrint::setup(TextOutputSettings &settings, const QString &title, QWidget *parent)
{
    if (settings.kind == TextOutputSettings::Preview)
        return true; // the preview has nothing to set up
    // Only a printer target needs the server's queues; for a file the server is not contacted.
    const QStringList filas = settings.kind == TextOutputSettings::Printer ? queues(settings) : QStringList();
    TextPrintSetup dialog(settings, title, filas, parent);
    if (ModalRunner::exec(&dialog) != QDialog::Accepted)
        return false;
    // The caller's settings change only when the dialog is accepted; a cancelled one leaves them
    // untouched.
    settings = dialog.settings();
    return true;
}

void TextPrint::preview(const TextPrintJob &job, QWidget *parent)
{
    TextPreview dialog(job, parent);
    ModalRunner::exec(&dialog);
}

void TextPrint::deliver(const TextPrintJob &job, const TextOutputSettings &settings, QWidget *parent)
{
    switch (settings.kind) {
    case TextOutputSettings::Preview: preview(job, parent); return;
    // The file receives the same ESC/P bytes a printer would, control codes included, not the
    // plain rows of pageText().
    case TextOutputSettings::File: writeFile(settings.file, encodeEscP(job)); return;
    case TextOutputSettings::Printer: sendRaw(encodeEscP(job), settings, job.settings().title); return;
    }
}
