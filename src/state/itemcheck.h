#pragma once

#include "models/menuitem.h"

#include <variant>

// What the item form holds: texts as typed, the rest as chosen.
struct ItemDraft {
    qint64 id = 0; // 0 for a new item
    QString name;
    QString category;
    QString price;
    QString halfPrice;
    QString code;
    int gst = 5;
    bool veg = true;
    bool inStock = true;
    std::optional<QString> image;
    std::optional<QString> imageB64;
    struct AddonRow {
        QString name;
        QString price;
    };
    std::vector<AddonRow> addons; // at most six rows
};

class AppState;

// The item the draft describes, or the first rule it breaks as the message to show.
std::variant<MenuItem, QString> checkItem(const ItemDraft& draft, const AppState& state);
