#pragma once

#include "models/bill.h"
#include "models/business.h"
#include "models/cart.h"
#include "models/menuitem.h"
#include "models/row.h"

#include <optional>
#include <QByteArray>
#include <QDateTime>
#include <vector>

// The slips are pure: records and a line width in (lineWidthForPaper), printer bytes out.

// A customer bill: header, lines, totals, the UPI QR when paid by UPI, footer and cut.
QByteArray buildBill(const BillRecord& bill, const Business& business, int width);

// The payment link a UPI app opens from a bill's QR code, "upi://pay?pa=...&am=718&cu=INR":
// only for a bill paid by "UPI" when the business has a UPI id. The printed bill and the receipt
// screen show the same link.
std::optional<QString> upiPaymentLink(const BillRecord& bill, const Business& business);

// A kitchen order ticket for the given cart keys and quantities, in their order. Keys whose item
// is no longer on the menu print nothing. `by` may be empty. `at` is the time printed on the
// ticket; callers with a clock pass its time, everyone else the current one.
QByteArray buildKot(int width, const std::vector<MenuItem>& menu, const Cart& quantities,
                    const QString& by, const QString& title, bool cancelled = false,
                    const QDateTime& at = QDateTime::currentDateTime());

// A printer test page; label is "Bill printer" or "KOT printer".
QByteArray buildTestPage(const QString& label, int width);

// The bill of a stored bills row, for a reprint. Throws RecordError when a column has the wrong
// type.
BillRecord billFromRow(const Row& row);

// Slip dates are English whatever the machine's locale: "05 Mar 2025, 07:45 PM" on bills and
// "05 Mar, 07:45 PM" on kitchen tickets.
QString billDateText(const QDateTime& at);
QString kotTimeText(const QDateTime& at);
