#include "state/appstate.h"

#include <QDebug>

namespace {
constexpr qint64 mainSilentAfterMs = 90'000;

QString takingsText(const std::optional<Takings>& today) {
    if (!today)
        return QString();
    QStringList parts;
    for (auto it = today->constBegin(); it != today->constEnd(); ++it)
        parts << it.key() + QLatin1Char('=') + QString::number(it.value(), 'g', 17);
    return parts.join(QLatin1Char(','));
}
} // namespace

void AppState::_resetClientView() {
    m_clientView.lastSnapshotVersion.clear();
    m_clientView.snapshotSignature.clear();
    _loadQueue();
}

void AppState::dropOwnMenu() {
    // Until the main device's menu arrives there is none: this device's own items would mean
    // other dishes there. The main device's menu, once shown, stays through a lost link.
    setMenuItems({});
    setCategoryList({});
}

void AppState::_applySnapshot(const ReceivedSnapshot& snapshot) {
    for (const QString& problem : snapshot.problems)
        qWarning() << "Snapshot of the main device:" << problem;
    if (snapshot.statics) {
        setMenuItems(snapshot.statics->items);
        setCategoryList(snapshot.statics->categories);
        // The main device's values for this run only: they are its, not this device's.
        for (const auto& [key, value] : snapshot.statics->settings)
            m_settings.insert(key, value);
        if (!snapshot.version.isEmpty())
            m_clientView.lastSnapshotVersion = snapshot.version;
    }
    m_clientView.clientOffline = false;
    m_clientView.mainOffline = snapshot.ageMs > mainSilentAfterMs;
    m_clientView.mainName = snapshot.mainName;
    m_clientView.mainBattery = snapshot.mainBattery;
    m_clientView.mainCharging = snapshot.mainCharging;
    if (snapshot.today)
        m_today = *snapshot.today;
    m_remoteApplied = snapshot.applied;
    const bool settled = settleCommands(snapshot.applied, snapshot.refused);

    // A place with a change of this device still on its way keeps what this device shows.
    for (const auto& [place, received] : snapshot.carts) {
        if (_isDirty(place))
            continue;
        OpenOrder& order = m_orders.open(Place(place));
        order.uid = received.uid;
        order.cart = received.lines;
        order.sent = received.sent.value_or(Cart());
        if (received.state)
            order.state = parseOrderState(*received.state);
        if (received.since)
            order.since = *received.since;
        if (received.rounds)
            order.rounds = *received.rounds;
        if (received.customer)
            order.customer = *received.customer;
        order.discount = received.discount;
        order.ref = received.ref;
    }
    for (qint64 place : runningPlaces())
        if (!snapshot.carts.contains(place) && !_isDirty(place))
            m_orders.end(Place(place));
    // "Done" of an order that has ended is no news for the next guests; a refusal stays until
    // the next change made there.
    for (auto note = m_commandNotes.begin(); note != m_commandNotes.end();)
        note = !orderAt(note.key()) && *note == QLatin1String("Done") ? m_commandNotes.erase(note)
                                                                      : std::next(note);

    const QString signature =
        QStringList{dumpJson(snapshot.cartsJson),
                    snapshot.applied.text(),
                    m_clientView.mainOffline ? QStringLiteral("1") : QStringLiteral("0"),
                    m_clientView.mainName,
                    snapshot.mainBattery ? QString::number(*snapshot.mainBattery) : QString(),
                    m_clientView.mainCharging ? QStringLiteral("1") : QStringLiteral("0"),
                    m_clientView.lastSnapshotVersion,
                    takingsText(snapshot.today)}
            .join(QLatin1Char('|'));
    if (signature != m_clientView.snapshotSignature || settled) {
        m_clientView.snapshotSignature = signature;
        notifyListeners();
    }
}

bool AppState::_hubFailed(const HubError& error, bool fromPoll) {
    const bool replaced = error.message == QLatin1String(sessionReplaced);
    if (replaced || error.message == QLatin1String(sessionEnded)) {
        if (isStaffPhone()) {
            if (replaced)
                m_signedOutNote = QStringLiteral(
                    "You were signed out because this sign-in was used on another device.");
            staffSignOut();
        } else {
            // A counter's owner sign-in that ended: it keeps its own orders instead.
            _leaveViaMain();
        }
        return true;
    }
    if (!fromPoll)
        return false;
    m_clientView.clientOffline = true;
    const QString signature = QStringLiteral("err|") + error.message;
    if (signature != m_clientView.snapshotSignature) {
        m_clientView.snapshotSignature = signature;
        notifyListeners();
    }
    return false;
}
