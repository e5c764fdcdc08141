#include "state/appstate.h"

#include <QSysInfo>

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
    if (const QString name = s(setting("device_name")); !name.isEmpty())
        return name;
    // The computer's or phone's own name tells the restaurant's devices apart ("localhost",
    // which phones answer, names none of them); without one, the kind of device. Not "This
    // device": the label is read on the other devices too (the main device's name on a phone,
    // the server's list of sign-ins).
    const QString host = QSysInfo::machineHostName();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return host;
    // Asked at run time: this file builds on every platform with the store's headers.
    const QString kind = QSysInfo::productType();
    if (kind == QLatin1String("windows"))
        return QStringLiteral("Windows PC");
    if (kind == QLatin1String("android"))
        return QStringLiteral("Android phone");
    return QStringLiteral("Unnamed device");
}

ApiLink AppState::api() const {
    return ApiLink(m_cloud, apiBase(), s(setting("cloud_token")), this);
}

ApiLink AppState::openApi() const {
    return ApiLink(m_cloud, apiBase(), QString(), this);
}

ApiLink AppState::staffApi() const {
    return ApiLink(m_cloud, apiBase(), s(setting("staff_token")), this);
}
