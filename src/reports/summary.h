#pragma once

#include "reports/reportbill.h"

#include <vector>

// The figures above the report tables. Sales, GST and discount count live bills only; voided
// bills count in voided and voidedAmount alone.
struct Summary {
    qint64 bills = 0;
    double sales = 0;
    double gst = 0;
    double discount = 0;
    qint64 voided = 0;
    double voidedAmount = 0;
};

// The bills whose "voided" is not 1, in the given order.
std::vector<Row> liveBills(const std::vector<Row>& rows);
Summary summarize(const std::vector<ReportBill>& bills);
Summary summarize(const std::vector<Row>& rows);
