#include "state/appstate.h"
#include "state/ordermeta.h"

#include <QDebug>

void AppState::clearOrderMeta(qint64 place) {
    m_states.remove(place);
    m_since.remove(place);
    m_rounds.remove(place);
    m_refs.remove(place);
    saveOrderMeta();
}

QString AppState::orderMetaText(std::optional<qint64> without) const {
    OrderMeta meta;
    auto entry = [&](qint64 place) {
        if (without && place == *without)
            return;
        OrderMetaEntry& e = meta[place];
        if (auto st = m_states.constFind(place); st != m_states.constEnd())
            e.state = *st;
        if (auto t = m_since.constFind(place); t != m_since.constEnd())
            e.since = *t;
        e.rounds = m_rounds.value(place, 0);
        if (auto r = m_refs.constFind(place); r != m_refs.constEnd())
            e.ref = *r;
    };
    for (auto it = m_states.cbegin(); it != m_states.cend(); ++it)
        entry(it.key());
    for (auto it = m_rounds.cbegin(); it != m_rounds.cend(); ++it)
        entry(it.key());
    for (auto it = m_refs.cbegin(); it != m_refs.cend(); ++it)
        entry(it.key());
    return orderMetaToJson(meta);
}

// Rewrites "ometa" without waiting on the result: the open orders on screen stay as they are
// even when the write fails.
void AppState::saveOrderMeta() {
    const QString text = orderMetaText();
    m_settings.insert(QStringLiteral("ometa"), text);
    try {
        m_db.saveSetting(QStringLiteral("ometa"), text);
    } catch (const std::exception& e) {
        qWarning() << "Could not store the order states:" << e.what();
    }
}
