#include "state/appstate.h"

QString AppState::hubMode() const {
    return s(QStringLiteral("hub_mode"), QStringLiteral("off"));
}

// Being a hub client wins: such a device is not main even with "live_enabled" at "1".
bool AppState::isMain() const {
    return !isHubClient() && s(QStringLiteral("live_enabled")) == QLatin1String("1");
}

bool AppState::canBecomeMain() const {
    return isStaffPhone() && !s(QStringLiteral("staff_main_token")).isEmpty();
}

// A client takes orders while it and the main device are reachable; a counter linked to the
// cloud but not main only while it can reach the cloud; a lone counter always.
bool AppState::canTransact() const {
    if (isHubClient()) {
        const LiveStatus status = live().status();
        return !status.clientOffline && !status.mainOffline;
    }
    if (cloudLinked() && !isMain())
        return m_online;
    // A main device the relay refuses, because another one holds the role, takes nothing: two
    // devices billing the same tables would each hold half the restaurant.
    if (isMain() && live().status().link.mainError)
        return false;
    return true;
}

namespace {
const char* const pausedOffline =
    "This device is offline. Orders and payments are paused until the internet returns.";
} // namespace

std::optional<StatusLine> AppState::statusLine() const {
    const LiveStatus status = live().status();
    if (isHubClient()) {
        // Tested before mainOffline, so with both flags set the user reads about this device.
        if (status.clientOffline)
            return StatusLine{QString::fromLatin1(pausedOffline), true};
        if (status.mainOffline) {
            QString text = QStringLiteral("Main device");
            if (!status.mainName.isEmpty())
                text += QStringLiteral(" (%1)").arg(status.mainName);
            return StatusLine{text + QStringLiteral(" is offline. Orders and payments are paused."),
                              true};
        }
    } else {
        // Comes before the cloudLinked test, so a main device shows its link error even when that
        // test would end the method.
        if (status.link.mainError && isMain())
            return StatusLine{*status.link.mainError, true};
        if (!cloudLinked())
            return std::nullopt;
        if (!m_online) {
            if (isMain())
                return StatusLine{
                    // The flag is false here because work goes on; the paused texts carry true.
                    QStringLiteral("This device is offline. Billing and printing keep working "
                                   "here; everything is sent when the internet returns."),
                    false};
            return StatusLine{QString::fromLatin1(pausedOffline), true};
        }
    }
    if (const std::optional<QString> note = lowBatteryNote())
        return StatusLine{*note, false};
    return std::nullopt;
}

std::optional<QString> AppState::lowBatteryNote() const {
    const LiveStatus status = live().status();
    // A battery at 20 gives the note and one at 21 does not; charging or an unknown level gives
    // none.
    if (!isHubClient() || !status.mainBattery || *status.mainBattery > 20 || status.mainCharging)
        return std::nullopt;
    return QStringLiteral("The main device battery is low (%1%). Ask someone to plug it in.")
        .arg(*status.mainBattery);
}
