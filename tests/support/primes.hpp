// Prime classes every arithmetic test sweeps, and a replayable random source.
//
// The run's seed is ZPOLY_TEST_SEED when set, else a fixed value; each test mixes in its own
// name, so one test can be replayed alone. A failing test prints the seed to replay it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zpt {

using i64 = std::int64_t;
using u64 = std::uint64_t;

inline constexpr i64 kP31 = 2147483647;              // 2^31 - 1, the word scheme's edge
inline constexpr i64 kP31Up = 2147483659;            // 2^31 + 11, just above it
inline constexpr i64 kP50Down = 1125899906842597;    // largest prime below 2^50
inline constexpr i64 kP50Up = 1125899906842679;      // smallest prime above 2^50
inline constexpr i64 kP62 = 4611686018427387847;     // largest prime below 2^62
inline constexpr i64 kP63 = 9223372036854775783;     // 2^63 - 25, the largest allowed prime

// xoshiro256** seeded by splitmix64.
class Rng {
public:
    Rng();                        // seeded from the run's seed and the current test's name
    explicit Rng(u64 seed);
    u64 next();
    u64 below(u64 n);             // uniform in [0, n), n > 0
    i64 residue(i64 p) { return static_cast<i64>(below(static_cast<u64>(p))); }
    std::vector<i64> residues(std::size_t n, i64 p);

private:
    u64 s_[4];
};

u64 run_seed();
bool is_prime(u64 n);             // deterministic Miller-Rabin for 64-bit n
i64 random_prime(int bits, Rng& rng);  // a prime in [2^(bits-1), 2^bits)

// 2, 3, 7, 2^31-1, 2^31+11, both sides of 2^50, 2^63-25 and random 62- and 63-bit primes.
std::vector<i64> prime_classes();

}  // namespace zpt
