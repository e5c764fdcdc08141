#pragma once

#include "models/json.h"

#include <functional>
#include <optional>
#include <QString>

// A failed request of the live relay: a message for the user, or one of the two codes that end a
// staff sign-in; permanent when the request can never succeed (a queued command is dropped).
struct HubError {
    QString message;
    bool permanent = false;
    // The relay's answer as it came, for callers that need more than the message: the HTTP
    // status (0 when the relay was not reached) and its "error" member.
    int status = 0;
    std::optional<QString> code;
};

// The staff sign-in was used on another device, or it ended.
inline constexpr const char* sessionReplaced = "SESSION_REPLACED";
inline constexpr const char* sessionEnded = "SESSION_ENDED";
// A client asked before any main device pushed.
inline constexpr const char* counterNotConnected = "The counter has not connected to the cloud yet";

struct HubResult {
    Json answer = Json::object();
    std::optional<HubError> error;

    bool ok() const { return !error; }
};

// Runs once, on the event thread, when a relay request has ended.
using HubDone = std::function<void(const HubResult&)>;
