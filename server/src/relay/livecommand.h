#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace kelvora::server {

// A command for the main device as a client posted it: an object with a "type" text and a
// "table" whole number. Answers it without the members the relay sets ("id", "by", "role",
// "login", "inDoubt"), or the readable reason it is refused.
std::variant<nlohmann::json, std::string> liveCommandOf(const nlohmann::json& body);

} // namespace kelvora::server
