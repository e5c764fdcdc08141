#pragma once

#include "models/json.h"
#include "state/liveapplied.h"

#include <array>

class AppState;

// The settings a client needs to show the menu and print like the counter.
inline constexpr std::array<const char*, 15> staticSettingKeys{
    "tables",     "service",  "kot",      "biz_name",   "biz_gstin",
    "biz_fssai",  "biz_addr", "biz_upi",  "biz_footer", "biz_logo",
    "logo_print", "tok_1000", "tok_2000", "tok_3000",   "tok_4000"};

// The version every live message carries.
inline constexpr const char* liveAppVersion = "1.0.0";

// Lower-case hexadecimal MD5 of the compact UTF-8 JSON text.
QString jsonMd5(const Json& value);

// The slowly changing part: "version", then "items", "settings" and "categories". The version
// is the digest of the object of the three others, in that order, so a client can tell whether
// its menu is current without receiving it.
Json buildStatic(const AppState& state);

// The running orders: "carts" by place id as text, "applied", "refused" (the reasons of the
// commands refused lately, by client id and sequence number), "appVersion", "mainId",
// "mainName" and "today".
Json buildDyn(AppState& state, const AppliedRecord& applied, const RefusedRecord& refused,
              const RefusedRecord& printProblems = RefusedRecord());
