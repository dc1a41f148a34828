// Modular products: the reciprocal reduction against the hardware division and the % operator,
// as exported calls and as the inline kernels the polynomial loops use. Throughput runs over
// independent products; latency runs one dependent chain.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "field/reciprocal.hpp"
#include "zpoly.h"

namespace {

constexpr std::int64_t kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

struct Data {
    std::vector<std::uint64_t> a, b;
    explicit Data(std::uint64_t p) : a(4096), b(4096) {
        std::mt19937_64 g(42);
        for (auto& x : a) x = g() % p;
        for (auto& x : b) x = g() % p;
    }
};

template <class Mul>
void throughput(benchmark::State& st, Mul mul) {
    const auto p = static_cast<std::uint64_t>(kPrimes[st.range(0)]);
    const Reciprocal R = recip1(p);
    Data d(p);
    for (auto _ : st) {
        std::uint64_t acc = 0;
        for (std::size_t i = 0; i < d.a.size(); ++i) acc ^= mul(d.a[i], d.b[i], p, R);
        benchmark::DoNotOptimize(acc);
    }
    st.SetItemsProcessed(static_cast<std::int64_t>(st.iterations() * d.a.size()));
}

template <class Mul>
void latency(benchmark::State& st, Mul mul) {
    const auto p = static_cast<std::uint64_t>(kPrimes[st.range(0)]);
    const Reciprocal R = recip1(p);
    std::uint64_t x = 3 % p;
    const std::uint64_t y = (p - 1) / 3;
    for (auto _ : st) {
        for (int i = 0; i < 4096; ++i) x = mul(x, y, p, R);
        benchmark::DoNotOptimize(x);
    }
    st.SetItemsProcessed(st.iterations() * 4096);
}

auto exported_mulrec = [](std::uint64_t a, std::uint64_t b, std::uint64_t, const Reciprocal& R) { return mulrec64(a, b, R); };
auto exported_mul64s = [](std::uint64_t a, std::uint64_t b, std::uint64_t p, const Reciprocal&) { return mul64s(a, b, p); };
auto inline_mulrec = [](std::uint64_t a, std::uint64_t b, std::uint64_t, const Reciprocal& R) { return zp::mulrec(a, b, R); };
auto inline_div = [](std::uint64_t a, std::uint64_t b, std::uint64_t p, const Reciprocal&) { return zp::mul_div(a, b, p); };
auto percent = [](std::uint64_t a, std::uint64_t b, std::uint64_t p, const Reciprocal&) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(a) * b % p);
};

#define PRODUCT_BENCH(kind, fn) \
    BENCHMARK_CAPTURE(kind, fn, fn)->DenseRange(0, 2)->ArgName("prime")

PRODUCT_BENCH(throughput, exported_mulrec);
PRODUCT_BENCH(throughput, exported_mul64s);
PRODUCT_BENCH(throughput, inline_mulrec);
PRODUCT_BENCH(throughput, inline_div);
PRODUCT_BENCH(throughput, percent);
PRODUCT_BENCH(latency, exported_mulrec);
PRODUCT_BENCH(latency, exported_mul64s);
PRODUCT_BENCH(latency, inline_mulrec);
PRODUCT_BENCH(latency, inline_div);
PRODUCT_BENCH(latency, percent);

}  // namespace

namespace {

// The scalar inverse as the Euclidean loops meet it: one dependent chain (each argument is the
// previous inverse plus one), at the three primes and at a 63-bit composite modulus.
void modinv_latency(benchmark::State& st) {
    const std::int64_t p = st.range(0) < 3 ? kPrimes[st.range(0)] : std::int64_t{9223372036854775807};
    std::int64_t x = 12345;
    for (auto _ : st) {
        for (int i = 0; i < 256; ++i) {
            x = modinv64s(x, p) + 1;
            if (x >= p) x = 2;
        }
        benchmark::DoNotOptimize(x);
    }
    st.SetItemsProcessed(st.iterations() * 256);
}
BENCHMARK(modinv_latency)->DenseRange(0, 3)->ArgName("prime");

// One dependent add per core cycle: the time per item of this run is the length of a cycle, to
// turn the other figures into cycles per product.
void clock_calibration(benchmark::State& st) {
    std::uint64_t x = 0;
    for (auto _ : st) {
        for (int i = 0; i < 4096; ++i) __asm__ volatile("add $1, %0" : "+r"(x));
        benchmark::DoNotOptimize(x);
    }
    st.SetItemsProcessed(st.iterations() * 4096);
}
BENCHMARK(clock_calibration);

}  // namespace
