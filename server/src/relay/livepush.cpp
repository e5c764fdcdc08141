/*
 * Turns the JSON body of a push into a LivePush, one member after another, and stops with a
 * refusal text at the first that does not fit. Optional members that are absent leave their field
 * untouched, and so does null, except for the battery level. Snapshots are kept as JSON text,
 * ready to be joined into an answer. The two text functions at the end word the 409 refusals of
 * the push route.
 */
#include "relay/livepush.h"

#include "util/textcheck.h"

namespace kelvora::server {

namespace {
// One compact line; bytes that are not valid UTF-8 become the replacement character, where a plain
// dump() would throw.
std::string dumped(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The members the relay itself puts next to the dynamic snapshot's in a snapshot answer.
const char* const relayMembers[] = {"ageMs", "version", "static", "mainBattery", "mainCharging"};
} // namespace

std::variant<LivePush, std::string> livePushOf(const nlohmann::json& body) {
    LivePush push;
    auto id = body.find("mainId");
    if (id == body.end() || !id->is_string() || trimmed(id->get<std::string>()).empty())
        return std::string("\"mainId\" must name this device.");
    push.mainId = clipped(trimmed(id->get<std::string>()), 200);

    if (auto st = body.find("static"); st != body.end() && !st->is_null()) {
        // For anything but an object this is only a placeholder; the is_object() test below comes
        // first and keeps it from being read.
        auto version = st->is_object() ? st->find("version") : st->end();
        if (!st->is_object() || version == st->end() || !version->is_string())
            return std::string("\"static\" must be an object with a \"version\".");
        push.staticVersion = clipped(version->get<std::string>(), 200);
        push.staticJson = dumped(*st);
    }
    if (auto dyn = body.find("dyn"); dyn != body.end() && !dyn->is_null()) {
        if (!dyn->is_object())
            return std::string("\"dyn\" must be an object.");
        nlohmann::json copy = *dyn;
        // The snapshot answer puts its own values for these in front, so one left here would
        // appear twice: {"ageMs":5,"x":1} is kept as {"x":1}.
        for (const char* member : relayMembers)
            copy.erase(member);
        // A name that is missing or not a text does not refuse the push; it becomes empty.
        auto name = copy.find("mainName");
        push.mainName = name != copy.end() && name->is_string()
                            ? clipped(trimmed(name->get<std::string>()), 200)
                            : std::string();
        push.dynJson = dumped(copy);
    }
    if (auto ack = body.find("ack"); ack != body.end() && !ack->is_null()) {
        // 0 passes. A number beyond the signed range, such as 9223372036854775808, turns negative
        // in get() and is refused.
        if (!ack->is_number_integer() || ack->get<std::int64_t>() < 0)
            return std::string("\"ack\" must be the id of a command.");
        push.ack = ack->get<std::int64_t>();
    }
    // A claim asks for the role whatever epoch the device last held.
    bool claim = false;
    if (auto asked = body.find("claim"); asked != body.end() && !asked->is_null()) {
        if (!asked->is_boolean())
            return std::string("\"claim\" must be true or false.");
        claim = asked->get<bool>();
    }
    // Read after "claim", which overrides it: epoch 7 with a claim gives 0. A malformed epoch is
    // refused even then.
    if (auto epoch = body.find("epoch"); epoch != body.end() && !epoch->is_null()) {
        if (!epoch->is_number_integer() || epoch->get<std::int64_t>() < 0)
            return std::string("\"epoch\" must be the number this device was given as the main "
                               "device, or 0.");
        push.epoch = claim ? 0 : epoch->get<std::int64_t>();
    }
    if (auto n = body.find("n"); n != body.end() && !n->is_null()) {
        if (!n->is_number_integer() || n->get<std::int64_t>() < 1)
            return std::string("\"n\" must be the number of the push, from 1.");
        push.n = n->get<std::int64_t>();
    }
    // Null and absent differ here: null sets -1, absent leaves the field alone. The range is
    // checked on 64 bits, before the value is narrowed to int.
    if (auto level = body.find("mainBattery"); level != body.end()) {
        if (level->is_null())
            push.battery = -1;
        else if (level->is_number_integer() && level->get<std::int64_t>() >= 0 &&
                 level->get<std::int64_t>() <= 100)
            push.battery = level->get<int>();
        else
            return std::string("\"mainBattery\" must be a percentage from 0 to 100.");
    }
    if (auto charging = body.find("mainCharging"); charging != body.end() && !charging->is_null()) {
        if (!charging->is_boolean())
            return std::string("\"mainCharging\" must be true or false.");
        push.charging = charging->get<bool>();
    }
    return push;
}

// Minutes are rounded up, so 90'000 ms gives 149'999 / 60'000 = "2 minutes" and 60'000 gives "1
// minute". The test for less than a minute must come first: 45'000 ms also rounds up to 1, but is
// told as "45 seconds".
std::string mainTakenText(const std::string& holder, std::int64_t silenceMs) {
    const std::int64_t minutes = (silenceMs + 59'999) / 60'000;
    const std::string wait = silenceMs < 60'000 ? std::to_string(silenceMs / 1000) + " seconds"
                             : minutes == 1     ? std::string("1 minute")
                                                : std::to_string(minutes) + " minutes";
    return "Another device" + (holder.empty() ? std::string() : " (" + holder + ")") +
           " is the main device. Turn it off there, or this device takes over " + wait +
           " after that one stops sending.";
}

std::string mainSupersededText(const std::string& holder) {
    return "Another device" + (holder.empty() ? std::string() : " (" + holder + ")") +
           " is now the main device. This device no longer takes orders; make it the main device"
           " again only if that one is off.";
}

} // namespace kelvora::server
