/*
 * Separates voided bills from live ones, either by filtering fetched rows or by adding up both
 * groups in one pass.
 */
#include "reports/summary.h"

#include "models/rowreader.h"

std::vector<Row> liveBills(const std::vector<Row>& rows) {
    std::vector<Row> live;
    live.reserve(rows.size());
    for (const Row& row : rows) {
        const QVariant v = row.value(QStringLiteral("voided"));
        // Only a numeric 1 drops the row, so a bill whose value is 0 or null stays live.
        if (!(isNumberValue(v) && v.toDouble() == 1.0))
            live.push_back(row);
    }
    return live;
}

Summary summarize(const std::vector<ReportBill>& bills) {
    Summary s;
    for (const ReportBill& b : bills) {
        if (b.voided) {
            ++s.voided;
            s.voidedAmount += b.total;
            continue;
        }
        ++s.bills;
        s.sales += b.total;
        s.gst += b.tax;
        s.discount += b.discount;
    }
    return s;
}

Summary summarize(const std::vector<Row>& rows) {
    return summarize(reportBillsOf(rows));
}
