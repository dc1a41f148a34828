// Slow, obvious references for the GCD, powering, root and recurrence tests, on trimmed
// polynomials: no zero leading coefficient, the empty vector for zero, so that results compare
// by value whatever size the routine under test left them. Built on the schoolbook loops of
// support/poly_reference.hpp (whose results keep their full sizes).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "support/poly_reference.hpp"
#include "support/primes.hpp"
#include "support/reference.hpp"

namespace zpt::tp {

// The first d + 1 words of an array, trimmed.
inline Poly of(const i64* A, int d) { return d < 0 ? Poly{} : trimmed(Poly(A, A + d + 1)); }

inline Poly add(const Poly& a, const Poly& b, i64 p) { return trimmed(ref_add(a, b, p)); }
inline Poly sub(const Poly& a, const Poly& b, i64 p) { return trimmed(ref_sub(a, b, p)); }
inline Poly mul(const Poly& a, const Poly& b, i64 p) { return trimmed(ref_mul(a, b, p)); }
inline Poly scale(const Poly& a, i64 s, i64 p) { return trimmed(ref_add_scaled({}, a, s, p)); }

// Quotient and remainder; b non-zero.
inline std::pair<Poly, Poly> divmod(const Poly& a, const Poly& b, i64 p) {
    auto [q, r] = ref_divrem(a, b, p);
    return {trimmed(q), trimmed(r)};
}
inline Poly rem(const Poly& a, const Poly& b, i64 p) { return divmod(a, b, p).second; }

inline Poly monic(const Poly& a, i64 p) { return a.empty() ? a : scale(a, ref_inv(a.back(), p), p); }

// Monic gcd by plain Euclid (gcd(0, 0) = 0).
inline Poly gcd(Poly a, Poly b, i64 p) {
    a = trimmed(a);
    b = trimmed(b);
    while (!b.empty()) {
        Poly r = rem(a, b, p);
        a = std::move(b);
        b = std::move(r);
    }
    return monic(a, p);
}

// A^n mod M by square and multiply, n >= 0, M non-zero.
inline Poly powmod(const Poly& a, u64 n, const Poly& m, i64 p) {
    Poly r = rem({1}, m, p), b = rem(a, m, p);
    for (; n; n >>= 1) {
        if (n & 1) r = rem(mul(r, b, p), m, p);
        b = rem(mul(b, b, p), m, p);
    }
    return r;
}

// (x - r0)(x - r1)...
inline Poly from_roots(const std::vector<i64>& roots, i64 p) {
    Poly f{1};
    for (i64 r : roots) f = mul(f, {ref_submod(0, r, p), 1}, p);
    return f;
}

// A random polynomial of exact degree d (d = -1: zero).
inline Poly random(int d, i64 p, Rng& rng) { return random_poly(rng, d, p); }

inline Poly random_monic(int d, i64 p, Rng& rng) {
    Poly a = random(d, p, rng);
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
        Poly prev = add(mul(random(qd[i], p, rng), cur, p), next, p);
        next = std::move(cur);
        cur = std::move(prev);
    }
    return {cur, next};
}

}  // namespace zpt::tp
