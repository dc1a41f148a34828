// Lagrange interpolation: the entries of the full and folded matrices, values turned back into
// coefficients, the evaluation counter, the scratch sizes, and the two dot-product kernels.
#include <gtest/gtest.h>

#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// 0, 1, p-1, 2, p-2, ...: paired for even n; for odd n the last point is unpaired.
std::vector<i64> paired_points(int n, i64 p) {
    // Value initialization leaves X[0] at 0, so the loop can start at t = 1. With n = 3 and p =
    // 101 the points come out as 0, 1, 100, 2, and 2 has no partner.
    std::vector<i64> X(static_cast<std::size_t>(n + 1));
    for (int t = 1; t <= n; ++t) X[static_cast<std::size_t>(t)] = t % 2 == 1 ? (t + 1) / 2 : p - t / 2;
    return X;
}

// Distinct random points with X[0] = 0.
std::vector<i64> random_points(Rng& rng, int n, i64 p) {
    std::vector<i64> X{0};
    // Rejection sampling: a repeated residue is dropped and drawn again. The loop can end only if
    // p has at least n + 1 residues, so callers must keep n < p.
    while (static_cast<int>(X.size()) <= n) {
        const i64 x = rng.residue(p);
        if (std::find(X.begin(), X.end(), x) == X.end()) X.push_back(x);
    }
    return X;
}

// Coefficients of the Lagrange basis polynomial L_j.
Poly ref_basis(const std::vector<i64>& X, int j, i64 p) {
    // L collects the product of (x - X[k]), low coefficient first, and d the product of X[j] -
    // X[k]; one inversion at the end then scales L. The points must be distinct or d is 0. For X =
    // {0, 5}, j = 1, p = 101: L = x, d = 5, its inverse is 81, and the result is 81x.
    Poly L{1};
    i64 d = 1;
    for (std::size_t k = 0; k < X.size(); ++k) {
        if (static_cast<int>(k) == j) continue;
        L = ref_mul(L, {ref_submod(0, X[k], p), 1}, p);
        d = ref_mulmod(static_cast<u64>(d), static_cast<u64>(ref_submod(X[static_cast<std::size_t>(j)], X[k], p)), static_cast<u64>(p));
    }
    const i64 inv = ref_inv(d, p);
    for (i64& c : L) c = ref_mulmod(static_cast<u64>(c), static_cast<u64>(inv), static_cast<u64>(p));
    return L;
}

// Words of W that the tests hand to LagInterpSetup. Odd n takes 2n + 6; even n takes the larger of
// that and a triangular count, which wins from n = 4 on: 16 against 14, while n = 2 still gives 10
// against 7.
std::size_t setup_scratch(int n) {
    const std::size_t a = static_cast<std::size_t>(2 * n + 6);
    if (n % 2) return a;
    return std::max(a, static_cast<std::size_t>((n + 1) * (n + 2) / 2 + 1));
}

const std::vector<i64>& interp_primes() {
    static const std::vector<i64> v{101, kP31, kP31Up, kP50Down, kP50Up, kP62, kP63};
    return v;
}

// For odd n the matrix is stored by rows of n + 1 words: row i belongs to the power x^i and column
// j to the basis polynomial L_j. A row times the vector of values therefore gives one coefficient
// of the interpolant.
TEST(LagInterpSetup, FullLayoutForOddN) {
    Rng rng;
    for (i64 p : interp_primes())
        for (int n : {1, 3, 7, 12 + 1}) {
            const std::vector<i64> X = random_points(rng, n, p);
            Guarded M(static_cast<std::size_t>((n + 1) * (n + 1))), W(setup_scratch(n));
            LagInterpSetup(M.data(), X.data(), n, W.data(), static_cast<u64>(p));
            for (int j = 0; j <= n; ++j) {
                const Poly L = ref_basis(X, j, p);
                for (int i = 0; i <= n; ++i) ASSERT_EQ(M[static_cast<std::size_t>(i * (n + 1) + j)], L[static_cast<std::size_t>(i)]) << p << " n=" << n << " i=" << i << " j=" << j;
            }
        }
}

// For even n = 2b the layout is one leading word, then b rows of b + 1 words for the even powers
// from x^2 up, then b such rows for the odd powers. For n = 4 that fills 1 + 6 + 6 = 13 of the 25
// words allocated.
TEST(LagInterpSetup, FoldedLayoutForEvenN) {
    for (i64 p : interp_primes())
        for (int n : {0, 2, 4, 10, 30}) {
            const int b = n / 2;
            const std::vector<i64> X = paired_points(n, p);
            Guarded M(static_cast<std::size_t>((n + 1) * (n + 1))), W(setup_scratch(n));
            LagInterpSetup(M.data(), X.data(), n, W.data(), static_cast<u64>(p));
            const Poly L0 = ref_basis(X, 0, p);
            // L_0 is 1 at the point 0 and the other basis polynomials vanish there, so c_0 is
            // simply y_0 and the row for x^0 shrinks to this single word.
            EXPECT_EQ(M[0], 1);
            EXPECT_EQ(M[0], L0[0]);
            for (int c = 0; c <= b; ++c) {
                // Column 0 belongs to the point 0, and column c > 0 to the first point of pair c,
                // so c = 2 reads the polynomial of X[3] = 2. The partner needs no column, because
                // its coefficients differ only in sign.
                const Poly L = ref_basis(X, c == 0 ? 0 : 2 * c - 1, p);
                for (int r = 0; r < b; ++r) {
                    EXPECT_EQ(M[static_cast<std::size_t>(1 + r * (b + 1) + c)], L[static_cast<std::size_t>(2 * r + 2)]) << "even " << r << " " << c;
                    EXPECT_EQ(M[static_cast<std::size_t>(1 + b * (b + 1) + r * (b + 1) + c)], L[static_cast<std::size_t>(2 * r + 1)]) << "odd " << r << " " << c;
                }
            }
            // The pairing identities the folding relies on.
            for (int m = 1; m <= b; ++m) {
                // Negating x swaps the two points of a pair and keeps the point set, so L_2m(x) =
                // L_(2m-1)(-x). With points 0, 1, -1 these are (x^2 + x)/2 and (x^2 - x)/2: equal
                // even coefficients, opposite odd ones.
                const Poly a = ref_basis(X, 2 * m - 1, p), e = ref_basis(X, 2 * m, p);
                for (int i = 0; i <= n; ++i)
                    ASSERT_EQ(e[static_cast<std::size_t>(i)], i % 2 ? ref_submod(0, a[static_cast<std::size_t>(i)], p) : a[static_cast<std::size_t>(i)]);
            }
        }
}

TEST(LagInterpSetup, NegativeNLeavesTheMatrix) {
    Guarded M(4, 9), W(4);
    const int64_t X[1] = {0};
    LagInterpSetup(M.data(), X, -1, W.data(), 101);
    EXPECT_EQ(M.values(), std::vector<i64>(4, 9));
}

// The interpolant of the values of a random polynomial of degree <= n is that polynomial.
TEST(LagInterpEval, ReproducesPolynomialsFromTheirValues) {
    Rng rng;
    for (i64 p : interp_primes())
        for (int n : {0, 1, 2, 3, 4, 5, 8, 9, 16, 33, 64, 129, 256}) {  // rows past the AVX-512 sums' threshold too
            if (n >= p) continue;  // n + 1 distinct points
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            // The parity of n selects the layout, and the folded one for even n is valid only for
            // points in +/- pairs. Odd n may use arbitrary distinct points.
            const std::vector<i64> X = n % 2 ? random_points(rng, n, p) : paired_points(n, p);
            std::vector<i64> M(static_cast<std::size_t>((n + 1) * (n + 1))), W(setup_scratch(n));
            LagInterpSetup(M.data(), X.data(), n, W.data(), static_cast<u64>(p));
            for (int rep = 0; rep < 3; ++rep) {
                const Poly c = rep == 0 ? all_max(n, p) : rng.residues(static_cast<std::size_t>(n + 1), p);
                std::vector<i64> Y(static_cast<std::size_t>(n + 1));
                for (int t = 0; t <= n; ++t) Y[static_cast<std::size_t>(t)] = ref_eval(c, X[static_cast<std::size_t>(t)], p);
                // The fill of -1 is no residue, so a coefficient left unwritten shows up in the
                // comparison. T gets its n/2 + 1 words only for even n; for odd n it has no room
                // at all.
                Guarded coef(static_cast<std::size_t>(n + 1), -1), T(n % 2 ? 0 : static_cast<std::size_t>(n / 2 + 1), 5);
                // Starting from 40 instead of 0 tells an increment from an assignment: even n must
                // leave 41, and odd n must leave 40 untouched.
                uint64_t counter = 40;
                LagInterpEval(M.data(), Y.data(), coef.data(), n, T.data(), static_cast<u64>(p), &counter);
                EXPECT_EQ(coef.values(), c);
                EXPECT_EQ(counter, n % 2 ? 40u : 41u);
            }
        }
}

TEST(LagInterpEval, SmallCases) {
    const i64 p = 101;
    // n = 0: c_0 = y_0, counted.
    {
        int64_t M[1], W[6], T[1], c[1];
        const int64_t X[1] = {0}, Y[1] = {57};
        uint64_t counter = 0;
        LagInterpSetup(M, X, 0, W, p);
        EXPECT_EQ(M[0], 1);
        LagInterpEval(M, Y, c, 0, T, p, &counter);
        EXPECT_EQ(c[0], 57);
        EXPECT_EQ(counter, 1u);
    }
    // n = 1: c_1 = (y_1 - y_0) / x_1.
    {
        int64_t M[4], W[8], c[2];
        const int64_t X[2] = {0, 5}, Y[2] = {3, 13};
        uint64_t counter = 0;
        LagInterpSetup(M, X, 1, W, p);
        LagInterpEval(M, Y, c, 1, nullptr, p, &counter);
        EXPECT_EQ(c[0], 3);
        EXPECT_EQ(c[1], 2);
        EXPECT_EQ(counter, 0u);
    }
    // n = 2, points 0, 1, p-1: values of x^2 + 1 are 1, 2, 2.
    {
        // The point p - 1 = 100 is -1 mod 101, so x^2 + 1 takes the value 2 at both paired points.
        // Their equal values cancel in the odd coefficient, which gives c_1 = 0.
        int64_t M[9], W[10], T[2], c[3];
        const int64_t X[3] = {0, 1, p - 1}, Y[3] = {1, 2, 2};
        uint64_t counter = 0;
        LagInterpSetup(M, X, 2, W, p);
        LagInterpEval(M, Y, c, 2, T, p, &counter);
        EXPECT_EQ(std::vector<i64>(c, c + 3), (std::vector<i64>{1, 0, 1}));
    }
}

// The index d is inclusive, so d + 1 terms are summed and d = -1 gives 0. Each product is reduced
// before it is added, which keeps the running sum below 2p and far from the 128-bit limit.
u64 ref_dot(const std::vector<u64>& a, const std::vector<u64>& b, int d, u64 p) {
    unsigned __int128 s = 0;
    for (int i = 0; i <= d; ++i) s = (s + static_cast<unsigned __int128>(a[static_cast<std::size_t>(i)]) * b[static_cast<std::size_t>(i)] % p) % p;
    return static_cast<u64>(s);
}

TEST(DotProduct, BothKernelsAgreeWithTheExactSum) {
    Rng rng;
    for (i64 ps : prime_classes()) {
        const u64 p = static_cast<u64>(ps);
        for (int d : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 1001}) {
            std::vector<u64> a(static_cast<std::size_t>(d + 1)), b(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) a[i] = rng.below(p), b[i] = rng.below(p);
            const std::vector<u64> m(a.size(), p - 1);
            EXPECT_EQ(DotProductP(a.data(), b.data(), d, p), ref_dot(a, b, d, p)) << p << " " << d;
            EXPECT_EQ(DotProductP(m.data(), m.data(), d, p), ref_dot(m, m, d, p)) << p << " " << d;
            // Residues below 2^50 have products below 2^100, so even the 1002 terms of d = 1001
            // fit easily into 128 bits. From kP50Up on, only DotProductP is exercised.
            if (ps < kP50Up) {
                EXPECT_EQ(DotProduct(a.data(), b.data(), d, p), ref_dot(a, b, d, p)) << p << " " << d;
                EXPECT_EQ(DotProduct(m.data(), m.data(), d, p), ref_dot(m, m, d, p)) << p << " " << d;
            }
        }
    }
    const u64 x[1] = {12345};
    EXPECT_EQ(DotProduct(x, x, -1, 7), 0u);
    // The operands may exceed p: 12345 is 4 mod 7, so the expected result is 16 mod 7 = 2. The
    // product 12345 * 12345 still fits in 32 bits.
    EXPECT_EQ(DotProductP(x, x, 0, 7), 12345u * 12345u % 7);
}

TEST(DotProductP, LongVectorsNearTheLargestPrime) {
    const u64 p = static_cast<u64>(kP63);
    const std::vector<u64> m(100001, p - 1);
    EXPECT_EQ(DotProductP(m.data(), m.data(), 100000, p), 100001 % p);  // (p-1)^2 = 1
}

// Above 2^50 the evaluation must use the folded kernel: with values near 2^63 the unfolded sum
// would overflow 128 bits after four products. A full-layout row of n+1 terms shows it.
TEST(LagInterpEval, LargePrimesUseTheFoldedKernel) {
    for (i64 p : {kP50Up, kP62, kP63}) {
        // An odd n selects the full layout, so each coefficient is a dot product of 42 terms and
        // no T is needed. Apart from 0, the points p - 1 to p - 41 lie just under p.
        const int n = 41;
        std::vector<i64> X(static_cast<std::size_t>(n + 1));
        for (int t = 0; t <= n; ++t) X[static_cast<std::size_t>(t)] = t == 0 ? 0 : p - t;
        std::vector<i64> M(static_cast<std::size_t>((n + 1) * (n + 1))), W(setup_scratch(n));
        LagInterpSetup(M.data(), X.data(), n, W.data(), static_cast<u64>(p));
        const Poly c = all_max(n, p);
        std::vector<i64> Y(static_cast<std::size_t>(n + 1));
        for (int t = 0; t <= n; ++t) Y[static_cast<std::size_t>(t)] = ref_eval(c, X[static_cast<std::size_t>(t)], p);
        Guarded coef(static_cast<std::size_t>(n + 1), -1);
        uint64_t counter = 0;
        LagInterpEval(M.data(), Y.data(), coef.data(), n, nullptr, static_cast<u64>(p), &counter);
        EXPECT_EQ(coef.values(), c) << p;
    }
}

}  // namespace
