#pragma once

#include <string_view>

namespace kelvora::server {

// One line to standard error, whole even when threads write at once.
void logLine(std::string_view line);
// The request line of the log: method, path (no query), status, milliseconds. Never a token,
// password, PIN, code or body.
void logRequest(std::string_view method, std::string_view path, unsigned status, double ms);

} // namespace kelvora::server
