// AVX-512 IFMA sums of products: the 52-bit multiply-adds (vpmadd52luq / vpmadd52huq) give the
// low and the high 52 bits of the 104-bit product of the low 52 bits of two lanes, added into a
// 64-bit lane. Only where cpu::ifma().
//
// Below 2^50 (ifma_sum): for x, y < 2^50 the product is below 2^100, its low part below 2^52 and
//   its high part below 2^48. A lane that took c blocks holds L < c*2^52 and H < c*2^48; with
//   c <= 2^11 + 1 per chunk (kIfmaChunk terms, and a head block in the first) L < 2^63 + 2^52
//   and H < 2^60. Each lane's L is split into
//   L mod 2^52 and L / 2^52 (carried into H); over the eight lanes these sum to below 2^55 and
//   2^63, the chunk's exact value H*2^52 + L below 2^115, added into a two-word sum whose high
//   word is then reduced below p (< 2^50, so sum + chunk < 2^116). The terms before x reaches a
//   64-byte boundary go first, as a partial block.
// Up to 2^63 (ifma_wide_sum, "IFMA pairs"): x = x1*2^52 + x0 with x0 < 2^52, x1 < 2^11 (x < 2^63),
//   y likewise, and x*y = x0*y0 + (x0*y1 + x1*y0)*2^52 + x1*y1*2^104. The multiply-adds take the
//   low 52 bits of their operands, so x itself stands for x0. By weight:
//     W0 += lo(x0*y0)                                  below 2^52 per term
//     W1 += hi(x0*y0) + lo(x0*y1) + lo(x1*y0)          below 3*2^52 (x0*y1 < 2^63: its hi < 2^11)
//     W2 += hi(x0*y1) + hi(x1*y0) + lo(x1*y1)          below 2^23 (x1*y1 < 2^22 is its own lo)
//   With c <= 2^10 blocks per chunk (kIfmaWideChunk terms, over all lane sets) W1 < 3*2^62; each
//   lane carries W0 / 2^52 into W1 and W1 / 2^52 into W2 (the sets' W2 sum below 2^33 + 2^17 per
//   lane), then the four lane sets and the eight lanes sum to W0 < 2^57, W1 < 2^57, W2 < 2^37,
//   and the chunk's value W2*2^104 + W1*2^52 + W0 is added into the folded state with one
//   division (as the limb kernels do).
// Lanes of a partial block multiply zeros.
#pragma once

#include "field/accumulators.hpp"
#include "field/reciprocal.hpp"
#include "field/residue.hpp"
#include "simd/avx512/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

inline constexpr i64 kIfmaChunk = 8 << 11;
inline constexpr i64 kIfmaWideChunk = 8 << 10;
inline constexpr u64 kLow52 = (u64{1} << 52) - 1;

ZP_AVX512_IFMA_INLINE void ifma_add(__m512i& lo, __m512i& hi, __m512i x, __m512i y) {
    lo = madd52lo(lo, x, y);
    hi = madd52hi(hi, x, y);
}

// sum x[t]*y[S*t], t = 0..n-1, for words below 2^50 modulo a prime p < 2^63: a folded state, H < p.
template <int S>
ZP_AVX512_IFMA inline FoldedAcc ifma_sum(const i64* x, const i64* y, i64 n, u64 p) {
    const __m512i m52 = bc(kLow52);
    u128 sum = 0;
    const i64 head = head_terms(x, n);
    i64 t = 0;
    while (t < n) {
        const i64 end = n - t > kIfmaChunk ? t + kIfmaChunk : n;
        const __m512i z = _mm512_setzero_si512();
        __m512i l0 = z, h0 = z, l1 = z, h1 = z, l2 = z, h2 = z, l3 = z, h3 = z;
        if (t == 0 && head > 0) {  // the first chunk starts with the head: 2^11 + 1 blocks at most
            ifma_add(l2, h2, load_x_part(x, 0, head), load_y_part<S>(y, 0, head));
            t = head;
        }
        for (; t + 32 <= end; t += 32) {  // four independent chains
            ifma_add(l0, h0, load(x + t), in_register(load_y<S>(y, t)));
            ifma_add(l1, h1, load(x + t + 8), in_register(load_y<S>(y, t + 8)));
            ifma_add(l2, h2, load(x + t + 16), in_register(load_y<S>(y, t + 16)));
            ifma_add(l3, h3, load(x + t + 24), in_register(load_y<S>(y, t + 24)));
        }
        for (; t + 8 <= end; t += 8) ifma_add(l0, h0, load(x + t), in_register(load_y<S>(y, t)));
        if (t < end) {
            ifma_add(l1, h1, load_x_part(x, t, end - t), load_y_part<S>(y, t, end - t));
            t = end;
        }
        const __m512i L = _mm512_add_epi64(_mm512_add_epi64(l0, l1), _mm512_add_epi64(l2, l3));
        const __m512i H = _mm512_add_epi64(_mm512_add_epi64(h0, h1), _mm512_add_epi64(h2, h3));
        const Lanes ls = lanes(_mm512_and_si512(L, m52)), hs = lanes(_mm512_add_epi64(H, _mm512_srli_epi64(L, 52)));
        u64 lsum = 0, hsum = 0;
        for (int j = 0; j < 8; ++j) lsum += ls.w[j], hsum += hs.w[j];
        sum += (static_cast<u128>(hsum) << 52) + lsum;
        u64 hi = static_cast<u64>(sum >> 64);
        if (hi >= p) hi %= p;
        sum = (static_cast<u128>(hi) << 64) | static_cast<u64>(sum);
    }
    return FoldedAcc{sum};
}

// Montgomery reduction in IFMA lanes, radix 2^52, for odd p < 2^50 (the constants of the lane
// reductions of blocks: eight scalar divisions cost more than a short block's products).
struct Mont52 {
    __m512i p;
    __m512i pinv;  // -1/p modulo 2^52
    __m512i c3;    // 2^156 mod p
};

ZP_AVX512_INLINE Mont52 mont52(u64 p, const Reciprocal& R) {
    u64 inv = p;  // 1/p modulo 2^3 (p odd); each step doubles the bits
    for (int k = 0; k < 5; ++k) inv *= 2 - p * inv;
    const u64 c = reduce2(0, u64{1} << 52, R);  // 2^52 mod p
    const u128 cc = static_cast<u128>(c) * c;
    const u64 c2 = reduce2(static_cast<u64>(cc >> 64), static_cast<u64>(cc), R);
    const u128 ccc = static_cast<u128>(c2) * c;
    const u64 c3 = reduce2(static_cast<u64>(ccc >> 64), static_cast<u64>(ccc), R);
    return Mont52{_mm512_set1_epi64(static_cast<i64>(p)), _mm512_set1_epi64(static_cast<i64>((0 - inv) & kLow52)),
                  _mm512_set1_epi64(static_cast<i64>(c3))};
}

// (t1*2^52 + t0) / 2^52 modulo p for t0 < 2^52, t1 < 2^64 - 2^52: with m = t0*pinv mod 2^52,
// t0 + m*p is 0 or 2^52 modulo 2^104's low half (its low 52 bits vanish: carry = t0 != 0), so
// the value is t1 + carry + hi52(m*p), below t1 + p + 1 (m*p < p*2^52).
ZP_AVX512_IFMA_INLINE __m512i redc52(__m512i t1, __m512i t0, const Mont52& K) {
    const __m512i m = madd52lo(_mm512_setzero_si512(), t0, K.pinv);
    const __m512i carry = _mm512_srli_epi64(madd52lo(t0, m, K.p), 52);
    return madd52hi(_mm512_add_epi64(t1, carry), m, K.p);
}

// The residues of the lane values H*2^52 + L of IFMA lanes (L < 2^63 + 2^52, H < 2^60 - 2^12,
// 2^31 < p < 2^50). With G = H + L/2^52 (below 2^60) and L0 = L mod 2^52 the value is
// G*2^52 + L0; one reduction gives G' < G + p + 1 < 2^61 congruent to it times 2^-52, a second
// (G' split at 2^52) one below 2^9 + p + 1 < 2p times 2^-104, brought below p; the Montgomery
// product with 2^156 mod p (below p^2/2^52 + p + 1 < 2p, brought below p) restores the factor:
// the exact residue.
ZP_AVX512_IFMA_INLINE __m512i reduce_ifma_lanes(__m512i L, __m512i H, const Mont52& K) {
    const __m512i m52 = bc(kLow52);
    const __m512i g = redc52(_mm512_add_epi64(H, _mm512_srli_epi64(L, 52)), _mm512_and_si512(L, m52), K);
    __m512i r = redc52(_mm512_srli_epi64(g, 52), _mm512_and_si512(g, m52), K);
    r = _mm512_min_epu64(r, _mm512_sub_epi64(r, K.p));
    const __m512i z = _mm512_setzero_si512();
    r = redc52(madd52hi(z, r, K.c3), madd52lo(z, r, K.c3), K);
    return _mm512_min_epu64(r, _mm512_sub_epi64(r, K.p));
}

struct WideLanes {
    __m512i w0, w1, w2;
};

// W += x*y by 52-bit limbs; xh = x >> 52 (made once where x is broadcast).
ZP_AVX512_IFMA_INLINE void ifma_wide_add(WideLanes& W, __m512i x, __m512i xh, __m512i y) {
    const __m512i yh = _mm512_srli_epi64(y, 52);
    W.w0 = madd52lo(W.w0, x, y);
    W.w1 = madd52hi(W.w1, x, y);
    W.w1 = madd52lo(W.w1, x, yh);
    W.w1 = madd52lo(W.w1, xh, y);
    W.w2 = madd52hi(W.w2, x, yh);
    W.w2 = madd52hi(W.w2, xh, y);
    W.w2 = madd52lo(W.w2, xh, yh);
}
ZP_AVX512_IFMA_INLINE void ifma_wide_add(WideLanes& W, __m512i x, __m512i y) {
    ifma_wide_add(W, x, _mm512_srli_epi64(x, 52), y);
}

// The exact sum W2*2^104 + W1*2^52 + W0 of each lane as three carried limbs (W0, W1 < 2^52).
ZP_AVX512_INLINE WideLanes wide_carry(WideLanes W) {
    const __m512i m52 = bc(kLow52);
    W.w1 = _mm512_add_epi64(W.w1, _mm512_srli_epi64(W.w0, 52));
    W.w0 = _mm512_and_si512(W.w0, m52);
    W.w2 = _mm512_add_epi64(W.w2, _mm512_srli_epi64(W.w1, 52));
    W.w1 = _mm512_and_si512(W.w1, m52);
    return W;
}

// h*2^64 + l (h < p) plus W2*2^104 + W1*2^52 + W0 (W0, W1 < 2^57, W2 < 2^37), modulo p: the new
// folded state, H < p, by one division (the high part is below 2^78, its top word below p).
inline void wide_fold(u64& h, u64& l, u64 w0, u64 w1, u64 w2, u64 p) {
    const u128 low = static_cast<u128>(l) + w0 + (static_cast<u128>(w1) << 52);  // below 2^110
    const u128 high = static_cast<u128>(h) + (static_cast<u128>(w2) << 40) + (low >> 64);  // below 2^81
    l = static_cast<u64>(low);
    u64 q;
    h = div_rem(static_cast<u64>(high >> 64), static_cast<u64>(high), p, &q);
}

// sum x[t]*y[S*t], t = 0..n-1, for words below 2^63 modulo a prime 2^14 < p < 2^63: a folded
// state, H < p. Four lane sets: each limb sum takes up to three multiply-adds per block, and
// their latency (four cycles on Zen 4) with two sets bounded the loop.
template <int S>
ZP_AVX512_IFMA inline FoldedAcc ifma_wide_sum(const i64* x, const i64* y, i64 n, u64 p) {
    u64 h = 0, l = 0;
    i64 t = 0;
    do {
        const i64 end = n - t > kIfmaWideChunk ? t + kIfmaWideChunk : n;
        const __m512i z = _mm512_setzero_si512();
        WideLanes A{z, z, z}, B{z, z, z}, C{z, z, z}, D{z, z, z};
        for (; t + 32 <= end; t += 32) {
            ifma_wide_add(A, in_register(load(x + t)), in_register(load_y<S>(y, t)));
            ifma_wide_add(B, in_register(load(x + t + 8)), in_register(load_y<S>(y, t + 8)));
            ifma_wide_add(C, in_register(load(x + t + 16)), in_register(load_y<S>(y, t + 16)));
            ifma_wide_add(D, in_register(load(x + t + 24)), in_register(load_y<S>(y, t + 24)));
        }
        for (; t + 8 <= end; t += 8) ifma_wide_add(A, in_register(load(x + t)), in_register(load_y<S>(y, t)));
        if (t < end) {
            ifma_wide_add(B, load_x_part(x, t, end - t), load_y_part<S>(y, t, end - t));
            t = end;
        }
        A = wide_carry(A);
        B = wide_carry(B);
        C = wide_carry(C);
        D = wide_carry(D);
        const Lanes a0 = lanes(_mm512_add_epi64(_mm512_add_epi64(A.w0, B.w0), _mm512_add_epi64(C.w0, D.w0))),
                    a1 = lanes(_mm512_add_epi64(_mm512_add_epi64(A.w1, B.w1), _mm512_add_epi64(C.w1, D.w1))),
                    a2 = lanes(_mm512_add_epi64(_mm512_add_epi64(A.w2, B.w2), _mm512_add_epi64(C.w2, D.w2)));
        u64 s0 = 0, s1 = 0, s2 = 0;
        for (int j = 0; j < 8; ++j) s0 += a0.w[j], s1 += a1.w[j], s2 += a2.w[j];
        wide_fold(h, l, s0, s1, s2, p);
    } while (t < n);
    return FoldedAcc{(static_cast<u128>(h) << 64) | l};
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
