#pragma once

#include "store/store.h"

#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace kelvora::server {

// The push of a main device: {"mainId": text, "epoch"?: integer >= 0, "claim"?: bool,
// "n"?: integer >= 1, "static"?: {"version": text, ...}, "dyn"?: {...}, "beat"?: true,
// "ack"?: id, "mainBattery"?: 0..100 or null, "mainCharging"?: bool}; or the readable reason it
// cannot be taken. Without an epoch, or with "claim": true, the push asks for the main role.
std::variant<LivePush, std::string> livePushOf(const nlohmann::json& body);

// What a device that wants the main role is told while another device holds it.
std::string mainTakenText(const std::string& holder, std::int64_t silenceMs);

// What a device is told when it pushes under an epoch that another grant has superseded.
std::string mainSupersededText(const std::string& holder);

} // namespace kelvora::server
