// The vector linear-quotient step (simd/avx2/linear_step.hpp) against the scalar one and a slow
// exact reference: every prime class edge, random inputs, every entry p - 1, entries equal to p
// (a coefficient equal to p counts as zero in the degree scan), term counts 0..40 (every block
// remainder) and a few thousand, both kernel levels, operands that end at an inaccessible page,
// and arrays that share memory (which keep the term-by-term order at both levels).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "field/modulus.hpp"
#include "poly/linear_step.hpp"
#include "simd/simd_support.hpp"
#include "support/guarded.hpp"
#include "support/page_edge.hpp"
#include "support/primes.hpp"

using namespace zpt;
using zp::u128;

namespace {

// A - (a*x + b)*B with the scalar step's exact corrections: the product reduced into [0, p),
// then subtracted and fixed once by the sign. The degree as the step returns it.
i64 reference_step(std::vector<i64>& A, const std::vector<i64>& B, u64 a, u64 b, i64 dA, i64 dB, i64 p) {
    if (dB < 0) return dA;
    const i64 top = std::max(dA, dB + 1);
    for (i64 i = dA + 1; i <= top; ++i) A[static_cast<std::size_t>(i)] = 0;
    const u128 P = static_cast<u128>(p);
    for (i64 i = 0; i <= dB + 1; ++i) {
        u128 t = 0;
        if (i >= 1) t += static_cast<u128>(a) * static_cast<u64>(B[static_cast<std::size_t>(i - 1)]) % P;
        if (i <= dB) t += static_cast<u128>(b) * static_cast<u64>(B[static_cast<std::size_t>(i)]) % P;
        const i64 r = static_cast<i64>(t % P);
        i64& c = A[static_cast<std::size_t>(i)];
        const i64 d = static_cast<i64>(static_cast<u64>(c) - static_cast<u64>(r));
        c = d < 0 ? d + p : d;
    }
    i64 d = top;
    while (d >= 0 && (A[static_cast<std::size_t>(d)] == 0 || A[static_cast<std::size_t>(d)] == p)) --d;
    return d;
}

enum class Shape { kRandom, kAllTop, kWithP };

std::vector<i64> coefficients(Rng& rng, std::size_t n, i64 p, Shape s) {
    std::vector<i64> v;
    switch (s) {
        case Shape::kRandom: v = rng.residues(n, p); break;
        case Shape::kAllTop: v.assign(n, p - 1); break;
        case Shape::kWithP:  // entries p and 0 scattered among residues
            v = rng.residues(n, p);
            for (i64& c : v) {
                const u64 k = rng.below(4);
                if (k == 0) c = p;
                if (k == 1) c = 0;
            }
            break;
    }
    return v;
}

std::vector<i64> term_counts() {
    std::vector<i64> v;
    for (i64 n = 0; n <= 40; ++n) v.push_back(n);
    for (i64 n : {1023, 2048, 3001}) v.push_back(n);
    return v;
}

// One case at one kernel level into guarded room: the result and its degree. (Kept out of line:
// inlined into the loop over the levels, GCC 12 reports a guard fill of an impossible size.)
[[gnu::noinline]] std::pair<std::vector<i64>, i64> run_step(zp::cpu::Level level, const std::vector<i64>& A0, const std::vector<i64>& B, u64 a,
                                          u64 b, i64 dA, i64 dB, const zp::Modulus& M) {
    ScopedLevel scope(level);
    Guarded A(A0);
    Guarded Bg(B);
    const i64 d = zp::poly_sub_linear_multiple(A.data(), Bg.data(), a, b, dA, dB, M);
    EXPECT_EQ(Bg.values(), B) << "B was written";
    return {A.values(), d};
}

TEST(LinearStep, VectorMatchesScalarAndReference) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (const i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const i64 dB : term_counts()) {
            for (const Shape shape : {Shape::kRandom, Shape::kAllTop, Shape::kWithP}) {
                // The Euclidean shape (dA = dB + 1) and a shorter A (zero-filled above dA).
                for (const i64 dA : {dB + 1, dB / 2}) {
                    const std::vector<i64> B = coefficients(rng, static_cast<std::size_t>(dB + 1), p, shape);
                    std::vector<i64> A0 = coefficients(rng, static_cast<std::size_t>(std::max(dA, dB + 1) + 1), p, shape);
                    // The top terms cancel to 0 or to p now and then: the degree scan sees both.
                    const u64 a = shape == Shape::kAllTop ? static_cast<u64>(p - 1) : rng.below(static_cast<u64>(p));
                    const u64 b = shape == Shape::kAllTop ? static_cast<u64>(p - 1) : rng.below(static_cast<u64>(p));
                    std::vector<i64> want = A0;
                    const i64 dwant = reference_step(want, B, a, b, dA, dB, p);
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dB=" << dB << " dA=" << dA << " shape=" << static_cast<int>(shape));
                    for (const zp::cpu::Level level : kLevels) {
                        const auto got = run_step(level, A0, B, a, b, dA, dB, M);
                        EXPECT_EQ(got.first, want) << level_name(level);
                        EXPECT_EQ(got.second, dwant) << level_name(level);
                    }
                }
            }
        }
    }
}

// Quotient coefficients at their ends (0, 1, p - 1) and results that are all 0 or all p: A equal
// to (a*x + b)*B gives zeros, and A[i] = p with a zero product keeps p, both scanned down to -1.
TEST(LinearStep, ExtremeQuotientsAndVanishingResults) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (const i64 p : prime_classes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const i64 dB : {i64{7}, i64{8}, i64{13}, i64{64}, i64{257}}) {
            const std::vector<i64> B = rng.residues(static_cast<std::size_t>(dB + 1), p);
            for (const u64 a : {u64{0}, u64{1}, static_cast<u64>(p - 1)}) {
                for (const u64 b : {u64{0}, u64{1}, static_cast<u64>(p - 1)}) {
                    std::vector<i64> prod(static_cast<std::size_t>(dB + 2), 0);
                    std::vector<i64> none(static_cast<std::size_t>(dB + 2), 0);
                    reference_step(none, B, a, b, dB + 1, dB, p);  // -(a*x + b)*B
                    for (std::size_t i = 0; i < prod.size(); ++i) prod[i] = none[i] == 0 ? 0 : p - none[i];
                    std::vector<i64> allp(static_cast<std::size_t>(dB + 2), p);
                    for (int which = 0; which < 2; ++which) {
                        if (which == 1 && (a != 0 || b != 0)) continue;  // p stays p only under a zero product
                        const std::vector<i64>& A0 = which == 0 ? prod : allp;
                        std::vector<i64> want = A0;
                        const i64 dwant = reference_step(want, B, a, b, dB + 1, dB, p);
                        const auto scalar = run_step(zp::cpu::kScalar, A0, B, a, b, dB + 1, dB, M);
                        const auto vector = run_step(zp::cpu::kAvx2, A0, B, a, b, dB + 1, dB, M);
                        SCOPED_TRACE(testing::Message() << "p=" << p << " dB=" << dB << " a=" << a << " b=" << b);
                        EXPECT_EQ(dwant, -1);
                        EXPECT_EQ(scalar, vector);
                        EXPECT_EQ(vector.first, want);
                        EXPECT_EQ(vector.second, dwant);
                    }
                }
            }
        }
    }
}

// A and B placed so that their last words are the last words of an accessible page: a read or
// write of one word past either faults.
TEST(LinearStep, OperandsEndingAtAPage) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    PageEdge pa, pb;
    std::vector<i64> counts;
    for (i64 n = 0; n <= 40; ++n) counts.push_back(n);
    counts.push_back(static_cast<i64>(pb.words()) - 2);
    for (const i64 p : {i64{3}, kP31, kP31Up, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const i64 dB : counts) {
            const std::vector<i64> B0 = rng.residues(static_cast<std::size_t>(dB + 1), p);
            const std::vector<i64> A0 = rng.residues(static_cast<std::size_t>(dB + 2), p);
            const u64 a = rng.below(static_cast<u64>(p)), b = rng.below(static_cast<u64>(p));
            std::vector<i64> want = A0;
            const i64 dwant = reference_step(want, B0, a, b, dB + 1, dB, p);
            for (const zp::cpu::Level level : kLevels) {
                ScopedLevel scope(level);
                i64* A = pa.ending(static_cast<std::size_t>(dB + 2));
                i64* B = pb.ending(static_cast<std::size_t>(dB + 1));
                std::copy(A0.begin(), A0.end(), A);
                std::copy(B0.begin(), B0.end(), B);
                EXPECT_EQ(zp::poly_sub_linear_multiple(A, B, a, b, dB + 1, dB, M), dwant) << "p=" << p << " dB=" << dB;
                EXPECT_TRUE(std::equal(want.begin(), want.end(), A)) << "p=" << p << " dB=" << dB << " level=" << level;
            }
        }
    }
}

// A and B in one array at every small offset: the shared-memory order, the same at both levels.
TEST(LinearStep, SharedMemoryKeepsTheTermOrder) {
    ZPT_REQUIRE_AVX2();
    Rng rng;
    for (const i64 p : {kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const i64 dB : {i64{9}, i64{33}}) {
            for (i64 off = -3; off <= 3; ++off) {
                const std::vector<i64> buf = rng.residues(static_cast<std::size_t>(dB + 10), p);
                const u64 a = rng.below(static_cast<u64>(p)), b = rng.below(static_cast<u64>(p));
                std::vector<i64> results[2];
                i64 degrees[2];
                for (int level = 0; level < 2; ++level) {
                    ScopedLevel scope(level == 0 ? zp::cpu::kScalar : zp::cpu::kAvx2);
                    results[level] = buf;
                    i64* A = results[level].data() + 4;
                    degrees[level] = zp::poly_sub_linear_multiple(A, A + off, a, b, dB + 1, dB, M);
                }
                EXPECT_EQ(results[0], results[1]) << "p=" << p << " dB=" << dB << " offset=" << off;
                EXPECT_EQ(degrees[0], degrees[1]);
            }
        }
    }
}

}  // namespace
