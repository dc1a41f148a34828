// A quotient no longer than its divisor by the inverse to half its length (the Karp-Markstein
// form of the last Newton step), every product by kept transforms
// (kernels/transform/transformed_operand.hpp).
//
// With K = dA - dB + 1 <= dB quotient coefficients, f = rev_dB(B) and a = rev_dA(A), both mod
// x^K: rev_(K-1)(Q) = a*f^-1 mod x^K. With g = f^-1 mod x^h, h = ceil(K/2), l = K - h:
//   q0 = a*g mod x^h, the low half;
//   e = (a - f*q0) / x^h mod x^l, the middle of f*q0 (coefficients h..K-1: the wrap modulo
//       x^L - 1, L >= K, falls on coefficients below h);
//   q1 = e*g mod x^l, the high half,
// since a - f*q0 = x^h*e mod x^K and f*(q0 + x^h*q1) = a mod x^K. The inverse then costs its
// half, and the step that would double it (three forward transforms and two inverses at K
// points) is replaced by the products of q0 and q1 with transforms shared. The remainder comes
// as in DivisorTransforms::block: A mod x^L2 - 1 minus Q*B mod x^L2 - 1 on the low dB
// coefficients, L2 >= dB. A quotient a few coefficients longer than the divisor (2n - 2 by
// n - 1, say) takes those few on top by the classical pass first, where a second block of
// transforms would cost more.
#pragma once

#include "field/modulus.hpp"
#include "field/residue.hpp"
#include "field/temp.hpp"
#include "kernels/transform/transformed_operand.hpp"
#include "poly/classical_divide.hpp"
#include "poly/series_inverse.hpp"

namespace zp::detail {

// A divided by B in place (the layout of poly_divrem), B[dB] != 0, every coefficient canonical,
// the top e quotient coefficients first by the classical pass on the top dB + e coefficients
// (a quotient a little longer than the divisor), then 1 <= K = dA - e - dB + 1 <= dB of them;
// false, A untouched, when a transform or the memory cannot be had.
inline bool newton_quotient_short(i64* A, const i64* B, i64 dA, i64 dB, i64 e, const Modulus& M) {
    const i64 p = static_cast<i64>(M.p);
    const i64 K = dA - e - dB + 1, h = (K + 1) / 2, l = K - h;
    Temp<> room;
    i64* f = room.take<i64>(3 * K + h + series_inverse_words(h) + (dB + 1));
    if (f == nullptr) return false;
    i64* a = f + K;
    i64* q = a + K;  // rev(Q), then its room for e
    i64* g = q + K;
    i64* w = g + h;
    i64* nb = w + series_inverse_words(h);
    for (i64 i = 0; i < K; ++i) f[i] = B[dB - i];
    series_inverse(f, h, g, w, M);
    TransformedOperand G, F, N;
    for (i64 i = 0; i <= dB; ++i) nb[i] = neg(B[i], p);
    // one length for all three where K and dB allow it: the tables and the product room shared
    if (!G.init(g, h, 2 * h - 1, K, M) || !F.init(f, K, K, h, M, &G) || !N.init(nb, dB + 1, dB, K, M, &G)) return false;
    if (e > 0) {
        poly_divrem_classical(A + (dA - dB - e + 1), B, dB + e - 1, dB, M);
        dA -= e;
    }
    for (i64 i = 0; i < K; ++i) a[i] = A[dA - i];
    G.multiply(a, h, 0, h, q, false, M);                       // q0
    if (l > 0) {
        F.multiply(q, h, h, l, q + h, false, M);               // (f*q0)[h..K-1]
        for (i64 i = 0; i < l; ++i) q[h + i] = sub(a[h + i], q[h + i], p);  // e
        G.multiply(q + h, l, 0, l, q + h, false, M);           // q1
    }
    const i64 L2 = N.length();
    for (i64 i = 0; i < dB && i + L2 <= dA; ++i) A[i] = add(A[i], A[i + L2], p);
    i64* top = A + dB;
    for (i64 j = 0; j < K; ++j) top[j] = q[K - 1 - j];
    N.multiply(top, K, 0, dB, A, true, M);
    return true;
}

}  // namespace zp::detail
