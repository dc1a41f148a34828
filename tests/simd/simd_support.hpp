// Support for the vector kernel tests: the kernel level in force for a scope, and the skip when
// the processor has no AVX2.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "simd/cpu.hpp"
#include "support/primes.hpp"

namespace zpt {

// Sets the kernel level for the scope and restores the previous one.
class ScopedLevel {
public:
    explicit ScopedLevel(zp::cpu::Level l) : before_(zp::cpu::set_vector_level(l)) {}
    ScopedLevel(const ScopedLevel&) = delete;
    ScopedLevel& operator=(const ScopedLevel&) = delete;
    ~ScopedLevel() { zp::cpu::set_vector_level(before_); }

private:
    zp::cpu::Level before_;
};

// Turns the IFMA kernels off for the scope and restores the previous setting.
class ScopedIfma {
public:
    explicit ScopedIfma(bool on) : before_(zp::cpu::set_ifma(on)) {}
    ScopedIfma(const ScopedIfma&) = delete;
    ScopedIfma& operator=(const ScopedIfma&) = delete;
    ~ScopedIfma() { zp::cpu::set_ifma(before_); }

private:
    bool before_;
};

// The prime class edges the vector kernels switch at, and every kernel level (a level above the
// processor's runs as the processor's best).
inline const std::vector<i64> kEdgePrimes = {kP31, kP31Up, kP50Down, kP50Up, kP63};
inline constexpr zp::cpu::Level kLevels[] = {zp::cpu::kAvx512, zp::cpu::kAvx2, zp::cpu::kScalar};

inline const char* level_name(zp::cpu::Level l) {
    return l == zp::cpu::kScalar ? "scalar" : l == zp::cpu::kAvx2 ? "avx2" : "avx512";
}

// The largest number of products (p-1)^2 whose sum stays below 2^128 (saturated at 2^20).
inline i64 max_unfolded_terms(i64 p) {
    const unsigned __int128 sq = static_cast<unsigned __int128>(static_cast<u64>(p - 1)) * static_cast<u64>(p - 1);
    const unsigned __int128 n = ~static_cast<unsigned __int128>(0) / sq;
    return n > (static_cast<unsigned __int128>(1) << 20) ? i64{1} << 20 : static_cast<i64>(n);
}

}  // namespace zpt

#define ZPT_REQUIRE_AVX2() \
    if (zp::cpu::detect_level() < zp::cpu::kAvx2) GTEST_SKIP() << "the processor or the OS lacks AVX2/FMA"
