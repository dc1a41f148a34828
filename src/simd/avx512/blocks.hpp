// Blocks of product coefficients on eight lanes (AVX-512, native or emulated): the text of
// simd/vec/blocks.inc on the operations of simd/vec/avx512.hpp (W = 8V, sixteen for the product and
// square routines), and the schemes this width alone has, on the same walks:
//   IfmaBlock (p <= 2^50 - 1, IFMA): low and high 52-bit halves of each product, below 2^52 and
//     2^48; a lane stays below 2^63 for 2^11 terms, so the lanes are flushed into a two-word sum
//     per coefficient (high word kept below p) every 2^11 terms.
//   IfmaWideBlock (any p < 2^63, IFMA): 52-bit limb pairs, W1 growing by less than 3*2^52 per
//     term: flushed every 2^10 terms into a folded state per coefficient.
// The word lanes are reduced in the lanes (reduce_negated_words). (Two sets of word lanes with
// four products per carry step, as the tiny products take them, measured within the noise of
// this machine at 129 to 383 coefficients and slower at 23 to 64.)
//
// Included once for each way, as simd/avx512/lanes.hpp.
#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_AVX512_BLOCKS_EMULATED) : !defined(ZP_AVX512_BLOCKS_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_AVX512_BLOCKS_EMULATED
#else
#define ZP_AVX512_BLOCKS_NATIVE
#endif

#include <algorithm>
#include <cstdint>

#include "field/accumulators.hpp"
#include "field/modulus.hpp"
#include "field/reciprocal.hpp"
#include "simd/avx512/sum_ifma.hpp"
#include "simd/avx512/sums.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// The residues of P - t of word lanes t in [0, P), P = WordAcc::scale(p), in the lanes.
ZP_AVX512_INLINE void reduce_word_lanes(vi t, u64* out, const Modulus& M) {
    store(reinterpret_cast<i64*>(out), reduce_negated_words(t, bc(static_cast<u64>(WordAcc::scale(M.p))), M.p));
}
// Split-product lanes are always flushed and reduced per coefficient here.
ZP_AVX512_INLINE bool finish_split_lanes(const vi*, const vi*, int, i64, const Modulus&, u64*) { return false; }

#include "simd/vec/blocks.inc"

// The block walks for the IFMA lanes.
namespace walk_ifma {
#define ZP_WALK ZP_AVX512_IFMA_INLINE
#include "simd/vec/block_walk.inc"
#undef ZP_WALK
}  // namespace walk_ifma

template <int V>
struct IfmaBlock : walk_ifma::Flushing<IfmaBlock<V>, V> {
    static constexpr i64 kWidth = 8 * V;
    static constexpr i64 kSteps = i64{1} << 11;  // terms per lane between flushes (both sets)
    vi lo[2][V], hi[2][V];                  // two sets of sums, alternate terms
    u64 sh[kWidth] = {}, sl[kWidth] = {};  // per coefficient: sh*2^64 + sl, sh < p
    const Modulus& M;
    bool flushed = false;  // sh, sl in use: else the lanes are the whole sums

    ZP_AVX512_INLINE explicit IfmaBlock(const Modulus& m) : M(m) { clear(); }
    ZP_AVX512_INLINE void clear() {
        for (int k = 0; k < 2; ++k)
            for (int v = 0; v < V; ++v) lo[k][v] = hi[k][v] = zero_words();
        this->steps = 0;
    }
    ZP_AVX512_IFMA_INLINE void step(i64 ai, const vi* bv) {
        const vi a = bc(static_cast<u64>(ai));
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) ifma_add(lo[0][v], hi[0][v], a, bv[v]);
    }
    ZP_AVX512_IFMA_INLINE void step2(i64 a0, const vi* b0, i64 a1, const vi* b1) {
        const vi x0 = bc(static_cast<u64>(a0)), x1 = bc(static_cast<u64>(a1));
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            ifma_add(lo[0][v], hi[0][v], x0, b0[v]);
            ifma_add(lo[1][v], hi[1][v], x1, b1[v]);
        }
    }
    // The two sets' sums: L, H below 2^63 (at most kSteps terms in all).
    ZP_AVX512_INLINE vi L(int v) const { return add64(lo[0][v], lo[1][v]); }
    ZP_AVX512_INLINE vi H(int v) const { return add64(hi[0][v], hi[1][v]); }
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
            for (int v = 0; v < V; ++v) store(reinterpret_cast<i64*>(out + 8 * v), reduce_ifma_lanes(L(v), H(v), K));
            return;
        }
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
        vi w0, w1[3], w2[3];
    };
    Split W[V];
    u64 sh[kWidth] = {}, sl[kWidth] = {};
    const Modulus& M;
    bool flushed = false;  // sh, sl in use: else the lanes are the whole sums

    ZP_AVX512_INLINE explicit IfmaWideBlock(const Modulus& m) : M(m) { clear(); }
    ZP_AVX512_INLINE void clear() {
        const vi z = zero_words();
        for (int v = 0; v < V; ++v) W[v] = Split{z, {z, z, z}, {z, z, z}};
        this->steps = 0;
    }
    ZP_AVX512_IFMA_INLINE void step(i64 ai, const vi* bv) {
        const vi a = bc(static_cast<u64>(ai)), ah = srl64(a, 52);
#pragma GCC unroll 4
        for (int v = 0; v < V; ++v) {
            Split& w = W[v];
            const vi b = bv[v], bh = srl64(b, 52);
            w.w0 = madd52lo(w.w0, a, b);
            w.w1[0] = madd52hi(w.w1[0], a, b);
            w.w1[1] = madd52lo(w.w1[1], a, bh);
            w.w1[2] = madd52lo(w.w1[2], ah, b);
            w.w2[0] = madd52hi(w.w2[0], a, bh);
            w.w2[1] = madd52hi(w.w2[1], ah, b);
            w.w2[2] = madd52lo(w.w2[2], ah, bh);
        }
    }
    ZP_AVX512_IFMA_INLINE void step2(i64 a0, const vi* b0, i64 a1, const vi* b1) {
        step(a0, b0);
        step(a1, b1);
    }
    // The limb sums of simd/avx512/sum_ifma.hpp (ifma_wide_add), by weight. After the carries a
    // lane is W2*2^104 + W1*2^52 + W0 with W0, W1 < 2^52 and W2 < 2^34: the part W2*2^40 +
    // W1 / 2^12 + carry at weight 2^64 is below 2^75, reduced by the reciprocal (its top word is
    // below p), then the low word joins it.
    ZP_AVX512_INLINE WideLanes carried(int v) const {
        const Split& w = W[v];
        return wide_carry(WideLanes{w.w0, add64(add64(w.w1[0], w.w1[1]), w.w1[2]),
                                    add64(add64(w.w2[0], w.w2[1]), w.w2[2])});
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

template <int V, bool kCross = false>
ZP_AVX512_IFMA inline void ifma_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out, const Modulus& M) {
    IfmaBlock<V> blk(M);
    walk_ifma::product_block<kCross>(blk, A, B, dA, dB, k0);
    blk.finish(out);
}

template <int V, bool kCross = false>
ZP_AVX512_IFMA inline void ifma_wide_product_block(const i64* A, const i64* B, i64 dA, i64 dB, i64 k0, u64* out,
                                                   const Modulus& M) {
    IfmaWideBlock<V> blk(M);
    walk_ifma::product_block<kCross>(blk, A, B, dA, dB, k0);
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

// One row against 8V interleaved vectors (see word_row_block), by the lanes of `kind`.
template <int V>
ZP_AVX512_IFMA inline void ifma_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    IfmaBlock<V> blk(M);
    blk.row(a, T, len);
    blk.finish(out);
}
template <int V>
ZP_AVX512_IFMA inline void ifma_wide_row_block(const i64* a, const i64* T, i64 len, u64* out, const Modulus& M) {
    IfmaWideBlock<V> blk(M);
    blk.row(a, T, len);
    blk.finish(out);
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
#endif  // once for each way
