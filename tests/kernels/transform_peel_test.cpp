// The peeling plan of the transform engine (kernels/transform/peel.hpp): the transform lengths
// around n against the list of every 2^k and 3*2^k, and, for every product of up to 2200
// coefficients (balanced, unbalanced, squares), that a plan splits where it says: A0*B0 fits the
// shorter length, the peeled parts are non-empty tops within the factors, a square peels alike
// from both, and the peeled terms stay within the points saved. The products themselves are
// checked against the classical loops in tests/poly/chooser_test.cpp. The plans at a few rates
// of peeled terms per point saved (Product::peel_terms), and none at rate 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "kernels/transform/transform.hpp"

namespace {

using zp::i64;

std::set<i64> lengths() {
    std::set<i64> s;
    for (i64 t = 1; t <= (i64{1} << 44); t <<= 1) s.insert(t), s.insert(3 * t);
    return s;
}

TEST(TransformPeel, LengthsAroundN) {
    const std::set<i64> all = lengths();
    for (i64 n = 2; n <= 5000; ++n) {
        const i64 below = *std::prev(all.lower_bound(n)), above = *all.lower_bound(n);
        EXPECT_EQ(zp::detail::transform_length_below(n), below) << n;
        EXPECT_EQ(zp::detail::transform_length_above(n), above) << n;
    }
    for (int e = 20; e <= 40; ++e)
        for (i64 n : {(i64{1} << e) - 1, i64{1} << e, (i64{1} << e) + 1, 3 * (i64{1} << e) + 1}) {
            EXPECT_EQ(zp::detail::transform_length_below(n), *std::prev(all.lower_bound(n))) << n;
            EXPECT_EQ(zp::detail::transform_length_above(n), *all.lower_bound(n)) << n;
        }
}

TEST(TransformPeel, PlansSplitWhereTheySay) {
    for (i64 rate : {25, 100, 400}) {
        SCOPED_TRACE(testing::Message() << "rate " << rate);
        int peeled = 0;
        for (i64 na = 1; na <= 1100; na += na < 200 ? 1 : 7) {
            for (i64 nb = na / 3 + 1; nb <= 2 * na + 3; nb += nb < 200 ? 1 : 5) {
                for (bool square : {false, true}) {
                    if (square && nb != na) continue;
                    SCOPED_TRACE(testing::Message() << na << "x" << nb << (square ? " square" : ""));
                    const zp::detail::TransformPeel t = zp::detail::transform_peel(na, nb, square, zp::detail::kTransformMax, rate);
                    const i64 n = na + nb - 1;
                    if (t.ma == na && t.mb == nb) continue;  // not peeled
                    ++peeled;
                    ASSERT_GE(t.ma, 1);
                    ASSERT_GE(t.mb, 1);
                    ASSERT_LE(t.ma, na);
                    ASSERT_LE(t.mb, nb);
                    if (square) {
                        ASSERT_EQ(t.ma, t.mb);
                    }
                    ASSERT_GE(n, 64);
                    ASSERT_GE(2 * std::min(na, nb), std::max(na, nb));
                    const i64 below = zp::detail::transform_length_below(n), above = zp::detail::transform_length_above(n);
                    ASSERT_LE(t.ma + t.mb - 1, below);  // the head takes the shorter length
                    const double terms = static_cast<double>((na - t.ma) * nb + (nb - t.mb) * t.ma);
                    const double saved = static_cast<double>(above - below) * (63 - __builtin_clzll(static_cast<unsigned long long>(above)));
                    ASSERT_LE(100 * terms, static_cast<double>(rate) * saved);
                }
            }
        }
        // from rate 100 on, the products one coefficient past a transform length peel one top
        // coefficient (below, a square of 65 peels none: 129 terms against 448 points saved)
        EXPECT_GT(peeled, 0);
        for (i64 m : {65, 257, 513, 1025}) {
            if (rate < 100) continue;
            const zp::detail::TransformPeel t = zp::detail::transform_peel(m, m, false, zp::detail::kTransformMax, rate);
            EXPECT_EQ(t.ma + t.mb - 1, 2 * m - 2) << m;
            const zp::detail::TransformPeel s = zp::detail::transform_peel(m, m, true, zp::detail::kTransformMax, rate);
            EXPECT_EQ(s.ma, m - 1) << m;
        }
    }
    // rate 0: nothing peels
    for (i64 m : {65, 257, 513, 1025})
        EXPECT_EQ(zp::detail::transform_peel(m, m, false, zp::detail::kTransformMax, 0).ma, m) << m;
}

}  // namespace
