// Shared by the benchmark programs: the core clock, to turn times into cycles per term.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace zpbench {

// Core cycles per second: 1000 dependent additions (one cycle each) per pass, best of five.
inline double core_hz() {
    static const double hz = [] {
        std::uint64_t x = 0;
        double best = 0;
        for (int round = 0; round < 5; ++round) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 20000; ++i) __asm__ volatile(".rept 1000\n\tadd $1, %0\n\t.endr" : "+r"(x));
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            best = std::max(best, 2e7 / s);
        }
        std::fprintf(stderr, "core clock: %.3f GHz (dependent-add chain)\n", best * 1e-9);
        return best;
    }();
    return hz;
}

}  // namespace zpbench
