#pragma once

#include "auth/services.h"
#include "http/router.h"

#include <cstddef>

namespace kelvora::server {

// POST /sync/push {"changes": [...]} (a body of at most `maxPushBody` bytes) and
// GET /sync/pull?since={cursor}&limit={n}. Their store work runs on the router's store pool.
void addSyncRoutes(Router& router, Services& services, std::size_t maxPushBody);

// The most changes one pull answers.
inline constexpr int maxPullLimit = 500;
// A page stops once its changes hold this much data (menu items with photos are up to 41 KB
// each), so that one answer stays a few megabytes; it always holds at least one change.
inline constexpr std::size_t maxPullPageBytes = 4u * 1024u * 1024u;

} // namespace kelvora::server
