#pragma once

#include "models/row.h"

#include <array>
#include <optional>

enum class Role { Admin, Manager, Cashier, Waiter, Kitchen };

inline constexpr std::array<Role, 5> allRoles{Role::Admin, Role::Manager, Role::Cashier,
                                              Role::Waiter, Role::Kitchen};

// The name stored in the database ("admin" ...).
QString roleName(Role role);
// The label shown to people ("Admin / Owner" ...).
QString roleLabel(Role role);
// The role of a stored name, in any case ("Admin" is admin).
std::optional<Role> roleFromName(const QString& name);

struct Staff {
    qint64 id = 0; // -1: the member signed in on a staff phone, who has no local row
    QString name;
    Role role = Role::Waiter;
    QString pinHash;
    std::optional<QString> uid;

    // A role text this version does not know reads as Kitchen, the role that may do least, so an
    // unknown row never grants more than it should and never stops the program from starting.
    static Staff fromMap(const Row& row);
};
