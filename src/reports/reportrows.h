#pragma once

#include "reports/reportbill.h"

#include <vector>

// The rows of the grouped reports, computed from live bills only. Amounts are unrounded; the
// tables round them for display. Each report also takes bills rows as fetched by
// Db::billsBetween.

struct DayRow {
    QString day; // yyyy-MM-dd
    qint64 bills = 0;
    double sales = 0;
};

struct ItemRow {
    QString name;
    qint64 quantity = 0;
    double amount = 0; // before GST and before the bill's discount
};

struct KeyRow {
    QString key;
    qint64 bills = 0;
    double sales = 0;
};

struct SourceRow {
    QString source;
    qint64 bills = 0;
    double sales = 0;
    double commission = 0;
};

struct GstRow {
    int rate = 0; // percent
    double taxable = 0;
    double cgst = 0;
    double sgst = 0;
};

// Live bills per text of a column (missing or empty as "-"), highest sales first.
enum class BillText { Mode, Staff, Branch };
// Leading underscores are the project's own names, so they live in its namespace.
namespace kelvora {
std::vector<KeyRow> _groupBy(const std::vector<ReportBill>& bills, BillText column);
} // namespace kelvora

// Per local day of creation, oldest first; days without bills have no row.
std::vector<DayRow> salesByDay(const std::vector<ReportBill>& bills);
// Per printed line name, most sold first.
std::vector<ItemRow> salesByItem(const std::vector<ReportBill>& bills);
std::vector<KeyRow> salesByPayment(const std::vector<ReportBill>& bills);
std::vector<KeyRow> salesByStaff(const std::vector<ReportBill>& bills);
std::vector<KeyRow> salesByBranch(const std::vector<ReportBill>& bills);
// Per order source (missing as "Dine-in"), highest sales first.
std::vector<SourceRow> salesBySource(const std::vector<ReportBill>& bills);
// Per GST rate, lowest first, with each bill's discount spread over its lines in proportion
// to their amounts.
std::vector<GstRow> gstReport(const std::vector<ReportBill>& bills);

std::vector<DayRow> salesByDay(const std::vector<Row>& rows);
std::vector<ItemRow> salesByItem(const std::vector<Row>& rows);
std::vector<KeyRow> salesByPayment(const std::vector<Row>& rows);
std::vector<KeyRow> salesByStaff(const std::vector<Row>& rows);
std::vector<KeyRow> salesByBranch(const std::vector<Row>& rows);
std::vector<SourceRow> salesBySource(const std::vector<Row>& rows);
std::vector<GstRow> gstReport(const std::vector<Row>& rows);
