#include "models/datetimetext.h"
#include "models/places.h"
#include "state/appstate.h"

#include <QDebug>

namespace {
QString tokenKey(qint64 base) {
    return QStringLiteral("tok_%1").arg(base);
}
} // namespace

QString AppState::todayText() const {
    return toLocalDateTime(m_clock.now()).date().toString(QStringLiteral("yyyyMMdd"));
}

// The last token handed out today in a block; a stored day other than today counts as none.
qint64 AppState::storedToken(qint64 base) const {
    const QStringList parts = s(tokenKey(base)).split(QLatin1Char(':'));
    if (parts.size() != 2 || parts[0] != todayText())
        return 0;
    bool ok = false;
    const qint64 last = parts[1].toLongLong(&ok);
    return ok ? last : 0;
}

qint64 AppState::nextToken(const QString& source) const {
    const qint64 base = sourceBase(source).value_or(1000);
    qint64 last = storedToken(base);
    for (qint64 place : runningPlaces())
        if (place >= base && place <= base + Place::tokensPerBlock)
            last = std::max(last, place - base);
    return last + 1;
}

// A token past 999 would name a place of the next source's block.
Refusal AppState::tokensRefusal(const QString& source) const {
    if (nextToken(source) <= Place::tokensPerBlock)
        return std::nullopt;
    return QStringLiteral("All %1 %2 tokens of today are in use")
        .arg(Place::tokensPerBlock)
        .arg(source);
}

std::optional<qint64> AppState::newOrderId(const QString& source) const {
    if (tokensRefusal(source))
        return std::nullopt;
    return sourceBase(source).value_or(1000) + nextToken(source);
}

// A token that has had items is never handed out again the same day, even once its order is
// paid or emptied.
void AppState::claimToken(qint64 place) {
    const std::optional<qint64> tokenBase = Place(place).tokenBase();
    if (!tokenBase)
        return;
    const qint64 base = *tokenBase;
    const qint64 token = place - base;
    if (token <= storedToken(base))
        return;
    const QString value = QStringLiteral("%1:%2").arg(todayText()).arg(token);
    m_settings.insert(tokenKey(base), value);
    try {
        m_db.saveSetting(tokenKey(base), value);
    } catch (const std::exception& e) {
        qWarning() << "Could not store the token" << value << ":" << e.what();
        m_storeFailure = QString::fromUtf8(e.what());
    }
}
