/*
 * Reads the system time in microseconds and derives whole milliseconds from any clock.
 */
#include "models/clock.h"

long long Clock::nowMs() const {
    using namespace std::chrono;
    // Floor also rounds down before the epoch: -1 microsecond gives -1, not 0.
    return floor<milliseconds>(now()).time_since_epoch().count();
}

TimePoint SystemClock::now() const {
    return std::chrono::time_point_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now());
}
