/*
 * Converts between clock time points, Qt date-times and the stored text form. Writing formats down
 * to milliseconds, and the time-point overload then appends leftover microseconds. Reading keeps
 * milliseconds only, so those last three digits do not survive a round trip.
 */
#include "models/datetimetext.h"

#include <QRegularExpression>

QDateTime toLocalDateTime(TimePoint t) {
    using namespace std::chrono;
    return QDateTime::fromMSecsSinceEpoch(floor<milliseconds>(t).time_since_epoch().count());
}

TimePoint toTimePoint(const QDateTime& t) {
    return TimePoint(std::chrono::milliseconds(t.toMSecsSinceEpoch()));
}

QString dateTimeText(const QDateTime& localTime) {
    return localTime.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString dateTimeText(TimePoint t) {
    QString text = dateTimeText(toLocalDateTime(t));
    // Before 1970 the count and its remainder are negative: a count of -1 floors to millisecond
    // -1, and the remainder -1 becomes 999 below.
    const long long micros = t.time_since_epoch().count() % 1000;
    if (micros != 0)
        text += QStringLiteral("%1").arg((micros + 1000) % 1000, 3, 10, QLatin1Char('0'));
    return text;
}

QString startOfDayText(const QDate& day) {
    return dateTimeText(day.startOfDay());
}

QDateTime parseDateTimeText(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]{1,6}))?)")));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Pads or cuts the fraction to three digits: "5" gives 500 ms, "123456" gives 123, no fraction
    // gives 0.
    const int ms = m.captured(7).leftJustified(3, QLatin1Char('0')).left(3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}
