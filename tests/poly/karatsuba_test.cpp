// The Karatsuba products and squares against the exact reference: every recursion shape (all
// sizes up to 40 with thresholds down to 2), unbalanced factors cut into chunks, the chunked
// square, the fused form that adds into C, and the in-place forms; at every prime class.
#include <gtest/gtest.h>

#include "field/modulus.hpp"
#include "poly/karatsuba.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

constexpr i64 kThresholds[] = {2, 3, 5, 8};

TEST(Karatsuba, ProductsOfEverySmallShape) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 t : kThresholds) {
            for (int da = 0; da < 40; ++da) {
                for (int db = 0; db < 40; db += (da < 8 ? 1 : 7)) {
                    if (std::min(da, db) + 1 < t) continue;
                    SCOPED_TRACE(testing::Message() << "p=" << p << " t=" << t << " dA=" << da << " dB=" << db);
                    const bool max = (da + db) % 3 == 0;
                    const Poly a = max ? all_max(da, p) : random_poly(rng, da, p);
                    const Poly b = max ? all_max(db, p) : random_poly(rng, db, p);
                    const Poly want = ref_mul(a, b, p);
                    Guarded c(want.size());
                    zp::detail::karatsuba_product<false>(a.data(), b.data(), c.data(), da, db, -1, zp::detail::KaraPlan{t, zp::tuning::kNever}, M);
                    ASSERT_EQ(c.values(), want);
                }
            }
        }
    }
}

TEST(Karatsuba, SquaresOfEverySmallSize) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 t : kThresholds) {
            for (int d = static_cast<int>(t) - 1; d < 40; ++d) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " t=" << t << " d=" << d);
                const Poly a = d % 3 == 0 ? all_max(d, p) : random_poly(rng, d, p);
                Guarded c(static_cast<std::size_t>(2 * d + 1));
                zp::detail::karatsuba_square(a.data(), c.data(), d, zp::detail::KaraPlan{t, zp::tuning::kNever}, M);
                ASSERT_EQ(c.values(), ref_mul(a, a, p));
                Poly in = a;  // B = A
                in.resize(static_cast<std::size_t>(2 * d + 1));
                zp::detail::karatsuba_square(in.data(), in.data(), d, zp::detail::KaraPlan{t, zp::tuning::kNever}, M);
                ASSERT_EQ(in, ref_mul(a, a, p));
            }
        }
    }
}

// Shapes past one recursion's room: unbalanced factors cut into chunks of the shorter one (with
// a partial last chunk, and pairs of unequal partial chunks above the chunk size), long balanced
// factors, and the chunked square. Every in-place form, and the fused form adding into C.
TEST(Karatsuba, ChunkedShapesInPlaceAndFused) {
    Rng rng;
    const std::pair<int, int> shapes[] = {{700, 99}, {99, 700}, {1500, 600}, {2100, 2100}, {1300, 1299}};
    for (i64 p : {i64{2}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [da, db] : shapes) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly want = ref_mul(a, b, p);
            Guarded c(want.size());
            zp::detail::karatsuba_product<false>(a.data(), b.data(), c.data(), da, db, -1, zp::detail::KaraPlan{32, zp::tuning::kNever}, M);
            EXPECT_EQ(c.values(), want);
            Poly ca = a, cb = b;  // C = A, C = B
            ca.resize(want.size()), cb.resize(want.size());
            zp::detail::karatsuba_product<false>(ca.data(), b.data(), ca.data(), da, db, -1, zp::detail::KaraPlan{32, zp::tuning::kNever}, M);
            zp::detail::karatsuba_product<false>(a.data(), cb.data(), cb.data(), da, db, -1, zp::detail::KaraPlan{32, zp::tuning::kNever}, M);
            EXPECT_EQ(ca, want);
            EXPECT_EQ(cb, want);
            // C of degree dC plus A*B, below, at and above the product's degree
            for (int dc : {-1, 5, da + db, da + db + 3}) {
                const Poly old = random_poly(rng, dc < 0 ? 0 : dc, p);
                Poly expect = ref_add(dc < 0 ? Poly{} : old, want, p);
                Guarded f(static_cast<std::size_t>(std::max(dc, da + db) + 1), 0);
                for (int i = 0; i <= dc; ++i) f[static_cast<std::size_t>(i)] = old[static_cast<std::size_t>(i)];
                zp::detail::karatsuba_product<true>(a.data(), b.data(), f.data(), da, db, dc, zp::detail::KaraPlan{32, zp::tuning::kNever}, M);
                EXPECT_EQ(f.values(), expect) << "dC=" << dc;
            }
        }
        const Poly a = random_poly(rng, 2500, p);
        const Poly want = ref_mul(a, a, p);
        Guarded sq(want.size());
        zp::detail::karatsuba_square(a.data(), sq.data(), 2500, zp::detail::KaraPlan{48, zp::tuning::kNever}, M);
        EXPECT_EQ(sq.values(), want);
        Poly in = a;
        in.resize(want.size());
        zp::detail::karatsuba_square(in.data(), in.data(), 2500, zp::detail::KaraPlan{48, zp::tuning::kNever}, M);
        EXPECT_EQ(in, want);
    }
}

// Through the routines: coefficients outside [0, p) keep the classical loops and their values
// (the fast forms are taken for canonical coefficients only).
TEST(Karatsuba, NonCanonicalInputsKeepTheClassicalValues) {
    Rng rng;
    for (i64 p : {kP31, kP50Up, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int d : {20, 600}) {
            Poly a = random_poly(rng, d, p), b = random_poly(rng, d, p);
            a[17] = p + 5;  // still below 2^63 for these primes
            b[d / 2] = -3;
            Poly want(static_cast<std::size_t>(2 * d + 1)), got(want.size());
            zp::poly_mul_classical(a.data(), b.data(), want.data(), d, d, M);
            zp::poly_mul(a.data(), b.data(), got.data(), d, d, M);
            EXPECT_EQ(got, want) << "p=" << p << " d=" << d;
            zp::poly_sqr_classical(a.data(), want.data(), d, M);
            zp::poly_sqr(a.data(), got.data(), d, M);
            EXPECT_EQ(got, want) << "p=" << p << " d=" << d;
        }
    }
}

}  // namespace
