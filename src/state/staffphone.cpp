#include "state/appstate.h"

namespace {

// The settings of a staff member's phone sign-in, with the answer member each comes from.
constexpr std::pair<const char*, const char*> staffSession[] = {
    {"staff_token", "token"},
    {"staff_name", "name"},
    {"staff_role", "role"},
    {"staff_uid", "uid"},
    {"staff_restaurant", "restaurant"},
    {"staff_main_token", "mainToken"},
    {"staff_tenant", "tenantId"},
};
} // namespace

void AppState::staffSignIn(const QString& login, const QString& pin,
                           std::function<void(StaffSignIn)> done) {
    if (!cloudConfigured())
        return done(StaffSignIn{QStringLiteral("This app has no server address built in"), false});
    Json body = Json::object();
    body["login"] = toUtf8(login.trimmed());
    body["pin"] = toUtf8(pin);
    body["device"] = toUtf8(deviceLabel());
    openApi().post(QStringLiteral("/staff/login"), std::move(body),
                   [this, done = std::move(done)](const ApiResult& r) {
                       if (!r.ok())
                           return done(StaffSignIn{r.error->message, false});
                       try {
                           for (const auto& [key, member] : staffSession)
                               saveLocal(QString::fromLatin1(key), textMember(r.answer, member));
                           saveLocal(QStringLiteral("hub_mode"), QStringLiteral("cloud"));
                       } catch (const std::exception& e) {
                           return done(
                               StaffSignIn{QStringLiteral("The sign-in could not be saved: %1")
                                               .arg(QString::fromUtf8(e.what())),
                                           false});
                       }
                       m_signedOutNote.reset();
                       applyStaffSession();
                       dropOwnMenu();
                       // The phone now follows the main device.
                       live().startClient();
                       notifyListeners();
                       const auto mustChange = r.answer.find("mustChange");
                       done(StaffSignIn{std::nullopt,
                                        mustChange != r.answer.end() && *mustChange == Json(true)});
                   });
}

void AppState::applyStaffSession() {
    const QString roleText = s(QStringLiteral("staff_role"));
    Role role = Role::Waiter;
    for (Role r : allRoles)
        if (roleName(r) == roleText) {
            role = r;
            break;
        }
    Staff me;
    me.id = -1; // no local row: the staff list of a phone is only the person signed in on it
    me.name = s(QStringLiteral("staff_name"));
    me.role = role;
    me.uid = s(QStringLiteral("staff_uid"));
    m_current = me;
    m_staff = {me};
}

void AppState::staffChangePin(const QString& next, Answer done) {
    Json body = Json::object();
    body["next"] = toUtf8(next);
    staffApi().post(QStringLiteral("/staff/pin"), std::move(body),
                    [done = std::move(done)](const ApiResult& r) {
                        done(r.ok() ? Refusal() : Refusal(r.error->message));
                    });
}

// The unsent commands stay stored: the next sign-in on this phone sends them.
void AppState::clearStaffSession() {
    for (const auto& [key, member] : staffSession)
        saveLocal(QString::fromLatin1(key), QString());
}

void AppState::staffSignOut(const std::optional<QString>& note) {
    if (note)
        m_signedOutNote = note;
    live().stopClient();
    clearStaffSession();
    saveLocal(QStringLiteral("hub_mode"), QStringLiteral("off"));
    m_current.reset();
    m_staff.clear();
    // The orders shown were the main device's; none of them is this phone's to keep.
    m_orders.clear();
    notifyListeners();
}
