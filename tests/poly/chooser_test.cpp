// The product and square choosers against the classical loops: every length 1-300, both sides of
// every crossover of the tuning table at every CPU level this processor has, unbalanced shapes,
// the transform primes and the smallest primes as p, and every aliasing the contracts allow.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "field/transform_primes.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "simd/cpu.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

std::vector<i64> chooser_primes() {
    std::vector<i64> v = {2, 3, kP31, kP31Up, kP50Down, kP50Up, kP63};
    for (u64 q : zp::ntt::kPrime) v.push_back(static_cast<i64>(q));
    return v;
}

// Checks the product of a and b (and the square of a) by every entry point and aliasing.
void check_product(const Poly& a, const Poly& b, i64 p) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const int da = deg(a), db = deg(b);
    const std::size_t n = static_cast<std::size_t>(da + db + 1);
    Poly want(n), got(n);
    zp::poly_mul_classical(a.data(), b.data(), want.data(), da, db, M);
    zp::poly_mul(a.data(), b.data(), got.data(), da, db, M);
    ASSERT_EQ(got, want) << "C apart";
    Poly ca = a, cb = b;
    ca.resize(n), cb.resize(n);
    zp::poly_mul(ca.data(), b.data(), ca.data(), da, db, M);
    zp::poly_mul(a.data(), cb.data(), cb.data(), da, db, M);
    ASSERT_EQ(ca, want) << "C = A";
    ASSERT_EQ(cb, want) << "C = B";
    Rng rng(static_cast<u64>(p) ^ n);
    Poly fused = random_poly(rng, da + db, p), fused_want = fused;
    for (std::size_t k = 0; k < n; ++k)
        fused_want[k] = static_cast<i64>((static_cast<unsigned __int128>(fused[k]) + static_cast<u64>(want[k])) % static_cast<u64>(p));
    zp::poly_mul_add(a.data(), b.data(), fused.data(), da, db, da + db, M);
    ASSERT_EQ(fused, fused_want) << "C + A*B";
    if (da == db) {
        Poly sq_want(static_cast<std::size_t>(2 * da + 1)), sq(sq_want.size());
        zp::poly_sqr_classical(a.data(), sq_want.data(), da, M);
        zp::poly_sqr(a.data(), sq.data(), da, M);
        ASSERT_EQ(sq, sq_want) << "A^2";
        Poly in = a;  // C = A = B
        in.resize(sq_want.size());
        zp::poly_mul(in.data(), in.data(), in.data(), da, da, M);
        ASSERT_EQ(in, sq_want) << "C = A = B";
        in = a, in.resize(sq_want.size());
        zp::poly_sqr(in.data(), in.data(), da, M);
        ASSERT_EQ(in, sq_want) << "B = A";
    }
}

TEST(Chooser, EveryLengthUpTo300) {
    Rng rng;
    for (i64 p : chooser_primes()) {
        for (int n = 1; n <= 300; ++n) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            const Poly a = n % 7 == 0 ? all_max(n - 1, p) : random_poly(rng, n - 1, p);
            const Poly b = random_poly(rng, n - 1, p);
            check_product(a, b, p);
            if (n % 5 == 0) check_product(a, random_poly(rng, n / 5, p), p);  // unbalanced
        }
    }
}

TEST(Chooser, BothSidesOfEveryCrossover) {
    Rng rng;
    for (int level = 0; level <= zp::cpu::detect_level(); ++level) {
        const zp::cpu::Level before = zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
        for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
            const zp::tuning::Product& t = zp::tuning::product(zp::make_modulus(static_cast<u64>(p)));
            std::set<i64> lengths;
            for (i64 x : {t.karatsuba, t.transform, t.square_karatsuba, t.square_transform, t.square_by_product})
                if (x > 1 && x < 5000)
                    for (i64 d : {-1, 0, 1}) lengths.insert(x + d);
            for (i64 n : lengths) {
                SCOPED_TRACE(testing::Message() << "level=" << level << " p=" << p << " n=" << n);
                const int d = static_cast<int>(n - 1);
                const Poly a = random_poly(rng, d, p), b = random_poly(rng, d, p);
                check_product(a, b, p);
                check_product(a, random_poly(rng, d / 8, p), p);
                check_product(random_poly(rng, 8 * d + 3, p), b, p);
            }
        }
        zp::cpu::set_vector_level(before);
    }
}

// Products one or a few coefficients past a transform length (2^k or 3*2^k), whose top
// coefficients are peeled off into thin products: balanced, unbalanced within a factor of two
// (peeled from the longer factor alone, or from both), squares, and with no heap for the thin
// parts (the classical loops then). Against the classical loops at every level with transforms.
TEST(Chooser, PeeledProductsPastATransformLength) {
    struct Shape {
        i64 na, nb;
    };
    const std::vector<Shape> shapes{{65, 65}, {97, 97}, {129, 130}, {1025, 1025}, {1027, 1025}, {1537, 1537},
                                    {1030, 1000}, {1000, 1030}, {700, 1353}};
    Rng rng;
    for (int level = zp::cpu::kAvx2; level <= zp::cpu::detect_level(); ++level) {
        const zp::cpu::Level before = zp::cpu::set_vector_level(static_cast<zp::cpu::Level>(level));
        for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (const Shape& sh : shapes) {
                for (bool square : {false, true}) {
                    if (square && sh.na != sh.nb) continue;
                    for (bool no_heap : {false, true}) {
                        SCOPED_TRACE(testing::Message() << "level=" << level << " p=" << p << " " << sh.na << "x" << sh.nb
                                                        << (square ? " square" : "") << (no_heap ? " no heap" : ""));
                        const Poly a = random_poly(rng, static_cast<int>(sh.na - 1), p);
                        const Poly b = square ? a : random_poly(rng, static_cast<int>(sh.nb - 1), p);
                        const std::size_t n = static_cast<std::size_t>(sh.na + sh.nb - 1);
                        Poly want(n), got(n, -1);
                        zp::poly_mul_classical(a.data(), b.data(), want.data(), deg(a), deg(b), M);
                        zp::temp::heap_fails = no_heap;
                        const bool ran = zp::detail::peeled_transform_product(a.data(), sh.na, b.data(), sh.nb, got.data(), square, M);
                        zp::temp::heap_fails = false;
                        if (ran) {
                            EXPECT_EQ(got, want);
                        }
                    }
                }
            }
        }
        zp::cpu::set_vector_level(before);
    }
}

}  // namespace
