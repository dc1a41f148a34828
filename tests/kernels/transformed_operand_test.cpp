// Cyclic products by a fixed factor's kept transforms against the schoolbook product folded
// modulo x^L - 1: windows anywhere in [0, L), the sum into C, C the same array as A, a factor
// longer than L (folded), operands sharing tables, and all coefficients p - 1, at every prime
// class. Where the processor has no transforms, init reports it and nothing else runs.
#include <gtest/gtest.h>

#include "field/modulus.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"

using namespace zpt;

namespace {

// a*b mod (x^L - 1), L coefficients.
Poly cyclic(const Poly& a, const Poly& b, i64 L, i64 p) {
    const Poly c = ref_mul(a, b, p);
    Poly r(static_cast<std::size_t>(L), 0);
    for (std::size_t i = 0; i < c.size(); ++i) r[i % L] = static_cast<i64>((static_cast<u128>(r[i % L]) + c[i]) % p);
    return r;
}

TEST(TransformedOperand, CyclicProductsMatchTheFoldedProduct) {
    struct Case {
        int nb, min_length, na;
    };
    // lengths 2^k and 3*2^k, B shorter and longer than L, A up to L coefficients
    const Case kCases[] = {{1, 1, 8}, {5, 8, 3}, {40, 40, 48}, {100, 64, 64}, {33, 90, 96}, {300, 200, 256}};
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (const Case& c : kCases) {
            for (bool max : {false, true}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " nb=" << c.nb << " L>=" << c.min_length << " max=" << max);
                const Poly b = max ? all_max(c.nb - 1, p) : random_poly(rng, c.nb - 1, p);
                zp::detail::TransformedOperand T;
                if (!T.init(b.data(), c.nb, c.min_length, c.nb, M)) GTEST_SKIP() << "no transforms here";
                const i64 L = T.length();
                ASSERT_GE(L, c.min_length);
                const int na = c.na < L ? c.na : static_cast<int>(L);
                const Poly a = max ? all_max(na - 1, p) : random_poly(rng, na - 1, p);
                const Poly want = cyclic(a, b, L, p);
                // the whole cycle, then a window at an odd offset added to a base
                Poly C(static_cast<std::size_t>(L));
                T.multiply(a.data(), na, 0, L, C.data(), false, M);
                EXPECT_EQ(C, want);
                const i64 lo = L / 3 + 1, n = L - lo;
                Poly base = random_poly(rng, static_cast<int>(n) - 1, p), got = base;
                T.multiply(a.data(), na, lo, n, got.data(), true, M);
                for (i64 i = 0; i < n; ++i)
                    ASSERT_EQ(got[i], static_cast<i64>((static_cast<u128>(base[i]) + want[lo + i]) % p)) << i;
                // C = A: the output over the factor it was read from
                Poly w = a;
                w.resize(static_cast<std::size_t>(L), 0);
                T.multiply(w.data(), na, 0, na, w.data(), false, M);
                EXPECT_EQ(Poly(w.begin(), w.begin() + na), Poly(want.begin(), want.begin() + na));
            }
        }
    }
}

// A second operand of the same length on the first one's tables and room, each product still
// its own; one of another length makes its own.
TEST(TransformedOperand, SharedTables) {
    Rng rng;
    for (i64 p : {kP31, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const Poly b1 = random_poly(rng, 60, p), b2 = random_poly(rng, 50, p), b3 = random_poly(rng, 20, p);
        const Poly a = random_poly(rng, 63, p);
        zp::detail::TransformedOperand T1, T2, T3;
        if (!T1.init(b1.data(), 61, 64, 64, M)) GTEST_SKIP() << "no transforms here";
        ASSERT_TRUE(T2.init(b2.data(), 51, 64, 51, M, &T1));
        ASSERT_TRUE(T3.init(b3.data(), 21, 24, 21, M, &T1));
        for (auto [T, b] : {std::pair{&T1, &b1}, std::pair{&T2, &b2}, std::pair{&T1, &b1}, std::pair{&T3, &b3}}) {
            const i64 L = T->length();
            Poly C(static_cast<std::size_t>(L));
            const int na = L < 64 ? static_cast<int>(L) : 64;
            T->multiply(a.data(), na, 0, L, C.data(), false, M);
            EXPECT_EQ(C, cyclic(Poly(a.begin(), a.begin() + na), *b, L, p));
        }
    }
}

}  // namespace
