// The sum-of-products kernels at each kernel level (scalar loop, AVX2, AVX-512 without and with
// IFMA; the level is the label of each result), per scheme and prime class, for term counts from
// 4 (where the dispatch thresholds lie) to 4096, both walking directions; the polynomial routines
// (the inline kernels the exports wrap, and the gcd) at each level; and the exported product, square and division against FLINT (nmod_poly) and NTL
// (zz_pX) where they were found at configure time (NTL's small-prime type takes primes below
// 2^60 only, so its runs at 2^63 - 25 are skipped). Each run reports core cycles per term (one
// product of residues in the schoolbook count); the core clock is measured at start-up with a
// chain of dependent one-cycle additions.
#include "bench_support.hpp"
#include <benchmark/benchmark.h>

#include <immintrin.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <random>
#include <vector>

#include "simd/cpu.hpp"
#include "field/modulus.hpp"
#include "poly/divide.hpp"
#include "poly/dot_product.hpp"
#include "poly/linear_step.hpp"
#include "poly/multiply.hpp"
#include "poly/square.hpp"
#include "gcd/gcd.hpp"
#include "kernels/sums.hpp"
#include "zpoly.h"

#ifdef ZPOLY_BENCH_FLINT
#include <flint/nmod_poly.h>
#endif
#ifdef ZPOLY_BENCH_NTL
#include <NTL/lzz_pX.h>
#endif

namespace {

using zp::i64;
using zp::u64;

constexpr u64 kPrimes[] = {2147483647, 1125899906842597, 9223372036854775783};

using zpbench::core_hz;

void report(benchmark::State& st, double terms_per_call) {
    const double terms = terms_per_call * static_cast<double>(st.iterations());
    st.counters["cyc/term"] =
        benchmark::Counter(terms / core_hz(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

std::vector<i64> residues(std::size_t n, u64 p, std::uint64_t seed) {
    std::mt19937_64 g(seed);
    std::vector<i64> v(n);
    for (auto& x : v) x = static_cast<i64>(g() % p);
    return v;
}

enum Scheme { kWord, kFolded, kUnfolded };

// The kernel levels benchmarked: the processor's best is AVX-512 with IFMA where it has both.
enum Level { kScalar, kAvx2, kAvx512NoIfma, kAvx512 };

const char* level_name(Level l) {
    switch (l) {
        case kScalar: return "scalar";
        case kAvx2: return "avx2";
        case kAvx512NoIfma: return "avx512 (no ifma)";
        case kAvx512: return "avx512+ifma";
    }
    return "";
}

// Sets the level (and the IFMA kernels) for the scope; false where the processor lacks it.
class LevelScope {
public:
    explicit LevelScope(Level l)
        : before_(zp::cpu::set_vector_level(l == kScalar ? zp::cpu::kScalar
                                            : l == kAvx2 ? zp::cpu::kAvx2
                                                         : zp::cpu::kAvx512)),
          ifma_before_(zp::cpu::set_ifma(l == kAvx512)) {
        const zp::cpu::Level best = zp::cpu::detect_level();
        ok_ = l == kScalar || (l == kAvx2 && best >= zp::cpu::kAvx2) ||
              (l == kAvx512NoIfma && best >= zp::cpu::kAvx512) || (l == kAvx512 && zp::cpu::ifma());
    }
    LevelScope(const LevelScope&) = delete;
    LevelScope& operator=(const LevelScope&) = delete;
    ~LevelScope() {
        zp::cpu::set_vector_level(before_);
        zp::cpu::set_ifma(ifma_before_);
    }
    // Marks the run with its level, or skips it.
    bool start(benchmark::State& st, Level l) const {
        if (!ok_) {
            st.SkipWithError("the processor lacks this level");
            return false;
        }
        st.SetLabel(level_name(l));
        return true;
    }

private:
    zp::cpu::Level before_;
    bool ifma_before_;
    bool ok_ = false;
};

// One kernel on n terms at the level in force; y is handed over at its top for the downward walk.
template <Scheme K, int S, Level L>
u64 run(const i64* x, const i64* y, i64 n, u64 p) {
    if constexpr (K == kWord) {
        const i64 P = zp::WordAcc::scale(p);
        if constexpr (L >= kAvx512NoIfma) return static_cast<u64>(zp::avx512::word_sum<S>(x, y, n, P).t);
        if constexpr (L == kAvx2) return static_cast<u64>(zp::avx2::word_sum<S>(x, y, n, P).t);
        return static_cast<u64>(zp::scalar_word_sum<S>(0, x, y, n, P).t);
    } else if constexpr (K == kFolded) {
        if constexpr (L != kScalar) return zp::detail::vector_folded_sum<S>(x, y, n, p).lo();
        return zp::scalar_folded_sum<S>(x, y, n, p).lo();
    } else {
        if constexpr (L >= kAvx512NoIfma) return zp::avx512::limb_sum_unfolded<S>(x, y, n).lo();
        if constexpr (L == kAvx2) return zp::avx2::limb_sum_unfolded<S>(x, y, n).lo();
        return zp::scalar_unfolded_sum<S>(x, y, n).lo();
    }
}

template <Scheme K, int S, Level L>
void BM_kernel(benchmark::State& st) {
    const LevelScope level(L);
    if (!level.start(st, L)) return;
    const u64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1);
    // Many short sums walk a longer array, as the product loops do.
    const i64 span = std::max<i64>(n, 512);
    const auto x = residues(static_cast<std::size_t>(span), p, 1), y = residues(static_cast<std::size_t>(span), p, 2);
    const i64 count = span - n + 1;
    for (auto _ : st) {
        u64 acc = 0;
        for (i64 o = 0; o < count; o += 7) {
            const i64* yy = S == 1 ? y.data() + o : y.data() + (o + n - 1);
            acc += run<K, S, L>(x.data() + o, yy, n, p);
        }
        benchmark::DoNotOptimize(acc);
    }
    report(st, static_cast<double>(n) * static_cast<double>((count + 6) / 7));
}

double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void kernel_sizes(benchmark::internal::Benchmark* b, int first_prime, int last_prime) {
    b->ArgNames({"prime", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = first_prime; prime <= last_prime; ++prime)
        for (int n : {4, 8, 12, 16, 24, 32, 48, 64, 256, 1024, 4096}) b->Args({prime, n});
}
void word_sizes(benchmark::internal::Benchmark* b) { kernel_sizes(b, 0, 0); }
void all_sizes(benchmark::internal::Benchmark* b) { kernel_sizes(b, 0, 2); }

#define ZP_BENCH_LEVELS(NAME, K, S, SIZES)                                   \
    BENCHMARK(NAME<K, S, kScalar>)->Apply(SIZES);                          \
    BENCHMARK(NAME<K, S, kAvx2>)->Apply(SIZES);                            \
    BENCHMARK(NAME<K, S, kAvx512NoIfma>)->Apply(SIZES);                    \
    BENCHMARK(NAME<K, S, kAvx512>)->Apply(SIZES)
ZP_BENCH_LEVELS(BM_kernel, kWord, -1, word_sizes);
ZP_BENCH_LEVELS(BM_kernel, kWord, 1, word_sizes);
ZP_BENCH_LEVELS(BM_kernel, kFolded, -1, all_sizes);
ZP_BENCH_LEVELS(BM_kernel, kFolded, 1, all_sizes);
ZP_BENCH_LEVELS(BM_kernel, kUnfolded, -1, word_sizes);
ZP_BENCH_LEVELS(BM_kernel, kUnfolded, 1, word_sizes);

// The floor under the sums: the same walk as BM_kernel, but each pass only loads x and y (512-bit
// loads, four independent sums of words) and adds them. Up to 1024 terms the operands (16 bytes
// a term) sit in L1 and it shows what the load ports allow (the walk's steps of 7 words leave
// most loads across two cache lines, as in the products); at 4096 they take 64 KiB and come
// from L2, whose rate no kernel can beat. Zen 4: 0.43 cycles a term at 1024, 0.56 at 4096.
[[gnu::target("avx512f")]] long long load_only_sum(const i64* x, const i64* y, i64 n) {
    __m512i s0 = _mm512_setzero_si512(), s1 = s0, s2 = s0, s3 = s0;
    i64 i = 0;
    for (; i + 16 <= n; i += 16) {
        s0 = _mm512_add_epi64(s0, _mm512_loadu_si512(x + i));
        s1 = _mm512_add_epi64(s1, _mm512_loadu_si512(y + i));
        s2 = _mm512_add_epi64(s2, _mm512_loadu_si512(x + i + 8));
        s3 = _mm512_add_epi64(s3, _mm512_loadu_si512(y + i + 8));
    }
    long long t = _mm512_reduce_add_epi64(_mm512_add_epi64(_mm512_add_epi64(s0, s1), _mm512_add_epi64(s2, s3)));
    for (; i < n; ++i) t += x[i] + y[i];
    return t;
}

void BM_load_floor(benchmark::State& st) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx512) {
        st.SkipWithError("the processor lacks AVX-512");
        return;
    }
    const i64 n = st.range(0), span = std::max<i64>(n, 512), count = span - n + 1;
    const auto x = residues(static_cast<std::size_t>(span), kPrimes[0], 1), y = residues(static_cast<std::size_t>(span), kPrimes[0], 2);
    for (auto _ : st) {
        long long acc = 0;
        for (i64 o = 0; o < count; o += 7) acc += load_only_sum(x.data() + o, y.data() + o, n);
        benchmark::DoNotOptimize(acc);
    }
    report(st, static_cast<double>(n) * static_cast<double>((count + 6) / 7));
}
BENCHMARK(BM_load_floor)->ArgName("n")->Arg(256)->Arg(1024)->Arg(4096);

// ---- routines on each kernel level --------------------------------------------------------

enum Op { kMul, kSqr, kDiv, kFma, kDot, kLinear, kGcd };

// Terms of the schoolbook count per call for size n (products of n by n, square of n, division of
// 2n - 1 by n, dot product of n, linear-quotient step on n terms, gcd of two of degree n: about
// n^2 products in its remainder sequence).
double op_terms(Op op, double n) {
    switch (op) {
        case kMul:
        case kFma:
        case kGcd: return n * n;
        case kSqr: return n * n / 2;
        case kDiv: return n * (n - 1);
        case kDot:
        case kLinear: return n;
    }
    return n;
}

template <Op op, Level L>
void BM_routine(benchmark::State& st) {
    const LevelScope level(L);
    if (!level.start(st, L)) return;
    const u64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1);
    const zp::Modulus M = zp::make_modulus(p);
    const auto a = residues(static_cast<std::size_t>(2 * n), p, 1), b = residues(static_cast<std::size_t>(n), p, 2);
    std::vector<i64> c(static_cast<std::size_t>(2 * n)), w(a.size());
    std::vector<i64> bm = b;
    bm.back() = 1 + bm.back() % (static_cast<i64>(p) - 1);  // an exact divisor degree
    for (auto _ : st) {
        if constexpr (op == kMul) benchmark::DoNotOptimize(zp::poly_mul(a.data(), b.data(), c.data(), n - 1, n - 1, M));
        if constexpr (op == kSqr) benchmark::DoNotOptimize(zp::poly_sqr(a.data(), c.data(), n - 1, M));
        if constexpr (op == kFma)
            benchmark::DoNotOptimize(zp::poly_mul_add(a.data(), b.data(), c.data(), n - 1, n - 1, -1, M));
        if constexpr (op == kDot) benchmark::DoNotOptimize(zp::dot_product(a.data(), b.data(), n, p));
        if constexpr (op == kLinear)  // applied again and again to the same A: deg A = n, deg B = n - 1
            benchmark::DoNotOptimize(zp::poly_sub_linear_multiple(w.data(), b.data(), static_cast<u64>(a[0]),
                                                                  static_cast<u64>(a[1]), n, n - 1, M));
        if constexpr (op == kGcd) {
            std::copy(a.begin(), a.begin() + n + 1, w.begin());
            std::copy(b.begin(), b.end(), c.begin());
            benchmark::DoNotOptimize(zp::poly_gcd(w.data(), c.data(), n, n - 1, M));
        }
        if constexpr (op == kDiv) {
            std::copy(a.begin(), a.begin() + (2 * n - 1), w.begin());
            // The division's pass itself (poly_divrem less its checks, whose stop is not linked here).
            if (zp::word_scheme(p))
                zp::detail::divrem_pass<true>(w.data(), bm.data(), 2 * n - 2, n - 1, M);
            else
                zp::detail::divrem_pass<false>(w.data(), bm.data(), 2 * n - 2, n - 1, M);
        }
        benchmark::ClobberMemory();
    }
    report(st, op_terms(op, static_cast<double>(n)));
}

void routine_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = 0; prime < 3; ++prime)
        for (int n : {16, 64, 256, 1024}) b->Args({prime, n});
}

#define ZP_BENCH_ROUTINE(OP)                                 \
    BENCHMARK(BM_routine<OP, kScalar>)->Apply(routine_sizes);       \
    BENCHMARK(BM_routine<OP, kAvx2>)->Apply(routine_sizes);         \
    BENCHMARK(BM_routine<OP, kAvx512NoIfma>)->Apply(routine_sizes); \
    BENCHMARK(BM_routine<OP, kAvx512>)->Apply(routine_sizes)
ZP_BENCH_ROUTINE(kMul);
ZP_BENCH_ROUTINE(kSqr);
ZP_BENCH_ROUTINE(kDiv);
ZP_BENCH_ROUTINE(kFma);
ZP_BENCH_ROUTINE(kDot);
ZP_BENCH_ROUTINE(kLinear);
ZP_BENCH_ROUTINE(kGcd);

// ---- operands against an inaccessible page ----------------------------------------------------

// The exported product n by n with both factors (and the result) placed in a page of their own:
// arg place 0 inside it, 1 starting right after an inaccessible page, 2 ending right before
// one. The edge blocks' masked loads whose windows cross into such a page are moved onto the
// operand's side (simd/avx512/lanes.hpp, simd/avx2/lanes.hpp): the three placements should time
// alike (a masked-off lane on an unmapped page costs an assist of about 150 ns otherwise).
class GuardedPage {
public:
    GuardedPage() : page_(static_cast<std::size_t>(sysconf(_SC_PAGESIZE))) {
        void* m = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) std::abort();
        base_ = static_cast<char*>(m);
        if (mprotect(base_, page_, PROT_NONE) != 0 || mprotect(base_ + 2 * page_, page_, PROT_NONE) != 0) std::abort();
    }
    GuardedPage(const GuardedPage&) = delete;
    GuardedPage& operator=(const GuardedPage&) = delete;
    ~GuardedPage() { munmap(base_, 3 * page_); }
    i64* place(int where, std::size_t n) {
        i64* first = reinterpret_cast<i64*>(base_ + page_);
        const std::size_t words = page_ / sizeof(i64);
        return where == 0 ? first + (words - n) / 2 : where == 1 ? first : first + (words - n);
    }

private:
    std::size_t page_;
    char* base_;
};

template <Level L>
void BM_page_edge(benchmark::State& st) {
    const LevelScope level(L);
    if (!level.start(st, L)) return;
    const u64 p = kPrimes[st.range(0)];
    const int where = static_cast<int>(st.range(1));
    const i64 n = st.range(2);
    GuardedPage pa, pb, pc;
    i64* A = pa.place(where, static_cast<std::size_t>(n));
    i64* B = pb.place(where, static_cast<std::size_t>(n));
    i64* C = pc.place(where, static_cast<std::size_t>(2 * n - 1));
    const auto a = residues(static_cast<std::size_t>(n), p, 1), b = residues(static_cast<std::size_t>(n), p, 2);
    std::copy(a.begin(), a.end(), A);
    std::copy(b.begin(), b.end(), B);
    for (auto _ : st) {
        benchmark::DoNotOptimize(polmul64s(A, B, C, static_cast<int>(n - 1), static_cast<int>(n - 1), static_cast<i64>(p)));
        benchmark::ClobberMemory();
    }
    report(st, static_cast<double>(n) * static_cast<double>(n));
}
void page_edge_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "place", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = 0; prime < 3; ++prime)
        for (int where = 0; where < 3; ++where)
            for (int n : {34, 100}) b->Args({prime, where, n});
}
BENCHMARK(BM_page_edge<kAvx2>)->Apply(page_edge_sizes);
BENCHMARK(BM_page_edge<kAvx512NoIfma>)->Apply(page_edge_sizes);
BENCHMARK(BM_page_edge<kAvx512>)->Apply(page_edge_sizes);

// ---- the exported routines against FLINT and NTL --------------------------------------------

enum Who { kOurs, kFlint, kNtl };

template <Op op, Who who>
void BM_peer(benchmark::State& st) {
    const u64 p = kPrimes[st.range(0)];
    const i64 n = st.range(1);
    auto a = residues(static_cast<std::size_t>(2 * n - 1), p, 1), b = residues(static_cast<std::size_t>(n), p, 2);
    b.back() = 1 + b.back() % (static_cast<i64>(p) - 1);
    const auto an = std::vector<i64>(a.begin(), a.begin() + n);  // the n-term factor
    if constexpr (who == kOurs) {
        std::vector<i64> c(static_cast<std::size_t>(2 * n)), w(a.size());
        const int d = static_cast<int>(n) - 1;
        for (auto _ : st) {
            if constexpr (op == kMul) benchmark::DoNotOptimize(polmul64s(an.data(), b.data(), c.data(), d, d, p));
            if constexpr (op == kSqr) benchmark::DoNotOptimize(polsqr64s(an.data(), c.data(), d, p));
            if constexpr (op == kDiv) {
                std::copy(a.begin(), a.end(), w.begin());
                benchmark::DoNotOptimize(poldiv64s(w.data(), b.data(), 2 * d, d, p));
            }
            benchmark::ClobberMemory();
        }
    } else if constexpr (who == kFlint) {
#ifdef ZPOLY_BENCH_FLINT
        nmod_poly_t A, B, F, C, Q, R;
        nmod_poly_init(A, p), nmod_poly_init(B, p), nmod_poly_init(F, p), nmod_poly_init(C, p);
        nmod_poly_init(Q, p), nmod_poly_init(R, p);
        for (i64 i = 0; i < n; ++i) nmod_poly_set_coeff_ui(F, i, static_cast<ulong>(an[i]));
        for (i64 i = 0; i < n; ++i) nmod_poly_set_coeff_ui(B, i, static_cast<ulong>(b[i]));
        for (std::size_t i = 0; i < a.size(); ++i)
            nmod_poly_set_coeff_ui(A, static_cast<slong>(i), static_cast<ulong>(a[i]));
        for (auto _ : st) {
            if constexpr (op == kMul) nmod_poly_mul(C, F, B);
            if constexpr (op == kSqr) nmod_poly_mul(C, F, F);
            if constexpr (op == kDiv) nmod_poly_divrem(Q, R, A, B);
            benchmark::ClobberMemory();
        }
        nmod_poly_clear(A), nmod_poly_clear(B), nmod_poly_clear(F), nmod_poly_clear(C);
        nmod_poly_clear(Q), nmod_poly_clear(R);
#else
        st.SkipWithError("FLINT not found");
        return;
#endif
    } else {
#ifdef ZPOLY_BENCH_NTL
        if (p >= (u64{1} << 60)) {
            st.SkipWithError("NTL zz_p takes primes below 2^60");
            return;
        }
        NTL::zz_p::init(static_cast<long>(p));
        NTL::zz_pX A, B, F, C, Q, R;
        for (i64 i = 0; i < n; ++i) NTL::SetCoeff(F, i, NTL::to_zz_p(static_cast<long>(an[i])));
        for (i64 i = 0; i < n; ++i) NTL::SetCoeff(B, i, NTL::to_zz_p(static_cast<long>(b[i])));
        for (std::size_t i = 0; i < a.size(); ++i)
            NTL::SetCoeff(A, static_cast<long>(i), NTL::to_zz_p(static_cast<long>(a[i])));
        for (auto _ : st) {
            if constexpr (op == kMul) NTL::mul(C, F, B);
            if constexpr (op == kSqr) NTL::sqr(C, F);
            if constexpr (op == kDiv) NTL::DivRem(Q, R, A, B);
            benchmark::ClobberMemory();
        }
#else
        st.SkipWithError("NTL not found");
        return;
#endif
    }
    report(st, op_terms(op, static_cast<double>(n)));
}

void peer_sizes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"prime", "n"});
    b->ComputeStatistics("min", fastest);
    for (int prime = 0; prime < 3; ++prime)
        for (int n : {16, 24, 32, 48, 64, 96, 128, 129, 192, 256, 257, 384, 512, 513, 768, 1024, 1025, 2048})
            b->Args({prime, n});
}

BENCHMARK(BM_peer<kMul, kOurs>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kMul, kFlint>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kMul, kNtl>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kSqr, kOurs>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kSqr, kFlint>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kSqr, kNtl>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kDiv, kOurs>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kDiv, kFlint>)->Apply(peer_sizes);
BENCHMARK(BM_peer<kDiv, kNtl>)->Apply(peer_sizes);

}  // namespace
