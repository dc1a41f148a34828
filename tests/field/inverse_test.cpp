// The scalar inverse against the plain extended Euclid (one signed division a step, coefficient
// of a only) and against the defining property, over many a and p: primes and composites, even
// and odd moduli of every size, a below, at and above p, and the arguments outside the contract
// (negative a or p), which keep the plain loop's values.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "field/residue.hpp"
#include "support/primes.hpp"
#include "support/reference.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Extended Euclid on (a, p) as written: q = r0 / r1, t = r0 - q*r1 until t = 0; r1 = 1 gives the
// inverse s1 (plus p when negative), anything else 0. p = 0: 1 for a = 1, else 0.
i64 plain_inverse(i64 a, i64 p) {
    if (p == 0) return a == 1 ? 1 : 0;
    i64 r0 = a, r1 = p;
    u64 s0 = 1, s1 = 0;
    for (;;) {
        const i64 q = r0 / r1;
        const i64 t = r0 - q * r1;
        if (t == 0) break;
        r0 = r1;
        r1 = t;
        const u64 s = s0 - static_cast<u64>(q) * s1;
        s0 = s1;
        s1 = s;
    }
    if (r1 != 1) return 0;
    const i64 s = static_cast<i64>(s1);
    return s < 0 ? s + p : s;
}

void check(i64 a, i64 p) {
    const i64 got = modinv64s(a, p);
    ASSERT_EQ(got, plain_inverse(a, p)) << "inverse of " << a << " mod " << p;
    ASSERT_EQ(zp::modinv(a, p), got) << "inverse of " << a << " mod " << p;
    if (a < 0 || p <= 0) return;
    if (std::gcd(static_cast<u64>(a), static_cast<u64>(p)) == 1 && p > 1) {
        ASSERT_TRUE(got > 0 && got < p) << a << " mod " << p;
        ASSERT_EQ(ref_mulmod(static_cast<u64>(a % p), static_cast<u64>(got), static_cast<u64>(p)), 1) << a << " mod " << p;
    } else {
        ASSERT_EQ(got, 0) << a << " mod " << p;
    }
}

// Moduli of every bit length, prime or not, and around the powers of two.
std::vector<i64> moduli(Rng& rng) {
    std::vector<i64> v = prime_classes();
    for (i64 p : {1, 2, 3, 4, 6, 8, 9, 12, 15, 16, 1024, 65536}) v.push_back(p);
    for (i64 p : {kP31 * 3, kP31 * (kP31 - 2), i64{1} << 62, (i64{1} << 62) + 1, i64{9223372036854775807}, i64{9223372036854775806}})
        v.push_back(p);
    for (int bits = 2; bits <= 63; ++bits) {
        const u64 lo = u64{1} << (bits - 1);
        v.push_back(static_cast<i64>(lo + rng.below(lo)));        // mostly composite
        v.push_back(static_cast<i64>((lo + rng.below(lo)) | 1));  // odd
        if (bits >= 3) v.push_back(random_prime(bits, rng));
    }
    return v;
}

TEST(ScalarInverse, MatchesPlainEuclid) {
    Rng rng;
    for (i64 p : moduli(rng)) {
        SCOPED_TRACE(p);
        std::vector<i64> as = {0, 1, 2, 3, p - 1, p, p < INT64_MAX ? p + 1 : p, 2 * (p / 2), p / 2, p / 2 + 1, i64{9223372036854775807}};
        for (int i = 0; i < 300; ++i) as.push_back(rng.residue(p));
        for (int i = 0; i < 20; ++i) as.push_back(static_cast<i64>(rng.next() >> 1));  // any non-negative a, mostly above p
        for (i64 a : as)
            if (a >= 0) check(a, p);
    }
}

// Fibonacci neighbours: every quotient 1, the longest chains of subtraction steps.
TEST(ScalarInverse, FibonacciChains) {
    i64 f0 = 1, f1 = 2;
    while (f1 < (i64{1} << 62)) {
        check(f0, f1);
        check(f1 - 1, f1);
        const i64 f2 = f0 + f1;
        f0 = f1;
        f1 = f2;
    }
    check(f0, f1);
}

// At the primes every arithmetic test sweeps: Fermat's a^(p-2) for every non-zero residue class,
// 0 for multiples of p. The edge values: 1, 2, p - 1, p - 2, (p + 1)/2 (the inverse of 2),
// powers of two (trailing zeros stripped before the first step), a at and above p.
TEST(ScalarInverse, AgreesWithFermatAtThePrimeClasses) {
    Rng rng;
    std::vector<i64> primes = prime_classes();
    for (int i = 0; i < 6; ++i) primes.push_back(random_prime(63, rng));
    for (i64 p : primes) {
        SCOPED_TRACE(p);
        std::vector<i64> as = {0, 1, 2, p - 1, p - 2, (p + 1) / 2, p, p + 1};
        for (int e = 1; e < 63; ++e) as.push_back(i64{1} << e);
        if (p <= INT64_MAX / 3) as.insert(as.end(), {2 * p - 1, 3 * p});
        for (int i = 0; i < 2000; ++i) as.push_back(rng.residue(p));
        for (int i = 0; i < 50; ++i) as.push_back(static_cast<i64>(rng.next() >> 1));
        for (i64 a : as) {
            const i64 r = a % p;
            const i64 want = r == 0 ? 0 : ref_powmod(r, p - 2, p);
            ASSERT_EQ(modinv64s(a, p), want) << "inverse of " << a;
            ASSERT_EQ(zp::modinv(a, p), want) << "inverse of " << a;
        }
    }
}

// Outside the contract the values are the plain loop's.
TEST(ScalarInverse, NegativeArguments) {
    for (auto [a, p] : std::vector<std::pair<i64, i64>>{{-1, 7}, {-3, 7}, {3, -7}, {-3, -7}, {-1, 0}, {-5, kP63}, {5, -kP63}, {0, -1}})
        check(a, p);
}

}  // namespace
