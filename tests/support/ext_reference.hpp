// Slow, obvious exact references for polynomials over Z_p and over an extension K = Z_p[z]/(M):
// schoolbook products, long division, Euclid, Rabin's irreducibility test, and the packing of
// extension polynomials into the library's layout (blocks of n words plus a degree array).
#pragma once

#include <cstdint>
#include <vector>

#include "support/primes.hpp"
#include "support/reference.hpp"

namespace zpt {

// Coefficients c[0..d] with c[d] != 0; the empty vector is the zero polynomial.
using Poly = std::vector<i64>;

inline Poly trimmed(Poly a) {
    while (!a.empty() && a.back() == 0) a.pop_back();
    return a;
}
inline int deg(const Poly& a) { return static_cast<int>(a.size()) - 1; }

inline i64 ref_inv(i64 a, i64 p) { return ref_powmod(a, p - 2, p); }  // a != 0, p prime

inline Poly padd(const Poly& a, const Poly& b, i64 p) {
    Poly c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = ref_addmod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
    return trimmed(c);
}
inline Poly psub(const Poly& a, const Poly& b, i64 p) {
    Poly c(std::max(a.size(), b.size()), 0);
    for (std::size_t i = 0; i < c.size(); ++i)
        c[i] = ref_submod(i < a.size() ? a[i] : 0, i < b.size() ? b[i] : 0, p);
    return trimmed(c);
}
inline Poly pmul(const Poly& a, const Poly& b, i64 p) {
    if (a.empty() || b.empty()) return {};
    Poly c(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            c[i + j] = ref_addmod(c[i + j], ref_mulmod(static_cast<u64>(a[i]), static_cast<u64>(b[j]), static_cast<u64>(p)), p);
    return trimmed(c);
}
inline Poly pscale(const Poly& a, i64 s, i64 p) {
    Poly c(a);
    for (i64& x : c) x = ref_mulmod(static_cast<u64>(x), static_cast<u64>(s), static_cast<u64>(p));
    return trimmed(c);
}
inline Poly pmonic(const Poly& a, i64 p) { return a.empty() ? a : pscale(a, ref_inv(a.back(), p), p); }

// a = q*b + r, deg r < deg b; b non-zero.
inline void pdivrem(const Poly& a, const Poly& b, i64 p, Poly* q, Poly* r) {
    Poly rem(a);
    const int db = deg(b);
    Poly quo(a.size() >= b.size() ? a.size() - b.size() + 1 : 0, 0);
    const i64 inv = ref_inv(b.back(), p);
    for (int i = deg(rem); i >= db; --i) {
        const i64 c = ref_mulmod(static_cast<u64>(rem[static_cast<std::size_t>(i)]), static_cast<u64>(inv), static_cast<u64>(p));
        quo[static_cast<std::size_t>(i - db)] = c;
        for (int j = 0; j <= db; ++j) {
            i64& t = rem[static_cast<std::size_t>(i - db + j)];
            t = ref_submod(t, ref_mulmod(static_cast<u64>(c), static_cast<u64>(b[static_cast<std::size_t>(j)]), static_cast<u64>(p)), p);
        }
    }
    if (q) *q = trimmed(quo);
    if (r) *r = trimmed(rem);
}
inline Poly pmod(const Poly& a, const Poly& m, i64 p) {
    Poly r;
    pdivrem(a, m, p, nullptr, &r);
    return r;
}

// Monic gcd; gcd(0, 0) = 0.
inline Poly pgcd(Poly a, Poly b, i64 p) {
    while (!b.empty()) {
        Poly r = pmod(a, b, p);
        a = std::move(b);
        b = std::move(r);
    }
    return pmonic(a, p);
}

// Monic g = gcd(a, m) and s with s*a = g (mod m).
inline Poly pgcdext(const Poly& a, const Poly& m, i64 p, Poly* s) {
    Poly r0 = m, r1 = a, s0, s1 = {1};
    while (!r1.empty()) {
        Poly q, r;
        pdivrem(r0, r1, p, &q, &r);
        Poly s2 = psub(s0, pmul(q, s1, p), p);
        r0 = std::move(r1);
        r1 = std::move(r);
        s0 = std::move(s1);
        s1 = std::move(s2);
    }
    const i64 c = ref_inv(r0.back(), p);
    if (s) *s = pscale(s0, c, p);
    return pscale(r0, c, p);
}

inline Poly ppowmod(Poly base, u64 e, const Poly& m, i64 p) {
    Poly r = pmod({1}, m, p);
    base = pmod(base, m, p);
    for (; e; e >>= 1) {
        if (e & 1) r = pmod(pmul(r, base, p), m, p);
        base = pmod(pmul(base, base, p), m, p);
    }
    return r;
}

// Rabin: monic m of degree n >= 1 is irreducible iff x^(p^n) = x mod m and
// gcd(x^(p^(n/q)) - x, m) = 1 for every prime q dividing n.
inline bool irreducible(const Poly& m, i64 p) {
    const int n = deg(m);
    if (n == 1) return true;
    std::vector<Poly> frob = {pmod({0, 1}, m, p)};  // frob[i] = x^(p^i) mod m
    for (int i = 1; i <= n; ++i) frob.push_back(ppowmod(frob.back(), static_cast<u64>(p), m, p));
    if (frob[static_cast<std::size_t>(n)] != frob[0]) return false;
    for (int q = 2; q <= n; ++q) {
        bool prime = true;
        for (int f = 2; f * f <= q; ++f) prime = prime && q % f != 0;
        if (!prime || n % q != 0) continue;
        if (deg(pgcd(m, psub(frob[static_cast<std::size_t>(n / q)], frob[0], p), p)) != 0) return false;
    }
    return true;
}

// Exact degree d (d = -1: zero).
inline Poly random_poly(int d, i64 p, Rng& rng) {
    Poly a(static_cast<std::size_t>(d + 1));
    for (i64& x : a) x = rng.residue(p);
    if (d >= 0) a.back() = 1 + rng.residue(p - 1);
    return a;
}
inline Poly random_monic(int d, i64 p, Rng& rng) {
    Poly a = random_poly(d, p, rng);
    if (d >= 0) a.back() = 1;
    return a;
}
inline Poly random_irreducible(int n, i64 p, Rng& rng) {
    for (;;) {
        Poly m = random_monic(n, p, rng);
        if (irreducible(m, p)) return m;
    }
}

// ---- the extension K = Z_p[z]/(M) and polynomials over it ----------------------------------

struct Ext {
    Poly M;  // degree n
    i64 p;
    int n() const { return deg(M); }

    Poly mul(const Poly& a, const Poly& b) const { return pmod(pmul(a, b, p), M, p); }
    Poly add(const Poly& a, const Poly& b) const { return padd(a, b, p); }
    Poly sub(const Poly& a, const Poly& b) const { return psub(a, b, p); }
    Poly pow(const Poly& a, u64 e) const { return ppowmod(a, e, M, p); }
    Poly random(Rng& rng) const { return trimmed(rng.residues(static_cast<std::size_t>(n()), p)); }
    Poly random_nonzero(Rng& rng) const {
        for (;;) {
            Poly a = random(rng);
            if (!a.empty()) return a;
        }
    }
    // The inverse of a != 0 when it exists; otherwise false with *factor = gcd(a, M), monic.
    bool inv(const Poly& a, Poly* inverse, Poly* factor) const {
        Poly s;
        Poly g = pgcdext(a, M, p, &s);
        if (deg(g) > 0) {
            if (factor) *factor = g;
            return false;
        }
        if (inverse) *inverse = s;
        return true;
    }
};

// Coefficients in K of x^0..x^d, block d non-zero; empty is the zero polynomial.
using KPoly = std::vector<Poly>;

inline KPoly ktrim(KPoly a) {
    while (!a.empty() && a.back().empty()) a.pop_back();
    return a;
}
inline int kdeg(const KPoly& a) { return static_cast<int>(a.size()) - 1; }

inline KPoly kmul(const KPoly& a, const KPoly& b, const Ext& K) {
    if (a.empty() || b.empty()) return {};
    KPoly c(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) c[i + j] = K.add(c[i + j], K.mul(a[i], b[j]));
    return ktrim(c);
}
inline KPoly ksub(const KPoly& a, const KPoly& b, const Ext& K) {
    KPoly c(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < c.size(); ++i) c[i] = K.sub(i < a.size() ? a[i] : Poly{}, i < b.size() ? b[i] : Poly{});
    return ktrim(c);
}
inline KPoly kscale(const KPoly& a, const Poly& s, const Ext& K) {
    KPoly c(a);
    for (Poly& x : c) x = K.mul(x, s);
    return ktrim(c);
}
inline bool kmonic_of(const KPoly& a) { return !a.empty() && a.back() == Poly{1}; }

// a = q*b + r for a monic b.
inline void kdivrem(const KPoly& a, const KPoly& b, const Ext& K, KPoly* q, KPoly* r) {
    KPoly rem(a);
    const int db = kdeg(b);
    KPoly quo(a.size() >= b.size() ? a.size() - b.size() + 1 : 0);
    for (int i = kdeg(rem); i >= db; --i) {
        const Poly c = rem[static_cast<std::size_t>(i)];
        quo[static_cast<std::size_t>(i - db)] = c;
        for (int j = 0; j <= db; ++j) {
            Poly& t = rem[static_cast<std::size_t>(i - db + j)];
            t = K.sub(t, K.mul(c, b[static_cast<std::size_t>(j)]));
        }
    }
    if (q) *q = ktrim(quo);
    if (r) *r = ktrim(rem);
}

struct KGcd {
    bool ok = false;
    KPoly g;      // the monic gcd when ok
    Poly factor;  // the factor of M revealed by a non-invertible leading coefficient otherwise
    Poly lead;    // that leading coefficient
};

// Makes a monic in place, or reports the factor of M that its leading coefficient reveals.
inline bool kmonic(KPoly& a, const Ext& K, KGcd* out) {
    Poly s;
    if (!K.inv(a.back(), &s, &out->factor)) {
        out->lead = a.back();
        return false;
    }
    a = kscale(a, s, K);
    return true;
}

// Euclid over K in the order the library takes: the operand of higher degree (the first when
// the degrees are equal) is made monic first, then each divisor before it divides. At least one
// operand must be non-zero.
inline KGcd kgcd(KPoly a, KPoly b, const Ext& K) {
    KGcd out;
    if (kdeg(b) > kdeg(a)) std::swap(a, b);
    if (!kmonic(a, K, &out)) return out;
    if (b.empty()) {
        out.ok = true;
        out.g = a;
        return out;
    }
    for (;;) {
        if (!kmonic(b, K, &out)) return out;
        KPoly r;
        kdivrem(a, b, K, nullptr, &r);
        if (r.empty()) {
            out.ok = true;
            out.g = b;
            return out;
        }
        a = std::move(b);
        b = std::move(r);
    }
}

inline KPoly random_kpoly(int d, const Ext& K, Rng& rng) {
    KPoly a(static_cast<std::size_t>(d + 1));
    for (Poly& c : a) c = K.random(rng);
    if (d >= 0) a.back() = K.random_nonzero(rng);
    return a;
}
inline KPoly random_kmonic(int d, const Ext& K, Rng& rng) {
    KPoly a = random_kpoly(d, K, rng);
    if (d >= 0) a.back() = {1};
    return a;
}

// The library's layout: block i at word i*n, degree array entry i its degree in z. Words above
// a block's degree hold `stale` (the routines must not read them), blocks above the degree too.
struct Packed {
    std::vector<i64> words;
    std::vector<int> degs;
};
inline Packed pack(const KPoly& f, int n, std::size_t room_blocks, i64 stale) {
    Packed out{std::vector<i64>(room_blocks * static_cast<std::size_t>(n), stale), std::vector<int>(room_blocks, -7)};
    for (std::size_t i = 0; i < f.size(); ++i) {
        for (std::size_t j = 0; j < f[i].size(); ++j) out.words[i * static_cast<std::size_t>(n) + j] = f[i][j];
        out.degs[i] = deg(f[i]);
    }
    return out;
}
// Blocks 0..d read only up to their stated degrees.
inline KPoly unpack(const i64* words, const int* degs, int d, int n) {
    KPoly f(static_cast<std::size_t>(d + 1));
    for (int i = 0; i <= d; ++i) {
        const i64* b = words + static_cast<std::ptrdiff_t>(i) * n;
        f[static_cast<std::size_t>(i)] = Poly(b, b + degs[i] + 1);
    }
    return f;
}

// ---- matrices over Z_p, row-major -------------------------------------------------------------

using Matrix = std::vector<i64>;

inline Matrix mat_mul(const Matrix& a, const Matrix& b, int n, i64 p) {
    Matrix c(static_cast<std::size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j) {
                i64& t = c[static_cast<std::size_t>(i) * n + j];
                t = ref_addmod(t, ref_mulmod(static_cast<u64>(a[static_cast<std::size_t>(i) * n + k]), static_cast<u64>(b[static_cast<std::size_t>(k) * n + j]), static_cast<u64>(p)), p);
            }
    return c;
}
inline Matrix identity(int n) {
    Matrix c(static_cast<std::size_t>(n) * n, 0);
    for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i) * n + i] = 1;
    return c;
}
inline std::vector<i64> mat_vec(const Matrix& a, const std::vector<i64>& v, int n, i64 p) {
    std::vector<i64> out(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            out[static_cast<std::size_t>(i)] = ref_addmod(out[static_cast<std::size_t>(i)], ref_mulmod(static_cast<u64>(a[static_cast<std::size_t>(i) * n + j]), static_cast<u64>(v[static_cast<std::size_t>(j)]), static_cast<u64>(p)), p);
    return out;
}
// Gauss-Jordan; false when singular.
inline bool mat_inverse(Matrix a, int n, i64 p, Matrix* inverse) {
    Matrix b = identity(n);
    auto at = [n](Matrix& m, int i, int j) -> i64& { return m[static_cast<std::size_t>(i) * n + j]; };
    for (int c = 0; c < n; ++c) {
        int piv = c;
        while (piv < n && at(a, piv, c) == 0) ++piv;
        if (piv == n) return false;
        for (int j = 0; j < n; ++j) std::swap(at(a, c, j), at(a, piv, j)), std::swap(at(b, c, j), at(b, piv, j));
        const i64 inv = ref_inv(at(a, c, c), p);
        for (int j = 0; j < n; ++j) {
            at(a, c, j) = ref_mulmod(static_cast<u64>(at(a, c, j)), static_cast<u64>(inv), static_cast<u64>(p));
            at(b, c, j) = ref_mulmod(static_cast<u64>(at(b, c, j)), static_cast<u64>(inv), static_cast<u64>(p));
        }
        for (int i = 0; i < n; ++i) {
            if (i == c || at(a, i, c) == 0) continue;
            const i64 f = at(a, i, c);
            for (int j = 0; j < n; ++j) {
                at(a, i, j) = ref_submod(at(a, i, j), ref_mulmod(static_cast<u64>(f), static_cast<u64>(at(a, c, j)), static_cast<u64>(p)), p);
                at(b, i, j) = ref_submod(at(b, i, j), ref_mulmod(static_cast<u64>(f), static_cast<u64>(at(b, c, j)), static_cast<u64>(p)), p);
            }
        }
    }
    *inverse = b;
    return true;
}

}  // namespace zpt
