#pragma once

#include <optional>
#include <QString>

// How a bill is paid. A delivery-app order is paid online, through its platform.
enum class PayMode { Cash, Upi, Card, Online };

// "Cash", "UPI", "Card", or "Online (Swiggy)" for the platform of an online payment.
QString payModeText(PayMode mode, const QString& platform = QString());
// Reads "Cash", "UPI", "Card" and "Online (...)"; none for anything else.
std::optional<PayMode> parsePayMode(const QString& text);
