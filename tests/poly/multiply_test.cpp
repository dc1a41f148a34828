// Products, squares, fused products and dot products against the schoolbook reference, at every
// prime class, on random inputs and on inputs with every coefficient p - 1 (the largest sums),
// with guard words around every output and the aliasing the contracts allow.
#include <gtest/gtest.h>

#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// A guarded array of the given room holding a in its first entries (the rest at the guard fill).
void load(Guarded& g, const Poly& a) {
    // Copies from index 0 and needs room for a.size() entries in g. Entries past a keep the guard
    // fill, so in the aliased calls the routine finds non-coefficients above its factor and must
    // overwrite them, not read them.
    for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
}

// Degree -1 stands for the zero polynomial, which has no coefficients, so it gets room 0. The cast
// comes before the + 1, so the addition is done in size_t.
std::size_t room(int d) { return d < 0 ? 0 : static_cast<std::size_t>(d) + 1; }

// The values a test runs through for one shape: random residues, all p - 1, and (for large p)
// residues close to p.
std::vector<Poly> operands(Rng& rng, int d, i64 p) {
    // How many inputs come back depends on p alone, never on d. Callers rely on this when they
    // pair as[k], bs[k] and cs[k] by one index, even with different degrees.
    std::vector<Poly> v = {random_poly(rng, d, p), all_max(d, p)};
    if (p > 1000) {
        Poly a(room(d));
        // p > 1000 keeps this from going negative: for an offset of 999 and p = 1001 the result is
        // still 1.
        for (i64& x : a) x = p - 1 - static_cast<i64>(rng.below(1000));
        v.push_back(a);
    }
    return v;
}

using MulFn = int (*)(const int64_t*, const int64_t*, int64_t*, int, int, uint64_t);

// Pairs a routine with its name so that one loop can run both products on the same inputs and the
// trace can still tell which one failed.
struct MulRoutine {
    const char* name;
    MulFn fn;
};
const MulRoutine kProducts[] = {{"polmul64s", polmul64s}, {"polmulrec64s", polmulrec64s}};

TEST(Product, MatchesSchoolbook) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (auto [da, db] : test_degree_pairs()) {
            const std::vector<Poly> as = operands(rng, da, p), bs = operands(rng, db, p);
            for (std::size_t k = 0; k < as.size(); ++k) {
                // Equal k pairs all p - 1 with all p - 1. Each term is then (p - 1)^2, which is 1
                // modulo p, so a coefficient equals its number of terms: for p = 7 and two linear
                // factors the middle sum is 36 + 36 = 72, which reduces to 2.
                const Poly &a = as[k], &b = bs[k];
                const Poly want = ref_mul(a, b, p);
                for (const MulRoutine& r : kProducts) {
                    SCOPED_TRACE(testing::Message() << r.name << " p=" << p << " dA=" << da << " dB=" << db << " input " << k);
                    // The reference is empty when a factor is zero. At least one entry is kept so
                    // that c[0] exists for the check that nothing was written.
                    Guarded c(std::max<std::size_t>(want.size(), 1));
                    const int got = r.fn(a.data(), b.data(), c.data(), da, db, P);
                    if (da < 0 || db < 0) {
                        EXPECT_EQ(got, -1);
                        EXPECT_EQ(c[0], Guarded::kGuard);  // nothing written
                    } else {
                        // Holds for non-zero leading coefficients: p is prime, so their product
                        // cannot vanish modulo p.
                        EXPECT_EQ(got, da + db);
                        ASSERT_EQ(c.values(), want);
                    }
                }
            }
        }
    }
}

// The top-down order lets the product overwrite its factors: C = A, C = B and C = A = B.
TEST(Product, InPlaceOverFactors) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (auto [da, db] : test_degree_pairs()) {
            if (da < 0 || db < 0) continue;
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly ab = ref_mul(a, b, p), aa = ref_mul(a, a, p);
            for (const MulRoutine& r : kProducts) {
                SCOPED_TRACE(testing::Message() << r.name << " p=" << p << " dA=" << da << " dB=" << db);
                // Each call destroys the factor it writes over, so every aliasing gets its own
                // array, sized for the product and not for the factor loaded into it.
                Guarded ca(room(da + db)), cb(room(da + db)), caa(room(2 * da));
                load(ca, a);
                load(cb, b);
                load(caa, a);
                EXPECT_EQ(r.fn(ca.data(), b.data(), ca.data(), da, db, P), da + db);
                EXPECT_EQ(ca.values(), ab) << "C = A";
                EXPECT_EQ(r.fn(a.data(), cb.data(), cb.data(), da, db, P), da + db);
                EXPECT_EQ(cb.values(), ab) << "C = B";
                EXPECT_EQ(r.fn(caa.data(), caa.data(), caa.data(), da, da, P), 2 * da);
                EXPECT_EQ(caa.values(), aa) << "C = A = B";
            }
        }
    }
}

// A leading coefficient that is zero on input gives zero leading product coefficients, and the
// degree scan finds the exact degree.
TEST(Product, DegreeScanOfInexactFactor) {
    for (i64 p : prime_classes()) {
        // The call passes degree 3 although A is 1 + 2x. For p = 7 the product is {3, 5, 5, 0, 0},
        // so all five entries must be written while the returned degree is 2. The expected degree
        // comes from the reference because a small p can cancel more: 2(p - 1) is zero modulo 2.
        const Poly a = {1, 2, 0, 0}, b = {3, p - 1};
        Guarded c(5);
        EXPECT_EQ(polmul64s(a.data(), b.data(), c.data(), 3, 1, static_cast<u64>(p)), exact_deg(ref_mul(a, b, p)));
        EXPECT_EQ(c.values(), ref_mul(a, b, p));
    }
}

TEST(Square, EqualsProductWithItself) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (int d : test_degrees()) {
            const std::vector<Poly> as = operands(rng, d, p);
            for (std::size_t k = 0; k < as.size(); ++k) {
                SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d << " input " << k);
                const Poly& a = as[k];
                const Poly want = ref_mul(a, a, p);
                Guarded b(std::max<std::size_t>(want.size(), 1));
                const int got = polsqr64s(a.data(), b.data(), d, P);
                if (d < 0) {
                    // The square hands a negative degree back as it was passed, and leaves the
                    // output alone.
                    EXPECT_EQ(got, d);
                    EXPECT_EQ(b[0], Guarded::kGuard);
                    continue;
                }
                EXPECT_EQ(got, 2 * d);
                ASSERT_EQ(b.values(), want);
                // A fresh array is needed because b already holds the finished square. Negative
                // degrees have left the loop by now, so there are 2d + 1 entries, at least one.
                Guarded in_place(want.size());  // B = A
                load(in_place, a);
                EXPECT_EQ(polsqr64s(in_place.data(), in_place.data(), d, P), 2 * d);
                ASSERT_EQ(in_place.values(), want) << "B = A";
            }
        }
    }
}

TEST(FusedProduct, AddsTheProductIntoC) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (auto [da, db] : test_degree_pairs()) {
            // A zero factor makes the whole product zero, whatever the other degree is. Plain
            // addition would give 4 for degrees -1 and 5.
            const int dp = da < 0 || db < 0 ? -1 : da + db;
            // Covers C as zero, constant, one degree short of the product, level with it, and
            // longer. When dp is -1, dp - 1 is -2, which the next line drops.
            for (int dc : {-1, 0, dp - 1, dp, dp + 5}) {
                if (dc < -1) continue;
                const std::vector<Poly> as = operands(rng, da, p), bs = operands(rng, db, p), cs = operands(rng, dc, p);
                for (std::size_t k = 0; k < as.size(); ++k) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " dC=" << dc << " input " << k);
                    const Poly& c0 = cs[k];
                    Guarded c(std::max<std::size_t>({room(dc), room(dp), 1}));
                    // Above dC the array still holds the guard fill, not zeros. For dC below the
                    // product's degree, a match with the reference shows that the routine took
                    // those coefficients as zero and did not add to what was stored there.
                    load(c, c0);
                    const int got = polfma64s(as[k].data(), bs[k].data(), c.data(), da, db, dc, P);
                    if (da < 0 || db < 0) {
                        // With a zero product C stays as it is, so its own degree is returned, and
                        // the entries above it keep the guard fill.
                        EXPECT_EQ(got, dc);
                        Poly untouched = c0;
                        untouched.resize(c.size(), Guarded::kGuard);
                        EXPECT_EQ(c.values(), untouched);
                        continue;
                    }
                    const Poly want = ref_add(c0, ref_mul(as[k], bs[k], p), p);
                    ASSERT_EQ(c.values(), want);
                    // The top can cancel when dC equals the product's degree. With constants all p
                    // - 1 and p = 7, 6 + 6 * 6 = 42 is zero modulo 7, so the expected degree comes
                    // from the computed sum.
                    EXPECT_EQ(got, exact_deg(want));
                }
            }
        }
    }
}

// C = r - A*B with deg r < deg A*B: the top coefficients cancel and the degree scan finds deg r.
TEST(FusedProduct, CancellationLowersTheDegree) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (auto [da, db] : std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {5, 5}, {40, 33}}) {
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            const Poly ab = ref_mul(a, b, p);
            for (int dr : {-1, 0, da + db - 1}) {
                Poly r = random_poly(rng, dr, p);
                Poly c0 = ref_sub(r, ab, p);  // size da + db + 1
                Guarded c(c0.size());
                load(c, c0);
                // For p = 7, A = 2, B = 3 and r = 0, C starts as 1 and becomes 1 + 6 = 7, which is
                // zero, so the degree drops from 0 to -1.
                EXPECT_EQ(polfma64s(a.data(), b.data(), c.data(), da, db, da + db, static_cast<u64>(p)), dr) << p;
                // Cancelled coefficients must be stored as zeros up to dA + dB, so r is padded to
                // compare the whole array.
                r.resize(c0.size(), 0);
                EXPECT_EQ(c.values(), r);
            }
        }
    }
}

TEST(DotProduct, MatchesReference) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 101, 1001}) {
            // Degree n - 1 gives exactly n entries, and none for n = 0.
            const std::vector<Poly> as = operands(rng, n - 1, p), bs = operands(rng, n - 1, p);
            for (std::size_t k = 0; k < as.size(); ++k) {
                std::vector<std::pair<i64, i64>> terms;
                for (int i = 0; i < n; ++i) terms.emplace_back(as[k][static_cast<std::size_t>(i)], bs[k][static_cast<std::size_t>(i)]);
                EXPECT_EQ(dotprod64s(as[k].data(), bs[k].data(), n, static_cast<u64>(p)), static_cast<u64>(ref_sum_mod(terms, p)))
                    << "p=" << p << " n=" << n << " input " << k;
            }
        }
        // A negative length counts as an empty sum, and the null pointers show that nothing is
        // read before that is decided.
        EXPECT_EQ(dotprod64s(nullptr, nullptr, -3, static_cast<u64>(p)), 0u);
    }
}

TEST(LinearFactor, MultiplyByXPlusA) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const Reciprocal R = recip1(P);
        for (int d : test_degrees()) {
            for (const Poly& a : operands(rng, d, p)) {
                const i64 s = rng.residue(p);
                SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d << " a=" << s);
                // The product has one coefficient more than A, so a zero A still gets one entry.
                // Unlike the general products, this routine writes a zero there.
                Guarded g(room(d) + 1);
                load(g, a);
                polmul164s(g.data(), d, static_cast<u64>(s), P, R);
                if (d < 0) {
                    EXPECT_EQ(g[0], 0);
                    continue;
                }
                ASSERT_EQ(g.values(), ref_mul(a, Poly{s, 1 % p}, p));
            }
        }
    }
    const i64 p = 7;
    // The -9 sits in the slot the product grows into. It must be overwritten without being read: 1
    // * (x + 2) is {2, 1}.
    int64_t one[2] = {1, -9};
    polmul164s(one, 0, 2, p, recip1(p));
    EXPECT_EQ(one[0], 2);
    EXPECT_EQ(one[1], 1);
}

TEST(LinearFactor, DivideByXMinusA) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        const Reciprocal R = recip1(P);
        for (int d : test_degrees()) {
            if (d < 0) continue;
            for (const Poly& a : operands(rng, d, p)) {
                const i64 s = rng.residue(p);
                SCOPED_TRACE(testing::Message() << "p=" << p << " d=" << d << " a=" << s);
                // The reference needs the divisor x - s with residues as coefficients, so -s
                // becomes p - s. Zero is kept apart because p itself is not a residue.
                const auto [q, r] = ref_divrem(a, Poly{s == 0 ? 0 : p - s, 1 % p}, p);
                Guarded out(room(d));
                EXPECT_EQ(poldiv164s(a.data(), d, static_cast<u64>(s), out.data(), P, R), static_cast<u64>(r[0]));
                // The quotient has only d coefficients while the output has d + 1 entries. The
                // remainder, which equals A(s), is returned and not stored.
                Poly want = q;
                want.push_back(a.back());  // Q[d] keeps A[d]
                ASSERT_EQ(out.values(), want);
                Guarded in_place(room(d));  // Q = A
                load(in_place, a);
                EXPECT_EQ(poldiv164s(in_place.data(), d, static_cast<u64>(s), in_place.data(), P, R), static_cast<u64>(r[0]));
                ASSERT_EQ(in_place.values(), want);
                // Dividing (x + s)*A by x - (p - s) gives A back with remainder 0.
                Guarded prod(room(d) + 1);
                load(prod, a);
                polmul164s(prod.data(), d, static_cast<u64>(s), P, R);
                Guarded back(room(d) + 1);
                // The multiplication takes s for x + s but the division takes s for x - s, so the
                // root is negated to undo it. The dividend's degree is now d + 1.
                EXPECT_EQ(poldiv164s(prod.data(), d + 1, static_cast<u64>(s == 0 ? 0 : p - s), back.data(), P, R), 0u);
                Poly round = back.values();
                // The last entry is the product's leading coefficient kept in the top slot, not
                // part of the quotient.
                round.pop_back();
                EXPECT_EQ(round, a);
            }
        }
    }
}

TEST(LinearFactor, WorkedExamples) {
    const i64 p = 1000003;
    const Reciprocal R = recip1(p);
    const int64_t a[3] = {p - 1, 0, 1};  // x^2 - 1
    int64_t q[3];
    EXPECT_EQ(poldiv164s(a, 2, 1, q, p, R), 0u);
    EXPECT_EQ(std::vector<int64_t>(q, q + 3), (std::vector<int64_t>{1, 1, 1}));
    // Working down from the top: 1, then 0 + 2 * 1 = 2, then the remainder -1 + 2 * 2 = 3. The
    // quotient is x + 2, and the third entry is the dividend's leading 1.
    EXPECT_EQ(poldiv164s(a, 2, 2, q, p, R), 3u);
    EXPECT_EQ(std::vector<int64_t>(q, q + 3), (std::vector<int64_t>{2, 1, 1}));
    int64_t c[1] = {42}, c0[1];
    EXPECT_EQ(poldiv164s(c, 0, 5, c0, p, R), 42u);  // the quotient of a constant is zero
    EXPECT_EQ(c0[0], 42);
}

}  // namespace
