#include "models/business.h"
#include "state/appstate.h"

#include <algorithm>
#include <QDebug>

QString AppState::s(const QString& key, const QString& fallback) const {
    return m_settings.value(key, fallback);
}

void AppState::setSetting(const QString& key, const QString& value) {
    m_settings.insert(key, value);
    try {
        m_db.saveSetting(key, value);
    } catch (const std::exception& e) {
        // The value stays in memory for this run; the screens are not troubled with it.
        qWarning() << "Could not store the setting" << key << ":" << e.what();
    }
    notifyListeners();
}

void AppState::saveLocal(const QString& key, const QString& value) {
    m_db.saveSetting(key, value);
    m_settings.insert(key, value);
}

namespace {
// Dine-in tables are the place ids 1 to 60.
constexpr int fewestTables = 1, mostTables = 60;

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}
} // namespace

int AppState::tableCount() const {
    bool ok = false;
    const int n = s(QStringLiteral("tables")).trimmed().toInt(&ok);
    // A stored value outside the range (pulled from another device, or typed into the file)
    // must neither hide every table nor lay out thousands of them.
    return ok ? std::clamp(n, fewestTables, mostTables) : 9;
}

bool AppState::serviceCharge() const {
    return s(QStringLiteral("service")) == QLatin1String("1");
}
void AppState::setServiceCharge(bool on) {
    setSetting(QStringLiteral("service"), flagText(on));
}

bool AppState::kotMode() const {
    return s(QStringLiteral("kot"), QStringLiteral("1")) == QLatin1String("1");
}
void AppState::setKotMode(bool on) {
    setSetting(QStringLiteral("kot"), flagText(on));
}

bool AppState::gridView() const {
    return s(QStringLiteral("grid"), QStringLiteral("0")) == QLatin1String("1");
}
void AppState::setGridView(bool on) {
    setSetting(QStringLiteral("grid"), flagText(on));
}

QString AppState::businessName() const {
    return Business::fromSettings(m_settings).name;
}

Refusal AppState::setTableCount(int n) {
    if (n < fewestTables || n > mostTables)
        return QStringLiteral("Tables must be between 1 and 60");
    qint64 highest = 0;
    for (qint64 place : runningPlaces())
        if (place > n && place < 1000)
            highest = std::max(highest, place);
    if (highest > 0)
        return QStringLiteral("Table %1 has a running order").arg(highest);
    setSetting(QStringLiteral("tables"), QString::number(n));
    audit(QStringLiteral("Tables changed"), QStringLiteral("%1 tables").arg(n));
    return std::nullopt;
}
