/*
 * Parses first, formats second: storedDateText passes only a valid date to englishDateText, whose
 * fixed locale ignores the system's default.
 */
#include "ui/common/storeddate.h"

#include "models/datetimetext.h"

#include <QLocale>

QString storedDateText(const QVariant& stored, const QString& pattern) {
    const QDateTime at = parseDateTimeText(stored.toString());
    if (!at.isValid())
        return {};
    return englishDateText(at, pattern);
}

QString englishDateText(const QDateTime& local, const QString& pattern) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, pattern);
}
