// Division by Newton iteration on the reversed divisor, for long quotients and divisors.
//
// With rev_d(P) = x^d P(1/x), the quotient of A (degree dA) by B (exact degree dB) is
//   Q = rev_dq(rev_dA(A) * g mod x^(dq+1)),   g = rev_dB(B)^-1 mod x^(dq+1),   dq = dA - dB,
// and the remainder is A - Q*B on its low dB coefficients. The inverse comes by Newton doubling
// (poly/series_inverse.hpp), so the whole division costs a few products instead of dq*dB terms.
// From the transforms' length on, the products are cyclic ones by kept transforms: a quotient
// no longer than the divisor by the inverse to half its length (poly/newton_quotient.hpp),
// longer ones by blocks on the transforms of the divisor and its inverse (DivisorTransforms).
//
// A long quotient (dq + 1 > dB) goes by blocks of dB coefficients from the top, each one the
// same two products with the same inverse (mod x^dB): the block's top coefficients, reversed,
// times g give its quotient coefficients, stored where they were read; their product with
// B[0..dB-1] is subtracted from the dB coefficients below. So the layout is that of the
// classical pass (remainder in A[0..dB-1], quotient in A[dB..dA]) and, quotient and remainder
// being unique, so are the values. Callers check that every coefficient is canonical and that
// B[dB] is not zero (poly/divide.hpp); the temporary memory comes from field/temp.hpp, and when
// it cannot be had the caller takes the classical pass.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "kernels/tuning.hpp"
#include "poly/classical_divide.hpp"
#include "poly/multiply.hpp"
#include "poly/newton_quotient.hpp"
#include "poly/newton_transform_min.hpp"
#include "poly/series_inverse.hpp"

namespace zp {

// Division takes the Newton form where the quotient and the divisor both have at least
// Divide::newton_divide coefficients (min(dA - dB + 1, dB)); a reduction by a divisor whose
// inverse is already made (the powering loop) from a divisor degree of Divide::newton_reduce.
// Without the transforms (no AVX2) the products are Karatsuba's and these crossovers are low,
// but the division stays exact either way.
inline i64 newton_divide_min(const Modulus& M) { return tuning::divide(M.cls).newton_divide; }
inline i64 newton_reduce_min(const Modulus& M) { return tuning::divide(M.cls).newton_reduce; }

namespace detail {

// Words of scratch for newton_block() with blocks of at most k coefficients.
constexpr i64 newton_block_words(i64 k, i64 dB) { return 2 * k + dB; }

// The quotient coefficients Q[lo..lo+k-1] (1 <= k <= dB) from A[dB+lo..dB+lo+k-1], stored there,
// and their multiple of B subtracted from A[lo..lo+dB-1]; g holds at least k coefficients of
// rev_dB(B)^-1. w: newton_block_words(k, dB).
inline void newton_block(i64* A, const i64* B, i64 dB, i64 lo, i64 k, const i64* g, i64* w, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    i64* r = w;
    i64* P = w + k;
    i64* top = A + dB + lo;
    for (i64 i = 0; i < k; ++i) r[i] = top[k - 1 - i];
    poly_mul(r, g, P, k - 1, k - 1, M);
    for (i64 j = 0; j < k; ++j) top[j] = P[k - 1 - j];
    poly_mul(top, B, P, k - 1, dB - 1, M);
    for (i64 i = 0; i < dB; ++i) A[lo + i] = sub(A[lo + i], P[i], p);
}

// The quotient blocks from the top, Q[0..dq] in blocks of at most K coefficients.
inline void newton_blocks(i64* A, const i64* B, i64 dA, i64 dB, i64 K, const i64* g, i64* w, const Modulus& M) {
    for (i64 hi = dA - dB; hi >= 0;) {
        const i64 k = hi + 1 < K ? hi + 1 : K;
        newton_block(A, B, dB, hi - k + 1, k, g, w, M);
        hi -= k;
    }
}

// The transforms of a divisor B (exact degree dB) and of the reversal h of its reversed
// inverse g (K coefficients), for quotient blocks of k <= K coefficients: a block costs the
// forward transform of its top and of its quotient and two inverses. The quotient is the top k
// coefficients of top*h (below 2K - 1 <= L1 coefficients, nothing wraps); the remainder comes
// from the product with B modulo x^L2 - 1, L2 >= dB: the block's dividend a (dB + k <= 2*L2
// coefficients) is Q*B + R with deg R < dB, so R = (a mod x^L2 - 1) - (Q*B mod x^L2 - 1) on
// its low dB coefficients (-B is kept, so the product adds).
class DivisorTransforms {
public:
    // false when the transforms cannot be made (no transform at this level, no memory).
    bool init(const i64* B, i64 dB, const i64* g, i64 K, const Modulus& M) {
        dB_ = dB, K_ = K;
        Temp<> room;
        i64* t = room.take<i64>(K > dB + 1 ? K : dB + 1);
        if (t == nullptr) return false;
        for (i64 i = 0; i < K; ++i) t[i] = g[K - 1 - i];
        if (!inv_.init(t, K, 2 * K - 1, K, M)) return false;
        const i64 p = static_cast<i64>(M.p);
        for (i64 i = 0; i <= dB; ++i) t[i] = neg(B[i], p);
        return neg_.init(t, dB + 1, dB, K, M);
    }

    // As newton_block(): Q[lo..lo+k-1] into A[dB+lo..], the remainder into A[lo..lo+dB-1].
    void block(i64* A, i64 lo, i64 k, const Modulus& M) {
        const i64 p = static_cast<i64>(M.p);
        i64* a = A + lo;
        i64* top = a + dB_;
        const i64 L2 = neg_.length();
        for (i64 i = 0; i < dB_ && i + L2 < dB_ + k; ++i) a[i] = add(a[i], a[i + L2], p);
        inv_.multiply(top, k, K_ - 1, k, top, false, M);
        neg_.multiply(top, k, 0, dB_, a, true, M);
    }

private:
    TransformedOperand inv_, neg_;
    i64 dB_ = 0, K_ = 0;
};

// A quotient block this short goes by the classical pass (k*dB terms, below the cost of a
// block's transforms from the Newton crossover on): Divide::newton_classical_block, at most
// kClassicalBlockMax.
inline constexpr i64 kClassicalBlockMax = 32;
#if !ZP_TUNE
static_assert(tuning::largest([](const tuning::Tuning& t) { return t.divide.newton_classical_block; }) <= kClassicalBlockMax);
#endif

// The quotient blocks from the top, as newton_blocks(), by the divisor's transforms (a short
// last block by the classical pass on its window).
inline void newton_blocks(i64* A, const i64* B, i64 dA, i64 dB, i64 K, DivisorTransforms& T, const Modulus& M) {
    for (i64 hi = dA - dB; hi >= 0;) {
        const i64 k = hi + 1 < K ? hi + 1 : K;
        if (k <= tuning::divide(M.cls).newton_classical_block && k < K) poly_divrem_classical(A + hi - k + 1, B, dB + k - 1, dB, M);
        else T.block(A, hi - k + 1, k, M);
        hi -= k;
    }
}

// The inverse of a divisor's reversal to K coefficients, made once into temporary memory, and
// the divisor's kept transforms where they run: what the quotient blocks of any dividend need.
class DivisorInverse {
public:
    // False when the temporary memory cannot be had. B of exact degree dB >= 1, canonical;
    // 1 <= K <= dB.
    bool make(Temp<>& room, const i64* B, i64 dB, i64 K, const Modulus& M) {
        B_ = B, dB_ = dB, K_ = K;
        const i64 scratch = series_inverse_words(K) > newton_block_words(K, dB) ? series_inverse_words(K)
                                                                                : newton_block_words(K, dB);
        i64* f = room.take<i64>(2 * K + scratch);
        if (f == nullptr) return false;
        g_ = f + K;
        w_ = g_ + K;
        for (i64 i = 0; i < K; ++i) f[i] = B[dB - i];
        series_inverse(f, K, g_, w_, M);
        by_transforms_ = K >= newton_transform_min(M) && T_.init(B, dB, g_, K, M);
        return true;
    }

    // A (degree dA >= dB, canonical) divided by B in place: the quotient blocks from the top.
    void blocks(i64* A, i64 dA, const Modulus& M) {
        if (by_transforms_) newton_blocks(A, B_, dA, dB_, K_, T_, M);
        else newton_blocks(A, B_, dA, dB_, K_, g_, w_, M);
    }

private:
    const i64* B_ = nullptr;
    i64 dB_ = 0, K_ = 0;
    i64* g_ = nullptr;
    i64* w_ = nullptr;
    DivisorTransforms T_;
    bool by_transforms_ = false;
};

// Whether a division of A by B goes the Newton way: both lengths past the crossover, B[dB] != 0
// and every coefficient canonical (anything else keeps the classical pass and its values).
inline bool newton_divide_fits(const i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    const i64 q = dA - dB + 1;
    return (q < dB ? q : dB) >= newton_divide_min(M) && B[dB] != 0 && canonical(B, dB + 1, M.p) &&
           canonical(A, dA + 1, M.p);
}

// A divided by B in place by the Newton form (B[dB] != 0, every coefficient canonical, as
// newton_divide_fits() checks); false, with A untouched, when the temporary memory cannot be had
// or when dB < 1 or dA < dB (no quotient blocks to make).
inline bool newton_divrem(i64* A, const i64* B, i64 dA, i64 dB, const Modulus& M) {
    if (dB < 1 || dA < dB) return false;
    const i64 K = dA - dB + 1 < dB ? dA - dB + 1 : dB;
    if (K >= newton_transform_min(M)) {
        // A quotient a few coefficients longer than the divisor: those on top by the classical
        // pass on the top dB + e coefficients, then one short quotient.
        const i64 e = dA - dB + 1 - dB;
        if (e <= tuning::divide(M.cls).newton_classical_block && newton_quotient_short(A, B, dA, dB, e > 0 ? e : 0, M)) return true;
    }
    Temp<> room;
    DivisorInverse inverse;
    if (!inverse.make(room, B, dB, K, M)) return false;
    inverse.blocks(A, dA, M);
    return true;
}

}  // namespace detail

// Reduction modulo a fixed M (exact degree dM >= 1, canonical) of polynomials of degree at most
// 2*dM - 2, by the inverse of its reversal made once: each reduction is two products, with the
// transforms of M and of the inverse kept for the whole life of the reducer (DivisorTransforms),
// so a reduction costs two forward transforms and two inverses per prime, at 2dM and dM points.
class NewtonReducer {
public:
    // Whether this M takes the reducer (its degree past the crossover, canonical, exact degree).
    static bool fits(const i64* Mp, i64 dM, const Modulus& M) {
        return dM >= newton_reduce_min(M) && dM >= 2 && Mp[dM] != 0 && canonical(Mp, dM + 1, M.p);
    }

    // False when the temporary memory cannot be had (then reduce by the division instead);
    // dM >= 2, M as fits() checks.
    bool init(const i64* Mp, i64 dM, const Modulus& M) {
        dM_ = dM;
        return inverse_.make(room_, Mp, dM, dM - 1, M);
    }

    // W (degree dW, canonical; one block when dW <= 2*dM - 2) := W mod M in W[0..dM-1], the
    // quotient above as the division leaves it; returns the exact degree of the remainder, dW when dW < dM.
    i64 reduce(i64* W, i64 dW, const Modulus& M) {
        if (dW < dM_) return dW;
        inverse_.blocks(W, dW, M);
        return degree_scan(W, dM_ - 1);
    }

private:
    Temp<> room_;
    i64 dM_ = 0;
    detail::DivisorInverse inverse_;
};

}  // namespace zp
