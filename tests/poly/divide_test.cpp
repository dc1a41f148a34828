// Division with remainder in place (quotient in A[dB..dA], remainder in A[0..dB-1]) against
// schoolbook long division and against the identity q*b + r = a; the stop on a zero divisor;
// multiplication modulo a polynomial in its three modes.
#include <gtest/gtest.h>

#include <sys/mman.h>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

void load(Guarded& g, const Poly& a) {
    for (std::size_t i = 0; i < a.size(); ++i) g[i] = a[i];
}

std::size_t room(int d) { return d < 0 ? 0 : static_cast<std::size_t>(d) + 1; }

using DivFn = int (*)(int64_t*, const int64_t*, int, int, uint64_t);
struct DivRoutine {
    const char* name;
    DivFn fn;
};
const DivRoutine kDivisions[] = {{"poldiv64s", poldiv64s}, {"poldivrec64s", poldivrec64s}};

// Runs one division and checks the layout, the result and q*b + r = a.
void check_division(const DivRoutine& r, const Poly& a, const Poly& b, i64 p) {
    const int da = deg(a), db = deg(b);
    SCOPED_TRACE(testing::Message() << r.name << " p=" << p << " dA=" << da << " dB=" << db);
    Guarded g(std::max<std::size_t>(room(da), 1));
    load(g, a);
    const int got = r.fn(g.data(), b.data(), da, db, static_cast<u64>(p));
    if (da < db) {
        EXPECT_EQ(got, da);
        Poly untouched = a;
        untouched.resize(g.size(), Guarded::kGuard);
        EXPECT_EQ(g.values(), untouched);
        return;
    }
    const Poly out = g.values();
    const Poly rem(out.begin(), out.begin() + db), quo(out.begin() + db, out.end());
    const auto [q, rr] = ref_divrem(a, b, p);
    ASSERT_EQ(quo, q) << "quotient";
    ASSERT_EQ(rem, rr) << "remainder";
    EXPECT_EQ(got, exact_deg(rem));
    Poly qb = ref_add(ref_mul(quo, b, p), rem, p);
    qb.resize(a.size(), 0);
    EXPECT_EQ(qb, a) << "q*b + r = a";
}

TEST(Division, MatchesSchoolbookAndRecombines) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (auto [da, db] : test_degree_pairs()) {
            if (db < 0) continue;
            const std::vector<std::pair<Poly, Poly>> cases = {
                {random_poly(rng, da, p), random_poly(rng, db, p)},
                {all_max(da, p), all_max(db, p)},
                {all_max(da, p), random_poly(rng, db, p)},
            };
            for (const auto& [a, b] : cases)
                for (const DivRoutine& r : kDivisions) check_division(r, a, b, p);
        }
    }
}

// Monic divisors (the equal-degree shortcut when dA = dB), divisors with leading coefficient p - 1,
// constant divisors, and dividends whose leading coefficient is zero.
TEST(Division, SpecialDivisorsAndDividends) {
    Rng rng;
    for (i64 p : prime_classes()) {
        for (int db : {0, 1, 2, 3, 8, 64}) {
            for (int da : {db, db + 1, db + 2, 2 * db + 1, 130}) {
                Poly monic = random_poly(rng, db, p);
                monic.back() = 1;
                Poly minus_one = random_poly(rng, db, p);
                minus_one.back() = p - 1;
                Poly inexact = random_poly(rng, da, p);
                inexact.back() = 0;
                for (const DivRoutine& r : kDivisions) {
                    check_division(r, random_poly(rng, da, p), monic, p);
                    check_division(r, all_max(da, p), monic, p);
                    check_division(r, random_poly(rng, da, p), minus_one, p);
                    check_division(r, inexact, random_poly(rng, db, p), p);
                }
            }
        }
    }
}

TEST(Division, WorkedExamples) {
    for (const DivRoutine& r : kDivisions) {
        SCOPED_TRACE(r.name);
        int64_t a[3] = {2, 3, 1};  // (x + 1)(x + 2)
        const int64_t b[2] = {1, 1};
        EXPECT_EQ(r.fn(a, b, 2, 1, 7), -1);
        EXPECT_EQ(std::vector<int64_t>(a, a + 3), (std::vector<int64_t>{0, 2, 1}));
        // A constant divisor c leaves A / c in place; c = 1 leaves A as it is.
        int64_t c[3] = {1, 2, 3};
        const int64_t three[1] = {3}, one[1] = {1};
        EXPECT_EQ(r.fn(c, three, 2, 0, 7), -1);
        EXPECT_EQ(std::vector<int64_t>(c, c + 3), (std::vector<int64_t>{5, 3, 1}));
        EXPECT_EQ(r.fn(c, one, 2, 0, 7), -1);
        EXPECT_EQ(std::vector<int64_t>(c, c + 3), (std::vector<int64_t>{5, 3, 1}));
        // Monic, equal degree, exact: x^2 + 3x + 2 by itself.
        int64_t e[3] = {2, 3, 1};
        const int64_t f[3] = {2, 3, 1};
        EXPECT_EQ(r.fn(e, f, 2, 2, 7), -1);
        EXPECT_EQ(std::vector<int64_t>(e, e + 3), (std::vector<int64_t>{0, 0, 1}));
        int64_t z[1] = {9};
        EXPECT_EQ(r.fn(z, b, -1, 1, 7), -1);  // the zero dividend
        EXPECT_EQ(z[0], 9);
    }
}

// A zero divisor stops the process with one line and status 1, before the dividend is written:
// the dividend lives in memory shared with the child, so the parent sees any write.
TEST(Division, ByZeroStopsBeforeAnyWrite) {
    const std::size_t n = 8;
    auto* shared = static_cast<int64_t*>(mmap(nullptr, n * sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(shared, MAP_FAILED);
    const int64_t b[2] = {1, 1};
    for (const DivRoutine& r : kDivisions) {
        for (int da : {-1, 0, 5}) {
            for (std::size_t i = 0; i < n; ++i) shared[i] = static_cast<int64_t>(i + 1);
            const ChildResult res = run_in_child([&] { r.fn(shared, b, da, -1, 7); });
            EXPECT_TRUE(res.exited) << r.name;
            EXPECT_EQ(res.status, 1) << r.name;
            EXPECT_EQ(res.out, "division by zero\n") << r.name;
            for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(shared[i], static_cast<int64_t>(i + 1)) << r.name << " dA=" << da;
        }
    }
    munmap(shared, n * sizeof(int64_t));
}

// mulmod64s: C = A*B mod M in mode 0 (zero-padded to C[dM-1]), C + it in mode 1, C - it otherwise.
TEST(MulMod, ThreeModes) {
    Rng rng;
    for (i64 p : prime_classes()) {
        const u64 P = static_cast<u64>(p);
        for (auto [da, db, dm] : std::vector<std::tuple<int, int, int>>{
                 {-1, 3, 2}, {3, -1, 4}, {0, 0, 1}, {2, 3, 4}, {5, 5, 3}, {8, 1, 9}, {40, 37, 20}, {3, 4, 0}, {100, 90, 64}}) {
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p), m = random_poly(rng, dm, p);
            Poly rem = ref_divrem(ref_mul(a, b, p), m, p).second;  // size dm
            for (int mode : {0, 1, 2, -7}) {
                for (int dc : {-1, 0, dm - 1, dm + 3}) {
                    SCOPED_TRACE(testing::Message() << "p=" << p << " dA=" << da << " dB=" << db << " dM=" << dm << " mode=" << mode << " dC=" << dc);
                    const Poly c0 = random_poly(rng, dc, p);
                    Guarded t(static_cast<std::size_t>(std::max(0, da + db + 1)));
                    if (mode == 0) {
                        Guarded c(static_cast<std::size_t>(dm));  // C's entries on entry do not matter
                        const int got = mulmod64s(a.data(), b.data(), m.data(), da, db, dm, t.data(), c.data(), dc, mode, P);
                        EXPECT_EQ(got, exact_deg(rem));
                        EXPECT_EQ(c.values(), rem);
                        continue;
                    }
                    Guarded c(std::max(room(dc), static_cast<std::size_t>(dm)));
                    load(c, c0);
                    const int got = mulmod64s(a.data(), b.data(), m.data(), da, db, dm, t.data(), c.data(), dc, mode, P);
                    const Poly want = trimmed(mode == 1 ? ref_add(c0, rem, p) : ref_sub(c0, rem, p));
                    EXPECT_EQ(got, deg(want));
                    const Poly have = c.values();
                    EXPECT_EQ(Poly(have.begin(), have.begin() + (got + 1)), want);
                }
            }
        }
    }
}

// Factors given with zero leading coefficients: their degrees are scanned first, and T needs only
// the room of the degrees given.
TEST(MulMod, InexactFactorsAndZeroFactor) {
    const i64 p = 101;
    const int64_t a[4] = {3, 1, 0, 0}, b[3] = {5, 0, 0}, m[3] = {1, 0, 1};
    Guarded t(3 + 2 + 1), c(2);
    EXPECT_EQ(mulmod64s(a, b, m, 3, 2, 2, t.data(), c.data(), -1, 0, p), 1);
    EXPECT_EQ(c.values(), (Poly{15, 5}));
    const int64_t zero[2] = {0, 0};
    Guarded c2(2, 77);
    EXPECT_EQ(mulmod64s(a, zero, m, 3, 1, 2, t.data(), c2.data(), -1, 0, p), -1);
    EXPECT_EQ(c2.values(), (Poly{0, 0}));  // mode 0 zeroes C[0..dM-1]
    int64_t c3[2] = {4, 9};
    EXPECT_EQ(mulmod64s(a, zero, m, 3, 1, 2, t.data(), c3, 1, 1, p), 1);  // mode 1 adds nothing
    EXPECT_EQ(c3[0], 4);
    EXPECT_EQ(c3[1], 9);
    // C = 0 in a subtracting mode gets the negated remainder.
    int64_t c4[2] = {0, 0};
    EXPECT_EQ(mulmod64s(a, b, m, 1, 0, 2, t.data(), c4, -1, 5, p), 1);
    EXPECT_EQ(c4[0], p - 15);
    EXPECT_EQ(c4[1], p - 5);
}

TEST(MulMod, ZeroModulusStops) {
    const int64_t a[2] = {1, 2}, b[2] = {3, 4}, m[1] = {0};
    int64_t t[3], c[2];
    const ChildResult res = run_in_child([&] { mulmod64s(a, b, m, 1, 1, -1, t, c, -1, 0, 7); });
    EXPECT_TRUE(res.exited);
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "division by zero\n");
}

}  // namespace
