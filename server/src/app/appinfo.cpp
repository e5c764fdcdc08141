#include "app/appinfo.h"

#include "http/requestlog.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace kelvora::server {

AppRelease readRelease(const std::string& file) {
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object())
        throw std::runtime_error(file + " does not hold a JSON object");
    AppRelease r;
    auto text = [&](const char* member) {
        auto found = j.find(member);
        return found != j.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    r.version = text("version");
    r.url = text("url");
    r.notes = text("notes");
    return r;
}

void addAppRoutes(Router& router, Store& store, AppRelease release) {
    router.add("GET", "/app/latest", Access::Open, [release](const Request&) -> Outcome {
        AppRelease r = release;
        if (!release.file.empty()) {
            try {
                r = readRelease(release.file);
            } catch (const std::exception& e) {
                logLine(std::string("release file: ") + e.what());
                return Reply::error(503, "The release information cannot be read right now.");
            }
        }
        return Reply::ok({{"version", r.version}, {"url", r.url}, {"notes", r.notes}});
    });

    router.add("GET", "/healthz", Access::Open, [&store](const Request&) -> Outcome {
        if (!store.ping())
            return Reply::error(503, "The store does not answer.");
        return Reply::ok({{"ok", true}});
    });
}

} // namespace kelvora::server
