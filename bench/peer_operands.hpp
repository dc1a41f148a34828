// Operands of the side-by-side benchmarks: random polynomials, random monic moduli, products of
// distinct linear factors (every root present), such products times a random part, and linear
// recurrent sequences, at the three prime classes; and the sizes the routines run at.
#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "zpoly.h"

namespace zpbench {

using i64 = std::int64_t;
using u64 = std::uint64_t;
using Vec = std::vector<i64>;

inline constexpr i64 kPeerPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

// Degree d, coefficients below p, the leading one non-zero.
inline Vec random_poly(int d, i64 p, u64 seed) {
    std::mt19937_64 g(seed);
    Vec v(static_cast<std::size_t>(d) + 1);
    for (auto& x : v) x = static_cast<i64>(g() % static_cast<u64>(p));
    if (v.back() == 0) v.back() = 1;
    return v;
}

inline Vec random_monic(int d, i64 p, u64 seed) {
    Vec v = random_poly(d, p, seed);
    v.back() = 1;
    return v;
}

// The product of n distinct random linear factors x - r.
inline Vec split_poly(int n, i64 p) {
    std::mt19937_64 g(7);
    std::set<i64> s;
    while (static_cast<int>(s.size()) < n) s.insert(static_cast<i64>(g() % static_cast<u64>(p - 1)) + 1);
    const Vec r(s.begin(), s.end());
    Vec f(static_cast<std::size_t>(n) + 1), w(static_cast<std::size_t>(n));
    polLambda64s(r.data(), n, f.data(), w.data(), static_cast<u64>(p));
    return f;
}

// Degree n: split_poly(n / 2) times a random monic polynomial of degree n - n / 2, whose roots
// (about one on average) come on top of the n / 2 planted ones.
inline Vec mixed_poly(int n, i64 p) {
    const Vec s = split_poly(n / 2, p), r = random_monic(n - n / 2, p, 5);
    Vec f(static_cast<std::size_t>(n) + 1);
    polmul64s(s.data(), r.data(), f.data(), n / 2, n - n / 2, static_cast<u64>(p));
    return f;
}

// The sizes of every routine other than products: 16 to 2^17, powers of two and 1.5 times them.
inline std::vector<int> routine_sizes() {
    std::vector<int> s;
    for (int n = 16; n <= (1 << 17); n *= 2) {
        s.push_back(n);
        if (n < (1 << 17)) s.push_back(n + n / 2);
    }
    return s;
}

// 2n terms of a_(i+n) = -(l_0 a_i + ... + l_(n-1) a_(i+n-1)) for a random monic l of degree n.
inline Vec recurrent_sequence(int n, i64 p) {
    const Vec l = random_monic(n, p, 11);
    Vec a = random_poly(n - 1, p, 12);
    const u64 P = static_cast<u64>(p);
    while (static_cast<int>(a.size()) < 2 * n) {
        unsigned __int128 s = 0;
        for (int j = 0; j < n; ++j)
            s += static_cast<unsigned __int128>(static_cast<u64>(l[static_cast<std::size_t>(j)])) *
                 static_cast<u64>(a[a.size() - static_cast<std::size_t>(n) + static_cast<std::size_t>(j)]) % P;
        const i64 t = static_cast<i64>(s % P);
        a.push_back(t == 0 ? 0 : p - t);
    }
    return a;
}

}  // namespace zpbench
