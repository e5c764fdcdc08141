#pragma once

#include "reports/reportkind.h"
#include "reports/reportrows.h"

#include <optional>
#include <QStringList>
#include <variant>
#include <vector>

// A whole number of rupees, as a bill's total is stored: money, unlike a count.
struct Rupees {
    qint64 value = 0;
    bool operator==(const Rupees&) const = default;
};

// One cell of a report table: a text, a count, an amount or whole rupees.
using Cell = std::variant<QString, qint64, double, Rupees>;
using CellRow = std::vector<Cell>;

// What the reports screen shows and the exports write. Amounts in it are already rounded to
// two decimals.
struct ReportTable {
    QStringList headers;
    std::vector<CellRow> rows;
    std::optional<CellRow> total; // as long as the headers when present
};

// Two decimals, halves away from zero; never a negative zero.
double roundCents(double value);

// The table of a report kind over the bills as fetched (newest first). Totals are summed from
// the unrounded figures and then rounded.
ReportTable tableFor(ReportKind kind, const std::vector<ReportBill>& bills);
ReportTable tableFor(ReportKind kind, const std::vector<Row>& rows);
// Leading underscores are the project's own names, so they live in its namespace.
namespace kelvora {
// The table of a report grouped by one column, headed by that column's name.
ReportTable _keyTable(const QString& header, const std::vector<KeyRow>& rows);
} // namespace kelvora

// An amount with exactly two decimals and whole rupees, both in Indian digit grouping
// (14,15,879.00 and 14,15,879); a count or a text as it is.
QString cell(const Cell& value);
