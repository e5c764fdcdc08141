#pragma once

#include "models/clock.h"

#include <QDateTime>

// Stored date-time texts are local time without a zone: 2025-06-10T14:03:22.123, with three more
// digits when the microseconds are not zero. Equal widths make text comparison compare times.
QString dateTimeText(TimePoint t);
QString dateTimeText(const QDateTime& localTime);
// Local midnight at the start of the given day, in the same form.
QString startOfDayText(const QDate& day);
// Reads the stored form with or without milliseconds or microseconds; invalid on anything else.
QDateTime parseDateTimeText(const QString& text);

QDateTime toLocalDateTime(TimePoint t);
TimePoint toTimePoint(const QDateTime& t);
