#pragma once

#include "models/bill.h"
#include "models/business.h"

#include <QString>
#include <vector>

// The rows that every copy of a customer bill shows: the printed slip and the receipt on screen
// lay out these same rows, each in its own way, so the two cannot drift apart. What only one of
// them shows (the logo, the place beside the bill number, the platform order id, the payment
// and its QR code) each adds itself.
struct BillRow {
    enum Kind {
        Title,  // the business name
        Text,   // a line of its own
        Rule,   // a full-width divider
        Amount, // a label with an amount ending at the right edge
        Total,  // the bill's total, stressed
    };
    Kind kind = Text;
    QString left;
    QString right;

    bool operator==(const BillRow&) const = default;
};
using BillRows = std::vector<BillRow>;

// The business name in capitals, then its address, GSTIN and FSSAI number where set.
BillRows businessRows(const Business& business);
// When the bill was made, and its customer when there is one.
BillRows whenAndWhoRows(const BillRecord& bill);
// One row per bill line: "{name} x{qty}" and unit price times quantity.
BillRows lineRows(const BillRecord& bill);
// From the rule above "Subtotal" down to "TOTAL".
//
// Every printed figure is rounded to the paisa, so two printed halves of the GST and the exact
// round-off would leave a paisa over or short on many bills. The rows therefore print CGST as
// half the GST, SGST as the GST to the paisa less that CGST, and the round-off as TOTAL less
// every other printed figure: what a bill prints always adds up to its TOTAL. The stored
// amounts are not touched.
BillRows totalRows(const Totals& totals);
