/*
 * Carries live data between an account's main device and its clients. A posted command is put in
 * the store and the main device's sockets are woken; the answer to a push then hands out commands.
 * The other way, a push that changes the view wakes the clients' sockets, and the snapshot route
 * serves what the store holds. The sockets carry only wake-ups and pongs, never the data itself.
 * The push and command routes check the request first and return their writes as StoreWork, while
 * the other routes read the store directly.
 */
#include "relay/liveroutes.h"

#include "relay/livecommand.h"
#include "relay/livepush.h"

namespace kelvora::server {

namespace {
const char* const noMainText = "The counter has not connected to the cloud yet.";
const std::string wakeMain = wakeMainText;
const std::string wakeClients = wakeClientsText;

// Quotes and escapes a text for the answers joined by hand: a"b becomes "a\"b".
std::string jsonText(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A JSON object text with these members first: `head` holds them without braces.
std::string withMembers(const std::string& head, const std::string& object) {
    // Up to two characters means "{}" or nothing, where a comma would leave a broken "{...,}".
    // Otherwise the opening brace is replaced: "id":7 before {"type":"x"} gives
    // {"id":7,"type":"x"}. The object must be compact JSON text.
    if (object.size() <= 2)
        return "{" + head + "}";
    return "{" + head + "," + object.substr(1);
}

// {"epoch": E, "handover"?: {...}, "commands": [{"id": N, "inDoubt"?: true, ...}, ...]}
Reply pushAnswer(const LivePushResult& result) {
    std::string body = "{\"epoch\":" + std::to_string(result.epoch);
    if (result.handover)
        body += ",\"handover\":" + *result.handover;
    body += ",\"commands\":[";
    for (std::size_t i = 0; i < result.commands.size(); ++i) {
        const LiveCommand& command = result.commands[i];
        if (i)
            body += ',';
        // liveCommandOf took "id" and "inDoubt" out of the posted command, so neither appears
        // twice.
        body += withMembers("\"id\":" + std::to_string(command.id) +
                                (command.inDoubt ? ",\"inDoubt\":true" : ""),
                            command.body);
    }
    body += "]}";
    Reply r;
    r.body = std::move(body);
    return r;
}

Outcome push(Services& s, LiveSignals& signals, const RelayLimits& limits, const Request& req) {
    auto parsed = livePushOf(req.body);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        return Reply::error(400, *problem);
    // The work owns its account and push and does not need `req` when it runs; the services,
    // signals and limits are held by reference and must still exist then.
    return StoreWork{[&s, &signals, &limits, account = req.caller.account,
                      push = std::move(std::get<LivePush>(parsed))]() {
        // The same silence limit goes into the refusal text below and decides in mainDevice
        // whether a holder is still named, so the three agree.
        const LivePushResult result = s.store.livePush(account, push, s.clock.nowMs(),
                                                       limits.mainSilenceMs, maxCommandsPerPush);
        if (!result.accepted) {
            const nlohmann::json refusal =
                result.superseded
                    ? nlohmann::json{{"error", mainSupersededText(result.holder)},
                                     {"code", "main_superseded"},
                                     {"mainName", result.holder}}
                    : nlohmann::json{{"error", mainTakenText(result.holder, limits.mainSilenceMs)},
                                     {"code", "main_taken"},
                                     {"mainName", result.holder}};
            return Reply::json(409, refusal);
        }
        // Published after the store call, so that a client that reads at once finds the new view.
        if (result.viewChanged)
            signals.publish(account, LiveSignals::To::Clients, wakeClients);
        if (result.moreWaiting)
            signals.publish(account, LiveSignals::To::Main, wakeMain);
        return pushAnswer(result);
    }};
}

Outcome queueCommand(Services& s, LiveSignals& signals, const RelayLimits& limits, WorkPool& pool,
                     const Request& req) {
    auto parsed = liveCommandOf(req.body);
    if (const std::string* problem = std::get_if<std::string>(&parsed))
        return Reply::error(400, *problem);
    nlohmann::json command = std::move(std::get<nlohmann::json>(parsed));
    // The sender comes from the token, never from the body.
    if (req.caller.kind == TokenKind::Owner) {
        // No "login" is set for the owner. One sent in the body would survive here if
        // liveCommandOf had not erased it.
        command["by"] = "Owner";
        command["role"] = "admin";
    } else {
        // Looked up for each command, so name and role are those in the store now, and a login no
        // longer found there is refused.
        const std::optional<StaffLogin> login =
            s.store.staffLoginById(req.caller.account, req.caller.staffLogin);
        if (!login)
            return Reply::error(401, "Your sign-in has ended. Sign in again.");
        command["by"] = login->name;
        command["role"] = login->role;
        // The main device maps the staff member to its own row and role.
        command["login"] = login->uid;
    }
    // The body is turned into text before the work starts. Unlike in push, the work names a pool,
    // the one given to addLiveRoutes for commands.
    return StoreWork{
        [&s, &signals, &limits, account = req.caller.account,
         body = command.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)]() {
            const auto [result, id] = s.store.liveQueue(account, body, limits.maxQueued);
            if (result == LiveQueueResult::NoMain)
                return Reply::error(404, noMainText);
            if (result == LiveQueueResult::Full)
                return Reply::error(429, "Too many orders are waiting for the counter. Check that "
                                         "the main device is on and online; this order is kept "
                                         "and sent again.");
            // Reached only once the command is queued; a refused one wakes nobody.
            signals.publish(account, LiveSignals::To::Main, wakeMain);
            return Reply::ok({{"id", id}});
        },
        &pool};
}

Outcome snapshot(Services& s, const Request& req) {
    const std::optional<LiveView> view = s.store.liveView(req.caller.account);
    if (!view)
        return Reply::error(404, noMainText);
    std::string version = view->staticVersion;
    std::string staticPart;
    auto asked = req.query.find("v");
    // The static snapshot is sent only to a client that lacks it: with "b7" stored, ?v=b7 gets the
    // version alone, while ?v=a1 or no "v" gets the whole. An empty version skips the second read.
    if (!version.empty() && (asked == req.query.end() || asked->second != version)) {
        if (std::optional<LiveStatic> stored = s.store.liveStatic(req.caller.account)) {
            // A push between the two reads: the static snapshot read names its own version.
            version = stored->version;
            staticPart = ",\"static\":" + stored->json;
        }
    }
    // Held at 0 in case the clock now reads earlier than the time of the push.
    std::string head =
        "\"ageMs\":" + std::to_string(std::max<std::int64_t>(0, s.clock.nowMs() - view->pushedAt)) +
        ",\"version\":" + jsonText(version) + staticPart;
    // Without a known level the charging state is left out too; a level of 0 is still sent.
    if (view->battery)
        head += ",\"mainBattery\":" + std::to_string(*view->battery) +
                ",\"mainCharging\":" + (view->charging ? "true" : "false");
    Reply r;
    r.body = withMembers(head, view->dynJson);
    return r;
}

// Answers empty texts, not a 404, when there is no main device. The limit itself counts as silent:
// at 60'000 ms, a holder last heard 59'999 ms ago is named, one at 60'000 is not.
Outcome mainDevice(Services& s, const RelayLimits& limits, const Request& req) {
    const std::optional<LiveView> view = s.store.liveView(req.caller.account);
    // A holder silent past the hand-over time is no longer named, so that the counters that
    // follow it become independent again.
    if (!view || s.clock.nowMs() - view->pushedAt >= limits.mainSilenceMs)
        return Reply::ok({{"mainId", ""}, {"mainName", ""}});
    return Reply::ok({{"mainId", view->mainId}, {"mainName", view->mainName}});
}

std::variant<SocketHooks, Reply> openSocket(LiveSignals& signals, const Request& req,
                                            std::weak_ptr<SocketPeer> peer) {
    auto as = req.query.find("as");
    const bool asMain = as != req.query.end() && as->second == "main";
    // The route lets staff in, so the main side is barred here. Any other "as" value, or none,
    // joins as a client.
    if (asMain && req.caller.kind == TokenKind::Staff)
        return Reply::error(403, "This needs the owner's sign-in.");
    // The subscription holds the peer weakly, so it does not keep a finished socket alive; a
    // wake-up that finds it gone is dropped.
    const std::uint64_t handle = signals.subscribe(
        req.caller.account, asMain ? LiveSignals::To::Main : LiveSignals::To::Clients,
        [peer](const std::string& text) {
            if (auto p = peer.lock())
                p->send(text);
        });
    SocketHooks hooks;
    // Only the exact text "ping" is answered; nullopt makes the session send nothing.
    hooks.onText = [](const std::string& text) -> std::optional<std::string> {
        if (text == "ping")
            return std::string("pong");
        return std::nullopt;
    };
    // SocketSession runs this at most once, as it drops its hooks on closing. `signals` must
    // outlive the sockets.
    hooks.onClose = [&signals, handle] { signals.unsubscribe(handle); };
    return hooks;
}
} // namespace

// The handlers keep references to all these arguments but the router, so they must live as long as
// requests can arrive.
void addLiveRoutes(Router& router, Services& s, LiveSignals& signals, const RelayLimits& limits,
                   WorkPool& commandWork) {
    router.add(
        "POST", "/live/push", Access::Owner,
        [&s, &signals, &limits](const Request& req) { return push(s, signals, limits, req); },
        limits.maxPushBody);
    router.add(
        "POST", "/live/cmd", Access::Signed,
        [&s, &signals, &limits, &commandWork](const Request& req) {
            return queueCommand(s, signals, limits, commandWork, req);
        },
        limits.maxCommandBody);
    router.add("GET", "/live/snapshot", Access::Signed,
               [&s](const Request& req) { return snapshot(s, req); });
    router.add("GET", "/live/main", Access::Signed,
               [&s, &limits](const Request& req) { return mainDevice(s, limits, req); });
    router.addSocket("/live/ws", Access::Signed,
                     [&signals](const Request& req, std::weak_ptr<SocketPeer> peer) {
                         return openSocket(signals, req, std::move(peer));
                     });
}

} // namespace kelvora::server
