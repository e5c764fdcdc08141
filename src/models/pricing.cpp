#include "models/pricing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr qint64 itemFactor = 1000;
constexpr qint64 maskFactor = 10;
constexpr qint64 maskLimit = 100;
constexpr double serviceRate = 0.05;
} // namespace

qint64 cartKey(qint64 itemId, qint64 addonMask, bool half) {
    return itemId * itemFactor + addonMask * maskFactor + (half ? 1 : 0);
}

qint64 addonMask(std::initializer_list<int> positions) {
    qint64 mask = 0;
    for (int p : positions) {
        // Only positions 0 to 6 fit below the hundreds digit that belongs to the item id.
        if (p >= 0 && p <= 6)
            mask |= qint64(1) << p;
    }
    return mask;
}

qint64 cartKeyItemId(qint64 key) {
    return key / itemFactor;
}
qint64 cartKeyAddonMask(qint64 key) {
    return (key / maskFactor) % maskLimit;
}
bool cartKeyIsHalf(qint64 key) {
    return key % maskFactor == 1;
}

std::vector<Addon> chosenAddons(const MenuItem& item, qint64 key) {
    const qint64 mask = cartKeyAddonMask(key);
    std::vector<Addon> chosen;
    // The mask is below 100, so only the first seven positions can ever be chosen.
    const std::size_t reach = std::min<std::size_t>(item.addons.size(), 7);
    for (std::size_t p = 0; p < reach; ++p) {
        if ((mask >> p) & 1)
            chosen.push_back(item.addons[p]);
    }
    return chosen;
}

double unitPrice(const MenuItem& item, qint64 key) {
    double price = cartKeyIsHalf(key) && item.halfPrice ? *item.halfPrice : item.price;
    for (const Addon& a : chosenAddons(item, key))
        price += a.p;
    return price;
}

QString lineName(const MenuItem& item, qint64 key) {
    QString name = item.name;
    if (cartKeyIsHalf(key))
        name += QStringLiteral(" (Half)");
    const std::vector<Addon> chosen = chosenAddons(item, key);
    if (!chosen.empty()) {
        QStringList names;
        for (const Addon& a : chosen)
            names << a.n;
        name += QStringLiteral(" + ") + names.join(QStringLiteral(", "));
    }
    return name;
}

const MenuItem* findMenuItem(const std::vector<MenuItem>& menu, qint64 id) {
    // The menu is read in id order, so a binary search finds the item; a menu in any other
    // order falls back to the scan.
    const auto at =
        std::lower_bound(menu.begin(), menu.end(), id,
                         [](const MenuItem& m, qint64 wanted) { return m.id < wanted; });
    if (at != menu.end() && at->id == id)
        return &*at;
    const auto item =
        std::find_if(menu.begin(), menu.end(), [id](const MenuItem& m) { return m.id == id; });
    return item == menu.end() ? nullptr : &*item;
}

Totals calcTotals(const Cart& cart, const std::vector<MenuItem>& menu, bool serviceCharge,
                  bool chargesGst, const std::optional<Discount>& discount) {
    double sub = 0;
    double tax = 0;
    qint64 count = 0;
    for (const auto& [key, qty] : cart) {
        const qint64 id = cartKeyItemId(key);
        const MenuItem* item = findMenuItem(menu, id);
        if (!item)
            continue; // deleted from the menu since it was ordered
        const double line = unitPrice(*item, key) * static_cast<double>(qty);
        sub = sub + line;
        // Per line at the item's own rate, on the unrounded amount.
        if (chargesGst)
            tax = tax + (line * item->gst) / 100;
        count += qty;
    }

    double d = 0;
    if (discount && sub > 0) {
        d = discount->percent ? (discount->value * sub) / 100 : discount->value;
        if (d > sub)
            d = sub;
        if (!(d >= 0)) // negative, or not a number at all
            d = 0;
        // GST is due on what the customer actually pays for.
        tax = (tax * (sub - d)) / sub;
    }

    const double service = serviceCharge ? (sub - d) * serviceRate : 0;
    const double exact = ((sub - d) + tax) + service;
    const auto total = static_cast<qint64>(std::round(exact)); // halves away from zero
    return Totals{sub, tax, service, static_cast<double>(total) - exact, d, total, count};
}

QString financialYear(const QDate& date) {
    const int start = date.month() >= 4 ? date.year() : date.year() - 1;
    const auto twoDigits = [](int year) {
        return QStringLiteral("%1").arg(((year % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
    };
    return twoDigits(start) + QLatin1Char('-') + twoDigits(start + 1);
}

QString financialYear(const QDateTime& localTime) {
    return financialYear(localTime.date());
}
