// Composition against Horner's rule, the resultant against the Sylvester determinant and its
// multiplicativity, the discriminant against the product of squared root differences, square
// roots of squares and the rejection of non-squares, and the minimal polynomial against its
// definition (it generates every term, no lower degree does), at the extreme primes; the roads
// (plain sequence, half-gcd) against each other at sizes where the half-gcd runs; the stops.
#include <gtest/gtest.h>

#include <algorithm>

#include "algebra/minpoly.hpp"
#include "algebra/resultant.hpp"
#include "field/modulus.hpp"
#include "support/child.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

i64 mulm(i64 a, i64 b, i64 p) { return ref_mulmod(static_cast<u64>(a), static_cast<u64>(b), static_cast<u64>(p)); }

// The classes, and primes = 1 mod 8 for the general square root of a residue (Tonelli-Shanks):
// 17 and 119*2^23 + 1 (2-adic order 23).
std::vector<i64> primes() {
    std::vector<i64> ps = prime_classes();
    ps.push_back(17);
    ps.push_back(998244353);
    return ps;
}

// Horner's rule on polynomials: F(G).
Poly horner_compose(const Poly& F, const Poly& G, i64 p) {
    Poly acc;
    for (std::size_t i = F.size(); i-- > 0;) acc = tp::add(tp::mul(acc, G, p), Poly{F[i]}, p);
    return trimmed(acc);
}

Poly compose(const Poly& F, const Poly& G, i64 p) {
    const int dF = deg(F), dG = deg(G);
    Poly H(static_cast<std::size_t>(std::max<i64>(i64{dF} * dG, 0) + 1), 77);
    const int d = polcompose64s(F.data(), G.data(), H.data(), dF, dG, static_cast<u64>(p));
    EXPECT_TRUE(d < 0 || H[static_cast<std::size_t>(d)] != 0);
    return tp::of(H.data(), d);
}

// The determinant of a square matrix modulo p by elimination.
i64 determinant(std::vector<std::vector<i64>> m, i64 p) {
    const std::size_t n = m.size();
    i64 det = 1;
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t r = c;
        while (r < n && m[r][c] == 0) ++r;
        if (r == n) return 0;
        if (r != c) {
            std::swap(m[r], m[c]);
            det = ref_submod(0, det, p);
        }
        det = mulm(det, m[c][c], p);
        const i64 inv = ref_inv(m[c][c], p);
        for (std::size_t i = c + 1; i < n; ++i) {
            const i64 f = mulm(m[i][c], inv, p);
            if (f == 0) continue;
            for (std::size_t j = c; j < n; ++j) m[i][j] = ref_submod(m[i][j], mulm(f, m[c][j], p), p);
        }
    }
    return det;
}

// The Sylvester determinant of A and B at the formal degrees m = A.size() - 1, n = B.size() - 1.
i64 sylvester(const Poly& A, const Poly& B, i64 p) {
    const int m = deg(A), n = deg(B);
    if (m < 0 || n < 0) return 0;
    const std::size_t s = static_cast<std::size_t>(m + n);
    if (s == 0) return 1;
    std::vector<std::vector<i64>> M(s, std::vector<i64>(s, 0));
    for (int r = 0; r < n; ++r)
        for (int i = 0; i <= m; ++i) M[static_cast<std::size_t>(r)][static_cast<std::size_t>(r + i)] = A[static_cast<std::size_t>(m - i)];
    for (int r = 0; r < m; ++r)
        for (int i = 0; i <= n; ++i)
            M[static_cast<std::size_t>(n + r)][static_cast<std::size_t>(r + i)] = B[static_cast<std::size_t>(n - i)];
    return determinant(M, p);
}

i64 resultant(const Poly& A, const Poly& B, i64 p) {
    return polresultant64s(A.data(), B.data(), deg(A), deg(B), static_cast<u64>(p));
}

// Whether the monic f generates a: sum f_i a[j+i] = 0 for j + deg f < N.
bool generates(const Poly& f, const std::vector<i64>& a, i64 p) {
    const std::size_t d = f.size() - 1;
    for (std::size_t j = 0; j + d < a.size(); ++j) {
        i64 s = 0;
        for (std::size_t i = 0; i <= d; ++i) s = ref_addmod(s, mulm(f[i], a[j + i], p), p);
        if (s != 0) return false;
    }
    return true;
}

// Whether some monic polynomial of degree d generates a: the linear system
// sum_(i<d) f_i a[j+i] = -a[j+d], j + d < N, is solvable (elimination on the augmented rows).
bool generated_at(int d, const std::vector<i64>& a, i64 p) {
    const int N = static_cast<int>(a.size());
    std::vector<std::vector<i64>> rows;
    for (int j = 0; j + d < N; ++j) {
        std::vector<i64> r(static_cast<std::size_t>(d + 1));
        for (int i = 0; i < d; ++i) r[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(j + i)];
        r[static_cast<std::size_t>(d)] = ref_submod(0, a[static_cast<std::size_t>(j + d)], p);
        rows.push_back(r);
    }
    std::size_t rank = 0;
    for (int c = 0; c <= d && rank < rows.size(); ++c) {
        std::size_t r = rank;
        while (r < rows.size() && rows[r][static_cast<std::size_t>(c)] == 0) ++r;
        if (r == rows.size()) continue;
        if (c == d) return false;  // a row 0 = non-zero
        std::swap(rows[r], rows[rank]);
        const i64 inv = ref_inv(rows[rank][static_cast<std::size_t>(c)], p);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i == rank || rows[i][static_cast<std::size_t>(c)] == 0) continue;
            const i64 f = mulm(rows[i][static_cast<std::size_t>(c)], inv, p);
            for (int j = c; j <= d; ++j)
                rows[i][static_cast<std::size_t>(j)] =
                    ref_submod(rows[i][static_cast<std::size_t>(j)], mulm(f, rows[rank][static_cast<std::size_t>(j)], p), p);
        }
        ++rank;
    }
    return true;
}

Poly minpoly(const std::vector<i64>& a, i64 p) {
    Poly L(a.size() + 1, 55);
    const int d = polminpoly64s(a.data(), static_cast<int>(a.size()), L.data(), static_cast<u64>(p));
    EXPECT_GE(d, 0);
    EXPECT_LE(d, static_cast<int>(a.size()));
    L.resize(static_cast<std::size_t>(d + 1));
    EXPECT_EQ(L.back(), 1) << "not monic";
    return L;
}

// A sequence of N terms from a random recurrence of order d (random start), then `zeros` zero
// terms, or a sparse one.
std::vector<i64> sequence(int N, int d, int zeros, i64 p, Rng& rng) {
    Poly l = tp::random_monic(d, p, rng);
    std::vector<i64> a = rng.residues(static_cast<std::size_t>(d), p);
    while (static_cast<int>(a.size()) < N) {
        i64 s = 0;
        for (int j = 0; j < d; ++j) s = ref_addmod(s, mulm(l[static_cast<std::size_t>(j)], a[a.size() - static_cast<std::size_t>(d) + static_cast<std::size_t>(j)], p), p);
        a.push_back(ref_submod(0, s, p));
    }
    a.resize(static_cast<std::size_t>(N));
    for (int i = 0; i < zeros; ++i) a.push_back(0);
    return a;
}

}  // namespace

TEST(Compose, AgainstHorner) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        for (int dF : {-1, 0, 1, 2, 5, 7, 8, 9, 16, 23, 40, 77}) {
            for (int dG : {-1, 0, 1, 2, 3, 7}) {
                const Poly F = tp::random(dF, p, rng), G = tp::random(dG, p, rng);
                EXPECT_EQ(compose(F, G, p), horner_compose(F, G, p)) << dF << " " << dG;
            }
        }
        // a long F through several levels, against Horner's rule on the library's products
        const Poly F = tp::random(700, p, rng), G = tp::random(5, p, rng);
        Poly acc;
        for (std::size_t i = F.size(); i-- > 0;) {
            Poly t(acc.empty() ? 1 : acc.size() + G.size() - 1, 0);
            if (!acc.empty()) polmul64s(acc.data(), G.data(), t.data(), deg(acc), deg(G), static_cast<u64>(p));
            t[0] = ref_addmod(t[0], F[i], p);
            acc = trimmed(t);
        }
        EXPECT_EQ(compose(F, G, p), acc);
    }
}

TEST(Compose, LongOuterPolynomialsSplitAsTheyShould) {
    // F(G) = F_lo(G) + G^h*F_hi(G): the long F against two shorter compositions (the leaves are
    // narrower above 3072 coefficients)
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Up, kP63}) {
        SCOPED_TRACE(p);
        const int n = 4000, h = 2000, m = 5;
        const Poly F = tp::random(n, p, rng), G = tp::random(m, p, rng);
        const Poly lo(F.begin(), F.begin() + h), hi(F.begin() + h, F.end());
        Poly xh(h + 1, 0);
        xh[h] = 1;
        const Poly Gh = compose(xh, G, p), L = compose(lo, G, p), Hi = compose(hi, G, p);
        Poly P(Gh.size() + Hi.size() - 1);
        polmul64s(Gh.data(), Hi.data(), P.data(), deg(Gh), deg(Hi), static_cast<u64>(p));
        EXPECT_EQ(compose(F, G, p), tp::add(P, L, p));
    }
}

TEST(Compose, ReducesItsOperandsAndLowersDegrees) {
    Rng rng;
    for (i64 p : {i64{7}, kP63}) {
        const Poly F = tp::random(12, p, rng), G = tp::random(3, p, rng);
        Poly f = F, g = G;
        for (auto& c : f) c -= p;  // the host's negative representatives
        g[0] += p > kP31 ? 0 : p;
        f.push_back(0);
        f.push_back(p);  // zero words above the top
        g.push_back(0);
        EXPECT_EQ(compose(f, g, p), horner_compose(F, G, p));
    }
}

TEST(Resultant, AgainstTheSylvesterDeterminant) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        for (int dA = -1; dA <= 9; ++dA)
            for (int dB = -1; dB <= 9; ++dB) {
                const Poly A = tp::random(dA, p, rng), B = tp::random(dB, p, rng);
                EXPECT_EQ(resultant(A, B, p), sylvester(A, B, p)) << dA << " " << dB;
            }
        // a common factor gives 0; sparse operands take long divisions
        const Poly c = tp::random(2, p, rng);
        EXPECT_EQ(resultant(tp::mul(c, tp::random(5, p, rng), p), tp::mul(c, tp::random(4, p, rng), p), p), 0);
        Poly A(12, 0), B(5, 0);
        A[11] = 1 + rng.residue(p - 1), A[0] = rng.residue(p), B[4] = 1 + rng.residue(p - 1), B[1] = rng.residue(p);
        EXPECT_EQ(resultant(A, B, p), sylvester(A, B, p));
    }
}

TEST(Resultant, IsMultiplicativeAndTheRoadsAgree) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        SCOPED_TRACE(p);
        for (int n : {40, 300, 700}) {
            const Poly a = tp::random(n, p, rng), b = tp::random(n / 2 + 3, p, rng), c = tp::random(n + 11, p, rng);
            const Poly ab = tp::mul(a, b, p);
            EXPECT_EQ(resultant(ab, c, p), mulm(resultant(a, c, p), resultant(b, c, p), p)) << n;
            EXPECT_EQ(resultant(c, ab, p), mulm(resultant(c, a, p), resultant(c, b, p), p)) << n;
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            const i64 plain = zp::algebra::resultant(ab.data(), c.data(), deg(ab), deg(c), M, zp::EuclidRoad::plain);
            EXPECT_EQ(zp::algebra::resultant(ab.data(), c.data(), deg(ab), deg(c), M, zp::EuclidRoad::half_gcd), plain);
            EXPECT_EQ(zp::algebra::resultant(ab.data(), c.data(), deg(ab), deg(c), M, zp::EuclidRoad::everywhere), plain);
            // equal degrees (the first step a division by a quotient of degree 0)
            const Poly e = tp::random(deg(c), p, rng);
            EXPECT_EQ(zp::algebra::resultant(e.data(), c.data(), deg(e), deg(c), M, zp::EuclidRoad::half_gcd),
                      zp::algebra::resultant(e.data(), c.data(), deg(e), deg(c), M, zp::EuclidRoad::plain));
            // with a common factor the sequence ends early inside a round
            const Poly ca = tp::mul(c, tp::random(3, p, rng), p), cb = tp::mul(c, tp::random(2, p, rng), p);
            EXPECT_EQ(zp::algebra::resultant(ca.data(), cb.data(), deg(ca), deg(cb), M, zp::EuclidRoad::half_gcd), 0);
        }
    }
}

TEST(Resultant, OfLinearFactorsAndConstants) {
    Rng rng;
    for (i64 p : {i64{2}, i64{7}, kP63}) {
        const Poly B = tp::random(7, p, rng);
        const i64 a = rng.residue(p);
        // res(x - a, B) = B(a); res(B, x - a) = (-1)^deg B * B(a)
        EXPECT_EQ(resultant(Poly{ref_submod(0, a, p), 1}, B, p), ref_eval(B, a, p));
        EXPECT_EQ(resultant(B, Poly{ref_submod(0, a, p), 1}, p), ref_submod(0, ref_eval(B, a, p), p));
        EXPECT_EQ(resultant(Poly{3 % p}, B, p), ref_powmod(3 % p, 7, p));
        EXPECT_EQ(resultant(Poly{3 % p}, Poly{5 % p}, p), 1);
        EXPECT_EQ(resultant(Poly{}, B, p), 0);
        Poly b = B;
        for (auto& c : b) c -= p;
        EXPECT_EQ(resultant(Poly{ref_submod(0, a, p) - p, 1, 0, 0}, b, p), ref_eval(B, a, p));
    }
}

TEST(Discriminant, IsTheProductOfSquaredRootDifferences) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        for (int n = 1; n <= 9; ++n) {
            std::vector<i64> r = rng.residues(static_cast<std::size_t>(n), p);
            const i64 lc = 1 + rng.residue(p - 1);
            const Poly f = tp::scale(tp::from_roots(r, p), lc, p);
            i64 d = ref_powmod(lc, 2 * n - 2, p);
            for (int i = 0; i < n; ++i)
                for (int j = i + 1; j < n; ++j) {
                    const i64 t = ref_submod(r[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(j)], p);
                    d = mulm(d, mulm(t, t, p), p);
                }
            EXPECT_EQ(poldiscriminant64s(f.data(), n, static_cast<u64>(p)), d) << n;
            // the formal-degree resultant with the derivative, whatever degree f' has
            Poly fp(static_cast<std::size_t>(n), 0);
            for (int i = 1; i <= n; ++i) fp[static_cast<std::size_t>(i - 1)] = mulm(f[static_cast<std::size_t>(i)], i % p, p);
            i64 s = mulm(sylvester(f, fp, p), ref_inv(lc, p), p);
            if ((n * (n - 1) / 2) % 2) s = ref_submod(0, s, p);
            EXPECT_EQ(poldiscriminant64s(f.data(), n, static_cast<u64>(p)), s) << n;
        }
        const Poly g = tp::random(5, p, rng);
        EXPECT_EQ(poldiscriminant64s(g.data(), 0, static_cast<u64>(p)), 0);
        EXPECT_EQ(poldiscriminant64s(g.data(), -1, static_cast<u64>(p)), 0);
    }
}

TEST(Sqrt, OfSquaresAndNonSquares) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        for (int d : {0, 1, 2, 5, 16, 40, 150}) {
            for (int v : {0, 1, 3}) {
                Poly S = tp::random(d, p, rng);
                S.insert(S.begin(), static_cast<std::size_t>(v), 0);
                const Poly A = tp::mul(S, S, p);
                Poly R(A.size() / 2 + 1, 55);
                const int e = polsqrt64s(A.data(), R.data(), deg(A), static_cast<u64>(p));
                ASSERT_EQ(e, deg(S));
                R.resize(static_cast<std::size_t>(e + 1));
                EXPECT_TRUE(R == S || R == tp::scale(S, p - 1, p));
                EXPECT_LE(R.back(), (p - 1) / 2 + (p == 2));
                // x*A, and A + a change in one coefficient, are no squares (the latter checked by
                // squaring back whatever came out)
                if (p > 2) {
                    Poly xA = A;
                    xA.insert(xA.begin(), 0);
                    Poly Q(xA.size(), 0);
                    EXPECT_EQ(polsqrt64s(xA.data(), Q.data(), deg(xA), static_cast<u64>(p)), -2);
                }
                Poly B = A;
                const std::size_t at = rng.below(B.size());
                B[at] = ref_addmod(B[at], 1, p);
                Poly Q(B.size() / 2 + 1, 0);
                const int f = polsqrt64s(B.data(), Q.data(), deg(B), static_cast<u64>(p));
                if (f != -2) {
                    Q.resize(static_cast<std::size_t>(f + 1));
                    EXPECT_EQ(tp::mul(Q, Q, p), trimmed(B));
                }
            }
        }
        // a non-residue times a square is no square
        if (p > 2) {
            i64 z = 2;
            while (ref_powmod(z, (p - 1) / 2, p) != p - 1) ++z;
            const Poly S = tp::random(7, p, rng);
            const Poly A = tp::scale(tp::mul(S, S, p), z, p);
            Poly Q(8, 0);
            EXPECT_EQ(polsqrt64s(A.data(), Q.data(), 14, static_cast<u64>(p)), -2);
        }
        {  // the operand reduced first, zero words above its top ignored
            const Poly S = tp::random(6, p, rng);
            Poly A = tp::mul(S, S, p);
            for (auto& c : A) c -= p;
            A.push_back(p);
            Poly R(8, 0);
            const int e = polsqrt64s(A.data(), R.data(), deg(A), static_cast<u64>(p));
            ASSERT_EQ(e, 6);
            R.resize(7);
            EXPECT_TRUE(R == S || R == tp::scale(S, p - 1, p));
        }
        Poly Z{0, 0};
        Poly Q(2, 9);
        EXPECT_EQ(polsqrt64s(Z.data(), Q.data(), 1, static_cast<u64>(p)), -1);
        // odd degree
        const Poly O = tp::random(5, p, rng);
        EXPECT_EQ(polsqrt64s(O.data(), Q.data(), 5, static_cast<u64>(p)) == -2, true);
    }
}

TEST(Minpoly, KnownCases) {
    EXPECT_EQ(minpoly({1, 1, 2, 0}, 3), (Poly{2, 2, 1}));
    EXPECT_EQ(minpoly({5, 7, 0, 0}, 17), (Poly{0, 0, 1}));
    EXPECT_EQ(minpoly({1, 0, 0, 0}, 17), (Poly{0, 1}));
    EXPECT_EQ(minpoly({0, 0, 0, 1}, 17), (Poly{0, 0, 0, 0, 1}));
    EXPECT_EQ(minpoly({0, 0, 0}, 17), (Poly{1}));
    EXPECT_EQ(minpoly({}, 17), (Poly{1}));
    EXPECT_EQ(minpoly({1, 2, 4, 8, 16}, 17), (Poly{15, 1}));
    EXPECT_EQ(minpoly({-16, 2 + 17, 4, 8, 16}, 17), (Poly{15, 1}));  // terms reduced first
}

TEST(Minpoly, GeneratesAndNoLowerDegreeDoes) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        for (int N = 1; N <= 11; ++N)
            for (int trial = 0; trial < 6; ++trial) {
                std::vector<i64> a;
                if (trial < 2) {
                    a = rng.residues(static_cast<std::size_t>(N), p);
                } else if (trial < 4) {
                    const int d = static_cast<int>(rng.below(static_cast<u64>(N / 2 + 1)));
                    a = sequence(N - trial % 2 * (N > 1), d, trial % 2 * (N > 1), p, rng);
                } else {
                    a.assign(static_cast<std::size_t>(N), 0);  // sparse: a few non-zero terms
                    for (int k = 0; k < 2; ++k) a[rng.below(static_cast<u64>(N))] = rng.residue(p);
                }
                const Poly f = minpoly(a, p);
                EXPECT_TRUE(generates(f, a, p));
                for (int d = 0; d < deg(f); ++d) EXPECT_FALSE(generated_at(d, a, p)) << N << " " << d;
            }
    }
}

TEST(Minpoly, HalfGcdRoadAgreesWithThePlainSequence) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, kP50Up, kP63}) {
        SCOPED_TRACE(p);
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int N : {256, 257, 600, 1501}) {
            for (int kind = 0; kind < 4; ++kind) {
                // a random sequence (order about N/2), a recurrence of low order, one of low order
                // with trailing zeros, and one whose second remainder step is needed (a recurrence
                // of order above N/2 cut short)
                std::vector<i64> a = kind == 0   ? rng.residues(static_cast<std::size_t>(N), p)
                                     : kind == 1 ? sequence(N, N / 5, 0, p, rng)
                                     : kind == 2 ? sequence(N - 9, N / 7, 9, p, rng)
                                                 : sequence(N, N / 2 + 7, 0, p, rng);
                std::vector<i64> L1(static_cast<std::size_t>(N) + 1), L2(static_cast<std::size_t>(N) + 1);
                const i64 d1 = zp::algebra::minpoly(a.data(), N, L1.data(), M, zp::kHalfGcdLeast);
                const i64 d2 = zp::algebra::minpoly(a.data(), N, L2.data(), M, i64{1} << 40);
                ASSERT_EQ(d1, d2) << N << " " << kind;
                L1.resize(static_cast<std::size_t>(d1 + 1));
                L2.resize(static_cast<std::size_t>(d2 + 1));
                EXPECT_EQ(L1, L2);
                EXPECT_TRUE(generates(L1, a, p));
            }
        }
    }
}

TEST(Minpoly, IsBerlekampMasseyWhereThatIsDetermined) {
    // 2N terms of a recurrence of order at most N, the last term non-zero: both give the one
    // generator of least degree.
    Rng rng;
    for (i64 p : {i64{7}, kP63}) {
        for (int n : {3, 10, 200}) {
            std::vector<i64> a = sequence(2 * n, n - 1, 0, p, rng);
            if (a.back() == 0) continue;
            std::vector<i64> L(static_cast<std::size_t>(n) + 1), W(static_cast<std::size_t>(6 * n + 3));
            const int d = BerlekampMassey64s(a.data(), 2 * n, L.data(), W.data(), static_cast<u64>(p));
            L.resize(static_cast<std::size_t>(d + 1));
            EXPECT_EQ(minpoly(a, p), L);
        }
    }
}

TEST(AlgebraStops, NegativeCountsStopWithOneLine) {
    const ChildResult r = run_in_child([] {
        int64_t a[1] = {1}, L[2];
        polminpoly64s(a, -1, L, 7);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "count must be non-negative\n");
    const ChildResult q = run_in_child([] {
        int64_t a[1] = {1}, S[1];
        polsqrt64s(a, S, 0, 1);
    });
    EXPECT_EQ(q.status, 1);
    EXPECT_EQ(q.out, "p must satisfy 2 <= p < 2^63\n");
}
