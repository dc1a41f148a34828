// The vector layer at eight lanes: AVX-512 (F/VL/DQ/BW), 512-bit vectors of eight doubles (vd)
// or eight 64-bit words (vi), namespace zp::avx512, or zp::avx512_emulated on the exact
// emulation of simd/avx512/lanes.hpp (ZP_AVX512_EMULATED defined before including it). The
// operations and their contracts are those of simd/vec/README.md, the names of simd/vec/avx2.hpp;
// what only this width has (opmasks, the 52-bit multiply-adds, 64-bit low products and unsigned
// minima) is in simd/avx512/lanes.hpp and below under its own names.
//
// Kernel texts included next are compiled at eight lanes (set at every inclusion).
#undef ZP_VEC_NS
#undef ZP_VEC
#undef ZP_VEC_INLINE
#undef ZP_VEC_LAMBDA
#undef ZP_VEC_LANES
#define ZP_VEC_NS ZP_AVX512_NS
#define ZP_VEC ZP_AVX512
#define ZP_VEC_INLINE ZP_AVX512_INLINE
#define ZP_VEC_LAMBDA ZP_AVX512_LAMBDA
#define ZP_VEC_LANES 8

#include "simd/avx512/lanes.hpp"

// Once for each way, as simd/avx512/lanes.hpp.
#if defined(ZP_AVX512_EMULATED) ? !defined(ZP_VEC_AVX512_LAYER_EMULATED) : !defined(ZP_VEC_AVX512_LAYER_NATIVE)
#if defined(ZP_AVX512_EMULATED)
#define ZP_VEC_AVX512_LAYER_EMULATED
#else
#define ZP_VEC_AVX512_LAYER_NATIVE
#endif

#if ZP_X86_VECTOR

namespace zp::ZP_AVX512_NS {

using vd = __m512d;
using vi = __m512i;
inline constexpr int kLanes = 8;

// ---- words ------------------------------------------------------------------------------------

ZP_AVX512_INLINE vi zero_words() { return _mm512_setzero_si512(); }
ZP_AVX512_INLINE void store(i64* q, vi v) { _mm512_storeu_si512(q, v); }
// Lanes [0, r) of q, zeros above, 0 <= r < 8; the masked-off lanes are never read or written.
ZP_AVX512_INLINE vi load_part(const i64* q, i64 r) { return maskz_load(low_lanes(r), q); }
ZP_AVX512_INLINE void store_part(i64* q, i64 r, vi v) { mask_store(q, low_lanes(r), v); }
ZP_AVX512_INLINE vi add64(vi a, vi b) { return _mm512_add_epi64(a, b); }
ZP_AVX512_INLINE vi sub64(vi a, vi b) { return _mm512_sub_epi64(a, b); }
ZP_AVX512_INLINE vi and_bits(vi a, vi b) { return _mm512_and_si512(a, b); }
ZP_AVX512_INLINE vi or_bits(vi a, vi b) { return _mm512_or_si512(a, b); }
ZP_AVX512_INLINE vi xor_bits(vi a, vi b) { return _mm512_xor_si512(a, b); }
ZP_AVX512_INLINE vi srl64(vi a, int n) { return _mm512_srli_epi64(a, static_cast<unsigned>(n)); }
ZP_AVX512_INLINE vi sll64(vi a, int n) { return _mm512_slli_epi64(a, static_cast<unsigned>(n)); }
ZP_AVX512_INLINE vi mul32(vi a, vi b) { return _mm512_mul_epu32(a, b); }
// The low word of x*m, one 64-bit product (m_hi unused: the four-lane form needs it).
ZP_AVX512_INLINE vi mul_low(vi x, vi m, vi) { return _mm512_mullo_epi64(x, m); }
// r - p where r >= p, else r (r < 2p <= 2^64 - 2): the unsigned minimum of r and r - p.
ZP_AVX512_INLINE vi correct(vi r, vi p) { return _mm512_min_epu64(r, _mm512_sub_epi64(r, p)); }
ZP_AVX512_INLINE vi correct_small(vi r, vi p) { return correct(r, p); }
ZP_AVX512_INLINE vi add_where_negative(vi d, vi p) { return _mm512_mask_add_epi64(d, _mm512_movepi64_mask(d), d, p); }
ZP_AVX512_INLINE vi load_range(const i64* q, i64 first, i64 end) {
    first = first < 0 ? 0 : first > 8 ? 8 : first;
    end = end < 0 ? 0 : end > 8 ? 8 : end;
    return maskz_load(static_cast<mask8>(end > first ? ((1u << end) - 1) & ~((1u << first) - 1) : 0), q);
}
struct LaneSums2 {
    u64 a, b;
};
ZP_AVX512_INLINE LaneSums2 sum_lanes2(vi a, vi b) {
    const Lanes la = lanes(a), lb = lanes(b);
    LaneSums2 s{0, 0};
    for (int j = 0; j < 8; ++j) s.a += la.w[j], s.b += lb.w[j];
    return s;
}
ZP_AVX512_INLINE Lanes sum_lanes4(vi a0, vi a1, vi a2, vi a3) {
    const Lanes l0 = lanes(a0), l1 = lanes(a1), l2 = lanes(a2), l3 = lanes(a3);
    Lanes s{};
    for (int j = 0; j < 8; ++j) s.w[0] += l0.w[j], s.w[1] += l1.w[j], s.w[2] += l2.w[j], s.w[3] += l3.w[j];
    return s;
}

// Whether every word seen lies below p (unsigned): the running unsigned maximum.
struct RangeWatch {
    vi p, top;
    ZP_AVX512_INLINE explicit RangeWatch(u64 q) : p(bc(q)), top(_mm512_setzero_si512()) {}
    ZP_AVX512_INLINE void see(vi x) { top = _mm512_max_epu64(top, x); }
    ZP_AVX512_INLINE bool all_below() const { return _mm512_cmpge_epu64_mask(top, p) == 0; }
};

// ---- doubles ----------------------------------------------------------------------------------

ZP_AVX512_INLINE vd ld(const double* f) { return _mm512_loadu_pd(f); }
ZP_AVX512_INLINE void st(double* f, vd v) { _mm512_storeu_pd(f, v); }
ZP_AVX512_INLINE vd ldu(const double* f) { return _mm512_loadu_pd(f); }
ZP_AVX512_INLINE void stu(double* f, vd v) { _mm512_storeu_pd(f, v); }
ZP_AVX512_INLINE vd ld_part(const double* f, i64 r) { return maskz_load_pd(low_lanes(r), f); }
ZP_AVX512_INLINE void st_part(double* f, i64 r, vd v) { mask_store_pd(f, low_lanes(r), v); }
ZP_AVX512_INLINE vd bcd(double x) { return _mm512_set1_pd(x); }
ZP_AVX512_INLINE vd zero_pd() { return _mm512_setzero_pd(); }
ZP_AVX512_INLINE double first_lane(vd v) { return _mm_cvtsd_f64(_mm512_castpd512_pd128(v)); }
ZP_AVX512_INLINE vd as_doubles(vi v) { return _mm512_castsi512_pd(v); }
ZP_AVX512_INLINE vi as_words(vd v) { return _mm512_castpd_si512(v); }

ZP_AVX512_INLINE vd add(vd a, vd b) { return _mm512_add_pd(a, b); }
ZP_AVX512_INLINE vd sub(vd a, vd b) { return _mm512_sub_pd(a, b); }
ZP_AVX512_INLINE vd mul(vd a, vd b) { return _mm512_mul_pd(a, b); }
// fmadd, fmsub, fnmadd and round_nearest: simd/avx512/lanes.hpp.
// a where a >= 0, else b, for integers a < b (never -0) of which one is not negative: the
// unsigned minimum of the bit patterns (a non-negative double orders as its pattern, a negative
// one has the sign bit set and lies above every non-negative pattern).
ZP_AVX512_INLINE vd nonneg_or(vd a, vd b) {
    return _mm512_castsi512_pd(_mm512_min_epu64(_mm512_castpd_si512(b), _mm512_castpd_si512(a)));
}
ZP_AVX512_INLINE vd add_where_negative(vd r, vd p) {
    return _mm512_mask_add_pd(r, _mm512_cmplt_pd_mask(r, _mm512_setzero_pd()), r, p);
}

// ---- shuffles of the transforms ---------------------------------------------------------------

ZP_AVX512_INLINE vd repeat4(const double* f) { return _mm512_setr_pd(f[0], f[1], f[2], f[3], f[0], f[1], f[2], f[3]); }
ZP_AVX512_INLINE vd repeat2(const double* f) { return _mm512_setr_pd(f[0], f[1], f[0], f[1], f[0], f[1], f[0], f[1]); }
ZP_AVX512_INLINE vd zip_even(vd a, vd b) { return _mm512_unpacklo_pd(a, b); }
ZP_AVX512_INLINE vd zip_odd(vd a, vd b) { return _mm512_unpackhi_pd(a, b); }
ZP_AVX512_INLINE void transpose4(vd a, vd b, vd& x, vd& y) {
    x = _mm512_shuffle_f64x2(a, b, 0x44), y = _mm512_shuffle_f64x2(a, b, 0xEE);
}
ZP_AVX512_INLINE void transpose2(vd a, vd b, vd& x, vd& y) {
    x = _mm512_shuffle_f64x2(a, b, 0x88), y = _mm512_shuffle_f64x2(a, b, 0xDD);
}
ZP_AVX512_INLINE void untranspose2(vd x, vd y, vd& a, vd& b) {
    a = _mm512_permutex2var_pd(x, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), y);
    b = _mm512_permutex2var_pd(x, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), y);
}
ZP_AVX512_INLINE vd even_lanes(vd lo, vd hi) {
    return _mm512_permutex2var_pd(lo, _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14), hi);
}

#include "simd/vec/derived.inc"

}  // namespace zp::ZP_AVX512_NS

#endif  // ZP_X86_VECTOR
#endif  // once for each way
