#pragma once

#include <concepts>
#include <QString>

// Screens: "₹" and two decimals, with a final ".00" dropped (₹120, ₹120.50, ₹0).
QString inr(double amount);
// Printed bills, tickets and exports: always two decimals and no symbol (120.00).
QString _money(double amount);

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
