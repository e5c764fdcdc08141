#pragma once

#include "http/router.h"
#include "store/store.h"

#include <string>

namespace kelvora::server {

// The newest release of the application: given on the command line, or read from a small JSON
// file {"version", "url", "notes"} at every request, so a release is announced without a restart.
struct AppRelease {
    std::string version;
    std::string url;
    std::string notes;
    std::string file; // when set, the release is read from it
};

// GET /app/latest -> {"version", "url", "notes"}; GET /healthz -> 200 while the store answers.
void addAppRoutes(Router& router, Store& store, AppRelease release);

// The release in the file; throws with a readable message when it cannot be read.
AppRelease readRelease(const std::string& file);

} // namespace kelvora::server
