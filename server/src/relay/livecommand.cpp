/*
 * Checks a posted command and hands back a copy free of the members the relay sets, or a refusal
 * text, so that queueCommand can write the sender itself.
 */
#include "relay/livecommand.h"

namespace kelvora::server {

std::variant<nlohmann::json, std::string> liveCommandOf(const nlohmann::json& body) {
    // On a body that is no object find() gives end(), so an array is refused here.
    auto type = body.find("type");
    if (type == body.end() || !type->is_string() || type->get<std::string>().empty())
        return std::string("The command has no \"type\".");
    auto table = body.find("table");
    if (table == body.end() || !table->is_number_integer())
        return std::string("The command has no \"table\".");
    nlohmann::json command = body;
    command.erase("id");
    command.erase("by");
    command.erase("role");
    command.erase("login");
    command.erase("inDoubt"); // the relay's own mark on a command it hands out again
    return command;
}

} // namespace kelvora::server
