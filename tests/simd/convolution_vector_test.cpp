// The convolution kernels on the vector paths and on the scalar path (the kernel level lowered for
// the scope): one convolution sum (vector folded sums where the sum is exact) and a product added
// into a polynomial (upward blocks of coefficients), against the slow exact sums at the prime
// class edges, for every term count from 0 to 40 and a few thousand; where the caller's bound on
// the unfolded sum is broken, both paths still give the same (wrapped) values; and operands against
// inaccessible pages where the vector kernels read.
#include <gtest/gtest.h>

#include <algorithm>

#include "field/modulus.hpp"
#include "poly/convolution.hpp"
#include "simd/avx512_set.hpp"
#include "simd/simd_support.hpp"
#include "support/page_edge.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

std::vector<i64> term_counts() {
    std::vector<i64> v;
    for (i64 n = 0; n <= 40; ++n) v.push_back(n);
    for (i64 n : {127, 128, 129, 1000, 2999, 4099, 4096 + 4097}) v.push_back(n);
    return v;
}

i64 ref_convolution(const i64* a, const i64* b, i64 lo, i64 hi, i64 k, i64 p) {
    std::vector<std::pair<i64, i64>> terms;
    for (i64 i = lo; i <= hi; ++i) terms.emplace_back(a[i], b[k - i]);
    return ref_sum_mod(terms, p);
}

TEST(ConvolutionVector, SumsMatchTheExactSumAtBothLevels) {
    Rng rng;
    for (auto level : kLevels) {
        ScopedLevel scope(level);
        for (i64 p : kEdgePrimes)
            for (i64 n : term_counts())
                for (bool all_max_input : {false, true}) {
                    SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " terms=" << n
                                                    << (all_max_input ? " all p-1" : " random"));
                    const i64 lo = static_cast<i64>(rng.below(4)), hi = lo + n - 1;
                    const i64 k = hi + static_cast<i64>(rng.below(4));
                    Poly a = rng.residues(static_cast<std::size_t>(std::max(hi, lo) + 3), p);
                    Poly b = rng.residues(static_cast<std::size_t>(k + 3), p);
                    if (all_max_input) {
                        std::fill(a.begin() + lo, a.begin() + lo + n, p - 1);
                        std::fill(b.begin() + (k - hi), b.begin() + (k - lo) + 1, p - 1);
                    }
                    const u64 want = n == 0 ? 0 : static_cast<u64>(ref_convolution(a.data(), b.data(), lo, hi, k, p));
                    EXPECT_EQ(zp::convolution(a.data(), b.data(), lo, hi, k, static_cast<u64>(p)), want);
                }
    }
}

// C = D + A*B for shapes whose shorter factor runs over every lane and block remainder, factors of
// a few thousand coefficients, and (above 2^50) only as many terms per sum as the 128-bit bound
// admits.
TEST(ConvolutionVector, ProductAddedMatchesSchoolbookAtBothLevels) {
    Rng rng;
    std::vector<std::pair<int, int>> shapes;
    for (int d = -1; d <= 40; ++d) {
        shapes.emplace_back(d, d);
        shapes.emplace_back(d, 41);
        shapes.emplace_back(70, d);
    }
    for (auto s : {std::pair{999, 999}, std::pair{2999, 17}, std::pair{17, 2999}, std::pair{1023, 1024},
                   std::pair{126, 126}, std::pair{127, 300}})
        shapes.push_back(s);
    for (auto level : kLevels) {
        ScopedLevel scope(level);
        for (i64 p : kEdgePrimes) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (auto [da, db] : shapes) {
                if (std::min(da, db) + 1 > max_unfolded_terms(p)) continue;
                for (bool all_max_input : {false, true}) {
                    SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " dA=" << da << " dB=" << db
                                                    << (all_max_input ? " all p-1" : " random"));
                    const Poly a = all_max_input ? all_max(da, p) : random_poly(rng, da, p);
                    const Poly b = all_max_input ? all_max(db, p) : random_poly(rng, db, p);
                    const std::size_t size = static_cast<std::size_t>(std::max(da + db + 1, 0));
                    const Poly d = all_max_input ? Poly(size, p - 1) : rng.residues(size, p);
                    Poly c = d;
                    c.push_back(-7);  // past the product: never written
                    zp::poly_mul_accumulate(a.data(), b.data(), c.data(), da, db, M);
                    EXPECT_EQ(c.back(), -7);
                    c.pop_back();
                    EXPECT_EQ(c, (da < 0 || db < 0) ? d : ref_add(d, ref_mul(a, b, p), p));
                }
            }
        }
    }
}

// Above the caller's bound the unfolded sums wrap modulo 2^128; the AVX-512 level takes such
// products with the limb blocks' sums wrapped the same way, so the values are the scalar loops'
// at every level: random and all p - 1 factors, balanced and unbalanced, C not zero.
TEST(ConvolutionVector, WrappedSumsAreTheSameAtEveryLevel) {
    Rng rng;
    const std::pair<int, int> shapes[] = {{5, 5}, {15, 15}, {16, 16}, {40, 40}, {40, 7}, {7, 40}, {300, 300}, {300, 33}, {129, 260}};
    for (i64 p : {kP62, kP63})
        for (auto [da, db] : shapes)
            for (bool all_max_input : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << (all_max_input ? " all p-1" : " random"));
                if (std::min(da, db) + 1 <= max_unfolded_terms(p)) continue;  // inside the bound: tested above
                const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
                const Poly a = all_max_input ? all_max(da, p) : random_poly(rng, da, p);
                const Poly b = all_max_input ? all_max(db, p) : random_poly(rng, db, p);
                const Poly d = rng.residues(static_cast<std::size_t>(da + db + 1), p);
                Poly want = d;
                u64 sum_want;
                {
                    ScopedLevel scope(zp::cpu::kScalar);
                    zp::poly_mul_accumulate(a.data(), b.data(), want.data(), da, db, M);
                    sum_want = zp::convolution(a.data(), b.data(), 0, std::min(da, db), std::min(da, db), static_cast<u64>(p));
                }
                for (auto level : {zp::cpu::kAvx512, zp::cpu::kAvx2}) {
                    ScopedLevel scope(level);
                    Poly c = d;
                    zp::poly_mul_accumulate(a.data(), b.data(), c.data(), da, db, M);
                    EXPECT_EQ(c, want) << level_name(level);
                    EXPECT_EQ(zp::convolution(a.data(), b.data(), 0, std::min(da, db), std::min(da, db), static_cast<u64>(p)), sum_want) << level_name(level);
                }
            }
}

// The wrapped limb blocks themselves, native and emulated, at every block position of products
// past the bound (the ends of the term ranges too), against the unfolded loop of each coefficient.
TEST(ConvolutionVector, WrappedBlocksNativeAndEmulated) {
    std::vector<const Avx512Set*> sets = {&avx512_emulated()};
    if (avx512_native().runs) sets.push_back(&avx512_native());
    Rng rng;
    for (i64 p : {kP62, kP63})
        for (auto [da, db] : {std::pair{20, 20}, std::pair{45, 17}, std::pair{17, 45}}) {
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            const Poly a = random_poly(rng, da, p), b = all_max(db, p);
            for (i64 k0 = -7; k0 + 7 <= da + db; ++k0)
                for (const Avx512Set* s : sets) {
                    SCOPED_TRACE(testing::Message() << s->name << " p=" << p << " dA=" << da << " dB=" << db << " k0=" << k0);
                    u64 out[8];
                    s->wrapped_block(a.data(), b.data(), da, db, k0, out, M);
                    for (i64 j = 0; j < 8; ++j) {
                        const i64 k = k0 + j;
                        u64 want = 0;
                        if (k >= 0) {
                            const i64 lo = zp::detail::lo_index(k, db), hi = zp::detail::hi_index(k, da);
                            want = zp::convolve_unfolded(a.data() + lo, b.data() + (k - lo), hi - lo + 1).reduce(M.p, M.R);
                        }
                        EXPECT_EQ(out[j], want) << "coefficient " << k;
                    }
                }
        }
}

// A ending at the page end; B ending there, or starting at the page start (the lowest term read).
TEST(ConvolutionVector, OperandsAgainstInaccessiblePages) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge pa, pb;
    std::vector<std::size_t> counts;
    for (std::size_t n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(pa.words());
    for (i64 p : kEdgePrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (std::size_t n : counts)
            for (bool b_at_start : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " terms=" << n
                                                << (b_at_start ? " B at page start" : ""));
                const Poly av = rng.residues(n, p), bv = rng.residues(n, p);
                i64* a = pa.ending(n);
                i64* b = b_at_start ? pb.starting() : pb.ending(n);
                std::copy(av.begin(), av.end(), a);
                std::copy(bv.begin(), bv.end(), b);
                const i64 m = static_cast<i64>(n);
                const u64 want =
                    n == 0 ? 0 : static_cast<u64>(ref_convolution(av.data(), bv.data(), 0, m - 1, m - 1, p));
                EXPECT_EQ(zp::convolution(a, b, 0, m - 1, m - 1, static_cast<u64>(p)), want);
                if (m > max_unfolded_terms(p)) continue;
                Poly c(static_cast<std::size_t>(std::max<i64>(2 * m - 1, 0)), 0);
                zp::poly_mul_accumulate(a, b, c.data(), m - 1, m - 1, M);
                EXPECT_EQ(c, ref_mul(av, bv, p));
            }
    }
}

}  // namespace
