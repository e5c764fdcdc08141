#pragma once

#include "models/customer.h"
#include "models/row.h"

#include <QDateTime>
#include <vector>

// One line of a stored bill.
struct BillLine {
    QString name;
    qint64 qty = 0;
    double price = 0; // unit price with half portion and add-ons
    int gst = 0;      // 0 when the order's GST is not charged

    bool operator==(const BillLine&) const = default;
};

// The bill lines JSON text: [{"n", "q", "p", "g"}, ...] in cart order; "p" is written as a real.
QString billLinesToJson(const std::vector<BillLine>& lines);
std::vector<BillLine> billLinesFromJson(const QString& text);

struct Totals {
    double sub = 0;
    double tax = 0;
    double service = 0;
    double round = 0;
    double discount = 0;
    qint64 total = 0;
    qint64 itemCount = 0;
};

// A stored bill as printed.
struct BillRecord {
    QString number;
    qint64 tableId = 0;
    QString mode;
    Totals totals;
    std::vector<BillLine> lines;
    Customer customer;
    QDateTime createdAt;
    QString platformId;
    qint64 id = 0; // the stored row; 0 for a bill not read from or written to the store

    // Reads a bills row; a missing or null "discount" counts as 0.
    static BillRecord fromMap(const Row& row);
};
