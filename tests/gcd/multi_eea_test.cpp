// MultiEEA and generateGcdexS: the product table's blocks and offsets, the coprimality result,
// the lifting cofactors checked by multiplication modulo each factor, the slot stride, the
// clearing and room of the workspaces, and the stop on a zero factor.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Block j holds a product of r - 1 - j factors and so has (r - 1 - j) * d + 1 words; summed over j
// = 0 to r - 2 this is d * r * (r - 1) / 2 + r - 1. Six factors of degree 2 need 30 + 5 = 35
// words. The case r <= 1 is split off because r = 0 would give -1, a huge size after the cast.
std::size_t table_words(int d, int r) { return r <= 1 ? 0 : static_cast<std::size_t>(d * r * (r - 1) / 2 + r - 1); }

struct Factors {
    int d;
    std::vector<Poly> f;
    // Lays the factors end to end without separators, so the routines find factor i at word i * (d
    // + 1). Each vector must therefore hold exactly d + 1 words, even for the zero polynomial.
    std::vector<i64> table() const {
        std::vector<i64> t;
        for (const Poly& x : f) t.insert(t.end(), x.begin(), x.end());
        return t;
    }
};

// The blocks F_(j+1)*...*F_(r-1) laid end to end.
std::vector<i64> expected_products(const Factors& F, i64 p) {
    std::vector<i64> q;
    const int r = static_cast<int>(F.f.size());
    for (int j = 0; j + 1 < r; ++j) {
        // Each block is multiplied up afresh from 1 and shares nothing with its neighbours, so one
        // wrong product cannot spread. Fewer than two factors give an empty table, in line with
        // table_words.
        Poly b{1};
        for (int k = j + 1; k < r; ++k) b = tp::mul(b, F.f[static_cast<std::size_t>(k)], p);
        q.insert(q.end(), b.begin(), b.end());
    }
    return q;
}

struct EeaRun {
    int result;
    std::vector<i64> q;
};

EeaRun multi_eea(const Factors& F, i64 p) {
    const int r = static_cast<int>(F.f.size()), d = F.d;
    const std::vector<i64> f = F.table();
    // Q has exactly the table's size, and W starts at 99 so that code relying on a zeroed
    // workspace would show up. For r = 3 and d = 4, W has 48 + 4 + 5 = 57 words.
    Guarded Q(table_words(d, r)), W(static_cast<std::size_t>(4 * r * d + d + 5), 99);
    EeaRun run;
    run.result = MultiEEA(f.data(), d, r, Q.data(), W.data(), static_cast<u64>(p));
    run.q = Q.values();
    return run;
}

struct Cofactors {
    std::vector<Poly> s;
    std::vector<int> ds;
};

// ds sets the spacing of the slots in S and not a degree that was found: slot i starts at word i *
// (ds + 1). With ds = 7 the second cofactor starts at word 8, however short the first one is. The
// degrees found come back in dS.
Cofactors gcdex_s(const Factors& F, const std::vector<i64>& q, int ds, i64 p) {
    const int r = static_cast<int>(F.f.size()), d = F.d;
    const std::vector<i64> f = F.table();
    const std::size_t slots = static_cast<std::size_t>(std::max(r - 1, 0));
    Guarded S(slots * static_cast<std::size_t>(ds + 1)), W(static_cast<std::size_t>(4 * r * (d + 1)), 99);
    // One entry more than there are slots; its -99 must survive, which catches a write for the
    // last factor, which has no cofactor.
    std::vector<int> dS(slots + 1, -99);
    generateGcdexS(f.data(), r, d, q.data(), ds, S.data(), dS.data(), W.data(), static_cast<u64>(p));
    EXPECT_EQ(dS[slots], -99) << "dS written past r - 2";
    Cofactors c;
    for (std::size_t i = 0; i < slots; ++i) {
        c.s.push_back(tp::of(S.data() + i * static_cast<std::size_t>(ds + 1), dS[i]));
        c.ds.push_back(dS[i]);
        EXPECT_EQ(deg(c.s.back()), dS[i]) << "degree of slot " << i << " not exact";
    }
    return c;
}

// The factors are neither made monic nor kept coprime, so over small primes some sets share a
// factor and the tests must handle both outcomes.
Factors random_factors(int r, int d, i64 p, Rng& rng) {
    Factors F{d, {}};
    for (int i = 0; i < r; ++i) F.f.push_back(tp::random(d, p, rng));
    return F;
}

TEST(MultiEEA, ProductTableAndCofactorsOnRandomFactors) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (auto [r, d] : std::vector<std::pair<int, int>>{{2, 1}, {2, 5}, {3, 4}, {5, 3}, {6, 2}, {4, 7}}) {
            const Factors F = random_factors(r, d, p, rng);
            const EeaRun run = multi_eea(F, p);
            ASSERT_EQ(run.q, expected_products(F, p)) << r << " factors of degree " << d;
            bool coprime = true;
            std::size_t offset = 0;
            // Comparing each factor with the product of all later ones covers every pair once. The
            // offset walks the blocks: for r = 3 and d = 4 they start at words 0 and 9 and have 9
            // and 5 words.
            for (int i = 0; i + 1 < r; ++i) {
                const std::size_t n = static_cast<std::size_t>((r - 1 - i) * d + 1);
                const Poly block(run.q.begin() + static_cast<std::ptrdiff_t>(offset), run.q.begin() + static_cast<std::ptrdiff_t>(offset + n));
                offset += n;
                coprime = coprime && deg(tp::gcd(F.f[static_cast<std::size_t>(i)], block, p)) == 0;
            }
            ASSERT_EQ(run.result, coprime ? 0 : -1);
            // The tight stride and one with three spare words per slot must give valid cofactors
            // alike. The cofactors are requested even when the factors are not coprime.
            for (int ds : {d, d + 3}) {
                const Cofactors c = gcdex_s(F, run.q, ds, p);
                offset = 0;
                for (int i = 0; i + 1 < r; ++i) {
                    const std::size_t n = static_cast<std::size_t>((r - 1 - i) * d + 1);
                    const Poly block(run.q.begin() + static_cast<std::ptrdiff_t>(offset), run.q.begin() + static_cast<std::ptrdiff_t>(offset + n));
                    offset += n;
                    const Poly& fi = F.f[static_cast<std::size_t>(i)];
                    // s_i*block_i = g_i (mod F_i), g_i the monic gcd; an inverse when coprime
                    const Poly g = tp::gcd(block, fi, p);
                    // Both sides are reduced because the gcd can have the full degree d, when F_i
                    // divides the block; g mod F_i is then zero.
                    EXPECT_EQ(tp::rem(tp::mul(c.s[static_cast<std::size_t>(i)], block, p), fi, p), tp::rem(g, fi, p)) << "slot " << i;
                    if (deg(g) == 0) {
                        EXPECT_LT(c.ds[static_cast<std::size_t>(i)], d);
                    }
                }
            }
        }
    }
}

TEST(MultiEEA, OneFactor) {
    const Factors F{3, {{1, 2, 3, 1}}};
    Guarded W(static_cast<std::size_t>(4 * 1 * 3 + 3 + 5), 99);
    Guarded Q(0);
    const std::vector<i64> f = F.table();
    EXPECT_EQ(MultiEEA(f.data(), 3, 1, Q.data(), W.data(), 7), 0);
    EXPECT_EQ(W[0], 1);  // the running product
    // With d = 3 the workspace has 12 + 3 + 5 = 20 words, and the 19 after the first must be zero
    // although there was no gcd to compute.
    for (std::size_t i = 1; i < W.size(); ++i) EXPECT_EQ(W[i], 0) << "not cleared at " << i;
    Guarded W2(static_cast<std::size_t>(4 * 1 * 4), 99), S(0);
    int dS = -99;
    generateGcdexS(f.data(), 1, 3, Q.data(), 3, S.data(), &dS, W2.data(), 7);
    EXPECT_EQ(dS, -99);
    for (std::size_t i = 0; i < W2.size(); ++i) EXPECT_EQ(W2[i], 0) << "not cleared at " << i;
}

TEST(MultiEEA, TwoFactors) {
    for (i64 p : {i64{3}, kP31, kP63}) {
        // The second factor is x^2 + x - 2 = (x - 1)(x + 2). At its roots 1 and -2 the first, x^2
        // + 1, takes the values 2 and 5, so the two are coprime for primes other than 2 and 5.
        const Factors F{2, {{1, 0, 1}, {p - 2, 1, 1}}};
        const EeaRun run = multi_eea(F, p);
        EXPECT_EQ(run.q, F.f[1]);  // the single block is F_1
        EXPECT_EQ(run.result, deg(tp::gcd(F.f[0], F.f[1], p)) == 0 ? 0 : -1);
        const Cofactors c = gcdex_s(F, run.q, 2, p);
        if (run.result == 0) {
            EXPECT_EQ(tp::rem(tp::mul(c.s[0], F.f[1], p), F.f[0], p), Poly{1});
        }
    }
}

TEST(MultiEEA, ThreeLinearFactors) {
    for (i64 p : {i64{5}, kP31Up, kP63}) {
        const Factors F{1, {{0, 1}, {p - 1, 1}, {p - 2, 1}}};  // x, x - 1, x - 2
        const EeaRun run = multi_eea(F, p);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.q, (std::vector<i64>{2, p - 3, 1, p - 2, 1}));  // [x^2 - 3x + 2 | x - 2]
        const Cofactors c = gcdex_s(F, run.q, 1, p);
        // Modulo a linear factor, the block is its value at the root. At x = 0 the first block is
        // 2, hence the inverse of 2; at x = 1 the block x - 2 is -1, which is its own inverse, p -
        // 1.
        EXPECT_EQ(c.s[0], Poly{ref_inv(2, p)});
        EXPECT_EQ(c.s[1], Poly{p - 1});
        EXPECT_EQ(c.ds, (std::vector<int>{0, 0}));
    }
}

TEST(MultiEEA, SixQuadraticsLayout) {
    Rng rng;
    const i64 p = kP50Up;
    const Factors F = random_factors(6, 2, p, rng);
    const EeaRun run = multi_eea(F, p);
    ASSERT_EQ(run.q.size(), 35u);
    // The four earlier blocks have 11, 9, 7 and 5 words, which puts the last one at word 32.
    EXPECT_EQ(std::vector<i64>(run.q.begin() + 32, run.q.end()), F.f[5]);  // the last block is F_5
    EXPECT_EQ(run.q, expected_products(F, p));
}

TEST(MultiEEA, SharedFactorIsReported) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP63}) {
        Factors F = random_factors(4, 3, p, rng);
        F.f[3] = F.f[1];  // two equal factors
        const EeaRun run = multi_eea(F, p);
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(run.q, expected_products(F, p)) << "the table is complete in both cases";
        Factors G = random_factors(3, 2, p, rng);
        // The shared factor sits in F_0 and F_2, which are not neighbours, so it has to be found
        // through the block F_1 * F_2. The products have degree 2, as the table layout requires.
        G.f[0] = tp::mul({1, 1}, {rng.residue(p), 1}, p);
        G.f[2] = tp::mul({1, 1}, {rng.residue(p), 1}, p);  // x + 1 divides F_0 and F_2
        EXPECT_EQ(multi_eea(G, p).result, -1);
    }
}

TEST(MultiEEA, ZeroFactorStopsTheCofactors) {
    const Factors F{2, {{1, 0, 1}, {0, 0, 0}}};
    const std::vector<i64> f = F.table();
    // With two factors the table is the single block F_1, here three zero words, so it is written
    // by hand. The call runs in a child because it ends the process with status 1.
    const std::vector<i64> q = {0, 0, 0};
    const ChildResult r = run_in_child([&] {
        std::vector<i64> S(3), W(4 * 2 * 3);
        int dS[1];
        generateGcdexS(f.data(), 2, 2, q.data(), 2, S.data(), dS, W.data(), 7);
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "inputs must be non-zero\n");
}

}  // namespace
