#pragma once

#include "models/cart.h"
#include "models/json.h"

#include <optional>
#include <QString>

// A kitchen ticket as the print queue keeps it: written when the ticket is decided, printed
// from it however late. {"place", "title", "name", "items": {"{key}": qty}, "at", "cancelled"?}.
struct TicketSlip {
    qint64 place = 0;
    QString title; // "Table 4", or "Table 4 · Round 2"
    QString name;  // printed on the ticket
    Cart items;
    qint64 atMs = 0; // when it was decided: the time printed
    bool cancelled = false;

    Json toJson() const;
    // None when the text is not such an object.
    static std::optional<TicketSlip> fromJson(const QString& text);
};
