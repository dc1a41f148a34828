// The vector kernels read exactly the terms they are given: operands placed against
// inaccessible pages (x ending at the page end; y ending there when walked upward and starting
// at the page start when walked downward) for every term count up to 40 and up to a full page.
// A read of one word too many faults and ends the test program. The thin products likewise, at
// every kernel level.
#include <gtest/gtest.h>

#include "field/modulus.hpp"
#include "poly/divide.hpp"
#include "poly/multiply.hpp"
#include "poly/short_product.hpp"
#include "kernels/sums.hpp"
#include "simd/simd_support.hpp"
#include "support/page_edge.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

#if ZP_X86_VECTOR

std::vector<std::size_t> counts(std::size_t page_words) {
    std::vector<std::size_t> v;
    for (std::size_t n = 0; n <= 40; ++n) v.push_back(n);
    v.push_back(page_words - 1);
    v.push_back(page_words);
    return v;
}

// Every kernel on x[0..n-1] and the y terms at y (top when S = -1); the results are compared with
// the scalar loop so that a wrong lane shows too.
template <int S>
void run_kernels(const i64* x, const i64* y, i64 n, i64 p) {
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    const u64 want = zp::scalar_folded_sum<S>(x, y, n, P).reduce(P, M.R);
    EXPECT_EQ(zp::avx2::limb_sum_folded<S>(x, y, n, P).reduce(P, M.R), want);
    EXPECT_TRUE(zp::avx2::limb_sum_unfolded<S>(x, y, n).v == zp::scalar_unfolded_sum<S>(x, y, n).v);
    if (zp::unfolded_scheme(P)) {
        EXPECT_EQ(zp::avx2::fma_sum<S>(x, y, n, P).reduce(P, M.R), want);
    }
    if (zp::word_scheme(P)) {
        const i64 W = zp::WordAcc::scale(P);
        EXPECT_EQ(zp::avx2::word_sum<S>(x, y, n, W).reduce_negated(W, M.R), want);
    }
}

TEST(PageEdge, KernelsReadOnlyTheirTerms) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge xs, ys;
    for (i64 p : {kP31, kP50Down, kP63}) {
        for (std::size_t n : counts(xs.words())) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            i64* x = xs.ending(n);
            for (std::size_t i = 0; i < n; ++i) x[i] = rng.residue(p);
            i64* up = ys.ending(n);
            for (std::size_t i = 0; i < n; ++i) up[i] = rng.residue(p);
            run_kernels<1>(x, up, static_cast<i64>(n), p);
            i64* low = ys.starting();
            for (std::size_t i = 0; i < n; ++i) low[i] = rng.residue(p);
            run_kernels<-1>(x, n == 0 ? low : low + (n - 1), static_cast<i64>(n), p);
        }
    }
}

// Products and divisions with both operands against the page edges: every sum of the routine
// stays inside its operands.
TEST(PageEdge, ProductAndDivisionStayInside) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge as, bs;
    for (i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int d : {0, 5, 21, 40, 63, 130}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d);
            const Poly a = random_poly(rng, d, p), b = random_poly(rng, d / 2 + 1, p);
            i64* A = as.ending(a.size());
            std::copy(a.begin(), a.end(), A);
            i64* B = bs.starting();
            std::copy(b.begin(), b.end(), B);
            Poly c(a.size() + b.size() - 1);
            zp::poly_mul(A, B, c.data(), deg(a), deg(b), M);
            EXPECT_EQ(c, ref_mul(a, b, p));
            // The dividend against the page end, divided in place.
            const Poly big = random_poly(rng, d + deg(b), p);
            i64* D = as.ending(big.size());
            std::copy(big.begin(), big.end(), D);
            zp::poly_divrem(D, B, deg(big), deg(b), M);
            const auto [q, r] = ref_divrem(big, b, p);
            EXPECT_EQ(Poly(D, D + deg(b)), r);
            EXPECT_EQ(Poly(D + deg(b), D + big.size()), q);
        }
    }
}

// The thin products (a factor of one to eight coefficients; the exported products' short road,
// inline here so that the level applies) at every kernel level: the long factor against the page
// end (the result ending at the other page's end) and against the page start (the result in place
// over it).
TEST(PageEdge, ThinProductsStayInside) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge ls, cs;
    for (const zp::cpu::Level level : kLevels) {
        ScopedLevel scope(level);
        for (i64 p : {kP31, kP50Down, kP63}) {
            for (std::size_t n : {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{17}, std::size_t{23}, std::size_t{40}, ls.words() - 7}) {
                for (int ns = 1; ns <= 8; ++ns) {
                    if (!zp::detail::short_shape(static_cast<i64>(n) - 1, ns - 1, static_cast<u64>(p))) continue;  // the classical road's
                    SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " n=" << n << " ns=" << ns);
                    const Poly l = rng.residues(n, p), sh = random_poly(rng, ns - 1, p);
                    const Poly want = ref_mul(l, sh, p);
                    const int dl = static_cast<int>(n) - 1, dw = exact_deg(want);
                    i64* L = ls.ending(n);
                    std::copy(l.begin(), l.end(), L);
                    i64* C = cs.ending(want.size());
                    EXPECT_EQ(zp::short_product(L, sh.data(), C, dl, ns - 1, static_cast<u64>(p)), dw);
                    EXPECT_EQ(Poly(C, C + want.size()), want);
                    L = ls.starting();
                    std::copy(l.begin(), l.end(), L);
                    EXPECT_EQ(zp::short_product(sh.data(), L, L, ns - 1, dl, static_cast<u64>(p)), dw);
                    EXPECT_EQ(Poly(L, L + want.size()), want) << "in place";
                }
            }
        }
    }
}

#endif  // ZP_X86_VECTOR

}  // namespace
