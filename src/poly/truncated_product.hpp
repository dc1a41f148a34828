// Windows of a product: the low product A*B mod x^n and the middle product, the coefficients
// lo..lo+n-1 of A*B (the transposed product that Newton iterations need: the coefficients of
// f*g that a known inverse leaves to find, or those of a dividend that a quotient cancels).
//
// First the factors are cut to what reaches the window: A[i]*B[j] lands in it only for
// i + j in [lo, lo + n), so only i < lo + n and i >= lo - dB (and the same for j) count. Then
//
//   classical   the window's own convolution sums (and vector blocks) when the shorter cut
//               factor is below the product chooser's fast lengths: n*min(na, nb) terms at most,
//               and for the low product about half the full product's;
//   middle      from kWindowCyclicMin coefficients of the shorter factor on, one cyclic product of the cut factors
//               modulo x^L - 1 with L >= max(lo + n, na + nb - 1 - lo): nothing of the window is
//               reached by the wrap (coefficient k >= L lands at k - L < lo), so a middle window
//               of n + m coefficients from factors of n + m and m costs transforms of n + m
//               points where the full product needs 2m + n;
//   otherwise   the full product of the cut factors by the chooser (poly/multiply.hpp: Karatsuba
//               and the transforms), the window copied out; so is every low product past the
//               classical sums, whose cyclic length would be the full product's.
//
// Every road gives the exact residues of the window, so the choice changes no value.
#pragma once

#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/blocks.hpp"
#include "kernels/sums.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_product.hpp"
#include "poly/multiply.hpp"

namespace zp {

namespace detail {

// C[0..n-1] = the coefficients lo..lo+n-1 of A*B by the classical sums (zero above dA + dB);
// C apart from A and B.
inline void window_classical(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 lo, i64 n, const Modulus& M) {
    const i64 end = lo + n, top = dA + dB;
    const i64 last = end - 1 < top ? end - 1 : top;
    i64 k = lo;
    if (vector_blocks(dA, dB, M.p)) {
        u64 out[kBlockWidth];
        for (; k + kBlockWidth - 1 <= last; k += kBlockWidth) {
            product_block(A, B, dA, dB, k, out, M);
            for (i64 j = 0; j < kBlockWidth; ++j) C[k - lo + j] = static_cast<i64>(out[j]);
        }
    }
    if (word_scheme(M.p)) {
        const i64 P = WordAcc::scale(M.p);
        for (; k <= last; ++k) {
            const i64 a = lo_index(k, dB), b = hi_index(k, dA);
            C[k - lo] = static_cast<i64>(word_sum<-1>(0, A + a, B + (k - a), b - a + 1, P).reduce_negated(P, M.R));
        }
    } else {
        for (; k <= last; ++k) {
            const i64 a = lo_index(k, dB), b = hi_index(k, dA);
            C[k - lo] = static_cast<i64>(folded_sum<-1>(A + a, B + (k - a), b - a + 1, M.p).reduce(M.p, M.R));
        }
    }
    for (; k < end; ++k) C[k - lo] = 0;
}

// The middle road from this many coefficients of the shorter cut factor: the middle n of 2n - 1
// by n took 0.4 to 0.75 of the chooser's full product from 64 on at all three classes on Zen 5
// (AVX-512 with IFMA), against 1.0 to 1.5 at 32 and 48; the chooser's own transform length (107
// to 408 there) is later, as the full product needs half again as many points. A candidate for
// the tuning table's Product family once bench/tune measures it.
inline constexpr i64 kWindowCyclicMin = 64;

// The window's cyclic product (the middle road above); false, nothing written, where no
// transform runs or its memory cannot be had. Cut factors: lo <= min(na, nb) - 1 and
// lo + n <= na + nb - 1.
inline bool window_cyclic(const i64* A, i64 na, const i64* B, i64 nb, i64 lo, i64 n, i64* C, const Modulus& M) {
    const i64 wrap = na + nb - 1 - lo, L = lo + n > wrap ? lo + n : wrap;
    const bool a_short = na <= nb;
    TransformedOperand T;
    if (!T.init(a_short ? A : B, a_short ? na : nb, L, a_short ? na : nb, M)) return false;
    T.multiply(a_short ? B : A, a_short ? nb : na, lo, n, C, false, M);
    return true;
}

}  // namespace detail

// C[0..n-1] = the coefficients lo..lo+n-1 of A*B (n >= 0, lo >= 0; zero beyond dA + dB) for
// canonical A[0..dA] and B[0..dB] (dA or dB -1: the zero polynomial). C may overlap A or B
// (then the window is made in temporary memory first; without it, the stop "out of memory").
inline void poly_mul_window(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 lo, i64 n, const Modulus& M) {
    if (n <= 0) return;
    // the factors cut to what reaches the window
    const i64 end = lo + n;
    i64 na = dA + 1 < end ? dA + 1 : end, nb = dB + 1 < end ? dB + 1 : end;
    const i64 a0 = lo - dB > 0 ? lo - dB : 0, b0 = lo - dA > 0 ? lo - dA : 0;
    na -= a0, nb -= b0;
    if (dA < 0 || dB < 0 || na <= 0 || nb <= 0) {
        for (i64 i = 0; i < n; ++i) C[i] = 0;
        return;
    }
    const i64* a = A + a0;
    const i64* b = B + b0;
    const i64 at = lo - a0 - b0;                                      // the window in the cut product
    const i64 m = na + nb - 1 - at < n ? na + nb - 1 - at : n;        // its coefficients up to the top
    const i64 shorter = na < nb ? na : nb;
    Temp<> room;
    const auto u = [](const i64* x) { return reinterpret_cast<std::uintptr_t>(x); };
    const bool apart = u(C + n) <= u(A) || u(A + dA + 1) <= u(C) ? (u(C + n) <= u(B) || u(B + dB + 1) <= u(C)) : false;
    i64* out = apart ? C : room.take<i64>(n);
    if (out == nullptr) fail(kOutOfMemory);
    bool done = false;
    if (shorter >= detail::fast_product_least(M)) {
        if (at > 0 && shorter >= detail::kWindowCyclicMin) done = detail::window_cyclic(a, na, b, nb, at, m, out, M);
        if (!done) {
            i64* P = room.take<i64>(na + nb - 1);
            if (P != nullptr) {
                poly_mul(a, b, P, na - 1, nb - 1, M);
                for (i64 i = 0; i < m; ++i) out[i] = P[at + i];
                done = true;
            }
        }
        if (done)
            for (i64 i = m; i < n; ++i) out[i] = 0;
    }
    if (!done) detail::window_classical(a, b, out, na - 1, nb - 1, at, n, M);
    if (out != C)
        for (i64 i = 0; i < n; ++i) C[i] = out[i];
}

// C[0..n-1] = A*B mod x^n: the window at 0.
inline void poly_mul_low(const i64* A, const i64* B, i64* C, i64 dA, i64 dB, i64 n, const Modulus& M) {
    poly_mul_window(A, B, C, dA, dB, 0, n, M);
}

}  // namespace zp
