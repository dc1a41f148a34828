// AVX2 number-theoretic transforms modulo one of the primes of field/transform_primes.hpp, on residues
// held as doubles, four per vector.
//
// Arithmetic modulo q, 2^49 < q < 2^50, on exact integers in [0, q) held as doubles, with the
// rounding mode to nearest (the caller checks it):
//   add/sub: the exact sum or difference (below 2^51 in magnitude) and one correction by q.
//   mul: h = fl(a*b) and l = a*b - h exactly (one FMA); |l| <= ulp(h)/2 <= 2^46 < q/8 since
//     a*b < 2^100. Q = the integer nearest to h*(1/q), by adding and subtracting 1.5*2^52 (the
//     FMA rounds the exact h*u + 1.5*2^52 once); |h*u - h/q| <= 2^50 * 2^-53, so
//     |Q - h/q| <= 5/8 and r = h - Q*q (one FMA, exact: |r| <= 5q/8 < 2^53). r + l is exact and
//     lies in (-3q/4, 3q/4): one correction by q gives the residue of a*b.
// Every value stays an integer below 2^53 in magnitude, so all of this is exact; the only
// floating-point exception it can raise is "inexact" (from h and the rounding step).
//
// The forward transform is decimation in frequency (natural order in, bit-reversed order out),
// the inverse decimation in time with the inverse roots (bit-reversed in, natural out, times L):
// the pointwise products in between need no reordering. Stages of span 1 and 2 work across the
// lanes of two vectors (unpack and 128-bit permutes); wider ones on whole vectors.
#pragma once

#include "simd/avx2/lanes.hpp"
#include "field/transform_primes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// The rounding mode of the SSE/AVX unit is to nearest (MXCSR rounding-control bits clear), which
// the arithmetic below needs.
inline bool rounding_to_nearest() { return (_mm_getcsr() & 0x6000u) == 0; }

struct NttModulus {
    __m256d q, u, round;  // q, 1/q, 1.5*2^52
};

ZP_AVX2_INLINE NttModulus ntt_modulus(u64 q) {
    return NttModulus{_mm256_set1_pd(static_cast<double>(q)), _mm256_set1_pd(1.0 / static_cast<double>(q)),
                      _mm256_set1_pd(0x1.8p52)};
}

// blendv takes its second operand where the sign bit of the mask is set; no value here is -0
// (in rounding to nearest, x - x and 0*y give +0).
ZP_AVX2_INLINE __m256d ntt_add(__m256d x, __m256d y, const NttModulus& m) {
    const __m256d s = _mm256_add_pd(x, y), t = _mm256_sub_pd(s, m.q);
    return _mm256_blendv_pd(t, s, t);
}
ZP_AVX2_INLINE __m256d ntt_sub(__m256d x, __m256d y, const NttModulus& m) {
    const __m256d d = _mm256_sub_pd(x, y);
    return _mm256_blendv_pd(d, _mm256_add_pd(d, m.q), d);
}
ZP_AVX2_INLINE __m256d ntt_mul(__m256d a, __m256d b, const NttModulus& m) {
    const __m256d h = _mm256_mul_pd(a, b);
    const __m256d l = _mm256_fmsub_pd(a, b, h);
    const __m256d Q = _mm256_sub_pd(_mm256_fmadd_pd(h, m.u, m.round), m.round);
    const __m256d r = _mm256_add_pd(_mm256_fnmadd_pd(Q, m.q, h), l);
    return _mm256_blendv_pd(r, _mm256_add_pd(r, m.q), r);
}
// x mod p for an integer 0 <= x < 2^50 and any modulus 2 <= p < 2^50 (the prime of the caller):
// Q = the integer nearest to x*(1/p), within 5/8 of x/p, r = x - Q*p exact and in (-5p/8, 5p/8).
// The product above is valid for this p too: |l| <= p^2 * 2^-53 <= p/8, |Q - h/p| <= 5/8.
ZP_AVX2_INLINE __m256d ntt_reduce(__m256d x, const NttModulus& m) {
    const __m256d Q = _mm256_sub_pd(_mm256_fmadd_pd(x, m.u, m.round), m.round);
    const __m256d r = _mm256_fnmadd_pd(Q, m.q, x);
    return _mm256_blendv_pd(r, _mm256_add_pd(r, m.q), r);
}
// x mod q for an integer 0 <= x < 2q.
ZP_AVX2_INLINE __m256d ntt_reduce_once(__m256d x, const NttModulus& m) {
    const __m256d t = _mm256_sub_pd(x, m.q);
    return _mm256_blendv_pd(t, x, t);
}

// Integers 0 <= v < 2^52 to doubles and back, through the bit pattern of 2^52 + v.
ZP_AVX2_INLINE __m256d ntt_from_words(__m256i v) {
    return _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(v, _mm256_set1_epi64x(0x4330000000000000))),
                         _mm256_set1_pd(0x1p52));
}
ZP_AVX2_INLINE __m256i ntt_to_words(__m256d x) {
    return _mm256_sub_epi64(_mm256_castpd_si256(_mm256_add_pd(x, _mm256_set1_pd(0x1p52))),
                            _mm256_set1_epi64x(0x4330000000000000));
}

// f[0..L-1] = A[0..n-1] mod q (canonical residues below 2^50, so one subtraction), zeros above;
// n <= L, L a multiple of 4. The tail of A is read with a masked load.
ZP_AVX2 inline void ntt_load(const i64* A, i64 n, double* f, i64 L, const NttModulus& m) {
    i64 i = 0;
    for (; i + 4 <= n; i += 4) _mm256_store_pd(f + i, ntt_reduce_once(ntt_from_words(load(A + i)), m));
    if (i < n) _mm256_store_pd(f + i, ntt_reduce_once(ntt_from_words(load_x_part(A, i, n - i)), m)), i += 4;
    for (; i < L; i += 4) _mm256_store_pd(f + i, _mm256_setzero_pd());
}

// The same for residues of any p < 2^63: a word x = h*2^32 + l (h < 2^31, l < 2^32) is reduced
// as h*(2^32 mod q) + l, one product modulo q.
ZP_AVX2_INLINE __m256d ntt_reduce_word(__m256i v, __m256d c32, const NttModulus& m) {
    const __m256d h = ntt_from_words(_mm256_srli_epi64(v, 32));
    const __m256d l = ntt_from_words(_mm256_and_si256(v, _mm256_set1_epi64x(0xffffffff)));
    return ntt_add(ntt_mul(h, c32, m), l, m);
}
ZP_AVX2 inline void ntt_load_words(const i64* A, i64 n, double* f, i64 L, u64 q, const NttModulus& m) {
    const __m256d c32 = _mm256_set1_pd(static_cast<double>((u64{1} << 32) % q));
    i64 i = 0;
    for (; i + 4 <= n; i += 4) _mm256_store_pd(f + i, ntt_reduce_word(load(A + i), c32, m));
    if (i < n) _mm256_store_pd(f + i, ntt_reduce_word(load_x_part(A, i, n - i), c32, m)), i += 4;
    for (; i < L; i += 4) _mm256_store_pd(f + i, _mm256_setzero_pd());
}

// Forward transform of f[0..L-1] in place, L = 2^k with 8 <= L <= kMax.
ZP_AVX2 inline void ntt_forward(double* f, i64 L, const double* w, const NttModulus& m) {
    for (i64 s = L / 2; s >= 4; s /= 2) {
        for (i64 b = 0; b < L; b += 2 * s) {
            double* x = f + b;
            double* y = f + b + s;
            for (i64 i = 0; i < s; i += 4) {
                const __m256d a = _mm256_load_pd(x + i), c = _mm256_load_pd(y + i);
                _mm256_store_pd(x + i, ntt_add(a, c, m));
                _mm256_store_pd(y + i, ntt_mul(ntt_sub(a, c, m), _mm256_loadu_pd(w + s + i), m));
            }
        }
    }
    const __m256d w2 = _mm256_setr_pd(w[2], w[3], w[2], w[3]);
    for (i64 b = 0; b < L; b += 8) {
        const __m256d v0 = _mm256_load_pd(f + b), v1 = _mm256_load_pd(f + b + 4);
        // span 2: pairs (0, 2), (1, 3) of each group of four
        const __m256d x = _mm256_permute2f128_pd(v0, v1, 0x20), y = _mm256_permute2f128_pd(v0, v1, 0x31);
        const __m256d x2 = ntt_add(x, y, m), y2 = ntt_mul(ntt_sub(x, y, m), w2, m);
        const __m256d u0 = _mm256_permute2f128_pd(x2, y2, 0x20), u1 = _mm256_permute2f128_pd(x2, y2, 0x31);
        // span 1: pairs (0, 1), (2, 3), root 1
        const __m256d x1 = _mm256_unpacklo_pd(u0, u1), y1 = _mm256_unpackhi_pd(u0, u1);
        const __m256d x3 = ntt_add(x1, y1, m), y3 = ntt_sub(x1, y1, m);
        _mm256_store_pd(f + b, _mm256_unpacklo_pd(x3, y3));
        _mm256_store_pd(f + b + 4, _mm256_unpackhi_pd(x3, y3));
    }
}

// Inverse transform (times L) of f[0..L-1] in place, L = 2^k with 8 <= L <= kMax.
ZP_AVX2 inline void ntt_inverse(double* f, i64 L, const double* w, const NttModulus& m) {
    const __m256d w2 = _mm256_setr_pd(w[2], w[3], w[2], w[3]);
    for (i64 b = 0; b < L; b += 8) {
        const __m256d v0 = _mm256_load_pd(f + b), v1 = _mm256_load_pd(f + b + 4);
        const __m256d x1 = _mm256_unpacklo_pd(v0, v1), y1 = _mm256_unpackhi_pd(v0, v1);
        const __m256d x3 = ntt_add(x1, y1, m), y3 = ntt_sub(x1, y1, m);
        const __m256d u0 = _mm256_unpacklo_pd(x3, y3), u1 = _mm256_unpackhi_pd(x3, y3);
        const __m256d x = _mm256_permute2f128_pd(u0, u1, 0x20);
        const __m256d y = ntt_mul(_mm256_permute2f128_pd(u0, u1, 0x31), w2, m);
        const __m256d x2 = ntt_add(x, y, m), y2 = ntt_sub(x, y, m);
        _mm256_store_pd(f + b, _mm256_permute2f128_pd(x2, y2, 0x20));
        _mm256_store_pd(f + b + 4, _mm256_permute2f128_pd(x2, y2, 0x31));
    }
    for (i64 s = 4; s < L; s *= 2) {
        for (i64 b = 0; b < L; b += 2 * s) {
            double* x = f + b;
            double* y = f + b + s;
            for (i64 i = 0; i < s; i += 4) {
                const __m256d a = _mm256_load_pd(x + i);
                const __m256d c = ntt_mul(_mm256_load_pd(y + i), _mm256_loadu_pd(w + s + i), m);
                _mm256_store_pd(x + i, ntt_add(a, c, m));
                _mm256_store_pd(y + i, ntt_sub(a, c, m));
            }
        }
    }
}

// f = f*g/L pointwise (g = f for a square); scale = 1/L mod q.
ZP_AVX2 inline void ntt_pointwise(double* f, const double* g, i64 L, u64 scale, const NttModulus& m) {
    const __m256d s = _mm256_set1_pd(static_cast<double>(scale));
    for (i64 i = 0; i < L; i += 4) {
        const __m256d a = _mm256_load_pd(f + i);
        _mm256_store_pd(f + i, ntt_mul(ntt_mul(a, _mm256_load_pd(g + i), m), s, m));
    }
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
