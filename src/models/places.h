#pragma once

#include "models/business.h"

#include <optional>

// One integer names the place of every open order and is stored with each bill:
//   1..999          dine-in table n
//   1000 + t        takeaway token t    2000 + t  delivery token t
//   3000 + t        Swiggy token t      4000 + t  Zomato token t
//   5000 and above  never made; shown as a plain order
//   0, -1, -2, -3   the single takeaway, delivery, Swiggy and Zomato order of older versions
//   below -3        never made; shown as a plain order

// "Dine-in", "Takeaway", "Delivery", "Swiggy", "Zomato", "Order" or "Other".
QString sourceOf(qint64 place);
// "Table 5", "Takeaway #3", "Swiggy" (an older single order), "Order #12" ...
QString placeLabel(qint64 place);
// The delivery platform of the order: "Swiggy" or "Zomato"; none for every other place.
std::optional<QString> platformOf(qint64 place);
// GST is always charged except on platform orders whose "gst_{platform}" setting is not "1".
bool chargesGst(qint64 place, const Settings& settings);

// First id of the token block of a source: Takeaway 1000, Delivery 2000, Swiggy 3000,
// Zomato 4000; none for any other source. A new order gets base + its token.
std::optional<qint64> sourceBase(const QString& source);
// The token of an id of 1000 or above (the id modulo 1000).
qint64 placeToken(qint64 place);

// The place of an open order as a value: a table or a token of a source, compared by its id.
class Place {
public:
    static constexpr qint64 tokensPerBlock = 999;

    constexpr Place() = default;
    constexpr explicit Place(qint64 id) : m_id(id) {}

    constexpr qint64 id() const { return m_id; }
    // Takeaway, delivery and app orders: the first id of the token block, else none.
    constexpr std::optional<qint64> tokenBase() const {
        return m_id >= 1000 ? std::optional<qint64>(m_id / 1000 * 1000) : std::nullopt;
    }
    QString label() const { return placeLabel(m_id); }
    QString source() const { return sourceOf(m_id); }

    constexpr auto operator<=>(const Place&) const = default;

private:
    qint64 m_id = 0;
};
