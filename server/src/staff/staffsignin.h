#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// The staff phone's side: POST /staff/login {"login", "pin", "device"} and, with the staff
// token, POST /staff/pin {"next"}.
void addStaffSignInRoutes(Router& router, Services& services);

} // namespace kelvora::server
