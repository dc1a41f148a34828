// polpowmod64s: powers against repeated multiplication (small exponents) and square and multiply
// (large ones), the in-place reduction of A, n = 0, negative n, constant and linear moduli, the
// room of C and W, and the stop on a zero modulus.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Pow {
    int result;
    Poly c;
    std::vector<i64> a_after;  // A's array after the call
};

// C of max(dM, 1) words and W of max(2*dM - 1, 1) words exactly.
Pow powmod(const Poly& a, i64 n, const Poly& m, i64 p) {
    const int dM = deg(m);
    Guarded A(std::max<std::size_t>(a.size(), 1)), M(std::max<std::size_t>(m.size(), 1));
    Guarded C(static_cast<std::size_t>(std::max(dM, 1))), W(static_cast<std::size_t>(std::max(2 * dM - 1, 1)));
    std::copy(a.begin(), a.end(), A.data());
    std::copy(m.begin(), m.end(), M.data());
    Pow r;
    r.result = polpowmod64s(A.data(), n, M.data(), deg(a), dM, C.data(), W.data(), static_cast<u64>(p));
    if (!m.empty()) {
        EXPECT_EQ(M.values(), m) << "M changed";
    }
    if (r.result >= 0) {
        r.c = Poly(C.data(), C.data() + r.result + 1);
        EXPECT_NE(r.c.back(), 0) << "degree not exact";
    }
    r.a_after = A.values();
    return r;
}

Poly by_repeated_multiplication(const Poly& a, i64 n, const Poly& m, i64 p) {
    Poly r = tp::rem({1}, m, p);
    for (i64 i = 0; i < n; ++i) r = tp::rem(tp::mul(r, a, p), m, p);
    return r;
}

TEST(PowMod, SmallExponentsAgainstRepeatedMultiplication) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int dM : {1, 2, 5, 16}) {
            const Poly m = tp::random(dM, p, rng);
            for (int dA : {0, 1, dM - 1, dM, dM + 3}) {
                const Poly a = tp::random(dA, p, rng);
                for (i64 n = 1; n <= 9; ++n) {
                    const Pow r = powmod(a, n, m, p);
                    const Poly want = by_repeated_multiplication(a, n, m, p);
                    ASSERT_EQ(r.result, deg(want)) << "n " << n << " dA " << dA << " dM " << dM;
                    ASSERT_EQ(r.c, want);
                }
            }
        }
    }
}

TEST(PowMod, LargeExponentsAgainstSquareAndMultiply) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const Poly m = tp::random_monic(24, p, rng), a = tp::random(23, p, rng);
        for (i64 n : {p - 1, (p - 1) / 2 + (p == 2), INT64_MAX, static_cast<i64>(rng.below(u64{1} << 62)) + 10}) {
            const Pow r = powmod(a, n, m, p);
            EXPECT_EQ(r.c, tp::powmod(a, static_cast<u64>(n), m, p)) << n;
        }
        // x^(p-1) modulo a product of distinct x - a, a != 0, is 1 (Fermat)
        std::vector<i64> roots;
        for (i64 v = 1; v < p && roots.size() < 12; ++v) roots.push_back(p < 50 ? v : static_cast<i64>(rng.below(static_cast<u64>(p - 1))) + 1);
        std::sort(roots.begin(), roots.end());
        roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
        const Pow f = powmod({0, 1}, p - 1, tp::from_roots(roots, p), p);
        EXPECT_EQ(f.result, 0);
        EXPECT_EQ(f.c, Poly{1});
    }
}

// Monic moduli of the degrees the one-pass small powering takes (each of its fixed-degree loops,
// 2..8, and both ends of the other, 9..16) and above, bases short and dense (the sliding window
// from degree 8), exponents long: against square and multiply on the references.
TEST(PowMod, SmallMonicModuliOfEveryDegree) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int dM : {2, 3, 4, 5, 6, 7, 8, 9, 12, 16, 17, 20}) {
            const Poly m = tp::random_monic(dM, p, rng);
            for (int dA : {1, dM - 1}) {
                const Poly a = tp::random(dA, p, rng);
                const i64 n = static_cast<i64>(rng.below(u64{1} << 40)) + 2;
                const Pow r = powmod(a, n, m, p);
                ASSERT_EQ(r.c, tp::powmod(a, static_cast<u64>(n), m, p)) << "dM " << dM << " dA " << dA;
            }
        }
    }
}

TEST(PowMod, ZeroExponentGivesOneWithoutLookingAtM) {
    for (i64 p : {i64{2}, kP63}) {
        const Pow r = powmod({1, 1}, 0, {5 % p, 1}, p);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.c, Poly{1});
        EXPECT_EQ(r.a_after, (std::vector<i64>{1, 1})) << "A touched";
        EXPECT_EQ(powmod({1, 1}, 0, {1}, p).c, Poly{1});  // a constant modulus too
        // M is not even read: a zero modulus is no stop for n = 0
        int64_t a[2] = {1, 1}, c[1] = {9}, w[1];
        EXPECT_EQ(polpowmod64s(a, 0, nullptr, 1, -1, c, w, static_cast<u64>(p)), 0);
        EXPECT_EQ(c[0], 1);
    }
}

TEST(PowMod, ExponentOneAndNegativeExponents) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP63}) {
        const Poly m = tp::random(6, p, rng);
        const Poly small = tp::random(4, p, rng);
        const Pow one = powmod(small, 1, m, p);  // dA < dM: a copy, A untouched
        EXPECT_EQ(one.c, small);
        EXPECT_EQ(one.a_after, small);
        const Poly big = tp::random(10, p, rng);
        const auto [q, rem] = tp::divmod(big, m, p);
        for (i64 n : {i64{1}, i64{-1}, INT64_MIN}) {
            const Pow r = powmod(big, n, m, p);
            EXPECT_EQ(r.c, rem) << n;
            EXPECT_EQ(r.result, deg(rem));
            // A's array holds the division: remainder below deg M, quotient from index deg M
            EXPECT_EQ(tp::of(r.a_after.data(), deg(m) - 1), rem);
            EXPECT_EQ(Poly(r.a_after.begin() + deg(m), r.a_after.end()), q);
        }
        const Pow neg = powmod(small, -5, m, p);
        EXPECT_EQ(neg.c, small);
    }
}

TEST(PowMod, ConstantModulusGivesZero) {
    for (i64 p : {i64{2}, kP31Up, kP63}) {
        for (i64 n : {i64{1}, i64{2}, i64{77}}) {
            EXPECT_EQ(powmod({1, 2 % p, 1}, n, {p - 1}, p).result, -1) << n;
            EXPECT_EQ(powmod({p - 1}, n, {1}, p).result, -1);
        }
    }
}

TEST(PowMod, BecomesZeroOnTheWay) {
    // x^5 modulo x^3 is zero from the second squaring on: -1 and nothing meaningful in C.
    for (i64 p : {i64{2}, kP50Up}) {
        EXPECT_EQ(powmod({0, 1}, 5, {0, 0, 0, 1}, p).result, -1);
        EXPECT_EQ(powmod({0, 1}, 2, {0, 0, 0, 1}, p).c, (Poly{0, 0, 1}));
    }
}

TEST(PowMod, ZeroModulusStops) {
    for (int dA : {-1, 0, 3}) {
        for (int64_t n : {int64_t{1}, int64_t{-1}, int64_t{12}}) {
            int64_t a[4] = {1, 2, 3, 4}, m[1] = {0}, c[2], w[2];
            const ChildResult r = run_in_child([&] { polpowmod64s(a, n, m, dA, -1, c, w, 7); });
            EXPECT_TRUE(r.exited);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "division by zero\n") << dA << " " << n;
        }
    }
}

}  // namespace
