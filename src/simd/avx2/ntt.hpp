// AVX2 number-theoretic transforms modulo one of the primes of field/transform_primes.hpp, on
// residues held as doubles, four per vector; the kernels of poly/ntt_product.hpp (struct Ntt4).
//
// Arithmetic modulo q, 2^49 < q < 2^50, on exact integers held as doubles, with the rounding mode
// to nearest (the engine sets it for the length of a call; the product blocks check it):
//   add/sub: the exact sum or difference of residues (below 2^51 in magnitude), one correction.
//   mul: for |a| < q (a may be negative: the unreduced difference of two residues) and
//     0 <= b < q: h = fl(a*b) and l = a*b - h exactly (one FMA); |l| <= ulp(h)/2 <= 2^46 < q/8
//     since |a*b| < 2^100. Q = the integer nearest to h*(1/q), by adding and subtracting
//     1.5*2^52 (the FMA rounds the exact h*u + 1.5*2^52 once); |h*u - h/q| <= 2^50 * 2^-53, so
//     |Q - h/q| <= 5/8 and r = h - Q*q (one FMA, exact: |r| <= 5q/8 < 2^53). r + l is exact
//     and lies in (-3q/4, 3q/4): one correction by q gives the residue of a*b in [0, q).
// Every value stays an integer below 2^53 in magnitude, so all of this is exact; the only
// floating-point exception it can raise is "inexact" (from h and the rounding step). No value
// is ever -0 (in rounding to nearest x - x and 0*y give +0), so sign-bit blends are corrections.
//
// Transforms of M = 2^k points (M >= 8): the forward one is decimation in frequency (natural
// order in, a fixed permutation out), the inverse the exact reverse of its steps with the inverse
// roots (times M); the pointwise products in between need no reordering. Stages of span >= 8
// run on whole vectors, two stages per pass (radix 4: half the loads and stores of radix 2);
// the last three (spans 4, 2, 1) in registers on each group of eight points. Twiddles: for a
// stage of span s, entries s..2s-1 of the table hold w^0..w^(s-1), w a primitive 2s-th root.
// A radix-3 layer in front makes transforms of 3*2^k points.
//
// The engine (poly/ntt_product.hpp) reaches all of this through Ntt4, whose members an 8-lane
// type for AVX-512 provides in the same form.
#pragma once

#include "simd/avx2/lanes.hpp"
#include "simd/vec/avx2.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/transform_primes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

struct NttModulus {
    __m256d q, u, round;  // q, 1/q, 1.5*2^52
};

ZP_AVX2_INLINE NttModulus ntt_modulus(u64 q) {
    return NttModulus{_mm256_set1_pd(static_cast<double>(q)), _mm256_set1_pd(1.0 / static_cast<double>(q)),
                      _mm256_set1_pd(0x1.8p52)};
}

ZP_AVX2_INLINE __m256d ntt_add(__m256d x, __m256d y, const NttModulus& m) {
    const __m256d s = _mm256_add_pd(x, y), t = _mm256_sub_pd(s, m.q);
    return _mm256_blendv_pd(t, s, t);
}
ZP_AVX2_INLINE __m256d ntt_sub(__m256d x, __m256d y, const NttModulus& m) {
    const __m256d d = _mm256_sub_pd(x, y);
    return _mm256_blendv_pd(d, _mm256_add_pd(d, m.q), d);
}
// a*b mod q in (-q, q), before the correction. Valid for |a| < 2q too (the unreduced sums and
// differences of fwd4): |a*b| < 2^101, |l| <= 2^47 < q/4, |h/q| < 2^51, so |Q - h/q| <= 3/4,
// |r| <= 3q/4 and r + l lies in (-q, q).
ZP_AVX2_INLINE __m256d ntt_mul_lazy(__m256d a, __m256d b, const NttModulus& m) {
    const __m256d h = _mm256_mul_pd(a, b);
    const __m256d l = _mm256_fmsub_pd(a, b, h);
    const __m256d Q = _mm256_sub_pd(_mm256_fmadd_pd(h, m.u, m.round), m.round);
    return _mm256_add_pd(_mm256_fnmadd_pd(Q, m.q, h), l);
}
ZP_AVX2_INLINE __m256d ntt_mul(__m256d a, __m256d b, const NttModulus& m) {
    const __m256d r = ntt_mul_lazy(a, b, m);
    return _mm256_blendv_pd(r, _mm256_add_pd(r, m.q), r);
}
// x mod q for an integer 0 <= x < 4q (q2 = 2q).
ZP_AVX2_INLINE __m256d ntt_reduce_twice(__m256d x, __m256d q2, const NttModulus& m) {
    const __m256d t = _mm256_sub_pd(x, q2);
    x = _mm256_blendv_pd(t, x, t);
    const __m256d u = _mm256_sub_pd(x, m.q);
    return _mm256_blendv_pd(u, x, u);
}
// The inverse passes below the last keep balanced residues, integers in (-q, q), never -0.
// ntt_balanced(x) = x - Q*q, Q the integer nearest x*(1/q), for an integer |x| < 4q:
// |Q - x/q| <= 1/2 + 2^-50, so the result lies within q/2 + 1 of 0, exact (one FMA), and +0
// where it is zero (x is never -0). ntt_canonical(r) brings a balanced r into [0, q).
ZP_AVX2_INLINE __m256d ntt_balanced(__m256d x, const NttModulus& m) {
    return _mm256_fnmadd_pd(_mm256_sub_pd(_mm256_fmadd_pd(x, m.u, m.round), m.round), m.q, x);
}
ZP_AVX2_INLINE __m256d ntt_canonical(__m256d r, const NttModulus& m) {
    return _mm256_blendv_pd(r, _mm256_add_pd(r, m.q), r);
}
template <bool kLast>
ZP_AVX2_INLINE __m256d ntt_inverse_out(__m256d x, const NttModulus& m) {
    x = ntt_balanced(x, m);
    return kLast ? ntt_canonical(x, m) : x;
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

// A residue of any p < 2^63 modulo q: a word x = h*2^32 + l (h < 2^31, l < 2^32) is reduced as
// h*(2^32 mod q) + l, one product modulo q.
ZP_AVX2_INLINE __m256d ntt_reduce_word(__m256i v, __m256d c32, const NttModulus& m) {
    const __m256d h = ntt_from_words(_mm256_srli_epi64(v, 32));
    const __m256d l = ntt_from_words(_mm256_and_si256(v, _mm256_set1_epi64x(0xffffffff)));
    return ntt_add(ntt_mul(h, c32, m), l, m);
}


// ---- the passes ---------------------------------------------------------------------------

// One radix-2 forward stage of span s >= 4 on a block of 2s points: (x, y) -> (x + y, (x - y)w).
ZP_AVX2_INLINE void fwd2(double* f, i64 s, const double* tw, const NttModulus& m) {
    for (i64 i = 0; i < s; i += 4) {
        const __m256d x = ld(f + i), y = ld(f + s + i);
        st(f + i, ntt_add(x, y, m));
        st(f + s + i, ntt_mul(_mm256_sub_pd(x, y), ld(tw + s + i), m));
    }
}
// Its inverse (times 2): (a, b) -> (a + b/w, a - b/w). The inverse passes take balanced (or
// canonical) residues and give balanced ones, canonical for the last pass (kLast): products of
// inputs below 2q in magnitude, unreduced, in (-q, q); sums and differences of two balanced
// values below 2q, of three below 3q, each brought back by ntt_balanced() alone.
template <bool kLast>
ZP_AVX2_INLINE void inv2(double* f, i64 s, const double* twi, const NttModulus& m) {
    for (i64 i = 0; i < s; i += 4) {
        const __m256d a = ld(f + i), b = ntt_mul_lazy(ld(f + s + i), ld(twi + s + i), m);
        st(f + i, ntt_inverse_out<kLast>(_mm256_add_pd(a, b), m));
        st(f + s + i, ntt_inverse_out<kLast>(_mm256_sub_pd(a, b), m));
    }
}
// Two forward stages, spans 2h and h (h >= 4), on a block of 4h points. The first stage's
// values are left unreduced: the sums a0, a1 in [0, 2q), the products a2, a3 in (-q, q); the
// second stage's differences lie in (-2q, 2q), inputs the products take, and its sums in [0, 4q)
// (a2 + a3 + 2q) are brought below q by two corrections.
ZP_AVX2_INLINE void fwd4(double* f, i64 h, const double* tw, const NttModulus& m) {
    const __m256d q2 = _mm256_add_pd(m.q, m.q);
    for (i64 i = 0; i < h; i += 4) {
        const __m256d x0 = ld(f + i), x1 = ld(f + h + i), x2 = ld(f + 2 * h + i), x3 = ld(f + 3 * h + i);
        const __m256d a0 = _mm256_add_pd(x0, x2), a2 = ntt_mul_lazy(_mm256_sub_pd(x0, x2), ld(tw + 2 * h + i), m);
        const __m256d a1 = _mm256_add_pd(x1, x3), a3 = ntt_mul_lazy(_mm256_sub_pd(x1, x3), ld(tw + 3 * h + i), m);
        const __m256d w = ld(tw + h + i);
        st(f + i, ntt_reduce_twice(_mm256_add_pd(a0, a1), q2, m));
        st(f + h + i, ntt_mul(_mm256_sub_pd(a0, a1), w, m));
        st(f + 2 * h + i, ntt_reduce_twice(_mm256_add_pd(_mm256_add_pd(a2, a3), q2), q2, m));
        st(f + 3 * h + i, ntt_mul(_mm256_sub_pd(a2, a3), w, m));
    }
}
template <bool kLast>
ZP_AVX2_INLINE void inv4(double* f, i64 h, const double* twi, const NttModulus& m) {
    for (i64 i = 0; i < h; i += 4) {
        const __m256d w = ld(twi + h + i);
        const __m256d y0 = ld(f + i), y1 = ntt_mul_lazy(ld(f + h + i), w, m);
        const __m256d y2 = ld(f + 2 * h + i), y3 = ntt_mul_lazy(ld(f + 3 * h + i), w, m);
        const __m256d a0 = _mm256_add_pd(y0, y1), a1 = _mm256_sub_pd(y0, y1);
        const __m256d a2 = ntt_mul_lazy(_mm256_add_pd(y2, y3), ld(twi + 2 * h + i), m);
        const __m256d a3 = ntt_mul_lazy(_mm256_sub_pd(y2, y3), ld(twi + 3 * h + i), m);
        st(f + i, ntt_inverse_out<kLast>(_mm256_add_pd(a0, a2), m));
        st(f + 2 * h + i, ntt_inverse_out<kLast>(_mm256_sub_pd(a0, a2), m));
        st(f + h + i, ntt_inverse_out<kLast>(_mm256_add_pd(a1, a3), m));
        st(f + 3 * h + i, ntt_inverse_out<kLast>(_mm256_sub_pd(a1, a3), m));
    }
}
// The stages of span 4, 2 and 1 on each group of eight points of f[0..n-1] (the output order
// within a group is a fixed permutation that the inverse undoes). With a Product, the results
// are not stored in f but multiplied into the other factor's transform (out = results * h *
// scale, h = the results themselves for a square): the pointwise products without a pass.
struct NttProduct {
    const double* h;  // nullptr: square
    double* out;
    __m256d scale;
    bool scaled;
};
ZP_AVX2_INLINE void ntt_pointwise(__m256d v, i64 at, const NttProduct& P, const NttModulus& m) {
    const __m256d x = P.h ? v : ntt_balanced(v, m), y = P.h ? ld(P.h + at) : x;
    st(P.out + at, P.scaled ? ntt_mul(ntt_mul_lazy(x, y, m), P.scale, m) : ntt_mul(x, y, m));
}
template <bool kProduct>
ZP_AVX2_INLINE void fwd_tail(double* f, i64 n, const double* tw, const NttModulus& m, const NttProduct& P) {
    const __m256d w8 = ld(tw + 4), w4 = _mm256_setr_pd(tw[2], tw[3], tw[2], tw[3]);
    for (i64 b = 0; b < n; b += 8) {
        const __m256d v0 = ld(f + b), v1 = ld(f + b + 4);
        // balanced residues (ntt_balanced) within; the last sums s, d below 2q in magnitude,
        // stored balanced, a product with the other factor's balanced transform taken as they
        // are, a square after ntt_balanced(); the products' results canonical
        const __m256d u0 = ntt_balanced(_mm256_add_pd(v0, v1), m), u1 = ntt_mul_lazy(_mm256_sub_pd(v0, v1), w8, m);
        const __m256d x = _mm256_permute2f128_pd(u0, u1, 0x20), y = _mm256_permute2f128_pd(u0, u1, 0x31);
        const __m256d a = ntt_balanced(_mm256_add_pd(x, y), m), c = ntt_mul_lazy(_mm256_sub_pd(x, y), w4, m);
        const __m256d p = _mm256_unpacklo_pd(a, c), r = _mm256_unpackhi_pd(a, c);
        const __m256d s = _mm256_add_pd(p, r), d = _mm256_sub_pd(p, r);
        if constexpr (kProduct) {
            ntt_pointwise(s, b, P, m);
            ntt_pointwise(d, b + 4, P, m);
        } else {
            st(f + b, ntt_balanced(s, m));
            st(f + b + 4, ntt_balanced(d, m));
        }
    }
}
// Canonical residues in, balanced ones out (canonical for the last pass, kLast): p, r below 2q
// in magnitude, the products balanced, their sums below 3q.
template <bool kLast>
ZP_AVX2_INLINE void inv_tail(double* f, i64 n, const double* twi, const NttModulus& m) {
    const __m256d w8 = ld(twi + 4), w4 = _mm256_setr_pd(twi[2], twi[3], twi[2], twi[3]);
    for (i64 b = 0; b < n; b += 8) {
        const __m256d s = ld(f + b), d = ld(f + b + 4);
        const __m256d p = _mm256_add_pd(s, d), r = _mm256_sub_pd(s, d);
        const __m256d a = _mm256_unpacklo_pd(p, r), c = ntt_mul_lazy(_mm256_unpackhi_pd(p, r), w4, m);
        const __m256d x = ntt_balanced(_mm256_add_pd(a, c), m), y = ntt_balanced(_mm256_sub_pd(a, c), m);
        const __m256d u0 = _mm256_permute2f128_pd(x, y, 0x20);
        const __m256d u1 = ntt_mul_lazy(_mm256_permute2f128_pd(x, y, 0x31), w8, m);
        st(f + b, ntt_inverse_out<kLast>(_mm256_add_pd(u0, u1), m));
        st(f + b + 4, ntt_inverse_out<kLast>(_mm256_sub_pd(u0, u1), m));
    }
}

// Blocks of at most this many points are transformed pass after pass (16 KiB, in L1 with
// their twiddles); longer ones depth first: one radix-4 pass, then each quarter in turn, so
// every level above L1 streams the block once and the quarters of a block in L2 stay there.
inline constexpr i64 kNttBlock = 2048;

template <bool kProduct>
ZP_AVX2 inline void fwd_block(double* f, i64 N, const double* tw, const NttModulus& m, const NttProduct& P) {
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
ZP_AVX2 inline void inv_block(double* f, i64 N, const double* twi, const NttModulus& m) {
    if (N == 8) return inv_tail<kLast>(f, N, twi, m);
    inv_tail<false>(f, N, twi, m);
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
ZP_AVX2 inline void fwd_rec(double* f, i64 N, const double* tw, const NttModulus& m, const NttProduct& P) {
    if (N <= kNttBlock) return fwd_block<kProduct>(f, N, tw, m, P);
    fwd4(f, N / 4, tw, m);
    for (int k = 0; k < 4; ++k) {
        const i64 o = k * (N / 4);
        fwd_rec<kProduct>(f + o, N / 4, tw, m, NttProduct{P.h ? P.h + o : nullptr, P.out ? P.out + o : nullptr, P.scale, P.scaled});
    }
}
template <bool kLast>
ZP_AVX2 inline void inv_rec(double* f, i64 N, const double* twi, const NttModulus& m) {
    if (N <= kNttBlock) return inv_block<kLast>(f, N, twi, m);
    for (int k = 0; k < 4; ++k) inv_rec<false>(f + k * (N / 4), N / 4, twi, m);
    inv4<kLast>(f, N / 4, twi, m);
}

// ---- the kernel type of the engine --------------------------------------------------------

struct Ntt4 {
    static constexpr int kLanes = 4;

    // f[0..L-1] = A[0..n-1] mod q, zeros above (n <= L, L a multiple of 8). Canonical residues
    // below 2^50 are below 2q (one subtraction); larger ones (words) go through ntt_reduce_word.
    // The tail of A is read with a masked load.
    ZP_AVX2 static void load(const i64* A, i64 n, double* f, i64 L, u64 q, bool words) {
        const NttModulus m = ntt_modulus(q);
        const __m256d c32 = _mm256_set1_pd(static_cast<double>((u64{1} << 32) % q));
        i64 i = 0;
        if (words) {
            for (; i + 4 <= n; i += 4) st(f + i, ntt_reduce_word(avx2::load(A + i), c32, m));
            if (i < n) st(f + i, ntt_reduce_word(load_x_part(A, i, n - i), c32, m)), i += 4;
        } else {
            for (; i + 4 <= n; i += 4) st(f + i, ntt_reduce_once(ntt_from_words(avx2::load(A + i)), m));
            if (i < n) st(f + i, ntt_reduce_once(ntt_from_words(load_x_part(A, i, n - i)), m)), i += 4;
        }
        for (; i < L; i += 4) st(f + i, _mm256_setzero_pd());
    }

    // The load and the first two stages (spans M/2, M/4: fwd4 with zero inputs x2, x3) of a
    // forward transform of M >= 64 points for n <= M/2 coefficients, the upper half of the
    // input being zero; canonical residues out.
    ZP_AVX2 static void load_spread(const i64* A, i64 n, double* f, i64 M, const double* tw, u64 q, bool words) {
        const NttModulus m = ntt_modulus(q);
        const __m256d c32 = _mm256_set1_pd(static_cast<double>((u64{1} << 32) % q));
        const i64 h = M / 4;
        for (i64 i = 0; i < h; i += 4) {
            __m256d x[2];
            for (int k = 0; k < 2; ++k) {
                const i64 at = i + k * h;
                if (at >= n) {
                    x[k] = _mm256_setzero_pd();
                    continue;
                }
                const __m256i v = at + 4 <= n ? avx2::load(A + at) : load_x_part(A, at, n - at);
                x[k] = words ? ntt_reduce_word(v, c32, m) : ntt_reduce_once(ntt_from_words(v), m);
            }
            const __m256d w = ld(tw + h + i);
            const __m256d a2 = ntt_mul(x[0], ld(tw + 2 * h + i), m), a3 = ntt_mul(x[1], ld(tw + 3 * h + i), m);
            st(f + i, ntt_add(x[0], x[1], m));
            st(f + h + i, ntt_mul(_mm256_sub_pd(x[0], x[1]), w, m));
            st(f + 2 * h + i, ntt_add(a2, a3, m));
            st(f + 3 * h + i, ntt_mul(_mm256_sub_pd(a2, a3), w, m));
        }
    }

    // t[0..n-1] = w^0..w^(n-1) mod q, n >= 4 a multiple of 4 (the first four one by one, then
    // doubling: t[len + i] = t[i]*w^len), all by the products above.
    ZP_AVX2 static void powers(double* t, i64 n, u64 w, u64 q) {
        const NttModulus m = ntt_modulus(q);
        const __m256d wv = _mm256_set1_pd(static_cast<double>(w));
        __m256d x = _mm256_set1_pd(1.0);
        for (int i = 0; i < 4; ++i, x = ntt_mul(x, wv, m)) t[i] = _mm256_cvtsd_f64(x);
        for (i64 len = 4; len < n; len *= 2) {
            const __m256d c = ntt_mul(_mm256_set1_pd(t[len - 1]), wv, m);
            const i64 e = len < n - len ? len : n - len;
            for (i64 i = 0; i < e; i += 4) st(t + len + i, ntt_mul(ld(t + i), c, m));
        }
    }

    // t[i] = t[2s + 2i], i < s, for the spans s = top/2, top/4, .. >= least of a span table
    // (top and least powers of two, least >= 8): each span the even powers of the one above.
    ZP_AVX2 static void halve_spans(double* t, i64 top, i64 least) {
        for (i64 s = top / 2; s >= least; s /= 2)
            for (i64 i = 0; i < s; i += 4) {
                const __m256d lo = ld(t + 2 * s + 2 * i), hi = ld(t + 2 * s + 2 * i + 4);
                // the even elements, in the order 0 4 2 6 -> 0 2 4 6
                st(t + s + i, _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8));
            }
    }

    // Transforms of M = 2^k >= 8 points in place (tw / twi: the tables of the header).
    ZP_AVX2 static void forward(double* f, i64 M, const double* tw, u64 q) {
        fwd_rec<false>(f, M, tw, ntt_modulus(q), NttProduct{nullptr, nullptr, _mm256_setzero_pd(), false});
    }
    // The forward transform of g, multiplied pointwise into out: out = g^ * h * scale (scale 1:
    // none; h = nullptr: out = g^ * g^ * scale, a square). h may be out; g is left part-way.
    ZP_AVX2 static void forward_product(double* g, i64 M, const double* tw, u64 q, const double* h, double* out,
                                        u64 scale) {
        fwd_rec<true>(g, M, tw, ntt_modulus(q),
                      NttProduct{h, out, _mm256_set1_pd(static_cast<double>(scale)), scale != 1});
    }
    ZP_AVX2 static void inverse(double* f, i64 M, const double* twi, u64 q) { inv_rec<true>(f, M, twi, ntt_modulus(q)); }

    // The radix-3 layer of a transform of 3M points, W a primitive 3M-th root and w = W^M:
    // (x0, x1, x2) at i, i + M, i + 2M -> (x0 + x1 + x2, (x0 + w x1 + w^2 x2) W^i,
    // (x0 + w^2 x1 + w x2) W^2i), with w x1 + w^2 x2 = -(x1 + x2)/2 + c (x1 - x2),
    // c = (w - w^2)/2. t1[i] = W^i, t2[i] = W^2i. The inverse (times 3) uses the inverse powers
    // and -c.
    ZP_AVX2 static void radix3_forward(double* f, i64 M, const double* t1, const double* t2, u64 half, u64 c, u64 q) {
        const NttModulus m = ntt_modulus(q);
        const __m256d hv = _mm256_set1_pd(static_cast<double>(half)), cv = _mm256_set1_pd(static_cast<double>(c));
        // unreduced: s in [0, 2q), e and t in (-q, q), t -/+ e in (-2q, 2q), x0 + s in [0, 3q)
        const __m256d q2 = _mm256_add_pd(m.q, m.q);
        for (i64 i = 0; i < M; i += 4) {
            const __m256d x0 = ld(f + i), x1 = ld(f + M + i), x2 = ld(f + 2 * M + i);
            const __m256d s = _mm256_add_pd(x1, x2);
            const __m256d e = ntt_mul_lazy(_mm256_sub_pd(x1, x2), cv, m);
            const __m256d t = _mm256_sub_pd(x0, ntt_mul(s, hv, m));
            st(f + i, ntt_reduce_twice(_mm256_add_pd(x0, s), q2, m));
            st(f + M + i, ntt_mul(_mm256_add_pd(t, e), ld(t1 + i), m));
            st(f + 2 * M + i, ntt_mul(_mm256_sub_pd(t, e), ld(t2 + i), m));
        }
    }
    ZP_AVX2 static void radix3_inverse(double* f, i64 M, const double* t1, const double* t2, u64 half, u64 c, u64 q) {
        const NttModulus m = ntt_modulus(q);
        const __m256d hv = _mm256_set1_pd(static_cast<double>(half)), cv = _mm256_set1_pd(static_cast<double>(c));
        for (i64 i = 0; i < M; i += 4) {
            const __m256d y0 = ld(f + i);
            const __m256d z1 = ntt_mul(ld(f + M + i), ld(t1 + i), m), z2 = ntt_mul(ld(f + 2 * M + i), ld(t2 + i), m);
            const __m256d s = ntt_add(z1, z2, m);
            const __m256d e = ntt_mul(_mm256_sub_pd(z1, z2), cv, m);
            const __m256d t = ntt_sub(y0, ntt_mul(s, hv, m), m);
            st(f + i, ntt_add(y0, s, m));
            st(f + M + i, ntt_add(t, e, m));
            st(f + 2 * M + i, ntt_sub(t, e, m));
        }
    }

    // out = x*y pointwise (acc: out + x*y), L a multiple of 4; the sums of products of the engine.
    ZP_AVX2 static void mul_acc(double* out, const double* x, const double* y, i64 L, u64 q, bool acc) {
        const NttModulus m = ntt_modulus(q);
        if (acc)
            for (i64 i = 0; i < L; i += 4) st(out + i, ntt_add(ld(out + i), ntt_mul(ld(x + i), ld(y + i), m), m));
        else
            for (i64 i = 0; i < L; i += 4) st(out + i, ntt_mul(ld(x + i), ld(y + i), m));
    }

    // f = f*s pointwise.
    ZP_AVX2 static void scale(double* f, i64 L, u64 s, u64 q) {
        const NttModulus m = ntt_modulus(q);
        const __m256d sv = _mm256_set1_pd(static_cast<double>(s));
        for (i64 i = 0; i < L; i += 4) st(f + i, ntt_mul(ld(f + i), sv, m));
    }

    // Garner's mixed-radix digits: from r[j] (the residue modulo q_j, j < K) the t_j with
    // x = t0 + q0*t1 + q0*q1*t2 + q0*q1*q2*t3, t_j in [0, q_j). (t0 + q0*t1 + ...) mod q_j by
    // Horner from the top digit; every digit is below 2^50 < 2q_j, so one subtraction brings it
    // below q_j before a product.
    template <int K>
    struct Garner {
        NttModulus m[K];
        __m256d inv[K], qm[K][K];
        ZP_AVX2_INLINE Garner() {
            for (int j = 0; j < K; ++j) {
                m[j] = ntt_modulus(ntt::kPrime[j]);
                inv[j] = _mm256_set1_pd(static_cast<double>(ntt::kGarnerInv[j]));
                for (int i = 0; i < j; ++i) qm[i][j] = _mm256_set1_pd(static_cast<double>(ntt::kPrime[i] % ntt::kPrime[j]));
            }
        }
        ZP_AVX2_INLINE void digits(__m256d* t) const {
            for (int j = 1; j < K; ++j) {
                __m256d v = ntt_reduce_once(t[j - 1], m[j]);
                for (int i = j - 2; i >= 0; --i) v = ntt_add(ntt_mul(v, qm[i][j], m[j]), ntt_reduce_once(t[i], m[j]), m[j]);
                t[j] = ntt_mul(_mm256_sub_pd(t[j], v), inv[j], m[j]);
            }
        }
    };

    // The digits in place, r[j][0..n-1] (n a multiple of 4), for the reduction in words.
    template <int K>
    ZP_AVX2 static void garner_k(double* const* r, i64 n) {
        const Garner<K> G;
        for (i64 x = 0; x < n; x += 4) {
            __m256d t[K];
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

    // C[i] = x_i mod p (kAdd: C[i] + x_i mod p) for i < n, x_i the integer with the residues
    // r[j][i], by its digits in doubles modulo p < 2^50: the digits (below 2^50) times
    // c[j] = q0*..*q_{j-1} mod p, summed. The last partial vector of C is read and stored masked.
    template <int K, bool kAdd>
    ZP_AVX2 static void combine_k(const double* const* r, i64 n, i64* C, const u64* c, u64 p) {
        const Garner<K> G;
        const NttModulus m = ntt_modulus(p);
        __m256d cv[K];
        for (int j = 1; j < K; ++j) cv[j] = _mm256_set1_pd(static_cast<double>(c[j]));
        for (i64 i = 0; i < n; i += 4) {
            __m256d t[K];
            for (int j = 0; j < K; ++j) t[j] = _mm256_loadu_pd(r[j] + i);
            G.digits(t);
            // a digit d < 2^50 times c < p needs no reduction first: |d*c| < 2^50*p keeps
            // |l| < p/8 and |h/p| < 2^50, the bounds of the product
            __m256d v = ntt_reduce(t[0], m);
            for (int j = 1; j < K; ++j) v = ntt_add(v, ntt_mul(t[j], cv[j], m), m);
            const bool whole = n - i >= 4;
            if constexpr (kAdd) {
                const __m256i old = whole ? avx2::load(C + i) : load_x_part(C, i, n - i);
                v = ntt_add(v, ntt_from_words(old), m);
            }
            const __m256i w = ntt_to_words(v);
            if (whole) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(C + i), w);
            } else {
                const __m256i mask = avx2::load(kMaskTable + 8 - (n - i));
                _mm256_maskstore_epi64(reinterpret_cast<long long*>(C + i), mask, w);
            }
        }
    }
    template <bool kAdd>
    static void combine(const double* const* r, int k, i64 n, i64* C, const u64* c, u64 p) {
        if (k == 2) return combine_k<2, kAdd>(r, n, C, c, p);
        if (k == 3) return combine_k<3, kAdd>(r, n, C, c, p);
        return combine_k<4, kAdd>(r, n, C, c, p);
    }
};

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
