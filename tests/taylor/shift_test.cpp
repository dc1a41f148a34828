// Univariate Taylor shifts: TaylorShift2 and addPol against a(x + alpha) by Horner's rule.
#include <gtest/gtest.h>

#include <utility>

#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

std::vector<i64> shifts_for(i64 p, Rng& rng) {
    std::vector<i64> a{0, 1, p - 1};
    for (int i = 0; i < 3; ++i) a.push_back(rng.residue(p));
    return a;
}

// Degrees on both sides of the switches (Shoup's multiply-add below 22 / 28, the unreduced
// sums of the scaled form up to 15 below 2^50 and 34 below 2^31), and long ones.
const int kDegrees[] = {0, 1, 2, 3, 7, 11, 12, 13, 14, 15, 16, 21, 22, 25, 27, 28, 34, 35, 40, 97};

TEST(TaylorShift2, MatchesHornerReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (i64 alpha : shifts_for(p, rng)) {
            for (int d : kDegrees) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " alpha=" << alpha << " d=" << d);
                const Poly a = rng.residues(static_cast<std::size_t>(d + 1), p);
                Guarded g(a.size());
                for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
                EXPECT_EQ(TaylorShift2(g.data(), d, static_cast<u64>(alpha), static_cast<u64>(p)), d);
                EXPECT_EQ(g.values(), ref_taylor_shift(a, alpha, p));
            }
        }
    }
}

TEST(TaylorShift2, ShortAndEdgeCases) {
    const i64 p = 101;
    int64_t a[2] = {5, 7};
    EXPECT_EQ(TaylorShift2(a, 1, 3, p), 1);
    EXPECT_EQ(a[0], 26);  // 5 + 3*7
    EXPECT_EQ(a[1], 7);
    for (int64_t d : {int64_t{0}, int64_t{-1}}) {
        Guarded g(1, 42);
        EXPECT_EQ(TaylorShift2(g.data(), d, 9, p), d);
        EXPECT_EQ(g[0], 42);
    }
    // Every coefficient p - 1 at the largest prime: the sums are taken modulo p exactly.
    const Poly full(60, kP63 - 1);
    Poly b = full;
    TaylorShift2(b.data(), 59, static_cast<u64>(kP63 - 1), static_cast<u64>(kP63));
    EXPECT_EQ(b, ref_taylor_shift(full, kP63 - 1, kP63));
    // The largest unreduced sums: a_i = (p - 1)^(i + 1) scaled by (p - 1)^i is p - 1 throughout,
    // at the largest degree whose sums still fit a word.
    for (const auto& [q, d] : {std::pair{kP31, 34}, std::pair{kP50Down, 15}, std::pair{kP50Up, 15}}) {
        Poly c(static_cast<std::size_t>(d + 1));
        for (int i = 0; i <= d; ++i) c[static_cast<std::size_t>(i)] = i % 2 == 0 ? q - 1 : 1;
        Poly e = c;
        TaylorShift2(e.data(), d, static_cast<u64>(q - 1), static_cast<u64>(q));
        EXPECT_EQ(e, ref_taylor_shift(c, q - 1, q)) << q;
    }
}

TEST(TaylorShift2, ShiftThenInverseShiftIsIdentity) {
    Rng rng;
    for (i64 p : {kP31, kP50Up, kP63}) {
        const Poly a = rng.residues(200, p);
        Poly b = a;
        const i64 alpha = rng.residue(p);
        TaylorShift2(b.data(), 199, static_cast<u64>(alpha), static_cast<u64>(p));
        TaylorShift2(b.data(), 199, static_cast<u64>(alpha == 0 ? 0 : p - alpha), static_cast<u64>(p));
        EXPECT_EQ(a, b) << p;
    }
}

TEST(AddPol, ShiftsByOne) {
    int64_t sq[3] = {0, 0, 1};
    addPol(sq, 2, 7);
    EXPECT_EQ(std::vector<i64>(sq, sq + 3), (std::vector<i64>{1, 2, 1}));
    Rng rng;
    for (i64 p : prime_classes())
        for (int d : kDegrees) {
            const Poly a = rng.residues(static_cast<std::size_t>(d + 1), p);
            Guarded g(a.size());
            for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
            addPol(g.data(), d, static_cast<u64>(p));
            EXPECT_EQ(g.values(), ref_taylor_shift(a, 1 % p, p)) << p << " " << d;
        }
    for (int d : {0, -1}) {
        Guarded g(1, 42);
        addPol(g.data(), d, 7);
        EXPECT_EQ(g[0], 42);
    }
}

}  // namespace
