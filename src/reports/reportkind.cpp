/*
 * Maps each report kind to its fixed display text through a single switch.
 */
#include "reports/reportkind.h"

QString reportLabel(ReportKind kind) {
    switch (kind) {
    case ReportKind::Daily:
        return QStringLiteral("Daily sales");
    case ReportKind::Items:
        return QStringLiteral("Item-wise");
    case ReportKind::Payment:
        return QStringLiteral("Payment method");
    case ReportKind::Gst:
        return QStringLiteral("GST");
    case ReportKind::Staff:
        return QStringLiteral("Staff-wise");
    case ReportKind::Source:
        return QStringLiteral("Order source");
    case ReportKind::Branch:
        return QStringLiteral("Branch comparison");
    case ReportKind::Bills:
        return QStringLiteral("All bills");
    }
    // Each enumerator returns above, so only a value cast from outside the enum gets here, and it
    // yields a null string.
    return QString();
}
