// Every AVX2 sum-of-products kernel against the scalar loop it replaces and the slow reference:
// every prime class (both sides of 2^31 and of 2^50, up to 2^63 - 25), random inputs and inputs
// with every entry p - 1, both walking directions, every term count from 0 to 40 (all lane and
// unrolling remainders) and long sums across the chunk boundaries of the kernels.
#include <gtest/gtest.h>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "kernels/sums.hpp"
#include "simd/simd_support.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

#if ZP_X86_VECTOR

std::vector<i64> term_counts() {
    std::vector<i64> v;
    for (i64 n = 0; n <= 40; ++n) v.push_back(n);
    const i64 chunk = zp::avx2::kFmaChunk;
    for (i64 n : {i64{127}, i64{1000}, i64{4099}, chunk - 1, chunk, chunk + 1, 2 * chunk + 7}) v.push_back(n);
    return v;
}

// Inputs of one shape: random residues, every entry p - 1, and entries just below p.
std::vector<Poly> inputs(Rng& rng, i64 n, i64 p) {
    std::vector<Poly> v = {rng.residues(static_cast<std::size_t>(n), p), Poly(static_cast<std::size_t>(n), p - 1)};
    Poly near(static_cast<std::size_t>(n));
    for (i64& c : near) c = p - 1 - static_cast<i64>(rng.below(static_cast<u64>(std::min<i64>(p, 64))));
    v.push_back(near);
    return v;
}

// x[t] * y[t] (S = 1) or x[t] * y[n - 1 - t] (S = -1).
i64 reference(const Poly& x, const Poly& y, int S, i64 p) {
    std::vector<std::pair<i64, i64>> terms;
    for (std::size_t t = 0; t < x.size(); ++t) terms.emplace_back(x[t], S == 1 ? y[t] : y[y.size() - 1 - t]);
    return ref_sum_mod(terms, p);
}

// Runs check(x, y-as-handed-to-the-kernel, n) for direction S.
template <int S, class Check>
void with_direction(const Poly& x, const Poly& y, Check check) {
    const i64 n = static_cast<i64>(x.size());
    const i64* yy = S == 1 || n == 0 ? y.data() : y.data() + (n - 1);
    check(x.data(), yy, n);
}

template <int S>
void check_all(i64 p, const Poly& x, const Poly& y) {
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    const u64 want = static_cast<u64>(reference(x, y, S, p));
    with_direction<S>(x, y, [&](const i64* xs, const i64* ys, i64 n) {
        // Folded state, H < p, by the kernel the dispatch picks for p, and by the limb kernel
        // (which serves every p).
        const zp::FoldedAcc f = zp::detail::vector_folded_sum<S>(xs, ys, n, P);
        EXPECT_LT(f.hi(), P);
        EXPECT_EQ(f.reduce(P, M.R), want);
        const zp::FoldedAcc g = zp::avx2::limb_sum_folded<S>(xs, ys, n, P);
        EXPECT_LT(g.hi(), P);
        EXPECT_EQ(g.reduce(P, M.R), want);
        EXPECT_EQ(zp::scalar_folded_sum<S>(xs, ys, n, P).reduce(P, M.R), want);
        EXPECT_EQ(zp::folded_sum<S>(xs, ys, n, P).reduce(P, M.R), want);
        // The unfolded value modulo 2^128, to the bit (also where the sum wraps).
        const zp::u128 u = zp::scalar_unfolded_sum<S>(xs, ys, n).v;
        EXPECT_TRUE(zp::avx2::limb_sum_unfolded<S>(xs, ys, n).v == u);
        EXPECT_TRUE(zp::unfolded_sum<S>(xs, ys, n).v == u);
        if (zp::unfolded_scheme(P)) {
            const zp::FoldedAcc h = zp::avx2::fma_sum<S>(xs, ys, n, P);
            EXPECT_LT(h.hi(), P);
            EXPECT_EQ(h.reduce(P, M.R), want);
        }
        if (zp::word_scheme(P)) {
            const i64 W = zp::WordAcc::scale(P);
            const zp::WordAcc w = zp::avx2::word_sum<S>(xs, ys, n, W);
            EXPECT_GE(w.t, 0);
            EXPECT_LT(w.t, W);
            EXPECT_EQ(w.reduce_negated(W, M.R), want);
            for (i64 t0 : {i64{0}, p - 1}) {
                const u64 diff = static_cast<u64>(ref_submod(t0, static_cast<i64>(want), p));
                EXPECT_EQ(zp::word_sum<S>(t0, xs, ys, n, W).reduce(W, M.R), diff);
                EXPECT_EQ(zp::scalar_word_sum<S>(t0, xs, ys, n, W).reduce(W, M.R), diff);
            }
        }
    });
}

TEST(VectorKernels, MatchScalarAndReference) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (i64 p : prime_classes()) {
        for (i64 n : term_counts()) {
            const std::vector<Poly> xs = inputs(rng, n, p), ys = inputs(rng, n, p);
            for (std::size_t k = 0; k < xs.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " n=" << n << " input " << k);
                check_all<1>(p, xs[k], ys[k]);
                check_all<-1>(p, xs[k], ys[k]);
            }
        }
    }
}

// The FMA kernel's exact split at the largest entries it takes (2^50 - 1, squared just below
// 2^100; not residues, but any entries below 2^50 are summed exactly) and at p - 1 for the
// largest prime below 2^50, over four chunks (the high word reduced after each).
TEST(VectorKernels, FmaSplitAtItsBound) {
    ZPT_REQUIRE_AVX2();
    const u64 P = static_cast<u64>(kP50Down);
    const Reciprocal R = recip1(P);
    for (i64 v : {(i64{1} << 50) - 1, kP50Down - 1}) {
        for (i64 n : {i64{1}, i64{4}, 4 * zp::avx2::kFmaChunk + 3}) {
            const Poly x(static_cast<std::size_t>(n), v);
            const zp::u128 sq = static_cast<zp::u128>(v) * static_cast<u64>(v) % P;
            const u64 want = static_cast<u64>(sq * static_cast<u64>(n) % P);
            EXPECT_EQ(zp::avx2::fma_sum<1>(x.data(), x.data(), n, P).reduce(P, R), want) << v << " n=" << n;
            EXPECT_EQ(zp::avx2::fma_sum<-1>(x.data(), x.data() + (n - 1), n, P).reduce(P, R), want) << v << " n=" << n;
        }
    }
}

#endif  // ZP_X86_VECTOR

}  // namespace
