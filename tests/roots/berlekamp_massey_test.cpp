// BerlekampMassey64s on recurrences of known order, the trailing-zero and odd-count rules, the -1
// cases, the room of L and W; polLambda64s against the product of its linear factors, and the
// two inverse relations: Berlekamp-Massey of a sum of powers of the r_i gives polLambda64s(r),
// and polroots64s of polLambda64s(r) gives the r_i back; the product tree with a failing heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "field/modulus.hpp"
#include "field/temp.hpp"
#include "roots/from_roots.hpp"
#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

struct Bm {
    int result;
    Poly L;
    bool l_untouched;
};

// L of floor(N/2) + 1 words and W of 6*floor(N/2) + 3 words exactly.
Bm berlekamp_massey(const std::vector<i64>& a, i64 p) {
    const int N = static_cast<int>(a.size());
    Guarded L(static_cast<std::size_t>(N / 2 + 1), 55), W(static_cast<std::size_t>(6 * (N / 2) + 3));
    Bm r;
    r.result = BerlekampMassey64s(a.data(), N, L.data(), W.data(), static_cast<u64>(p));
    r.l_untouched = L.values() == std::vector<i64>(L.size(), 55);
    if (r.result >= 0) {
        r.L = Poly(L.data(), L.data() + r.result + 1);
        EXPECT_EQ(r.L.back(), 1) << "not monic";
    }
    return r;
}

// a[i + d] = -(l_0 a[i] + ... + l_(d-1) a[i+d-1]) for a monic l of degree d.
std::vector<i64> recurrent(const Poly& l, std::vector<i64> a, std::size_t n, i64 p) {
    const std::size_t d = l.size() - 1;
    while (a.size() < n) {
        i64 s = 0;
        for (std::size_t j = 0; j < d; ++j)
            s = ref_addmod(s, ref_mulmod(static_cast<u64>(l[j]), static_cast<u64>(a[a.size() - d + j]), static_cast<u64>(p)), p);
        a.push_back(ref_submod(0, s, p));
    }
    return a;
}

bool annihilates(const Poly& l, const std::vector<i64>& a, i64 p) {
    const std::size_t d = l.size() - 1;
    for (std::size_t i = 0; i + d < a.size(); ++i) {
        i64 s = 0;
        for (std::size_t j = 0; j <= d; ++j)
            s = ref_addmod(s, ref_mulmod(static_cast<u64>(l[j]), static_cast<u64>(a[i + j]), static_cast<u64>(p)), p);
        if (s != 0) return false;
    }
    return true;
}

TEST(BerlekampMassey, RecurrencesOfKnownOrder) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int d : {1, 2, 5, 17, 40}) {
            Poly l = tp::random_monic(d, p, rng);
            if (l[0] == 0) l[0] = 1;
            std::vector<i64> start = rng.residues(static_cast<std::size_t>(d), p);
            if (start[0] == 0) start[0] = 1;  // not the zero sequence
            const std::vector<i64> a = recurrent(l, start, static_cast<std::size_t>(2 * d + 6), p);
            const Bm r = berlekamp_massey(a, p);
            ASSERT_GE(r.result, 0);
            EXPECT_LE(r.result, d);
            EXPECT_TRUE(annihilates(r.L, a, p)) << "degree " << r.result;
            // with random starting terms over a large field the order is the full d
            if (p > 1000) {
                EXPECT_EQ(r.L, l);
            }
            // more terms than needed, and the odd count that drops the last one
            std::vector<i64> longer = recurrent(l, a, a.size() + 5, p);
            if (p > 1000) {
                EXPECT_EQ(berlekamp_massey(longer, p).L, l);
            }
        }
    }
}

TEST(BerlekampMassey, GeometricAndFibonacci) {
    for (i64 p : {i64{7}, kP31, kP50Up, kP63}) {
        for (int n : {1, 2, 6}) {
            const i64 c = p - 3;
            std::vector<i64> a{1};
            while (static_cast<int>(a.size()) < 2 * n) a.push_back(ref_mulmod(static_cast<u64>(a.back()), static_cast<u64>(c), static_cast<u64>(p)));
            const Bm r = berlekamp_massey(a, p);
            EXPECT_EQ(r.result, 1);
            EXPECT_EQ(r.L, (Poly{3, 1}));  // x - c
        }
        const Bm fib = berlekamp_massey({0, 1, 1, 2, 3, 5}, p);
        EXPECT_EQ(fib.result, 2);
        EXPECT_EQ(fib.L, (Poly{p - 1, p - 1, 1}));
    }
}

TEST(BerlekampMassey, TrailingZerosAndOddCounts) {
    const i64 p = kP31;
    const Bm four = berlekamp_massey({1, 2, 4, 8}, p);
    EXPECT_EQ(four.result, 1);
    EXPECT_EQ(four.L, (Poly{p - 2, 1}));
    const Bm padded = berlekamp_massey({1, 2, 4, 8, 0, 0}, p);
    EXPECT_EQ(padded.result, four.result);
    EXPECT_EQ(padded.L, four.L);
    const Bm odd = berlekamp_massey({1, 2, 4}, p), two = berlekamp_massey({1, 2}, p);
    EXPECT_EQ(odd.result, two.result);
    EXPECT_EQ(odd.L, two.L);
    EXPECT_EQ(berlekamp_massey({1, 2, 5}, p).L, two.L);  // the last of an odd count is ignored
    EXPECT_EQ(berlekamp_massey({1, 2, 4, 0}, p).L, two.L);  // trailing zero first, then odd
}

TEST(BerlekampMassey, NoPolynomial) {
    for (const std::vector<i64>& a : std::vector<std::vector<i64>>{{}, {5}, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 7}, {3, 0}}) {
        const Bm r = berlekamp_massey(a, 11);
        EXPECT_EQ(r.result, -1) << a.size();
        EXPECT_TRUE(r.l_untouched) << "L written";
    }
}

TEST(BerlekampMassey, LeadingZeroHalf) {
    // the first n terms zero: L = [1]
    for (const std::vector<i64>& a : std::vector<std::vector<i64>>{{0, 0, 0, 5}, {0, 0, 0, 0, 9, 1}, {0, 4}}) {
        const Bm r = berlekamp_massey(a, 11);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.L, Poly{1});
    }
}

TEST(Lambda, AgainstTheProductOfLinearFactors) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        for (int k : {0, 1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 33, 100}) {  // both sides of the leaf
            std::vector<i64> r = rng.residues(static_cast<std::size_t>(k), p);
            if (k >= 4) r[2] = r[1];  // a repeated value: the factor twice
            Guarded L(static_cast<std::size_t>(k + 1)), W(static_cast<std::size_t>(k));
            polLambda64s(r.data(), k, L.data(), W.data(), static_cast<u64>(p));
            ASSERT_EQ(L.values(), tp::from_roots(r, p)) << k;
        }
        Guarded L(4), W(3);
        const std::vector<i64> r{1 % p, 2 % p, 3 % p};
        polLambda64s(r.data(), 3, L.data(), W.data(), static_cast<u64>(p));
        EXPECT_EQ(L.values(), (std::vector<i64>{ref_submod(0, 6 % p, p), 11 % p, ref_submod(0, 6 % p, p), 1}));
    }
}

// With every heap request failing, the products of the tree take their bounded roads and the
// result stays the same.
TEST(Lambda, FailingHeapKeepsTheResult) {
    Rng rng;
    for (i64 p : {i64{2}, kP31, kP50Down, kP63}) {
        const zp::Modulus M = zp::make_modulus(static_cast<u64>(p));
        const int k = 1000;  // halves of 500: past the transforms' threshold at every class
        const std::vector<i64> r = rng.residues(static_cast<std::size_t>(k), p);
        Poly want(static_cast<std::size_t>(k + 1)), got(want.size()), W(static_cast<std::size_t>(k));
        zp::poly_from_roots(r.data(), k, want.data(), W.data(), M);
        zp::temp::heap_fails = true;
        zp::poly_from_roots(r.data(), k, got.data(), W.data(), M);
        zp::temp::heap_fails = false;
        EXPECT_EQ(got, want) << p;
        if (p == kP63) {  // the transforms on long halves
            EXPECT_EQ(want, tp::from_roots(r, p));
        }
    }
}

TEST(Lambda, BerlekampMasseyOfPowerSumsIsTheInverse) {
    Rng rng;
    for (i64 p : {kP31, kP31Up, kP50Down, kP62, kP63}) {
        SCOPED_TRACE(p);
        for (int k : {1, 3, 12, 31}) {
            std::set<i64> distinct;
            while (static_cast<int>(distinct.size()) < k) distinct.insert(rng.residue(p - 1) + 1);
            const std::vector<i64> r(distinct.begin(), distinct.end());
            std::vector<i64> c = rng.residues(r.size(), p);
            for (i64& x : c) x = x == 0 ? 1 : x;
            // a_j = sum c_i r_i^j has minimal polynomial prod (x - r_i)
            std::vector<i64> a(static_cast<std::size_t>(2 * k), 0);
            for (std::size_t j = 0; j < a.size(); ++j)
                for (std::size_t i = 0; i < r.size(); ++i)
                    a[j] = ref_addmod(a[j], ref_mulmod(static_cast<u64>(c[i]), static_cast<u64>(ref_powmod(r[i], static_cast<i64>(j), p)), static_cast<u64>(p)), p);
            std::vector<i64> L(static_cast<std::size_t>(k + 1)), W(static_cast<std::size_t>(k));
            polLambda64s(r.data(), k, L.data(), W.data(), static_cast<u64>(p));
            EXPECT_EQ(berlekamp_massey(a, p).L, L);
        }
    }
}

TEST(Lambda, RootsOfLambdaGiveTheValuesBack) {
    Rng rng;
    for (i64 p : {i64{3}, i64{13}, kP31, kP63}) {
        std::set<i64> distinct;
        const int k = static_cast<int>(std::min<i64>(p - 1, 24));
        while (static_cast<int>(distinct.size()) < k) distinct.insert(rng.residue(p - 1) + 1);
        const std::vector<i64> r(distinct.begin(), distinct.end());
        std::vector<i64> L(static_cast<std::size_t>(k + 1)), W(static_cast<std::size_t>(k));
        polLambda64s(r.data(), k, L.data(), W.data(), static_cast<u64>(p));
        const ChildResult out = run_in_child([&] {
            std::vector<i64> roots(static_cast<std::size_t>(k)), w(static_cast<std::size_t>(3 * k));
            const int n = polroots64s(L.data(), k, roots.data(), w.data(), static_cast<u64>(p));
            std::sort(roots.begin(), roots.end());
            std::printf("#%d", n == k && roots == r);
        });
        EXPECT_NE(out.out.find("#1"), std::string::npos) << p;
    }
}

}  // namespace
