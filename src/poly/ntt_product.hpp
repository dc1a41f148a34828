// Products and squares through number-theoretic transforms: the exact integer coefficients of
// A*B (below 2^11 * 2^126, or twice that where the product wraps around, see ntt_product) are
// found modulo three transform primes (two for p <= 2^31 - 1, coefficients below 2^74) by AVX2
// transforms (simd/avx2/ntt.hpp), put together by Garner's mixed-radix form and reduced modulo p
// (in doubles for p < 2^50, in words with the reciprocal above). Since each coefficient is the
// exact convolution sum reduced, the results equal those of the classical loops bit for bit.
//
// Conditions, checked by the caller (poly/multiply.hpp, poly/square.hpp, through ntt_plan): AVX2
// and FMA, every coefficient a canonical residue, C overlapping neither factor (every
// transform prime reads the factors again after C has been written), and the rounding mode to
// nearest. Room: three transform buffers of L doubles on the stack (at most 48 KiB), nothing on
// the heap; C[0..dA+dB] only is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "simd/avx2/ntt.hpp"
#include "poly/classical_product.hpp"
#include "poly/classical_square.hpp"
#include "field/vectors.hpp"
#include "field/transform_primes.hpp"

#if ZP_X86_VECTOR
#include <immintrin.h>
#endif

namespace zp {

namespace detail {

#if ZP_X86_VECTOR

// Garner's first step, modulo q1: f = t1 = (r1 - r0)/q0 mod q1 from f = r1 and z = r0 (r0 < q0 < 2*q1).
ZP_AVX2 inline void ntt_garner_first(double* f, const double* z, i64 n) {
    const avx2::NttModulus m = avx2::ntt_modulus(ntt::kPrime[1]);
    const __m256d c = _mm256_set1_pd(static_cast<double>(ntt::kInvQ0ModQ1));
    for (i64 i = 0; i < n; i += 4) {
        __m256d d = _mm256_sub_pd(_mm256_load_pd(f + i), _mm256_load_pd(z + i));
        d = _mm256_blendv_pd(d, _mm256_add_pd(d, m.q), d);
        d = _mm256_blendv_pd(d, _mm256_add_pd(d, m.q), d);
        _mm256_store_pd(f + i, avx2::ntt_mul(d, c, m));
    }
}

// z = (r0 + q0*t1) mod q2 from z = r0 and f = t1 (both below 2*q2).
ZP_AVX2 inline void ntt_garner_carry(double* z, const double* f, i64 n) {
    const avx2::NttModulus m = avx2::ntt_modulus(ntt::kPrime[2]);
    const __m256d c = _mm256_set1_pd(static_cast<double>(ntt::kQ0ModQ2));
    for (i64 i = 0; i < n; i += 4) {
        const __m256d r0 = avx2::ntt_reduce_once(_mm256_load_pd(z + i), m);
        const __m256d t1 = avx2::ntt_reduce_once(_mm256_load_pd(f + i), m);
        _mm256_store_pd(z + i, avx2::ntt_add(r0, avx2::ntt_mul(t1, c, m), m));
    }
}

// Garner's second step, modulo q2: f = t2 = (r2 - z)/(q0*q1) mod q2 from f = r2, z as above.
ZP_AVX2 inline void ntt_garner_second(double* f, const double* z, i64 n) {
    const avx2::NttModulus m = avx2::ntt_modulus(ntt::kPrime[2]);
    const __m256d c = _mm256_set1_pd(static_cast<double>(ntt::kInvQ0Q1ModQ2));
    for (i64 i = 0; i < n; i += 4)
        _mm256_store_pd(f + i, avx2::ntt_mul(avx2::ntt_sub(_mm256_load_pd(f + i), _mm256_load_pd(z + i), m), c, m));
}

// f = the coefficients (times 1) of the product modulo prime j: A and B (or A alone for a square)
// loaded, transformed, multiplied pointwise and transformed back.
ZP_AVX2 inline void ntt_image(const i64* A, i64 na, const i64* B, i64 nb, bool square, i64 L, int j, double* f,
                              double* g, u64 p) {
    const avx2::NttModulus m = avx2::ntt_modulus(ntt::kPrime[j]);
    const ntt::Table& T = ntt::kTable[j];
    const bool words = !unfolded_scheme(p);  // residues up to 2^63
    if (words) avx2::ntt_load_words(A, na, f, L, ntt::kPrime[j], m);
    else avx2::ntt_load(A, na, f, L, m);
    avx2::ntt_forward(f, L, T.fwd, m);
    if (!square) {
        if (words) avx2::ntt_load_words(B, nb, g, L, ntt::kPrime[j], m);
        else avx2::ntt_load(B, nb, g, L, m);
        avx2::ntt_forward(g, L, T.fwd, m);
    }
    avx2::ntt_pointwise(f, square ? f : g, L, ntt::inverse_length(ntt::kPrime[j], L), m);
    avx2::ntt_inverse(f, L, T.inv, m);
}

// C[k] = (r0 + q0*t1) mod p (with add, C[k] + q0*q1*t2 mod p: then z = t2, f unused), from
// z = r0 and f = t1, all below 2^50, in doubles modulo p (p < 2^50); the last partial vector of
// C is stored masked.
template <bool kAdd>
ZP_AVX2 inline void ntt_garner_store(i64* C, i64 n, const double* z, const double* f, u64 factor, const Modulus& M) {
    const avx2::NttModulus m = avx2::ntt_modulus(M.p);
    const __m256d c = _mm256_set1_pd(static_cast<double>(factor));
    for (i64 i = 0; i < n; i += 4) {
        __m256d v;
        if constexpr (kAdd) {
            const __m256i old = n - i >= 4 ? avx2::load(C + i) : avx2::load_x_part(C, i, n - i);
            v = avx2::ntt_add(avx2::ntt_from_words(old), avx2::ntt_mul(avx2::ntt_reduce(_mm256_load_pd(z + i), m), c, m), m);
        } else {
            v = avx2::ntt_add(avx2::ntt_reduce(_mm256_load_pd(z + i), m),
                              avx2::ntt_mul(avx2::ntt_reduce(_mm256_load_pd(f + i), m), c, m), m);
        }
        const __m256i w = avx2::ntt_to_words(v);
        if (n - i >= 4) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(C + i), w);
        } else {
            const __m256i mask = avx2::load(avx2::kMaskTable + 8 - (n - i));
            _mm256_maskstore_epi64(reinterpret_cast<long long*>(C + i), mask, w);
        }
    }
}

// C[0..dA+dB] = A*B (A*A when square; B is then not read) under the conditions at the top, by
// transforms of L points (a power of two, 8 <= L <= ntt::kMax, L >= max(dA, dB) + 1). When the
// product is longer than L, the transforms give it modulo x^L - 1: its top coefficients
// C[L..dA+dB] (those of the product of A[L-dB..dA] and B[L-dA..dB] from their middle up) are
// formed first by the classical loops, written where they belong, and subtracted from the
// wrapped ones.
[[gnu::noinline]] ZP_AVX2 inline void ntt_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, bool square,
                                                  i64 L, const Modulus& M) {
    // three transform buffers of L doubles, 32-byte aligned, on the stack
    void* room = __builtin_alloca(static_cast<std::size_t>(3 * L) * sizeof(double) + 32);
    double* f = reinterpret_cast<double*>((reinterpret_cast<std::uintptr_t>(room) + 31) & ~std::uintptr_t{31});
    double* g = f + L;
    double* z = g + L;
    const i64 n = dA + dB + 1;
    const i64 wrap = n - L;
    const u64 p = M.p;
    if (wrap > 0) {  // C[L-wrap+1..n-1] = A[L-dB..dA] * B[L-dA..dB], of which C[L..] are the top
        if (square) {
            poly_sqr_classical(A + (L - dA), C + (L - wrap + 1), wrap - 1, M);
        } else {
            poly_mul_classical(A + (L - dB), B + (L - dA), C + (L - wrap + 1), wrap - 1, wrap - 1, M);
        }
    }
    const i64 m = wrap > 0 ? L : n;          // coefficients from the transforms
    const i64 m4 = (m + 3) & ~i64{3};        // whole vectors (L >= 8 is a multiple of 4)

    ntt_image(A, dA + 1, B, dB + 1, square, L, 0, z, g, p);  // z = r0
    ntt_image(A, dA + 1, B, dB + 1, square, L, 1, f, g, p);  // f = r1
    ntt_garner_first(f, z, m4);                           // f = t1
    const u64 q0 = ntt::kPrime[0] % p, q01 = mulrec(ntt::kPrime[0] % p, ntt::kPrime[1] % p, M.R);
    const i64 ps = static_cast<i64>(p);
    if (unfolded_scheme(p)) {
        ntt_garner_store<false>(C, m, z, f, q0, M);
    } else {  // modulo a p above 2^50, in words
        const u64 one = shifted(1, M.R), q0s = shifted(q0, M.R);
        for (i64 k = 0; k < m; ++k) {
            const u64 r0 = static_cast<u64>(z[k]), t1 = static_cast<u64>(f[k]);
            C[k] = add(static_cast<i64>(mul_shifted(r0, one, M.R)), static_cast<i64>(mul_shifted(t1, q0s, M.R)), ps);
        }
    }
    if (!word_scheme(p)) {  // for p <= 2^31 - 1 the coefficients are below 2^74 < q0*q1
        ntt_garner_carry(z, f, m4);                              // z = (r0 + q0*t1) mod q2
        ntt_image(A, dA + 1, B, dB + 1, square, L, 2, f, g, p);  // f = r2
        ntt_garner_second(f, z, m4);                             // f = t2
        if (unfolded_scheme(p)) {
            ntt_garner_store<true>(C, m, f, nullptr, q01, M);
        } else {
            const u64 q01s = shifted(q01, M.R);
            for (i64 k = 0; k < m; ++k)
                C[k] = add(C[k], static_cast<i64>(mul_shifted(static_cast<u64>(f[k]), q01s, M.R)), ps);
        }
    }
    for (i64 k = 0; k < wrap; ++k) C[k] = sub(C[k], C[k + L], ps);
}

// Planning: the transform length for a product of na by nb coefficients, or 0 where the
// classical loops are cheaper. Costs measured on Zen 3 (bench/bench_karatsuba.cpp), in
// microseconds: the transform products by length (2^3..2^11 points; two primes for the word
// scheme, three above, combined in words above 2^50), and the classical ones as
// a*na*nb + b*(na + nb). A length below the product's is taken when its transforms and the
// classical top coefficients cost less.
struct NttCosts {
    double transform[ntt::kLogMax + 1];
    double a, b;
};
inline constexpr NttCosts kNttCosts[3][2] = {
    {{{0, 0, 0, 0.25, 0.40, 0.58, 1.13, 2.39, 5.21, 11.2, 24.7, 54.4}, 1.08e-4, 0.0106},     // word, product
     {{0, 0, 0, 0.20, 0.31, 0.44, 0.84, 1.75, 3.77, 8.10, 17.6, 38.7}, 5.54e-5, 0.0128}},    // word, square
    {{{0, 0, 0, 0.40, 0.63, 0.95, 1.86, 3.90, 8.56, 18.4, 30.0, 64.5}, 3.30e-4, 0.0162},     // folded, product
     {{0, 0, 0, 0.32, 0.50, 0.73, 1.41, 2.92, 6.22, 13.6, 27.0, 47.0}, 1.63e-4, 0.0192}},   // folded, square
    {{{0, 0, 0, 0.60, 0.91, 1.49, 2.90, 6.00, 12.7, 27.2, 56.2, 118.}, 4.64e-4, 0.0283},     // limbs, product
     {{0, 0, 0, 0.50, 0.75, 1.19, 2.33, 4.89, 10.3, 21.1, 43.8, 91.6}, 2.55e-4, 0.0284}}};  // limbs, square

inline i64 ntt_plan(i64 na, i64 nb, bool square, u64 p) {
    if ((na < nb ? na : nb) < 64) return 0;  // the classical loops, whatever the lengths
    const NttCosts& c = kNttCosts[word_scheme(p) ? 0 : unfolded_scheme(p) ? 1 : 2][square ? 1 : 0];
    const i64 n = na + nb - 1;
    double best = c.a * static_cast<double>(na) * static_cast<double>(nb) + c.b * static_cast<double>(na + nb);
    i64 length = 0;
    for (int k = 3; k <= ntt::kLogMax; ++k) {
        const i64 L = i64{1} << k;
        if (L < na || L < nb) continue;
        const double wrap = static_cast<double>(n > L ? n - L : 0);
        const double cost = c.transform[k] + c.a * wrap * wrap + c.b * 2 * wrap;
        if (cost < best) best = cost, length = L;
        if (n <= L) break;  // longer transforms only cost more
    }
    return length;
}

// The transform length for C = A*B (square: A*A, B = A), 0 when the transforms cannot run here:
// they need a C apart from the factors and the rounding mode to nearest.
inline i64 ntt_length(const i64* A, const i64* B, const i64* C, i64 dA, i64 dB, bool square, const Modulus& M) {
    const i64 L = ntt_plan(dA + 1, dB + 1, square, M.p);
    if (L == 0 || overlap(C, dA + dB + 1, A, dA + 1) || overlap(C, dA + dB + 1, B, dB + 1) || !avx2::rounding_to_nearest())
        return 0;
    return L;
}

#endif  // ZP_X86_VECTOR

// C[0..na+nb-2] = A*B (square: A*A) for canonical factors at the AVX2 level; false, nothing
// written, where the transforms cannot run for this call.
inline bool ntt_mul(const i64* A, i64 na, const i64* B, i64 nb, i64* C, bool square, const Modulus& M) {
#if ZP_X86_VECTOR
    if (!cpu::avx2()) return false;
    if (const i64 L = ntt_length(A, B, C, na - 1, nb - 1, square, M)) {
        ntt_product(A, B, C, na - 1, nb - 1, square, L, M);
        return true;
    }
#else
    (void)A, (void)na, (void)B, (void)nb, (void)C, (void)square, (void)M;
#endif
    return false;
}

}  // namespace detail

}  // namespace zp
