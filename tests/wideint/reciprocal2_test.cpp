// Two-word reciprocal records, the 3-by-2 step, and the divisions and products by a record,
// against their true-division counterparts and GMP over many divisors.
#include <gtest/gtest.h>

#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/wide_reference.hpp"
#include "wideint/reciprocal2.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Checks division by a precomputed record (shift, inverse and shifted divisor) from the bottom up.
// The record built by recip2 is compared with tabled values and ref_inverse2, then the step rec32
// that takes its fields is compared with a reference division. After that rec128, rec256 and
// mulrec128 must agree with div128, div256 and mulmod128. When several tests fail, the earliest is
// the one to look at first. Compared dividends keep their high part below the divisor, which makes
// the quotient fit the low half of the array and leaves the high half for the remainder.
constexpr u64 M = ~0ull;
constexpr u128 k2p64 = static_cast<u128>(1) << 64;

// A two-word divisor D >= 2^64 with every shift from 0 to 63 equally likely.
u128 random_divisor2(Rng& rng) { return random_divisor(rng, 65); }

// The tabled inverses fit floor((2^192 - 1) / d) - 2^64, where d is D shifted until its top bit is
// set. For D = 3 * 2^64 the shift is 62 and d = 3 * 2^126; the quotient is floor(2^66 / 3), and
// taking off 2^64 leaves M / 3. The largest D gives exactly 2^64, hence inverse 0.
TEST(TwoWordReciprocal, RecordTable) {
    struct Case {
        W2 D;
        Reciprocal R;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 1}, {63, M, 0, 1ull << 63}},
             {{1, 1}, {63, M - 1, 1ull << 63, 1ull << 63}},
             {{0, 3}, {62, M / 3, 0, 3ull << 62}},
             {{M, M}, {0, 0, M, M}},
             // shift 0; the last correction is decided by the low words
             {{(3ull << 62) + 1, 1ull << 63}, {0, M - 2, (3ull << 62) + 1, 1ull << 63}},
             // the same tie of the high words, decided for (first two) and against the second
             // decrement of the last correction
             {{0x9da3da8de2100f1e, 0x84036df182b7a35a}, {0, 0xf06f3933a86dc012, 0x9da3da8de2100f1e, 0x84036df182b7a35a}},
             {{0xec89da8d3e8216ac, 0x902f0704f2c46647}, {0, 0xc6880102543cc33c, 0xec89da8d3e8216ac, 0x902f0704f2c46647}},
             {{0xdbdf6e55a47553ba, 0x86b11deb38d785b0}, {0, 0xe68ffb62fa0b7dd3, 0xdbdf6e55a47553ba, 0x86b11deb38d785b0}},
         }) {
        const Reciprocal R = recip2(c.D.data());
        EXPECT_EQ(R.shift, c.R.shift) << c.D[1] << ":" << c.D[0];
        EXPECT_EQ(R.inverse, c.R.inverse) << c.D[1] << ":" << c.D[0];
        EXPECT_EQ(R.d0, c.R.d0) << c.D[1] << ":" << c.D[0];
        EXPECT_EQ(R.d1, c.R.d1) << c.D[1] << ":" << c.D[0];
        // Recomputed from the record's own d0 and d1, so the inverse must also suit the divisor
        // actually stored beside it.
        EXPECT_EQ(R.inverse, ref_inverse2(W2{R.d0, R.d1})) << c.D[1] << ":" << c.D[0];
    }
}

TEST(TwoWordReciprocal, RecordMatchesDefinition) {
    Rng rng;
    for (int i = 0; i < 50000; ++i) {
        const u128 D = random_divisor2(rng);
        const W2 Dw = from128(D);
        const Reciprocal R = recip2(Dw.data());
        // __builtin_clzll is undefined for 0, so this relies on D having a nonzero top word.
        // Shifting D by exactly that count loses no bits.
        const unsigned s = static_cast<unsigned>(__builtin_clzll(Dw[1]));
        const W2 d = from128(D << s);
        ASSERT_EQ(R.shift, s);
        ASSERT_EQ(R.d0, d[0]);
        ASSERT_EQ(R.d1, d[1]);
        ASSERT_EQ(R.inverse, ref_inverse2(d)) << std::hex << Dw[1] << ":" << Dw[0];
    }
}

// The internal step: U = (u2, u1, u0) with (u2, u1) < D.
TEST(TwoWordReciprocal, StepAgainstGmp) {
    Rng rng;
    for (int i = 0; i < 40000; ++i) {
        const u128 D = random_divisor2(rng);
        const W2 Dw = from128(D);
        const Reciprocal R = recip2(Dw.data());
        // One round in five uses the largest numerator, D * 2^64 - 1, whose quotient is M and
        // whose remainder is D - 1.
        const W2 hi = from128(i % 5 == 0 ? D - 1 : below128(rng, D));
        const u64 u0 = i % 5 == 0 ? M : edgy_word(rng);
        const RefDivision ref = ref_divmod(W4{u0, hi[0], hi[1], 0}, Dw);
        // A high part below D means a quotient below 2^64, which is why rec32 can return it in a
        // single word.
        ASSERT_EQ(ref.q[1], 0u);
        u64 q = 7;
        W2 r{7, 7};
        // The numerator goes in unshifted and r is compared with the remainder by D, not by the
        // shifted divisor, so the step must apply the shift and undo it again.
        zp::rec32(u0, hi[0], hi[1], R.shift, R.inverse, R.d0, R.d1, &q, r.data());
        ASSERT_EQ(q, ref.q[0]) << std::hex << hi[1] << ":" << hi[0] << ":" << u0 << " / " << Dw[1] << ":" << Dw[0];
        ASSERT_EQ(r, ref.r);
    }
}

TEST(TwoWordReciprocal, Rec128AgreesWithDiv128) {
    Rng rng;
    std::vector<u64> divisors;
    for (i64 p : prime_classes()) divisors.push_back(static_cast<u64>(p));
    for (u64 d : {u64{1}, u64{2}, u64{3}, u64{1} << 63, M, M - 1}) divisors.push_back(d);
    // Setting the low bit rules out a zero divisor.
    for (int i = 0; i < 300; ++i) divisors.push_back(edgy_word(rng) | 1);
    for (const u64 p : divisors) {
        SCOPED_TRACE(p);
        const Reciprocal R = recip1(p);
        // An ASSERT inside this lambda leaves only the lambda, so the loop over divisors tests
        // HasFailure itself to stop after the first bad one.
        auto check = [&](u64 x1, u64 x0) {
            W2 x{x0, x1}, y{x0, x1};
            rec128(x.data(), R);
            div128(y.data(), p);
            const u128 X = to128(W2{x0, x1});
            ASSERT_EQ(x, y);
            ASSERT_EQ(x, (W2{static_cast<u64>(X / p), static_cast<u64>(X % p)}));
        };
        check(p - 1, M);  // the largest allowed dividend
        check(0, 0);
        check(0, M);      // x[1] = 0: a one-word division
        check(0, p - 1);
        // Together with the line above, this straddles the point where the quotient changes: p - 1
        // gives quotient 0 and remainder p - 1, while p gives 1 and 0.
        check(0, p);
        for (int i = 0; i < 200; ++i) check(rng.below(p), edgy_word(rng));
        if (HasFailure()) return;
    }
}

TEST(TwoWordReciprocal, Rec256AgreesWithDiv256) {
    Rng rng;
    // These cover the ends of the shift range: 2^64 and 2^65 - 1 are the smallest and largest
    // divisors with shift 63, while those from 2^127 up have shift 0. The last entry repeats the
    // RecordTable divisor whose final correction depends on the low words.
    std::vector<u128> divisors = {k2p64, k2p64 + 1, k2p64 - 1 + k2p64, static_cast<u128>(1) << 127,
                                  (static_cast<u128>(1) << 127) + 1, ~static_cast<u128>(0),
                                  ~static_cast<u128>(0) - 1, (static_cast<u128>(1ull << 63) << 64) + (3ull << 62) + 1};
    for (int i = 0; i < 2000; ++i) divisors.push_back(random_divisor2(rng));
    for (int i = 0; i < 300; ++i) divisors.push_back(random_divisor(rng, 128));  // shift 0
    for (const u128 D : divisors) {
        const W2 Dw = from128(D), top = from128(D - 1);
        const Reciprocal R = recip2(Dw.data());
        auto check = [&](const W4& u) {
            W4 x = u, y = u;
            rec256(x.data(), R);
            div256(y.data(), Dw.data());
            ASSERT_EQ(x, y) << std::hex << "u = " << u[3] << ":" << u[2] << ":" << u[1] << ":" << u[0]
                            << ", D = " << Dw[1] << ":" << Dw[0];
        };
        check({M, M, top[0], top[1]});  // the largest allowed dividend
        check({0, 0, 0, 0});
        check({Dw[0], Dw[1], 0, 0});
        // D - 1 written out by words, with a borrow from the high word when the low one is 0: D =
        // 2^64 gives {M, 0}. The quotient must be 0.
        check({Dw[0] - 1, Dw[1] - (Dw[0] == 0), 0, 0});
        for (int i = 0; i < 20; ++i) {
            const W2 hi = from128(below128(rng, D));
            check({edgy_word(rng), edgy_word(rng), hi[0], hi[1]});
        }
        if (HasFailure()) return;
    }
    // 2^65 divided by 2^64 + 1 is 1 with remainder 2^64 - 1, stored as quotient {1, 0} followed by
    // remainder {M, 0}.
    W4 x{0, 2, 0, 0};
    rec256(x.data(), recip2(W2{1, 1}.data()));
    EXPECT_EQ(x, (W4{1, 0, M, 0}));
}

TEST(TwoWordReciprocal, Mulrec128AgreesWithMulmod128) {
    Rng rng;
    std::vector<u128> divisors = {k2p64, k2p64 + 1, static_cast<u128>(1) << 127, ~static_cast<u128>(0)};
    for (int i = 0; i < 2000; ++i) divisors.push_back(random_divisor2(rng));
    for (const u128 D : divisors) {
        const W2 Dw = from128(D), Dm1 = from128(D - 1);
        const Reciprocal R = recip2(Dw.data());
        W2 z;
        mulrec128(z.data(), Dm1.data(), Dm1.data(), R);
        // D - 1 is -1 modulo D, so its square is 1 whatever the divisor.
        ASSERT_EQ(z, (W2{1, 0}));
        ASSERT_EQ(mulrec128i(D - 1, D - 1, R), 1u);
        for (int i = 0; i < 25; ++i) {
            const W2 a = from128(i == 0 ? D - 1 : below128(rng, D));
            // Only a has to stay below D. Even with b = 2^128 - 1 the product is less than D *
            // 2^128, so its high half is still below D and the quotient fits two words.
            const W2 b = i == 0 ? W2{M, M} : i % 2 ? edgy2(rng) : from128(below128(rng, D));
            W2 expect;
            mulmod128(expect.data(), a.data(), b.data(), Dw.data());
            mulrec128(z.data(), a.data(), b.data(), R);
            ASSERT_EQ(z, expect) << std::hex << a[1] << ":" << a[0] << " * " << b[1] << ":" << b[0] << " mod "
                                 << Dw[1] << ":" << Dw[0];
            ASSERT_EQ(from128(mulrec128i(to128(a), to128(b), R)), expect);
            W2 za = a, zb = b;  // z over an operand
            mulrec128(za.data(), za.data(), b.data(), R);
            mulrec128(zb.data(), a.data(), zb.data(), R);
            ASSERT_EQ(za, expect);
            ASSERT_EQ(zb, expect);
        }
    }
}

TEST(TwoWordReciprocal, OutputsStayInTheirRoom) {
    const W2 D{5, 3};
    const Reciprocal R = recip2(D.data());
    Guarded g2(2, 1), g4(4, 1);
    auto* t = reinterpret_cast<u64*>(g2.data());
    rec128(t, recip1(7));
    // The first operand, 2^64 + 1, is below D = 3 * 2^64 + 5, so the largest second operand is
    // allowed here. Results are not compared in this test; only the guards are.
    mulrec128(t, W2{1, 1}.data(), W2{M, M}.data(), R);
    rec256(reinterpret_cast<u64*>(g4.data()), R);
    EXPECT_TRUE(g2.check());
    EXPECT_TRUE(g4.check());
}

}  // namespace
