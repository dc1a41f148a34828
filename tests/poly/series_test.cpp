// Truncated products and power series against slow exact references on random inputs at the
// extreme primes: the low and middle products against the full product (and the cyclic road of
// the middle product at short lengths), inv*f = 1, sqrt^2 = f with the smaller root, log by
// f*g' = f', exp by g' = f'*g, exp(log f) = f, powers against repeated low products; around the
// recurrences' crossover and with the kept transforms forced at every size; inputs outside
// [0, p), aliased outputs, and every stop's line in a child process.
#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdint>
#include <functional>
#include <string>

#include "field/modulus.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/newton_transform_min.hpp"
#include "poly/series.hpp"
#include "poly/truncated_product.hpp"
#include "support/child.hpp"
#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

const i64 kPrimes[] = {2, 3, kP31, kP50Down, kP63};
const int kLengths[] = {1, 2, 3, 5, 16, 31, 32, 33, 34, 63, 64, 65, 100, 129, 300, 700, 1600};

// a mod x^n, padded with zeros to n coefficients.
Poly cut(const Poly& a, int n) {
    Poly r(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n && i < static_cast<int>(a.size()); ++i) r[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)];
    return r;
}
Poly low(const Poly& a, const Poly& b, int n, i64 p) { return cut(ref_mul(a, b, p), n); }
Poly window(const Poly& a, const Poly& b, int lo, int n, i64 p) {
    const Poly c = ref_mul(a, b, p);
    Poly r(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        if (lo + i < static_cast<int>(c.size())) r[static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(lo + i)];
    return r;
}
Poly derivative(const Poly& a, i64 p) {
    Poly r;
    for (std::size_t i = 1; i < a.size(); ++i) r.push_back(ref_mulmod(static_cast<u64>(a[i]), i % static_cast<u64>(p), p));
    return r;
}
Poly one(int n) {
    Poly r(static_cast<std::size_t>(n), 0);
    if (n > 0) r[0] = 1;
    return r;
}
int degree_of(const Poly& a) { return exact_deg(a); }

// The same residues written outside [0, p): x - p, and x + p where that fits a word.
Poly off_range(Poly a, i64 p) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        const i64 x = a[i];
        if (i % 3 == 0) a[i] = x - p;
        if (i % 3 == 1 && x <= INT64_MAX - p) a[i] = x + p;
    }
    return a;
}

// The products of the Newton forms by kept transforms from every size on (true), or by the
// product chooser (false).
struct KeptTransforms {
    explicit KeptTransforms(bool on) { zp::detail::newton_transform_override = on ? 1 : zp::tuning::kNever; }
    ~KeptTransforms() { zp::detail::newton_transform_override = 0; }
};

TEST(TruncatedProduct, LowAndMiddleAgainstTheFullProduct) {
    Rng rng;
    for (i64 p : kPrimes) {
        for (auto [da, db] : std::vector<std::pair<int, int>>{{0, 0}, {5, 3}, {40, 40}, {100, 7}, {300, 260}, {1200, 900}}) {
            const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
            for (int n : {0, 1, 7, db + 1, da + 1, da + db, da + db + 1, da + db + 5}) {
                Poly c(static_cast<std::size_t>(n) + 1, -7);
                const int r = polmullow64s(a.data(), b.data(), c.data(), da, db, n, static_cast<u64>(p));
                c.resize(static_cast<std::size_t>(n));
                ASSERT_EQ(c, low(a, b, n, p)) << "p=" << p << " da=" << da << " db=" << db << " n=" << n;
                EXPECT_EQ(r, degree_of(c));
                for (int lo : {0, 1, db, da, (da + db) / 2, da + db, da + db + 3}) {
                    Poly m(static_cast<std::size_t>(n), -7);
                    const int rm = polmulmid64s(a.data(), b.data(), m.data(), da, db, lo, n, static_cast<u64>(p));
                    ASSERT_EQ(m, window(a, b, lo, n, p)) << "p=" << p << " da=" << da << " db=" << db << " lo=" << lo << " n=" << n;
                    EXPECT_EQ(rm, degree_of(m));
                }
            }
        }
    }
}

// The middle road itself (one cyclic product of the cut factors) at every short shape, where
// the chooser would take it only from its transform length on.
TEST(TruncatedProduct, CyclicWindowAtShortLengths) {
    zp::detail::TransformedOperand probe;
    const i64 unit = 1;
    if (!probe.init(&unit, 1, 8, 1, zp::make_modulus(kP31))) GTEST_SKIP() << "no transforms here";
    Rng rng;
    for (i64 p : kPrimes) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (auto [k, m] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {5, 3}, {17, 16}, {64, 64}, {100, 37}, {513, 300}}) {
            const Poly a = random_poly(rng, k + m - 2, p), b = random_poly(rng, m - 1, p);
            Poly c(static_cast<std::size_t>(k));
            ASSERT_TRUE(zp::detail::window_cyclic(a.data(), k + m - 1, b.data(), m, m - 1, k, c.data(), M));
            EXPECT_EQ(c, window(a, b, m - 1, k, p)) << "p=" << p << " k=" << k << " m=" << m;
        }
    }
}

TEST(TruncatedProduct, AliasingAndReduction) {
    Rng rng;
    for (i64 p : kPrimes) {
        const int da = 150, db = 90, n = 120, lo = 60;
        const Poly a = random_poly(rng, da, p), b = random_poly(rng, db, p);
        Poly c = a;
        polmullow64s(c.data(), b.data(), c.data(), da, db, n, static_cast<u64>(p));
        EXPECT_EQ(cut(c, n), low(a, b, n, p)) << p;
        c = b;
        c.resize(200);
        polmulmid64s(a.data(), c.data(), c.data(), da, db, lo, n, static_cast<u64>(p));
        EXPECT_EQ(cut(c, n), window(a, b, lo, n, p)) << p;
        c = a;
        polmulmid64s(c.data(), c.data(), c.data(), da, da, lo, n, static_cast<u64>(p));
        EXPECT_EQ(cut(c, n), window(a, a, lo, n, p)) << p;
        // coefficients outside [0, p): the residues meant
        Poly wa = off_range(a, p), wb = off_range(b, p);
        Poly w(static_cast<std::size_t>(n));
        polmulmid64s(wa.data(), wb.data(), w.data(), da, db, lo, n, static_cast<u64>(p));
        EXPECT_EQ(w, window(a, b, lo, n, p)) << p;
    }
}

// The series of each kind at each length and prime, through the exported routines, with the
// kept transforms forced from every size on and set aside.
class Series : public testing::TestWithParam<bool> {};
INSTANTIATE_TEST_SUITE_P(Kept, Series, testing::Bool());

TEST_P(Series, InverseTimesFIsOne) {
    KeptTransforms kept(GetParam());
    Rng rng;
    for (i64 p : kPrimes)
        for (int n : kLengths) {
            Poly f = random_poly(rng, n + 3, p);  // longer than n: the rest is not read
            if (f[0] == 0) f[0] = 1;
            Poly g(static_cast<std::size_t>(n));
            const int r = polinvseries64s(f.data(), g.data(), n + 3, n, static_cast<u64>(p));
            ASSERT_EQ(low(cut(f, n), g, n, p), one(n)) << "p=" << p << " n=" << n;
            EXPECT_EQ(r, degree_of(g));
        }
}

TEST_P(Series, SquareRootSquaredIsF) {
    KeptTransforms kept(GetParam());
    Rng rng;
    for (i64 p : {i64{3}, i64{7}, kP31, kP50Down, kP63})
        for (int n : kLengths) {
            const Poly s0 = random_poly(rng, n - 1, p);
            Poly f = low(s0, s0, n, p);  // a square, possibly with a zero root: retry
            if (f[0] == 0) {
                Poly t = s0;
                t[0] = 1;
                f = low(t, t, n, p);
            }
            Poly s(static_cast<std::size_t>(n));
            polsqrtseries64s(f.data(), s.data(), n - 1, n, static_cast<u64>(p));
            ASSERT_EQ(low(s, s, n, p), f) << "p=" << p << " n=" << n;
            EXPECT_LE(s[0], p - s[0]) << "the smaller root";
        }
}

TEST_P(Series, LogarithmAndExponential) {
    KeptTransforms kept(GetParam());
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, i64{1009}, kP31, kP50Down, kP63})
        for (int n : kLengths) {
            if (n > p) continue;
            Poly f = random_poly(rng, n - 1, p);
            f[0] = 1;
            Poly g(static_cast<std::size_t>(n)), e(static_cast<std::size_t>(n));
            polexpseries64s(nullptr, e.data(), -1, n, static_cast<u64>(p));
            ASSERT_EQ(e, one(n));
            pollogseries64s(f.data(), g.data(), n - 1, n, static_cast<u64>(p));
            ASSERT_EQ(g[0], 0);
            // f*g' = f' mod x^(n-1), which fixes g with g[0] = 0 for n <= p
            ASSERT_EQ(low(f, derivative(g, p), n - 1, p), cut(derivative(f, p), n - 1)) << "p=" << p << " n=" << n;
            polexpseries64s(g.data(), e.data(), n - 1, n, static_cast<u64>(p));
            ASSERT_EQ(e, f) << "exp(log f), p=" << p << " n=" << n;
            // exp of a random series: g' = g*f' mod x^(n-1)
            Poly h = random_poly(rng, n - 1, p);
            h[0] = 0;
            polexpseries64s(h.data(), e.data(), n - 1, n, static_cast<u64>(p));
            ASSERT_EQ(e[0], 1);
            ASSERT_EQ(low(e, derivative(h, p), n - 1, p), cut(derivative(e, p), n - 1)) << "p=" << p << " n=" << n;
        }
    // n = p, the longest precision: every inverse 1..p-1 taken
    const i64 p = 1009;
    Poly f = random_poly(rng, 1008, p);
    f[0] = 1;
    Poly g(1009), e(1009);
    pollogseries64s(f.data(), g.data(), 1008, 1009, p);
    polexpseries64s(g.data(), e.data(), 1008, 1009, p);
    EXPECT_EQ(e, f);
}

// f^e mod x^n by squarings and products of the slow reference.
Poly slow_pow(const Poly& f, u64 e, int n, i64 p) {
    Poly r = one(n), b = cut(f, n);
    for (; e != 0; e >>= 1) {
        if (e & 1) r = low(r, b, n, p);
        b = low(b, b, n, p);
    }
    return r;
}

TEST_P(Series, PowersAgainstRepeatedProducts) {
    KeptTransforms kept(GetParam());
    Rng rng;
    for (i64 p : {i64{2}, i64{3}, i64{1009}, kP31, kP50Down, kP63})
        for (int n : {1, 2, 7, 20, 33, 64, 129, 300})
            for (u64 e : {u64{0}, u64{1}, u64{2}, u64{5}, u64{37}, u64{1000}, u64{1} << 40 | 3, static_cast<u64>(p) - 1,
                          static_cast<u64>(p), static_cast<u64>(p) + 1, ~u64{0}}) {
                for (int v : {0, 1, 3}) {  // the valuation of f
                    Poly f = random_poly(rng, n + 1, p);
                    for (int i = 0; i < v && i < static_cast<int>(f.size()); ++i) f[static_cast<std::size_t>(i)] = 0;
                    if (v < static_cast<int>(f.size()) && f[static_cast<std::size_t>(v)] == 0) f[static_cast<std::size_t>(v)] = 1;
                    Poly g(static_cast<std::size_t>(n));
                    const int r = polpowtrunc64s(f.data(), g.data(), n + 1, e, n, static_cast<u64>(p));
                    ASSERT_EQ(g, slow_pow(f, e, n, p)) << "p=" << p << " n=" << n << " e=" << e << " v=" << v;
                    EXPECT_EQ(r, degree_of(g));
                }
            }
}

TEST(SeriesInput, AliasingReductionAndShortInputs) {
    Rng rng;
    for (i64 p : {kP31, kP63}) {
        const int n = 90;
        Poly f = random_poly(rng, n - 1, p);
        f[0] = 1;
        const auto check = [&](int (*fn)(const int64_t*, int64_t*, int, int, uint64_t), const Poly& x, const char* name) {
            Poly want(static_cast<std::size_t>(n)), g = x, w = off_range(x, p);
            fn(x.data(), want.data(), deg(x), n, static_cast<u64>(p));
            g.resize(static_cast<std::size_t>(n) > x.size() ? static_cast<std::size_t>(n) : x.size());
            fn(g.data(), g.data(), deg(x), n, static_cast<u64>(p));  // G = F
            EXPECT_EQ(cut(g, n), want) << name << " aliased, p=" << p;
            Poly r(static_cast<std::size_t>(n));
            fn(w.data(), r.data(), deg(w), n, static_cast<u64>(p));
            EXPECT_EQ(r, want) << name << " reduced, p=" << p;
        };
        check(polinvseries64s, f, "inv");
        check(polsqrtseries64s, f, "sqrt");
        check(pollogseries64s, f, "log");
        Poly h = f;
        h[0] = 0;
        check(polexpseries64s, h, "exp");
        // a short F (degree below n - 1) is the series padded with zeros
        Poly g(static_cast<std::size_t>(n));
        const Poly s = {1, 1};
        polinvseries64s(s.data(), g.data(), 1, n, static_cast<u64>(p));
        for (int i = 0; i < n; ++i) EXPECT_EQ(g[static_cast<std::size_t>(i)], i % 2 == 0 ? 1 : p - 1);
        Poly pw = f;
        pw.resize(n);
        polpowtrunc64s(pw.data(), pw.data(), n - 1, 77, n, static_cast<u64>(p));
        EXPECT_EQ(pw, slow_pow(f, 77, n, p));
        EXPECT_EQ(polpowtrunc64s(nullptr, g.data(), -1, 0, n, static_cast<u64>(p)), 0);  // 0^0 = 1
        EXPECT_EQ(g, one(n));
        EXPECT_EQ(polpowtrunc64s(nullptr, g.data(), -1, 3, n, static_cast<u64>(p)), -1);
    }
    int64_t untouched = 5;
    EXPECT_EQ(polinvseries64s(nullptr, &untouched, -1, 0, kP31), -1);  // n = 0 reads and writes nothing
    EXPECT_EQ(untouched, 5);
}

struct Stop {
    const char* what;
    std::function<void()> call;
    const char* line;
};

TEST(SeriesStops, OneLineEach) {
    static const int64_t kOne[] = {1, 5, 7}, kZero[] = {0, 5, 7}, kTwo[] = {3, 5, 7}, kBig[] = {static_cast<int64_t>(kP31), 1};
    static int64_t out[8];
    const u64 q = kP31;
    const std::vector<Stop> stops = {
        {"prime", [] { polmullow64s(kOne, kOne, out, 2, 2, 3, 1); }, "p must satisfy 2 <= p < 2^63"},
        {"mullow n", [&] { polmullow64s(kOne, kOne, out, 2, 2, -1, q); }, "n must be non-negative"},
        {"mulmid lo", [&] { polmulmid64s(kOne, kOne, out, 2, 2, -1, -1, q); }, "lo must be non-negative"},
        {"mulmid n", [&] { polmulmid64s(kOne, kOne, out, 2, 2, 1, -2, q); }, "n must be non-negative"},
        {"inv n", [&] { polinvseries64s(kOne, out, 2, -1, q); }, "n must be non-negative"},
        {"inv f0", [&] { polinvseries64s(kZero, out, 2, 3, q); }, "f[0] must be non-zero"},
        {"inv f0 = p", [&] { polinvseries64s(kBig, out, 1, 2, q); }, "f[0] must be non-zero"},
        {"inv zero series", [&] { polinvseries64s(nullptr, out, -1, 1, q); }, "f[0] must be non-zero"},
        {"sqrt n", [&] { polsqrtseries64s(kOne, out, 2, -3, q); }, "n must be non-negative"},
        {"sqrt p = 2", [] { polsqrtseries64s(kOne, out, 2, 3, 2); }, "p must be odd"},
        {"sqrt f0 zero", [&] { polsqrtseries64s(kZero, out, 2, 3, q); }, "f[0] must be a non-zero square"},
        {"sqrt f0 non-residue", [] { polsqrtseries64s(kTwo, out, 2, 3, 7); }, "f[0] must be a non-zero square"},
        {"log n", [&] { pollogseries64s(kOne, out, 2, -1, q); }, "n must be non-negative"},
        {"log n > p", [] { pollogseries64s(kOne, out, 2, 4, 3); }, "n must not exceed p"},
        {"log f0", [&] { pollogseries64s(kTwo, out, 2, 3, q); }, "f[0] must be 1"},
        {"exp n > p", [] { polexpseries64s(kZero, out, 2, 3, 2); }, "n must not exceed p"},
        {"exp f0", [&] { polexpseries64s(kOne, out, 2, 3, q); }, "f[0] must be 0"},
        {"pow n", [&] { polpowtrunc64s(kOne, out, 2, 3, -1, q); }, "n must be non-negative"},
    };
    for (const Stop& s : stops) {
        const ChildResult r = run_in_child(s.call, 20);
        EXPECT_TRUE(r.exited) << s.what << ": signal " << r.status << (r.status == SIGALRM ? " (time limit)" : "");
        EXPECT_EQ(r.status, 1) << s.what;
        EXPECT_EQ(r.out, std::string(s.line) + "\n") << s.what;
    }
}

}  // namespace
