// The AVX-512 transform kernels (simd/avx512/ntt.hpp, Ntt8) compiled a second time on SIMDe's
// portable intrinsics, with the fused multiply-adds rounded once per lane: the engine at that
// kernel type on every x86-64 machine, against the classical loops on short products, every
// transform length up to 3*2^9 from both sides, blocked shapes, four primes, the fused form and
// the sums of products.
#include <gtest/gtest.h>

#include "field/modulus.hpp"
#include "field/transform_primes.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "kernels/transform/ntt_product.hpp"
#include "simd/avx2/ntt.hpp"
#include "simd/cpu.hpp"
#include "simd/ntt_output_check.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

// After every native header: the emulation's names apply to this kernel text only.
#define ZP_AVX512_EMULATED 1
#include "simd/avx512/ntt.hpp"

#if ZP_X86_VECTOR

using namespace zpt;

namespace {

using Emulated = zp::avx512_emulated::Ntt8;

// Both factors need at least one coefficient: the product of lengths na and nb has na + nb - 1
// entries, and an empty factor would break that size.
Poly classical(const Poly& a, const Poly& b, const zp::Modulus& M) {
    Poly c(a.size() + b.size() - 1);
    zp::poly_mul_classical(a.data(), b.data(), c.data(), deg(a), deg(b), M);
    return c;
}

// The guarded buffer has exactly the product's length. With square set, that length comes from a
// alone and b's size is ignored. A failed run is reported without stopping, so the caller's
// comparison still takes place.
Poly emulated(const Poly& a, const Poly& b, const zp::Modulus& M, bool square = false, int primes = 0) {
    Guarded c(a.size() + (square ? a.size() : b.size()) - 1);
    EXPECT_TRUE(zp::detail::ntt_run<Emulated>(a.data(), i64(a.size()), b.data(), i64(b.size()), c.data(), square, false,
                                              M, primes));
    return c.values();
}

TEST(NttEmulated, ShortProductsTransformLengthsAndBlocks) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, i64(zp::ntt::kPrime[0]), kP50Down, kP50Up, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int n = 1; n <= 70; ++n) {
            const bool max = n % 3 == 0;
            // n is the product length, so na + nb - 1 = n and na stays at least 1. For n = 7 the
            // shapes na x nb are 4x4, 7x1 and 6x2.
            for (int nb : {(n + 1) / 2, 1, n / 5 + 1}) {
                const int na = n + 1 - nb;
                SCOPED_TRACE(testing::Message() << "p=" << p << " na=" << na << " nb=" << nb);
                const Poly a = max ? all_max(na - 1, p) : random_poly(rng, na - 1, p);
                const Poly b = max ? all_max(nb - 1, p) : random_poly(rng, nb - 1, p);
                ASSERT_EQ(emulated(a, b, M), classical(a, b, M));
            }
            // A square has odd length: degree n/2 gives 2*(n/2) + 1 = n only for odd n, such as
            // degree 3 for n = 7.
            if (n % 2) {
                const Poly a = random_poly(rng, n / 2, p);
                ASSERT_EQ(emulated(a, a, M, true), classical(a, a, M)) << "square p=" << p << " n=" << n;
            }
        }
        // The step alternates between 2^k and 3*2^k: 16, 24, 32, 48 and so on to 1536. L & (L - 1)
        // is zero only for a power of two, which grows by 3/2; the others grow by 4/3.
        for (i64 L = 16; L <= 3 * 512; L = (L & (L - 1)) ? L / 3 * 4 : L / 2 * 3) {
            for (i64 n : {L - 1, L, L + 1}) {
                // The degrees add up to n - 1, so the product has n coefficients: n = 16 gives 8
                // and 7.
                const int da = static_cast<int>(n / 2), db = static_cast<int>(n - 1 - da);
                SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
                const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
                ASSERT_EQ(emulated(a, b, M), classical(a, b, M));
            }
        }
        const Poly x = all_max(1999, p), y = random_poly(rng, 39, p);  // blocked
        EXPECT_EQ(emulated(x, y, M), classical(x, y, M)) << "p=" << p;
        // Swapping the factors puts the long one second; the expected product is unchanged.
        EXPECT_EQ(emulated(y, x, M, false, 4), classical(x, y, M)) << "p=" << p << " four primes";
    }
}

// Transforms longer than the stored span tables (ntt::kStored points), whose long spans and
// radix-3 layer take their roots as products of the short tables: 2^17 points (the loaded
// quarters too), 3*2^17 and a blocked shape of 2^17, against the four-lane kernels.
TEST(NttEmulated, TransformsPastTheStoredTables) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx2) GTEST_SKIP() << "the reference kernels need AVX2";
    Rng rng;
    struct Case {
        i64 p;
        int na, nb;
        bool square;
    };
    for (const Case& k : {Case{kP31, 1 << 16, 1 << 16, false}, Case{kP63, 150000, 150000, true},
                          Case{kP50Down, 300000, 40000, false}}) {
        SCOPED_TRACE(testing::Message() << "p=" << k.p << " na=" << k.na << " nb=" << k.nb);
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(k.p));
        const Poly a = random_poly(rng, k.na - 1, k.p), b = random_poly(rng, k.nb - 1, k.p);
        Guarded want(static_cast<std::size_t>(k.na + (k.square ? k.na : k.nb) - 1));
        ASSERT_TRUE(zp::detail::ntt_run<zp::avx2::Ntt4>(a.data(), k.na, b.data(), k.nb, want.data(), k.square, false, M));
        EXPECT_EQ(emulated(a, k.square ? a : b, M, k.square), want.values());
    }
}

TEST(NttEmulated, OutputAbove2To50) {
    Rng rng;
    check_combine_words<Emulated>(rng);
}

TEST(NttEmulated, FusedForm) {
    Rng rng;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        // The product has 301 + 251 - 1 = 551 coefficients and c0 has 601, so the top 50 must come
        // back unchanged.
        const Poly a = random_poly(rng, 300, p), b = random_poly(rng, 250, p), c0 = random_poly(rng, 600, p);
        Guarded room(c0);
        ASSERT_TRUE(zp::detail::ntt_run<Emulated>(a.data(), 301, b.data(), 251, room.data(), false, true, M));
        Poly want = c0;
        // The classical loop takes degrees where the engine above takes coefficient counts.
        zp::poly_mul_add_classical(a.data(), b.data(), want.data(), 300, 250, 600, M);
        EXPECT_EQ(room.values(), want) << "p=" << p;
    }
}

// The pointwise sums of the sums of products.
TEST(NttEmulated, SumsOfProducts) {
    Rng rng;
    for (i64 p : {kP31, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly a = random_poly(rng, 200, p), b = random_poly(rng, 150, p), c = random_poly(rng, 90, p);
        Poly want = classical(a, b, M);
        const Poly ac = classical(a, c, M);
        // ac has 290 entries and want 351, so only the low part changes. Unsigned addition matters
        // for kP63, where two residues can exceed the signed range.
        for (std::size_t i = 0; i < ac.size(); ++i) want[i] = static_cast<i64>((static_cast<u64>(want[i]) + ac[i]) % p);
        Guarded out(want.size());
        const i64* P[3] = {a.data(), b.data(), c.data()};
        const i64 len[3] = {201, 151, 91};
        // One output of two terms, the index lists pairing factors as P[0]*P[1] + P[0]*P[2], so
        // factor 0 is shared.
        const zp::detail::TransformSum o = {out.data(), 2, {0, 0}, {1, 2}};
        ASSERT_TRUE(zp::detail::ntt_sums_run<Emulated>(P, len, 3, &o, 1, false, M));
        EXPECT_EQ(out.values(), want) << "p=" << p;
    }
}

}  // namespace

#endif  // ZP_X86_VECTOR
