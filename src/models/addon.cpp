/*
 * Converts add-ons to and from their JSON text, checking each element before it is read.
 */
#include "models/addon.h"

#include "models/row.h"

QString addonsToJson(const std::vector<Addon>& addons) {
    Json arr = Json::array();
    for (const Addon& a : addons)
        arr.push_back(Json{{"n", toUtf8(a.n)}, {"p", static_cast<double>(a.p)}});
    return dumpJson(arr);
}

std::vector<Addon> addonsFromJson(const QString& text) {
    std::vector<Addon> result;
    // Returned before parsing, because empty text is not valid JSON and would end in the error
    // below.
    if (text.isEmpty())
        return result;
    // With exceptions off, malformed text gives a discarded value, which fails the array test.
    Json arr = Json::parse(toUtf8(text), nullptr, false);
    if (!arr.is_array())
        throw RecordError(QStringLiteral("Cannot read add-ons: not a JSON array"));
    for (const Json& o : arr) {
        // The presence tests come first: reading a missing member of a const object is undefined.
        if (!o.is_object() || !o.contains("n") || !o["n"].is_string() || !o.contains("p") ||
            !o["p"].is_number())
            throw RecordError(
                QStringLiteral("Cannot read add-ons: each needs a text \"n\" and a number \"p\""));
        result.push_back(Addon{fromUtf8(o["n"].get<std::string>()), o["p"].get<double>()});
    }
    return result;
}
