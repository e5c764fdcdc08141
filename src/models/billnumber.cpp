/*
 * Builds the printed bill number from its parts, given directly or read from a row.
 */
#include "models/billnumber.h"

#include "models/rowreader.h"

QString billNumber(const QString& fy, const QString& series, qint64 seq) {
    QString number = QStringLiteral("INV/") + fy + QLatin1Char('/');
    if (!series.isEmpty())
        number += series + QLatin1Char('/');
    // Four is a minimum width: 7 becomes "0007", while 12345 keeps all five digits.
    return number + QStringLiteral("%1").arg(seq, 4, 10, QLatin1Char('0'));
}

QString billNumberOfRow(const Row& row) {
    const RowReader r(row, "bill");
    return billNumber(r.text("fy"), r.optText("series").value_or(QString()), r.integer("seq"));
}
