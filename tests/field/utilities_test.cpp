// Allocation with its out-of-memory stop, vector utilities, printers and the generator.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

TEST(Alloc, ReturnsUsableStorage) {
    int64_t* a = array(1000);
    int* b = arrayint(1000);
    for (int i = 0; i < 1000; ++i) a[i] = i, b[i] = -i;
    EXPECT_EQ(a[999] + b[999], 0);
    std::free(a);
    std::free(b);
    // A count of zero is a valid request: it must not stop the program, and its result must be fit
    // to pass to free.
    std::free(array(0));
    std::free(arrayint(0));
}

// Counts whose byte size wraps (n >= 2^61 words, n >= 2^62 ints), negative counts, and requests
// the allocator refuses must all stop with the one line and status 1.
TEST(Alloc, OutOfMemoryStops) {
    // At 8 bytes a word, 2^61 + 1 words wrap to a request for just 8 bytes, which would succeed
    // and be far too small; the count has to be checked before multiplying. 2^60 words make 2^63
    // bytes, which do not wrap and are left to the allocator to refuse.
    for (int64_t n : {int64_t{1} << 61, (int64_t{1} << 61) + 1, INT64_MAX, int64_t{-1}, INT64_MIN, int64_t{1} << 60}) {
        // The stop ends the process, so each request runs in a child whose output and status can
        // be examined.
        const ChildResult r = run_in_child([n] { array(n); });
        EXPECT_TRUE(r.exited) << n;
        EXPECT_EQ(r.status, 1) << n;
        EXPECT_EQ(r.out, "out of memory\n") << n;
    }
    // The same limits at 4 bytes an int: 2^62 + 1 wraps to 4 bytes, and 2^61 is the large request
    // that does not wrap.
    for (int64_t n : {int64_t{1} << 62, (int64_t{1} << 62) + 1, int64_t{-1}, int64_t{1} << 61}) {
        const ChildResult r = run_in_child([n] { arrayint(n); });
        EXPECT_TRUE(r.exited) << n;
        EXPECT_EQ(r.status, 1) << n;
        EXPECT_EQ(r.out, "out of memory\n") << n;
    }
}

TEST(Vectors, CopyFillClearTouchOnlyTheirRoom) {
    Guarded dst(5, 7);
    const int64_t src[5] = {1, 2, 3, 4, 5};
    // Zero and negative counts must do nothing, so the initial sevens survive all three calls.
    for (int n : {0, -1, -100}) {
        veccopy64s(src, n, dst.data());
        vecfill64s(9, dst.data(), n);
        cleanArray64s(dst.data(), n);
        EXPECT_EQ(dst.values(), std::vector<int64_t>(5, 7));
    }
    veccopy64s(src, 5, dst.data());
    EXPECT_EQ(dst.values(), (std::vector<int64_t>{1, 2, 3, 4, 5}));
    // From here each call works on what the previous one left, so the untouched tail shows where
    // it stopped: filling 3 keeps 4 and 5, clearing 4 keeps the 5.
    vecfill64s(-3, dst.data(), 3);
    EXPECT_EQ(dst.values(), (std::vector<int64_t>{-3, -3, -3, 4, 5}));
    cleanArray64s(dst.data(), 4);
    EXPECT_EQ(dst.values(), (std::vector<int64_t>{0, 0, 0, 0, 5}));
}

TEST(Vectors, OverlappingCopyRunsUpward) {
    int64_t v[6] = {1, 2, 3, 4, 5, 6};
    veccopy64s(v, 6, v);
    EXPECT_EQ(std::vector<int64_t>(v, v + 6), (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    veccopy64s(v + 1, 5, v);  // one word down: a shift
    EXPECT_EQ(std::vector<int64_t>(v, v + 6), (std::vector<int64_t>{2, 3, 4, 5, 6, 6}));
    veccopy64s(v, 5, v + 1);  // one word up, element by element: the first value spreads
    // Only an ascending copy gives this: v[1] takes the 2 from v[0], then v[2] takes that new 2,
    // and so on. A memmove would give 2, 2, 3, 4, 5, 6 instead.
    EXPECT_EQ(std::vector<int64_t>(v, v + 6), (std::vector<int64_t>{2, 2, 2, 2, 2, 2}));
}

// The two printers end differently: the 64-bit text stops at the bracket, the 32-bit text adds a
// semicolon and a newline. A null as32 skips the 32-bit printer for values that an int cannot
// hold.
struct PrintCase {
    std::vector<int64_t> v;
    const char* as64;
    const char* as32;
};

TEST(Printers, ExactText) {
    for (const PrintCase& c : std::vector<PrintCase>{
             {{}, "[]", "[];\n"},
             {{5}, "[5]", "[5];\n"},
             {{-1, 2}, "[-1, 2]", "[-1, 2];\n"},
             {{1, 2, 3}, "[1, 2, 3]", "[1, 2, 3];\n"},
             {{INT64_MIN, INT64_MAX}, "[-9223372036854775808, 9223372036854775807]", nullptr},
         }) {
        const int n = static_cast<int>(c.v.size());
        const ChildResult r = run_in_child([&] { vecprint64s(c.v.data(), n); });
        EXPECT_EQ(r.out, c.as64);
        EXPECT_EQ(r.status, 0);
        if (c.as32) {
            std::vector<int> w(c.v.begin(), c.v.end());
            EXPECT_EQ(run_in_child([&] { vecprint32s(w.data(), n); }).out, c.as32);
        }
    }
    // A negative count prints an empty list without reading the null pointer. INT32_MIN is the
    // hard case, since computing n - 1 from it would overflow.
    EXPECT_EQ(run_in_child([] { vecprint64s(nullptr, -2); }).out, "[]");
    EXPECT_EQ(run_in_child([] { vecprint64s(nullptr, INT32_MIN); }).out, "[]");
    EXPECT_EQ(run_in_child([] { vecprint32s(nullptr, INT32_MIN); }).out, "[];\n");
    const int big[2] = {INT32_MIN, INT32_MAX};
    EXPECT_EQ(run_in_child([&] { vecprint32s(big, 2); }).out, "[-2147483648, 2147483647];\n");
}

// The generator's draw from an explicit state, written out independently of the library.
uint64_t expected_draw(uint64_t& s, uint64_t m, int64_t a) {
    // One draw multiplies the state twice, modulo 2^64; the second product becomes the new state
    // and the high halves of both make up the result.
    const uint64_t t1 = s * m, t2 = t1 * m;
    s = t2;
    const uint64_t hi1 = t1 >> 32, hi2 = t2 >> 32;
    uint64_t w = hi2;                                    // bits 0..31
    // Bit 0 of hi1 and bit 31 of hi2 share position 31, where OR cannot carry as an addition
    // would. The highest position is 62, so w fits a non-negative int64_t.
    for (int b = 0; b < 32; ++b) w |= ((hi1 >> b) & 1) << (31 + b);  // bits 31..62, OR-ed at 31
    return w % static_cast<uint64_t>(a);
}

TEST(Random, SequenceFromAGivenState) {
    const uint64_t m = 6364136223846793003ull;
    seed = 1;
    mult = m;
    uint64_t s = 1;
    // First draw: t1 = mult, t2 = mult^2.
    const int64_t first = rand64s(INT64_MAX);
    // Starting from 1, the two multiplications leave exactly m * m, wrapped to 64 bits.
    EXPECT_EQ(seed, m * m);
    // expected_draw also advances s, so it must be called once for each rand64s call or the two
    // sequences drift apart.
    EXPECT_EQ(static_cast<uint64_t>(first), expected_draw(s, m, INT64_MAX));
    for (int64_t a : {int64_t{1}, int64_t{2}, int64_t{3}, int64_t{1000003}, int64_t{4611686018427387847}, INT64_MAX}) {
        for (int i = 0; i < 50; ++i) {
            const int64_t got = rand64s(a);
            ASSERT_EQ(static_cast<uint64_t>(got), expected_draw(s, m, a));
            ASSERT_TRUE(got >= 0 && got < a);
            ASSERT_EQ(seed, s);
        }
    }
    // Same state, same draws.
    seed = 12345;
    std::vector<int64_t> one, two;
    for (int i = 0; i < 20; ++i) one.push_back(rand64s(1000));
    // Restoring seed alone is enough, because a draw leaves mult unchanged.
    seed = 12345;
    for (int i = 0; i < 20; ++i) two.push_back(rand64s(1000));
    EXPECT_EQ(one, two);
    // A negative bound gives the remainder by it, in [0, |a|).
    for (int i = 0; i < 100; ++i) {
        const int64_t r = rand64s(-10);
        ASSERT_TRUE(r >= 0 && r < 10);
    }
    // seed and mult are globals that outlive this test, so both are cleared at the end.
    seed = 0;
    mult = 0;
}

TEST(Random, ZeroMultiplierDrawsZero) {
    // A zero multiplier makes both products zero, so even a non-zero seed is lost at the first
    // draw and every bound gives 0.
    seed = 99;
    mult = 0;
    for (int64_t a : {int64_t{1}, int64_t{7}, INT64_MAX}) EXPECT_EQ(rand64s(a), 0);
    EXPECT_EQ(seed, 0u);
}

}  // namespace
