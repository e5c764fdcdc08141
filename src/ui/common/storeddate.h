#pragma once

#include <QString>
#include <QVariant>

// A stored local date-time text in a pattern such as "dd MMM yyyy, hh:mm AP", in English month
// names and AM/PM whatever the machine's language; empty when the text is not a date-time.
QString storedDateText(const QVariant& stored, const QString& pattern);
// A local date-time in such a pattern, in English whatever the machine's language.
QString englishDateText(const QDateTime& local, const QString& pattern);
