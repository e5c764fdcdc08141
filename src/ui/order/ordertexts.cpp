/*
 * Words item counts and waiting times and grades the urgency of kitchen tickets, using nothing but
 * the arguments; times are in milliseconds.
 */
#include "ui/order/ordertexts.h"

QString itemsText(qint64 n) {
    return n == 1 ? QStringLiteral("1 item") : QStringLiteral("%1 items").arg(n);
}

QString waited(qint64 sinceMs, qint64 nowMs) {
    // Integer division drops the started minute: 119'000 ms gives 1. A start later than now also
    // ends up as "just now".
    const qint64 m = (nowMs - sinceMs) / 60'000;
    if (m < 1)
        return QStringLiteral("just now");
    if (m < 60)
        return QStringLiteral("%1 min").arg(m);
    // 135 minutes give "2 h 15 min".
    if (m < 1440)
        return QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
    // From a day on the minutes are dropped: 1640 minutes leave 200 after the day, which gives "1
    // d 3 h".
    return QStringLiteral("%1 d %2 h").arg(m / 1440).arg((m % 1440) / 60);
}

QString ticketUrgency(const QString& state, qint64 sinceMs, qint64 nowMs) {
    // A ready order is not graded by age, so this test comes before the limits.
    if (state == QLatin1String("ready"))
        return QStringLiteral("ready");
    const qint64 age = nowMs - sinceMs;
    // The larger limit must be tested first, or late tickets would stop at "waiting". Both limits
    // are strict: exactly 1'200'000 ms is still "waiting".
    if (age > 1'200'000)
        return QStringLiteral("late");
    if (age > 600'000)
        return QStringLiteral("waiting");
    return QStringLiteral("fresh");
}
