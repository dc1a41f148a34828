// AVX-512 blocks of product coefficients: C[k0..k0+W-1] of A*B at once, one lane per coefficient
// (W = 8V, sixteen for the product and square routines), as simd/avx2/blocks.hpp does with four
// lanes: A[i] broadcast and multiplied by the contiguous words B[k0-i..k0-i+W-1]; the at most
// 2(W-1) values of i near the ends of the range load with masks that leave out (and do not
// touch) the words outside B. Blocks read A and B before they write and only indices up to
// k0 + W - 1, so top-down blocks allow the product to overwrite its factors. For a square the
// blocks take the cross terms only (i < k - i), masked at the diagonal.
//
// Lane schemes, each with the bound of its single-sum kernel (simd/avx512/sum_*.hpp):
//   WordBlock (p <= 2^31 - 1): lanes in [0, P) congruent to minus the sum, P = p*2^32; two
//     products subtracted between folds (min(t, t + P) unsigned), one at the edges. (Two sets
//     of lanes with four products per carry step, as the tiny products take them, measured
//     within the noise of this machine at 129 to 383 coefficients and slower at 23 to 64.)
//   IfmaBlock (p <= 2^50 - 1, IFMA): low and high 52-bit halves of each product, below 2^52 and
//     2^48; a lane stays below 2^63 for 2^11 terms, so the lanes are flushed into a two-word sum
//     per coefficient (high word kept below p) every 2^11 terms.
//   FmaBlock (p <= 2^50 - 1, no IFMA): exact split products m*2^51 + e summed as bit patterns;
//     a lane stays exact for 2^11 terms (|sum e| < 2^62), flushed likewise.
//   IfmaWideBlock (any p < 2^63, IFMA): 52-bit limb pairs, W1 growing by less than 3*2^52 per
//     term: flushed every 2^10 terms into a folded state per coefficient.
//   LimbBlock (any p < 2^63, no IFMA): the four 32-bit limb sums per lane, each growing by less
//     than 2^33 per term, exact for fewer than 2^31 terms (int degrees); reduced once.
#pragma once

#include <algorithm>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx512/lanes.hpp"
#include "simd/avx512/sum_fma.hpp"
#include "simd/avx512/sum_ifma.hpp"
#include "simd/avx512/sum_limbs.hpp"
#include "simd/avx512/sum_word.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// Lanes of B[base..base+7] with indices in lowest..dB (lowest >= 0); the others zero and not read.
ZP_AVX512_INLINE __m512i load_b_inside(const i64* B, i64 base, i64 lowest, i64 dB) {
    const i64 first = std::clamp<i64>(lowest - base, 0, 8), end = std::clamp<i64>(dB + 1 - base, 0, 8);
    const mask8 k = static_cast<mask8>(end > first ? ((1u << end) - 1) & ~((1u << first) - 1) : 0);
    // The block may start outside B: its address is formed as an integer.
    const auto at = reinterpret_cast<std::uintptr_t>(B) + static_cast<std::uintptr_t>(base) * sizeof(i64);
    return maskz_load(k, reinterpret_cast<const void*>(at));
}

// The block walks (product_block, Flushing) for either instruction set.
namespace walk {
#define ZP_WALK ZP_AVX512_INLINE
#include "simd/avx512/block_walk.inc"
#undef ZP_WALK
}  // namespace walk
namespace walk_ifma {
#define ZP_WALK ZP_AVX512_IFMA_INLINE
#include "simd/avx512/block_walk.inc"
#undef ZP_WALK
}  // namespace walk_ifma

// (hi*2^64 + lo) with hi < p, plus v (below 2^127): hi brought below p again by the reciprocal.
inline void add_two_word(u64& hi, u64& lo, u128 v, const Modulus& M) {
    const u128 s = ((static_cast<u128>(hi) << 64) | lo) + v;
    u64 top = static_cast<u64>(s >> 64);
    if (top >= M.p) top = reduce2(0, top, M.R);
    hi = top;
    lo = static_cast<u64>(s);
}

template <int V>
struct WordBlock {
    static constexpr i64 kWidth = 8 * V;
    __m512i acc[V];
    __m512i P;

    ZP_AVX512_INLINE explicit WordBlock(i64 scale) : P(_mm512_set1_epi64(scale)) {
        for (int v = 0; v < V; ++v) acc[v] = _mm512_setzero_si512();
    }
    // Terms i = i0..i1, all lanes inside; base = k0 - i0.
    ZP_AVX512_INLINE void full(const i64* A, const i64* B, i64 base, i64 i0, i64 i1) {
        i64 i = i0;
        for (; i + 1 <= i1; i += 2, base -= 2) {
            const __m512i a0 = _mm512_set1_epi64(A[i]), a1 = _mm512_set1_epi64(A[i + 1]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                const __m512i s = _mm512_add_epi64(_mm512_mul_epu32(a0, load(B + base + 8 * v)),
                                                   _mm512_mul_epu32(a1, load(B + base - 1 + 8 * v)));
                acc[v] = fold_word(_mm512_sub_epi64(acc[v], s), P);
            }
        }
        if (i <= i1) {
            const __m512i a = _mm512_set1_epi64(A[i]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v)
                acc[v] = fold_word(_mm512_sub_epi64(acc[v], _mm512_mul_epu32(a, load(B + base + 8 * v))), P);
        }
    }
    ZP_AVX512_INLINE void edge(const i64* B, i64 base, i64 lowest, i64 dB, i64 ai) {
        const __m512i a = _mm512_set1_epi64(ai);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            const __m512i b = load_b_inside(B, base + 8 * v, lowest, dB);
            acc[v] = fold_word(_mm512_sub_epi64(acc[v], _mm512_mul_epu32(a, b)), P);
        }
    }
    // Terms c = 0..len-1 of a row: lane j gathers a[c]*T[c*W + j] (W = kWidth), two per fold.
    ZP_AVX512_INLINE void row(const i64* a, const i64* T, i64 len) {
        i64 c = 0;
        for (; c + 2 <= len; c += 2, T += 2 * kWidth) {
            const __m512i a0 = _mm512_set1_epi64(a[c]), a1 = _mm512_set1_epi64(a[c + 1]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) {
                const __m512i s = _mm512_add_epi64(_mm512_mul_epu32(a0, load(T + 8 * v)),
                                                   _mm512_mul_epu32(a1, load(T + kWidth + 8 * v)));
                acc[v] = fold_word(_mm512_sub_epi64(acc[v], s), P);
            }
        }
        if (c < len) {
            const __m512i a0 = _mm512_set1_epi64(a[c]);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v)
                acc[v] = fold_word(_mm512_sub_epi64(acc[v], _mm512_mul_epu32(a0, load(T + 8 * v))), P);
        }
    }
    ZP_AVX512_INLINE void finish(u64* out, const Modulus& M) const {
        for (int v = 0; v < V; ++v) _mm512_storeu_si512(out + 8 * v, reduce_negated_words(acc[v], P, M.p));
    }
};

template <int V>
struct IfmaBlock : walk_ifma::Flushing<IfmaBlock<V>, V> {
    static constexpr i64 kWidth = 8 * V;
    static constexpr i64 kSteps = i64{1} << 11;  // terms per lane between flushes (both sets)
    __m512i lo[2][V], hi[2][V];                  // two sets of sums, alternate terms
    u64 sh[kWidth] = {}, sl[kWidth] = {};  // per coefficient: sh*2^64 + sl, sh < p
    const Modulus& M;
    bool flushed = false;  // sh, sl in use: else the lanes are the whole sums

    ZP_AVX512_INLINE explicit IfmaBlock(const Modulus& m) : M(m) { clear(); }
    ZP_AVX512_INLINE void clear() {
        for (int k = 0; k < 2; ++k)
            for (int v = 0; v < V; ++v) lo[k][v] = hi[k][v] = _mm512_setzero_si512();
        this->steps = 0;
    }
    ZP_AVX512_IFMA_INLINE void step(i64 ai, const __m512i* bv) {
        const __m512i a = _mm512_set1_epi64(ai);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) ifma_add(lo[0][v], hi[0][v], a, bv[v]);
    }
    ZP_AVX512_IFMA_INLINE void step2(i64 a0, const __m512i* b0, i64 a1, const __m512i* b1) {
        const __m512i x0 = _mm512_set1_epi64(a0), x1 = _mm512_set1_epi64(a1);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            ifma_add(lo[0][v], hi[0][v], x0, b0[v]);
            ifma_add(lo[1][v], hi[1][v], x1, b1[v]);
        }
    }
    // The two sets' sums: L, H below 2^63 (at most kSteps terms in all).
    ZP_AVX512_INLINE __m512i L(int v) const { return _mm512_add_epi64(lo[0][v], lo[1][v]); }
    ZP_AVX512_INLINE __m512i H(int v) const { return _mm512_add_epi64(hi[0][v], hi[1][v]); }
    // Lane value H*2^52 + L into the coefficient's two-word sum.
    ZP_AVX512_INLINE void flush() {
        for (int v = 0; v < V; ++v) {
            const Lanes ls = lanes(L(v)), hs = lanes(H(v));
            for (int j = 0; j < 8; ++j)
                add_two_word(sh[8 * v + j], sl[8 * v + j], (static_cast<u128>(hs.w[j]) << 52) + ls.w[j], M);
        }
        clear();
        flushed = true;
    }
    // Reduced in the lanes when they hold the whole sums (at most 2^11 terms, p above 2^31).
    ZP_AVX512_IFMA_INLINE void finish(u64* out) {
        if (!flushed && !word_scheme(M.p)) {
            const Mont52 K = mont52(M.p, M.R);
            for (int v = 0; v < V; ++v) _mm512_storeu_si512(out + 8 * v, reduce_ifma_lanes(L(v), H(v), K));
            return;
        }
        flush();
        for (int k = 0; k < kWidth; ++k) out[k] = reduce2(sh[k], sl[k], M.R);
    }
};

template <int V>
struct FmaBlock : walk::Flushing<FmaBlock<V>, V> {
    static constexpr i64 kWidth = 8 * V;
    static constexpr i64 kSteps = i64{1} << 11;
    __m512i h[V], l[V];
    FmaConstants K;
    u64 sh[kWidth] = {}, sl[kWidth] = {};
    const Modulus& M;

    ZP_AVX512_INLINE explicit FmaBlock(const Modulus& m) : K(fma_constants()), M(m) { clear(); }
    ZP_AVX512_INLINE void clear() {
        for (int v = 0; v < V; ++v) h[v] = l[v] = _mm512_setzero_si512();
        this->steps = 0;
    }
    ZP_AVX512_INLINE void step(i64 ai, const __m512i* bv) {
        const __m512d ad = to_double(_mm512_set1_epi64(ai), K);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) add_split(h[v], l[v], ad, to_double(bv[v], K), K);
    }
    ZP_AVX512_INLINE void step2(i64 a0, const __m512i* b0, i64 a1, const __m512i* b1) {
        step(a0, b0);
        step(a1, b1);
    }
    // Each lane took `steps` terms: its exact sum m*2^51 + e (>= 0) into the two-word sum.
    ZP_AVX512_INLINE void flush() {
        const u64 c = static_cast<u64>(this->steps);
        for (int v = 0; v < V; ++v) {
            const Lanes hs = lanes(h[v]), ls = lanes(l[v]);
            for (int j = 0; j < 8; ++j) {
                const u64 m = hs.w[j] - c * kBits2p103;
                const i64 e = static_cast<i64>(ls.w[j] - c * kBits3p51);
                add_two_word(sh[8 * v + j], sl[8 * v + j], (static_cast<u128>(m) << 51) + static_cast<u128>(static_cast<__int128>(e)), M);
            }
        }
        clear();
    }
    ZP_AVX512_INLINE void finish(u64* out) {
        flush();
        for (int k = 0; k < kWidth; ++k) out[k] = reduce2(sh[k], sl[k], M.R);
    }
};

template <int V>
struct IfmaWideBlock : walk_ifma::Flushing<IfmaWideBlock<V>, V> {
    static constexpr i64 kWidth = 8 * V;
    static constexpr i64 kSteps = i64{1} << 10;
    // The seven partial products of a term go to sums of their own (each multiply-add waits only
    // for the one a term earlier): W0 = w0, W1 = w1[0] + w1[1] + w1[2], W2 likewise.
    struct Split {
        __m512i w0, w1[3], w2[3];
    };
    Split W[V];
    u64 sh[kWidth] = {}, sl[kWidth] = {};
    const Modulus& M;
    bool flushed = false;  // sh, sl in use: else the lanes are the whole sums

    ZP_AVX512_INLINE explicit IfmaWideBlock(const Modulus& m) : M(m) { clear(); }
    ZP_AVX512_INLINE void clear() {
        const __m512i z = _mm512_setzero_si512();
        for (int v = 0; v < V; ++v) W[v] = Split{z, {z, z, z}, {z, z, z}};
        this->steps = 0;
    }
    ZP_AVX512_IFMA_INLINE void step(i64 ai, const __m512i* bv) {
        const __m512i a = _mm512_set1_epi64(ai), ah = _mm512_srli_epi64(a, 52);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            Split& w = W[v];
            const __m512i b = bv[v], bh = _mm512_srli_epi64(b, 52);
            w.w0 = madd52lo(w.w0, a, b);
            w.w1[0] = madd52hi(w.w1[0], a, b);
            w.w1[1] = madd52lo(w.w1[1], a, bh);
            w.w1[2] = madd52lo(w.w1[2], ah, b);
            w.w2[0] = madd52hi(w.w2[0], a, bh);
            w.w2[1] = madd52hi(w.w2[1], ah, b);
            w.w2[2] = madd52lo(w.w2[2], ah, bh);
        }
    }
    ZP_AVX512_IFMA_INLINE void step2(i64 a0, const __m512i* b0, i64 a1, const __m512i* b1) {
        step(a0, b0);
        step(a1, b1);
    }
    // The limb sums of simd/avx512/sum_ifma.hpp (ifma_wide_add), by weight. After the carries a
    // lane is W2*2^104 + W1*2^52 + W0 with W0, W1 < 2^52 and W2 < 2^34: the part W2*2^40 +
    // W1 / 2^12 + carry at weight 2^64 is below 2^75, reduced by the reciprocal (its top word is
    // below p), then the low word joins it.
    ZP_AVX512_INLINE WideLanes carried(int v) const {
        const Split& w = W[v];
        return wide_carry(WideLanes{w.w0, _mm512_add_epi64(_mm512_add_epi64(w.w1[0], w.w1[1]), w.w1[2]),
                                    _mm512_add_epi64(_mm512_add_epi64(w.w2[0], w.w2[1]), w.w2[2])});
    }
    ZP_AVX512_INLINE void flush() {
        flushed = true;
        for (int v = 0; v < V; ++v) {
            const WideLanes c = carried(v);
            const Lanes w0 = lanes(c.w0), w1 = lanes(c.w1), w2 = lanes(c.w2);
            for (int j = 0; j < 8; ++j) {
                const int k = 8 * v + j;
                const u128 low = static_cast<u128>(sl[k]) + w0.w[j] + (static_cast<u128>(w1.w[j]) << 52);
                const u128 high = static_cast<u128>(sh[k]) + (static_cast<u128>(w2.w[j]) << 40) + (low >> 64);
                sh[k] = reduce2(static_cast<u64>(high >> 64), static_cast<u64>(high), M.R);
                sl[k] = static_cast<u64>(low);
            }
        }
        clear();
    }
    // Lanes that hold the whole sums (no flush yet): W2*(2^104 mod p) + W1*2^52 + W0, below
    // 2^97 + 2^104 + 2^52 < 2^105 (its top word below p > 2^50), reduced once.
    ZP_AVX512_INLINE void finish(u64* out) {
        if (!flushed && !unfolded_scheme(M.p)) {
            const u64 c104 = reduce2(u64{1} << 40, 0, M.R);
            for (int v = 0; v < V; ++v) {
                const WideLanes c = carried(v);
                const Lanes w0 = lanes(c.w0), w1 = lanes(c.w1), w2 = lanes(c.w2);
                for (int j = 0; j < 8; ++j) {
                    const u128 x = static_cast<u128>(w2.w[j]) * c104 + (static_cast<u128>(w1.w[j]) << 52) + w0.w[j];
                    out[8 * v + j] = reduce2(static_cast<u64>(x >> 64), static_cast<u64>(x), M.R);
                }
            }
            return;
        }
        flush();
        for (int k = 0; k < kWidth; ++k) out[k] = reduce2(sh[k], sl[k], M.R);
    }
};

template <int V>
struct LimbBlock {
    static constexpr i64 kWidth = 8 * V;
    LimbLanes L[V];
    __m512i low32;
    const Modulus& M;

    ZP_AVX512_INLINE explicit LimbBlock(const Modulus& m) : low32(bc(0xffffffff)), M(m) {
        const __m512i z = _mm512_setzero_si512();
        for (int v = 0; v < V; ++v) L[v] = LimbLanes{z, z, z, z};
    }
    ZP_AVX512_INLINE void full(const i64* A, const i64* B, i64 base, i64 i0, i64 i1) {
        for (i64 i = i0; i <= i1; ++i, --base) {
            const __m512i a = _mm512_set1_epi64(A[i]), ah = _mm512_srli_epi64(a, 32);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) add_limbs(L[v], a, ah, load(B + base + 8 * v), low32);
        }
    }
    ZP_AVX512_INLINE void edge(const i64* B, i64 base, i64 lowest, i64 dB, i64 ai) {
        const __m512i a = _mm512_set1_epi64(ai), ah = _mm512_srli_epi64(a, 32);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) add_limbs(L[v], a, ah, load_b_inside(B, base + 8 * v, lowest, dB), low32);
    }
    ZP_AVX512_INLINE void row(const i64* a, const i64* T, i64 len) {
        for (i64 c = 0; c < len; ++c, T += kWidth) {
            const __m512i x = _mm512_set1_epi64(a[c]), xh = _mm512_srli_epi64(x, 32);
#pragma GCC unroll 4
            for (int v = 0; v < V; ++v) add_limbs(L[v], x, xh, load(T + 8 * v), low32);
        }
    }
    // Lane sums below 2^64 (fewer than 2^31 terms): the exact sum A3*2^96 + A2*2^64 + A1*2^32 + A0
    // of each coefficient, reduced modulo p.
    ZP_AVX512_INLINE void finish(u64* out) const {
        for (int v = 0; v < V; ++v) {
            const Lanes l0 = lanes(L[v].a0), l1 = lanes(L[v].a1), l2 = lanes(L[v].a2), l3 = lanes(L[v].a3);
            for (int j = 0; j < 8; ++j) {
                const u128 lo = l0.w[j] + (static_cast<u128>(l1.w[j]) << 32);
                const u128 hi = l2.w[j] + (static_cast<u128>(l3.w[j]) << 32) + (lo >> 64);  // below 2^97
                const u64 h1 = static_cast<u64>(hi >> 64);
                const u64 h = reduce2(h1 >= M.p ? reduce2(0, h1, M.R) : h1, static_cast<u64>(hi), M.R);
                out[8 * v + j] = reduce2(h, static_cast<u64>(lo), M.R);
            }
        }
    }
};

template <int V, bool kCross = false>
ZP_AVX512 inline void word_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    WordBlock<V> blk(WordAcc::scale(M.p));
    walk::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out, M);
}

template <int V, bool kCross = false>
ZP_AVX512_IFMA inline void ifma_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    IfmaBlock<V> blk(M);
    walk_ifma::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

template <int V, bool kCross = false>
ZP_AVX512 inline void fma_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    FmaBlock<V> blk(M);
    walk::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

template <int V, bool kCross = false>
ZP_AVX512_IFMA inline void ifma_wide_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                                                   const Modulus& M) {
    IfmaWideBlock<V> blk(M);
    walk_ifma::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

template <int V, bool kCross = false>
ZP_AVX512 inline void limb_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    LimbBlock<V> blk(M);
    walk::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

// The lane schemes of a block, by prime class and the IFMA flag.
enum class BlockKind { kWord, kIfma, kFma, kIfmaWide, kLimbs };
inline BlockKind block_kind(const Modulus& M, bool ifma) {
    if (word_scheme(M)) return BlockKind::kWord;
    if (unfolded_scheme(M)) return ifma ? BlockKind::kIfma : BlockKind::kFma;
    return ifma ? BlockKind::kIfmaWide : BlockKind::kLimbs;
}

// Coefficients k0..k0+15 of A*B (the cross sums for kCross) by the lanes of `kind`, as two blocks
// of eight lanes (V = 1): their term ranges are shorter at the ends of a product, and on Zen 4 up
// to 256 terms they measured as fast as or faster than one block of sixteen; the word lanes take
// one block of sixteen from kWideWordTerms terms on (each broadcast serving both vectors).
template <int V, bool kCross>
inline void product_block_v(BlockKind kind, const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                            const Modulus& M) {
    switch (kind) {
        case BlockKind::kWord: return word_product_block<V, kCross>(A, B, dA, dB, k0, out, M);
        case BlockKind::kIfma: return ifma_product_block<V, kCross>(A, B, dA, dB, k0, out, M);
        case BlockKind::kFma: return fma_product_block<V, kCross>(A, B, dA, dB, k0, out, M);
        case BlockKind::kIfmaWide: return ifma_wide_product_block<V, kCross>(A, B, dA, dB, k0, out, M);
        case BlockKind::kLimbs: return limb_product_block<V, kCross>(A, B, dA, dB, k0, out, M);
    }
}
inline constexpr i64 kWideWordTerms = 256;
template <bool kCross = false>
inline void product_block16(BlockKind kind, const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                            const Modulus& M) {
    if (kind == BlockKind::kWord && (dA < dB ? dA : dB) + 1 >= kWideWordTerms)
        return word_product_block<2, kCross>(A, B, dA, dB, k0, out, M);
    product_block_v<1, kCross>(kind, A, B, dA, dB, k0, out, M);
    product_block_v<1, kCross>(kind, A, B, dA, dB, k0 + 8, out + 8, M);
}

// One row against W interleaved vectors: out[j] = sum a[c]*T[c*W + j] mod p, c = 0..len-1, for
// residues (W = 8V, len < 2^31), as simd/avx2/blocks.hpp's row_block.
template <class Block>
ZP_AVX512_INLINE void row_with(Block blk, const i64* a, const i64* T, i64 len, u64* out) {
    blk.row(a, T, len);
    blk.finish(out);
}
template <class Block>
ZP_AVX512_IFMA_INLINE void row_with_ifma(Block blk, const i64* a, const i64* T, i64 len, u64* out) {
    blk.row(a, T, len);
    blk.finish(out);
}
template <int V>
ZP_AVX512 inline void word_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    WordBlock<V> blk(WordAcc::scale(M.p));
    blk.row(a, T, len);
    blk.finish(out, M);
}
template <int V>
ZP_AVX512_IFMA inline void ifma_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    row_with_ifma(IfmaBlock<V>(M), a, T, len, out);
}
template <int V>
ZP_AVX512 inline void fma_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    row_with(FmaBlock<V>(M), a, T, len, out);
}
template <int V>
ZP_AVX512_IFMA inline void ifma_wide_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    row_with_ifma(IfmaWideBlock<V>(M), a, T, len, out);
}
template <int V>
ZP_AVX512 inline void limb_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    row_with(LimbBlock<V>(M), a, T, len, out);
}
template <int V>
inline void row_block(BlockKind kind, const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    switch (kind) {
        case BlockKind::kWord: return word_row_block<V>(a, T, len, out, M);
        case BlockKind::kIfma: return ifma_row_block<V>(a, T, len, out, M);
        case BlockKind::kFma: return fma_row_block<V>(a, T, len, out, M);
        case BlockKind::kIfmaWide: return ifma_wide_row_block<V>(a, T, len, out, M);
        case BlockKind::kLimbs: return limb_row_block<V>(a, T, len, out, M);
    }
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
