// Two-word (128-bit) and four-word (256-bit) unsigned integers as arrays of 64-bit words, least
// significant first. Sums, differences and fused products wrap modulo 2^128 or 2^256; the full
// products are exact. Every kernel reads all its operands before it writes, so an output may
// coincide with an operand.
#pragma once

#include "field/residue.hpp"

namespace zp {

constexpr u64 lo64(u128 t) { return static_cast<u64>(t); }
constexpr u64 hi64(u128 t) { return static_cast<u64>(t >> 64); }
constexpr u128 join(u64 hi, u64 lo) { return (static_cast<u128>(hi) << 64) | lo; }

inline u128 load2(const u64* w) { return join(w[1], w[0]); }
inline void store2(u64* w, u128 t) {
    w[0] = lo64(t);
    w[1] = hi64(t);
}

// A four-word value in registers: h = words 3..2, l = words 1..0.
struct Quad {
    u128 h, l;
};

inline Quad load4(const u64* w) { return {join(w[3], w[2]), join(w[1], w[0])}; }
inline void store4(u64* w, const Quad& x) {
    store2(w, x.l);
    store2(w + 2, x.h);
}

inline Quad add4(const Quad& x, const Quad& y) {
    const u128 l = x.l + y.l;
    return {x.h + y.h + (l < x.l), l};
}

inline Quad sub4(const Quad& x, const Quad& y) {
    return {x.h - y.h - (x.l < y.l), x.l - y.l};
}

// Full product of two two-word values, by columns of 64-bit partial products (four
// multiplications; the column sums stay below 3 * 2^64).
inline Quad mul4(u128 x, u128 y) {
    const u64 x0 = lo64(x), x1 = hi64(x), y0 = lo64(y), y1 = hi64(y);
    const u128 p00 = static_cast<u128>(x0) * y0, p01 = static_cast<u128>(x0) * y1;
    const u128 p10 = static_cast<u128>(x1) * y0, p11 = static_cast<u128>(x1) * y1;
    u128 c = static_cast<u128>(hi64(p00)) + lo64(p01) + lo64(p10);
    const u64 w1 = lo64(c);
    c = (c >> 64) + hi64(p01) + hi64(p10) + lo64(p11);
    const u64 w2 = lo64(c);
    const u64 w3 = hi64(p11) + hi64(c);
    return {join(w3, w2), join(w1, lo64(p00))};
}

inline void add2(u64* x, const u64* y) { store2(x, load2(x) + load2(y)); }
inline void sub2(u64* x, const u64* y) { store2(x, load2(x) - load2(y)); }
inline void mul2(u64* z, u64 a, u64 b) { store2(z, static_cast<u128>(a) * b); }
inline void fma2(u64* z, u64 a, u64 b) { store2(z, load2(z) + static_cast<u128>(a) * b); }
inline void fms2(u64* z, u64 a, u64 b) { store2(z, load2(z) - static_cast<u128>(a) * b); }

inline void add4(u64* x, const u64* y) { store4(x, add4(load4(x), load4(y))); }
inline void sub4(u64* x, const u64* y) { store4(x, sub4(load4(x), load4(y))); }
inline void mul4(u64* z, const u64* x, const u64* y) { store4(z, mul4(load2(x), load2(y))); }

// z +-= x * y: the product is formed from x and y before z is read, so z may begin at x or y.
inline void fma4(u64* z, const u64* x, const u64* y) {
    const Quad p = mul4(load2(x), load2(y));
    store4(z, add4(load4(z), p));
}
inline void fms4(u64* z, const u64* x, const u64* y) {
    const Quad p = mul4(load2(x), load2(y));
    store4(z, sub4(load4(z), p));
}

}  // namespace zp
