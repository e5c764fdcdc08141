#pragma once

#include "models/addon.h"
#include "models/row.h"

#include <optional>

struct MenuItem {
    qint64 id = 0;
    QString uid; // the same on every device of the restaurant; "" before it is stored
    QString name;
    double price = 0;
    int gst = 0;
    QString category;
    bool veg = false;
    std::optional<double> halfPrice;
    bool inStock = true;
    std::vector<Addon> addons;
    std::optional<QString> image;
    std::optional<qint64> code;
    std::optional<QString> imageB64;

    static MenuItem fromMap(const Row& row);
    // The stored columns without id, uid, updated_at and deleted, in column order.
    Row toMap() const;
    MenuItem copyWith(bool inStockNow) const;
};

// The columns of toMap(), in their order; Row itself is sorted by name.
const QStringList& menuItemColumns();
