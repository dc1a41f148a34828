// Content with respect to x: against the gcd of the columns by Euclid with %, the single-column
// and zero cases, and the room of G and T.
#include <gtest/gtest.h>

#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

Poly padded(Poly a, int dy) {
    a.resize(static_cast<std::size_t>(dy + 1), 0);
    return a;
}

// A with columns c_i = g * h_i for a common factor g and random cofactors h_i.
std::vector<i64> with_content(Rng& rng, const Poly& g, int dx, int dy, i64 p) {
    std::vector<i64> A(static_cast<std::size_t>((dx + 1) * (dy + 1)), 0);
    const int dh = dy - deg(g);
    for (int i = 0; i <= dx; ++i) {
        const Poly c = ref_mul(g, rng.residues(static_cast<std::size_t>(dh + 1), p), p);
        for (int j = 0; j < static_cast<int>(c.size()); ++j) A[static_cast<std::size_t>(j * (dx + 1) + i)] = c[static_cast<std::size_t>(j)];
    }
    return A;
}

TEST(Content, GcdOfTheColumns) {
    Rng rng;
    for (i64 p : prime_classes())
        for (auto [dx, dy, dg] : {std::tuple{1, 2, 1}, std::tuple{4, 6, 2}, std::tuple{7, 9, 0}, std::tuple{3, 12, 5}, std::tuple{10, 3, 3}}) {
            SCOPED_TRACE(testing::Message() << "p=" << p << " dx=" << dx << " dy=" << dy);
            Poly g = random_poly(rng, dg, p);
            const std::vector<i64> A = with_content(rng, g, dx, dy, p);
            for (int nx : {0, 1, dx / 2, dx}) {
                Poly want;
                for (int i = 0; i <= nx; ++i) want = tp::gcd(want, column(A, dx, dy, i), p);
                if (nx == 0) want = trimmed(column(A, dx, dy, 0));  // one column: as it is
                Guarded G(static_cast<std::size_t>(dy + 1), 9), T(static_cast<std::size_t>(dy + 1), 9);
                const int d = Content(A.data(), G.data(), nx, dx, dy, static_cast<u64>(p), T.data());
                EXPECT_EQ(d, deg(want)) << nx;
                EXPECT_EQ(G.values(), padded(want, dy)) << nx;
            }
        }
}

TEST(Content, SmallCasesAndZeroColumns) {
    const i64 p = 101;
    // (y+1)x + (y+1)(y+2), dx = 1, dy = 2: columns [2, 3, 1] and [1, 1, 0].
    const int64_t A[6] = {2, 1, 3, 1, 1, 0};
    int64_t G[3], T[3];
    EXPECT_EQ(Content(A, G, 1, 1, 2, p, T), 1);
    EXPECT_EQ(std::vector<i64>(G, G + 3), (std::vector<i64>{1, 1, 0}));
    // x + y, dx = 1, dy = 1: content 1.
    const int64_t B[4] = {0, 1, 1, 0};
    EXPECT_EQ(Content(B, G, 1, 1, 1, p, T), 0);
    EXPECT_EQ(std::vector<i64>(G, G + 2), (std::vector<i64>{1, 0}));
    // One non-zero column (not monic) between zero columns: returned unchanged.
    const int64_t C[9] = {0, 0, 0, 0, 6, 0, 0, 4, 0};  // dx = 2, dy = 2; column 1 = 6y + 4y^2
    EXPECT_EQ(Content(C, G, 2, 2, 2, p, T), 2);
    EXPECT_EQ(std::vector<i64>(G, G + 3), (std::vector<i64>{0, 6, 4}));
    // Columns 0..nx all zero: -1, G zero.
    Guarded Z(3, 5), W(3, 5);
    EXPECT_EQ(Content(C, Z.data(), 0, 2, 2, p, W.data()), -1);
    EXPECT_EQ(Z.values(), std::vector<i64>(3, 0));
    EXPECT_EQ(Content(C, G, 2, 2, -1, p, T), -1);
    // A constant column makes the content 1 (monic), whatever follows.
    const int64_t D[6] = {0, 3, 5, 0, 7, 0};  // dx = 2, dy = 1: columns 0, 3 + 7y, 5
    EXPECT_EQ(Content(D, G, 2, 2, 1, p, T), 0);
    EXPECT_EQ(std::vector<i64>(G, G + 2), (std::vector<i64>{1, 0}));
}

}  // namespace
