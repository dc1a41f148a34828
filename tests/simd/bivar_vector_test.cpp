// The interpolation code on the vector paths and on the scalar path (the kernel level lowered for
// the scope): the two dot products, the evaluation of the interpolant in both layouts, the row
// kernel that interpolates several columns at once, and the bivariate products built on them,
// against the slow exact references at the prime class edges, for every row length from 0 to 40
// and a few thousand, with operands against inaccessible pages where the vector kernels read.
#include <gtest/gtest.h>

#include <algorithm>

#include "bivar/dot_product.hpp"
#include "bivar/interpolation.hpp"
#include "bivar/multiply.hpp"
#include "field/modulus.hpp"
#include "simd/avx2/blocks.hpp"
#include "simd/simd_support.hpp"
#include "support/bivar_reference.hpp"
#include "support/page_edge.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

std::vector<i64> term_counts() {
    std::vector<i64> v;
    for (i64 n = 0; n <= 40; ++n) v.push_back(n);
    for (i64 n : {127, 128, 129, 2999, 4095, 4096, 4097, 9000}) v.push_back(n);
    return v;
}

u64 ref_dot(const i64* a, const i64* b, i64 n, i64 p) {
    std::vector<std::pair<i64, i64>> terms;
    for (i64 i = 0; i < n; ++i) terms.emplace_back(a[i], b[i]);
    return static_cast<u64>(ref_sum_mod(terms, p));
}

TEST(BivarVector, DotProductsMatchTheExactSumAtBothLevels) {
    Rng rng;
    for (auto level : kLevels) {
        ScopedLevel scope(level);
        for (i64 p : kEdgePrimes)
            for (i64 n : term_counts())
                for (bool all_max_input : {false, true}) {
                    SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " terms=" << n
                                                    << (all_max_input ? " all p-1" : " random"));
                    const std::size_t s = static_cast<std::size_t>(n);
                    const Poly a = all_max_input ? Poly(s, p - 1) : rng.residues(s, p);
                    const Poly b = all_max_input ? Poly(s, p - 1) : rng.residues(s, p);
                    const u64 P = static_cast<u64>(p), want = ref_dot(a.data(), b.data(), n, p);
                    EXPECT_EQ(zp::dot_folded(a.data(), b.data(), n, P), want);
                    if (n <= max_unfolded_terms(p)) {
                        EXPECT_EQ(zp::dot_unfolded(a.data(), b.data(), n, P), want);
                    }
                    const zp::Modulus M = zp::make_modulus(P);
                    EXPECT_EQ(zp::interp_dot(a.data(), b.data(), n, M), want);
                }
    }
}

// Beyond its bound the unfolded dot product wraps modulo 2^128: the same value at both levels.
TEST(BivarVector, WrappedDotProductIsTheSameAtBothLevels) {
    for (i64 p : {kP62, kP63})
        for (i64 n : {5, 41, 300}) {
            const Poly a(static_cast<std::size_t>(n), p - 1);
            u64 v, s;
            {
                ScopedLevel scope(zp::cpu::kAvx2);
                v = zp::dot_unfolded(a.data(), a.data(), n, static_cast<u64>(p));
            }
            {
                ScopedLevel scope(zp::cpu::kScalar);
                s = zp::dot_unfolded(a.data(), a.data(), n, static_cast<u64>(p));
            }
            EXPECT_EQ(v, s) << "p=" << p << " n=" << n;
        }
}

// 0, 1, p-1, 2, p-2, ... (paired for even n), or 0, 1, ..., n for odd n.
std::vector<i64> points(int n, i64 p) {
    std::vector<i64> X(static_cast<std::size_t>(n + 1));
    for (int t = 1; t <= n; ++t)
        X[static_cast<std::size_t>(t)] = n % 2 ? t : (t % 2 == 1 ? (t + 1) / 2 : p - t / 2);
    return X;
}

// Odd n: rows of n + 1 terms; even n: rows of n/2 + 1. n up to 81 gives every length from 1 to 41
// in both layouts; 1000 and 1001 rows of 501 and 1002 terms (longer rows: the dot product and row
// kernel tests).
TEST(BivarVector, InterpolantsAreThePolynomialsAtBothLevels) {
    Rng rng;
    std::vector<int> ns;
    for (int n = 0; n <= 81; ++n) ns.push_back(n);
    ns.push_back(1000);
    ns.push_back(1001);
    for (i64 p : kEdgePrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int n : ns) {
            const std::vector<i64> X = points(n, p);
            const std::size_t n1 = static_cast<std::size_t>(n + 1);
            std::vector<i64> Mx(n1 * n1), W(std::max(2 * n1 + 4, n1 * (n1 + 1) / 2 + 1));
            zp::lag_setup(Mx.data(), X.data(), n, W.data(), M);
            for (bool all_max_input : {false, true}) {
                if (all_max_input && n > 100) continue;  // the long ones once
                const Poly c = all_max_input ? all_max(n, p) : rng.residues(n1, p);
                std::vector<i64> Y(n1);
                for (std::size_t t = 0; t < n1; ++t) Y[t] = ref_eval(c, X[t], p);
                for (auto level : kLevels) {
                    SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " n=" << n
                                                    << (all_max_input ? " all p-1" : " random"));
                    ScopedLevel scope(level);
                    std::vector<i64> coef(n1 + 1, -1), T(n1 / 2 + 1);
                    u64 counter = 0;
                    zp::lag_eval(Mx.data(), Y.data(), coef.data(), n, T.data(), &counter, M);
                    EXPECT_EQ(coef.back(), -1);
                    coef.pop_back();
                    EXPECT_EQ(coef, c);
                }
            }
        }
    }
}

#if ZP_X86_VECTOR

// out[j] = sum a[c]*T[c*W + j] by the slow exact sums.
std::vector<u64> ref_rows(const i64* a, const i64* T, i64 len, int W, i64 p) {
    std::vector<u64> out(static_cast<std::size_t>(W));
    for (int j = 0; j < W; ++j) {
        std::vector<std::pair<i64, i64>> terms;
        for (i64 c = 0; c < len; ++c) terms.emplace_back(a[c], T[c * W + j]);
        out[static_cast<std::size_t>(j)] = static_cast<u64>(ref_sum_mod(terms, p));
    }
    return out;
}

template <int V>
std::vector<u64> rows(const i64* a, const i64* T, i64 len, const zp::Modulus& M) {
    std::vector<u64> out(4 * V);
    zp::avx2::row_block<V>(a, T, len, out.data(), M);
    return out;
}

// The row kernel straight: lengths across the FMA flush (2^11 terms per lane) and the lanes of
// one and two vectors.
TEST(BivarVector, RowKernelMatchesTheExactSums) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    std::vector<i64> lens = term_counts();
    for (i64 n : {2047, 2048, 2049, 4097}) lens.push_back(n);
    for (i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 len : lens)
            for (bool all_max_input : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " len=" << len
                                                << (all_max_input ? " all p-1" : " random"));
                const std::size_t s = static_cast<std::size_t>(len);
                const Poly a = all_max_input ? Poly(s, p - 1) : rng.residues(s, p);
                const Poly t4 = all_max_input ? Poly(4 * s, p - 1) : rng.residues(4 * s, p);
                const Poly t8 = all_max_input ? Poly(8 * s, p - 1) : rng.residues(8 * s, p);
                EXPECT_EQ(rows<1>(a.data(), t4.data(), len, M), ref_rows(a.data(), t4.data(), len, 4, p));
                EXPECT_EQ(rows<2>(a.data(), t8.data(), len, M), ref_rows(a.data(), t8.data(), len, 8, p));
            }
    }
}

// The row and the interleaved vectors ending at inaccessible pages; and a whole interpolation with
// the matrix and the values ending there.
TEST(BivarVector, OperandsAgainstInaccessiblePages) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge pa, pt;
    for (i64 p : kEdgePrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 len = 0; len <= static_cast<i64>(pt.words()) / 4; ++len) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " len=" << len);
            const std::size_t s = static_cast<std::size_t>(len);
            const Poly av = rng.residues(s, p), tv = rng.residues(4 * s, p);
            i64* a = pa.ending(s);
            i64* t = pt.ending(4 * s);
            std::copy(av.begin(), av.end(), a);
            std::copy(tv.begin(), tv.end(), t);
            EXPECT_EQ(rows<1>(a, t, len, M), ref_rows(av.data(), tv.data(), len, 4, p));
            EXPECT_EQ(zp::dot_folded(a, t, len, static_cast<u64>(p)), ref_dot(av.data(), tv.data(), len, p));
            EXPECT_EQ(zp::dot_unfolded(a, t, std::min(len, max_unfolded_terms(p)), static_cast<u64>(p)),
                      ref_dot(av.data(), tv.data(), std::min(len, max_unfolded_terms(p)), p));
        }
        for (int n : {9, 16, 21, 22}) {  // (n+1)^2 words within a page
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            const std::vector<i64> X = points(n, p);
            const std::size_t n1 = static_cast<std::size_t>(n + 1);
            std::vector<i64> Mx(n1 * n1), W(std::max(2 * n1 + 4, n1 * (n1 + 1) / 2 + 1)), T(n1), coef(n1);
            zp::lag_setup(Mx.data(), X.data(), n, W.data(), M);
            const std::size_t used = n % 2 ? n1 * n1 : static_cast<std::size_t>(zp::folded_size(n));
            i64* m = pa.ending(used);
            std::copy(Mx.begin(), Mx.begin() + static_cast<std::ptrdiff_t>(used), m);
            const Poly c = rng.residues(n1, p);
            i64* y = pt.ending(n1);
            for (std::size_t i = 0; i < n1; ++i) y[i] = ref_eval(c, X[i], p);
            u64 counter = 0;
            zp::lag_eval(m, y, coef.data(), n, T.data(), &counter, M);
            EXPECT_EQ(coef, c);
        }
    }
}

#endif  // ZP_X86_VECTOR

std::vector<i64> random_array(Rng& rng, int dx, int dy, i64 p) {
    return rng.residues(static_cast<std::size_t>((dx + 1) * (dy + 1)), p);
}

// Products by evaluation and interpolation whose interpolation rows (N/2 + 1 terms, N = dRx
// rounded up to even) run over every length from 1 to 41 and one of 301, with eight- and
// four-column passes and single columns left over.
TEST(BivarVector, ProductsMatchTheNaiveProductAtBothLevels) {
    Rng rng;
    struct Shape {
        int dAx, dAy, dBx, dBy, dRy;
    };
    std::vector<Shape> shapes;
    const int pads[] = {3, 5, 12};  // 4 columns; 4 + 2; 8 + 4 + 1
    for (int dRx = 0; dRx <= 81; ++dRx) shapes.push_back({dRx / 2, 1, dRx - dRx / 2, 2, pads[dRx % 3]});
    shapes.push_back({300, 2, 300, 2, 12});
    for (i64 p : kEdgePrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const Shape& s : shapes) {
            const int dRx = s.dAx + s.dBx;
            const std::vector<i64> A = random_array(rng, s.dAx, s.dAy, p), B = random_array(rng, s.dBx, s.dBy, p);
            const std::vector<i64> want = ref_bivar_mul(A, s.dAx, s.dAy, B, s.dBx, s.dBy, dRx, s.dRy, p);
            const std::vector<i64> C = random_array(rng, 1, 0, p);
            const i64* F[3] = {A.data(), B.data(), C.data()};
            const int dx[3] = {s.dAx, s.dBx, 1}, dy[3] = {s.dAy, s.dBy, 0};
            for (auto level : kLevels) {
                SCOPED_TRACE(testing::Message() << level_name(level) << " p=" << p << " dRx=" << dRx
                                                << " dRy=" << s.dRy);
                ScopedLevel scope(level);
                std::vector<i64> R(static_cast<std::size_t>((dRx + 1) * (s.dRy + 1)), -1);
                std::vector<i64> W(static_cast<std::size_t>(zp::bivar_workspace(dRx, s.dRy, 2)));
                zp::detail::bivar_mul_evaluation(F, dx, dy, 2, R.data(), dRx, s.dRy, W.data(), M);
                EXPECT_EQ(R, want);
                if (dRx > 60) continue;  // three factors: a few shapes suffice
                const int dRx3 = dRx + 1;
                std::vector<i64> R3(static_cast<std::size_t>((dRx3 + 1) * (s.dRy + 1)), -1);
                std::vector<i64> W3(static_cast<std::size_t>(zp::bivar_workspace(dRx3, s.dRy, 3)));
                zp::detail::bivar_mul_evaluation(F, dx, dy, 3, R3.data(), dRx3, s.dRy, W3.data(), M);
                const std::vector<i64> AB = ref_bivar_mul(A, s.dAx, s.dAy, B, s.dBx, s.dBy, dRx, s.dAy + s.dBy, p);
                EXPECT_EQ(R3, ref_bivar_mul(AB, dRx, s.dAy + s.dBy, C, 1, 0, dRx3, s.dRy, p));
            }
        }
    }
}

}  // namespace
