/*
 * Turns the texts of an item form into a menu item, or into the message for the first rule they
 * break. Texts are trimmed before they are judged, and the checks run in a fixed order, so a draft
 * with several mistakes reports them one at a time. The state is only asked who holds a code.
 */
#include "state/itemcheck.h"

#include "state/appstate.h"

#include <cmath>

namespace {
std::optional<double> positiveReal(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // Text such as "inf" or "nan" converts without an error, and NaN is not caught by the
    // comparison with 0, hence the finite test.
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}
} // namespace

std::variant<MenuItem, QString> checkItem(const ItemDraft& d, const AppState& state) {
    MenuItem item;
    item.id = d.id;
    item.name = d.name.trimmed();
    item.category = d.category.trimmed();
    item.gst = d.gst;
    item.veg = d.veg;
    item.inStock = d.inStock;
    item.image = d.image;
    item.imageB64 = d.imageB64;
    if (item.name.isEmpty())
        return QStringLiteral("Item name is required");
    if (item.category.isEmpty())
        return QStringLiteral("Category is required");
    const auto price = positiveReal(d.price);
    if (!price)
        return QStringLiteral("Enter a valid price");
    item.price = *price;
    if (!d.halfPrice.trimmed().isEmpty()) {
        item.halfPrice = positiveReal(d.halfPrice);
        if (!item.halfPrice)
            return QStringLiteral("Enter a valid half price or leave it empty");
    }
    if (!d.code.trimmed().isEmpty()) {
        bool ok = false;
        const int code = d.code.trimmed().toInt(&ok);
        if (!ok || code < 1 || code > 9999)
            return QStringLiteral("Code must be a number from 1 to 9999, or empty");
        if (const auto holder = state.itemWithCode(code, d.id))
            return QStringLiteral("Code %1 is already used by %2").arg(code).arg(holder->name);
        item.code = code;
    }
    for (const ItemDraft::AddonRow& row : d.addons) {
        const QString name = row.name.trimmed();
        const QString priceText = row.price.trimmed();
        if (name.isEmpty() && priceText.isEmpty())
            continue;
        // A blank price skips the conversion, so ok must start true: a named add-on with no price
        // costs 0, while a price without a name is refused.
        bool ok = true;
        const double p = priceText.isEmpty() ? 0 : priceText.toDouble(&ok);
        if (name.isEmpty() || !ok || !std::isfinite(p) || p < 0)
            return QStringLiteral("Check the add-on name and price");
        item.addons.push_back(Addon{name, p});
    }
    return item;
}
