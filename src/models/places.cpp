#include "models/places.h"

#include <array>
#include <utility>

namespace {
constexpr qint64 blockSize = 1000;

// The token blocks in id order; block b (id / 1000) is entry b - 1.
const std::array<std::pair<const char*, qint64>, 4> tokenBlocks{{
    {"Takeaway", 1000},
    {"Delivery", 2000},
    {"Swiggy", 3000},
    {"Zomato", 4000},
}};

// Older versions kept one order per source at these ids: 0 takeaway, -1 delivery, and so on.
std::optional<QString> legacySource(qint64 place) {
    if (place > 0 || place < -3)
        return std::nullopt;
    return QString::fromLatin1(tokenBlocks[static_cast<std::size_t>(-place)].first);
}

// The source of an id of 1000 or above; blocks past the last one name no source.
QString blockSource(qint64 place) {
    const qint64 block = place / blockSize;
    if (block >= 1 && block <= static_cast<qint64>(tokenBlocks.size()))
        return QString::fromLatin1(tokenBlocks[static_cast<std::size_t>(block - 1)].first);
    return QStringLiteral("Order");
}
} // namespace

QString sourceOf(qint64 place) {
    if (place >= blockSize)
        return blockSource(place);
    if (place >= 1)
        return QStringLiteral("Dine-in");
    return legacySource(place).value_or(QStringLiteral("Other"));
}

QString placeLabel(qint64 place) {
    if (place >= blockSize)
        return blockSource(place) + QStringLiteral(" #") + QString::number(placeToken(place));
    if (place >= 1)
        return QStringLiteral("Table ") + QString::number(place);
    return legacySource(place).value_or(QStringLiteral("Order"));
}

std::optional<QString> platformOf(qint64 place) {
    const QString source = sourceOf(place);
    if (source == QLatin1String("Swiggy") || source == QLatin1String("Zomato"))
        return source;
    return std::nullopt;
}

bool chargesGst(qint64 place, const Settings& settings) {
    const std::optional<QString> platform = platformOf(place);
    if (!platform)
        return true;
    // A missing key means on; a stored empty text is not "1" and so means off.
    return settings.value(QStringLiteral("gst_") + *platform, QStringLiteral("1")) ==
           QLatin1String("1");
}

std::optional<qint64> sourceBase(const QString& source) {
    for (const auto& [name, base] : tokenBlocks) {
        if (source == QLatin1String(name))
            return base;
    }
    return std::nullopt;
}

qint64 placeToken(qint64 place) {
    return place % blockSize;
}
