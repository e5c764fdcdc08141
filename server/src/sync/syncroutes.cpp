/*
 * Registers the two routes through which an account's owner pushes changes and pulls them back in
 * pages. Each handler checks its input first and answers 400 at once; otherwise it returns a
 * StoreWork, whose lambda calls the store and builds the reply later. Those lambdas own copies of
 * the account and the parsed values, since the request is only borrowed, while Services is held by
 * reference and must outlive the routes.
 */
#include "sync/syncroutes.h"

#include "sync/changes.h"

#include <charconv>

namespace kelvora::server {

namespace {
std::optional<std::int64_t> wholeNumber(const std::string& text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use: "12ab" gives 12 with `last` before
    // the end, so the next test refuses it.
    auto [last, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || last != end)
        return std::nullopt;
    return value;
}

std::string queryValue(const Request& req, const char* name) {
    auto found = req.query.find(name);
    return found == req.query.end() ? std::string() : found->second;
}
} // namespace

void addSyncRoutes(Router& router, Services& s, std::size_t maxPushBody) {
    router.add(
        "POST", "/sync/push", Access::Owner,
        [&s](const Request& req) -> Outcome {
            auto parsed = changesOf(req.body);
            if (const std::string* problem = std::get_if<std::string>(&parsed))
                return Reply::error(400, *problem);
            return StoreWork{[&s, account = req.caller.account,
                              changes = std::move(std::get<std::vector<Change>>(parsed))]() {
                s.store.pushChanges(account, changes);
                return Reply::ok({{"stored", changes.size()}});
            }};
        },
        maxPushBody);

    router.add("GET", "/sync/pull", Access::Owner, [&s](const Request& req) -> Outcome {
        std::int64_t since = 0;
        if (const std::string text = queryValue(req, "since"); !text.empty()) {
            const std::optional<std::int64_t> value = wholeNumber(text);
            if (!value || *value < 0)
                return Reply::error(400, "\"since\" must be a cursor the server gave.");
            since = *value;
        }
        // A missing or unusable limit means the largest page.
        const std::optional<std::int64_t> asked = wholeNumber(queryValue(req, "limit"));
        // Clamped while still 64 bits wide, so a huge number cannot wrap in the cast: 2000 becomes
        // 500, and 0 or -3 also gives 500.
        const int limit = asked && *asked > 0
                              ? static_cast<int>(std::min<std::int64_t>(*asked, maxPullLimit))
                              : maxPullLimit;
        return StoreWork{[&s, account = req.caller.account, since, limit]() {
            const ChangePage page = s.store.pullChanges(account, since, limit, maxPullPageBytes);
            Reply reply;
            reply.body = pullAnswer(page, since);
            return reply;
        }};
    });
}

} // namespace kelvora::server
