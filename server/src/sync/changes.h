#pragma once

#include "store/store.h"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace kelvora::server {

// The changes of a push body {"changes": [...]}, each {"collection": text, "id": text,
// "updatedAt": whole number, "deleted": true or false (false when absent), "data": object}; or
// the readable reason why the batch cannot be taken.
std::variant<std::vector<Change>, std::string> changesOf(const nlohmann::json& body);

// {"changes": [...], "next": cursor, "more": bool}, written out directly: the stored data is
// already JSON text and is not parsed again.
std::string pullAnswer(const ChangePage& page, std::int64_t since);

} // namespace kelvora::server
