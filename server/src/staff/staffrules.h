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

// The roles that may run the main device, and so receive a main token at sign-in.
inline bool mayRunMain(std::string_view role) {
    return role == "admin" || role == "manager" || role == "cashier";
}

} // namespace kelvora::server
