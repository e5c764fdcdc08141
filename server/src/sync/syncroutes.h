#pragma once

#include "auth/services.h"
#include "http/router.h"

namespace kelvora::server {

// POST /sync/push {"changes": [...]} and GET /sync/pull?since={cursor}&limit={n}.
void addSyncRoutes(Router& router, Services& services);

// The most changes one pull answers.
inline constexpr int maxPullLimit = 500;

} // namespace kelvora::server
