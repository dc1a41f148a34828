// The linear-quotient step A = A - (a*x + b)*B in place, one pass: the remainder of A modulo B
// when deg A = deg B + 1 (a, b the two quotient coefficients), and the matching cofactor update.
#pragma once

#include <cstdint>

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "simd/avx2/linear_step.hpp"
#include "simd/avx512/linear_step.hpp"

namespace zp {

namespace detail {

// Largest p with 2(p - 1)^2 < 2^64: the sum a*x + b*y of two products of residues fits a word.
inline constexpr u64 kWordPairMax = 3037000500;

// (a*x + b*y) mod p for residues x, y, with as = a << s, bs = b << s: the two products summed
// exactly in 128 bits and reduced once. With d = p*2^s the shifted sum is below 2p*d < 2^64*d,
// so its high word is below d and one reduction step gives the (shifted) remainder.
inline u64 linear_term(u64 x, u64 y, u64 as, u64 bs, u64 v, u64 d, u64 s) {
    const u128 u = static_cast<u128>(as) * x + static_cast<u128>(bs) * y;
    return remainder_normalised(static_cast<u64>(u >> 64), static_cast<u64>(u), v, d) >> s;
}

// The same for p <= kWordPairMax from the unshifted a, b: u = a*x + b*y fits a word, and with
// m = floor((2^64 - 1)/p) the quotient estimate hi(m*u) is the quotient or one less, so
// u - hi(m*u)*p lies in [0, 2p) and one correction ends it.
inline u64 linear_term_word(u64 x, u64 y, u64 a, u64 b, u64 m, u64 p) {
    const u64 u = a * x + b * y;
    const u64 r = u - static_cast<u64>((static_cast<u128>(m) * u) >> 64) * p;
    return r >= p ? r - p : r;
}

// The common part i = 1..dB when A and B share memory: every B[i] is read after A[i - 1] was
// written, one term at a time.
inline void sub_linear_overlapping(i64* A, const i64* B, u64 as, u64 bs, i64 dB, i64 p, const Reciprocal& R) {
    for (i64 i = 1; i <= dB; ++i) {
        const u64 r = linear_term(static_cast<u64>(B[i - 1]), static_cast<u64>(B[i]), as, bs, R.inverse, R.d0, R.shift);
        A[i] = sub(A[i], static_cast<i64>(r), p);
    }
}

// The common part i = 1..dB for disjoint arrays: the constants in registers, each B[i] loaded
// once and kept for the next term, two terms a pass. Term(x, y) gives (a*x + b*y) mod p.
template <class Term>
inline void sub_linear_disjoint(i64* __restrict A, const i64* __restrict B, i64 dB, i64 p, Term term) {
    u64 x = static_cast<u64>(B[0]);
    i64 i = 1;
    for (; i < dB; i += 2) {
        const u64 y = static_cast<u64>(B[i]), z = static_cast<u64>(B[i + 1]);
        const u64 r0 = term(x, y), r1 = term(y, z);
        A[i] = sub(A[i], static_cast<i64>(r0), p);
        A[i + 1] = sub(A[i + 1], static_cast<i64>(r1), p);
        x = z;
    }
    if (i == dB) A[i] = sub(A[i], static_cast<i64>(term(x, static_cast<u64>(B[i]))), p);
}

// The fewest terms dB for the vector kernels (simd/avx2/linear_step.hpp), only for residues
// a, b: word lanes for p <= 2^31 - 1, FMA lanes up to 2^50 - 1, limb lanes above (whose two
// multipliers cost two reductions by the reciprocal). Cycles per term at 1024 terms, scalar /
// vector, measured side by side on a busy EPYC host: 6.5 / 1.8 (2^31 - 1), 9.6 / 3.2 (below
// 2^50), 9.8 / 5.9 (2^63 - 25); at 16 terms 10 / 4.4, 12.8 / 6.7, 10.4 / 9.5.
inline constexpr i64 kVectorMinLinear = 8;
inline constexpr i64 kVectorMinLinearLimbs = 32;

// The vector kernel's whole blocks of the disjoint step, i = 1..returned count (0: none ran).
inline i64 sub_linear_vector(i64* __restrict A, const i64* __restrict B, u64 a, u64 b, i64 dB, const Modulus& M) {
#if ZP_X86_VECTOR
    const u64 p = M.p;
    if (dB < kVectorMinLinear || a >= p || b >= p || !cpu::avx2()) return 0;
    if (cpu::avx512()) return avx512::linear_step(A, B, a, b, dB, M);  // every term, the tail masked
    const i64 blocks = dB / 4;
    if (word_scheme(p)) {
        // Shoup multipliers floor(a*2^32/p) without a division: u = a*2^32 < 2^63 and
        // m = floor((2^64 - 1)/p) give hi(m*u) = floor(u/p) or one less (as in linear_term_word).
        const u64 m = word_reciprocal(M.R);
        const auto shoup = [m, p](u64 c) {
            const u64 u = c << 32;
            const u64 q = static_cast<u64>((static_cast<u128>(m) * u) >> 64);
            return u - q * p >= p ? q + 1 : q;
        };
        avx2::linear_step_word(A, B, a, b, shoup(a), shoup(b), blocks, p);
    } else if (unfolded_scheme(p)) {
        avx2::linear_step_fma(A, B, a, b, blocks, p);
    } else {
        if (dB < kVectorMinLinearLimbs) return 0;
        // Shoup multipliers floor(a*2^64/p): the quotient of (a << s)*2^64 by d = p << s.
        const Reciprocal& R = M.R;
        const u64 as = reduce_normalised(a << R.shift, 0, R.inverse, R.d0).q;
        const u64 bs = reduce_normalised(b << R.shift, 0, R.inverse, R.d0).q;
        avx2::linear_step_limbs(A, B, a, b, as, bs, blocks, p);
    }
    return 4 * blocks;
#else
    (void)A, (void)B, (void)a, (void)b, (void)dB, (void)M;
    return 0;
#endif
}

}  // namespace detail

// Returns the degree of the result, from max(dA, dB + 1), a coefficient equal to 0 or to p
// counting as zero; dB < 0 returns dA with A untouched. A needs room for max(dA, dB + 1) + 1.
// The coefficient of x^i is A[i] - ((a*B[i-1] + b*B[i]) mod p), the difference corrected once.
// Arrays that share memory (outside the callers' use, which always passes disjoint ones) take
// the plain term-by-term order, so every input gives what it always gave. Disjoint arrays with
// residues a, b and B entries in [0, p] take the vector kernels for whole blocks of four terms
// where the processor has them (simd/avx2/linear_step.hpp): the same words, to the bit.
inline i64 poly_sub_linear_multiple(i64* A, const i64* B, u64 a, u64 b, i64 dA, i64 dB, const Modulus& M) {
    if (dB < 0) return dA;
    const auto a_lo = reinterpret_cast<std::uintptr_t>(A), b_lo = reinterpret_cast<std::uintptr_t>(B);
    const bool overlap = a_lo < b_lo + static_cast<std::uintptr_t>(dB + 1) * sizeof(i64) &&
                         b_lo < a_lo + static_cast<std::uintptr_t>(dB + 2) * sizeof(i64);
    i64 d = dA;
    if (dB >= dA) {
        for (i64 i = dA + 1; i <= dB + 1; ++i) A[i] = 0;
        d = dB + 1;
    }
    const i64 p = static_cast<i64>(M.p);
    const Reciprocal R = M.R;
    const u64 as = shifted(a, R), bs = shifted(b, R);
    A[0] = sub(A[0], static_cast<i64>(mul_shifted(static_cast<u64>(B[0]), bs, R)), p);
    if (overlap) {
        detail::sub_linear_overlapping(A, B, as, bs, dB, p, R);
    } else {
        // The vector blocks first (terms 1..k), then the scalar loop from k + 1 on.
        const i64 k = detail::sub_linear_vector(A, B, a, b, dB, M);
        i64* const Ak = A + k;
        const i64* const Bk = B + k;
        if (M.p <= detail::kWordPairMax) {
            const u64 m = detail::word_reciprocal(R), P = M.p;
            detail::sub_linear_disjoint(Ak, Bk, dB - k, p, [=](u64 x, u64 y) { return detail::linear_term_word(x, y, a, b, m, P); });
        } else {
            const u64 v = R.inverse, dd = R.d0, sh = R.shift;
            detail::sub_linear_disjoint(Ak, Bk, dB - k, p, [=](u64 x, u64 y) { return detail::linear_term(x, y, as, bs, v, dd, sh); });
        }
    }
    A[dB + 1] = sub(A[dB + 1], static_cast<i64>(mul_shifted(static_cast<u64>(B[dB]), as, R)), p);
    if (d >= 0 && (A[d] == 0 || A[d] == p)) {
        --d;
        while (d >= 0 && (A[d] == 0 || A[d] == p)) --d;
    }
    return d;
}

}  // namespace zp
