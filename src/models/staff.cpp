/*
 * Translates staff roles to stored names and screen labels, and builds a Staff record from a row.
 * The name is matched back through roleName, so both directions share one spelling.
 */
#include "models/staff.h"

#include "models/rowreader.h"

QString roleName(Role role) {
    switch (role) {
    case Role::Admin:
        return QStringLiteral("admin");
    case Role::Manager:
        return QStringLiteral("manager");
    case Role::Cashier:
        return QStringLiteral("cashier");
    case Role::Waiter:
        return QStringLiteral("waiter");
    case Role::Kitchen:
        return QStringLiteral("kitchen");
    }
    return {};
}

QString roleLabel(Role role) {
    switch (role) {
    case Role::Admin:
        return QStringLiteral("Admin / Owner");
    case Role::Manager:
        return QStringLiteral("Manager");
    case Role::Cashier:
        return QStringLiteral("Cashier");
    case Role::Waiter:
        return QStringLiteral("Waiter");
    case Role::Kitchen:
        return QStringLiteral("Kitchen");
    }
    return {};
}

// Gives the first role in allRoles whose name matches in any letter case; labels such as "Admin /
// Owner" do not match.
std::optional<Role> roleFromName(const QString& name) {
    // Rows written by hand or by other tools say "Admin" as often as "admin".
    for (Role r : allRoles)
        if (roleName(r).compare(name, Qt::CaseInsensitive) == 0)
            return r;
    return std::nullopt;
}

Staff Staff::fromMap(const Row& row) {
    RowReader r(row, "staff member");
    Staff s;
    s.id = r.integer("id");
    s.name = r.text("name");
    // A role text that matches nothing becomes Kitchen, while an absent or NULL role throws.
    s.role = roleFromName(r.text("role")).value_or(Role::Kitchen);
    // An absent PIN hash becomes an empty text, whereas an absent uid below stays unset.
    s.pinHash = r.optText("pin_hash").value_or(QString());
    s.uid = r.optText("uid");
    return s;
}
