/*
 * Manages the phone logins of staff through the cloud server. Requests are answered later, so
 * results arrive through the done callback, though a refused precondition calls it at once. Staff
 * are matched with the server by uid, not by their local id. The first phone login set can also
 * turn this device into the main device.
 */
#include "state/appstate.h"
#include "state/pin.h"

// An unlinked account or a failed request gives an empty map, so a caller cannot tell these from a
// server that lists nobody.
void AppState::staffLoginStatus(std::function<void(QMap<QString, Json>)> done) {
    if (!cloudLinked())
        return done({});
    api().get(QStringLiteral("/staff/status"), [done = std::move(done)](const ApiResult& r) {
        QMap<QString, Json> byUid;
        const auto staff = r.answer.find("staff");
        if (r.ok() && staff != r.answer.end() && staff->is_array())
            for (const Json& entry : *staff) {
                // An entry that is not an object, or whose uid is missing or not text, is skipped
                // without losing the others.
                const auto uid = entry.is_object() ? entry.find("uid") : entry.end();
                if (uid != entry.end() && uid->is_string())
                    byUid.insert(fromUtf8(uid->get<std::string>()), entry);
            }
        done(byUid);
    });
}

void AppState::setStaffLogin(const Staff& staff, const QString& login, const QString& startPin,
                             Answer done) {
    if (!cloudLinked())
        return done(QStringLiteral("Sign in to the cloud account first (More > Cloud account)"));
    if (staff.role == Role::Admin)
        return done(QStringLiteral("The owner signs in with the cloud account, not a phone login"));
    // The uid is what the server knows the person by, so no login can be set before there is one.
    if (!staff.uid || staff.uid->isEmpty())
        return done(QStringLiteral("This staff member is not saved yet. Try again in a minute."));
    const std::optional<QString> clean = cleanLoginId(login);
    if (!clean)
        return done(QStringLiteral("Enter a valid 10 digit mobile number or an email address"));
    if (!isValidPin(startPin))
        return done(QStringLiteral("Starting PIN must be 4 to 6 digits"));

    Json body = Json::object();
    body["login"] = toUtf8(*clean);
    body["uid"] = toUtf8(*staff.uid);
    body["name"] = toUtf8(staff.name);
    body["role"] = toUtf8(roleName(staff.role));
    body["startPin"] = toUtf8(startPin);
    api().post(
        QStringLiteral("/staff/set"), std::move(body),
        [this, name = staff.name, login = *clean, done = std::move(done)](const ApiResult& r) {
            if (!r.ok())
                return done(r.error->message);
            audit(QStringLiteral("Phone login set"), QStringLiteral("%1 (%2)").arg(name, login));
            // The device that hands out phone logins is the one the phones follow, unless
            // the owner turned the role off before.
            if (s(QStringLiteral("live_enabled")).isEmpty()) {
                try {
                    // Stored before the relay starts, so a failed save does not leave it running
                    // without the setting.
                    saveLocal(QStringLiteral("live_enabled"), QStringLiteral("1"));
                } catch (const std::exception& e) {
                    return done(QStringLiteral("The phone login is set, but this device "
                                               "could not be made the main device: %1")
                                    .arg(QString::fromUtf8(e.what())));
                }
                live().startLiveRelay();
                updateKeepAwake();
            }
            notifyListeners();
            done(std::nullopt);
        });
}

void AppState::endStaffLogin(const Staff& staff) {
    // Without a uid or a linked account there is nothing to ask the server, and removeStaff()
    // carries on.
    if (!staff.uid || staff.uid->isEmpty() || !cloudLinked())
        return;
    Json body = Json::object();
    body["uid"] = toUtf8(*staff.uid);
    // The removal stands whatever the server answers.
    api().post(QStringLiteral("/staff/remove"), std::move(body), [](const ApiResult&) {});
}
