// Two- and four-word sums, differences and products against unsigned __int128 and GMP, with the
// aliasing the routines grant and guard words around every output.
#include <gtest/gtest.h>

#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/wide_reference.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Checks the carry and borrow arithmetic of two- and four-word integers, stored with the least
// significant word first. Fixed cases force carries through whole numbers, and random ones compare
// each routine with unsigned __int128 for two words or the ref_ functions for four. Sums and
// differences wrap modulo 2^128 or 2^256, so a lost final carry is the expected result and not an
// error. Further tests let outputs share storage with operands and check the guards around the
// output buffers.
constexpr u64 M = ~0ull;

TEST(WideWords, TwoWordEdgeCases) {
    W2 x{M, 0}, one{1, 0};
    add128(x.data(), one.data());
    EXPECT_EQ(x, (W2{0, 1}));
    x = {M, M};
    add128(x.data(), one.data());
    EXPECT_EQ(x, (W2{0, 0}));
    x = {0, 0};
    sub128(x.data(), one.data());
    EXPECT_EQ(x, (W2{M, M}));
    mul128(x.data(), M, M);
    // M * M is (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high word is 2^64 - 2 and the low word is
    // 1.
    EXPECT_EQ(x, (W2{1, M - 1}));
    x = {M, M};
    fma128(x.data(), 1, 1);  // wraps to zero
    EXPECT_EQ(x, (W2{0, 0}));
    // Continues from the zero left by the previous call. The result wraps to 2^65 - 1, which is
    // {M, 1}.
    fms128(x.data(), M, M);  // 0 - (2^128 - 2^65 + 1)
    EXPECT_EQ(x, (W2{M, 1}));
}

TEST(WideWords, TwoWordAgainstBuiltin) {
    Rng rng;
    for (int i = 0; i < 20000; ++i) {
        const W2 x0 = edgy2(rng), y = edgy2(rng);
        const u64 a = edgy_word(rng), b = edgy_word(rng);
        // Widening a before the multiplication keeps the full 128-bit product. Unsigned __int128
        // also wraps modulo 2^128, so the plain expressions below are correct expectations even
        // when a carry or borrow is lost.
        const u128 X = to128(x0), Y = to128(y), P = static_cast<u128>(a) * b;
        W2 x = x0;
        add128(x.data(), y.data());
        ASSERT_EQ(to128(x), X + Y);
        x = x0;
        sub128(x.data(), y.data());
        ASSERT_EQ(to128(x), X - Y);
        // x still holds the previous difference, so a product added to the old contents instead of
        // replacing them would show up here.
        mul128(x.data(), a, b);
        ASSERT_EQ(to128(x), P);
        x = x0;
        fma128(x.data(), a, b);
        ASSERT_EQ(to128(x), X + P);
        x = x0;
        fms128(x.data(), a, b);
        ASSERT_EQ(to128(x), X - P);
        // x and y the same array
        x = x0;
        // With both arguments the same array, storing a word also changes the other operand, so a
        // sum that reread a word after writing it would get its carry wrong.
        add128(x.data(), x.data());
        ASSERT_EQ(to128(x), X + X);
        x = x0;
        sub128(x.data(), x.data());
        ASSERT_EQ(to128(x), 0u);
    }
}

TEST(WideWords, FourWordEdgeCases) {
    const W2 top{M, M};
    W4 z{7, 7, 7, 7};
    mul256(z.data(), top.data(), top.data());
    // (2^128 - 1)^2 = 2^256 - 2^129 + 1: the low half is 1 and the high half is 2^128 - 2, or {M -
    // 1, M}.
    EXPECT_EQ(z, (W4{1, 0, M - 1, M}));
    z = {7, 7, 7, 7};
    const u128 T = to128(top);
    mul256i(z.data(), T, T);
    EXPECT_EQ(z, (W4{1, 0, M - 1, M}));

    const W2 one{1, 0};
    // Adding 1 to all ones carries through all four words and ends at zero; the subtraction that
    // follows starts from that zero and borrows all the way back.
    z = {M, M, M, M};
    fma256(z.data(), one.data(), one.data());
    EXPECT_EQ(z, (W4{0, 0, 0, 0}));
    fms256(z.data(), one.data(), one.data());
    EXPECT_EQ(z, (W4{M, M, M, M}));

    W4 x{M, 0, M, 0x8000000000000001ull};
    add256(x.data(), x.data());  // doubles modulo 2^256; carries out of words 0, 2 and 3
    EXPECT_EQ(x, (W4{M - 1, 1, M - 1, 3}));
    const W4 ones{M, M, M, M};
    x = {1, 0, 0, 0};
    add256(x.data(), ones.data());
    EXPECT_EQ(x, (W4{0, 0, 0, 0}));
    sub256(x.data(), W4{1, 0, 0, 0}.data());
    EXPECT_EQ(x, ones);
}

TEST(WideWords, FourWordAgainstGmp) {
    Rng rng;
    for (int i = 0; i < 20000; ++i) {
        const W4 x0 = edgy4(rng), y = edgy4(rng);
        const W2 a = edgy2(rng), b = edgy2(rng);
        // One reference product serves the plain products and, added to or taken from x0, the
        // fused ones.
        const W4 prod = ref_mul4(a, b);
        W4 x = x0;
        add256(x.data(), y.data());
        ASSERT_EQ(x, ref_add4(x0, y));
        x = x0;
        sub256(x.data(), y.data());
        ASSERT_EQ(x, ref_sub4(x0, y));
        mul256(x.data(), a.data(), b.data());
        ASSERT_EQ(x, prod);
        x = x0;
        mul256i(x.data(), to128(a), to128(b));
        ASSERT_EQ(x, prod);
        x = x0;
        fma256(x.data(), a.data(), b.data());
        ASSERT_EQ(x, ref_add4(x0, prod));
        x = x0;
        fms256(x.data(), a.data(), b.data());
        ASSERT_EQ(x, ref_sub4(x0, prod));
        x = x0;
        add256(x.data(), x.data());
        ASSERT_EQ(x, ref_add4(x0, x0));
        x = x0;
        sub256(x.data(), x.data());
        ASSERT_EQ(x, (W4{0, 0, 0, 0}));
    }
}

// fma256 and fms256 read x and y before z, so z may start at either operand (or at both).
TEST(WideWords, FusedProductsMayBeginAtAnOperand) {
    Rng rng;
    for (int i = 0; i < 5000; ++i) {
        const W4 z0 = edgy4(rng);
        const W2 y = edgy2(rng);
        // A copy of z0's low half, which is the operand the routine sees when z starts there. The
        // expected value needs it kept apart, because z is overwritten by the call.
        const W2 x{z0[0], z0[1]};
        for (const bool sub : {false, true}) {
            auto fused = sub ? fms256 : fma256;
            // The full z0 is still the addend, although its low two words double as a factor. With
            // z at both operands the result is z0 plus or minus the square of its own low half.
            auto expect = [&](const W2& a, const W2& b) {
                const W4 p = ref_mul4(a, b);
                return sub ? ref_sub4(z0, p) : ref_add4(z0, p);
            };
            W4 z = z0;
            fused(z.data(), z.data(), y.data());  // z begins at x
            ASSERT_EQ(z, expect(x, y)) << sub;
            z = z0;
            fused(z.data(), y.data(), z.data());  // z begins at y
            ASSERT_EQ(z, expect(y, x)) << sub;
            z = z0;
            fused(z.data(), z.data(), z.data());  // z begins at both
            ASSERT_EQ(z, expect(x, x)) << sub;
        }
        // x and y the same array is a plain square for mul256
        W4 z;
        mul256(z.data(), y.data(), y.data());
        ASSERT_EQ(z, ref_mul4(y, y));
    }
}

TEST(WideWords, OutputsStayInTheirRoom) {
    const W2 a{M, M}, b{M - 5, M};
    Guarded two(2, -1), four(4, -1);
    auto* t = reinterpret_cast<u64*>(two.data());
    auto* f = reinterpret_cast<u64*>(four.data());
    // Calls run one after another on the same buffers, each starting from what the last one left.
    // Only the guards are checked at the end, so these values need no expected results.
    add128(t, a.data());
    sub128(t, b.data());
    mul128(t, M, M);
    fma128(t, M, M);
    fms128(t, M, 3);
    add256(f, W4{M, M, M, M}.data());
    sub256(f, W4{1, 2, 3, 4}.data());
    fma256(f, a.data(), b.data());
    fms256(f, b.data(), a.data());
    mul256(f, a.data(), b.data());
    mul256i(f, to128(a), to128(b));
    EXPECT_TRUE(two.check());
    EXPECT_TRUE(four.check());
}

}  // namespace
