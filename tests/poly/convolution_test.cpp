// Convolution kernels: one convolution sum over a chosen index range, and a product added into a
// polynomial. Checked against the slow exact sums at both sides of the unfolded threshold and at
// every prime class, with every remainder of the unrolled loops, sums long enough that the high
// word passes p, guard words around outputs, and the aliasing the contracts allow.
#include <gtest/gtest.h>

#include <algorithm>

#include "field/accumulators.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// sum a[i]*b[k-i], i = lo..hi, mod p.
i64 ref_convolution(const i64* a, const i64* b, i64 lo, i64 hi, i64 k, i64 p) {
    std::vector<std::pair<i64, i64>> terms;
    for (i64 i = lo; i <= hi; ++i) terms.emplace_back(a[i], b[k - i]);
    return ref_sum_mod(terms, p);
}

// Inputs of n coefficients: random residues, or every coefficient p - 1 (the largest sums).
Poly operand(Rng& rng, std::size_t n, i64 p, bool all_max_input) {
    return all_max_input ? Poly(n, p - 1) : rng.residues(n, p);
}

// The largest number of products (p-1)^2 whose sum stays below 2^128 (saturated at 2^20).
i64 max_unfolded_terms(i64 p) {
    const u128 sq = static_cast<u128>(static_cast<u64>(p - 1)) * static_cast<u64>(p - 1);
    if (sq == 0) return i64{1} << 20;
    const u128 n = ~u128{0} / sq;
    return n > (u128{1} << 20) ? i64{1} << 20 : static_cast<i64>(n);
}

// Term counts: every remainder of the three- and four-fold unrolled loops, a few thousand, and
// (p near 2^50, all p - 1) enough products that the high word of the unfolded sum passes p.
const std::vector<i64> kCounts = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 2999, 3000, 3001, 4099};
constexpr i64 kHighWordPastP = 20000;  // 20000*(2^50)^2 / 2^64 > 2^50

// The coefficient of x^k of a product, with the index range a caller of a product loop passes,
// at the two primes next to the threshold. The operands sit inside longer arrays whose other
// entries are random, so a read outside A[lo..hi] or B[k-hi..k-lo] changes the result.
TEST(Convolution, BothSidesOfTheUnfoldedThreshold) {
    Rng rng;
    for (i64 p : {kP50Down, kP50Up}) {
        std::vector<i64> counts = kCounts;
        counts.push_back(kHighWordPastP);
        for (i64 n : counts) {
            for (bool all_max_input : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " terms=" << n << (all_max_input ? " all p-1" : " random"));
                const i64 lo = 1 + static_cast<i64>(rng.below(5)), hi = lo + n - 1;
                Poly a = rng.residues(static_cast<std::size_t>(hi + 1 + rng.below(5)), p);
                const i64 k = hi + static_cast<i64>(rng.below(5));  // B[k-hi..k-lo] inside B[0..k]
                Poly b = rng.residues(static_cast<std::size_t>(k + 1 + rng.below(5)), p);
                if (all_max_input) {
                    std::fill(a.begin() + lo, a.begin() + hi + 1, p - 1);
                    std::fill(b.begin() + (k - hi), b.begin() + (k - lo) + 1, p - 1);
                }
                const Poly a0 = a, b0 = b;
                const u64 got = convol64s(a.data(), b.data(), static_cast<int>(lo), hi, k, static_cast<u64>(p));
                EXPECT_EQ(got, static_cast<u64>(ref_convolution(a.data(), b.data(), lo, hi, k, p)));
                EXPECT_EQ(a, a0);  // nothing written
                EXPECT_EQ(b, b0);
            }
        }
    }
}

// Every prime class, random index ranges of every short count and a few long ones, random and
// all p - 1 inputs.
TEST(Convolution, EveryPrimeClass) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (i64 n : kCounts) {
            for (bool all_max_input : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " terms=" << n << (all_max_input ? " all p-1" : " random"));
                const Poly a = operand(rng, static_cast<std::size_t>(n) + 3, p, all_max_input);
                const Poly b = operand(rng, static_cast<std::size_t>(n) + 3, p, all_max_input);
                const i64 lo = static_cast<i64>(rng.below(4)), hi = lo + n - 1;
                const i64 k = hi + static_cast<i64>(rng.below(static_cast<u64>(b.size() - static_cast<std::size_t>(n) + 1)));
                ASSERT_LT(k - lo, static_cast<i64>(b.size()));
                EXPECT_EQ(convol64s(a.data(), b.data(), static_cast<int>(lo), hi, k, static_cast<u64>(p)),
                          static_cast<u64>(ref_convolution(a.data(), b.data(), lo, hi, k, p)));
            }
        }
    }
}

// The coefficients of a full product, each with the range max(0, k - dB)..min(k, dA), equal the
// schoolbook product; A = B (a square) is allowed since nothing is written.
TEST(Convolution, CoefficientsOfAProduct) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (auto [da, db] : test_degree_pairs()) {
            if (da < 0 || db < 0) continue;
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly ab = ref_mul(a, b, p), aa = ref_mul(a, a, p);
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
            for (int k = 0; k <= da + db; ++k) {
                const int lo = std::max(0, k - db);
                const i64 hi = std::min(k, da);
                ASSERT_EQ(convol64s(a.data(), b.data(), lo, hi, k, static_cast<u64>(p)), static_cast<u64>(ab[static_cast<std::size_t>(k)])) << "k=" << k;
            }
            for (int k = 0; k <= 2 * da; ++k) {
                const int lo = std::max(0, k - da);
                const i64 hi = std::min(k, da);
                ASSERT_EQ(convol64s(a.data(), a.data(), lo, hi, k, static_cast<u64>(p)), static_cast<u64>(aa[static_cast<std::size_t>(k)])) << "square k=" << k;
            }
        }
    }
}

TEST(Convolution, EmptyAndSingleRanges) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        // hi < lo: the empty sum, nothing read (even through null arrays).
        EXPECT_EQ(convol64s(nullptr, nullptr, 5, 4, 9, P), 0u) << p;
        EXPECT_EQ(convol64s(nullptr, nullptr, 0, -1, 0, P), 0u) << p;
        EXPECT_EQ(convol64s(nullptr, nullptr, 3, -7, 2, P), 0u) << p;
        // hi = lo: the one product.
        const Poly a = rng.residues(8, p), b = rng.residues(8, p);
        for (int lo = 0; lo < 8; ++lo)
            for (i64 k = lo; k < lo + 8; ++k)
                EXPECT_EQ(convol64s(a.data(), b.data(), lo, lo, k, P), static_cast<u64>(ref_mulmod(static_cast<u64>(a[lo]), static_cast<u64>(b[k - lo]), P)))
                    << "p=" << p << " lo=" << lo << " k=" << k;
        EXPECT_EQ(convol64s(a.data(), b.data(), 0, 0, 0, P), static_cast<u64>(ref_mulmod(static_cast<u64>(a[0]), static_cast<u64>(b[0]), P)));
        const Poly m(1, p - 1);
        EXPECT_EQ(convol64s(m.data(), m.data(), 0, 0, 0, P), 1 % P) << p;  // (p-1)^2 = 1 mod p
    }
}

// A range given with a negative lo on pointers into the middle of arrays reads A[lo..hi] and
// B[k-hi..k-lo] as stated.
TEST(Convolution, NegativeLowIndex) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP50Up, kP63}) {
        const Poly a = rng.residues(40, p), b = rng.residues(40, p);
        const i64* A = a.data() + 20;
        const i64* B = b.data() + 5;
        for (int lo = -20; lo <= 0; lo += 3)
            for (i64 hi = lo; hi < lo + 14; ++hi) {
                const i64 k = hi + 3;  // B[k-hi..k-lo] = B[3..k-lo], k - lo <= 16
                EXPECT_EQ(convol64s(A, B, lo, hi, k, static_cast<u64>(p)), static_cast<u64>(ref_convolution(A, B, lo, hi, k, p)))
                    << "p=" << p << " lo=" << lo << " hi=" << hi;
            }
    }
}

// The three-product step of the unfolded loop on full 64-bit words, the carries from the low
// word included: the same 128-bit sum (modulo 2^128) as three separate products.
TEST(Convolution, ThreeProductStep) {
    Rng rng;
    for (int round = 0; round < 2000; ++round) {
        const u64 w[6] = {rng.next(), rng.next(), rng.next(), rng.next(), rng.next(), rng.next()};
        const u64 m = round % 2 ? ~u64{0} : rng.next();  // every word all ones in odd rounds
        const u64 x[6] = {w[0] | m, w[1] | m, w[2] | m, w[3] | m, w[4] | m, w[5] | m};
        const u128 start = (static_cast<u128>(rng.next()) << 64) | rng.next();
        zp::UnfoldedAcc a{start};
        a.add3(x[0], x[1], x[2], x[3], x[4], x[5]);
        const u128 want = start + static_cast<u128>(x[0]) * x[1] + static_cast<u128>(x[2]) * x[3] + static_cast<u128>(x[4]) * x[5];
        ASSERT_TRUE(a.v == want) << "round " << round;
    }
}

// ---- fastPolyMult -------------------------------------------------------------------------

std::size_t room(int d) { return d < 0 ? 0 : static_cast<std::size_t>(d) + 1; }

// Every prime class with the degree pairs whose sums stay below 2^128 unfolded: all of them below
// the threshold, the short ones above (four terms at 2^63 - 25). C starts at zero and at a random
// D; A = B as well. Guard words around C.
TEST(FastPolyMult, AddsTheProductIntoC) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const i64 max_terms = max_unfolded_terms(p);
        for (auto [da, db] : test_degree_pairs()) {
            if (std::min(da, db) + 1 > max_terms) continue;
            for (bool all_max_input : {false, true}) {
                const Poly a = all_max_input ? all_max(da, p) : random_poly(rng, da, p);
                const Poly b = all_max_input ? all_max(db, p) : random_poly(rng, db, p);
                const std::size_t n = room(da + db);
                const Poly ab = ref_mul(a, b, p);
                for (int start = 0; start < 3; ++start) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << (all_max_input ? " all p-1" : " random")
                                                    << " C " << (start == 0 ? "zero" : start == 1 ? "random" : "p-1"));
                    const Poly d = start == 0 ? Poly(n, 0) : start == 1 ? rng.residues(n, p) : Poly(n, p - 1);
                    Guarded c(n);
                    for (std::size_t i = 0; i < n; ++i) c[i] = d[i];
                    EXPECT_EQ(fastPolyMult(a.data(), b.data(), c.data(), da, db, static_cast<u64>(p)), 0);
                    Poly want = d;  // D + A*B; every sum empty (D unchanged) when a factor is zero
                    for (std::size_t i = 0; i < ab.size(); ++i) want[i] = ref_addmod(d[i], ab[i], p);
                    ASSERT_EQ(c.values(), want);
                }
            }
        }
    }
}

// Factors above every level's Karatsuba and transform crossovers (the fused product of the
// chooser), C random: the same D + A*B.
TEST(FastPolyMult, LongFactorsTakeTheFusedProduct) {
    Rng rng;
    for (i64 p : {kP31, kP50Down})
        for (auto [da, db] : std::vector<std::pair<int, int>>{{600, 600}, {1500, 700}, {700, 1500}}) {
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p), ab = ref_mul(a, b, p);
            const std::size_t n = room(da + db);
            const Poly d = rng.residues(n, p);
            Guarded c(n);
            for (std::size_t i = 0; i < n; ++i) c[i] = d[i];
            EXPECT_EQ(fastPolyMult(a.data(), b.data(), c.data(), da, db, static_cast<u64>(p)), 0);
            Poly want = d;
            for (std::size_t i = 0; i < n; ++i) want[i] = ref_addmod(d[i], ab[i], p);
            EXPECT_EQ(c.values(), want) << "p=" << p << " dA=" << da << " dB=" << db;
        }
}

// A = B: the square added into C.
TEST(FastPolyMult, SameOperandTwice) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int d : test_degrees()) {
            if (d + 1 > max_unfolded_terms(p) || d < 0) continue;
            const Poly a = random_poly(rng, d, p), aa = ref_mul(a, a, p);
            const Poly start = rng.residues(aa.size(), p);
            Guarded c(aa.size());
            for (std::size_t i = 0; i < aa.size(); ++i) c[i] = start[i];
            EXPECT_EQ(fastPolyMult(a.data(), a.data(), c.data(), d, d, static_cast<u64>(p)), 0);
            for (std::size_t i = 0; i < aa.size(); ++i) ASSERT_EQ(c[i], ref_addmod(start[i], aa[i], p)) << "p=" << p << " d=" << d << " i=" << i;
        }
    }
}

// Below the threshold, from zero it gives what polmul64s gives, and from C what polfma64s gives.
TEST(FastPolyMult, AgreesWithTheFoldedProducts) {
    Rng rng;
    for (i64 p : prime_classes()) {
        if (p > (i64{1} << 50) - 1) continue;  // the unfolded threshold
        const u64 P = static_cast<u64>(p);
        for (auto [da, db] : test_degree_pairs()) {
            if (da < 0 || db < 0) continue;
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const std::size_t n = room(da + db);
            Poly prod(n), fast(n, 0);
            polmul64s(a.data(), b.data(), prod.data(), da, db, P);
            fastPolyMult(a.data(), b.data(), fast.data(), da, db, P);
            ASSERT_EQ(fast, prod) << "p=" << p << " dA=" << da << " dB=" << db;
            Poly fma = rng.residues(n, p), fast2 = fma;
            polfma64s(a.data(), b.data(), fma.data(), da, db, da + db, P);
            fastPolyMult(a.data(), b.data(), fast2.data(), da, db, P);
            ASSERT_EQ(fast2, fma) << "p=" << p << " dA=" << da << " dB=" << db;
        }
    }
}

// Negative degrees: with dA + dB < 0 nothing is written; with one factor -1 and dA + dB >= 0
// every sum is empty and C[0..dA+dB] keeps its values. Always 0; no operand is read.
TEST(FastPolyMult, ZeroFactors) {
    Rng rng;
    const Poly b = rng.residues(10, kP50Down);
    struct Case {
        int da, db;
    };
    for (Case cs : {Case{-1, -1}, Case{-1, 0}, Case{0, -1}, Case{-5, 3}}) {
        Guarded c(4);  // guard fill: any write shows
        EXPECT_EQ(fastPolyMult(nullptr, nullptr, c.data(), cs.da, cs.db, static_cast<u64>(kP50Down)), 0) << cs.da << " " << cs.db;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(c[i], Guarded::kGuard) << cs.da << " " << cs.db;
    }
    for (i64 p : prime_classes()) {
        for (Case cs : {Case{-1, 1}, Case{-1, 9}, Case{1, -1}, Case{9, -1}}) {
            const std::size_t n = room(cs.da + cs.db);
            const Poly d = rng.residues(n, p), x = rng.residues(10, p);
            Guarded c(n);
            for (std::size_t i = 0; i < n; ++i) c[i] = d[i];
            const i64* A = cs.da < 0 ? nullptr : x.data();
            const i64* B = cs.db < 0 ? nullptr : x.data();
            EXPECT_EQ(fastPolyMult(A, B, c.data(), cs.da, cs.db, static_cast<u64>(p)), 0);
            EXPECT_EQ(c.values(), d) << "p=" << p << " dA=" << cs.da << " dB=" << cs.db;
        }
    }
}

}  // namespace
