#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// POST /auth/register, /auth/login (an email and password, or a mobile number and code) and
// /auth/password.
void addAccountRoutes(Router& router, Services& services);

} // namespace kelvora::server
