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
