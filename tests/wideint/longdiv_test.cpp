// True division of two- and four-word integers and the modular products built on it, against
// unsigned __int128 and GMP: the long division's paths (fast return, one-digit divisor, add-back,
// normalisation shift 0), dividends at the upper end of the contract, overlapping outputs.
#include <gtest/gtest.h>

#include "field/residue.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/wide_reference.hpp"
#include "wideint/longdiv.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

constexpr u64 M = ~0ull;
constexpr u64 kThird = M / 3;

// div256, div256i and the internal long division all agree with GMP on (u, v).
void check_division(const W4& u, const W2& v) {
    SCOPED_TRACE(testing::Message() << std::hex << "u = " << u[3] << ":" << u[2] << ":" << u[1] << ":" << u[0]
                                    << ", v = " << v[1] << ":" << v[0]);
    const RefDivision ref = ref_divmod(u, v);
    ASSERT_EQ(ref.q[2] | ref.q[3], 0u) << "outside the contract";
    const W2 q{ref.q[0], ref.q[1]};
    W2 dq, dr;
    zp::div42(u.data(), v.data(), dq.data(), dr.data());
    EXPECT_EQ(dq, q);
    EXPECT_EQ(dr, ref.r);
    W4 x = u;
    div256(x.data(), v.data());
    EXPECT_EQ(x, (W4{q[0], q[1], ref.r[0], ref.r[1]}));
    W2 iq{7, 7}, ir{7, 7};
    div256i(u.data(), to128(v), iq.data(), ir.data());
    EXPECT_EQ(iq, q);
    EXPECT_EQ(ir, ref.r);
}

// A dividend whose high half is below v.
W4 dividend_below(Rng& rng, const W2& v) {
    const W2 hi = from128(below128(rng, to128(v)));
    return {edgy_word(rng), edgy_word(rng), hi[0], hi[1]};
}

TEST(WideDivision, Div128) {
    struct Case {
        W2 x;
        u64 d;
        W2 expect;
    };
    for (const Case& c : std::vector<Case>{
             {{5, 0}, 3, {1, 2}},
             {{0, 1}, 3, {kThird, 1}},
             {{M, M - 1}, M, {M, M - 1}},  // the largest dividend for the largest divisor
             {{M, 0}, 1, {M, 0}},
         }) {
        W2 x = c.x;
        div128(x.data(), c.d);
        EXPECT_EQ(x, c.expect) << c.x[1] << ":" << c.x[0] << " / " << c.d;
    }
    Rng rng;
    for (int i = 0; i < 20000; ++i) {
        const u64 d = edgy_word(rng) | 1;
        const W2 x0{edgy_word(rng), i % 4 == 0 ? d - 1 : rng.below(d)};
        const u128 X = to128(x0);
        W2 x = x0;
        div128(x.data(), d);
        ASSERT_EQ(x, (W2{static_cast<u64>(X / d), static_cast<u64>(X % d)})) << x0[1] << ":" << x0[0] << " / " << d;
    }
}

TEST(WideDivision, TableOfPaths) {
    struct Case {
        W4 u;
        W2 v;
        W2 q, r;
    };
    for (const Case& c : std::vector<Case>{
             {{0, 0, 1, 0}, {3, 0}, {kThird, kThird}, {1, 0}},        // one-digit divisor
             {{0, 2, 0, 0}, {1, 1}, {1, 0}, {M, 0}},                  // add-back at the first digit
             {{0, 0, 0, 1}, {1, 1}, {0, M}, {0, 1}},                  // add-back further down
             {{5, 6, 0, 0}, {7, 6}, {0, 0}, {5, 6}},                  // dividend below the divisor
             {{0, 0, 0, 0}, {9, 9}, {0, 0}, {0, 0}},
             {{0, 0, 0, 0}, {9, 0}, {0, 0}, {0, 0}},
             {{M, M, M, M >> 1}, {0, 1ull << 63}, {M, M}, {M, M >> 1}},  // shift 0: 2^127
             {{M, M, M - 1, M}, {M, M}, {M, M}, {M - 1, M}},          // largest divisor and dividend
             {{123, 0, 0, 0}, {1, 0}, {123, 0}, {0, 0}},
         }) {
        check_division(c.u, c.v);
        W2 q, r;
        zp::div42(c.u.data(), c.v.data(), q.data(), r.data());
        EXPECT_EQ(q, c.q);
        EXPECT_EQ(r, c.r);
    }
}

// Divisions in which a quotient digit estimate survives the refinement and the divisor has to
// be added back (three- and four-digit divisors; a two-digit one never needs it).
TEST(WideDivision, AddBackCases) {
    struct Case {
        W4 u;
        W2 v;
    };
    for (const Case& c : std::vector<Case>{
             {{3, 0x80000000, 0, 0}, {1, 0x20000000}},
             {{0, 0xc, 0, 0}, {1, 3}},
             {{0, 0x3c6, 0, 0}, {4, 0xa1}},
             {{0, 0x5b0ec7187a, 0, 0}, {1, 0xf2d212ebf}},
             {{0, 0, 0x6c129af0, 0}, {0x8000, 0xd82535e}},
             {{0, 0, 0x1837b194ea9fe626, 0}, {0x80000000000, 0x40948437c6ffbb1}},
             {{0, 0, 0x12256a4768ef91, 0}, {0x40, 0x3a115417b631d}},
             {{0, 0, 0x6edaa47d34f12251, 0}, {0x40000000, 0x162bba7f70fd06dd}},
             {{0, 0x182142a5ae3967e, 0, 0}, {0x400, 0xc10a152d71cb3f}},
             {{0, 0x9fdf4c2a00000000, 7, 0}, {0x80000, 0x3cfefa615}},
             {{0, 0x840d1efc00000000, 0x5ca6749e, 0}, {0x8000000, 0x2e533a4f42068f7e}},
         })
        check_division(c.u, c.v);
    // The same shape at random: u a small multiple of the divisor's high part, so the estimate
    // from the top digits ignores the low part that makes the true digit smaller.
    Rng rng;
    for (int i = 0; i < 3000; ++i) {
        const u64 v1 = (rng.next() >> rng.below(62)) | 1;
        const u64 v0 = rng.below(3) << rng.below(64);
        const u128 p = static_cast<u128>(v1) * (1 + rng.below(8)) << (32 * rng.below(3));
        W4 u{0, static_cast<u64>(p), static_cast<u64>(p >> 64), 0};
        if (to128(W2{u[2], u[3]}) >= to128(W2{v0, v1})) continue;
        check_division(u, W2{v0, v1});
    }
}

TEST(WideDivision, RandomOverDivisorSizes) {
    Rng rng;
    for (int i = 0; i < 40000; ++i) {
        const W2 v = from128(random_divisor(rng));
        check_division(dividend_below(rng, v), v);
        if (HasFailure()) return;
    }
}

// Top divisor digit with its top bit already set, for two-, three- and four-digit divisors.
TEST(WideDivision, NormalisationShiftZero) {
    Rng rng;
    for (int i = 0; i < 6000; ++i) {
        const unsigned top = 63 + 32 * static_cast<unsigned>(rng.below(3));  // bit 63, 95 or 127
        const u128 v = (static_cast<u128>(1) << top) | (to128(edgy2(rng)) & ((static_cast<u128>(1) << top) - 1));
        const W2 vw = from128(v);
        check_division(dividend_below(rng, vw), vw);
        check_division(W4{M, M, vw[0] - 1, vw[1] - (vw[0] == 0)}, vw);
        if (HasFailure()) return;
    }
}

// The largest dividend the contract allows, v * 2^128 - 1, for divisors of every size.
TEST(WideDivision, UpperEndOfContract) {
    Rng rng;
    std::vector<u128> divisors = {1, 2, 3, M, static_cast<u128>(1) << 64, (static_cast<u128>(1) << 64) + 1,
                                  (static_cast<u128>(1) << 96) + 1, static_cast<u128>(1) << 127, ~static_cast<u128>(0)};
    for (int i = 0; i < 2000; ++i) divisors.push_back(random_divisor(rng));
    for (const u128 v : divisors) {
        const W2 hi = from128(v - 1), vw = from128(v);
        check_division(W4{M, M, hi[0], hi[1]}, vw);
        check_division(W4{0, 0, hi[0], hi[1]}, vw);
        check_division(W4{vw[0], vw[1], 0, 0}, vw);  // exactly v: quotient 1
        if (HasFailure()) return;
    }
}

// Outputs are written only after every input is read.
TEST(WideDivision, OutputsMayOverlapInputs) {
    Rng rng;
    for (int i = 0; i < 5000; ++i) {
        W2 v = from128(random_divisor(rng, 2));
        W4 u = dividend_below(rng, v);
        const RefDivision ref = ref_divmod(u, v);
        const W4 expect{ref.q[0], ref.q[1], ref.r[0], ref.r[1]};
        W4 x = u;
        div256i(x.data(), to128(v), x.data(), x.data() + 2);  // q, r over u in place
        ASSERT_EQ(x, expect);
        x = u;
        div256i(x.data(), to128(v), x.data() + 2, x.data());  // q and r swapped over u
        ASSERT_EQ(x, (W4{ref.r[0], ref.r[1], ref.q[0], ref.q[1]}));
        // the divisor as the dividend's low half: div256(x, x) needs (x3, x2) < (x1, x0)
        x = {v[0], v[1], u[2], u[3]};
        const RefDivision self = ref_divmod(x, v);
        div256(x.data(), x.data());
        ASSERT_EQ(x, (W4{self.q[0], self.q[1], self.r[0], self.r[1]}));
        // internal routine with the remainder over the divisor
        W2 q, vr = v;
        zp::div42(u.data(), vr.data(), q.data(), vr.data());
        ASSERT_EQ(vr, ref.r);
    }
    Guarded g4(4, 1), g2(2, 1);
    div256(reinterpret_cast<u64*>(g4.data()), W2{3, 5}.data());
    div128(reinterpret_cast<u64*>(g2.data()), 7);
    EXPECT_TRUE(g4.check());
    EXPECT_TRUE(g2.check());
}

TEST(ModularProducts, Mulmod64AgreesWithMul64s) {
    Rng rng;
    EXPECT_EQ(mulmod64(M, 2, 3), 0u);
    EXPECT_EQ(mulmod64(M, M, M), 0u);
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        EXPECT_EQ(mulmod64(P - 1, P - 1, P), 1u);
        for (int i = 0; i < 5000; ++i) {
            const u64 a = i % 2 ? rng.next() : rng.below(P), b = rng.below(P);
            ASSERT_EQ(mulmod64(a, b, P), mul64s(a, b, P));
            ASSERT_EQ(mulmod64(a, b, P), static_cast<u64>(static_cast<u128>(a) * b % P));
        }
    }
    for (int i = 0; i < 20000; ++i) {  // any nonzero modulus, including the top bit set
        const u64 m = edgy_word(rng) | 1, a = edgy_word(rng) % m, b = edgy_word(rng);
        ASSERT_EQ(mulmod64(a, b, m), static_cast<u64>(static_cast<u128>(a) * b % m));
    }
}

TEST(ModularProducts, Mulmod128AgainstGmp) {
    Rng rng;
    for (int i = 0; i < 30000; ++i) {
        const u128 m = random_divisor(rng);
        const W2 mw = from128(m);
        const W2 a = from128(below128(rng, m));
        const W2 b = i % 3 ? edgy2(rng) : from128(below128(rng, m));  // b need not be below m
        const RefDivision ref = ref_divmod(ref_mul4(a, b), mw);
        W2 z{7, 7};
        mulmod128(z.data(), a.data(), b.data(), mw.data());
        ASSERT_EQ(z, ref.r) << "i = " << i;
        ASSERT_EQ(from128(mulmod128i(to128(a), to128(b), m)), ref.r);
        ASSERT_EQ(from128(mulmod128i(to128(b), to128(a), m)), ref.r);
        // z over an operand
        W2 za = a;
        mulmod128(za.data(), za.data(), b.data(), mw.data());
        ASSERT_EQ(za, ref.r);
        W2 zb = b;
        mulmod128(zb.data(), a.data(), zb.data(), mw.data());
        ASSERT_EQ(zb, ref.r);
        W2 zm = mw;
        mulmod128(zm.data(), a.data(), b.data(), zm.data());
        ASSERT_EQ(zm, ref.r);
        W2 sq = a;
        mulmod128(sq.data(), sq.data(), sq.data(), mw.data());
        ASSERT_EQ(sq, ref_divmod(ref_mul4(a, a), mw).r);
    }
}

TEST(ModularProducts, Mulmod128Edges) {
    Rng rng;
    std::vector<u128> moduli = {2, 3, M, static_cast<u128>(1) << 64, (static_cast<u128>(1) << 64) + 1,
                                static_cast<u128>(1) << 127, ~static_cast<u128>(0)};
    for (int i = 0; i < 200; ++i) moduli.push_back(random_divisor(rng, 2));
    for (const u128 m : moduli) {
        const W2 mw = from128(m), mm1 = from128(m - 1), top{M, M};
        W2 z;
        mulmod128(z.data(), mm1.data(), mm1.data(), mw.data());
        EXPECT_EQ(z, (W2{1, 0}));
        EXPECT_EQ(mulmod128i(m - 1, m - 1, m), 1u);
        // the largest product the contract allows with a < m: (m - 1) * (2^128 - 1)
        mulmod128(z.data(), mm1.data(), top.data(), mw.data());
        EXPECT_EQ(z, ref_divmod(ref_mul4(mm1, top), mw).r);
        mulmod128(z.data(), W2{0, 0}.data(), top.data(), mw.data());
        EXPECT_EQ(z, (W2{0, 0}));
    }
    EXPECT_EQ(mulmod128i(5, 7, 1), 0u);
}

}  // namespace
