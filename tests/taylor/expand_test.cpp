// Expansion about y = alpha: altDiv2 (row blocks, additions only) and ExpandF2 (columns of a
// factor block) against f(x, y + alpha) column by column; ExpandOutBivar undoing both.
#include <gtest/gtest.h>

#include <ctime>

#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Shape {
    int dx, dy;
};

// Column counts on both sides of every block boundary, and short and tall arrays.
const Shape kShapes[] = {{0, 1}, {0, 2}, {3, 0}, {1, 5}, {7, 9}, {30, 4}, {31, 6}, {32, 6}, {33, 3},
                         {63, 5}, {64, 5}, {65, 2}, {95, 3}, {100, 11}};

// Row j holds the coefficients of y^j, so the term x^i y^j is at index j * (dx + 1) + i, and a
// column is one polynomial in y.
std::vector<i64> random_array(Rng& rng, int dx, int dy, i64 p) {
    return rng.residues(static_cast<std::size_t>((dx + 1) * (dy + 1)), p);
}

// g must have room for all of v, as the copy runs over v's length.
void load(Guarded& g, const std::vector<i64>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) g[i] = v[i];
}

TEST(AltDiv2, MatchesColumnShiftsAcrossBlockBoundaries) {
    Rng rng;
    for (i64 p : prime_classes())
        for (const Shape& s : kShapes) {
            // The shift is drawn from 1 to p - 1; zero has a test of its own. For p = 2 the only
            // choice is 1.
            const i64 alpha = p == 2 ? 1 : 1 + rng.residue(p - 1);
            SCOPED_TRACE(testing::Message() << "p=" << p << " dx=" << s.dx << " dy=" << s.dy << " alpha=" << alpha);
            const std::vector<i64> f = random_array(rng, s.dx, s.dy, p);
            // The scratch is 32 words for each of the dy + 1 rows. It starts at 77 rather than
            // zero, so the routine may not rely on cleared scratch.
            Guarded a(f.size()), w(static_cast<std::size_t>(32 * (s.dy + 1)), 77);
            load(a, f);
            altDiv2(a.data(), s.dx, s.dy, static_cast<u64>(alpha), w.data(), static_cast<u64>(p));
            EXPECT_EQ(a.values(), ref_expand_y(f, s.dx, s.dy, alpha, p));
            // The inverse starts from the array just checked against the reference, so a mismatch
            // here points to ExpandOutBivar.
            ExpandOutBivar(a.data(), s.dx, s.dy, static_cast<u64>(alpha), static_cast<u64>(p));
            EXPECT_EQ(a.values(), f);
        }
}

TEST(AltDiv2, SmallCases) {
    const i64 p = 1009, alpha = 5;
    // Room for dy up to 2, the largest bound in this test.
    int64_t W[32 * 3];
    int64_t y[2] = {0, 1};
    altDiv2(y, 0, 1, alpha, W, p);
    EXPECT_EQ(std::vector<i64>(y, y + 2), (std::vector<i64>{alpha, 1}));
    int64_t y2[3] = {0, 0, 1};
    altDiv2(y2, 0, 2, alpha, W, p);
    // (y + 5)^2 = 25 + 10y + y^2, lowest power first.
    EXPECT_EQ(std::vector<i64>(y2, y2 + 3), (std::vector<i64>{alpha * alpha, 2 * alpha, 1}));
    // alpha = 1: both scalings are identities.
    const std::vector<i64> f{3, 1, 4, 1, 5, 9};
    std::vector<i64> g = f;
    // The columns are 3 + 4y + 5y^2 and 1 + y + 9y^2. At y + 1 they become 12 + 14y + 5y^2 and 11
    // + 19y + 9y^2, so g should be {12, 11, 14, 19, 5, 9}.
    altDiv2(g.data(), 1, 2, 1, W, p);
    EXPECT_EQ(g, ref_expand_y(f, 1, 2, 1, p));
}

TEST(AltDiv2, ShortBoundsAndZeroShiftLeaveTheArray) {
    // dy = -1 means no rows, and dy = 0 means constants in y, which a shift does not change. The
    // 9s must survive in both cases.
    for (int dy : {-1, 0}) {
        Guarded a(4, 9), w(32, 3);
        altDiv2(a.data(), 3, dy, 7, w.data(), 101);
        EXPECT_EQ(a.values(), std::vector<i64>(4, 9));
    }
    // The expansion about 0 is f itself.
    const std::vector<i64> f{3, 1, 4, 1, 5, 9};
    Guarded a(6), w(32 * 3);
    load(a, f);
    altDiv2(a.data(), 1, 2, 0, w.data(), 101);
    EXPECT_EQ(a.values(), f);
}

TEST(AltDiv2, ClearsExactlyItsScratchAndReturnsTheClock) {
    Guarded a(3), w(32 * 3, 55);
    load(a, {1, 2, 3});
    // Clock readings on both sides of the call bracket the returned value, so no exact time has to
    // be known.
    const std::clock_t before = std::clock();
    const int64_t t = altDiv2(a.data(), 0, 2, 2, w.data(), 101);
    const std::clock_t after = std::clock();
    EXPECT_GE(t, static_cast<int64_t>(before));
    EXPECT_LE(t, static_cast<int64_t>(after));
    // dx < 32 works in place: the cleared scratch stays zero; Guarded checks nothing past it.
    EXPECT_EQ(w.values(), std::vector<i64>(32 * 3, 0));
}

TEST(PolAddFast, EqualLengthsAndAliasing) {
    const i64 p = 7;
    Guarded r(4, 42);
    const int64_t a[4] = {1, 6, 3, 0}, b[4] = {6, 6, 0, 0};
    // The length argument is a degree: 3 adds four entries, and -1 adds none and leaves r alone.
    poladdFast(a, b, r.data(), -1, p);
    EXPECT_EQ(r.values(), std::vector<i64>(4, 42));
    // The sums are 7, 12, 3 and 0, which reduce to 0, 5, 3 and 0 mod 7.
    poladdFast(a, b, r.data(), 3, p);
    EXPECT_EQ(r.values(), (std::vector<i64>{0, 5, 3, 0}));  // no trimming
    int64_t c[3] = {1, 2, 3};
    // Here the output is the first operand, and in the next call the second. That call stops at
    // index 1, so c[2] keeps its 3.
    poladdFast(c, b, c, 2, p);
    EXPECT_EQ(std::vector<i64>(c, c + 3), (std::vector<i64>{0, 1, 3}));
    poladdFast(a, c, c, 1, p);
    EXPECT_EQ(std::vector<i64>(c, c + 3), (std::vector<i64>{1, 0, 3}));
}

TEST(ExpandOutBivar, SmallCases) {
    const i64 p = 1009;
    int64_t e[2] = {5, 1};  // the expansion of y about 5
    ExpandOutBivar(e, 0, 1, 5, p);
    EXPECT_EQ(std::vector<i64>(e, e + 2), (std::vector<i64>{0, 1}));
    // dy = 1: row 0 - alpha * row 1, row 1 kept.
    int64_t f[4] = {10, 20, 1, 2};
    ExpandOutBivar(f, 1, 1, 3, p);
    EXPECT_EQ(std::vector<i64>(f, f + 4), (std::vector<i64>{7, 14, 1, 2}));
    // A constant in y, an empty array and a zero shift must each leave the words as they are. Six
    // words are enough for the largest case, two columns by three rows.
    for (auto [dy, alpha] : {std::pair{0, 3}, std::pair{-1, 3}, std::pair{2, 0}}) {
        Guarded g(6, 4);
        ExpandOutBivar(g.data(), 1, dy, static_cast<u64>(alpha), p);
        EXPECT_EQ(g.values(), std::vector<i64>(6, 4));
    }
}

TEST(ExpandOutBivar, InvertsTheReferenceExpansion) {
    Rng rng;
    for (i64 p : {i64{3}, kP31, kP50Down, kP63})
        for (const Shape& s : kShapes) {
            const std::vector<i64> f = random_array(rng, s.dx, s.dy, p);
            // Unlike the altDiv2 sweep, this one may draw zero. The input comes from the reference
            // expansion, so the test does not depend on altDiv2.
            const i64 alpha = rng.residue(p);
            Guarded a(f.size());
            load(a, ref_expand_y(f, s.dx, s.dy, alpha, p));
            ExpandOutBivar(a.data(), s.dx, s.dy, static_cast<u64>(alpha), static_cast<u64>(p));
            EXPECT_EQ(a.values(), f) << p << " " << s.dx << " " << s.dy;
        }
}

// Factor blocks: slots of twice the array size, the second halves filled with a guard value.
struct Block {
    // k factors share one word array, and each slot is 2 * size() words long. For dx = 3, dy = 5
    // the size is 24, so factor(1) starts at word 48 and its guard half at word 72. Copying a
    // Block copies the words, so the copy can be changed independently.
    int k, dx, dy;
    std::vector<i64> words;
    std::size_t size() const { return static_cast<std::size_t>((dx + 1) * (dy + 1)); }
    i64* factor(int t) { return words.data() + 2 * static_cast<std::size_t>(t) * size(); }
    std::vector<i64> get(int t) { return {factor(t), factor(t) + size()}; }
};

constexpr i64 kUntouched = 0x7777777777777777;

// All words start as kUntouched and only the first half of each slot is overwritten with residues.
Block random_block(Rng& rng, int k, int dx, int dy, i64 p) {
    Block b{k, dx, dy, std::vector<i64>(2 * static_cast<std::size_t>(k) * static_cast<std::size_t>((dx + 1) * (dy + 1)), kUntouched)};
    for (int t = 0; t < k; ++t) {
        const std::vector<i64> f = random_array(rng, dx, dy, p);
        std::copy(f.begin(), f.end(), b.factor(t));
    }
    return b;
}

// ASSERT_EQ leaves this helper at the first changed word, so one overrun gives one message; the
// calling test goes on.
void expect_second_halves_untouched(Block& b) {
    for (int t = 0; t < b.k; ++t)
        for (std::size_t i = 0; i < b.size(); ++i) ASSERT_EQ(b.factor(t)[b.size() + i], kUntouched) << t << " " << i;
}

TEST(ExpandF2, EachFactorAsAltDiv2GivesIt) {
    Rng rng;
    for (i64 p : prime_classes())
        for (const Shape& s : {Shape{0, 1}, Shape{3, 5}, Shape{31, 2}, Shape{40, 30}, Shape{5, 60}}) {
            const i64 alpha = p == 2 ? 1 : 1 + rng.residue(p - 1);
            SCOPED_TRACE(testing::Message() << "p=" << p << " dx=" << s.dx << " dy=" << s.dy);
            Block b = random_block(rng, 3, s.dx, s.dy, p);
            // A zero column and a column of lower degree in factor 1.
            for (int r = 0; r <= s.dy; ++r) b.factor(1)[r * (s.dx + 1)] = 0;
            // For dy = 5 this clears rows 3 to 5 of column 1, leaving degree 2 at most. Without
            // the dx > 0 condition a one-column array would have its next row hit instead, and the
            // last step would land in the guard half.
            for (int r = s.dy / 2 + 1; r <= s.dy && s.dx > 0; ++r) b.factor(1)[r * (s.dx + 1) + 1] = 0;
            // ExpandF2 works in place, so the input is kept for the comparisons below.
            const Block before = b;
            ExpandF2(b.words.data(), b.k, s.dx, s.dy, static_cast<u64>(alpha), static_cast<u64>(p));
            std::vector<i64> w(static_cast<std::size_t>(32 * (s.dy + 1)));
            for (int t = 0; t < b.k; ++t) {
                // factor() and get() are not const, so each pass reads its input through a fresh
                // copy of before.
                Block c = before;
                std::vector<i64> f = c.get(t);
                altDiv2(f.data(), s.dx, s.dy, static_cast<u64>(alpha), w.data(), static_cast<u64>(p));
                EXPECT_EQ(b.get(t), f) << t;
                // This ties altDiv2 to the reference as well, so the two routines cannot pass
                // merely by agreeing with each other.
                EXPECT_EQ(f, ref_expand_y(c.get(t), s.dx, s.dy, alpha, p));
                std::vector<i64> back = b.get(t);
                ExpandOutBivar(back.data(), s.dx, s.dy, static_cast<u64>(alpha), static_cast<u64>(p));
                EXPECT_EQ(back, c.get(t)) << t;
            }
            // A shift maps the zero polynomial to itself, so the column cleared above must still
            // be zero.
            for (int r = 0; r <= s.dy; ++r) EXPECT_EQ(b.factor(1)[r * (s.dx + 1)], 0);
            expect_second_halves_untouched(b);
        }
}

TEST(ExpandF2, NothingForNoFactorsOrNegativeBound) {
    Rng rng;
    Block b = random_block(rng, 2, 2, 2, 101);
    const std::vector<i64> before = b.words;
    // No factors, a negative count, dx = -1 and a zero shift are tried in turn on the same block.
    // The comparison at the end covers all words, guard halves included.
    ExpandF2(b.words.data(), 0, 2, 2, 5, 101);
    ExpandF2(b.words.data(), -3, 2, 2, 5, 101);
    ExpandF2(b.words.data(), 2, -1, 2, 5, 101);
    ExpandF2(b.words.data(), 2, 2, 2, 0, 101);  // the expansion about 0
    EXPECT_EQ(b.words, before);
}

}  // namespace
