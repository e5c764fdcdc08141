/*
 * Signs this device in to the cloud account, registers a new account, requests one-time codes,
 * changes the password and signs out. cloudLogin and cloudRegister both hand the server's answer
 * to afterAuth, which checks the tenant, stores the token and then runs registerDevice. Requests
 * are asynchronous: each method returns at once and reports through its callback. The shared state
 * is in the settings, above all cloud_token, which api() reads afresh for each request.
 */
#include "state/appstate.h"

#include <QDebug>
#include <QSysInfo>

namespace {
const QString noServer = QStringLiteral("This app has no server address built in");

// The members both sign-in and registration send: an email with its password, or a mobile
// number with its code; a password typed next to a mobile number is not sent.
void addCredentials(Json& body, const CloudAccountForm& form) {
    // Phone and code are tested separately, so a form with a phone but no code sends the phone
    // alone.
    if (!form.email.isEmpty()) {
        body["email"] = toUtf8(form.email);
        body["password"] = toUtf8(form.password);
    }
    if (!form.phone.isEmpty())
        body["phone"] = toUtf8(form.phone);
    if (!form.otp.isEmpty())
        body["otp"] = toUtf8(form.otp);
}
} // namespace

QString AppState::cloudName() const {
    return s(QStringLiteral("cloud_name"));
}

void AppState::cloudLogin(const CloudAccountForm& form, Answer done) {
    // On this path done runs before cloudLogin returns; after a request it runs later, on the
    // event thread. Callers must cope with both.
    if (!cloudConfigured())
        return done(noServer);
    Json body = Json::object();
    addCredentials(body, form);
    body["device"] = toUtf8(deviceLabel());
    // api() passes this object as the request's context, so the callback that captures it does not
    // run once it is gone.
    api().post(QStringLiteral("/auth/login"), std::move(body),
               [this, done = std::move(done)](const ApiResult& r) {
                   if (!r.ok())
                       return done(r.error->message);
                   // Signing in supplies no name, so the stored cloud_name stays as it is;
                   // registration passes the one typed.
                   afterAuth(r.answer, std::nullopt, done);
               });
}

void AppState::cloudRegister(const CloudAccountForm& form, Answer done) {
    if (!cloudConfigured())
        return done(noServer);
    Json body = Json::object();
    body["name"] = toUtf8(form.name);
    addCredentials(body, form);
    api().post(QStringLiteral("/auth/register"), std::move(body),
               [this, name = form.name, done = std::move(done)](const ApiResult& r) {
                   if (!r.ok())
                       return done(r.error->message);
                   afterAuth(r.answer, name, done);
               });
}

void AppState::sendOtp(const QString& phone, std::function<void(OtpAnswer)> done) {
    if (!cloudConfigured())
        return done(OtpAnswer{std::nullopt, noServer});
    Json body = Json::object();
    body["phone"] = toUtf8(phone);
    api().post(QStringLiteral("/auth/otp/send"), std::move(body),
               [done = std::move(done)](const ApiResult& r) {
                   if (!r.ok())
                       return done(OtpAnswer{std::nullopt, r.error->message});
                   // A code in the answer is handed on to the caller; without one the result holds
                   // neither code nor error, which still means success.
                   const QString code = textMember(r.answer, "devCode");
                   done(OtpAnswer{code.isEmpty() ? std::nullopt : std::optional(code), {}});
               });
}

// Runs after a successful sign-in or registration. The tenant check comes before anything is
// saved: with tenant A stored and B answered, the earlier token and tenant remain. An empty stored
// tenant means no account has been linked yet, so whichever one answers is accepted.
void AppState::afterAuth(const Json& answer, const std::optional<QString>& name, Answer done) {
    m_signedOutNote.reset();
    const QString tenant = textMember(answer, "tenantId");
    const QString ownTenant = s(QStringLiteral("cloud_tenant"));
    // A device keeps one account's bills and outbox; mixing two restaurants' data is refused.
    if (!ownTenant.isEmpty() && ownTenant != tenant)
        return done(QStringLiteral("This device already belongs to another restaurant account. "
                                   "Use that account to sign in."));
    try {
        saveLocal(QStringLiteral("cloud_token"), textMember(answer, "token"));
        saveLocal(QStringLiteral("cloud_tenant"), tenant);
        if (name) {
            saveLocal(QStringLiteral("cloud_name"), *name);
            // A business name already set on this device is kept; the account's name only fills an
            // empty one.
            if (s(QStringLiteral("biz_name")).isEmpty())
                setSetting(QStringLiteral("biz_name"), *name);
        }
    } catch (const std::exception& e) {
        return done(
            QStringLiteral("The sign-in could not be saved: %1").arg(QString::fromUtf8(e.what())));
    }
    // The token must be stored by now, since registerDevice sends it through api(). A failed
    // registration does not undo the sign-in: its callback runs either way.
    registerDevice([this, done = std::move(done)] {
        const auto finish = [this, done] {
            notifyListeners();
            done(std::nullopt);
        };
        // With a join step installed, listeners and the caller hear of the sign-in only when that
        // step calls finish.
        if (m_joinCloud)
            m_joinCloud(finish);
        else
            finish();
    });
}

// Gets the code for this device's bill series from the server. done takes no result and is called
// on every path, so callers cannot tell a failure from a success.
void AppState::registerDevice(std::function<void()> done) {
    Json body = Json::object();
    try {
        body["id"] = toUtf8(deviceId());
    } catch (const std::exception& e) {
        qWarning() << "Could not store the device id:" << e.what();
        return done();
    }
    body["name"] = toUtf8(QSysInfo::machineHostName());
    body["platform"] = "windows";
    api().post(QStringLiteral("/devices/register"), std::move(body),
               [this, done = std::move(done)](const ApiResult& r) {
                   // A failed request and an answer without a code both give an empty string,
                   // which leaves the stored series alone. An unchanged code is not written again.
                   const QString code = r.ok() ? textMember(r.answer, "deviceCode") : QString();
                   if (!code.isEmpty() && code != s(QStringLiteral("device_series"))) {
                       try {
                           saveLocal(QStringLiteral("device_series"), code);
                       } catch (const std::exception& e) {
                           // The device keeps numbering bills in its previous series.
                           qWarning() << "Could not store the bill series:" << e.what();
                       }
                   }
                   done();
               });
}

void AppState::cloudChangePassword(const QString& current, const QString& next, Answer done) {
    // Both checks run locally before any request: 7 characters are refused, 8 pass on to the
    // comparison with the current password.
    if (next.size() < 8)
        return done(QStringLiteral("The new password needs at least 8 characters"));
    if (next == current)
        return done(QStringLiteral("The new password is the same as the old one"));
    Json body = Json::object();
    body["current"] = toUtf8(current);
    body["next"] = toUtf8(next);
    api().post(QStringLiteral("/auth/password"), std::move(body),
               [this, done = std::move(done)](const ApiResult& r) {
                   if (!r.ok())
                       return done(r.error->message);
                   // Recorded only once the server has accepted the change, so a refused attempt
                   // leaves no audit entry here.
                   audit(QStringLiteral("Cloud password changed"), cloudName());
                   done(std::nullopt);
               });
}

// The tenant, the outbox and the sync progress stay: signing in again to the same account
// continues where the device left off.
void AppState::cloudSignOut() {
    audit(QStringLiteral("Cloud sign out"), cloudName());
    // An empty token is what signedIn() reads as signed out. It is cleared before the two calls
    // below, so they already see the device as unlinked.
    setSetting(QStringLiteral("cloud_token"), QString());
    // Unlinked, the device neither pushes as the main device nor follows another.
    live().syncMainPush();
    // If this device was following a main device, this ends it and reads its own settings, menu
    // and orders back from the store; otherwise it returns at once.
    followMain(std::nullopt);
}
