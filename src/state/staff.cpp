/*
 * Signs staff in and out, manages their PINs and writes the audit log. A PIN alone identifies a
 * person at login, so the methods that set one refuse a hash held by someone else. Changes go to
 * the store first, and m_staff is then read back from it. m_current is a separate copy and has to
 * be refreshed on its own.
 */
#include "state/appstate.h"
#include "state/pin.h"

#include <QDebug>

void AppState::audit(const QString& action, const QString& detail) {
    try {
        // The person on whose behalf a command runs comes before the one signed in here; a dash
        // stands for nobody.
        const QString who = m_acting && !m_acting->name.isEmpty() ? m_acting->name
                            : m_current                           ? m_current->name
                                                                  : QStringLiteral("-");
        m_db.logAudit(who, action, detail);
    } catch (const std::exception& e) {
        // The action itself went through; a lost log line must not undo or block it.
        qWarning() << "Could not write the audit entry" << action << ":" << e.what();
    }
}

// The pointer refers into m_staff and is invalid once that list is replaced.
const Staff* AppState::staffWithHash(const QString& hash) const {
    for (const Staff& s : m_staff)
        if (s.pinHash == hash)
            return &s;
    return nullptr;
}

bool AppState::login(const QString& pin) {
    const Staff* who = staffWithHash(hashPin(pin));
    if (!who) {
        try {
            // Logged directly with a dash, because audit() would name whoever is still signed in.
            m_db.logAudit(QStringLiteral("-"), QStringLiteral("Login failed"),
                          QStringLiteral("Wrong PIN entered"));
        } catch (const std::exception& e) {
            qWarning() << "Could not write the audit entry Login failed:" << e.what();
        }
        return false;
    }
    // Set before audit(), so that the login entry carries this person's name.
    m_current = *who;
    audit(QStringLiteral("Login"), roleLabel(who->role));
    notifyListeners();
    return true;
}

void AppState::logout() {
    // Logged before the reset, while the name is still known.
    audit(QStringLiteral("Lock"), QStringLiteral("Signed out"));
    m_current.reset();
    notifyListeners();
}

void AppState::lock() {
    if (isStaffPhone())
        staffSignOut();
    else
        logout();
}

Refusal AppState::addStaff(const QString& name, Role role, const QString& pin) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Name is required");
    if (!isValidPin(pin))
        return QStringLiteral("PIN must be 4 to 6 digits");
    const QString hash = hashPin(pin);
    if (staffWithHash(hash))
        return QStringLiteral("This PIN is already used by someone else");
    // Must be noted before the insert and the reload, after which the list is no longer empty.
    const bool first = m_staff.empty();
    m_db.insertStaff(trimmed, role, hash);
    // The owner created at first-run setup is not an addition to anyone's staff.
    if (!first)
        audit(QStringLiteral("Staff added"),
              QStringLiteral("%1 (%2)").arg(trimmed, roleLabel(role)));
    m_staff = m_db.staff();
    notifyListeners();
    return std::nullopt;
}

// Copies the fresh row into m_current, matched by id. Without this, changeOwnPin() would go on
// comparing with the old hash. If the row is gone, m_current stays as it was.
void AppState::reloadStaffKeepingCurrent() {
    m_staff = m_db.staff();
    if (m_current)
        for (const Staff& s : m_staff)
            if (s.id == m_current->id)
                m_current = s;
}

Refusal AppState::resetPin(const Staff& staff, const QString& pin) {
    if (!isValidPin(pin))
        return QStringLiteral("PIN must be 4 to 6 digits");
    const QString hash = hashPin(pin);
    // Giving a person the PIN they already have is allowed here; only another holder blocks it.
    if (const Staff* holder = staffWithHash(hash); holder && holder->id != staff.id)
        return QStringLiteral("This PIN is already used by someone else");
    m_db.updateStaffPin(staff.id, hash);
    audit(QStringLiteral("PIN reset"), staff.name);
    reloadStaffKeepingCurrent();
    notifyListeners();
    return std::nullopt;
}

Refusal AppState::changeOwnPin(const QString& oldPin, const QString& newPin) {
    if (!m_current)
        return QStringLiteral("Sign in first");
    if (hashPin(oldPin) != m_current->pinHash)
        return QStringLiteral("The current PIN is wrong");
    if (!isValidPin(newPin))
        return QStringLiteral("The new PIN must be 4 to 6 digits");
    if (newPin == oldPin)
        return QStringLiteral("The new PIN is the same as the old one");
    const QString hash = hashPin(newPin);
    if (const Staff* holder = staffWithHash(hash); holder && holder->id != m_current->id)
        return QStringLiteral("This PIN is already used by someone else");
    m_db.updateStaffPin(m_current->id, hash);
    audit(QStringLiteral("PIN changed"), m_current->name);
    reloadStaffKeepingCurrent();
    notifyListeners();
    return std::nullopt;
}

Refusal AppState::removeStaff(const Staff& staff) {
    if (m_current && m_current->id == staff.id)
        return QStringLiteral("You cannot remove yourself");
    if (staff.role == Role::Admin) {
        // With two Admins one can go, leaving one; with a single Admin the count is 1 and the
        // removal is refused.
        int admins = 0;
        for (const Staff& s : m_staff)
            admins += s.role == Role::Admin ? 1 : 0;
        if (admins <= 1)
            return QStringLiteral("At least one Admin is required");
    }
    m_db.deleteStaff(staff.id);
    endStaffLogin(staff); // their phone stops working too
    audit(QStringLiteral("Staff removed"),
          QStringLiteral("%1 (%2)").arg(staff.name, roleLabel(staff.role)));
    // The list is replaced last, because staff may refer to one of its elements and is still used
    // by the calls above.
    m_staff = m_db.staff();
    notifyListeners();
    return std::nullopt;
}
