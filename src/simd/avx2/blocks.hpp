// AVX2 blocks of product coefficients: C[k0..k0+W-1] of A*B at once, one lane per coefficient.
//
// For each i the coefficient A[i] is broadcast and multiplied by the contiguous words
// B[k0-i..k0-i+W-1]: lane j of the block gathers A[i]*B[k0+j-i], a term of coefficient k0 + j.
// No lane reversal is needed and each A[i] serves W coefficients, which makes these loops 1.3 to
// 1.7 times as fast per term as the single sums of simd/avx2/sum_*.hpp (Zen 3, 1024 terms:
// 0.34, 0.82 and 1.3 cycles for the three schemes below). The index i runs over
// max(0, k0-dB)..min(k0+W-1, dA); where every lane has its term (B indices inside 0..dB) the
// words are loaded whole, at the at most 2(W-1) values of i near the ends of the range with
// masked loads that leave out (and do not touch) the words outside B. A block reads A and B
// before it writes anything, and only indices up to k0 + W - 1, so top-down blocks allow the
// product to overwrite its factors. For a square the blocks take the cross terms only
// (A[i]*A[k-i] with i < k - i, each pair once): the same loops with i stopping before the
// middle of each lane's range, masked at the diagonal.
//
// Three lane schemes, each with the bound of its single-sum kernel:
//   WordBlock (p <= 2^31 - 1): lanes in [0, P) congruent to minus the sum, P = p*2^32; two
//     products subtracted between folds (full range in pairs), one at the edges.
//   FmaBlock (p <= 2^50 - 1): exact split products m*2^51 + e summed as bit patterns; a lane
//     stays exact for 2^11 terms (|sum e| < 2^62), so the terms are taken in chunks of that many,
//     each flushed into a two-word sum per coefficient whose high word is kept below p.
//   LimbBlock (any p < 2^63): the four 32-bit limb sums per lane, each growing by less than 2^33
//     per term, exact for fewer than 2^31 terms (int degrees); reduced once per coefficient.
#pragma once

#include <algorithm>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx2/lanes.hpp"
#include "simd/avx2/ntt.hpp"
#include "simd/avx2/sum_fma.hpp"
#include "simd/avx2/sum_limbs.hpp"
#include "simd/avx2/sum_word.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

// Lanes of B[base..base+3] with indices in lowest..dB (lowest >= 0); the others zero and not read.
ZP_AVX2_INLINE __m256i load_b_inside(const i64* B, i64 base, i64 lowest, i64 dB) {
    const __m256i idx = _mm256_add_epi64(_mm256_set1_epi64x(base), _mm256_setr_epi64x(0, 1, 2, 3));
    const __m256i m = _mm256_and_si256(_mm256_cmpgt_epi64(idx, _mm256_set1_epi64x(lowest - 1)),
                                       _mm256_cmpgt_epi64(_mm256_set1_epi64x(dB + 1), idx));
    // The block may start outside B: its address is formed as an integer.
    const auto at = reinterpret_cast<std::uintptr_t>(B) + static_cast<std::uintptr_t>(base) * sizeof(i64);
    return _mm256_maskload_epi64(reinterpret_cast<const long long*>(at), m);
}

template <int V>
struct WordBlock {
    static constexpr i64 kWidth = 4 * V;
    __m256i acc[V];
    __m256i P;
    i64 Pw;

    ZP_AVX2_INLINE explicit WordBlock(i64 scale) : P(_mm256_set1_epi64x(scale)), Pw(scale) {
        for (int v = 0; v < V; ++v) acc[v] = _mm256_setzero_si256();
    }
    // Terms i = i0..i1, all lanes inside; base = k0 - i0.
    ZP_AVX2_INLINE void full(const i64* A, const i64* B, i64 base, i64 i0, i64 i1) {
        i64 i = i0;
        for (; i + 1 <= i1; i += 2, base -= 2) {
            const __m256i a0 = _mm256_set1_epi64x(A[i]), a1 = _mm256_set1_epi64x(A[i + 1]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                const __m256i s = _mm256_add_epi64(_mm256_mul_epu32(a0, load(B + base + 4 * v)),
                                                   _mm256_mul_epu32(a1, load(B + base - 1 + 4 * v)));
                acc[v] = fold_word(_mm256_sub_epi64(acc[v], s), P);
            }
        }
        if (i <= i1) {
            const __m256i a = _mm256_set1_epi64x(A[i]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v)
                acc[v] = fold_word(_mm256_sub_epi64(acc[v], _mm256_mul_epu32(a, load(B + base + 4 * v))), P);
        }
    }
    ZP_AVX2_INLINE void edge(const i64* B, i64 base, i64 lowest, i64 dB, i64 ai) {
        const __m256i a = _mm256_set1_epi64x(ai);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            const __m256i b = load_b_inside(B, base + 4 * v, lowest, dB);
            acc[v] = fold_word(_mm256_sub_epi64(acc[v], _mm256_mul_epu32(a, b)), P);
        }
    }
    // Terms c = 0..len-1 of a row: lane j gathers a[c]*T[c*W + j] (W = kWidth), two per fold.
    ZP_AVX2_INLINE void row(const i64* a, const i64* T, i64 len) {
        i64 c = 0;
        for (; c + 2 <= len; c += 2, T += 2 * kWidth) {
            const __m256i a0 = _mm256_set1_epi64x(a[c]), a1 = _mm256_set1_epi64x(a[c + 1]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                const __m256i s = _mm256_add_epi64(_mm256_mul_epu32(a0, load(T + 4 * v)),
                                                   _mm256_mul_epu32(a1, load(T + kWidth + 4 * v)));
                acc[v] = fold_word(_mm256_sub_epi64(acc[v], s), P);
            }
        }
        if (c < len) {
            const __m256i a0 = _mm256_set1_epi64x(a[c]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v)
                acc[v] = fold_word(_mm256_sub_epi64(acc[v], _mm256_mul_epu32(a0, load(T + 4 * v))), P);
        }
    }
    ZP_AVX2_INLINE void finish(u64* out, const Modulus& M) const {
        for (int v = 0; v < V; ++v) {
            const Lanes l = lanes(acc[v]);
            for (int j = 0; j < 4; ++j) out[4 * v + j] = WordAcc{static_cast<i64>(l.w[j])}.reduce_negated(Pw, M.R);
        }
    }
};

template <int V>
struct FmaBlock {
    static constexpr i64 kWidth = 4 * V;
    static constexpr i64 kSteps = i64{1} << 11;  // terms per lane between flushes
    __m256i h[V], l[V];
    FmaConstants K;
    i64 steps = 0;
    bool flushed = false;
    u64 hi[4 * V], lo[4 * V];  // per coefficient: hi*2^64 + lo, hi < p; set by the first flush
    const Modulus& M;

    ZP_AVX2_INLINE explicit FmaBlock(const Modulus& m)
        : K{_mm256_set1_epi64x(static_cast<i64>(kBits2p52)), _mm256_set1_pd(0x1p52), _mm256_set1_pd(0x1p103),
            _mm256_set1_pd(0x1.8p52)},
          M(m) {
        clear();
    }
    ZP_AVX2_INLINE void clear() {
        for (int v = 0; v < V; ++v) h[v] = l[v] = _mm256_setzero_si256();
        steps = 0;
    }
    // Each lane took `steps` terms: its exact sum is added into the coefficient's two-word sum.
    ZP_AVX2_INLINE void flush() {
        if (!flushed)
            for (int k = 0; k < kWidth; ++k) hi[k] = lo[k] = 0;
        const u64 c = static_cast<u64>(steps);
        for (int v = 0; v < V; ++v) {
            const Lanes hs = lanes(h[v]), ls = lanes(l[v]);
            for (int j = 0; j < 4; ++j) {
                const u64 m = hs.w[j] - c * kBits2p103;
                const i64 e = static_cast<i64>(ls.w[j] - c * kBits3p51);
                const int k = 4 * v + j;
                const u128 sum = (static_cast<u128>(m) << 51) + static_cast<u128>(static_cast<__int128>(e));  // >= 0
                const u128 s = ((static_cast<u128>(hi[k]) << 64) | lo[k]) + sum;
                u64 top = static_cast<u64>(s >> 64);
                if (top >= M.p) top = reduce2(0, top, M.R);
                hi[k] = top;
                lo[k] = static_cast<u64>(s);
            }
        }
        clear();
        flushed = true;
    }
    // The residues of the lane sums when nothing was flushed (fewer than 2^11 terms), four lanes
    // at a time in doubles (the modular arithmetic of simd/avx2/ntt.hpp, for this p < 2^50,
    // 2^31 < p): a lane's exact sum is S = m*2^51 + e with 0 <= m < 2^60 and |e| < 2^62, and
    //   S = (mh*2^30 + ml)*2^51 + (E - 2^62),  E = e + 2^62 = eh*2^31 + el,
    // with mh, ml < 2^30 and el < 2^31 below p, eh < 2^32 below 2p. Needs rounding to nearest.
    ZP_AVX2_INLINE void finish_lanes(u64* out) const {
        const NttModulus m = ntt_modulus(M.p);
        const __m256d c30 = _mm256_set1_pd(0x1p30), c31 = _mm256_set1_pd(0x1p31);
        const __m256d c51 = _mm256_set1_pd(static_cast<double>(reduce2(0, u64{1} << 51, M.R)));
        const __m256d c62 = _mm256_set1_pd(static_cast<double>(reduce2(0, u64{1} << 62, M.R)));
        const u64 c = static_cast<u64>(steps);
        const __m256i mb = _mm256_set1_epi64x(static_cast<i64>(c * kBits2p103));
        const __m256i eb = _mm256_set1_epi64x(static_cast<i64>(c * kBits3p51 - (u64{1} << 62)));
        const __m256i low30 = _mm256_set1_epi64x((i64{1} << 30) - 1), low31 = _mm256_set1_epi64x((i64{1} << 31) - 1);
        for (int v = 0; v < V; ++v) {
            const __m256i mw = _mm256_sub_epi64(h[v], mb);  // m
            const __m256i ew = _mm256_sub_epi64(l[v], eb);  // E = e + 2^62
            const __m256d mh = to_double(_mm256_srli_epi64(mw, 30)), ml = to_double(_mm256_and_si256(mw, low30));
            const __m256d eh = ntt_reduce_once(to_double(_mm256_srli_epi64(ew, 31)), m);
            const __m256d el = to_double(_mm256_and_si256(ew, low31));
            const __m256d mp = ntt_mul(ntt_add(ntt_mul(mh, c30, m), ml, m), c51, m);
            const __m256d ep = ntt_sub(ntt_add(ntt_mul(eh, c31, m), el, m), c62, m);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * v), to_word(ntt_add(mp, ep, m)));
        }
    }
    ZP_AVX2_INLINE void step(__m256d ad, const __m256i* bv) {
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) add_product(h[v], l[v], ad, bv[v], K);
    }
    // As add_block of avx2_sum_fma.hpp, with x already a double.
    ZP_AVX2_INLINE static void add_product(__m256i& hs, __m256i& ls, __m256d xd, __m256i yv, const FmaConstants& C) {
        const __m256d yd = to_double(yv, C);
        const __m256d hh = _mm256_fmadd_pd(xd, yd, C.c103);
        const __m256d ll = _mm256_fmadd_pd(xd, yd, _mm256_add_pd(_mm256_sub_pd(C.c103, hh), C.k));
        hs = _mm256_add_epi64(hs, _mm256_castpd_si256(hh));
        ls = _mm256_add_epi64(ls, _mm256_castpd_si256(ll));
    }
    ZP_AVX2_INLINE void full(const i64* A, const i64* B, i64 base, i64 i0, i64 i1) {
        for (i64 i = i0; i <= i1;) {
            const i64 end = std::min(i1, i + (kSteps - steps) - 1);
            for (; i <= end; ++i, --base) {
                const __m256d ad = to_double(_mm256_set1_epi64x(A[i]), K);
                __m256i bv[V];
                for (int v = 0; v < V; ++v) bv[v] = load(B + base + 4 * v);
                step(ad, bv);
                ++steps;
            }
            if (steps == kSteps) flush();
        }
    }
    ZP_AVX2_INLINE void edge(const i64* B, i64 base, i64 lowest, i64 dB, i64 ai) {
        const __m256d ad = to_double(_mm256_set1_epi64x(ai), K);
        __m256i bv[V];
        for (int v = 0; v < V; ++v) bv[v] = load_b_inside(B, base + 4 * v, lowest, dB);
        step(ad, bv);
        if (++steps == kSteps) flush();
    }
    ZP_AVX2_INLINE void row(const i64* a, const i64* T, i64 len) {
        for (i64 c = 0; c < len;) {
            const i64 end = std::min(len, c + (kSteps - steps));
            for (; c < end; ++c) {
                const __m256d ad = to_double(_mm256_set1_epi64x(a[c]), K);
                __m256i bv[V];
                for (int v = 0; v < V; ++v) bv[v] = load(T + c * kWidth + 4 * v);
                step(ad, bv);
                ++steps;
            }
            if (steps == kSteps) flush();
        }
    }
    ZP_AVX2_INLINE void finish(u64* out) {
        if (!flushed && steps > 0 && static_cast<i64>(M.p) > kWordSchemeMax && rounding_to_nearest()) {
            finish_lanes(out);
            return;
        }
        if (steps > 0 || !flushed) flush();
        for (int k = 0; k < kWidth; ++k) out[k] = reduce2(hi[k], lo[k], M.R);
    }
};

template <int V>
struct LimbBlock {
    static constexpr i64 kWidth = 4 * V;
    LimbLanes A[V];
    __m256i low32;
    const Modulus& M;

    ZP_AVX2_INLINE explicit LimbBlock(const Modulus& m) : low32(_mm256_set1_epi64x(0xffffffff)), M(m) {
        const __m256i z = _mm256_setzero_si256();
        for (int v = 0; v < V; ++v) A[v] = LimbLanes{z, z, z, z};
    }
    ZP_AVX2_INLINE void add_product(LimbLanes& L, __m256i x, __m256i xh, __m256i y) const {
        add_limbs(L, x, xh, y, low32);
    }
    ZP_AVX2_INLINE void full(const i64* A_, const i64* B, i64 base, i64 i0, i64 i1) {
        for (i64 i = i0; i <= i1; ++i, --base) {
            const __m256i a = _mm256_set1_epi64x(A_[i]), ah = _mm256_srli_epi64(a, 32);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) add_product(A[v], a, ah, load(B + base + 4 * v));
        }
    }
    ZP_AVX2_INLINE void edge(const i64* B, i64 base, i64 lowest, i64 dB, i64 ai) {
        const __m256i a = _mm256_set1_epi64x(ai), ah = _mm256_srli_epi64(a, 32);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) add_product(A[v], a, ah, load_b_inside(B, base + 4 * v, lowest, dB));
    }
    ZP_AVX2_INLINE void row(const i64* a, const i64* T, i64 len) {
        for (i64 c = 0; c < len; ++c, T += kWidth) {
            const __m256i x = _mm256_set1_epi64x(a[c]), xh = _mm256_srli_epi64(x, 32);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) add_product(A[v], x, xh, load(T + 4 * v));
        }
    }
    // Lane sums below 2^64 (fewer than 2^31 terms): the exact sum A3*2^96 + A2*2^64 + A1*2^32 + A0
    // of each coefficient, reduced modulo p.
    ZP_AVX2_INLINE void finish(u64* out) const {
        for (int v = 0; v < V; ++v) {
            const Lanes l0 = lanes(A[v].a0), l1 = lanes(A[v].a1), l2 = lanes(A[v].a2), l3 = lanes(A[v].a3);
            for (int j = 0; j < 4; ++j) {
                const u128 lo = l0.w[j] + (static_cast<u128>(l1.w[j]) << 32);
                const u128 hi = l2.w[j] + (static_cast<u128>(l3.w[j]) << 32) + (lo >> 64);  // below 2^97
                const u64 h1 = static_cast<u64>(hi >> 64);
                const u64 h = reduce2(h1 >= M.p ? reduce2(0, h1, M.R) : h1, static_cast<u64>(hi), M.R);
                out[4 * v + j] = reduce2(h, static_cast<u64>(lo), M.R);
            }
        }
    }
};

// The residues of coefficients k0..k0+W-1 of A*B (degrees dA, dB >= 0; k0 + W - 1 <= dA + dB)
// into out[0..W-1]. Without kCross k0 may be negative: the lanes of coefficients below 0 take
// no term (their B indices lie below 0, masked) and come out as 0; the last block of a product
// is taken that way instead of as single sums. With kCross (a square, A = B, dA = dB) only the
// cross terms A[i]*A[k-i] with i < k - i are taken, each once.
template <bool kCross, class Block>
ZP_AVX2_INLINE void product_block(Block& blk, const i64* A, const i64* B, i64 dA, i64 dB, i64 k0) {
    constexpr i64 W = Block::kWidth;
    i64 lo = std::max<i64>(0, k0 - dB), hi = std::min(k0 + W - 1, dA);
    i64 full_lo = std::max(lo, k0 + W - 1 - dB), full_hi = std::min(hi, k0);
    if constexpr (kCross) {
        // Lane j takes i < k0 + j - i: i <= (k0 + j - 1) / 2, all lanes for i <= (k0 - 1) / 2.
        hi = std::min(hi, (k0 + W - 2) >> 1);
        full_hi = std::min(full_hi, (k0 - 1) >> 1);
    }
    i64 i = lo;
    // The B indices a lane of term i may take: 0..dB, and above i for the cross terms.
    for (const i64 e = std::min(full_lo, hi + 1); i < e; ++i) blk.edge(B, k0 - i, kCross ? i + 1 : 0, dB, A[i]);
    if (i <= full_hi) {
        blk.full(A, B, k0 - i, i, full_hi);
        i = full_hi + 1;
    }
    for (; i <= hi; ++i) blk.edge(B, k0 - i, kCross ? i + 1 : 0, dB, A[i]);
}

template <int V, bool kCross = false>
ZP_AVX2 inline void word_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    WordBlock<V> blk(WordAcc::scale(M.p));
    product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out, M);
}

template <int V, bool kCross = false>
ZP_AVX2 inline void fma_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    FmaBlock<V> blk(M);
    product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

template <int V, bool kCross = false>
ZP_AVX2 inline void limb_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    LimbBlock<V> blk(M);
    product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

// One row against W interleaved vectors: out[j] = sum a[c]*T[c*W + j] mod p, c = 0..len-1, for
// residues (W = 4V, len < 2^31). Each a[c] is broadcast and meets W contiguous words, as in the
// product blocks; the interpolation of several columns at once (bivar/multiply.hpp) is this.
template <int V>
ZP_AVX2 inline void row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    if (word_scheme(M)) {
        WordBlock<V> blk(WordAcc::scale(M.p));
        blk.row(a, T, len);
        blk.finish(out, M);
    } else if (unfolded_scheme(M)) {
        FmaBlock<V> blk(M);
        blk.row(a, T, len);
        blk.finish(out);
    } else {
        LimbBlock<V> blk(M);
        blk.row(a, T, len);
        blk.finish(out);
    }
}

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
