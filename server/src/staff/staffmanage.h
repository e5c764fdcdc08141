#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// The owner's side of staff phone logins: POST /staff/set, GET /staff/status, POST /staff/remove.
void addStaffManageRoutes(Router& router, Services& services);

} // namespace kelvora::server
