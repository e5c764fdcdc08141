/*
 * Writes log lines to standard error, with one mutex held from the text to the flush.
 */
#include "http/requestlog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace kelvora::server {

namespace {
std::mutex logMutex;
}

void logLine(std::string_view line) {
    std::lock_guard lock(logMutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void logRequest(std::string_view method, std::string_view path, unsigned status, double ms) {
    char tail[48];
    std::snprintf(tail, sizeof tail, " %u %.1f ms", status, ms);
    std::string line;
    line.reserve(method.size() + path.size() + 24);
    // The method comes from the client, so it is cut to 16 characters. The line is joined first
    // and written under one lock.
    line.append(method.substr(0, 16)).append(" ").append(path).append(tail);
    logLine(line);
}

} // namespace kelvora::server
