// Bivariate products against the naive double loop: unequal bounds in x and y, odd and even dRx,
// primes on both sides of 2^50 (the two dot-product kernels), the workspace used within the
// stated size, the product of k factors, and the Kronecker road against evaluation and
// interpolation.
#include <gtest/gtest.h>

#include "bivar/multiply.hpp"
#include "support/bivar_reference.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// The evaluation road takes N + 1 points with N even: 0 and the pairs m, -m up to N/2. An odd
// bound is therefore rounded up, so 15 gives 16 while 16 stays 16.
int even_up(int d) { return d % 2 ? d + 1 : d; }

// Words of workspace for result bounds dRx, dRy and k factors, with N the rounded x bound. For dRx
// = 2, dRy = 0, k = 11 this is 1*15 + 3*5 + max(10, 7) = 40. The first operand of the maximum wins
// only for small N; from N = 4 on the triangular one is larger (16 against 14). The guarded
// buffers below are sized from this formula, so it has to change together with the library's
// stated requirement.
std::size_t workspace(int dRx, int dRy, int k) {
    const std::size_t N = static_cast<std::size_t>(even_up(dRx)), ry = static_cast<std::size_t>(dRy + 1);
    return ry * (N + 2 + static_cast<std::size_t>(k)) + (N + 1) * (N + 3) + std::max(2 * N + 6, (N + 1) * (N + 2) / 2 + 1);
}

// Coefficients are stored row by row in y, dx + 1 entries to a row, so x^e y^i sits at i*(dx + 1)
// + e. A negative bound means the zero polynomial and must return early: with both bounds at -2
// the size formula would give 1.
std::vector<i64> random_array(Rng& rng, int dx, int dy, i64 p) {
    if (dx < 0 || dy < 0) return {};
    return rng.residues(static_cast<std::size_t>((dx + 1) * (dy + 1)), p);
}

// Bounds of one product of two factors. A non-zero pad leaves entries of R above the true degrees,
// which must come out as zeros, and padx can also change the parity of dRx.
struct MulCase {
    int dAx, dAy, dBx, dBy, padx, pady;  // the result's bounds exceed the sums by padx, pady
};

// The widest result here has dRx = 32, below the smallest prime used with this table (37), so its
// test skips none of these cases. A wider shape would silently drop out for p = 37.
const std::vector<MulCase>& mul_cases() {
    static const std::vector<MulCase> v{
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0}, {3, 1, 2, 4, 0, 0}, {3, 1, 2, 4, 1, 2}, {4, 2, 1, 5, 0, 1},
        {0, 6, 5, 0, 0, 0}, {7, 3, 6, 2, 0, 0}, {7, 3, 6, 2, 3, 0}, {12, 1, 1, 9, 0, 0}, {15, 15, 16, 3, 1, 0},
        {20, 5, 9, 11, 0, 2}, {1, 2, 0, 3, 0, 20}, {2, 1, 2, 1, 0, 30}};
    return v;
}

// Compares the exported product with the naive one entry by entry, and checks that both factors
// are left unchanged.
TEST(PolMulBivar, MatchesNaiveProduct) {
    Rng rng;
    for (i64 p : {i64{37}, i64{101}, kP31, kP31Up, kP50Down, kP50Up, kP62, kP63})
        for (const MulCase& c : mul_cases()) {
            const int dRx = c.dAx + c.dBx + c.padx, dRy = c.dAy + c.dBy + c.pady;
            // The N + 1 evaluation points are distinct modulo p only when p > N.
            if (p <= even_up(dRx)) continue;
            SCOPED_TRACE(testing::Message() << "p=" << p << " A " << c.dAx << "x" << c.dAy << " B " << c.dBx << "x" << c.dBy
                                            << " R " << dRx << "x" << dRy);
            // The first round takes random residues, the second sets every coefficient to p - 1,
            // the largest residue, which puts the most load on the sums of the dot products.
            for (int rep = 0; rep < 2; ++rep) {
                std::vector<i64> A = random_array(rng, c.dAx, c.dAy, p), B = random_array(rng, c.dBx, c.dBy, p);
                if (rep == 1) std::fill(A.begin(), A.end(), p - 1), std::fill(B.begin(), B.end(), p - 1);
                Guarded GA(A.size()), GB(B.size());  // the factors are read within their entries
                std::copy(A.begin(), A.end(), GA.data());
                std::copy(B.begin(), B.end(), GB.data());
                // R starts at -1, which is no residue, so an entry that is never written shows up
                // in the comparison. W starts at 3, so code that expects a cleared workspace
                // fails.
                Guarded R(static_cast<std::size_t>((dRx + 1) * (dRy + 1)), -1), W(workspace(dRx, dRy, 2), 3);
                EXPECT_EQ(polmulbivar64s(GA.data(), GB.data(), R.data(), c.dAx, c.dAy, c.dBx, c.dBy, dRx, dRy, static_cast<u64>(p), W.data()), 0);
                EXPECT_EQ(R.values(), ref_bivar_mul(A, c.dAx, c.dAy, B, c.dBx, c.dBy, dRx, dRy, p));
                EXPECT_EQ(GA.values(), A);
                EXPECT_EQ(GB.values(), B);
            }
        }
}

TEST(PolMulBivar, SmallCases) {
    const i64 p = 101;
    const int64_t A[2] = {1, 1}, B[2] = {1, 1};  // 1 + x, 1 + y
    // Sized for the largest bounds passed with it (2 by 2), which also covers the call with bounds
    // 1 by 1.
    std::vector<i64> W(workspace(2, 2, 2));
    int64_t R[9];
    polmulbivar64s(A, B, R, 1, 0, 0, 1, 1, 1, p, W.data());
    // (1 + x)(1 + y) = 1 + x + y + xy, two rows of two ones.
    EXPECT_EQ(std::vector<i64>(R, R + 4), (std::vector<i64>{1, 1, 1, 1}));
    polmulbivar64s(A, B, R, 1, 0, 0, 1, 2, 2, p, W.data());
    // The same product in rows of three: each of the first two rows ends in a zero for x^2, and
    // the row for y^2 is all zeros.
    EXPECT_EQ(std::vector<i64>(R, R + 9), (std::vector<i64>{1, 1, 0, 1, 1, 0, 0, 0, 0}));
    // A zero factor (bound -1 in y) gives R zero.
    Guarded Z(9, 7);
    polmulbivar64s(A, B, Z.data(), 1, -1, 0, 1, 2, 2, p, W.data());
    EXPECT_EQ(Z.values(), std::vector<i64>(9, 0));
    polmulbivar64s(A, B, Z.data(), 1, 0, 0, -1, 2, 2, p, W.data());
    EXPECT_EQ(Z.values(), std::vector<i64>(9, 0));
    // The smallest prime the point set allows.
    const int64_t C[3] = {2, 0, 1};  // 2 + x^2 over p = 5 (N = 4, points 0, 1, 4, 2, 3)
    std::vector<i64> W5(workspace(4, 0, 2));
    int64_t S[5];
    polmulbivar64s(C, C, S, 2, 0, 2, 0, 4, 0, 5, W5.data());
    // (2 + x^2)^2 = 4 + 4x^2 + x^4, with no coefficient reaching 5. Since p = N + 1, the points
    // use up every residue.
    EXPECT_EQ(std::vector<i64>(S, S + 5), (std::vector<i64>{4, 0, 4, 0, 1}));
}

// Small non-negative integers whose product stays below both primes give the same R.
TEST(PolMulBivar, SameIntegerProductOnBothSidesOf2To50) {
    Rng rng;
    const int dAx = 9, dAy = 4, dBx = 6, dBy = 7, dRx = 15, dRy = 11;
    // Coefficients lie below 1000 and an entry of R sums at most 7*5 = 35 products, so it stays
    // below 35*999^2 = 34930035, far under 2^50. No prime reduces anything, which is why the
    // reference may use yet another one.
    std::vector<i64> A = random_array(rng, dAx, dAy, 1000), B = random_array(rng, dBx, dBy, 1000);
    std::vector<i64> R1(static_cast<std::size_t>((dRx + 1) * (dRy + 1))), R2(R1.size()), W(workspace(dRx, dRy, 2));
    polmulbivar64s(A.data(), B.data(), R1.data(), dAx, dAy, dBx, dBy, dRx, dRy, static_cast<u64>(kP50Down), W.data());
    polmulbivar64s(A.data(), B.data(), R2.data(), dAx, dAy, dBx, dBy, dRx, dRy, static_cast<u64>(kP50Up), W.data());
    EXPECT_EQ(R1, R2);
    EXPECT_EQ(R1, ref_bivar_mul(A, dAx, dAy, B, dBx, dBy, dRx, dRy, kP63));
}

// Both roads forced, and the chooser (which takes the Kronecker road inside the contract), on
// long shapes whose substituted products run through the transforms: long in y, square, long in
// x; bounds 0 and result bounds above the sums; p = 2 where N = 0 allows it.
TEST(PolMulBivar, KroneckerRoadMatchesEvaluationAndInterpolation) {
    // With p = 2 only the shape with both x bounds 0 and no padding in x gets past the check on p;
    // the other shapes have N of at least 2.
    const std::vector<MulCase> cases{
        {1, 340, 1, 340, 0, 0},  {2, 341, 1, 300, 1, 0},  {44, 44, 44, 44, 0, 0},  {45, 45, 40, 47, 0, 1},
        {127, 17, 127, 17, 0, 0}, {136, 17, 130, 12, 2, 0},
        {30, 2, 9, 40, 3, 0},    {0, 40, 0, 30, 0, 2},    {0, 5, 3, 0, 0, 0},  {50, 0, 60, 0, 1, 3}};
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63})
        for (const MulCase& c : cases) {
            const int dRx = c.dAx + c.dBx + c.padx, dRy = c.dAy + c.dBy + c.pady;
            if (p <= even_up(dRx)) continue;
            SCOPED_TRACE(testing::Message() << "p=" << p << " A " << c.dAx << "x" << c.dAy << " B " << c.dBx << "x" << c.dBy
                                            << " R " << dRx << "x" << dRy);
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            for (int rep = 0; rep < 2; ++rep) {
                std::vector<i64> A = random_array(rng, c.dAx, c.dAy, p), B = random_array(rng, c.dBx, c.dBy, p);
                if (rep == 1) std::fill(A.begin(), A.end(), p - 1), std::fill(B.begin(), B.end(), p - 1);
                const std::size_t size = static_cast<std::size_t>((dRx + 1) * (dRy + 1));
                // The internal roads take a list of factors with their bounds, so the two factors
                // are passed as arrays of length 2.
                const i64* F[2] = {A.data(), B.data()};
                const int dx[2] = {c.dAx, c.dBx}, dy[2] = {c.dAy, c.dBy};
                std::vector<i64> E(size, -1), K(size, -1);
                // One workspace serves all three calls without being cleared between them, so each
                // call meets whatever the one before left there.
                Guarded W(workspace(dRx, dRy, 2), 3), R(size, -1);
                zp::detail::bivar_mul_evaluation(F, dx, dy, 2, E.data(), dRx, dRy, W.data(), M);
                zp::detail::bivar_mul_kronecker(F, dx, dy, 2, K.data(), dRx, dRy, W.data(), M);
                EXPECT_EQ(K, E);
                polmulbivar64s(A.data(), B.data(), R.data(), c.dAx, c.dAy, c.dBx, c.dBy, dRx, dRy, static_cast<u64>(p), W.data());
                EXPECT_EQ(R.values(), E);
                // The naive reference is compared on the random round only; the round of p - 1
                // rests on the agreement of the two roads and the export.
                if (rep == 0) {
                    EXPECT_EQ(E, ref_bivar_mul(A, c.dAx, c.dAy, B, c.dBx, c.dBy, dRx, dRy, p));
                }
            }
        }
}

// One product of any number of factors: bounds holds a pair (dx, dy) for each, and the pads widen
// the result beyond the sums of those bounds.
struct NCase {
    std::vector<std::pair<int, int>> bounds;
    int padx, pady;
};

TEST(PolMulBivarN, MatchesRepeatedNaiveProducts) {
    Rng rng;
    // The widest result has dRx = 10 + 1 = 11, so N = 12 stays below the smallest prime 101 and
    // the loop needs no check on p.
    const std::vector<NCase> cases{{{{3, 2}}, 0, 0},       {{{3, 2}}, 2, 1},           {{{2, 1}, {1, 3}}, 0, 0},
                                   {{{2, 1}, {1, 3}}, 1, 1}, {{{1, 1}, {2, 0}, {0, 2}}, 0, 0}, {{{4, 2}, {3, 3}, {1, 0}, {2, 1}}, 1, 0},
                                   {{{0, 0}, {0, 0}, {5, 5}}, 0, 0}};
    for (i64 p : {i64{101}, kP31, kP50Down, kP50Up, kP63})
        for (const NCase& c : cases) {
            const int k = static_cast<int>(c.bounds.size());
            int sx = 0, sy = 0;
            for (auto [x, y] : c.bounds) sx += x, sy += y;
            const int dRx = sx + c.padx, dRy = sy + c.pady;
            std::vector<std::vector<i64>> fs;
            std::vector<int64_t*> ptrs;
            std::vector<int> dx, dy;
            // The expected value starts as the constant 1 with bounds 0 by 0 and is multiplied by
            // one factor at a time.
            std::vector<i64> want{1};
            int wx = 0, wy = 0;
            for (auto [x, y] : c.bounds) {
                fs.push_back(random_array(rng, x, y, p));
                dx.push_back(x);
                dy.push_back(y);
                want = ref_bivar_mul(want, wx, wy, fs.back(), x, y, dRx, dRy, p);
                // From the first product on, want is stored with the full result bounds, so the
                // next round must read it with that row width and not with the degrees reached so
                // far.
                wx = dRx, wy = dRy;
            }
            for (auto& f : fs) ptrs.push_back(f.data());
            Guarded R(static_cast<std::size_t>((dRx + 1) * (dRy + 1)), -1), W(workspace(dRx, dRy, k));
            EXPECT_EQ(polmulbivarN64s(ptrs.data(), R.data(), dx.data(), dy.data(), dRx, dRy, k, static_cast<u64>(p), W.data()), 0);
            EXPECT_EQ(R.values(), want) << p << " k=" << k;
            std::vector<i64> E(R.size(), -1);  // the evaluation road, which the export leaves for these
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            zp::detail::bivar_mul_evaluation(ptrs.data(), dx.data(), dy.data(), k, E.data(), dRx, dRy, W.data(), M);
            EXPECT_EQ(E, want) << p << " k=" << k;
            // With two factors the general export must agree with the two-factor one, here with a
            // workspace of its own sized for k = 2.
            if (k == 2) {
                std::vector<i64> R2(R.size()), W2(workspace(dRx, dRy, 2));
                polmulbivar64s(fs[0].data(), fs[1].data(), R2.data(), dx[0], dy[0], dx[1], dy[1], dRx, dRy, static_cast<u64>(p), W2.data());
                EXPECT_EQ(R2, R.values());
            }
        }
}

TEST(PolMulBivarN, NoFactorsGiveOne) {
    // The empty product is 1, so the leading entry becomes 1 and the other five, set to 9 before,
    // become 0. With k = 0 the factor list and the workspace may both be null.
    Guarded R(6, 9);
    const int dx[1] = {0}, dy[1] = {0};
    EXPECT_EQ(polmulbivarN64s(nullptr, R.data(), dx, dy, 2, 1, 0, 101, nullptr), 0);
    EXPECT_EQ(R.values(), (std::vector<i64>{1, 0, 0, 0, 0, 0}));
}

// Many factors and a small N: the images at -m no longer fit the scratch region (11 rows against
// max(2N+6, (N+1)(N+2)/2+1) = 10 words for N = 2), so the points are taken one at a time.
TEST(PolMulBivarN, ManyFactorsOfDegreeZeroInY) {
    const i64 p = kP50Up;
    const int k = 11;
    std::vector<std::vector<i64>> fs(k, std::vector<i64>{5});  // constants, dx = 0
    fs[3] = {3, 1};                                            // 3 + x
    fs[7] = {p - 2, 1};                                        // x - 2
    std::vector<int64_t*> ptrs;
    std::vector<int> dx(k, 0), dy(k, 0);
    dx[3] = dx[7] = 1;
    // Nine constants 5 and two linear factors give 5^9*(x + 3)(x - 2) = 1953125*(x^2 + x - 6), so
    // the constant term is p - 11718750 and the other two entries are 1953125.
    std::vector<i64> want{1};
    int wx = 0;
    // The first round reads want as a single entry; after it want has three entries, hence wx = 2
    // from then on.
    for (int f = 0; f < k; ++f)
        want = ref_bivar_mul(want, wx, 0, fs[static_cast<std::size_t>(f)], dx[static_cast<std::size_t>(f)], 0, 2, 0, p), wx = 2;
    for (auto& f : fs) ptrs.push_back(f.data());
    Guarded R(3), W(workspace(2, 0, k));
    polmulbivarN64s(ptrs.data(), R.data(), dx.data(), dy.data(), 2, 0, k, static_cast<u64>(p), W.data());
    EXPECT_EQ(R.values(), want);
    std::vector<i64> E(3, -1);
    zp::detail::bivar_mul_evaluation(ptrs.data(), dx.data(), dy.data(), k, E.data(), 2, 0, W.data(), zp::make_modulus(static_cast<u64>(p)));
    EXPECT_EQ(E, want);
}

// Both roads for three and more factors, on shapes whose running products reach the transforms:
// each further factor is multiplied into R in place. A factor of zeros makes R zero on both.
TEST(PolMulBivarN, KroneckerRoadMatchesEvaluationForManyFactors) {
    // The position of the last case matters: its second factor is replaced by zeros below and its
    // result is compared with zero. New cases belong before it, or the new last one needs at least
    // two factors.
    const std::vector<NCase> cases{{{{40, 40}, {38, 41}, {39, 1}}, 0, 0},
                                   {{{1, 120}, {2, 90}, {0, 100}, {1, 3}}, 1, 2},
                                   {{{60, 2}, {70, 0}, {50, 3}}, 3, 0},
                                   {{{0, 0}, {0, 7}, {0, 0}, {0, 9}, {0, 2}}, 0, 1},
                                   {{{6, 5}, {4, 3}, {5, 2}}, 0, 0}};
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63})
        for (std::size_t ci = 0; ci < cases.size(); ++ci) {
            const NCase& c = cases[ci];
            const int k = static_cast<int>(c.bounds.size());
            int sx = 0, sy = 0;
            for (auto [x, y] : c.bounds) sx += x, sy += y;
            const int dRx = sx + c.padx, dRy = sy + c.pady;
            // For p = 2 this leaves only the case whose x bounds are all 0.
            if (p <= even_up(dRx)) continue;
            SCOPED_TRACE(testing::Message() << "p=" << p << " case " << ci);
            std::vector<std::vector<i64>> fs;
            std::vector<const i64*> ptrs;
            std::vector<int> dx, dy;
            for (auto [x, y] : c.bounds) fs.push_back(random_array(rng, x, y, p)), dx.push_back(x), dy.push_back(y);
            // The zero factor stands between two random ones, so it is neither the first nor the
            // last in the list.
            if (ci == cases.size() - 1) std::fill(fs[1].begin(), fs[1].end(), 0);
            for (auto& f : fs) ptrs.push_back(f.data());
            const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
            const std::size_t size = static_cast<std::size_t>((dRx + 1) * (dRy + 1));
            std::vector<i64> E(size, -1), K(size, -1);
            Guarded W(workspace(dRx, dRy, k), 3);
            zp::detail::bivar_mul_evaluation(ptrs.data(), dx.data(), dy.data(), k, E.data(), dRx, dRy, W.data(), M);
            zp::detail::bivar_mul_kronecker(ptrs.data(), dx.data(), dy.data(), k, K.data(), dRx, dRy, W.data(), M);
            // For the other cases the two roads are checked only against each other, without the
            // naive product.
            EXPECT_EQ(K, E);
            if (ci == cases.size() - 1) {
                // Checking E is enough, since K has just been compared with it.
                EXPECT_EQ(E, std::vector<i64>(size, 0));
            }
        }
}

}  // namespace
