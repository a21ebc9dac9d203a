#include "platform/textprint/TextPrintOutput.h"

#include <algorithm>
#include <cmath>

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

#include "platform/files/IniFile.h"
#include "platform/textprint/TextPreview.h"
#include "platform/widgets/ModalRunner.h"

namespace {
constexpr char TP_ESC = 0x1B;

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

int textPrintCpiOf(TextStyle style, int defaultPitch)
{
    switch (style) {
    case TextStyle::Cpi10: return 10;
    case TextStyle::Cpi12: return 12;
    case TextStyle::Cpi17: return 17;
    case TextStyle::Cpi20: return 20;
    case TextStyle::BoldExpanded: return 17;
    case TextStyle::Default: break;
    }
    return defaultPitch;
}

int textPrintPitchOk(int cpi) { return cpi == 10 || cpi == 12 || cpi == 20 ? cpi : 17; }
}

TextOutputSettings TextOutputSettings::fromIni(const IniFile &ini, const QString &section)
{
    TextOutputSettings s;
    const QString destino = ini.readString(section, QStringLiteral("Destino")).trimmed();
    if (destino.compare(QLatin1String("Visualizar"), Qt::CaseInsensitive) == 0)
        s.kind = Preview;
    else if (destino.compare(QLatin1String("Arquivo"), Qt::CaseInsensitive) == 0)
        s.kind = File;
    s.printer = ini.readString(section, QStringLiteral("Impressora"), s.printer).trimmed();
    s.program = ini.readString(section, QStringLiteral("Programa"), s.program).trimmed();
    s.file = ini.readString(section, QStringLiteral("Arquivo"), s.file).trimmed();
    if (s.program.isEmpty())
        s.program = QStringLiteral("lp");
    return s;
}

QByteArray TextPrint::encodeEscP(const TextPrintJob &job)
{
    const TextPrintSettings &st = job.settings();
    const int pitch = textPrintPitchOk(st.defaultPitch);
    QByteArray out;
    out += QByteArray() + TP_ESC + '@';
    out += st.linesPerInch == 6 ? QByteArray() + TP_ESC + '2' : QByteArray() + TP_ESC + '0';
    out += QByteArray() + TP_ESC + 'C' + char(qBound(1, st.pageLength, 127));
    out += textPrintPitchCodes(pitch);
    for (const TextPage &page : job.pages()) {
        int lastRow = 0;
        for (const TextItem &it : page.items)
            lastRow = qMax(lastRow, it.row);
        for (int row = 1; row <= lastRow; ++row) {
            QList<TextItem> items;
            for (const TextItem &it : page.items)
                if (it.row == row)
                    items.append(it);
            std::stable_sort(items.begin(), items.end(),
                             [](const TextItem &a, const TextItem &b) { return a.column < b.column; });
            for (const TextItem &it : items) {
                if (it.column > st.columns)
                    continue;
                const int cpi = textPrintCpiOf(it.style, pitch);
                // Room left on the row, in characters of this text's pitch.
                const int room = int(std::floor(double(st.columns - it.column + 1) * cpi / pitch + 1e-9));
                const QString text = it.text.left(room);
                if (text.isEmpty())
                    continue;
                const int pos = int(std::lround(double(it.column - 1) * 60.0 / pitch));
                out += QByteArray() + TP_ESC + '$' + char(pos & 0xFF) + char((pos >> 8) & 0xFF);
                if (it.style == TextStyle::BoldExpanded)
                    out += textPrintPitchCodes(17) + TP_ESC + 'W' + char(1) + TP_ESC + 'E';
                else if (cpi != pitch)
                    out += textPrintPitchCodes(cpi);
                QByteArray bytes = TextPrint::transliterate(text).toLatin1();
                out += bytes;
                if (it.style == TextStyle::BoldExpanded)
                    out += QByteArray() + TP_ESC + 'F' + TP_ESC + 'W' + char(0);
                if (cpi != pitch || it.style == TextStyle::BoldExpanded)
                    out += textPrintPitchCodes(pitch);
            }
            out += "\r\n";
        }
        out += '\f';
    }
    return out;
}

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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw TextPrintError(QStringLiteral("Não foi possível gravar o arquivo de impressão %1.").arg(path));
}

void TextPrint::sendRaw(const QByteArray &bytes, const TextOutputSettings &settings, const QString &title)
{
    static const QRegularExpression queueName(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.@/-]*$"));
    QStringList args{QStringLiteral("-o"), QStringLiteral("raw")};
    if (!settings.printer.isEmpty()) {
        // A name that starts with "-" or holds blanks would be read as options by the program.
        if (!queueName.match(settings.printer).hasMatch())
            throw TextPrintError(QStringLiteral("Nome de impressora inválido: %1").arg(settings.printer));
        args << QStringLiteral("-d") << settings.printer;
    }
    if (!title.isEmpty())
        args << QStringLiteral("-t") << title;

    QProcess proc;
    proc.setProgram(settings.program);
    proc.setArguments(args);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&proc, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&proc, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    proc.start();
    if (!proc.waitForStarted(10000))
        throw TextPrintError(QStringLiteral("Não foi possível iniciar o programa de impressão %1: %2")
                                 .arg(settings.program, proc.errorString()));
    proc.write(bytes);
    proc.closeWriteChannel();
    timer.start(settings.timeoutMs);
    // The window keeps painting while the queue takes the job.
    if (proc.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (proc.state() != QProcess::NotRunning) {
        proc.kill();
        proc.waitForFinished(2000);
        throw TextPrintError(QStringLiteral("O programa de impressão %1 não respondeu.").arg(settings.program));
    }
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(proc.readAllStandardError()).trimmed();
        throw TextPrintError(QStringLiteral("A impressora recusou o trabalho (%1): %2")
                                 .arg(proc.exitCode())
                                 .arg(err.isEmpty() ? proc.errorString() : err));
    }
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
    case TextOutputSettings::File: writeFile(settings.file, encodeEscP(job)); return;
    case TextOutputSettings::Printer: sendRaw(encodeEscP(job), settings, job.settings().title); return;
    }
}
