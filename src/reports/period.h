#pragma once

#include "models/clock.h"

#include <QDateTime>
#include <vector>

// A span of local time: from inclusive, to exclusive.
struct Period {
    QString name;
    QDateTime from;
    QDateTime to;

    bool operator==(const Period&) const = default;
};

// "Today", "Yesterday", "Last 7 days", "This month", "Last month", each bounded by local
// midnights and computed from the given moment.
std::vector<Period> standardPeriods(const QDateTime& now);
std::vector<Period> standardPeriods(TimePoint now);

// The chosen days start to end, both whole: named "01 Mar to 05 Mar 2025".
Period customPeriod(const QDate& start, const QDate& end);

// A custom period by its name; a standard one as "Today (05 Mar 2025)", or with two dates
// when it spans two days or more: "Last 7 days (27 Feb 2025 to 05 Mar 2025)".
QString periodText(const Period& period, bool custom);
