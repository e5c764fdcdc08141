#include "reports/period.h"

#include "models/datetimetext.h"

#include <QLocale>

namespace {
// Month names in English whatever the machine's language.
QString dateText(const QDate& day, const char* pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(day, QString::fromLatin1(pattern));
}
} // namespace

std::vector<Period> standardPeriods(const QDateTime& now) {
    const QDate today = now.toLocalTime().date();
    const QDate month(today.year(), today.month(), 1);
    // Day steps go by the calendar, so every bound is a local midnight even on a day that has
    // 23 or 25 hours where the clocks change.
    auto at = [](const QDate& day) { return day.startOfDay(); };
    return {
        {QStringLiteral("Today"), at(today), at(today.addDays(1))},
        {QStringLiteral("Yesterday"), at(today.addDays(-1)), at(today)},
        {QStringLiteral("Last 7 days"), at(today.addDays(-6)), at(today.addDays(1))},
        {QStringLiteral("This month"), at(month), at(month.addMonths(1))},
        {QStringLiteral("Last month"), at(month.addMonths(-1)), at(month)},
    };
}

std::vector<Period> standardPeriods(TimePoint now) {
    return standardPeriods(toLocalDateTime(now));
}

Period customPeriod(const QDate& start, const QDate& end) {
    return {dateText(start, "dd MMM") + QStringLiteral(" to ") + dateText(end, "dd MMM yyyy"),
            start.startOfDay(), end.addDays(1).startOfDay()};
}

QString periodText(const Period& period, bool custom) {
    if (custom)
        return period.name;
    const QDate first = period.from.date();
    const QDate last = period.to.date().addDays(-1);
    if (first.daysTo(period.to.date()) < 2)
        return QStringLiteral("%1 (%2)").arg(period.name, dateText(first, "dd MMM yyyy"));
    return QStringLiteral("%1 (%2 to %3)")
        .arg(period.name, dateText(first, "dd MMM yyyy"), dateText(last, "dd MMM yyyy"));
}
