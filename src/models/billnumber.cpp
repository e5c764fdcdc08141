#include "models/billnumber.h"

QString billNumber(const QString& fy, const QString& series, qint64 seq) {
    QString number = QStringLiteral("INV/") + fy + QLatin1Char('/');
    if (!series.isEmpty())
        number += series + QLatin1Char('/');
    return number + QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0'));
}
