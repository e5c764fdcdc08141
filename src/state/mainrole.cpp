/*
 * Moves this device into and out of the main role. setMainDevice stores the flag, starts the relay
 * when switching on and refreshes the keep-awake state. becomeMainFromStaff brings a staff phone
 * there in steps: it stops the client, leaves hub mode, authenticates, takes over the orders on
 * screen and ends in setMainDevice. Its second half runs in the callback of afterAuth, and each
 * path reports its outcome through `done`.
 */
#include "state/appstate.h"

#include <QDebug>

// Falls back to one inert object shared by all callers, so nobody has to test the pointer; live()
// works the same way.
KeepAlive& AppState::keepAlive() const {
    static KeepAlive inert;
    return m_keepAlive ? *m_keepAlive : inert;
}

LiveDevices& AppState::live() const {
    static LiveDevices inert;
    return m_live ? *m_live : inert;
}

void AppState::setMainDevice(bool on) {
    // Stored first because updateKeepAwake below reads this setting back.
    setSetting(QStringLiteral("live_enabled"), on ? QStringLiteral("1") : QStringLiteral("0"));
    // A main device follows nobody.
    if (on)
        followMain(std::nullopt);
    // The relay starts afresh: its first push asks for the role and carries both snapshots.
    if (on) {
        live().claimMain();
        live().startLiveRelay();
    }
    live().syncMainPush();
    updateKeepAwake();
    audit(on ? QStringLiteral("Main device on") : QStringLiteral("Main device off"), deviceLabel());
    notifyListeners();
}

void AppState::becomeMainFromStaff(std::function<void(Refusal)> done) {
    // With nobody signed in this is false, so a missing user is refused just like a waiter or the
    // kitchen.
    const bool takesPayment =
        m_current && m_current->role != Role::Waiter && m_current->role != Role::Kitchen;
    if (!canBecomeMain() || !takesPayment)
        return done(QStringLiteral("Only a manager or cashier can make this the main device"));
    if (live().hasUnsent())
        return done(QStringLiteral(
            "Some orders are still waiting to be sent. Wait a moment and try again."));
    if (s(QStringLiteral("staff_tenant")).isEmpty())
        return done(QStringLiteral("Sign out and sign in again, then try once more"));

    // The client stops before the mode changes; if the mode cannot be saved, it is started again
    // and the phone stays a client.
    live().stopClient();
    try {
        saveLocal(QStringLiteral("hub_mode"), QStringLiteral("off"));
    } catch (const std::exception& e) {
        live().startClient();
        return done(QStringLiteral("Could not set up the main device: %1")
                        .arg(QString::fromUtf8(e.what())));
    }
    // Both values are read now, while the staff session still exists; the callback clears it.
    Json owner = Json::object();
    owner["token"] = toUtf8(s(QStringLiteral("staff_main_token")));
    owner["tenantId"] = toUtf8(s(QStringLiteral("staff_tenant")));
    afterAuth(owner, std::nullopt, [this, done = std::move(done)](Refusal failed) {
        // An empty cloud token counts as failure even without a refusal. The phone then returns to
        // hub mode "cloud" and its client restarts.
        if (failed || s(QStringLiteral("cloud_token")).isEmpty()) {
            setSetting(QStringLiteral("hub_mode"), QStringLiteral("cloud"));
            live().startClient();
            notifyListeners();
            return done(failed.value_or(QStringLiteral("Could not set up the main device")));
        }
        // Read before the session is cleared, because it is needed below to find the same person
        // again.
        const QString uid = s(QStringLiteral("staff_uid"));
        try {
            clearStaffSession();
        } catch (const std::exception& e) {
            qWarning() << "Could not clear the staff sign-in:" << e.what();
        }
        // The orders on screen were the old main device's and were never stored here; they
        // become this device's own rather than vanish.
        for (qint64 place : runningPlaces())
            storeCart(place);
        saveOrderMeta();
        // The staff list is reloaded from the database and the user matched by uid; without a
        // match nobody is signed in.
        m_staff = m_db.staff();
        m_current.reset();
        if (!uid.isEmpty())
            for (const Staff& member : m_staff)
                if (member.uid && *member.uid == uid)
                    m_current = member;
        setMainDevice(true);
        done(std::nullopt);
    });
}

// A hub client gets neither effect. Otherwise the main role turns on both the screen and the
// keep-alive, while "keep_awake" alone affects only the screen.
void AppState::updateKeepAwake() {
    const bool main = s(QStringLiteral("live_enabled")) == QLatin1String("1");
    const bool awake = s(QStringLiteral("keep_awake")) == QLatin1String("1");
    m_keepScreenOn = (main || awake) && !isHubClient();
    keepAlive().set(main && !isHubClient());
}
