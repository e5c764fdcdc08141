#include "state/appstate.h"

bool AppState::isMainDevice() const {
    return s(QStringLiteral("live_enabled")) == QLatin1String("1");
}

// A counter linked to the cloud but following another main device may only take orders while
// it can reach the cloud; a lone counter always can.
bool AppState::canTransact() const {
    if (cloudLinked() && !isMainDevice())
        return m_online;
    return true;
}

std::optional<StatusLine> AppState::statusLine() const {
    if (!cloudLinked())
        return std::nullopt;
    if (!m_online) {
        if (isMainDevice())
            return StatusLine{
                QStringLiteral("This device is offline. Billing and printing keep working "
                               "here; everything is sent when the internet returns."),
                false};
        return StatusLine{QStringLiteral("This device is offline. Orders and payments are paused "
                                         "until the internet returns."),
                          true};
    }
    return std::nullopt;
}
