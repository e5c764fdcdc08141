#pragma once

#include <array>
#include <QString>

// The states of an open order, in the order the screens count them.
inline constexpr std::array<const char*, 5> orderStates{"new", "cooking", "ready", "served",
                                                        "billreq"};

inline bool isOrderState(const QString& s) {
    for (const char* known : orderStates)
        if (s == QLatin1String(known))
            return true;
    return false;
}
