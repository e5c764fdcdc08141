#pragma once

#include <cstdint>
#include <string_view>

namespace kelvora::server {

// A starting PIN works for 48 hours after the owner sets it, until the staff member picks their
// own.
inline constexpr std::int64_t startPinValidMs = 48LL * 3600 * 1000;

inline bool isRole(std::string_view role) {
    return role == "admin" || role == "manager" || role == "cashier" || role == "waiter" ||
           role == "kitchen";
}

// Higher for a role that may do more: kitchen 1 to admin 5; 0 for no role.
inline int roleRank(std::string_view role) {
    if (role == "admin")
        return 5;
    if (role == "manager")
        return 4;
    if (role == "cashier")
        return 3;
    if (role == "waiter")
        return 2;
    return role == "kitchen" ? 1 : 0;
}

// The roles that may run the main device, and so receive a main token at sign-in.
inline bool mayRunMain(std::string_view role) {
    return role == "admin" || role == "manager" || role == "cashier";
}

} // namespace kelvora::server
