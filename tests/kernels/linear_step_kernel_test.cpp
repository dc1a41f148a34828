// The linear-step kernel A = A - (a*x + b)*B against its term-by-term formula: every coefficient
// A[i] - ((a*B[i-1] + b*B[i]) mod p), the difference corrected once by p, the degree scanned from
// max(dA, dB + 1) with 0 and p both counting as zero. Covers both reduction paths (one-word sums
// up to the word bound, two-word sums above it), odd and even lengths of the two-term loop,
// coefficients equal to p in A, and arrays that share memory (read term by term).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "poly/linear_step.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// The formula on one array W holding A at offset 0 and B at offset `boff` (sharing memory when
// the ranges meet): the zeroing first, then the terms in increasing i, each reading the current W.
int ref_step(std::vector<i64>& W, std::size_t boff, i64 a, i64 b, int dA, int dB, i64 p) {
    if (dB < 0) return dA;
    const auto P = static_cast<u64>(p);
    const auto B = [&](int i) { return static_cast<u64>(W[boff + static_cast<std::size_t>(i)]); };
    const auto sub = [&](i64 x, u64 r) {
        const i64 t = static_cast<i64>(static_cast<u64>(x) - r);
        return t < 0 ? t + p : t;
    };
    int d = dA;
    if (dB >= dA) {
        for (int i = dA + 1; i <= dB + 1; ++i) W[static_cast<std::size_t>(i)] = 0;
        d = dB + 1;
    }
    W[0] = sub(W[0], static_cast<u64>(static_cast<u128>(b) * B(0) % P));
    for (int i = 1; i <= dB; ++i) {
        const u128 u = static_cast<u128>(a) * B(i - 1) + static_cast<u128>(b) * B(i);
        W[static_cast<std::size_t>(i)] = sub(W[static_cast<std::size_t>(i)], static_cast<u64>(u % P));
    }
    const auto top = static_cast<std::size_t>(dB + 1);
    W[top] = sub(W[top], static_cast<u64>(static_cast<u128>(a) * B(dB) % P));
    while (d >= 0 && (W[static_cast<std::size_t>(d)] == 0 || W[static_cast<std::size_t>(d)] == p)) --d;
    return d;
}

std::vector<i64> kernel_primes() {
    std::vector<i64> v = prime_classes();
    // The word path's last prime and the first primes past it.
    for (i64 q : {i64{3037000493}, i64{3037000507}, i64{4294967291}, i64{4294967311}}) v.push_back(q);
    return v;
}

enum class Fill { Random, AllMax, Zeros, DirtyA };

Poly fill(Rng& rng, Fill f, int d, i64 p, bool is_a) {
    switch (f) {
        case Fill::Random: return random_poly(rng, d, p);
        case Fill::AllMax: return all_max(d, p);
        case Fill::Zeros: return Poly(static_cast<std::size_t>(d + 1), 0);
        case Fill::DirtyA: {  // A with some coefficients equal to p (B stays canonical)
            Poly x = random_poly(rng, d, p);
            if (is_a)
                for (std::size_t i = 0; i < x.size(); i += 3) x[i] = p;
            return x;
        }
    }
    return {};
}

TEST(LinearStepKernel, MatchesFormula) {
    Rng rng;
    for (i64 p : kernel_primes()) {
        const auto P = static_cast<u64>(p);
        const zp::Modulus M = zp::make_modulus(P);
        for (int dB = -1; dB <= 21; ++dB) {
            for (int dA : {-1, 0, dB - 1, dB, dB + 1, dB + 3}) {
                if (dA < -1) continue;
                for (Fill f : {Fill::Random, Fill::AllMax, Fill::Zeros, Fill::DirtyA}) {
                    const Poly A = fill(rng, f, dA, p, true), B = fill(rng, f, dB, p, false);
                    std::vector<std::pair<i64, i64>> scalars = {{rng.residue(p), rng.residue(p)}, {p - 1, p - 1}, {0, 1 % p}, {1 % p, 0}};
                    for (auto [a, b] : scalars) {
                        SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << dA << " dB=" << dB << " fill " << static_cast<int>(f) << " a=" << a << " b=" << b);
                        const std::size_t n = static_cast<std::size_t>(std::max(dA, dB + 1) + 1);
                        std::vector<i64> W(n + B.size(), 77);
                        std::copy(A.begin(), A.end(), W.begin());
                        std::copy(B.begin(), B.end(), W.begin() + static_cast<std::ptrdiff_t>(n));
                        const int want = ref_step(W, n, a, b, dA, dB, p);
                        const Poly wantA(W.begin(), W.begin() + static_cast<std::ptrdiff_t>(n));

                        Guarded g(n, 77);
                        std::copy(A.begin(), A.end(), g.data());
                        const i64 got = zp::poly_sub_linear_multiple(g.data(), B.data(), static_cast<u64>(a), static_cast<u64>(b), dA, dB, M);
                        ASSERT_EQ(got, want);
                        ASSERT_EQ(g.values(), wantA);

                        Guarded e(n, 77);  // the exported form, same coefficients and degree
                        std::copy(A.begin(), A.end(), e.data());
                        ASSERT_EQ(polsubmul(e.data(), B.data(), static_cast<u64>(a), static_cast<u64>(b), dA, dB, P), want);
                        ASSERT_EQ(e.values(), wantA);
                    }
                }
            }
        }
    }
}

// The remainder step of a Euclidean sequence, long operands: the degree drops below dB and the
// coefficients are the formula's.
TEST(LinearStepKernel, LongRemainderSteps) {
    Rng rng;
    for (i64 p : kernel_primes()) {
        const auto P = static_cast<u64>(p);
        const zp::Modulus M = zp::make_modulus(P);
        for (int dB : {200, 201}) {
            const Poly A = random_poly(rng, dB + 1, p), B = random_poly(rng, dB, p);
            const auto q = ref_divrem(A, B, p).first;
            std::vector<i64> W(A);
            W.insert(W.end(), B.begin(), B.end());
            const int want = ref_step(W, A.size(), q[1], q[0], dB + 1, dB, p);
            Poly got = A;
            const i64 d = zp::poly_sub_linear_multiple(got.data(), B.data(), static_cast<u64>(q[1]), static_cast<u64>(q[0]), dB + 1, dB, M);
            EXPECT_EQ(d, want) << p;
            EXPECT_LT(d, dB) << p;
            EXPECT_EQ(got, Poly(W.begin(), W.begin() + static_cast<std::ptrdiff_t>(A.size()))) << p;
        }
    }
}

// A and B in one array: B = A (same start) and B starting one or two words above A. The kernel
// reads every B[i] after writing A[i - 1], as the formula does.
TEST(LinearStepKernel, SharedMemory) {
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, kP31, kP31Up, kP50Down, kP50Up, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (int dB : {0, 1, 2, 7, 8}) {
            for (std::size_t off : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
                const int dA = dB;
                const std::size_t size = static_cast<std::size_t>(dB + 2) + off + 2;
                const Poly init = rng.residues(size, p);
                const i64 a = rng.residue(p), b = rng.residue(p);
                std::vector<i64> W = init;
                const int want = ref_step(W, off, a, b, dA, dB, p);
                std::vector<i64> G = init;
                const i64 got = zp::poly_sub_linear_multiple(G.data(), G.data() + off, static_cast<u64>(a), static_cast<u64>(b), dA, dB, M);
                EXPECT_EQ(got, want) << "p=" << p << " dB=" << dB << " off=" << off;
                EXPECT_EQ(G, W) << "p=" << p << " dB=" << dB << " off=" << off;
            }
        }
    }
}

// The one-word path's reciprocal floor((2^64 - 1)/p), taken from the record, for every p up to the
// word bound that the path sees: small, primes, composites, powers of two, the bound itself.
TEST(LinearStepKernel, WordReciprocal) {
    Rng rng;
    std::vector<u64> ps = {2, 3, 4, 5, 7, 8, 1u << 20, 2147483647, 2147483648u, 2147483659u, 3037000493u, 3037000499u, 3037000500u};
    for (int i = 0; i < 2000; ++i) ps.push_back(2 + rng.below(zp::detail::kWordPairMax - 1));
    for (u64 p : ps) EXPECT_EQ(zp::detail::word_reciprocal(recip1(p)), ~u64{0} / p) << p;
    // 2(p - 1)^2 < 2^64 at the bound, not past it.
    const u64 m = zp::detail::kWordPairMax;
    EXPECT_LT(2 * static_cast<u128>(m - 1) * (m - 1), static_cast<u128>(1) << 64);
    EXPECT_GE(2 * static_cast<u128>(m) * m, static_cast<u128>(1) << 64);
}

}  // namespace
