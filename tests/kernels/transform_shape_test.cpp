// The transform engine's shapes at its longest transform: where the short factor fills more than
// half of it the overlap-add blocks shrink, and the engine declines every shape that costs more
// than Karatsuba's halves handed back to it. The decision checked at the engine's limit and at a
// short one by its cost estimates (no timing), and the products run at a short limit by the same
// rule (the longest transform a parameter), against the classical loops.
#include <gtest/gtest.h>

#include <vector>

#include "field/modulus.hpp"
#include "kernels/transform/transform.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_product.hpp"
#include "poly/multiply.hpp"
#include "kernels/transform/ntt_product.hpp"
#include "poly/peeled_product.hpp"
#include "simd/cpu.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

using zp::detail::NttShape;

// The estimate of the product of na >= nb coefficients by one transform of the least length
// 2^k or 3*2^k at or above it, as if there were no longest transform: what n log n costs.
double unbounded_cost(i64 na, i64 nb, u64 p) {
    const i64 n = na + nb - 1;
    i64 L = 1;
    while (L < n) L <<= 1;
    const bool three = L >= 4 && 3 * (L >> 2) >= n;
    if (three) L = 3 * (L >> 2);
    return zp::detail::ntt_primes(nb, p) * 3 * zp::detail::ntt_cost(L, three);
}

// Every shape the engine takes at the longest transform max and around it, over the short
// factor's length from max/4 to 2*max + 2 and long factors of 1 to 8 times it: the shape fits
// (blocks cover the long factor, none wraps), costs no more than the road of Karatsuba's halves
// where the blocks are shorter than the short factor, and declines only where that road is
// cheaper. The cost of the cheaper road stays within a few times the cost of one transform of
// the whole product: 3.5 while the short factor fits the transforms (before, a short factor of
// max - 1 coefficients cost blocks of two coefficients, hundreds of times more), 5 up to twice
// that (beyond it the halves' halves go to the transforms).
TEST(TransformShape, DeclinesTheBlockedShapesKaratsubaBeats) {
    for (i64 max : {i64{1} << 11, i64{3} << 10, zp::ntt::kMax}) {
        for (i64 p : {i64{2}, kP31, kP50Down, kP63}) {
            const u64 q = static_cast<u64>(p);
            const i64 step = max / 512;
            for (i64 nb = max / 4; nb <= 2 * max + 2; nb += nb < max - 4 || nb > max + 4 ? step : 1) {
                for (i64 na : {nb, nb + 1, 2 * nb - 1, 3 * nb + 5, 8 * nb}) {
                    SCOPED_TRACE(testing::Message() << "max=" << max << " p=" << p << " " << na << "x" << nb);
                    const NttShape s = zp::detail::ntt_shape(na, nb, false, q, max);
                    const NttShape best = zp::detail::ntt_best_shape(na, nb, false, q, max);
                    const double split = zp::detail::ntt_split_cost(na, nb, q, max);
                    if (s.L != 0) {
                        ASSERT_LE(s.L, max);
                        ASSERT_GE(s.block, 1);
                        ASSERT_LE(s.block + nb - 1, s.L);
                        ASSERT_GE(s.block * s.blocks, na);
                        ASSERT_LT(s.block * (s.blocks - 1), na);
                        if (2 * nb - 1 > max) {
                            ASSERT_LE(s.cost, split);
                        }
                    } else if (best.L != 0) {
                        ASSERT_GT(best.cost, split);
                    } else {
                        ASSERT_GT(nb, max);
                    }
                    const double road = zp::detail::ntt_road_cost(na, nb, q, max);
                    ASSERT_LE(road, (nb <= max ? 3.5 : 5.0) * unbounded_cost(na, nb, q));
                    if (s.L != 0) {
                        ASSERT_EQ(road, s.cost);
                    }
                }
            }
            // Squares are one transform and never decline.
            for (i64 n : {max / 2, max / 2 + 1}) {
                const NttShape s = zp::detail::ntt_shape(n, n, true, q, max);
                EXPECT_EQ(s.L != 0, 2 * n - 1 <= max);
                if (s.L != 0) {
                    EXPECT_EQ(s.blocks, 1);
                }
            }
        }
    }
}

// At the engine's own limit (kMax = 3*2^25 points): the sizes whose blocks had exploded (a short
// factor from 0.89 of the longest transform to past it) go to Karatsuba's halves, kMax/2 by kMax/2
// stays one transform, and a long factor against one of half the longest transform goes in
// blocks as below it.
TEST(TransformShape, TheSizesAtTheEnginesLimit) {
    constexpr i64 kMax = zp::ntt::kMax;
    static_assert(kMax == i64{3} << 25);
    for (i64 p : {kP31, kP63}) {
        const u64 q = static_cast<u64>(p);
        const NttShape one = zp::detail::ntt_shape(kMax / 2, kMax / 2, false, q);
        EXPECT_EQ(one.L, kMax);
        EXPECT_EQ(one.blocks, 1);
        const NttShape two = zp::detail::ntt_shape(i64{1} << 24, i64{1} << 24, false, q);
        EXPECT_EQ(two.L, i64{1} << 25);
        EXPECT_EQ(two.blocks, 1);
        for (i64 n : {kMax / 1000 * 894, kMax / 10000 * 9835, kMax / 10000 * 9954, kMax - 1, kMax, kMax + 1}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            EXPECT_EQ(zp::detail::ntt_shape(n, n, false, q).L, 0);
            EXPECT_EQ(zp::detail::ntt_shape(3 * n, n, false, q).L, 0);
            EXPECT_LE(zp::detail::ntt_road_cost(n, n, q, 0), 3.5 * unbounded_cost(n, n, q));
        }
        // A long factor a little past the short one: Karatsuba's chunk and a thin last chunk by
        // the transforms, not two chunk products.
        const i64 n = kMax / 10000 * 9835;
        EXPECT_LT(zp::detail::ntt_split_cost(n + 1000, n, q, 0), 1.25 * zp::detail::ntt_road_cost(n, n, q, 0));
        // A long factor against a short one of half the longest transform: blocks as before.
        const NttShape half = zp::detail::ntt_shape(4 * kMax, kMax / 2, false, q);
        EXPECT_EQ(half.L, kMax);
        EXPECT_EQ(half.blocks, 8);
    }
}

struct Shape {
    i64 na, nb;
};

// The products near a short longest transform (2^11 points), by every road that names it: the
// engine (which runs where its shape is taken, and declines exactly where ntt_shape does), the
// fused engine, the peeled road, and the choosers of products and fused products, which take
// Karatsuba's halves where the engine declines. The shapes scaled from the engine's limit (3e7,
// 3.3e7, 3.34e7, 2^25 - 1, 2^25, 2^25 + 1, 2^25 + 100 of 2^25), unbalanced ones and twice the
// limit, and long factors a little past a multiple of the short one (Karatsuba's last chunk by
// the transforms unpadded); at every level with transforms, against the classical loops.
TEST(TransformShape, ProductsAtAShortLimitMatchTheClassicalLoops) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx2) GTEST_SKIP() << "no transforms at this level";
    constexpr i64 kLimit = i64{1} << 11;
    const std::vector<Shape> shapes{{1024, 1024}, {1025, 1025}, {1300, 1100}, {1831, 1831}, {2014, 2014},
                                    {2039, 2039}, {2047, 2047}, {2048, 2048}, {2049, 2049}, {2054, 2054},
                                    {2049, 2048}, {2348, 2048}, {3548, 2048}, {6151, 2047}, {9000, 1990},
                                    {5000, 1025}, {1990, 9000}, {4097, 4097}};
    Rng rng;
    for (int level = zp::cpu::kAvx2; level <= zp::cpu::detect_level(); ++level) {
        const zp::cpu::Level before = zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
        for (i64 p : {kP31, kP50Down, kP63}) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (const Shape& sh : shapes) {
                SCOPED_TRACE(testing::Message() << "level=" << level << " p=" << p << " " << sh.na << "x" << sh.nb);
                const int da = static_cast<int>(sh.na - 1), db = static_cast<int>(sh.nb - 1);
                const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
                const std::size_t n = static_cast<std::size_t>(da + db + 1);
                Poly want(n);
                zp::poly_mul_classical(a.data(), b.data(), want.data(), da, db, M);
                const Poly c0 = random_poly(rng, da + db, p);
                Poly sum(n);
                for (std::size_t k = 0; k < n; ++k) sum[k] = static_cast<i64>((static_cast<u128>(c0[k]) + static_cast<u64>(want[k])) % static_cast<u64>(p));

                const i64 hi = sh.na > sh.nb ? sh.na : sh.nb, lo = sh.na > sh.nb ? sh.nb : sh.na;
                const bool taken = zp::detail::ntt_shape(hi, lo, false, static_cast<u64>(p), kLimit).L != 0;
                Poly got(n, -1);
                EXPECT_EQ(zp::detail::transform_product(a.data(), sh.na, b.data(), sh.nb, got.data(), false, M, kLimit), taken);
                if (taken) {
                    EXPECT_EQ(got, want) << "engine";
                }
                Poly fused = c0;
                EXPECT_EQ(zp::detail::transform_product_add(a.data(), sh.na, b.data(), sh.nb, fused.data(), M, kLimit), taken);
                if (taken) {
                    EXPECT_EQ(fused, sum) << "fused engine";
                }
                got.assign(n, -1);
                if (zp::detail::peeled_transform_product(a.data(), sh.na, b.data(), sh.nb, got.data(), false, M, kLimit)) {
                    EXPECT_EQ(got, want) << "peeled";
                }

                got.assign(n, -1);
                ASSERT_TRUE(zp::detail::fast_product(a.data(), b.data(), got.data(), da, db, M, kLimit));
                EXPECT_EQ(got, want) << "product chooser";
                Poly in = a;  // C = A
                in.resize(n);
                ASSERT_TRUE(zp::detail::fast_product(in.data(), b.data(), in.data(), da, db, M, kLimit));
                EXPECT_EQ(in, want) << "product chooser, C = A";
                fused = c0;
                EXPECT_EQ(zp::detail::fast_product_add(a.data(), b.data(), fused.data(), da, db, da + db, M, kLimit),
                          exact_deg(sum));
                EXPECT_EQ(fused, sum) << "fused chooser";
            }
        }
        zp::cpu::set_vector_level(before);
    }
}

}  // namespace
