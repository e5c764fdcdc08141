/*
 * Builds JSON answers and reads text members from request bodies.
 */
#include "http/reply.h"

namespace kelvora::server {

Reply Reply::json(unsigned status, const nlohmann::json& value) {
    Reply r;
    r.status = status;
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw while the answer is being built.
    r.body = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return r;
}

Reply Reply::error(unsigned status, std::string_view text) {
    return json(status, {{"error", std::string(text)}});
}

std::string Request::text(const char* member) const {
    auto found = body.find(member);
    return found != body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace kelvora::server
