/*
 * Registers the one route that turns a device's id, name and platform into its device code,
 * stamping the registration with the shared clock and the caller's account.
 */
#include "auth/devices.h"

#include "util/textcheck.h"

namespace kelvora::server {

void addDeviceRoutes(Router& router, Services& s) {
    router.add("POST", "/devices/register", Access::Owner, [&s](const Request& req) -> Outcome {
        const std::string id = trimmed(req.text("id"));
        if (id.empty())
            return Reply::error(400, "The device has no id.");
        // An overlong id is refused, not clipped like the name: cutting it could make two devices
        // share one id.
        if (id.size() > 128)
            return Reply::error(400, "The device id is too long.");
        const std::string name = clipped(trimmed(req.text("name")), 200);
        const std::string platform = clipped(trimmed(req.text("platform")), 40);
        const std::string code =
            s.store.registerDevice(req.caller.account, id, name, platform, s.clock.nowMs());
        return Reply::ok({{"deviceCode", code}});
    });
}

} // namespace kelvora::server
