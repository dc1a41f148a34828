// polgcd64s: the monic gcd against plain Euclid, on normal remainder sequences and on sequences
// with degree jumps, the edge cases of constants and equal operands, and the two stops.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// polgcd64s on copies of a and b in arrays of exactly their size; checks the room it keeps to.
Poly gcd_of(const Poly& a, const Poly& b, i64 p) {
    Guarded A(a.size()), B(b.size());
    std::copy(a.begin(), a.end(), A.data());
    std::copy(b.begin(), b.end(), B.data());
    const int d = polgcd64s(A.data(), B.data(), deg(a), deg(b), static_cast<u64>(p));
    EXPECT_GE(d, 0);
    if (d < 0) return {};
    EXPECT_EQ(A[static_cast<std::size_t>(d)], 1) << "not monic";
    return Poly(A.data(), A.data() + d + 1);
}

void expect_gcd(const Poly& a, const Poly& b, i64 p) {
    const Poly want = tp::gcd(a, b, p);
    ASSERT_EQ(gcd_of(a, b, p), want) << "deg a " << deg(a) << ", deg b " << deg(b);
    ASSERT_EQ(gcd_of(b, a, p), want) << "swapped";
}

// Quotient degrees of the remainder sequences: all ones (every step a linear-quotient step),
// jumps of various sizes, equal-degree first steps, and the mix of both kinds.
const std::vector<std::vector<int>> kSequences = {
    {1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {0, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {3},
    {2, 2, 2, 2},
    {1, 3, 1, 1, 5, 1, 2, 1},
    {0, 4, 1, 1, 1, 7},
    {6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 2},
};

TEST(Gcd, PrescribedRemainderSequencesAtEveryPrimeClass) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (const auto& qd : kSequences)
            for (int dg : {0, 1, 5}) {
                const Poly g = tp::random(dg, p, rng);
                const auto [a, b] = tp::with_remainder_sequence(g, qd, p, rng);
                ASSERT_EQ(tp::gcd(a, b, p), tp::monic(g, p));
                expect_gcd(a, b, p);
            }
    }
}

TEST(Gcd, RandomOperandsWithACommonFactor) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int trial = 0; trial < 12; ++trial) {
            const int dg = static_cast<int>(rng.below(8));
            const Poly g = tp::random(dg, p, rng);
            const Poly a = tp::mul(g, tp::random(static_cast<int>(rng.below(40)), p, rng), p);
            const Poly b = tp::mul(g, tp::random(static_cast<int>(rng.below(40)), p, rng), p);
            expect_gcd(a, b, p);
        }
        // coprime by construction: consecutive remainders of a sequence ending in a constant
        const auto [a, b] = tp::with_remainder_sequence({rng.residue(p - 1) + 1}, std::vector<int>(60, 1), p, rng);
        EXPECT_EQ(gcd_of(a, b, p), Poly{1});
    }
}

// Coefficients at the top of the range stress the accumulations of the division steps.
TEST(Gcd, CoefficientsNearP) {
    for (i64 p : {kP31, kP31Up, kP50Down, kP50Up, kP62, kP63}) {
        SCOPED_TRACE(p);
        const Poly g{p - 1, p - 1, 1};
        const Poly a = tp::mul(g, Poly(30, p - 1), p);
        const Poly b = tp::mul(g, Poly(17, p - 1), p);
        expect_gcd(a, b, p);
        expect_gcd(Poly(40, p - 1), Poly(39, p - 1), p);
    }
}

TEST(Gcd, ConstantsAndEqualOperands) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, kP63}) {
        SCOPED_TRACE(p);
        const Poly f = tp::random(9, p, rng);
        const i64 c = rng.residue(p - 1) + 1;
        EXPECT_EQ(gcd_of(f, {c}, p), Poly{1});   // B a non-zero constant: 0, A = [1]
        EXPECT_EQ(gcd_of({c}, f, p), Poly{1});   // A a non-zero constant, dB > 0
        EXPECT_EQ(gcd_of({c}, {1}, p), Poly{1});
        EXPECT_EQ(gcd_of(f, f, p), tp::monic(f, p));  // a polynomial with itself
        EXPECT_EQ(gcd_of(f, tp::scale(f, c, p), p), tp::monic(f, p));
        EXPECT_EQ(gcd_of({0, 1}, {0, 0, 0, 1}, p), (Poly{0, 1}));
    }
}

TEST(Gcd, ZeroOperandStops) {
    int64_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    for (auto [dA, dB] : std::vector<std::pair<int, int>>{{2, -1}, {-1, -1}, {-1, 0}, {-1, 2}}) {
        const ChildResult r = run_in_child([&, da = dA, db = dB] { polgcd64s(a, b, da, db, 7); });
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1) << dA << " " << dB;
        EXPECT_EQ(r.out, "division by zero\n") << dA << " " << dB;
    }
}

TEST(Gcd, PrintsNothingOnValidInputs) {
    Rng rng;
    const ChildResult r = run_in_child([&] {
        for (i64 p : {i64{3}, kP31, kP63}) {
            const auto [a, b] = tp::with_remainder_sequence({1, 1}, {1, 1, 3, 1, 1, 1, 1}, p, rng);
            gcd_of(a, b, p);
        }
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
}

}  // namespace
