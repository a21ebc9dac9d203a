#include "platform/db/Query.h"

#include <cmath>

namespace {
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }
}

QString bindableSql(const QString &sql, QStringList *names)
{
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == '\'' || c == '"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql.at(i + 1) == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? n : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == '/' && i + 1 < n && sql.at(i + 1) == '*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && isIdentChar(sql.at(i + 1)) && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString formatNumber(double value, const QString &format)
{
    QString fmt = format.section(';', 0, 0);
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt.at(i);
        if (c == '0' || c == '#' || c == ',' || c == '.') {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return fmt;
    const QString prefix = fmt.left(first);
    const QString suffix = fmt.mid(last + 1);
    const QString body = fmt.mid(first, last - first + 1);
    const qsizetype dot = body.indexOf('.');
    const QString intPart = dot < 0 ? body : body.left(dot);
    const QString decPart = dot < 0 ? QString() : body.mid(dot + 1);
    const int minInt = int(intPart.count('0'));
    const bool group = intPart.contains(',');
    const int minDec = int(decPart.count('0'));
    const int maxDec = minDec + int(decPart.count('#'));

    // Half away from zero, as the forms' amounts are rounded.
    const double scale = std::pow(10.0, maxDec);
    double rounded = std::round(std::fabs(value) * scale + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', maxDec);
    QString ip = dot < 0 && maxDec == 0 ? digits : digits.section('.', 0, 0);
    QString dp = maxDec > 0 ? digits.section('.', 1, 1) : QString();
    while (dp.size() > minDec && dp.endsWith('0'))
        dp.chop(1);
    if (ip == "0" && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend('0');
    if (group && ip.size() > 3) {
        QString g;
        int k = 0;
        for (qsizetype i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip.at(i));
            if (++k % 3 == 0 && i > 0)
                g.prepend('.');
        }
        ip = g;
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += ',' + dp;
    const bool zero = rounded == 0.0;
    return (value < 0 && !zero ? QStringLiteral("-") : QString()) + prefix + out + suffix;
}
