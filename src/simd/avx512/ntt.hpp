// AVX-512 number-theoretic transforms modulo one of the primes of field/transform_primes.hpp, on
// residues held as doubles, eight per vector; the kernels of poly/ntt_product.hpp (struct Ntt8),
// the same arithmetic as simd/avx2/ntt.hpp (struct Ntt4) on twice the lanes.
//
// Arithmetic modulo q, 2^49 < q < 2^50, on exact integers held as doubles, rounding to nearest
// (the engine sets it for the call), with the bounds of simd/avx2/ntt.hpp:
//   add/sub: the exact sum or difference (below 2^51 in magnitude), one correction.
//   mul: |a| < q, 0 <= b < q: h = fl(a*b), l = a*b - h exactly (FMA), |l| <= 2^46 < q/8;
//     Q = the integer nearest h*(1/q) (add and subtract 1.5*2^52), |Q - h/q| <= 5/8;
//     r = h - Q*q exact (|r| <= 5q/8); r + l exact in (-3q/4, 3q/4); one correction by q.
//     The same holds for |a| < 2q (the unreduced sums and differences of fwd4): |a*b| < 2^101,
//     |l| <= 2^47 < q/4, |h/q| < 2^51, so |Q - h/q| <= 3/4, |r| <= 3q/4 and r + l in (-q, q).
// Every value is an integer below 2^53 in magnitude, never -0, so every step is exact and the
// residues equal those of Ntt4 bit for bit.
//
// The corrections: a value v in (-q, 2q) is brought into [0, q) by the unsigned 64-bit minimum
// of the bit patterns of v and v -/+ q: a non-negative double orders as its bit pattern, a
// negative one has the sign bit set and so is above every non-negative pattern. That is one
// integer minimum where AVX2 takes a sign blend.
//
// Transforms of M = 2^k points: the stages of span >= 8 on whole vectors (radix 4, two stages
// per pass, as Ntt4); the last three (spans 4, 2, 1) in registers on two groups of eight points
// at a time (M >= 16), their outputs in a fixed order within the sixteen that the inverse
// undoes; M = 8 on one vector by itself.
//
// The same text compiles native or on SIMDe's exact emulation for tests on machines without
// AVX-512 (ZP_AVX512_EMULATED defined before including it): the switch, the target attributes,
// the fused multiply-adds, masked loads and stores and wrapping 64-bit lane arithmetic are
// those of simd/avx512/lanes.hpp.
#pragma once

#include "simd/cpu.hpp"

#if ZP_X86_VECTOR

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/transform_primes.hpp"
#include "simd/avx512/lanes.hpp"
#include "simd/vec/avx512.hpp"

namespace zp::ZP_AVX512_NS {

namespace ntt512 {

// The first r < 8 words and doubles (the other lanes zero), their stores (a masked-off lane is
// never read or written, so nothing past the r words is touched), ld and st: the vector layer's.
ZP_AVX512_INLINE __m512d load_part_pd(const double* x, i64 r) { return maskz_load_pd(low_lanes(r), x); }
ZP_AVX512_INLINE void store_part_pd(double* x, i64 r, __m512d v) { mask_store_pd(x, low_lanes(r), v); }
ZP_AVX512_INLINE __m512i load_words(const i64* x) { return _mm512_loadu_si512(x); }
ZP_AVX512_INLINE void store_words(i64* x, __m512i v) { _mm512_storeu_si512(x, v); }

// ---- arithmetic modulo q ---------------------------------------------------------------------

struct Mod {
    __m512d q, u, round;  // q, 1/q, 1.5*2^52
};
ZP_AVX512_INLINE Mod modulus(u64 q) {
    return Mod{_mm512_set1_pd(static_cast<double>(q)), _mm512_set1_pd(1.0 / static_cast<double>(q)),
               _mm512_set1_pd(0x1.8p52)};
}
// The smaller of two doubles by their bit patterns: the non-negative one of v and v -/+ q.
ZP_AVX512_INLINE __m512d umin(__m512d a, __m512d b) {
    return _mm512_castsi512_pd(_mm512_min_epu64(_mm512_castpd_si512(a), _mm512_castpd_si512(b)));
}
ZP_AVX512_INLINE __m512d add(__m512d x, __m512d y, const Mod& m) {
    const __m512d s = _mm512_add_pd(x, y);
    return umin(s, _mm512_sub_pd(s, m.q));
}
ZP_AVX512_INLINE __m512d sub(__m512d x, __m512d y, const Mod& m) {
    const __m512d d = _mm512_sub_pd(x, y);
    return umin(d, _mm512_add_pd(d, m.q));
}
// a*b mod q in (-q, q), before the correction (|a| < 2q, 0 <= b < q: see the header).
ZP_AVX512_INLINE __m512d mul_lazy(__m512d a, __m512d b, const Mod& m) {
    const __m512d h = _mm512_mul_pd(a, b);
    const __m512d l = fmsub(a, b, h);
    const __m512d Q = _mm512_sub_pd(fmadd(h, m.u, m.round), m.round);
    return _mm512_add_pd(fnmadd(Q, m.q, h), l);
}
ZP_AVX512_INLINE __m512d mul(__m512d a, __m512d b, const Mod& m) {
    const __m512d r = mul_lazy(a, b, m);
    return umin(r, _mm512_add_pd(r, m.q));
}
// x mod q for 0 <= x < 4q (q2 = 2q).
ZP_AVX512_INLINE __m512d reduce_twice(__m512d x, __m512d q2, const Mod& m) {
    x = umin(x, _mm512_sub_pd(x, q2));
    return umin(x, _mm512_sub_pd(x, m.q));
}
// The inverse passes below the last keep balanced residues, integers in (-q, q) (never -0: see
// balanced()). balanced(x) = x - Q*q, Q the integer nearest x*(1/q), for an integer |x| < 4q:
// |Q - x/q| <= 1/2 + 2^-50, so the result lies within q/2 + 1 of 0, exact (one FMA), and +0
// where it is zero. canonical(r) brings a balanced r into [0, q).
ZP_AVX512_INLINE __m512d balanced(__m512d x, const Mod& m) {
    return fnmadd(_mm512_sub_pd(fmadd(x, m.u, m.round), m.round), m.q, x);
}
ZP_AVX512_INLINE __m512d canonical(__m512d r, const Mod& m) { return umin(r, _mm512_add_pd(r, m.q)); }
template <bool kLast>
ZP_AVX512_INLINE __m512d inverse_out(__m512d x, const Mod& m) {
    x = balanced(x, m);
    return kLast ? canonical(x, m) : x;
}
// x mod p for an integer 0 <= x < 2^50, any 2 <= p < 2^50 (as ntt_reduce of Ntt4).
ZP_AVX512_INLINE __m512d reduce(__m512d x, const Mod& m) {
    const __m512d Q = _mm512_sub_pd(fmadd(x, m.u, m.round), m.round);
    const __m512d r = fnmadd(Q, m.q, x);
    return umin(r, _mm512_add_pd(r, m.q));
}
// x mod q for 0 <= x < 2q.
ZP_AVX512_INLINE __m512d reduce_once(__m512d x, const Mod& m) { return umin(x, _mm512_sub_pd(x, m.q)); }

// Integers 0 <= v < 2^52 to doubles and back, through the bit pattern of 2^52 + v.
ZP_AVX512_INLINE __m512d from_words(__m512i v) {
    return _mm512_sub_pd(_mm512_castsi512_pd(_mm512_or_si512(v, _mm512_set1_epi64(0x4330000000000000))),
                         _mm512_set1_pd(0x1p52));
}
ZP_AVX512_INLINE __m512i to_words(__m512d x) {
    return _mm512_sub_epi64(_mm512_castpd_si512(_mm512_add_pd(x, _mm512_set1_pd(0x1p52))),
                            _mm512_set1_epi64(0x4330000000000000));
}
// A word x = h*2^32 + l of any p < 2^63 modulo q: h*(2^32 mod q) + l.
ZP_AVX512_INLINE __m512d reduce_word(__m512i v, __m512d c32, const Mod& m) {
    const __m512d h = from_words(_mm512_srli_epi64(v, 32));
    const __m512d l = from_words(_mm512_and_si512(v, _mm512_set1_epi64(0xffffffff)));
    return add(mul(h, c32, m), l, m);
}

// ---- arithmetic modulo p < 2^63 in 64-bit lanes (the output above 2^50) ----------------------

// Multiplication by a fixed w < p (Shoup): with w' = floor(w*2^64 / p) and any x < 2^64,
// Q = floor(x*w' / 2^64) is floor(x*w / p) or one less, so x*w - Q*p (wrapping words: both
// products' low words suffice) lies in [0, 2p), below 2^64, and one correction brings it below p.
struct Shoup {
    __m512i w, wq, wq_hi;  // w, w' and w' / 2^32
};
ZP_AVX512_INLINE Shoup shoup(u64 w, u64 p) {
    u64 wq;
    div_rem(w, 0, p, &wq);  // w < p: the quotient fits a word
    return Shoup{_mm512_set1_epi64(static_cast<i64>(w)), _mm512_set1_epi64(static_cast<i64>(wq)),
                 _mm512_set1_epi64(static_cast<i64>(wq >> 32))};
}
// floor(x*y / 2^64) for x < 2^50, from 32-bit halves (xh < 2^18): with the partial products
// ll, lh = xl*yh, hl = xh*yl < 2^50 and hh, m = lh + ll/2^32 <= (2^32 - 1)^2 + 2^32 - 1 and
// m2 = hl + (m mod 2^32) < 2^51 stay below 2^64, and the high word is hh + m/2^32 + m2/2^32.
ZP_AVX512_INLINE __m512i mulhi50(__m512i x, __m512i y, __m512i y_hi) {
    const __m512i xh = _mm512_srli_epi64(x, 32), low = _mm512_set1_epi64(0xffffffff);
    const __m512i ll = _mm512_mul_epu32(x, y), lh = _mm512_mul_epu32(x, y_hi);
    const __m512i hl = _mm512_mul_epu32(xh, y), hh = _mm512_mul_epu32(xh, y_hi);
    const __m512i m = _mm512_add_epi64(lh, _mm512_srli_epi64(ll, 32));
    const __m512i m2 = _mm512_add_epi64(hl, _mm512_and_si512(m, low));
    return _mm512_add_epi64(_mm512_add_epi64(hh, _mm512_srli_epi64(m, 32)), _mm512_srli_epi64(m2, 32));
}
// x*w mod p for x < 2^50.
ZP_AVX512_INLINE __m512i mul_shoup(__m512i x, const Shoup& s, __m512i p) {
    const __m512i q = mulhi50(x, s.wq, s.wq_hi);
    const __m512i r = _mm512_sub_epi64(_mm512_mullo_epi64(x, s.w), _mm512_mullo_epi64(q, p));
    return _mm512_min_epu64(r, _mm512_sub_epi64(r, p));
}
// a + b mod p for a, b < p < 2^63.
ZP_AVX512_INLINE __m512i add_mod(__m512i a, __m512i b, __m512i p) {
    const __m512i s = _mm512_add_epi64(a, b);
    return _mm512_min_epu64(s, _mm512_sub_epi64(s, p));
}

// ---- the passes (as those of Ntt4, spans >= 8) -----------------------------------------------

ZP_AVX512_INLINE void fwd2(double* f, i64 s, const double* tw, const Mod& m) {
    for (i64 i = 0; i < s; i += 8) {
        const __m512d x = ld(f + i), y = ld(f + s + i);
        st(f + i, add(x, y, m));
        st(f + s + i, mul(_mm512_sub_pd(x, y), ld(tw + s + i), m));
    }
}
// The inverse passes take balanced (or canonical) residues and give balanced ones, canonical
// for the last pass (kLast): products of inputs below 2q in magnitude, unreduced, in (-q, q);
// sums and differences of two balanced values below 2q, of three below 3q, each brought back by
// balanced() alone.
template <bool kLast>
ZP_AVX512_INLINE void inv2(double* f, i64 s, const double* twi, const Mod& m) {
    for (i64 i = 0; i < s; i += 8) {
        const __m512d a = ld(f + i), b = mul_lazy(ld(f + s + i), ld(twi + s + i), m);
        st(f + i, inverse_out<kLast>(_mm512_add_pd(a, b), m));
        st(f + s + i, inverse_out<kLast>(_mm512_sub_pd(a, b), m));
    }
}
// The first stage's values are left unreduced: the sums a0, a1 in [0, 2q), the products a2, a3
// in (-q, q); the second stage's differences lie in (-2q, 2q), inputs the products take, and its
// sums in [0, 4q) (a2 + a3 + 2q) are brought below q by two corrections.
ZP_AVX512_INLINE void fwd4(double* f, i64 h, const double* tw, const Mod& m) {
    const __m512d q2 = _mm512_add_pd(m.q, m.q);
    for (i64 i = 0; i < h; i += 8) {
        const __m512d x0 = ld(f + i), x1 = ld(f + h + i), x2 = ld(f + 2 * h + i), x3 = ld(f + 3 * h + i);
        const __m512d a0 = _mm512_add_pd(x0, x2), a2 = mul_lazy(_mm512_sub_pd(x0, x2), ld(tw + 2 * h + i), m);
        const __m512d a1 = _mm512_add_pd(x1, x3), a3 = mul_lazy(_mm512_sub_pd(x1, x3), ld(tw + 3 * h + i), m);
        const __m512d w = ld(tw + h + i);
        st(f + i, reduce_twice(_mm512_add_pd(a0, a1), q2, m));
        st(f + h + i, mul(_mm512_sub_pd(a0, a1), w, m));
        st(f + 2 * h + i, reduce_twice(_mm512_add_pd(_mm512_add_pd(a2, a3), q2), q2, m));
        st(f + 3 * h + i, mul(_mm512_sub_pd(a2, a3), w, m));
    }
}
template <bool kLast>
ZP_AVX512_INLINE void inv4(double* f, i64 h, const double* twi, const Mod& m) {
    for (i64 i = 0; i < h; i += 8) {
        const __m512d w = ld(twi + h + i);
        const __m512d y0 = ld(f + i), y1 = mul_lazy(ld(f + h + i), w, m);
        const __m512d y2 = ld(f + 2 * h + i), y3 = mul_lazy(ld(f + 3 * h + i), w, m);
        const __m512d a0 = _mm512_add_pd(y0, y1), a1 = _mm512_sub_pd(y0, y1);
        const __m512d a2 = mul_lazy(_mm512_add_pd(y2, y3), ld(twi + 2 * h + i), m);
        const __m512d a3 = mul_lazy(_mm512_sub_pd(y2, y3), ld(twi + 3 * h + i), m);
        st(f + i, inverse_out<kLast>(_mm512_add_pd(a0, a2), m));
        st(f + 2 * h + i, inverse_out<kLast>(_mm512_sub_pd(a0, a2), m));
        st(f + h + i, inverse_out<kLast>(_mm512_add_pd(a1, a3), m));
        st(f + 3 * h + i, inverse_out<kLast>(_mm512_sub_pd(a1, a3), m));
    }
}

// The pointwise products taken inside the last stages (as NttProduct of Ntt4).
struct Product {
    const double* h;  // nullptr: square
    double* out;
    __m512d scale;
    bool scaled;
};
template <bool kProduct>
// v: the unreduced sum or difference of two balanced values (below 2q in magnitude). Stored
// balanced; a product with the other factor's balanced transform h taken as it is, a square
// after balanced(); the products' results canonical.
ZP_AVX512_INLINE void finish(double* f, i64 at, __m512d v, const Mod& m, const Product& P) {
    if constexpr (kProduct) {
        const __m512d x = P.h ? v : balanced(v, m), y = P.h ? ld(P.h + at) : x;
        v = P.scaled ? mul(mul_lazy(x, y, m), P.scale, m) : mul(x, y, m);
        st(P.out + at, v);
    } else {
        st(f + at, balanced(v, m));
    }
}

// Spans 4, 2, 1 on two groups of eight points, v0 = points 0..7 and v1 = 8..15 of a block of
// sixteen. In 128-bit lanes (pairs of points) of the groups g0, g1:
//   x = [g0 0-3 | g1 0-3], y = [g0 4-7 | g1 4-7] -> a = x + y, c = (x - y) w8;
//   x' = [a0 a2 c0 c2], y' = [a1 a3 c1 c3] (the pairs 0-1 and 2-3 of each four) ->
//   a' = x' + y', c' = (x' - y') w4; then the pairs within 128-bit lanes: p = the even
//   elements of (a', c'), r = the odd ones -> p + r, p - r.
template <bool kProduct>
ZP_AVX512_INLINE void fwd_tail(double* f, i64 n, const double* tw, const Mod& m, const Product& P) {
    const __m512d w8 = _mm512_setr_pd(tw[4], tw[5], tw[6], tw[7], tw[4], tw[5], tw[6], tw[7]);
    const __m512d w4 = _mm512_setr_pd(tw[2], tw[3], tw[2], tw[3], tw[2], tw[3], tw[2], tw[3]);
    for (i64 b = 0; b < n; b += 16) {
        const __m512d v0 = ld(f + b), v1 = ld(f + b + 8);
        const __m512d x = _mm512_shuffle_f64x2(v0, v1, 0x44), y = _mm512_shuffle_f64x2(v0, v1, 0xEE);
        const __m512d a = balanced(_mm512_add_pd(x, y), m), c = mul_lazy(_mm512_sub_pd(x, y), w8, m);
        const __m512d x2 = _mm512_shuffle_f64x2(a, c, 0x88), y2 = _mm512_shuffle_f64x2(a, c, 0xDD);
        const __m512d a2 = balanced(_mm512_add_pd(x2, y2), m), c2 = mul_lazy(_mm512_sub_pd(x2, y2), w4, m);
        const __m512d p = _mm512_unpacklo_pd(a2, c2), r = _mm512_unpackhi_pd(a2, c2);
        finish<kProduct>(f, b, _mm512_add_pd(p, r), m, P);
        finish<kProduct>(f, b + 8, _mm512_sub_pd(p, r), m, P);
    }
}
ZP_AVX512_INLINE void inv_tail(double* f, i64 n, const double* twi, const Mod& m) {
    const __m512d w8 = _mm512_setr_pd(twi[4], twi[5], twi[6], twi[7], twi[4], twi[5], twi[6], twi[7]);
    const __m512d w4 = _mm512_setr_pd(twi[2], twi[3], twi[2], twi[3], twi[2], twi[3], twi[2], twi[3]);
    const __m512i lo = _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), hi = _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15);
    for (i64 b = 0; b < n; b += 16) {
        // balanced in and out (the tail is never the last pass: inv_block): p, r below 2q in
        // magnitude, the products balanced, their sums below 3q
        const __m512d s = ld(f + b), d = ld(f + b + 8);
        const __m512d p = _mm512_add_pd(s, d), r = _mm512_sub_pd(s, d);
        const __m512d a2 = _mm512_unpacklo_pd(p, r), c2 = mul_lazy(_mm512_unpackhi_pd(p, r), w4, m);
        const __m512d x2 = balanced(_mm512_add_pd(a2, c2), m), y2 = balanced(_mm512_sub_pd(a2, c2), m);
        const __m512d a = _mm512_permutex2var_pd(x2, lo, y2), c = mul_lazy(_mm512_permutex2var_pd(x2, hi, y2), w8, m);
        const __m512d x = balanced(_mm512_add_pd(a, c), m), y = balanced(_mm512_sub_pd(a, c), m);
        st(f + b, _mm512_shuffle_f64x2(x, y, 0x44));
        st(f + b + 8, _mm512_shuffle_f64x2(x, y, 0xEE));
    }
}

// Eight points on one vector: each stage pairs lane i with its partner (the permutation sw),
// the upper lanes of each pair (mask hi) take the difference times the twiddle, the lower ones
// the sum; natural order in, the order of in-place decimation in frequency out.
ZP_AVX512_INLINE __m512d swap4(__m512d v) { return _mm512_shuffle_f64x2(v, v, 0x4E); }
ZP_AVX512_INLINE __m512d swap2(__m512d v) { return _mm512_shuffle_f64x2(v, v, 0xB1); }
ZP_AVX512_INLINE __m512d swap1(__m512d v) { return _mm512_permutexvar_pd(_mm512_setr_epi64(1, 0, 3, 2, 5, 4, 7, 6), v); }
template <bool kProduct>
ZP_AVX512_INLINE void fwd8(double* f, const double* tw, const Mod& m, const Product& P) {
    const __m512d w8 = _mm512_setr_pd(1, 1, 1, 1, tw[4], tw[5], tw[6], tw[7]);
    const __m512d w4 = _mm512_setr_pd(1, 1, tw[2], tw[3], 1, 1, tw[2], tw[3]);
    __m512d v = ld(f), y = swap4(v);
    v = _mm512_mask_blend_pd(0xF0, add(v, y, m), mul(_mm512_sub_pd(y, v), w8, m));
    y = swap2(v);
    v = _mm512_mask_blend_pd(0xCC, add(v, y, m), mul(_mm512_sub_pd(y, v), w4, m));
    y = swap1(v);
    v = _mm512_mask_blend_pd(0xAA, add(v, y, m), sub(y, v, m));
    finish<kProduct>(f, 0, v, m, P);
}
ZP_AVX512_INLINE void inv8(double* f, const double* twi, const Mod& m) {
    const __m512d w8 = _mm512_setr_pd(1, 1, 1, 1, twi[4], twi[5], twi[6], twi[7]);
    const __m512d w4 = _mm512_setr_pd(1, 1, twi[2], twi[3], 1, 1, twi[2], twi[3]);
    __m512d v = ld(f), y = swap1(v);
    v = _mm512_mask_blend_pd(0xAA, add(v, y, m), sub(y, v, m));
    v = mul(v, w4, m), y = swap2(v);
    v = _mm512_mask_blend_pd(0xCC, add(v, y, m), sub(y, v, m));
    v = mul(v, w8, m), y = swap4(v);
    v = _mm512_mask_blend_pd(0xF0, add(v, y, m), sub(y, v, m));
    st(f, v);
}

inline constexpr i64 kBlock = 2048;  // as Ntt4: blocks in L1 pass after pass, longer depth first

template <bool kProduct>
ZP_AVX512 inline void fwd_block(double* f, i64 N, const double* tw, const Mod& m, const Product& P) {
    if (N == 8) return fwd8<kProduct>(f, tw, m, P);
    i64 s = N / 2;
    if ((__builtin_ctzll(static_cast<u64>(N)) - 3) & 1) {
        for (i64 b = 0; b < N; b += 2 * s) fwd2(f + b, s, tw, m);
        s /= 2;
    }
    for (; s >= 16; s /= 4)
        for (i64 b = 0; b < N; b += 2 * s) fwd4(f + b, s / 2, tw, m);
    fwd_tail<kProduct>(f, N, tw, m, P);
}
// The stages of span 8 and up in the reverse order of the forward ones, a radix-2 stage first
// (span 8) where their number is odd, so that the last pass, the one giving canonical residues
// (kLast), is a radix-4 one wherever N >= 32.
template <bool kLast>
ZP_AVX512 inline void inv_block(double* f, i64 N, const double* twi, const Mod& m) {
    if (N == 8) return inv8(f, twi, m);
    inv_tail(f, N, twi, m);
    i64 h = 8;
    if ((__builtin_ctzll(static_cast<u64>(N)) - 3) & 1) {
        if (N == 16) return inv2<kLast>(f, 8, twi, m);
        for (i64 b = 0; b < N; b += 16) inv2<false>(f + b, 8, twi, m);
        h = 16;
    }
    for (; 4 * h < N; h *= 4)
        for (i64 b = 0; b < N; b += 4 * h) inv4<false>(f + b, h, twi, m);
    inv4<kLast>(f, h, twi, m);
}
template <bool kProduct>
ZP_AVX512 inline void fwd_rec(double* f, i64 N, const double* tw, const Mod& m, const Product& P) {
    if (N <= kBlock) return fwd_block<kProduct>(f, N, tw, m, P);
    fwd4(f, N / 4, tw, m);
    for (int k = 0; k < 4; ++k) {
        const i64 o = k * (N / 4);
        fwd_rec<kProduct>(f + o, N / 4, tw, m, Product{P.h ? P.h + o : nullptr, P.out ? P.out + o : nullptr, P.scale, P.scaled});
    }
}
template <bool kLast>
ZP_AVX512 inline void inv_rec(double* f, i64 N, const double* twi, const Mod& m) {
    if (N <= kBlock) return inv_block<kLast>(f, N, twi, m);
    for (int k = 0; k < 4; ++k) inv_rec<false>(f + k * (N / 4), N / 4, twi, m);
    inv4<kLast>(f, N / 4, twi, m);
}

// Garner's digits, as Ntt4::Garner.
template <int K>
struct Garner {
    Mod m[K];
    __m512d inv[K], qm[K][K];
    ZP_AVX512_INLINE Garner() {
        for (int j = 0; j < K; ++j) {
            m[j] = modulus(ntt::kPrime[j]);
            inv[j] = _mm512_set1_pd(static_cast<double>(ntt::kGarnerInv[j]));
            for (int i = 0; i < j; ++i) qm[i][j] = _mm512_set1_pd(static_cast<double>(ntt::kPrime[i] % ntt::kPrime[j]));
        }
    }
    ZP_AVX512_INLINE void digits(__m512d* t) const {
        for (int j = 1; j < K; ++j) {
            __m512d v = reduce_once(t[j - 1], m[j]);
            for (int i = j - 2; i >= 0; --i) v = add(mul(v, qm[i][j], m[j]), reduce_once(t[i], m[j]), m[j]);
            t[j] = mul(_mm512_sub_pd(t[j], v), inv[j], m[j]);
        }
    }
};

}  // namespace ntt512

// ---- the kernel type of the engine (the members of Ntt4, eight lanes) ------------------------

struct Ntt8 {
    static constexpr int kLanes = 8;

    // f[0..L-1] = A[0..n-1] mod q, zeros above (n <= L, L a multiple of 8); the tail of A read
    // with a masked load.
    ZP_AVX512 static void load(const i64* A, i64 n, double* f, i64 L, u64 q, bool words) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d c32 = _mm512_set1_pd(static_cast<double>((u64{1} << 32) % q));
        i64 i = 0;
        if (words) {
            for (; i + 8 <= n; i += 8) st(f + i, reduce_word(load_words(A + i), c32, m));
            if (i < n) st(f + i, reduce_word(load_part(A + i, n - i), c32, m)), i += 8;
        } else {
            for (; i + 8 <= n; i += 8) st(f + i, reduce_once(from_words(load_words(A + i)), m));
            if (i < n) st(f + i, reduce_once(from_words(load_part(A + i, n - i)), m)), i += 8;
        }
        for (; i < L; i += 8) st(f + i, _mm512_setzero_pd());
    }

    // The load and the first two stages (spans M/2, M/4: fwd4 with zero inputs x2, x3) of a
    // forward transform of M >= 64 points for n <= M/2 coefficients, the upper half of the
    // input being zero; canonical residues out.
    ZP_AVX512 static void load_spread(const i64* A, i64 n, double* f, i64 M, const double* tw, u64 q, bool words) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d c32 = _mm512_set1_pd(static_cast<double>((u64{1} << 32) % q));
        const auto get = [&](i64 at) ZP_AVX512_LAMBDA {
            if (at >= n) return _mm512_setzero_pd();
            const __m512i v = at + 8 <= n ? load_words(A + at) : load_part(A + at, n - at);
            return words ? reduce_word(v, c32, m) : reduce_once(from_words(v), m);
        };
        const i64 h = M / 4;
        for (i64 i = 0; i < h; i += 8) {
            const __m512d x0 = get(i), x1 = get(h + i), w = ld(tw + h + i);
            const __m512d a2 = mul(x0, ld(tw + 2 * h + i), m), a3 = mul(x1, ld(tw + 3 * h + i), m);
            st(f + i, add(x0, x1, m));
            st(f + h + i, mul(_mm512_sub_pd(x0, x1), w, m));
            st(f + 2 * h + i, add(a2, a3, m));
            st(f + 3 * h + i, mul(_mm512_sub_pd(a2, a3), w, m));
        }
    }

    // t[0..n-1] = w^0..w^(n-1) mod q, n >= 4 a multiple of 4: the first eight one by one, then
    // doubling, t[len + i] = t[i]*w^len.
    ZP_AVX512 static void powers(double* t, i64 n, u64 w, u64 q) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d wv = _mm512_set1_pd(static_cast<double>(w));
        __m512d x = _mm512_set1_pd(1.0);
        for (i64 i = 0; i < 8 && i < n; ++i, x = mul(x, wv, m)) t[i] = _mm_cvtsd_f64(_mm512_castpd512_pd128(x));
        for (i64 len = 8; len < n; len *= 2) {
            const __m512d c = mul(_mm512_set1_pd(t[len - 1]), wv, m);
            const i64 e = len < n - len ? len : n - len;
            i64 i = 0;
            for (; i + 8 <= e; i += 8) st(t + len + i, mul(ld(t + i), c, m));
            if (i < e) store_part_pd(t + len + i, e - i, mul(load_part_pd(t + i, e - i), c, m));
        }
    }

    // t[i] = t[2s + 2i], i < s, for the spans s = top/2, top/4, .. >= least of a span table
    // (top and least powers of two, least >= 8): each span the even powers of the one above.
    ZP_AVX512 static void halve_spans(double* t, i64 top, i64 least) {
        using namespace ntt512;
        const __m512i even = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
        for (i64 s = top / 2; s >= least; s /= 2)
            for (i64 i = 0; i < s; i += 8)
                st(t + s + i, _mm512_permutex2var_pd(ld(t + 2 * s + 2 * i), even, ld(t + 2 * s + 2 * i + 8)));
    }

    ZP_AVX512 static void forward(double* f, i64 M, const double* tw, u64 q) {
        using namespace ntt512;
        fwd_rec<false>(f, M, tw, modulus(q), Product{nullptr, nullptr, _mm512_setzero_pd(), false});
    }
    ZP_AVX512 static void forward_product(double* g, i64 M, const double* tw, u64 q, const double* h, double* out,
                                          u64 scale) {
        using namespace ntt512;
        fwd_rec<true>(g, M, tw, modulus(q), Product{h, out, _mm512_set1_pd(static_cast<double>(scale)), scale != 1});
    }
    ZP_AVX512 static void inverse(double* f, i64 M, const double* twi, u64 q) {
        using namespace ntt512;
        inv_rec<true>(f, M, twi, modulus(q));
    }

    // The radix-3 layer, as Ntt4's (M a multiple of 8).
    ZP_AVX512 static void radix3_forward(double* f, i64 M, const double* t1, const double* t2, u64 half, u64 c, u64 q) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d hv = _mm512_set1_pd(static_cast<double>(half)), cv = _mm512_set1_pd(static_cast<double>(c));
        // unreduced: s in [0, 2q), e and t in (-q, q), t -/+ e in (-2q, 2q), x0 + s in [0, 3q)
        const __m512d q2 = _mm512_add_pd(m.q, m.q);
        for (i64 i = 0; i < M; i += 8) {
            const __m512d x0 = ld(f + i), x1 = ld(f + M + i), x2 = ld(f + 2 * M + i);
            const __m512d s = _mm512_add_pd(x1, x2);
            const __m512d e = mul_lazy(_mm512_sub_pd(x1, x2), cv, m);
            const __m512d t = _mm512_sub_pd(x0, mul(s, hv, m));
            st(f + i, reduce_twice(_mm512_add_pd(x0, s), q2, m));
            st(f + M + i, mul(_mm512_add_pd(t, e), ld(t1 + i), m));
            st(f + 2 * M + i, mul(_mm512_sub_pd(t, e), ld(t2 + i), m));
        }
    }
    ZP_AVX512 static void radix3_inverse(double* f, i64 M, const double* t1, const double* t2, u64 half, u64 c, u64 q) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d hv = _mm512_set1_pd(static_cast<double>(half)), cv = _mm512_set1_pd(static_cast<double>(c));
        for (i64 i = 0; i < M; i += 8) {
            const __m512d y0 = ld(f + i);
            const __m512d z1 = mul(ld(f + M + i), ld(t1 + i), m), z2 = mul(ld(f + 2 * M + i), ld(t2 + i), m);
            const __m512d s = add(z1, z2, m);
            const __m512d e = mul(_mm512_sub_pd(z1, z2), cv, m);
            const __m512d t = sub(y0, mul(s, hv, m), m);
            st(f + i, add(y0, s, m));
            st(f + M + i, add(t, e, m));
            st(f + 2 * M + i, sub(t, e, m));
        }
    }

    // out = x*y pointwise (acc: out + x*y), L a multiple of 8; the sums of products of the engine.
    ZP_AVX512 static void mul_acc(double* out, const double* x, const double* y, i64 L, u64 q, bool acc) {
        using namespace ntt512;
        const Mod m = modulus(q);
        if (acc)
            for (i64 i = 0; i < L; i += 8) st(out + i, add(ld(out + i), mul(ld(x + i), ld(y + i), m), m));
        else
            for (i64 i = 0; i < L; i += 8) st(out + i, mul(ld(x + i), ld(y + i), m));
    }
    ZP_AVX512 static void scale(double* f, i64 L, u64 s, u64 q) {
        using namespace ntt512;
        const Mod m = modulus(q);
        const __m512d sv = _mm512_set1_pd(static_cast<double>(s));
        for (i64 i = 0; i < L; i += 8) st(f + i, mul(ld(f + i), sv, m));
    }

    // The digits in place, r[j][0..n-1] (n a multiple of 8).
    template <int K>
    ZP_AVX512 static void garner_k(double* const* r, i64 n) {
        using namespace ntt512;
        const Garner<K> G;
        for (i64 x = 0; x < n; x += 8) {
            __m512d t[K];
            for (int j = 0; j < K; ++j) t[j] = ld(r[j] + x);
            G.digits(t);
            for (int j = 1; j < K; ++j) st(r[j] + x, t[j]);
        }
    }
    static void garner(double* const* r, int k, i64 n) {
        if (k == 2) return garner_k<2>(r, n);
        if (k == 3) return garner_k<3>(r, n);
        return garner_k<4>(r, n);
    }

    // C[i] = x_i mod p (kAdd: C[i] + x_i mod p), as Ntt4::combine; the last partial vector of
    // the residues and of C read (and C stored) masked.
    template <int K, bool kAdd>
    ZP_AVX512 static void combine_k(const double* const* r, i64 n, i64* C, const u64* c, u64 p) {
        using namespace ntt512;
        const Garner<K> G;
        const Mod m = modulus(p);
        __m512d cv[K];
        for (int j = 1; j < K; ++j) cv[j] = _mm512_set1_pd(static_cast<double>(c[j]));
        for (i64 i = 0; i < n; i += 8) {
            const bool whole = n - i >= 8;
            __m512d t[K];
            for (int j = 0; j < K; ++j) t[j] = whole ? ld(r[j] + i) : load_part_pd(r[j] + i, n - i);
            G.digits(t);
            // a digit d < 2^50 times c < p needs no reduction first: |d*c| < 2^50*p keeps
            // |l| < p/8 and |h/p| < 2^50, the bounds of the product
            __m512d v = reduce(t[0], m);
            for (int j = 1; j < K; ++j) v = add(v, mul(t[j], cv[j], m), m);
            if constexpr (kAdd) v = add(v, from_words(whole ? load_words(C + i) : load_part(C + i, n - i)), m);
            if (whole) store_words(C + i, to_words(v));
            else store_part(C + i, n - i, to_words(v));
        }
    }
    // The same for p > 2^50 from Garner's digits d_j (made in place by garner; every one below
    // 2^50 < p, a residue): C[i] = sum d_j*c_j mod p (kAdd: plus C[i]), c_0 = 1, in 64-bit lanes
    // (Shoup's products by the fixed c_j), instead of a reciprocal reduction per digit.
    template <int K, bool kAdd>
    ZP_AVX512 static void combine_words_k(const double* const* r, i64 n, i64* C, const u64* c, u64 p) {
        using namespace ntt512;
        Shoup cs[K];
        for (int j = 1; j < K; ++j) cs[j] = shoup(c[j], p);
        const __m512i pv = _mm512_set1_epi64(static_cast<i64>(p));
        for (i64 i = 0; i < n; i += 8) {
            const bool whole = n - i >= 8;
            const auto digit = [&](int j) ZP_AVX512_LAMBDA {
                return to_words(whole ? ld(r[j] + i) : load_part_pd(r[j] + i, n - i));
            };
            __m512i v = digit(0);
            for (int j = 1; j < K; ++j) v = add_mod(v, mul_shoup(digit(j), cs[j], pv), pv);
            if constexpr (kAdd) v = add_mod(v, whole ? load_words(C + i) : load_part(C + i, n - i), pv);
            if (whole) store_words(C + i, v);
            else store_part(C + i, n - i, v);
        }
    }
    template <bool kAdd>
    static void combine_words(const double* const* r, int k, i64 n, i64* C, const u64* c, u64 p) {
        if (k == 2) return combine_words_k<2, kAdd>(r, n, C, c, p);
        if (k == 3) return combine_words_k<3, kAdd>(r, n, C, c, p);
        return combine_words_k<4, kAdd>(r, n, C, c, p);
    }
    template <bool kAdd>
    static void combine(const double* const* r, int k, i64 n, i64* C, const u64* c, u64 p) {
        if (k == 2) return combine_k<2, kAdd>(r, n, C, c, p);
        if (k == 3) return combine_k<3, kAdd>(r, n, C, c, p);
        return combine_k<4, kAdd>(r, n, C, c, p);
    }
};

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
