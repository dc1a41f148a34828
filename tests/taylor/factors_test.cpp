// Factor-block kernels: the product check of expanded factors and the scaling to prescribed
// leading coefficients with its printed lines.
#include <gtest/gtest.h>

#include "support/bivar_reference.hpp"
#include "support/child.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

constexpr i64 kUntouched = 0x7777777777777777;

struct Factor {
    int ex, ey;  // degrees of the factor inside the common box
};

// Factors with the given degrees in a box (dx, dy), their product A in the ordinary form, and the
// block of their expansions about alpha.
struct Case {
    int dx, dy;
    std::vector<i64> A, block;
};

Case make_case(Rng& rng, const std::vector<Factor>& fs, int dx, int dy, i64 alpha, i64 p) {
    const std::size_t size = static_cast<std::size_t>((dx + 1) * (dy + 1));
    Case c{dx, dy, std::vector<i64>(size, 0), std::vector<i64>(2 * fs.size() * size, kUntouched)};
    c.A[0] = 1;
    for (std::size_t t = 0; t < fs.size(); ++t) {
        std::vector<i64> f(size, 0);
        for (int j = 0; j <= fs[t].ey; ++j)
            for (int i = 0; i <= fs[t].ex; ++i) f[static_cast<std::size_t>(j * (dx + 1) + i)] = rng.residue(p);
        f[static_cast<std::size_t>(fs[t].ey * (dx + 1) + fs[t].ex)] = 1 + rng.residue(p - 1);  // exact degrees
        c.A = ref_bivar_mul(c.A, dx, dy, f, dx, dy, dx, dy, p);
        const std::vector<i64> e = ref_expand_y(f, dx, dy, alpha, p);
        std::copy(e.begin(), e.end(), c.block.begin() + static_cast<std::ptrdiff_t>(2 * t * size));
    }
    return c;
}

TEST(ComparePolyFactorsBivar, ProductOfExpandedFactors) {
    Rng rng;
    const std::vector<std::vector<Factor>> lists{
        {{2, 1}}, {{1, 1}, {2, 0}}, {{3, 2}, {0, 1}, {1, 1}}, {{0, 0}, {4, 3}}, {{1, 0}, {1, 0}, {1, 0}, {1, 2}}};
    for (i64 p : prime_classes())
        for (const auto& fs : lists)
            for (auto [dx, dy] : {std::pair{6, 4}, std::pair{40, 5}}) {
                const i64 alpha = rng.residue(p);
                SCOPED_TRACE(testing::Message() << "p=" << p << " k=" << fs.size() << " dx=" << dx << " alpha=" << alpha);
                Case c = make_case(rng, fs, dx, dy, alpha, p);
                const Case orig = c;
                const int k = static_cast<int>(fs.size());
                EXPECT_EQ(ComparePolyFactorsBivar(c.A.data(), c.block.data(), dx, dy, k, static_cast<u64>(alpha), static_cast<u64>(p)), 0);
                // One coefficient off, anywhere in the box.
                std::vector<i64> B = c.A;
                const std::size_t at = rng.below(B.size());
                B[at] = (B[at] + 1) % p;
                EXPECT_EQ(ComparePolyFactorsBivar(B.data(), c.block.data(), dx, dy, k, static_cast<u64>(alpha), static_cast<u64>(p)), 1);
                // A different point of expansion gives a different product (unless it is the same point).
                if (p > 2) {
                    EXPECT_EQ(ComparePolyFactorsBivar(c.A.data(), c.block.data(), dx, dy, k, static_cast<u64>((alpha + 1) % p),
                                                      static_cast<u64>(p)),
                              fs.size() == 1 && fs[0].ey == 0 ? 0 : 1);
                }
                EXPECT_EQ(c.A, orig.A);
                EXPECT_EQ(c.block, orig.block);
            }
}

TEST(ComparePolyFactorsBivar, ZeroFactorsOversizedProductsAndEmptyLists) {
    const i64 p = 101;
    Rng rng;
    Case c = make_case(rng, {{2, 2}, {2, 2}}, 3, 3, 7, p);  // product of degree (4, 4): past the box
    EXPECT_EQ(ComparePolyFactorsBivar(c.A.data(), c.block.data(), 3, 3, 2, 7, p), 1);
    // A zero factor makes the product zero, whatever the others are.
    const std::size_t size = 16;
    std::fill(c.block.begin() + 2 * size, c.block.begin() + 3 * size, 0);
    std::vector<i64> zero(size, 0);
    EXPECT_EQ(ComparePolyFactorsBivar(zero.data(), c.block.data(), 3, 3, 2, 7, p), 0);
    EXPECT_EQ(ComparePolyFactorsBivar(c.A.data(), c.block.data(), 3, 3, 2, 7, p), c.A == zero ? 0 : 1);
    // No factors: the product is 1.
    std::vector<i64> one(size, 0);
    one[0] = 1;
    EXPECT_EQ(ComparePolyFactorsBivar(one.data(), c.block.data(), 3, 3, 0, 7, p), 0);
    EXPECT_EQ(ComparePolyFactorsBivar(zero.data(), c.block.data(), 3, 3, 0, 7, p), 1);
    // An empty box holds only the zero polynomial.
    EXPECT_EQ(ComparePolyFactorsBivar(zero.data(), c.block.data(), -1, 3, 2, 7, p), 0);
}

std::string lines(const std::vector<std::tuple<i64, i64, i64, i64>>& v) {
    std::string s;
    for (auto [d, lc, l, c] : v)
        s += "dfx = " + std::to_string(d) + ", LCF = " + std::to_string(lc) + "\nLCF0 = " + std::to_string(l) + "\nc=" +
             std::to_string(c) + "\n";
    return s;
}

TEST(ScaleFactors, PrintsThreeLinesPerFactorAndScales) {
    const i64 p = 101;
    // Two factors, bounds dfx = 2, n = 1; factor 0 row 0 = [1, 4, 0] (degree 1), factor 1 row 0 = [3, 0, 5].
    std::vector<i64> F{1, 4, 0, 2, 2, 2, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched,
                       3, 0, 5, 7, 0, 1, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};
    const std::vector<i64> L{9, 8, 0, 0, 0, 0, 10, 0};  // stride dL + 1 = 4
    const i64 c0 = 8 * 76 % p;                          // 8 / 4, 4^-1 = 76 mod 101
    const i64 c1 = 10 * 81 % p;                         // 10 / 5, 5^-1 = 81
    std::vector<i64> out;
    const ChildResult r = run_in_child([&] {
        scalefactors(F.data(), L.data(), 2, 3, 2, 1, p);
        std::fflush(stdout);
        std::vector<i64> G = F;
        // report the scaled block through stdout after the lines
        for (i64 x : G) std::printf(" %lld", static_cast<long long>(x));
    });
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    const std::string expected = lines({{1, 4, 8, c0}, {2, 5, 10, c1}});
    ASSERT_EQ(r.out.substr(0, expected.size()), expected);
    std::string rest = r.out.substr(expected.size());
    std::vector<i64> scaled;
    for (std::size_t pos = 0; pos < rest.size();) {
        std::size_t next;
        scaled.push_back(std::stoll(rest.substr(pos), &next));
        pos += next;
    }
    std::vector<i64> want = F;
    for (int i = 0; i < 6; ++i) want[i] = want[i] * c0 % p, want[12 + i] = want[12 + i] * c1 % p;
    EXPECT_EQ(scaled, want);
    EXPECT_EQ(want[1], 8);   // leading coefficient at y = 0 is the target
    EXPECT_EQ(want[14], 10);
}

TEST(ScaleFactors, TargetAlreadyMetAndNoFactors) {
    const i64 p = kP63;
    std::vector<i64> F{3, p - 2, 1, 2, 0, 0, 0, 0};  // dfx = 1, n = 1, one factor
    const std::vector<i64> L{0, p - 2};
    const std::vector<i64> before = F;
    const ChildResult r = run_in_child([&] {
        scalefactors(F.data(), L.data(), 1, 1, 1, 1, static_cast<u64>(p));
        std::printf("%s", F == before ? "same" : "changed");
    });
    EXPECT_EQ(r.out, lines({{1, p - 2, p - 2, 1}}) + "same");  // 64-bit numbers printed in full
    EXPECT_EQ(run_in_child([&] { scalefactors(F.data(), L.data(), 0, 1, 1, 1, static_cast<u64>(p)); }).out, "");
}

}  // namespace
