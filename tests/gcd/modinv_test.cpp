// polmodinv64s: inverses checked by multiplication modulo M, the gcd reported for non-coprime
// operands, trimming of zero leading coefficients, the room of G, S and W, and the stops in
// their order.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Inv {
    int result;
    Poly g, s;
};

// A and M may carry surplus zero leading coefficients (their bounds are the vector sizes);
// G and S get dM + 1 words and W exactly dA + 2*dM + 3. A and M must come back unchanged.
Inv modinv(const Poly& a, const Poly& m, i64 p) {
    const int dA = static_cast<int>(a.size()) - 1, dM = static_cast<int>(m.size()) - 1;
    Guarded A(a.size()), M(m.size()), G(m.size()), S(m.size()), W(static_cast<std::size_t>(dA + 2 * dM + 3));
    std::copy(a.begin(), a.end(), A.data());
    std::copy(m.begin(), m.end(), M.data());
    Inv r;
    r.result = polmodinv64s(A.data(), M.data(), dA, dM, G.data(), S.data(), W.data(), static_cast<u64>(p));
    EXPECT_EQ(A.values(), a) << "A changed";
    EXPECT_EQ(M.values(), m) << "M changed";
    if (r.result >= 0) {
        r.s = Poly(S.data(), S.data() + r.result + 1);
        EXPECT_EQ(tp::of(S.data(), r.result), r.s) << "degree of S not exact";
        r.g = tp::of(G.data(), 0);
    } else {
        r.g = Poly(G.data(), G.data() - r.result + 1);
    }
    return r;
}

void expect_inverse_or_gcd(const Poly& a, const Poly& m, i64 p) {
    const Poly g = tp::gcd(trimmed(a), trimmed(m), p);
    const Inv r = modinv(a, m, p);
    if (deg(g) == 0) {
        ASSERT_GE(r.result, 0);
        EXPECT_LT(r.result, deg(trimmed(m)));
        EXPECT_EQ(r.g, Poly{1});
        EXPECT_EQ(tp::rem(tp::mul(r.s, trimmed(a), p), trimmed(m), p), Poly{1}) << "S*A mod M != 1";
    } else {
        EXPECT_EQ(r.result, -deg(g));
        EXPECT_EQ(r.g, g);
    }
}

TEST(ModInv, InverseTimesAIsOneModuloM) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int dM : {1, 2, 7, 40}) {
            const Poly m = tp::random(dM, p, rng);
            for (int dA : {0, 1, dM / 2, dM - 1})
                if (dA < dM) expect_inverse_or_gcd(tp::random(dA, p, rng), m, p);
        }
        // a sure inverse: coprime by construction, degrees differing by one all the way
        const auto [m, a] = tp::with_remainder_sequence({1}, std::vector<int>(25, 1), p, rng);
        expect_inverse_or_gcd(a, m, p);
    }
}

TEST(ModInv, CommonFactorGivesMinusItsDegree) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, kP50Down, kP63}) {
        SCOPED_TRACE(p);
        for (int dg : {1, 3}) {
            const Poly g = tp::random(dg, p, rng);
            const Poly m = tp::mul(g, tp::random(10, p, rng), p);
            expect_inverse_or_gcd(tp::mul(g, tp::random(4, p, rng), p), m, p);
        }
        // x*(x+1) against x^2*(x+2): the gcd is x
        const Poly a = tp::mul({0, 1}, {1, 1}, p), m = tp::mul({0, 0, 1}, {2 % p, 1}, p);
        const Inv r = modinv(a, m, p);
        EXPECT_EQ(r.result, -1);
        EXPECT_EQ(r.g, (Poly{0, 1}));
    }
}

TEST(ModInv, ConstantA) {
    for (i64 p : {i64{2}, i64{5}, kP31Up, kP63}) {
        const i64 a0 = p - 1;
        const Inv r = modinv({a0}, {1, 0, 1}, p);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.s, Poly{ref_inv(a0, p)});
        EXPECT_EQ(r.g, Poly{1});
    }
}

TEST(ModInv, SurplusLeadingZerosAreDropped) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP63}) {
        const Poly a = tp::random(5, p, rng), m = tp::random(9, p, rng);
        Poly a0 = a, m0 = m;
        a0.resize(a.size() + 3, 0);
        m0.resize(m.size() + 3, 0);
        const Inv exact = modinv(a, m, p), padded = modinv(a0, m0, p);
        EXPECT_EQ(padded.result, exact.result);
        EXPECT_EQ(padded.s, exact.s);
        EXPECT_EQ(padded.g, exact.g);
        // a bound of A at or above deg M is fine when the trimmed degree is below it
        Poly a1 = a;
        a1.resize(m.size() + 2, 0);
        EXPECT_EQ(modinv(a1, m, p).s, exact.s);
    }
}

TEST(ModInv, StopsInTheirOrder) {
    struct Case {
        Poly a, m;
        int dA, dM;
        const char* line;
    };
    const std::vector<Case> cases = {
        {{1}, {1, 1}, -1, 1, "A is zero\n"},
        {{0, 0, 0}, {1, 1}, 2, 1, "A is zero\n"},
        {{0}, {0}, 0, 0, "A is zero\n"},       // a zero A is reported before a zero M
        {{0}, {1, 1}, 0, -1, "A is zero\n"},
        {{1}, {1}, 0, -1, "deg(A) < deg(M) error\n"},
        {{1}, {0, 0, 0}, 0, 2, "deg(A) < deg(M) error\n"},
        {{1, 1}, {1, 1}, 1, 1, "deg(A) < deg(M) error\n"},
        {{1, 1, 1}, {1, 1, 0}, 2, 2, "deg(A) < deg(M) error\n"},
        {{2}, {3}, 0, 0, "deg(A) < deg(M) error\n"},
    };
    for (const Case& c : cases) {
        std::vector<int64_t> g(8), s(8), w(40);
        const ChildResult r = run_in_child([&] { polmodinv64s(c.a.data(), c.m.data(), c.dA, c.dM, g.data(), s.data(), w.data(), 7); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, c.line) << c.dA << " " << c.dM;
    }
}

}  // namespace
