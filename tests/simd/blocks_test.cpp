// The vector blocks of product coefficients (several coefficients per pass, A[i] broadcast)
// through the product routines: every prime class, shapes at and around the block thresholds,
// unbalanced factors (blocks made mostly of edges), the in-place forms, the fused product that
// runs its blocks upward, the square's blocks of cross terms, the quotient and remainder blocks
// of the divisions, and sums long enough to flush the FMA lanes.
#include <gtest/gtest.h>

#include "field/modulus.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "simd/simd_support.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

const std::vector<std::pair<int, int>> kShapes = {{14, 14},   {15, 15},   {15, 40},   {40, 15},   {16, 16},
                                                  {17, 300},  {300, 17},  {30, 30},   {31, 31},   {31, 64},
                                                  {64, 31},   {32, 32},   {100, 101}, {254, 254}, {255, 255},
                                                  {255, 400}, {256, 256}, {512, 300}};

TEST(ProductBlocks, MatchSchoolbookInEveryForm) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [da, db] : kShapes) {
            for (int kind = 0; kind < 2; ++kind) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " kind " << kind);
                const Poly a = kind ? all_max(da, p) : random_poly(rng, da, p);
                const Poly b = kind ? all_max(db, p) : random_poly(rng, db, p);
                const Poly want = ref_mul(a, b, p);
                Poly c(want.size());
                EXPECT_EQ(zp::poly_mul(a.data(), b.data(), c.data(), da, db, M), da + db);
                EXPECT_EQ(c, want);
                Poly e(want.size());
                zp::poly_mul_each_reduced(a.data(), b.data(), e.data(), da, db, M);
                EXPECT_EQ(e, want);
                // Over either factor, and the square over its factor.
                Poly ca = a, cb = b;
                ca.resize(want.size());
                cb.resize(want.size());
                zp::poly_mul(ca.data(), b.data(), ca.data(), da, db, M);
                zp::poly_mul(a.data(), cb.data(), cb.data(), da, db, M);
                EXPECT_EQ(ca, want);
                EXPECT_EQ(cb, want);
                Poly sq = a;
                sq.resize(2 * a.size() - 1);
                zp::poly_mul(sq.data(), sq.data(), sq.data(), da, da, M);
                EXPECT_EQ(sq, ref_mul(a, a, p));
                // Fused, C of degree db (shorter than the product) and of degree da + db + 5.
                for (int dc : {db, da + db + 5}) {
                    const Poly d = random_poly(rng, dc, p);
                    Poly f = d;
                    f.resize(std::max(d.size(), want.size()), 0);
                    zp::poly_mul_add(a.data(), b.data(), f.data(), da, db, dc, M);
                    EXPECT_EQ(f, ref_add(d, want, p));
                }
            }
        }
    }
}

TEST(ProductBlocks, SquareBlocksMatchSchoolbook) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int d : {14, 15, 16, 17, 30, 31, 32, 33, 100, 254, 255, 256, 400}) {
            for (int kind = 0; kind < 2; ++kind) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d << " kind " << kind);
                const Poly a = kind ? all_max(d, p) : random_poly(rng, d, p);
                const Poly want = ref_mul(a, a, p);
                Poly b(want.size());
                EXPECT_EQ(zp::poly_sqr(a.data(), b.data(), d, M), 2 * d);
                EXPECT_EQ(b, want);
                Poly in = a;  // B = A
                in.resize(want.size());
                zp::poly_sqr(in.data(), in.data(), d, M);
                EXPECT_EQ(in, want);
            }
        }
    }
}

// Remainder coefficients by blocks of Q*B: quotient and divisor lengths around the threshold,
// monic and general divisors, both divisions.
// The remainder blocks, and from a few hundred terms the quotient blocks (whole blocks from the
// top, a partial rest below them; a unit or other leading coefficient).
TEST(ProductBlocks, DivisionBlocksMatchSchoolbook) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    const std::vector<std::pair<int, int>> shapes = {{30, 15},   {31, 16},   {32, 17},   {40, 24},  {47, 16},
                                                     {63, 32},   {64, 33},   {200, 100}, {300, 40}, {300, 280},
                                                     {600, 300}, {767, 383}, {800, 400}, {1300, 500}, {1500, 1100}};
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [da, db] : shapes) {
            for (int kind = 0; kind < 3; ++kind) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " kind " << kind);
                const Poly a = kind == 1 ? all_max(da, p) : random_poly(rng, da, p);
                Poly b = kind == 1 ? all_max(db, p) : random_poly(rng, db, p);
                if (kind == 2) b.back() = 1;  // monic
                const auto [q, r] = ref_divrem(a, b, p);
                Poly x = a, y = a;
                const int dr = static_cast<int>(zp::poly_divrem(x.data(), b.data(), da, db, M));
                zp::poly_divrem_each_reduced(y.data(), b.data(), da, db, M);
                EXPECT_EQ(Poly(x.begin(), x.begin() + db), r);
                EXPECT_EQ(Poly(x.begin() + db, x.end()), q);
                EXPECT_EQ(dr, exact_deg(r));
                EXPECT_EQ(y, x);
            }
        }
    }
}

// More than 2^11 terms per coefficient: the FMA lanes are flushed in the middle of a block.
TEST(ProductBlocks, LongSumsBelowTwoToFifty) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : {kP31Up, kP50Down}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly a = all_max(2600, p), b = random_poly(rng, 2200, p);
        Poly c(a.size() + b.size() - 1);
        zp::poly_mul(a.data(), b.data(), c.data(), 2600, 2200, M);
        EXPECT_EQ(c, ref_mul(a, b, p)) << p;
    }
}

}  // namespace

namespace {

// A residue v below p whose square is just below an odd multiple of 2^50, so that every split
// product v*v = m*2^51 + e has e close to +2^50: the largest one-signed drift of the lane sums.
i64 drifting_residue(i64 p) {
    for (i64 v = p - 1;; --v) {
        const u64 r = static_cast<u64>(static_cast<u128>(v) * static_cast<u64>(v) & ((u128{1} << 51) - 1));
        if (r < (u64{1} << 50) && r > (u64{1} << 50) - (u64{1} << 44)) return v;
    }
}

// Constant factors with more than 2^13 terms per coefficient: without the flushes of the FMA
// lanes (every 2^11 terms per lane) their e sums would leave a signed word. Coefficient k of
// (v + v x + ... + v x^d)^2 is v^2 (min(k, 2d - k) + 1).
TEST(ProductBlocks, FmaLanesFlushedOnLongConstantSums) {
    ZPT_REQUIRE_AVX2();
    const i64 p = kP50Down;
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    const i64 v = drifting_residue(p);
    const int d = 9000;
    const Poly a(d + 1, v);
    Poly c(2 * d + 1);
    zp::poly_mul(a.data(), a.data(), c.data(), d, d, M);
    const u64 sq = static_cast<u64>(static_cast<u128>(v) * static_cast<u64>(v) % P);
    for (int k = 0; k <= 2 * d; ++k) {
        const u64 count = static_cast<u64>(std::min(k, 2 * d - k) + 1);
        const u64 want = static_cast<u64>(static_cast<u128>(sq) * count % P);
        ASSERT_EQ(static_cast<u64>(c[static_cast<std::size_t>(k)]), want) << k;
    }
    // The single-sum kernel over as many terms.
    const u64 want = static_cast<u64>(static_cast<u128>(sq) * static_cast<u64>(d + 1) % P);
    EXPECT_EQ(zp::avx2::fma_sum<1>(a.data(), a.data(), d + 1, P).reduce(P, M.R), want);
    EXPECT_EQ(zp::avx2::fma_sum<-1>(a.data(), a.data() + d, d + 1, P).reduce(P, M.R), want);
}

}  // namespace
