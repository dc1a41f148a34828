// polgcdext64s: g monic and equal to plain Euclid's gcd, the Bezout identity s*A + t*B = g with
// the cofactor degree bounds, the four combinations of given and absent cofactors, operand
// order, constants, the workspace and array room, and the stop on a zero operand.
#include <gtest/gtest.h>

#include <optional>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Ext {
    Poly g;
    std::optional<Poly> s, t;
};

// One call on copies, every array of exactly its stated room: G, S, T of n words, W of 2n, n or
// 0 words by the cofactors asked for. W must be left alone when neither is asked for.
Ext gcdext(const Poly& a, const Poly& b, i64 p, bool want_s, bool want_t) {
    const std::size_t n = std::max(a.size(), b.size());
    if (a.empty() || b.empty() || n > 4096) {  // the tests' operands: non-zero and small
        ADD_FAILURE() << "operand sizes " << a.size() << ", " << b.size();
        return {};
    }
    Guarded A(a.size()), B(b.size()), G(n), S(n), T(n);
    const std::size_t wn = (want_s ? n : 0) + (want_t ? n : 0);
    Guarded W(wn, 77);
    std::copy(a.begin(), a.end(), A.data());
    std::copy(b.begin(), b.end(), B.data());
    int dG = -7, dS = -7, dT = -7;
    polgcdext64s(A.data(), B.data(), deg(a), deg(b), G.data(), want_s ? S.data() : nullptr, want_t ? T.data() : nullptr,
                 &dG, &dS, &dT, W.data(), static_cast<u64>(p));
    Ext r;
    EXPECT_GE(dG, 0);
    r.g = Poly(G.data(), G.data() + std::max(dG, 0) + 1);
    EXPECT_EQ(r.g.back(), 1) << "not monic";
    if (want_s) {
        r.s = tp::of(S.data(), dS);
        EXPECT_EQ(deg(*r.s), dS) << "dS not exact";
    } else {
        EXPECT_EQ(dS, -7) << "dS written without S";
    }
    if (want_t) {
        r.t = tp::of(T.data(), dT);
        EXPECT_EQ(deg(*r.t), dT) << "dT not exact";
    } else {
        EXPECT_EQ(dT, -7) << "dT written without T";
    }
    return r;
}

// The full check of one pair: every combination of cofactors gives the same g and the same s, t,
// and those satisfy the identity and the degree bounds.
void expect_bezout(const Poly& a, const Poly& b, i64 p) {
    const Poly want = tp::gcd(a, b, p);
    const Ext full = gcdext(a, b, p, true, true);
    ASSERT_EQ(full.g, want);
    const Poly& s = *full.s;
    const Poly& t = *full.t;
    ASSERT_EQ(tp::add(tp::mul(s, a, p), tp::mul(t, b, p), p), want) << "s*A + t*B != g";
    // Euclid's cofactors: deg s < deg B - deg g and deg t < deg A - deg g (s = 0 or t = 0 allowed)
    if (deg(b) > deg(want)) {
        EXPECT_LT(deg(s), deg(b) - deg(want));
    }
    if (deg(a) > deg(want)) {
        EXPECT_LT(deg(t), deg(a) - deg(want));
    }
    const Ext only_s = gcdext(a, b, p, true, false);
    EXPECT_EQ(only_s.g, want);
    EXPECT_EQ(*only_s.s, s);
    const Ext only_t = gcdext(a, b, p, false, true);
    EXPECT_EQ(only_t.g, want);
    EXPECT_EQ(*only_t.t, t);
    EXPECT_EQ(gcdext(a, b, p, false, false).g, want);
    // Operands in the other order: the same g; of different degrees, the cofactors exchanged
    // (of equal degrees the first division differs, so only the identity holds).
    const Ext swapped = gcdext(b, a, p, true, true);
    EXPECT_EQ(swapped.g, want);
    if (deg(a) != deg(b)) {
        EXPECT_EQ(*swapped.s, t);
        EXPECT_EQ(*swapped.t, s);
    } else {
        EXPECT_EQ(tp::add(tp::mul(*swapped.s, b, p), tp::mul(*swapped.t, a, p), p), want);
    }
}

TEST(Gcdext, BezoutOnPrescribedRemainderSequences) {
    Rng rng;
    const std::vector<std::vector<int>> sequences = {
        {1}, {0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1},
        {4}, {2, 3, 1, 1, 4, 1}, {1, 1, 1, 2, 1, 1, 1}, {0, 5, 1, 1},
    };
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (const auto& qd : sequences)
            for (int dg : {0, 3}) {
                const auto [a, b] = tp::with_remainder_sequence(tp::random(dg, p, rng), qd, p, rng);
                expect_bezout(a, b, p);
            }
    }
}

TEST(Gcdext, BezoutOnRandomOperands) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int trial = 0; trial < 6; ++trial) {
            const Poly g = tp::random(static_cast<int>(rng.below(5)), p, rng);
            const Poly a = tp::mul(g, tp::random(static_cast<int>(rng.below(30)), p, rng), p);
            const Poly b = tp::mul(g, tp::random(static_cast<int>(rng.below(30)), p, rng), p);
            expect_bezout(a, b, p);
        }
        expect_bezout(Poly(33, p - 1), Poly(21, p - 1), p);
    }
}

TEST(Gcdext, CoprimeOperandsGiveOne) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, kP50Up, kP63}) {
        const auto [a, b] = tp::with_remainder_sequence({rng.residue(p - 1) + 1}, {1, 1, 2, 1, 1, 1, 3, 1}, p, rng);
        const Ext r = gcdext(a, b, p, true, true);
        EXPECT_EQ(r.g, Poly{1});
        EXPECT_EQ(tp::add(tp::mul(*r.s, a, p), tp::mul(*r.t, b, p), p), Poly{1}) << p;
    }
}

TEST(Gcdext, TwoConstants) {
    for (i64 p : {i64{2}, i64{7}, kP31Up, kP63}) {
        const i64 a0 = p - 1, b0 = p > 2 ? 2 : 1;
        const Ext r = gcdext({a0}, {b0}, p, true, true);
        EXPECT_EQ(r.g, Poly{1});
        EXPECT_EQ(*r.s, Poly{});  // dS = -1
        EXPECT_EQ(*r.t, Poly{ref_inv(b0, p)});
    }
}

TEST(Gcdext, ConstantAgainstPolynomial) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP63}) {
        const Poly f = tp::random(6, p, rng);
        const i64 c = rng.residue(p - 1) + 1;
        expect_bezout(f, {c}, p);
        expect_bezout({c}, f, p);
        const Ext r = gcdext({c}, f, p, true, true);
        EXPECT_EQ(*r.s, Poly{ref_inv(c, p)});
        EXPECT_EQ(*r.t, Poly{});
    }
}

TEST(Gcdext, EqualOperands) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP63}) {
        const Poly f = tp::random(8, p, rng);
        expect_bezout(f, f, p);
        expect_bezout(f, tp::scale(f, p - 1, p), p);
    }
}

TEST(Gcdext, ZeroOperandStops) {
    int64_t a[2] = {1, 1}, b[2] = {2, 1}, g[2], s[2], t[2], w[4];
    int dg, ds, dt;
    for (auto [dA, dB] : std::vector<std::pair<int, int>>{{-1, 1}, {1, -1}, {-1, -1}}) {
        const ChildResult r = run_in_child([&, da = dA, db = dB] { polgcdext64s(a, b, da, db, g, s, t, &dg, &ds, &dt, w, 7); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "inputs must be non-zero\n") << dA << " " << dB;
    }
}

TEST(Gcdext, PrintsNothingOnValidInputs) {
    Rng rng;
    const ChildResult r = run_in_child([&] {
        for (i64 p : {i64{2}, i64{3}, kP50Down, kP63}) {
            const auto [a, b] = tp::with_remainder_sequence({1, 1, 1}, {0, 1, 1, 3, 1, 1, 1}, p, rng);
            gcdext(a, b, p, true, true);
        }
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

}  // namespace
