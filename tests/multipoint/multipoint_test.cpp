// Evaluation at many points against Horner's rule at every point, interpolation through the
// points and back, the tree record reused across calls, operands outside [0, p), and the stops
// (negative counts, repeated abscissas), at the extreme primes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/child.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// The output has one slot more than there are points, preset to 55. A routine that stores another
// value past the k-th entry trips the check, and the slot is dropped before the result is
// compared. With no points the vector still has that one slot.
std::vector<i64> evaluate(const Poly& F, const std::vector<i64>& X, i64 p) {
    std::vector<i64> Y(X.size() + 1, 55);
    polevalmulti64s(F.data(), X.data(), Y.data(), deg(F), static_cast<int>(X.size()), static_cast<u64>(p));
    EXPECT_EQ(Y.back(), 55) << "written past k";
    Y.pop_back();
    return Y;
}

// The expected values, one point at a time and independent of any tree. In C++ x % p takes the
// sign of x, so a negative point needs p added to become a residue: for p = 7, -3 % 7 is -3, and
// -3 + 7 is 4.
std::vector<i64> horner(const Poly& F, const std::vector<i64>& X, i64 p) {
    std::vector<i64> Y;
    for (i64 x : X) Y.push_back(ref_eval(F, ref_addmod(x % p, p, p) % p, p));
    return Y;
}

// F has max(k, 1) coefficients plus a guard slot of 55, so k = 0 still leaves room for one
// coefficient. The returned degree must stay below max(k, 1), and it alone decides how much of F
// the result is built from.
Poly interpolate(const std::vector<i64>& X, const std::vector<i64>& Y, i64 p) {
    Poly F(std::max<std::size_t>(X.size(), 1) + 1, 55);
    const int d = polinterpolate64s(X.data(), Y.data(), F.data(), static_cast<int>(X.size()), static_cast<u64>(p));
    EXPECT_EQ(F.back(), 55) << "written past k";
    EXPECT_LT(d, std::max<int>(static_cast<int>(X.size()), 1));
    return tp::of(F.data(), d);
}

// k distinct residues (k <= p).
std::vector<i64> distinct(std::size_t k, i64 p, Rng& rng) {
    std::set<i64> seen;
    std::vector<i64> X;
    // Drawing at random would mostly hit values already taken when p is close to k, so for p <= 4k
    // all residues are listed and shuffled. The caller must keep k <= p: a larger k would make
    // resize pad with zeros, which repeat.
    if (static_cast<u64>(p) <= 4 * k) {  // small p: a shuffled prefix of 0..p-1
        for (i64 x = 0; x < p; ++x) X.push_back(x);
        for (std::size_t i = X.size(); i > 1; --i) std::swap(X[i - 1], X[rng.below(i)]);
        X.resize(k);
        return X;
    }
    // Here p > 4k, so fewer than a quarter of the residues are taken at any time and repeated
    // draws stay rare. The set only filters them; X keeps the order of drawing.
    while (X.size() < k) {
        const i64 x = rng.residue(p);
        if (seen.insert(x).second) X.push_back(x);
    }
    return X;
}

}  // namespace

TEST(Evaluate, AgainstHornerAtEveryPoint) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int k : {0, 1, 2, 7, 9, 16, 17, 33, 100, 257}) {
            // The degrees fall on both sides of the point counts, so F is sometimes shorter than
            // the list of points and sometimes much longer. Degree -1 stands for the zero
            // polynomial.
            for (int dF : {-1, 0, 3, 31, 32, 90, 256, 600}) {
                const Poly F = tp::random(dF, p, rng);
                std::vector<i64> X = rng.residues(static_cast<std::size_t>(k), p);
                if (k > 3) X[2] = X[1];  // repeated points are allowed here
                EXPECT_EQ(evaluate(F, X, p), horner(F, X, p)) << k << " " << dF;
            }
        }
    }
}

TEST(Evaluate, TheLargestResiduesEverywhere) {
    // every coefficient and point p - 1 or p - 2: the largest products of each word scheme
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int d : {7, 31, 100}) {
            const Poly F(static_cast<std::size_t>(d) + 1, p - 1);
            std::vector<i64> X(24, p - 1);
            // Every third point, 8 of the 24, becomes p - 2, so the points are not all equal.
            for (std::size_t i = 0; i < X.size(); i += 3) X[i] = p > 2 ? p - 2 : 0;
            EXPECT_EQ(evaluate(F, X, p), horner(F, X, p)) << d;
        }
    }
}

TEST(Evaluate, ReducesItsOperands) {
    Rng rng;
    for (i64 p : {i64{7}, kP31, kP63}) {
        const Poly F = tp::random(80, p, rng);
        std::vector<i64> X = rng.residues(70, p);
        Poly f = F;
        // Each coefficient moves from [0, p) to [-p, -1] without changing its residue. Nothing
        // overflows even for p near 2^63, since -p still fits in an i64.
        for (auto& c : f) c -= p;
        // The two added leading coefficients, 0 and p, both vanish modulo p. The degree passed in
        // is thus two too high, yet the values must equal those of F.
        f.push_back(0);
        f.push_back(p);
        std::vector<i64> x = X;
        for (std::size_t i = 0; i < x.size(); i += 3) x[i] -= p;
        EXPECT_EQ(evaluate(f, x, p), horner(F, X, p));
    }
}

TEST(Interpolate, ThroughThePointsAndBack) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int k : {0, 1, 2, 3, 5, 16, 17, 64, 100, 333}) {
            // There are no k distinct residues when k > p, so small primes run the short cases
            // only.
            if (k > p) continue;
            const std::vector<i64> X = distinct(static_cast<std::size_t>(k), p, rng);
            const std::vector<i64> Y = rng.residues(static_cast<std::size_t>(k), p);
            const Poly F = interpolate(X, Y, p);
            EXPECT_EQ(horner(F, X, p), Y) << k;
            // a polynomial of degree below k comes back from its values
            const Poly G = tp::random(std::max(-1, k - 1 - static_cast<int>(rng.below(2))), p, rng);
            // G has degree bound k - 1 or k - 2, so the result must also come back with the right
            // length when the top coefficient is zero. For k = 0 the bound is held at -1.
            EXPECT_EQ(interpolate(X, horner(G, X, p), p), G) << k;
        }
    }
}

TEST(Interpolate, ReducesItsOperands) {
    Rng rng;
    for (i64 p : {i64{11}, kP31, kP63}) {
        const std::vector<i64> X = distinct(10, p, rng), Y = rng.residues(10, p);
        std::vector<i64> x = X, y = Y;
        // Each pair has exactly one operand shifted below zero: the abscissa at even indices, the
        // ordinate at odd ones. The i + 1 index needs an even number of points, here 10.
        for (std::size_t i = 0; i < x.size(); i += 2) x[i] -= p, y[i + 1] -= p;
        EXPECT_EQ(interpolate(x, y, p), interpolate(X, Y, p));
    }
}

TEST(Interpolate, TheTreeRecordServesManyCalls) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        SCOPED_TRACE(p);
        for (int k : {0, 1, 3, 40, 200}) {
            if (k > p) continue;
            const std::vector<i64> X = distinct(static_cast<std::size_t>(k), p, rng);
            // Both kinds of record must give the same results: weights = 1 stores them when the
            // tree is built, weights = 0 leaves them to the interpolation.
            for (int weights : {0, 1}) {
                std::vector<i64> T(static_cast<std::size_t>(polsubtreesize64s(k)));
                polsubtree64s(X.data(), T.data(), k, weights, static_cast<u64>(p));
                // One record T serves all three rounds, so a call that damaged it would show in a
                // later round. F has degree bound k - 1, then k + 29, then k + 59.
                for (int round = 0; round < 3; ++round) {
                    const Poly F = tp::random(k + 30 * round - 1, p, rng);
                    std::vector<i64> Y(static_cast<std::size_t>(k));
                    polevaltree64s(F.data(), T.data(), Y.data(), deg(F), static_cast<u64>(p));
                    EXPECT_EQ(Y, horner(F, X, p));
                    Poly G(static_cast<std::size_t>(std::max(k, 1)), 0);
                    const int d = polinterptree64s(T.data(), Y.data(), G.data(), static_cast<u64>(p));
                    EXPECT_EQ(tp::of(G.data(), d), interpolate(X, Y, p));
                    // Only in round 0 is F of degree below k, so only there must interpolation
                    // return F itself. Later rounds give the polynomial of degree below k that
                    // shares F's values at the points.
                    if (round == 0) {
                        EXPECT_EQ(tp::of(G.data(), d), F);
                    }
                }
            }
        }
    }
}

// Each stop prints its message and ends the process with status 1, so every call runs in a child
// process and the test examines what it left behind.
TEST(MultipointStops, NegativeCountsAndRepeatedAbscissas) {
    struct Row {
        const char* cause;
        std::function<void()> call;
        const char* out;
    };
    const std::vector<Row> rows = {
        {"evaluation, k < 0", [] { int64_t F[2] = {1, 2}, X[1] = {0}, Y[1]; polevalmulti64s(F, X, Y, 1, -1, 7); },
         "count must be non-negative\n"},
        {"interpolation, k < 0", [] { int64_t X[1] = {0}, Y[1] = {0}, F[1]; polinterpolate64s(X, Y, F, -3, 7); },
         "count must be non-negative\n"},
        {"tree size, k < 0", [] { polsubtreesize64s(-1); }, "count must be non-negative\n"},
        {"repeated abscissas", [] {
             int64_t X[4] = {1, 5, 3, 5}, Y[4] = {1, 2, 3, 4}, F[4];
             polinterpolate64s(X, Y, F, 4, 7);
         }, "abscissas must be distinct\n"},
        {"repeated modulo p", [] {
             // The integers differ, but 8 mod 7 = 1 repeats the first abscissa: distinctness is
             // judged on residues.
             int64_t X[3] = {1, 2, 8}, Y[3] = {1, 2, 3}, F[3];
             polinterpolate64s(X, Y, F, 3, 7);
         }, "abscissas must be distinct\n"},
        {"more points than p", [] {
             // Four points cannot be distinct modulo 3; here 3 falls on 0.
             int64_t X[4] = {0, 1, 2, 3}, Y[4] = {1, 0, 1, 1}, F[4];
             polinterpolate64s(X, Y, F, 4, 3);
         }, "abscissas must be distinct\n"},
        {"tree with weights", [] {
             int64_t X[40], T[1000];
             for (int i = 0; i < 40; ++i) X[i] = i;
             // The last abscissa repeats X[17], far from it in the list, so comparing neighbours
             // would not find it.
             X[39] = 17;
             polsubtree64s(X, T, 40, 1, 1000003);
         }, "abscissas must be distinct\n"},
        {"tree interpolation computing weights", [] {
             int64_t X[2] = {4, 4}, T[64], Y[2] = {0, 1}, F[2];
             // With weights = 0 the tree is built from the repeated abscissa 4, and the
             // interpolation that follows has to compute the weights itself.
             polsubtree64s(X, T, 2, 0, 11);
             polinterptree64s(T, Y, F, 11);
         }, "abscissas must be distinct\n"},
        {"bad prime", [] { int64_t X[1] = {0}, Y[1] = {0}, F[1]; polinterpolate64s(X, Y, F, 1, 0); },
         "p must satisfy 2 <= p < 2^63\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cause);
        const ChildResult r = run_in_child(row.call, 10);
        // A crash would fail this check, and a normal return would miss the expected message.
        EXPECT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, row.out);
    }
}
