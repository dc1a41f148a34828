// Monic polynomials and gcds over K = Z_p[z]/(M), in the power basis and through basis matrices,
// against the slow references; factors of a reducible M; the stops.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <cstdio>

#include "ext/tower.hpp"
#include "support/child.hpp"
#include "support/ext_reference.hpp"
#include "support/guarded.hpp"
#include "support/guarded.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Packs polynomials over K into the arrays the library takes, runs monic, alggcd64s or
// alggcdphi64s on guarded copies, and compares the outcome with a slow reference. A gcd result r
// >= 0 is the degree of the monic gcd, which then stands in both operands; r = -d means that a
// leading coefficient had no inverse and that G holds a factor of M of degree d. Because the
// runners work on copies, the original operands remain for the reference and for divisibility
// checks. Calls meant to end the process run in a child, where exit status and output are
// inspected.
constexpr i64 kStale = 0x3333333333333;  // words above a block's degree: never to be read

// An operand in guarded arrays with room for `room` blocks.
struct Operand {
    // Block i, the coefficient of x^i, takes the n words from i*n on, and its degree in z is entry
    // i of degs.
    Guarded words;
    GuardedInts degs;
    Operand(const KPoly& f, int n, std::size_t room)
        : words(room * static_cast<std::size_t>(n)), degs(room) {
        // The stale value above each block's degree makes a read beyond that degree show up as a
        // wrong result.
        const Packed pk = pack(f, n, room, kStale);
        for (std::size_t i = 0; i < pk.words.size(); ++i) words[i] = pk.words[i];
        for (std::size_t i = 0; i < pk.degs.size(); ++i) degs[i] = pk.degs[i];
    }
};

// The sign of r tells which half is filled: a and b for r >= 0, factor for r < 0. The other half
// stays empty.
struct GcdRun {
    int r;
    KPoly a, b;  // blocks 0..r of both operands on success
    Poly factor;  // G on failure
};

// alggcd64s on copies of f and g; the zero operand gets room for the other one.
GcdRun run_alggcd(const KPoly& f, const KPoly& g, const Ext& K) {
    const int n = K.n();
    const std::size_t room = std::max(f.size(), g.size());
    // The gcd of two nonzero operands is no longer than either, so each fits in its own size. A
    // zero operand receives a copy of the monic other one: if g has degree 4, an empty f still
    // needs five blocks.
    Operand A(f, n, f.empty() ? room : f.size()), B(g, n, g.empty() ? room : g.size());
    Guarded G(static_cast<std::size_t>(n) + 1);
    GcdRun out;
    out.r = alggcd64s(A.words.data(), kdeg(f), A.degs.data(), B.words.data(), kdeg(g), B.degs.data(), K.M.data(), n,
                      G.data(), static_cast<u64>(K.p));
    if (out.r >= 0) {
        out.a = unpack(A.words.data(), A.degs.data(), out.r, n);
        out.b = unpack(B.words.data(), B.degs.data(), out.r, n);
    } else {
        // A factor of degree d = -r has d + 1 coefficients, which is 1 - r: for r = -2 three words
        // are taken from G.
        out.factor = Poly(G.data(), G.data() + 1 - out.r);
    }
    return out;
}

// The library's result against the reference Euclid: the same gcd in both operands, or the same
// factor of M; a gcd is monic, divides both operands (multiplied out over K) and is a multiple of
// the known common factor.
void check_gcd(const KPoly& f, const KPoly& g, const Ext& K, const KPoly& common = {{1}}) {
    const GcdRun got = run_alggcd(f, g, K);
    const KGcd want = kgcd(f, g, K);
    // This must be an assertion that returns, because the branches below read different halves of
    // the result.
    ASSERT_EQ(got.r >= 0, want.ok) << "r=" << got.r;
    if (!want.ok) {
        EXPECT_EQ(got.r, -deg(want.factor));
        EXPECT_EQ(got.factor, want.factor);
        // A proper monic factor of M that divides the offending leading coefficient.
        EXPECT_GE(deg(got.factor), 1);
        EXPECT_LT(deg(got.factor), K.n());
        EXPECT_EQ(got.factor.back(), 1);
        EXPECT_TRUE(pmod(K.M, got.factor, K.p).empty());
        // want.lead is the coefficient at which the reference stopped. A common divisor of it and
        // M is what proves that it has no inverse.
        EXPECT_TRUE(pmod(want.lead, got.factor, K.p).empty());
        return;
    }
    EXPECT_EQ(got.r, kdeg(want.g));
    EXPECT_EQ(got.a, want.g);
    EXPECT_EQ(got.b, want.g);
    for (const Poly& c : got.a) EXPECT_EQ(c, trimmed(c)) << "degree entries exact";
    EXPECT_TRUE(kmonic_of(got.a));
    for (const KPoly* op : {&f, &g}) {
        // A zero operand is a multiple of anything, so there is nothing to divide.
        if (op->empty()) continue;
        KPoly q, rem;
        kdivrem(*op, got.a, K, &q, &rem);
        EXPECT_TRUE(rem.empty());
        // Multiplying the quotient back checks the division itself, so the test does not rest on
        // the remainder alone.
        EXPECT_EQ(kmul(q, got.a, K), *op);
    }
    KPoly rem;
    // The common factor is made monic before dividing by it, so its leading coefficient must be
    // invertible in K. The gcd may be larger than this factor, hence a divisibility test and not
    // equality. With the default of 1 it always holds.
    kdivrem(got.a, kscale(common, [&] { Poly s; K.inv(common.back(), &s, nullptr); return s; }(), K), K, nullptr, &rem);
    EXPECT_TRUE(rem.empty()) << "the known common factor divides the gcd";
}

KPoly constant_blocks(const Poly& a) {
    KPoly f;
    // A zero coefficient becomes an empty block: {3, 0, 5} turns into {{3}, {}, {5}}.
    for (i64 x : a) f.push_back(trimmed({x}));
    return f;
}

// M = z - a: blocks are single words and the gcd is the ordinary one.
TEST(AlgGcd, DegreeOneExtensionAgreesWithPolgcd) {
    Rng rng;
    for (i64 p : prime_classes()) {
        // Modulo a polynomial of degree one every element reduces to a constant, so K is Z_p
        // whichever residue is drawn.
        const Ext K{{rng.residue(p), 1}, p};
        for (int trial = 0; trial < 12; ++trial) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " trial=" << trial);
            const Poly c = random_poly(static_cast<int>(rng.below(4)), p, rng);
            const Poly u = random_poly(static_cast<int>(rng.below(7)), p, rng);
            const Poly v = random_poly(static_cast<int>(rng.below(7)), p, rng);
            const Poly a = pmul(c, u, p), b = pmul(c, v, p);
            const KPoly f = constant_blocks(a), g = constant_blocks(b);
            const GcdRun got = run_alggcd(f, g, K);
            // polgcd64s works in place and leaves the gcd in its operands, so it gets copies and
            // the result is read from a1.
            Poly a1 = a, b1 = b;
            const int d = polgcd64s(a1.data(), b1.data(), deg(a), deg(b), static_cast<u64>(p));
            ASSERT_EQ(got.r, d);
            for (int i = 0; i <= d; ++i) {
                const Poly want = trimmed({a1[static_cast<std::size_t>(i)]});
                EXPECT_EQ(got.a[static_cast<std::size_t>(i)], want) << i;
                EXPECT_EQ(got.b[static_cast<std::size_t>(i)], want) << i;
            }
            check_gcd(f, g, K, constant_blocks(c));
        }
    }
}

// Over a field: operands with a known common factor, in every order of degrees.
TEST(AlgGcd, FieldExtensionWithCommonFactor) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {2, 3, 4, 6}) {
            // An irreducible modulus makes K a field, so no nonzero leading coefficient can stop
            // the algorithm and only the gcd branch is expected.
            const Ext K{random_irreducible(n, p, rng), p};
            for (int trial = 0; trial < 6; ++trial) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n << " trial=" << trial);
                const KPoly c = random_kpoly(static_cast<int>(rng.below(5)), K, rng);
                const KPoly u = random_kpoly(static_cast<int>(rng.below(6)), K, rng);
                const KPoly v = random_kpoly(static_cast<int>(rng.below(6)), K, rng);
                // u and v may share a factor of their own, in which case the gcd has a higher
                // degree than c.
                check_gcd(kmul(c, u, K), kmul(c, v, K), K, c);
            }
        }
    }
}

TEST(AlgGcd, LongerRemainderSequences) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Up, kP63}) {
        const Ext K{random_irreducible(5, p, rng), p};
        SCOPED_TRACE(p);
        const KPoly c = random_kpoly(7, K, rng);
        // The operands have degrees 32 and 27 and share a factor of degree 7, so the remainders
        // must come down to degree 7 or higher before one vanishes.
        check_gcd(kmul(c, random_kpoly(25, K, rng), K), kmul(c, random_kpoly(20, K, rng), K), K, c);
        check_gcd(random_kpoly(30, K, rng), random_kpoly(29, K, rng), K);
        // Equal degrees, the first operand taken as the higher one.
        check_gcd(kmul(c, random_kpoly(10, K, rng), K), kmul(c, random_kpoly(10, K, rng), K), K, c);
    }
}

TEST(AlgGcd, ZeroOperandGetsTheMonicOther) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const Ext K{random_irreducible(3, p, rng), p};
        const KPoly f = random_kpoly(4, K, rng);
        for (bool first_zero : {false, true}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " first operand zero=" << first_zero);
            const GcdRun got = first_zero ? run_alggcd({}, f, K) : run_alggcd(f, {}, K);
            // The degree is that of the nonzero operand, and the result is that operand divided by
            // its leading coefficient, in both places.
            ASSERT_EQ(got.r, 4);
            Poly s;
            ASSERT_TRUE(K.inv(f.back(), &s, nullptr));
            EXPECT_EQ(got.a, kscale(f, s, K));
            EXPECT_EQ(got.b, got.a);
        }
    }
}

TEST(AlgGcd, ConstantUnitOperand) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const Ext K{random_irreducible(4, p, rng), p};
        const KPoly f = random_kpoly(5, K, rng);
        // The second unit is any nonzero field element, so the result has to be scaled to 1 and
        // not just copied.
        for (const KPoly& unit : {KPoly{{1}}, KPoly{K.random_nonzero(rng)}}) {
            for (bool first : {false, true}) {
                const GcdRun got = first ? run_alggcd(unit, f, K) : run_alggcd(f, unit, K);
                EXPECT_EQ(got.r, 0);
                EXPECT_EQ(got.a, (KPoly{{1}}));
                EXPECT_EQ(got.b, (KPoly{{1}}));
            }
        }
    }
}

// ---- reducible moduli ------------------------------------------------------------------------

TEST(AlgGcd, ZMinusOneOverZSquaredMinusOne) {
    for (i64 p : prime_classes()) {
        if (p == 2) continue;  // z^2 - 1 = (z + 1)^2
        SCOPED_TRACE(p);
        // This modulus is z^2 - 1 = (z - 1)(z + 1), so both linear factors are zero divisors in K.
        const Ext K{{p - 1, 0, 1}, p};
        const KPoly f = {{3 % p}, {1}, {p - 1, 1}};  // (z - 1) x^2 + x + 3
        const GcdRun got = run_alggcd(f, {{1}, {2 % p}}, K);
        // The leading coefficient z - 1 shares exactly z - 1 with M, a factor of degree 1, hence
        // -1.
        EXPECT_EQ(got.r, -1);
        EXPECT_EQ(got.factor, (Poly{p - 1, 1}));
        const GcdRun plus = run_alggcd({{1}, {1, 1}}, {{5 % p}}, K);  // leading z + 1
        EXPECT_EQ(plus.r, -1);
        EXPECT_EQ(plus.factor, (Poly{1, 1}));
    }
}

// M = M1*M2 for two irreducibles: the failure at the first leading coefficient, one deep in the
// remainder sequence, and random operands (over small primes zero divisors are common).
TEST(AlgGcd, ProductOfTwoIrreduciblesReportsAFactor) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (auto [d1, d2] : {std::pair{1, 2}, std::pair{2, 2}, std::pair{2, 3}}) {
            if (p == 2 && d1 == d2) continue;  // one irreducible of degree 2 over Z_2
            SCOPED_TRACE(testing::Message() << "p=" << p << " degrees " << d1 << "," << d2);
            Poly m1 = random_irreducible(d1, p, rng), m2 = random_irreducible(d2, p, rng);
            while (m2 == m1) m2 = random_irreducible(d2, p, rng);
            // The two factors differ, so an element divisible by just one of them shares exactly
            // that one with M.
            const Ext K{pmul(m1, m2, p), p};
            // Leading coefficient m1*u with u prime to m2: the factor is m1.
            Poly u;
            // Degree d2 - 1 keeps m1*u at degree n - 1, below M, so the product is not reduced.
            // For degrees 2 and 3 that is 2 + 2 = 4 under n = 5.
            do u = random_poly(d2 - 1, p, rng);
            while (deg(pgcd(u, m2, p)) != 0);
            KPoly f = random_kpoly(3, K, rng);
            f.back() = K.mul(m1, u);
            // The second operand's lead is random and could be a zero divisor too, so expecting m1
            // relies on the operand of higher degree being made monic first.
            const GcdRun first = run_alggcd(f, random_kpoly(2, K, rng), K);
            EXPECT_EQ(first.r, -d1);
            EXPECT_EQ(first.factor, m1);
            // Equal degrees, the second lead revealing m2: the first operand is taken first.
            KPoly f_m2 = random_kpoly(3, K, rng);
            f_m2.back() = K.mul(m2, {1});
            EXPECT_EQ(run_alggcd(f, f_m2, K).factor, m1);
            // Swapping the operands swaps the reported factor, because at equal degrees the first
            // lead that fails decides.
            EXPECT_EQ(run_alggcd(f_m2, f, K).factor, m2);
            // f = x^2 * g + h with g monic and lc(h) = m2*u': the first remainder is h.
            Poly w;
            // The mirror image of the choice of u: w is prime to m1, so m2*w shares exactly m2
            // with M.
            do w = random_poly(d1 - 1, p, rng);
            while (deg(pgcd(w, m1, p)) != 0);
            const KPoly g = random_kmonic(4, K, rng);
            KPoly h = random_kpoly(3, K, rng);
            h.back() = K.mul(m2, w);
            // Two zero coefficients in front of those of g multiply it by x^2, giving degree 6.
            KPoly shifted_g(2);
            shifted_g.insert(shifted_g.end(), g.begin(), g.end());
            // Subtracting (p-1)*h is the same as adding h. Since h has degree 3, below the 4 of g,
            // it is the remainder of f2 divided by g.
            const KPoly f2 = ksub(shifted_g, kscale(h, {p - 1}, K), K);  // x^2 g + h
            const GcdRun deep = run_alggcd(f2, g, K);
            // Both operands start with the leading coefficient 1, so the first lead without an
            // inverse is that of h, which yields m2.
            EXPECT_EQ(deep.r, -d2);
            EXPECT_EQ(deep.factor, m2);
            check_gcd(f2, g, K);
            // These operands may end in a gcd or in a factor; check_gcd follows whichever the
            // reference finds.
            for (int trial = 0; trial < 8; ++trial) check_gcd(random_kpoly(5, K, rng), random_kpoly(4, K, rng), K);
        }
    }
}

// ---- monic -----------------------------------------------------------------------------------

struct MonicRun {
    // e is 0 on success and otherwise the degree of the factor left in g. The raw words and
    // degrees are kept so that a test can also see that nothing was written.
    int e;
    std::vector<i64> words;
    std::vector<int> degs;
    Poly g, s;
};

MonicRun run_monic(const KPoly& f, const Ext& K) {
    const int n = K.n(), k = kdeg(f);
    Operand P(f, n, f.size());
    // T1 and T2 are work space. T2 needs the larger of two bounds: for n = 1 that is n + 1 = 2
    // words, for n = 5 it is 2n - 1 = 9.
    Guarded G(static_cast<std::size_t>(n) + 1), S(static_cast<std::size_t>(n) + 1),
        T1(static_cast<std::size_t>(2 * n + 1)), T2(static_cast<std::size_t>(std::max(n + 1, 2 * n - 1)));
    MonicRun out;
    out.e = monic(P.words.data(), k, P.degs.data(), K.M.data(), n, G.data(), S.data(), T1.data(), T2.data(),
                  static_cast<u64>(K.p));
    out.words = P.words.values();
    out.degs = P.degs.values();
    // All n + 1 words are copied, whatever the degree of the result, so the tests cut out the part
    // they compare.
    out.g = Poly(G.data(), G.data() + n + 1);
    out.s = Poly(S.data(), S.data() + n + 1);
    return out;
}

TEST(Monic, DividesByTheLeadingCoefficient) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {1, 2, 3, 5}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            const Ext K{random_irreducible(n, p, rng), p};
            for (int k : {0, 1, 4}) {
                const KPoly f = random_kpoly(k, K, rng);
                const MonicRun got = run_monic(f, K);
                EXPECT_EQ(got.e, 0);
                Poly inv;
                ASSERT_TRUE(K.inv(f.back(), &inv, nullptr));
                KPoly want = kscale(f, inv, K);
                want.back() = {1};
                EXPECT_EQ(unpack(got.words.data(), got.degs.data(), k, n), want);
                // Only the words up to the degree of the inverse are compared; nothing is assumed
                // about those above.
                EXPECT_EQ(trimmed(Poly(got.s.begin(), got.s.begin() + deg(inv) + 1)), inv) << "S holds the inverse";
            }
        }
    }
}

TEST(Monic, LeadingOneKeepsTheOtherBlocks) {
    Rng rng;
    for (i64 p : {i64{2}, i64{7}, kP63}) {
        const Ext K{random_irreducible(4, p, rng), p};
        const KPoly f = random_kmonic(5, K, rng);
        const MonicRun got = run_monic(f, K);
        EXPECT_EQ(got.e, 0);
        // The lead is already 1, whose inverse is 1, so dividing by it must give back the same
        // polynomial.
        EXPECT_EQ(unpack(got.words.data(), got.degs.data(), 5, 4), f);
    }
}

TEST(Monic, NonInvertibleLeadLeavesTheOperandAlone) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        // The factors have different degrees and therefore cannot be equal, even over Z_2.
        const Poly m1 = random_irreducible(2, p, rng), m2 = random_irreducible(3, p, rng);
        const Ext K{pmul(m1, m2, p), p};
        KPoly f = random_kpoly(3, K, rng);
        // The multiplier lies in 1..p-1, so it is a unit and the monic factor shared with M is
        // still m2.
        f.back() = K.mul(m2, {1 + rng.residue(p - 1)});
        // Packed in the same way as the operand, stale words included, so the comparisons below
        // detect a write to any word.
        const Packed before = pack(f, 5, f.size(), kStale);
        const MonicRun got = run_monic(f, K);
        EXPECT_EQ(got.e, 3);
        // A factor of degree 3 has four coefficients; the rest of G is not looked at.
        EXPECT_EQ(Poly(got.g.begin(), got.g.begin() + 4), m2);
        EXPECT_EQ(got.words, before.words);
        EXPECT_EQ(got.degs, before.degs);
    }
}

// ---- through the basis matrices ----------------------------------------------------------------

// Full n-word blocks, as alggcdphi64s takes them: coordinates of each coefficient under `to`.
std::vector<i64> full_blocks(const KPoly& f, int n, const Matrix& to, i64 p, std::size_t room) {
    // Each block of f is overwritten completely, so stale words remain only in spare blocks beyond
    // the end of f.
    std::vector<i64> w(room * static_cast<std::size_t>(n), kStale);
    for (std::size_t i = 0; i < f.size(); ++i) {
        // The vector is padded with zeros to n entries because the matrix product needs full
        // length.
        std::vector<i64> v(static_cast<std::size_t>(n), 0);
        std::copy(f[i].begin(), f[i].end(), v.begin());
        const std::vector<i64> c = mat_vec(to, v, n, p);
        std::copy(c.begin(), c.end(), w.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(n)));
    }
    return w;
}

// Runs alggcdphi64s and compares with the reference gcd: A in the tower basis (full blocks),
// B in the power basis.
void check_gcd_phi(const KPoly& f, const KPoly& g, const Ext& K, const Matrix& phi, const Matrix& phi_inv) {
    const int n = K.n();
    const std::size_t nn = static_cast<std::size_t>(n);
    // Both operands go in as tower coordinates, obtained by applying phi_inv to the power-basis
    // coefficients.
    const std::vector<i64> fa = full_blocks(f, n, phi_inv, K.p, f.size()), gb = full_blocks(g, n, phi_inv, K.p, g.size());
    Guarded A(fa.size()), B(gb.size()), G(nn + 1);
    std::copy(fa.begin(), fa.end(), A.data());
    std::copy(gb.begin(), gb.end(), B.data());
    const int r = alggcdphi64s(A.data(), kdeg(f), B.data(), kdeg(g), K.M.data(), n, phi.data(), phi_inv.data(),
                               G.data(), static_cast<u64>(K.p));
    const KGcd want = kgcd(f, g, K);
    ASSERT_EQ(r >= 0, want.ok) << r;
    if (!want.ok) {
        EXPECT_EQ(r, -deg(want.factor));
        // The factor is compared as it stands: it is a divisor of M in z and does not go through
        // the basis matrices.
        EXPECT_EQ(Poly(G.data(), G.data() + 1 - r), want.factor);
        return;
    }
    ASSERT_EQ(r, kdeg(want.g));
    const std::vector<i64> tower = full_blocks(want.g, n, phi_inv, K.p, want.g.size());
    // The identity matrix leaves the coordinates in the power basis and only pads them to n words.
    // A caller must not read A and B alike after success, since they hold the same gcd in
    // different bases.
    const std::vector<i64> power = full_blocks(want.g, n, identity(n), K.p, want.g.size());
    EXPECT_EQ(std::vector<i64>(A.data(), A.data() + tower.size()), tower) << "A: tower basis, every word";
    EXPECT_EQ(std::vector<i64>(B.data(), B.data() + power.size()), power) << "B: power basis, every word";
}

TEST(AlgGcdPhi, IdentityMatricesAgreeWithAlggcd) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n);
            const Ext K{random_irreducible(n, p, rng), p};
            for (int trial = 0; trial < 4; ++trial) {
                const KPoly c = random_kpoly(static_cast<int>(rng.below(4)), K, rng);
                check_gcd_phi(kmul(c, random_kpoly(static_cast<int>(rng.below(5)), K, rng), K),
                              kmul(c, random_kpoly(static_cast<int>(rng.below(5)), K, rng), K), K, identity(n),
                              identity(n));
            }
        }
    }
}

TEST(AlgGcdPhi, TowerBasisRoundTrip) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (const std::vector<int>& E : std::vector<std::vector<int>>{{2, 2}, {3, 2}, {2, 2, 2}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " levels=" << E.size());
            const Tower t = build_tower(p, E, rng);
            const int n = t.K.n();
            // The matrix as the library builds it, and the caller's true inverse.
            std::vector<i64> table(t.alphas.size() * static_cast<std::size_t>(n), 0), w(static_cast<std::size_t>(2 * n - 1));
            for (std::size_t k = 0; k < t.alphas.size(); ++k)
                std::copy(t.alphas[k].begin(), t.alphas[k].end(), table.begin() + static_cast<std::ptrdiff_t>(k * static_cast<std::size_t>(n)));
            Matrix phi(static_cast<std::size_t>(n) * n);
            phimapping(t.K.M.data(), n, table.data(), static_cast<int>(E.size()), E.data(), phi.data(), w.data(), static_cast<u64>(p));
            // The expected values are computed with phi_inv, so the comparison is meaningful only
            // if it is the exact inverse of the matrix built here.
            ASSERT_EQ(mat_mul(phi, t.phi_inv, n, p), identity(n));
            for (int trial = 0; trial < 3; ++trial) {
                const KPoly c = random_kpoly(static_cast<int>(rng.below(4)), t.K, rng);
                check_gcd_phi(kmul(c, random_kpoly(static_cast<int>(rng.below(5)), t.K, rng), t.K),
                              kmul(c, random_kpoly(static_cast<int>(rng.below(5)), t.K, rng), t.K), t.K, phi, t.phi_inv);
            }
        }
    }
}

TEST(AlgGcdPhi, ReducibleModulusReportsAFactor) {
    for (i64 p : {i64{3}, i64{7}, kP63}) {
        const Ext K{{p - 1, 0, 1}, p};
        // The first lead is z - 1, a factor of the modulus z^2 - 1, so the call stops before any
        // remainder is formed.
        check_gcd_phi({{2}, {1}, {p - 1, 1}}, {{1}, {2}}, K, identity(2), identity(2));
        check_gcd_phi({{2}, {1}, {1}}, {{1}, {1, 1}}, K, identity(2), identity(2));  // fails at the second lead
    }
}

// ---- the stops ---------------------------------------------------------------------------------

void expect_stop(const std::function<void()>& fn, const char* line) {
    // A stop is a normal exit with status 1, not a signal, and the message must be the whole of
    // the output.
    const ChildResult r = run_in_child(fn);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, line);
}

TEST(ExtStops, ZeroLeadingBlock) {
    const i64 p = 7;
    const i64 M[3] = {1, 0, 1};
    std::vector<i64> P = {1, 2, 3, 4, 0, 0}, G(3), S(3), T1(5), T2(3);
    // The last of the three blocks is zero, marked by degree -1, although the operand is passed as
    // having degree 2.
    std::vector<int> D = {1, 1, -1};
    expect_stop([&] { monic(P.data(), 2, D.data(), M, 2, G.data(), S.data(), T1.data(), T2.data(), p); },
                "inputs must be non-zero\n");
    std::vector<i64> B = {1, 1};
    std::vector<int> DB = {1};
    expect_stop([&] { alggcd64s(P.data(), 2, D.data(), B.data(), 0, DB.data(), M, 2, G.data(), p); },
                "inputs must be non-zero\n");
    const i64 id[4] = {1, 0, 0, 1};
    // No degree array is passed here, so the zero lead has to be found from the words 0, 0
    // themselves.
    expect_stop([&] { alggcdphi64s(P.data(), 2, B.data(), 0, M, 2, id, id, G.data(), p); }, "inputs must be non-zero\n");
}

// Keeps the child's address space a little above what it uses now, so large requests fail.
void limit_address_space() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    // If the size cannot be read, this stays 0 and the limit is just the margin of 1 GiB.
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    // The first number in statm is the address space in pages, counted here as 4096 bytes each.
    // The margin leaves room for ordinary small allocations. The limit holds for the whole
    // process, so this must be called only inside a child.
    const rlim_t room = static_cast<rlim_t>(pages) * 4096 + (rlim_t{1} << 30);
    const rlimit lim{room, room};
    setrlimit(RLIMIT_AS, &lim);
}

TEST(ExtStops, OutOfMemory) {
    const i64 M[2] = {1, 1};
    std::vector<i64> A = {1}, B = {1}, G(2);
    std::vector<int> DA = {0}, DB = {0};
    const i64 id[1] = {1};
    expect_stop([&] {
        limit_address_space();
        // INT_MAX words of eight bytes are about 16 GiB, far above the limit. The operands hold
        // one word each, so the stop has to come before they are read by the claimed n.
        alggcd64s(A.data(), 0, DA.data(), B.data(), 0, DB.data(), M, INT_MAX, G.data(), 7);
    }, "out of memory\n");
    expect_stop([&] {
        limit_address_space();
        alggcdphi64s(A.data(), 0, B.data(), 0, M, INT_MAX, id, id, G.data(), 7);
    }, "out of memory\n");
    expect_stop([&] {
        limit_address_space();
        // Here n is 1 and the size comes from the degree instead: INT_MAX blocks of one word each.
        alggcdphi64s(A.data(), INT_MAX - 1, B.data(), 0, M, 1, id, id, G.data(), 7);
    }, "out of memory\n");
}

}  // namespace
