// Products and squares through number-theoretic transforms: for p < 2^50 the exact integer
// coefficients of A*B (below 2^11 * 2^100) are found modulo three transform primes (two for
// p <= 2^31 - 1, coefficients below 2^73) by AVX2 transforms (poly/avx2_ntt.hpp), put together by
// Garner's mixed-radix form and reduced modulo p. Since each coefficient is the exact
// convolution sum reduced, the results equal those of the classical loops bit for bit.
//
// Conditions, checked by the caller (poly/multiply.hpp, poly/square.hpp): AVX2 and FMA, every
// coefficient a canonical residue, dA + dB + 1 <= ntt::kMax, C overlapping neither factor (every
// transform prime reads the factors again after C has been written), and the rounding mode to
// nearest. Room: three transform buffers of ntt::kMax doubles on the stack (48 KiB), nothing on
// the heap; C[0..dA+dB] only is written.
#pragma once

#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/avx2_ntt.hpp"
#include "poly/ntt_tables.hpp"

#if ZP_X86_VECTOR
#include <immintrin.h>
#endif

namespace zp {

namespace detail {

// The rounding mode of the SSE/AVX unit is to nearest (MXCSR rounding-control bits clear).
inline bool rounding_to_nearest() {
#if ZP_X86_VECTOR
    return (_mm_getcsr() & 0x6000u) == 0;
#else
    return false;
#endif
}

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
                              double* g) {
    const avx2::NttModulus m = avx2::ntt_modulus(ntt::kPrime[j]);
    const ntt::Table& T = ntt::kTable[j];
    avx2::ntt_load(A, na, f, L, m);
    avx2::ntt_forward(f, L, T.fwd, m);
    if (!square) {
        avx2::ntt_load(B, nb, g, L, m);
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

// C[0..dA+dB] = A*B (A*A when square; B is then not read) under the conditions at the top.
[[gnu::noinline]] ZP_AVX2 inline void ntt_product(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, bool square,
                                                  const Modulus& M) {
    alignas(32) double buf[3][ntt::kMax];
    double* f = buf[0];
    double* g = buf[1];
    double* z = buf[2];
    const i64 n = dA + dB + 1;
    i64 L = 8;
    while (L < n) L *= 2;
    const i64 n4 = (n + 3) & ~i64{3};  // whole vectors (L >= 8 is a multiple of 4)
    const u64 p = M.p;

    ntt_image(A, dA + 1, B, dB + 1, square, L, 0, z, g);  // z = r0
    ntt_image(A, dA + 1, B, dB + 1, square, L, 1, f, g);  // f = r1
    ntt_garner_first(f, z, n4);                           // f = t1
    ntt_garner_store<false>(C, n, z, f, ntt::kPrime[0] % p, M);
    if (word_scheme(p)) return;  // coefficients below 2^73 < q0*q1

    ntt_garner_carry(z, f, n4);                           // z = (r0 + q0*t1) mod q2
    ntt_image(A, dA + 1, B, dB + 1, square, L, 2, f, g);  // f = r2
    ntt_garner_second(f, z, n4);                          // f = t2
    ntt_garner_store<true>(C, n, f, nullptr, mulrec(ntt::kPrime[0] % p, ntt::kPrime[1] % p, M.R), M);
}

#endif  // ZP_X86_VECTOR

}  // namespace detail

}  // namespace zp
