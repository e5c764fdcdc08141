/*
 * Reads the time from the system or from a file that is opened anew at each call, so a rewritten
 * file takes effect at once.
 */
#include "util/clock.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>

namespace kelvora::server {

std::int64_t SystemClock::nowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::int64_t FileClock::nowMs() const {
    std::ifstream in(m_path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // from_chars skips no white space itself. A missing file reads as empty text and ends at the
    // system time.
    std::size_t begin = text.find_first_not_of(" \t\r\n");
    std::int64_t ms = 0;
    if (begin != std::string::npos) {
        const char* first = text.data() + begin;
        const char* last = text.data() + text.size();
        if (std::from_chars(first, last, ms).ec == std::errc())
            return ms;
    }
    return m_system.nowMs();
}

} // namespace kelvora::server
