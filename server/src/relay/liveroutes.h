#pragma once

#include "auth/services.h"
#include "http/router.h"
#include "relay/livesignals.h"
#include "util/workpool.h"

#include <cstddef>
#include <cstdint>

namespace kelvora::server {

struct RelayLimits {
    // The main role passes to another device that claims it once the holder has been silent this
    // long: a counter that crashed or was switched off must not lock the restaurant out.
    std::int64_t mainSilenceMs = 120'000;
    // Commands waiting for a main device that does not collect them; more are refused with 429,
    // which the phones keep and retry.
    std::size_t maxQueued = 1000;
    // The largest command ("cart" with a whole order) and the largest push (menu with photos).
    std::size_t maxCommandBody = 16u * 1024u;
    std::size_t maxPushBody = 16u * 1024u * 1024u;
};

// Commands answered to one push; when more wait, the main device is woken to push again.
inline constexpr std::size_t maxCommandsPerPush = 100;

// POST /live/push (owner-level tokens), POST /live/cmd, GET /live/snapshot?v=, GET /live/main
// and the WebSocket /live/ws[?as=main] (any token of the account). Commands are stored on
// `commandWork`: small, frequent writes with a queue of their own, so that phones sending orders
// do not wait behind the large pushes on the router's store pool.
void addLiveRoutes(Router& router, Services& services, LiveSignals& signals,
                   const RelayLimits& limits, WorkPool& commandWork);

} // namespace kelvora::server
