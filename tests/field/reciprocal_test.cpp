// The reciprocal record, the division-free products and powers, and the two-word reduction.
#include <gtest/gtest.h>

#include "field/reciprocal.hpp"
#include "support/primes.hpp"
#include "support/reference.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// One row of the record table: p, then the fields recip1(p) must return. The shift brings the top
// set bit of p up to bit 63, and d0 is p after that shift; d1 is expected to repeat it.
struct RecipCase {
    u64 p, shift, inverse, d0;
};

TEST(Reciprocal, RecordTable) {
    const u64 M = ~0ull;
    // The inverse is floor((2^128 - 1) / d0) - 2^64. For p = 3 the shift 62 gives d0 = 3*2^62, the
    // quotient is (2^66 - 1)/3, and taking off 2^64 leaves M / 3. For p = M the quotient is 2^64 +
    // 1, which leaves 1.
    for (const RecipCase& c : std::vector<RecipCase>{
             {1, 63, M, 1ull << 63},
             {2, 62, M, 1ull << 63},
             {3, 62, M / 3, 3ull << 62},
             {7, 61, M / 7, 7ull << 61},
             {static_cast<u64>(kP63), 1, 50, M - 49},
             {(1ull << 61) - 1, 3, 8, M - 7},
             {1ull << 63, 0, M, 1ull << 63},
             {M, 0, 1, M},
         }) {
        const Reciprocal R = recip1(c.p);
        EXPECT_EQ(R.shift, c.shift) << c.p;
        EXPECT_EQ(R.inverse, c.inverse) << c.p;
        EXPECT_EQ(R.d0, c.d0) << c.p;
        EXPECT_EQ(R.d1, c.d0) << c.p;
    }
}

TEST(Reciprocal, RecordMatchesDefinitionForRandomDivisors) {
    Rng rng;
    for (int i = 0; i < 20000; ++i) {
        // The shift binds tighter than the OR, so p gets a random bit length and then its low bit.
        // It is therefore odd and non-zero, which __builtin_clzll needs.
        const u64 p = rng.next() >> rng.below(64) | 1;
        const Reciprocal R = recip1(p);
        const u64 d = p << R.shift;
        ASSERT_EQ(R.shift, static_cast<u64>(__builtin_clzll(p)));
        ASSERT_EQ(R.d0, d);
        // With bit 63 of d set, the quotient lies in [2^64, 2^65), so one word holds it once 2^64
        // is removed.
        ASSERT_EQ(R.inverse, static_cast<u64>(~static_cast<unsigned __int128>(0) / d - (static_cast<unsigned __int128>(1) << 64)));
    }
}

TEST(Reciprocal, ProductsAgreeWithReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const Reciprocal R = recip1(static_cast<u64>(p));
        const u64 P = static_cast<u64>(p);
        EXPECT_EQ(mulrec64(P - 1, P - 1, R), 1 % P);
        EXPECT_EQ(mulrec64(0, P - 1, R), 0u);
        EXPECT_EQ(mulrec64(~0ull, 1, R), ~0ull % P);  // any first factor with a residue second
        // The addend joins before the final reduction: (P-1)^2 is 1 mod P, and 1 + (P-1) = P must
        // wrap to 0, not come back as P.
        EXPECT_EQ(muladd64s(P - 1, P - 1, p - 1, p, R), 0);
        EXPECT_EQ(muladd64s(12345, 0, p - 1, p, R), p - 1);
        for (int i = 0; i < 20000; ++i) {
            const u64 a = i % 3 == 0 ? rng.next() : rng.below(P);  // any word is a valid first factor
            const u64 b = rng.below(P);
            const i64 c = rng.residue(p);
            ASSERT_EQ(static_cast<i64>(mulrec64(a, b, R)), ref_mulmod(a, b, P)) << a << " * " << b;
            ASSERT_EQ(muladd64s(a, b, c, p, R), ref_addmod(ref_mulmod(a, b, P), c, p));
        }
    }
}

TEST(Reciprocal, PowerAgreesWithDivisionPower) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const Reciprocal R = recip1(static_cast<u64>(p));
        const std::vector<i64> exps = {0, 1, 2, 3, -1, -7, p - 1, p - 2, INT64_MAX, INT64_MIN};
        for (int i = 0; i < 300; ++i) {
            // Odd trials shift the residue down by p - 1, into [-(p-1), 0].
            const i64 a = rng.residue(p) - (i % 2 ? p - 1 : 0);  // bases in (-p, p)
            // The first ten trials take the listed exponents, negative ones included; later ones
            // are random and non-negative.
            const i64 n = i < static_cast<int>(exps.size()) ? exps[static_cast<std::size_t>(i)] : static_cast<i64>(rng.next() >> 1);
            ASSERT_EQ(powmodP64s(a, n, p, R), powmod64s(a, n, p)) << a << "^" << n;
        }
        EXPECT_EQ(powmodP64s(-1, 1, p, R), p - 1);  // made non-negative, nothing more
        // For p = 2 the base 2 is zero mod p, so Fermat's theorem does not apply.
        if (p > 2) {
            EXPECT_EQ(powmodP64s(2, p - 1, p, R), 1);
        }
    }
}

TEST(Reciprocal, TwoWordReductionUpToTheLargestInput) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const Reciprocal R = recip1(P);
        // The high word must stay below P, so that the quotient fits in one word.
        auto check = [&](u64 w1, u64 w0) {
            const unsigned __int128 W = (static_cast<unsigned __int128>(w1) << 64) | w0;
            ASSERT_EQ(zp::reduce2(w1, w0, R), static_cast<u64>(W % P)) << p << ": " << w1 << ":" << w0;
        };
        check(P - 1, ~0ull);  // the largest allowed value
        check(0, 0);
        check(0, ~0ull);
        for (int i = 0; i < 20000; ++i) check(rng.below(P), rng.next());
    }
}

// The quotient of a single reduction step, which only the two-word division keeps.
TEST(Reciprocal, ReductionStepQuotient) {
    Rng rng;
    for (int i = 0; i < 20000; ++i) {
        const Reciprocal R = recip1(rng.next() | 1);
        const u64 d = R.d0;
        // Keeping u1 below d bounds U / d under 2^64, so the casts below lose nothing.
        const u64 u1 = rng.below(d), u0 = rng.next();
        const unsigned __int128 U = (static_cast<unsigned __int128>(u1) << 64) | u0;
        const zp::QuotRem qr = zp::reduce_normalised(u1, u0, R.inverse, d);
        ASSERT_EQ(qr.q, static_cast<u64>(U / d));
        ASSERT_EQ(qr.r, static_cast<u64>(U % d));
    }
}

}  // namespace
