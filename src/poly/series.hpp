// Power series to precision n: inverse, square root, logarithm, exponential and truncated powers,
// each by Newton iteration on the products of poly/truncated_product.hpp (the low product and the
// middle product), so O(M(n)) for all of them; short series by their classical recurrences.
//
// Every array here holds exactly n canonical coefficients (the callers reduce and pad), outputs
// lie apart from inputs, and the scratch comes from field/temp.hpp (its failure stops with
// "out of memory": these routines have no bounded path).
//
//   inverse      poly/series_inverse.hpp: g' = g - g*(f*g - 1), both products in kept transforms
//   square root  y = f^(-1/2) by y' = y - y*(f*y^2 - 1)/2 (f*y^2 - 1 = x^h*e: e the middle of
//                f*y^2), then the last doubling of the root itself from s0 = f*y mod x^h:
//                s = s0 + x^h*(y*(f - s0^2)/x^h)/2 mod x^n (Karp and Markstein's form), p odd
//   logarithm    the integral of f'/f (f[0] = 1): an inverse and a low product; division by
//                1..n-1, so n <= p (short ones, and short exponentials, by their recurrences up
//                to the inverse's crossover: one delayed-reduction sum a coefficient too)
//   exponential  g' = g + g*(f - log g) (f[0] = 0): f - log g vanishes below the known half, so
//                only the middle of g*f' - g' is formed, times 1/g kept from step to step; also
//                n <= p
//   powers       f = x^v*c*u, u[0] = 1: x^(v*e)*c^e*u^e, u^e by its recurrence (short), by
//                exp(e*log u) where n <= p and the binary powering would cost more, else by
//                squarings and low products; u^(p^J) = 1 mod x^(p^J), so e is reduced modulo the
//                least p^J >= n first (modulo p where n <= p)
//
// The classical recurrences (g_k from g_0..g_(k-1), one delayed-reduction sum a coefficient) take
// the short series, where the Newton steps' products cost more than their k terms each.
#pragma once

#include <cstdint>

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "field/square_root.hpp"
#include "field/temp.hpp"
#include "poly/series_inverse.hpp"
#include "poly/square.hpp"
#include "poly/truncated_product.hpp"

namespace zp {

namespace detail {

// Up to this many coefficients the powers' recurrence (two sums a coefficient; measured with
// bench_peers_series '^pow/' at 16..128 coefficients, all three classes).
inline constexpr i64 kSeriesBase = 32;

template <class T, class Room>
inline T* series_take(Room& room, i64 n) {
    T* r = room.template take<T>(n < 1 ? 1 : n);
    if (r == nullptr) fail(kOutOfMemory);
    return r;
}

inline i64 mulp(i64 a, i64 b, const Modulus& M) {
    return static_cast<i64>(mulrec(static_cast<u64>(a), static_cast<u64>(b), M.R));
}

// inv[1..n-1] = 1/1, ..., 1/(n-1) (n <= p), inv[0] = 1, by 1/i = -(p div i)*(1/(p mod i)) (p mod i
// < i): one word division and one product each, no extended Euclid (which alone cost more than
// the whole of a short series).
inline void small_inverses(i64* inv, i64 n, const Modulus& M) {
    const u64 p = M.p;
    inv[0] = 1;
    if (n > 1) inv[1] = 1;
    for (i64 i = 2; i < n; ++i) {
        const u64 q = p / static_cast<u64>(i), r = p - q * static_cast<u64>(i);
        inv[i] = static_cast<i64>(mulrec(p - q, static_cast<u64>(inv[r]), M.R));
    }
}

// g[0..n-1] = f^-1 mod x^n, f[0] != 0: Newton doubling (poly/series_inverse.hpp) from
// inverse_base() coefficients down by the recurrence of series_inverse_recurrence().
inline void series_inv(const i64* f, i64 n, i64* g, const Modulus& M) {
    if (n <= inverse_base(M)) return series_inverse_recurrence(f, n, g, M);
    Temp<> room;
    series_inverse(f, n, g, series_take<i64>(room, series_inverse_words(n)), M, inverse_base(M));
}

// C[0..n-1] = A[0..na-1]*B[0..nb-1] mod x^n (C apart).
inline void low(const i64* A, i64 na, const i64* B, i64 nb, i64* C, i64 n, const Modulus& M) {
    poly_mul_low(A, B, C, na - 1, nb - 1, n, M);
}

// s[0..n-1] = sqrt(f) mod x^n by the recurrence 2*s0*s_k = f_k - sum_{0<i<k} s_i*s_(k-i), s[0] = r.
inline void sqrt_classical(const i64* f, i64 n, i64 r, i64* s, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 c = modinv(add(r, r, p), p);
    s[0] = r;
    for (i64 k = 1; k < n; ++k) s[k] = mulp(sub(f[k], conv(s + 1, s + k - 1, k - 1, M), p), c, M);
}

// y[0..n-1] = f^(-1/2) mod x^n with y[0] = 1/r, r^2 = f[0], p odd.
inline void inverse_sqrt(const i64* f, i64 n, i64 r, i64* y, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    Temp<> room;
    if (n <= inverse_base(M)) {
        i64* s = series_take<i64>(room, n);
        sqrt_classical(f, n, r, s, M);
        series_inv(s, n, y, M);
        return;
    }
    const i64 h = (n + 1) / 2, l = n - h;
    inverse_sqrt(f, h, r, y, M);
    i64* z = series_take<i64>(room, 2 * h - 1);
    i64* e = series_take<i64>(room, l);
    poly_sqr(y, z, h - 1, M);                                    // y^2, 2h - 1 coefficients
    poly_mul_window(f, z, e, n - 1, (2 * h - 2 < n - 1 ? 2 * h - 2 : n - 1), h, l, M);  // f*y^2 = 1 + x^h*e
    low(y, l, e, l, z, l, M);
    const i64 half = (p + 1) / 2;
    for (i64 i = 0; i < l; ++i) y[h + i] = neg(mulp(z[i], half, M), p);
}

// s[0..n-1] = sqrt(f) mod x^n, s[0] = r with r^2 = f[0] != 0, p odd.
inline void series_sqrt(const i64* f, i64 n, i64 r, i64* s, const Modulus& M) {
    if (n <= inverse_base(M)) return sqrt_classical(f, n, r, s, M);
    const i64 p = static_cast<i64>(M.p);
    const i64 h = (n + 1) / 2, l = n - h;
    Temp<> room;
    i64* y = series_take<i64>(room, h);
    i64* z = series_take<i64>(room, 2 * h);  // s0^2, then (f - s0^2)/x^h and its product by y
    inverse_sqrt(f, h, r, y, M);
    low(f, h, y, h, s, h, M);  // s0
    poly_sqr(s, z, h - 1, M);
    for (i64 i = 0; i < l; ++i) z[i] = sub(f[h + i], h + i <= 2 * h - 2 ? z[h + i] : 0, p);  // (f - s0^2)/x^h
    i64* t = z + l;
    low(y, l, z, l, t, l, M);
    const i64 half = (p + 1) / 2;
    for (i64 i = 0; i < l; ++i) s[h + i] = mulp(t[i], half, M);
}

// g[0..n-1] = log f mod x^n by f*g' = f': with b_j = j*g_j, b_k = k*f_k - sum_{0<i<k} f_i*b_(k-i)
// (f[0] = 1, n <= p; inv[0..n-1] from small_inverses). b in g.
inline void log_classical(const i64* f, i64 n, i64* g, const i64* inv, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    g[0] = 0;
    toeplitz_recurrence(f, g, n, M, [&](i64 k, i64 t) { return sub(mulp(f[k], k, M), t, p); });
    for (i64 k = 1; k < n; ++k) g[k] = mulp(g[k], inv[k], M);
}

// The same by an inverse series and a low product: g' = f'*f^-1 mod x^(n-1).
inline void series_log(const i64* f, i64 n, i64* g, const i64* inv, const Modulus& M) {
    if (n <= inverse_base(M)) return log_classical(f, n, g, inv, M);
    g[0] = 0;
    const i64 m = n - 1;
    Temp<> room;
    i64* d = series_take<i64>(room, m);
    i64* q = series_take<i64>(room, m);
    for (i64 i = 0; i < m; ++i) d[i] = mulp(f[i + 1], i + 1, M);
    series_inv(f, m, q, M);
    low(d, m, q, m, g + 1, m, M);
    for (i64 i = 1; i < n; ++i) g[i] = mulp(g[i], inv[i], M);
}

// g[0..n-1] = exp f mod x^n by k*g_k = sum_{0<i<=k} i*f_i*g_(k-i), f[0] = 0, n <= p.
inline void exp_classical(const i64* f, i64 n, i64* g, const i64* inv, const Modulus& M) {
    Temp<2048> room;
    i64* a = series_take<i64>(room, n);  // i*f_i
    a[0] = 0;
    for (i64 i = 1; i < n; ++i) a[i] = mulp(f[i], i, M);
    g[0] = 1;
    toeplitz_recurrence(a, g, n, M, [&](i64 k, i64 t) { return mulp(t, inv[k], M); });
}

// q (1/g mod x^ql) to 1/g mod x^l by Newton steps on g (at least l coefficients): g*q = 1 + x^ql*e
// mod x^(2ql), e the middle of g*q, and the new coefficients -(q*e).
inline void inverse_steps(const i64* g, i64* q, i64 ql, i64 l, i64* e, i64* t, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    while (ql < l) {
        const i64 m = 2 * ql < l ? 2 * ql : l, k = m - ql;
        poly_mul_window(g, q, e, m - 1, ql - 1, ql, k, M);
        low(q, k, e, k, t, k, M);
        for (i64 i = 0; i < k; ++i) q[ql + i] = neg(t[i], p);
        ql = m;
    }
}

// g[0..n-1] = exp f mod x^n (f[0] = 0, n <= p). From g = exp f mod x^h, the new coefficients are
// g*(f - log g) mod x^n, and f - log g = x^h*E' with (f - log g)' = (g*f' - g')/g: g*f' - g'
// vanishes below x^(h-1), so its middle (g' has no coefficient there) times q = 1/g mod x^l
// gives the derivative of the new part, l = n - h coefficients. q is kept from step to step
// (one Newton step of its own each time) instead of a whole inverse for each logarithm.
inline void series_exp(const i64* f, i64 n, i64* g, const i64* inv, const Modulus& M) {
    const i64 base = inverse_base(M);
    if (n <= base) return exp_classical(f, n, g, inv, M);
    i64 sizes[64];
    int t = 0;
    for (i64 m = n; m > base; m = (m + 1) / 2) sizes[t++] = m;
    i64 h = (sizes[t - 1] + 1) / 2;
    exp_classical(f, h, g, inv, M);
    Temp<> room;
    i64* q = series_take<i64>(room, n);
    i64* d = series_take<i64>(room, n);  // f'
    i64* u = series_take<i64>(room, n);
    i64* w = series_take<i64>(room, n);
    for (i64 i = 0; i + 1 < n; ++i) d[i] = mulp(f[i + 1], i + 1, M);
    i64 ql = sizes[t - 1] - h;
    series_inverse_recurrence(g, ql, q, M);
    for (int j = t - 1; j >= 0; --j) {
        const i64 m = sizes[j], l = m - h;
        inverse_steps(g, q, ql, l, u, w, M);
        ql = l > ql ? l : ql;
        poly_mul_window(g, d, u, h - 1, m - 2, h - 1, l, M);  // (g*f' - g')/x^(h-1) mod x^l
        low(q, l, u, l, w, l, M);                             // E' = (f - log g)'/x^(h-1)
        for (i64 i = 0; i < l; ++i) u[i] = mulp(w[i], inv[h + i], M);
        low(g, l, u, l, w, l, M);
        for (i64 i = 0; i < l; ++i) g[h + i] = w[i];
        h = m;
    }
}

// g[0..n-1] = u^e mod x^n by u*g' = e*u'*g: k*g_k = sum_{0<i<=k} ((e + 1)*i - k)*u_i*g_(k-i),
// u[0] = 1, e a residue, n <= p.
inline void pow_classical(const i64* u, i64 n, i64 e, i64* g, const i64* inv, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 e1 = add(e, 1 % p, p);
    i64 a[kSeriesBase];  // i*u_i
    for (i64 i = 1; i < n; ++i) a[i] = mulp(u[i], i, M);
    g[0] = 1;
    for (i64 k = 1; k < n; ++k) {
        const i64 t = sub(mulp(e1, conv(a + 1, g + k - 1, k, M), M), mulp(k, conv(u + 1, g + k - 1, k, M), M), p);
        g[k] = mulp(t, inv[k], M);
    }
}

// g[0..n-1] = u^e mod x^n for e >= 1 by squarings and low products from the top bit down.
inline void pow_binary(const i64* u, i64 n, u64 e, i64* g, const Modulus& M) {
    Temp<> room;
    i64* t = series_take<i64>(room, 2 * n - 1);
    for (i64 i = 0; i < n; ++i) g[i] = u[i];
    int bit = 63 - __builtin_clzll(e);
    while (--bit >= 0) {
        poly_sqr(g, t, n - 1, M);
        for (i64 i = 0; i < n; ++i) g[i] = t[i];
        if ((e >> bit) & 1) {
            low(g, n, u, n, t, n, M);
            for (i64 i = 0; i < n; ++i) g[i] = t[i];
        }
    }
}

// g[0..n-1] = f^e mod x^n for f[0..n-1] canonical, any e (f^0 = 1).
inline void series_pow(const i64* f, i64 n, u64 e, i64* g, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    for (i64 i = 0; i < n; ++i) g[i] = 0;
    if (e == 0) {
        g[0] = 1 % p;
        return;
    }
    i64 v = 0;
    while (v < n && f[v] == 0) ++v;
    if (v == n || static_cast<u64>(v) > static_cast<u64>(n - 1) / e) return;  // v*e >= n
    const i64 shift = v * static_cast<i64>(e), m = n - shift;
    const i64 c = f[v], ci = modinv(c, p);
    Temp<> room;
    i64* u = series_take<i64>(room, m);
    for (i64 i = 0; i < m; ++i) u[i] = v + i < n ? mulp(f[v + i], ci, M) : 0;
    // the unit's exponent modulo the least p^J >= m, the constant's modulo p - 1
    u64 q = static_cast<u64>(p);
    while (q < static_cast<u64>(m)) q *= static_cast<u64>(p);  // m < 2^31, p < m: no overflow
    const u64 E = e % q;
    i64* r = g + shift;
    if (E == 0) {
        r[0] = 1;
    } else if (m <= p && m <= kSeriesBase) {
        i64* inv = series_take<i64>(room, m);
        small_inverses(inv, m, M);
        pow_classical(u, m, static_cast<i64>(E), r, inv, M);
    } else {
        const int bits = 64 - __builtin_clzll(E), ones = __builtin_popcountll(E);
        if (m <= p && 7 * (bits - 1) + 10 * (ones - 1) > 95) {  // exp(E*log u): about nine products
            i64* inv = series_take<i64>(room, m);
            i64* lg = series_take<i64>(room, m);
            small_inverses(inv, m, M);
            series_log(u, m, lg, inv, M);
            const i64 Er = static_cast<i64>(E % static_cast<u64>(p));
            for (i64 i = 0; i < m; ++i) lg[i] = mulp(lg[i], Er, M);
            series_exp(lg, m, r, inv, M);
        } else {
            pow_binary(u, m, E, r, M);
        }
    }
    if (p > 2) {
        const i64 ce = powmod_rec(c, static_cast<i64>(e % static_cast<u64>(p - 1)), p, M.R);  // c^(p-1) = 1
        if (ce != 1)
            for (i64 i = 0; i < m; ++i) r[i] = mulp(r[i], ce, M);
    }
}

}  // namespace detail

}  // namespace zp
