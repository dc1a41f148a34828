/*
 * Supplies repeatable random residues and primes to the tests. The run's seed, read from the
 * environment once, is mixed with the running test's name, spread by splitmix over four state
 * words and then stepped by next(). below() scales a draw to a range, and residues and prime
 * candidates are built on it; candidates are drawn until one passes the primality test. A listener
 * registered during static initialisation prints the seed after a failed test.
 */
#include "support/primes.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace zpt {

namespace {

u64 splitmix(u64& x) {
    u64 z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

u64 rotl(u64 x, int k) { return (x << k) | (x >> (64 - k)); }

u64 mulmod(u64 a, u64 b, u64 m) { return static_cast<u64>(static_cast<unsigned __int128>(a) * b % m); }

u64 powmod(u64 a, u64 e, u64 m) {
    u64 r = 1;
    for (a %= m; e; e >>= 1, a = mulmod(a, a, m))
        if (e & 1) r = mulmod(r, a, m);
    return r;
}

// Prints how to replay a failing test.
class SeedReporter : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        if (info.result()->Failed())
            std::printf("[  SEED    ] replay with ZPOLY_TEST_SEED=%llu --gtest_filter=%s.%s\n",
                        static_cast<unsigned long long>(run_seed()), info.test_suite_name(), info.name());
    }
};

const bool registered = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new SeedReporter);
    return true;
}();

}  // namespace

u64 run_seed() {
    static const u64 seed = [] {
        const char* s = std::getenv("ZPOLY_TEST_SEED");
        // Base 0 lets the variable be decimal or, with a 0x prefix, hexadecimal.
        return s ? std::strtoull(s, nullptr, 0) : 20261220ull;
    }();
    return seed;
}

Rng::Rng(u64 seed) {
    for (u64& w : s_) w = splitmix(seed);
}

Rng::Rng() : Rng([] {
    u64 h = run_seed();
    // Outside a running test there is no test info, and the run's seed is used alone.
    if (const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info())
        h ^= std::hash<std::string>{}(std::string(t->test_suite_name()) + "." + t->name());
    return h;
}()) {}

u64 Rng::next() {
    const u64 r = rotl(s_[1] * 5, 7) * 9;
    const u64 t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return r;
}

// The high half of the 128-bit product maps the 64-bit draw to [0, n) without a division: for n =
// 10 a draw of 2^63 gives 5.
u64 Rng::below(u64 n) { return static_cast<u64>(static_cast<unsigned __int128>(next()) * n >> 64); }

std::vector<i64> Rng::residues(std::size_t n, i64 p) {
    std::vector<i64> v(n);
    for (i64& x : v) x = residue(p);
    return v;
}

bool is_prime(u64 n) {
    if (n < 2) return false;
    // This also settles every n up to 37, so an n that goes on is odd and larger than each base
    // below.
    for (u64 q : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37})
        if (n % q == 0) return n == q;
    u64 d = n - 1;
    int s = 0;
    while (d % 2 == 0) d /= 2, ++s;
    for (u64 a : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37}) {
        u64 x = powmod(a, d, n);
        if (x == 1 || x == n - 1) continue;
        bool composite = true;
        for (int i = 1; i < s && composite; ++i) {
            x = mulmod(x, x, n);
            composite = x != n - 1;
        }
        if (composite) return false;
    }
    return true;
}

// bits must be 2 to 63: with 1 the only candidate is 1 and the loop never ends, and above 63 the
// result would not fit i64.
i64 random_prime(int bits, Rng& rng) {
    for (;;) {
        const u64 lo = u64{1} << (bits - 1);
        const u64 n = (lo + rng.below(lo)) | 1;
        if (is_prime(n)) return static_cast<i64>(n);
    }
}

std::vector<i64> prime_classes() {
    // The test's name is not mixed in here, so every test of a run sweeps the same two random
    // primes.
    Rng rng(run_seed() ^ 0x5eed);
    return {2, 3, 7, kP31, kP31Up, kP50Down, kP50Up, kP63, random_prime(62, rng), random_prime(63, rng)};
}

}  // namespace zpt
