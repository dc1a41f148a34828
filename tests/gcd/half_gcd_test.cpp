// The half-gcd road of the Euclidean routines against their plain steps, called directly: the
// same results and the same final operand arrays, on remainder sequences built with prescribed
// quotient degrees (every kind of degree jump, gcds of every size, equal degrees, a constant
// operand), on both sides of the thresholds, at the extreme primes, and with failing memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gcd/gcd.hpp"
#include "gcd/gcdext.hpp"
#include "gcd/half_gcd.hpp"
#include "roots/berlekamp_massey.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

// kMin serves two purposes: shape lengths and random degrees are placed around it, and it is the
// starting degree handed to prefix_pays and euclid_prefix when they are called directly. In the
// comparisons kPlain is the reference road and kHalf the default road under test; TunedCrossover
// passes the tuned road instead.
constexpr int kMin = static_cast<int>(zp::kHalfGcdLeast);
constexpr auto kPlain = zp::EuclidRoad::plain, kHalf = zp::EuclidRoad::half_gcd;

// A remainder-sequence shape: quotient degrees (first may be 0) and the gcd's degree.
struct Shape {
    // A has degree dg plus the sum of qd, and B lies qd[0] below it. For qd = {700, 1, ..., 1}
    // with 600 ones and dg = 0, A has degree 1300 and B 600. A single entry means that the first
    // division is exact, so B is itself a gcd; a leading 0 gives equal degrees.
    std::string name;
    std::vector<int> qd;
    int dg;
};

std::vector<int> ones(int k) { return std::vector<int>(static_cast<std::size_t>(k), 1); }

std::vector<int> cat(std::vector<std::vector<int>> parts) {
    std::vector<int> r;
    for (auto& v : parts) r.insert(r.end(), v.begin(), v.end());
    return r;
}

// Draws jumps from 1 to most and cuts the last one so that the sum is exactly total, which keeps
// the degree of A predictable: total 5 with draws 3 and 3 gives {3, 2}. A total of 0 or less gives
// an empty list, and most must be at least 1.
std::vector<int> random_jumps(int total, int most, Rng& rng) {
    std::vector<int> r;
    while (total > 0) {
        int j = 1 + static_cast<int>(rng.below(static_cast<u64>(most)));
        j = std::min(j, total);
        r.push_back(j);
        total -= j;
    }
    return r;
}

// The entries with random jumps draw from rng in the order they are listed, since a braced list is
// evaluated left to right. Adding or moving such an entry therefore changes the jumps of those
// after it and the operands built later from the same generator.
std::vector<Shape> shapes(Rng& rng) {
    std::vector<int> rising, falling;
    for (int j = 1; j <= 40; ++j) rising.push_back(j);  // sum 820
    falling.assign(rising.rbegin(), rising.rend());
    return {
        {"normal", ones(1200), 0},
        {"normal at the threshold", ones(kMin), 0},
        {"normal below the threshold", ones(kMin - 1), 0},
        {"normal just above", ones(kMin + 1), 0},
        {"equal degrees first", cat({{0}, ones(900)}), 0},
        {"small jumps", random_jumps(1500, 3, rng), 0},
        {"jumps up to 60", random_jumps(1400, 60, rng), 3},
        {"jumps up to 400", random_jumps(1600, 400, rng), 0},
        {"jumps of every size rising", rising, 0},
        {"jumps of every size falling", falling, 1},
        {"a jump across the middle", cat({ones(480), {45}, ones(480)}), 0},
        {"a jump across three quarters", cat({ones(240), {30}, ones(730)}), 0},
        {"a jump across the base case", cat({ones(900), {100}, ones(100)}), 0},
        {"a jump to the scaled steps", cat({ones(900), {60}, ones(20)}), 0},
        {"dA far above dB", cat({{700}, ones(600)}), 0},
        {"gcd of degree 1", ones(1000), 1},
        {"gcd of degree 97", ones(1000), 97},
        {"gcd of degree 200", random_jumps(800, 5, rng), 200},
        {"gcd of degree 500", ones(700), 500},
        {"gcd far above the rest", ones(120), 1100},
        {"gcd is B", {300}, 900},
        {"gcd is B, equal degrees", {0}, 1000},
        {"gcd is B after one step", {0, 5}, 800},
        {"B constant", {1000}, 0},
        {"B linear", {999, 1}, 0},
        {"ends at the safe limit", ones(1000 - 97), 97},
        {"ends just below it", ones(1000 - 96), 96},
    };
}

const std::vector<i64>& primes() {
    static const std::vector<i64> ps = {2, 3, kP31, kP50Down, kP63};
    return ps;
}

struct Operands {
    Poly a, b;
};

// The first operand is at least as long as the second, because quotient degrees are not negative.
// Tests that need the shorter operand first have to exchange the two themselves.
Operands operands(const Shape& s, i64 p, Rng& rng) {
    const Poly g = tp::random(s.dg, p, rng);
    auto [a, b] = tp::with_remainder_sequence(g, s.qd, p, rng);
    return {a, b};
}

// Takes the degree from the size without trimming: an empty vector gives -1, and a zero leading
// coefficient still counts. The out-of-contract test relies on this when it appends a zero to b.
zp::i64 dg(const Poly& a) { return static_cast<zp::i64>(a.size()) - 1; }

// polgcd64s's kernel with and without the prefix: result and both whole arrays.
void check_gcd(const Poly& a, const Poly& b, i64 p, zp::EuclidRoad road = kHalf) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    // The routine works in place, so both roads need their own copies. The comparison covers the
    // whole arrays, so words left above the gcd must agree too. A failed ASSERT leaves just this
    // helper; the calling test goes on with its next operands.
    Guarded A1(a), B1(b), A2(a), B2(b);
    const zp::i64 r1 = zp::poly_gcd(A1.data(), B1.data(), dg(a), dg(b), M, road);
    const zp::i64 r2 = zp::poly_gcd(A2.data(), B2.data(), dg(a), dg(b), M, kPlain);
    ASSERT_EQ(r1, r2);
    ASSERT_EQ(A1.values(), A2.values()) << "first operand array";
    ASSERT_EQ(B1.values(), B2.values()) << "second operand array";
}

// What one run leaves behind: the three degrees, both operand arrays in full, and g, s and t cut
// to degree + 1 words. A cofactor that was not asked for stays empty, and so does one of degree
// -1.
struct Ext {
    zp::GcdextResult r;
    std::vector<i64> a, b, g, s, t;
};

Ext run_gcdext(const Poly& a, const Poly& b, bool want_s, bool want_t, zp::EuclidRoad road, i64 p) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    // With n the longer operand's word count, G, S and T get n words and W gets 2n, whichever
    // cofactors are asked for. All start at zero, so both roads begin from identical buffers.
    const std::vector<i64> zero(std::max(a.size(), b.size()), 0), zero2(2 * zero.size(), 0);
    Guarded A(a), B(b), G(zero), S(zero), T(zero), W(zero2);
    Ext e;
    e.r = zp::poly_gcdext(A.data(), B.data(), dg(a), dg(b), G.data(), want_s ? S.data() : nullptr,
                          want_t ? T.data() : nullptr, W.data(), M, road);
    e.a = A.values();
    e.b = B.values();
    e.g.assign(G.data(), G.data() + e.r.dG + 1);
    if (want_s) e.s.assign(S.data(), S.data() + e.r.dS + 1);
    if (want_t) e.t.assign(T.data(), T.data() + e.r.dT + 1);
    return e;
}

void check_gcdext(const Poly& a, const Poly& b, bool want_s, bool want_t, i64 p, zp::EuclidRoad road = kHalf) {
    const Ext f = run_gcdext(a, b, want_s, want_t, road, p), q = run_gcdext(a, b, want_s, want_t, kPlain, p);
    // The trace starts after both runs and labels the comparisons below. The degrees are compared
    // before the arrays, so a wrong length is reported as such and not as a long vector
    // difference.
    SCOPED_TRACE(std::string("s ") + (want_s ? "on" : "off") + ", t " + (want_t ? "on" : "off"));
    ASSERT_EQ(f.r.dG, q.r.dG);
    ASSERT_EQ(f.r.dS, q.r.dS);
    ASSERT_EQ(f.r.dT, q.r.dT);
    ASSERT_EQ(f.g, q.g) << "gcd";
    ASSERT_EQ(f.s, q.s) << "s";
    ASSERT_EQ(f.t, q.t) << "t";
    ASSERT_EQ(f.a, q.a) << "first operand array";
    ASSERT_EQ(f.b, q.b) << "second operand array";
}

// Whether the prefix takes steps on these operands (it must wherever the divisor is long).
bool prefix_runs(const Poly& a, const Poly& b, i64 p) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    // The prefix overwrites its operands, so it gets copies. Exchanging the pointers and degrees
    // puts the longer operand first without moving data; equal degrees keep the given order.
    std::vector<i64> A = a, B = b;
    zp::i64 *U = A.data(), *V = B.data(), g = dg(a), f = dg(b);
    if (f > g) {
        std::swap(U, V);
        std::swap(g, f);
    }
    // A refusal here and a prefix that takes no step both come back as false, so a caller cannot
    // tell them apart from the result alone.
    if (!zp::hgcd::prefix_pays(U, g, V, f, M, kMin)) return false;
    return zp::euclid_prefix<zp::hgcd::Held>(U, V, g, f, nullptr, nullptr, nullptr, nullptr, kMin, zp::kHalfGcdTestBase, M);
}

TEST(HalfGcd, GcdLeavesWhatThePlainStepsLeave) {
    Rng rng;
    for (const Shape& s : shapes(rng))
        for (i64 p : primes()) {
            SCOPED_TRACE(s.name + ", p = " + std::to_string(p));
            const Operands o = operands(s, p, rng);
            check_gcd(o.a, o.b, p);
            check_gcd(o.b, o.a, p);
        }
}

TEST(HalfGcd, GcdextLeavesWhatThePlainStepsLeave) {
    Rng rng;
    for (const Shape& s : shapes(rng))
        for (i64 p : primes()) {
            SCOPED_TRACE(s.name + ", p = " + std::to_string(p));
            const Operands o = operands(s, p, rng);
            check_gcdext(o.a, o.b, true, true, p);
            check_gcdext(o.b, o.a, true, true, p);
            check_gcdext(o.a, o.b, true, false, p);
            check_gcdext(o.b, o.a, false, true, p);
            check_gcdext(o.a, o.b, false, false, p);
        }
}

TEST(HalfGcd, PrefixRunsWhereTheSequenceIsLong) {
    Rng rng;
    for (const Shape& s : shapes(rng)) {
        SCOPED_TRACE(s.name);
        const Operands o = operands(s, kP31, rng);
        const int da = static_cast<int>(o.a.size()) - 1, db = static_cast<int>(o.b.size()) - 1;
        // A step with a long divisor that does not end the sequence, from a long dividend.
        const bool long_step = std::max(da, db) >= kMin && std::min(da, db) >= zp::kHalfGcdSafe && s.qd.size() >= 2;
        // Equality tests both directions: the prefix must run on long sequences and must stay out
        // of the others. The shape {300} with dg = 900 has degrees 1200 and 900, yet its one
        // division ends the sequence, so false is expected.
        EXPECT_EQ(prefix_runs(o.a, o.b, kP31), long_step);
    }
}

// Random operands of the usual benchmark shape and beyond the first recursion levels.
TEST(HalfGcd, RandomOperandsAtSeveralRecursionDepths) {
    Rng rng;
    for (int n : {kMin, 2 * kMin + 1, 2500, 1025, 1536, 3072})  // (the last three cut short: split())
        for (i64 p : {i64{2}, kP31, kP63}) {
            SCOPED_TRACE("n = " + std::to_string(n) + ", p = " + std::to_string(p));
            const Poly a = tp::random(n, p, rng), b = tp::random(n - 1 - static_cast<int>(rng.below(3)), p, rng);
            check_gcd(a, b, p);
            check_gcdext(a, b, true, true, p);
        }
}

// Where the first call is cut: between n/3 and the middle, short of it at 3*2^k and 2^k + 1 once
// the products go by transforms (so the sizes above reach that road), and never a lift longer
// than the middle cut's.
TEST(HalfGcd, SplitBetweenAThirdAndTheMiddle) {
    for (i64 p : primes()) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (i64 n = 2; n <= 20000; ++n) {
            const i64 s = zp::hgcd::split(n, M), m = (n + 1) / 2;
            ASSERT_LE(s, m);
            ASSERT_GE(3 * s, n);
            ASSERT_LE((n + s) / 2, (n + m) / 2);
        }
        if (zp::tuning::product(M).transform <= 769) {
            EXPECT_EQ(zp::hgcd::split(3072, M), 1025);
            EXPECT_EQ(zp::hgcd::split(1536, M), 513);
            EXPECT_EQ(zp::hgcd::split(1025, M), 512);
        }
    }
}

// The cofactors are the minimal ones: s*A + t*B = g checked with the slow products once.
TEST(HalfGcd, BezoutIdentityAtLength) {
    Rng rng;
    const i64 p = kP50Down;
    const Operands o = operands({"", random_jumps(1300, 20, rng), 40}, p, rng);
    // check_gcdext compares one road with the other, so an error common to both would pass there.
    // Here the result is measured against slow products. The jumps sum to 1300 above a gcd of
    // degree 40, so A has degree 1340 and t must stay below degree 1300.
    const Ext e = run_gcdext(o.a, o.b, true, true, kHalf, p);
    const Poly lhs = tp::add(tp::mul(tp::of(e.s.data(), static_cast<int>(e.r.dS)), o.a, p),
                             tp::mul(tp::of(e.t.data(), static_cast<int>(e.r.dT)), o.b, p), p);
    EXPECT_EQ(lhs, tp::of(e.g.data(), static_cast<int>(e.r.dG)));
    EXPECT_EQ(e.r.dG, 40);
    EXPECT_LT(e.r.dS, dg(o.b) - e.r.dG);
    EXPECT_LT(e.r.dT, dg(o.a) - e.r.dG);
}

TEST(HalfGcd, ModularInverseAtLength) {
    Rng rng;
    for (i64 p : primes()) {
        SCOPED_TRACE(p);
        const Poly m = tp::random(1200, p, rng);
        const Poly a = tp::random(1100, p, rng);
        // For dA = 1100 and dM = 1200, G and S have dM + 1 = 1201 words and W has 1101 + 2 * 1201
        // + 1 = 3504.
        Guarded G(1201), S(1201), W(1101 + 2 * 1201 + 1);
        const int r = polmodinv64s(a.data(), m.data(), dg(a), dg(m), G.data(), S.data(), W.data(), static_cast<u64>(p));
        const Poly g = tp::gcd(a, m, p);
        // Random operands may share a factor, which is common at p = 2, so the slow gcd decides
        // which outcome is right. A result of 0 or more is the degree of the inverse in S; a
        // negative one is minus the degree of the gcd in G.
        if (g.size() == 1) {
            ASSERT_GE(r, 0);
            EXPECT_EQ(tp::rem(tp::mul(tp::of(S.data(), r), a, p), m, p), Poly{1});
        } else {
            EXPECT_EQ(r, -dg(g));
            EXPECT_EQ(tp::of(G.data(), -r), g);
        }
        // A common factor of degree 300: the negated degree and the monic gcd.
        const Poly f = tp::random_monic(300, p, rng);
        // The degrees become 1000 and 1300. The random parts beside f can share a further factor,
        // so the expected degree comes from the slow gcd and is not fixed at 300.
        const Poly a2 = tp::mul(f, tp::random(700, p, rng), p), m2 = tp::mul(f, tp::random(1000, p, rng), p);
        Guarded G2(1301), S2(1301), W2(1001 + 2 * 1301 + 1);
        const int r2 = polmodinv64s(a2.data(), m2.data(), dg(a2), dg(m2), G2.data(), S2.data(), W2.data(),
                                    static_cast<u64>(p));
        const Poly g2 = tp::gcd(a2, m2, p);
        EXPECT_EQ(r2, -dg(g2));
        EXPECT_EQ(tp::of(G2.data(), -r2), g2);
    }
}

// Terms of a sequence whose minimal polynomial is x^z * c(x) (z zero terms first, c random of
// degree d with c(0) != 0), N terms.
std::vector<i64> recurrent(int N, int d, int z, i64 p, Rng& rng) {
    Poly c = tp::random(d, p, rng);
    // A leading coefficient of 1 lets the recurrence solve for a[i] without an inverse, and a
    // nonzero c[0] keeps x from dividing c, so the power of x comes from z alone.
    if (d >= 0) c[static_cast<std::size_t>(d)] = 1;
    if (c[0] == 0) c[0] = 1;
    std::vector<i64> a(static_cast<std::size_t>(N), 0);
    // Terms z to z + d - 1 are random seeds, cut off at N. With N = 2000, d = 600 and z = 150,
    // terms 0 to 149 are zero, 150 to 749 are drawn and the recurrence starts at 750.
    for (int i = z; i < std::min(N, z + d); ++i) a[static_cast<std::size_t>(i)] = rng.residue(p);
    for (int i = z + d; i < N; ++i) {  // a[i] = -sum c[j] a[i - d + j]
        i64 s = 0;
        // Reducing after each product keeps s below p. The 128-bit type is needed because two
        // residues near 2^63 multiply to almost 2^126.
        for (int j = 0; j < d; ++j)
            s = static_cast<i64>((static_cast<unsigned __int128>(c[static_cast<std::size_t>(j)]) *
                                      static_cast<u64>(a[static_cast<std::size_t>(i - d + j)]) +
                                  static_cast<u64>(s)) %
                                 static_cast<u64>(p));
        // Negates within 0 to p - 1; zero is kept apart because p - 0 would be p, which is not a
        // residue. With p = 7, d = 1, c = {3, 1} and a previous term 2, s is 6 and the new term 1,
        // and indeed 1 + 3 * 2 = 7.
        a[static_cast<std::size_t>(i)] = s == 0 ? 0 : p - s;
    }
    return a;
}

void check_bm(const std::vector<i64>& a, i64 p) {
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
    const std::size_t N = a.size(), n = N / 2;
    // Both L arrays start filled with 7, so a word written by one road and left alone by the other
    // shows in the comparison of the whole array. For N = 3001, n is 1500, L has 1501 words and W
    // has 9003.
    Guarded L1(n + 1, 7), L2(n + 1, 7), W1(6 * n + 3), W2(6 * n + 3);
    const zp::i64 r1 = zp::berlekamp_massey(a.data(), static_cast<zp::i64>(N), L1.data(), W1.data(), M, kHalf);
    const zp::i64 r2 = zp::berlekamp_massey(a.data(), static_cast<zp::i64>(N), L2.data(), W2.data(), M, kPlain);
    ASSERT_EQ(r1, r2);
    ASSERT_EQ(L1.values(), L2.values()) << "the whole of L";
}

TEST(HalfGcd, BerlekampMasseyAsThePlainSteps) {
    Rng rng;
    struct Case {
        const char* name;
        int N, d, z;
    };
    const Case cases[] = {
        {"full order", 2 * kMin, kMin, 0},
        {"full order, one term short", 2 * kMin - 1, kMin, 0},
        {"full order, long", 3001, 1500, 0},
        {"order below n/2", 2000, 400, 0},
        {"small order", 2000, 7, 0},
        {"first terms vanish", 2000, 600, 150},
        {"first terms vanish, low order", 1600, 100, 300},
        {"first n terms vanish", 1200, 300, 600},
        {"order at the threshold", 2 * kMin + 2, kMin / 2, 0},
        {"full order 3*2^9, the half-gcd cut short", 3072, 1536, 0},
    };
    for (const Case& c : cases)
        for (i64 p : primes()) {
            SCOPED_TRACE(std::string(c.name) + ", p = " + std::to_string(p));
            std::vector<i64> a = recurrent(c.N, c.d, c.z, p, rng);
            check_bm(a, p);
            a.insert(a.end(), 5, 0);  // trailing zeros are dropped first
            check_bm(a, p);
        }
}

// The tuned road: the plain steps just below the prime class's crossovers, the prefix from them
// (with cofactors it runs the half-gcd with the tuned base case, deeper than the tests' road).
TEST(HalfGcd, TunedCrossover) {
    Rng rng;
    for (i64 p : {kP31, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        for (bool cofactors : {false, true}) {
            // The crossover depends on the modulus and on whether cofactors are wanted, so it is
            // looked up for each pair. Degrees from - 1 and from then pin the decision to a single
            // step.
            const int from = static_cast<int>(zp::half_gcd_from(zp::EuclidRoad::tuned, M, cofactors));
            // the degree that counts for degrees n and n - 1: n, the first round's dividend
            for (int d : {from - 1, from}) {
                const int n = d;
                SCOPED_TRACE("p = " + std::to_string(p) + ", n = " + std::to_string(n));
                const Poly a = tp::random(n, p, rng), b = tp::random(n - 1, p, rng);
                const bool pays = zp::hgcd::prefix_pays(a.data(), n, b.data(), n - 1, M, from, cofactors);
                EXPECT_EQ(pays ? 1 : 0, d >= from ? 1 : 0) << "n=" << n << " from=" << from;
                if (cofactors) check_gcdext(a, b, true, true, p, zp::EuclidRoad::tuned);
                else if (p == kP63) check_gcd(a, b, p, zp::EuclidRoad::tuned);
            }
        }
    }
    // The minimal polynomial from the crossover with cofactors.
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(kP31));
    // Half the crossover as the order gives 2n terms, which is the crossover itself when it is
    // even and one less when it is odd.
    const int n = static_cast<int>(zp::half_gcd_from(zp::EuclidRoad::tuned, M, true)) / 2;
    const std::vector<i64> a = recurrent(2 * n, n, 0, kP31, rng);
    Guarded L1(n + 1, 7), L2(n + 1, 7), W1(6 * n + 3), W2(6 * n + 3);
    EXPECT_EQ(zp::berlekamp_massey(a.data(), 2 * n, L1.data(), W1.data(), M, zp::EuclidRoad::tuned),
              zp::berlekamp_massey(a.data(), 2 * n, L2.data(), W2.data(), M, kPlain));
    EXPECT_EQ(L1.values(), L2.values());
}

// Makes the library's temporary memory fail for the lifetime of the object, and the destructor
// restores it on early exits too. It sets the flag to false, not to its earlier value, so objects
// must not be nested: the end of the inner one would end the failure for both.
class FailingHeap {
public:
    FailingHeap() { zp::temp::heap_fails = true; }
    ~FailingHeap() { zp::temp::heap_fails = false; }
};

TEST(HalfGcd, FailingMemoryKeepsEveryResult) {
    Rng rng;
    const Operands o = operands({"", random_jumps(1500, 9, rng), 30}, kP63, rng);
    const std::vector<i64> seq = recurrent(2200, 1000, 3, kP63, rng);
    {
        FailingHeap f;
        // Shows that the failure really keeps the prefix from running, so the checks below
        // exercise the fall back to the plain steps.
        EXPECT_FALSE(prefix_runs(o.a, o.b, kP63));
        check_gcd(o.a, o.b, kP63);
        check_gcdext(o.a, o.b, true, true, kP63);
        check_bm(seq, kP63);
    }
    // The same operands run the prefix once memory is back, which proves that the earlier false
    // came from the failure and not from their shape.
    EXPECT_TRUE(prefix_runs(o.a, o.b, kP63));
}

// Outside the contract (a coefficient not a residue, a zero leading coefficient, a modulus out
// of range) the prefix does not run: the plain steps keep their values.
TEST(HalfGcd, OutOfContractOperandsKeepThePlainSteps) {
    Rng rng;
    const Operands o = operands({"", ones(1000), 0}, kP31, rng);
    const zp::Modulus M = zp::make_modulus(static_cast<u64>(kP31));
    Poly a = o.a, b = o.b;
    // The baseline: these operands are accepted as built, so each refusal below comes from the one
    // thing changed.
    EXPECT_TRUE(zp::hgcd::prefix_pays(a.data(), dg(a), b.data(), dg(b), M, kMin));
    a[17] = kP31 + 5;
    EXPECT_FALSE(zp::hgcd::prefix_pays(a.data(), dg(a), b.data(), dg(b), M, kMin));
    a[17] = -1;
    EXPECT_FALSE(zp::hgcd::prefix_pays(a.data(), dg(a), b.data(), dg(b), M, kMin));
    // Raises the stated degree of b from 999 to 1000 with a zero on top. The untouched o.a is
    // passed here because a still holds the bad coefficient.
    b.push_back(0);
    EXPECT_FALSE(zp::hgcd::prefix_pays(o.a.data(), dg(o.a), b.data(), dg(b), M, kMin));
    // The coefficients are residues for 2^63 as well, so the modulus alone is the cause of the
    // refusal.
    const zp::Modulus big = zp::make_modulus(u64{1} << 63);
    EXPECT_FALSE(zp::hgcd::prefix_pays(o.a.data(), dg(o.a), o.b.data(), dg(o.b), big, kMin));
}

}  // namespace
