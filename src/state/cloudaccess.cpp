#include "state/appstate.h"

namespace {
QString setting(const char* key) {
    return QString::fromLatin1(key);
}
} // namespace

// Each restaurant group runs its own server, so the program carries no address unless its build
// was given one.
QString AppState::builtInApiUrl() {
    return QStringLiteral(KELVORA_DEFAULT_API_URL);
}

QString AppState::apiBase() const {
    return s(setting("api_url"), builtInApiUrl());
}

bool AppState::cloudConfigured() const {
    return !apiBase().trimmed().isEmpty();
}

bool AppState::signedIn() const {
    return !s(setting("cloud_token")).isEmpty();
}

QString AppState::deviceId() {
    QString id = s(setting("device_id"));
    if (id.isEmpty()) {
        id = Db::newUid();
        saveLocal(setting("device_id"), id);
    }
    return id;
}

QString AppState::deviceLabel() const {
    const QString name = s(setting("device_name"));
    return name.isEmpty() ? QStringLiteral("Windows PC") : name;
}

ApiLink AppState::_api() const {
    return ApiLink(m_cloud, apiBase(), s(setting("cloud_token")), this);
}

ApiLink AppState::_openApi() const {
    return ApiLink(m_cloud, apiBase(), QString(), this);
}

ApiLink AppState::_staffApi() const {
    return ApiLink(m_cloud, apiBase(), s(setting("staff_token")), this);
}
