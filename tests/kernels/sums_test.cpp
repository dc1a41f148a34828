// The internal delayed-reduction accumulators and sum-of-products kernels that the product,
// division, convolution and interpolation code share: every scheme at the edges of its bound,
// both walking directions, and every remainder of the unrolled loops.
#include <gtest/gtest.h>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "kernels/sums.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

// x[t] * y[t] (dot) or x[t] * y[n - 1 - t] (convolution, y handed over at its top).
i64 ref_sum(const Poly& x, const Poly& y, bool reversed, i64 p) {
    std::vector<std::pair<i64, i64>> terms;
    for (std::size_t t = 0; t < x.size(); ++t) terms.emplace_back(x[t], reversed ? y[y.size() - 1 - t] : y[t]);
    return ref_sum_mod(terms, p);
}

const std::vector<int> kCounts = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 1001, 4099};

TEST(Kernels, EverySchemeMatchesReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const zp::Modulus M = zp::make_modulus(P);
        for (int n : kCounts) {
            for (int kind = 0; kind < 2; ++kind) {
                const Poly x = kind ? all_max(n - 1, p) : random_poly(rng, n - 1, p);
                const Poly y = kind ? all_max(n - 1, p) : random_poly(rng, n - 1, p);
                const i64 up = ref_sum(x, y, false, p), down = ref_sum(x, y, true, p);
                const i64* top = n > 0 ? y.data() + (n - 1) : y.data();
                SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n << " kind " << kind);
                EXPECT_EQ(zp::folded_sum<1>(x.data(), y.data(), n, P).reduce(P, M.R), static_cast<u64>(up));
                EXPECT_EQ(zp::folded_sum<-1>(x.data(), top, n, P).reduce(P, M.R), static_cast<u64>(down));
                EXPECT_EQ(zp::folded_sum<1>(x.data(), y.data(), n, P).reduce_div(P), static_cast<u64>(up));
                EXPECT_EQ(zp::sum_products_mod<1>(x.data(), y.data(), n, P, M.R), static_cast<u64>(up));
                EXPECT_EQ(zp::sum_products_mod<-1>(x.data(), top, n, P, M.R), static_cast<u64>(down));
                if (zp::unfolded_scheme(P)) {
                    EXPECT_EQ(zp::unfolded_sum<1>(x.data(), y.data(), n).reduce(P, M.R), static_cast<u64>(up));
                    EXPECT_EQ(zp::unfolded_sum<-1>(x.data(), top, n).reduce_div(P), static_cast<u64>(down));
                }
                if (zp::word_scheme(P)) {
                    const i64 S = zp::WordAcc::scale(P);
                    for (i64 t0 : {i64{0}, p - 1}) {
                        const i64 want = ref_submod(t0, up, p);
                        EXPECT_EQ(zp::word_sum<1>(t0, x.data(), y.data(), n, S).reduce(S, M.R), static_cast<u64>(want));
                        EXPECT_EQ(zp::word_sum<-1>(t0, x.data(), top, n, S).reduce(S, M.R), static_cast<u64>(ref_submod(t0, down, p)));
                    }
                    EXPECT_EQ(zp::word_sum<1>(0, x.data(), y.data(), n, S).reduce_negated(S, M.R), static_cast<u64>(up));
                }
            }
        }
    }
}

// The accumulators at the largest states their bounds allow.
TEST(Kernels, AccumulatorsAtTheirBounds) {
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const Reciprocal R = recip1(P);
        const u128 top = (static_cast<u128>(2 * P - 1) << 64) | ~0ull;  // H = 2p - 1: folded plus two products
        zp::FoldedAcc f{top};
        EXPECT_EQ(f.reduce(P, R), static_cast<u64>(top % P)) << p;
        EXPECT_EQ(f.reduce_div(P), static_cast<u64>(top % P)) << p;
        f.fold(P);
        EXPECT_LT(f.hi(), P);
        EXPECT_EQ(static_cast<u64>(f.v % P), static_cast<u64>(top % P));
        // Doubling a folded state with H = p - 1 stays exact.
        zp::FoldedAcc g{(static_cast<u128>(P - 1) << 64) | ~0ull};
        const u64 before = static_cast<u64>(g.v % P);
        g.twice(P);
        EXPECT_LT(g.hi(), P);
        EXPECT_EQ(g.reduce(P, R), static_cast<u64>(static_cast<u128>(before) * 2 % P));
        // Two folded states merged.
        zp::FoldedAcc m1{(static_cast<u128>(P - 1) << 64) | ~0ull}, m2 = m1;
        m1.merge(m2, P);
        EXPECT_EQ(m1.reduce(P, R), static_cast<u64>(static_cast<u128>(before) * 2 % P));
        // Unfolded: any high word, reduced in two steps.
        for (u128 v : {~static_cast<u128>(0), static_cast<u128>(P) << 64, (static_cast<u128>(P) << 64) - 1}) {
            const zp::UnfoldedAcc u{v};
            EXPECT_EQ(u.reduce(P, R), static_cast<u64>(v % P)) << p;
            EXPECT_EQ(u.reduce_div(P), static_cast<u64>(v % P)) << p;
        }
        if (zp::word_scheme(P)) {
            const i64 S = zp::WordAcc::scale(P);
            for (i64 t : {-S, -S + 1, i64{-1}, i64{0}, S - 1}) {
                const zp::WordAcc w{t};
                const i64 want = static_cast<i64>(((static_cast<__int128>(t) % p) + p) % p);
                EXPECT_EQ(w.reduce(S, R), static_cast<u64>(want)) << p << " t=" << t;
                EXPECT_EQ(w.reduce_negated(S, R), static_cast<u64>(want == 0 ? 0 : p - want)) << p << " t=" << t;
                zp::WordAcc folded{t};
                folded.fold(S);
                EXPECT_GE(folded.t, 0);
                EXPECT_LT(folded.t, S);
            }
        }
    }
}

// The unfolded scheme's stated capacity: 2^28 products of (p - 1)^2 for the largest p below 2^50,
// checked through the accumulated value rather than by adding 2^28 terms.
TEST(Kernels, UnfoldedCapacityBelowTwoToFifty) {
    const u64 P = static_cast<u64>(kP50Down);
    const u128 sq = static_cast<u128>(P - 1) * (P - 1);
    const u128 v = sq * (u128{1} << 28);
    ASSERT_LT(v / (u128{1} << 28), sq + 1);  // no wrap
    const zp::UnfoldedAcc u{v};
    EXPECT_EQ(u.reduce(P, recip1(P)), static_cast<u64>(v % P));
    EXPECT_TRUE(zp::unfolded_scheme(static_cast<u64>(1125899906842623)));
    EXPECT_FALSE(zp::unfolded_scheme(static_cast<u64>(kP50Up)));
    EXPECT_TRUE(zp::word_scheme(static_cast<u64>(kP31)));
    EXPECT_FALSE(zp::word_scheme(static_cast<u64>(kP31Up)));
}

}  // namespace
