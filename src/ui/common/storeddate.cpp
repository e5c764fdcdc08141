#include "ui/common/storeddate.h"

#include "models/datetimetext.h"

#include <QLocale>

QString storedDateText(const QVariant& stored, const QString& pattern) {
    const QDateTime at = parseDateTimeText(stored.toString());
    if (!at.isValid())
        return {};
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(at, pattern);
}
