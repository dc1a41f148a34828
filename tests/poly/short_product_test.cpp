// The short roads of the exported products and square (poly/short_product.hpp): every shape up to
// 25 by 25 and long by 1-8 coefficients (the thin lanes, at every level the test runs at) against
// the slow reference on both sides of each prime class edge, with every aliasing the contracts
// allow; and a coefficient out of range anywhere in a factor hands the call to the classical
// loops, whose values it keeps.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "field/modulus.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "poly/square.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

const i64 kShortPrimes[] = {2, 3, kP31, kP31Up, kP50Down, kP50Up, kP63};  // both sides of each lane scheme's edge

using MulFn = int (*)(const int64_t*, const int64_t*, int64_t*, int, int, uint64_t);
const MulFn kProducts[] = {polmul64s, polmulrec64s};

// Degree pairs: all up to 24 by 24, then a factor of 1-8 coefficients by one of up to 2003, both
// orders (the long lengths all up to 48, a few beyond).
std::vector<std::pair<int, int>> short_shapes() {
    std::vector<std::pair<int, int>> v;
    for (int a = 0; a <= 24; ++a)
        for (int b = 0; b <= 24; ++b) v.emplace_back(a, b);
    std::vector<int> longs;
    for (int d = 25; d <= 48; ++d) longs.push_back(d);
    for (int d : {63, 64, 100, 127, 199}) longs.push_back(d);
    for (int d : longs)
        for (int s = 0; s <= 7; ++s) v.emplace_back(d, s), v.emplace_back(s, d);
    for (int s : {0, 1, 4, 7}) v.emplace_back(2002, s), v.emplace_back(s, 2002);
    return v;
}

Poly grown(Poly a, std::size_t n) {
    a.resize(std::max(a.size(), n));
    return a;
}

TEST(ShortProduct, EveryShortShapeAndAliasing) {
    Rng rng;
    for (i64 p : kShortPrimes) {
        const u64 P = static_cast<u64>(p);
        int round = 0;
        for (auto [da, db] : short_shapes()) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db);
            const bool top = ++round % 3 == 0;  // every third shape all p - 1: the largest sums
            const Poly a = top ? all_max(da, p) : random_poly(rng, da, p);
            const Poly b = top ? all_max(db, p) : random_poly(rng, db, p);
            const Poly want = ref_mul(a, b, p);
            const int dw = exact_deg(want);  // below dA + dB only for p = 2, 3 (random zero tops)
            const std::size_t n = want.size();
            for (MulFn f : kProducts) {
                Guarded c(n);
                ASSERT_EQ(f(a.data(), b.data(), c.data(), da, db, P), dw);
                ASSERT_EQ(c.values(), want) << "C apart";
                Poly ca = grown(a, n), cb = grown(b, n);
                ASSERT_EQ(f(ca.data(), b.data(), ca.data(), da, db, P), dw);
                ASSERT_EQ(ca, grown(want, ca.size())) << "C = A";
                ASSERT_EQ(f(a.data(), cb.data(), cb.data(), da, db, P), dw);
                ASSERT_EQ(cb, grown(want, cb.size())) << "C = B";
            }
            if (da != db) continue;
            const Poly aa = ref_mul(a, a, p);
            const int daa = exact_deg(aa);
            Poly in = grown(a, aa.size());
            ASSERT_EQ(polmul64s(in.data(), in.data(), in.data(), da, da, P), daa);
            ASSERT_EQ(in, aa) << "C = A = B";
            Guarded sq(aa.size());
            ASSERT_EQ(polsqr64s(a.data(), sq.data(), da, P), daa);
            ASSERT_EQ(sq.values(), aa) << "A^2";
            in = grown(a, aa.size());
            ASSERT_EQ(polsqr64s(in.data(), in.data(), da, P), daa);
            ASSERT_EQ(in, aa) << "B = A";
        }
    }
}

// One coefficient out of range, at every place of either factor, in every kernel's shapes: the
// result and degree are the classical loops', with C apart (the fused checks) and C = A or B
// (the checks before anything is written).
TEST(ShortProduct, OutOfRangeCoefficientKeepsClassicalValues) {
    Rng rng;
    const std::pair<int, int> shapes[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 2}, {0, 9}, {9, 0}, {1, 9}, {2, 11}, {11, 3},
                                          {5, 5}, {4, 12}, {15, 15}, {15, 3}, {40, 0}, {1, 33}, {33, 3}, {40, 5}, {7, 31}};
    for (i64 p : {i64{3}, kP31, kP50Down, kP63}) {
        const u64 P = static_cast<u64>(p);
        const zp::Modulus M = zp::make_modulus(P);
        const i64 bad[] = {p, -1, INT64_MIN, p + 5, INT64_MAX};
        int pick = 0;
        for (auto [da, db] : shapes) {
            const std::size_t n = static_cast<std::size_t>(da + db + 1);
            for (int place = 0; place <= da + db + 1; ++place) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " place " << place);
                Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
                (place <= da ? a[static_cast<std::size_t>(place)] : b[static_cast<std::size_t>(place - da - 1)]) = bad[pick++ % 5];
                Poly want(n), got(n), want_rec(n);
                const int dw = static_cast<int>(zp::poly_mul_classical(a.data(), b.data(), want.data(), da, db, M));
                const int dr = static_cast<int>(zp::poly_mul_each_reduced_classical(a.data(), b.data(), want_rec.data(), da, db, M));
                ASSERT_EQ(polmul64s(a.data(), b.data(), got.data(), da, db, P), dw);
                ASSERT_EQ(got, want) << "C apart";
                ASSERT_EQ(polmulrec64s(a.data(), b.data(), got.data(), da, db, P), dr);
                ASSERT_EQ(got, want_rec) << "each reduced";
                Poly ca = grown(a, n), cb = grown(b, n);
                ASSERT_EQ(polmul64s(ca.data(), b.data(), ca.data(), da, db, P), dw);
                ASSERT_EQ(ca, grown(want, ca.size())) << "C = A";
                ASSERT_EQ(polmul64s(a.data(), cb.data(), cb.data(), da, db, P), dw);
                ASSERT_EQ(cb, grown(want, cb.size())) << "C = B";
                if (place > da) continue;
                Poly sq_want(static_cast<std::size_t>(2 * da + 1)), sq(sq_want.size());
                const int ds = static_cast<int>(zp::poly_sqr_classical(a.data(), sq_want.data(), da, M));
                ASSERT_EQ(polsqr64s(a.data(), sq.data(), da, P), ds);
                ASSERT_EQ(sq, sq_want) << "A^2";
            }
        }
    }
}

// C overlapping a factor other than by starting where it starts (outside the contract): the
// values are those the general roads leave in the same layout, as before the short roads.
TEST(ShortProduct, ShiftedOverlapKeepsClassicalValues) {
    Rng rng;
    const std::pair<int, int> shapes[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {9, 1}, {2, 11}, {5, 5}, {15, 3}, {40, 2}, {40, 6}};
    for (i64 p : {kP31, kP63}) {
        const u64 P = static_cast<u64>(p);
        const zp::Modulus M = zp::make_modulus(P);
        for (auto [da, db] : shapes) {
            for (std::ptrdiff_t shift : {-2, 1, 3}) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " C = A + " << shift);
                const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
                Poly mine(static_cast<std::size_t>(da + db + 8)), theirs;
                std::copy(a.begin(), a.end(), mine.begin() + 2);
                theirs = mine;
                i64* A = mine.data() + 2;
                const int d = polmul64s(A, b.data(), A + shift, da, db, P);
                i64* A2 = theirs.data() + 2;
                EXPECT_EQ(d, static_cast<int>(zp::poly_mul_classical(A2, b.data(), A2 + shift, da, db, M)));
                EXPECT_EQ(mine, theirs) << "product";
                if (db != da) continue;
                mine = theirs = Poly(static_cast<std::size_t>(2 * da + 8));
                std::copy(a.begin(), a.end(), mine.begin() + 2);
                theirs = mine;
                const int ds = polsqr64s(mine.data() + 2, mine.data() + 2 + shift, da, P);
                // the square's chooser (its classical road may be the product loops of A*A, by
                // the tuned table, which in this layout leave other values than the cross sums)
                EXPECT_EQ(ds, static_cast<int>(zp::poly_sqr(theirs.data() + 2, theirs.data() + 2 + shift, da, M)));
                EXPECT_EQ(mine, theirs) << "square";
            }
        }
    }
}

}  // namespace
