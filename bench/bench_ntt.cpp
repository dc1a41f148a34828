// The transform engine (kernels/transform/ntt_product.hpp, through its face
// kernels/transform/transform.hpp) for products and squares of two n-coefficient operands, n from
// 64 to 2^20 (2^24 with ZPOLY_BENCH_LIMIT set) in steps of about 1.5, at the three prime classes,
// at the AVX2 level and (where the processor has it) the AVX-512 level, interleaved with FLINT's
// nmod_poly_mul and NTL's mul / sqr where they are installed (every iteration runs each once on the
// same operands; the counters give the fastest run of each: avx2_us, avx512_us and their ratio;
// ours_us and cyc_nlogn are those of the level the processor takes). cyc_nlogn: core cycles (the
// dependent-add clock of bench_support.hpp, not rdtsc) per N*log2(N), N = 2n - 1 the product's
// length. NTL's small-prime type holds primes below 2^60, so at 2^63 - 25 only FLINT runs beside
// ours.
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "field/modulus.hpp"
#include "kernels/transform/transform.hpp"
#include "simd/cpu.hpp"

#if defined(ZPOLY_BENCH_FLINT)
#include <flint/nmod_poly.h>
#endif
#if defined(ZPOLY_BENCH_NTL)
#include <NTL/lzz_pX.h>
#endif

namespace {

using zp::i64;
using zp::u64;

constexpr i64 kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

template <bool kSquare>
void BM_ntt(benchmark::State& st) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx2) {
        st.SkipWithError("no AVX2");
        return;
    }
    const i64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1);
    const u64 P = static_cast<u64>(p);
    const zp::Modulus M = zp::make_modulus(P);
    const auto a = zpbench::random_poly(static_cast<std::size_t>(n), p, 1);
    const auto b = zpbench::random_poly(static_cast<std::size_t>(n), p, 2);
    std::vector<i64> c(static_cast<std::size_t>(2 * n));
#if defined(ZPOLY_BENCH_FLINT)
    nmod_poly_t fa, fb, fc;
    nmod_poly_init(fa, P), nmod_poly_init(fb, P), nmod_poly_init(fc, P);
    for (i64 i = 0; i < n; ++i) {
        nmod_poly_set_coeff_ui(fa, i, static_cast<ulong>(a[static_cast<std::size_t>(i)]));
        nmod_poly_set_coeff_ui(fb, i, static_cast<ulong>(b[static_cast<std::size_t>(i)]));
    }
#endif
#if defined(ZPOLY_BENCH_NTL)
    const bool ntl = P < (u64{1} << 60);
    NTL::zz_pX na, nb, nc;
    if (ntl) {
        NTL::zz_p::init(static_cast<long>(p));
        for (i64 i = 0; i < n; ++i) {
            NTL::SetCoeff(na, i, NTL::to_zz_p(static_cast<long>(a[static_cast<std::size_t>(i)])));
            NTL::SetCoeff(nb, i, NTL::to_zz_p(static_cast<long>(b[static_cast<std::size_t>(i)])));
        }
    }
#endif
    const bool wide = zp::cpu::detect_level() >= zp::cpu::kAvx512;
    const zp::cpu::Level saved = zp::cpu::vector_level;
    double ours = 1e30, flint = 1e30, theirs = 1e30, avx2 = 1e30, avx512 = 1e30;
    for (auto _ : st) {
        zp::cpu::set_vector_level(zp::cpu::kAvx2);
        const double s0 = seconds();
        zp::detail::transform_product(a.data(), n, b.data(), n, c.data(), kSquare, M);
        const double s1 = seconds();
        avx2 = std::min(avx2, s1 - s0);
        double t0 = s0, t1 = s1;
        if (wide) {
            zp::cpu::set_vector_level(zp::cpu::kAvx512);
            t0 = seconds();
            zp::detail::transform_product(a.data(), n, b.data(), n, c.data(), kSquare, M);
            t1 = seconds();
            avx512 = std::min(avx512, t1 - t0);
        }
#if defined(ZPOLY_BENCH_FLINT)
        nmod_poly_mul(fc, fa, kSquare ? fa : fb);
#endif
        const double t2 = seconds();
#if defined(ZPOLY_BENCH_NTL)
        if (ntl) {
            if (kSquare) NTL::sqr(nc, na);
            else NTL::mul(nc, na, nb);
        }
#endif
        const double t3 = seconds();
        ours = std::min(ours, t1 - t0), flint = std::min(flint, t2 - t1), theirs = std::min(theirs, t3 - t2);
        st.SetIterationTime(t1 - t0);
    }
    zp::cpu::set_vector_level(saved);
    const double N = static_cast<double>(2 * n - 1);
    st.counters["avx2_us"] = avx2 * 1e6;
    if (wide) {
        st.counters["avx512_us"] = avx512 * 1e6;
        st.counters["512_vs_2"] = avx512 / avx2;
    }
    st.counters["ours_us"] = ours * 1e6;
    st.counters["cyc_nlogn"] = ours * zpbench::core_hz() / (N * std::log2(N));
#if defined(ZPOLY_BENCH_FLINT)
    st.counters["flint_us"] = flint * 1e6;
    st.counters["vs_flint"] = ours / flint;
    nmod_poly_clear(fa), nmod_poly_clear(fb), nmod_poly_clear(fc);
#endif
#if defined(ZPOLY_BENCH_NTL)
    if (ntl) {
        st.counters["ntl_us"] = theirs * 1e6;
        st.counters["vs_ntl"] = ours / theirs;
    }
#endif
    (void)flint, (void)theirs;
}

// With ZPOLY_BENCH_LIMIT set in the environment the sizes go on to 2^24 (seconds and GBs per row
// there, FLINT's the most).
void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"})->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(0.2);
    const double top = std::getenv("ZPOLY_BENCH_LIMIT") != nullptr ? (1 << 24) + 1 : (1 << 20) + 1;
    for (int prime = 0; prime < 3; ++prime)
        for (double n = 64; n <= top; n *= 1.5) {
            const i64 m = static_cast<i64>(n);
            // the powers of two themselves, and the sizes of the table
            b->Args({prime, m});
            for (i64 q : {i64{256}, i64{1024}, i64{3000}, i64{4096}, i64{6000}, i64{16384}, i64{65536}, i64{1} << 20,
                          i64{1} << 22, i64{1} << 24})
                if (q > m && q < static_cast<i64>(n * 1.5) && q <= top) b->Args({prime, q});
        }
}

BENCHMARK(BM_ntt<false>)->Apply(sizes);
BENCHMARK(BM_ntt<true>)->Apply(sizes);

}  // namespace
