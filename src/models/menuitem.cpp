/*
 * Turns a database row into a MenuItem and back into the values to store. Reading goes through a
 * RowReader, so an absent required column or a wrongly typed number or text throws RecordError.
 * Writing stores flags as 1 or 0 and unset optionals as NULL, which read back as unset.
 */
#include "models/menuitem.h"

#include "models/rowreader.h"

MenuItem MenuItem::fromMap(const Row& row) {
    RowReader r(row, "menu item");
    MenuItem m;
    m.id = r.integer("id");
    m.uid = r.optText("uid").value_or(QString());
    m.name = r.text("name");
    m.price = r.real("price");
    m.gst = static_cast<int>(r.integer("gst"));
    m.category = r.text("category");
    m.veg = r.flag("veg");
    m.halfPrice = r.optReal("half_price");
    // NULL or an absent column counts as in stock; a stored value other than 1 counts as out of
    // stock.
    m.inStock = r.flag("in_stock", true);
    m.addons = addonsFromJson(r.optText("addons").value_or(QString()));
    m.image = r.optText("image");
    m.code = r.optInteger("code");
    m.imageB64 = r.optText("image_b64");
    return m;
}

namespace {
template <typename T> QVariant orNull(const std::optional<T>& v) {
    return v ? QVariant::fromValue(*v) : QVariant();
}
} // namespace

Row MenuItem::toMap() const {
    return Row{
        {"name", name},
        {"price", price},
        {"gst", gst},
        {"category", category},
        {"veg", veg ? 1 : 0},
        {"half_price", orNull(halfPrice)},
        {"in_stock", inStock ? 1 : 0},
        {"addons", addonsToJson(addons)},
        {"image", orNull(image)},
        {"code", orNull(code)},
        {"image_b64", orNull(imageB64)},
    };
}

// A column added to toMap() must be added here too, since nothing ties the two lists together.
const QStringList& menuItemColumns() {
    static const QStringList columns{"name",  "price",      "gst",      "category",
                                     "veg",   "half_price", "in_stock", "addons",
                                     "image", "code",       "image_b64"};
    return columns;
}

MenuItem MenuItem::copyWith(bool inStockNow) const {
    MenuItem copy = *this;
    copy.inStock = inStockNow;
    return copy;
}
