#include "models/pricing.h"
#include "printing/escpos.h"
#include "printing/slips.h"

#include <algorithm>
#include <QLocale>

namespace {
// Later rounds are titled "Table 4 · Round 2". The printer gets ASCII only, where the middle dot
// would come out as "?"; a hyphen reads the same to the kitchen.
QString printableTitle(QString title) {
    return title.replace(QChar(0x00B7), QLatin1Char('-'));
}
} // namespace

QString kotTimeText(const QDateTime& at) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(at, QStringLiteral("dd MMM, hh:mm AP"));
}

QByteArray buildKot(int width, const std::vector<MenuItem>& menu, const Cart& quantities,
                    const QString& by, const QString& title, bool cancelled, const QDateTime& at) {
    EscPos p(width);
    p.align(1).bold(true).size(17);
    p.line(cancelled ? QStringLiteral("CANCELLED KOT") : QStringLiteral("KOT"));
    p.size(1).line(printableTitle(title));
    p.size(0).bold(false);
    p.line(kotTimeText(at) + QStringLiteral("  ") + by);
    p.align(0).sep();
    // The dishes in double height and bold, to be read from across the kitchen.
    p.size(1).bold(true);
    for (const auto& [key, qty] : quantities) {
        const qint64 id = cartKeyItemId(key);
        const auto item =
            std::find_if(menu.begin(), menu.end(), [id](const MenuItem& m) { return m.id == id; });
        if (item == menu.end())
            continue; // removed from the menu since it was ordered
        p.line(QString::number(qty) + QStringLiteral(" x ") + lineName(*item, key));
    }
    p.bold(false).size(0).sep().feed(3).cut();
    return p.bytes;
}
