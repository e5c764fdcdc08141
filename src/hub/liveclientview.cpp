/*
 * Turns the outcome of a poll into what a client device shows of its main device. A snapshot first
 * settles the answered commands, then hands the orders to the state, and last drops outdated
 * notes. A failure marks the device offline if it came from a poll, while an ended sign-in signs
 * the phone out or stops a counter following. Both paths share one signature of what was last
 * shown, so an unchanged poll does not redraw the screens.
 */
#include "hub/liveclient.h"
#include "state/appstate.h"
#include "state/hubresult.h"
#include "state/livereceived.h"

#include <QDebug>

namespace {
// The limit itself still counts as online: a snapshot 90000 ms old does, one of 90001 ms does not.
constexpr qint64 mainSilentAfterMs = 90'000;

// Seventeen significant digits tell any two different doubles apart, so even the smallest change
// of an amount changes the signature.
QString takingsText(const std::optional<Takings>& today) {
    if (!today)
        return QString();
    QStringList parts;
    for (auto it = today->constBegin(); it != today->constEnd(); ++it)
        parts << it.key() + QLatin1Char('=') + QString::number(it.value(), 'g', 17);
    return parts.join(QLatin1Char(','));
}
} // namespace

void LiveClient::applySnapshot(const ReceivedSnapshot& snapshot) {
    for (const QString& problem : snapshot.problems)
        qWarning() << "Snapshot of the main device:" << problem;
    // A snapshot without the menu leaves the version alone, since the menu on show is still the
    // earlier one.
    if (snapshot.statics && !snapshot.version.isEmpty())
        m_snapshotVersion = snapshot.version;
    m_status.clientOffline = false;
    m_status.mainOffline = snapshot.ageMs > mainSilentAfterMs;
    m_status.mainName = snapshot.mainName;
    m_status.mainBattery = snapshot.mainBattery;
    m_status.mainCharging = snapshot.mainCharging;
    // Must run before showMain: settling takes answered commands out of the queue, and waiting()
    // reads that queue to tell which places keep this device's own view.
    const bool settled = settle(snapshot.applied, snapshot.refused, snapshot.printProblems);
    m_state.showMain(snapshot, [this](qint64 place) { return waiting(place); });
    // "Done" of an order that has ended is no news for the next guests; a refusal stays until
    // the next change made there.
    for (auto note = m_notes.begin(); note != m_notes.end();)
        note = !m_state.orderAt(note.key()) && *note == QLatin1String("Done") ? m_notes.erase(note)
                                                                              : std::next(note);

    const QString signature =
        QStringList{dumpJson(snapshot.cartsJson),
                    snapshot.applied.text(),
                    m_status.mainOffline ? QStringLiteral("1") : QStringLiteral("0"),
                    m_status.mainName,
                    snapshot.mainBattery ? QString::number(*snapshot.mainBattery) : QString(),
                    m_status.mainCharging ? QStringLiteral("1") : QStringLiteral("0"),
                    m_snapshotVersion,
                    takingsText(snapshot.today)}
            .join(QLatin1Char('|'));
    // Settling changes the notes, which the signature does not cover, so it notifies by itself.
    if (signature != m_signature || settled) {
        m_signature = signature;
        m_state.notifyListeners();
    }
}

bool LiveClient::failed(const HubError& error, bool fromPoll) {
    const bool replaced = error.message == QLatin1String(sessionReplaced);
    if (replaced || error.message == QLatin1String(sessionEnded)) {
        if (m_state.isStaffPhone()) {
            m_state.staffSignOut(
                replaced ? std::optional<QString>(QStringLiteral(
                               "You were signed out because this sign-in was used on another "
                               "device."))
                         : std::nullopt);
        } else {
            // A counter's owner sign-in that ended: it keeps its own orders instead.
            m_state.followMain(std::nullopt);
        }
        return true;
    }
    if (!fromPoll)
        return false;
    m_status.clientOffline = true;
    // The same error on repeated polls notifies once. No snapshot's signature starts like this, so
    // the first good poll afterwards always notifies.
    const QString signature = QStringLiteral("err|") + error.message;
    if (signature != m_signature) {
        m_signature = signature;
        m_state.notifyListeners();
    }
    return false;
}

// The queue and its notes stay: commands not yet answered outlive the view.
void LiveClient::forgetView() {
    m_status = LiveStatus();
    m_snapshotVersion.clear();
    m_signature.clear();
}
