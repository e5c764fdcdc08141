/*
 * Fills the printed business details from the settings, with defaults for some.
 */
#include "models/business.h"

Business Business::fromSettings(const Settings& s) {
    // Values follow the field order of Business. A default replaces only an absent key; a stored
    // empty text stays empty.
    return Business{
        s.value(QStringLiteral("biz_name"), QStringLiteral("My Restaurant")),
        s.value(QStringLiteral("biz_gstin")),
        s.value(QStringLiteral("biz_fssai")),
        s.value(QStringLiteral("biz_addr")),
        s.value(QStringLiteral("biz_upi")),
        s.value(QStringLiteral("biz_footer"), QStringLiteral("Thank you. Visit again.")),
        s.value(QStringLiteral("biz_logo")),
        s.value(QStringLiteral("logo_print"), QStringLiteral("1")) == QLatin1String("1"),
    };
}
