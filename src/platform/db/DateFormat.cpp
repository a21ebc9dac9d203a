/*
 * Writes dates with fixed Portuguese day and month names by rewriting the format before Qt sees
 * it. The date overloads check validity, then comNomes swaps each run of three or four d or M for
 * a quoted name and leaves the rest to Qt. The name lookups take QDate's numbering and return a
 * null string outside their range. There is no shared state beyond the constant name tables.
 */
#include "platform/db/DateFormat.h"

#include <algorithm>

namespace {
// Sunday first, as the program lists them.
const char *const kDiasCurtos[] = {"Dom", "Seg", "Ter", "Qua", "Qui", "Sex", "Sab"};
const char *const kDiasLongos[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};
const char *const kMesesCurtos[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                    "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
const char *const kMesesLongos[] = {"Janeiro", "Fevereiro", "Março", "Abril",  "Maio",     "Junho",
                                    "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

QString dia(const char *const nomes[], int dayOfWeek)
{
    // The remainder turns Qt's Monday-first numbering into the Sunday-first table: 3 stays 3
    // ("Qua") and 7 becomes 0 ("Dom"). The range check must come first, because the 0 QDate gives
    // for an invalid date would otherwise also land on Sunday.
    return dayOfWeek >= 1 && dayOfWeek <= 7 ? QString::fromUtf8(nomes[dayOfWeek % 7]) : QString();
}

QString mes(const char *const nomes[], int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(nomes[month - 1]) : QString();
}

/// Qt's format with the names written in as quoted text, so that Qt formats only the numbers.
QString comNomes(const QString &format, const QDate &date)
{
    QString r;
    r.reserve(format.size() + 16);
    // The quotes keep Qt from reading letters of a name as format letters, such as the M of
    // "Março". For 5 March, "dd 'de' MMMM" becomes "dd 'de' 'Março'" and prints "05 de Março".
    const auto literal = [&r](const QString &nome) {
        r += QLatin1Char('\'') + QString(nome).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text (with '' for a quote) goes through as written.
            qsizetype j = i + 1;
            while (j < format.size()) {
                if (format.at(j) == QLatin1Char('\'')) {
                    if (j + 1 < format.size() && format.at(j + 1) == QLatin1Char('\'')) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // With no closing quote, j stops at the end of the format; mid then copies what is
            // left and the outer loop ends.
            r += format.mid(i, j + 1 - i);
            i = j + 1;
            continue;
        }
        if (c != QLatin1Char('d') && c != QLatin1Char('M')) {
            r += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        i += n;
        // Qt reads at most four letters at a time: "ddddd" is "dddd" then "d".
        while (n > 0) {
            const qsizetype k = std::min<qsizetype>(n, 4);
            n -= k;
            // One or two letters ask for a number, which Qt still formats itself.
            if (k < 3) {
                r += QString(k, c);
            } else if (c == QLatin1Char('d')) {
                literal(k == 3 ? DateFormat::shortDayName(date.dayOfWeek()) : DateFormat::longDayName(date.dayOfWeek()));
            } else {
                literal(k == 3 ? DateFormat::shortMonthName(date.month()) : DateFormat::longMonthName(date.month()));
            }
        }
    }
    return r;
}
}

QString DateFormat::shortDayName(int dayOfWeek) { return dia(kDiasCurtos, dayOfWeek); }
QString DateFormat::longDayName(int dayOfWeek) { return dia(kDiasLongos, dayOfWeek); }
QString DateFormat::shortMonthName(int month) { return mes(kMesesCurtos, month); }
QString DateFormat::longMonthName(int month) { return mes(kMesesLongos, month); }

QString DateFormat::toString(const QDate &date, const QString &format)
{
    return date.isValid() ? date.toString(comNomes(format, date)) : QString();
}

QString DateFormat::toString(const QDateTime &dateTime, const QString &format)
{
    return dateTime.isValid() ? dateTime.toString(comNomes(format, dateTime.date())) : QString();
}

// A QTime carries no date to take names from, so the format reaches Qt unchanged.
QString DateFormat::toString(const QTime &time, const QString &format) { return time.toString(format); }
