#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// POST /devices/register {"id", "name", "platform"} -> {"deviceCode"}: the device's bill series,
// its own within the account and the same at every later registration.
void addDeviceRoutes(Router& router, Services& services);

} // namespace kelvora::server
