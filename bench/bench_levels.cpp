// The exported vector routines at two kernel levels, interleaved: every round runs a batch of
// calls at the AVX2 level, then the same batch at the AVX-512 level with IFMA, then at AVX-512
// without IFMA, on the same operands, and the counters report the fastest batch of each and the
// ratios (AVX2 time / AVX-512 time: above 1 where the wider level wins). Interleaving keeps the
// levels under the same machine conditions, which separate runs on a shared machine do not.
//
//   mul      polmul64s n by n          mulrec   polmulrec64s n by n
//   sqr      polsqr64s n               fma      polfma64s n by n into 2n-1
//   fpm      fastPolyMult n by n       div      poldiv64s 2n-1 by n
//   divrec   poldivrec64s 2n-1 by n    dot      dotprod64s n terms
//   dotd     DotProduct n terms        dotp     DotProductP n terms
//   convol   convol64s n terms         lag      LagInterpEval degree n (setup outside)
//   gcd      polgcd64s n by n-1        gcdext   polgcdext64s n by n-1
//   powmod   polpowmod64s x^(p-1) mod a monic of degree n
//   roots    polroots64s of n distinct linear factors
//   bm       BerlekampMassey64s on 2n terms of an order-n recurrence
//   bivar    polmulbivar64s, degrees s by s in both variables, s = sqrt(n)
//
// Cases are OP/CLASS/N, CLASS one of p31 (2^31 - 1), p50 (the largest prime below 2^50), p63
// (2^63 - 25). Counters: avx2_us, avx512_us, noifma_us (per call), r512 = avx2/avx512,
// rnoifma = avx2/noifma. Time per case: rounds until --level_budget seconds (default 0.2) with
// at least three rounds. Destroyed operands are copied afresh outside the timed batches.
// Without AVX-512 on the processor every case is skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "peer_operands.hpp"
#include "simd/cpu.hpp"
#include "zpoly.h"

namespace {

using namespace zpbench;

enum Routine { kMul, kMulrec, kSqr, kFma, kFpm, kDiv, kDivrec, kDot, kDotd, kDotp, kConvol, kLag,
               kGcd, kGcdext, kPowmod, kRoots, kBm, kBivar, kRoutines };
constexpr const char* kName[kRoutines] = {"mul", "mulrec", "sqr", "fma", "fpm", "div", "divrec", "dot", "dotd", "dotp",
                                          "convol", "lag", "gcd", "gcdext", "powmod", "roots", "bm", "bivar"};
constexpr const char* kClassName[3] = {"p31", "p50", "p63"};

double g_budget = 0.2;

double seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void set_level(int which) {  // 0: AVX2, 1: AVX-512 + IFMA, 2: AVX-512 without IFMA
    zp::cpu::set_vector_level(which == 0 ? zp::cpu::kAvx2 : zp::cpu::kAvx512);
    zp::cpu::set_ifma(which == 1);
}

void case_run(benchmark::State& st, Routine r, int cls, int n) {
    if (zp::cpu::detect_level() < zp::cpu::kAvx512 || !zp::cpu::detect_ifma()) {
        st.SkipWithError("the processor lacks AVX-512 with IFMA");
        for (auto _ : st) {
        }
        return;
    }
    const i64 p = kPeerPrimes[cls];
    const u64 P = static_cast<u64>(p);
    if (r == kDotd && cls == 2) {  // DotProduct is exact below 2^50 only
        st.SkipWithError("DotProduct takes p < 2^50");
        for (auto _ : st) {
        }
        return;
    }
    const int s = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(n)))));  // bivar degrees
    // Read-only operands; the destroyed one (A, and B for the gcds) is copied per call.
    Vec a, b, f;
    switch (r) {
        case kDiv:
        case kDivrec: a = random_poly(2 * n - 2, p, 1), b = random_poly(n - 1, p, 2); break;
        case kGcd:
        case kGcdext: a = random_poly(n, p, 1), b = random_poly(n - 1, p, 2); break;
        case kPowmod: f = random_monic(n, p, 3); break;
        case kRoots: a = split_poly(n, p); break;
        case kBm: a = recurrent_sequence(n, p); break;
        case kLag: {
            // points 0, x1, p - x1, x2, p - x2, ... (the folded layout) and their matrix
            Vec X(static_cast<std::size_t>(n) + 1);
            for (int i = 1; i <= n; ++i) X[static_cast<std::size_t>(i)] = (i % 2 || n % 2) ? (i + 1) / 2 + 7 * i : p - X[static_cast<std::size_t>(i - 1)];
            f.assign(static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1), 0);
            Vec W(static_cast<std::size_t>(std::max(2 * n + 6, (n + 1) * (n + 2) / 2 + 1)));
            LagInterpSetup(f.data(), X.data(), n, W.data(), P);
            a = random_poly(n, p, 1);
            break;
        }
        case kBivar: a = random_poly((s + 1) * (s + 1) - 1, p, 1), b = random_poly((s + 1) * (s + 1) - 1, p, 2); break;
        default: a = random_poly(n - 1, p, 1), b = random_poly(n - 1, p, 2); break;
    }
    const bool destroys = r == kDiv || r == kDivrec || r == kGcd || r == kGcdext || r == kRoots;
    const std::size_t room = static_cast<std::size_t>(4 * n + 16);
    const int N = (2 * s + 1) / 2 * 2 + 2;  // bivar: the result's x degree rounded up to even
    const std::size_t wroom = std::max<std::size_t>(
        static_cast<std::size_t>(8 * n + 64),
        static_cast<std::size_t>((2 * s + 1) * (N + 4) + (N + 1) * (N + 3) + std::max(2 * N + 6, (N + 1) * (N + 2) / 2 + 1)));
    Vec C(room), S(room), T(room), W(wroom);
    std::vector<u64> ua(a.begin(), a.end()), ub(b.begin(), b.end());
    u64 sink = 0, counter = 0;
    int dG, dS, dT;

    // Calls per batch, copies of the destroyed operands for each call of a batch.
    long k = 1;
    std::vector<Vec> As, Bs;
    auto call = [&](long i) {
        i64* A = destroys ? As[static_cast<std::size_t>(i)].data() : nullptr;
        i64* B = destroys ? Bs[static_cast<std::size_t>(i)].data() : nullptr;
        switch (r) {
            case kMul: sink += static_cast<u64>(polmul64s(a.data(), b.data(), C.data(), n - 1, n - 1, P)); break;
            case kMulrec: sink += static_cast<u64>(polmulrec64s(a.data(), b.data(), C.data(), n - 1, n - 1, P)); break;
            case kSqr: sink += static_cast<u64>(polsqr64s(a.data(), C.data(), n - 1, P)); break;
            case kFma: sink += static_cast<u64>(polfma64s(a.data(), b.data(), C.data(), n - 1, n - 1, 2 * n - 2, P)); break;
            case kFpm: sink += static_cast<u64>(fastPolyMult(a.data(), b.data(), C.data(), n - 1, n - 1, P)); break;
            case kDiv: sink += static_cast<u64>(poldiv64s(A, b.data(), 2 * n - 2, n - 1, P)); break;
            case kDivrec: sink += static_cast<u64>(poldivrec64s(A, b.data(), 2 * n - 2, n - 1, P)); break;
            case kDot: sink += dotprod64s(a.data(), b.data(), n, P); break;
            case kDotd: sink += DotProduct(ua.data(), ub.data(), n - 1, P); break;
            case kDotp: sink += DotProductP(ua.data(), ub.data(), n - 1, P); break;
            case kConvol: sink += convol64s(a.data(), b.data(), 0, n - 1, n - 1, P); break;
            case kLag: LagInterpEval(f.data(), a.data(), C.data(), n, T.data(), P, &counter); break;
            case kGcd: sink += static_cast<u64>(polgcd64s(A, B, n, n - 1, P)); break;
            case kGcdext:
                polgcdext64s(A, B, n, n - 1, C.data(), S.data(), T.data(), &dG, &dS, &dT, W.data(), P);
                sink += static_cast<u64>(dG);
                break;
            case kPowmod: {
                i64 X[2] = {0, 1};
                sink += static_cast<u64>(polpowmod64s(X, p - 1, f.data(), 1, n, C.data(), W.data(), P));
                break;
            }
            case kRoots: sink += static_cast<u64>(polroots64s(A, n, C.data(), W.data(), P)); break;
            case kBm: sink += static_cast<u64>(BerlekampMassey64s(a.data(), 2 * n, C.data(), W.data(), P)); break;
            case kBivar:
                sink += static_cast<u64>(polmulbivar64s(a.data(), b.data(), C.data() , s, s, s, s, 2 * s, 2 * s, P, W.data()));
                break;
            default: break;
        }
    };
    auto fresh = [&] {
        if (!destroys) return;
        As.resize(static_cast<std::size_t>(k)), Bs.resize(static_cast<std::size_t>(k));
        for (long i = 0; i < k; ++i) {
            As[static_cast<std::size_t>(i)] = a, Bs[static_cast<std::size_t>(i)] = b;
            As[static_cast<std::size_t>(i)].resize(a.size() + 8);
            Bs[static_cast<std::size_t>(i)].resize(b.size() + 8);
        }
    };
    if (r == kBivar) C.assign(static_cast<std::size_t>((2 * s + 1) * (2 * s + 1)), 0);
    // polroots64s prints its progress: standard output goes to /dev/null while it runs.
    std::fflush(stdout);
    FILE* null = std::fopen("/dev/null", "w");
    const int saved = dup(1);
    dup2(fileno(null), 1);

    set_level(0);
    for (;;) {
        fresh();
        const double t0 = seconds();
        for (long i = 0; i < k; ++i) call(i);
        if (seconds() - t0 >= 30e-6 || k >= (1L << 16)) break;
        k *= 2;
    }
    double best[3] = {1e30, 1e30, 1e30};
    long rounds = 0;
    for (auto _ : st) {
        const double start = seconds();
        for (; rounds < 3 || seconds() - start < g_budget; ++rounds)
            for (int level = 0; level < 3; ++level) {
                set_level(level);
                fresh();
                const double t0 = seconds();
                for (long i = 0; i < k; ++i) call(i);
                best[level] = std::min(best[level], (seconds() - t0) / static_cast<double>(k));
            }
        st.SetIterationTime(best[1]);
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    std::fclose(null);
    zp::cpu::set_vector_level(zp::cpu::detect_level());
    zp::cpu::set_ifma(true);
    benchmark::DoNotOptimize(sink);
    char label[64];
    std::snprintf(label, sizeof label, "%s %s %d", kName[r], kClassName[cls], n);
    st.SetLabel(label);
    st.counters["avx2_us"] = best[0] * 1e6;
    st.counters["avx512_us"] = best[1] * 1e6;
    st.counters["noifma_us"] = best[2] * 1e6;
    st.counters["r512"] = best[0] / best[1];
    st.counters["rnoifma"] = best[0] / best[2];
    st.counters["rounds"] = static_cast<double>(rounds);
}

void register_all() {
    for (int r = 0; r < kRoutines; ++r)
        for (int cls = 0; cls < 3; ++cls)
            for (int n : {16, 23, 64, 129, 256, 383, 1024}) {
                char name[64];
                std::snprintf(name, sizeof name, "%s/%s/%d/", kName[r], kClassName[cls], n);
                benchmark::RegisterBenchmark(name, [=](benchmark::State& st) { case_run(st, static_cast<Routine>(r), cls, n); })
                    ->Iterations(1)
                    ->UseManualTime()
                    ->Unit(benchmark::kMicrosecond);
            }
}

}  // namespace

int main(int argc, char** argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--level_budget=", 15) == 0) g_budget = std::atof(argv[i] + 15);
        else argv[kept++] = argv[i];
    }
    argc = kept;
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
