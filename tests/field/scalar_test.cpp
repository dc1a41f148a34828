// Prime-field scalars against the unsigned __int128 reference, and the edge-value tables.
#include <gtest/gtest.h>

#include "support/primes.hpp"
#include "support/reference.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Residues that sit at the ends of the range, plus random ones.
std::vector<i64> sample(i64 p, Rng& rng) {
    // Besides the ends, the two middle values: for p = 7 they are 3 and 4, whose sum is exactly p
    // and must wrap to 0, while 3 + 3 stays just below it.
    std::vector<i64> v = {0, 1, p - 1, p / 2, (p - 1) / 2 + 1};
    for (int i = 0; i < 40; ++i) v.push_back(rng.residue(p));
    for (i64& x : v) x %= p;
    return v;
}

TEST(Scalar, AgreeWithReferenceOnEveryPrimeClass) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const auto xs = sample(p, rng);
        // All ordered pairs are tried, so a - b is seen both with and without a borrow.
        for (i64 a : xs)
            for (i64 b : xs) {
                ASSERT_EQ(add64s(a, b, p), ref_addmod(a, b, p)) << a << " + " << b;
                ASSERT_EQ(sub64s(a, b, p), ref_submod(a, b, p)) << a << " - " << b;
                ASSERT_EQ(static_cast<i64>(mul64s(static_cast<u64>(a), static_cast<u64>(b), static_cast<u64>(p))),
                          ref_mulmod(static_cast<u64>(a), static_cast<u64>(b), static_cast<u64>(p)));
            }
        for (i64 a : xs) {
            ASSERT_EQ(neg64s(a, p), ref_submod(0, a, p));
            const i64 inv = modinv64s(a, p);
            // Zero has no inverse and modinv64s reports that as 0, so the range and product checks
            // hold for non-zero a only.
            if (a == 0) {
                EXPECT_EQ(inv, 0);
            } else {
                ASSERT_TRUE(inv > 0 && inv < p);
                ASSERT_EQ(ref_mulmod(static_cast<u64>(a), static_cast<u64>(inv), static_cast<u64>(p)), 1 % p);
            }
            // The exponent is at least 2 and at most 2^62 + 1; the small and negative exponents
            // are in the EdgeValues table.
            const i64 n = static_cast<i64>(rng.below(1ull << 62)) + 2;
            ASSERT_EQ(powmod64s(a, n, p), ref_powmod(a, n, p)) << a << "^" << n;
            // a - p is the same residue as a negative base. Zero is left out because it would give
            // -p, outside the open range (-p, p).
            if (a != 0) {
                ASSERT_EQ(powmod64s(a - p, n, p), ref_powmod(a, n, p)) << "negative base";
            }
        }
    }
}

TEST(Scalar, ModReducesAnyWord) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int i = 0; i < 2000; ++i) {
            const i64 a = static_cast<i64>(rng.next());
            // The remainder in C++ takes the sign of a, so p is added and the result reduced
            // again. The sum can reach 2p - 1, past the signed 64-bit range for the largest p,
            // hence the 128-bit type.
            const __int128 r = (static_cast<__int128>(a) % p + p) % p;
            ASSERT_EQ(mod64s(a, p), static_cast<i64>(r)) << a << " mod " << p;
        }
        EXPECT_EQ(mod64s(INT64_MIN, p), static_cast<i64>((static_cast<__int128>(INT64_MIN) % p + p) % p));
        EXPECT_EQ(mod64s(INT64_MAX, p), INT64_MAX % p);
    }
}

// Four numbers for a two-operand table; in the power table below, b holds the exponent.
struct Case3 {
    i64 a, b, p, want;
};

TEST(Scalar, EdgeValues) {
    const i64 P = kP63;
    // For the largest prime class, (P-1) + (P-1) exceeds INT64_MAX before the reduction, yet P - 2
    // must come out.
    for (auto [a, b, p, want] : std::vector<Case3>{
             {P - 1, P - 1, P, P - 2}, {0, 0, P, 0}, {1, 1, 2, 0}, {6, 6, 7, 5}}) {
        EXPECT_EQ(add64s(a, b, p), want) << a << " + " << b << " mod " << p;
    }
    EXPECT_EQ(sub64s(0, 1, P), P - 1);
    EXPECT_EQ(sub64s(P - 1, P - 1, P), 0);
    EXPECT_EQ(neg64s(0, P), 0);
    EXPECT_EQ(neg64s(1, P), P - 1);
    EXPECT_EQ(mul64s(static_cast<u64>(P - 1), static_cast<u64>(P - 1), static_cast<u64>(P)), 1u);
    EXPECT_EQ(mul64s(~0ull, 2, 3), 0u);  // product below 3*2^64 is within the contract

    // Results are never negative: -17 leaves -3 by truncating division, and adding 7 gives 4.
    for (auto [a, p, want] : std::vector<std::array<i64, 3>>{
             {-1, 7, 6}, {-7, 7, 0}, {7, 7, 0}, {17, 7, 3}, {-17, 7, 4}, {5, 7, 5}}) {
        EXPECT_EQ(mod64s(a, p), want) << a << " mod " << p;
    }
    // 6 and 9 share the factor 3, so there is no inverse and the answer is 0. 8 is above p = 7 and
    // counts as 1. With p = 0 only a = 1 gives 1.
    for (auto [a, p, want] : std::vector<std::array<i64, 3>>{
             {3, 7, 5}, {1, P, 1}, {P - 1, P, P - 1}, {0, P, 0}, {6, 9, 0}, {8, 7, 1}, {1, 0, 1}, {5, 0, 0}, {1, 2, 1}}) {
        EXPECT_EQ(modinv64s(a, p), want) << "inverse of " << a << " mod " << p;
    }
    // A negative exponent gives 1, not a power of the inverse, and 0^0 is 1 as well. A negative
    // base is first made a residue: (-2)^1 mod 7 is 5.
    for (auto [a, n, p, want] : std::vector<Case3>{
             {0, 0, P, 1}, {5, -5, P, 1}, {-2, 1, 7, 5}, {-2, 2, 7, 4}, {3, 6, 7, 1}, {3, 5, 7, 5}, {0, 3, P, 0},
             {-3, 0, 7, 1}, {2, P - 1, P, 1}}) {
        EXPECT_EQ(powmod64s(a, n, p), want) << a << "^" << n << " mod " << p;
    }
}

TEST(Scalar, IntegerUtilities) {
    EXPECT_EQ(min32s(-1, 0), -1);
    EXPECT_EQ(max32s(-1, 0), 0);
    EXPECT_EQ(min32s(4, 4), 4);
    EXPECT_EQ(max32s(INT32_MIN, INT32_MAX), INT32_MAX);
    // The logarithm rounded up, with 0 for everything up to 1: 1024 gives 10 but 1025 gives 11.
    for (auto [n, want] : std::vector<std::array<i64, 2>>{
             {INT64_MIN, 0}, {-5, 0}, {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1024, 10}, {1025, 11},
             {i64{1} << 62, 62}, {(i64{1} << 62) - 1, 62}, {(i64{1} << 61) + 1, 62}}) {
        EXPECT_EQ(log2N(n), want) << "log2N(" << n << ")";
    }
    // Half of n truncated toward zero, plus one when n is odd: 5 gives 2 + 1 = 3 and -5 gives -2 +
    // 1 = -1. The exception is n = 1, which gives 0.
    for (auto [n, want] : std::vector<std::array<i64, 2>>{
             {0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {-1, 1}, {-3, 0}, {-4, -2}, {-5, -1}, {INT64_MAX, i64{1} << 62}}) {
        EXPECT_EQ(ceil2(n), want) << "ceil2(" << n << ")";
    }
}

}  // namespace
