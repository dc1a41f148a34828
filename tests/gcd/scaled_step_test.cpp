// The scaled linear step (l^2 times the exact remainder, the cofactors in step) against the
// slow references; remainder sequences long enough that scaled and exact steps alternate in one
// run (gcd, gcdext, Berlekamp-Massey, powering by the table); and operands outside the contract,
// which keep the values and lines of the exact steps.
#include <gtest/gtest.h>

#include "gcd/scaled_step.hpp"
#include "support/child.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

Poly all_max(int d, i64 p) { return Poly(static_cast<std::size_t>(d) + 1, p - 1); }

TEST(ScaledStep, IsTheExactRemainderTimesTheSquaredLead) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int f : {1, 2, 3, 7, 8, 9, 31, 32, 33, 100}) {
            for (int kind = 0; kind < 3; ++kind) {
                Poly u = kind == 1 ? all_max(f + 1, p) : tp::random(f + 1, p, rng);
                Poly v = kind == 0 ? tp::random(f, p, rng) : all_max(f, p);
                if (kind == 2) v[0] = 1;  // p - 1 above a constant 1
                const i64 l = v.back();
                Poly U = u;
                const zp::ScaledQuotient q = zp::scaled_quotient(U.data(), f + 1, v.data(), f, M);
                const i64 h = zp::scaled_step(U.data(), v.data(), f, q, M);
                const Poly want = tp::scale(tp::rem(u, v, p), ref_mulmod(static_cast<u64>(l), static_cast<u64>(l), static_cast<u64>(p)), p);
                ASSERT_EQ(h, deg(want)) << "f " << f << " kind " << kind;
                ASSERT_EQ(tp::of(U.data(), static_cast<int>(h)), want) << "f " << f << " kind " << kind;
                EXPECT_EQ(U[static_cast<std::size_t>(f)], u[static_cast<std::size_t>(f)]) << "top words are not written";
                EXPECT_EQ(U[static_cast<std::size_t>(f) + 1], u[static_cast<std::size_t>(f) + 1]);
            }
        }
    }
}

// P := c*P + (a*x + b)*C for every order of the two degrees, C zero, P zero; the room of P is
// exactly max(dP, dC + 1) + 1 words.
TEST(ScaledStep, CofactorUpdateMatchesTheFormula) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly u = tp::random(9, p, rng), v = tp::random(8, p, rng);
        const zp::ScaledQuotient q = zp::scaled_quotient(u.data(), 9, v.data(), 8, M);
        const i64 c = static_cast<i64>(q.c), a = static_cast<i64>(q.a), b = static_cast<i64>(q.b);
        for (auto [dP, dC] : std::vector<std::pair<int, int>>{{3, 7}, {5, 5}, {6, 5}, {12, 4}, {-1, 6}, {4, -1}, {-1, -1}, {0, 0}}) {
            for (bool big : {false, true}) {
                const Poly P = dP < 0 ? Poly{} : big ? all_max(dP, p) : tp::random(dP, p, rng);
                const Poly C = dC < 0 ? Poly{} : big ? all_max(dC, p) : tp::random(dC, p, rng);
                const int room = std::max(dP, dC + 1) + 1;
                Poly X(static_cast<std::size_t>(room) + 1, -5);  // one guard word past the room
                std::copy(P.begin(), P.end(), X.begin());
                const i64 d = zp::scaled_cofactor_step(X.data(), C.data(), dP, dC, q, M);
                const Poly want = tp::add(tp::scale(P, c, p), tp::add(tp::mul(Poly{0, a}, C, p), tp::scale(C, b, p), p), p);
                ASSERT_EQ(tp::of(X.data(), static_cast<int>(d)), want) << dP << " " << dC;
                EXPECT_EQ(d, deg(want));
                EXPECT_EQ(X.back(), -5) << "written past the room";
            }
        }
    }
}

// Normal sequences of 150 steps: the small steps at the end are scaled, the large ones at the
// start exact at every prime class; the same monic gcd and cofactors.
TEST(ScaledStep, LongSequencesMixBothKindsOfStep) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        std::vector<int> qd(150, 1);
        qd[70] = 3;  // one degree jump: a division among the steps
        const Poly g = tp::random(2, p, rng);
        const auto [a, b] = tp::with_remainder_sequence(g, qd, p, rng);
        Poly A = a, B = b;
        const int d = polgcd64s(A.data(), B.data(), deg(a), deg(b), static_cast<u64>(p));
        ASSERT_EQ(tp::of(A.data(), d), tp::monic(g, p));
        const std::size_t n = a.size();
        Poly A2 = a, B2 = b, G(n), S(n), T(n), W(2 * n);
        int dG, dS, dT;
        polgcdext64s(A2.data(), B2.data(), deg(a), deg(b), G.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), static_cast<u64>(p));
        ASSERT_EQ(tp::of(G.data(), dG), tp::monic(g, p));
        const Poly s = tp::of(S.data(), dS), t = tp::of(T.data(), dT);
        EXPECT_EQ(tp::add(tp::mul(s, a, p), tp::mul(t, b, p), p), tp::monic(g, p));
        EXPECT_LT(deg(s), deg(b) - deg(g));
        EXPECT_LT(deg(t), deg(a) - deg(g));
    }
}

// 2n terms of a recurrence of order n = 90: the steps run from degree 2n down to n.
TEST(ScaledStep, BerlekampMasseyOfHighOrder) {
    Rng rng;
    for (i64 p : prime_classes()) {
        if (p < 1000) continue;  // a random recurrence of full order needs a large field
        SCOPED_TRACE(p);
        const int n = 90;
        Poly l = tp::random_monic(n, p, rng);
        std::vector<i64> a = rng.residues(static_cast<std::size_t>(n), p);
        while (static_cast<int>(a.size()) < 2 * n) {
            i64 s = 0;
            for (int j = 0; j < n; ++j)
                s = ref_addmod(s, ref_mulmod(static_cast<u64>(l[static_cast<std::size_t>(j)]), static_cast<u64>(a[a.size() - n + j]), static_cast<u64>(p)), p);
            a.push_back(s == 0 ? 0 : p - s);
        }
        Poly L(static_cast<std::size_t>(n) + 1);
        std::vector<i64> W(static_cast<std::size_t>(6 * n + 3));
        ASSERT_EQ(BerlekampMassey64s(a.data(), 2 * n, L.data(), W.data(), static_cast<u64>(p)), n);
        EXPECT_EQ(L, l);
    }
}

// Powers modulo monic moduli around the table's largest degree, the coefficients all p - 1 or
// random, against square and multiply.
TEST(ScaledStep, PowersByTheTableAtItsEdges) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int dM : {2, 3, 17, 31, 32, 33}) {
            for (bool big : {false, true}) {
                Poly m = big ? all_max(dM, p) : tp::random(dM, p, rng);
                m.back() = 1;
                const Poly a = big ? all_max(dM + 2, p) : tp::random(dM - 1, p, rng);
                const i64 n = p > 1000 ? p - 2 : 1000003;
                Poly A = a, C(static_cast<std::size_t>(dM)), W(static_cast<std::size_t>(2 * dM - 1));
                const int d = polpowmod64s(A.data(), n, m.data(), deg(a), dM, C.data(), W.data(), static_cast<u64>(p));
                const Poly want = tp::powmod(tp::rem(a, m, p), static_cast<u64>(n), m, p);
                ASSERT_EQ(d, deg(want)) << "dM " << dM;
                EXPECT_EQ(tp::of(C.data(), d), want) << "dM " << dM;
            }
        }
    }
}

// Coefficients at or above p, or negative: the exact steps run as they always did, and these are
// the values they give (the gcd's first line: a coefficient equal to p).
void line(int d, const int64_t* A) {
    std::printf("%d", d);
    for (int i = 0; i <= d; ++i) std::printf(" %ld", static_cast<long>(A[i]));
    std::printf("\n");
}

TEST(ScaledStep, OperandsOutsideTheContractKeepTheExactSteps) {
    const ChildResult r = run_in_child([] {
        {
            int64_t A[4] = {1, 2, 3, 4}, B[3] = {5, 7, 1};
            line(polgcd64s(A, B, 3, 2, 7), A);
        }
        {
            int64_t A[4] = {1, 9, 3, 4}, B[3] = {5, 6, 8};
            line(polgcd64s(A, B, 3, 2, 7), A);
        }
        {
            int64_t A[6] = {1, 9, 3, 4, 7, 2}, B[5] = {5, 6, 8, 3, 1};
            line(polgcd64s(A, B, 5, 4, 7), A);
        }
        {
            int64_t A[6] = {1, 2, 3, 4, 5, 2}, B[5] = {5, 6, -1, 3, 1};
            line(polgcd64s(A, B, 5, 4, 11), A);
        }
        {
            const int64_t a[8] = {1, 2, 3, 4, 15, 2, 6, 3};
            int64_t L[5], W[30];
            line(BerlekampMassey64s(a, 8, L, W, 13), L);
        }
        {
            int64_t A[6] = {1, 2, 3, 4, 5, 2}, B[5] = {5, 6, 12, 3, 1}, G[6], S[6], T[6], W[12];
            int dG, dS, dT;
            polgcdext64s(A, B, 5, 4, G, S, T, &dG, &dS, &dT, W, 11);
            line(dG, G);
            line(dS, S);
            line(dT, T);
        }
        {
            int64_t X[2] = {0, 1}, C[3], W[5];
            const int64_t M[4] = {3, 14, 2, 1};
            line(polpowmod64s(X, 100, M, 1, 3, C, W, 13), C);
        }
        {
            int64_t A[7] = {1, 2, 3, 4, 5, 2, 20};
            const int64_t B[3] = {5, 16, 1};
            poldiv64s(A, B, 6, 2, 13);
            line(6, A);
        }
        {
            int64_t A[7] = {1, 2, 3, 4, 5, 2, 20};
            const int64_t B[3] = {5, 6, 1};
            poldiv64s(A, B, 6, 2, 13);
            line(6, A);
        }
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out,
              "0 1\n"
              "1 5 1\n"
              "0 1\n"
              "0 1\n"
              "4 12 3 3 9 1\n"
              "0 1\n"
              "3 10 0 7 3\n"
              "4 7 3 3 0 5\n"
              "2 0 10 4\n"
              "6 8 2 9 5 1 7 7\n"
              "6 11 3 11 10 2 12 7\n");
}

}  // namespace
