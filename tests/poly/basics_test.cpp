// Degree scan, copy, reversal, evaluation, printing, derivative, scaling and making monic.
#include <gtest/gtest.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// Copies a to the front of g, which must hold at least a.size() words. Words past that keep their
// fill, and an empty a writes nothing.
void load(Guarded& g, const Poly& a) {
    for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
}

TEST(Basics, DegreeScan) {
    // The second argument of poldeg64s is the index where the downward scan starts. In mixed, a
    // scan from 3 passes the zero there and stops at the 7 (index 2), while one from 1 passes a
    // zero and ends at the 4 (index 0).
    const int64_t zeros[3] = {0, 0, 0}, mixed[4] = {4, 0, 7, 0};
    EXPECT_EQ(poldeg64s(zeros, 2), -1);
    EXPECT_EQ(poldeg64s(nullptr, -1), -1);  // nothing read
    EXPECT_EQ(poldeg64s(mixed, 3), 2);
    EXPECT_EQ(poldeg64s(mixed, 1), 0);
    EXPECT_EQ(poldeg64s(mixed, 0), 0);
}

TEST(Basics, CopyUpwardAndDownOverlap) {
    // The fill of 9 marks words the copy must leave alone: all four for degree -1, the last one
    // for degree 2, which copies three coefficients.
    Guarded dst(4, 9);
    const int64_t src[4] = {1, 2, 3, 4};
    polcopy64s(src, -1, dst.data());
    EXPECT_EQ(dst.values(), (Poly{9, 9, 9, 9}));
    polcopy64s(src, 2, dst.data());
    EXPECT_EQ(dst.values(), (Poly{1, 2, 3, 9}));
    int64_t v[5] = {1, 2, 3, 4, 5};
    polcopy64s(v, 4, v);  // onto itself
    EXPECT_EQ(Poly(v, v + 5), (Poly{1, 2, 3, 4, 5}));
    // Source and target overlap, so the words have to move in ascending order or through a buffer.
    // A descending word by word copy would spread the 5 over the whole array.
    polcopy64s(v + 1, 3, v);  // one word down
    EXPECT_EQ(Poly(v, v + 5), (Poly{2, 3, 4, 5, 5}));
}

TEST(Basics, Reverse) {
    // Degrees -1 and 0 leave the array as it is. Degrees 2 and 4 have a middle coefficient that
    // stays in place, degree 3 has none.
    for (auto [d, in, out] : std::vector<std::tuple<int64_t, Poly, Poly>>{
             {-1, {7}, {7}}, {0, {7}, {7}}, {2, {1, 2, 3}, {3, 2, 1}}, {3, {1, 2, 3, 4}, {4, 3, 2, 1}}, {4, {0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}}}) {
        Guarded g(5, 0);
        load(g, in);
        polrev64s(g.data(), d);
        Poly have = g.values();
        // The guarded array has five words for every case, so the result is cut to the expected
        // length here and the remaining words are checked for zero below.
        have.resize(out.size());
        EXPECT_EQ(have, out) << d;
        for (std::size_t i = out.size(); i < 5; ++i) EXPECT_EQ(g[i], 0) << d;
    }
}

TEST(Basics, EvaluationMatchesReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (int d : test_degrees()) {
            for (const Poly& a : {random_poly(rng, d, p), all_max(d, p)}) {
                // The points include both ends of the residue range; p - 1 acts as -1 and so gives
                // the alternating sum of the coefficients.
                for (i64 x : {i64{0}, i64{1}, p - 1, rng.residue(p)}) {
                    ASSERT_EQ(poleval64s(a.data(), d, static_cast<u64>(x), P), static_cast<u64>(ref_eval(a, x, p)))
                        << "p=" << p << " d=" << d << " x=" << x;
                }
            }
        }
        const int64_t one_one[2] = {1, 1};
        // 1 + x at x = P - 1 sums to exactly P, so the result must wrap to 0 and not come back as
        // P.
        EXPECT_EQ(poleval64s(one_one, 1, P - 1, P), 0u);
        // 5 % P keeps the point a residue when P is 5 or smaller.
        EXPECT_EQ(poleval64s(nullptr, -1, 5 % P, P), 0u);
    }
    const int64_t c[1] = {5};
    EXPECT_EQ(poleval64s(c, 0, 3, 7), 5u);  // a constant as stored
}

TEST(Basics, PrintedLines) {
    struct Case {
        Poly a;
        int d;
        std::string line;
    };
    // Coefficients are listed from the constant term up but printed from the top down. Zero terms
    // are left out except the constant, which is printed even when it is 0.
    for (const Case& c : std::vector<Case>{
             {{}, -1, "0;\n"},
             {{5}, 0, "5;\n"},
             {{0}, 0, "0;\n"},
             {{0, 2, 0, 1}, 3, "1*x^3+2*x^1+0;\n"},
             {{1, 0, 3}, 2, "3*x^2+1;\n"},
             {{0, 0, 0, 1}, 3, "1*x^3+0;\n"},
             {{9223372036854775782, 1}, 1, "1*x^1+9223372036854775782;\n"},
             {{1, 2, 0}, 2, "2*x^1+1;\n"},  // a zero leading coefficient is skipped like any other
         }) {
        // The printer runs in a child process so that its output can be compared as text.
        const ChildResult r = run_in_child([&] { polprint64s(c.a.data(), c.d); });
        EXPECT_TRUE(r.exited && r.status == 0);
        EXPECT_EQ(r.out, c.line);
    }
}

TEST(Basics, DerivativeReducesTheIndex) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int d : test_degrees()) {
            const Poly a = random_poly(rng, d, p);
            Poly want;
            // The index is reduced first, so the reference multiplies two residues even when i is
            // at least p. Coefficient i of a lands at i - 1 of want.
            for (int i = 1; i <= d; ++i) want.push_back(ref_mulmod(static_cast<u64>(i % p), static_cast<u64>(a[static_cast<std::size_t>(i)]), static_cast<u64>(p)));
            SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d);
            // For d <= 0 want is empty; one word is still reserved so that the check of b[0] has
            // something to read.
            Guarded b(std::max<std::size_t>(want.size(), 1));
            const int got = poldiff64s(a.data(), d, b.data(), static_cast<u64>(p));
            // The returned degree is that of the reduced result, which can be below d - 1 because
            // i*a[i] vanishes when p divides i.
            EXPECT_EQ(got, exact_deg(want));
            if (d <= 0) {
                EXPECT_EQ(b[0], Guarded::kGuard);  // nothing written
                continue;
            }
            EXPECT_EQ(b.values(), want);
            Guarded in_place(a.size());  // B = A: A[d] stays
            load(in_place, a);
            EXPECT_EQ(poldiff64s(in_place.data(), d, in_place.data(), static_cast<u64>(p)), got);
            Poly w = want;
            w.push_back(a.back());
            EXPECT_EQ(in_place.values(), w);
        }
    }
    const int64_t x3[4] = {0, 0, 0, 1}, x4[5] = {0, 0, 0, 0, 1};
    // The fill of -1 proves that the zeros are really stored, even when the derivative is the zero
    // polynomial and the returned degree is -1.
    int64_t b[4] = {-1, -1, -1, -1};
    EXPECT_EQ(poldiff64s(x3, 3, b, 3), -1);  // 3 = 0 mod 3
    EXPECT_EQ(Poly(b, b + 3), (Poly{0, 0, 0}));
    EXPECT_EQ(poldiff64s(x4, 4, b, 3), 3);  // 4 = 1 mod 3
    EXPECT_EQ(Poly(b, b + 4), (Poly{0, 0, 0, 1}));
    Poly big(1001, 0);
    big[1000] = 1;  // 1000 = 1 mod 3, far above p
    Poly db(1000);
    EXPECT_EQ(poldiff64s(big.data(), 1000, db.data(), 3), 999);
    EXPECT_EQ(db[999], 1);
}

TEST(Basics, ScalarMultiple) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int d : {-1, 0, 1, 7, 64}) {
            const Poly a = random_poly(rng, d, p);
            for (i64 s : {i64{0}, i64{-1}, i64{1}, p - 1, rng.residue(p)}) {
                Guarded g(std::max<std::size_t>(a.size(), 1), 55);
                load(g, a);
                polscamul64s(s, g.data(), d, static_cast<u64>(p));
                Poly want = a;
                // A scalar of -1 requests negation and needs its own branch: cast to unsigned it
                // would be 2^64 - 1, which is 1 mod 7 and not 6. Zero stays 0 because p - 0 would
                // be p, which is not a residue.
                for (i64& x : want) x = s == -1 ? (x == 0 ? 0 : p - x) : ref_mulmod(static_cast<u64>(s), static_cast<u64>(x), static_cast<u64>(p));
                // With no coefficients the single reserved word must keep its fill of 55.
                if (d < 0) want = {55};
                EXPECT_EQ(g.values(), want) << "p=" << p << " d=" << d << " s=" << s;
            }
        }
    }
    int64_t v[3] = {0, 1, 6};
    polscamul64s(-1, v, 2, 7);
    EXPECT_EQ(Poly(v, v + 3), (Poly{0, 6, 1}));
}

TEST(Basics, Monic) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int d : {0, 1, 2, 9, 100}) {
            const Poly a = random_poly(rng, d, p);
            Guarded g(a.size());
            load(g, a);
            monic64s(g.data(), d, static_cast<u64>(p));
            // The inverse exists only if the last coefficient of a is nonzero mod p.
            const i64 inv = ref_inv(a.back(), p);
            Poly want = a;
            for (i64& x : want) x = ref_mulmod(static_cast<u64>(x), static_cast<u64>(inv), static_cast<u64>(p));
            EXPECT_EQ(g.values(), want) << "p=" << p << " d=" << d;
        }
    }
    // The inverse of 4 mod 7 is 2, since 4*2 = 8 = 1, so 2 + 4x becomes 4 + x.
    int64_t v[2] = {2, 4};
    monic64s(v, 1, 7);
    EXPECT_EQ(Poly(v, v + 2), (Poly{4, 1}));
    int64_t m[2] = {99, 1};  // already monic: nothing written (99 is not reduced)
    monic64s(m, 1, 7);
    EXPECT_EQ(m[0], 99);
    Guarded z(1);
    // Degree -1 has no leading coefficient to invert, so the guard word must survive.
    monic64s(z.data(), -1, 7);
    EXPECT_EQ(z[0], Guarded::kGuard);
}

}  // namespace
