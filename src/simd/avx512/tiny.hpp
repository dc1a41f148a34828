// AVX-512 products of two factors of at most 16 coefficients (the tiny shapes of
// poly/short_product.hpp), eight coefficients per vector. The factors come as local words
// (canonical residues, read before C is written, so C may be either factor); b is copied into a
// zero-padded local window, so every term of every vector is a plain load (no masks, no edges):
// vector v (coefficients 8v..8v+7) takes a[i] broadcast times w[16+8v-i..23+8v-i] for
// i = max(0, 8v-nb+1)..min(na-1, 8v+7), all inside w[9..47]. The last vector is stored masked.
// Lanes and bounds, by prime class (at most 16 terms per coefficient):
//   p <= 2^31 - 1: word lanes with carry steps (simd/avx512/sums.hpp), two sets;
//   p <= 2^50 - 1 (IFMA): low and high 52-bit halves, L < 2^56 and H < 2^52, two sets, reduced in
//     the lanes (reduce_ifma_lanes);
//   p < 2^63 (IFMA): 52-bit limb pairs (ifma_wide_add), two sets; after wide_carry the sets sum
//     to W0, W1 < 2^53 and W2 < 2^28, and each coefficient W2*(2^104 mod p) + W1*2^52 + W0 <
//     2^91 + 2^105 + 2^53 < 2^106 (top word below 2^42 < p) is reduced by the reciprocal.
// Every result is the exact residue, so it equals the scalar kernels' to the bit.
#pragma once

#include "field/reciprocal.hpp"
#include "simd/avx512/lanes.hpp"
#include "simd/avx512/sum_ifma.hpp"
#include "simd/avx512/sums.hpp"
#include "simd/vec/avx512.hpp"

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

// b[0..nb-1] at w[16..], zeros around (48 words).
ZP_AVX512_INLINE void tiny_window(const u64* b, i64 nb, u64* w) {
    for (int j = 0; j < 6; ++j) store(reinterpret_cast<i64*>(w + 8 * j), zero_words());
    for (i64 t = 0; t < nb; ++t) w[16 + t] = b[t];
}
ZP_AVX512_INLINE vi load_words(const u64* q) { return load(reinterpret_cast<const i64*>(q)); }

// The term range of vector v.
ZP_AVX512_INLINE i64 tiny_lo(i64 v, i64 nb) { return 8 * v - nb + 1 > 0 ? 8 * v - nb + 1 : 0; }
ZP_AVX512_INLINE i64 tiny_hi(i64 v, i64 na) { return 8 * v + 7 < na - 1 ? 8 * v + 7 : na - 1; }

ZP_AVX512_INLINE void tiny_store(i64* C, i64 v, i64 n, vi r) {
    if (8 * v + 8 <= n) store(C + 8 * v, r);
    else store_part(C + 8 * v, n - 8 * v, r);
}

// C[0..na+nb-2] = a*b for p <= 2^31 - 1, 1 <= na, nb <= 16.
ZP_AVX512 inline void tiny_product_word(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p, const Reciprocal& R) {
    alignas(64) u64 w[48];
    tiny_window(b, nb, w);
    const i64 n = na + nb - 1;
    // 2^64 mod p and 2^32 mod p (or p where they are 0, p = 2) from m = floor((2^64 - 1)/p):
    // 2^64 - 1 - m*p in [0, p) plus 1, and 2^32 - floor(m/2^32)*p (floor(m/2^32) = floor(2^32/p),
    // one less for p = 2), without two reductions by the reciprocal.
    const u64 m = detail::word_reciprocal(R);
    const vi R64 = bc(~(m * p) + 1), c32 = bc((u64{1} << 32) - (m >> 32) * p), vP = bc(p << 32);
    for (i64 v = 0; 8 * v < n; ++v) {
        const i64 hi = tiny_hi(v, na);
        const u64* y = w + 16 + 8 * v;
        const auto group = [&](i64 i) ZP_AVX512_LAMBDA {  // terms i..i+3
            const vi m0 = mul32(bc(a[i]), load_words(y - i));
            const vi m1 = mul32(bc(a[i + 1]), load_words(y - i - 1));
            const vi m2 = mul32(bc(a[i + 2]), load_words(y - i - 2));
            const vi m3 = mul32(bc(a[i + 3]), load_words(y - i - 3));
            return add64(add64(m0, m1), add64(m2, m3));
        };
        vi s0 = zero_words(), s1 = s0;
        i64 i = tiny_lo(v, nb);
        for (; i + 7 <= hi; i += 8) {
            s0 = add_carry(s0, group(i), R64);
            s1 = add_carry(s1, group(i + 4), R64);
        }
        if (i + 3 <= hi) s0 = add_carry(s0, group(i), R64), i += 4;
        vi t = zero_words();  // the last up to three terms
        for (; i <= hi; ++i) t = add64(t, mul32(bc(a[i]), load_words(y - i)));
        s1 = add_carry(s1, t, R64);
        tiny_store(C, v, n, reduce_carry_words(s0, s1, c32, vP, p));
    }
}

// The same for 2^31 < p <= 2^50 - 1 (odd).
ZP_AVX512_IFMA inline void tiny_product_ifma(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p, const Reciprocal& R) {
    alignas(64) u64 w[48];
    tiny_window(b, nb, w);
    const i64 n = na + nb - 1;
    const Mont52 K = mont52(p, R);
    for (i64 v = 0; 8 * v < n; ++v) {
        const i64 hi = tiny_hi(v, na);
        const u64* y = w + 16 + 8 * v;
        const vi z = zero_words();
        vi l0 = z, h0 = z, l1 = z, h1 = z;
        i64 i = tiny_lo(v, nb);
        for (; i + 1 <= hi; i += 2) {
            ifma_add(l0, h0, bc(a[i]), load_words(y - i));
            ifma_add(l1, h1, bc(a[i + 1]), load_words(y - i - 1));
        }
        if (i <= hi) ifma_add(l0, h0, bc(a[i]), load_words(y - i));
        tiny_store(C, v, n, reduce_ifma_lanes(add64(l0, l1), add64(h0, h1), K));
    }
}

// The same for 2^50 < p < 2^63.
ZP_AVX512_IFMA inline void tiny_product_wide(const u64* a, const u64* b, i64 na, i64 nb, i64* C, u64 p, const Reciprocal& R) {
    alignas(64) u64 w[48];
    tiny_window(b, nb, w);
    const i64 n = na + nb - 1;
    const u64 c104 = reduce2(u64{1} << 40, 0, R);
    (void)p;
    for (i64 v = 0; 8 * v < n; ++v) {
        const i64 hi = tiny_hi(v, na);
        const u64* y = w + 16 + 8 * v;
        const vi z = zero_words();
        WideLanes W0{z, z, z}, W1{z, z, z};
        i64 i = tiny_lo(v, nb);
        for (; i + 1 <= hi; i += 2) {
            ifma_wide_add(W0, bc(a[i]), load_words(y - i));
            ifma_wide_add(W1, bc(a[i + 1]), load_words(y - i - 1));
        }
        if (i <= hi) ifma_wide_add(W0, bc(a[i]), load_words(y - i));
        W0 = wide_carry(W0);
        W1 = wide_carry(W1);
        const Lanes x0 = lanes(add64(W0.w0, W1.w0)), x1 = lanes(add64(W0.w1, W1.w1)),
                    x2 = lanes(add64(W0.w2, W1.w2));
        const i64 m = n - 8 * v < 8 ? n - 8 * v : 8;
        for (i64 j = 0; j < m; ++j) {
            const u128 x = static_cast<u128>(x2.w[j]) * c104 + (static_cast<u128>(x1.w[j]) << 52) + x0.w[j];
            C[8 * v + j] = static_cast<i64>(reduce2(static_cast<u64>(x >> 64), static_cast<u64>(x), R));
        }
    }
}

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
