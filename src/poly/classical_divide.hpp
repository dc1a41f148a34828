// Classical division with remainder in place: the dividend's array receives the remainder in A[0..dB-1]
// and the quotient in A[dB..dA] (A[dB + k] the coefficient of x^k).
//
// Coefficient i, from dA down to 0, is t = A[i] - sum B[j]*A[i + dB - j] over
// j = max(0, i - dq)..min(dB - 1, i), dq = dA - dB; for i >= dB it is then divided by the leading
// coefficient of B and is a quotient coefficient. Every A[i + dB - j] read has index above i and
// at least dB: a quotient coefficient already stored. So the pass is one delayed-reduction sum
// per coefficient, and nothing is moved.
#pragma once

#include "field/accumulators.hpp"
#include "field/fail.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "poly/degree.hpp"
#include "poly/divide_small.hpp"
#include "kernels/blocks.hpp"
#include "kernels/sums.hpp"

namespace zp {

namespace detail {
inline void require_divisor(i64 dB) {
    if (dB < 0) fail("division by zero");
}

// The zero polynomial written with a degree dB >= 0 (every coefficient zero modulo p) stops as a
// negative degree does; the exported divisions check it at entry. One comparison when the leading
// coefficient is a non-zero residue.
inline void require_nonzero_divisor(const i64* B, i64 dB, u64 p) {
    if (static_cast<u64>(B[dB]) - 1 < p - 1) return;
    const i64 ps = static_cast<i64>(p);
    for (i64 i = 0; i <= dB; ++i)
        if (mod(B[i], ps) != 0) return;
    fail(kDivisionByZero);
}

// Once the quotient Q = A[dB..dA] is known, remainder coefficient i < dB is A[i] less
// coefficient i of Q*B (the terms B[j]*Q[i - j]): independent of one another, so where the
// vector kernels run they come in product blocks from the bottom. Writes A[0..k-1] for the
// returned k (A[k..dB-1] are left to the single sums), 0 when there are no blocks. The blocks
// read Q and B only, which A[0..dB-1] does not overlap; the single sums that follow read only
// the quotient too, so the order of the remainder coefficients is free.
inline i64 remainder_blocks(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    const i64 dq = dA - dB;
    i64 k = 0;
    if (dB < 1 || !vector_blocks(dq, dB - 1, M.p)) return k;
    const i64* Q = A + dB;
    const i64 ps = static_cast<i64>(M.p);
    u64 out[kBlockWidth];
    for (; k + kBlockWidth <= dB; k += kBlockWidth) {
        product_block(Q, B, dq, dB - 1, k, out, M);
        for (i64 j = 0; j < kBlockWidth; ++j) A[k + j] = sub(A[k + j], static_cast<i64>(out[j]), ps);
    }
    return k;
}

// The quotient blocks pay from this many terms (Zen 3, 2n - 1 by n: at n = 1024 from 0.7 to 0.9
// of the single sums' time, about even at 256, slower below).
inline constexpr i64 kQuotientBlockTerms = 384;

// The quotient in blocks of kBlockWidth coefficients from the top, where the vector kernels run:
// for the block A[i0..i], the terms with quotient coefficients above the block (Q[s..dq],
// s = i + 1 - dB, Q[m] = A[dB + m]) form coefficients dB - W..dB - 1 of Q[s..dq] * B[0..dB-1], one
// product block; the at most W - 1 terms with quotient coefficients inside the block follow one
// by one from the top, each coefficient then divided by the leading one (inv: its shifted
// inverse, unused for a unit). Writes A[k..dA] for the returned k (the rest is left to the single
// sums), dA + 1 when there are no blocks.
inline i64 quotient_blocks(i64* A, const i64* B, i64 dA, i64 dB, bool unit, u64 inv, const Modulus& M) {
    const i64 dq = dA - dB;
    if ((dq < dB - 1 ? dq : dB - 1) + 1 < kQuotientBlockTerms || !vector_blocks(dq, dB - 1, M.p)) return dA + 1;
    constexpr i64 W = kBlockWidth;
    const i64 ps = static_cast<i64>(M.p);
    u64 out[W];
    i64 i = dA;
    for (; i - W + 1 >= dB; i -= W) {
        const i64 i0 = i - W + 1, s = i + 1 - dB;
        if (s <= dq) {
            product_block(A + dB + s, B, dq - s, dB - 1, dB - W, out, M);
        } else {
            for (i64 j = 0; j < W; ++j) out[j] = 0;
        }
        for (i64 c = i; c >= i0; --c) {  // B[j]*Q[c - j] for j = c - s + 1..dB - 1
            i64 t = sub(A[c], static_cast<i64>(out[c - i0]), ps);
            if (c < i) t = sub(t, static_cast<i64>(folded_sum<-1>(B + (c - s + 1), A + (dB + s - 1), i - c, M.p).reduce(M.p, M.R)), ps);
            A[c] = unit ? t : static_cast<i64>(mul_shifted(static_cast<u64>(t), inv, M.R));
        }
    }
    return i + 1;
}

// The top-down pass for dA >= dB (general case), the scheme fixed for the whole pass.
template <bool kWord>
inline void divrem_pass(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    const u64 p = M.p;
    const i64 ps = static_cast<i64>(p);
    const Reciprocal& R = M.R;
    const i64 P = WordAcc::scale(p);
    const i64 dq = dA - dB;
    auto coefficient = [&](i64 i) -> i64 {
        const i64 lo = i > dq ? i - dq : 0, hi = i < dB - 1 ? i : dB - 1;
        const i64* x = B + lo;
        const i64* y = A + (i + dB - lo);
        if constexpr (kWord) {
            return static_cast<i64>(word_sum<-1>(A[i], x, y, hi - lo + 1, P).reduce(P, R));
        } else {
            return sub(A[i], static_cast<i64>(folded_sum<-1>(x, y, hi - lo + 1, p).reduce(p, R)), ps);
        }
    };
    const i64 lc = B[dB];
    const bool unit = lc == 1;
    const u64 inv = unit ? 0 : shifted(static_cast<u64>(modinv(lc, ps)), R);
    for (i64 i = quotient_blocks(A, B, dA, dB, unit, inv, M) - 1; i >= dB; --i)
        A[i] = unit ? coefficient(i) : static_cast<i64>(mul_shifted(static_cast<u64>(coefficient(i)), inv, R));
    for (i64 i = dB - 1, done = remainder_blocks(A, B, dA, dB, M); i >= done; --i) A[i] = coefficient(i);
}
}  // namespace detail

// B of exact degree dB >= 0 (the callers check it: poly/divide.hpp); dA < dB returns dA with A
// untouched. Returns the exact degree of the remainder. A must not overlap B. Word accumulation (start value A[i]) for p <= 2^31 - 1, folded two-word above. A monic divisor
// of the dividend's degree is one subtraction of A[dA]*B, the quotient A[dA] staying in place.
// Small operands of residues take the plain pass of poly/divide_small.hpp (the same words).
inline i64 poly_divrem_classical(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    if (dB > dA) return dA;
    if (dA == dB && B[dB] == 1) {
        const i64 ps = static_cast<i64>(M.p);
        const u64 qs = shifted(static_cast<u64>(A[dA]), M.R);
        for (i64 i = 0; i < dB; ++i)
            if (B[i] != 0) A[i] = sub(A[i], static_cast<i64>(mul_shifted(static_cast<u64>(B[i]), qs, M.R)), ps);
        return degree_scan(A, dB - 1);
    }
    if (divide_small(A, B, dA, dB, M.p)) return poly_divrem_small(A, B, dA, dB, M);
    if (word_scheme(M))
        detail::divrem_pass<true>(A, B, dA, dB, M);
    else
        detail::divrem_pass<false>(A, B, dA, dB, M);
    return degree_scan(A, dB - 1);
}

// The same division with every product reduced by the reciprocal and subtracted one at a time;
// no special case for equal degrees. Same layout, result and precondition. Where the vector kernels run,
// a long sum is theirs instead (the same residue, without a reduction per term).
inline i64 poly_divrem_each_reduced_classical(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    if (dB > dA) return dA;
    const i64 ps = static_cast<i64>(M.p);
    const Reciprocal& R = M.R;
    const i64 lc = B[dB];
    const i64 dq = dA - dB;
    const bool scale = lc != 1;
    const u64 inv = scale ? shifted(static_cast<u64>(modinv(lc, ps)), R) : 0;
    auto coefficient = [&](i64 i) -> i64 {
        const i64 lo = i > dq ? i - dq : 0, hi = i < dB - 1 ? i : dB - 1;
        i64 t = A[i];
        if (detail::vector_folded(hi - lo + 1, M.p)) {
            const FoldedAcc s = detail::vector_folded_sum<-1>(B + lo, A + (i + dB - lo), hi - lo + 1, M.p);
            t = sub(t, static_cast<i64>(s.reduce(M.p, R)), ps);
        } else {
            for (i64 j = lo; j <= hi; ++j)
                t = sub(t, static_cast<i64>(mulrec(static_cast<u64>(B[j]), static_cast<u64>(A[i + dB - j]), R)), ps);
        }
        return t;
    };
    for (i64 i = dA; i >= dB; --i) {
        const i64 t = coefficient(i);
        A[i] = scale ? static_cast<i64>(mul_shifted(static_cast<u64>(t), inv, R)) : t;
    }
    for (i64 i = dB - 1, done = detail::remainder_blocks(A, B, dA, dB, M); i >= done; --i) A[i] = coefficient(i);
    return degree_scan(A, dB - 1);
}

}  // namespace zp
