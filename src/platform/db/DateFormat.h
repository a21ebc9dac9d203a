#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

/// The program's one date formatting: Qt's format letters ("dd/MM/yyyy", "hh:mm:ss", quoted
/// text), with the day and month names of the program ("Dom" ... "Sab", "Domingo" ... "Sábado",
/// "Jan" ... "Dez", "Janeiro" ... "Dezembro") for "ddd", "dddd", "MMM" and "MMMM", in place of
/// the locale's ("dom.", "segunda-feira", "março").
namespace DateFormat {
QString toString(const QDate &date, const QString &format);
QString toString(const QDateTime &dateTime, const QString &format);
QString toString(const QTime &time, const QString &format);

QString shortDayName(int dayOfWeek); ///< 1 = Monday ... 7 = Sunday, as QDate::dayOfWeek
QString longDayName(int dayOfWeek);
QString shortMonthName(int month);   ///< 1 ... 12
QString longMonthName(int month);
}
