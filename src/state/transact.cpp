#include "state/appstate.h"

bool AppState::isMainDevice() const {
    return s(QStringLiteral("live_enabled")) == QLatin1String("1");
}

// A counter linked to the cloud but following another main device may only take orders while
// it can reach the cloud; a lone counter always can.
bool AppState::canTransact() const {
    const bool cloudConfigured =
        !s(QStringLiteral("api_url"), QLatin1String(defaultApiUrl)).trimmed().isEmpty();
    const bool signedIn = !s(QStringLiteral("cloud_token")).isEmpty();
    if (cloudConfigured && signedIn && !isMainDevice())
        return m_online;
    return true;
}

std::optional<StatusLine> AppState::statusLine() const {
    const bool linked =
        !s(QStringLiteral("api_url"), QLatin1String(defaultApiUrl)).trimmed().isEmpty() &&
        !s(QStringLiteral("cloud_token")).isEmpty();
    if (!linked)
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
