// The peers' polynomial types filled from our coefficient vectors, for the side-by-side
// benchmarks: FLINT's nmod_poly and NTL's zz_pX (each where the build found the library).
#pragma once

#include <benchmark/benchmark.h>

#include "peer_operands.hpp"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/nmod_poly.h>
#endif
#ifdef ZPOLY_BENCH_NTL
#include <NTL/lzz_pX.h>
#endif

namespace zpbench {

#ifdef ZPOLY_BENCH_FLINT
// An nmod_poly modulo p holding c (trailing zeros dropped), released with the object.
struct FlintPoly {
    nmod_poly_t v;
    explicit FlintPoly(i64 p, const Vec& c = {}) {
        nmod_poly_init(v, static_cast<ulong>(p));
        nmod_poly_fit_length(v, static_cast<slong>(c.size()));
        for (std::size_t i = 0; i < c.size(); ++i) v->coeffs[i] = static_cast<mp_limb_t>(c[i]);
        v->length = static_cast<slong>(c.size());
        _nmod_poly_normalise(v);
    }
    ~FlintPoly() { nmod_poly_clear(v); }
    FlintPoly(const FlintPoly&) = delete;
    FlintPoly& operator=(const FlintPoly&) = delete;
    Vec coeffs() const { return Vec(v->coeffs, v->coeffs + v->length); }
};
#endif

#ifdef ZPOLY_BENCH_NTL
// NTL's zz_p set to p, or the case skipped where p is above its single-precision bound.
inline bool ntl_prime(benchmark::State& st, i64 p) {
    if (p >= NTL_SP_BOUND) {
        st.SkipWithError("NTL zz_p: p above its single-precision bound");
        return false;
    }
    NTL::zz_p::init(p);
    return true;
}

// c as a zz_pX modulo the current zz_p (trailing zeros dropped).
inline NTL::zz_pX to_ntl(const Vec& c) {
    NTL::zz_pX f;
    f.SetLength(static_cast<long>(c.size()));
    for (std::size_t i = 0; i < c.size(); ++i) f[static_cast<long>(i)] = NTL::to_zz_p(static_cast<long>(c[i]));
    f.normalize();
    return f;
}
#endif

}  // namespace zpbench
