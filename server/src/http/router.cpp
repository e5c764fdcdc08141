/*
 * Takes a request from its header to its answer in two steps. admit finds the route by path and
 * method and checks the token, so a refusal needs no body. handle then builds the Request, runs
 * the route's handler and passes the outcome to run, which answers at once, queues the work on a
 * pool or starts the outgoing call. WebSocket routes share the table and admit, but go on to
 * openSocket. An Admission points into the route table, so routes must all be added before
 * requests are admitted.
 */
#include "http/router.h"

#include "http/requestlog.h"
#include "util/secrets.h"
#include "util/textcheck.h"

#include <exception>

namespace kelvora::server {

namespace {
// Used for an unknown token and for an ended one alike, so the answer does not tell which it was.
const char* const endedText = "Your sign-in has ended. Sign in again.";
const char* const failedText = "The server could not do this. Try again.";
const char* const nulText = "Text may not contain a NUL character.";

// The digit's value from 0 to 15, or -1 for a character that is not a hex digit, which
// percentDecoded uses as its test.
int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes '+' and %XX, and keeps a broken escape as it stands: "a%20b+c" becomes "a b c", while
// "%4" and "%zz" stay unchanged.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The loop's own step passes the '%',
            // and the 2 added below passes the digits.
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits first and decodes afterwards, so an encoded '&' or '=' stays inside its value. A repeated
// name keeps its last value and a name without '=' gets an empty one: "?a=1&b&a=2" gives a = "2"
// and b = "".
std::map<std::string, std::string> queryOf(std::string_view target) {
    std::map<std::string, std::string> out;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos)
        return out;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        // Only the first '=' separates, so "x=1=2" gives x the value "1=2".
        const auto eq = pair.find('=');
        if (!pair.empty())
            out[percentDecoded(pair.substr(0, eq))] =
                eq == std::string_view::npos ? std::string() : percentDecoded(pair.substr(eq + 1));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

// The token after "Bearer " in any letter case, or empty for another scheme or a missing token,
// which authorize answers with "Sign in first."
std::string bearerOf(std::string_view header) {
    const std::string text = trimmed(header);
    if (text.size() < 7 || lowerCased(text.substr(0, 7)) != "bearer ")
        return {};
    return trimmed(std::string_view(text).substr(7));
}

// The forwarded list counts only when the connection comes from the configured proxy, since any
// client can send that header itself. Of "a, b" the result is "b", the entry added last; an empty
// last entry falls back to the peer.
std::string clientOf(const RawRequest& raw, const std::string& trustedProxy) {
    if (trustedProxy.empty() || raw.peer != trustedProxy || raw.forwardedFor.empty())
        return raw.peer;
    const auto comma = raw.forwardedFor.rfind(',');
    const std::string last =
        trimmed(comma == std::string::npos ? raw.forwardedFor : raw.forwardedFor.substr(comma + 1));
    return last.empty() ? raw.peer : last;
}

// Records nest a few levels; a body nested deeper than this is refused before it is parsed,
// since writing such a value out again (the stored data of a change) recurses once per level.
constexpr int maxNesting = 64;

// Counts open brackets in one pass without recursion. Brackets inside strings do not count, and
// the character after a backslash is skipped so that an escaped quote does not end the string. 64
// levels pass and the 65th is refused. Whether the brackets match is left to the parser.
bool nestedTooDeeply(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxNesting)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// A NUL inside a text ends it early wherever it is read as a C string (the PostgreSQL store's
// parameters), so that "a@b.in\u0000x" would be a new rate-limit key that still finds a@b.in.
// No field has a use for it. The depth is bounded by maxNesting, checked first.
bool holdsNul(const nlohmann::json& value) {
    if (value.is_string())
        return value.get_ref<const std::string&>().find('\0') != std::string::npos;
    if (value.is_object()) {
        // Member names are checked as well as values, at every level.
        for (const auto& [key, item] : value.items())
            if (key.find('\0') != std::string::npos || holdsNul(item))
                return true;
    } else if (value.is_array()) {
        for (const auto& item : value)
            if (holdsNul(item))
                return true;
    }
    return false;
}

// Must run on the decoded query, because "%00" turns into a NUL only in percentDecoded.
bool holdsNul(const std::map<std::string, std::string>& query) {
    for (const auto& [key, value] : query)
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos)
            return true;
    return false;
}

// The exception's text goes to the log only; the client gets the fixed sentence. A null e stands
// for something thrown that is not a std::exception.
Reply failed(const char* where, const std::exception* e) {
    logLine(std::string("error in ") + where + ": " + (e ? e->what() : "unknown failure"));
    return Reply::error(500, failedText);
}

// Runs the work on the pool and answers its reply; "busy" at once when the pool's queue is full.
void submit(WorkPool& pool, const char* where, std::function<Reply()> work,
            std::function<void(Reply)> done) {
    // The job holds a copy of done, so the original can still answer when the pool refuses the
    // job. where is kept as a bare pointer and must outlive the job, as string literals do.
    auto job = [where, work = std::move(work), done]() {
        Reply reply;
        try {
            reply = work();
        } catch (const std::exception& e) {
            reply = failed(where, &e);
        } catch (...) {
            reply = failed(where, nullptr);
        }
        // Runs on the pool's thread, so done has to cope with being called from there.
        done(std::move(reply));
    };
    if (!pool.trySubmit(std::move(job)))
        done(Reply::error(503, "The server is busy. Try again in a moment."));
}
} // namespace

void Router::add(std::string method, std::string path, Access access, Handler handler,
                 std::size_t maxBody) {
    // The empty opener marks this as an ordinary route; isSocket tests just that.
    m_routes[std::move(path)].push_back(
        {std::move(method), access, std::move(handler), maxBody, {}});
}

void Router::addSocket(std::string path, Access access, SocketOpener opener) {
    // The handler stays empty and the body limit is 0, since a socket route is served by its
    // opener.
    m_routes[std::move(path)].push_back({"GET", access, {}, 0, std::move(opener)});
}

std::variant<SocketHooks, Reply> Router::openSocket(const Admission& admission,
                                                    const RawRequest& raw,
                                                    std::weak_ptr<SocketPeer> peer) const {
    try {
        // Built as handle does it for a GET, with an empty object as body, so that an opener can
        // read members and finds them absent.
        Request request;
        request.caller = admission.caller;
        request.query = queryOf(raw.target);
        if (holdsNul(request.query))
            return Reply::error(400, nulText);
        request.client = clientOf(raw, m_trustedProxy);
        request.body = nlohmann::json::object();
        return admission.route->opener(request, std::move(peer));
    } catch (const std::exception& e) {
        return failed("opening a socket", &e);
    } catch (...) {
        return failed("opening a socket", nullptr);
    }
}

// For logs and messages only; admit looks up the uncut path. At most 200 characters are kept, and
// spaces, control characters and bytes above 0x7e become '?', so a target cannot break a log line.
std::string Router::pathOf(std::string_view target) {
    std::string path(target.substr(0, target.find('?')));
    if (path.size() > 200)
        path.resize(200);
    for (char& c : path)
        if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7e)
            c = '?';
    return path;
}

// Fills caller only when it returns no refusal. On an Open route caller keeps its defaults,
// account 0 included, so such a handler must not rely on it. A Signed route passes both kind
// checks below, whatever the token's kind.
std::optional<Reply> Router::authorize(const RawRequest& raw, Access access, Caller& caller) const {
    if (access == Access::Open)
        return std::nullopt;
    const std::string token = bearerOf(raw.authorization);
    if (token.empty())
        return Reply::error(401, "Sign in first.");
    // The store is asked by digest, so the token itself is not handed to it.
    const std::optional<TokenInfo> info = m_store.tokenByDigest(tokenDigest(token));
    if (!info)
        return Reply::error(401, endedText);
    // This reason is itself the text shown to the client; any other reason gets the general
    // sentence.
    if (info->ended == endedReplaced)
        return Reply::error(401, endedReplaced);
    if (!info->ended.empty())
        return Reply::error(401, endedText);
    if (access == Access::Owner && info->kind == TokenKind::Staff)
        return Reply::error(403, "This needs the owner's sign-in.");
    if (access == Access::Staff && info->kind != TokenKind::Staff)
        return Reply::error(403, "This needs a staff member's own sign-in.");
    caller.account = info->account;
    caller.kind = info->kind;
    caller.staffLogin = info->staffLogin;
    return std::nullopt;
}

std::variant<Router::Admission, Reply> Router::admit(const RawRequest& head) const {
    try {
        // The path must match exactly: it is compared as sent, without decoding, and a trailing
        // slash makes it another path.
        auto found = m_routes.find(std::string(head.target.substr(0, head.target.find('?'))));
        if (found == m_routes.end())
            return Reply::error(404, "There is nothing at this address.");
        const Route* route = nullptr;
        std::string allow;
        // Goes through all routes of the path even after a match, collecting the methods for a
        // 405, such as "GET, POST". If a method was added twice, the later route wins.
        for (const Route& r : found->second) {
            if (r.method == head.method)
                route = &r;
            allow += (allow.empty() ? "" : ", ") + r.method;
        }
        // A known path with the wrong method is answered before the token is looked at.
        if (!route) {
            Reply r = Reply::error(405, "This address does not take " +
                                            Router::pathOf(head.method) + " requests.");
            r.allow = allow;
            return r;
        }
        Admission admission;
        if (auto refusal = authorize(head, route->access, admission.caller))
            return std::move(*refusal);
        admission.route = route;
        admission.maxBody = route->maxBody;
        return admission;
    } catch (const std::exception& e) {
        return failed("request", &e);
    } catch (...) {
        return failed("request", nullptr);
    }
}

void Router::handle(const Admission& admission, RawRequest raw,
                    std::function<void(Reply)> done) const {
    Outcome outcome;
    try {
        Request request;
        request.caller = admission.caller;
        request.query = queryOf(raw.target);
        if (holdsNul(request.query))
            return done(Reply::error(400, nulText));
        request.client = clientOf(raw, m_trustedProxy);
        if (raw.method == "POST") {
            // Must come before the parse and before holdsNul, which recurses once per level and
            // relies on this bound.
            if (nestedTooDeeply(raw.body))
                return done(Reply::error(400, "The request is nested too deeply."));
            // With false as last argument the parser reports bad input as a discarded value
            // instead of throwing, so it becomes a 400 and not the 500 below. An empty body ends
            // here too.
            request.body = nlohmann::json::parse(raw.body, nullptr, false);
            if (request.body.is_discarded())
                return done(Reply::error(400, "The request is not valid JSON."));
            if (!request.body.is_object())
                return done(Reply::error(400, "The request must be a JSON object."));
            if (holdsNul(request.body))
                return done(Reply::error(400, nulText));
        } else {
            request.body = nlohmann::json::object();
        }
        // The handler runs on the calling thread and request is gone once this function returns,
        // so work it leaves for later must hold copies of what it needs.
        outcome = admission.route->handler(request);
    } catch (const std::exception& e) {
        return done(failed("request", &e));
    } catch (...) {
        return done(failed("request", nullptr));
    }
    run(std::move(outcome), std::move(done));
}

// Each branch hands done on once. Only a ready Reply is answered right here; pool work may also be
// answered on this thread, when the queue is full.
void Router::run(Outcome outcome, std::function<void(Reply)> done) const {
    if (Reply* reply = std::get_if<Reply>(&outcome))
        return done(std::move(*reply));
    if (Later* later = std::get_if<Later>(&outcome))
        return submit(m_hashing, "hashing pool", std::move(*later), std::move(done));
    if (StoreWork* store = std::get_if<StoreWork>(&outcome))
        return submit(store->pool ? *store->pool : m_storeWork, "store pool",
                      std::move(store->work), std::move(done));
    // Kept for the answer when the work cannot even start: the client still gets one.
    const std::function<void(Reply)> answer = done;
    try {
        // The work may throw only before it has called its function; a throw after that would lead
        // to a second answer below.
        std::get<Async>(outcome)(std::move(done));
    } catch (const std::exception& e) {
        answer(failed("starting outgoing work", &e));
    } catch (...) {
        answer(failed("starting outgoing work", nullptr));
    }
}

} // namespace kelvora::server
