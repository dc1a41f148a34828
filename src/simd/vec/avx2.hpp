// The vector layer at four lanes: AVX2 and FMA, 256-bit vectors of four doubles (vd) or four
// 64-bit words (vi), namespace zp::avx2. The operations and their contracts are those listed in
// simd/vec/README.md; simd/vec/avx512.hpp gives the same names at eight lanes. Kernel texts
// written on the layer (simd/vec/*.inc) are included once per width after the layer's header,
// which selects its width for them (the ZP_VEC_* macros below, set at every inclusion).
//
// Kernel texts included next are compiled at four lanes.
#undef ZP_VEC_NS
#undef ZP_VEC
#undef ZP_VEC_INLINE
#undef ZP_VEC_LAMBDA
#undef ZP_VEC_LANES
#define ZP_VEC_NS avx2
#define ZP_VEC ZP_AVX2
#define ZP_VEC_INLINE ZP_AVX2_INLINE
#define ZP_VEC_LAMBDA ZP_AVX2_LAMBDA
#define ZP_VEC_LANES 4

#ifndef ZP_VEC_AVX2_LAYER
#define ZP_VEC_AVX2_LAYER

#include "simd/avx2/lanes.hpp"

#if ZP_X86_VECTOR

namespace zp::avx2 {

using vd = __m256d;
using vi = __m256i;
inline constexpr int kLanes = 4;

// The rounding mode of the SSE/AVX unit is to nearest (MXCSR rounding-control bits clear).
inline bool rounding_to_nearest() { return (_mm_getcsr() & 0x6000u) == 0; }

// ---- words ------------------------------------------------------------------------------------

ZP_AVX2_INLINE vi zero_words() { return _mm256_setzero_si256(); }
ZP_AVX2_INLINE void store(i64* q, vi v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), v); }
// Lanes [0, r) of q, zeros above, 0 <= r < 4; the masked-off lanes are never read or written.
ZP_AVX2_INLINE vi load_part(const i64* q, i64 r) {
    return maskload_lanes(q, load(kMaskTable + 8 - r), 0, r);
}
ZP_AVX2_INLINE void store_part(i64* q, i64 r, vi v) {
    maskstore_lanes(q, load(kMaskTable + 8 - r), 0, r, v);
}
ZP_AVX2_INLINE vi add64(vi a, vi b) { return _mm256_add_epi64(a, b); }
ZP_AVX2_INLINE vi sub64(vi a, vi b) { return _mm256_sub_epi64(a, b); }
ZP_AVX2_INLINE vi and_bits(vi a, vi b) { return _mm256_and_si256(a, b); }
ZP_AVX2_INLINE vi or_bits(vi a, vi b) { return _mm256_or_si256(a, b); }
ZP_AVX2_INLINE vi xor_bits(vi a, vi b) { return _mm256_xor_si256(a, b); }
ZP_AVX2_INLINE vi srl64(vi a, int n) { return _mm256_srli_epi64(a, n); }
ZP_AVX2_INLINE vi sll64(vi a, int n) { return _mm256_slli_epi64(a, n); }
// The 64-bit products of the low 32-bit halves of each lane.
ZP_AVX2_INLINE vi mul32(vi a, vi b) { return _mm256_mul_epu32(a, b); }
// The low word of x*m (m_hi: the high halves of m), from three 32x32-bit products.
ZP_AVX2_INLINE vi mul_low(vi x, vi m, vi m_hi) {
    const vi cross = _mm256_add_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), m), _mm256_mul_epu32(x, m_hi));
    return _mm256_add_epi64(_mm256_mul_epu32(x, m), _mm256_slli_epi64(cross, 32));
}
// r - p where r >= p, else r: any p < 2^63 and r < 2p (r - p has its top bit set exactly when
// r < p, and the sign selects).
ZP_AVX2_INLINE vi correct(vi r, vi p) {
    const __m256d t = _mm256_castsi256_pd(_mm256_sub_epi64(r, p));
    return _mm256_castpd_si256(_mm256_blendv_pd(t, _mm256_castsi256_pd(r), t));
}
// The same for r < 2p < 2^32 (a 32-bit unsigned minimum: r - p wraps above r when r < p).
ZP_AVX2_INLINE vi correct_small(vi r, vi p) { return _mm256_min_epu32(r, _mm256_sub_epi64(r, p)); }
// d + p where d < 0 as a signed word, else d (any d).
ZP_AVX2_INLINE vi add_where_negative(vi d, vi p) {
    return _mm256_add_epi64(d, _mm256_and_si256(_mm256_cmpgt_epi64(_mm256_setzero_si256(), d), p));
}
// Lanes [first, end) of q, zeros elsewhere (first, end any: clamped to the vector); the
// masked-off lanes are never read.
ZP_AVX2_INLINE vi load_range(const i64* q, i64 first, i64 end) {
    return maskload_lanes(q, lane_range(first, end), first, end);
}
// The wrapping sums of the lanes of a and of b; of a0..a3 (in the first four words).
struct LaneSums2 {
    u64 a, b;
};
ZP_AVX2_INLINE LaneSums2 sum_lanes2(vi a, vi b) {
    const vi ab = _mm256_add_epi64(_mm256_unpacklo_epi64(a, b), _mm256_unpackhi_epi64(a, b));
    const __m128i both = _mm_add_epi64(_mm256_castsi256_si128(ab), _mm256_extracti128_si256(ab, 1));
    return LaneSums2{static_cast<u64>(_mm_cvtsi128_si64(both)), static_cast<u64>(_mm_extract_epi64(both, 1))};
}
ZP_AVX2_INLINE Lanes sum_lanes4(vi a0, vi a1, vi a2, vi a3) {
    const vi u = _mm256_add_epi64(_mm256_unpacklo_epi64(a0, a1), _mm256_unpackhi_epi64(a0, a1));
    const vi v = _mm256_add_epi64(_mm256_unpacklo_epi64(a2, a3), _mm256_unpackhi_epi64(a2, a3));
    return lanes(_mm256_add_epi64(_mm256_permute2x128_si256(u, v, 0x20), _mm256_permute2x128_si256(u, v, 0x31)));
}

// Whether every word seen lies below p (unsigned): four signed comparisons with p - 1 and zero.
struct RangeWatch {
    vi top, bad;
    ZP_AVX2_INLINE explicit RangeWatch(u64 p) : top(bc(p - 1)), bad(_mm256_setzero_si256()) {}
    ZP_AVX2_INLINE void see(vi x) {
        const vi z = _mm256_setzero_si256();
        bad = _mm256_or_si256(bad, _mm256_or_si256(_mm256_cmpgt_epi64(x, top), _mm256_cmpgt_epi64(z, x)));
    }
    ZP_AVX2_INLINE bool all_below() const { return _mm256_testz_si256(bad, bad) != 0; }
};

// ---- doubles ----------------------------------------------------------------------------------

// A whole vector at f, aligned to the vector (the transforms' buffers); ldu/stu at any address.
ZP_AVX2_INLINE vd ld(const double* f) { return _mm256_load_pd(f); }
ZP_AVX2_INLINE void st(double* f, vd v) { _mm256_store_pd(f, v); }
ZP_AVX2_INLINE vd ldu(const double* f) { return _mm256_loadu_pd(f); }
ZP_AVX2_INLINE void stu(double* f, vd v) { _mm256_storeu_pd(f, v); }
ZP_AVX2_INLINE vd ld_part(const double* f, i64 r) { return _mm256_castsi256_pd(maskload_lanes(f, load(kMaskTable + 8 - r), 0, r)); }
ZP_AVX2_INLINE void st_part(double* f, i64 r, vd v) { maskstore_lanes(f, load(kMaskTable + 8 - r), 0, r, _mm256_castpd_si256(v)); }
ZP_AVX2_INLINE vd bcd(double x) { return _mm256_set1_pd(x); }
ZP_AVX2_INLINE vd zero_pd() { return _mm256_setzero_pd(); }
ZP_AVX2_INLINE double first_lane(vd v) { return _mm256_cvtsd_f64(v); }
ZP_AVX2_INLINE vd as_doubles(vi v) { return _mm256_castsi256_pd(v); }
ZP_AVX2_INLINE vi as_words(vd v) { return _mm256_castpd_si256(v); }

ZP_AVX2_INLINE vd add(vd a, vd b) { return _mm256_add_pd(a, b); }
ZP_AVX2_INLINE vd sub(vd a, vd b) { return _mm256_sub_pd(a, b); }
ZP_AVX2_INLINE vd mul(vd a, vd b) { return _mm256_mul_pd(a, b); }
// a*b + c, a*b - c, c - a*b, each rounded once.
ZP_AVX2_INLINE vd fmadd(vd a, vd b, vd c) { return _mm256_fmadd_pd(a, b, c); }
ZP_AVX2_INLINE vd fmsub(vd a, vd b, vd c) { return _mm256_fmsub_pd(a, b, c); }
ZP_AVX2_INLINE vd fnmadd(vd a, vd b, vd c) { return _mm256_fnmadd_pd(a, b, c); }
// To the nearest integer, ties to even, whatever the rounding direction in force.
ZP_AVX2_INLINE vd round_nearest(vd a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC); }
// a where a >= 0, else b; for integers a < b (never -0) of which one is not negative: the
// corrections v - c or v (a sign blend).
ZP_AVX2_INLINE vd nonneg_or(vd a, vd b) { return _mm256_blendv_pd(a, b, a); }
// r + p where r < 0, else r (-0 is not below 0).
ZP_AVX2_INLINE vd add_where_negative(vd r, vd p) {
    return _mm256_add_pd(r, _mm256_and_pd(_mm256_cmp_pd(r, _mm256_setzero_pd(), _CMP_LT_OQ), p));
}

// ---- shuffles of the transforms ---------------------------------------------------------------

// f[0..3] and f[0..1] repeated across the lanes.
ZP_AVX2_INLINE vd repeat4(const double* f) { return _mm256_load_pd(f); }
ZP_AVX2_INLINE vd repeat2(const double* f) { return _mm256_setr_pd(f[0], f[1], f[0], f[1]); }
// [a0 b0 a2 b2 ..] and [a1 b1 a3 b3 ..]: the 2x2 transposes of the lane pairs (self-inverse).
ZP_AVX2_INLINE vd zip_even(vd a, vd b) { return _mm256_unpacklo_pd(a, b); }
ZP_AVX2_INLINE vd zip_odd(vd a, vd b) { return _mm256_unpackhi_pd(a, b); }
// The blocks of k lanes of the concatenation a:b at even places to x, at odd places to y
// (transpose4 is self-inverse; untranspose2 undoes transpose2). At four lanes a block of four
// is the vector: transpose4 leaves a and b as they are.
ZP_AVX2_INLINE void transpose4(vd a, vd b, vd& x, vd& y) { x = a, y = b; }
ZP_AVX2_INLINE void transpose2(vd a, vd b, vd& x, vd& y) {
    x = _mm256_permute2f128_pd(a, b, 0x20), y = _mm256_permute2f128_pd(a, b, 0x31);
}
ZP_AVX2_INLINE void untranspose2(vd x, vd y, vd& a, vd& b) { transpose2(x, y, a, b); }
// The even lanes of the concatenation lo:hi.
ZP_AVX2_INLINE vd even_lanes(vd lo, vd hi) { return _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8); }

#include "simd/vec/derived.inc"

}  // namespace zp::avx2

#endif  // ZP_X86_VECTOR
#endif  // ZP_VEC_AVX2_LAYER
