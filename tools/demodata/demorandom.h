#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <vector>

// Every choice of the generator comes from here. The standard distributions may differ between
// standard libraries, so the few this tool needs are written out: the same seed then makes the
// same restaurant on every platform.
class DemoRandom {
public:
    explicit DemoRandom(std::uint64_t seed) : m_engine(seed) {}

    // Uniform in [0, 1).
    double real() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    // Uniform in [0, n); the bias of the modulo is far below anything visible in demo data.
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(m_engine() % std::uint64_t(n)); }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(double p) { return real() < p; }
    // Box-Muller; one value per call is plenty here.
    double normal(double mean, double sd) {
        const double u = 1.0 - real(); // never 0, so the logarithm is finite
        const double v = real();
        return mean + sd * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    }
    // An index chosen with the given relative weights.
    int weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights)
            total += w;
        double r = real() * total;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i])
                return static_cast<int>(i);
            r -= weights[i];
        }
        return static_cast<int>(weights.size()) - 1;
    }
    template <typename T> T pick(const std::vector<T>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
    }
    // A string of decimal digits, for phone numbers and platform references.
    std::string digits(int count) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += static_cast<char>('0' + below(10));
        return s;
    }

private:
    std::mt19937_64 m_engine;
};
