// The exported Euclidean routines reach the half-gcd prefix on long operands. The results are the
// same either way, so only the prefix's run counter can tell; this program builds the library
// into itself to read it. It once failed where the compiler folded two inline functions with
// different value ranges into one and then removed the extended gcd's prefix as unreachable.
#include <gtest/gtest.h>

#include <vector>

#include "gcd/half_gcd.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;
using zpt::tp::random_monic;

namespace {

// Degrees just above the tuned start of the prefix at p = 2^63 - 25.
const int kD = static_cast<int>(zp::tuning::euclid(zp::PrimeClass::k63).half_gcd) + 40;

struct Operands {
    std::vector<i64> a, b;
};

Operands operands() {
    Rng rng;
    Operands o{random_monic(kD, kP63, rng), random_monic(kD - 1, kP63, rng)};
    return o;
}

long runs() { return zp::hgcd::prefix_runs.load(); }

TEST(PrefixReach, EveryEntryTakesThePrefix) {
    const u64 p = static_cast<u64>(kP63);
    const Operands o = operands();
    const std::size_t n = static_cast<std::size_t>(kD) + 1;
    std::vector<i64> A, B, G(n), S(n), T(n), W(3 * n + 3);
    int dG = 0, dS = 0, dT = 0;

    long before = runs();
    A = o.a, B = o.b;
    polgcd64s(A.data(), B.data(), kD, kD - 1, p);
    EXPECT_GT(runs(), before) << "polgcd64s";

    before = runs();
    A = o.a, B = o.b;
    polgcdext64s(A.data(), B.data(), kD, kD - 1, G.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), p);
    EXPECT_GT(runs(), before) << "polgcdext64s";

    before = runs();
    A = o.a, B = o.b;
    polgcdext64s(A.data(), B.data(), kD, kD - 1, G.data(), nullptr, T.data(), &dG, &dS, &dT, W.data(), p);
    EXPECT_GT(runs(), before) << "polgcdext64s without s";

    before = runs();
    polmodinv64s(o.b.data(), o.a.data(), kD - 1, kD, G.data(), S.data(), W.data(), p);
    EXPECT_GT(runs(), before) << "polmodinv64s";
}

}  // namespace
