// Slow, obvious polynomial references for the dense polynomial tests: schoolbook loops over
// unsigned __int128 products and the % operator. A polynomial here is a vector c[0..d] (its size
// is d + 1; the empty vector is the zero polynomial).
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/primes.hpp"
#include "support/reference.hpp"

namespace zpt {

using Poly = std::vector<i64>;
using u128 = unsigned __int128;

inline int deg(const Poly& a) { return static_cast<int>(a.size()) - 1; }

inline Poly trimmed(Poly a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
    return a;
}

// Exact degree of a, counting from its size.
inline int exact_deg(const Poly& a) { return deg(trimmed(a)); }

// Random polynomial of degree d with a nonzero leading coefficient (d = -1: empty).
inline Poly random_poly(Rng& rng, int d, i64 p) {
    Poly a = rng.residues(static_cast<std::size_t>(d + 1), p);
    if (d >= 0 && a[static_cast<std::size_t>(d)] == 0) a[static_cast<std::size_t>(d)] = 1 + rng.residue(p - 1);
    return a;
}

// Every coefficient p - 1: the largest products and sums.
inline Poly all_max(int d, i64 p) { return Poly(static_cast<std::size_t>(d + 1), p - 1); }

// The sum of the products of residues, each product reduced by %, the sum by % at the end.
inline i64 ref_sum_mod(const std::vector<std::pair<i64, i64>>& terms, i64 p) {
    u128 s = 0;
    for (auto [x, y] : terms) s += static_cast<u128>(x) * static_cast<u64>(y) % static_cast<u64>(p);
    return static_cast<i64>(s % static_cast<u64>(p));
}

// a*b with its full size da + db + 1 (empty if either is zero), coefficients reduced.
inline Poly ref_mul(const Poly& a, const Poly& b, i64 p) {
    if (a.empty() || b.empty()) return {};
    std::vector<u128> acc(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            acc[i + j] += static_cast<u128>(static_cast<u64>(a[i])) * static_cast<u64>(b[j]) % static_cast<u64>(p);
    Poly c(acc.size());
    for (std::size_t k = 0; k < acc.size(); ++k) c[k] = static_cast<i64>(acc[k] % static_cast<u64>(p));
    return c;
}

// a + s*b with size max(da, db) + 1 (not trimmed).
inline Poly ref_add_scaled(const Poly& a, const Poly& b, i64 s, i64 p) {
    Poly c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i) {
        const i64 x = i < a.size() ? a[i] : 0;
        const i64 y = i < b.size() ? ref_mulmod(static_cast<u64>(s), static_cast<u64>(b[i]), static_cast<u64>(p)) : 0;
        c[i] = ref_addmod(x, y, p);
    }
    return c;
}
inline Poly ref_add(const Poly& a, const Poly& b, i64 p) { return ref_add_scaled(a, b, 1 % p, p); }
inline Poly ref_sub(const Poly& a, const Poly& b, i64 p) { return ref_add_scaled(a, b, p - 1, p); }

inline i64 ref_inv(i64 a, i64 p) { return ref_powmod(a, p - 2, p); }

// Schoolbook long division of a by b (b with a nonzero leading coefficient): {q, r} with
// a = q*b + r, r of size db (not trimmed), q of size da - db + 1 (empty when da < db).
inline std::pair<Poly, Poly> ref_divrem(const Poly& a, const Poly& b, i64 p) {
    const int da = deg(a), db = deg(b);
    Poly r = a;
    if (da < db) {
        r.resize(static_cast<std::size_t>(db), 0);
        return {{}, r};
    }
    const i64 inv = ref_inv(b.back(), p);
    Poly q(static_cast<std::size_t>(da - db + 1), 0);
    for (int k = da - db; k >= 0; --k) {
        const i64 c = ref_mulmod(static_cast<u64>(r[static_cast<std::size_t>(k + db)]), static_cast<u64>(inv), static_cast<u64>(p));
        q[static_cast<std::size_t>(k)] = c;
        for (int j = 0; j <= db; ++j) {
            i64& x = r[static_cast<std::size_t>(k + j)];
            x = ref_submod(x, ref_mulmod(static_cast<u64>(c), static_cast<u64>(b[static_cast<std::size_t>(j)]), static_cast<u64>(p)), p);
        }
    }
    r.resize(static_cast<std::size_t>(db));
    return {q, r};
}

inline i64 ref_eval(const Poly& a, i64 x, i64 p) {
    i64 r = 0, xi = 1 % p;
    for (i64 c : a) {
        r = ref_addmod(r, ref_mulmod(static_cast<u64>(c), static_cast<u64>(xi), static_cast<u64>(p)), p);
        xi = ref_mulmod(static_cast<u64>(xi), static_cast<u64>(x), static_cast<u64>(p));
    }
    return r;
}

// Degrees every product, square and division test runs through: the short ones with every
// remainder of the unrolled loops, then odd and even term counts up to a few hundred.
inline const std::vector<int>& test_degrees() {
    static const std::vector<int> d = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 33, 64, 127, 200, 301};
    return d;
}

// Pairs of degrees for two-operand tests: every pair of short degrees (-1..9), then long ones
// in both orders, balanced and unbalanced.
inline const std::vector<std::pair<int, int>>& test_degree_pairs() {
    static const std::vector<std::pair<int, int>> pairs = [] {
        std::vector<std::pair<int, int>> v;
        for (int a = -1; a <= 9; ++a)
            for (int b = -1; b <= 9; ++b) v.emplace_back(a, b);
        for (auto [a, b] : std::vector<std::pair<int, int>>{{15, 16}, {16, 15}, {33, 64}, {64, 33}, {127, 127}, {128, 127},
                                                           {200, 301}, {301, 200}, {0, 301}, {301, 1}, {2, 200}, {300, 299}})
            v.emplace_back(a, b);
        return v;
    }();
    return pairs;
}

}  // namespace zpt
