#pragma once

#include <functional>
#include <string>

namespace kelvora::server {

// Sends a text message to a mobile number.
class SmsSender {
public:
    virtual ~SmsSender() = default;
    // Calls `done` exactly once, on any thread: with an empty text when the message was handed
    // over, else with what went wrong (for the log; it never holds the message).
    virtual void send(const std::string& to, const std::string& text,
                      std::function<void(std::string error)> done) = 0;
};

} // namespace kelvora::server
