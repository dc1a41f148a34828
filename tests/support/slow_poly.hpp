// Slow, obvious polynomial references over Z_p for the GCD, powering, root and recurrence tests.
// A polynomial is a vector of residues, index = power of x, with no zero leading coefficient
// (the empty vector is the zero polynomial). Every product is an unsigned __int128 taken with %.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/primes.hpp"
#include "support/reference.hpp"

namespace zpt {

using Poly = std::vector<i64>;

inline Poly trimmed(Poly a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
    return a;
}

inline int deg(const Poly& a) { return static_cast<int>(a.size()) - 1; }

// The first d + 1 words of an array as a trimmed polynomial.
inline Poly poly_of(const i64* A, int d) { return d < 0 ? Poly{} : trimmed(Poly(A, A + d + 1)); }

inline i64 ref_inv(i64 a, i64 p) { return ref_powmod(a, p - 2, p); }

inline Poly ref_add(const Poly& a, const Poly& b, i64 p) {
    Poly c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = ref_addmod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
    return trimmed(c);
}

inline Poly ref_sub(const Poly& a, const Poly& b, i64 p) {
    Poly c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = ref_submod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
    return trimmed(c);
}

inline Poly ref_scale(const Poly& a, i64 s, i64 p) {
    Poly c(a);
    for (i64& x : c) x = ref_mulmod(static_cast<u64>(x), static_cast<u64>(s), static_cast<u64>(p));
    return trimmed(c);
}

inline Poly ref_mul(const Poly& a, const Poly& b, i64 p) {
    if (a.empty() || b.empty()) return {};
    std::vector<unsigned __int128> acc(a.size() + b.size() - 1, 0);
    Poly c(acc.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] = ref_addmod(c[i + j], ref_mulmod(static_cast<u64>(a[i]), static_cast<u64>(b[j]), static_cast<u64>(p)), p);
    return trimmed(c);
}

// Schoolbook long division; b must be non-zero.
inline std::pair<Poly, Poly> ref_divmod(Poly a, const Poly& b, i64 p) {
    if (a.size() < b.size()) return {{}, a};
    const i64 inv = ref_inv(b.back(), p);
    Poly q(a.size() - b.size() + 1, 0);
    for (std::size_t k = q.size(); k-- > 0;) {
        const i64 c = ref_mulmod(static_cast<u64>(a[k + b.size() - 1]), static_cast<u64>(inv), static_cast<u64>(p));
        q[k] = c;
        for (std::size_t j = 0; j < b.size(); ++j)
            a[k + j] = ref_submod(a[k + j], ref_mulmod(static_cast<u64>(c), static_cast<u64>(b[j]), static_cast<u64>(p)), p);
    }
    return {trimmed(q), trimmed(a)};
}

inline Poly ref_rem(const Poly& a, const Poly& b, i64 p) { return ref_divmod(a, b, p).second; }

inline Poly ref_monic(const Poly& a, i64 p) { return a.empty() ? a : ref_scale(a, ref_inv(a.back(), p), p); }

// Monic gcd by plain Euclid (gcd(0, 0) = 0).
inline Poly ref_gcd(Poly a, Poly b, i64 p) {
    while (!b.empty()) {
        Poly r = ref_rem(a, b, p);
        a = std::move(b);
        b = std::move(r);
    }
    return ref_monic(a, p);
}

// A^n mod M by square and multiply, n >= 0, deg M >= 0.
inline Poly ref_powmod(const Poly& a, u64 n, const Poly& m, i64 p) {
    Poly r = ref_rem({1}, m, p), b = ref_rem(a, m, p);
    for (; n; n >>= 1) {
        if (n & 1) r = ref_rem(ref_mul(r, b, p), m, p);
        b = ref_rem(ref_mul(b, b, p), m, p);
    }
    return r;
}

inline i64 ref_eval(const Poly& a, i64 x, i64 p) {
    i64 r = 0;
    for (std::size_t i = a.size(); i-- > 0;)
        r = ref_addmod(ref_mulmod(static_cast<u64>(r), static_cast<u64>(x), static_cast<u64>(p)), a[i], p);
    return r;
}

// (x - r0)(x - r1)...
inline Poly ref_from_roots(const std::vector<i64>& roots, i64 p) {
    Poly f{1};
    for (i64 r : roots) f = ref_mul(f, {ref_submod(0, r, p), 1}, p);
    return f;
}

// A random polynomial of exact degree d (d = -1: zero).
inline Poly random_poly(int d, i64 p, Rng& rng) {
    if (d < 0) return {};
    Poly a = rng.residues(static_cast<std::size_t>(d) + 1, p);
    while (a[static_cast<std::size_t>(d)] == 0) a[static_cast<std::size_t>(d)] = rng.residue(p);
    return a;
}

inline Poly random_monic(int d, i64 p, Rng& rng) {
    Poly a = random_poly(d, p, rng);
    if (d >= 0) a[static_cast<std::size_t>(d)] = 1;
    return a;
}

// Operands with a prescribed remainder sequence: quotient degrees qd[0..k-1] (qd[0] >= 0, the
// others >= 1) and last non-zero remainder g, so r_(i-1) = q_i*r_i + r_(i+1) from r_k = g,
// r_(k+1) = 0. The gcd is g made monic; deg A = deg B + qd[0]. qd = {1, 1, ..., 1} is a normal
// sequence (every degree drops by one), larger entries are degree jumps.
inline std::pair<Poly, Poly> with_remainder_sequence(const Poly& g, const std::vector<int>& qd, i64 p, Rng& rng) {
    Poly cur = g, next{};
    for (std::size_t i = qd.size(); i-- > 0;) {
        Poly prev = ref_add(ref_mul(random_poly(qd[i], p, rng), cur, p), next, p);
        next = std::move(cur);
        cur = std::move(prev);
    }
    return {cur, next};
}

}  // namespace zpt
