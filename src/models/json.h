#pragma once

#include <nlohmann/json.hpp>
#include <QString>

// Stored JSON texts keep their members in a fixed order, so every JSON text of the program is
// written with ordered_json.
using Json = nlohmann::ordered_json;

inline std::string toUtf8(const QString& s) {
    return s.toStdString();
}
inline QString fromUtf8(const std::string& s) {
    return QString::fromStdString(s);
}

// Compact text as stored in the database; invalid UTF-8 is replaced rather than thrown on.
inline QString dumpJson(const Json& j) {
    return fromUtf8(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// A member that is a text, or "" when it is absent or something else.
inline QString textMember(const Json& object, const char* member) {
    if (!object.is_object())
        return QString();
    const auto found = object.find(member);
    return found != object.end() && found->is_string() ? fromUtf8(found->get<std::string>())
                                                       : QString();
}
