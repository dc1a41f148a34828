// polroots64s and polsplit64s: roots of polynomials built from known root sets (repeated roots,
// zero roots, factors without roots, p = 2 and p = 3), the order of the roots against a slow
// model of the seeded split, repeatability, the generator state, the printed lines (times
// matched by shape) and the room of the output and the workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "support/child.hpp"
#include "support/guarded.hpp"
#include "support/primes.hpp"
#include "support/slow_poly.hpp"
#include "zpoly.h"

using namespace zpt;

namespace {

constexpr u64 kMult = 6364136223846793003ull;

struct Found {
    int count;
    std::vector<i64> roots;
};

// polroots64s on a copy of f, roots of exactly d words and W of exactly 3*d.
Found find_roots(const Poly& f, i64 p) {
    const int d = deg(f);
    Guarded F(f.size()), R(static_cast<std::size_t>(d)), W(static_cast<std::size_t>(3 * d));
    std::copy(f.begin(), f.end(), F.data());
    Found r;
    r.count = polroots64s(F.data(), d, R.data(), W.data(), static_cast<u64>(p));
    r.roots.assign(R.data(), R.data() + std::max(r.count, 0));
    return r;
}

// Runs in a child so that the printed lines stay out of the test log, and returns them too.
std::pair<Found, std::string> find_roots_quietly(const Poly& f, i64 p) {
    Found found;
    const ChildResult r = run_in_child([&] {
        const Found x = find_roots(f, p);
        // the result goes back after the printed lines, behind a marker
        std::printf("#result %d", x.count);
        for (i64 v : x.roots) std::printf(" %lld", static_cast<long long>(v));
        std::printf("\n");
    });
    EXPECT_EQ(r.status, 0);
    const std::size_t at = r.out.rfind("#result ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "the child ended early: " << r.out;
        return {Found{-1, {}}, r.out};
    }
    std::istringstream in(r.out.substr(at + 8));
    in >> found.count;
    for (long long v; in >> v;) found.roots.push_back(v);
    return {found, r.out.substr(0, at)};
}

std::vector<i64> sorted(std::vector<i64> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// A non-residue c makes x^2 - c irreducible: a factor without roots (x^2 + x + 1 for p = 2).
Poly irreducible_quadratic(i64 p) {
    if (p == 2) return {1, 1, 1};
    for (i64 c = 2;; ++c)
        if (ref_powmod(c, (p - 1) / 2, p) == p - 1) return {p - c, 0, 1};
}

std::vector<i64> distinct_residues(std::size_t n, i64 p, bool nonzero, Rng& rng) {
    std::set<i64> s;
    while (s.size() < n) s.insert(nonzero ? rng.residue(p - 1) + 1 : rng.residue(p));
    return {s.begin(), s.end()};
}

void expect_roots(const Poly& f, const std::vector<i64>& want, i64 p) {
    const Found r = find_roots_quietly(f, p).first;
    ASSERT_EQ(r.count, static_cast<int>(want.size()));
    EXPECT_EQ(sorted(r.roots), sorted(want));
    for (i64 x : r.roots) EXPECT_EQ(ref_eval(f, x, p), 0);
    if (!want.empty() && want.front() == 0) {
        EXPECT_EQ(r.roots.front(), 0) << "the root 0 comes first";
    }
}

TEST(Roots, KnownRootSetsAtEveryPrimeClass) {
    Rng rng;
    for (i64 p : prime_classes()) {
        SCOPED_TRACE(p);
        const std::size_t most = static_cast<std::size_t>(std::min<i64>(p - 1, 25));
        for (std::size_t k : {std::size_t{1}, std::size_t{2}, most / 2, most}) {
            if (k < 1 || k > most) continue;
            const std::vector<i64> roots = distinct_residues(k, p, true, rng);
            Poly f = tp::from_roots(roots, p);
            expect_roots(f, roots, p);
            // repeated roots and a factor without roots, scaled to be non-monic
            Poly g = tp::mul(tp::mul(f, tp::from_roots({roots[0], roots[0], roots.back()}, p), p), irreducible_quadratic(p), p);
            g = tp::scale(g, p - 1, p);
            expect_roots(g, roots, p);
            // the root 0, once and with multiplicity
            std::vector<i64> with0 = roots;
            with0.insert(with0.begin(), 0);
            expect_roots(tp::mul(f, {0, 1}, p), with0, p);
            expect_roots(tp::mul(g, {0, 0, 0, 1}, p), with0, p);
        }
    }
}

TEST(Roots, NoRoots) {
    for (i64 p : {i64{2}, i64{3}, kP31, kP50Down, kP63}) {
        const Poly q = irreducible_quadratic(p);
        expect_roots(q, {}, p);
        expect_roots(tp::mul(q, q, p), {}, p);
        expect_roots({5 % p == 0 ? 1 : 5 % p}, {}, p);  // a non-zero constant
    }
}

TEST(Roots, SmallPrimes) {
    // p = 2: x(x + 1) gives [0, 1] without a random split (the split has degree 1)
    expect_roots({0, 1, 1}, {0, 1}, 2);
    expect_roots({1, 1}, {1}, 2);
    expect_roots({0, 0, 1}, {0}, 2);
    expect_roots(tp::mul({1, 1, 1}, {1, 0, 1}, 2), {1}, 2);  // (x^2 + x + 1)(x + 1)^2
    // p = 3: every subset of {0, 1, 2}
    for (int mask = 1; mask < 8; ++mask) {
        std::vector<i64> roots;
        for (i64 v = 0; v < 3; ++v)
            if (mask & (1 << v)) roots.push_back(v);
        expect_roots(tp::from_roots(roots, 3), roots, 3);
        expect_roots(tp::mul(tp::from_roots(roots, 3), tp::from_roots(roots, 3), 3), roots, 3);
    }
    expect_roots({1, 0, 1}, {}, 3);  // x^2 + 1
}

TEST(Roots, MultiplicitiesAreNotReported) {
    for (i64 p : {i64{5}, kP31, kP63}) {
        const Poly f = tp::from_roots({1, 1, 2}, p);  // (x - 1)^2 (x - 2)
        expect_roots(f, {1, 2}, p);
        expect_roots(tp::from_roots({0, 0, 0}, p), {0}, p);  // x^3
        expect_roots(tp::scale(tp::from_roots({0, 0}, p), 3, p), {0}, p);  // 3x^2
    }
}

// The split as the routines describe it, on the slow references and an independent generator:
// draws r until gcd(f, (x + r)^((p-1)/2) + 1) is a proper factor G, then the roots of f / G
// followed by those of G.
struct ModelSplit {
    i64 p;
    u64 s = 1;
    i64 draw() {
        const u64 t1 = s * kMult, t2 = t1 * kMult;
        s = t2;
        return static_cast<i64>((((t1 >> 32) << 31) | (t2 >> 32)) % static_cast<u64>(p));
    }
    void split(const Poly& f, std::vector<i64>& out) {
        if (deg(f) == 1) {
            out.push_back(p - f[0]);
            return;
        }
        for (;;) {
            Poly w = tp::powmod({draw(), 1}, static_cast<u64>((p - 1) / 2), f, p);
            if (deg(w) == 0) continue;
            w = tp::add(w, {1}, p);
            const Poly g = tp::gcd(w, f, p);
            if (deg(g) == 0) continue;
            split(tp::divmod(f, g, p).first, out);
            split(g, out);
            return;
        }
    }
};

TEST(Roots, OrderFollowsTheSeededSplit) {
    Rng rng;
    for (i64 p : {i64{3}, i64{101}, kP31, kP50Up, kP62, kP63}) {
        SCOPED_TRACE(p);
        const std::size_t k = static_cast<std::size_t>(std::min<i64>(p - 1, 30));
        const std::vector<i64> roots = distinct_residues(k, p, true, rng);
        ModelSplit model{p};
        std::vector<i64> want;
        model.split(tp::from_roots(roots, p), want);
        Poly f = tp::mul(tp::from_roots(roots, p), irreducible_quadratic(p), p);
        f = tp::mul(f, {0, 0, 1}, p);  // x^2 in front: 0 first, then the split of the rest
        want.insert(want.begin(), 0);
        EXPECT_EQ(find_roots_quietly(f, p).first.roots, want);
    }
}

TEST(Roots, SameInputSameOrderWhateverTheGeneratorState) {
    Rng rng;
    const i64 p = kP62;
    const std::vector<i64> roots = distinct_residues(40, p, true, rng);
    const Poly f = tp::from_roots(roots, p);
    const ChildResult r = run_in_child([&] {
        seed = 12345;
        mult = 777;
        const Found a = find_roots(f, p);
        const u64 s1 = seed, m1 = mult;
        seed = 0;
        mult = 0;
        const Found b = find_roots(f, p);
        std::printf("#%d %d %d %d\n", a.roots == b.roots, a.count == 40, s1 == seed, m1 == mult && mult == kMult);
    });
    EXPECT_NE(r.out.find("#1 1 1 1\n"), std::string::npos) << r.out;
}

TEST(Roots, GeneratorUntouchedWhenNothingToSplit) {
    const ChildResult r = run_in_child([] {
        seed = 42;
        mult = 43;
        find_roots(irreducible_quadratic(kP31), kP31);
        find_roots({0, 0, 0, 1}, kP31);  // only the root 0
        std::printf("#%llu %llu\n", static_cast<unsigned long long>(seed), static_cast<unsigned long long>(mult));
    });
    EXPECT_NE(r.out.find("#42 43\n"), std::string::npos) << r.out;
}

// Expected lines with '@' where a time of the format %10lu stands: ten characters, blanks then
// at least one digit.
constexpr char kTime[] = "@";

bool matches_shape(const std::string& out, const std::string& shape) {
    std::size_t i = 0;
    for (char c : shape) {
        if (c != '@') {
            if (i >= out.size() || out[i] != c) return false;
            ++i;
            continue;
        }
        if (i + 10 > out.size()) return false;
        const std::string field = out.substr(i, 10);
        const std::size_t digits = field.find_first_not_of(' ');
        if (digits == std::string::npos || field.find_first_not_of("0123456789", digits) != std::string::npos) return false;
        i += 10;
    }
    return i == out.size();
}

std::string line_deg(int d) { return "roots: deg(f)=" + std::to_string(d) + "\n"; }
std::string line_powmod(int b) { return "Roots: powmod: x^(p-1) mod f = x^" + std::to_string(b) + " + ... time = " + kTime + " ms\n"; }
std::string line_count(int d, int g) { return "Roots: def(f)=" + std::to_string(d) + "  #roots=" + std::to_string(g) + "\n"; }
std::string line_split() { return std::string("Roots: split time=") + kTime + " ms\n"; }

void expect_lines(const Poly& f, i64 p, const std::string& shape) {
    const std::string out = find_roots_quietly(f, p).second;
    EXPECT_TRUE(matches_shape(out, shape)) << out;
}

TEST(Roots, TimeFieldShape) {
    EXPECT_TRUE(matches_shape("t=         0 ms", "t=@ ms"));
    EXPECT_TRUE(matches_shape("t=1234567890 ms", "t=@ ms"));
    EXPECT_FALSE(matches_shape("t=        0 ms", "t=@ ms"));   // nine wide
    EXPECT_FALSE(matches_shape("t=          ms", "t=@ ms"));   // no digit
    EXPECT_FALSE(matches_shape("t=    12 3 ms", "t=@ ms"));
    EXPECT_FALSE(matches_shape("t=         0 ms\n", "t=@ ms"));  // trailing text
}

TEST(Roots, PrintedLines) {
    const i64 p = kP31;
    // x - a: the four lines, b = 0 and g = 1
    expect_lines({p - 5, 1}, p, line_deg(1) + line_powmod(0) + line_count(1, 1) + line_split());
    // no roots: no split line (x^(p-1) = c^((p-1)/2) = -1 modulo x^2 - c)
    expect_lines(irreducible_quadratic(p), p, line_deg(2) + line_powmod(0) + line_count(2, 0));
    // x(x - 1): the first line twice
    expect_lines({0, p - 1, 1}, p, line_deg(2) + line_deg(1) + line_powmod(0) + line_count(1, 1) + line_split());
    // x^3: the inner call on a constant prints only its first line
    expect_lines({0, 0, 0, 1}, p, line_deg(3) + line_deg(0));
    // a constant
    expect_lines({7}, p, line_deg(0));
    // three roots and a root-free factor: x^(p-1) mod f has degree 4 here, 3 roots
    const Poly f = tp::mul(tp::from_roots({1, 2, 3}, p), irreducible_quadratic(p), p);
    const Poly b = tp::powmod({0, 1}, static_cast<u64>(p - 1), f, p);
    expect_lines(f, p, line_deg(5) + line_powmod(deg(b)) + line_count(5, 3) + line_split());
    // f dividing x^(p-1) - 1: b = 0 and the count is the degree
    expect_lines(tp::from_roots({1, 2, 3, 4}, 5), 5, line_deg(4) + line_powmod(0) + line_count(4, 4) + line_split());
}

TEST(Split, RootsOfAProductOfDistinctLinearFactors) {
    Rng rng;
    for (i64 p : {i64{3}, i64{5}, kP31, kP31Up, kP50Down, kP62, kP63}) {
        SCOPED_TRACE(p);
        const std::size_t k = static_cast<std::size_t>(std::min<i64>(p - 1, 20));
        const std::vector<i64> roots = distinct_residues(k, p, true, rng);
        const Poly f = tp::from_roots(roots, p);
        Guarded F(f.size()), R(k), W(3 * k - 1);
        std::copy(f.begin(), f.end(), F.data());
        seed = 1;
        mult = kMult;
        polsplit64s(F.data(), static_cast<int>(k), R.data(), W.data(), static_cast<u64>(p));
        EXPECT_EQ(sorted(R.values()), roots);
        ModelSplit model{p};
        std::vector<i64> want;
        model.split(f, want);
        EXPECT_EQ(R.values(), want) << "order";
        EXPECT_EQ(seed, model.s) << "the draws";
        seed = 0;
        mult = 0;
    }
    // degree 1 needs no workspace and no draw
    int64_t F[2] = {3, 1}, R[1];
    seed = 5;
    mult = 6;
    polsplit64s(F, 1, R, nullptr, 7);
    EXPECT_EQ(R[0], 4);
    EXPECT_EQ(seed, 5u);
    seed = 0;
    mult = 0;
}

// A product holding the factor x (root 0, outside the contract's a != 0) still gets residues: the
// root 0 is written as 0, never as p, whether it comes out of the general split, the quadratic
// case or a linear factor alone.
TEST(Split, TheRootZeroIsWrittenAsAResidue) {
    Rng rng;
    for (i64 p : {i64{3}, i64{1000003}, kP31, kP50Down, kP62, kP63}) {
        SCOPED_TRACE(p);
        for (int k : {1, 2, 3, 12}) {
            if (k > p) continue;
            const std::size_t n = static_cast<std::size_t>(k);
            std::vector<i64> roots = distinct_residues(n - 1, p, true, rng);
            roots.push_back(0);
            const Poly f = tp::from_roots(roots, p);
            Poly F = f, W(3 * n + 2);
            Guarded R(n);
            seed = 1;
            mult = kMult;
            polsplit64s(F.data(), k, R.data(), W.data(), static_cast<u64>(p));
            EXPECT_EQ(sorted(R.values()), sorted(roots)) << "k = " << k;
        }
    }
    // x(x - 1) at p = 1000003: the roots 0 and 1
    int64_t F[3] = {0, 1000002, 1}, R[2], W[5];
    seed = 1;
    mult = kMult;
    polsplit64s(F, 2, R, W, 1000003);
    EXPECT_EQ(sorted({R[0], R[1]}), (std::vector<i64>{0, 1}));
    seed = 0;
    mult = 0;
}

// Quadratics split by their roots: the draws, the order and the storage left in F as the
// general split's, at primes with 2^s || p - 1 for s from 1 to 30 (the square root's loop).
TEST(Split, QuadraticsFollowTheModel) {
    Rng rng;
    for (i64 p : {i64{3}, i64{5}, i64{13}, i64{17}, i64{257}, i64{469762049}, i64{3221225473}, kP31, kP50Down, kP62, kP63}) {
        SCOPED_TRACE(p);
        for (int t = 0; t < 6; ++t) {
            const std::vector<i64> roots = distinct_residues(2, p, true, rng);
            const Poly f = tp::from_roots(roots, p);
            int64_t F[3] = {f[0], f[1], 1}, R[2], W[5];
            seed = 1 + 2 * rng.below(1000);
            mult = kMult;
            ModelSplit model{p, seed};
            polsplit64s(F, 2, R, W, static_cast<u64>(p));
            std::vector<i64> want;
            model.split(f, want);
            EXPECT_EQ(std::vector<i64>(R, R + 2), want) << "order";
            EXPECT_EQ(seed, model.s) << "the draws";
            EXPECT_EQ(std::vector<i64>(F, F + 3), (std::vector<i64>{p - R[1], 1, 1})) << "F";
        }
    }
    seed = 0;
    mult = 0;
}

TEST(Roots, LargerDegreeAtA62BitPrime) {
    Rng rng;
    const i64 p = kP62;
    const std::vector<i64> roots = distinct_residues(120, p, true, rng);
    Poly f = tp::mul(tp::from_roots(roots, p), tp::from_roots({roots[3], roots[7]}, p), p);
    f = tp::mul(f, irreducible_quadratic(p), p);
    expect_roots(f, roots, p);
}

}  // namespace
