// The transform engine (kernels/transform/ntt_product.hpp) against the classical loops: every
// product length up to 300, both sides of every transform length up to 3*2^12 points, blocked
// unbalanced products, all-(p-1) factors (the largest coefficients, where a lost bit would show),
// the prime classes from 2 to 2^63 - 25 and the transform primes themselves, two to four transform
// primes, every aliasing of C, the fused form, the sums of products over shared factors, the
// rounding modes, failing temporary memory, and long products checked by evaluation at random
// points.
#include <gtest/gtest.h>

#include <cfenv>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "field/transform_primes.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "poly/multiply.hpp"
#include "kernels/transform/ntt_product.hpp"
#include "poly/square.hpp"
#include "simd/avx512/ntt.hpp"
#include "simd/ntt_output_check.hpp"
#include "simd/simd_support.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

std::vector<i64> engine_primes() {
    return {2, 3, kP31, kP31Up, i64(zp::ntt::kPrime[0]), i64(zp::ntt::kPrime[3]), 1125899906842589, kP50Down, kP50Up,
            kP63};
}

Poly classical(const Poly& a, const Poly& b, const zp::Modulus& M) {
    Poly c(a.size() + b.size() - 1);
    zp::poly_mul_classical(a.data(), b.data(), c.data(), deg(a), deg(b), M);
    return c;
}

// The tests run for each kernel type the processor can run; the routines' own calls
// (polmul64s, ...) at the level of that kernel.
template <class K>
struct Kernel;
template <>
struct Kernel<zp::avx2::Ntt4> {
    static constexpr zp::cpu::Level kLevel = zp::cpu::kAvx2;
};
template <>
struct Kernel<zp::avx512::Ntt8> {
    static constexpr zp::cpu::Level kLevel = zp::cpu::kAvx512;
};

template <class K>
class Ntt : public testing::Test {
protected:
    void SetUp() override {
        if (zp::cpu::detect_level() < Kernel<K>::kLevel) GTEST_SKIP() << "the processor lacks this kernel level";
        saved_ = zp::cpu::set_vector_level(Kernel<K>::kLevel);
    }
    void TearDown() override { zp::cpu::set_vector_level(saved_); }

private:
    zp::cpu::Level saved_ = zp::cpu::kScalar;
};
using Kernels = testing::Types<zp::avx2::Ntt4, zp::avx512::Ntt8>;
TYPED_TEST_SUITE(Ntt, Kernels);

template <class K>
bool ntt_mul(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const zp::Modulus& M) {
    return zp::detail::ntt_run<K>(A, na, B, nb, C, square, false, M);
}
template <class K>
bool ntt_mul_add(const i64* A, i64 na, const i64* B, i64 nb, i64* C, const zp::Modulus& M) {
    return zp::detail::ntt_run<K>(A, na, B, nb, C, false, true, M);
}

template <class K>
Poly engine(const Poly& a, const Poly& b, const zp::Modulus& M, bool square = false, int primes = 0) {
    Guarded c(a.size() + (square ? a.size() : b.size()) - 1);
    EXPECT_TRUE(zp::detail::ntt_run<K>(a.data(), i64(a.size()), b.data(), i64(b.size()), c.data(), square, false, M,
                                       primes));
    return c.values();
}

Poly operand(Rng& rng, int d, i64 p, bool max) { return max ? all_max(d, p) : random_poly(rng, d, p); }

// The lanes' output above 2^50, where the kernel type has them.
TEST(NttOutput, NativeAbove2To50) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx512) GTEST_SKIP() << "the processor lacks AVX-512";
    Rng rng;
    check_combine_words<zp::avx512::Ntt8>(rng);
}

TYPED_TEST(Ntt, EveryProductLengthUpTo300) {
    Rng rng;
    for (i64 p : engine_primes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int n = 1; n <= 300; ++n) {
            const bool max = n % 3 == 0;
            // balanced, and the shorter factor of 1, 2 and n/5 coefficients
            for (int nb : {(n + 1) / 2, 1, 2, n / 5 + 1}) {
                if (nb > n) continue;
                const int na = n + 1 - nb;
                SCOPED_TRACE(testing::Message() << "p=" << p << " na=" << na << " nb=" << nb);
                const Poly a = operand(rng, na - 1, p, max), b = operand(rng, nb - 1, p, max);
                ASSERT_EQ(engine<TypeParam>(a, b, M), classical(a, b, M));
            }
            if (n % 2) {
                const Poly a = operand(rng, n / 2, p, max);
                Poly want(static_cast<std::size_t>(n));
                zp::poly_sqr_classical(a.data(), want.data(), n / 2, M);
                ASSERT_EQ(engine<TypeParam>(a, a, M, true), want) << "square p=" << p << " n=" << n;
            }
        }
    }
}

// Product lengths at and next to every transform length 2^k and 3*2^k up to 3*2^12, and
// unbalanced shapes that take several blocks (the long factor first and second).
TYPED_TEST(Ntt, BothSidesOfEveryTransformLengthAndBlockedShapes) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, i64(zp::ntt::kPrime[1]), kP50Down, kP50Up, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 L = 8; L <= 3 * 4096; L = (L & (L - 1)) ? L / 3 * 4 : L / 2 * 3) {
            if (L == 12) continue;
            for (i64 n : {L - 1, L, L + 1}) {
                const int da = static_cast<int>(n / 2), db = static_cast<int>(n - 1 - da);
                SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
                const bool max = L % 3 == 0;
                const Poly a = operand(rng, da, p, max), b = operand(rng, db, p, max);
                ASSERT_EQ(engine<TypeParam>(a, b, M), classical(a, b, M));
                if (n % 2) {
                    ASSERT_EQ(engine<TypeParam>(a, a, M, true), classical(a, a, M));
                }
            }
        }
        for (auto [na, nb] : {std::pair{5000, 40}, {40, 5000}, {3001, 700}, {2000, 129}, {9000, 3}, {1000, 999}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " na=" << na << " nb=" << nb);
            const Poly a = operand(rng, na - 1, p, nb == 129), b = operand(rng, nb - 1, p, nb == 129);
            ASSERT_EQ(engine<TypeParam>(a, b, M), classical(a, b, M));
        }
    }
}

// Two, three and four transform primes give one result wherever the fewer suffice (the four-prime
// form is reached at lengths a test can afford), and the counting starts each where the bound
// min(na, nb)*(p-1)^2 crosses the products of the primes.
TYPED_TEST(Ntt, PrimeCountsAgreeAndStartWhereTheBoundSays) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly a = all_max(700, p), b = operand(rng, 400, p, false);
        const Poly want = classical(a, b, M);
        for (int k = zp::detail::ntt_primes(401, static_cast<u64>(p)); k <= 4; ++k) {
            EXPECT_EQ(engine<TypeParam>(a, b, M, false, k), want) << "p=" << p << " primes " << k;
            EXPECT_EQ(engine<TypeParam>(a, a, M, true, k), classical(a, a, M)) << "p=" << p << " primes " << k;
        }
        const Poly x = operand(rng, 5000, p, true), y = operand(rng, 60, p, false);  // blocked
        EXPECT_EQ(engine<TypeParam>(x, y, M, false, 4), classical(x, y, M)) << "p=" << p;
    }
    using zp::detail::ntt_primes;
    EXPECT_EQ(ntt_primes(i64{1} << 36, static_cast<u64>(kP31)), 2);  // 2^36 * (2^31 - 2)^2 < q0*q1
    EXPECT_EQ(ntt_primes(1 << 24, static_cast<u64>(kP31Up)), 2);
    EXPECT_EQ(ntt_primes(1, 1099511627791), 2);  // 2^40 + 15: (p-1)^2 ~ 2^80
    EXPECT_EQ(ntt_primes(1 << 20, 1099511627791), 3);
    EXPECT_EQ(ntt_primes(1, static_cast<u64>(kP50Down)), 3);
    EXPECT_EQ(ntt_primes(16777128, static_cast<u64>(kP63)), 3);  // just below q0*q1*q2
    EXPECT_EQ(ntt_primes(16777130, static_cast<u64>(kP63)), 4);
    EXPECT_EQ(ntt_primes(i64{1} << 24, static_cast<u64>(kP63)), 4);
}

// C = A, C = B, C = A = B, for one block and several; the fused form against the classical one.
TYPED_TEST(Ntt, AliasingAndTheFusedForm) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [na, nb] : {std::pair{300, 300}, {2500, 37}, {37, 2500}, {1, 900}, {4097, 4000}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " na=" << na << " nb=" << nb);
            const Poly a = random_poly(rng, na - 1, p), b = random_poly(rng, nb - 1, p);
            const Poly want = classical(a, b, M);
            Poly ca = a, cb = b;
            ca.resize(want.size()), cb.resize(want.size());
            ASSERT_TRUE(ntt_mul<TypeParam>(ca.data(), na, b.data(), nb, ca.data(), false, M));
            ASSERT_TRUE(ntt_mul<TypeParam>(a.data(), na, cb.data(), nb, cb.data(), false, M));
            EXPECT_EQ(ca, want);
            EXPECT_EQ(cb, want);
            Poly s = a;
            s.resize(static_cast<std::size_t>(2 * na - 1));
            ASSERT_TRUE(ntt_mul<TypeParam>(s.data(), na, s.data(), na, s.data(), false, M));
            EXPECT_EQ(s, classical(a, a, M));
            s = a, s.resize(static_cast<std::size_t>(2 * na - 1));
            ASSERT_TRUE(ntt_mul<TypeParam>(s.data(), na, nullptr, 0, s.data(), true, M));
            EXPECT_EQ(s, classical(a, a, M));
            // fused: C longer than the product, shorter, and of the same length
            for (int dc : {na + nb + 5, na / 2, na + nb - 2}) {
                const Poly c0 = random_poly(rng, dc, p);
                Poly fused = c0, classic = c0;
                fused.resize(std::max<std::size_t>(c0.size(), want.size()));
                classic.resize(fused.size());
                Guarded room(fused);
                ASSERT_TRUE(ntt_mul_add<TypeParam>(a.data(), na, b.data(), nb, room.data(), M));
                zp::poly_mul_add_classical(a.data(), b.data(), classic.data(), na - 1, nb - 1, dc, M);
                EXPECT_EQ(room.values(), classic) << "dC=" << dc;
            }
        }
    }
}

// Any rounding mode and the host's exception flags: same results, mode and flags as they were.
// The sums of products over shared factors (the 2x2 matrix products of the half-gcd): one and
// two terms, a factor of one coefficient, unbalanced terms, an output in a factor's array, the
// added form, and failing memory (nothing written).
TYPED_TEST(Ntt, SumsOfProductsOverSharedFactors) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        SCOPED_TRACE(testing::Message() << "p=" << p);
        const std::vector<int> n = {300, 257, 1, 700, 40};
        std::vector<Poly> f;
        for (int k : n) f.push_back(random_poly(rng, k - 1, p));
        auto sum = [&](int a, int b, int c, int d) {
            Poly x = classical(f[a], f[b], M);
            if (c < 0) return x;
            const Poly y = classical(f[c], f[d], M);
            x.resize(std::max(x.size(), y.size()));
            for (std::size_t i = 0; i < y.size(); ++i) x[i] = static_cast<i64>((static_cast<u64>(x[i]) + y[i]) % p);
            return x;
        };
        const Poly w0 = sum(0, 1, 2, 3), w1 = sum(1, 1, -1, -1), w2 = sum(3, 4, 0, 0);
        Poly o1(w1.size()), o2(w2.size());
        Poly in0 = f[0];  // output 0 lands in the array of factor 0
        in0.resize(w0.size());
        const i64* P[5] = {in0.data(), f[1].data(), f[2].data(), f[3].data(), f[4].data()};
        const i64 len[5] = {300, 257, 1, 700, 40};
        const zp::detail::TransformSum out[3] = {
            {in0.data(), 2, {0, 2}, {1, 3}}, {o1.data(), 1, {1, 0}, {1, 0}}, {o2.data(), 2, {3, 0}, {4, 0}}};
        ASSERT_TRUE(zp::detail::ntt_sums_run<TypeParam>(P, len, 5, out, 3, false, M));
        EXPECT_EQ(in0, w0);
        EXPECT_EQ(o1, w1);
        EXPECT_EQ(o2, w2);
        // added to C (factor 0 again, its array now holding output 0)
        P[0] = f[0].data();
        const Poly c0 = random_poly(rng, static_cast<int>(w2.size()) - 1, p);
        Poly c = c0;
        const zp::detail::TransformSum one = {c.data(), 2, {3, 0}, {4, 0}};
        ASSERT_TRUE(zp::detail::ntt_sums_run<TypeParam>(P, len, 5, &one, 1, true, M));
        for (std::size_t i = 0; i < c.size(); ++i)
            ASSERT_EQ(c[i], static_cast<i64>((static_cast<u64>(c0[i]) + w2[i]) % p)) << i;
        zp::temp::heap_fails = true;
        Guarded g(w2.size());
        const zp::detail::TransformSum failing = {g.data(), 2, {3, 0}, {4, 0}};
        const bool ran = zp::detail::ntt_sums_run<TypeParam>(P, len, 5, &failing, 1, false, M);
        zp::temp::heap_fails = false;
        EXPECT_FALSE(ran);
        EXPECT_EQ(g.values(), Poly(w2.size(), Guarded::kGuard));
    }
}

TYPED_TEST(Ntt, RoundingModesAndFlagsOfTheHost) {
    Rng rng;
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(kP50Down));
    const Poly a = all_max(1500, kP50Down), b = random_poly(rng, 1400, kP50Down);
    const Poly want = classical(a, b, M), sq = classical(a, a, M);
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        for (bool flagged : {false, true}) {
            ASSERT_EQ(std::fesetround(mode), 0);
            std::feclearexcept(FE_ALL_EXCEPT);
            if (flagged) std::feraiseexcept(FE_OVERFLOW);
            Guarded c(want.size()), s(sq.size());
            const bool ok = ntt_mul<TypeParam>(a.data(), 1501, b.data(), 1401, c.data(), false, M) &&
                            ntt_mul<TypeParam>(a.data(), 1501, nullptr, 0, s.data(), true, M);
            const int round = std::fegetround(), flags = std::fetestexcept(FE_ALL_EXCEPT);
            std::fesetround(FE_TONEAREST);
            std::feclearexcept(FE_ALL_EXCEPT);
            ASSERT_TRUE(ok);
            EXPECT_EQ(c.values(), want) << "mode " << mode;
            EXPECT_EQ(s.values(), sq) << "mode " << mode;
            EXPECT_EQ(round, mode);
            EXPECT_EQ(flags, flagged ? FE_OVERFLOW : 0) << "mode " << mode;
        }
    }
}

// Heap requests failing: false and nothing written where the heap is needed; short products
// within the Temp's own buffer still run; the routines keep their results by other roads.
TYPED_TEST(Ntt, FailingTemporaryMemory) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly a = random_poly(rng, 1999, p), b = random_poly(rng, 1499, p);
        const Poly x = random_poly(rng, 9, p), y = random_poly(rng, 12, p);
        zp::temp::heap_fails = true;
        Guarded c(3499);
        const bool big = ntt_mul<TypeParam>(a.data(), 2000, b.data(), 1500, c.data(), false, M);
        const bool fused = ntt_mul_add<TypeParam>(a.data(), 2000, b.data(), 1500, c.data(), M);
        Guarded small(22);
        const bool fits = ntt_mul<TypeParam>(x.data(), 10, y.data(), 13, small.data(), false, M);
        Guarded viaRoutine(3499);
        polmul64s(a.data(), b.data(), viaRoutine.data(), 1999, 1499, static_cast<u64>(p));
        Guarded sqRoutine(3999);
        polsqr64s(a.data(), sqRoutine.data(), 1999, static_cast<u64>(p));
        zp::temp::heap_fails = false;
        EXPECT_FALSE(big);
        EXPECT_FALSE(fused);
        EXPECT_EQ(c.values(), Poly(3499, Guarded::kGuard));
        EXPECT_TRUE(fits);
        EXPECT_EQ(small.values(), classical(x, y, M));
        EXPECT_EQ(viaRoutine.values(), classical(a, b, M));
        EXPECT_EQ(sqRoutine.values(), classical(a, a, M));
    }
}

// Long products, checked at random points: A(r)*B(r) = C(r) mod p.
i64 eval(const Poly& a, u64 r, u64 p) {
    u128 v = 0;
    for (std::size_t i = a.size(); i-- > 0;) v = (v * r + static_cast<u64>(a[i])) % p;
    return static_cast<i64>(v);
}
void check_by_points(const Poly& a, const Poly& b, const Poly& c, i64 p, Rng& rng) {
    for (int t = 0; t < 3; ++t) {
        const u64 r = rng.below(static_cast<u64>(p));
        const u128 want = static_cast<u128>(static_cast<u64>(eval(a, r, static_cast<u64>(p)))) *
                          static_cast<u64>(eval(b, r, static_cast<u64>(p))) % static_cast<u64>(p);
        ASSERT_EQ(static_cast<u64>(eval(c, r, static_cast<u64>(p))), static_cast<u64>(want)) << "r=" << r;
    }
}

TYPED_TEST(Ntt, LongProductsAtRandomPoints) {
    Rng rng;
    struct Case {
        i64 p;
        int na, nb;
    };
    for (const Case& k : {Case{kP31, 1 << 17, 1 << 17}, Case{kP50Down, 100000, 131073}, Case{kP63, 1 << 17, (1 << 17) - 5},
                          Case{kP63, 1 << 20, 1 << 20}, Case{kP50Down, 600000, 3000}, Case{kP63, 1 << 19, 20000},
                          Case{kP31, 200000, 190000}, Case{kP50Down, 150000, 150000}}) {
        SCOPED_TRACE(testing::Message() << "p=" << k.p << " na=" << k.na << " nb=" << k.nb);
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(k.p));
        const Poly a = random_poly(rng, k.na - 1, k.p), b = random_poly(rng, k.nb - 1, k.p);
        Poly c(static_cast<std::size_t>(k.na + k.nb - 1));
        ASSERT_TRUE(ntt_mul<TypeParam>(a.data(), k.na, b.data(), k.nb, c.data(), false, M));
        check_by_points(a, b, c, k.p, rng);
        if (k.na == k.nb) {
            ASSERT_TRUE(ntt_mul<TypeParam>(a.data(), k.na, nullptr, 0, c.data(), true, M));
            check_by_points(a, a, c, k.p, rng);
        }
    }
}

// polmul64s / polsqr64s over the transform sizes: separate C, C = A, C = B, the square in place,
// in two rounding modes: one result in every case.
TYPED_TEST(Ntt, RoutinesGiveOneResultOnEveryPath) {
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
