// The transform products and squares against the exact reference: every product length up to
// the largest transform (lengths at and around each power of two), every transform length from
// the one holding the whole product down to the one holding the longer factor (the product wraps
// around and its top comes from the classical loops), all-(p-1) factors (the
// largest coefficients, where a lost bit would show), every prime class the transforms serve
// (2 to 2^63 - 25, the transform primes themselves), unbalanced factors, and the routines
// around them: the in-place forms (which take other paths), a rounding mode other than to
// nearest, and the words around C.
#include <gtest/gtest.h>

#include <cfenv>

#include "field/modulus.hpp"
#include "poly/classical_product.hpp"
#include "poly/multiply.hpp"
#include "poly/ntt_product.hpp"
#include "field/transform_primes.hpp"
#include "poly/square.hpp"
#include "simd/simd_support.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

std::vector<i64> transform_classes() {
    return {2, 3, 7, 65537, kP31, kP31Up, 1099511627791, i64(zp::ntt::kPrime[0]), i64(zp::ntt::kPrime[2]),
            1125899906842589, kP50Down, kP50Up, kP62, kP63};
}

// Transform lengths: the least power of two (at least 8) holding the whole product, and the
// least one holding the longer factor (the product then wraps around).
i64 full_length(i64 n) {
    i64 L = 8;
    while (L < n) L *= 2;
    return L;
}
std::vector<i64> lengths(int da, int db) {
    const i64 full = full_length(da + db + 1), least = full_length(std::max(da, db) + 1);
    std::vector<i64> v;
    for (i64 L = least; L <= full && L <= zp::ntt::kMax; L *= 2) v.push_back(L);
    return v;
}

Poly classical(const Poly& a, const Poly& b, const zp::Modulus& M) {
    Poly c(a.size() + b.size() - 1);
    zp::poly_mul_classical(a.data(), b.data(), c.data(), deg(a), deg(b), M);
    return c;
}

TEST(Ntt, ProductsOfShortLengthsMatchTheReference) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : transform_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int da = 0; da < 24; ++da) {
            for (int db = 0; db < 24; ++db) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
                const bool max = (da * 7 + db) % 4 == 0;
                const Poly a = max ? all_max(da, p) : random_poly(rng, da, p);
                const Poly b = max ? all_max(db, p) : random_poly(rng, db, p);
                const Poly want = ref_mul(a, b, p);
                for (i64 L : lengths(da, db)) {
                    Guarded c(static_cast<std::size_t>(da + db + 1));
                    zp::detail::ntt_product(a.data(), b.data(), c.data(), da, db, false, L, M);
                    ASSERT_EQ(c.values(), want) << "L=" << L;
                }
            }
            const Poly a = random_poly(rng, da, p);
            for (i64 L : lengths(da, da)) {
                Guarded s(static_cast<std::size_t>(2 * da + 1));
                zp::detail::ntt_product(a.data(), nullptr, s.data(), da, da, true, L, M);
                ASSERT_EQ(s.values(), ref_mul(a, a, p)) << "square p=" << p << " d=" << da << " L=" << L;
            }
        }
    }
}

TEST(Ntt, LengthsAroundEveryPowerOfTwo) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : transform_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 L = 16; L <= zp::ntt::kMax; L *= 2) {
            for (i64 n : {L / 2 + 1, L - 1, L}) {  // product lengths n = dA + dB + 1
                const int da = static_cast<int>(n / 2), db = static_cast<int>(n - 1 - da);
                for (int kind = 0; kind < 2; ++kind) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " kind " << kind);
                    const Poly a = kind ? all_max(da, p) : random_poly(rng, da, p);
                    const Poly b = kind ? all_max(db, p) : random_poly(rng, db, p);
                    const Poly want = classical(a, b, M), square = classical(a, a, M);
                    for (i64 len : lengths(da, db)) {
                        Guarded c(static_cast<std::size_t>(n));
                        zp::detail::ntt_product(a.data(), b.data(), c.data(), da, db, false, len, M);
                        ASSERT_EQ(c.values(), want) << "L=" << len;
                    }
                    for (i64 len : lengths(da, da)) {
                        Guarded s(static_cast<std::size_t>(2 * da + 1));
                        zp::detail::ntt_product(a.data(), nullptr, s.data(), da, da, true, len, M);
                        ASSERT_EQ(s.values(), square) << "L=" << len;
                    }
                }
            }
        }
        // unbalanced, and the longest transform with the largest coefficients
        const Poly a = random_poly(rng, 1900, p), b = random_poly(rng, 130, p);
        Guarded c(2031);
        zp::detail::ntt_product(a.data(), b.data(), c.data(), 1900, 130, false, 2048, M);
        EXPECT_EQ(c.values(), classical(a, b, M));
        const Poly x = all_max(1500, p), y = all_max(1400, p);  // wraps 853 coefficients
        Guarded w(2901);
        zp::detail::ntt_product(x.data(), y.data(), w.data(), 1500, 1400, false, 2048, M);
        EXPECT_EQ(w.values(), classical(x, y, M));
    }
}

// polmul64s / polsqr64s over the transform sizes: separate C (the transform), C = A, C = B and
// C = A = B (other paths), and the same calls with the rounding mode upward (other paths too, and
// the scalar completion of the FMA lanes in the short products): one result in every case.
TEST(Ntt, RoutinesGiveOneResultOnEveryPath) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [da, db] : {std::pair{20, 20}, {40, 17}, {127, 127}, {128, 128}, {300, 1000}, {1023, 1023}, {1023, 1024},
                              {1100, 1100}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly want = classical(a, b, M);
            for (int mode : {FE_TONEAREST, FE_UPWARD}) {
                ASSERT_EQ(std::fesetround(mode), 0);
                Guarded c(want.size());
                EXPECT_EQ(polmul64s(a.data(), b.data(), c.data(), da, db, static_cast<u64>(p)), da + db);
                Poly ca = a, cb = b;
                ca.resize(want.size()), cb.resize(want.size());
                polmul64s(ca.data(), b.data(), ca.data(), da, db, static_cast<u64>(p));
                polmul64s(a.data(), cb.data(), cb.data(), da, db, static_cast<u64>(p));
                Guarded s(static_cast<std::size_t>(2 * da + 1));
                EXPECT_EQ(polsqr64s(a.data(), s.data(), da, static_cast<u64>(p)), 2 * da);
                Poly sq = a;
                sq.resize(static_cast<std::size_t>(2 * da + 1));
                polsqr64s(sq.data(), sq.data(), da, static_cast<u64>(p));
                std::fesetround(FE_TONEAREST);
                EXPECT_EQ(c.values(), want) << "mode " << mode;
                EXPECT_EQ(ca, want) << "mode " << mode;
                EXPECT_EQ(cb, want) << "mode " << mode;
                EXPECT_EQ(s.values(), classical(a, a, M)) << "mode " << mode;
                EXPECT_EQ(sq, classical(a, a, M)) << "mode " << mode;
            }
        }
    }
}

}  // namespace
