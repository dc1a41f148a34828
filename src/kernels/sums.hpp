// Delayed-reduction sums of products on raw coefficient arrays: the inner loops of the product,
// square, fused product and division routines, and the dot products of the interpolation code.
//
//   sum over t = 0..n-1 of x[t] * y[S*t]
//
// S = +1 walks both arrays upward (a dot product); S = -1 walks y downward from the pointer given
// (a convolution: y points at the term that pairs with x[0]). Terms are consumed in increasing t.
// Long sums run eight terms per pass through four independent accumulators (four dependency
// chains: the correction after each pair sits on its accumulator's chain), merged afterwards;
// the remaining pairs and a last odd product go to the first accumulator. Measured on Zen 3 at
// n = 1000: word scheme about 1.45 cycles per term (two accumulators: 1.9), folded two-word about
// 1.9 (two accumulators with compiler-chosen selects: 2.2), unfolded about 1.7; the 128-bit
// multiply with its add and add-with-carry costs about 1.7 by itself, the 64-bit one about 1.0.
// Every value must be a residue; n <= 0 is an empty sum.
//
// word_sum, folded_sum and unfolded_sum choose, per call, between these scalar loops (always
// there, named scalar_*) and the vector kernels of simd/vec/sums.inc at four lanes
// (simd/avx2/sums.hpp) or eight (simd/avx512/sums.hpp, with the IFMA ones of sum_ifma.hpp), taken for sums long enough to repay them when the processor has AVX2
// and FMA (or AVX-512; simd/cpu.hpp). Both paths return a
// state within the same bound and congruent to the same sum, so every reduced result is the same
// to the bit; only the unreduced word or two-word state may differ.
#pragma once

#include "field/accumulators.hpp"
#include "simd/cpu.hpp"
#include "kernels/tuning.hpp"
#include "field/modulus.hpp"
#include "simd/avx2/sums.hpp"
#include "simd/avx512/sums.hpp"
#include "simd/avx512/sum_ifma.hpp"
#include "zpoly.h"

namespace zp {

namespace detail {
template <int S>
inline u64 at(const i64* y, i64 t) {
    return static_cast<u64>(y[S * t]);
}
inline u64 at(const i64* x, i64 t) { return static_cast<u64>(x[t]); }
}  // namespace detail

// Word scheme (p <= 2^31 - 1): t0 - sum, for a start value t0 in [0, P), P = WordAcc::scale(p).
// The result lies in [-P, P), ready for WordAcc::reduce.
template <int S>
inline WordAcc scalar_word_sum(i64 t0, const i64* x, const i64* y, i64 n, i64 P) {
    using detail::at;
    WordAcc a{t0};
    i64 t = 0;
    if (n >= 8) {
        WordAcc b{0}, c{0}, d{0};
        for (; t + 8 <= n; t += 8) {
            a.sub2_fold(at(x, t), at<S>(y, t), at(x, t + 1), at<S>(y, t + 1), P);
            b.sub2_fold(at(x, t + 2), at<S>(y, t + 2), at(x, t + 3), at<S>(y, t + 3), P);
            c.sub2_fold(at(x, t + 4), at<S>(y, t + 4), at(x, t + 5), at<S>(y, t + 5), P);
            d.sub2_fold(at(x, t + 6), at<S>(y, t + 6), at(x, t + 7), at<S>(y, t + 7), P);
        }
        a.merge(b, P);
        c.merge(d, P);
        a.merge(c, P);
    }
    for (; t + 2 <= n; t += 2) a.sub2_fold(at(x, t), at<S>(y, t), at(x, t + 1), at<S>(y, t + 1), P);
    if (t < n) a.sub(at(x, t), at<S>(y, t));
    return a;
}

// Folded two-word scheme (any p < 2^63). The result has H < 2p, ready for FoldedAcc::reduce, or
// for fold() when more is to be added.
template <int S>
inline FoldedAcc scalar_folded_sum(const i64* x, const i64* y, i64 n, u64 p) {
    using detail::at;
    FoldedAcc a{0};
    i64 t = 0;
    if (n >= 8) {
        FoldedAcc b{0}, c{0}, d{0};
        for (; t + 8 <= n; t += 8) {
            a.add2(at(x, t), at<S>(y, t), at(x, t + 1), at<S>(y, t + 1));
            b.add2(at(x, t + 2), at<S>(y, t + 2), at(x, t + 3), at<S>(y, t + 3));
            c.add2(at(x, t + 4), at<S>(y, t + 4), at(x, t + 5), at<S>(y, t + 5));
            d.add2(at(x, t + 6), at<S>(y, t + 6), at(x, t + 7), at<S>(y, t + 7));
            a.fold(p);
            b.fold(p);
            c.fold(p);
            d.fold(p);
        }
        a.merge(b, p);
        c.merge(d, p);
        a.merge(c, p);
    }
    for (; t + 2 <= n; t += 2) {
        a.add2(at(x, t), at<S>(y, t), at(x, t + 1), at<S>(y, t + 1));
        a.fold(p);
    }
    if (t < n) a.add(at(x, t), at<S>(y, t));
    return a;
}

// Unfolded two-word scheme: no correction. The caller keeps n*(p-1)^2 below 2^128 (any n up to
// 2^28 for p <= 2^50 - 1).
template <int S>
inline UnfoldedAcc scalar_unfolded_sum(const i64* x, const i64* y, i64 n) {
    using detail::at;
    UnfoldedAcc a{0}, b{0};
    i64 t = 0;
    for (; t + 4 <= n; t += 4) {
        a.add2(at(x, t), at<S>(y, t), at(x, t + 1), at<S>(y, t + 1));
        b.add2(at(x, t + 2), at<S>(y, t + 2), at(x, t + 3), at<S>(y, t + 3));
    }
    a.merge(b);
    for (; t < n; ++t) a.add(at(x, t), at<S>(y, t));
    return a;
}

// The shortest sums worth the vector kernels (Kernels::sum_word, sum_folded, sum_unfolded): below
// them the scalar loops win, as a vector kernel spends some 20 to 40 cycles gathering its lanes
// and, above 2^31, one division bringing the high word below p; and the shortest for the AVX-512
// kernels (eight lanes gathered at the end, Kernels::avx512_sum), shorter ones taking AVX2's.
// (The product, square and division loops take wider blocks: simd/avx2/blocks.hpp.)

namespace detail {
// Whether the vector folded sum runs here and pays for n terms modulo p.
inline bool vector_folded(i64 n, u64 p) {
#if ZP_X86_VECTOR
    return n >= tuning::kernels(p).sum_folded && cpu::avx2();
#else
    (void)n, (void)p;
    return false;
#endif
}

// The vector folded sum, for callers that have asked vector_folded(): the word lanes for
// p <= 2^31 - 1 (their state, minus the sum in [0, P), becomes P - t in (0, P], H = 0), exact
// double products below 2^50, 32-bit limbs above. H < p. (Without vector kernels: the scalar sum.)
#if ZP_X86_VECTOR
// The same at the AVX-512 level (simd/avx512/sums.hpp, sum_ifma.hpp): eight word lanes, IFMA lanes below 2^50
// and IFMA limb pairs above where the processor has IFMA, else eight double lanes and 32-bit limbs.
template <int S>
inline FoldedAcc avx512_folded_sum(const i64* x, const i64* y, i64 n, u64 p) {
    if (word_scheme(p)) {
        const i64 P = WordAcc::scale(p);
        const WordAcc w = avx512::word_sum<S>(x, y, n, P);
        return FoldedAcc{static_cast<u128>(static_cast<u64>(P) - static_cast<u64>(w.t))};
    }
    if (unfolded_scheme(p)) return cpu::ifma() ? avx512::ifma_sum<S>(x, y, n, p) : avx512::fma_sum<S>(x, y, n, p);
    return cpu::ifma() ? avx512::ifma_wide_sum<S>(x, y, n, p) : avx512::limb_sum_folded<S>(x, y, n, p);
}
#endif

template <int S>
inline FoldedAcc vector_folded_sum(const i64* x, const i64* y, i64 n, u64 p) {
#if ZP_X86_VECTOR
    if (cpu::avx512() && n >= tuning::kernels(p).avx512_sum) return avx512_folded_sum<S>(x, y, n, p);
    if (word_scheme(p)) {
        const i64 P = WordAcc::scale(p);
        const WordAcc w = avx2::word_sum<S>(x, y, n, P);
        return FoldedAcc{static_cast<u128>(static_cast<u64>(P) - static_cast<u64>(w.t))};
    }
    if (unfolded_scheme(p)) return avx2::fma_sum<S>(x, y, n, p);
    return avx2::limb_sum_folded<S>(x, y, n, p);
#else
    return scalar_folded_sum<S>(x, y, n, p);
#endif
}
}  // namespace detail

// t0 - sum for p <= 2^31 - 1, a state in [-P, P) (see scalar_word_sum).
template <int S>
inline WordAcc word_sum(i64 t0, const i64* x, const i64* y, i64 n, i64 P) {
#if ZP_X86_VECTOR
    const tuning::Kernels& t = tuning::kernels(PrimeClass::k31);
    if (n >= t.sum_word && cpu::avx2()) {
        WordAcc a{t0};
        a.merge(cpu::avx512() && n >= t.avx512_sum ? avx512::word_sum<S>(x, y, n, P) : avx2::word_sum<S>(x, y, n, P),
                P);  // both in [0, P)
        return a;
    }
#endif
    return scalar_word_sum<S>(t0, x, y, n, P);
}

// Four word sums against one y, p <= 2^31 - 1 (the rows of a matrix times a vector): the states
// -sum x_r[t]*y[t] in [0, P) into out[0..3] by the vector kernels where they run for n terms (the
// AVX-512 ones from Kernels::avx512_sum terms, AVX2's from sum_word); false, nothing written,
// where the scalar loops are the road.
inline bool word_sums4(const i64* const* x, const i64* y, i64 n, i64 P, WordAcc* out) {
#if ZP_X86_VECTOR
    const tuning::Kernels& t = tuning::kernels(PrimeClass::k31);
    if (n >= t.sum_word && cpu::avx2()) {
        if (cpu::avx512() && n >= t.avx512_sum)
            avx512::word_sums4(x, y, n, P, out);
        else
            avx2::word_sums4(x, y, n, P, out);
        return true;
    }
#endif
    (void)x, (void)y, (void)n, (void)P, (void)out;
    return false;
}

// The sum for any p < 2^63, a folded state with H < 2p (see scalar_folded_sum).
template <int S>
inline FoldedAcc folded_sum(const i64* x, const i64* y, i64 n, u64 p) {
    if (detail::vector_folded(n, p)) return detail::vector_folded_sum<S>(x, y, n, p);
    return scalar_folded_sum<S>(x, y, n, p);
}

// The sum modulo 2^128 of words below 2^63 (see scalar_unfolded_sum); the limb kernel gives the
// same 128-bit value. It pays only for long upward sums (1.4 against 1.7 cycles per term); walking
// down, its reversed loads eat the gain.
template <int S>
inline UnfoldedAcc unfolded_sum(const i64* x, const i64* y, i64 n) {
#if ZP_X86_VECTOR
    if (S == 1 && n >= tuning::kernels(PrimeClass::k50).sum_unfolded && cpu::avx2())
        return cpu::avx512() ? avx512::limb_sum_unfolded<S>(x, y, n) : avx2::limb_sum_unfolded<S>(x, y, n);
#endif
    return scalar_unfolded_sum<S>(x, y, n);
}

namespace detail {
// Whether n*(p-1)^2 < 2^128: an unfolded sum of n products of residues is then the exact sum, and
// any other exact summation (the vector folded kernels) gives the same residue. Beyond it the
// unfolded sum is taken modulo 2^128, which only the unfolded loops reproduce.
inline bool unfolded_exact(i64 n, u64 p) {
    if (n <= (i64{1} << 28) && unfolded_scheme(p)) return true;  // (p-1)^2 < 2^100: no division
    if (n <= 0) return true;
    const u128 sq = static_cast<u128>(p - 1) * (p - 1);  // below 2^126
    return sq == 0 || static_cast<u128>(n) <= ~u128{0} / sq;
}
}  // namespace detail

// The unfolded sum of residues as far as its residue goes: where the sum is exact the vector
// folded kernels (word lanes below 2^31, FMA below 2^50: faster than the limb kernel of
// unfolded_sum, and in both directions) give a state with H < p and the same residue; otherwise
// unfolded_sum. Reduce the result with UnfoldedAcc::reduce or reduce_div.
template <int S>
inline UnfoldedAcc unfolded_sum_residue(const i64* x, const i64* y, i64 n, u64 p) {
    if (detail::vector_folded(n, p) && detail::unfolded_exact(n, p))
        return UnfoldedAcc{detail::vector_folded_sum<S>(x, y, n, p).v};
    return unfolded_sum<S>(x, y, n);
}

// The residue of a sum of products, by the scheme that suits p.
template <int S>
inline u64 sum_products_mod(const i64* x, const i64* y, i64 n, u64 p, const Reciprocal& R) {
    if (word_scheme(p)) {
        const i64 P = WordAcc::scale(p);
        return word_sum<S>(0, x, y, n, P).reduce_negated(P, R);
    }
    return folded_sum<S>(x, y, n, p).reduce(p, R);
}

}  // namespace zp
