#include "models/money.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {
// The C library's fixed-point formatting, so every screen, slip and export rounds alike.
QString twoDecimals(double amount) {
    // Room for the largest double written out in full (309 digits), sign and decimals.
    char buf[400];
    const int n = std::snprintf(buf, sizeof buf, "%.2f", amount);
    if (n < 0)
        return QString();
    QString text = QString::fromLatin1(buf, n);
    // A round-off of -1e-13 is zero to the customer, not "-0.00".
    if (text == QLatin1String("-0.00"))
        text.remove(0, 1);
    return text;
}

// Commas in the leading run of digits the Indian way: the last three digits, then pairs
// (1415879.50 becomes 14,15,879.50). A sign stays in front; "inf" and "nan" have no digits to
// group and come back as they are.
QString groupIndian(QString text) {
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = start;
    while (end < text.size() && text[end].isDigit())
        ++end;
    for (qsizetype at = end - 3; at > start; at -= 2)
        text.insert(at, QLatin1Char(','));
    return text;
}
} // namespace

QString inr(double amount) {
    QString text = groupedMoney(amount);
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    return QStringLiteral("₹") + text;
}

QString groupedMoney(double amount) {
    return groupIndian(twoDecimals(amount));
}

QString groupedRupees(qint64 rupees) {
    return groupIndian(QString::number(rupees));
}

QString kelvora::_money(double amount) {
    return twoDecimals(amount);
}

QString plainReal(double value) {
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc())
        return QString();
    const std::string_view text(buf, static_cast<std::size_t>(end - buf));
    const bool showsReal = text.find_first_of(".e") != std::string_view::npos ||
                           text.find("inf") != std::string_view::npos ||
                           text.find("nan") != std::string_view::npos;
    QString result = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    if (!showsReal)
        result += QStringLiteral(".0");
    return result;
}

QString auditAmount(double amount) {
    return QStringLiteral("Rs ") + plainReal(amount);
}

QString auditAmount(qint64 amount) {
    return QStringLiteral("Rs ") + QString::number(amount);
}
