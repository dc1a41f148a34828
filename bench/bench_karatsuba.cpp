// The transform product, the Karatsuba product and the classical vector loops, and the same for
// squares: for each prime class and size, t = -1 is the transform form (p < 2^50), t = 0 the
// classical routine and t > 0 the Karatsuba recursion that hands factors below t coefficients to
// it. The thresholds of poly/multiply.hpp and
// poly/square.hpp are the t where the curves cross on this machine. Each run reports core cycles
// per term of the schoolbook count (n^2 for products, n^2/2 for squares).
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "field/modulus.hpp"
#include "kernels/tuning.hpp"
#include "poly/karatsuba.hpp"
#include "kernels/transform/transform.hpp"

namespace {

using zp::i64;
using zp::u64;

constexpr u64 kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

template <bool kSquare>
void BM_karatsuba(benchmark::State& st) {
    const u64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1), t = st.range(2);
    const zp::Modulus M = zp::make_modulus(p);
    const auto a = zpbench::random_poly(static_cast<std::size_t>(n), static_cast<i64>(p), 1);
    const auto b = zpbench::random_poly(static_cast<std::size_t>(n), static_cast<i64>(p), 2);
    std::vector<i64> c(static_cast<std::size_t>(2 * n));
    for (auto _ : st) {
        if (t < 0) {
            zp::detail::transform_product(a.data(), n, b.data(), n, c.data(), kSquare, M);
        } else if constexpr (kSquare) {
            if (t == 0) zp::poly_sqr_classical(a.data(), c.data(), n - 1, M);
                else zp::detail::karatsuba_square(a.data(), c.data(), n - 1, zp::detail::KaraPlan{t, zp::tuning::kNever}, M);
        } else {
            if (t == 0) zp::poly_mul_classical(a.data(), b.data(), c.data(), n - 1, n - 1, M);
                else zp::detail::karatsuba_product<false>(a.data(), b.data(), c.data(), n - 1, n - 1, -1, zp::detail::KaraPlan{t, zp::tuning::kNever}, M);
        }
        benchmark::ClobberMemory();
    }
    zpbench::report(st, kSquare ? static_cast<double>(n) * n / 2 : static_cast<double>(n) * n);
}


// On a shared machine the fastest of several repetitions is the figure least disturbed by others.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n", "t"});
    b->ComputeStatistics("min", fastest);
    for (int prime = 0; prime < 3; ++prime)
        for (i64 n : {48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048})
            for (i64 t : {-1, 0, 32, 48, 64, 96, 128, 192, 256, 384})
                if (t < n && (t >= 0 || prime < 2)) b->Args({prime, n, t});
}

BENCHMARK(BM_karatsuba<false>)->Apply(sizes);
BENCHMARK(BM_karatsuba<true>)->Apply(sizes);

}  // namespace
