/*
 * Translates between the JSON of the sync requests and the Change records of the store. On a push,
 * changesOf checks each item and stops at the first bad one, so the caller gets either the full
 * list or a message. On a pull, pullAnswer pastes each record's data text into the answer as it
 * stands, relying on it being valid JSON.
 */
#include "sync/changes.h"

namespace kelvora::server {

namespace {
// Counted in bytes, not letters: 200 is accepted, 201 refused.
constexpr std::size_t maxNameBytes = 200;

std::string problem(std::size_t index, const std::string& what) {
    return "Change " + std::to_string(index + 1) + " is not well formed: " + what +
           ". Nothing of this batch was stored.";
}

// Yields the text with quotes and escapes. Invalid UTF-8 is replaced, where the default handler
// would throw.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
} // namespace

std::variant<std::vector<Change>, std::string> changesOf(const nlohmann::json& body) {
    auto list = body.find("changes");
    // A body that is not an object also ends up here, as find then answers end(). An empty list is
    // accepted and gives an empty vector.
    if (list == body.end() || !list->is_array())
        return std::string("The request needs a list of changes.");
    std::vector<Change> out;
    out.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& item = (*list)[i];
        if (!item.is_object())
            return problem(i, "it is not an object");
        Change c;
        auto collection = item.find("collection");
        if (collection == item.end() || !collection->is_string() ||
            collection->get_ref<const std::string&>().empty() ||
            collection->get_ref<const std::string&>().size() > maxNameBytes)
            return problem(i, "\"collection\" must be a text");
        c.collection = collection->get<std::string>();
        auto id = item.find("id");
        if (id == item.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
            id->get_ref<const std::string&>().size() > maxNameBytes)
            return problem(i, "\"id\" must be a text");
        c.id = id->get<std::string>();
        auto updatedAt = item.find("updatedAt");
        // The library holds large positive numbers as unsigned. 9223372036854775808 would pass as
        // an integer but turn negative in the int64 conversion, so it is refused; so is 1.0, a
        // floating-point value.
        if (updatedAt == item.end() || !updatedAt->is_number_integer() ||
            (updatedAt->is_number_unsigned() &&
             updatedAt->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)))
            return problem(i, "\"updatedAt\" must be a whole number");
        c.updatedAt = updatedAt->get<std::int64_t>();
        auto deleted = item.find("deleted");
        if (deleted != item.end() && !deleted->is_boolean())
            return problem(i, "\"deleted\" must be true or false");
        c.deleted = deleted != item.end() && deleted->get<bool>();
        auto data = item.find("data");
        if (data == item.end() || !data->is_object())
            return problem(i, "\"data\" must be an object");
        // Required for deletions too, where {} is enough. The text is written anew, without the
        // sender's spacing.
        c.data = data->dump();
        out.push_back(std::move(c));
    }
    return out;
}

std::string pullAnswer(const ChangePage& page, std::int64_t since) {
    // Only an estimate to avoid regrowing the string; escapes in names can exceed it without harm.
    std::size_t size = 64;
    for (const StoredChange& c : page.changes)
        size += c.data.size() + c.collection.size() + c.id.size() + 96;
    std::string out;
    out.reserve(size);
    out += "{\"changes\":[";
    for (std::size_t i = 0; i < page.changes.size(); ++i) {
        const StoredChange& c = page.changes[i];
        if (i)
            out += ',';
        out += "{\"collection\":";
        out += quoted(c.collection);
        out += ",\"id\":";
        out += quoted(c.id);
        out += ",\"updatedAt\":";
        out += std::to_string(c.updatedAt);
        out += c.deleted ? ",\"deleted\":true" : ",\"deleted\":false";
        out += ",\"data\":";
        out += c.data;
        out += '}';
    }
    // The page must be in ascending seq order, as the last one becomes the cursor. With since 40
    // and changes 41 and 45 it is 45; an empty page repeats 40, so the client keeps its place.
    const std::int64_t next = page.changes.empty() ? since : page.changes.back().seq;
    out += "],\"next\":";
    out += std::to_string(next);
    out += page.more ? ",\"more\":true}" : ",\"more\":false}";
    return out;
}

} // namespace kelvora::server
