/*
 * Writes a payment mode as text and reads it back, with the platform name carried only in the
 * text.
 */
#include "models/paymode.h"

QString payModeText(PayMode mode, const QString& platform) {
    switch (mode) {
    case PayMode::Cash:
        return QStringLiteral("Cash");
    case PayMode::Upi:
        return QStringLiteral("UPI");
    case PayMode::Card:
        return QStringLiteral("Card");
    case PayMode::Online:
        return QStringLiteral("Online (%1)").arg(platform);
    }
    return QStringLiteral("Cash");
}

std::optional<PayMode> parsePayMode(const QString& text) {
    if (text == QLatin1String("Cash"))
        return PayMode::Cash;
    if (text == QLatin1String("UPI"))
        return PayMode::Upi;
    if (text == QLatin1String("Card"))
        return PayMode::Card;
    // Whatever stands between the brackets is accepted and dropped, so a caller that needs the
    // platform must take it from the text.
    if (text.startsWith(QLatin1String("Online (")) && text.endsWith(QLatin1Char(')')))
        return PayMode::Online;
    return std::nullopt;
}
