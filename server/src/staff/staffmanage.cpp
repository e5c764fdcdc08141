/*
 * Lets owner-level callers set, list and remove the phone logins of their staff. Setting a login
 * checks the fields first and leaves the PIN hashing and the store write to deferred work, while
 * listing and removing answer directly from the store. The account comes from the caller and not
 * from the request's fields.
 */
#include "staff/staffmanage.h"

#include "staff/staffrules.h"
#include "util/passwords.h"
#include "util/textcheck.h"

namespace kelvora::server {

namespace {
Outcome setLogin(Services& s, const Request& req) {
    const std::optional<std::string> login = cleanLogin(req.text("login"));
    if (!login)
        return Reply::error(400, "Enter a valid 10 digit mobile number or an email address.");
    const std::string uid = trimmed(req.text("uid"));
    if (uid.empty() || uid.size() > 64)
        return Reply::error(400, "This staff member is not saved yet. Try again in a minute.");
    const std::string name = trimmed(req.text("name"));
    if (name.empty())
        return Reply::error(400, "Enter the staff member's name.");
    if (name.size() > 120)
        return Reply::error(400, "The staff member's name is too long.");
    const std::string role = req.text("role");
    if (!isRole(role))
        return Reply::error(400,
                            "Choose one of the roles admin, manager, cashier, waiter or kitchen.");
    // A main token runs the restaurant from a staff phone; it must not make anyone, its holder
    // included, more than its holder is.
    if (req.caller.kind == TokenKind::Main) {
        // Refused whatever role the holder has. The rank check below would not stop an admin
        // holder, as 5 is not above 5.
        if (role == "admin")
            return Reply::error(403, "Only the owner's sign-in can give the admin role.");
        // The role is read from the store at this moment, so a change since sign-in counts, and a
        // login that no longer exists ends in 401.
        const std::optional<StaffLogin> holder =
            s.store.staffLoginById(req.caller.account, req.caller.staffLogin);
        if (!holder)
            return Reply::error(401, "Your sign-in has ended. Sign in again.");
        // An equal rank is allowed: a cashier (3) can give cashier, waiter or kitchen, but manager
        // (4) gets 403.
        if (roleRank(role) > roleRank(holder->role))
            return Reply::error(403, "A staff sign-in cannot give a role above its own.");
    }
    const std::string startPin = req.text("startPin");
    if (!isPin(startPin))
        return Reply::error(400, "Starting PIN must be 4 to 6 digits.");
    StaffLogin l;
    l.account = req.caller.account;
    l.uid = uid;
    l.login = *login;
    l.name = name;
    l.role = role;
    // Runs after this function has returned, so it owns copies of the login and the PIN. The
    // services are held by reference and must outlive it. It is mutable because the hash is filled
    // into its copy.
    return Later{[&s, l, startPin]() mutable {
        l.pinHash = hashSecret(startPin);
        if (!s.store.setStaffLogin(l, s.clock.nowMs()))
            return Reply::error(409, "This mobile number or email is already a staff login of "
                                     "another restaurant.");
        return Reply::ok();
    }};
}

// A PIN the member chose never expires here. A starting PIN is still "pending" at exactly
// 172,800,000 ms and expired one millisecond later, the same comparison that sign-in makes.
const char* statusOf(const StaffLogin& l, std::int64_t now) {
    if (!l.mustChange)
        return "active";
    return now - l.pinSetAt > startPinValidMs ? "start_pin_expired" : "pending";
}
} // namespace

void addStaffManageRoutes(Router& router, Services& s) {
    router.add("POST", "/staff/set", Access::Owner,
               [&s](const Request& req) { return setLogin(s, req); });

    router.add("GET", "/staff/status", Access::Owner, [&s](const Request& req) -> Outcome {
        // Read once, so that the whole list is judged at the same moment.
        const std::int64_t now = s.clock.nowMs();
        nlohmann::json staff = nlohmann::json::array();
        // The "mobile" field carries the login, which can also be an email address.
        for (const StaffLogin& l : s.store.staffLogins(req.caller.account))
            staff.push_back({{"uid", l.uid},
                             {"mobile", l.login},
                             {"name", l.name},
                             {"role", l.role},
                             {"status", statusOf(l, now)}});
        return Reply::ok({{"staff", staff}});
    });

    router.add("POST", "/staff/remove", Access::Owner, [&s](const Request& req) -> Outcome {
        const std::string uid = trimmed(req.text("uid"));
        if (uid.empty())
            return Reply::error(400, "Say which staff member's login to remove.");
        // Removing a login that is not there is no failure: the device only wants it gone.
        const bool removed = s.store.removeStaffLogin(req.caller.account, uid);
        return Reply::ok({{"removed", removed}});
    });
}

} // namespace kelvora::server
