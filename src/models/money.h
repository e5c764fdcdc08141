#pragma once

#include <concepts>
#include <QString>

// Screens: "₹" and two decimals in Indian digit grouping, with a final ".00" dropped
// (₹14,15,879, ₹1,580.50, ₹0).
QString inr(double amount);
// Screen tables and report exports: always two decimals in Indian digit grouping and no symbol
// (14,15,879.00).
QString groupedMoney(double amount);
// A whole number of rupees in Indian digit grouping and no symbol (14,15,879).
QString groupedRupees(qint64 rupees);
// Leading underscores are the project's own names, so they live in its namespace.
namespace kelvora {
// Printed bills and tickets: always two decimals, no grouping and no symbol (1415879.00), so a
// slip's fixed columns keep their widths.
QString _money(double amount);
} // namespace kelvora

// The shortest text that reads back as the same double, always showing it is a real:
// 120.0, 12.5, 0.1. Used for amounts and percentages in audit texts.
QString plainReal(double value);
// Audit texts: "Rs 120.0" for a real amount, "Rs 120" for a whole-rupee one.
QString auditAmount(double amount);
QString auditAmount(qint64 amount);
// Other integer types would be ambiguous between the two overloads above.
template <std::integral T> QString auditAmount(T amount) {
    return auditAmount(static_cast<qint64>(amount));
}
