#include "reports/summary.h"

#include "reports/billvalues.h"

std::vector<Row> liveBills(const std::vector<Row>& rows) {
    std::vector<Row> live;
    live.reserve(rows.size());
    for (const Row& row : rows)
        if (!_isVoided(row))
            live.push_back(row);
    return live;
}

Summary summarize(const std::vector<Row>& rows) {
    Summary s;
    for (const Row& row : rows) {
        if (_isVoided(row)) {
            ++s.voided;
            s.voidedAmount += _n(row, "total");
            continue;
        }
        ++s.bills;
        s.sales += _n(row, "total");
        s.gst += _n(row, "tax");
        s.discount += _n(row, "discount");
    }
    return s;
}
