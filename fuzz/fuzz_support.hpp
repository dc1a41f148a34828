// Shared by the fuzz targets: arbitrary bytes read as primes, degrees and coefficients (inside
// and outside the contract), the library's stops turned into exceptions the target catches, and
// slow exact references to compare the fast roads with.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "zpoly.h"

namespace zfz {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using u128 = unsigned __int128;
using Vec = std::vector<i64>;

// A stop of the library (a checked contract violation): expected for out-of-contract input.
struct Stop : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] inline void throw_stop(const char* line) { throw Stop(line); }

// Every target: stops become exceptions, the library's printed lines go nowhere. (Each target is
// one source file, so the fuzzer's set-up hook is defined here once for all.)
inline void setup() {
    zpoly_set_error_handler(throw_stop);
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}
}  // namespace zfz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zfz::setup();
    return 0;
}

namespace zfz {

// A disagreement between two roads, or a broken identity: a crash for the fuzzer.
#define ZFZ_CHECK(cond)                                                              \
    do {                                                                             \
        if (!(cond)) {                                                               \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                            \
        }                                                                            \
    } while (0)

// The primes at the edges of the accumulation schemes, a few composite and out-of-range values.
inline constexpr i64 kPrimes[] = {2, 3, 7, 65537, 2147483647, 2147483659, 1125899906842597, 1125899906842679,
                                  4611686018427387847, 9223372036854775783};

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    bool empty() const { return p_ == end_; }
    std::size_t left() const { return static_cast<std::size_t>(end_ - p_); }
    u64 word() {
        u64 w = 0;
        const std::size_t n = left() < 8 ? left() : 8;
        std::memcpy(&w, p_, n);
        p_ += n;
        return w;
    }
    std::uint8_t byte() { return empty() ? 0 : *p_++; }
    // In [0, n), n > 0.
    u64 below(u64 n) { return word() % n; }
    // A prime of the sweep, or with `bad` set now and then a modulus outside the contract.
    i64 prime(bool bad = false) {
        const std::uint8_t b = byte();
        if (bad && b >= 240) {
            const i64 odd[] = {0, 1, 4, 15, 1000000016000000063, -7, INT64_MIN};
            return odd[b % 7];
        }
        return kPrimes[b % (sizeof kPrimes / sizeof kPrimes[0])];
    }
    // n coefficients: residues modulo p, or (with `bad`, for some inputs) raw words.
    Vec coefficients(std::size_t n, i64 p, bool raw) {
        Vec v(n);
        for (auto& c : v) {
            const u64 w = word();
            c = raw ? static_cast<i64>(w) : static_cast<i64>(w % static_cast<u64>(p > 1 ? p : 2));
        }
        return v;
    }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

inline bool in_contract(i64 p) {
    for (const i64 q : kPrimes)
        if (p == q) return true;
    return false;
}

inline i64 mulmod(i64 a, i64 b, i64 p) { return static_cast<i64>(static_cast<u128>(static_cast<u64>(a)) * static_cast<u64>(b) % static_cast<u64>(p)); }
inline i64 addmod(i64 a, i64 b, i64 p) { return static_cast<i64>((static_cast<u128>(static_cast<u64>(a)) + static_cast<u64>(b)) % static_cast<u64>(p)); }
inline i64 submod(i64 a, i64 b, i64 p) { return addmod(a, b == 0 ? 0 : p - b, p); }

inline int degree(const Vec& f, int d) {
    while (d >= 0 && f[static_cast<std::size_t>(d)] == 0) --d;
    return d;
}

// The schoolbook product of residues, one reduction per term.
inline Vec ref_mul(const Vec& a, int da, const Vec& b, int db, i64 p) {
    if (da < 0 || db < 0) return {};
    Vec c(static_cast<std::size_t>(da + db) + 1, 0);
    for (int i = 0; i <= da; ++i)
        for (int j = 0; j <= db; ++j)
            c[static_cast<std::size_t>(i + j)] = addmod(c[static_cast<std::size_t>(i + j)], mulmod(a[static_cast<std::size_t>(i)], b[static_cast<std::size_t>(j)], p), p);
    return c;
}

// f(x) at x, Horner.
inline i64 ref_eval(const Vec& f, int d, i64 x, i64 p) {
    i64 r = 0;
    for (int i = d; i >= 0; --i) r = addmod(mulmod(r, x, p), f[static_cast<std::size_t>(i)], p);
    return r;
}

}  // namespace zfz
