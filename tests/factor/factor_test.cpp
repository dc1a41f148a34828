// Factoring over Z_p and modular composition, by cross-checks: the product of the factors with
// their exponents and the leading coefficient is the input; every factor is irreducible by the
// rank of its Berlekamp matrix (slow, small degrees) and by the distinct-degree split; the
// squarefree parts are coprime to their derivatives; compositions against Horner's rule; at
// p = 2, 3, 2^31 - 1, near 2^50, 2^63 - 25, with multiplicities p and more; bad input in a child.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/child.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// The small primes let multiplicities reach p and leave few irreducibles of a given degree; the
// large ones bring residues close to the word size.
const std::vector<i64> kPrimes = {2, 3, 5, kP31, kP50Down, kP50Up, kP63};

struct Factored {
    // Stays 0 when the wrapped call reports no leading coefficient, as in ddf and edf. Such a list
    // must be given an lc before it goes to expand, or the product is zero.
    i64 lc = 0;
    std::vector<std::pair<Poly, int>> factors;  // (monic factor, exponent or degree)
};

// The layout of the header: factors one after another, a degree array and an exponent array,
// in exactly 2n words and n ints (a guard word past each checks the room).
template <class Call>
Factored read_list(int n, Call call) {
    // Room for 2n words is enough because a factor of degree d takes d + 1 words, each degree is
    // at least 1 and the degrees sum to at most n. Only n linear factors use all of it. The clamp
    // to 0 keeps the sizes valid when n is negative.
    const i64 kGuard = 0x5a5a5a5a;
    std::vector<i64> G(static_cast<std::size_t>(2 * std::max(n, 0) + 1), kGuard);
    std::vector<int> dG(static_cast<std::size_t>(std::max(n, 0) + 1), -7), e(dG);
    Factored r;
    const int k = call(G.data(), dG.data(), e.data(), &r.lc);
    EXPECT_EQ(G.back(), kGuard);
    EXPECT_EQ(dG.back(), -7);
    EXPECT_EQ(e.back(), -7);
    // Start of the current factor in G. Factors of degrees 1 and 2 occupy words 0 to 1 and 2 to 4,
    // so at moves from 0 to 2 to 5.
    std::size_t at = 0;
    for (int i = 0; i < k; ++i) {
        const std::size_t d = static_cast<std::size_t>(dG[static_cast<std::size_t>(i)]);
        r.factors.push_back({Poly(G.begin() + static_cast<std::ptrdiff_t>(at), G.begin() + static_cast<std::ptrdiff_t>(at + d + 1)),
                             e[static_cast<std::size_t>(i)]});
        at += d + 1;
    }
    return r;
}

Factored factor(const Poly& f, i64 p) {
    const int n = deg(f);
    return read_list(n, [&](i64* G, int* dG, int* e, i64* lc) { return polfactor64s(f.data(), G, dG, e, lc, n, static_cast<u64>(p)); });
}
Factored squarefree(const Poly& f, i64 p) {
    const int n = deg(f);
    return read_list(n, [&](i64* G, int* dG, int* e, i64* lc) { return polfactorsqfree64s(f.data(), G, dG, e, lc, n, static_cast<u64>(p)); });
}
// Here the third array receives the degree of the irreducible factors in each part, not an
// exponent, so second must be read as a degree.
Factored ddf(const Poly& f, i64 p) {
    const int n = deg(f);
    return read_list(n, [&](i64* G, int* dG, int* e, i64*) { return polfactorddf64s(f.data(), G, dG, e, n, static_cast<u64>(p)); });
}
Factored edf(const Poly& f, int d, u64 s, i64 p) {
    const int n = deg(f);
    return read_list(n, [&](i64* G, int* dG, int* e, i64*) {
        const int k = polfactoredf64s(f.data(), G, dG, n, d, s, static_cast<u64>(p));
        // The equal-degree call has no exponent array. Writing 1 for the k factors found lets
        // read_list build its pairs and leaves the guard entry past the end alone.
        for (int i = 0; i < k; ++i) e[i] = 1;
        return k;
    });
}

Poly power(const Poly& a, int e, i64 p) {
    Poly r{1};
    for (int i = 0; i < e; ++i) r = tp::mul(r, a, p);
    return r;
}

// Multiplies the list back together, reading second as an exponent. An empty list gives the
// constant lc, which is the right answer for a constant input.
Poly expand(const Factored& F, i64 p) {
    Poly r{F.lc};
    for (const auto& [g, e] : F.factors) r = tp::mul(r, power(g, e, p), p);
    return trimmed(r);
}

Poly derivative(const Poly& a, i64 p) {
    Poly d;
    // The index is reduced first because i can exceed a small p. For x^3 + x at p = 3 the x^3 term
    // contributes 3 mod 3 = 0 and the derivative is the constant 1; a p-th power gives the zero
    // polynomial.
    for (std::size_t i = 1; i < a.size(); ++i) d.push_back(static_cast<i64>(ref_mulmod(static_cast<u64>(a[i]), i % static_cast<u64>(p), static_cast<u64>(p))));
    return trimmed(d);
}

// The number of distinct irreducible factors of a squarefree f of degree n: n minus the rank
// of Q - I, Q the Berlekamp matrix (row i: x^(i p) mod f), by Gaussian elimination.
int berlekamp_factors(const Poly& f, i64 p) {
    const int n = deg(f);
    std::vector<std::vector<i64>> Q(static_cast<std::size_t>(n), std::vector<i64>(static_cast<std::size_t>(n), 0));
    // The power x^p is computed once. Each further row is the previous one times xp, reduced mod
    // f, so no other exponentiation is needed.
    const Poly xp = tp::powmod({0, 1}, static_cast<u64>(p), f, p);
    Poly row{1};
    for (int i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < row.size(); ++j) Q[static_cast<std::size_t>(i)][j] = row[j];
        // Subtracts the identity in the matrix only. The separate variable row keeps the plain
        // power x^(i p), which the next line still needs.
        Q[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = ref_submod(Q[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)], 1, p);
        row = tp::rem(tp::mul(row, xp, p), f, p);
    }
    int rank = 0;
    for (int c = 0; c < n && rank < n; ++c) {
        int piv = -1;
        for (int r = rank; r < n; ++r)
            if (Q[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] != 0) piv = r;
        if (piv < 0) continue;
        std::swap(Q[static_cast<std::size_t>(piv)], Q[static_cast<std::size_t>(rank)]);
        auto& P = Q[static_cast<std::size_t>(rank)];
        const i64 inv = ref_inv(P[static_cast<std::size_t>(c)], p);
        for (auto& v : P) v = static_cast<i64>(ref_mulmod(static_cast<u64>(v), static_cast<u64>(inv), static_cast<u64>(p)));
        for (int r = 0; r < n; ++r) {
            if (r == rank) continue;
            auto& R = Q[static_cast<std::size_t>(r)];
            // Taken by value, because the loop below overwrites R[c] when j reaches c and the
            // remaining columns still need the old multiplier.
            const i64 s = R[static_cast<std::size_t>(c)];
            if (s == 0) continue;
            for (int j = 0; j < n; ++j)
                R[static_cast<std::size_t>(j)] = ref_submod(R[static_cast<std::size_t>(j)], static_cast<i64>(ref_mulmod(static_cast<u64>(s), static_cast<u64>(P[static_cast<std::size_t>(j)]), static_cast<u64>(p))), p);
        }
        ++rank;
    }
    // Row 0 is 1 - 1 and hence all zero, so for n >= 1 the rank stays below n and the result is at
    // least 1.
    return n - rank;
}

bool slow_irreducible(const Poly& f, i64 p) {
    if (deg(f) < 1) return false;
    if (deg(f) == 1) return true;
    // The Berlekamp count ignores multiplicity, so repeated factors must be ruled out first. At p
    // = 2, x^2 has rank 1 and a count of 1, and would pass as irreducible. A zero derivative is
    // caught as well, since the gcd is then f itself.
    if (deg(tp::gcd(f, derivative(f, p), p)) > 0) return false;
    return berlekamp_factors(f, p) == 1;
}

// Checks everything a complete factorization promises about f.
void check_factorization(const Poly& f, i64 p, const Factored& F) {
    SCOPED_TRACE("p = " + std::to_string(p) + ", deg f = " + std::to_string(deg(f)));
    EXPECT_EQ(expand(F, p), trimmed(f));
    for (std::size_t k = 0; k < F.factors.size(); ++k) {
        const Poly& g = F.factors[k].first;
        // A failure here returns from this helper only; the calling test goes on with its next
        // polynomial.
        ASSERT_GE(deg(g), 1);
        EXPECT_EQ(g.back(), 1);
        EXPECT_GE(F.factors[k].second, 1);
        if (k > 0) {  // by degree, then by the coefficients from x^0 up, no repeats
            const Poly& h = F.factors[k - 1].first;
            // Vectors compare lexicographically from index 0, so x + 1 = {1, 1} comes before x + 2
            // = {2, 1}. The strict comparison also rejects a factor listed twice instead of once
            // with a higher exponent.
            EXPECT_TRUE(deg(h) < deg(g) || (deg(h) == deg(g) && h < g));
        }
        // The elimination is cubic in the degree, so larger factors are judged by the
        // distinct-degree split alone.
        if (deg(g) <= 24) {
            EXPECT_TRUE(slow_irreducible(g, p));
        }
        const Factored D = ddf(g, p);  // one part, of its own degree
        ASSERT_EQ(D.factors.size(), 1u);
        EXPECT_EQ(D.factors[0].second, deg(g));
    }
}

Poly random_of(int d, i64 p, Rng& rng) { return tp::random(d, p, rng); }

TEST(Factor, RandomPolynomialsAtEveryClass) {
    Rng rng;
    for (i64 p : kPrimes)
        for (int d : {1, 2, 3, 5, 8, 17, 40, 90}) {
            const Poly f = random_of(d, p, rng);
            check_factorization(f, p, factor(f, p));
        }
}

TEST(Factor, LongerOperandsTakeTheTransformRoads) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63})
        for (int d : {200, 400}) {
            const Poly f = random_of(d, p, rng);
            // At these degrees the rank and ordering checks are left out; the product, the split
            // of each factor and the weighted degree sum remain.
            const Factored F = factor(f, p);
            EXPECT_EQ(expand(F, p), f);
            int total = 0;
            for (const auto& [g, e] : F.factors) {
                const Factored D = ddf(g, p);
                ASSERT_EQ(D.factors.size(), 1u);
                EXPECT_EQ(D.factors[0].second, deg(g));
                total += deg(g) * e;
            }
            EXPECT_EQ(total, d);
        }
}

// Products of known factors with multiplicities, among them multiplicities p and above.
TEST(Factor, KnownFactorsWithMultiplicities) {
    Rng rng;
    for (i64 p : kPrimes) {
        std::vector<std::pair<Poly, int>> parts;
        for (int d : {1, 1, 2, 3, 3, 6}) parts.push_back({tp::random_monic(d, p, rng), 0});
        // The caps keep the degree of f at 53 or less, while exponents of p or more still occur
        // for the small primes: p = 2 gives 2 and 3, p = 3 gives 3 and 4, p = 5 gives 4 and 5. The
        // minimum is taken in 64 bits, before the cast to int.
        const std::vector<int> exps = {1, 2, static_cast<int>(std::min<i64>(p, 4)), 3, 1, static_cast<int>(std::min<i64>(p + 1, 5))};
        // Adding 1 to a residue of p - 1 gives a leading coefficient between 1 and p - 1, so f
        // keeps its full degree.
        Poly f{ref_addmod(rng.residue(p - 1), 1, p)};
        // The parts are random monic polynomials that may be reducible or coincide, so the true
        // exponents can differ from exps. That is why the result is checked by its properties and
        // not against this list.
        for (std::size_t i = 0; i < parts.size(); ++i) f = tp::mul(f, power(parts[i].first, exps[i], p), p);
        check_factorization(f, p, factor(f, p));
        const Factored S = squarefree(f, p);
        EXPECT_EQ(expand(S, p), f);
        for (std::size_t k = 0; k < S.factors.size(); ++k) {
            const Poly& g = S.factors[k].first;
            EXPECT_EQ(deg(tp::gcd(g, derivative(g, p), p)), 0) << "p = " << p;
            if (k > 0) {
                // Strictly rising exponents mean that all factors of one multiplicity are gathered
                // in a single part.
                EXPECT_LT(S.factors[k - 1].second, S.factors[k].second);
            }
            for (std::size_t j = 0; j < k; ++j) EXPECT_EQ(deg(tp::gcd(g, S.factors[j].first, p)), 0);
        }
    }
}

TEST(Factor, SmallPrimesHighPowers) {
    // (x + 1)^(p^2) * (x^2 + x + 1)^p * x^3 over p = 2 and 3: derivative zero at two levels
    for (i64 p : {i64{2}, i64{3}}) {
        // At p = 3, x^2 + x + 1 is (x + 2)^2, so its cube contributes x + 2 with exponent 6. The
        // exponents are then 9, 6 and 3, all multiples of 3, and the derivative of f itself is
        // zero.
        Poly f = tp::mul(power({1, 1}, static_cast<int>(p * p), p), power({1, 1, 1}, static_cast<int>(p), p), p);
        f = tp::mul(f, {0, 0, 0, 1}, p);
        check_factorization(f, p, factor(f, p));
        const Factored S = squarefree(f, p);
        EXPECT_EQ(expand(S, p), f);
        for (const auto& [g, e] : S.factors) EXPECT_EQ(deg(tp::gcd(g, derivative(g, p), p)), 0);
    }
}

TEST(Factor, XToTheNMinusOne) {
    for (i64 p : {i64{2}, i64{3}, kP31, kP63})
        for (int n : {12, 60, 64, 105}) {
            // When p divides n the factors repeat: at p = 2 and n = 64 the polynomial is (x +
            // 1)^64, a single factor with a large exponent. When p does not divide n it is
            // squarefree, as for n = 105 at p = 2.
            Poly f(static_cast<std::size_t>(n + 1), 0);
            f[0] = p - 1;
            f[static_cast<std::size_t>(n)] = 1;
            check_factorization(f, p, factor(f, p));
        }
}

TEST(Factor, ConstantsAndOutOfRangeCoefficients) {
    // With n = 0 the arrays hold nothing but their guard entries, so the call may write only lc.
    Factored F = factor({5}, 7);
    EXPECT_EQ(F.lc, 5);
    EXPECT_TRUE(F.factors.empty());
    // -1 for p - 1, 9 for 2, a zero leading coefficient mod p: the polynomial meant
    const i64 p = 7;
    const Poly raw = {-1, 9, 0, 3, 14};
    const Poly meant = {6, 2, 0, 3};
    // The declared degree is one above the true degree 3, because 14 is 0 mod 7. The callee has to
    // find the real leading term itself.
    const int n = 4;
    F = read_list(n, [&](i64* G, int* dG, int* e, i64* lc) { return polfactor64s(raw.data(), G, dG, e, lc, n, p); });
    EXPECT_EQ(expand(F, p), meant);
    EXPECT_EQ(polisirreducible64s(raw.data(), n, p), slow_irreducible(meant, p) ? 1 : 0);
    EXPECT_EQ(polisirreducible64s(Poly{3}.data(), 0, p), 0);
}

TEST(Irreducible, AgainstBerlekamp) {
    Rng rng;
    for (i64 p : kPrimes)
        for (int d : {1, 2, 3, 4, 6, 9, 12, 16}) {
            int seen = 0;
            for (int trial = 0; trial < 12; ++trial) {
                // About one in d monic polynomials of degree d is irreducible, so positive cases
                // get rarer as d grows; twelve draws per degree give them a chance to appear.
                const Poly f = tp::random_monic(d, p, rng);
                const bool slow = slow_irreducible(f, p);
                seen += slow;
                EXPECT_EQ(polisirreducible64s(f.data(), d, static_cast<u64>(p)), slow ? 1 : 0) << "p = " << p << " d = " << d;
            }
            (void)seen;
        }
}

TEST(Irreducible, LargeIrreducibleAndProducts) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP63}) {
        // an irreducible factor of a random polynomial of degree 150, then a product of two
        const Factored F = factor(random_of(150, p, rng), p);
        // Factors are ordered by degree, so back() has the largest degree and front() the
        // smallest. If the random polynomial is itself irreducible they are the same factor, and h
        // is a square, which is still reducible.
        const Poly& g = F.factors.back().first;
        EXPECT_EQ(polisirreducible64s(g.data(), deg(g), static_cast<u64>(p)), 1);
        if (deg(g) >= 2) {
            const Poly h = tp::mul(g, F.factors.front().first, p);
            EXPECT_EQ(polisirreducible64s(h.data(), deg(h), static_cast<u64>(p)), 0);
            const Poly sq = tp::mul(g, g, p);
            EXPECT_EQ(polisirreducible64s(sq.data(), deg(sq), static_cast<u64>(p)), 0);
        }
    }
}

TEST(DistinctDegree, PartsAndEqualDegreeSplits) {
    Rng rng;
    for (i64 p : kPrimes) {
        // squarefree: the product of distinct monic irreducibles of degrees 1..5 (some twice)
        std::vector<Poly> irr;
        for (int d : {1, 1, 2, 3, 3, 3, 5, 8, 16, 16, 19, 19, 19}) {  // 16 on: the norm by doubling
            // When the draws run out the degree is skipped and irr is just shorter. At p = 2 only
            // x^3 + x + 1 and x^3 + x^2 + 1 are irreducible cubics, so the third request for
            // degree 3 adds nothing.
            for (int draw = 0; draw < 400; ++draw) {  // small p have only a few of a degree
                const Poly g = tp::random_monic(d, p, rng);
                if (slow_irreducible(g, p) && std::find(irr.begin(), irr.end(), g) == irr.end()) {
                    irr.push_back(g);
                    break;
                }
            }
        }
        Poly f{1};
        for (const Poly& g : irr) f = tp::mul(f, g, p);
        const Factored D = ddf(f, p);
        // ddf stores degrees in second and leaves lc at 0. To multiply the parts back, the copy
        // gets exponent 1 throughout and lc = 1, which matches f as a product of monic
        // polynomials.
        Factored whole;
        whole.lc = 1;
        whole.factors = D.factors;
        for (auto& [g, e] : whole.factors) e = 1;
        EXPECT_EQ(expand(whole, p), f);
        std::vector<Poly> found;
        int prev = 0;
        for (const auto& [part, d] : D.factors) {
            EXPECT_GT(d, prev);
            prev = d;
            EXPECT_EQ(deg(part) % d, 0);
            const Factored E1 = edf(part, d, 1, p), E2 = edf(part, d, 12345, p);
            EXPECT_EQ(E1.factors, E2.factors);  // sorted: the seed changes the draws, not the factors
            // A part of degree 57 with d = 19 must split into exactly 3 factors. The assertion
            // guards the collection into found below.
            ASSERT_EQ(static_cast<int>(E1.factors.size()), deg(part) / d);
            for (const auto& [g, e] : E1.factors) {
                EXPECT_EQ(deg(g), d);
                found.push_back(g);
            }
        }
        // found is grouped by degree and irr is in drawing order. Sorting both the same way
        // compares them as sets.
        std::sort(found.begin(), found.end());
        std::sort(irr.begin(), irr.end());
        EXPECT_EQ(found, irr) << "p = " << p;
    }
}

TEST(EqualDegree, LeavesTheGeneratorAlone) {
    // Sentinel values in the global generator state. The split takes its own seed as an argument,
    // and six distinct roots force it to do real splitting before the globals are compared.
    seed = 77;
    mult = 99;
    const i64 p = kP31;
    const Poly f = tp::from_roots({1, 2, 3, 4, 5, 6}, p);
    const Factored E = edf(f, 1, 5, p);
    EXPECT_EQ(E.factors.size(), 6u);
    EXPECT_EQ(seed, 77u);
    EXPECT_EQ(mult, 99u);
    // Clears the sentinels so that they do not carry over into tests that run later in the same
    // process.
    seed = mult = 0;
}

// Horner's rule modulo M, slowly.
Poly horner_mod(const Poly& a, const Poly& g, const Poly& m, i64 p) {
    // Starts from the zero polynomial and takes the coefficients from the highest down. Reducing
    // at every step keeps the degree of r below that of m, and the i-- > 0 form stops at index 0
    // without wrapping the unsigned counter.
    Poly r;
    for (std::size_t i = a.size(); i-- > 0;) r = tp::rem(tp::add(tp::mul(r, g, p), {a[i]}, p), m, p);
    return r;
}

TEST(Compose, AgainstHorner) {
    Rng rng;
    for (i64 p : kPrimes)
        for (auto [dA, dG, dM] : std::vector<std::tuple<int, int, int>>{{0, 3, 4}, {5, 0, 3}, {7, 2, 1}, {1, 5, 6}, {10, 4, 7}, {30, 20, 17}, {64, 70, 64}, {130, 129, 130}, {90, 50, 200}}) {
            const Poly A = random_of(dA, p, rng), G = random_of(dG, p, rng), Mp = random_of(dM, p, rng);
            const Poly want = horner_mod(A, G, Mp, p);
            // The result has degree below dM and uses dM words; the word after them keeps -5 as a
            // guard. Words between the result's degree and dM must be zeroed, which the loop below
            // checks.
            std::vector<i64> C(static_cast<std::size_t>(std::max(dM, 1)) + 1, -5);
            const int dC = polcomposemod64s(A.data(), G.data(), Mp.data(), C.data(), dA, dG, dM, static_cast<u64>(p));
            EXPECT_EQ(dC, deg(want)) << p << " " << dA << " " << dG << " " << dM;
            EXPECT_EQ(tp::of(C.data(), dC), want);
            for (int i = dC + 1; i < dM; ++i) EXPECT_EQ(C[static_cast<std::size_t>(i)], 0);
            EXPECT_EQ(C[static_cast<std::size_t>(std::max(dM, 1))], -5);
            for (int m : {1, 3, 16}) {  // the table of powers, for two outer polynomials
                // The table has m + 1 rows of dM words and is built from G, Mp and m without the
                // outer polynomial. The same P can therefore serve both A and B, whose degrees
                // differ by 3.
                std::vector<i64> P(static_cast<std::size_t>((m + 1) * dM) + 1);
                polcomposepowers64s(G.data(), Mp.data(), P.data(), dG, dM, m, static_cast<u64>(p));
                const Poly B = random_of(dA + 3, p, rng);
                for (const Poly* X : {&A, &B}) {
                    std::vector<i64> D(static_cast<std::size_t>(std::max(dM, 1)));
                    const int dD = polcomposemodpowers64s(X->data(), P.data(), Mp.data(), D.data(), deg(*X), dM, m, static_cast<u64>(p));
                    EXPECT_EQ(tp::of(D.data(), dD), horner_mod(*X, G, Mp, p));
                }
            }
        }
}

TEST(Compose, OutOfRangeOperands) {
    const i64 p = 11;
    const Poly A = {-1, 12, 0}, G = {3, -2, 25, 0}, Mp = {1, 0, 22, 5, 0};
    // The same operands reduced mod 11 with zero leading terms dropped: -1 becomes 10, 25 becomes
    // 3 and 22 vanishes. The true degrees are 1, 2 and 3 where the call is told 2, 3 and 4.
    const Poly a = {10, 1}, g = {3, 9, 3}, m = {1, 0, 0, 5};
    std::vector<i64> C(4);
    const int dC = polcomposemod64s(A.data(), G.data(), Mp.data(), C.data(), 2, 3, 4, p);
    EXPECT_EQ(tp::of(C.data(), dC), horner_mod(a, g, m, p));
}

TEST(FactorStops, ZeroAndBadArguments) {
    // Zero only modulo 7: its last word is 7, so a callee that looked for plain zero words would
    // miss it.
    const Poly z = {0, 0, 7};
    // One bad call with the exact text it must print. The calls end the process, so each runs in a
    // child; the buffers captured by reference are declared before the table and outlive it.
    struct Row {
        const char* line;
        std::function<void()> call;
    };
    std::vector<i64> G(16), P(16);
    std::vector<int> dG(8), e(8);
    i64 lc = 0;
    const std::vector<Row> rows = {
        {"f is zero\n", [&] { polfactor64s(z.data(), G.data(), dG.data(), e.data(), &lc, 2, 7); }},
        {"f is zero\n", [&] { polfactor64s(z.data(), G.data(), dG.data(), e.data(), &lc, -1, 7); }},
        {"f is zero\n", [&] { polfactorsqfree64s(z.data(), G.data(), dG.data(), e.data(), &lc, 1, 7); }},
        {"f is zero\n", [&] { polfactorddf64s(z.data(), G.data(), dG.data(), e.data(), 2, 7); }},
        {"f is zero\n", [&] { polfactoredf64s(z.data(), G.data(), dG.data(), 2, 1, 1, 7); }},
        {"d must be at least 1\n", [&] { polfactoredf64s(Poly{1, 1}.data(), G.data(), dG.data(), 1, 0, 1, 7); }},
        {"f is zero\n", [&] { polisirreducible64s(z.data(), 2, 7); }},
        {"division by zero\n", [&] { polcomposemod64s(Poly{1, 1}.data(), Poly{1}.data(), z.data(), G.data(), 1, 0, 2, 7); }},
        {"m must be at least 1\n", [&] { polcomposepowers64s(Poly{1, 1}.data(), Poly{1, 1}.data(), P.data(), 1, 1, 0, 7); }},
        {"p must satisfy 2 <= p < 2^63\n", [&] { polfactor64s(Poly{1, 1}.data(), G.data(), dG.data(), e.data(), &lc, 1, 1); }},
    };
    for (const Row& r : rows) {
        const ChildResult c = run_in_child(r.call, 20);
        EXPECT_TRUE(c.exited);
        EXPECT_EQ(c.status, 1);
        EXPECT_EQ(c.out, r.line);
    }
}

// With a p that is not prime every call ends (the result is unspecified).
TEST(FactorStops, CompositeModulusEnds) {
    Rng rng(7);
    for (i64 p : {i64{4}, i64{6}, i64{15}, i64{1000000007} * 3, i64{kP31} * 65537}) {
        for (int d : {4, 9, 30, 80}) {
            const Poly f = tp::random(d, p, rng);
            // The child keeps an abnormal end from taking the test program down. Only an orderly
            // exit is required; status and output are not examined, since the results are
            // unspecified.
            const ChildResult c = run_in_child([&] {
                std::vector<i64> G(static_cast<std::size_t>(2 * d)), C(static_cast<std::size_t>(d));
                std::vector<int> dG(static_cast<std::size_t>(d)), e(static_cast<std::size_t>(d));
                i64 lc;
                const u64 q = static_cast<u64>(p);
                polfactor64s(f.data(), G.data(), dG.data(), e.data(), &lc, d, q);
                polfactorsqfree64s(f.data(), G.data(), dG.data(), e.data(), &lc, d, q);
                polfactorddf64s(f.data(), G.data(), dG.data(), e.data(), d, q);
                // f need not be a product of quadratics, so d = 2 breaks the usual precondition as
                // well; what counts is that the call returns.
                polfactoredf64s(f.data(), G.data(), dG.data(), d, 2, 3, q);
                polisirreducible64s(f.data(), d, q);
                polcomposemod64s(f.data(), f.data(), f.data(), C.data(), d, d - 1, d, q);
            }, 60);
            EXPECT_TRUE(c.exited) << "p = " << p << " d = " << d;
        }
    }
}

}  // namespace
